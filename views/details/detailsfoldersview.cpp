// The folder tree of the Details mode.
#include "views/details/detailsfoldersview.h"

#include "core/errorreport.h"
#include "core/programevents.h"
#include "document/documentevents.h"
#include "document/objectselectevents.h"
#include "document/thedocument.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "views/details/detailscommands.h"
#include "faces/associatewithitemsmanager.h"
#include <QSet>
#include <functional>
#include "views/details/detailsdragdata.h"
#include "views/details/itemselectionrequestevent.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// Builds and serves a tree of folders, families and family sets, and keeps it in step with the
// document. Commands, label edits and drops change the document, and the events it fires come back
// through OnEvent, which adds, renames, moves or removes the items. Three maps lead from an
// object's id to its item, so they must change together with the tree. The flag m_updating marks
// text the view writes itself, m_clearing marks a teardown, and m_creating marks an object being
// made from here, whose new item is opened for naming without telling the owner. BuildTree has to
// run before other document events have any effect.
const StringTableRegistration kDetailsfoldersviewStrings{
    {837, "Are you sure you want to delete this folder?"},
    {1376, "All"},
    {1380, "Folders"},
    {1937, "Families"},
    {1938, "Are you sure you want to delete this family?"},
    {1939, "Are you sure you want to delete this family set?"},
};

// Each item carries its ItemKind as an int under KindRole and its object id as text under IdRole;
// KindOf and IdOf read them back. The heads "All", "Folders" and "Families" hold the empty id.
constexpr int KindRole = Qt::UserRole;
constexpr int IdRole = Qt::UserRole + 1;
// The drag of a folder item inside the tree.
const QString kTreeFolderMime = QStringLiteral("application/x-orvanta-details-tree-folder");

// The seven 16 by 16 pictures: all, folders, folder, selected folder, family set and families,
// family, selected family.
QIcon TreeIcon(int index)
{
    // The pixmap is made transparent first, since a new QPixmap has undefined content and the
    // shapes leave much of the 16 by 16 square uncovered.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor folder(230, 190, 80), open(250, 215, 110), family(90, 140, 210), selected(130, 180, 240);
    switch (index) {
    case 0:
        p.setBrush(QColor(120, 120, 120));
        p.drawRect(2, 2, 12, 12);
        break;
    case 1:
        p.setBrush(folder);
        p.drawRect(1, 4, 9, 7);
        p.drawRect(5, 7, 9, 7);
        break;
    case 2:
    case 3:
        p.setBrush(index == 2 ? folder : open);
        p.drawRect(2, 4, 12, 9);
        break;
    case 4:
        p.setBrush(family);
        p.drawEllipse(1, 3, 6, 6);
        p.drawEllipse(9, 3, 6, 6);
        p.drawEllipse(5, 8, 6, 6);
        break;
    // Takes in both person pictures: 5 is drawn in the plain family colour, and any other index
    // that gets here, such as 6, in the selected one.
    default:
        p.setBrush(index == 5 ? family : selected);
        p.drawEllipse(3, 1, 10, 10);
        p.drawRect(2, 11, 12, 4);
        break;
    }
    return QIcon(pm);
}

// The item is filled before it belongs to a tree, so none of these setters raises itemChanged. The
// caller adds it to its parent and enters it in the matching map.
QTreeWidgetItem* NewItem(const QString& text, CDetailsFoldersView::ItemKind kind, const CObjectID& id, int image,
                         int selectedImage, bool bold)
{
    auto* item = new QTreeWidgetItem;
    item->setText(0, text);
    item->setData(0, KindRole, int(kind));
    item->setData(0, IdRole, id.Text());
    // One icon a pair of pictures, shared by every item: an import adds thousands of families.
    static auto* icons = new std::map<std::pair<int, int>, QIcon>;
    // operator[] puts a null icon in the map at the first request for a pair, and the null test
    // then draws it once. A family asks for {5, 6}: picture 5 is the normal one and 6 is added for
    // the selected state. "All" asks for {0, 0} and gets no second picture.
    QIcon& icon = (*icons)[{image, selectedImage}];
    if (icon.isNull()) {
        icon = TreeIcon(image);
        if (selectedImage != image)
            icon.addPixmap(TreeIcon(selectedImage).pixmap(16, 16), QIcon::Selected);
    }
    item->setIcon(0, icon);
    if (bold) {
        QFont font = item->font(0);
        font.setBold(true);
        item->setFont(0, font);
    }
    return item;
}
} // namespace

// Starts a drag for folder items; the heads, families and sets can't be dragged. The data is the
// folder's id as UTF-8 text, not a pointer to the item, so OnDrop can still find the folder if the
// tree was rebuilt in between. The selection cleared here is set again by MoveFolderTo.
void CDetailsFoldersView::CTree::startDrag(Qt::DropActions)
{
    QTreeWidgetItem* item = currentItem();
    if (!item || m_view->KindOf(item) != ItemKind::Folder)
        return;
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    mime->setData(kTreeFolderMime, m_view->IdOf(item).Text().toUtf8());
    // QDrag takes ownership of the mime data here, so it must not be deleted separately.
    drag->setMimeData(mime);
    drag->setPixmap(TreeIcon(2).pixmap(16, 16));
    drag->setHotSpot(QPoint(0, 0));
    clearSelection();
    drag->exec(Qt::MoveAction);
}

