// The folder chooser: every folder under its parent, sorted by name.
#include "views/folderselectdlg.h"

#include "document/thedocument.h"
#include "platform/ui/stringtable.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Builds a dialog with a tree of the document's folders and hands back the id of the one picked.
// The constructor lays out the widgets, fills the tree recursively from the top level and
// preselects the folder it was given. Two hashes filled side by side map folder to item, for the
// preselection, and item to folder, for the result. The OK button follows the selection, and
// accept stores the chosen id before it closes the dialog.
const StringTableRegistration kStrings{
    {1360, "[none]"},
};

} // namespace

CFolderSelectDlg::CFolderSelectDlg(const DocumentPtr& document, const CObjectID& folder, QWidget* parent, bool offerNone)
    : QDialog(parent), m_document(document), m_folderId(folder), m_offerNone(offerNone)
{
    setWindowTitle(QStringLiteral("Select Folder"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("&Folders"), this);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("3016"));
    m_tree->setHeaderHidden(true);
    label->setBuddy(m_tree);
    layout->addWidget(label);
    layout->addWidget(m_tree, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateOk(); });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*, int) {
        // A double click obeys the same rule as the button: no selection, no OK.
        if (m_ok->isEnabled())
            accept();
    });

    // The extra row stands for the empty id, so an empty m_folderId preselects it. Without the row
    // an empty id finds no item, and Cancel gets the focus.
    if (m_offerNone) {
        auto* none = new QTreeWidgetItem(m_tree, QStringList(LoadString(1360)));
        m_folderOfItem.insert(none, CObjectID());
        m_itemOfFolder.insert(CObjectID(), none);
    }
    Fill(nullptr, CObjectID());
    m_tree->sortItems(0, Qt::AscendingOrder);
    QTreeWidgetItem* preselected = m_itemOfFolder.value(m_folderId);
    if (preselected) {
        m_tree->setCurrentItem(preselected);
        m_tree->setFocus();
    } else {
        buttons->button(QDialogButtonBox::Cancel)->setFocus();
    }
    UpdateOk();
}

void CFolderSelectDlg::Fill(QTreeWidgetItem* parentItem, const CObjectID& parent)
{
    const QIcon icon = style()->standardIcon(QStyle::SP_DirIcon);
    for (const CObjectID& folder : m_document->GetChildFolders(parent)) {
        const QStringList text(m_document->GetFolderName(folder));
        auto* item = parentItem ? new QTreeWidgetItem(parentItem, text) : new QTreeWidgetItem(m_tree, text);
        item->setIcon(0, icon);
        m_itemOfFolder.insert(folder, item);
        m_folderOfItem.insert(item, folder);
        Fill(item, folder);
        if (parentItem)
            parentItem->sortChildren(0, Qt::AscendingOrder);
    }
}

void CFolderSelectDlg::UpdateOk() { m_ok->setEnabled(!m_tree->selectedItems().isEmpty()); }

// With nothing selected the dialog stays open and m_folderId keeps the value it was given.
void CFolderSelectDlg::accept()
{
    const QList<QTreeWidgetItem*> selected = m_tree->selectedItems();
    if (selected.isEmpty())
        return;
    m_folderId = m_folderOfItem.value(selected.first());
    QDialog::accept();
}
