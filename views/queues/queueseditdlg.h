// CQueuesEditDlg: the job's print queues in a grid, one row per queue with its description and
// default pack set; New, Remove, Up and Down change the rows, OK rebuilds the queue list from them.
#pragma once

#include "platform/com/types.h"

#include <QDialog>
#include <map>

class CGridCtrl;
class CPacks;
class CQueues;
class QPushButton;

class CQueuesEditDlg : public QDialog {
    Q_OBJECT
public:
    enum {
        IDD = 183,
        IDC_QUEUES = 1501,
        IDC_NEW = 1502,
        IDC_REMOVE = 1503,
        IDC_DOWN = 1504,
        IDC_UP = 1505,
    };
    enum { IDS_NONE = 1360 };

    // The pack sets may be null: the pack set column then offers "[none]" only.
    CQueuesEditDlg(CQueues& queues, const CPacks* packSets, QWidget* parent = nullptr);
    ~CQueuesEditDlg() override;

    CGridCtrl* Grid() const { return m_grid; }
    QPushButton* Button(int id) const;

    void OnNew();
    void OnRemove();
    void OnMove(int step);
    // Remove, Up and Down by the focus row (the grid's selection notification calls it).
    void UpdateButtons();
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnInitDialog();

    CQueues& m_queues;
    const CPacks* m_packSets;
    CGridCtrl* m_grid;
    std::map<int, QPushButton*> m_buttons;
};

// Makes the back ends' queue editing show this dialog.
void InstallQueuesEditDialog();
