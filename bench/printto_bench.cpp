// A queue of pack pages (8 x 10 inches, one subject each; 200, or ORVANTA_BENCH_PAGES) printed at
// 300 dpi to bitmap files (JPEG and TIFF) in batches of 20 with their counting pass and to a PDF
// file, each in turns with the same pages rendered and encoded by the plain libraries into memory
// on as many threads as the print run encodes on; "ratio" is the print run's speed over the
// baseline's ("cores": the cores the process may run on; "load": the one-minute load average).
#include "benchprofile.h"
#include "plainencoders.h"

#include "design/designfile.h"
#include "design/designs.h"
#include "design/designsource.h"
#include "design/designtemplate.h"
#include "document/imageimport.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "document/packpagerecord.h"
#include "output/pages/engineops.h"
#include "output/pages/printerdevice.h"
#include "output/packs/packpage.h"
#include "output/printing/print.h"
#include "output/printto/pagerenderkey.h"
#include "output/printto/printcounts.h"
#include "platform/gdi/picturememory.h"
#include "output/printto/printtobitmap.h"
#include "output/printto/printtopdf.h"
#include "output/printto/queueentryprinting.h"
#include "platform/com/variant.h"
#include "platform/gdi/gdibitmap.h"
#include "zorimage/bitmapcodec.h"
#include "zorimage/engine.h"
#include "zorimage/holderimage.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <lcms2.h>