// Sets up the tree and its connections, then builds the content at once if the document is already
// open. Otherwise the tree stays empty, with m_all null, until a FileNewEvent or FileOpenEvent
// reaches OnEvent.
CDetailsFoldersView::CDetailsFoldersView(const DocumentPtr& document, CDetailsFoldersViewOwner* owner, QWidget* parent)
    : QWidget(parent), m_document(document), m_owner(owner)
{
    setObjectName(QStringLiteral("CDetailsFoldersView"));
    m_tree = new CTree(this);
    m_tree->setObjectName(QStringLiteral("tree"));
    m_tree->header()->hide();
    m_tree->setRootIsDecorated(true);
    m_tree->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    m_tree->setDragEnabled(true);
    // DragOnly keeps QTreeWidget from handling drops and moving items itself. Drops go through
    // OnDrop to the document, and the items move when its events arrive.
    m_tree->setDragDropMode(QAbstractItemView::DragOnly);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);
    // The viewport is registered rather than the tree, because QTreeWidget::itemAt, which the drag
    // handlers call with their point, expects viewport coordinates.
    Register(m_tree->viewport());
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
    // Qt raises itemChanged for changes made by code as well as for those typed in the label
    // editor. That is why filling the tree and RenameItem hold m_updating while they work.
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) { OnItemChanged(item); });
    // The choice is made again once the delegate has finished closing; a queued connection of
    // the signal itself would not run, its hint argument being no queueable type.
    connect(m_tree->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this] { QMetaObject::invokeMethod(this, [this] { OnEditorClosed(); }, Qt::QueuedConnection); });
    // The filter lets eventFilter see the Delete key before the tree does.
    m_tree->installEventFilter(this);
    if (EventSource* program = GetProgramEventSource())
        program->Advise(this);
    if (m_document) {
        m_document->Advise(this);
        if (m_document->IsOpen())
            BuildTree();
    }
}

CDetailsFoldersView::~CDetailsFoldersView()
{
    // From here on OnSelectionChanged and OnItemChanged return at once, so neither calls the owner
    // or the document while the view goes away.
    m_clearing = true;
}

// A null item gives ItemKind::None, so callers can pass currentItem() or itemAt() without testing
// it first.
CDetailsFoldersView::ItemKind CDetailsFoldersView::KindOf(const QTreeWidgetItem* item) const
{
    return item ? ItemKind(item->data(0, KindRole).toInt()) : ItemKind::None;
}

// Gives the empty id for a null item as well as for the heads, so the kind has to be tested where
// the two must be told apart.
CObjectID CDetailsFoldersView::IdOf(const QTreeWidgetItem* item) const
{
    return item ? CObjectID(item->data(0, IdRole).toString()) : CObjectID();
}

// Building.

void CDetailsFoldersView::BuildTree()
{
    ClearTree();
    m_updating = true;
    m_tree->setUpdatesEnabled(false);
    m_all = NewItem(LoadString(1376), ItemKind::All, CObjectID(), 0, 0, true);
    m_all->setFlags(m_all->flags() & ~Qt::ItemIsEditable);
    m_tree->addTopLevelItem(m_all);
    m_folders = NewItem(LoadString(1380), ItemKind::Folders, CObjectID(), 1, 1, true);
    m_tree->addTopLevelItem(m_folders);
    // The head is entered under the empty id, so a folder whose parent is the empty id finds
    // "Folders" by the same lookup as any other parent. In return, code that renames, removes or
    // selects a folder has to rule out m_folders.
    m_folderItems.insert(CObjectID(), m_folders);
    InsertSubFolders(CObjectID(), m_folders);
    m_families = NewItem(LoadString(1937), ItemKind::Families, CObjectID(), 4, 4, true);
    m_tree->addTopLevelItem(m_families);
    // As with the folders, the head stands for the empty set id and holds the families that belong
    // to no set. m_setItems therefore has one entry when there are no family sets, which the
    // AddFamilyEvent branch relies on.
    m_setItems.insert(CObjectID(), m_families);
    for (const CObjectID& family : m_document->GetFamiliesInSet(CObjectID()))
        InsertFamily(family, m_families);
    m_families->sortChildren(0, Qt::AscendingOrder);
    CObjectIDList sets = m_document->GetFamilySets();
    // The sets are sorted before they are added because they are top-level items: sorting the
    // tree's top level instead would mix them with the three heads.
    std::stable_sort(sets.begin(), sets.end(), [this](const CObjectID& a, const CObjectID& b) {
        return QString::compare(m_document->GetFamilySetName(a), m_document->GetFamilySetName(b), Qt::CaseSensitive) < 0;
    });
    for (const CObjectID& set : sets) {
        QTreeWidgetItem* item = AppendFamilySet(set);
        for (const CObjectID& family : m_document->GetFamiliesInSet(set))
            InsertFamily(family, item);
        item->sortChildren(0, Qt::AscendingOrder);
    }
    m_folders->setExpanded(true);
    m_families->setExpanded(true);
    m_tree->setUpdatesEnabled(true);
    m_tree->setCurrentItem(nullptr);
    m_tree->clearSelection();
    m_updating = false;
}

// Drops the tree's content and all that points into it. The maps, m_renamedIn and m_reselect hold
// plain item pointers, so they are emptied before clear() deletes the items. m_clearing silences
// the selection changes this causes, and a null m_all afterwards makes OnEvent ignore object
// events until the next BuildTree.
void CDetailsFoldersView::ClearTree()
{
    m_clearing = true;
    m_renamedIn.clear();
    m_folderItems.clear();
    m_setItems.clear();
    m_familyItems.clear();
    m_reselect = nullptr;
    m_tree->setUpdatesEnabled(false);
    m_tree->clear();
    m_tree->setUpdatesEnabled(true);
    m_all = m_folders = m_families = nullptr;
    m_clearing = false;
}

// Appends the folder as the last child and leaves the order to the caller: InsertSubFolders sorts
// the siblings, while ShowAddedItem looks for the item at the end and moves it to its place.
QTreeWidgetItem* CDetailsFoldersView::InsertFolder(const CObjectID& folder, QTreeWidgetItem* parent)
{
    // The old value is put back at the end rather than false. Called from BuildTree, the flag was
    // true and has to stay true for the rest of the build; called for an AddFolderEvent it goes
    // back to false.
    const bool updating = m_updating;
    m_updating = true;
    QTreeWidgetItem* item = NewItem(m_document->GetFolderName(folder), ItemKind::Folder, folder, 2, 3, false);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    parent->addChild(item);
    m_folderItems.insert(folder, item);
    m_updating = updating;
    return item;
}

