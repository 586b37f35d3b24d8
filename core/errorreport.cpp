// Error texts, the error boxes and the internal error report.
#include "core/errorreport.h"

#include "core/filenameparts.h"
#include "platform/registry/profile.h"
#include "platform/registry/registry.h"
#include "platform/system/messagetext.h"
#include "platform/system/userfolders.h"
#include "platform/ui/userinterface.h"

#include <QDateTime>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
// Turns exceptions and COM errors into captions and messages, shows them in boxes, and records
// internal errors in a file on the desktop. A COM error's texts come from its error information
// and the registry, with fallbacks for whatever stays empty. A failure while saving is worded for
// the user and passed on to the general internal report, which appends to the file before it shows
// anything.
QString DefaultValueOf(const QString& subKey)
{
    if (subKey.isEmpty())
        return QString();
    RegistryKey key(HKEY_CLASSES_ROOT, subKey);
    return key.isValid() ? key.readString(QString()) : QString();
}

// Puts the interface id and the code in one searchable string, in upper-case hex: a null id with
// 0x80040201 gives #{00000000-0000-0000-0000-000000000000}#80040201#.
QString GuidErrorForm(const GUID& g, HRESULT hr)
{
    return QString::asprintf("#{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}#%08X#", g.Data1, g.Data2, g.Data3,
                             g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6],
                             g.Data4[7], static_cast<unsigned>(hr));
}

// A single write may accept only part of the bytes, so the loop advances until none are left. An
// interrupted call is retried; any other error, or a write of nothing, ends it with false.
bool WriteAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        left -= n;
    }
    return true;
}

// Appends one entry; a failure only drops the entry.
void AppendReport(const QString& path, const QString& details) noexcept
{
    try {
        // The entry is built in full before the file is opened, so a failure while building it
        // creates no file.
        const QByteArray entry = QStringLiteral("--- %1 --- Internal Error ---\n")
                                     .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")))
                                     .toUtf8()
                                 + details.toUtf8() + '\n';
        // O_APPEND puts each write at the current end of the file even when others have added to
        // it, and O_CLOEXEC keeps the descriptor out of programs started meanwhile.
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0)
            return;
        // Writers in other processes wait, so entries never interleave.
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        // The lock is held until the descriptor is closed below, so it covers an entry that takes
        // several writes.
        WriteAll(fd, entry);
        ::close(fd);
    } catch (...) {
    }
}
} // namespace

ComErrorText GetComErrorText(const ComError& error)
{
    ComErrorText text;
    // Attach takes over the reference it is given without adding another, so the smart pointer's
    // release balances it.
    ComPtr<IErrorInfo> info = ComPtr<IErrorInfo>::Attach(error.ErrorInfo());
    GUID guid = GUID_NULL;
    if (info) {
        const QString source = error.Source();
        // The source is tried as a class name first and then as a class id under CLSID; the key's
        // default value is the friendly name.
        text.caption = DefaultValueOf(source);
        if (text.caption.isEmpty() && !source.isEmpty())
            text.caption = DefaultValueOf(QStringLiteral("CLSID\\") + source);
        // The imaging engine is built into the program, not a server registered apart: its class
        // names have no friendly names, and its errors take the program's own title.
        if (text.caption.isEmpty() && !source.startsWith(QLatin1String("zorImage.")))
            text.caption = source;
        text.message = error.Description();
        // A failed call must not leave a partial id for the fallback text below.
        if (FAILED(info->GetGUID(&guid)))
            guid = GUID_NULL;
    }
    // Without a description, an interface's own code gets the id form, since its meaning depends
    // on the interface; other codes get the system text, then the error's own message.
    if (text.message.isEmpty()) {
        if (IsItfOwnCode(error.Error()))
            text.message = GuidErrorForm(guid, error.Error());
        else {
            // The system text's insert has no name here: the sentence without it.
            const QString system = SystemMessageTextFor(error.Error());
            text.message = system.isEmpty() ? error.ErrorMessage() : system;
        }
    }
    return text;
}

QString GetUnexpectedErrorText()
{
    QString text = SystemMessageTextRaw(STG_E_UNKNOWN);
    // Everything from the first NUL on is cut; if nothing remains, the fixed sentence stands in.
    const int nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text.truncate(nul);
    return text.isEmpty() ? QStringLiteral("An unexpected error occurred") : text;
}

void ReportStdException(const std::exception& error)
{
    QString text = QString::fromUtf8(error.what());
    // An exception with an empty text would otherwise show an empty box.
    if (text.isEmpty())
        text = GetUnexpectedErrorText();
    AfxMessageBox(text, kErrorBoxFlags);
}

void ReportComError(const ComError& error)
{
    const ComErrorText text = GetComErrorText(error);
    AfxMessageBox(text.message, kErrorBoxFlags, text.caption);
}

void ReportUnexpectedError() { AfxMessageBox(GetUnexpectedErrorText(), kErrorBoxFlags); }

QString SupportAddress()
{
    return GetProfileString(QStringLiteral("Support"), QStringLiteral("Email"), QStringLiteral("support@orvanta.example"));
}

int ReportSaveInternalError(const char* file, int line, const QString& text)
{
    const QString title = AfxGetAppName();
    const QString fileName = title + QStringLiteral(" Internal Error.txt");
    // Gives the form "name.cpp(120): text", with only the name part of the source path.
    const QString details = QStringLiteral("%1(%2): %3").arg(QString::fromUtf8(SourceFileNamePart(file))).arg(line).arg(text);
    const QString message = QStringLiteral("Sorry! An internal error occurred saving this file.\n\nThe information below "
                                           "has been saved to `")
                            + fileName + QStringLiteral("' on your Desktop. Please email this to ") + SupportAddress()
                            + QStringLiteral(" asap.\n\nYou should do File - Save to try again as soon as possible.");
    return ReportInternalError(title, message, details, fileName);
}

int ReportInternalError(const QString& caption, const QString& message, const QString& details,
                        const QString& fileName)
{
    const QString desktop = DesktopFolder();
    // The name is one file in that folder, never a path.
    QString name = fileName;
    // "a/b.txt" becomes "a_b.txt". The names "." and ".." contain no slash but mean folders, so
    // they are refused below.
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    // Written before the report is shown, so the details are already on disk while the user reads
    // it. Without a usable folder or name, the report is still shown.
    if (!desktop.isEmpty() && !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String(".."))
        AppendReport(desktop + QLatin1Char('/') + name, details);
    return GetUserInterface().ShowBugReport(caption, message, details);
}
