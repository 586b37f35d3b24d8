// The subjects page: the folder tree with its ticks, the checked and folder grids, the states.
#include "exchange/export/exportitemssetppg.h"

#include "document/thedocument.h"
#include "exchange/export/exportoptions.h"
#include "platform/ui/stringtable.h"

#include <QHeaderView>
#include <QLabel>
#include <QTabBar>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Lets the user choose the subjects to export by ticking folders in a tree and single subjects in
// two grids. A tick in the tree goes to OnItemTicked, which updates m_ticked and rebuilds the
// checked grid; a tick in a grid goes to SetItemValue, which records a state in m_state and
// redraws the subject. The grids take their checks from m_state and hold no choice of their own.
// Setting a check from code raises the same signal as a click, so such changes run with m_updating
// set. OnKillActive turns m_ticked and m_state into the exporter's items set.
const StringTableRegistration kExportItemsSetStrings{
    {1376, "All"},
    {1424, "Checked Folder(s)"},
    {1425, "Selected Folder"},
};

// Column 0 carries the subject's key in its user data, and column 1 shows the name with its check
// box.
QTableWidget* MakeSubjectsGrid(int id, QWidget* parent)
{
    auto* grid = new QTableWidget(0, 2, parent);
    grid->setProperty("controlId", id);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The template's "Include|Gets Copy|Copies": the first part heads the check column.
    const QString heading = QStringLiteral("Include|Gets Copy|Copies").section(QLatin1Char('|'), 0, 0);
    grid->setHorizontalHeaderLabels({QString(), heading});
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->hide();
    grid->setColumnWidth(0, 24);
    return grid;
}

} // namespace

CExportItemsSetPpg::CExportItemsSetPpg()
    : PAGE(773, QStringLiteral("Export groups (grades)"), QStringLiteral("Select the subjects to export"))
{
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("&Folders"), this);
    m_tree = new QTreeWidget(this);
    m_tree->setProperty("controlId", 3186);
    m_tree->setHeaderHidden(true);
    label->setBuddy(m_tree);
    m_tabs = new QTabBar(this);
    m_tabs->setProperty("controlId", 3189);
    m_checkedGrid = MakeSubjectsGrid(3187, this);
    m_folderGrid = MakeSubjectsGrid(3190, this);
    layout->addWidget(label);
    layout->addWidget(m_tree, 1);
    layout->addWidget(m_tabs);
    layout->addWidget(m_checkedGrid, 1);
    layout->addWidget(m_folderGrid, 1);
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) { OnItemTicked(item); });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { FillFolderGrid(); });
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int tab) {
        m_checkedGrid->setVisible(tab == 0);
        m_folderGrid->setVisible(tab == 1);
    });
    for (QTableWidget* grid : {m_checkedGrid, m_folderGrid}) {
        // The signal also comes for column 0 and while the code fills or redraws a grid; just a
        // change in the name column outside such work counts as the user's tick.
        connect(grid, &QTableWidget::itemChanged, this, [this, grid](QTableWidgetItem* item) {
            if (m_updating || item->column() != 1)
                return;
            SetItemValue(grid, item->row(), item->checkState() == Qt::Checked);
        });
    }
}

void CExportItemsSetPpg::OnInitDialog()
{
    m_updating = true;
    m_tabs->addTab(LoadString(1424));
    m_tabs->addTab(LoadString(1425));
    m_folderGrid->hide();
    auto* root = new QTreeWidgetItem(m_tree, {LoadString(1376)});
    root->setFlags(root->flags() | Qt::ItemIsUserCheckable);
    root->setCheckState(0, Qt::Unchecked);
    m_itemOfFolder[CObjectID()] = root;
    m_folderOfItem[root] = CObjectID();
    AddFolderItems(root, CObjectID());
    root->setExpanded(true);
    m_updating = false;
    // With m_updating off again, this tick runs through OnItemTicked like a click, so the page
    // opens with the whole tree ticked and the checked grid filled. Inside the guarded part it
    // would set the mark and nothing else.
    root->setCheckState(0, Qt::Checked);
}

