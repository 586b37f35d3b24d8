// An image's whole correction on a 24-megapixel picture: the processing record through the engine
// (both flips, a quarter turn, a tone curve from the tone-curve library, sharpening) and the
// renderer's colour correction (curves and saturation), against the same steps done with QImage
// transforms, LittleCMS tone curves and plain loops. The two are registered in turns, so each
// pair runs under the same conditions of the machine.
#include "bench/benchprofile.h"
#include "lutctl/lut.h"
#include "model/generalcorrection.h"
#include "model/imageprocessing.h"
#include "platform/com/activation.h"
#include "platform/com/bstr.h"
#include "platform/com/safearray.h"
#include "zorimage/engine.h"
#include "zorimage/olerun.h"

#include <QGuiApplication>
#include <QImage>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <lcms2.h>
#include <vector>

using namespace zorImage;

namespace {

// Times one chain of picture edits two ways, each iteration starting from a fresh copy of one
// generated picture. The engine side copies a cached bitmap object and edits it through COM
// interfaces, while the baseline turns the same tone and correction tables into LittleCMS
// transforms and runs them between plain loops over a QImage. Both sides take size, sharpening,
// tone curve and correction from the same constants and helpers, but the flips and the turn are
// written out separately in each and have to be changed together. Outputs are not compared, only
// timed.
constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr int kKernel = 3;
constexpr int kStrength = 100;
const GeneralCorrection kCorrection(6, -4, 2, 10, 5, 12);

// A picture with gradients in every channel, so no step has a flat input.
const QImage& Source()
{
    static const QImage picture = [] {
        QImage image(kWidth, kHeight, QImage::Format_RGB888);
        for (int y = 0; y < kHeight; ++y) {
            uchar* line = image.scanLine(y);
            for (int x = 0; x < kWidth; ++x) {
                line[3 * x] = uchar(x * 255 / kWidth);
                line[3 * x + 1] = uchar(y * 255 / kHeight);
                line[3 * x + 2] = uchar((x ^ y) & 0xFF);
            }
        }
        return image;
    }();
    return picture;
}

ComPtr<IBitmap> NewBitmap()
{
    ComPtr<IUnknown> object;
    CoCreateInstance(CLSID_Bitmap, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(object.ReleaseAndGetAddressOf()));
    OleRun(object.Get());
    ComPtr<IBitmap> bitmap = object.As<IBitmap>();
    bitmap->put_Mode(0);
    return bitmap;
}

const ComPtr<IBitmap>& SourceBitmap()
{
    // The engine classes are registered before the first CoCreateInstance, and the static keeps
    // this to a single run. The QImage handed over shares its pixels with Source() until one of
    // them is written.
    static const ComPtr<IBitmap> bitmap = [] {
        RegisterEngineClasses();
        ComPtr<IBitmap> made = NewBitmap();
        made->LoadDIB(new QImage(Source()));
        return made;
    }();
    return bitmap;
}

// The tone curve: a gamma of 1.8 on every channel, made by the tone-curve library's object.
LUTEntry ToneCurve()
{
    LUTEntry entry;
    entry.id = QStringLiteral("gamma");
    entry.lut = ComPtr<ILut>::Attach(new CLut());
    BSTR gamma = SysAllocQString(QStringLiteral("Gamma"));
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_R4;
    value.fltVal = 1.8f;
    for (LONG c = 0; c < 4; ++c)
        entry.lut->putref_Value(LUT_CHANNEL(c), gamma, &value);
    SysFreeString(gamma);
    return entry;
}

// The curve object's table and the correction's table, as the baseline reads them.
std::vector<std::vector<BYTE>> Curves(const VARIANT& table)
{
    std::vector<std::vector<BYTE>> curves(4, std::vector<BYTE>(256));
    // A one-dimensional table holds a single curve. It is kept as curve 0, the master, and curves
    // 1 to 3 become the identity (entry 7 holds 7), so callers can always combine a master with
    // three channels. The elements must be single bytes, because each is read straight into a
    // BYTE.
    const bool flat = SafeArrayGetDim(table.parray) == 1;
    for (LONG k = 0; k < 4; ++k)
        for (LONG j = 0; j < 256; ++j) {
            const LONG index[2] = {j, k};
            SafeArrayGetElement(table.parray, flat ? &j : index, &curves[size_t(k)][size_t(j)]);
            if (flat && k > 0)
                curves[size_t(k)][size_t(j)] = BYTE(j);
        }
    return curves;
}

void BM_EngineChain(benchmark::State& state)
{
    const LUTEntry curve = ToneCurve();
    ImageProcessing processing = ImageProcessing(ImageOrientation(1, 1, 1)).WithLUT(curve);
    processing.sharpen.on = true;
    processing.sharpen.kernel = kKernel;
    processing.sharpen.strength = kStrength;
    Variant correction;
    kCorrection.MakeLUT(&correction);
    for (auto _ : state) {
        ComPtr<IBitmap> bitmap = NewBitmap();
        // The chain edits the bitmap in place, so every iteration needs its own copy; the baseline
        // pays for a deep copy too.
        bitmap->Copy(SourceBitmap().Get());
        if (!ApplyImageProcessing(bitmap.Get(), processing))
            state.SkipWithError("the processing failed");
        bitmap.As<IBitmapLUT>()->ApplyLUT(correction);
        bitmap.As<IBitmap4>()->put_Saturation(kCorrection.GetSaturationFactor());
        benchmark::DoNotOptimize(bitmap.Get());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

// A LittleCMS device link of three tone curves, 8 bits a channel.
cmsHTRANSFORM CurvesTransform(const std::vector<std::vector<BYTE>>& curves, int master)
{
    cmsToneCurve* channels[3];
    for (int c = 0; c < 3; ++c) {
        cmsUInt16Number values[256];
        for (int j = 0; j < 256; ++j) {
            // The channel curve is applied first and the master to its result: if the channel maps
            // 10 to 30 and the master maps 30 to 40, level 10 ends at 40.
            const int level = curves[size_t(master)][curves[size_t(c + 1)][size_t(j)]];
            // 257 spreads 8 bits over the full 16-bit range: 255 becomes 65535 and 40 becomes
            // 10280.
            values[j] = cmsUInt16Number(level * 257);
        }
        channels[c] = cmsBuildTabulatedToneCurve16(nullptr, 256, values);
    }
    cmsHPROFILE link = cmsCreateLinearizationDeviceLink(cmsSigRgbData, channels);
    // A device link already joins input to output, so no second profile is given. The finished
    // transform depends on neither the link nor the curves, which are released here; the caller
    // deletes the transform.
    cmsHTRANSFORM transform = cmsCreateTransform(link, TYPE_RGB_8, nullptr, TYPE_RGB_8, INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE);
    cmsCloseProfile(link);
    for (cmsToneCurve* channel : channels)
        cmsFreeToneCurve(channel);
    return transform;
}

void Transform(cmsHTRANSFORM transform, QImage& image)
{
    // Goes row by row because QImage may pad its scan lines. Working in place is possible because
    // input and output both take three bytes a pixel.
    for (int y = 0; y < image.height(); ++y)
        cmsDoTransform(transform, image.scanLine(y), image.scanLine(y), cmsUInt32Number(image.width()));
}

// Unsharp masking with a box blur, rows then columns, in plain loops.
void Sharpen(QImage& image, int kernel, int strength)
{
    // A kernel of 3 gives radius 1, a 3 by 3 box; smaller kernels get radius 1 as well.
    const int r = std::max(1, kernel / 2), w = image.width(), h = image.height();
    std::vector<int> rows(size_t(w) * h * 3), blur(size_t(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                int sum = 0, n = 0;
                // At the borders the window shrinks and n counts only the samples present: with
                // radius 1, column 0 averages two pixels, so 10 and 20 give 15.
                for (int k = std::max(0, x - r); k <= std::min(w - 1, x + r); ++k, ++n)
                    sum += line[3 * k + c];
                rows[(size_t(y) * w + x) * 3 + c] = sum / n;
            }
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                int sum = 0, n = 0;
                for (int k = std::max(0, y - r); k <= std::min(h - 1, y + r); ++k, ++n)
                    sum += rows[(size_t(k) * w + x) * 3 + c];
                blur[(size_t(y) * w + x) * 3 + c] = sum / n;
            }
    const double amount = strength / 100.0;
    for (int y = 0; y < h; ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < w * 3; ++x) {
            const int v = line[x];
            // At strength 100 the whole difference from the blur is added: 120 over a blur of 100
            // becomes 140, and 250 over 200 reaches 300 and is clamped to 255. The image is first
            // written here, after the blur is complete.
            line[x] = uchar(std::clamp(int(std::lround(v + (v - blur[size_t(y) * w * 3 + x]) * amount)), 0, 255));
        }
    }
}

void Saturate(QImage& image, double factor)
{
    const double gain = std::max(0.0, 1.0 + factor);
    for (int y = 0; y < image.height(); ++y) {
        uchar* p = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x, p += 3) {
            // Grey is taken before any channel is overwritten. For 200, 100, 50 it is 124.2, and a
            // gain of 0.5 gives 162, 112, 87. A factor of 0 changes nothing; -1 or less leaves
            // pure grey.
            const double grey = (p[0] * 299 + p[1] * 587 + p[2] * 114) / 1000.0;
            for (int c = 0; c < 3; ++c)
                p[c] = uchar(std::clamp(int(std::lround(grey + (p[c] - grey) * gain)), 0, 255));
        }
    }
}

void BM_QImageAndLittleCmsBaseline(benchmark::State& state)
{
    const LUTEntry curve = ToneCurve();
    Variant toneTable, correctionTable;
    curve.GetTable(&toneTable);
    kCorrection.MakeLUT(&correctionTable);
    cmsHTRANSFORM tone = CurvesTransform(Curves(toneTable), 0);
    cmsHTRANSFORM correction = CurvesTransform(Curves(correctionTable), 0);
    QTransform quarter;
    quarter.rotate(-90);
    for (auto _ : state) {
        QImage image = Source().copy();
        // Converted back to RGB888 because the steps below assume three bytes a pixel, whatever
        // format the rotation returns.
        image = image.mirrored(true, true).transformed(quarter).convertToFormat(QImage::Format_RGB888);
        Transform(tone, image);
        Sharpen(image, kKernel, kStrength);
        Transform(correction, image);
        Saturate(image, kCorrection.GetSaturationFactor());
        benchmark::DoNotOptimize(image.constBits());
    }
    cmsDeleteTransform(tone);
    cmsDeleteTransform(correction);
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

// Three turns of the pair, alternating.
const bool kRegistered = [] {
    for (int round = 1; round <= 3; ++round) {
        benchmark::RegisterBenchmark(("ImageProcessing/Engine/round" + std::to_string(round)).c_str(), BM_EngineChain)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(2);
        benchmark::RegisterBenchmark(("ImageProcessing/Baseline/round" + std::to_string(round)).c_str(),
                                     BM_QImageAndLittleCmsBaseline)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(2);
    }
    return true;
}();

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks<QGuiApplication>(argc, argv, [] {
        // Builds the source picture and its bitmap during setup; otherwise the first engine
        // iteration would build them inside its timed loop.
        SourceBitmap();
    });
}
