// OrderFileWriter: the order or job file a driver writes, text in the ANSI code page with CR LF
// line ends. Every write is checked: the first failure is kept, so that the end of the job can
// report a broken file instead of handing it to the device.
#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

class OrderFileWriter {
public:
    OrderFileWriter() = default;
    ~OrderFileWriter() { Close(); }
    OrderFileWriter(const OrderFileWriter&) = delete;
    OrderFileWriter& operator=(const OrderFileWriter&) = delete;

    // Creates a new file at the stored path (it must not exist yet), closing any open one. False
    // with the last error set: ERROR_FILE_EXISTS when it exists.
    bool CreateNew(const QString& storedPath);
    bool IsOpen() const { return m_file.isOpen(); }
    // Closes the file; false when a write failed or the close did (the last error set).
    bool Close();
    // Whether every write so far succeeded.
    bool Good() const { return !m_failed; }

    OrderFileWriter& WriteNewLines(int n = 1);
    OrderFileWriter& Write(const QString& text);
    OrderFileWriter& WriteLine(const QString& text);
    // "~", the text, "~".
    OrderFileWriter& WriteQuoted(const QString& text);
    OrderFileWriter& WriteQuotedLine(const QString& text);

private:
    void Put(const QByteArray& bytes);

    QFile m_file;
    bool m_failed = false;
    unsigned m_error = 0;
};

// What a failed job leaves goes: the writer is closed, its file under the temporary name (stored
// paths) removed and the name cleared, and every page file removed.
void DiscardJobFiles(OrderFileWriter& writer, QString& tempPath, QStringList& pages);
