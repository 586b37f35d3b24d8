// The text file an export writes: UTF-8 with its signature or the ANSI code page.
#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

class ExportTextWriter {
public:
    ExportTextWriter() = default;
    ExportTextWriter(const ExportTextWriter&) = delete;
    ExportTextWriter& operator=(const ExportTextWriter&) = delete;
    ~ExportTextWriter();

    // Starts the file under its partial name (PartialPath), in place of one an earlier run left
    // (a device or pipe is written in place); a file that cannot be made is told with the
    // system's text.
    bool Open(const QString& path, bool utf8);
    // The name a file is written under until Close puts it in place.
    static QString PartialPath(const QString& path);
    bool IsOpen() const { return m_file >= 0; }
    void WriteText(const QString& text);
    void WriteChar(QChar c);
    void WriteNumber(int n) { WriteText(QString::number(n)); }
    // Puts the whole file in place of any file of its name; after a failed write it only
    // removes what was written.
    void Close();
    // Removes what was written; the file of the name stays as it was. A writer destroyed
    // without Close does this.
    void Discard();
    // From here on the writer writes no file and keeps, once each in the order met, the texts the
    // ANSI code page cannot hold: what an ANSI file of the same writes would lose.
    void Probe();
    const QStringList& UnheldTexts() const { return m_unheld; }
    bool IsUtf8() const { return m_utf8; }
    // Whether a write failed (a full disk); the first failure is told with the system's text.
    bool Failed() const { return m_failed; }

private:
    void Flush();

    bool m_utf8 = false;
    int m_file = -1;
    QByteArray m_target;
    QByteArray m_partial;
    bool m_inPlace = false;
    bool m_failed = false;
    QByteArray m_pending;
    bool m_probe = false;
    QStringList m_unheld;
    QSet<QString> m_unheldSeen;
};
