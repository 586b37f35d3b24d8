// CWorkspaceSelectDlg: the choice of a workspace for a new job file.
#pragma once

#include "document/workspaces.h"

#include <QDialog>

class QListWidget;

// The choice of a workspace for a new job file: the list's codes and descriptions; code comes in
// as the proposed choice and goes out as the chosen one. Returns 1 (OK) or 2 (Cancel).
class CWorkspaceSelectDlg : public QDialog {
    Q_OBJECT

public:
    CWorkspaceSelectDlg(const CWorkspaces& workspaces, QString& code, QWidget* parent);

    int DoModal();
    QListWidget* List() const { return m_list; }

    void accept() override;

private:
    const CWorkspaces& m_workspaces;
    QString& m_code;
    QListWidget* m_list;
};
