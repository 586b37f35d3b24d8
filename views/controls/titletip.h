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
    void Show(const QRect& titleRect, const QString& text, int offset = 0, const QRect* hoverRect = nullptr,
              const QFont& font = QFont());
    void Hide();
    QString ShownText() const { return m_text; }
    QRect HoverRect() const { return m_hoverRect; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_grid;
    QRect m_titleRect;
    QRect m_hoverRect;
    QString m_text;
    QFont m_font;
};
