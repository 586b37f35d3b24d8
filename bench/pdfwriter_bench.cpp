// 100 pages of a job written into one PDF from 12-megapixel JPEG sources: each page rendered at
// 300 dpi (8 x 10 inches: the source decoded, drawn to fill the page and encoded as the page's
// JPEG) and embedded with its colour profile, beside the PDF writing alone against copying the
// same JPEG bytes to a file, the two alternating in one run. Both outputs are synced to disk.
#include "benchprofile.h"

#include "output/pages/pdf/pdfwriter.h"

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
QTemporaryDir* g_dir = nullptr;
QString g_source, g_page;
QByteArray g_profile;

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
    for (auto _ : state) {
        copySeconds += Seconds([&] { return CopyBytes(copyPath, g_page); }, ok);
        pdfSeconds += Seconds([&] { return WritePdf(pdfPath, g_page); }, ok);
    }
    if (!ok)
        state.SkipWithError("a write failed");
    const double n = double(state.iterations());
    state.counters["pdf_s"] = pdfSeconds / n;
    state.counters["copy_s"] = copySeconds / n;
    state.counters["pdf_over_copy"] = copySeconds > 0 ? pdfSeconds / copySeconds : 0;
    state.counters["MB"] = double(QFile(pdfPath).size()) / 1e6;
}

void RenderPagesIntoPdf(benchmark::State& state)
{
    const QString pdfPath = g_dir->filePath(QStringLiteral("rendered.pdf"));
    const QString pageJpeg = g_dir->filePath(QStringLiteral("rendered.jpg"));
    bool ok = true;
    for (auto _ : state) {
        pdf::Writer writer(Std(pdfPath), 1.5);
        const pdf::ObjectRef space = writer.AddIccColorSpace(g_profile.constData(), g_profile.size());
        for (int i = 0; i < kPages; ++i) {
            QImage source(g_source);
            QImage page(8 * kDpi, 10 * kDpi, QImage::Format_RGB888);
            {
                QPainter painter(&page);
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                painter.drawImage(page.rect(), source);
            }
            ok = page.save(pageJpeg, "JPEG", 92) && ok;
            const pdf::ImageObject image = writer.AddImage(Std(pageJpeg), false, {space, 0});
            pdf::Page pdfPage(8 * 72, 10 * 72);
            pdfPage.PaintXObject(image.object, 0, 0, 8 * 72, 10 * 72, 0);
            writer.AddPage(pdfPage, 1);
        }
        writer.Finish();
    }
    if (!ok)
        state.SkipWithError("a page failed");
    state.counters["pages_per_s"] = benchmark::Counter(double(kPages) * double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(WritePdfAgainstRawCopy)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(RenderPagesIntoPdf)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char** argv)
{
    const int result = RunBenchmarks<QGuiApplication>(argc, argv, Prepare);
    delete g_dir;
    return result;
}
