// InstallSharedControl: who owns the registered classes, whether the registered copy is older,
// where the copy goes, replacing it and registering the new one.
#include "lutctl/install.h"

#include "lutctl/interface/lutinterfaces.h"
#include "lutctl/version.h"
#include "platform/com/activation.h"
#include "platform/registry/registry.h"
#include "platform/system/lasterror.h"
#include "platform/system/messagetext.h"
#include "platform/system/paths.h"
#include "platform/ui/messagebox.h"

#include <QByteArray>
#include <QFile>
#include <QProcessEnvironment>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gradix {

namespace {

// Installs the running library as the shared copy when none is registered or the registered one is
// its own and older. QueryClassServers reads who serves the two classes, and the longer
// InstallSharedControl works from those records. It fixes a target path, deletes what is there,
// makes the folders, copies and registers, in that order, since each step relies on the one
// before. Registry paths pass through ToLocalPath before a file call; runningFile is used as a
// local path as it stands. File errors travel as Win32 codes and leave as HRESULTs.
const char* const kCaption = "Quorbis LUT Controls Installation";
const char* const kFileName = "Gradix.ocx";
const char* const kCheckFailed =
    "An unexpected error occured checking whether the Quorbis LUT components need to be install or updated. ";
constexpr DWORD ERROR_UNSUPPORTED_TYPE = 1630;

class Installer {
public:
    explicit Installer(InstallMessages messages) : m_show(messages == InstallMessages::Show) {}

    // The box's answer; without messages the default (OK).
    int Show(const QString& text, UINT flags = MB_OK | MB_ICONWARNING) const
    {
        // The silent answer is OK, so the question about forcing an update after a registry error
        // counts as agreed.
        if (!m_show)
            return IDOK;
        return SystemMessageBox(QString::fromLatin1(kCaption), text, flags | MB_TASKMODAL | MB_SETFOREGROUND);
    }

private:
    bool m_show;
};

// The system's text for an error, without trailing white space, or "WIN32 error N.".
QString SystemText(DWORD error)
{
    QString text = SystemMessageTextFor(HRESULT_FROM_WIN32(error));
    if (text.isNull())
        return QStringLiteral("WIN32 error %1.").arg(error);
    while (!text.isEmpty() && (text.back() == QLatin1Char(' ') || text.back() == QLatin1Char('\t') ||
                               text.back() == QLatin1Char('\r') || text.back() == QLatin1Char('\n')))
        text.chop(1);
    return text;
}

// Takes the HRESULT as it is, where SystemText wraps a Win32 code first. Without a text the number
// shows as unsigned decimal: 0x80004005 gives 2147500037.
QString SystemTextOf(HRESULT hr)
{
    QString text = SystemMessageTextFor(hr);
    if (text.isNull())
        return QStringLiteral("WIN32 error %1.").arg(DWORD(hr));
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

HRESULT Hr(DWORD error) { return HRESULT_FROM_WIN32(error); }

// Counts up to and including the last separator or colon, so a file name can be appended directly
// to that many characters: C:\Dir\a.ocx gives 7, C:a.ocx gives 2, a bare a.ocx gives 0.
int DirectoryLength(const QString& path)
{
    for (int i = path.size() - 1; i >= 0; --i) {
        if (path[i] == QLatin1Char('\\') || path[i] == QLatin1Char('/') || path[i] == QLatin1Char(':'))
            return i + 1;
    }
    return 0;
}

// Opens the class key and looks through six kinds of server entry. A class whose key does not open
// carries the error in result; the caller takes ERROR_FILE_NOT_FOUND there as not registered. An
// entry that is missing or has no usable text is passed over. Another error is recorded and ends
// the search, and what was found so far is kept.
ClassServers QueryClass(HKEY clsidRoot, REFCLSID clsid)
{
    ClassServers servers;
    HKEY classKey = nullptr;
    const LONG opened = RegOpenKeyEx(clsidRoot, GuidToString(clsid).toUpper(), &classKey);
    if (opened != ERROR_SUCCESS) {
        servers.result = DWORD(opened);
        return servers;
    }
    static const char* const kEntries[] = {"InprocServer",   "InprocHandler",   "LocalServer",
                                           "InprocServer32", "InprocHandler32", "LocalServer32"};
    for (const char* entry : kEntries) {
        HKEY sub = nullptr;
        const LONG rc = RegOpenKeyEx(classKey, QString::fromLatin1(entry), &sub);
        if (rc == LONG(ERROR_FILE_NOT_FOUND))
            continue;
        if (rc != ERROR_SUCCESS) {
            servers.result = DWORD(rc);
            break;
        }
        DWORD type = REG_NONE;
        QByteArray data;
        const LONG read = RegQueryValueEx(sub, QString(), &type, &data);
        RegCloseKey(sub);
        if (read == LONG(ERROR_FILE_NOT_FOUND))
            continue;
        if (read != ERROR_SUCCESS) {
            servers.result = DWORD(read);
            break;
        }
        // Only texts count, taken as they stand (not expanded).
        if (type != REG_SZ && type != REG_EXPAND_SZ)
            continue;
        const QString value = RegBytesToString(data);
        if (value.isEmpty())
            continue;
        // The 32-bit in-process entry is the one this library can replace. Any of the other five
        // marks the class as served by something else, which makes an unforced installation stop
        // with S_FALSE.
        if (qstrcmp(entry, "InprocServer32") == 0) {
            servers.hasInproc32 = true;
            servers.path = value;
            servers.directoryLength = DirectoryLength(value);
            servers.fileName = value.mid(servers.directoryLength);
        } else {
            servers.otherServer = true;
        }
    }
    RegCloseKey(classKey);
    return servers;
}

// Expands %NAME% references of the environment; an unknown name stays as written.
QString ExpandEnvironment(const QString& text)
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        // A reference needs a closing sign with at least one character between, so %% and a lone %
        // are copied as they are. After an unknown name the scan moves on by one character, and
        // its closing sign may open the next reference: in %A%B% with B alone known, the result is
        // %A followed by B's value.
        const int end = text[i] == QLatin1Char('%') ? text.indexOf(QLatin1Char('%'), i + 1) : -1;
        if (end > i + 1 && env.contains(text.mid(i + 1, end - i - 1))) {
            out += env.value(text.mid(i + 1, end - i - 1));
            i = end;
        } else {
            out += text[i];
        }
    }
    return out.left(2048);
}

