// CSplashWnd: the borderless splash window with the product and version line and the copyright,
// shown at start-up and as the About box. At most one exists at a time.
#pragma once

#include <QPixmap>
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

signals:
    // The window closed (it is deleted soon after); no splash exists from now on.
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;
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
// While a splash exists, a mouse button or key press closes it and is consumed (true).
bool SplashFilterMessage(const QEvent* event);
// The splash that exists, or null.
CSplashWnd* CurrentSplash();
