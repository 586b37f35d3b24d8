// A network's weights as shipped (a TensorFlow.js manifest and its binary files) of any bytes: the
// input up to its first NUL is the manifest, the rest the contents of the files "a" and "b" beside
// it. A read either refuses with a message naming the manifest or gives weights of their shapes.
#include "faces/tfjsweights.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {
// The run's folder, made at the start and removed at exit by the one object that holds its path (a
// path held apart could be gone by then, and an empty one would name the current folder).
struct RunFolder {
    const QString path = QStringLiteral("/dev/shm/orvanta-fuzz-weights-%1").arg(::getpid());
    RunFolder() { QDir().mkpath(path); }
    ~RunFolder()
    {
        if (path.startsWith(QLatin1String("/dev/shm/orvanta-fuzz-weights-")))
            QDir(path).removeRecursively();
    }
} runFolder;

const QString& Folder() { return runFolder.path; }

void Write(const QString& name, const QByteArray& bytes)
{
    QFile out(Folder() + QLatin1Char('/') + name);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
        std::abort();
}
} // namespace

// Whole stacks for every block: Qt is built without frame pointers, and the suppression of its JSON
// parser's own loss (tests/sanitizer/leaks.supp) needs the parser's frame in the recorded stack.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), int(size));
    const int nul = input.indexOf('\0');
    const QByteArray manifest = nul < 0 ? input : input.left(nul);
    const QByteArray weights = nul < 0 ? QByteArray() : input.mid(nul + 1);
    const QString manifestFile = Folder() + QStringLiteral("/weights_manifest.json");
    Write(QStringLiteral("weights_manifest.json"), manifest);
    Write(QStringLiteral("a"), weights);
    Write(QStringLiteral("b"), weights);
    try {
        const TfjsWeights read = TfjsWeights::Read(manifestFile);
        if (read.size() == 0)
            std::abort();
        for (const TfjsWeight& w : read.Weights()) {
            size_t count = 1;
            for (int n : w.shape) {
                if (n < 1)
                    std::abort();
                count *= size_t(n);
            }
            if (w.name.empty() || w.values.size() != count)
                std::abort();
            for (float v : w.values)
                if (!std::isfinite(v))
                    std::abort();
            if (&read.Get(w.name, w.shape) != &w)
                std::abort();
        }
    } catch (const std::runtime_error& refused) {
        if (std::string(refused.what()).rfind("the weights manifest " + manifestFile.toStdString() + " ", 0) != 0)
            std::abort();
    }
    return 0;
}
