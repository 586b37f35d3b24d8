// The text-image clipboard block: its bytes, its round trip through QMimeData, and blocks from
// outside that are refused without reading past their end.
#include "core/textimageclip.h"

#include <QMimeData>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// A record opens with its own size as a little-endian 32-bit number, and the fill byte takes up
// the rest. The size must be at least 4 to hold that number. Different fill letters keep the
// records distinguishable after a round trip.
QByteArray RecordTextimageclip(int size, char fill)
{
    QByteArray record(size, fill);
    qToLittleEndian<std::uint32_t>(std::uint32_t(size), record.data());
    return record;
}

// The text has 11 UTF-16 units, including a carriage return and a non-ASCII letter. Two runs and
// two paragraphs are the least that lets the tests check ascending positions.
TextImageClip SampleTextimageclip()
{
    TextImageClip clip;
    clip.text = QStringLiteral("Ann\rSmith \u00E9");
    clip.runs = {{0, RecordTextimageclip(96, 'a')}, {4, RecordTextimageclip(96, 'b')}};
    clip.paragraphs = {{0, RecordTextimageclip(16, 'p')}, {3, RecordTextimageclip(16, 'q')}};
    return clip;
}

TEST(TextImageClip, BlockHasTheDocumentedLayout)
{
    const TextImageClip clip = SampleTextimageclip();
    const QByteArray block = EncodeTextImageClip(clip);
    const int n = clip.text.size();
    // The 10 fixed bytes are a zero unit of 2 after the text and two counts of 4. A run takes 4 +
    // 96 bytes and a paragraph 4 + 16, so with n = 11 the block has 22 + 10 + 200 + 40 = 272
    // bytes.
    ASSERT_EQ(block.size(), 2 * n + 10 + 100 * 2 + 20 * 2);
    EXPECT_EQ(qFromLittleEndian<char16_t>(block.constData()), u'A');
    EXPECT_EQ(qFromLittleEndian<char16_t>(block.constData() + 2 * n), 0);
    EXPECT_EQ(qFromLittleEndian<std::uint32_t>(block.constData() + 2 * n + 2), 2u);
    EXPECT_EQ(qFromLittleEndian<std::uint32_t>(block.constData() + 2 * n + 6 + 100), 4u) << "second run's start";
    EXPECT_EQ(qFromLittleEndian<std::uint32_t>(block.constData() + 2 * n + 6 + 200), 2u) << "paragraph count";
    // The second paragraph's start: past both counts, the 200 bytes of runs and the first 20-byte
    // paragraph entry.
    EXPECT_EQ(qFromLittleEndian<std::uint32_t>(block.constData() + 2 * n + 10 + 200 + 20), 3u);
}

TEST(TextImageClip, RoundTripThroughMimeData)
{
    const TextImageClip clip = SampleTextimageclip();
    QMimeData mime;
    PutTextImageClip(&mime, clip);
    EXPECT_EQ(mime.text(), clip.text);
    EXPECT_TRUE(mime.hasFormat(TextImageClipMimeType()));
    EXPECT_TRUE(TextImageClipMimeType().startsWith(QLatin1String("application/x-")));
    TextImageClip back;
    ASSERT_TRUE(GetTextImageClip(&mime, &back));
    EXPECT_TRUE(back == clip);

    // An empty clip still has to produce a block that decodes. The target holds the sample from
    // before, so decoding must replace its contents and not add to them.
    TextImageClip empty;
    QMimeData none;
    PutTextImageClip(&none, empty);
    ASSERT_TRUE(DecodeTextImageClip(none.data(TextImageClipMimeType()), &back));
    EXPECT_TRUE(back.text.isEmpty() && back.runs.empty() && back.paragraphs.empty());
}

TEST(TextImageClip, PlainTextFromAnotherProgramHasNoFormats)
{
    QMimeData mime;
    mime.setText(QStringLiteral("pasted"));
    TextImageClip clip;
    ASSERT_TRUE(GetTextImageClip(&mime, &clip));
    EXPECT_EQ(clip.text, QStringLiteral("pasted"));
    EXPECT_TRUE(clip.runs.empty());
    // With neither the block nor any text on offer, the call reports failure.
    QMimeData nothing;
    EXPECT_FALSE(GetTextImageClip(&nothing, &clip));
}

TEST(TextImageClip, MalformedBlocksAreRefused)
{
    const QByteArray good = EncodeTextImageClip(SampleTextimageclip());
    const int n = SampleTextimageclip().text.size();
    // Copies the good block and overwrites four bytes, so that each such row breaks one number and
    // leaves everything else valid.
    auto withU32 = [&](int offset, std::uint32_t value) {
        QByteArray b = good;
        qToLittleEndian(value, b.data() + offset);
        return b;
    };
    // Offsets follow the layout above: 2n + 2 is the run count, 2n + 6 the first run's start with
    // its record size 4 bytes later, and 2n + 106 the second run's start. A run count of 3 fails
    // because only 44 bytes follow the two real runs.
    const struct {
        const char* name;
        QByteArray block;
    } cases[] = {
        {"empty", QByteArray()},
        {"too short for its counts", good.left(good.size() - 1)},
        {"cut inside the text", good.left(4)},
        {"no terminating unit", QByteArray(64, 'x')},
        {"bytes past the records", good + QByteArray(1, '\0')},
        {"run count beyond the block", withU32(2 * n + 2, 0x7FFFFFFF)},
        {"run count one too many", withU32(2 * n + 2, 3)},
        {"paragraph count beyond the block", withU32(2 * n + 6 + 200, 1000000)},
        {"run beyond the text", withU32(2 * n + 6 + 100, std::uint32_t(n + 1))},
        {"runs not ascending", withU32(2 * n + 6 + 100, 0)},
        {"negative position", withU32(2 * n + 6, 0xFFFFFFFF)},
        {"record with another size", withU32(2 * n + 6 + 4, 95)},
        {"paragraph record with another size", withU32(2 * n + 10 + 200 + 4, 17)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextImageClip clip = SampleTextimageclip();
        // A marker text that a refused block must leave in place, so a decoder that writes before
        // it has checked everything is caught.
        clip.text = QStringLiteral("untouched");
        EXPECT_FALSE(DecodeTextImageClip(c.block, &clip));
        EXPECT_EQ(clip.text, QStringLiteral("untouched"));
        // In a drop, a refused block falls back to the plain text.
        QMimeData mime;
        mime.setData(TextImageClipMimeType(), c.block);
        mime.setText(QStringLiteral("plain"));
        ASSERT_TRUE(GetTextImageClip(&mime, &clip));
        EXPECT_EQ(clip.text, QStringLiteral("plain"));
        // The clip came in with the sample's two runs, so the fallback must clear them; otherwise
        // old formats would apply to the new text.
        EXPECT_TRUE(clip.runs.empty());
    }
}

} // namespace
