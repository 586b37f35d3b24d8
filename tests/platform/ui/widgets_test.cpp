// The widget form's wait cursor, dialog units and registered clipboard formats.
#include "platform/ui/clipboard.h"
#include "platform/widgets/dialogunits.h"
#include "platform/ui/waitcursor.h"
#include "platform/widgets/widgetinterface.h"

#include <QApplication>
#include <QCursor>
#include <QFont>
#include <QFontMetrics>
#include <gtest/gtest.h>

namespace {

// Tests the widget side of the user interface: the wait cursor as Qt's override cursor, the
// conversion of dialog units into pixels, and the numbers given to clipboard format names. The
// cursor test needs the widget form installed first, since CWaitCursor works through the installed
// form. The other tests call free functions and need no form.
TEST(WaitCursorTest, ShownForItsScopeAndNested)
{
    WidgetUserInterface widgets;
    ScopedUserInterface installed(&widgets);
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    {
        CWaitCursor wait;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // Replaces the current override cursor without adding another, so Restore has to bring
        // back the shape while the end of the scope still leaves none.
        QApplication::changeOverrideCursor(QCursor(Qt::ArrowCursor));
        wait.Restore();
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            CWaitCursor inner;
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        // The end of the inner scope must not take away the outer one's cursor.
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(DialogUnitsTest, ConversionTruncatesTowardZero)
{
    const DialogBaseUnits base{8, 16};
    struct Case {
        const char* name;
        double units;
        bool horizontal;
        int pixels;
    };
    // A horizontal unit is a quarter of the base width and a vertical one an eighth of the height,
    // so with 8 by 16 both are 2 pixels. Thus 9.2 gives 18.4 and then 18, and -0.9 gives -1.8 and
    // then -1, where rounding down would give -2.
    const Case cases[] = {
        {"h 11.5", 11.5, true, 23}, {"v 9.2", 9.2, false, 18}, {"v -2", -2, false, -4},
        {"h 4.8", 4.8, true, 9},    {"v 4.8", 4.8, false, 9},  {"h -0.9", -0.9, true, -1},
        {"v 7.5", 7.5, false, 15},  {"h 0", 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.horizontal ? DialogUnitsToPixelsX(c.units, base) : DialogUnitsToPixelsY(c.units, base), c.pixels);
    }
}

TEST(DialogUnitsTest, BaseUnitsFollowTheFont)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(13);
    const DialogBaseUnits base = DialogBaseUnitsOf(font);
    const QFontMetrics metrics(font);
    EXPECT_EQ(base.height, metrics.height());
    // The average of the 52 Latin letters, within rounding.
    const double average =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52.0;
    // The width is a whole number, so it may lie up to half a pixel from the average; the rest is
    // a small margin.
    EXPECT_NEAR(base.width, average, 0.51);
    QFont larger = font;
    larger.setPixelSize(26);
    EXPECT_GT(DialogBaseUnitsOf(larger).width, base.width);
    const DialogBaseUnits app = GetDialogBaseUnits();
    EXPECT_GT(app.width, 0);
    EXPECT_GT(app.height, 0);
}

TEST(ClipboardFormatTest, NamesGetStableNumbers)
{
    const UINT a = RegisterClipboardFormat(QStringLiteral("Orvanta Test Format"));
    const UINT b = RegisterClipboardFormat(QStringLiteral("Orvanta Other Format"));
    EXPECT_GE(a, 0xC000u);
    EXPECT_LE(a, 0xFFFFu);
    EXPECT_NE(a, b);
    // Names are compared without regard to case, and the spelling registered first is the one
    // kept.
    EXPECT_EQ(RegisterClipboardFormat(QStringLiteral("orvanta test FORMAT")), a);
    EXPECT_EQ(ClipboardFormatName(a), QStringLiteral("Orvanta Test Format"));
    // The spaces are percent-encoded to fit into a MIME type.
    EXPECT_EQ(ClipboardFormatMimeType(b), QStringLiteral("application/x-Orvanta%20Other%20Format"));
    // Zero stands for failure; it lies outside the range of registered numbers.
    EXPECT_EQ(RegisterClipboardFormat(QString()), 0u);
    // The first number lies just below the range, the second is its last value and has not been
    // handed out; both give an empty name.
    EXPECT_TRUE(ClipboardFormatName(0xBFFF).isEmpty());
    EXPECT_TRUE(ClipboardFormatName(0xFFFF).isEmpty());
}

} // namespace
