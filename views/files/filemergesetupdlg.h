// CFileMergeSetupDlg: "Merge setup", over the program's file-merge settings: how existing details,
// primary images and orders are treated, and the pre-order set the incoming default set goes to.
// OK changes the settings at once; the profile gets them at the program's exit.
#pragma once

#include <QDialog>

class QButtonGroup;
class QLineEdit;
class QRadioButton;

class CFileMergeSetupDlg : public QDialog {
    Q_OBJECT
public:
    enum {
        IDD = 782,
        IDC_LEAVE_DETAILS = 3129,
        IDC_REPLACE_DETAILS = 3130,
        IDC_BLANK_FIELDS = 3131,
        IDC_UPDATE_FIELDS = 3132,
        IDC_PRIMARY_INCOMING = 3395,
        IDC_PRIMARY_KEEP = 3396,
        IDC_PRIMARY_NONE = 3397,
        IDC_ORDERS_UPDATE = 3398,
        IDC_ORDERS_REPLACE = 3399,
        IDC_ORDERS_ADD = 3400,
        IDC_THIS_SET = 3410,
        IDC_SET_NAME = 3411,
        IDC_DEFAULT_SET = 3412,
    };

    explicit CFileMergeSetupDlg(QWidget* parent = nullptr);

    // Stores the choices and the set name into the settings (the name for the run only).
    void accept() override;

    QButtonGroup* Details() const { return m_details; }
    QButtonGroup* PrimaryImage() const { return m_primary; }
    QButtonGroup* Orders() const { return m_orders; }
    QRadioButton* DefaultSet() const { return m_defaultSet; }
    QRadioButton* ThisSet() const { return m_thisSet; }
    QLineEdit* SetName() const { return m_setName; }

private:
    // The set name is edited only for a set of its own.
    void OnSetChanged();

    QButtonGroup* m_details;
    QButtonGroup* m_primary;
    QButtonGroup* m_orders;
    QRadioButton* m_defaultSet;
    QRadioButton* m_thisSet;
    QLineEdit* m_setName;
};
