// CFolderSelectDlg: picks one folder of the job from a tree of its folders, or "[none]".
#pragma once

#include "views/files/foldertreedlg.h"

#include <QDialog>
#include <QHash>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class CFolderSelectDlg : public CFolderTreeDlg {
    Q_OBJECT
public:
    enum { IDD = 677 };
    CFolderSelectDlg(const DocumentPtr& document, const CObjectID& folder, QWidget* parent, bool offerNone);

    // On entry the folder to preselect; after OK the chosen one, empty for "[none]".
    const CObjectID& FolderId() const { return m_folderId; }

    void accept() override;

private:
    void UpdateOk();

    CObjectID m_folderId;
    bool m_offerNone;
};

// The scope of a run over a folder's objects (change case, populate): the folder's name, "[none]"
// without one; and the folder chosen with this dialog (none offered), false when it was cancelled.
QString ScopeFolderText(CTheDocument& document, const CObjectID& folder);
bool SelectScopeFolder(const DocumentPtr& document, CObjectID& folder, QWidget* parent);
