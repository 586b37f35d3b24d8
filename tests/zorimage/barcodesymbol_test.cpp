// Barcode symbols through libzint: every symbology the barcode items offer decodes back to its
// text with an independent reader (zbarimg).
#include "platform/gdi/gdi.h"
#include "tests/support/testenv.h"
#include "zorimage/barcodesymbol.h"
#include "tests/zorimage/gdipicture.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

using namespace zorImage;

// The frame starts 40 pixels in from the left and top of a canvas 80 pixels larger each way, so
// white stays round the symbol on every side. Box works out the symbol's place first and Draw then
// paints into that same box, so the box handed back through the optional pointer is the one really
// used.
QImage Draw(const BarcodeSymbol& symbol, double width, double height, double charsPerInch, std::int32_t alignment,
            COLORREF colour = RGB(0, 0, 0), QRectF* box = nullptr)
{
    TextPlacement p;
    p.centre = QPointF(40 + width / 2, 40 + height / 2);
    p.width = width;
    p.height = height;
    p.inchPixels = 300;
    const QRectF b = symbol.Box(p, charsPerInch, alignment);
    if (box)
        *box = b;
    return zitest::DrawnOnWhite(QSize(int(width) + 80, int(height) + 80), [&](HDC dc) { symbol.Draw(dc, p, b, colour); });
}

// What zbarimg reads from a picture: "SYMBOLOGY:text" lines.
QString Decode(const QImage& image, const QString& name)
{
    const QString path = testenv::NewFolder(QStringLiteral("barcode-") + name) + QStringLiteral("/code.png");
    EXPECT_TRUE(image.save(path));
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), path});
    // This is false on a timeout of 60 seconds and also when the program could not start. The
    // failure doesn't end the function: whatever output there is gets returned, and the caller's
    // comparison fails as well.
    EXPECT_TRUE(zbar.waitForFinished(60000));
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

TEST(BarcodeSymbol, EverySymbologyDecodesBackToItsText)
{
    // Without the reader the whole test fails here; it is not skipped.
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty()) << "zbar-tools is not installed";
    struct Case {
        const char* name;
        BarcodeSymbol::Kind kind;
        std::int32_t type;
        const char* text;
        const char* read; // as zbarimg reports it
    };
    // Two expectations differ from the text given. Extended Code 39 writes a lower-case letter as
    // a pair, so b becomes +B, and zbarimg reports the pair as it stands: Ab12 reads A+B12.
    // Codabar needs a start and a stop letter, so a bare 40156 comes back as A40156B.
    const Case cases[] = {
        {"code 39", BarcodeSymbol::Kind::Linear, Code39, "SUBJ-12345", "CODE-39:SUBJ-12345"},
        {"extended code 39", BarcodeSymbol::Kind::Linear, ExtendedCode39, "Ab12", "CODE-39:A+B12"},
        {"code 128", BarcodeSymbol::Kind::Linear, Code128, "Smith, Ann 0042", "CODE-128:Smith, Ann 0042"},
        {"interleaved 2 of 5", BarcodeSymbol::Kind::Linear, Interleaved2of5, "123456", "I2/5:123456"},
        {"codabar", BarcodeSymbol::Kind::Linear, Codabar, "A40156B", "Codabar:A40156B"},
        {"codabar given no guards gets A and B", BarcodeSymbol::Kind::Linear, Codabar, "40156", "Codabar:A40156B"},
        {"QR code", BarcodeSymbol::Kind::Matrix, QrCode, "https://example.org/job/7?subject=Ann", "QR-Code:https://example.org/job/7?subject=Ann"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BarcodeSymbol symbol(c.kind, c.type, QString::fromUtf8(c.text));
        // An invalid symbol ends the test at once, while a wrong reading below is recorded and the
        // next case still runs.
        ASSERT_TRUE(symbol.IsValid()) << symbol.Error().toStdString();
        const bool matrix = c.kind == BarcodeSymbol::Kind::Matrix;
        // A density of 0 lets the symbol fill its frame, which is square for a matrix code and
        // wide for bars.
        const QImage image = Draw(symbol, matrix ? 300 : 900, matrix ? 300 : 200, 0, AlignLeft);
        EXPECT_EQ(Decode(image, QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('-'))).toStdString(),
                  std::string(c.read));
    }
}

TEST(BarcodeSymbol, DensityAndAlignmentPlaceTheSymbol)
{
    const BarcodeSymbol symbol(BarcodeSymbol::Kind::Linear, Code128, QStringLiteral("ABCDEFGH"));
    ASSERT_TRUE(symbol.IsValid());
    struct Case {
        const char* name;
        double cpi;
        std::int32_t alignment;
        double left, width; // pixels at 300 dpi in a frame 1200 wide
    };
    // The width is characters / density * 300, cut to the frame: 8 / 4 * 300 = 600, but 8 / 1 *
    // 300 = 2400 becomes 1200. The left edge counts from the frame and not from the canvas, so
    // centring gives (1200 - 600) / 2 = 300 and right alignment 1200 - 600 = 600.
    const Case cases[] = {
        {"fills the frame without a density", 0, AlignLeft, 0, 1200},
        {"8 characters at 4 per inch: 2 inches", 4, AlignLeft, 0, 600},
        {"centred", 4, AlignCentre, 300, 600},
        {"right", 4, AlignRight, 600, 600},
        {"never wider than the frame", 1, AlignLeft, 0, 1200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QRectF box;
        Draw(symbol, 1200, 100, c.cpi, c.alignment, RGB(0, 0, 0), &box);
        EXPECT_NEAR(box.left(), c.left, 1e-9);
        EXPECT_NEAR(box.width(), c.width, 1e-9);
    }
}

TEST(BarcodeSymbol, BarsTakeTheColourAndBadTextIsReported)
{
    const BarcodeSymbol symbol(BarcodeSymbol::Kind::Linear, Code39, QStringLiteral("123"));
    const QImage image = Draw(symbol, 300, 60, 0, AlignLeft, RGB(0, 0, 200));
    int blue = 0;
    // Each exact match adds 1. Pixels blended with the white at the edge of a bar don't count,
    // hence a lower limit and not an exact number.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            blue += image.pixel(x, y) == qRgb(0, 0, 200);
    EXPECT_GT(blue, 1000);

    struct Case {
        const char* name;
        BarcodeSymbol::Kind kind;
        std::int32_t type;
        QString text;
    };
    // The last case pairs a valid symbology with a null string, so it is the missing text alone
    // that is refused.
    const Case bad[] = {
        {"letters in interleaved 2 of 5", BarcodeSymbol::Kind::Linear, Interleaved2of5, QStringLiteral("12AB")},
        {"an unknown linear type", BarcodeSymbol::Kind::Linear, 9, QStringLiteral("1")},
        {"an unknown 2D type", BarcodeSymbol::Kind::Matrix, 1, QStringLiteral("1")},
        {"no text", BarcodeSymbol::Kind::Linear, Code128, QString()},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.name);
        // Construction always yields an object. A failure shows only through IsValid and Error, so
        // callers have to ask before drawing.
        const BarcodeSymbol s(c.kind, c.type, c.text);
        EXPECT_FALSE(s.IsValid());
        EXPECT_FALSE(s.Error().isEmpty());
    }
}

} // namespace
