// CDetailsDataFoldersPage: the folders tab of the details data view.
#pragma once

#include "views/details/detailsdatakindpage.h"

class CDetailsDataFoldersPage : public CDetailsDataKindPage {
public:
    CDetailsDataFoldersPage(CDetailsDataView* view, const DocumentPtr& document);

    // Never entered: the page keeps what it lists.
    void ShowSingle(const CObjectID&) override {}
    // Associate with subject faces (34017): the selected folders gain as members the subjects
    // their pictures show; only while the view and the page are active.
    void AssociateFoldersWithFaces() override { AssociateWithFaces(); }

protected:
    bool BuildsColumnType(int type) const override { return type != ColLabel && type != ColFamilySort; }
    QString ColumnHeader(int type) const override;
    CObjectIDList ListIds() const override;
    bool BelongsToList(const CObjectID& id) const override;
    CObjectIDList AllObjectsSorted() const override;
    std::pair<QString, int> FolderCell(const CObjectID& id) const override;
    CObjectID ShownFolder(const CObjectID& id) const override;
    CObjectID CreateObject(const QString& name) override;
    UINT DeleteQuestion() const override;
    void DeleteObjects(const CObjectIDList& ids) override;
    bool OnKindEvent(Event* event) override;
    CObjectID DuplicateObject(const CObjectID& id) override;
};
