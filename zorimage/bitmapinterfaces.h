// The engine's raster interfaces: the bitmap chain, processing callbacks, events and helpers.
#pragma once

#include "platform/com/bstr.h"
#include "platform/com/stream.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"
#include "zorimage/gditypes.h"

namespace zorImage {

extern const CLSID CLSID_Bitmap;
extern const CLSID CLSID_BitmapFile;

extern const IID IID_IBitmap;
extern const IID IID_IBitmap2;
extern const IID IID_IBitmap3;
extern const IID IID_IBitmap4;
extern const IID IID_IBitmapRotate;
extern const IID IID_IBitmapLUT;
extern const IID IID_IBitmapResolution;
extern const IID IID_IBitmapKeyProfile;
extern const IID IID_IBitmapKeySamples;
extern const IID IID_IBitmapBarcode;
extern const IID IID_IBitmapMatte;
extern const IID IID_IImageMetadata;
extern const IID IID_IBitmapProcess;
extern const IID IID_IBitmapProcessRaster;
extern const IID IID_IBitmapEvents;
extern const IID IID_IBitmapFile;

struct IBitmapProcess;

// File and stream format codes of the engine.
enum BitmapFormat : LONG {
    FormatDefault = 0,  // stream form: compression as the persistence options say
    FormatDraft = 1,    // stream form: compressed unless alpha or a mask needs lossless bytes
    FormatBmp = 2,
    FormatTiff = 3,
    FormatJpeg = 10,
    FormatJpegAlt = 11, // written as JPEG
    FormatStored = 17,  // the engine's own stored form, always lossless
    FormatJpegPlain = 21,
    FormatJpegAltPlain = 22,
    FormatJpegGrey = 23,
    FormatJpegAltGrey = 24,
    FormatPict = 56,    // version 2 picture of direct pixels
    FormatPng = 75,
};

// The record of the hue key (slot 47): fractions of a full turn and two tolerances.
struct HueKeyRecord {
    float keyHue;        // hue to key out, or negative for none
    float minSaturation; // pixels less saturated than this are never keyed
    float minValue;      // nor pixels darker than this
    float tolerance;     // hue distance keyed fully
    float softness;      // hue distance over which keying fades out
};

// Kinds of transparency a loaded file brought (IBitmap4 slot 69).
enum FileTransparency : LONG { TransparencyNone = 0, TransparencyColour = 2, TransparencyMask = 3 };

// Slots 0 to 2 are IUnknown's; the numbers below are the slot of each operation.
struct IBitmap : IUnknown {
    virtual HRESULT get_BitsPerPixel(LONG* bits) = 0;                       // 3
    virtual HRESULT get_Width(LONG* width) = 0;                             // 4
    virtual HRESULT get_Height(LONG* height) = 0;                           // 5
    virtual HRESULT Create(LONG width, LONG height, LONG bits, LONG flags) = 0; // 6
    virtual HRESULT Destroy() = 0;                                          // 7
    virtual HRESULT get_IsEmpty(VARIANT_BOOL* empty) = 0;                   // 8
    virtual HRESULT get_Mode(LONG* mode) = 0;                               // 9
    virtual HRESULT put_Mode(LONG mode) = 0;                                // 10
    virtual HRESULT get_HasMask(VARIANT_BOOL* hasMask) = 0;                 // 11
    virtual HRESULT SetMask(IBitmap* mask) = 0;                             // 12
    virtual HRESULT RemoveMask() = 0;                                       // 13
    virtual HRESULT MaskByColor(COLORREF colour) = 0;                       // 14
    virtual HRESULT LoadDIB(DibHandle picture) = 0;                         // 15
    virtual HRESULT GetDIB(DibHandle* picture) = 0;                         // 16
    virtual HRESULT GetMask(IBitmap** mask) = 0;                            // 17
    virtual HRESULT get_MaskColor(COLORREF* colour) = 0;                    // 18
    virtual HRESULT Resize(LONG width, LONG height, LONG bits) = 0;         // 19
    virtual HRESULT ResizeSmooth(LONG width, LONG height, LONG bits) = 0;   // 20
    virtual HRESULT Copy(IUnknown* source) = 0;                             // 21
    virtual HRESULT Crop(LONG left, LONG top, LONG right, LONG bottom) = 0; // 22
    virtual HRESULT LoadFile(BSTR path, LONG bits) = 0;                     // 23
    virtual HRESULT SaveFile(BSTR path, LONG format, LONG bits, LONG option) = 0; // 24
    virtual HRESULT get_FileFormat(LONG* format) = 0;                       // 25
    virtual HRESULT GetDC(HDC* dc) = 0;                                     // 26
    virtual HRESULT ReleaseDC() = 0;                                        // 27
    virtual HRESULT DrawEx(HDC dc, const RECT* destination, const RECT* source, DWORD rop) = 0; // 28
    virtual HRESULT Draw(HDC dc, const RECT* destination, const RECT* source, DWORD rop) = 0;   // 29
    virtual HRESULT GetPixel(LONG x, LONG y, COLORREF* colour) = 0;         // 30
    virtual HRESULT SetPixel(LONG x, LONG y, COLORREF colour) = 0;          // 31
    virtual HRESULT Fill(COLORREF colour) = 0;                              // 32
    virtual HRESULT ConvertTo(LONG bits) = 0;                               // 33
    virtual HRESULT Invert() = 0;                                           // 34
    virtual HRESULT Reserved35() = 0;                                       // 35
    virtual HRESULT Rotate(float turns) = 0;                                // 36
    virtual HRESULT Reserved37() = 0;                                       // 37
    virtual HRESULT MakeGrey() = 0;                                         // 38
    virtual HRESULT Reserved39() = 0;                                       // 39
    virtual HRESULT Reserved40() = 0;                                       // 40
    virtual HRESULT Reserved41() = 0;                                       // 41
    virtual HRESULT Reserved42() = 0;                                       // 42
    virtual HRESULT Reserved43() = 0;                                       // 43
    virtual HRESULT Reserved44() = 0;                                       // 44
    virtual HRESULT HasAlpha(VARIANT_BOOL* hasAlpha) = 0;                   // 45
    virtual HRESULT Reserved46() = 0;                                       // 46
    virtual HRESULT HueKey(const HueKeyRecord* key) = 0;                    // 47
    virtual HRESULT Reserved48() = 0;                                       // 48
    virtual HRESULT Reserved49() = 0;                                       // 49
    virtual HRESULT Process(IBitmapProcess* processor, LONG flags) = 0;    // 50
    virtual HRESULT Reserved51() = 0;                                       // 51
    virtual HRESULT Reserved52() = 0;                                       // 52
    virtual HRESULT SetPersistOptions(LONG compression, LONG quality) = 0;  // 53
    virtual HRESULT GetPersistOptions(LONG* compression, LONG* quality) = 0; // 54
};

struct IBitmap2 : IBitmap {
    virtual HRESULT FlipHorizontal() = 0;                                   // 55
    virtual HRESULT FlipVertical() = 0;                                     // 56
    virtual HRESULT Sharpen(LONG kernel, LONG strength) = 0;                // 57
    virtual HRESULT CopyRect(const RECT* part, LONG flags, IBitmap** copy) = 0; // 58
};

struct IBitmap3 : IBitmap2 {
    virtual HRESULT LoadFromStream(IStream* stream, LONG flags) = 0;        // 59
    virtual HRESULT put_Finish(LONG value) = 0;                             // 60
    virtual HRESULT SetAlphaFromMask(IBitmap* mask) = 0;                    // 61
    virtual HRESULT LoadFileScaled(BSTR path, LONG maxWidth, LONG maxHeight, LONG bits) = 0; // 62
    virtual HRESULT GetAlpha(IBitmap** alpha) = 0;                          // 63
    virtual HRESULT RemoveAlpha() = 0;                                      // 64
    virtual HRESULT put_Progress(LONG step, LONG_PTR cookie) = 0;           // 65
    virtual HRESULT Reserved66() = 0;                                       // 66
    virtual HRESULT Reserved67() = 0;                                       // 67
    virtual HRESULT SaveToStream(IStream* stream, LONG format, LONG bits, LONG option) = 0; // 68
};

struct IBitmap4 : IBitmap3 {
    virtual HRESULT GetFileTransparency(LONG* kind, COLORREF* colour, IBitmap** mask) = 0; // 69
    virtual HRESULT Reserved70() = 0;                                       // 70
    virtual HRESULT Reserved71() = 0;                                       // 71
    virtual HRESULT Reserved72() = 0;                                       // 72
    virtual HRESULT put_Saturation(float factor) = 0;                       // 73
};

struct IBitmapRotate : IBitmap4 {
    virtual HRESULT Reserved74() = 0;                                       // 74
    virtual HRESULT Reserved75() = 0;                                       // 75
    virtual HRESULT Reserved76() = 0;                                       // 76
    virtual HRESULT Reserved77() = 0;                                       // 77
    virtual HRESULT RotateFill(float turns, COLORREF fill) = 0;             // 78
};

// Tone curves: a VT_UI1 array of 256 x 4 (master, red, green, blue) or of 256 for all channels.
struct IBitmapLUT : IUnknown {
    virtual HRESULT ApplyLUT(VARIANT table) = 0;                            // 3
};

// Resolution in dots per inch.
struct IBitmapResolution : IUnknown {
    virtual HRESULT put_Resolution(LONG x, LONG y) = 0;                     // 3
    virtual HRESULT get_Resolution(LONG* x, LONG* y) = 0;                   // 4
};

// Keying with a keyer profile text, and with sample areas given as texts.
struct IBitmapKeyProfile : IUnknown {
    virtual HRESULT KeyWithProfile(BSTR profile) = 0;                       // 3
};
struct IBitmapKeySamples : IUnknown {
    virtual HRESULT KeyWithSamples(BSTR opaque, BSTR garbage, float turns) = 0; // 3
};

// A barcode found in the picture.
struct IBitmapBarcode : IUnknown {
    virtual HRESULT get_BarcodeText(BSTR* text) = 0;                        // 3
};

// The keying matte of a keyed picture.
struct IBitmapMatte : IUnknown {
    virtual HRESULT GetMatte(IBitmap** matte) = 0;                          // 3
};

// Tags of the picture's metadata by EXIF tag number: S_OK with the value, S_FALSE when absent.
struct IImageMetadata : IUnknown {
    virtual HRESULT GetProperty(LONG tag, VARIANT* value) = 0;              // 3
};

// Row processing: the program's processor gets each row as a 16-bit byte count and the pixels.
struct IBitmapProcess : IUnknown {
    virtual HRESULT get_Name(BSTR* name) = 0;                               // 3
    // 0: 1 when the rows handed back replace the bitmap's rows; 1: the processor's kind.
    virtual HRESULT GetProperty(SHORT number, VARIANT* value) = 0;          // 4
    virtual HRESULT Begin(LONG width, LONG height) = 0;                     // 5
    virtual HRESULT End(HRESULT status) = 0;                                // 6
};

struct ChannelOrder {
    LONG red;   // byte offset of each channel within a pixel
    LONG green;
    LONG blue;
};

struct IBitmapProcessRaster : IUnknown {
    virtual HRESULT GetSkipTop(LONG* rows) = 0;                             // 3
    virtual HRESULT GetChannelOrder(ChannelOrder* order) = 0;               // 4
    virtual HRESULT GetSkipBottom(LONG* rows) = 0;                          // 5
    virtual HRESULT ProcessRow(LONG row, BYTE* data) = 0;                   // 6
};

// Outgoing progress events of a bitmap; the answers are not status codes.
struct IBitmapEvents : IUnknown {
    virtual HRESULT Notify(LONG code) = 0;                                  // 3
    virtual HRESULT LoadProgress(LONG stage, LONG position, LONG total, LONG left, LONG top, LONG right,
                                 LONG bottom, LONG pass, LONG_PTR cookie) = 0; // 4
    virtual HRESULT SaveProgress(LONG stage, LONG position, LONG total, LONG reserved1, LONG reserved2,
                                 LONG_PTR cookie) = 0;                      // 5
};

// A picture file looked at without decoding it.
struct IBitmapFile : IUnknown {
    virtual HRESULT Open(BSTR path) = 0;                                    // 3
    virtual HRESULT get_FileSize(LONG* bytes) = 0;                          // 4
    virtual HRESULT get_ImageCount(LONG* count) = 0;                        // 5
    virtual HRESULT get_Width(LONG* width) = 0;                             // 6
    virtual HRESULT get_Height(LONG* height) = 0;                           // 7
    virtual HRESULT get_BitsPerPixel(LONG* bits) = 0;                       // 8
    virtual HRESULT get_FileFormat(LONG* format) = 0;                       // 9
    virtual HRESULT LoadImage(LONG index, IBitmap* target) = 0;             // 10
};

} // namespace zorImage

