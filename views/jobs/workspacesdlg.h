// CWorkspacesDlg: edits the workstation's workspace list (codes, descriptions and the three groups
// of settings each workspace gives a new job file); OK replaces the list, Cancel keeps it.
#pragma once

#include "document/workspaces.h"
#include "views/controls/gridctrl.h"

#include <QDialog>
#include <memory>
#include <vector>

class QCheckBox;
class QPushButton;

// The grid of both workspace dialogs: a header row "Code|Description" over one row a workspace,
// a narrow fixed first column, single rows selected; editable in place or read-only.
void SetUpWorkspaceGrid(CGridCtrl& grid, bool editable);
// After the grid has its size: the code column a fifth of it, the description the rest.
void SizeWorkspaceGridColumns(CGridCtrl& grid);

class CWorkspacesDlg : public QDialog {
    Q_OBJECT
public:
    // The grid whose code and description cells read and write the row's record directly.
    class CTableCtrl;

    CWorkspacesDlg(CWorkspaces& workspaces, QWidget* parent = nullptr);
    ~CWorkspacesDlg() override;

    // 1 (OK) or 2 (Cancel).
    int DoModal();
    void accept() override;

    CGridCtrl* Grid() const;
    QCheckBox* EnableBox() const { return m_enable; }
    QPushButton* NewButton() const { return m_new; }
    QPushButton* RemoveButton() const { return m_remove; }
    QPushButton* UpButton() const { return m_up; }
    QPushButton* DownButton() const { return m_down; }
    // The "use default" box and the "Set" button of a group: 0 aspect ratios, 1 details, 2 templates.
    QCheckBox* DefaultBox(int group) const { return m_default[group]; }
    QPushButton* SetButton(int group) const { return m_set[group]; }
    // The record of a data row (1 and up); null for any other row.
    Workspace* RowRecord(int row) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    int FocusRow() const;
    void AppendRow(const Workspace& record);
    void OnFocusRowChanged();
    void UpdateButtons();
    void OnDefaultClicked(int group);
    void OnSet(int group);
    void OnNew();
    void OnRemove();
    void OnMove(int step);
    // Puts the focus on the code of row, as the refusals of OK do.
    void FocusCode(int row);

    CWorkspaces& m_workspaces;
    // The dialog's copies of the records, in row order (row n holds m_records[n - 1]).
    std::vector<std::unique_ptr<Workspace>> m_records;
    CTableCtrl* m_grid;
    QCheckBox* m_enable;
    QPushButton* m_new;
    QPushButton* m_remove;
    QPushButton* m_up;
    QPushButton* m_down;
    QCheckBox* m_default[3];
    QPushButton* m_set[3];
};
