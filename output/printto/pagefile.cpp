// Page bitmaps written to files through the imaging engine.
#include "output/printto/printto.h"

#include "model/imagesexportoptions.h"
#include "output/pages/engineops.h"
#include "output/printing/print.h"
#include "platform/com/bstr.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdibitmap.h"
#include "zorimage/bitmapinterfaces.h"
#include "zorimage/engine.h"

#include <memory>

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
