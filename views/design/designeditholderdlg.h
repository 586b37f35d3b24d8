// CDesignEditHolderDlg: "Hole", what a hole of a design is filled with when pages are made (the
// ordered item's design, a named item design, the image, the folder's or the family's image),
// the image's colour filter, poses, views, collage image numbers, background and variant, all
// kept as tags of the element but the filter.
#pragma once

#include "platform/com/unknown.h"
#include "views/controls/ownerctl.h"
#include "views/design/designeditattributedlg.h"
#include "zorimage/imageinterfaces.h"

#include <QDialog>
#include <map>

// The swatch, filter block and edit classes come declared with the attribute dialog.
class QRadioButton;

class CDesignEditHolderDlg : public QDialog, public COwnerCtlOwner {
    Q_OBJECT
public:
    explicit CDesignEditHolderDlg(QWidget* parent = nullptr);
    // mode: -1 in a pack layout, 1 in every other design (the hole can only take an image).
    void SetElement(zorImage::IHolderImage* element, int mode);
    bool OnInitDialog();
    int DoModal();
    void accept() override;

    bool ReadControls();
    void WriteControls();
    void UpdateEnabled();
    void OnFilterClicked(QCheckBox* clicked);
    // The label of a fill kind's part and the three lists as typed.
    static QString HoleLabel(int fillKind, const QString& itemName, const QStringList& lists);

    int FillKind() const { return m_fill; }
    QRadioButton* FillRadio(int id) const;
    QRadioButton* UseRadio(int index) const { return m_use[index]; }
    QLineEdit* NameEdit() const { return m_name; }
    QLineEdit* PosesEdit() const { return m_poses; }
    QLineEdit* ViewsEdit() const { return m_views; }
    QLineEdit* NumbersEdit() const { return m_numbers; }
    QCheckBox* NoBackground() const { return m_noBackground; }
    QCheckBox* BlackAndWhite() const { return m_bw; }
    QCheckBox* Sepia() const { return m_sepia; }
    QCheckBox* CrossProcessing() const { return m_e6; }
    QLineEdit* HueEdit() const { return m_hueEdit; }
    QLineEdit* IntensityEdit() const { return m_intensityEdit; }
    QLineEdit* ContrastEdit() const { return m_contrastEdit; }
    QLineEdit* SaturationEdit() const { return m_saturationEdit; }
    CSepiaHueSwatchCtl* Swatch() const { return m_swatch; }

private:
    QWidget* Spin(QLineEdit* edit, int spinId, int low, int high);
    // The dialog's filter block.
    DesignFilterControls Filters() const;

    int m_fill = -1;
    CDesignEditAttributeDlg::FilterValues m_values;
    bool m_noBackgroundValue = false;
    int m_useValue = -1;
    int m_mode = 1;
    QRadioButton* m_fills[5]; // radio index order: 3265, 3510, 3266, 3425, 3426
    QLabel* m_nameLabel;
    QLineEdit* m_name;
    QCheckBox* m_bw;
    QCheckBox* m_e6;
    QCheckBox* m_sepia;
    QLabel* m_hueLabel;
    QLineEdit* m_hueEdit;
    QLabel* m_intensityLabel;
    QLineEdit* m_intensityEdit;
    QLabel* m_contrastLabel;
    QLineEdit* m_contrastEdit;
    QLabel* m_saturationLabel;
    QLineEdit* m_saturationEdit;
    CSepiaHueSwatchCtl* m_swatch;
    QCheckBox* m_noBackground;
    QRadioButton* m_use[3];
    QLineEdit* m_poses;
    QLineEdit* m_views;
    QLineEdit* m_numbers;
    std::map<int, QWidget*> m_spins;
    ComPtr<zorImage::IHolderImage> m_element;
    bool m_initialised = false;
    bool m_writing = false;
};
