// The order-source filter tree of the Queue mode.
#include "views/queues/queuesourcefilterview.h"

#include "core/programevents.h"
#include "document/documentevents.h"
#include "document/orderevents.h"
#include "document/queueevents.h"
#include "document/queueviewevents.h"
#include "document/thedocument.h"
#include "platform/ui/stringtable.h"
#include "views/queues/queuefiltervalues.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QStyleOptionViewItem>
#include <QTreeWidget>

namespace {

// Shows the order sources as a tree of ticks and turns those ticks into the shared
// QueueSourceFilter. Create runs first: it builds the fixed items from the stored filter and
// subscribes to the program and the document, whose events then add, rename or remove the sets
// under m_paper and the queues under m_queues. A left press goes from SourceTree to OnClickTree,
// which toggles the item, rewrites the whole filter and fires QueueFilterEvent. Four maps pair
// keys with items in both directions and have to change together.
const StringTableRegistration kQueuesourcefilterviewStrings{{CQueueSourceFilterView::IDS_ALL, "All"},
                                       {CQueueSourceFilterView::IDS_DEFAULT, "[default]"}};

// Written in place of single names when a whole group is ticked. Children added later inherit the
// group's tick, so the filter stays right for them without being rewritten.
const QString kWildcard = QStringLiteral("*");

// The tree hands its clicks to the view, which alone decides what a click on a check box does;
// the items are not user-checkable, so Qt never flips a box by itself.
class SourceTree : public QTreeWidget {
public:
    SourceTree(CQueueSourceFilterView* view, QWidget* parent) : QTreeWidget(parent), m_view(view) {}

    // Asks the style where it would draw the box, so the hit area follows the current style. It
    // lives in the subclass because viewOptions() is protected. An item outside the tree gives an
    // empty rectangle, which contains no point.
    QRect IndicatorRect(QTreeWidgetItem* item) const
    {
        const QModelIndex index = indexFromItem(item);
        if (!index.isValid())
            return QRect();
        QStyleOptionViewItem option = viewOptions();
        option.rect = visualRect(index);
        // The general view options carry no per-item features; without this flag the style would
        // reserve no room for a box.
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        return style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            m_view->OnClickTree(event->pos());
        // The base class still has to see the press, since selection, expanding and in-place
        // editing start there.
        QTreeWidget::mousePressEvent(event);
    }

private:
    CQueueSourceFilterView* m_view;
};

// A label can be edited in place, but the edit is never taken over, so the label reverts when
// the editor closes.
class RevertingLabelDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}
};

} // namespace

CQueueSourceFilterView::CQueueSourceFilterView(const DocumentPtr& document, QWidget* parent)
    : QWidget(parent), m_document(document)
{
    setObjectName(QStringLiteral("CQueueSourceFilterView"));
}

CQueueSourceFilterView::~CQueueSourceFilterView() = default;

bool CQueueSourceFilterView::Create()
{
    // A second call must not build another tree or subscribe twice.
    if (m_tree)
        return true;
    m_tree = new SourceTree(this, this);
    m_tree->setObjectName(QStringLiteral("sources"));
    m_tree->setProperty("controlId", int(IDC_TREE));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    m_tree->setItemDelegate(new RevertingLabelDelegate(m_tree));
    m_tree->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    m_tree->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_tree->setGeometry(0, 0, width(), height());
    InsertSourceItems();
    if (EventSource* program = GetProgramEventSource())
        program->Advise(this);
    if (m_document)
        m_document->Advise(this);
    // A job opened before this view existed sends no further open event, so its sets and queues
    // are loaded here.
    if (m_document && m_document->IsOpen())
        OnFileOpened();
    return true;
}

void CQueueSourceFilterView::resizeEvent(QResizeEvent*)
{
    if (m_tree)
        m_tree->setGeometry(0, 0, width(), height());
}

bool CQueueSourceFilterView::IsChecked(const QTreeWidgetItem* item)
{
    return item && item->data(0, Qt::CheckStateRole).toInt() == Qt::Checked;
}

void CQueueSourceFilterView::SetChecked(QTreeWidgetItem* item, bool checked)
{
    item->setData(0, Qt::CheckStateRole, int(checked ? Qt::Checked : Qt::Unchecked));
}

// Source bits, which ApplySourceFilter writes back with the same values: 1 queues, 2 paper, 4
// online, 8 m_zezuvUdu. A stored value of 6, for example, ticks the paper and online groups and
// leaves the other two clear.
void CQueueSourceFilterView::InsertSourceItems()
{
    const int sources = QueueSourceFilter::Get().sources;
    auto fixed = [](QTreeWidgetItem* item, const QString& text, bool checked) {
        item->setText(0, text);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        QFont font = item->font(0);
        font.setBold(true);
        item->setFont(0, font);
        SetChecked(item, checked);
        return item;
    };
    m_all = fixed(new QTreeWidgetItem(m_tree), LoadString(IDS_ALL), (sources & 15) != 0);
    // The four groups are children of m_all, so AreAllChildrenChecked(m_all) looks at exactly
    // these. They are never sorted and keep the order of creation.
    m_paper = fixed(new QTreeWidgetItem(m_all), QStringLiteral("Paper Orders"), (sources & 2) != 0);
    m_online = fixed(new QTreeWidgetItem(m_all), QStringLiteral("Online Orders"), (sources & 4) != 0);
    m_zezuvUdu = fixed(new QTreeWidgetItem(m_all), QStringLiteral("ZezuvUdu Orders"), (sources & 8) != 0);
    m_queues = fixed(new QTreeWidgetItem(m_all), QStringLiteral("Ridaz 'a Rozer"), (sources & 1) != 0);
    m_all->setExpanded(true);
}