// Adds the whole branch below a folder, depth first, and sorts each level once its children are
// in.
void CDetailsFoldersView::InsertSubFolders(const CObjectID& parent, QTreeWidgetItem* parentItem)
{
    for (const CObjectID& child : m_document->GetChildFolders(parent)) {
        // A folder already in the tree isn't added twice. As InsertFolder enters the folder in the
        // map before the recursion goes below it, this also ends the recursion should a folder
        // turn up again among its own descendants.
        if (m_folderItems.contains(child))
            continue;
        QTreeWidgetItem* item = InsertFolder(child, parentItem);
        InsertSubFolders(child, item);
    }
    parentItem->sortChildren(0, Qt::AscendingOrder);
}

// Works like InsertFolder: the family goes in as the last child, and the caller has to put it in
// order.
QTreeWidgetItem* CDetailsFoldersView::InsertFamily(const CObjectID& family, QTreeWidgetItem* parent)
{
    const bool updating = m_updating;
    m_updating = true;
    QTreeWidgetItem* item = NewItem(m_document->GetFamilyName(family), ItemKind::Family, family, 5, 6, false);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    parent->addChild(item);
    m_familyItems.insert(family, item);
    m_updating = updating;
    return item;
}

// A set is added at the end of the top level. BuildTree calls this in name order, whereas a set
// created later stays last until the next rebuild.
QTreeWidgetItem* CDetailsFoldersView::AppendFamilySet(const CObjectID& set)
{
    const bool updating = m_updating;
    m_updating = true;
    QTreeWidgetItem* item = NewItem(m_document->GetFamilySetName(set), ItemKind::FamilySet, set, 4, 4, true);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    m_tree->addTopLevelItem(item);
    m_setItems.insert(set, item);
    m_updating = updating;
    return item;
}

// A set that isn't in the tree falls back to the "Families" head, so a family always has a parent
// item to go under.
QTreeWidgetItem* CDetailsFoldersView::SetItemOf(const CObjectID& set) const
{
    QTreeWidgetItem* item = m_setItems.value(set);
    return item ? item : m_families;
}

// Takes an item and everything below it out of the maps, and drops m_reselect if it points at one
// of them. It reads the kind and id from the items, so it has to run while they still exist.
void CDetailsFoldersView::Forget(QTreeWidgetItem* item)
{
    for (int i = 0; i < item->childCount(); ++i)
        Forget(item->child(i));
    if (m_reselect == item)
        m_reselect = nullptr;
    const CObjectID id = IdOf(item);
    switch (KindOf(item)) {
    case ItemKind::Folder: m_folderItems.remove(id); break;
    case ItemKind::FamilySet: m_setItems.remove(id); break;
    case ItemKind::Family: m_familyItems.remove(id); break;
    default: break;
    }
}

// Deleting a QTreeWidgetItem deletes its children too, so Forget must come first or the maps would
// keep pointers to deleted items. A null item is accepted and does nothing.
void CDetailsFoldersView::RemoveItem(QTreeWidgetItem* item)
{
    if (!item)
        return;
    Forget(item);
    delete item;
}

// Selection and label editing.

bool CDetailsFoldersView::IsAllSelected() const
{
    // Both tests are needed: clearSelection leaves the current item as it was, so "All" can be
    // current without being selected.
    return m_all && m_tree->currentItem() == m_all && m_all->isSelected();
}

bool CDetailsFoldersView::IsNothingSelected() const
{
    // A tree that hasn't been built counts as neither: with m_all null this returns false, and so
    // does IsAllSelected.
    return m_all && (!m_tree->currentItem() || m_tree->selectedItems().isEmpty());
}

void CDetailsFoldersView::ClearChoice()
{
    m_tree->setCurrentItem(nullptr);
    m_tree->clearSelection();
}

void CDetailsFoldersView::SelectAll()
{
    if (m_all)
        m_tree->setCurrentItem(m_all);
}

void CDetailsFoldersView::SelectFolder(const CObjectID& folder)
{
    // The empty id would find the "Folders" head, which isn't a folder to select, so it is left
    // out. For a real folder the change of the current item goes on through OnSelectionChanged and
    // tells the owner.
    if (QTreeWidgetItem* item = m_folderItems.value(folder); item && item != m_folders)
        m_tree->setCurrentItem(item);
}

// Passes the chosen item on to the owner. An emptied selection isn't reported, so ClearChoice
// doesn't reach the owner. While m_creating is set, the new item becoming current for its editor
// isn't reported either; NewFamily makes up for that itself.
void CDetailsFoldersView::OnSelectionChanged()
{
    if (!m_owner || m_creating || m_clearing)
        return;
    const QList<QTreeWidgetItem*> selected = m_tree->selectedItems();
    if (selected.isEmpty())
        return;
    QTreeWidgetItem* item = selected.first();
    switch (KindOf(item)) {
    case ItemKind::All: m_owner->OnAllSelected(); break;
    case ItemKind::Folders: m_owner->OnFoldersSelected(); break;
    case ItemKind::Folder: m_owner->OnFolderSelected(IdOf(item)); break;
    // The "Families" head is reported as a family set with the empty id, meaning the families in
    // no set.
    case ItemKind::Families:
    case ItemKind::FamilySet: m_owner->OnFamilySetSelected(IdOf(item)); break;
    case ItemKind::Family: m_owner->OnFamilySelected(IdOf(item)); break;
    default: break;
    }
}

void CDetailsFoldersView::StartEditing(QTreeWidgetItem* item)
{
    m_tree->setCurrentItem(item);
    m_tree->scrollToItem(item);
    m_tree->editItem(item, 0);
}

