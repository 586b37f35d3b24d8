// CPackObjectSelectTreePage: checked keys behind a tree of boxes, with the clicks and the rebuild
// after the job's families or folders changed while the page was away.
#include "views/packs/packobjectselecttree.h"

#include "document/thedocument.h"
#include "platform/ui/stringtable.h"
#include "views/packs/packobjectevents.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionViewItem>

// ---- tree control ----

CPackObjectSelectTree::CPackObjectSelectTree(CPackObjectSelectTreePage* page, QWidget* parent)
    : QTreeWidget(parent), m_page(page)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setExpandsOnDoubleClick(true);
}

// Sets up a style option for the item and asks the style where the box goes. The check indicator
// feature is needed for the style to reserve room for a box, and HitTest depends on the result.
QRect CPackObjectSelectTree::CheckRect(QTreeWidgetItem* item) const
{
    QStyleOptionViewItem option = viewOptions();
    option.rect = visualItemRect(item);
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    option.features |= QStyleOptionViewItem::HasDisplay;
    option.text = item->text(0);
    return style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this);
}

void CPackObjectSelectTree::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        QTreeWidgetItem* item = nullptr;
        const auto part = m_page->HitTest(event->pos(), &item);
        if (part == CPackObjectSelectTreePage::OnBox) {
            // The click is taken: the box changes, the caret does not move.
            m_page->OnClick(event->pos());
            event->accept();
            return;
        }
        // The base class goes first, so the clicked item is current before the page changes the
        // checks and raises its event. A press on neither box nor label, such as on the expand
        // arrow, gets only this default handling.
        QTreeWidget::mousePressEvent(event);
        if (part == CPackObjectSelectTreePage::OnLabel)
            m_page->OnClick(event->pos());
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

void CPackObjectSelectTree::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeWidgetItem* item = nullptr;
    if (m_page->HitTest(event->pos(), &item) == CPackObjectSelectTreePage::OnBox) {
        // A second click on a box toggles it again, as a click does.
        m_page->OnClick(event->pos());
        event->accept();
        return;
    }
    QTreeWidget::mouseDoubleClickEvent(event);
}

