#include "zorimage/metafileconverter.h"

#include <QtEndian>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace zorImage {
namespace codec {

namespace {

constexpr quint32 kPlaceableKey = 0x9AC6CDD7u;
constexpr quint32 kEmfSignature = 0x464D4520u; // " EMF"

quint16 Word(const QByteArray& b, int at) { return qFromLittleEndian<quint16>(b.constData() + at); }
quint32 Long(const QByteArray& b, int at) { return qFromLittleEndian<quint32>(b.constData() + at); }

// The converter program stands beside the library that holds this code (the shared runtime), in a
// build folder as where it is installed.
QByteArray ConverterPath()
{
    Dl_info info{};
    if (::dladdr(reinterpret_cast<const void*>(&ConverterPath), &info) == 0 || !info.dli_fname)
        return QByteArray();
    QByteArray path(info.dli_fname);
    const int slash = path.lastIndexOf('/');
    return (slash < 0 ? QByteArray() : path.left(slash + 1)) + "metafilesvg";
}

QString StartError(int error)
{
    return QStringLiteral("the metafile converter cannot be started: %1").arg(QString::fromLocal8Bit(std::strerror(error)));
}

// The metafile as the converter's standard input: a file in memory, so that the converter may end
// before reading it all without the writer caring.
int MetafileInput(const QByteArray& data)
{
    const int fd = ::memfd_create("metafile", MFD_CLOEXEC);
    if (fd < 0)
        return -1;
    const char* at = data.constData();
    qint64 left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = errno;
            ::close(fd);
            errno = error != 0 ? error : EIO;
            return -1;
        }
        at += n;
        left -= n;
    }
    if (::lseek(fd, 0, SEEK_SET) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// Starts the converter with the metafile on its standard input and its answer to the pipe; a
// spawn, not a fork: nothing of this process's threads' state goes with it. 0 or the error.
int StartConverter(const QByteArray& data, MetafileKind kind, const MetafileLimits& limits, int answerFd, pid_t* child)
{
    const int input = MetafileInput(data);
    if (input < 0)
        return errno;
    const QByteArray program = limits.converter.isEmpty() ? ConverterPath() : limits.converter;
    const QByteArray seconds = QByteArray::number(limits.seconds);
    const QByteArray extra = QByteArray::number(limits.extraMemory);
    char* const arguments[] = {const_cast<char*>(program.constData()), const_cast<char*>(kind == MetafileKind::Wmf ? "wmf" : "emf"),
                               const_cast<char*>(seconds.constData()), const_cast<char*>(extra.constData()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, answerFd, STDOUT_FILENO);
    // Nothing else of this process's is the converter's to hold open.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    // A fault in the converter ends it plainly, whatever this process ignores or blocks.
    sigset_t plain;
    sigemptyset(&plain);
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGPIPE, SIGXCPU, SIGTERM})
        sigaddset(&plain, signal);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &plain);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    const int started = program.isEmpty() ? ENOENT : ::posix_spawn(child, program.constData(), &actions, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input);
    return started;
}

qint64 MillisecondsNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Whether child ended by deadline, its status in status (nothing left to wait for counts as ended).
bool EndedBy(pid_t child, qint64 deadline, int* status)
{
    for (;;) {
        const pid_t ended = ::waitpid(child, status, WNOHANG);
        if (ended == child || (ended < 0 && errno != EINTR))
            return true;
        if (MillisecondsNow() >= deadline)
            return false;
        timespec pause{0, 2 * 1000 * 1000};
        ::nanosleep(&pause, nullptr);
    }
}

} // namespace

MetafileKind MetafileKindOf(const QByteArray& head)
{
    if (head.size() >= 22 + 18 && Long(head, 0) == kPlaceableKey)
        return MetafileKind::Wmf;
    // A plain metafile header: memory or disk type, nine words, version 1 or 3.
    if (head.size() >= 18 && (Word(head, 0) == 1 || Word(head, 0) == 2) && Word(head, 2) == 9
        && (Word(head, 4) == 0x0100 || Word(head, 4) == 0x0300))
        return MetafileKind::Wmf;
    if (head.size() >= 88 && Long(head, 0) == 1 && Long(head, 40) == kEmfSignature)
        return MetafileKind::Emf;
    return MetafileKind::None;
}

bool MetafileToSvg(const QByteArray& data, MetafileKind kind, QByteArray* svg, QString* error, const MetafileLimits& limits)
{
    svg->clear();
    if (kind == MetafileKind::None) {
        *error = QStringLiteral("it is not a Windows metafile");
        return false;
    }
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        *error = StartError(errno);
        return false;
    }
    pid_t child = -1;
    if (const int started = StartConverter(data, kind, limits, pipeFds[1], &child)) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        *error = StartError(started);
        return false;
    }
    ::close(pipeFds[1]);
    const int fd = pipeFds[0];
    const qint64 deadline = MillisecondsNow() + qint64(limits.seconds) * 1000;
    QByteArray answer;
    bool timedOut = false, tooLarge = false;
    char buffer[65536];
    for (;;) {
        const qint64 left = deadline - MillisecondsNow();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd wait{fd, POLLIN, 0};
        const int ready = ::poll(&wait, 1, int(std::min<qint64>(left, 1000)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            break;
        if (ready == 0)
            continue;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        answer.append(buffer, int(n));
        if (answer.size() > limits.maxSvgBytes + 1) {
            tooLarge = true;
            break;
        }
    }
    ::close(fd);
    int status = 0;
    // A converter that closed its answer but does not end is stopped at the deadline too.
    const bool ended = !timedOut && !tooLarge && EndedBy(child, deadline, &status);
    if (!ended) {
        timedOut = !tooLarge;
        ::kill(child, SIGKILL);
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (timedOut) {
        *error = QStringLiteral("its conversion took longer than %1 seconds").arg(limits.seconds);
        return false;
    }
    if (tooLarge) {
        *error = QStringLiteral("its drawing is larger than %1 MB").arg(limits.maxSvgBytes >> 20);
        return false;
    }
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        *error = signal == SIGXCPU ? QStringLiteral("its conversion took longer than %1 seconds").arg(limits.seconds)
                                   : QStringLiteral("its records are damaged (the converter stopped on signal %1)").arg(signal);
        return false;
    }
    // The converter ends with 0 whenever it answered.
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        *error = QStringLiteral("its records are damaged (the converter ended with status %1)").arg(WEXITSTATUS(status));
        return false;
    }
    if (answer.isEmpty()) {
        *error = QStringLiteral("its records are damaged (the converter gave no answer)");
        return false;
    }
    if (answer.at(0) == 'E') {
        *error = QString::fromUtf8(answer.mid(1));
        return false;
    }
    if (answer.at(0) != 'S') {
        *error = QStringLiteral("its records are damaged (the converter's answer cannot be read)");
        return false;
    }
    *svg = answer.mid(1);
    return true;
}

} // namespace codec
} // namespace zorImage