// Writes a label edited by the user to the document. If the document answers with a rename event,
// RenameItem sets the text under m_updating, so the change doesn't come round again.
void CDetailsFoldersView::OnItemChanged(QTreeWidgetItem* item)
{
    if (m_updating || m_clearing || !m_document || !m_document->IsOpen())
        return;
    // The new name may break the order of the siblings, and ShowAddedItem's search by halving
    // needs them in order. The parent is noted here so that the next item added under it causes a
    // full sort. Family sets are top-level items with no parent, so nothing is noted for them.
    if (item->parent())
        m_renamedIn.insert(item->parent());
    const CObjectID id = IdOf(item);
    const QString text = item->text(0);
    try {
        switch (KindOf(item)) {
        case ItemKind::Folder: m_document->SetFolderName(id, text); break;
        case ItemKind::FamilySet: m_document->SetFamilySetName(id, text); break;
        case ItemKind::Family: m_document->SetFamilyName(id, text); break;
        default: break;
        }
    } catch (const std::exception& e) {
        ReportStdException(e);
    }
}

// Goes back to the item that was current before a new object was opened for naming. This runs from
// the event loop, after the creating command has lowered m_creating, so the owner is told of the
// item. m_reselect is cleared first, so one return happens for each time it was set.
void CDetailsFoldersView::OnEditorClosed()
{
    if (QTreeWidgetItem* item = m_reselect) {
        m_reselect = nullptr;
        m_tree->setCurrentItem(item);
    }
}

// Commands.

void CDetailsFoldersView::NewFolder(bool subFolder)
{
    CObjectID parent;
    if (subFolder) {
        QTreeWidgetItem* selected = m_tree->currentItem();
        if (KindOf(selected) == ItemKind::Folder || KindOf(selected) == ItemKind::Folders)
            parent = IdOf(selected);
        m_reselect = selected;
    }
    m_creating = true;
    try {
        m_document->CreateFolder(parent, QString(), CDetailsValues(), QString());
    } catch (...) {
        // The flag must come down on failure too: left raised, it would keep OnSelectionChanged
        // from telling the owner of any later choice.
        m_creating = false;
        throw;
    }
    m_creating = false;
}

// Creates a family in the set that the selection implies: the selected set, the set of the
// selected family, or none. With anything else selected, such as a folder, that item is remembered
// and becomes current again when the name editor closes.
CObjectID CDetailsFoldersView::NewFamily(bool fromSelectedSubjects)
{
    QTreeWidgetItem* selected = m_tree->currentItem();
    CObjectID set;
    bool remembered = false;
    if (KindOf(selected) == ItemKind::FamilySet || KindOf(selected) == ItemKind::Families) {
        set = IdOf(selected);
    } else if (KindOf(selected) == ItemKind::Family) {
        set = m_document->GetFamilySetOfFamily(IdOf(selected));
    } else {
        m_reselect = selected;
        remembered = selected != nullptr;
    }
    CObjectID family;
    m_creating = true;
    try {
        if (fromSelectedSubjects) {
            ItemSelectionRequestEvent request;
            // The request is filled in by whoever handles the event during this call, and read
            // directly afterwards. Kind 1 brings a single subject, kind 2 a list, and any other
            // kind leaves the list empty.
            m_document->FireEvent(request);
            CObjectIDList subjects;
            if (request.kind == 1)
                subjects.append(request.subjectId);
            else if (request.kind == 2)
                subjects = request.subjectIds;
            family = m_document->CreateFamilyFromSubjects(set, CObjectID(), subjects, CDetailsValues());
        } else {
            family = m_document->CreateFamily(set, CObjectID(), QStringLiteral("New Family"), CDetailsValues(), QString());
        }
    } catch (...) {
        m_creating = false;
        throw;
    }
    m_creating = false;
    // The selection of the new family was held back by m_creating, so the owner is told here. It
    // isn't told when an item was remembered, because the choice returns to that item.
    if (!remembered && !family.IsEmpty() && m_owner)
        m_owner->OnFamilySelected(family);
    return family;
}

void CDetailsFoldersView::NewFamilySet()
{
    m_creating = true;
    try {
        m_document->CreateFamilySet(QStringLiteral("New Family Set"), QString());
    } catch (...) {
        m_creating = false;
        throw;
    }
    m_creating = false;
}

void CDetailsFoldersView::RenameSelected()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    const ItemKind kind = KindOf(item);
    if (kind == ItemKind::Folder || kind == ItemKind::FamilySet || kind == ItemKind::Family)
        m_tree->editItem(item, 0);
}

void CDetailsFoldersView::DeleteSelected()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    const ItemKind kind = KindOf(item);
    // The heads and an empty selection give question 0, which ends the method before a message box
    // is shown.
    const UINT question = kind == ItemKind::Folder ? 837 : kind == ItemKind::Family ? 1938 : kind == ItemKind::FamilySet ? 1939 : 0;
    if (!question || AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The id is copied now because the document's remove event deletes the item while the call
    // below is still running; item must not be used after that.
    const CObjectID id = IdOf(item);
    m_tree->clearSelection();
    if (kind == ItemKind::Folder)
        m_document->DeleteFolder(id);
    else if (kind == ItemKind::FamilySet)
        m_document->DeleteFamilySet(id);
    else
        m_document->DeleteFamily(id);
}

