// A queue of pack pages (8 x 10 inches, one subject each; 200, or ORVANTA_BENCH_PAGES) printed at
// 300 dpi to bitmap files (JPEG and TIFF) in batches of 20 with their counting pass and to a PDF
// file, each in turns with the same pages rendered and encoded by the plain libraries into memory
// on as many threads as the print run encodes on; "ratio" is the print run's speed over the
// baseline's ("cores": the cores the process may run on; "load": the one-minute load average).
// Freed memory is kept for reuse by the C library in the whole process (see main).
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
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <lcms2.h>
#include <malloc.h>

namespace {

using namespace zorImage;

const int kPages = qEnvironmentVariableIsSet("ORVANTA_BENCH_PAGES") ? qEnvironmentVariableIntValue("ORVANTA_BENCH_PAGES") : 200;
// 300 dpi, or ORVANTA_BENCH_DPI (a queue of small pages: 30).
const int kDpi = qEnvironmentVariableIsSet("ORVANTA_BENCH_DPI") ? qEnvironmentVariableIntValue("ORVANTA_BENCH_DPI") : 300;
// Alternating rounds of the print run and its baselines, 5 unless ORVANTA_BENCH_ROUNDS says.
const int kRounds = qEnvironmentVariableIsSet("ORVANTA_BENCH_ROUNDS") ? qEnvironmentVariableIntValue("ORVANTA_BENCH_ROUNDS") : 5;
constexpr int kBatch = 20;

struct Job {
    QTemporaryDir folder;
    std::unique_ptr<CTheDocument> doc;
    CObjectIDList entries;
    // Each entry's picture file, as imported.
    QStringList pictures;
};

// The layout's holes (centre, size, in inches), which the subject's picture covers.
const TZorFrame kHoles[] = {{Inches, 4, 3.5, 6.5, 6, 0}, {Inches, 4, 8.4, 2.4, 2.8, 0}};
constexpr double kPageWidth = 8, kPageHeight = 10;

Job& TheJob()
{
    static Job job;
    return job;
}

// An 8 x 10 layout with a large and a small hole for the subject's picture.
void SaveLayout(const QString& path)
{
    std::shared_ptr<CDesignTemplate> t = NewTemplate(0, false);
    const DesignSize size{Inches, kPageWidth, kPageHeight, 0};
    t->SetSize(size);
    const TZorFrameSize frame = size.ToFrameSize();
    ComPtr<IImage> image = t->GetDefaultImage(true);
    engine::Check<IImage>(image->put_Frame(&frame));
    for (const TZorFrame& hole : kHoles) {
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

void CompareFirstPageWithPlain();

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
        // The subject's colour, shaded across and down so that a turned or moved picture shows.
        QImage picture(600, 800, QImage::Format_RGB32);
        const QColor colour((s * 37) % 256, (s * 91) % 256, 120);
        for (int y = 0; y < picture.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                line[x] = qRgb(std::min(255, colour.red() + x * 32 / 600), std::min(255, colour.green() + y * 32 / 800),
                               std::max(0, colour.blue() - (x + y) % 16));
        }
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
        job.pictures << path;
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
    CompareFirstPageWithPlain();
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

// The independent page: a white 24-bit page of the run's pixels, the subject's picture read from
// its file by Qt's reader and drawn by QPainter alone, smoothly scaled to cover each hole, centred,
// clipped to the hole's whole pixels.
QImage PlainPage(const QString& picturePath)
{
    QImage source = QImageReader(picturePath).read();
    if (source.isNull())
        return QImage();

    QImage page(int(kPageWidth * kDpi), int(kPageHeight * kDpi), QImage::Format_RGB888);
    page.fill(Qt::white);
    QPainter p(&page);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    // A picture goes into a hole of the other orientation turned a quarter anticlockwise, as the
    // holder turns it.
    const QImage turned = source.transformed(QTransform().rotate(270));
    for (const TZorFrame& hole : kHoles) {
        const double cx = hole.cx * kDpi, cy = hole.cy * kDpi, w = hole.width * kDpi, h = hole.height * kDpi;
        const QImage& shownPicture = (w > h) != (source.width() > source.height()) ? turned : source;
        const double k = std::max(w / shownPicture.width(), h / shownPicture.height());
        const double pw = shownPicture.width() * k, ph = shownPicture.height() * k;
        const QRectF placed(cx - pw / 2, cy - ph / 2, pw, ph);
        const QRectF shown = placed.intersected(QRectF(cx - w / 2, cy - h / 2, w, h));
        const QRect clip(QPoint(int(std::floor(shown.left() + 0.5)), int(std::floor(shown.top() + 0.5))),
                         QPoint(int(std::floor(shown.right() + 0.5)) - 1, int(std::floor(shown.bottom() + 0.5)) - 1));
        p.setClipRect(clip);
        p.drawImage(placed, shownPicture);
    }
    return page;
}

// The plain baseline: every page drawn as PlainPage draws it, encoded by the same plain encoders on
// the same threads as RenderAndEncode.
bool DrawAndEncode(std::size_t threads, const bench::PlainEncoderPool::Encode& encode)
{
    Job& job = TheJob();
    bench::PlainEncoderPool pool(threads, encode);
    for (const QString& path : job.pictures) {
        QImage page = PlainPage(path);
        if (page.isNull())
            return false;
        pool.Add(std::move(page));
    }
    std::size_t bytes = 0;
    const bool ok = pool.Finish(&bytes);
    benchmark::DoNotOptimize(bytes);
    return ok;
}

bench::PlainEncoderPool::Encode FileEncoder(int format)
{
    const int quality = zorImage::codec::JpegQuality(GetPrintSettings().BitmapQuality);
    if (format == BitmapJpeg)
        return [quality](const QImage& picture) { return bench::PlainJpeg(picture, quality); };
    return bench::PlainTiff;
}

bench::PlainEncoderPool::Encode PdfPictureEncoder()
{
    return [](const QImage& picture) { return bench::PlainJpeg(picture, CPdf::kPictureQuality); };
}

// The plain TIFF pages written as the print writes its files: each a file of its own in a folder
// beside the print's, on the same disk, synced before it takes its name.
bench::PlainEncoderPool::Encode PlainTiffFileEncoder()
{
    const QString folder = TheJob().folder.path() + QStringLiteral("/out-plaintif");
    QDir().mkpath(folder);
    auto written = std::make_shared<std::atomic<int>>(0);
    const std::string base = QFile::encodeName(folder).toStdString();
    return [written, base](const QImage& picture) {
        std::vector<unsigned char> bytes = bench::PlainTiff(picture);
        if (!bytes.empty() && !bench::WriteSyncedFile(base + "/page" + std::to_string(++*written) + ".tif", bytes))
            bytes.clear();
        return bytes;
    };
}

bool RenderAndEncodeFiles(int format) { return RenderAndEncode(CPrintToBitmap::FilesInWriting(), FileEncoder(format)); }
bool DrawAndEncodeFiles(int format) { return DrawAndEncode(CPrintToBitmap::FilesInWriting(), FileEncoder(format)); }
bool DrawAndWriteTiffFiles() { return DrawAndEncode(CPrintToBitmap::FilesInWriting(), PlainTiffFileEncoder()); }
bool RenderAndEncodePdfPictures() { return RenderAndEncode(CPdf::ImagesInEncoding(), PdfPictureEncoder()); }
bool DrawAndEncodePdfPictures() { return DrawAndEncode(CPdf::ImagesInEncoding(), PdfPictureEncoder()); }

// The bytes in which the renderer's first page and the plain page differ (-1: sizes differ).
qint64 g_differingBytes = 0;
int g_largestDifference = 0;

void CompareFirstPageWithPlain()
{
    Job& job = TheJob();
    CPackPage page(DocumentPtr(job.doc.get()), job.entries.first(), 0);
    CPrintTo::CBitmapDC dc;
    if (!dc.Create(nullptr, kDpi, kDpi, int(kPageWidth * kDpi), int(kPageHeight * kDpi)))
        std::exit(1);
    {
        ThePrinterDevice device(dc.GetSafeHdc(), 1);
        RenderPageToBitmap(device, page, dc, nullptr);
    }
    const QImage rendered = dc.TakePicture().convertToFormat(QImage::Format_RGB888);
    const QImage plain = PlainPage(job.pictures.first());
    if (rendered.size() != plain.size()) {
        g_differingBytes = -1;
        return;
    }
    for (int y = 0; y < plain.height(); ++y) {
        const uchar* a = rendered.constScanLine(y);
        const uchar* b = plain.constScanLine(y);
        for (int x = 0; x < plain.width() * 3; ++x) {
            if (a[x] != b[x]) {
                ++g_differingBytes;
                g_largestDifference = std::max(g_largestDifference, std::abs(int(a[x]) - int(b[x])));
            }
        }
    }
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

// The print run against both baselines, in turns (the order of the three turns about every round);
// "ratio" is the run's pages per second over the baseline's that renders with the program's own
// renderer, "plain ratio" over the plain QPainter baseline's, each the median of the rounds' pairs.
void CompareWithBaseline(benchmark::State& state, std::size_t threads, const std::function<bool()>& baseline,
                         const std::function<bool()>& plain, const std::function<bool()>& print,
                         const char* baselineRatio = "ratio")
{
    double printing = 0, rendering = 0, drawing = 0;
    std::vector<double> ratios, plainRatios;
    int round = 0;
    bool ok = true;
    g_failure.clear();
    for (auto _ : state) {
        // The files of the round before go first, untimed: removing them is no part of printing.
        for (const char* folder : {"/out-jpg", "/out-tif", "/out-pdf", "/out-queue", "/out-plaintif"})
            QDir(TheJob().folder.path() + QLatin1String(folder)).removeRecursively();
        double p = 0, r = 0, d = 0;
        const std::function<bool()> sides[] = {print, baseline, plain};
        double* times[] = {&p, &r, &d};
        InRotatedTurns(round, sides, times, 3, ok);
        printing += p;
        rendering += r;
        drawing += d;
        ratios.push_back(r / p);
        plainRatios.push_back(d / p);
        state.SetIterationTime(p);
        if (!ok) {
            state.SkipWithError(g_failure.isEmpty() ? "no page bitmap" : qPrintable(g_failure));
            return;
        }
    }
    state.counters["pages/s"] = double(kPages) * round / printing;
    state.counters["ms/page"] = 1000 * printing / (double(kPages) * round);
    state.counters["baseline pages/s"] = double(kPages) * round / rendering;
    state.counters["plain pages/s"] = double(kPages) * round / drawing;
    state.counters["threads"] = double(threads);
    state.counters["cores"] = double(UsableCores());
    state.counters["load"] = LoadAverage();
    state.counters[baselineRatio] = Median(ratios);
    state.counters["plain ratio"] = Median(plainRatios);
    state.counters["plain ratio min"] = *std::min_element(plainRatios.begin(), plainRatios.end());
    state.counters["plain ratio max"] = *std::max_element(plainRatios.begin(), plainRatios.end());
    state.counters["differing bytes"] = double(g_differingBytes);
    state.counters["largest difference"] = double(g_largestDifference);
}

void BM_PrintPagesToJpegFiles(benchmark::State& state)
{
    CompareWithBaseline(
        state, CPrintToBitmap::FilesInWriting(), [] { return RenderAndEncodeFiles(BitmapJpeg); },
        [] { return DrawAndEncodeFiles(BitmapJpeg); }, [] { return PrintToFiles(BitmapJpeg, "jpg"); });
}
BENCHMARK(BM_PrintPagesToJpegFiles)->Unit(benchmark::kSecond)->Iterations(kRounds)->UseManualTime();

void BM_PrintPagesToTiffFiles(benchmark::State& state)
{
    CompareWithBaseline(
        state, CPrintToBitmap::FilesInWriting(), [] { return RenderAndEncodeFiles(BitmapTiff); },
        [] { return DrawAndEncodeFiles(BitmapTiff); }, [] { return PrintToFiles(BitmapTiff, "tif"); });
}
BENCHMARK(BM_PrintPagesToTiffFiles)->Unit(benchmark::kSecond)->Iterations(kRounds)->UseManualTime();

// The TIFF files against the plain pages written as files on the same disk, synced as the print
// syncs its files ("disk ratio"), and against the plain pages into memory ("plain ratio").
void BM_PrintPagesToTiffFilesBesidePlainFiles(benchmark::State& state)
{
    CompareWithBaseline(
        state, CPrintToBitmap::FilesInWriting(), DrawAndWriteTiffFiles, [] { return DrawAndEncodeFiles(BitmapTiff); },
        [] { return PrintToFiles(BitmapTiff, "tif"); }, "disk ratio");
}
BENCHMARK(BM_PrintPagesToTiffFilesBesidePlainFiles)->Unit(benchmark::kSecond)->Iterations(kRounds)->UseManualTime();

void BM_PrintPagesToPdf(benchmark::State& state)
{
    CompareWithBaseline(state, CPdf::ImagesInEncoding(), RenderAndEncodePdfPictures, DrawAndEncodePdfPictures, PrintPagesToPdf);
}
BENCHMARK(BM_PrintPagesToPdf)->Unit(benchmark::kSecond)->Iterations(kRounds)->UseManualTime();

void BM_PrintQueueToPdf(benchmark::State& state)
{
    CompareWithBaseline(state, CPdf::ImagesInEncoding(), RenderAndEncodePdfPictures, DrawAndEncodePdfPictures, PrintQueueToPdf);
}
BENCHMARK(BM_PrintQueueToPdf)->Unit(benchmark::kSecond)->Iterations(kRounds)->UseManualTime();


} // namespace

int main(int argc, char** argv)
{
    // The print keeps its page memory from one page to the next; the plain baseline's pictures
    // (a 600 x 800 decode and its turned copy a page) come from the C library, which by default
    // maps large blocks afresh and gives freed heap back, so that, depending on its earlier
    // frees, every plain page may take ~1,000 page faults of fresh memory (on four cores half the
    // baseline's pace at 30 dpi). Here freed memory is kept for reuse in the whole process, both
    // sides alike.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    return RunBenchmarks<QGuiApplication>(argc, argv, BuildJob);
}
