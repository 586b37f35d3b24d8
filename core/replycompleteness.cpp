// Format ends of the reply bodies the program takes without a told length.
#include "core/replycompleteness.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QXmlStreamReader>

namespace {

constexpr int kReplyEndBytes = 16;
const QByteArray kReplyPngSignature("\x89PNG\r\n\x1a\n", 8);
// The empty IEND chunk with its CRC, which every PNG ends with.
const QByteArray kReplyPngEnd("\0\0\0\0IEND\xae\x42\x60\x82", 12);
const QByteArray kReplyJpegStart("\xff\xd8\xff", 3);
const QByteArray kReplyJpegEnd("\xff\xd9", 2);

enum class ReplyFormat { None, Xml, Json, Jpeg, Png };

ReplyFormat ReplyFormatOf(const QByteArray& contentType, const QByteArray& head)
{
    const int parameters = contentType.indexOf(';');
    const QByteArray type = (parameters < 0 ? contentType : contentType.left(parameters)).trimmed().toLower();
    if (type.endsWith("xml"))
        return ReplyFormat::Xml;
    if (type.endsWith("json"))
        return ReplyFormat::Json;
    // A picture is known by its first bytes: a body that does not start as one is no picture whose
    // end could be missing, whatever its type says.
    if (head.startsWith(kReplyJpegStart))
        return ReplyFormat::Jpeg;
    if (head.startsWith(kReplyPngSignature))
        return ReplyFormat::Png;
    return ReplyFormat::None;
}

QString PictureEndReason(ReplyFormat format, const QByteArray& tail)
{
    if (format == ReplyFormat::Jpeg && !tail.endsWith(kReplyJpegEnd))
        return QStringLiteral("it ends before its JPEG picture's end marker");
    if (format == ReplyFormat::Png && !tail.endsWith(kReplyPngEnd))
        return QStringLiteral("it ends before its PNG picture's end chunk");
    return QString();
}

} // namespace

void ReplyEnds::add(const QByteArray& bytes)
{
    if (m_head.size() < kReplyEndBytes)
        m_head += bytes.left(kReplyEndBytes - m_head.size());
    m_tail = (m_tail + bytes.right(kReplyEndBytes)).right(kReplyEndBytes);
    m_size += bytes.size();
}

QString ReplyCutShortReason(const QByteArray& contentType, const QByteArray& body)
{
    switch (ReplyFormatOf(contentType, body.left(kReplyEndBytes))) {
    case ReplyFormat::Xml: {
        // Only an end inside the document is a cut: other faults are the reader's to report.
        QXmlStreamReader reader(body);
        while (!reader.atEnd())
            reader.readNext();
        if (reader.error() == QXmlStreamReader::PrematureEndOfDocumentError)
            return QStringLiteral("it ends inside its XML document (line %1, column %2)")
                .arg(reader.lineNumber())
                .arg(reader.columnNumber());
        return QString();
    }
    case ReplyFormat::Json: {
        QJsonParseError error;
        QJsonDocument::fromJson(body, &error);
        if (error.error == QJsonParseError::NoError)
            return QString();
        // Cut inside a string, an object or an array, or in a value at the very end ("tru"); a
        // fault before the end is the reader's to report.
        const QByteArray text = body.trimmed();
        const bool unterminated = error.error == QJsonParseError::UnterminatedObject
            || error.error == QJsonParseError::UnterminatedArray || error.error == QJsonParseError::UnterminatedString;
        const bool endless = error.error != QJsonParseError::GarbageAtEnd && (text.startsWith('{') || text.startsWith('['))
            && (error.offset >= text.size() || !(text.endsWith('}') || text.endsWith(']')));
        if (unterminated || endless)
            return QStringLiteral("it ends inside its JSON text (at byte %1)").arg(body.size());
        return QString();
    }
    case ReplyFormat::Jpeg:
        return PictureEndReason(ReplyFormat::Jpeg, body.right(kReplyEndBytes));
    case ReplyFormat::Png:
        return PictureEndReason(ReplyFormat::Png, body.right(kReplyEndBytes));
    case ReplyFormat::None:
        break;
    }
    return QString();
}

QString PictureCutShortReason(const QByteArray& contentType, const ReplyEnds& ends)
{
    const ReplyFormat format = ReplyFormatOf(contentType, ends.head());
    return format == ReplyFormat::Jpeg || format == ReplyFormat::Png ? PictureEndReason(format, ends.tail()) : QString();
}