// Fills the tree depth first and enters each item in both maps, so that folder and item can be
// found from one another. The stable sort keeps folders whose names are equal but for case in the
// document's order.
void CExportItemsSetPpg::AddFolderItems(QTreeWidgetItem* parent, const CObjectID& folder)
{
    CTheDocument& doc = *Sheet()->Document();
    QList<QPair<QString, CObjectID>> children;
    for (const CObjectID& child : doc.GetChildFolders(folder))
        children << qMakePair(doc.GetFolderName(child), child);
    std::stable_sort(children.begin(), children.end(), [](const QPair<QString, CObjectID>& a, const QPair<QString, CObjectID>& b) {
        return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
    });
    for (const auto& child : children) {
        auto* item = new QTreeWidgetItem(parent, {child.first});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
        m_itemOfFolder[child.second] = item;
        m_folderOfItem[item] = child.second;
        AddFolderItems(item, child.second);
    }
}

QTreeWidgetItem* CExportItemsSetPpg::TreeItemOf(const CObjectID& folder) const
{
    const auto found = m_itemOfFolder.find(folder);
    return found == m_itemOfFolder.end() ? nullptr : found->second;
}

void CExportItemsSetPpg::OnSetActive()
{
    Sheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
}

// Ticks the whole branch. The caller must have set m_updating, since otherwise each setCheckState
// would enter OnItemTicked and rebuild the checked grid again.
void CExportItemsSetPpg::TickBelow(QTreeWidgetItem* item)
{
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        child->setCheckState(0, Qt::Checked);
        m_ticked.insert(m_folderOfItem[child]);
        TickBelow(child);
    }
}

void CExportItemsSetPpg::OnItemTicked(QTreeWidgetItem* item)
{
    if (m_updating)
        return;
    m_updating = true;
    const CObjectID key = m_folderOfItem[item];
    if (item->checkState(0) == Qt::Checked) {
        m_ticked.insert(key);
        TickBelow(item);
    } else {
        m_ticked.erase(key);
        // The root stands for all subjects, so leaving it ticked would keep the unticked folder's
        // subjects included. With the root and folders A and B ticked, unticking A clears A and
        // the root and leaves B.
        QTreeWidgetItem* root = TreeItemOf(CObjectID());
        if (item != root && root->checkState(0) == Qt::Checked) {
            root->setCheckState(0, Qt::Unchecked);
            m_ticked.erase(CObjectID());
        }
    }
    m_updating = false;
    // Comes after m_updating is cleared, because FillGrid and the redraw methods set the flag and
    // then clear it outright instead of restoring it.
    RebuildCheckedGrid();
    RedrawGrid(m_folderGrid);
}

CObjectIDList CExportItemsSetPpg::SubjectsOf(const CObjectID& folder) const
{
    CTheDocument& doc = *Sheet()->Document();
    return folder.IsEmpty() ? doc.GetSubjects() : doc.GetFolderSubjects(folder);
}

// Brings m_state in line with the ticked folders in two passes: subjects no longer in a ticked
// folder fall from ByFolder to NotIncluded, and subjects now in one rise from NotIncluded to
// ByFolder. States set by hand are left alone, so a subject the user removed stays removed when
// its folder is unticked and ticked again. The first pass reads m_checkedRows and so has to run
// before FillGrid replaces it.
void CExportItemsSetPpg::RebuildCheckedGrid()
{
    std::set<CObjectID> collected;
    for (const CObjectID& key : m_ticked) {
        for (const CObjectID& subject : SubjectsOf(key))
            collected.insert(subject);
    }
    for (const auto& row : m_checkedRows) {
        auto state = m_state.find(row.first);
        if (state != m_state.end() && state->second == ByFolder && !collected.count(row.first))
            state->second = NotIncluded;
    }
    for (const CObjectID& subject : collected) {
        auto state = m_state.find(subject);
        if (state == m_state.end())
            m_state[subject] = ByFolder;
        else if (state->second == NotIncluded)
            state->second = ByFolder;
    }
    FillGrid(m_checkedGrid, m_checkedRows, CObjectIDList(collected.begin(), collected.end()));
}

QString CExportItemsSetPpg::DisplayName(const CObjectID& subject)
{
    auto found = m_names.find(subject);
    if (found == m_names.end())
        found = m_names.emplace(subject, Sheet()->Document()->GetSubjectDisplayName(subject)).first;
    return found->second;
}

