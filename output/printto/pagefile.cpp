// Page bitmaps written to files through the imaging engine.
#include "output/printto/printto.h"

#include "model/imagesexportoptions.h"
#include "output/pages/engineops.h"
#include "output/printing/print.h"
#include "platform/com/bstr.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdibitmap.h"
#include "zorimage/bitmapcodec.h"
#include "zorimage/bitmapinterfaces.h"
#include "zorimage/engine.h"

#include <QSaveFile>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

#include <unistd.h>

using namespace zorImage;

namespace {

// The engine's file format of a "BitmapFormat" code.
LONG EngineFormat(int fileType)
{
    switch (fileType) {
    case BitmapJpeg: return FormatJpeg;
    case BitmapTiff: return FormatTiff;
    case BitmapPng: return FormatPng;
    case BitmapBmp: return FormatBmp;
    // The engine writes uncompressed TARGA under the same code.
    case BitmapTarga: return 4;
    default: return fileType;
    }
}

} // namespace

CPrintTo::CBitmapDC::CBitmapDC() { SetBackground(RGB(255, 255, 255)); }

void CPrintTo::CBitmapDC::Save(const QString& path, const VARIANT& lut, const CSharpenValues& sharpen, int fileType,
                               int quality, bool mirror, int quarterTurns)
{
    const int xResolution = XResolution(), yResolution = YResolution();
    GdiBitmap pixels;
    Finish(&pixels);
    ComPtr<IBitmap> bitmap = engine::Create<IBitmap>(CLSID_Bitmap);
    if (!bitmap)
        engine::Check<IBitmap>(E_NOINTERFACE);
    engine::Check<IBitmap>(bitmap->put_Mode(0));
    engine::Check<IBitmap>(bitmap->LoadDIB(new QImage(pixels.ToImage())));
    ComPtr<IBitmap2> bitmap2 = engine::Query<IBitmap2>(bitmap);
    if (mirror) {
        if (!bitmap2)
            engine::Check<IBitmap2>(E_NOINTERFACE);
        engine::Check<IBitmap2>(bitmap2->FlipHorizontal());
    }
    if (ComPtr<IBitmapResolution> resolution = engine::Query<IBitmapResolution>(bitmap))
        engine::Check<IBitmapResolution>(resolution->put_Resolution(xResolution, yResolution));
    if (lut.vt != VT_EMPTY) {
        ComPtr<IBitmapLUT> curves = engine::Query<IBitmapLUT>(bitmap);
        if (!curves)
            engine::Check<IBitmapLUT>(E_NOINTERFACE);
        engine::Check<IBitmapLUT>(curves->ApplyLUT(lut));
    }
    if (sharpen.on) {
        if (!bitmap2)
            engine::Check<IBitmap2>(E_NOINTERFACE);
        engine::Check<IBitmap2>(bitmap2->Sharpen(sharpen.kernel, sharpen.strength));
    }
    if (quarterTurns != 0)
        engine::Check<IBitmap>(bitmap->Rotate(float(quarterTurns) * 0.25f));
    const BStr file(path);
    engine::Check<IBitmap>(bitmap->SaveFile(file.Get(), EngineFormat(fileType), 0, fileType == BitmapJpeg ? quality : 0));
}

bool CPrintTo::CBitmapDC::SavesPictureAsItIs(const VARIANT& lut, const CSharpenValues& sharpen, int fileType,
                                             bool mirror, int quarterTurns)
{
    return lut.vt == VT_EMPTY && !sharpen.on && !mirror && quarterTurns == 0
        && (fileType == BitmapJpeg || fileType == BitmapTiff);
}

QImage CPrintTo::CBitmapDC::TakePicture()
{
    GdiBitmap pixels;
    Finish(&pixels);
    return pixels.ToImage();
}

QString CPrintTo::CBitmapDC::WritePicture(QImage picture, int xResolution, int yResolution, const QString& path,
                                          int fileType, int quality, const std::function<bool()>& mayAppear)
{
    // The JPEG rows are encoded as they lie and the TIFF rows converted strip by strip as they are
    // written; the engine's bitmap would hold the page as 32-bit pixels first. The same bytes.
    if (picture.isNull())
        return QStringLiteral("no memory to write %1").arg(path);
    // As the engine's bitmap keeps a resolution in dots per inch; set only when it differs, since
    // setting copies pixels the picture shares.
    const int xMetre = int(std::lround(xResolution / 0.0254)), yMetre = int(std::lround(yResolution / 0.0254));
    if (picture.dotsPerMeterX() != xMetre)
        picture.setDotsPerMeterX(xMetre);
    if (picture.dotsPerMeterY() != yMetre)
        picture.setDotsPerMeterY(yMetre);
    QSaveFile out(path);
    QString error;
    if (!out.open(QIODevice::WriteOnly))
        return QStringLiteral("%1 cannot be written: %2").arg(path, out.errorString());
    const int option = fileType == BitmapJpeg ? quality : 0;
    if (!zorImage::codec::Encode(picture, fileType == BitmapJpeg ? "JPEG" : "TIFF", zorImage::codec::JpegQuality(option),
                                 &out, &error))
        return out.error() != QFileDevice::NoError ? QStringLiteral("%1 cannot be written: %2").arg(path, out.errorString())
                                                   : error;
    if (mayAppear) {
        // The slow part, the sync, is done before waiting, so files written together still reach
        // the disk together; the commit's own sync then finds nothing left to write.
        if (!out.flush())
            return QStringLiteral("%1 cannot be written: %2").arg(path, out.errorString());
        if (::fsync(out.handle()) != 0)
            return QStringLiteral("%1 cannot be written: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        if (!mayAppear()) {
            out.cancelWriting();
            return QStringLiteral("%1 is not written: an earlier page file failed").arg(path);
        }
    }
    if (!out.commit())
        return QStringLiteral("%1 cannot be written: %2").arg(path, out.errorString());
    return QString();
}
