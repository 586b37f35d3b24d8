// The export text writer on a plain file descriptor, buffered.
#include "exchange/export/exporttextwriter.h"

#include "core/myexception.h"
#include "platform/system/codepage.h"
#include "platform/system/lasterror.h"
#include "platform/system/messagetext.h"
#include "platform/system/paths.h"
#include "platform/ui/messagebox.h"

#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void ShowLastSystemError()
{
    const HRESULT hr = HRESULT_FROM_WIN32(GetLastError());
    const QString text = SystemMessageTextFor(hr);
    AfxMessageBox(text.isEmpty() ? FormatHResultText(hr) : text, MB_OK | MB_ICONERROR);
}

bool WriteAllBytes(int file, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(file, data, size_t(size));
        if (n < 0) {
            SetLastErrorFromErrno();
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

} // namespace

ExportTextWriter::~ExportTextWriter()
{
    Discard();
}

QString ExportTextWriter::PartialPath(const QString& path)
{
    return path + QStringLiteral(".part");
}

bool ExportTextWriter::Open(const QString& path, bool utf8)
{
    Discard();
    m_probe = false;
    m_utf8 = utf8;
    m_failed = false;
    m_target = QFile::encodeName(ToLocalPath(path));
    m_partial = QFile::encodeName(ToLocalPath(PartialPath(path)));
    // The lines go to a temporary name and take the file's own at Close: a run killed in flight
    // leaves no cut text file among the pictures, and the next run writes over what it left. A
    // target that is a device or a pipe is written in place: a rename would replace it.
    struct stat st {};
    m_inPlace = ::stat(m_target.constData(), &st) == 0 && !S_ISREG(st.st_mode);
    if (m_inPlace) {
        m_file = ::open(m_target.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    } else {
        ::unlink(m_partial.constData());
        m_file = ::open(m_partial.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    }
    if (m_file < 0) {
        SetLastErrorFromErrno();
        ShowLastSystemError();
        return false;
    }
    if (utf8 && !WriteAllBytes(m_file, "\xEF\xBB\xBF", 3)) {
        ShowLastSystemError();
        Discard();
        return false;
    }
    return true;
}

void ExportTextWriter::Discard()
{
    if (m_file < 0)
        return;
    ::close(m_file);
    m_file = -1;
    m_pending.clear();
    if (!m_inPlace)
        ::unlink(m_partial.constData());
}

void ExportTextWriter::Probe()
{
    Close();
    m_utf8 = false;
    m_probe = true;
    m_unheld.clear();
    m_unheldSeen.clear();
}

void ExportTextWriter::WriteText(const QString& text)
{
    if (m_probe) {
        if (!AnsiHoldsText(text) && !m_unheldSeen.contains(text)) {
            m_unheldSeen.insert(text);
            m_unheld << text;
        }
        return;
    }
    if (m_file < 0)
        return;
    m_pending += m_utf8 ? text.toUtf8() : QStringToAnsi(text);
    if (m_pending.size() >= 1 << 16)
        Flush();
}

void ExportTextWriter::WriteChar(QChar c)
{
    if (m_file < 0 && !m_probe)
        return;
    if (c.unicode() <= 127) {
        if (!m_probe)
            m_pending += char(c.unicode());
    } else
        WriteText(QString(c));
}

void ExportTextWriter::Flush()
{
    if (m_file >= 0 && !m_pending.isEmpty() && !m_failed && !WriteAllBytes(m_file, m_pending.constData(), m_pending.size())) {
        // A text file cut short must not pass for a finished export.
        m_failed = true;
        ShowLastSystemError();
    }
    m_pending.clear();
}

void ExportTextWriter::Close()
{
    if (m_file < 0)
        return;
    Flush();
    const auto fail = [this] {
        SetLastErrorFromErrno();
        m_failed = true;
        ShowLastSystemError();
    };
    if (!m_inPlace && !m_failed && ::fsync(m_file) != 0)
        fail();
    if (::close(m_file) != 0 && !m_failed)
        fail();
    m_file = -1;
    if (m_inPlace)
        return;
    if (!m_failed && ::rename(m_partial.constData(), m_target.constData()) != 0)
        fail();
    if (m_failed)
        ::unlink(m_partial.constData());
}
