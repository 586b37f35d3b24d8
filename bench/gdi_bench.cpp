// A 300 dpi page of 8 x 10 inches (2400 x 3000 pixels) drawn through the drawing layer: four
// pictures, twenty text runs and a region clip, then colour-transformed to a printer profile;
// beside it the same work done directly with QPainter and cmsDoTransform, in turn in one run.
#include "bench/benchprofile.h"
#include "platform/gdi/gdi.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QRawFont>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <lcms2.h>
#include <chrono>
#include <cstring>

namespace {

constexpr int kWidth = 2400, kHeight = 3000;

QByteArray SaveProfile(cmsHPROFILE p)
{
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(p, nullptr, &size);
    QByteArray bytes(int(size), 0);
    cmsSaveProfileToMem(p, bytes.data(), &size);
    cmsCloseProfile(p);
    return bytes;
}

// A printer profile of its own primaries and gamma, made by LittleCMS.
const QByteArray& PrinterProfile()
{
    static const QByteArray bytes = [] {
        cmsCIExyY white;
        cmsWhitePointFromTemp(&white, 5000);
        const cmsCIExyYTRIPLE primaries{{0.68, 0.31, 1}, {0.28, 0.60, 1}, {0.15, 0.07, 1}};
        cmsToneCurve* curve = cmsBuildGamma(nullptr, 1.8);
        cmsToneCurve* curves[3] = {curve, curve, curve};
        cmsHPROFILE p = cmsCreateRGBProfile(&white, &primaries, curves);
        cmsFreeToneCurve(curve);
        cmsSetDeviceClass(p, cmsSigOutputClass);
        return SaveProfile(p);
    }();
    return bytes;
}

QString PrinterProfilePath()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString p = folder.filePath(QStringLiteral("printer.icc"));
        QFile file(p);
        file.open(QIODevice::WriteOnly);
        file.write(PrinterProfile());
        return p;
    }();
    return path;
}

const std::vector<QImage>& Pictures()
{
    static const std::vector<QImage> pictures = [] {
        std::vector<QImage> out;
        for (int n = 0; n < 4; ++n) {
            QImage image(1000, 1300, QImage::Format_RGB888);
            for (int y = 0; y < image.height(); ++y) {
                uchar* line = image.scanLine(y);
                for (int x = 0; x < image.width() * 3; ++x)
                    line[x] = uchar((x * 7 + y * 3 + n * 50) & 0xFF);
            }
            out.push_back(image);
        }
        return out;
    }();
    return pictures;
}

const QRect kPlaces[4] = {QRect(100, 100, 1000, 1300), QRect(1300, 100, 1000, 1300), QRect(100, 1500, 1000, 1300),
                          QRect(1300, 1500, 1000, 1300)};

QString RunText(int n)
{
    return QStringLiteral("Spring portraits %1: Smith, Jane - class 4B").arg(n);
}

// The page's clip: everything but a diamond cut out of the middle.
QPolygon Diamond()
{
    return QPolygon({QPoint(1200, 1000), QPoint(1600, 1500), QPoint(1200, 2000), QPoint(800, 1500)});
}