QTreeWidgetItem* CQueueSourceFilterView::AddChildItem(QTreeWidgetItem* group, const QString& text)
{
    auto* item = new QTreeWidgetItem(QStringList{text});
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    // The new item takes over its group's tick. Under a ticked group an unticked child would
    // contradict the wildcard in the filter.
    SetChecked(item, IsChecked(group));
    group->addChild(item);
    group->sortChildren(0, Qt::AscendingOrder);
    return item;
}

// Adds the set's item or, if the key already has one, renews only its label, so a renamed set
// keeps its tick. An empty key stands for the default set. The caller sorts again, because a new
// label can change the order.
void CQueueSourceFilterView::AddPreOrderSetItem(const CObjectID& key)
{
    const QString text = key.IsEmpty() ? LoadString(IDS_DEFAULT) : m_document->GetPreOrderSetName(key);
    if (QTreeWidgetItem* item = m_setItems.value(key)) {
        item->setText(0, text);
        return;
    }
    QTreeWidgetItem* item = AddChildItem(m_paper, text);
    m_setItems.insert(key, item);
    m_itemSets.insert(item, key);
}

void CQueueSourceFilterView::AddQueueItem(const CObjectID& key)
{
    const QString text = key.IsEmpty() ? LoadString(IDS_DEFAULT) : m_document->GetPackQueueDescription(key);
    if (QTreeWidgetItem* item = m_queueItems.value(key)) {
        item->setText(0, text);
        return;
    }
    QTreeWidgetItem* item = AddChildItem(m_queues, text);
    m_queueItems.insert(key, item);
    m_itemQueues.insert(item, key);
}

void CQueueSourceFilterView::RefreshPreOrderSets()
{
    if (!m_document || !m_tree)
        return;
    AddPreOrderSetItem(CObjectID());
    // With no open job the list is empty, and the loop below then removes every set but the
    // default one.
    const CObjectIDList sets = m_document->IsOpen() ? m_document->GetPreOrderSets() : CObjectIDList();
    for (const CObjectID& set : sets)
        AddPreOrderSetItem(set);
    // The default set keeps its item whatever the job lists.
    for (const CObjectID& key : m_setItems.keys()) {
        if (key.IsEmpty() || sets.contains(key))
            continue;
        // keys() returned a copy, so taking entries out during the loop is allowed. Both maps must
        // drop the item before it is deleted; the deletion also detaches it from its group.
        QTreeWidgetItem* item = m_setItems.take(key);
        m_itemSets.remove(item);
        delete item;
    }
    m_paper->sortChildren(0, Qt::AscendingOrder);
}

// Works like RefreshPreOrderSets, except that no default item is forced in: a queue has an item
// only while the job lists it.
void CQueueSourceFilterView::RefreshQueues()
{
    if (!m_document || !m_tree)
        return;
    const CObjectIDList queues = m_document->IsOpen() ? m_document->GetPackQueues() : CObjectIDList();
    for (const CObjectID& queue : queues)
        AddQueueItem(queue);
    for (const CObjectID& key : m_queueItems.keys()) {
        if (queues.contains(key))
            continue;
        QTreeWidgetItem* item = m_queueItems.take(key);
        m_itemQueues.remove(item);
        delete item;
    }
    m_queues->sortChildren(0, Qt::AscendingOrder);
}

QRect CQueueSourceFilterView::CheckBoxRect(QTreeWidgetItem* item) const
{
    // The cast holds because Create makes m_tree as a SourceTree and nothing else assigns it.
    return m_tree ? static_cast<SourceTree*>(m_tree)->IndicatorRect(item) : QRect();
}

void CQueueSourceFilterView::OnClickTree(const QPoint& pos)
{
    // m_busy is set while OnFileClosed takes the items down; a click in that time is dropped.
    if (m_busy || !m_tree)
        return;
    QTreeWidgetItem* item = m_tree->itemAt(pos);
    if (!item || !CheckBoxRect(item).contains(pos))
        return;
    ToggleItem(item);
    // Paints the new ticks at once, before the filter event sets off further work.
    m_tree->viewport()->repaint();
    ApplySourceFilter(true);
}

bool CQueueSourceFilterView::AreAllChildrenChecked(const QTreeWidgetItem* item)
{
    // A group without children does not count as fully ticked.
    if (!item || item->childCount() == 0)
        return false;
    for (int i = 0; i < item->childCount(); ++i)
        if (!IsChecked(item->child(i)))
            return false;
    return true;
}

