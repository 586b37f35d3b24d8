// 100 image pages of a job file written into one PDF from 12-megapixel JPEG sources: each page an
// image page (8 inches on its long side) rendered at 300 dpi through the sRGB render device,
// encoded as the page's JPEG and embedded with its colour profile; beside it the PDF writing
// alone against copying the same JPEG bytes to a file, the two alternating in one run (each
// first every other round). Both
// outputs are synced to disk.
#include "benchprofile.h"

#include "document/imageimport.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "output/pages/imagepage.h"
#include "output/pages/pdf/pdfwriter.h"
#include "output/pages/srgbdevice.h"
#include "platform/gdi/gdi.h"
#include "zorimage/engine.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <fcntl.h>
#include <lcms2.h>
#include <unistd.h>

namespace {

constexpr int kPages = 100;
constexpr int kDpi = 300;
constexpr int kSources = 4;
QTemporaryDir* g_dir = nullptr;
QString g_source, g_page;
QByteArray g_profile;
CTheDocument* g_job = nullptr;
QStringList g_keys;

std::string Std(const QString& path) { return QFile::encodeName(path).toStdString(); }

void Prepare()
{
    g_dir = new QTemporaryDir();
    // A 4000 x 3000 picture with smooth gradients and some detail, as a camera's JPEG.
    QImage source(4000, 3000, QImage::Format_RGB888);
    for (int y = 0; y < source.height(); ++y) {
        uchar* row = source.scanLine(y);
        for (int x = 0; x < source.width(); ++x) {
            row[3 * x] = uchar((x * 255) / source.width());
            row[3 * x + 1] = uchar((y * 255) / source.height());
            row[3 * x + 2] = uchar(((x ^ y) & 0x3F) + 96);
        }
    }
    g_source = g_dir->filePath(QStringLiteral("source.jpg"));
    source.save(g_source, "JPEG", 92);
    // One rendered page, for the writing-alone comparison.
    QImage page(8 * kDpi, 10 * kDpi, QImage::Format_RGB888);
    {
        QPainter painter(&page);
        painter.drawImage(page.rect(), source);
    }
    g_page = g_dir->filePath(QStringLiteral("page.jpg"));
    page.save(g_page, "JPEG", 92);
    // A job file holding a few of the camera pictures, each imported from its own file.
    zorImage::RegisterEngineClasses();
    GetJobFileOptions().FilesPath = g_dir->path() + QLatin1Char('/');
    g_job = new CTheDocument(2);
    g_job->NewDocument(g_dir->filePath(QStringLiteral("Bench.qwf")), 0, JobAttributes(), false);
    for (int i = 0; i < kSources; ++i) {
        const QString path = g_dir->filePath(QStringLiteral("camera%1.jpg").arg(i));
        QFile::copy(g_source, path);
        g_keys << ImportImageFile(*g_job, path, false, 1).Text();
    }
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(srgb, nullptr, &size);
    g_profile.resize(int(size));
    cmsSaveProfileToMem(srgb, g_profile.data(), &size);
    cmsCloseProfile(srgb);
}

bool WritePdf(const QString& target, const QString& jpeg)
{
    pdf::Writer writer(Std(target), 1.5);
    const pdf::ObjectRef space = writer.AddIccColorSpace(g_profile.constData(), g_profile.size());
    for (int i = 0; i < kPages; ++i) {
        const pdf::ImageObject image = writer.AddImage(Std(jpeg), false, {space, 0});
        if (!image.object)
            return false;
        pdf::Page page(8 * 72, 10 * 72);
        page.PaintXObject(image.object, 0, 0, 8 * 72, 10 * 72, 0);
        writer.AddPage(page, 1);
    }
    writer.Finish();
    return true;
}

bool CopyBytes(const QString& target, const QString& jpeg)
{
    const int out = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0)
        return false;
    QByteArray chunk(1 << 18, Qt::Uninitialized);
    bool ok = true;
    for (int i = 0; i < kPages && ok; ++i) {
        const int in = ::open(QFile::encodeName(jpeg).constData(), O_RDONLY | O_CLOEXEC);
        if (in < 0)
            return false;
        for (ssize_t n; ok && (n = ::read(in, chunk.data(), std::size_t(chunk.size()))) > 0;)
            ok = ::write(out, chunk.constData(), std::size_t(n)) == n;
        ::close(in);
    }
    ok = ::fsync(out) == 0 && ok;
    return ::close(out) == 0 && ok;
}