bool DropTrailingSeparator(QString& folder)
{
    if (!folder.isEmpty() && IsPathSeparator(folder.back())) {
        folder.chop(1);
        return true;
    }
    return false;
}

// Whether another open of the file holds a lock on it (the file is in use).
bool LockedByOther(const QByteArray& local)
{
    // A file that cannot be opened counts as not locked; the unlink that follows then reports the
    // real error.
    const int fd = ::open(local.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock probe {};
    // Asking about a write lock finds read locks as well. With length 0 the probe covers the whole
    // file, and the kernel sets F_UNLCK when nothing conflicts.
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    const bool locked = ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    ::close(fd);
    return locked;
}

// Deletes the file: ERROR_SUCCESS, or the Win32 error.
DWORD DeleteTarget(const QString& target)
{
    // unlink succeeds on a file that others hold open, so a lock is looked for first to get the
    // sharing violation a Windows delete would give.
    const QByteArray local = QFile::encodeName(ToLocalPath(target));
    if (LockedByOther(local))
        return ERROR_SHARING_VIOLATION;
    if (::unlink(local.constData()) == 0)
        return ERROR_SUCCESS;
    return Win32ErrorFromErrno(errno);
}

DWORD CreateDirectoryPath(const QString& target)
{
    const int dirLength = DirectoryLength(target);
    const QString directory = target.left(dirLength);
    int start = 0;
    // From the first separator after a drive prefix (letter, colon, separator) on.
    if (directory.size() >= 3 && directory[0].isLetter() && directory[1] == QLatin1Char(':') && IsPathSeparator(directory[2]))
        start = 3;
    // Each separator ends a prefix to create, parents first: for C:\A\B\a.ocx these are C:\A and
    // C:\A\B. An existing folder is not an error, and a leading separator is skipped because no
    // name stands before it.
    for (int i = start; i < directory.size(); ++i) {
        if (!IsPathSeparator(directory[i]) || i == 0)
            continue;
        const QByteArray local = QFile::encodeName(ToLocalPath(directory.left(i)));
        if (::mkdir(local.constData(), 0755) != 0 && errno != EEXIST)
            return Win32ErrorFromErrno(errno);
    }
    return ERROR_SUCCESS;
}

// Copies source to target, failing when the target exists.
DWORD CopyFailIfExists(const QString& source, const QString& target)
{
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return Win32ErrorFromErrno(errno);
    const int out = ::open(QFile::encodeName(ToLocalPath(target)).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0755);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        return error == EEXIST ? DWORD(ERROR_FILE_EXISTS) : Win32ErrorFromErrno(error);
    }
    char buffer[65536];
    DWORD result = ERROR_SUCCESS;
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            result = Win32ErrorFromErrno(errno);
            break;
        }
        // write may take fewer bytes than asked, so the rest is offered again until the block is
        // out.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer + done, size_t(n - done));
            if (w < 0) {
                result = Win32ErrorFromErrno(errno);
                break;
            }
            done += w;
        }
        if (result != ERROR_SUCCESS)
            break;
    }
    // Some file systems report a failed write only at close, so its result counts unless an
    // earlier error is already held.
    if (::close(out) != 0 && result == ERROR_SUCCESS)
        result = Win32ErrorFromErrno(errno);
    ::close(in);
    return result;
}