namespace {

using namespace zorImage;

const int kPages = qEnvironmentVariableIsSet("ORVANTA_BENCH_PAGES") ? qEnvironmentVariableIntValue("ORVANTA_BENCH_PAGES") : 200;
constexpr int kDpi = 300;
constexpr int kBatch = 20;

struct Job {
    QTemporaryDir folder;
    std::unique_ptr<CTheDocument> doc;
    CObjectIDList entries;
};

Job& TheJob()
{
    static Job job;
    return job;
}

// An 8 x 10 layout with a large and a small hole for the subject's picture.
void SaveLayout(const QString& path)
{
    std::shared_ptr<CDesignTemplate> t = NewTemplate(0, false);
    const DesignSize size{Inches, 8, 10, 0};
    t->SetSize(size);
    const TZorFrameSize frame = size.ToFrameSize();
    ComPtr<IImage> image = t->GetDefaultImage(true);
    engine::Check<IImage>(image->put_Frame(&frame));
    const TZorFrame holes[] = {{Inches, 4, 3.5, 6.5, 6, 0}, {Inches, 4, 8.4, 2.4, 2.8, 0}};
    for (const TZorFrame& hole : holes) {
        ComPtr<IImage> holder = engine::Create<IImage>(CLSID_HolderImage);
        const TZorPlacement placement{};
        engine::Check<ICompositeImage>(engine::Query<ICompositeImage>(image)->Add(Variant(), 0, &hole, &placement, holder.Get()));
    }
    t->SaveAsSource(DesignSource::File(path));
}

void WriteProfile(const QString& path)
{
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    cmsSaveProfileToFile(profile, path.toLocal8Bit().constData());
    cmsCloseProfile(profile);
}

void BuildJob()
{
    RegisterEngineClasses();
    InstallDesignLibrary();
    Job& job = TheJob();
    const QString root = job.folder.path();
    GetJobFileOptions().FilesPath = root + QLatin1Char('/');
    job.doc = std::make_unique<CTheDocument>(2);
    job.doc->NewDocument(root + QStringLiteral("/Packs.qwf"), 0, JobAttributes(), false);
    const QString layoutPath = root + QStringLiteral("/Portrait.plt");
    SaveLayout(layoutPath);
    CDesigns* designs = job.doc->GetDesigns();
    designs->GetPackLayoutSet().Insert(QStringLiteral("Portrait"), DesignSource::File(layoutPath), QString(),
                                       QStringLiteral("Portrait 8x10"), QStringLiteral("P810"), QStringLiteral("P"),
                                       QStringLiteral("S"), QString(), QString(), 0);
    designs->GetPacks().AddLayout(CPacks::Layout{layoutPath, QStringLiteral("Portrait"), QStringLiteral("Portrait 8x10"),
                                                 QStringLiteral("P810"), QStringLiteral("P"), QStringLiteral("S"), QString()});
    for (int s = 0; s < kPages; ++s) {
        QImage picture(600, 800, QImage::Format_RGB32);
        picture.fill(QColor((s * 37) % 256, (s * 91) % 256, 120));
        const QString path = root + QStringLiteral("/s%1.jpg").arg(s);
        picture.save(path, "JPG");
        const CObjectID subject = job.doc->CreateSubject(CObjectID(), QString(), CDetailsValues(), QStringLiteral("S%1").arg(s));
        ImportImageFile(*job.doc, path, false, s + 1);
        job.doc->MatchImageToSubject(s + 1, subject);
        CPackPageRecord record;
        record.PackType = CPackPageRecord::ObjectPack;
        record.PageObject = CTypedObjectID(OT_SUBJECT, subject);
        record.Layout = QStringLiteral("Portrait");
        job.entries << job.doc->AddToQueue(record);
    }
    const QString profile = root + QStringLiteral("/srgb.icc");
    WriteProfile(profile);
    CPrint& print = GetPrintSettings();
    print.ToScript = PrintToBitmaps;
    print.IcmProfileBitmap = profile;
    print.BitmapDPI = kDpi;
    print.FilenameUse = FilenameSequential;

    // The pages must show their subject: the large hole's centre is the subject's colour.
    CPackPage page(DocumentPtr(job.doc.get()), job.entries.first(), 0);
    CPrintTo::CBitmapDC dc;
    if (!page.IsValid() || !dc.Create(nullptr, 30, 30, 240, 300)) {
        std::fprintf(stderr, "the first pack page is not valid: %s\n", qPrintable(page.GetErrorText()));
        std::exit(1);
    }
    {
        ThePrinterDevice device(dc.GetSafeHdc(), 1);
        RenderPageToBitmap(device, page, dc, nullptr);
    }
    GdiBitmap pixels;
    dc.Finish(&pixels);
    const QColor centre = pixels.ToImage().pixelColor(120, 105);
    // The first subject's picture is (0, 0, 120).
    if (centre.red() > 40 || centre.green() > 40 || centre.blue() < 80 || centre.blue() > 160) {
        std::fprintf(stderr, "the first pack page does not show its subject (%s)\n", qPrintable(centre.name()));
        std::exit(1);
    }
    // Every page once, untimed, so no timed run profits from caches an earlier one filled.
    for (const CObjectID& entry : job.entries) {
        CPackPage warm(DocumentPtr(job.doc.get()), entry, 0);
        CPrintTo::CBitmapDC small;
        if (small.Create(nullptr, 30, 30, 240, 300)) {
            ThePrinterDevice device(small.GetSafeHdc(), 1);
            RenderPageToBitmap(device, warm, small, nullptr);
        }
    }
}

// The baseline: every page rendered into its 2400 x 3000 page bitmap as the print run renders it,
// and encoded with the plain library into memory (libjpeg-turbo at the run's quality for JPEG
// files and the PDF's pictures, libtiff for TIFF) on as many threads as the run encodes on, the
// next page rendering meanwhile.
bool RenderAndEncode(std::size_t threads, const bench::PlainEncoderPool::Encode& encode)
{
    Job& job = TheJob();
    const DocumentPtr document(job.doc.get());
    // Freed page bitmaps' memory serves the next, as in a print run.
    struct KeepMemory {
        KeepMemory() { BeginKeepingPictureMemory(); }
        ~KeepMemory() { EndKeepingPictureMemory(); }
    } keep;
    bench::PlainEncoderPool pool(threads, encode);
    for (const CObjectID& entry : job.entries) {
        CPackPage page(document, entry, 0);
        const PageInches size = PageSizeInInches(page);
        CPrintTo::CBitmapDC dc;
        if (!dc.Create(nullptr, kDpi, kDpi, int(size.width * kDpi), int(size.height * kDpi)))
            return false;
        {
            ThePrinterDevice device(dc.GetSafeHdc(), 1);
            RenderPageToBitmap(device, page, dc, nullptr);
        }
        pool.Add(dc.TakePicture());
    }
    std::size_t bytes = 0;
    const bool ok = pool.Finish(&bytes);
    benchmark::DoNotOptimize(bytes);
    return ok;
}

bool RenderAndEncodeFiles(int format)
{
    const int quality = zorImage::codec::JpegQuality(GetPrintSettings().BitmapQuality);
    if (format == BitmapJpeg)
        return RenderAndEncode(CPrintToBitmap::FilesInWriting(),
                               [quality](const QImage& picture) { return bench::PlainJpeg(picture, quality); });
    return RenderAndEncode(CPrintToBitmap::FilesInWriting(), bench::PlainTiff);
}

bool RenderAndEncodePdfPictures()
{
    return RenderAndEncode(CPdf::ImagesInEncoding(),
                           [](const QImage& picture) { return bench::PlainJpeg(picture, CPdf::kPictureQuality); });
}

QString g_failure;

bool PrintToFiles(int format, const char* extension)
{
    Job& job = TheJob();
    const DocumentPtr document(job.doc.get());
    CPrint& print = GetPrintSettings();
    print.BitmapFormat = format;
    print.FilenameExt = QLatin1String(extension);
    const QString out = job.folder.path() + QStringLiteral("/out-") + QLatin1String(extension);
    print.FilenamePathBitmap = out;
    print.FilenameNextNo = 1;
    // As a print command runs a queue: a job per batch of 20 entries, each batch counted first.
    CPrintToBitmap target(document);
    bool ok = target.Prepare(nullptr, kPages);
    CPrintItemCountsInfoSouce counts;
    counts.totalCount = kPages;
    for (int first = 0; ok && first < kPages; first += kBatch) {
        const int last = std::min(kPages, first + kBatch);
        ok = target.NewJob();
        counts.batchCount = last - first;
        counts.sheetIndex = 0;
        for (int i = first; ok && i < last; ++i) {
            CPackPage page(document, job.entries[i], 0);
            ok = target.Print(page, &counts, true, 0, -1);
        }
        counts.sheetCount = counts.sheetIndex;
        counts.sheetIndex = 0;
        for (int i = first; ok && i < last; ++i) {
            CPackPage page(document, job.entries[i], 0);
            ok = target.Print(page, &counts, false, 0, -1);
            ++counts.totalIndex;
        }
    }
    ok = target.Finish(ok) && ok;
    if (!ok)
        g_failure = target.ErrorMessage();
    else if (target.RenderCount() != kPages)
        g_failure = QStringLiteral("every page is a page of its own");
    return g_failure.isEmpty();
}

void UsePdfTarget(const QString& out)
{
    CPrint& print = GetPrintSettings();
    print.ToScript = PrintToPdf;
    print.IcmProfilePDF = print.IcmProfileBitmap;
    print.PDF_DPI = kDpi;
    print.FilenamePathPDF = out;
}

// The same pages into one PDF file: each rendered at 300 dpi and embedded as a JPEG image.
bool PrintPagesToPdf()
{
    Job& job = TheJob();
    const DocumentPtr document(job.doc.get());
    UsePdfTarget(job.folder.path() + QStringLiteral("/out-pdf"));
    CPrintToPdf target(document);
    bool ok = target.Start(nullptr, kPages);
    for (const CObjectID& entry : job.entries) {
        CPackPage page(document, entry, 0);
        ok = ok && target.Print(page, 1, -1);
    }
    ok = target.Finish(ok) && ok;
    GetPrintSettings().ToScript = PrintToBitmaps;
    if (!ok)
        g_failure = target.ErrorMessage();
    else if (target.LastFile().isEmpty())
        g_failure = QStringLiteral("no PDF file");
    return g_failure.isEmpty();
}

// The same queue printed as a print command does: the counting pass, then the entries into one
// PDF file, marked printed once the file is written.
bool PrintQueueToPdf()
{
    Job& job = TheJob();
    const DocumentPtr document(job.doc.get());
    UsePdfTarget(job.folder.path() + QStringLiteral("/out-queue"));
    CPrintToPdf target(document);
    PrintRunContext context;
    context.document = document;
    context.target = &target;
    context.entries = job.entries;
    context.batchSize = int(job.entries.size());
    bool ok = target.Start(nullptr, kPages);
    if (ok) {
        PrintQueueEntries(context, true);
        PrintQueueEntries(context, false);
    }
    ok = target.Finish(ok && !context.failed) && ok && !context.failed;
    if (ok)
        CommitPrintedEntries(context);
    GetPrintSettings().ToScript = PrintToBitmaps;
    if (!ok)
        g_failure = target.ErrorMessage();
    else if (target.LastFile().isEmpty())
        g_failure = QStringLiteral("no PDF file");
    return g_failure.isEmpty();
}

// The print run against the baseline, in turns (each side first every other round); the ratio is
// the run's pages per second over the baseline's.
void CompareWithBaseline(benchmark::State& state, std::size_t threads, const std::function<bool()>& baseline,
                         const std::function<bool()>& print)
{
    double printing = 0, rendering = 0;
    int round = 0;
    bool ok = true;
    g_failure.clear();
    for (auto _ : state) {
        // The files of the round before go first, untimed: removing them is no part of printing.
        for (const char* folder : {"/out-jpg", "/out-tif", "/out-pdf", "/out-queue"})
            QDir(TheJob().folder.path() + QLatin1String(folder)).removeRecursively();
        InTurns(round, baseline, rendering, print, printing, ok);
        state.SetIterationTime(printing / round);
        if (!ok) {
            state.SkipWithError(g_failure.isEmpty() ? "no page bitmap" : qPrintable(g_failure));
            return;
        }
    }
    state.counters["pages/s"] = double(kPages) * round / printing;
    state.counters["baseline pages/s"] = double(kPages) * round / rendering;
    state.counters["threads"] = double(threads);
    state.counters["cores"] = double(UsableCores());
    state.counters["load"] = LoadAverage();
    state.counters["ratio"] = rendering / printing;
}

void BM_PrintPagesToJpegFiles(benchmark::State& state)
{
    CompareWithBaseline(
        state, CPrintToBitmap::FilesInWriting(), [] { return RenderAndEncodeFiles(BitmapJpeg); }, [] { return PrintToFiles(BitmapJpeg, "jpg"); });
}
BENCHMARK(BM_PrintPagesToJpegFiles)->Unit(benchmark::kSecond)->Iterations(2)->UseManualTime();

void BM_PrintPagesToTiffFiles(benchmark::State& state)
{
    CompareWithBaseline(
        state, CPrintToBitmap::FilesInWriting(), [] { return RenderAndEncodeFiles(BitmapTiff); }, [] { return PrintToFiles(BitmapTiff, "tif"); });
}
BENCHMARK(BM_PrintPagesToTiffFiles)->Unit(benchmark::kSecond)->Iterations(2)->UseManualTime();

void BM_PrintPagesToPdf(benchmark::State& state)
{
    CompareWithBaseline(state, CPdf::ImagesInEncoding(), RenderAndEncodePdfPictures, PrintPagesToPdf);
}
BENCHMARK(BM_PrintPagesToPdf)->Unit(benchmark::kSecond)->Iterations(2)->UseManualTime();

void BM_PrintQueueToPdf(benchmark::State& state)
{
    CompareWithBaseline(state, CPdf::ImagesInEncoding(), RenderAndEncodePdfPictures, PrintQueueToPdf);
}
BENCHMARK(BM_PrintQueueToPdf)->Unit(benchmark::kSecond)->Iterations(2)->UseManualTime();


} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks<QGuiApplication>(argc, argv, BuildJob);
}
