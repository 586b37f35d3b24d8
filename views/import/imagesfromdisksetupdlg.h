// CImagesFromDiskSetupDlg: the processing and reference options of the import from disk.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class CMenuList;

class CImagesFromDiskSetupDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 169 };
    enum Control {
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
        IDC_REFERENCE = 1827,
        IDC_KEEP_PATH = 3154,
        IDC_DISCARD_PATH = 3155,
        IDC_PATH_NOTE = 3156,
    };

    // referenceForced: the job lives in the database, so pictures are always referenced.
    CImagesFromDiskSetupDlg(bool referenceForced, QWidget* parent);

    QWidget* ControlOf(int id) const;
    void FillLUTList(const QString& name);
    // The picture beside the LUT list (1814): the LUT editor on the settings' list.
    void OnEditLUTs();
    void OnReferenceChange();
    void OnSharpen();
    void accept() override;

private:
    bool m_referenceForced;
    QCheckBox* m_reference = nullptr;
    QRadioButton* m_keep = nullptr;
    QRadioButton* m_discard = nullptr;
    QLabel* m_note = nullptr;
    QRadioButton* m_rotate[4] = {};
    QCheckBox* m_flipVertical = nullptr;
    QCheckBox* m_flipHorizontal = nullptr;
    QComboBox* m_lut = nullptr;
    QCheckBox* m_sharpen = nullptr;
    CMenuList* m_kernel = nullptr;
    QLineEdit* m_strength = nullptr;
};
