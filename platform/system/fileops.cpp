// Replacing moves and deletion on top of rename(2) and unlink(2).
#include "platform/system/fileops.h"

#include "platform/system/lasterror.h"
#include "platform/system/messageinserts.h"
#include "platform/system/messagetext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The umask from the process status, which reading leaves alone; else by setting it back at once.
mode_t CurrentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        // readLine keeps the newline, so a blank line is not empty and only the end of the data or
        // a read error stops the loop.
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                // The value is written in octal: "0022" is read as 022, which is 18 in decimal.
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask & 0777);
            }
        }
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// The absolute form of path with the links of its folder resolved; the file itself need not exist.
QString ResolvedPath(const QString& path)
{
    const QFileInfo info(path);
    // Empty when the file does not exist; then only its folder can be resolved and the name is put
    // back behind it.
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    // With the folder missing too, no links are resolved; only "." and ".." parts and doubled
    // slashes are tidied.
    if (folder.isEmpty())
        return QDir::cleanPath(info.absoluteFilePath());
    return QDir::cleanPath(folder + QLatin1Char('/') + info.fileName());
}

// Copies through a QSaveFile, which collects the data in a temporary file and puts it in place of
// the target at commit. An early return drops the temporary file, so a failed read or write leaves
// an existing target as it was. Every failure sets the last error.
bool CopyReplacing(const QString& from, const QString& to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        SetLastError(source.exists() ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND);
        return false;
    }
    QSaveFile target(to);
    if (!target.open(QIODevice::WriteOnly)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    char buffer[64 * 1024];
    for (;;) {
        const qint64 got = source.read(buffer, sizeof buffer);
        if (got < 0) {
            SetLastError(ERROR_READ_FAULT);
            return false;
        }
        // Zero is the end of the file; a negative count was handled above as an error.
        if (got == 0)
            break;
        if (target.write(buffer, got) != got) {
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
    }
    if (!target.commit()) {
        SetLastError(ERROR_WRITE_FAULT);
        return false;
    }
    return true;
}

} // namespace

bool MoveFileReplace(const QString& from, const QString& to)
{
    const QByteArray src = QFile::encodeName(from);
    const QByteArray dst = QFile::encodeName(to);
    if (std::rename(src.constData(), dst.constData()) == 0)
        return true;
    // EXDEV means the two paths lie on different file systems, where rename cannot work but a copy
    // can. Other errors are reported as they are, without trying to copy.
    if (errno != EXDEV) {
        SetLastErrorFromErrno();
        return false;
    }
    if (!CopyReplacing(from, to))
        return false;
    // The target is complete once copied: a source that cannot be deleted stays behind, but the
    // move has not failed.
    unlink(src.constData());
    return true;
}

bool DeleteFilePath(const QString& path)
{
    if (unlink(QFile::encodeName(path).constData()) != 0) {
        SetLastErrorFromErrno();
        return false;
    }
    return true;
}

unsigned NewFileMode()
{
    // With a umask of 027 this gives 0640.
    return 0666u & ~unsigned(CurrentUmask());
}

bool TakeOverFileMode(const QString& target, const QString& replacement)
{
    const QByteArray to = QFile::encodeName(replacement);
    struct stat existing {};
    // stat follows links, so for a target that is a link the mode and group come from the file it
    // points to.
    if (::stat(QFile::encodeName(target).constData(), &existing) != 0) {
        if (::chmod(to.constData(), mode_t(NewFileMode())) != 0) {
            SetLastErrorFromErrno();
            return false;
        }
        return true;
    }
    // The group first: changing it may clear set-id bits, which the mode then puts back. A group
    // this user is not a member of cannot be given; the file then keeps the user's own.
    const int grouped = ::chown(to.constData(), uid_t(-1), existing.st_gid);
    // The outcome is ignored on purpose: failing to set the group must not stop the mode from
    // being set.
    Q_UNUSED(grouped)
    if (::chmod(to.constData(), existing.st_mode & 07777) != 0) {
        SetLastErrorFromErrno();
        return false;
    }
    return true;
}

bool SameFilePath(const QString& a, const QString& b)
{
    struct stat x {};
    struct stat y {};
    // Both numbers are needed, since inode numbers repeat between file systems. Two hard links to
    // one file therefore count as the same file. If either stat fails, the resolved paths decide.
    if (::stat(QFile::encodeName(a).constData(), &x) == 0 && ::stat(QFile::encodeName(b).constData(), &y) == 0)
        return x.st_dev == y.st_dev && x.st_ino == y.st_ino;
    return ResolvedPath(a) == ResolvedPath(b);
}

HRESULT CheckFileType(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return S_OK;
    if (S_ISREG(st.st_mode))
        return S_OK;
    if (S_ISDIR(st.st_mode))
        return HRESULT_FROM_WIN32(ERROR_DIRECTORY_NOT_SUPPORTED);
    return HRESULT_FROM_WIN32(ERROR_OPEN_FAILED);
}

HRESULT ReadRegularFile(const QString& path, qint64 limit, QByteArray* bytes)
{
    bytes->clear();
    // The buffer may need limit + 1 bytes and QByteArray sizes are int, so the cap stays one below
    // the largest int. A negative limit becomes 0, which accepts only an empty file.
    limit = std::min<qint64>(std::max<qint64>(limit, 0), std::numeric_limits<int>::max() - 1);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return HRESULT_FROM_WIN32(SetLastErrorFromErrno());
    // Closes the descriptor on every return below. The return value is worked out before the
    // destructor runs, so close cannot disturb the errno being reported.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return HRESULT_FROM_WIN32(SetLastErrorFromErrno());
    if (S_ISDIR(st.st_mode))
        return HRESULT_FROM_WIN32(ERROR_DIRECTORY_NOT_SUPPORTED);
    if (!S_ISREG(st.st_mode))
        return HRESULT_FROM_WIN32(ERROR_OPEN_FAILED);
    if (st.st_size > limit)
        return HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE);
    // Read to the end, but never past the limit: the file may grow while it is read.
    QByteArray read(int(st.st_size) + 1, Qt::Uninitialized);
    // The buffer starts one byte larger than the reported size, so an unchanged file leaves room
    // for the read that returns 0. A full buffer means there was more than reported.
    qint64 done = 0;
    for (;;) {
        if (done == read.size()) {
            if (done > limit)
                return HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE);
            // Grows to one byte past the limit at most, which is enough to detect an oversized
            // file. With a limit of 10000 and a reported size of 100, the sizes are 101, 4298 and
            // 10001.
            read.resize(int(std::min<qint64>(limit + 1, done * 2 + 4096)));
        }
        const ssize_t n = ::read(fd, read.data() + done, size_t(read.size() - done));
        if (n < 0) {
            // A signal interrupted the read before any data arrived, so the same read is tried
            // again.
            if (errno == EINTR)
                continue;
            return HRESULT_FROM_WIN32(SetLastErrorFromErrno());
        }
        if (n == 0)
            break;
        done += n;
    }
    if (done > limit)
        return HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE);
    // Cuts off the unfilled tail. The caller's bytes are set only after this, so they stay empty
    // on every error.
    read.resize(int(done));
    *bytes = read;
    return S_OK;
}

QString FileTypeErrorText(HRESULT hr, const QString& path)
{
    // The path is the only argument, so it appears where the message text has %1.
    return FormatMessageInserts(FormatHResultText(hr), {QDir::toNativeSeparators(path)});
}
