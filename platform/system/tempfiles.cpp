// Private temporary files: exclusive creation with mode 0600 in a folder only the user can enter.
#include "platform/system/tempfiles.h"

#include "platform/system/lasterror.h"
#include "platform/system/random.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Derives a per-user folder from the system temp path and creates empty files in it or in a folder
// the caller names. CreateTempFile asks TempFileName for a candidate path and lets open decide
// whether it is free, moving on to the next number when it is taken. Failures come back as an
// empty string with the last error set.
QString SystemTempPath()
{
    const QString env = qEnvironmentVariable("TMPDIR");
    if (!env.isEmpty() && QFileInfo(env).isDir())
        return QDir::cleanPath(env);
    return QStringLiteral("/tmp");
}

QString PrivateTempFolder()
{
    const QString folder = SystemTempPath() + QStringLiteral("/orvanta-") + QString::number(geteuid());
    const QByteArray native = QFile::encodeName(folder);
    if (mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        SetLastErrorFromErrno();
        return QString();
    }
    struct stat st {};
    // lstat examines the name itself, so a symbolic link fails the directory test below even when
    // it points to a folder.
    if (lstat(native.constData(), &st) != 0) {
        SetLastErrorFromErrno();
        return QString();
    }
    // Someone else may have made the name first in a shared temp folder: never use theirs.
    if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return QString();
    }
    // The umask can narrow the mode given to mkdir, and an existing folder may have any mode, so
    // 0700 is restored here.
    if ((st.st_mode & 0777) != 0700 && chmod(native.constData(), 0700) != 0) {
        SetLastErrorFromErrno();
        return QString();
    }
    return folder;
}

QString TempFileName(const QString& folder, const QString& prefix, UINT unique)
{
    QString name = folder;
    if (!name.isEmpty() && !name.endsWith(QLatin1Char('/')) && !name.endsWith(QLatin1Char('\\')))
        name += QLatin1Char('/');
    name += prefix.left(3);
    // Only the low 16 bits count and nothing is padded: prefix "abcd" with 0x1002A gives
    // "abc2A.tmp".
    name += QString::number(unique & 0xFFFFu, 16).toUpper();
    name += QStringLiteral(".tmp");
    return name;
}

QString CreateTempFile(const QString& folder, const QString& prefix)
{
    const QString base = folder.isEmpty() ? PrivateTempFolder() : folder;
    if (base.isEmpty())
        return QString();
    unsigned short start = 0;
    if (!GetRandomBytes(&start, sizeof start))
        start = static_cast<unsigned short>(getpid());
    // Number 0 is left out as the fixed-name form would be; every other number is tried once.
    for (unsigned i = 0; i < 0xFFFFu; ++i) {
        // Stays within 1 to 0xFFFF: start 0xFFFE gives 0xFFFF first, then wraps to 1.
        const UINT unique = 1u + (start + i) % 0xFFFFu;
        const QString path = TempFileName(base, prefix, unique);
        // O_EXCL makes the test for the name and its creation one step, so two processes cannot
        // both get the same file.
        const int fd = open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) {
            close(fd);
            return path;
        }
        if (errno != EEXIST) {
            SetLastErrorFromErrno();
            return QString();
        }
    }
    SetLastError(ERROR_FILE_EXISTS);
    return QString();
}
