// CPrintBitmapSetupDlg ("Print Bitmap Setup"): resolution, file format, rotation, tone curve and
// sharpening of bitmap-file output, written into the print settings on OK.
#pragma once

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QSpinBox;
class CMenuList;

class CPrintBitmapSetupDlg : public QDialog {
    Q_OBJECT
public:
    enum {
        IDD = 636,
        IDC_LUT = 2419,
        IDC_EDIT_LUTS = 2420,
        IDC_SHARPEN = 2435,
        IDC_KERNEL = 2436,
        IDC_STRENGTH = 2437,
        IDC_DPI = 3212,
        IDC_FORMAT = 3213,
        IDC_ROTATE_0 = 3369,
    };

    explicit CPrintBitmapSetupDlg(QWidget* parent = nullptr);

    int DoModal();
    void accept() override;

    QComboBox* DpiBox() const { return m_dpi; }
    CMenuList* FormatList() const { return m_format; }
    QButtonGroup* RotateButtons() const { return m_rotate; }
    QComboBox* LutList() const { return m_lut; }
    QCheckBox* SharpenBox() const { return m_sharpen; }
    CMenuList* KernelList() const { return m_kernel; }
    QSpinBox* StrengthBox() const { return m_strength; }

private:
    void OnInitDialog();
    void OnSharpen();
    // The picture beside the LUT list (2420): the LUT editor on the settings' list.
    void OnEditLUTs();
    void FillLUTList(const QString& name);

    QComboBox* m_dpi;
    CMenuList* m_format;
    QButtonGroup* m_rotate;
    QComboBox* m_lut;
    QCheckBox* m_sharpen;
    CMenuList* m_kernel;
    QSpinBox* m_strength;
};
