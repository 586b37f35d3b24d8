// CFileMergeSetupDlg: the merge parameters (profile section "File Merge"): how existing details,
// primary images and orders are treated, and the pre-order set that orders without one go to.
#pragma once

#include <QDialog>

class QButtonGroup;
class QLineEdit;
class QRadioButton;

class CFileMergeSetupDlg : public QDialog {
    Q_OBJECT
public:
    explicit CFileMergeSetupDlg(QWidget* parent = nullptr);

    // Stores the choices and the set name (kept for the program's run only).
    void accept() override;

    QButtonGroup* Details() const { return m_details; }
    QButtonGroup* PrimaryImage() const { return m_primary; }
    QButtonGroup* Orders() const { return m_orders; }
    QRadioButton* DefaultSet() const { return m_defaultSet; }
    QRadioButton* ThisSet() const { return m_thisSet; }
    QLineEdit* SetName() const { return m_setName; }

private:
    QButtonGroup* m_details;
    QButtonGroup* m_primary;
    QButtonGroup* m_orders;
    QRadioButton* m_defaultSet;
    QRadioButton* m_thisSet;
    QLineEdit* m_setName;
};
