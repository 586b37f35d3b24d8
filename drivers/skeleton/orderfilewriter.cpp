// Checked writes of a driver's order file.
#include "drivers/skeleton/orderfilewriter.h"

#include "platform/system/codepage.h"
#include "platform/system/lasterror.h"
#include "platform/system/paths.h"

#include <QFileInfo>

bool OrderFileWriter::CreateNew(const QString& storedPath)
{
    Close();
    m_failed = false;
    m_error = 0;
    const QString local = ToLocalPath(storedPath);
    m_file.setFileName(local);
    if (m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return true;
    if (QFileInfo::exists(local))
        SetLastError(ERROR_FILE_EXISTS);
    else if (!QFileInfo(QFileInfo(local).absolutePath()).isDir())
        SetLastError(ERROR_PATH_NOT_FOUND);
    else
        SetLastError(ERROR_ACCESS_DENIED);
    return false;
}

bool OrderFileWriter::Close()
{
    if (!m_file.isOpen())
        return !m_failed;
    if (!m_file.flush() && !m_failed) {
        m_failed = true;
        m_error = ERROR_WRITE_FAULT;
    }
    m_file.close();
    if (m_failed)
        SetLastError(m_error ? m_error : ERROR_WRITE_FAULT);
    return !m_failed;
}

void OrderFileWriter::Put(const QByteArray& bytes)
{
    if (m_failed)
        return;
    if (!m_file.isOpen() || m_file.write(bytes) != bytes.size()) {
        m_failed = true;
        m_error = m_file.error() == QFileDevice::ResourceError ? ERROR_DISK_FULL : ERROR_WRITE_FAULT;
    }
}

OrderFileWriter& OrderFileWriter::WriteNewLines(int n)
{
    for (int i = 0; i < n; ++i)
        Put(QByteArrayLiteral("\r\n"));
    return *this;
}

OrderFileWriter& OrderFileWriter::Write(const QString& text)
{
    Put(QStringToAnsi(text));
    return *this;
}

OrderFileWriter& OrderFileWriter::WriteLine(const QString& text)
{
    Write(text);
    return WriteNewLines(1);
}

OrderFileWriter& OrderFileWriter::WriteQuoted(const QString& text)
{
    return Write(QLatin1Char('~') + text + QLatin1Char('~'));
}

OrderFileWriter& OrderFileWriter::WriteQuotedLine(const QString& text)
{
    WriteQuoted(text);
    return WriteNewLines(1);
}

void DiscardJobFiles(OrderFileWriter& writer, QString& tempPath, QStringList& pages)
{
    writer.Close();
    if (!tempPath.isEmpty())
        QFile::remove(ToLocalPath(tempPath));
    tempPath.clear();
    for (const QString& page : pages)
        QFile::remove(ToLocalPath(page));
    pages.clear();
}
