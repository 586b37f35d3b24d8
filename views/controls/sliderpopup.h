// wcSliderPopup: the borderless popup of a slider field, a track with a triangular thumb moved
// by the mouse or the keys; it reports each value to the field that opened it.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>

class wcSliderButton;

class wcSliderPopup : public QWidget {
    Q_OBJECT
public:
    // anchor: the global point under which the thumb stands (its x) and the popup's top (its y).
    wcSliderPopup(QPoint anchor, int value, int minimum, int maximum, wcSliderButton* owner, bool fromKeyboard);

    int Value() const { return m_value; }
    int ThumbOffset() const { return m_thumbOffset; }
    bool IsSticky() const { return m_sticky; }
    // Track geometry in pixels: margin and length.
    int Margin() const { return m_margin; }
    int TrackLength() const { return m_length; }
    // The value under a client x, limited to the track.
    int ValueAt(int x) const;
    // A new value in the range is shown and reported to the owner.
    void SetValue(int value);
    // Reports the last value to the owner and closes.
    void Close();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    int OffsetOf(int value) const;

    QPointer<wcSliderButton> m_owner;
    QPoint m_start;
    int m_value;
    int m_thumbOffset = 0;
    int m_minimum;
    int m_maximum;
    int m_step = 1;
    bool m_changed = false;
    bool m_moved = false;
    bool m_pressed = false;
    bool m_sticky;
    bool m_closing = false;
    int m_margin = 0;
    int m_length = 0;
    int m_trackY = 0;
    int m_thumbHalf = 0;
};