// Compares field by field, the first difference deciding: a high version half of 0x00060001 beats
// 0x00060000 whatever the low halves hold. The date counts only between equal versions. With both
// equal, the last line tests whether the masked flags differ, not which is greater, so it answers
// the same whichever of the two files is running.
bool Newer(const FixedFileInfo& running, const FixedFileInfo& registered)
{
    if (running.fileVersionMS != registered.fileVersionMS)
        return running.fileVersionMS > registered.fileVersionMS;
    if (running.fileVersionLS != registered.fileVersionLS)
        return running.fileVersionLS > registered.fileVersionLS;
    if (running.fileDateMS != registered.fileDateMS)
        return running.fileDateMS > registered.fileDateMS;
    if (running.fileDateLS != registered.fileDateLS)
        return running.fileDateLS > registered.fileDateLS;
    return (running.fileFlags & running.fileFlagsMask) != (registered.fileFlags & registered.fileFlagsMask);
}

} // namespace

// Looks for CommonFilesDir, and when that value is missing builds the path from ProgramFilesDir. A
// value that is present but unsupported or too short is an error and does not lead to the
// fallback. On failure folder is left unchanged; on success one trailing separator has been
// removed, so the caller adds its own.
DWORD ResolveCommonFilesDir(QString* folder)
{
    const QString keyPath = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion");
    HKEY key = nullptr;
    const LONG opened = RegOpenKeyEx(HKEY_LOCAL_MACHINE, keyPath, &key);
    if (opened != ERROR_SUCCESS)
        return DWORD(opened);
    DWORD type = REG_NONE;
    QByteArray data;
    QString dir;
    LONG rc = RegQueryValueEx(key, QStringLiteral("CommonFilesDir"), &type, &data);
    if (rc == ERROR_SUCCESS) {
        // REG_SZ is taken literally, REG_EXPAND_SZ has its references filled in, and a REG_DWORD
        // becomes its decimal text, read low byte first: 39 05 00 00 gives 1337.
        if (type == REG_SZ)
            dir = RegBytesToString(data);
        else if (type == REG_EXPAND_SZ)
            dir = ExpandEnvironment(RegBytesToString(data));
        else if (type == REG_DWORD && data.size() >= 4)
            dir = QString::number(quint32(uchar(data[0]) | uchar(data[1]) << 8 | uchar(data[2]) << 16 | uchar(data[3]) << 24));
        else
            rc = LONG(ERROR_UNSUPPORTED_TYPE);
    } else if (rc == LONG(ERROR_FILE_NOT_FOUND)) {
        rc = RegQueryValueEx(key, QStringLiteral("ProgramFilesDir"), &type, &data);
        if (rc == ERROR_SUCCESS) {
            QString programs = type == REG_EXPAND_SZ ? ExpandEnvironment(RegBytesToString(data))
                                                     : type == REG_SZ ? RegBytesToString(data) : QString();
            if (type != REG_SZ && type != REG_EXPAND_SZ) {
                rc = LONG(ERROR_UNSUPPORTED_TYPE);
            } else if (programs.size() <= 1) {
                rc = LONG(ERROR_FILE_NOT_FOUND);
            } else {
                DropTrailingSeparator(programs);
                dir = programs + QStringLiteral("\\Common Files");
                // The derived path is stored under the missing name through a second key object;
                // if that cannot be opened, the path still serves this call.
                RegistryKey writable(HKEY_LOCAL_MACHINE, keyPath);
                if (writable.isValid())
                    writable.writeString(QStringLiteral("CommonFilesDir"), dir);
            }
        }
    }
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS)
        return DWORD(rc);
    DropTrailingSeparator(dir);
    if (dir.size() <= 1)
        return ERROR_FILE_NOT_FOUND;
    *folder = dir;
    return ERROR_SUCCESS;
}

