// CSplashWnd: the borderless splash window with the product and version line and the copyright,
// shown at start-up and as the About box. At most one exists at a time.
#pragma once

#include <QFont>
#include <QPixmap>
#include <QRect>
#include <QWidget>

class QEvent;

class CSplashWnd : public QWidget {
    Q_OBJECT
public:
    ~CSplashWnd() override;

    // The two text lines of the picture, from the program's version texts.
    static QString FirstLine(const QString& modulePath);
    static QString SecondLine(const QString& modulePath);

    // The 3000 ms timer elapsed: closes the splash when a wait runs, else remembers it.
    void OnTimer();

    // A text line that sits on the bottom of box: rect as tall as the font's line (a taller font
    // rises above the box rather than being cut), and font made smaller until text fits the box's
    // width.
    static void FitLine(const QString& text, const QRect& box, QFont& font, QRect& rect);

signals:
    // The window closed (it is deleted soon after); no splash exists from now on.
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    // A click or key on the splash itself closes it, also where no filter of the program sees it.
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    friend void ShowSplash(QWidget* owner);
    friend void SplashMainFrameReady();
    explicit CSplashWnd(QWidget* owner);

    QPixmap m_bitmap;
    int m_timer = 0;
};

// Shows the splash (over owner, or centred on the screen); nothing when one already exists.
void ShowSplash(QWidget* owner = nullptr);
// The main frame exists: repaint, and close the splash about three seconds from now.
void SplashMainFrameReady();
// Returns once the splash has closed (at once when there is none, or when its timer has fired).
void WaitForSplash();
// While a splash exists, a mouse button or key press closes it and is consumed (true); a key that
// would run a shortcut reaches the splash as a key press instead.
bool SplashFilterMessage(QEvent* event);
// The splash that exists, or null.
CSplashWnd* CurrentSplash();
