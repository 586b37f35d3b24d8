// The folders tree of the Poses mode.
#include "views/poses/posesfoldersview.h"

#include "core/programevents.h"
#include "document/documentevents.h"
#include "document/thedocument.h"
#include "platform/ui/stringtable.h"
#include "views/poses/posesowners.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QTreeWidget>

namespace {

// Shows the document's folders as a tree of check marks under one "All" row and tells the owner
// which are checked. Two maps link folder ids and tree items both ways, m_checked holds the
// checked ids, and the default CObjectID stands for the "All" row. A click changes the marks and
// ends in NotifyOwner. A new or opened document fills the tree at once, while folder changes only
// mark it as stale until SetActive rebuilds it, carrying the marks over by id. Create has to come
// first, since it makes the tree the other methods work on.
const StringTableRegistration kFoldersStrings{{1376, "All"}};

constexpr int kFolderStateRole = Qt::UserRole + 1;

// The two state images, 16 x 15, on the bitmap's light green.
QIcon FolderStateIcon(bool checked)
{
    QPixmap picture(16, 15);
    picture.fill(QColor(204, 255, 204));
    QPainter p(&picture);
    p.fillRect(QRect(2, 1, 12, 12), Qt::white);
    p.setPen(QColor(64, 64, 64));
    // A one pixel pen draws a rectangle one pixel larger than its size, so 11 x 11 here frames the
    // 12 x 12 white square exactly.
    p.drawRect(QRect(2, 1, 11, 11));
    if (checked) {
        p.setPen(QPen(QColor(0, 0, 0), 2));
        p.drawLine(4, 7, 7, 10);
        p.drawLine(7, 10, 12, 3);
    }
    QIcon icon;
    icon.addPixmap(picture, QIcon::Normal);
    // Without a picture of its own for the selected state, Qt would derive a tinted one for
    // selected rows.
    icon.addPixmap(picture, QIcon::Selected);
    return icon;
}

} // namespace

CPosesFoldersView::CPosesFoldersView(const DocumentPtr& document, QWidget* parent) : QWidget(parent), m_document(document)
{
    setObjectName(QStringLiteral("CPosesFoldersView"));
}

CPosesFoldersView::~CPosesFoldersView() = default;

bool CPosesFoldersView::Create(CPosesFoldersViewOwner* owner)
{
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("tree"));
    m_tree->setProperty("controlId", int(IDC_TREE));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setRootIsDecorated(true);
    m_tree->setDragEnabled(false);
    m_tree->setIconSize(QSize(16, 15));
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    m_font = QFont(QApplication::font().family());
    // Turns 8 points into pixels, rounded: at 96 dpi 8 * 96 / 72 is 10.67, which gives 11.
    m_font.setPixelSize(qMax(1, int(8 * dpi / 72 + 0.5)));
    m_font.setWeight(QFont::Normal);
    m_tree->setFont(m_font);
    // Mouse presses in an item view arrive at its viewport, not at the tree itself.
    m_tree->viewport()->installEventFilter(this);
    if (EventSource* program = GetProgramEventSource())
        program->Advise(this);
    if (m_document)
        m_document->Advise(this);
    m_owner = owner;
    return true;
}

void CPosesFoldersView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_tree)
        m_tree->setGeometry(rect());
}

