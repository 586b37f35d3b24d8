// QxFile: a lone carriage return becomes a line feed before Qt's text mode drops the others.
#include "core/qx/qxfile.h"

#include "platform/system/fileops.h"

QxFile::QxFile(const QString& name) : QFile(name) {}

bool QxFile::open(QIODevice::OpenMode mode)
{
    m_mode = mode;
    m_hasPending = false;
    // A folder, pipe or device is refused before the open, which would wait on a pipe.
    const HRESULT type = CheckFileType(fileName());
    if (FAILED(type)) {
        setErrorString(FileTypeErrorText(type, fileName()));
        return false;
    }
    return QFile::open(mode);
}

bool QxFile::seek(qint64 position)
{
    m_hasPending = false;
    return QFile::seek(position);
}

qint64 QxFile::readData(char* data, qint64 maximum)
{
    if (maximum <= 0)
        return QFile::readData(data, maximum);
    qint64 count = 0;
    if (m_hasPending) {
        data[0] = m_pending;
        m_hasPending = false;
        count = 1;
    }
    if (count < maximum) {
        const qint64 more = QFile::readData(data + count, maximum - count);
        if (more < 0 && count == 0)
            return more;
        count += qMax<qint64>(0, more);
    }
    if (count <= 0 || !(m_mode & QIODevice::Text))
        return count;
    for (qint64 i = 0; i < count; ++i) {
        if (data[i] != '\r')
            continue;
        bool lineFeedFollows;
        if (i + 1 < count) {
            lineFeedFollows = data[i + 1] == '\n';
        } else {
            // Peek the next byte of the file and keep it for the next read; none is no line feed.
            char next = 0;
            if (QFile::readData(&next, 1) == 1) {
                m_pending = next;
                m_hasPending = true;
            }
            lineFeedFollows = m_hasPending && next == '\n';
        }
        if (!lineFeedFollows)
            data[i] = '\n';
    }
    return count;
}
