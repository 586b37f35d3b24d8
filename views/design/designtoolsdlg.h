// CDesignToolsDlg: the designer's "Tools" bar. With one element selected it shows the element's
// offset, size and angle in its composition's units and applies typed values; with the page
// selected it shows and sets the page size; it also shows and edits the nudge steps.
#pragma once

#include "views/controls/sliderbutton.h"
#include "views/controls/sliderpopup.h"
#include "views/design/designuser.h"

#include <QWidget>

class CImageCollection;
class CMenuList;
class QLineEdit;
class QPushButton;

// Number texts of the bar: 2 decimals for units 1 and 3, 1 for 2 and 4, none otherwise; never a
// negative zero.
QString FormatToolsValue(int units, double value);
// The nudge steps of units 1 (abstract), 3 (inch) and 4 (mm) from the designer settings.
std::pair<double, double> GetNudgeStep(int units);

class CDesignToolsDlg : public QWidget, public CDesignUser {
    Q_OBJECT
public:
    class wcSliderButton_Degrees : public wcUnitSliderButton {
    public:
        explicit wcSliderButton_Degrees(QWidget* parent = nullptr) : wcUnitSliderButton(QStringLiteral("\u00B0"), parent) {}
    };
    enum Mode : int { ModeNone = 0, ModeItem = 1, ModePage = 2 };

    explicit CDesignToolsDlg(QWidget* parent = nullptr);
    ~CDesignToolsDlg() override;

    void OnSelectionChange(const CImageCollection* selection);
    void ShowItem(zorImage::IImage* element, zorImage::IImage* container);
    void ShowItemFrame(const zorImage::TZorFrame& frame);
    void ShowPage(zorImage::IImage* page);
    void OnApply();
    void OnUnitsChange();
    void OnNudgeChange();
    void OnAngleChange();
    void UpdateControls();

    int GetMode() const { return m_mode; }
    int GetUnits() const { return m_unitsValue; }
    bool IsChanged() const { return m_changed; }
    QLineEdit* Edit(int id) const;
    CMenuList* UnitsList() const { return m_units; }
    wcSliderButton_Degrees* Angle() const { return m_angleEdit; }
    QPushButton* Apply() const { return m_apply; }

    // EventSink
    void OnEvent(EventSource* source, Event* event) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FillUnits(bool abstract);
    void FillControls();
    void ReadControls();
    void ApplyItemFrame();
    void ApplyPageSize();
    void NudgeRefresh(zorImage::IImage* composition);

    QPushButton* m_apply;
    QString m_offsetX, m_offsetY, m_width, m_height, m_nudgeX, m_nudgeY;
    CMenuList* m_units;
    int m_unitsValue = -1;
    wcSliderButton_Degrees* m_angleEdit;
    int m_angle = 0;
    ComPtr<zorImage::IImage> m_element;
    ComPtr<zorImage::IImage> m_container;
    bool m_changed = false;
    int m_mode = ModeNone;
    int m_nudgeUnits = 0;
    bool m_filling = false;
};
