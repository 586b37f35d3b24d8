// CTitleTip: a small pop-up that shows the whole text of a grid cell whose text is cut off.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

class CTitleTip : public QWidget {
    Q_OBJECT
public:
    explicit CTitleTip(QWidget* grid);

    // Shows the text over the title rectangle (in the grid's client coordinates) when it does not
    // fit; the hover rectangle, by default the title rectangle, is where the tip stays.
    // Without a font the grid's own is used.
    void Show(const QRect& titleRect, const QString& text, int offset = 0, const QRect* hoverRect = nullptr);
    void Show(const QRect& titleRect, const QString& text, int offset, const QRect* hoverRect, const QFont& font);
    void Hide();
    QString ShownText() const { return m_text; }
    QRect HoverRect() const { return m_hoverRect; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Input that still reaches the tip goes on to the grid below it, after the tip hides.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowInFont(const QRect& titleRect, const QString& text, int offset, const QRect* hoverRect,
                    const QFont& font);
    QWidget* Client() const;
    // Sends a mouse event at the same screen point to the widget under it, the grid's
    // client when that is the tip itself.
    void PassOn(QMouseEvent* event);

    QWidget* m_grid;
    QRect m_titleRect;
    QRect m_hoverRect;
    QString m_text;
    QFont m_font;
};
