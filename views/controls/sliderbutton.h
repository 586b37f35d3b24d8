// wcSliderButton: a number field with a small drop button at one end that opens a slider popup;
// every change of the value, typed or from the slider, is reported at once.
#pragma once

#include "views/controls/updownedit.h"

#include <QPointer>
#include <QRect>

class wcSliderPopup;

class wcSliderButton : public CUpDownEdit {
    Q_OBJECT
public:
    enum class Side { Right, Left };
    enum ButtonState { Normal = 0, Pushed = 1, Inactive = 2 };
    // Whether SetRange also holds typed values within the slider's range.
    enum class EditRange { No, Yes };

    explicit wcSliderButton(QWidget* parent = nullptr);
    ~wcSliderButton() override;

    // The Create of a control made by code: the button side and the parent's font.
    bool Create(Side side, QWidget* parent);
    void SetRange(int minimum, int maximum, EditRange editRange);
    // A value in the slider range becomes the value and the text; others are ignored.
    void SetPos(int value);
    void ShowButton(bool show);
    void SetButtonSide(Side side);
    bool IsButtonShown() const { return m_buttonShown; }
    Side GetButtonSide() const { return m_side; }
    int GetValue() const { return m_value; }
    int GetSliderMinimum() const { return m_sliderMin; }
    int GetSliderMaximum() const { return m_sliderMax; }
    // The drop button's area in the widget, empty when hidden.
    QRect ButtonRect() const { return m_buttonRect; }
    ButtonState DrawnState() const { return m_drawnState; }
    wcSliderPopup* Popup() const { return m_popup; }

    // 3 for a lone sign, 1 for a whole number outside the slider range, 0 inside, 2 otherwise.
    virtual int CheckValue() const;
    // Opens the popup under the button at x (widget coordinates); from the keyboard the
    // button's release does not close it.
    void OpenPopup(int x, bool fromKeyboard);

    // What the popup reports: the thumb moved, the popup closed.
    void OnPopupValue(int value);
    void OnPopupClosed(int value);

signals:
    // The value changed, typed or from the slider.
    void ValueChanged(int value);
    // The slider popup closed with this value.
    void PopupClosed(int value);

protected:
    // A typed text gives a value outside the slider range.
    virtual void OnOutOfRange() {}

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void RecalcFrame();
    void DrawButton(ButtonState state);
    void OnTextUpdate(const QString& text);

    bool m_buttonShown = true;
    Side m_side = Side::Right;
    bool m_tracking = false;
    ButtonState m_drawnState = Normal;
    QRect m_buttonRect;
    int m_value = 0;
    int m_sliderMin = 0;
    int m_sliderMax = 100;
    bool m_bound = false;
    QPointer<wcSliderPopup> m_popup;

    friend void DDX_wcSliderButton(bool, wcSliderButton*, wcSliderButton::Side);
};

// Binds a dialog's field once: the button side and the frame.
void DDX_wcSliderButton(bool saving, wcSliderButton* control, wcSliderButton::Side side);

// A slider field that shows its value with a unit after the number ("%", "°"); the unit is
// ignored when the text is read back.
class wcUnitSliderButton : public wcSliderButton {
    Q_OBJECT
public:
    explicit wcUnitSliderButton(const QString& unit, QWidget* parent = nullptr);
    QString FormatValue(int value) const override;

private:
    QString m_unit;
};
