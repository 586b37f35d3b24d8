// CDetailsDataKindPage: a details page whose object reads and writes are the document's calls on
// one object kind, named by a CDetailsKindAccess table (the families' and folders' pages).
#pragma once

#include "views/details/detailsdatapage.h"

class AssociateWithItemsManager;
class CTheDocument;

// The document's calls on one kind of object, as a page reads and writes them.
struct CDetailsKindAccess {
    CDetailsFields (CTheDocument::*fields)() const;
    QString (CTheDocument::*name)(const CObjectID&) const;
    void (CTheDocument::*setName)(const CObjectID&, const QString&);
    QString (CTheDocument::*key)(const CObjectID&) const;
    void (CTheDocument::*setKey)(const CObjectID&, const QString&);
    CDetailsValues (CTheDocument::*details)(const CObjectID&) const;
    void (CTheDocument::*setDetail)(const CObjectID&, const CObjectID&, const VARIANT&);
    TextSet (CTheDocument::*tags)(const CObjectID&) const;
    void (CTheDocument::*setTags)(const CObjectID&, const TextSet&);
    CreationInfo (*creation)(const CTheDocument&, const CObjectID&);
    ImageStatus (CTheDocument::*imageStatus)(const CObjectID&) const;
    CObjectID (CTheDocument::*primaryImage)(const CObjectID&) const;
    CObjectIDList (CTheDocument::*images)(const CObjectID&) const;
    void (CTheDocument::*remove)(const CObjectID&);
    void (CTheDocument::*matchImages)(const CObjectID& entry, const CObjectID& id);
    // The kind's select, multiple-begin and multiple-end events.
    void (*fireSelect)(CTheDocument&, const CObjectID&);
    void (*fireMultipleBegin)(CTheDocument&);
    void (*fireMultipleEnd)(CTheDocument&);
    UINT deleteWithImagesQuestion;
    // Associate with subject faces: the command and the faces matcher's call for the kind.
    UINT associateFacesCommand;
    void (*associateFaces)(AssociateWithItemsManager&, const CObjectIDList&);
};

// The kind's select, multiple-begin and multiple-end events, for the table (the document is a
// parameter so that the bodies are checked where its type is complete).
template <class Select, class Document = CTheDocument> void FireKindSelect(Document& doc, const CObjectID& id);
template <class Multiple, class Document = CTheDocument> void FireKindMultiple(Document& doc);

class CDetailsDataKindPage : public CDetailsDataPage {
public:
    CDetailsDataKindPage(CDetailsDataView* view, const DocumentPtr& document, int kind, const CDetailsKindAccess& access);

    bool OnCmdMsg(UINT id) override;
    bool OnUpdateCommand(UINT id, QAction* action) override;

protected:
    // The selected objects gain the subjects their pictures show; only while the view and the
    // page are active.
    void AssociateWithFaces();
    // An object's rename fills its name cell again.
    template <class Renamed> bool OnRenameEvent(Event* event);

    CDetailsFields KindFields() const override;
    QString ObjectName(const CObjectID& id) const override;
    void SetObjectName(const CObjectID& id, const QString& name) override;
    QString ObjectKey(const CObjectID& id) const override;
    void SetObjectKey(const CObjectID& id, const QString& key) override;
    CDetailsValues ObjectDetails(const CObjectID& id) const override;
    void SetObjectDetail(const CObjectID& id, const CObjectID& field, const VARIANT& value) override;
    TextSet ObjectTags(const CObjectID& id) const override;
    void SetObjectTags(const CObjectID& id, const TextSet& tags) override;
    CreationInfo ObjectCreation(const CObjectID& id) const override;
    ImageStatus ObjectImageStatus(const CObjectID& id) const override;
    CObjectID ObjectPrimaryImage(const CObjectID& id) const override;
    void FireSelect(const CObjectID& id) override;
    void FireMultipleBegin() override;
    void FireMultipleEnd() override;
    CObjectIDList ObjectImages(const CObjectID& id) const override;
    UINT DeleteWithImagesQuestion() const override;
    void DeleteObject(const CObjectID& id) override;
    void MatchToObject(const CObjectID& match, const CObjectID& id) override;

private:
    const CDetailsKindAccess& m_access;
};

template <class Select, class Document> void FireKindSelect(Document& doc, const CObjectID& id)
{
    Select select(id, CObjectIDList(), 0);
    doc.FireEvent(select);
}

template <class Multiple, class Document> void FireKindMultiple(Document& doc)
{
    Multiple event;
    doc.FireEvent(event);
}

template <class Renamed> bool CDetailsDataKindPage::OnRenameEvent(Event* event)
{
    auto* e = dynamic_cast<Renamed*>(event);
    if (!e)
        return false;
    const int row = FindRow(e->GetID());
    if (row >= 0)
        FillNameCell(row, e->GetID());
    return true;
}
