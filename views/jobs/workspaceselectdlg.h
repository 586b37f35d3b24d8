// CWorkspaceSelectDlg: the choice of a workspace for a new job file.
#pragma once

#include "document/workspaces.h"

#include <QDialog>
#include <QHash>

class QLineEdit;
class QPushButton;
class CGridCtrl;

// The choice of a workspace for a new job file: a code box that finds its row, the grid of codes
// and descriptions, and "No workspace". code goes out as the chosen code (empty for none) on OK;
// Cancel leaves it. Returns 1 (OK) or 2 (Cancel).
class CWorkspaceSelectDlg : public QDialog {
    Q_OBJECT

public:
    CWorkspaceSelectDlg(const CWorkspaces& workspaces, QString& code, QWidget* parent);

    int DoModal();
    QLineEdit* CodeBox() const { return m_codeBox; }
    CGridCtrl* Grid() const { return m_grid; }
    // The focused grid row (row 0 is the header), -1 when none is.
    int FocusRow() const;
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* NoWorkspaceButton() const { return m_none; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnCodeChanged();
    void OnFocusRowChanged();
    void OnDoubleClick();
    void OnNoWorkspace();

    QString& m_code;
    std::vector<Workspace> m_records; // the dialog's copies, one a row
    QHash<QString, int> m_index;      // lower-case code to its grid row
    QLineEdit* m_codeBox;
    CGridCtrl* m_grid;
    QPushButton* m_ok = nullptr;
    QPushButton* m_none;
    bool m_writingCode = false;
};
