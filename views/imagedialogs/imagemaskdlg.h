// CImageMaskDlg: "Set Mask", where a grey mask bitmap is prepared: loaded from a picture file,
// made as one grey from a percentage, inverted, turned, mirrored or dropped. It works on its own
// copy of the mask it is given; the opener takes Mask() after OK.
#pragma once

#include "platform/com/unknown.h"
#include "views/controls/ownerctl.h"
#include "zorimage/bitmapinterfaces.h"

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;

class CImageMaskDlg : public QDialog, public COwnerCtlOwner {
    Q_OBJECT
public:
    enum { IDD = 642 };
    // The control ids of the dialog's buttons.
    enum : int {
        IDC_MASK = 3242, IDC_LOAD = 3243, IDC_PERCENT = 3453, IDC_MAKE = 3454, IDC_NONE = 3248, IDC_INVERT = 3455,
        IDC_ROTATE_CW = 3244, IDC_ROTATE_CCW = 3245, IDC_FLIP_X = 3246, IDC_FLIP_Y = 3247
    };
    // Asks for the picture file to load ("" when cancelled); tests answer it.
    using FileChooser = std::function<QString(QWidget* parent, const QString& folder, const QString& filter)>;

    explicit CImageMaskDlg(zorImage::IBitmap* mask, QWidget* parent = nullptr);

    // The working mask; null for none.
    zorImage::IBitmap* Mask() const { return m_mask.Get(); }
    QPushButton* Button(int id) const;
    QLineEdit* PercentEdit() const { return m_percentEdit; }
    COwnerCtl* MaskControl() const { return m_picture; }
    int Percent() const { return m_percent; }
    // The folder the last mask file was loaded from, for the rest of the run.
    static QString& LastFolder();
    static FileChooser& Chooser();

    void OnLoad();
    void OnMake();
    void OnNone();
    void OnInvert();
    void OnRotate(bool clockwise);
    void OnFlip(bool horizontal);

    void accept() override;
    void OnCtlPaint(COwnerCtl* ctl, QPainter& dc, const QRect& client, const QRect& update) override;

private:
    // Reads the percentage; false (and a message) when it is not 0 to 100.
    bool ReadPercent();
    void UpdateEnabling();
    void Redraw();

    ComPtr<zorImage::IBitmap> m_mask;
    int m_percent = 50;
    COwnerCtl* m_picture = nullptr;
    QLineEdit* m_percentEdit = nullptr;
    std::map<int, QPushButton*> m_buttons;
};