void CPackObjectSelectTree::keyPressEvent(QKeyEvent* event)
{
    // Left to the base class, the space bar could flip the box without updating the page's
    // m_checked.
    if (event->key() == Qt::Key_Space && currentItem()) {
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

// ---- page ----

CPackObjectSelectTreePage::CPackObjectSelectTreePage(const DocumentPtr& document) : CPage(document) {}

CPackObjectSelectTreePage::~CPackObjectSelectTreePage() = default;

QTreeWidget* CPackObjectSelectTreePage::Tree() const { return m_tree; }

bool CPackObjectSelectTreePage::Create(CPackObjectSelectView* view, int id)
{
    m_tree = new CPackObjectSelectTree(this, this);
    m_tree->setObjectName(QStringLiteral("tree"));
    m_tree->setProperty("controlId", int(IDC_TREE));
    m_tree->setFont(m_font);
    return CPage::Create(view, id);
}

void CPackObjectSelectTreePage::resizeEvent(QResizeEvent* event)
{
    CPage::resizeEvent(event);
    // There is no tree to place until Create has run.
    if (m_tree)
        m_tree->setGeometry(0, 0, width(), height());
}

QTreeWidgetItem* CPackObjectSelectTreePage::AddRoot(const Key& key)
{
    m_root = new QTreeWidgetItem(m_tree, QStringList(LoadString(IDS_ALL)));
    SetCheck(m_root, false);
    SetKey(m_root, key);
    return m_root;
}

// The item starts unchecked and without a key. Whoever adds it has to call SetKey, or KeyOf gives
// an empty key and Rebuild cannot restore its check.
QTreeWidgetItem* CPackObjectSelectTreePage::AddItem(QTreeWidgetItem* parent, const QString& text, bool bold)
{
    auto* item = new QTreeWidgetItem(parent, QStringList(text));
    SetCheck(item, false);
    if (bold) {
        QFont font = m_font;
        font.setBold(true);
        item->setFont(0, font);
    }
    return item;
}

// Both maps are written together so that look-ups work in either direction. If two items get the
// same key, ItemOf finds the later one.
void CPackObjectSelectTreePage::SetKey(QTreeWidgetItem* item, const Key& key)
{
    m_items[key] = item;
    m_keys[item] = key;
}

CPackObjectSelectTreePage::Key CPackObjectSelectTreePage::KeyOf(QTreeWidgetItem* item) const
{
    auto it = m_keys.find(item);
    return it == m_keys.end() ? Key() : it->second;
}

QTreeWidgetItem* CPackObjectSelectTreePage::ItemOf(const Key& key) const
{
    auto it = m_items.find(key);
    return it == m_items.end() ? nullptr : it->second;
}

// Changes only the box. Callers must update m_checked as well, because CheckedIds and Rebuild read
// that set and not the boxes.
void CPackObjectSelectTreePage::SetCheck(QTreeWidgetItem* item, bool checked)
{
    item->setData(0, Qt::CheckStateRole, checked ? Qt::Checked : Qt::Unchecked);
}

bool CPackObjectSelectTreePage::IsChecked(QTreeWidgetItem* item) const
{
    return item && item->data(0, Qt::CheckStateRole).toInt() == Qt::Checked;
}

void CPackObjectSelectTreePage::ClearTree()
{
    // Clearing the widget deletes its items, so all stored item pointers have to go with them. The
    // checked keys go too, which is why Rebuild copies them beforehand.
    m_tree->clear();
    m_root = nullptr;
    m_items.clear();
    m_keys.clear();
    m_checked.clear();
}

void CPackObjectSelectTreePage::ToggleItem(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const bool wasChecked = IsChecked(item);
    SetCheck(item, !wasChecked);
    const Key key = KeyOf(item);
    if (wasChecked) {
        m_checked.erase(key);
        const Key rootKey = KeyOf(m_root);
        // The root stands for everything, so it cannot stay checked once an item below it is
        // unchecked. Other ancestors keep their checks, and so do the items under the unchecked
        // one.
        if (m_root && !(key == rootKey) && m_checked.count(rootKey)) {
            SetCheck(m_root, false);
            m_checked.erase(rootKey);
        }
    } else {
        m_checked.insert(key);
        // Checking spreads downwards, unchecking does not. Checking a folder with two subfolders
        // puts three keys in m_checked; clicking its box again removes one and leaves the two
        // subfolders.
        CheckChildren(item, true);
    }
    RaiseChange();
}

// Clears the root and everything below it before checking the item, so earlier choices do not add
// up. The change event is raised once, after the whole switch.
void CPackObjectSelectTreePage::SelectOnly(QTreeWidgetItem* item)
{
    if (m_root) {
        SetCheck(m_root, false);
        m_checked.erase(KeyOf(m_root));
        CheckChildren(m_root, false);
    }
    if (item) {
        SetCheck(item, true);
        m_checked.insert(KeyOf(item));
        CheckChildren(item, true);
    }
    RaiseChange();
}

// Works through all levels below the item but leaves the item itself to the caller. It raises no
// event, so the caller can announce the complete change.
void CPackObjectSelectTreePage::CheckChildren(QTreeWidgetItem* item, bool checked)
{
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        SetCheck(child, checked);
        const Key key = KeyOf(child);
        if (checked)
            m_checked.insert(key);
        else
            m_checked.erase(key);
        CheckChildren(child, checked);
    }
}

// Keys without an id are skipped, so they do not count in an answer. An id checked under two sets
// is listed twice.
CObjectIDList CPackObjectSelectTreePage::CheckedIds() const
{
    CObjectIDList ids;
    for (const Key& key : m_checked) {
        if (!key.id.IsEmpty())
            ids.push_back(key.id);
    }
    return ids;
}

void CPackObjectSelectTreePage::RaiseChange()
{
    PackObjectSelectionChangeEvent changed;
    Raise(changed);
}

// The event must be a PackObjectSelectionRequestEvent, as the cast is unchecked. One id is
// answered as a typed object, two or more as a list with a common type.
void CPackObjectSelectTreePage::AnswerSelection(Event* event, std::int32_t type)
{
    auto* request = static_cast<PackObjectSelectionRequestEvent*>(event);
    const CObjectIDList ids = CheckedIds();
    request->answered = true;
    if (ids.isEmpty()) {
        request->count = PackObjectSelectionRequestEvent::None;
    } else if (ids.size() == 1) {
        request->count = PackObjectSelectionRequestEvent::One;
        request->object = CTypedObjectID(type, ids.front());
        request->context = CTypedObjectID();
    } else {
        request->count = PackObjectSelectionRequestEvent::Several;
        request->listType = type;
        request->ids = ids;
    }
}

CPackObjectSelectTreePage::ClickPart CPackObjectSelectTreePage::HitTest(const QPoint& point, QTreeWidgetItem** item) const
{
    QTreeWidgetItem* hit = m_tree->itemAt(point);
    if (item)
        *item = hit;
    if (!hit)
        return OnNothing;
    const QRect box = m_tree->CheckRect(hit);
    if (box.contains(point))
        return OnBox;
    // For a box from x 20 to 32, a point at 40 is on the label and one at 10, in the indent, is on
    // nothing. The box is tested first, so x 32 counts as label only above or below the box.
    return point.x() >= box.right() ? OnLabel : OnNothing;
}

void CPackObjectSelectTreePage::OnClick(const QPoint& point)
{
    QTreeWidgetItem* item = nullptr;
    switch (HitTest(point, &item)) {
    case OnBox:
        ToggleItem(item);
        break;
    case OnLabel:
        SelectOnly(item);
        break;
    case OnNothing:
        break;
    }
}

void CPackObjectSelectTreePage::Rebuild()
{
    // A copy is needed because ClearTree empties m_checked.
    const std::set<Key> kept = m_checked;
    m_tree->setUpdatesEnabled(false);
    ClearTree();
    FillTree();
    for (const Key& key : kept) {
        // Checks are matched by key, as the old item pointers are gone. A key whose item no longer
        // exists is dropped, and a new item under a checked parent other than the root stays
        // unchecked.
        if (QTreeWidgetItem* item = ItemOf(key)) {
            SetCheck(item, true);
            m_checked.insert(key);
            // "All" still means everything, new items included.
            if (item == m_root)
                CheckChildren(item, true);
        }
    }
    m_tree->setUpdatesEnabled(true);
    m_rebuild = false;
}

void CPackObjectSelectTreePage::OnActivate(bool active)
{
    if (!active)
        return;
    // Rebuilding comes before the change event, so listeners that then ask for the selection do
    // not get keys of items that are gone.
    if (m_rebuild)
        Rebuild();
    RaiseChange();
}
