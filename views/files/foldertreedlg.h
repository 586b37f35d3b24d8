// CFolderTreeDlg: the frame of the folder choosers: a "&Folders" tree of the job's folders, each
// under its parent and sorted by name, above OK and Cancel.
#pragma once

#include "document/documentptr.h"
#include "model/objectid.h"

#include <QDialog>
#include <QHash>

class QDialogButtonBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class CFolderTreeDlg : public QDialog {
    Q_OBJECT
public:
    QTreeWidget* Tree() const { return m_tree; }
    QPushButton* OkButton() const { return m_ok; }

protected:
    // treeName: the tree's object name.
    CFolderTreeDlg(const DocumentPtr& document, const QString& title, const QString& treeName, QWidget* parent);

    // The subfolders of the parent folder under the item (at the top of the tree for none), and
    // theirs beneath them.
    void Fill(QTreeWidgetItem* parentItem, const CObjectID& parent);
    // A folder's new item, before its subfolders go under it.
    virtual void PrepareFolderItem(QTreeWidgetItem*) {}

    DocumentPtr m_document;
    QTreeWidget* m_tree = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    QPushButton* m_ok = nullptr;
    QHash<CObjectID, QTreeWidgetItem*> m_itemOfFolder;
    QHash<QTreeWidgetItem*, CObjectID> m_folderOfItem;
};
