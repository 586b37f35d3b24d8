// The splash window: its picture, its text lines, and the wait for it to close.
#include "app/splashwnd.h"

#include "app/versioninfo.h"
#include "platform/widgets/dialogunits.h"
#include "platform/ui/stringtable.h"

#include <QCloseEvent>
#include <QEvent>
#include <QEventLoop>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimerEvent>

#include <algorithm>

namespace {

const StringTableRegistration kSplashwndStrings{{101, "Talbrix Professional"}};

QPointer<CSplashWnd> g_splash;
bool g_waiting = false;
bool g_timerFired = false;

// The splash picture, 499 x 359 pixels.
QPixmap SplashBitmap()
{
    QPixmap pixmap(499, 359);
    QPainter painter(&pixmap);
    QLinearGradient gradient(0, 0, 0, 359);
    gradient.setColorAt(0, QColor(28, 52, 92));
    gradient.setColorAt(1, QColor(8, 16, 32));
    painter.fillRect(pixmap.rect(), gradient);
    QFont title(QStringLiteral("Liberation Sans"));
    title.setPixelSize(54);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(QColor(236, 240, 248));
    painter.drawText(QRect(0, 90, 499, 80), Qt::AlignCenter, QStringLiteral("Talbrix"));
    return pixmap;
}

} // namespace

CSplashWnd::CSplashWnd(QWidget* owner)
    : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_bitmap(SplashBitmap())
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(LoadString(101));
    setFixedSize(m_bitmap.size());
    setCursor(Qt::ArrowCursor);
    // As the About box it takes the keys, so any of them closes it.
    setFocusPolicy(Qt::StrongFocus);
    QRect area;
    if (owner)
        area = owner->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid())
        move(area.center() - QPoint(width() / 2, height() / 2));
}

CSplashWnd::~CSplashWnd()
{
    if (g_splash == this)
        g_splash = nullptr;
}

void CSplashWnd::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (g_splash == this)
        g_splash = nullptr;
    emit Closed();
}

QString CSplashWnd::FirstLine(const QString& modulePath)
{
    VersionInfo info;
    const bool loaded = info.Load(modulePath);
    // A file without version texts counts as a private build with empty texts.
    const bool privateBuild = !loaded || (info.GetFileFlags() & VS_FF_PRIVATEBUILD);
    if (!privateBuild)
        return info.GetString(QStringLiteral("ProductName")) + QStringLiteral(" Version ")
            + info.GetString(QStringLiteral("ProductVersion"));
    QString line = QStringLiteral("Private build \u00B7 ");
    const QString computer = info.GetString(QStringLiteral("BuildComputer"));
    const QString user = info.GetString(QStringLiteral("BuildUser"));
    if (!computer.isEmpty() && !user.isEmpty())
        line += QStringLiteral("\\\\") + computer + QLatin1Char('\\') + user;
    else
        line += info.GetString(QStringLiteral("PrivateBuild"));
    const QString date = info.GetString(QStringLiteral("BuildDate"));
    if (!date.isEmpty())
        line += QStringLiteral(" \u00B7 ") + date;
    return line;
}

QString CSplashWnd::SecondLine(const QString& modulePath)
{
    VersionInfo info;
    return info.Load(modulePath) ? info.GetString(QStringLiteral("LegalCopyright")) : QString();
}

void CSplashWnd::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    close();
}

void CSplashWnd::mousePressEvent(QMouseEvent*)
{
    close();
}

void CSplashWnd::FitLine(const QString& text, const QRect& box, QFont& font, QRect& rect)
{
    int pixels = font.pixelSize();
    while (pixels > 6 && QFontMetrics(font).horizontalAdvance(text) > box.width()) {
        --pixels;
        font.setPixelSize(pixels);
    }
    const int height = std::max(box.height(), QFontMetrics(font).height());
    rect = QRect(box.left(), box.bottom() - height + 1, box.width(), height);
}

void CSplashWnd::paintEvent(QPaintEvent*)
{
    QPixmap frame(m_bitmap.size());
    QPainter painter(&frame);
    painter.drawPixmap(0, 0, m_bitmap);
    const DialogBaseUnits units = GetDialogBaseUnits();
    const int bx = units.width, by = units.height;
    QFont bold(QStringLiteral("HELV"));
    bold.setPixelSize(qMax(1, int(by * 9 * 0.125)));
    bold.setWeight(QFont::Bold);
    const int h = qMax(1, int(by * 7.5 * 0.125));
    QFont normal(QStringLiteral("HELV"));
    normal.setPixelSize(h);
    const int m = int(bx * 6 * 0.25);
    const int base = m_bitmap.height() - int(by * 6 * 0.125);
    const int g = int(by * 0.8 * 0.125);
    const QRect first(QPoint(m, base - 3 * h - 2 * g), QPoint(m_bitmap.width() - m, base - 2 * h - 2 * g));
    const QRect second(QPoint(m, base - 2 * h - g), QPoint(m_bitmap.width() - m, base - h - g));
    const QString program = VersionInfo::ProgramFile();
    painter.setPen(Qt::white);
    const QString lines[2] = {FirstLine(program), SecondLine(program)};
    QFont fonts[2] = {bold, normal};
    const QRect boxes[2] = {first, second};
    for (int i = 0; i < 2; ++i) {
        QRect rect;
        FitLine(lines[i], boxes[i], fonts[i], rect);
        painter.setFont(fonts[i]);
        painter.drawText(rect, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine, lines[i]);
    }
    painter.end();
    QPainter(this).drawPixmap(0, 0, frame);
}

void CSplashWnd::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timer)
        OnTimer();
}

void CSplashWnd::OnTimer()
{
    if (m_timer) {
        killTimer(m_timer);
        m_timer = 0;
    }
    if (g_waiting)
        close();
    else
        g_timerFired = true;
}

CSplashWnd* CurrentSplash() { return g_splash.data(); }

void ShowSplash(QWidget* owner)
{
    if (g_splash)
        return;
    g_splash = new CSplashWnd(owner);
    g_splash->show();
    // Showing can deliver pending input, and a key or click closes (and deletes) the splash.
    if (g_splash && owner) {
        g_splash->activateWindow();
        g_splash->setFocus();
    }
    if (g_splash)
        g_splash->repaint();
    g_waiting = false;
    g_timerFired = false;
}

void SplashMainFrameReady()
{
    if (!g_splash)
        return;
    g_splash->repaint();
    if (g_splash->m_timer)
        g_splash->killTimer(g_splash->m_timer);
    g_splash->m_timer = g_splash->startTimer(3000);
}

void WaitForSplash()
{
    if (!g_splash)
        return;
    if (g_timerFired) {
        g_splash->close();
        g_timerFired = false;
        return;
    }
    g_waiting = true;
    QEventLoop loop;
    QObject::connect(g_splash.data(), &CSplashWnd::Closed, &loop, &QEventLoop::quit);
    loop.exec();
    g_waiting = false;
}

bool SplashFilterMessage(QEvent* event)
{
    if (!g_splash || !event)
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Accepted, the key is delivered as a key press (which closes the splash) instead of
        // running the command of its shortcut.
        event->accept();
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::KeyPress:
        g_splash->close();
        return true;
    default:
        return false;
    }
}
