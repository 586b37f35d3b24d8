// Replacing moves and deletion on top of rename(2) and unlink(2).
#include "platform/system/fileops.h"

#include "platform/system/lasterror.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace {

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
    if (errno != EXDEV) {
        SetLastErrorFromErrno();
        return false;
    }
    if (!CopyReplacing(from, to))
        return false;
    if (unlink(src.constData()) != 0) {
        SetLastErrorFromErrno();
        return false;
    }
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
