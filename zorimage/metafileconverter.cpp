#include "zorimage/metafileconverter.h"

#include <QtEndian>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern "C" {
#include <libwmf/api.h>
#include <libwmf/svg.h>
}
#include <emf2svg.h>

namespace zorImage {
namespace codec {

namespace {

constexpr quint32 kPlaceableKey = 0x9AC6CDD7u;
constexpr quint32 kEmfSignature = 0x464D4520u; // " EMF"

quint16 Word(const QByteArray& b, int at) { return qFromLittleEndian<quint16>(b.constData() + at); }
quint32 Long(const QByteArray& b, int at) { return qFromLittleEndian<quint32>(b.constData() + at); }

// What the child sends back: a status byte ('S' the drawing follows, 'E' a message follows).
bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

[[noreturn]] void ChildAnswer(int fd, char status, const char* data, size_t size)
{
    WriteAll(fd, &status, 1);
    WriteAll(fd, data, size);
    ::_exit(0);
}

[[noreturn]] void ChildFail(int fd, const char* text) { ChildAnswer(fd, 'E', text, std::strlen(text)); }

const char* WmfErrorText(wmf_error_t error)
{
    switch (error) {
    case wmf_E_InsMem: return "there is not enough memory to read it";
    case wmf_E_BadFile: return "it cannot be read";
    case wmf_E_BadFormat: return "its records are damaged";
    case wmf_E_EOF: return "it ends before its last record";
    case wmf_E_DeviceError: return "its drawing cannot be made";
    default: return "it cannot be read";
    }
}

[[noreturn]] void ConvertWmfInChild(int fd, QByteArray data)
{
    wmfAPI* api = nullptr;
    wmfAPI_Options options;
    std::memset(&options, 0, sizeof options);
    options.function = wmf_svg_function;
    wmf_error_t status = wmf_api_create(&api, WMF_OPT_FUNCTION | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG, &options);
    if (status != wmf_E_None)
        ChildFail(fd, "the metafile reader cannot be started");
    status = wmf_mem_open(api, reinterpret_cast<unsigned char*>(data.data()), long(data.size()));
    wmfD_Rect box;
    if (status == wmf_E_None)
        status = wmf_scan(api, 0, &box);
    if (status != wmf_E_None)
        ChildFail(fd, WmfErrorText(status));
    wmf_svg_t* svg = WMF_SVG_GetData(api);
    svg->out = wmf_stream_create(api, nullptr); // a stream in memory
    svg->Description = const_cast<char*>("Windows metafile");
    svg->bbox = box;
    svg->flags |= WMF_SVG_INLINE_IMAGES;
    unsigned int width = 0, height = 0;
    wmf_display_size(api, &width, &height, 72, 72);
    svg->width = width;
    svg->height = height;
    status = wmf_play(api, 0, &box);
    char* bytes = nullptr;
    unsigned long size = 0;
    wmf_stream_destroy(api, svg->out, &bytes, &size);
    if (status != wmf_E_None || !bytes || size == 0)
        ChildFail(fd, status != wmf_E_None ? WmfErrorText(status) : "it draws nothing");
    ChildAnswer(fd, 'S', bytes, size);
}

[[noreturn]] void ConvertEmfInChild(int fd, QByteArray data)
{
    generatorOptions options;
    std::memset(&options, 0, sizeof options);
    options.nameSpace = const_cast<char*>("");
    options.svgDelimiter = true;
    options.emfplus = true;
    char* out = nullptr;
    size_t size = 0;
    // The converter answers 1 when it read every record.
    if (emf2svg(data.data(), size_t(data.size()), &out, &size, &options) != 1 || !out || size == 0)
        ChildFail(fd, "its records are damaged");
    ChildAnswer(fd, 'S', out, size);
}

// The child's share of memory: what it was forked with and the extra allowed.
void LimitChild(const MetafileLimits& limits)
{
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    const rlim_t used = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE));
    if (used > 0) {
        rlimit memory{used + rlim_t(limits.extraMemory), used + rlim_t(limits.extraMemory)};
        setrlimit(RLIMIT_AS, &memory);
    }
    rlimit cpu{rlim_t(limits.seconds), rlim_t(limits.seconds) + 1};
    setrlimit(RLIMIT_CPU, &cpu);
    // A crash of the converter is reported by the parent; no core file is left.
    rlimit core{0, 0};
    setrlimit(RLIMIT_CORE, &core);
}

qint64 MillisecondsNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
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
        *error = QStringLiteral("the metafile converter cannot be started: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        *error = QStringLiteral("the metafile converter cannot be started: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    if (child == 0) {
        ::close(pipeFds[0]);
        // A fault in the converter ends the child plainly, not through the program's own handlers.
        for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGPIPE, SIGXCPU, SIGTERM})
            std::signal(signal, SIG_DFL);
        LimitChild(limits);
        if (kind == MetafileKind::Wmf)
            ConvertWmfInChild(pipeFds[1], data);
        ConvertEmfInChild(pipeFds[1], data);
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
    if (timedOut || tooLarge)
        ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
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
    if (answer.isEmpty()) {
        *error = QStringLiteral("its records are damaged (the converter gave no answer)");
        return false;
    }
    if (answer.at(0) != 'S') {
        *error = QString::fromUtf8(answer.mid(1));
        return false;
    }
    *svg = answer.mid(1);
    return true;
}

} // namespace codec
} // namespace zorImage
