// The folder item sheets chooser.
#include "views/files/foldersheetsselectdlg.h"

#include "document/thedocument.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"

#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

namespace {

// Shows the job's folders with tick boxes under an "All" root and keeps the set of chosen ids in
// step with them. A click arrives as itemChanged; the handler puts the old state back and passes
// the item to OnTickClick, which applies the rules through Tick and TickSubtree. The check state,
// m_ticked and, for rows with a folder id, m_selected have to agree, so changes go through Tick.
// While m_ticking is set, the handler ignores changes the code makes itself.
const StringTableRegistration kFoldersheetsselectdlgStrings{
    {1376, "All"},
};

} // namespace

CFolderSheetsSelectDlg::CFolderSheetsSelectDlg(const DocumentPtr& document, const std::set<CObjectID>& selected,
                                               QWidget* parent)
    : CFolderTreeDlg(document, QStringLiteral("Folder Item Sheets"), QStringLiteral("folders"), parent), m_selected(selected)
{
    setObjectName(QStringLiteral("CFolderSheetsSelectDlg"));
    m_tree->setProperty("controlId", int(IDC_TREE));
    // The tick box is the state image: a change the user makes goes through the tick rules.
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        // itemChanged also reports changes other than ticks, so only a box that differs from
        // m_ticked is taken as a click.
        const bool ticked = m_ticked.contains(item);
        if (m_ticking || (item->checkState(0) == Qt::Checked) == ticked)
            return;
        // The box shows the new state already; the rules start from the one it had.
        m_ticking = true;
        item->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
        m_ticking = false;
        OnTickClick(item);
    });

    if (m_document.get())
        m_document->Advise(this);
    // Building the rows and setting their boxes emits itemChanged as well; the guard keeps these
    // from being handled as clicks.
    m_ticking = true;
    m_root = new QTreeWidgetItem(m_tree, QStringList(LoadString(1376)));
    m_root->setIcon(0, style()->standardIcon(QStyle::SP_DriveHDIcon));
    m_root->setFlags(m_root->flags() | Qt::ItemIsUserCheckable);
    m_root->setCheckState(0, Qt::Unchecked);
    m_folderOfItem.insert(m_root, CObjectID());
    // Run from this constructor, Fill reaches this class's PrepareFolderItem, which gives each
    // folder its box.
    Fill(m_root, CObjectID());
    m_root->setExpanded(true);
    // Ids not in the tree stay chosen but show nowhere.
    for (const CObjectID& folder : m_selected)
        if (QTreeWidgetItem* item = m_itemOfFolder.value(folder)) {
            item->setCheckState(0, Qt::Checked);
            m_ticked.insert(item);
        }
    m_ticking = false;
    UpdateOk();
}

CFolderSheetsSelectDlg::~CFolderSheetsSelectDlg() = default;

int CFolderSheetsSelectDlg::DoModal() { return exec() == QDialog::Accepted ? IDOK : IDCANCEL; }

void CFolderSheetsSelectDlg::PrepareFolderItem(QTreeWidgetItem* item)
{
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
}

void CFolderSheetsSelectDlg::Tick(QTreeWidgetItem* item, bool on)
{
    // The earlier value is restored, not simply cleared, so a call made while the guard is already
    // on leaves it on.
    const bool was = m_ticking;
    m_ticking = true;
    item->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    m_ticking = was;
    if (on)
        m_ticked.insert(item);
    else
        m_ticked.remove(item);
    // The "All" row has an empty id: it is ticked like the others but never enters m_selected.
    const CObjectID folder = m_folderOfItem.value(item);
    if (folder.IsEmpty())
        return;
    if (on)
        m_selected.insert(folder);
    else
        m_selected.erase(folder);
}

// Ticks everything below the item but not the item itself, which the caller has ticked already.
// Rows that were ticked before stay so.
void CFolderSheetsSelectDlg::TickSubtree(QTreeWidgetItem* item)
{
    for (int i = 0; i < item->childCount(); ++i) {
        Tick(item->child(i), true);
        TickSubtree(item->child(i));
    }
}

// With "All", a folder and its subfolder ticked, a click on the folder unticks it and "All" while
// the subfolder stays chosen. Ticking every folder one by one does not tick "All".
void CFolderSheetsSelectDlg::OnTickClick(QTreeWidgetItem* item)
{
    if (!item)
        return;
    if (m_ticked.contains(item)) {
        // Unticking leaves the subfolders as they are, but "All" no longer holds.
        Tick(item, false);
        if (item != m_root && m_root->checkState(0) == Qt::Checked)
            Tick(m_root, false);
    } else {
        Tick(item, true);
        TickSubtree(item);
    }
    UpdateOk();
}

// Tests the chosen ids, not the ticked rows: ids without a row keep OK enabled, and "All" ticked
// over no folders does not enable it.
void CFolderSheetsSelectDlg::UpdateOk() { m_ok->setEnabled(!m_selected.empty()); }