// One page through the drawing layer, its colour transform included.
void PageThroughDrawingLayer(HFONT font, const QString& printer)
{
    HDC page = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), kWidth, kHeight, 1, 24, BI_RGB, 0, 11811, 11811, 0, 0};
    HBITMAP pixels = CreateDIBSection(page, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
    HGDIOBJ previous = SelectObject(page, pixels);
    PatBlt(page, 0, 0, kWidth, kHeight, WHITENESS);
    HRGN all = CreateRectRgn(0, 0, kWidth, kHeight);
    const QPolygon diamond = Diamond();
    std::vector<POINT> points;
    for (const QPoint& p : diamond)
        points.push_back(POINT{p.x(), p.y()});
    HRGN cut = CreatePolygonRgn(points.data(), int(points.size()), WINDING);
    CombineRgn(all, all, cut, RGN_DIFF);
    SelectClipRgn(page, all);
    for (int i = 0; i < 4; ++i) {
        const QImage& picture = Pictures()[i];
        const RECT to{kPlaces[i].left(), kPlaces[i].top(), kPlaces[i].left() + kPlaces[i].width(),
                      kPlaces[i].top() + kPlaces[i].height()};
        const RECT from{0, 0, picture.width(), picture.height()};
        StretchImage(page, to, picture, from, false);
    }
    HGDIOBJ previousFont = SelectObject(page, font);
    SetBkMode(page, TRANSPARENT);
    for (int n = 0; n < 20; ++n) {
        const QString text = RunText(n);
        ExtTextOutW(page, 150, 150 + n * 140, 0, nullptr, reinterpret_cast<const WCHAR*>(text.utf16()),
                    UINT(text.size()), nullptr);
    }
    SelectObject(page, previousFont);
    SelectClipRgn(page, nullptr);

    // The finished page through the printer's colour transform.
    HDC print = CreateCompatibleDC(nullptr);
    HBITMAP printed = CreateDIBSection(print, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
    HGDIOBJ previousPrinted = SelectObject(print, printed);
    SetICMProfileW(print, reinterpret_cast<const WCHAR*>(printer.utf16()));
    SetICMMode(print, ICM_ON);
    const QImage finished = ImageOfBitmap(pixels);
    const RECT whole{0, 0, kWidth, kHeight};
    StretchImage(print, whole, finished, whole, false);
    SelectObject(print, previousPrinted);
    DeleteDC(print);
    benchmark::DoNotOptimize(printed);
    DeleteObject(printed);

    SelectObject(page, previous);
    DeleteDC(page);
    DeleteObject(pixels);
    DeleteObject(all);
    DeleteObject(cut);
}

// The same page with QPainter and one LittleCMS transform made beforehand, as the layer keeps
// its transforms.
void PageDirect(const QFont& font, cmsHTRANSFORM transform)
{
    QImage page(kWidth, kHeight, QImage::Format_BGR888);
    page.setDotsPerMeterX(11811);
    page.setDotsPerMeterY(11811);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        QRegion clip(page.rect());
        clip -= QRegion(Diamond(), Qt::WindingFill);
        painter.setClipRegion(clip);
        for (int i = 0; i < 4; ++i)
            painter.drawImage(kPlaces[i].topLeft(), Pictures()[i]);
        painter.setFont(font);
        painter.setPen(Qt::black);
        for (int n = 0; n < 20; ++n)
            painter.drawText(150, 150 + n * 140 + 46, RunText(n));
    }
    QImage printed(page.size(), page.format());
    cmsDoTransformLineStride(transform, page.constBits(), printed.bits(), kWidth, kHeight,
                             cmsUInt32Number(page.bytesPerLine()), cmsUInt32Number(printed.bytesPerLine()), 0, 0);
    benchmark::DoNotOptimize(printed.constBits());
}

// Both ways in turn in every iteration, so that a loaded machine slows both alike; the ratio is
// the layer's time over the direct time.
void BM_PageLayerAgainstDirect(benchmark::State& state)
{
    const QString printer = PrinterProfilePath();
    LOGFONTW log{};
    log.lfHeight = -50;
    log.lfWeight = FW_NORMAL;
    std::memcpy(log.lfFaceName, u"Arial", sizeof(u"Arial"));
    HFONT layerFont = CreateFontIndirectW(&log);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(50);
    font.setStyleStrategy(QFont::NoAntialias);
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE printerProfile = cmsOpenProfileFromMem(PrinterProfile().constData(), cmsUInt32Number(PrinterProfile().size()));
    cmsHTRANSFORM transform = cmsCreateTransform(srgb, TYPE_BGR_8, printerProfile, TYPE_BGR_8, INTENT_PERCEPTUAL, 0);
    // One page each before timing: the layer's transform and both sides' glyph caches are warm.
    PageThroughDrawingLayer(layerFont, printer);
    PageDirect(font, transform);
    using Clock = std::chrono::steady_clock;
    Clock::duration layer{}, direct{};
    for (auto _ : state) {
        const auto start = Clock::now();
        PageThroughDrawingLayer(layerFont, printer);
        const auto middle = Clock::now();
        PageDirect(font, transform);
        const auto end = Clock::now();
        layer += middle - start;
        direct += end - middle;
    }
    cmsDeleteTransform(transform);
    cmsCloseProfile(printerProfile);
    cmsCloseProfile(srgb);
    DeleteObject(layerFont);
    const double n = double(state.iterations());
    const double layerMs = std::chrono::duration<double, std::milli>(layer).count() / n;
    const double directMs = std::chrono::duration<double, std::milli>(direct).count() / n;
    state.counters["layer_ms"] = layerMs;
    state.counters["direct_ms"] = directMs;
    state.counters["ratio"] = layerMs / directMs;
    state.SetItemsProcessed(std::int64_t(state.iterations()));
}
BENCHMARK(BM_PageLayerAgainstDirect)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

} // namespace

int main(int argc, char** argv)
{
    // The inputs are made before timing starts, so neither side pays for them.
    return RunBenchmarks<QGuiApplication>(argc, argv, [] {
        Pictures();
        PrinterProfilePath();
    });
}
