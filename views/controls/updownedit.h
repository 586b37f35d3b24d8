// CUpDownEdit: an edit field that keeps a whole number within a range, steps it with the arrow
// keys, the wheel and the "*" and "/" keys, wraps round when asked, and re-reads any text put
// into it from outside in its own form.
#pragma once

#include <QLineEdit>

class CUpDownEdit : public QLineEdit {
    Q_OBJECT
public:
    // Whether a value outside the range is pulled to the nearer end or refused.
    enum class Clamp { No, Yes };

    explicit CUpDownEdit(QWidget* parent = nullptr);

    // Range on, with these bounds and step.
    void SetRange(int minimum, int maximum, int step);
    // Range off, with this step.
    void SetStep(int step);
    void SetWrap(bool wrap);
    int GetMinimum() const { return m_minimum; }
    int GetMaximum() const { return m_maximum; }
    bool IsRangeOn() const { return m_rangeOn; }
    int GetStep() const { return m_step; }
    bool GetWrap() const { return m_wrap; }

    // "+n" when the minimum is negative and the value positive, else "n"; derived classes add a unit.
    virtual QString FormatValue(int value) const;
    // The text's leading integer: blanks and a sign first, reading stops at the first other
    // character (a unit is ignored); no digits give 0.
    virtual int ParseValue(const QString& text) const;

    // Text put in from outside: passed through while a sign is pending, else re-read and shown
    // in FormatValue form when it lies in the range (kept as given when it does not).
    void SetWindowText(const QString& text);
    // The text becomes FormatValue(value) without being re-read.
    void SetValueText(int value);
    // ParseValue of the current text.
    int GetParsedValue() const { return ParseValue(text()); }

    // Held within the range (wrapped, refused or clamped); the text shows it. False when refused.
    bool SetValue(int value, Clamp clamp);
    // The current value plus n steps, without clamping.
    bool Step(int n);
    // The current text re-read and held within the range.
    void Commit(Clamp clamp);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    enum PendingSign { NoSign = 0, Plus = 1, Minus = 2, Blank = 3 };
    void SetPendingText(PendingSign sign);
    // The text set by the control itself (not re-read).
    void SetOwnText(const QString& text);

    int m_minimum = 1;
    int m_maximum = 100;
    bool m_rangeOn = true;
    int m_step = 1;
    bool m_wrap = false;
    bool m_reformat = true;
    PendingSign m_pendingSign = NoSign;
};