ORVANTA_DECLARE_IID(zorImage::IBitmap, zorImage::IID_IBitmap);
ORVANTA_DECLARE_IID(zorImage::IBitmap2, zorImage::IID_IBitmap2);
ORVANTA_DECLARE_IID(zorImage::IBitmap3, zorImage::IID_IBitmap3);
ORVANTA_DECLARE_IID(zorImage::IBitmap4, zorImage::IID_IBitmap4);
ORVANTA_DECLARE_IID(zorImage::IBitmapRotate, zorImage::IID_IBitmapRotate);
ORVANTA_DECLARE_IID(zorImage::IBitmapLUT, zorImage::IID_IBitmapLUT);
ORVANTA_DECLARE_IID(zorImage::IBitmapResolution, zorImage::IID_IBitmapResolution);
ORVANTA_DECLARE_IID(zorImage::IBitmapKeyProfile, zorImage::IID_IBitmapKeyProfile);
ORVANTA_DECLARE_IID(zorImage::IBitmapKeySamples, zorImage::IID_IBitmapKeySamples);
ORVANTA_DECLARE_IID(zorImage::IBitmapBarcode, zorImage::IID_IBitmapBarcode);
ORVANTA_DECLARE_IID(zorImage::IBitmapMatte, zorImage::IID_IBitmapMatte);
ORVANTA_DECLARE_IID(zorImage::IImageMetadata, zorImage::IID_IImageMetadata);
ORVANTA_DECLARE_IID(zorImage::IBitmapProcess, zorImage::IID_IBitmapProcess);
ORVANTA_DECLARE_IID(zorImage::IBitmapProcessRaster, zorImage::IID_IBitmapProcessRaster);
ORVANTA_DECLARE_IID(zorImage::IBitmapEvents, zorImage::IID_IBitmapEvents);
ORVANTA_DECLARE_IID(zorImage::IBitmapFile, zorImage::IID_IBitmapFile);