// When the CLSID root is missing both classes carry ERROR_FILE_NOT_FOUND, which the installation
// treats as a first install and not as a failure.
RegisteredServers QueryClassServers()
{
    RegisteredServers servers;
    HKEY clsidRoot = nullptr;
    const LONG rootOpened = RegOpenKeyEx(HKEY_CLASSES_ROOT, QStringLiteral("CLSID"), &clsidRoot);
    if (rootOpened == ERROR_SUCCESS) {
        servers.lut = QueryClass(clsidRoot, CLSID_LUT);
        servers.control = QueryClass(clsidRoot, CLSID_LutCtl);
        RegCloseKey(clsidRoot);
    } else {
        // Without any class key neither class is registered; another failure counts for both.
        servers.lut.result = servers.control.result = DWORD(rootOpened);
    }
    return servers;
}

HRESULT InstallSharedControl(InstallMessages messages, const QString& runningFile)
{
    // 1. Who serves the two classes now.
    return InstallSharedControl(QueryClassServers(), messages, runningFile);
}

// Returns S_OK once the copy is registered, S_FALSE when something else serves a class or Newer
// answers false, and a failure HRESULT otherwise. No file is changed before step 7, so an earlier
// return leaves the registered copy in place.
HRESULT InstallSharedControl(const RegisteredServers& servers, InstallMessages messages, const QString& runningFile)
{
    const Installer ui(messages);
    const ClassServers& lut = servers.lut;
    const ClassServers& ctl = servers.control;
    // 2. A registry error: ask whether to force the update.
    const DWORD code = lut.result != 0 ? lut.result : ctl.result;
    bool forced = false;
    if (code != 0 && code != ERROR_FILE_NOT_FOUND) {
        const QString text = QStringLiteral("An unexpected error occured querying the registry to check whether the "
                                            "Quorbis LUT components need to be installed or updated. If you want to "
                                            "try and force an update of Gradix.OCX now, click OK. Otherwise, press "
                                            "Cancel. ") +
                             SystemText(code);
        if (ui.Show(text, MB_OKCANCEL | MB_ICONWARNING) == IDCANCEL)
            return Hr(code);
        // Forcing skips the ownership and version checks, but step 5 still uses whatever paths
        // were read.
        forced = true;
    }
    if (!forced) {
        // 3. The classes must be ours: one in-process server file named Gradix.ocx for both.
        const QString fileName = QString::fromLatin1(kFileName);
        if (lut.otherServer || ctl.otherServer)
            return S_FALSE;
        if ((lut.hasInproc32 && lut.fileName.compare(fileName, Qt::CaseInsensitive) != 0) ||
            (ctl.hasInproc32 && ctl.fileName.compare(fileName, Qt::CaseInsensitive) != 0))
            return S_FALSE;
        // With two different files, replacing one would leave the other class on its old copy, so
        // nothing is installed.
        if (lut.hasInproc32 && ctl.hasInproc32 && lut.path.compare(ctl.path, Qt::CaseInsensitive) != 0)
            return S_FALSE;
        // Empty when neither class has an in-process entry; there is then nothing to compare and
        // the installation goes on.
        const QString registered = lut.hasInproc32 ? lut.path : ctl.path;
        // 4. Only a newer file replaces the registered copy.
        if (!registered.isEmpty()) {
            struct stat st {};
            const QByteArray local = QFile::encodeName(ToLocalPath(registered));
            if (::stat(local.constData(), &st) != 0) {
                const DWORD error = Win32ErrorFromErrno(errno);
                // A registered path whose file or folder is gone is installed anew; another error
                // leaves the state unknown and ends here.
                if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
                    ui.Show(QStringLiteral("An unexpected error occured checking whether the Quorbis LUT components "
                                           "need to be updated (according to the registry, they are currently "
                                           "installed at %1). ")
                                    .arg(registered) +
                            SystemText(error));
                    return Hr(error);
                }
            } else {
                FixedFileInfo running{}, installed{};
                // The running file must have a version record: the allowance below is for the
                // registered one alone.
                DWORD error = ReadFixedFileInfo(runningFile, &running);
                if (error == ERROR_SUCCESS) {
                    error = ReadFixedFileInfo(ToLocalPath(registered), &installed);
                    // A registered file without a version record is older than any that has one.
                    if (error == ERROR_RESOURCE_TYPE_NOT_FOUND) {
                        installed = FixedFileInfo{};
                        error = ERROR_SUCCESS;
                    }
                }
                if (error != ERROR_SUCCESS) {
                    ui.Show(QString::fromLatin1(kCheckFailed) + SystemText(error));
                    return Hr(error);
                }
                if (!Newer(running, installed))
                    return S_FALSE;
            }
        }
    }
    // 5. Where the copy goes: the registered directory, else the shared folder.
    QString target;
    // The control's directory comes first. When an unforced run finds both classes registered,
    // their paths are equal apart from letter case, so the choice matters mainly after a forced
    // one. A bare file name has directoryLength 0 and falls through to the shared folder.
    if (ctl.hasInproc32 && ctl.directoryLength > 0)
        target = ctl.path.left(ctl.directoryLength) + QString::fromLatin1(kFileName);
    else if (lut.hasInproc32 && lut.directoryLength > 0)
        target = lut.path.left(lut.directoryLength) + QString::fromLatin1(kFileName);
    else {
        QString common;
        const DWORD error = ResolveCommonFilesDir(&common);
        if (error == ERROR_FILE_NOT_FOUND) {
            ui.Show(QStringLiteral("The Quorbis LUT components could not be installed because the Common Files path "
                                   "could not be determined. Please check the registry key "
                                   "'HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion' for a valid "
                                   "CommonFilesDir or ProgramFilesDir setting."),
                    MB_OK | MB_ICONERROR);
            return Hr(error);
        }
        if (error != ERROR_SUCCESS) {
            ui.Show(QString::fromLatin1(kCheckFailed) + SystemText(error));
            return Hr(error);
        }
        target = common + QStringLiteral("\\Quorbis Shared\\") + QString::fromLatin1(kFileName);
    }
    // 7. The old file goes first.
    DWORD error = DeleteTarget(target);
    // A missing file or folder means there was nothing to replace.
    if (error != ERROR_SUCCESS && error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
        const QString head = QStringLiteral("The Quorbis LUT components could not be updated because the existing "
                                            "file (%1) could not be overwritten.")
                                 .arg(target);
        if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION)
            ui.Show(head + QStringLiteral(" The file may be in use by another program, it may be read-only, or you "
                                          "may not have permissions to perform this operation."));
        else
            ui.Show(head + QLatin1Char(' ') + SystemText(error));
        return Hr(error);
    }
    // 8 and 9. The folders, then the copy.
    error = CreateDirectoryPath(target);
    if (error == ERROR_SUCCESS) {
        error = CopyFailIfExists(runningFile, target);
        // A copy that broke off may have left part of the file, which must not stay at the target.
        if (error != ERROR_SUCCESS)
            ::unlink(QFile::encodeName(ToLocalPath(target)).constData());
    }
    if (error != ERROR_SUCCESS) {
        const QString head = QStringLiteral("The Quorbis LUT components could not be installed at %1.").arg(target);
        if (error == ERROR_ACCESS_DENIED)
            ui.Show(head + QStringLiteral(" You may not have permissions to perform this operation."));
        else
            ui.Show(head + QLatin1Char(' ') + SystemText(error));
        return Hr(error);
    }
    // 10. Register the copy.
    const HRESULT initialised = CoInitialize(nullptr);
    // Registration runs in the new copy: its DllRegisterServer passes on its own path, so the
    // classes come to point at the target and not at the file running now.
    const HRESULT registered = CallServerRegistration(ToLocalPath(target), ServerRegistration::Register);
    if (initialised == S_OK)
        CoUninitialize();
    // The old file is gone by now and the new one stays in place; the caller gets the
    // registration's own code.
    if (FAILED(registered)) {
        ui.Show(QStringLiteral("The Quorbis LUT components could not be installed or updated. The new file was "
                               "successfully copied to %1, but DllRegisterServer failed. ")
                        .arg(target) +
                SystemTextOf(registered));
        return registered;
    }
    return S_OK;
}

} // namespace gradix