void CQueueSourceFilterView::SetDescendants(QTreeWidgetItem* item, bool checked)
{
    for (int i = 0; i < item->childCount(); ++i) {
        SetChecked(item->child(i), checked);
        SetDescendants(item->child(i), checked);
    }
}

// Keeps the levels consistent: clearing a child clears its group and m_all, while ticking the last
// clear child ticks the group and then perhaps m_all. With two queues, one ticked, ticking the
// other also ticks m_queues.
void CQueueSourceFilterView::ToggleItem(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const bool checked = !IsChecked(item);
    SetChecked(item, checked);
    // Only sets and queues are in the maps; for a group or m_all there is no group to adjust, and
    // the steps below suffice.
    QTreeWidgetItem* group = m_itemSets.contains(item) ? m_paper : m_itemQueues.contains(item) ? m_queues : nullptr;
    if (group) {
        if (!checked && IsChecked(group))
            SetChecked(group, false);
        else if (checked && AreAllChildrenChecked(group))
            SetChecked(group, true);
    }
    // This has to follow the group step, because m_all is judged by the groups' ticks as they now
    // stand.
    if (!checked && IsChecked(m_all))
        SetChecked(m_all, false);
    else if (checked && AreAllChildrenChecked(m_all))
        SetChecked(m_all, true);
    SetDescendants(item, checked);
}

void CQueueSourceFilterView::ApplySourceFilter(bool notify)
{
    QueueSourceFilter& filter = QueueSourceFilter::Get();
    // Builds the mask from the ticks. With m_all and m_queues clear, paper and online ticked and
    // one single queue ticked, it becomes 2 + 4 + 1 = 7, and the queue set holds just that queue's
    // text.
    int mask = IsChecked(m_all) ? 15 : 0;
    QSet<QString> sets;
    if (IsChecked(m_paper)) {
        sets.insert(kWildcard);
        mask |= 2;
    } else {
        // A clear group can still have ticked children; their keys are listed singly, and one is
        // enough to switch the source on.
        for (auto it = m_itemSets.cbegin(); it != m_itemSets.cend(); ++it)
            if (IsChecked(it.key()))
                sets.insert(it.value().Text());
        if (!sets.isEmpty())
            mask |= 2;
    }
    filter.preOrderSets = sets;
    if (IsChecked(m_online))
        mask |= 4;
    if (IsChecked(m_zezuvUdu))
        mask |= 8;
    QSet<QString> queues;
    if (IsChecked(m_queues)) {
        queues.insert(kWildcard);
        mask |= 1;
    } else {
        for (auto it = m_itemQueues.cbegin(); it != m_itemQueues.cend(); ++it)
            if (IsChecked(it.key()))
                queues.insert(it.value().Text());
        if (!queues.isEmpty())
            mask |= 1;
    }
    filter.queues = queues;
    filter.sources = mask;
    if (notify && m_document) {
        QueueFilterEvent changed;
        m_document->FireEvent(changed);
    }
}

void CQueueSourceFilterView::OnFileOpened()
{
    m_tree->setUpdatesEnabled(false);
    RefreshPreOrderSets();
    RefreshQueues();
    m_all->setExpanded(true);
    m_paper->setExpanded(true);
    m_queues->setExpanded(true);
    m_tree->setUpdatesEnabled(true);
    m_tree->setCurrentItem(nullptr);
    m_tree->clearSelection();
}

// Removes the closed job's items, the default set's included, which the next RefreshPreOrderSets
// creates again. The fixed items and their ticks stay.
void CQueueSourceFilterView::OnFileClosed()
{
    m_busy = true;
    // The maps go first, since they hold pointers to the items deleted below.
    m_setItems.clear();
    m_itemSets.clear();
    m_queueItems.clear();
    m_itemQueues.clear();
    m_tree->setUpdatesEnabled(false);
    qDeleteAll(m_paper->takeChildren());
    qDeleteAll(m_queues->takeChildren());
    m_tree->setUpdatesEnabled(true);
    // Names of the closed job must not stay in the filter. With the maps empty, only ticked groups
    // and m_all still count; no event is fired.
    ApplySourceFilter(false);
    m_busy = false;
}

void CQueueSourceFilterView::OnEvent(EventSource*, Event* event)
{
    if (!m_tree)
        return;
    if (dynamic_cast<FileNewEvent*>(event) || dynamic_cast<FileOpenEvent*>(event))
        OnFileOpened();
    else if (dynamic_cast<AddOrderSetEvent*>(event) || dynamic_cast<RemoveOrderSetEvent*>(event)
             || dynamic_cast<RenameOrderSetEvent*>(event))
        RefreshPreOrderSets();
    else if (dynamic_cast<QueuesAddedEvent*>(event) || dynamic_cast<QueuesRemovedEvent*>(event)
             || dynamic_cast<QueuesChangedEvent*>(event))
        RefreshQueues();
    else if (dynamic_cast<FileCloseEvent*>(event))
        OnFileClosed();
}
