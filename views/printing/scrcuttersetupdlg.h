// CSCRCutterSetupDlg ("SCR Cutter Setup"): the SCR cutter's batch file folder, batch number range,
// which side its barcode goes on and the four envelope text lines, checked and kept on OK.
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

class CSCRCutterSetupDlg : public QDialog {
    Q_OBJECT
public:
    enum {
        IDD = 764,
        IDC_PATH = 3755,
        IDC_BROWSE = 3756,
        IDC_OTHER_SIDE = 3758,
        IDC_FROM = 3759,
        IDC_TO = 3760,
        IDC_NEXT = 3761,
        IDC_LINE1 = 3767,
    };

    explicit CSCRCutterSetupDlg(QWidget* parent = nullptr);

    int DoModal();
    void accept() override;
    void OnBrowse();

    QLineEdit* PathBox() const { return m_path; }
    QLineEdit* FromBox() const { return m_from; }
    QLineEdit* ToBox() const { return m_to; }
    QLineEdit* NextBox() const { return m_next; }
    QCheckBox* OtherSideBox() const { return m_otherSide; }
    QLineEdit* LineBox(int i) const { return m_lines[i]; }

private:
    QLineEdit* m_path;
    QLineEdit* m_from;
    QLineEdit* m_to;
    QLineEdit* m_next;
    QCheckBox* m_otherSide;
    QLineEdit* m_lines[4];
};

// Makes this dialog the SCR cutter's set-up window.
void InstallScrCutterSetupDialog();
