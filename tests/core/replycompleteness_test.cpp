// The format ends a reply body sent without its length is held to: a cut is told, a whole body or
// a fault before the end is not.
#include "core/replycompleteness.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// Encodes a small filled picture in memory, so the cuts below are made in genuine PNG and JPEG
// bytes. The buffer writes straight into the returned array and needs no file.
QByteArray Encoded(const char* format)
{
    QImage picture(6, 4, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes;
}

} // namespace

TEST(ReplyCompleteness, ACutIsToldByTheFormatsEnd)
{
    const QByteArray png = Encoded("PNG");
    const QByteArray jpeg = Encoded("JPEG");
    // These are only the beginnings of the messages and are compared with startsWith, so a message
    // may go on with details.
    const QString xmlCut = QStringLiteral("it ends inside its XML document");
    const QString jsonCut = QStringLiteral("it ends inside its JSON text");
    const QString pngCut = QStringLiteral("it ends before its PNG picture's end chunk");
    const QString jpegCut = QStringLiteral("it ends before its JPEG picture's end marker");
    // A fault that more bytes could not mend is not a cut: the wrong end tag in <a></b> and the x
    // after a complete JSON object both give no reason. The PNG loses one byte, which already
    // breaks its last chunk, and the JPEG loses the two bytes of its end marker. The half PNG
    // under a general type shows that the bytes themselves are looked at, and the 100 x characters
    // show that an image type alone proves nothing.
    const struct {
        const char* name;
        QByteArray type;
        QByteArray body;
        QString reason; // the start of it; empty: whole, or not for this check to judge
    } cases[] = {
        {"whole XML", "text/xml; charset=utf-8", "<a><b/></a>", {}},
        {"XML cut in a tag", "text/xml", "<a><b", xmlCut},
        {"XML cut before its last end tag", "application/xml", "<a>text</a", xmlCut},
        {"XML of another fault", "text/xml", "<a></b>", {}},
        {"whole JSON", "application/json", R"({"a":[1,{"b":"c"}]})", {}},
        {"JSON cut in a string", "application/json", R"({"a":"Compl)", jsonCut},
        {"JSON cut in an array", "application/json", R"({"a":[1,{"b":2})", jsonCut},
        {"JSON cut in a literal", "application/json", R"({"a":tru)", jsonCut},
        {"JSON cut after a number", "application/json", R"({"a":1.5)", jsonCut},
        {"JSON with garbage after it", "application/json", R"({"a":1} x)", {}},
        {"no JSON at all", "application/json", "hello", {}},
        {"whole PNG", "image/png", png, {}},
        {"PNG cut", "image/png", png.left(png.size() - 1), pngCut},
        {"PNG known by its bytes", "application/octet-stream", png.left(png.size() / 2), pngCut},
        {"whole JPEG", "image/jpeg", jpeg, {}},
        {"JPEG cut", "image/jpeg", jpeg.left(jpeg.size() - 2), jpegCut},
        {"a picture type over other bytes", "image/jpeg", QByteArray(100, 'x'), {}},
        {"text has no end of its own", "text/plain", "some", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString reason = ReplyCutShortReason(c.type, c.body);
        if (c.reason.isEmpty())
            EXPECT_TRUE(reason.isEmpty()) << reason.toStdString();
        else
            EXPECT_TRUE(reason.startsWith(c.reason)) << reason.toStdString();
        // A picture's check from its ends alone, the body passed through in uneven pieces.
        ReplyEnds ends;
        // Pieces of 7 bytes make an end marker fall across two pieces at times. The 100-byte body,
        // for example, gives 14 full pieces and a last one of 2 bytes, so the ends must be
        // gathered over several calls. mid() shortens the last piece by itself.
        for (int at = 0; at < c.body.size(); at += 7)
            ends.add(c.body.mid(at, 7));
        EXPECT_EQ(ends.size(), c.body.size());
        const bool picture = c.reason == pngCut || c.reason == jpegCut;
        // A cut picture must give exactly the message of the whole-body check. Cut XML and JSON
        // give an empty string here, because this check judges pictures only.
        EXPECT_EQ(PictureCutShortReason(c.type, ends), picture ? reason : QString());
    }
}
