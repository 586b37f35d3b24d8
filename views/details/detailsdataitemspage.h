// CDetailsDataItemsPage: the subjects tab of the details data view: subjects by folder,
// membership and relationship, and the members of a family.
#pragma once

#include <map>
#include <set>

#include "views/details/detailsdatapage.h"

class CDetailsDataItemsPage : public CDetailsDataPage {
public:
    // How a listed subject belongs to the current folder (list mode InFolder only).
    enum class Membership { None, Home, Member, Related };

    CDetailsDataItemsPage(CDetailsDataView* view, const DocumentPtr& document);

    bool OnCmdMsg(UINT id) override;
    bool OnUpdateCommand(UINT id, QAction* action) override;

    Membership MembershipOf(const CObjectID& subject) const;
    // Set home folder (34003) and set responsible for family (34010).
    void SetHomeFolder();
    void SetResponsible();
    // Double entry mode (35286): details are typed again and checked against what is stored.
    void ToggleDoubleEntry();
    bool IsDoubleEntry() const { return m_doubleEntry; }
    bool IsReentered(const CObjectID& subject, const CObjectID& field) const;

protected:
    bool HasNameColumn() const override { return false; }
    bool BuildsColumnType(int type) const override { return type != ColTags; }
    CDetailsFields KindFields() const override;
    CObjectIDList ListIds() const override;
    bool BelongsToList(const CObjectID& id) const override;
    QString ObjectKey(const CObjectID& id) const override;
    void SetObjectKey(const CObjectID& id, const QString& key) override;
    CDetailsValues ObjectDetails(const CObjectID& id) const override;
    void SetObjectDetail(const CObjectID& id, const CObjectID& field, const VARIANT& value) override;
    CreationInfo ObjectCreation(const CObjectID& id) const override;
    ImageStatus ObjectImageStatus(const CObjectID& id) const override;
    CObjectID ObjectPrimaryImage(const CObjectID& id) const override;
    CObjectIDList AllObjectsSorted() const override;
    std::pair<QString, int> FolderCell(const CObjectID& id) const override;
    CObjectID ShownFolder(const CObjectID& id) const override;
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
    bool SetDetailFromCode(const CObjectID& id, const QString& code) override;
    void SetObjectHeight(const CObjectID& id, const QString& height) override;
    bool ShowsDetailValue(const CObjectID& id, const CObjectID& field) const override;
    bool VerifyDetail(int row, int col, const CObjectID& id, const CObjectID& field, const VARIANT& value) override;
    void OnFileClosing() override;
    void FillKindCells(int row, const CObjectID& id) override;
    bool WriteKindCell(int row, int col, const CObjectID& id) override;
    void FireMultipleBegin() override;
    void FireMultipleEnd() override;
    void BeforeReload() override;

private:
    CObjectIDList FamilyMembers() const;
    void FillLabelCell(int row, const CObjectID& id);
    void FillChangedRow(int row, const CObjectID& id) override;
    void FillSortCell(int row, const CObjectID& id);
    void Reconcile();

    int m_sortWidth = 0;

private:
    bool m_doubleEntry = false;
    // Per subject, the fields typed again in the mode; kept while the job is open.
    std::map<CObjectID, std::set<CObjectID>> m_reentered;
};
