// The keying panel's fine-tune page: three trackbars adjust the loaded profile at a sampled
// colour, a swatch shows the keyed colour of the sample, and the trial profile goes to the views
// as a preview, or by Apply as the selected images' key.
#pragma once

#include "platform/com/types.h"
#include "views/controls/ownerctl.h"
#include "views/images/imageprimattedlg.h"

#include <QString>
#include <QWidget>

class QAbstractButton;
class QLabel;
class QSlider;

class CImagePrimatteDlg::FineTune : public QWidget, public COwnerCtlOwner {
    Q_OBJECT
public:
    struct Swatch {
        bool valid = false;
        COLORREF colour = 0;
        float alpha = 0.0f;
    };

    explicit FineTune(QWidget* parent);

    void SetProfile(const QString& profile);
    // A colour, or -1 for none.
    void SetSample(LONG sample);
    // One image is selected.
    void SetPageEnabled(bool enabled);
    // Apply stores keys: offered only while the job may be changed.
    void SetWritable(bool writable);
    // The keyed colour of the sample under the adjustments; with profile, the adjusted profile.
    Swatch Evaluate(float l, float m, float s, QString* profile = nullptr) const;

    const QString& LoadedProfile() const { return m_loadedProfile; }
    const QString& WorkingProfile() const { return m_workingProfile; }
    LONG Sample() const { return m_sample; }
    const Swatch& GetSwatch() const { return m_swatch; }
    bool IsAdjusted() const { return m_adjusted; }
    // 0 L-poly (spill), 1 M-poly (trans), 2 S-poly (detail).
    QSlider* Trackbar(int index) const { return m_track[index]; }
    QLabel* Label(int index) const { return m_label[index]; }
    COwnerCtl* SwatchCtl() const { return m_swatchCtl; }
    QAbstractButton* ApplyButton() const { return m_apply; }
    QAbstractButton* ResetButton() const { return m_reset; }
    // Paints the swatch into rect as the control shows it.
    void PaintSwatch(QPainter& dc, const QRect& rect) const;

    void OnCtlPaint(COwnerCtl* ctl, QPainter& dc, const QRect& client, const QRect& update) override;

private:
    void EnableControls();
    void OnThumbTrack();
    void OnEndTrack();
    void OnApply();
    void OnReset();
    void Send(const QString& profile, bool apply);

    QString m_loadedProfile;
    QString m_workingProfile;
    LONG m_sample = -1;
    Swatch m_swatch;
    bool m_enabled = false;
    bool m_adjusted = false;
    bool m_writable = true;
    QSlider* m_track[3] = {nullptr, nullptr, nullptr};
    QLabel* m_label[3] = {nullptr, nullptr, nullptr};
    COwnerCtl* m_swatchCtl = nullptr;
    QAbstractButton* m_apply = nullptr;
    QAbstractButton* m_reset = nullptr;
};