void WritePdfAgainstRawCopy(benchmark::State& state)
{
    const QString pdfPath = g_dir->filePath(QStringLiteral("pages.pdf"));
    const QString copyPath = g_dir->filePath(QStringLiteral("copy.bin"));
    double pdfSeconds = 0, copySeconds = 0;
    bool ok = true;
    int round = 0;
    for (auto _ : state) {
        // Each side goes first every other round: neither always finds the caches the other left.
        InTurns(round, [&] { return CopyBytes(copyPath, g_page); }, copySeconds, [&] { return WritePdf(pdfPath, g_page); }, pdfSeconds, ok);
    }
    if (!ok)
        state.SkipWithError("a write failed");
    const double n = double(state.iterations());
    state.counters["pdf_s"] = pdfSeconds / n;
    state.counters["copy_s"] = copySeconds / n;
    state.counters["pdf_over_copy"] = copySeconds > 0 ? pdfSeconds / copySeconds : 0;
    state.counters["MB"] = double(QFile(pdfPath).size()) / 1e6;
}

// One image page drawn at 300 dpi and saved as the JPEG the PDF embeds.
bool RenderImagePage(const QString& key, const QString& jpeg)
{
    CImagePage page(DocumentPtr(g_job), key, QStringLiteral("-"), CTypedObjectID(), QStringLiteral("Image"), 8);
    const DesignSize size = page.GetPageSize();
    const int w = int(size.width * kDpi + 0.5), h = int(size.height * kDpi + 0.5);
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        HDC dc = CreatePainterDC(&painter);
        {
            sRgbDevice device(dc);
            page.Render(device, RenderFinal, RenderPageContext::OfFrame(size.PageFrame(), RECT{0, 0, w, h}));
        }
        DeleteDC(dc);
    }
    return picture.save(jpeg, "JPEG", 92);
}

void RenderPagesIntoPdf(benchmark::State& state)
{
    const QString pdfPath = g_dir->filePath(QStringLiteral("rendered.pdf"));
    const QString pageJpeg = g_dir->filePath(QStringLiteral("rendered.jpg"));
    bool ok = true;
    double width = 0, height = 0;
    for (auto _ : state) {
        pdf::Writer writer(Std(pdfPath), 1.5);
        const pdf::ObjectRef space = writer.AddIccColorSpace(g_profile.constData(), g_profile.size());
        for (int i = 0; i < kPages; ++i) {
            ok = RenderImagePage(g_keys.at(i % kSources), pageJpeg) && ok;
            const pdf::ImageObject image = writer.AddImage(Std(pageJpeg), false, {space, 0});
            if (!image.object) {
                ok = false;
                continue;
            }
            width = image.width;
            height = image.height;
            pdf::Page pdfPage(image.width * 72.0 / kDpi, image.height * 72.0 / kDpi);
            pdfPage.PaintXObject(image.object, 0, 0, image.width * 72.0 / kDpi, image.height * 72.0 / kDpi, 0);
            writer.AddPage(pdfPage, 1);
        }
        writer.Finish();
    }
    if (!ok)
        state.SkipWithError("a page failed");
    state.counters["pages_per_s"] = benchmark::Counter(double(kPages) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["page_px_w"] = width;
    state.counters["page_px_h"] = height;
}

} // namespace

BENCHMARK(WritePdfAgainstRawCopy)->Unit(benchmark::kMillisecond)->Iterations(6)->UseRealTime();
BENCHMARK(RenderPagesIntoPdf)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char** argv)
{
    const int result = RunBenchmarks<QGuiApplication>(argc, argv, Prepare);
    delete g_job;
    delete g_dir;
    return result;
}
