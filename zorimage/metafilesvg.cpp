// metafilesvg: turns the Windows metafile on its standard input into an SVG drawing on its standard
// output, for the engine's graphic object (metafileconverter.cpp), which starts it as a process of
// its own. A fresh program, not a fork of the caller: a fork of a process with other threads at
// work inherits whatever lock one of them held at that moment (the allocator's), and the
// converter, which allocates, would wait for it for ever.
//
// The answer is a status byte, 'S' with the drawing after it or 'E' with the reason after it.
extern "C" {
#include <libwmf/api.h>
#include <libwmf/svg.h>
}
#include <emf2svg.h>

#include "platform/system/tooloptions.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {

const char kUsage[] = "usage: metafilesvg wmf|emf SECONDS EXTRA-BYTES < METAFILE\n"
                      "  Turns the Windows metafile on standard input into an SVG drawing on standard\n"
                      "  output within SECONDS of CPU time and EXTRA-BYTES of address space beyond what\n"
                      "  it starts with: 'S' and the drawing, or 'E' and why it cannot be read.\n"
                      "  --help shows this text, --version the tool's version.\n"
                      "  Exit status: 0 when an answer was written, 2 for bad arguments.\n";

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

[[noreturn]] void Answer(char status, const char* data, size_t size)
{
    WriteAll(STDOUT_FILENO, &status, 1);
    WriteAll(STDOUT_FILENO, data, size);
    // Nothing to tidy: the converters' memory goes with the process.
    ::_exit(0);
}

[[noreturn]] void Fail(const char* text) { Answer('E', text, std::strlen(text)); }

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

[[noreturn]] void ConvertWmf(std::vector<unsigned char>& data)
{
    wmfAPI* api = nullptr;
    wmfAPI_Options options;
    std::memset(&options, 0, sizeof options);
    options.function = wmf_svg_function;
    wmf_error_t status = wmf_api_create(&api, WMF_OPT_FUNCTION | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG, &options);
    if (status != wmf_E_None)
        Fail("the metafile reader cannot be started");
    status = wmf_mem_open(api, data.data(), long(data.size()));
    wmfD_Rect box;
    if (status == wmf_E_None)
        status = wmf_scan(api, 0, &box);
    if (status != wmf_E_None)
        Fail(WmfErrorText(status));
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
        Fail(status != wmf_E_None ? WmfErrorText(status) : "it draws nothing");
    Answer('S', bytes, size);
}

[[noreturn]] void ConvertEmf(std::vector<unsigned char>& data)
{
    generatorOptions options;
    std::memset(&options, 0, sizeof options);
    options.nameSpace = const_cast<char*>("");
    options.svgDelimiter = true;
    options.emfplus = true;
    char* out = nullptr;
    size_t size = 0;
    // The converter answers 1 when it read every record.
    if (emf2svg(reinterpret_cast<char*>(data.data()), data.size(), &out, &size, &options) != 1 || !out || size == 0)
        Fail("its records are damaged");
    Answer('S', out, size);
}

// This process's share: the address space it started with and the extra allowed, and the CPU time.
void Limit(long seconds, long long extraMemory)
{
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    const rlim_t used = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE));
    if (used > 0) {
        rlimit memory{used + rlim_t(extraMemory), used + rlim_t(extraMemory)};
        setrlimit(RLIMIT_AS, &memory);
    }
    rlimit cpu{rlim_t(seconds), rlim_t(seconds) + 1};
    setrlimit(RLIMIT_CPU, &cpu);
    // A crash of the converter is reported by the caller; no core file is left.
    rlimit core{0, 0};
    setrlimit(RLIMIT_CORE, &core);
}

bool Number(const char* text, long long* value)
{
    char* end = nullptr;
    errno = 0;
    *value = std::strtoll(text, &end, 10);
    return errno == 0 && end != text && *end == '\0' && *value > 0;
}

} // namespace

int main(int argc, char** argv)
{
    const int answered = AnswerHelpAndVersion(argc, argv, "metafilesvg", kUsage, ORVANTA_VERSION);
    if (answered >= 0)
        return answered;
    long long seconds = 0, extra = 0;
    const std::string kind = argc == 4 ? argv[1] : "";
    if ((kind != "wmf" && kind != "emf") || !Number(argv[2], &seconds) || !Number(argv[3], &extra))
        return RefuseArguments(kUsage);
    Limit(long(seconds), extra);
    std::vector<unsigned char> data;
    unsigned char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            Fail("it cannot be read");
        if (n == 0)
            break;
        data.insert(data.end(), buffer, buffer + n);
    }
    if (kind == "wmf")
        ConvertWmf(data);
    ConvertEmf(data);
}
