// The frame and the folder tree of the folder choosers.
#include "views/files/foldertreedlg.h"

#include "document/thedocument.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

// Lays out a labelled folder tree above OK and Cancel and fills it from the document for the
// derived choosers. The constructor leaves the tree empty; derived constructors call Fill, so that
// their own PrepareFolderItem is used. Fill records each folder in two hashes, item by id and id
// by item, which the choosers use to preselect rows and to read the choice. OK is connected to
// QDialog::accept, which is virtual, so a derived accept runs.
CFolderTreeDlg::CFolderTreeDlg(const DocumentPtr& document, const QString& title, const QString& treeName, QWidget* parent)
    : QDialog(parent), m_document(document)
{
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("&Folders"), this);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(treeName);
    m_tree->setHeaderHidden(true);
    label->setBuddy(m_tree);
    layout->addWidget(label);
    layout->addWidget(m_tree, 1);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = m_buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CFolderTreeDlg::Fill(QTreeWidgetItem* parentItem, const CObjectID& parent)
{
    const QIcon icon = style()->standardIcon(QStyle::SP_DirIcon);
    for (const CObjectID& folder : m_document->GetChildFolders(parent)) {
        const QStringList text(m_document->GetFolderName(folder));
        auto* item = parentItem ? new QTreeWidgetItem(parentItem, text) : new QTreeWidgetItem(m_tree, text);
        item->setIcon(0, icon);
        // Runs before the item is entered in the two hashes, so an override cannot look it up
        // there yet.
        PrepareFolderItem(item);
        m_itemOfFolder.insert(folder, item);
        m_folderOfItem.insert(item, folder);
        // Goes down depth first and ends at folders without children.
        Fill(item, folder);
        // The top level is the caller's to sort, after any items of its own.
        if (parentItem)
            parentItem->sortChildren(0, Qt::AscendingOrder);
    }
}
