// CPackObjectSelectFoldersPage: the Folders page of the pack object selection view, the folder
// hierarchy checked as pack objects; CPackObjectSelectFolderItemsPage: the Folder subjects page,
// the same tree as a filter for the subjects of the checked folders, with three filter boxes.
#pragma once

#include "views/packs/packobjectselecttree.h"

class QCheckBox;

class CPackObjectSelectFoldersPage : public CPackObjectSelectTreePage {
public:
    explicit CPackObjectSelectFoldersPage(const DocumentPtr& document);
    ~CPackObjectSelectFoldersPage() override;

    void FillTree() override;
    void OnEvent(EventSource* source, Event* event) override;

protected:
    // The events of the tree itself; true when event was one of them.
    bool OnTreeEvent(Event* event);

private:
    void AddChildFolders(QTreeWidgetItem* parent, const CObjectID& folder);
};

class CPackObjectSelectFolderItemsPage : public CPackObjectSelectFoldersPage {
public:
    enum { IDC_INCLUDE_UNMATCHED = 102, IDC_HAS_ORDERED = 103, IDC_HAS_NOT_ORDERED = 104 };
    enum { IDS_INCLUDE_UNMATCHED = 1426, IDS_HAS_ORDERED = 1427, IDS_HAS_NOT_ORDERED = 1428 };

    explicit CPackObjectSelectFolderItemsPage(const DocumentPtr& document);
    ~CPackObjectSelectFolderItemsPage() override;

    bool Create(CPackObjectSelectView* view, int id) override;
    void OnEvent(EventSource* source, Event* event) override;

    QCheckBox* Box(int id) const;
    // A box's width: its caption and two spaces in the page font, and the box glyph.
    int GetCheckBoxWidth(QCheckBox* box) const;

protected:
    void RaiseChange() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnBoxClicked(int id);

    QCheckBox* m_includeUnmatched = nullptr;
    QCheckBox* m_hasOrdered = nullptr;
    QCheckBox* m_hasNotOrdered = nullptr;
};
