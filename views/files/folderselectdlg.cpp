// The folder chooser: every folder under its parent, sorted by name.
#include "views/files/folderselectdlg.h"

#include "document/thedocument.h"
#include "platform/ui/stringtable.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Lets the user pick one folder, or "[none]", from the tree that the base class fills, and wraps
// this for choosing the scope of a run. An empty id stands for "[none]" in the item maps, in
// FolderId and in ScopeFolderText. OK is enabled only while a row is selected; accept then copies
// that row's id to m_folderId, which SelectScopeFolder reads after exec.
const StringTableRegistration kFolderselectdlgStrings{
    {1360, "[none]"},
};

} // namespace

CFolderSelectDlg::CFolderSelectDlg(const DocumentPtr& document, const CObjectID& folder, QWidget* parent, bool offerNone)
    : CFolderTreeDlg(document, QStringLiteral("Select Folder"), QStringLiteral("3016"), parent), m_folderId(folder),
      m_offerNone(offerNone)
{
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateOk(); });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*, int) {
        if (m_ok->isEnabled())
            accept();
    });

    // The "[none]" row goes into both maps like a folder, so an empty m_folderId finds it below
    // and preselects it.
    if (m_offerNone) {
        auto* none = new QTreeWidgetItem(m_tree, QStringList(LoadString(1360)));
        m_folderOfItem.insert(none, CObjectID());
        m_itemOfFolder.insert(CObjectID(), none);
    }
    Fill(nullptr, CObjectID());
    // Fill leaves the top level unsorted. Sorting here places "[none]" by its text among the top
    // folders.
    m_tree->sortItems(0, Qt::AscendingOrder);
    // The lookup gives null for an id that has no row. Nothing is preselected then, and the focus
    // goes to Cancel.
    QTreeWidgetItem* preselected = m_itemOfFolder.value(m_folderId);
    if (preselected) {
        m_tree->setCurrentItem(preselected);
        m_tree->setFocus();
    } else {
        m_buttons->button(QDialogButtonBox::Cancel)->setFocus();
    }
    UpdateOk();
}

void CFolderSelectDlg::UpdateOk() { m_ok->setEnabled(!m_tree->selectedItems().isEmpty()); }

void CFolderSelectDlg::accept()
{
    const QList<QTreeWidgetItem*> selected = m_tree->selectedItems();
    if (selected.isEmpty())
        return;
    m_folderId = m_folderOfItem.value(selected.first());
    QDialog::accept();
}

QString ScopeFolderText(CTheDocument& document, const CObjectID& folder)
{
    return folder.IsEmpty() ? LoadString(1360) : document.GetFolderName(folder);
}

// The caller's folder is overwritten only after OK; on Cancel it keeps its value.
bool SelectScopeFolder(const DocumentPtr& document, CObjectID& folder, QWidget* parent)
{
    CFolderSelectDlg select(document, folder, parent, true);
    if (select.exec() != QDialog::Accepted)
        return false;
    folder = select.FolderId();
    return true;
}
