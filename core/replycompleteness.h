// Whether a reply body that came without a told length is whole by its own format's end.
#pragma once

#include <QByteArray>
#include <QString>

// Qt takes some malformed chunk-size lines of a chunked reply for the last chunk and reports the
// short body as a success; a body sent until the connection closes is as blind to a cut. Such a
// body is checked against the end its format has: an XML document's last end tag, a JSON text's
// last bracket, a JPEG's end-of-image marker, a PNG's end chunk.

// The first and last bytes of a body passed through in pieces: all a picture's check needs.
class ReplyEnds {
public:
    void add(const QByteArray& bytes);
    const QByteArray& head() const { return m_head; }
    const QByteArray& tail() const { return m_tail; }
    qint64 size() const { return m_size; }

private:
    QByteArray m_head;
    QByteArray m_tail;
    qint64 m_size = 0;
};

// Why the body stops before its format's end ("it ends inside its XML document", ...): XML and
// JSON are known by the content type, JPEG and PNG by their first bytes. Empty when whole or of a
// format with no end of its own.
QString ReplyCutShortReason(const QByteArray& contentType, const QByteArray& body);
// The same for a picture whose ends alone were kept.
QString PictureCutShortReason(const QByteArray& contentType, const ReplyEnds& ends);
