// CImagesFromHotSetupDlg: "Images From Hot Source Setup": what is done to every hot-source
// picture (rotation, mirroring, the LUT to apply and sharpening). OK stores the values into the
// program-wide hot-source settings; Cancel changes nothing.
#pragma once

#include <QDialog>

class CMenuList;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

class CImagesFromHotSetupDlg : public QDialog {
    Q_OBJECT
public:
    enum {
        IDD = 506,
        IDC_ROTATE_0 = 1622,
        IDC_ROTATE_90 = 1623,
        IDC_ROTATE_270 = 1624,
        IDC_ROTATE_180 = 1625,
        IDC_FLIP_VERTICAL = 1702,
        IDC_FLIP_HORIZONTAL = 1703,
        IDC_LUT = 1813,
        IDC_EDIT_LUTS = 1814,
        IDC_SHARPEN = 1824,
        IDC_KERNEL = 1825,
        IDC_STRENGTH = 1826,
    };

    explicit CImagesFromHotSetupDlg(QWidget* parent = nullptr);

    // The radio button of a rotation index (0 to 3 for 0, 90, 180 and 270 degrees).
    QRadioButton* Rotation(int index) const { return m_rotate[index]; }
    QCheckBox* FlipVertical() const { return m_flipVertical; }
    QCheckBox* FlipHorizontal() const { return m_flipHorizontal; }
    QComboBox* LutList() const { return m_lut; }
    QCheckBox* Sharpen() const { return m_sharpen; }
    CMenuList* Kernel() const { return m_kernel; }
    QLineEdit* Strength() const { return m_strength; }

    // "[name]" first, then the display texts of the settings' LUT list; the last entry of that
    // name is selected.
    void FillLUTList(const QString& name);
    // The picture beside the LUT list (1814): the LUT editor on the settings' list.
    void OnEditLUTs();
    void OnSharpen();
    void accept() override;

private:
    QRadioButton* m_rotate[4] = {};
    QCheckBox* m_flipVertical = nullptr;
    QCheckBox* m_flipHorizontal = nullptr;
    QComboBox* m_lut = nullptr;
    QCheckBox* m_sharpen = nullptr;
    CMenuList* m_kernel = nullptr;
    QLineEdit* m_strength = nullptr;
};
