// CSetupDlg: the display mode and the always-on-top choice.
#pragma once

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QRadioButton;

namespace diffel {

class CSetupDlg : public QDialog {
    Q_OBJECT
public:
    enum ControlId { IDC_FIT = 1000, IDC_CLIP = 1001, IDC_STRETCH = 1002, IDC_ALWAYS_ON_TOP = 1003 };

    explicit CSetupDlg(QWidget* parent = nullptr);
    ~CSetupDlg() override;

    // The values the dialog starts from, and ends with after OK.
    int m_displayMode = 0;
    bool m_alwaysOnTop = false;

    QRadioButton* ModeButton(int mode) const;
    QCheckBox* AlwaysOnTopBox() const { return m_topmost; }

    // Runs modally; IDOK or IDCANCEL. On IDOK the two values are in the settings.
    int DoModal();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnInitDialog();
    void OnOK();

    QButtonGroup* m_modes;
    QCheckBox* m_topmost;
    bool m_initialised = false;
};

} // namespace diffel
