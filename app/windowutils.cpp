// Frame captions, bar layouts and the program-wide names of the dialog font and settings root.
#include "app/windowutils.h"

#include "platform/registry/profile.h"
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QMainWindow>
#include <QProxyStyle>
#include <QPainter>

namespace {
const QString kBarStateEntry = QStringLiteral("BarState");
const char g_module = 0;
} // namespace

bool SetFrameTitle(QWidget* frame, const QString& text)
{
    if (!frame)
        return false;
    QString title;
    if (const auto* own = dynamic_cast<const CFrameBaseTitle*>(frame))
        own->GetBaseTitle(title);
    else
        title = ProductTitle();
    if (!text.isEmpty())
        title += QStringLiteral(" - ") + text;
    frame->setWindowTitle(title);
    return true;
}

void LoadBarStateSafe(QMainWindow* frame, const QString& section)
{
    if (!frame)
        return;
    try {
        QByteArray state;
        if (GetProfileBinary(section, kBarStateEntry, &state))
            frame->restoreState(state);
    } catch (...) {
        // A stored layout must never stop a window from opening.
    }
}

void SaveBarState(QMainWindow* frame, const QString& section)
{
    if (frame)
        WriteProfileBinary(section, kBarStateEntry, frame->saveState());
}

QString GetDialogFontName() { return QStringLiteral("MS Shell Dlg 2"); }

QString GetSettingsSection() { return QStringLiteral("Settings"); }

HINSTANCE GetInstanceHandle() { return &g_module; }

CViewEx::~CViewEx() = default;

CMyTreeCtrl::~CMyTreeCtrl() = default;

namespace {

class ScrollingMenuStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returned) const override
    {
        if (hint == SH_Menu_Scrollable)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

} // namespace

void UseScrollingMenus(QApplication& application)
{
    if (dynamic_cast<ScrollingMenuStyle*>(application.style()))
        return;
    // The proxy takes the present style over and draws as it did.
    application.setStyle(new ScrollingMenuStyle(QApplication::style()));
}
