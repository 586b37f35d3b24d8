// CDetailsDataFamiliesPage: the families tab of the details data view.
#pragma once

#include "views/details/detailsdatakindpage.h"

class CDetailsDataFamiliesPage : public CDetailsDataKindPage {
public:
    CDetailsDataFamiliesPage(CDetailsDataView* view, const DocumentPtr& document);

    bool OnCmdMsg(UINT id) override;
    bool OnUpdateCommand(UINT id, QAction* action) override;
    // Set home folder (34003): the listed folder becomes the home folder of the selected
    // families; a former home folder stays as a membership.
    void SetHomeFolder();
    // Associate with subject faces (34016): the selected families gain the subjects their
    // pictures show; only while the view and the page are active.
    void AssociateFamiliesWithFaces() override { AssociateWithFaces(); }

protected:
    bool BuildsColumnType(int type) const override { return type != ColLabel && type != ColFamilySort; }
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
