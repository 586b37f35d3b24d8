// CDesignEditAttributeDlg: "Labeled Holder", a labeled image's label and the colour filter its
// picture is shown through (none, black and white, sepia with a hue, or E6 cross processing),
// with the filter's intensity, contrast and saturation as correction steps.
#pragma once

#include "platform/com/unknown.h"
#include "views/controls/ownerctl.h"
#include "zorimage/imageinterfaces.h"

#include <QDialog>

class CSepiaHueSwatchCtl;
struct DesignFilterControls;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class CDesignEditAttributeDlg : public QDialog, public COwnerCtlOwner {
    Q_OBJECT
public:
    // The filter block's values, as the dialog and the hole dialog keep them.
    struct FilterValues {
        int hue = 30;
        int intensity = 0;
        int contrast = 0;
        int saturation = 0;
        bool blackAndWhite = false;
        bool sepia = false;
        bool crossProcessing = false;
    };
    // Reads an element's filter into the values (a filter of another kind leaves them alone).
    static void ReadFilter(IUnknown* filter, FilterValues* values);
    // The filter the values make (null for none), values limited to their ranges first.
    static ComPtr<IUnknown> MakeFilter(FilterValues* values);

    explicit CDesignEditAttributeDlg(QWidget* parent = nullptr);
    void SetElement(zorImage::ILabeledImage* element);
    // Reads the element into the controls; false (Cancel) without an element or a filterable one.
    bool OnInitDialog();
    int DoModal();
    void accept() override;

    // Controls to members and back; false when an edit holds no whole number.
    bool ReadControls();
    void WriteControls();
    void OnFilterClicked(QCheckBox* clicked);

    const QString& Label() const { return m_label; }
    const FilterValues& Values() const { return m_values; }
    QLineEdit* LabelEdit() const { return m_labelEdit; }
    QCheckBox* BlackAndWhite() const { return m_bw; }
    QCheckBox* Sepia() const { return m_sepia; }
    QCheckBox* CrossProcessing() const { return m_e6; }
    QLineEdit* HueEdit() const { return m_hueEdit; }
    QLineEdit* IntensityEdit() const { return m_intensityEdit; }
    QLineEdit* ContrastEdit() const { return m_contrastEdit; }
    QLineEdit* SaturationEdit() const { return m_saturationEdit; }
    CSepiaHueSwatchCtl* Swatch() const { return m_swatch; }
    QPushButton* OkButton() const { return m_ok; }
    QToolButton* SpinUp(int editId) const;

private:
    void UpdateEnabled();
    QWidget* Spin(QLineEdit* edit, int spinId, int low, int high);
    // The dialog's filter block.
    DesignFilterControls Filters() const;

    QString m_label;
    FilterValues m_values;
    QLineEdit* m_labelEdit;
    QCheckBox* m_bw;
    QCheckBox* m_sepia;
    QCheckBox* m_e6;
    QLabel* m_hueLabel;
    QLineEdit* m_hueEdit;
    QLineEdit* m_intensityEdit;
    QLineEdit* m_contrastEdit;
    QLabel* m_saturationLabel;
    QLineEdit* m_saturationEdit;
    CSepiaHueSwatchCtl* m_swatch;
    QPushButton* m_ok;
    std::map<int, QToolButton*> m_spinUp;
    std::map<int, QWidget*> m_spins;
    ComPtr<zorImage::ILabeledImage> m_element;
    bool m_initialised = false;
    bool m_writing = false;
};
