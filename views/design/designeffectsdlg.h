// CDesignEffectsDlg ("Effects"): the tree sheet over a CDesignEffects set with one page per
// editable layer effect (drop shadow, outer glow, inner glow, outline); every change on a page
// goes into the set's record at once and is reported through the change callback.
#pragma once

#include "views/controls/treepropsheet.h"
#include "views/design/designeditfilldlg.h"
#include "views/design/designeffects.h"
#include "views/common/valuetexts.h"

#include <vector>

class CColourPicker;
class CMenuList;
class QCheckBox;

class CDesignEffectPpg : public TreePropSheet::CPropertyPage {
    Q_OBJECT
public:
    class wcSliderButton_Percent : public CDesignEditFillDlg::wcSliderButton_Percent {
    public:
        using CDesignEditFillDlg::wcSliderButton_Percent::wcSliderButton_Percent;
    };
    class wcSliderButton_Degrees : public CDesignEditFillDlg::wcSliderButton_Degrees {
    public:
        using CDesignEditFillDlg::wcSliderButton_Degrees::wcSliderButton_Degrees;
    };
    // The bare number.
    class wcSliderButton_Dimension : public wcSliderButton {
    public:
        using wcSliderButton::wcSliderButton;
        QString FormatValue(int value) const override { return CUpDownEdit::FormatValue(value); }
    };

    // Lengths on a page are whole hundredths (relative, inches) or tenths (millimetres).
    static int UnitScale(int units);
    static int TurnToDegrees(float turn);
    static float DegreesToTurn(int degrees);

    QCheckBox* On() const { return m_on; }
    wcSliderButton_Percent* Opacity() const { return m_opacity; }
    // Null on pages without an angle.
    wcSliderButton_Degrees* Angle() const { return m_angle; }
    CColourPicker* Colour() const { return m_colour; }
    CMenuList* Units() const { return m_units; }
    // The length edit of that id (3777 distance, 3778 size, 3779 spread, 3780 choke); null when
    // the page has none.
    wcSliderButton_Dimension* Length(int id) const;
    int CurrentUnits() const { return m_currentUnits; }
    int Scale() const { return m_scale; }

    // Page values into the record, then the dialog's change report.
    void OnChange();
    void OnOnClicked();
    void OnUnitsChange();
    // The lengths' ranges for the unit code, which becomes the page's.
    void SetSliderRanges(int units);
    // Lengths between inch/100 and mm/10; other pairs are left alone.
    void ConvertLengths(int units);
    // Every control after "&On".
    void EnableControls(bool on);

protected:
    struct LengthDef {
        int id;
        const char* label;
        double factor; // of the frame's larger side
        float* field;
    };
    CDesignEffectPpg(int templateId, const QString& caption, CDesignEffects::Effect& record, const CDesignEffects::Frame& frame,
                     float& opacity, float* angle, COLORREF& colour, int& units, const std::vector<LengthDef>& lengths);
    void OnInitDialog() override;

private:
    struct LengthField {
        LengthDef def;
        wcSliderButton_Dimension* edit;
        int value = 0;
        int atOpen = 0;
    };
    void DoDataExchange(DataExchange dx);
    // Runs a change handler unless the page is writing its controls, reporting what it throws.
    template <typename F> void Handle(F&& handler);

    CDesignEffects::Effect& m_record;
    const CDesignEffects::Frame& m_frame;
    float& m_recordOpacity;
    float* m_recordAngle;
    COLORREF& m_recordColour;
    int& m_recordUnits;

    QCheckBox* m_on;
    wcSliderButton_Percent* m_opacity;
    wcSliderButton_Degrees* m_angle = nullptr;
    CColourPicker* m_colour;
    CMenuList* m_units;
    std::vector<LengthField> m_lengths;

    int m_onValue = 0;
    int m_opacityValue = 0;
    int m_opacityAtOpen = 0;
    int m_angleValue = 0;
    int m_angleAtOpen = 0;
    int m_unitsValue = 2;
    COLORREF m_colourValue = 0;
    int m_currentUnits = 2;
    int m_scale = 100;
    // The list offers a choice (inch/100 or mm/10); "relative" alone stays disabled.
    bool m_unitChoice = false;
    bool m_loading = false;
};

class CDesignEffectDropShadowPpg : public CDesignEffectPpg {
    Q_OBJECT
public:
    CDesignEffectDropShadowPpg(CDesignEffects::DropShadow& record, const CDesignEffects::Frame& frame);
};

class CDesignEffectOuterGlowPpg : public CDesignEffectPpg {
    Q_OBJECT
public:
    CDesignEffectOuterGlowPpg(CDesignEffects::OuterGlow& record, const CDesignEffects::Frame& frame);
};

class CDesignEffectInnerGlowPpg : public CDesignEffectPpg {
    Q_OBJECT
public:
    CDesignEffectInnerGlowPpg(CDesignEffects::InnerGlow& record, const CDesignEffects::Frame& frame);
};

class CDesignEffectOutlinePpg : public CDesignEffectPpg {
    Q_OBJECT
public:
    CDesignEffectOutlinePpg(CDesignEffects::Outline& record, const CDesignEffects::Frame& frame);
};

class CDesignEffectsDlg : public TreePropSheet::CTreePropSheet {
    Q_OBJECT
public:
    CDesignEffectsDlg(CDesignEffects& effects, QWidget* parent, DesignEffectsChange callback, void* context);
    // The callback's answer, 0 without one.
    int NotifyChange();
    CDesignEffectPpg* Page(int index) const { return static_cast<CDesignEffectPpg*>(GetPage(index)); }

private:
    CDesignEffects& m_effects;
    DesignEffectsChange m_callback;
    void* m_context;
};