// Splits a row by x. With the row starting at 40 and a 16 pixel icon, a press at 40 to 59 toggles
// that one mark, and one further right makes the item current and checks only its branch. Both are
// kept from the tree, which is why the current item is set by hand. A press left of the row goes
// on to the tree, so its expand arrows still work.
bool CPosesFoldersView::eventFilter(QObject* watched, QEvent* event)
{
    if (m_tree && watched == m_tree->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        QTreeWidgetItem* item = m_tree->itemAt(mouse->pos());
        if (item && mouse->button() == Qt::LeftButton) {
            const QRect row = m_tree->visualItemRect(item);
            // The state image stands at the start of the row, before the label.
            const QRect state(row.left(), row.top(), m_tree->iconSize().width() + 4, row.height());
            if (state.contains(mouse->pos())) {
                ToggleCheck(item, true);
                return true;
            }
            if (mouse->pos().x() >= row.left()) {
                m_tree->setCurrentItem(item);
                CheckOnly(item);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// An unknown item gives the same default id as the "All" row, so the result alone does not tell
// the two apart.
CObjectID CPosesFoldersView::KeyOf(const QTreeWidgetItem* item) const
{
    auto it = m_keys.find(item);
    return it == m_keys.end() ? CObjectID() : it->second;
}

QTreeWidgetItem* CPosesFoldersView::ItemOf(const CObjectID& folder) const
{
    auto it = m_items.find(folder);
    return it == m_items.end() ? nullptr : it->second;
}

int CPosesFoldersView::StateOf(const QTreeWidgetItem* item) const
{
    return item ? item->data(0, kFolderStateRole).toInt() : 0;
}

// Changes the item only. Callers must update m_checked as well, since NotifyOwner takes the
// folders from there and the "All" state from the item.
void CPosesFoldersView::SetState(QTreeWidgetItem* item, int state)
{
    item->setData(0, kFolderStateRole, state);
    item->setIcon(0, FolderStateIcon(state == StateChecked));
}

bool CPosesFoldersView::IsAllChecked() const { return m_root && StateOf(m_root) == StateChecked; }

void CPosesFoldersView::SetActive(bool active)
{
    m_active = active;
    if (active && m_rebuildPending) {
        m_tree->setUpdatesEnabled(false);
        Rebuild();
        m_tree->setUpdatesEnabled(true);
    }
}

// Expects the maps to be empty, as after ClearTree. The default id serves both as the key of the
// "All" row and as the parent whose children are the top folders.
void CPosesFoldersView::AddRoot()
{
    m_root = new QTreeWidgetItem(QStringList{LoadString(1376)});
    m_tree->insertTopLevelItem(0, m_root);
    SetState(m_root, StateUnchecked);
    m_items[CObjectID()] = m_root;
    m_keys[m_root] = CObjectID();
    AddChildren(m_root, CObjectID());
    m_root->setExpanded(true);
}

void CPosesFoldersView::AddChildren(QTreeWidgetItem* item, const CObjectID& folder)
{
    for (const CObjectID& child : m_document->GetChildFolders(folder)) {
        auto* node = new QTreeWidgetItem(item, QStringList{m_document->GetFolderName(child)});
        SetState(node, StateUnchecked);
        m_items[child] = node;
        m_keys[node] = child;
        AddChildren(node, child);
    }
    // Sorting moves the items but does not recreate them, so the pointers in both maps stay valid.
    item->sortChildren(0, Qt::AscendingOrder);
}

void CPosesFoldersView::SetCheckBelow(QTreeWidgetItem* item, bool check)
{
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        SetState(child, check ? StateChecked : StateUnchecked);
        if (check)
            m_checked.insert(KeyOf(child));
        else
            m_checked.erase(KeyOf(child));
        SetCheckBelow(child, check);
    }
}

// Checking takes the whole branch along, unchecking only the item itself. With "All" checked over
// A, its child A1, and B, unchecking A leaves A1 and B in m_checked and clears "All".
void CPosesFoldersView::ToggleCheck(QTreeWidgetItem* item, bool tell)
{
    const CObjectID key = KeyOf(item);
    if (StateOf(item) == StateChecked) {
        SetState(item, StateUnchecked);
        m_checked.erase(key);
        // A folder taken out makes "All" untrue; the folder's sub-folders keep their marks.
        if (item != m_root && m_checked.count(CObjectID())) {
            SetState(m_root, StateUnchecked);
            m_checked.erase(CObjectID());
        }
    } else {
        SetState(item, StateChecked);
        m_checked.insert(key);
        SetCheckBelow(item, true);
    }
    if (tell)
        NotifyOwner();
}

// Everything is cleared before the branch is checked; the other way round the clearing would wipe
// the new marks. The owner hears of it once, at the end.
void CPosesFoldersView::CheckOnly(QTreeWidgetItem* item)
{
    if (!m_root)
        return;
    SetState(m_root, StateUnchecked);
    m_checked.erase(CObjectID());
    SetCheckBelow(m_root, false);
    SetState(item, StateChecked);
    m_checked.insert(KeyOf(item));
    SetCheckBelow(item, true);
    NotifyOwner();
}

void CPosesFoldersView::SelectRoot()
{
    if (!m_root)
        return;
    m_tree->setCurrentItem(m_root);
    CheckOnly(m_root);
}

// An unknown folder changes nothing and the owner is not told. CheckOnly is called here because
// the marks follow presses caught in eventFilter, not the current item.
void CPosesFoldersView::SelectFolder(const CObjectID& folder)
{
    QTreeWidgetItem* item = ItemOf(folder);
    if (!item)
        return;
    m_tree->setCurrentItem(item);
    CheckOnly(item);
}

// "All" is judged by its own mark alone: checking each folder one by one still sends a list. The
// list follows the order of m_checked, not that of the tree, and can be empty.
void CPosesFoldersView::NotifyOwner()
{
    if (!m_owner)
        return;
    if (IsAllChecked()) {
        m_owner->OnAllFolders();
        return;
    }
    CObjectIDList folders;
    for (const CObjectID& key : m_checked)
        folders << key;
    m_owner->OnFolders(folders);
}

// The maps and m_root let go of the items before clear() deletes them. m_checked is left to the
// callers, as Rebuild still needs the old marks.
void CPosesFoldersView::ClearTree()
{
    m_items.clear();
    m_keys.clear();
    m_root = nullptr;
    m_tree->clear();
}

void CPosesFoldersView::Rebuild()
{
    // A copy of the ids, since the items are about to be deleted and m_checked emptied. Ids of
    // folders that no longer exist find no item below and drop out.
    const std::set<CObjectID, ObjectIDOrder> old = m_checked;
    ClearTree();
    m_checked.clear();
    AddRoot();
    if (old.count(CObjectID())) {
        ToggleCheck(m_root, true);
    } else {
        for (const CObjectID& key : old)
            if (QTreeWidgetItem* item = ItemOf(key))
                if (StateOf(item) != StateChecked)
                    ToggleCheck(item, false);
        NotifyOwner();
    }
    m_rebuildPending = false;
}

void CPosesFoldersView::OnEvent(EventSource*, Event* event)
{
    // Marks from the previous document mean nothing in this one, so it starts with "All" checked,
    // and the owner is told through ToggleCheck.
    if (dynamic_cast<FileNewEvent*>(event) || dynamic_cast<FileOpenEvent*>(event)) {
        ClearTree();
        m_checked.clear();
        AddRoot();
        ToggleCheck(m_root, true);
        m_rebuildPending = false;
    } else if (dynamic_cast<FileClosingEvent*>(event)) {
        // The tree stays empty, even without the "All" row, until the next new or opened document;
        // SelectRoot and CheckOnly do nothing meanwhile.
        m_checked.clear();
        ClearTree();
    } else if (dynamic_cast<AddFolderEvent*>(event) || dynamic_cast<RemoveFolderEvent*>(event)
               || dynamic_cast<RenameFolderEvent*>(event) || dynamic_cast<MoveFolderEvent*>(event)) {
        // Several folder changes in a row cost one rebuild, done at the next SetActive(true).
        m_rebuildPending = true;
    }
}
