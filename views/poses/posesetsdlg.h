// CPoseSetsDlg: the "Pose Sets" dialog: the model's sets in one grid, the poses of the focused set
// in the other. The model is changed only by OK.
#pragma once

#include "platform/com/types.h"
#include "views/poses/poses.h"

#include <QDialog>
#include <map>
#include <memory>

class CGridCtrl;
class QPushButton;

class CPoseSetsDlg : public QDialog {
    Q_OBJECT
public:
    enum {
        IDD = 722,
        IDC_SETS = 3481,
        IDC_SET_UP = 3482,
        IDC_SET_DOWN = 3483,
        IDC_NEW_SET = 3484,
        IDC_REMOVE_SET = 3485,
        IDC_POSES = 3486,
        IDC_ADD_POSE = 3487,
        IDC_REMOVE_POSE = 3488,
        IDC_POSE_UP = 3489,
        IDC_POSE_DOWN = 3490,
    };

    CPoseSetsDlg(CPoses& model, QWidget* parent = nullptr);
    ~CPoseSetsDlg() override;

    void accept() override;

    CGridCtrl* SetGrid() const { return m_sets; }
    CGridCtrl* PoseGrid() const { return m_poses; }
    QPushButton* Button(int id) const;
    int ShownSetRow() const { return m_shownSet; }

    void OnNewSet();
    void OnRemoveSet();
    void OnMoveSet(int step);
    void OnAddPose();
    void OnRemovePose();
    void OnMovePose(int step);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnInitDialog();
    int AddSetRow(const CPoses::PoseSet& set);
    CPoses::PoseSet* RowSet(int row) const;
    void StoreShownPoses();
    void ShowSelectedSetPoses();
    void UpdateButtons();
    void OnSetSelectionChanged();
    void OnSetRowDeleted(int row);

    CPoses& m_model;
    CGridCtrl* m_sets;
    CGridCtrl* m_poses;
    std::map<int, QPushButton*> m_buttons;
    // The copies the set rows carry, by the number in each row's data.
    std::map<LONG, std::unique_ptr<CPoses::PoseSet>> m_copies;
    LONG m_nextCopy = 1;
    int m_shownSet = -1;
};
