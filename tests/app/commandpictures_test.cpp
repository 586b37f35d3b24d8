// The pictures of the commands: theme pictures on the mode tool bars and in the menus, and the
// command's letter where no theme has a picture.
#include "app/commandids.h"
#include "app/commandpictures.h"
#include "app/menuresources.h"
#include "platform/widgets/themeicons.h"
#include "views/images/imagecommandids.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <gtest/gtest.h>
#include <memory>

namespace {

// One 16 by 15 cell as the strip draws a theme picture into it.
QImage PictureCell(const QString& name)
{
    QImage cell(16, 15, QImage::Format_ARGB32);
    cell.fill(Qt::transparent);
    const QPixmap picture = ThemeIcon(name).pixmap(QSize(15, 15));
    QPainter p(&cell);
    p.drawPixmap((16 - picture.width()) / 2, (15 - picture.height()) / 2, picture);
    return cell;
}

bool Blank(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
    return true;
}

// A command id no picture is made for.
constexpr UINT kNoPicture = 1;

TEST(CommandPictures, ToolBarButtonsShowThemePicturesAndLettersOnlyWithoutOne)
{
    InstallIconThemes();
    struct Case {
        UINT id;
        const char* picture; // null: no theme picture, the letter stands
    };
    const Case cases[] = {
        {ID_FILE_NEW, "document-new"},   {ID_FILE_OPEN, "document-open"},   {ID_FILE_SAVE, "document-save"},
        {ID_FILE_DELETE, "edit-delete"}, {ID_FILE_PRINT, "document-print"}, {ImagesCmd::ToolFaces, "face-smile"},
        {kNoPicture, nullptr},
    };
    std::vector<UINT> items;
    std::vector<const char*> letters;
    for (const Case& c : cases) {
        items.push_back(c.id);
        letters.push_back("Q");
    }
    items.insert(items.begin() + 3, 0u);
    const QImage strip = ModeButtonsBitmap(items, letters);
    ASSERT_EQ(strip.size(), QSize(16 * int(std::size(cases)), 15)) << "a separator takes no cell";
    QImage letter(16, 15, QImage::Format_ARGB32);
    letter.fill(Qt::transparent);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(testing::Message() << "command " << c.id);
        const QImage cell = strip.copy(i * 16, 0, 16, 15).convertToFormat(QImage::Format_ARGB32);
        EXPECT_FALSE(Blank(cell));
        if (c.picture) {
            ASSERT_TRUE(QIcon::hasThemeIcon(QLatin1String(c.picture))) << "the installed theme has " << c.picture;
            EXPECT_EQ(cell, PictureCell(QLatin1String(c.picture)).convertToFormat(QImage::Format_ARGB32));
        } else {
            EXPECT_EQ(CommandPictureName(c.id), QString());
            EXPECT_TRUE(CommandPicture(c.id, 15).isNull());
        }
    }
}

// The commands the themes have no picture for are drawn by the program, in the strip's cell.
TEST(CommandPictures, CommandsWithoutAThemePictureShowTheProgramsOwn)
{
    InstallIconThemes();
    const UINT ids[] = {ImagesCmd::ToolCrop, ImagesCmd::ToolAlpha, ImagesCmd::ToolHeight, ImagesCmd::ToolChromaKey};
    std::vector<UINT> items(std::begin(ids), std::end(ids));
    const QImage strip = ModeButtonsBitmap(items, {"C", "A", "H", "K"});
    for (int i = 0; i < int(std::size(ids)); ++i) {
        SCOPED_TRACE(testing::Message() << "command " << ids[i]);
        EXPECT_EQ(CommandPictureName(ids[i]), QString()) << "no theme picture";
        const QPixmap own = CommandPicture(ids[i], 15);
        ASSERT_FALSE(own.isNull());
        QImage cell(16, 15, QImage::Format_ARGB32);
        cell.fill(Qt::transparent);
        QPainter p(&cell);
        p.drawPixmap(0, 0, own);
        p.end();
        EXPECT_EQ(strip.copy(i * 16, 0, 16, 15).convertToFormat(QImage::Format_ARGB32), cell);
    }
}

TEST(CommandPictures, MenuCommandsCarryTheirPictures)
{
    InstallIconThemes();
    QMenuBar bar;
    std::unique_ptr<QMenu> menu(LoadMenuResource(511));
    ASSERT_TRUE(menu);
    QAction* open = FindMenuCommand(menu.get(), ID_FILE_OPEN);
    ASSERT_TRUE(open);
    EXPECT_FALSE(open->icon().isNull());
    QAction* save = FindMenuCommand(menu.get(), ID_FILE_SAVE);
    ASSERT_TRUE(save);
    EXPECT_EQ(save->icon().pixmap(16, 16).toImage(), ThemeIcon(QStringLiteral("document-save")).pixmap(16, 16).toImage());
    // A command the themes have no picture for carries the program's own.
    QAction* crop = FindMenuCommand(menu.get(), ImagesCmd::ToolCrop);
    ASSERT_TRUE(crop);
    EXPECT_EQ(crop->icon().pixmap(16, 16).toImage(), CommandPicture(ImagesCmd::ToolCrop, 16).toImage());
}

} // namespace
