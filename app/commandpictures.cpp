// The commands' pictures and the mode tool bars' button strips.
#include "app/commandpictures.h"

#include "app/commandglyphs.h"
#include "app/commandids.h"
#include "platform/widgets/themeicons.h"
#include "views/images/imagecommandids.h"
#include "views/match/matchcommandids.h"
#include "views/orders/orderscommandids.h"
#include "views/queues/queuecommandids.h"

#include <QHash>
#include <QPainter>

namespace {

// Finds a command's picture in two steps, first by name in the icon theme and then among the
// program's own drawings, and joins such pictures into the button strip of a mode tool bar.
// ModeButtonsBitmap gets each button through CommandPicture, so a strip shows the same picture as
// a single request of that size, with letters as the last resort.
const QHash<UINT, QString>& Pictures()
{
    static const QHash<UINT, QString> pictures{
        {ID_FILE_NEW, QStringLiteral("document-new")},
        {ID_FILE_OPEN, QStringLiteral("document-open")},
        {ID_FILE_SAVE, QStringLiteral("document-save")},
        {ID_FILE_SAVE_AS, QStringLiteral("document-save-as")},
        {ID_FILE_DELETE, QStringLiteral("edit-delete")},
        {ID_FILE_PRINT, QStringLiteral("document-print")},
        {ID_FILE_DIGITAL_UPLOAD, QStringLiteral("network-transmit")},
        {ID_APP_EXIT, QStringLiteral("application-exit")},
        {ID_APP_ABOUT, QStringLiteral("help-about")},
        {ID_QUEUE_IMPORT, QStringLiteral("insert-object")},
        {ID_QUEUE_BUILD_FROM_ORDER, QStringLiteral("system-run")},
        {QueueCmd::EditDelete, QStringLiteral("edit-delete")},
        {ImagesCmd::ImportFromDisk, QStringLiteral("insert-image")},
        {ImagesCmd::Export, QStringLiteral("document-send")},
        {ImagesCmd::EditImage, QStringLiteral("applications-graphics")},
        {ImagesCmd::ToolNone, QStringLiteral("input-mouse")},
        {ImagesCmd::ToolFaces, QStringLiteral("face-smile")},
        {MatchCmd::LockMatch, QStringLiteral("system-lock-screen")},
        {MatchCmd::RemoveMatched, QStringLiteral("edit-clear")},
        {OrdersCmd::RetouchingCompleted, QStringLiteral("emblem-default")},
        // The designer's file and insert commands.
        {33605, QStringLiteral("document-new")},
        {33606, QStringLiteral("document-open")},
        {33607, QStringLiteral("document-save")},
        {33609, QStringLiteral("insert-image")},
        {33610, QStringLiteral("insert-text")},
    };
    return pictures;
}

} // namespace

// An id outside the table gives an empty name, not an error.
QString CommandPictureName(UINT id) { return Pictures().value(id); }

QPixmap CommandPicture(UINT id, int size)
{
    InstallIconThemes();
    const QIcon icon = ThemeIcon(CommandPictureName(id));
    // Both stages are checked: the theme may have no icon of that name, or an icon that yields no
    // pixmap at this size. Either case falls through to the drawn picture.
    const QPixmap theme = icon.isNull() ? QPixmap() : icon.pixmap(QSize(size, size));
    return theme.isNull() ? CommandGlyph(id, size) : theme;
}

QImage ModeButtonsBitmap(const std::vector<UINT>& items, const std::vector<const char*>& letters)
{
    InstallIconThemes();
    constexpr int width = 16, height = 15;
    int buttons = 0;
    // Zero ids take no cell. The items A, 0, B give a strip 32 pixels wide with B starting at 16.
    for (UINT id : items)
        buttons += id ? 1 : 0;
    QImage bitmap(width * buttons, height, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is cleared before painting; cells without a
    // picture or letters stay transparent.
    bitmap.fill(Qt::transparent);
    QPainter p(&bitmap);
    QFont font = p.font();
    font.setPixelSize(10);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(30, 50, 110));
    int cell = 0;
    for (UINT id : items) {
        if (!id)
            continue;
        const QRect r(cell * width, 0, width, height);
        const QPixmap picture = CommandPicture(id, height);
        // The picture may come back smaller than asked, so it is centred by its real size: an 11
        // by 11 one starts 2 pixels in from the left and the top.
        if (!picture.isNull())
            p.drawPixmap(r.x() + (width - picture.width()) / 2, (height - picture.height()) / 2, picture);
        else if (size_t(cell) < letters.size())
            p.drawText(r, Qt::AlignCenter, QString::fromLatin1(letters[size_t(cell)]));
        ++cell;
    }
    return bitmap;
}
