// File and text helpers of the drivers.
#include "drivers/skeleton/driverhelpers.h"

#include "platform/system/clock.h"
#include "platform/system/lasterror.h"
#include "platform/system/paths.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <QFileInfo>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <fcntl.h>
#include <unistd.h>

namespace {
bool IsSlash(QChar c) { return c == QLatin1Char('\\') || c == QLatin1Char('/'); }
} // namespace

QString EnsureTrailingBackslash(const QString& path)
{
    if (path.isEmpty() || IsSlash(path.back()))
        return path;
    return path + QLatin1Char('\\');
}

bool MakeFolderPath(const QString& path)
{
    int start = 0;
    if (path.size() >= 3 && path[1] == QLatin1Char(':') && IsSlash(path[2])) {
        start = 3;
    } else if (path.size() >= 2 && path[0] == QLatin1Char('\\') && path[1] == QLatin1Char('\\')) {
        int i = 2;
        while (i < path.size() && !IsSlash(path[i]))
            ++i;
        if (i >= path.size()) {
            SetLastError(ERROR_INVALID_DRIVE);
            return false;
        }
        start = i + 1;
    } else if (!path.isEmpty() && IsSlash(path[0])) {
        start = 1;
    }
    for (int i = start; i <= path.size(); ++i) {
        if (i < path.size() && !IsSlash(path[i]))
            continue;
        if (i == start) {
            ++start;
            continue;
        }
        const QString local = ToLocalPath(path.left(i));
        const QFileInfo info(local);
        if (info.isDir())
            continue;
        if (info.exists()) {
            SetLastError(ERROR_ALREADY_EXISTS);
            return false;
        }
        if (!QDir().mkdir(local) && !QFileInfo(local).isDir()) {
            SetLastError(QFileInfo(QFileInfo(local).absolutePath()).isDir() ? ERROR_ACCESS_DENIED : ERROR_PATH_NOT_FOUND);
            return false;
        }
    }
    return true;
}

QString SanitizeFileName(const QString& text, bool olderBuild)
{
    static const QString forbidden = QStringLiteral("\"\\/:|<>?*");
    QString out = text;
    for (QChar& c : out) {
        const ushort u = c.unicode();
        if (forbidden.contains(c) || (u >= 1 && u <= 31) || (olderBuild && (u == 0 || u >= 0x80)))
            c = QLatin1Char('_');
    }
    return out;
}

QString SanitizeJobName(const QString& text, bool olderBuild)
{
    QString out = SanitizeFileName(text, olderBuild);
    bool dots = !out.isEmpty();
    for (QChar c : out)
        dots = dots && c == QLatin1Char('.');
    if (dots)
        out.fill(QLatin1Char('_'));
    return out;
}

QString ReplaceAll(QString text, const QString& sought, const QString& replacement)
{
    if (sought.isEmpty())
        return text;
    int at = 0;
    while ((at = text.indexOf(sought, at)) >= 0) {
        text.replace(at, sought.size(), replacement);
        at += replacement.size();
    }
    return text;
}

QString TrimSpacesAndTabs(const QString& text)
{
    int from = 0;
    int to = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (from < to && blank(text[from]))
        ++from;
    while (to > from && blank(text[to - 1]))
        --to;
    return text.mid(from, to - from);
}

unsigned CreateTickNamedFile(const QString& folder, const QString& extension, bool storedPath, QString& path)
{
    for (;;) {
        path = folder + QStringLiteral("%1.%2").arg(GetTickCount(), 8, 16, QLatin1Char('0')).toUpper().arg(extension);
        const int fd = ::open(QFile::encodeName(storedPath ? ToLocalPath(path) : path).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return 0;
        }
        if (errno != EEXIST)
            return Win32ErrorFromErrno(errno);
        QThread::msleep(1000);
    }
}

int MulDiv(int number, int numerator, int divisor)
{
    if (divisor == 0)
        return -1;
    const std::int64_t product = std::int64_t(number) * numerator;
    std::int64_t half = std::int64_t(std::llabs(divisor)) / 2;
    const bool negative = (product < 0) != (divisor < 0);
    std::int64_t q = (std::llabs(product) + half) / std::llabs(divisor);
    if (negative)
        q = -q;
    if (q > INT32_MAX || q < INT32_MIN)
        return -1;
    return int(q);
}

bool HasParentStep(const QString& path)
{
    QString unified = path;
    unified.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = unified.split(QLatin1Char('/'));
    return parts.contains(QStringLiteral(".."));
}

void JobRandom::StartJob()
{
    if (!m_seeded)
        m_random.Seed(GetTickCount());
    m_seeded = false;
}