void CExportItemsSetPpg::FillGrid(QTableWidget* grid, std::map<CObjectID, int>& rows, const CObjectIDList& subjects)
{
    m_updating = true;
    grid->setUpdatesEnabled(false);
    grid->setRowCount(0);
    rows.clear();
    // By display name without regard to case, gaps halved from half the count.
    CObjectIDList order = subjects;
    // For 10 subjects the gaps are 5, 2 and 1, and the pass with gap 1 leaves the list sorted.
    // DisplayName keeps the names it has fetched, so the many comparisons do not ask the document
    // again.
    for (int gap = order.size() / 2; gap > 0; gap /= 2) {
        for (int i = gap; i < order.size(); ++i) {
            for (int j = i - gap; j >= 0 && DisplayName(order[j]).compare(DisplayName(order[j + gap]), Qt::CaseInsensitive) > 0;
                 j -= gap)
                order.swapItemsAt(j, j + gap);
        }
    }
    grid->setRowCount(order.size());
    for (int row = 0; row < order.size(); ++row) {
        // The key goes into column 0 before the name item gets its check, because GetItemValue
        // reads the key from there.
        auto* fixed = new QTableWidgetItem;
        fixed->setFlags(Qt::ItemIsEnabled);
        fixed->setData(Qt::UserRole, order[row].Text());
        grid->setItem(row, 0, fixed);
        auto* item = new QTableWidgetItem(DisplayName(order[row]));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setData(Qt::UserRole, order[row].Text());
        item->setCheckState(GetItemValue(grid, row) ? Qt::Checked : Qt::Unchecked);
        grid->setItem(row, 1, item);
        rows[order[row]] = row;
    }
    grid->setUpdatesEnabled(true);
    m_updating = false;
}

bool CExportItemsSetPpg::GetItemValue(QTableWidget* grid, int row) const
{
    const QTableWidgetItem* fixed = grid->item(row, 0);
    if (!fixed)
        return false;
    const int state = StateOf(CObjectID(fixed->data(Qt::UserRole).toString()));
    return state == ByFolder || state == AddedByHand;
}

int CExportItemsSetPpg::StateOf(const CObjectID& subject) const
{
    const auto found = m_state.find(subject);
    return found == m_state.end() ? NotIncluded : found->second;
}

void CExportItemsSetPpg::SetItemValue(QTableWidget* grid, int row, bool value)
{
    const QTableWidgetItem* fixed = grid->item(row, 0);
    if (!fixed)
        return;
    const CObjectID subject(fixed->data(Qt::UserRole).toString());
    // The same tick is stored differently by grid. ByFolder lasts while a ticked folder holds the
    // subject; AddedByHand outlasts the unticking of the folder and is listed in the result by
    // itself. Unticking gives RemovedByHand in both grids.
    if (grid == m_checkedGrid)
        m_state[subject] = value ? ByFolder : RemovedByHand;
    else
        m_state[subject] = value ? AddedByHand : RemovedByHand;
    RedrawSubject(subject);
}

void CExportItemsSetPpg::RedrawSubject(const CObjectID& subject)
{
    m_updating = true;
    for (auto pair : {std::make_pair(m_checkedGrid, &m_checkedRows), std::make_pair(m_folderGrid, &m_folderRows)}) {
        const auto found = pair.second->find(subject);
        if (found != pair.second->end())
            pair.first->item(found->second, 1)->setCheckState(GetItemValue(pair.first, found->second) ? Qt::Checked : Qt::Unchecked);
    }
    m_updating = false;
}

void CExportItemsSetPpg::RedrawGrid(QTableWidget* grid)
{
    m_updating = true;
    for (int row = 0; row < grid->rowCount(); ++row)
        grid->item(row, 1)->setCheckState(GetItemValue(grid, row) ? Qt::Checked : Qt::Unchecked);
    m_updating = false;
}

void CExportItemsSetPpg::FillFolderGrid()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    if (!item)
        return;
    FillGrid(m_folderGrid, m_folderRows, SubjectsOf(m_folderOfItem[item]));
}

// The result is built anew each time. Subjects in the ByFolder state are not listed, since their
// folders are. With the root ticked and subject S removed by hand, the set includes the empty key
// and the folder keys and excludes S, which ExportItemsSetSubjects reads as everyone but S.
void CExportItemsSetPpg::OnKillActive()
{
    m_result.Clear();
    for (const CObjectID& key : m_ticked)
        m_result.includedFolders << key;
    for (const auto& state : m_state) {
        if (state.second == AddedByHand)
            m_result.includedSubjects << state.first;
        else if (state.second == RemovedByHand)
            m_result.excludedSubjects << state.first;
    }
    Sheet()->Export()->SetItemsSet(m_result);
}