bool CDetailsFoldersView::eventFilter(QObject* watched, QEvent* event)
{
    // While a name is edited the keys go to the editor, not to the tree.
    if (watched == m_tree && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            // Taking the override keeps the key from the menu's shortcut; the press then deletes.
            event->accept();
            if (event->type() == QEvent::KeyPress && m_document && m_document->IsOpen())
                DeleteSelected();
            // The override is accepted but still passed on, while the press is swallowed, even
            // with no open document, so the tree never handles a plain Delete itself. Delete with
            // a modifier isn't touched.
            return event->type() == QEvent::KeyPress;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Carries out a command and returns true if this view took it. Delete and the two face commands
// depend on the tree having the focus, because the pages have selections of their own; Rename
// needs just a named item, that is a folder, set or family.
bool CDetailsFoldersView::OnCmdMsg(UINT id)
{
    const bool open = m_document && m_document->IsOpen();
    const bool focused = m_tree->hasFocus();
    const ItemKind kind = KindOf(m_tree->currentItem());
    const bool named = kind == ItemKind::Folder || kind == ItemKind::FamilySet || kind == ItemKind::Family;
    switch (id) {
    case DetailsCmd::NewSubFolder:
    case DetailsCmd::NewRootFolder:
        if (!open)
            return false;
        NewFolder(id == DetailsCmd::NewSubFolder);
        return true;
    case DetailsCmd::NewFamily:
        if (!open)
            return false;
        // Holding Ctrl while giving the command makes the family from the selected subjects
        // instead of an empty one.
        NewFamily(QApplication::keyboardModifiers() & Qt::ControlModifier);
        return true;
    case DetailsCmd::NewFamilySet:
        if (!open)
            return false;
        NewFamilySet();
        return true;
    case DetailsCmd::Rename:
        if (!named)
            return false;
        RenameSelected();
        return true;
    case DetailsCmd::Delete:
        if (!focused || !named)
            return false;
        DeleteSelected();
        return true;
    case DetailsCmd::FamiliesAssociateFaces:
    case DetailsCmd::FoldersAssociateFaces:
        if (!focused) {
            // The pages act on their selected rows.
            if (!m_owner)
                return false;
            if (id == DetailsCmd::FamiliesAssociateFaces)
                m_owner->OnFamiliesAssociateWithFaces();
            else
                m_owner->OnFoldersAssociateWithFaces();
            return true;
        }
        if (!CanAssociate(id))
            return false;
        RunCommand([this, id] { AssociateSelected(id); });
        return true;
    default:
        return false;
    }
}

// Expects one of the two face commands: an id other than the families' one is judged as the
// folders' one. It is used both to enable the action and again before running it.
bool CDetailsFoldersView::CanAssociate(UINT id) const
{
    if (!m_document || !m_document->IsOpen() || m_document->IsReadOnly())
        return false;
    const ItemKind kind = KindOf(m_tree->currentItem());
    if (id == DetailsCmd::FamiliesAssociateFaces)
        return kind == ItemKind::FamilySet || kind == ItemKind::Families || kind == ItemKind::Family;
    return kind == ItemKind::Folders || kind == ItemKind::Folder;
}

void CDetailsFoldersView::AssociateSelected(UINT id)
{
    QTreeWidgetItem* item = m_tree->currentItem();
    const ItemKind kind = KindOf(item);
    AssociateWithItemsManager manager(m_document, this);
    if (id == DetailsCmd::FamiliesAssociateFaces) {
        CObjectIDList families;
        // A chosen family stands for itself, a set for its families, and the "Families" head for
        // the families in no set, not for those of every set.
        if (kind == ItemKind::Family)
            families << IdOf(item);
        else if (kind == ItemKind::FamilySet || kind == ItemKind::Families)
            families = m_document->GetFamiliesInSet(kind == ItemKind::Families ? CObjectID() : IdOf(item));
        else
            return;
        manager.AssociateForFamilies(families);
        return;
    }
    if (kind != ItemKind::Folder && kind != ItemKind::Folders)
        return;
    // Depth first from the chosen folder ("Folders": the empty id, so every folder), each once.
    CObjectIDList folders;
    QSet<CObjectID> seen;
    // The parent is listed before its children: for A with children B and C, and D under B, the
    // list is A, B, D, C. seen keeps a folder reached twice from being listed or walked again.
    std::function<void(const CObjectID&)> walk = [&](const CObjectID& folder) {
        if (seen.contains(folder))
            return;
        seen.insert(folder);
        folders << folder;
        for (const CObjectID& child : m_document->GetChildFolders(folder))
            walk(child);
    };
    walk(kind == ItemKind::Folder ? IdOf(item) : CObjectID());
    manager.AssociateForFolders(folders);
}

// Sets whether an action can be used and returns true when this view has decided it. The cases
// follow OnCmdMsg, so a change to the conditions there has to be made here as well.
bool CDetailsFoldersView::OnUpdateCommand(UINT id, QAction* action)
{
    const bool open = m_document && m_document->IsOpen();
    const bool focused = m_tree->hasFocus();
    const ItemKind kind = KindOf(m_tree->currentItem());
    const bool named = kind == ItemKind::Folder || kind == ItemKind::FamilySet || kind == ItemKind::Family;
    switch (id) {
    case DetailsCmd::NewSubFolder:
    case DetailsCmd::NewRootFolder:
    case DetailsCmd::NewFamily:
    case DetailsCmd::NewFamilySet:
        // A read-only job takes no new objects.
        action->setEnabled(open && !m_document->IsReadOnly());
        return true;
    case DetailsCmd::Rename:
        action->setEnabled(named);
        return true;
    case DetailsCmd::Delete:
        if (!focused)
            return false;
        action->setEnabled(named);
        return true;
    case DetailsCmd::FamiliesAssociateFaces:
    case DetailsCmd::FoldersAssociateFaces:
        // Unfocused, the pages say whether their selection can be associated.
        if (!focused)
            return false;
        action->setEnabled(CanAssociate(id));
        return true;
    default:
        return false;
    }
}

// Drops.

Qt::DropAction CDetailsFoldersView::DragEffect(const QMimeData* mime, Qt::KeyboardModifiers keys)
{
    const bool control = keys & Qt::ControlModifier, shift = keys & Qt::ShiftModifier;
    if (mime && mime->hasFormat(kTreeFolderMime))
        return Qt::MoveAction;
    switch (DetailsDragKind(mime)) {
    case OT_SUBJECT: return control && shift ? Qt::LinkAction : (control ? Qt::CopyAction : Qt::MoveAction);
    case OT_FAMILY: return control ? Qt::CopyAction : Qt::MoveAction;
    case OT_FOLDER: return control ? Qt::IgnoreAction : Qt::MoveAction;
    default: return Qt::IgnoreAction;
    }
}

Qt::DropAction CDetailsFoldersView::OnDragOver(QWidget*, const QMimeData* mime, Qt::KeyboardModifiers keys, QPoint point)
{
    const Qt::DropAction effect = DragEffect(mime, keys);
    // Data the view doesn't know leaves the highlight alone. A known kind whose effect is refused,
    // such as folder rows with Ctrl held, still moves it.
    if (effect != Qt::IgnoreAction || DetailsDragKind(mime) != 0) {
        QTreeWidgetItem* item = m_tree->itemAt(point);
        const ItemKind kind = KindOf(item);
        // A folder moved inside the tree lands on "Folders" or a folder; rows from the pages land
        // on anything but "All" and "Folders".
        const bool highlight = mime && mime->hasFormat(kTreeFolderMime)
                                   ? kind == ItemKind::Folders || kind == ItemKind::Folder
                                   : item && kind != ItemKind::All && kind != ItemKind::Folders;
        SetDropTarget(highlight ? item : nullptr);
    }
    return effect;
}

// The highlight is the drop target: the tree's own current item is left alone. The target is kept
// by kind and id, since the tree may rebuild while a drag goes on.
void CDetailsFoldersView::SetDropTarget(QTreeWidgetItem* item)
{
    // The old target is looked up again by kind and id, and may be null if its item has gone. In
    // that case there is no background to reset, and the new target is simply stored.
    QTreeWidgetItem* old = DropTarget();
    if (old == item)
        return;
    if (old)
        old->setBackground(0, QBrush());
    m_dropKind = KindOf(item);
    m_dropId = item ? IdOf(item) : CObjectID();
    if (item)
        item->setBackground(0, m_tree->palette().highlight().color().lighter(160));
}

// Finds the item for the stored kind and id in the tree as it is now, so the result may be a
// different item from the one first highlighted.
QTreeWidgetItem* CDetailsFoldersView::DropTarget() const
{
    switch (m_dropKind) {
    case ItemKind::All: return m_all;
    case ItemKind::Folders: return m_folders;
    case ItemKind::Families: return m_families;
    case ItemKind::Folder: return ItemOfFolder(m_dropId);
    case ItemKind::FamilySet: return ItemOfFamilySet(m_dropId);
    case ItemKind::Family: return ItemOfFamily(m_dropId);
    default: return nullptr;
    }
}

Qt::DropAction CDetailsFoldersView::OnDragEnter(QWidget* window, const QMimeData* mime, Qt::KeyboardModifiers keys, QPoint point)
{
    return OnDragOver(window, mime, keys, point);
}

void CDetailsFoldersView::OnDragLeave(QWidget*)
{
    SetDropTarget(nullptr);
}

// Folders dragged in the tree carry their own format and go to MoveFolderTo; the rest is read by
// DropOnItem. The highlight is removed after the work, which may have replaced the target's item;
// that does no harm because SetDropTarget finds it by id.
bool CDetailsFoldersView::OnDrop(QWidget* window, const QMimeData* mime, Qt::DropAction effect, QPoint point)
{
    QTreeWidgetItem* item = m_tree->itemAt(point);
    bool taken = false;
    if (mime && mime->hasFormat(kTreeFolderMime))
        taken = MoveFolderTo(CObjectID(QString::fromUtf8(mime->data(kTreeFolderMime))), item);
    else
        taken = DropOnItem(mime, effect, item);
    OnDragLeave(window);
    return taken;
}

// Moves a folder under the one it was dropped on; anything that isn't a folder, empty space
// included, means the top level. Dropping it on itself or where it already is does nothing, and a
// place the document refuses gives a beep.
bool CDetailsFoldersView::MoveFolderTo(const CObjectID& folder, QTreeWidgetItem* item)
{
    const CObjectID target = KindOf(item) == ItemKind::Folder ? IdOf(item) : CObjectID();
    bool moved = false;
    if (m_document->GetFolderParent(folder) != target && target != folder) {
        if (m_document->CanMoveFolderUnder(folder, target)) {
            m_document->SetFolderParent(folder, target);
            moved = true;
        } else {
            QApplication::beep();
        }
    }
    // Looked up after the move, because the MoveFolderEvent deletes the folder's item and makes a
    // new one. A pointer taken earlier would be dead.
    if (QTreeWidgetItem* moving = m_folderItems.value(folder))
        m_tree->setCurrentItem(moving);
    m_tree->setFocus();
    return moved;
}

bool CDetailsFoldersView::DropOnItem(const QMimeData* mime, Qt::DropAction effect, QTreeWidgetItem* item)
{
    if (!m_document || !m_document->IsOpen())
        return false;
    DetailsDragData drag;
    if (!ReadDetailsDragMime(mime, &drag))
        return false;
    switch (drag.kind) {
    case OT_SUBJECT: return DropSubjects(drag, effect, item);
    case OT_FAMILY: return DropFamilies(drag, effect, item);
    case OT_FOLDER: return DropFolders(drag, effect, item);
    default: return false;
    }
}

// What happens depends on the item. A set or the "Families" head gets a new family made of the
// subjects, a family gets them as members, and a folder or the top level files them according to
// the effect.
bool CDetailsFoldersView::DropSubjects(const DetailsDragData& drag, Qt::DropAction effect, QTreeWidgetItem* item)
{
    const ItemKind kind = KindOf(item);
    CTheDocument* doc = m_document.get();
    // Checked before anything is linked: only subjects that exist take part.
    CObjectIDList subjects;
    for (const CObjectID& id : drag.ids) {
        if (doc->SubjectExists(id) && !subjects.contains(id))
            subjects.append(id);
    }
    if (kind == ItemKind::FamilySet || kind == ItemKind::Families) {
        // As in NewFamily, the new family is opened for its name and the previous item becomes
        // current again afterwards.
        m_reselect = m_tree->currentItem();
        m_creating = true;
        try {
            doc->CreateFamilyFromSubjects(IdOf(item), CObjectID(), subjects, CDetailsValues());
        } catch (...) {
            m_creating = false;
            throw;
        }
        m_creating = false;
        return true;
    }
    if (kind == ItemKind::Family) {
        const CObjectID family = IdOf(item);
        if (!doc->FamilyExists(family))
            return false;
        for (const CObjectID& subject : subjects)
            doc->AddFamilyMember(family, subject, QString());
        return true;
    }
    if (kind != ItemKind::None && kind != ItemKind::All && kind != ItemKind::Folders && kind != ItemKind::Folder)
        return false;
    // "All", "Folders" and empty space all give the empty target: the subjects are put in no
    // folder, but a move still takes them out of the source.
    const CObjectID target = kind == ItemKind::Folder ? IdOf(item) : CObjectID();
    if (!target.IsEmpty() && !doc->FolderExists(target))
        return false;
    if (drag.single.IsEmpty() && !drag.sourceFolder.IsEmpty() && drag.sourceFolder == target)
        return false;
    for (const CObjectID& subject : subjects) {
        const CObjectID home = doc->GetSubjectHomeFolder(subject);
        // Taken before the folder calls below, so it describes the subject as it was when dropped.
        // Moved from A to B, a subject at home in A is added to B, removed from A and gets B as
        // its home; one at home in C keeps C. With no home and no source folder the two empty ids
        // are equal, so B becomes the home.
        const bool homeWasSource = home == drag.sourceFolder;
        if (effect == Qt::LinkAction) {
            // Linking to no folder removes the subject's relationships instead of adding one. A
            // subject already at home in the target needs no link and is skipped.
            if (target.IsEmpty())
                doc->ClearSubjectRelationships(subject);
            else if (home != target)
                doc->AddSubjectRelationship(subject, target, QString());
            continue;
        }
        if (!target.IsEmpty())
            doc->AddSubjectToFolder(subject, target);
        if (effect == Qt::MoveAction) {
            if (!drag.sourceFolder.IsEmpty()) {
                doc->RemoveSubjectFromFolder(subject, drag.sourceFolder);
                doc->RemoveSubjectRelationship(subject, drag.sourceFolder);
            }
            if (homeWasSource)
                doc->SetSubjectHomeFolder(subject, target);
        }
    }
    return true;
}

// Turns the item under the pointer into a folder id for dropped families and folders. It returns
// true with the empty id for "All", "Folders" and empty space. Families and sets return false and
// leave target unchanged.
bool CDetailsFoldersView::FolderDropTarget(QTreeWidgetItem* item, CObjectID* target) const
{
    const ItemKind kind = KindOf(item);
    if (kind != ItemKind::None && kind != ItemKind::All && kind != ItemKind::Folders && kind != ItemKind::Folder)
        return false;
    *target = kind == ItemKind::Folder ? IdOf(item) : CObjectID();
    return true;
}

// Files families as DropSubjects files subjects, without the links: a copy adds the family to the
// target, and a move also takes it out of the source and changes its own folder if that was the
// source. Ids that no longer exist are passed over.
bool CDetailsFoldersView::DropFamilies(const DetailsDragData& drag, Qt::DropAction effect, QTreeWidgetItem* item)
{
    CObjectID target;
    if (!FolderDropTarget(item, &target))
        return false;
    CTheDocument* doc = m_document.get();
    if (!target.IsEmpty() && !doc->FolderExists(target))
        return false;
    if (drag.single.IsEmpty() && !drag.sourceFolder.IsEmpty() && drag.sourceFolder == target)
        return false;
    for (const CObjectID& family : drag.ids) {
        if (!doc->FamilyExists(family))
            continue;
        const bool homeWasSource = doc->GetFamilyFolder(family) == drag.sourceFolder;
        if (!target.IsEmpty())
            doc->AddFamilyToFolder(family, target);
        if (effect == Qt::MoveAction) {
            if (!drag.sourceFolder.IsEmpty())
                doc->RemoveFamilyFromFolder(family, drag.sourceFolder);
            if (homeWasSource)
                doc->SetFamilyFolder(family, target);
        }
    }
    return true;
}

bool CDetailsFoldersView::DropFolders(const DetailsDragData& drag, Qt::DropAction effect, QTreeWidgetItem* item)
{
    CObjectID target;
    if (!FolderDropTarget(item, &target))
        return false;
    CTheDocument* doc = m_document.get();
    // Two empty ids are equal too, so top-level folders dropped on the top level are refused here,
    // whereas subjects and families dragged from no folder go on.
    if (drag.sourceFolder == target)
        return false;
    if (effect != Qt::MoveAction)
        return true;
    for (const CObjectID& folder : drag.ids) {
        // CanMoveFolderUnder refuses a move under the folder itself or its descendants.
        if (doc->FolderExists(folder) && doc->CanMoveFolderUnder(folder, target))
            doc->SetFolderParent(folder, target);
    }
    return true;
}

// A new item in its place among its siblings: opened for its name while the view creates it,
// else shown with its parent opened. Siblings in order take the appended item where a stable
// sort would put it, found by halving (sorting them all for each item made an import of many
// families take hours); siblings a rename may have moved are sorted again.
void CDetailsFoldersView::ShowAddedItem(QTreeWidgetItem* parent, QTreeWidgetItem* item)
{
    const int last = parent->childCount() - 1;
    // QSet::remove returns true if the parent was noted and forgets it in the same step, so a
    // rename costs one full sort and later additions use the search again.
    if (m_renamedIn.remove(parent) || last < 0 || parent->child(last) != item) {
        parent->sortChildren(0, Qt::AscendingOrder);
    } else {
        // Finds the first sibling greater than the item. With B, D, F and a new D at index 3,
        // middle 1 is D, not greater, so low becomes 2; middle 2 is F, which is greater, so high
        // becomes 2. The item goes to index 2, behind the equal D. If low ends at last, it is
        // already in place.
        int low = 0;
        int high = last;
        while (low < high) {
            const int middle = low + (high - low) / 2;
            if (*item < *parent->child(middle))
                high = middle;
            else
                low = middle + 1;
        }
        if (low < last) {
            const bool updating = m_updating;
            m_updating = true;
            parent->takeChild(last);
            parent->insertChild(low, item);
            m_updating = updating;
        }
    }
    if (m_creating)
        StartEditing(item);
    else
        parent->setExpanded(true);
}

// A renamed object's item, without taking the change for an edit of the user's.
void CDetailsFoldersView::RenameItem(QTreeWidgetItem* item, const QString& name)
{
    if (item->parent())
        m_renamedIn.insert(item->parent());
    m_updating = true;
    item->setText(0, name);
    m_updating = false;
}

// Events.

void CDetailsFoldersView::OnEvent(EventSource*, Event* event)
{
    if (dynamic_cast<FileNewEvent*>(event) || dynamic_cast<FileOpenEvent*>(event)) {
        BuildTree();
        return;
    }
    if (dynamic_cast<FileCloseEvent*>(event)) {
        ClearTree();
        return;
    }
    if (!m_document || !m_document->IsOpen() || !m_all)
        return;
    if (auto* e = dynamic_cast<AddFolderEvent*>(event)) {
        // A parent that isn't in the tree is replaced by the "Folders" head.
        QTreeWidgetItem* parent = m_folderItems.value(m_document->GetFolderParent(e->GetID()), m_folders);
        if (m_folderItems.contains(e->GetID()))
            return;
        QTreeWidgetItem* item = InsertFolder(e->GetID(), parent);
        ShowAddedItem(parent, item);
        return;
    }
    if (auto* e = dynamic_cast<RenameFolderEvent*>(event)) {
        if (QTreeWidgetItem* item = m_folderItems.value(e->GetID()); item && item != m_folders) {
            RenameItem(item, m_document->GetFolderName(e->GetID()));
        }
        return;
    }
    if (auto* e = dynamic_cast<RemoveFolderEvent*>(event)) {
        if (QTreeWidgetItem* item = m_folderItems.value(e->GetID()); item && item != m_folders)
            RemoveItem(item);
        return;
    }
    if (auto* e = dynamic_cast<MoveFolderEvent*>(event)) {
        QTreeWidgetItem* item = m_folderItems.value(e->GetID());
        if (e->GetFrom() == e->GetTo() || !item || item == m_folders)
            return;
        m_tree->setUpdatesEnabled(false);
        // The branch is taken out of the maps completely before it is built again. Otherwise
        // InsertSubFolders would find the subfolders still entered and skip them. The new parent
        // is looked up after this for the same reason: the maps then hold living items only.
        RemoveItem(item);
        QTreeWidgetItem* parent = m_folderItems.value(e->GetTo(), m_folders);
        QTreeWidgetItem* moved = InsertFolder(e->GetID(), parent);
        InsertSubFolders(e->GetID(), moved);
        parent->sortChildren(0, Qt::AscendingOrder);
        m_tree->setUpdatesEnabled(true);
        return;
    }
    if (auto* e = dynamic_cast<AddFamilyEvent*>(event)) {
        if (m_familyItems.contains(e->GetID()))
            return;
        // With no family set in the tree (the head's own entry only) every family stands under the
        // head: not asked (a database job's statement for each family an import adds).
        QTreeWidgetItem* parent =
            m_setItems.size() <= 1 ? m_families : SetItemOf(m_document->GetFamilySetOfFamily(e->GetID()));
        QTreeWidgetItem* item = InsertFamily(e->GetID(), parent);
        ShowAddedItem(parent, item);
        return;
    }
    if (auto* e = dynamic_cast<RenameFamilyEvent*>(event)) {
        if (QTreeWidgetItem* item = m_familyItems.value(e->GetID())) {
            RenameItem(item, m_document->GetFamilyName(e->GetID()));
        }
        return;
    }
    if (auto* e = dynamic_cast<RemoveFamilyEvent*>(event)) {
        // The map gives null for an unknown family, which RemoveItem accepts. The head is never in
        // this map, so no test for it is needed.
        RemoveItem(m_familyItems.value(e->GetID()));
        return;
    }
    if (auto* e = dynamic_cast<AddFamilySetEvent*>(event)) {
        if (m_setItems.contains(e->GetID()))
            return;
        QTreeWidgetItem* item = AppendFamilySet(e->GetID());
        // A set made from this view is opened for its name at once. ShowAddedItem isn't used, as a
        // top-level item has no parent to sort or expand.
        if (m_creating)
            StartEditing(item);
        return;
    }
    if (auto* e = dynamic_cast<RenameFamilySetEvent*>(event)) {
        if (QTreeWidgetItem* item = m_setItems.value(e->GetID()); item && item != m_families) {
            RenameItem(item, m_document->GetFamilySetName(e->GetID()));
        }
        return;
    }
    if (auto* e = dynamic_cast<RemoveFamilySetEvent*>(event)) {
        if (QTreeWidgetItem* item = m_setItems.value(e->GetID()); item && item != m_families)
            RemoveItem(item);
        return;
    }
    if (auto* e = dynamic_cast<FolderSelectEvent*>(event)) {
        // A selection is followed if its mode isn't 0 and it names no origin; others leave the
        // tree's choice as it is. The same holds for families below.
        if (e->GetMode() != 0 && e->GetOrigin().isEmpty())
            SelectFolder(e->GetID());
        return;
    }
    if (auto* e = dynamic_cast<FamilySelectEvent*>(event)) {
        if (e->GetMode() != 0 && e->GetOrigin().isEmpty()) {
            if (QTreeWidgetItem* item = m_familyItems.value(e->GetID()))
                m_tree->setCurrentItem(item);
        }
    }
}
