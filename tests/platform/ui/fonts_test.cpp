// The letters of a lab's subject files as the widgets draw them: each finds a font that holds its
// glyph through Qt's own fallback (fontconfig), so none is drawn as the missing-glyph box.
#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QGlyphRun>
#include <QRawFont>
#include <QStringList>
#include <QTextLayout>
#include <QVector>
#include <gtest/gtest.h>

namespace {

// The glyphs the application's font draws the text with, and the families they come from.
struct Drawn {
    int glyphs = 0;
    int boxes = 0;
    QStringList families;
};

Drawn Draw(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(100000);
    layout.endLayout();
    Drawn drawn;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        drawn.families << run.rawFont().familyName();
        for (quint32 glyph : run.glyphIndexes()) {
            ++drawn.glyphs;
            // Glyph 0 is every font's missing-glyph box.
            if (glyph == 0)
                ++drawn.boxes;
        }
    }
    return drawn;
}

TEST(Fonts, TheLettersOfSubjectFilesAreDrawnWithTheirGlyphsNotBoxes)
{
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"Latin with accents", "Zo\u00eb M\u00fcller-\u0141\u00f3d\u017a"},
        {"Greek and Cyrillic", "\u03a4\u03ac\u03be\u03b7 \u0394 \u0416\u0443\u043a"},
        {"Chinese", "\u5b66\u751f \u5f20\u4f1f \u6797\u96c5\u5a77 \u9ec3\u570b\u5f37"},
        {"Japanese", "\u3072\u3089\u304c\u306a \u30ab\u30bf\u30ab\u30ca \u5c71\u7530"},
        {"Korean", "\ud55c\uad6d\uc5b4 \uae40\ubbfc\uc900"},
        {"symbols", "\u2713 \u2605 \u2192 \u00a7 \u20ac"},
        // Past the basic plane: emoji of names and notes, and letter-like symbols.
        {"emoji", "\U0001F600 \U0001F393 \U0001F4F7 \U0001F31F \U0001F44D"},
        {"symbols past the basic plane", "\U0001D11E \U0001D538 \U0001F3B5"},
    };
    for (const QFont& font : {QApplication::font(), QFont(QStringLiteral("Liberation Sans"), 10)}) {
        SCOPED_TRACE(QFontInfo(font).family().toStdString());
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const Drawn drawn = Draw(QString::fromUtf8(c.text), font);
            EXPECT_GT(drawn.glyphs, 0);
            EXPECT_EQ(drawn.boxes, 0) << "drawn with " << drawn.families.join(QStringLiteral(", ")).toStdString();
        }
    }
}

} // namespace
