// CDetailsDataFamiliesPage: the families tab of the details data view.
#pragma once

#include "views/details/detailsdatapage.h"

class CDetailsDataFamiliesPage : public CDetailsDataPage {
public:
    CDetailsDataFamiliesPage(CDetailsDataView* view, const DocumentPtr& document);

    bool OnCmdMsg(UINT id) override;
    bool OnUpdateCommand(UINT id, QAction* action) override;
    // Set home folder (34003): the listed folder becomes the home folder of the selected
    // families; a former home folder stays as a membership.
    void SetHomeFolder();
    // Associate with subject faces (34016): the selected families gain the subjects their
    // pictures show; only while the view and the page are active.
    void AssociateFamiliesWithFaces() override;

protected:
    bool BuildsColumnType(int type) const override { return type != ColLabel && type != ColFamilySort; }
    CDetailsFields KindFields() const override;
    CObjectIDList ListIds() const override;
    bool BelongsToList(const CObjectID& id) const override;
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
    CObjectIDList AllObjectsSorted() const override;
    std::pair<QString, int> FolderCell(const CObjectID& id) const override;
    CObjectID CreateObject(const QString& name) override;
    UINT DeleteQuestion() const override;
    void DeleteObjects(const CObjectIDList& ids) override;
    void FireSelect(const CObjectID& id) override;
    bool OnKindEvent(Event* event) override;
    CObjectIDList ObjectImages(const CObjectID& id) const override;
    UINT DeleteWithImagesQuestion() const override;
    void DeleteObject(const CObjectID& id) override;
    CObjectID DuplicateObject(const CObjectID& id) override;
    void MatchToObject(const CObjectID& match, const CObjectID& id) override;
    void FireMultipleBegin() override;
    void FireMultipleEnd() override;
};
