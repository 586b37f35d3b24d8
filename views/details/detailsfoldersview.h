// CDetailsFoldersView: the tree of the Details mode: "All", the folder hierarchy under
// "Folders", the families without a set under "Families", and one entry per family set. It tells
// its owner what was chosen, creates, renames, moves and deletes folders, families and family
// sets, and takes the rows dragged from the data pages.
#pragma once

#include "core/events.h"
#include "document/documentptr.h"
#include "model/objectid.h"
#include "platform/com/types.h"
#include "views/controls/dragdroptarget.h"

#include <QHash>
#include <QSet>
#include <QTreeWidget>
#include <QWidget>

class QAction;
class QTreeWidgetItem;
struct DetailsDragData;

// The tree's owner: the details frame.
class CDetailsFoldersViewOwner {
public:
    virtual ~CDetailsFoldersViewOwner() = default;
    virtual void OnAllSelected() = 0;
    virtual void OnWithoutFolderSelected() = 0;
    virtual void OnFoldersSelected() = 0;
    virtual void OnFolderSelected(const CObjectID& folder) = 0;
    virtual void OnFamilySetSelected(const CObjectID& set) = 0;
    virtual void OnFamilySelected(const CObjectID& family) = 0;
    virtual void OnFoldersAssociateWithFaces() = 0;
    virtual void OnFamiliesAssociateWithFaces() = 0;
};

class CDetailsFoldersView : public QWidget, public CDragDropTarget, public EventSink {
    Q_OBJECT
public:
    // What an item stands for.
    enum class ItemKind { None, All, Folders, Folder, Families, FamilySet, Family };

    // The tree control: starts the drag of a folder item inside the tree.
    class CTree : public QTreeWidget {
    public:
        explicit CTree(CDetailsFoldersView* view) : QTreeWidget(view), m_view(view) {}

    protected:
        void startDrag(Qt::DropActions actions) override;

    private:
        CDetailsFoldersView* m_view;
    };

    CDetailsFoldersView(const DocumentPtr& document, CDetailsFoldersViewOwner* owner, QWidget* parent = nullptr);
    ~CDetailsFoldersView() override;

    bool IsAllSelected() const;
    // No entry of the tree is chosen (as after a job is opened).
    bool IsNothingSelected() const;
    // Leaves no entry chosen.
    void ClearChoice();
    void SelectAll();
    void SelectFolder(const CObjectID& folder);

    bool OnCmdMsg(UINT id);
    bool OnUpdateCommand(UINT id, QAction* action);

    // CDragDropTarget, on the tree's viewport.
    bool OnDrop(QWidget* window, const QMimeData* mime, Qt::DropAction effect, QPoint point) override;
    Qt::DropAction OnDragEnter(QWidget* window, const QMimeData* mime, Qt::KeyboardModifiers keys, QPoint point) override;
    void OnDragLeave(QWidget* window) override;
    Qt::DropAction OnDragOver(QWidget* window, const QMimeData* mime, Qt::KeyboardModifiers keys, QPoint point) override;
    Qt::DropAction OnDragScroll(QWidget*, Qt::KeyboardModifiers, QPoint) override { return Qt::IgnoreAction; }

    // A drop of data with effect onto an item (null: empty space); true when it was taken.
    bool DropOnItem(const QMimeData* mime, Qt::DropAction effect, QTreeWidgetItem* item);
    // The effect a drag of data over the tree takes with the keys held.
    static Qt::DropAction DragEffect(const QMimeData* mime, Qt::KeyboardModifiers keys);
    // The end of a folder's drag inside the tree onto item (null: empty space): moves it when it
    // may go there, else beeps; false when it beeped.
    bool MoveFolderTo(const CObjectID& folder, QTreeWidgetItem* item);

    void OnEvent(EventSource* source, Event* event) override;

    CTree* Tree() const { return m_tree; }
    QTreeWidgetItem* AllItem() const { return m_all; }
    QTreeWidgetItem* FoldersItem() const { return m_folders; }
    QTreeWidgetItem* FamiliesItem() const { return m_families; }
    QTreeWidgetItem* ItemOfFolder(const CObjectID& folder) const { return m_folderItems.value(folder); }
    QTreeWidgetItem* ItemOfFamilySet(const CObjectID& set) const { return m_setItems.value(set); }
    QTreeWidgetItem* ItemOfFamily(const CObjectID& family) const { return m_familyItems.value(family); }
    ItemKind KindOf(const QTreeWidgetItem* item) const;
    CObjectID IdOf(const QTreeWidgetItem* item) const;

    // Commands, also reached through OnCmdMsg.
    void NewFolder(bool subFolder);
    CObjectID NewFamily(bool fromSelectedSubjects);
    void NewFamilySet();
    void RenameSelected();
    void DeleteSelected();
    // Associate with subject faces (34016, 34017) for the chosen tree item: the families of a set
    // (or of none), one family; a folder and all below it, or every folder.
    void AssociateSelected(UINT id);

protected:
    // The Delete key in the tree deletes the selected item, whatever the menus hold.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool CanAssociate(UINT id) const;
    void SetDropTarget(QTreeWidgetItem* item);
    QTreeWidgetItem* DropTarget() const;
    void BuildTree();
    void ClearTree();
    QTreeWidgetItem* InsertFolder(const CObjectID& folder, QTreeWidgetItem* parent);
    void InsertSubFolders(const CObjectID& parent, QTreeWidgetItem* parentItem);
    QTreeWidgetItem* InsertFamily(const CObjectID& family, QTreeWidgetItem* parent);
    QTreeWidgetItem* AppendFamilySet(const CObjectID& set);
    QTreeWidgetItem* SetItemOf(const CObjectID& set) const;
    void RemoveItem(QTreeWidgetItem* item);
    void Forget(QTreeWidgetItem* item);
    void OnSelectionChanged();
    void OnItemChanged(QTreeWidgetItem* item);
    void OnEditorClosed();
    void StartEditing(QTreeWidgetItem* item);
    bool DropSubjects(const DetailsDragData& data, Qt::DropAction effect, QTreeWidgetItem* item);
    // The folder a drop of families or folders on the item goes to (empty: none); false when the
    // item takes no such drop.
    bool FolderDropTarget(QTreeWidgetItem* item, CObjectID* target) const;
    void ShowAddedItem(QTreeWidgetItem* parent, QTreeWidgetItem* item);
    void RenameItem(QTreeWidgetItem* item, const QString& name);
    bool DropFamilies(const DetailsDragData& data, Qt::DropAction effect, QTreeWidgetItem* item);
    bool DropFolders(const DetailsDragData& data, Qt::DropAction effect, QTreeWidgetItem* item);

    DocumentPtr m_document;
    CDetailsFoldersViewOwner* m_owner;
    CTree* m_tree = nullptr;
    QTreeWidgetItem* m_all = nullptr;
    QTreeWidgetItem* m_folders = nullptr;
    QTreeWidgetItem* m_families = nullptr;
    QHash<CObjectID, QTreeWidgetItem*> m_folderItems;
    QHash<CObjectID, QTreeWidgetItem*> m_setItems;
    QHash<CObjectID, QTreeWidgetItem*> m_familyItems;
    ItemKind m_dropKind = ItemKind::None;
    CObjectID m_dropId;
    bool m_creating = false;
    bool m_clearing = false;
    // Set while the view itself writes item texts, so that they are not taken as renames.
    bool m_updating = false;
    QTreeWidgetItem* m_reselect = nullptr;
    // Items whose children a rename may have put out of order (an added child sorts them all).
    QSet<const QTreeWidgetItem*> m_renamedIn;
};
