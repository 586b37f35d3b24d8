// CFolderSelectDlg: picks one folder of the job from a tree of its folders, or "[none]".
#pragma once

#include "document/documentptr.h"
#include "model/objectid.h"

#include <QDialog>
#include <QHash>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class CFolderSelectDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 677 };
    CFolderSelectDlg(const DocumentPtr& document, const CObjectID& folder, QWidget* parent, bool offerNone);

    // On entry the folder to preselect; after OK the chosen one, empty for "[none]".
    const CObjectID& FolderId() const { return m_folderId; }
    QTreeWidget* Tree() const { return m_tree; }
    QPushButton* OkButton() const { return m_ok; }

    void accept() override;

private:
    void Fill(QTreeWidgetItem* parentItem, const CObjectID& parent);
    void UpdateOk();

    DocumentPtr m_document;
    CObjectID m_folderId;
    bool m_offerNone;
    QTreeWidget* m_tree = nullptr;
    QPushButton* m_ok = nullptr;
    QHash<CObjectID, QTreeWidgetItem*> m_itemOfFolder;
    QHash<QTreeWidgetItem*, CObjectID> m_folderOfItem;
};
