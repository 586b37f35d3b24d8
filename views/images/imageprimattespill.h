// The keying panel's spill-colour page: hue, intensity and saturation on three gradient sliders
// that show the colours each would give, previewed as they move and stored by Apply.
#pragma once

#include "platform/com/types.h"
#include "views/controls/ownerctl.h"
#include "views/images/imageprimattedlg.h"

#include <QPixmap>
#include <QWidget>
#include <functional>

class QAbstractButton;

class CImagePrimatteDlg::SpillSuppressColor : public QWidget {
    Q_OBJECT
public:
    // A slider over a range of T painted as the gradient of the colours of its values.
    template <typename T> class CSliderCtl : public COwnerCtl {
    public:
        CSliderCtl(SpillSuppressColor* page, T minimum, T maximum, T position);
        T GetMin() const { return m_min; }
        T GetMax() const { return m_max; }
        T GetPos() const { return m_pos; }
        // Sets the position and repaints, telling nobody.
        void SetPos(T position);
        void DropCache();
        // The area the gradient fills: the client less half a character and two pixels at the
        // sides, two pixels at the top and bottom.
        QRect GradientRect() const;
        // The colour of a value.
        virtual QColor ColourAt(T value) const = 0;

        void OnPaint(QPainter& dc, const QRect& client, const QRect& update) override;
        void OnLButtonDown(UINT flags, int x, int y) override;
        void OnMouseMove(UINT flags, int x, int y) override;
        void OnLButtonUp(UINT flags, int x, int y) override;

    protected:
        SpillSuppressColor* m_page;

    private:
        void MoveTo(int x);

        T m_min;
        T m_max;
        T m_pos;
        bool m_captured = false;
        QPixmap m_cache;
        bool m_cacheValid = false;
    };
    class CHueCtl;
    class CIntensityCtl;
    class CSaturationCtl;

    explicit SpillSuppressColor(QWidget* parent);

    // Shown on the sliders as hue, saturation and value; nothing is sent.
    void SetColour(COLORREF colour);
    COLORREF GetColour() const;
    int GetHue() const { return m_hue; }
    float GetIntensity() const { return m_intensity; }
    float GetSaturation() const { return m_saturation; }
    // The hue, saturation and value the colour really has (through RGB and back).
    void ShownHsv(float* hue, float* saturation, float* value) const;
    CSliderCtl<int>* HueCtl() const;
    CSliderCtl<float>* IntensityCtl() const;
    CSliderCtl<float>* SaturationCtl() const;
    QAbstractButton* ApplyButton() const { return m_apply; }
    // What the page raises: the colour, to try out or (apply) to store.
    std::function<void(COLORREF colour, bool apply)> onColour;

    // A slider moved: every gradient is drawn again and the page's values follow the sliders.
    void OnSliderMoved();

private:
    int m_hue = 0;
    float m_intensity = 1.0f;
    float m_saturation = 1.0f;
    CHueCtl* m_hueCtl = nullptr;
    CIntensityCtl* m_intensityCtl = nullptr;
    CSaturationCtl* m_saturationCtl = nullptr;
    QAbstractButton* m_apply = nullptr;
};

class CImagePrimatteDlg::SpillSuppressColor::CHueCtl : public CSliderCtl<int> {
public:
    explicit CHueCtl(SpillSuppressColor* page) : CSliderCtl<int>(page, -20, 380, -20) {}
    QColor ColourAt(int value) const override;
};

class CImagePrimatteDlg::SpillSuppressColor::CIntensityCtl : public CSliderCtl<float> {
public:
    explicit CIntensityCtl(SpillSuppressColor* page) : CSliderCtl<float>(page, 0.0f, 1.0f, 0.0f) {}
    QColor ColourAt(float value) const override;
};

class CImagePrimatteDlg::SpillSuppressColor::CSaturationCtl : public CSliderCtl<float> {
public:
    explicit CSaturationCtl(SpillSuppressColor* page) : CSliderCtl<float>(page, 0.0f, 1.0f, 0.0f) {}
    QColor ColourAt(float value) const override;
};
