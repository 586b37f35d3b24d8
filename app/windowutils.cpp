// Frame captions, bar layouts and the program-wide names of the dialog font and settings root.
#include "app/windowutils.h"

#include "platform/registry/profile.h"
#include "platform/ui/messagebox.h"

#include <QMainWindow>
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
        title = AfxGetAppName();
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

QImage GlyphButtonsBitmap(const std::vector<const char*>& glyphs)
{
    QImage bitmap(16 * int(glyphs.size()), 15, QImage::Format_ARGB32);
    bitmap.fill(Qt::transparent);
    QPainter p(&bitmap);
    QFont font = p.font();
    font.setPixelSize(10);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(30, 50, 110));
    for (size_t i = 0; i < glyphs.size(); ++i)
        p.drawText(QRect(int(i) * 16, 0, 16, 15), Qt::AlignCenter, QString::fromLatin1(glyphs[i]));
    return bitmap;
}

