// CColorManagementDlg: colour management on or off, the image profile, the rendering intent and
// the soft proof through a printer profile.
#pragma once

#include "bmptool/profilelist.h"

#include <QDialog>
#include <QMap>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;

namespace diffel {

struct DrawItemRecord;

class CColorManagementDlg : public QDialog {
    Q_OBJECT
public:
    enum ControlId {
        IDC_ENABLE_ICM = 1004,
        IDC_ENABLE_PROOFING = 1005,
        IDC_IMAGE_PROFILE = 1006,
        IDC_PRINTER_PROFILE = 1007,
        IDC_INTENT = 1008,
        IDC_IMAGE_TEXT = 1009,
        IDC_IMAGE_PATH = 1010,
        IDC_PRINTER_TEXT = 1013,
        IDC_PRINTER_PATH = 1014,
    };

    explicit CColorManagementDlg(QWidget* parent = nullptr);
    ~CColorManagementDlg() override;

    // Runs modally; IDOK (the five values stored in the settings) or IDCANCEL.
    int DoModal();

    QWidget* GetDlgItem(int id) const { return m_controls.value(id); }
    CProfileList& ImageList() { return m_imageList; }
    CProfileList& PrinterList() { return m_printerList; }
    QDialogButtonBox* Buttons() const { return m_buttons; }

    // Once, before the dialog is first shown.
    void OnInitDialog();
    void UpdateControls();
    void OnImageProfileSelChange();
    void OnPrinterProfileSelChange();
    void OnDrawItem(const DrawItemRecord& record);
    void OnOK();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Add(int id, QWidget* control);

    CProfileList m_imageList;
    CProfileList m_printerList;
    QMap<int, QWidget*> m_controls;
    QDialogButtonBox* m_buttons;
    bool m_initialised = false;
};

} // namespace diffel
