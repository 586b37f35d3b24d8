// CPackObjectSelectTreePage: the base of the pack object selection pages that show a tree with
// check boxes (families, folders, folder subjects). A click on a box toggles that item and checks
// everything under it; a click on a label checks that item alone (with everything under it).
#pragma once

#include "model/objectid.h"
#include "views/packs/packobjectselectview.h"

#include <QTreeWidget>
#include <map>
#include <set>

class CPackObjectSelectTree;

class CPackObjectSelectTreePage : public CPackObjectSelectView::CPage {
public:
    enum { IDC_TREE = 101 };
    // The states of an item's box.
    enum CheckState { Unchecked = 1, Checked = 2 };
    enum { IDS_ALL = 1376 };

    // An item's key: a family set and a family, or an empty set and a folder.
    struct Key {
        CObjectID set;
        CObjectID id;
        friend bool operator<(const Key& a, const Key& b)
        {
            if (a.set != b.set)
                return ObjectIDOrder()(a.set, b.set);
            return ObjectIDOrder()(a.id, b.id);
        }
        friend bool operator==(const Key& a, const Key& b) { return a.set == b.set && a.id == b.id; }
    };

    explicit CPackObjectSelectTreePage(const DocumentPtr& document);
    ~CPackObjectSelectTreePage() override;

    bool Create(CPackObjectSelectView* view, int id) override;
    void OnActivate(bool active) override;

    void ToggleItem(QTreeWidgetItem* item);
    // Checks item alone; a null item leaves nothing checked.
    void SelectOnly(QTreeWidgetItem* item);
    void CheckChildren(QTreeWidgetItem* item, bool checked);
    void ClearTree();
    virtual void FillTree() = 0;

    QTreeWidget* Tree() const;
    QTreeWidgetItem* Root() const { return m_root; }
    QTreeWidgetItem* ItemOf(const Key& key) const;
    bool IsChecked(QTreeWidgetItem* item) const;
    const std::set<Key>& CheckedKeys() const { return m_checked; }
    // The non-empty ids of the checked keys, in key order.
    CObjectIDList CheckedIds() const;
    bool NeedsRebuild() const { return m_rebuild; }

    // What a click at a point of the tree's viewport does, as the tree's click notification.
    enum ClickPart { OnNothing, OnBox, OnLabel };
    ClickPart HitTest(const QPoint& point, QTreeWidgetItem** item) const;
    void OnClick(const QPoint& point);

protected:
    // The item at the root ("All") with its key.
    QTreeWidgetItem* AddRoot(const Key& key);
    QTreeWidgetItem* AddItem(QTreeWidgetItem* parent, const QString& text, bool bold);
    void SetKey(QTreeWidgetItem* item, const Key& key);
    Key KeyOf(QTreeWidgetItem* item) const;
    void SetCheck(QTreeWidgetItem* item, bool checked);
    // The change event of the page.
    virtual void RaiseChange();
    // A rebuild is due at the next activation.
    void RequestRebuild() { m_rebuild = true; }
    // Answers the request with the checked ids of type.
    void AnswerSelection(Event* event, std::int32_t type);
    void resizeEvent(QResizeEvent* event) override;

    CPackObjectSelectTree* m_tree = nullptr;

private:
    // The tree again with the user's checks kept by key.
    void Rebuild();

    QTreeWidgetItem* m_root = nullptr;
    std::map<Key, QTreeWidgetItem*> m_items;
    std::map<QTreeWidgetItem*, Key> m_keys;
    std::set<Key> m_checked;
    bool m_rebuild = false;
};

// The tree control of the pages: clicks go to the page, and the space bar is taken without effect.
class CPackObjectSelectTree : public QTreeWidget {
public:
    CPackObjectSelectTree(CPackObjectSelectTreePage* page, QWidget* parent);
    // The rectangle of an item's box in viewport coordinates.
    QRect CheckRect(QTreeWidgetItem* item) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    CPackObjectSelectTreePage* m_page;
};
