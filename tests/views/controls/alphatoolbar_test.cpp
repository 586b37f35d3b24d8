// The alpha tool bar: buttons from a resource, their size, and the hot and disabled looks.
#include "views/controls/alphatoolbar.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <gtest/gtest.h>

namespace {

TEST(AlphaToolBar, PixelLooks)
{
    const struct {
        const char* name;
        QRgb pixel, disabled, hot;
    } cases[] = {
        {"white", qRgba(255, 255, 255, 200), qRgba(255, 255, 255, 200), qRgba(255, 255, 255, 200)},
        {"black", qRgba(0, 0, 0, 255), qRgba(0, 0, 0, 255), qRgba(0, 0, 0, 255)},
        // L = 0.299 x 255 = 76.2; 255 x sqrt(76.2 / 255) = 139.4; 255 x 1 = 255 for red.
        {"red", qRgba(255, 0, 0, 128), qRgba(139, 139, 139, 128), qRgba(255, 0, 0, 128)},
        // 255 x sqrt(128 / 255) = 180.7; 255 x (128 / 255)^1.4 = 97.4.
        {"grey", qRgba(128, 128, 128, 255), qRgba(180, 180, 180, 255), qRgba(97, 97, 97, 255)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CAlphaToolBar::DisabledPixel(c.pixel), c.disabled);
        EXPECT_EQ(CAlphaToolBar::HotPixel(c.pixel), c.hot);
    }
}

TEST(AlphaToolBar, ButtonsFromTheResource)
{
    ToolBarResource resource;
    resource.imageWidth = 16;
    resource.imageHeight = 15;
    resource.items = {101, 0, 102};
    resource.bitmap = QImage(32, 15, QImage::Format_RGB32);
    resource.bitmap.fill(QColor(0xC0, 0xC0, 0xC0));
    resource.bitmap.setPixel(20, 5, qRgb(10, 20, 30));
    RegisterToolBarResource(7001, resource);
    CAlphaToolBar bar;
    EXPECT_FALSE(bar.LoadToolBar(7999, CAlphaToolBar::AlphaMode::On));
    ASSERT_TRUE(bar.LoadToolBar(7001, CAlphaToolBar::AlphaMode::On));
    EXPECT_EQ(bar.ButtonSize(), QSize(24, 22));
    ASSERT_EQ(bar.actions().size(), 3);
    EXPECT_TRUE(bar.actions()[1]->isSeparator());
    QAction* second = bar.Button(102);
    ASSERT_NE(second, nullptr);
    // Every button takes the resource's button size and keeps it, whatever the style would choose
    // (the usual style happens to choose the same size for 16 x 15 images).
    bar.show();
    QApplication::processEvents();
    for (UINT command : {101u, 102u}) {
        SCOPED_TRACE(command);
        const QWidget* button = bar.widgetForAction(bar.Button(command));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->size(), QSize(24, 22));
        EXPECT_EQ(button->minimumSize(), QSize(24, 22));
        EXPECT_EQ(button->maximumSize(), QSize(24, 22));
    }
    EXPECT_EQ(bar.iconSize(), QSize(16, 15));
    // The mask colour is transparent in every look; the drawn pixel keeps or changes its colour.
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Active, QIcon::Disabled}) {
        SCOPED_TRACE(int(mode));
        const QImage image = second->icon().pixmap(QSize(16, 15), mode).toImage();
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(image.pixel(4, 5)), 255);
    }
    const QImage disabled = second->icon().pixmap(QSize(16, 15), QIcon::Disabled).toImage();
    EXPECT_EQ(disabled.pixel(4, 5), CAlphaToolBar::DisabledPixel(qRgb(10, 20, 30)));
    EXPECT_EQ(bar.ColourDepth(), 32);
}

} // namespace
