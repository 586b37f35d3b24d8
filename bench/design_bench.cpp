// Opening a design template for printing (header, contents, cut marks, the default composition),
// as the design library does the first time a page asks for it, against reading the same file's
// bytes as a baseline.
#include "design/designfile.h"
#include "design/designtemplate.h"
#include "zorimage/engine.h"
#include "zorimage/records.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// A pack layout holding a composition of a few dozen children in each of its three versions.
const QString& DesignPath()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        zorImage::RegisterEngineClasses();
        const QString p = folder.path() + QStringLiteral("/bench.plt");
        std::shared_ptr<CDesignTemplate> t = NewTemplate(0, false);
        ComPtr<zorImage::ICompositeImage> page = t->GetDefaultImage(false).As<zorImage::ICompositeImage>();
        for (int i = 0; i < 40; ++i) {
            ComPtr<zorImage::IImage> child = t->CreateBlankImage();
            VARIANT key;
            VariantInit(&key);
            zorImage::TZorFrame frame{2, 0.5, 0.5, 0.1, 0.1, 0};
            zorImage::TZorPlacement placement{};
            page->Add(key, 0, &frame, &placement, child.Get());
        }
        t->AddPreviewVersion();
        t->AddCustomerVersion();
        t->SaveAsSource(DesignSource::File(p));
        return p;
    }();
    return path;
}

void BM_ReadFileBytes(benchmark::State& state)
{
    const QString path = DesignPath();
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(file.readAll());
    }
}
BENCHMARK(BM_ReadFileBytes);

void BM_OpenTemplateForPrinting(benchmark::State& state)
{
    const DesignSource source = DesignSource::File(DesignPath());
    for (auto _ : state) {
        std::shared_ptr<CDesignTemplate> t = OpenTemplate(source, false, true);
        benchmark::DoNotOptimize(t->GetDefaultImage(false));
    }
}
BENCHMARK(BM_OpenTemplateForPrinting);

} // namespace

BENCHMARK_MAIN();
