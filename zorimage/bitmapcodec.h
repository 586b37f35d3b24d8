// Decoding and encoding of pictures for the bitmap object, within the pixel budget.
#pragma once

class QIODevice;

#include "platform/com/stream.h"
#include "platform/com/variant.h"
#include "zorimage/gditypes.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QVariant>
#include <functional>
#include <map>

namespace zorImage {
namespace codec {

struct Decoded {
    QImage image;
    LONG format = 0;                     // the engine's format code of the file
    std::map<LONG, QVariant> metadata;   // EXIF tags by number
};

// Whether a picture reader (QImageReader) took the file for a drawing: its SVG plugin would hand
// it to the SVG renderer, which opens whatever the SVG names (any picture of the machine, a FIFO).
// A file read as a raster picture is never read as such, whatever its name says; the format is
// told from the first bytes, and nothing the file names is opened to tell it.
bool IsDrawingFormat(const QByteArray& format);

// Decodes file bytes; with a valid maxSize a larger picture is decoded to fit inside it, keeping
// its proportions (JPEG through the decoder's own scaling). The size is checked against the
// pixel budget before any pixel is decoded.
HRESULT Decode(const QByteArray& data, const QSize& maxSize, Decoded* out, QString* error);
// The size to decode a picture of the given size at (bounded by that size; an empty one decodes
// it whole).
using SizeFor = std::function<QSize(const QSize& stored)>;
// Decodes file bytes at exactly the size sizeFor answers for the picture's own: JPEG through the
// decoder's own scaling and one resample to that size, the others decoded whole and resampled.
HRESULT DecodeSized(const QByteArray& data, const SizeFor& sizeFor, Decoded* out, QString* error);
// Larger pictures fitted inside maxSize keeping their proportions; an empty maxSize keeps them whole.
SizeFor FitInside(const QSize& maxSize);
// Whether JPEG bytes pass every check a decode makes before it reads a pixel (their header, size,
// budget and end); the picture's size in *size.
HRESULT CheckJpegDecodes(const QByteArray& data, QSize* size, QString* error);

// The tag under which the engine answers a JPEG's comment segment (COM): the segment's marker.
constexpr LONG kJpegCommentTag = 0xFFFE;

// The EXIF tags of file bytes the engine answers (274 orientation, 270 description, 37510 user
// comment) and a JPEG's comment segment, without decoding the picture; the orientation also from
// a TIFF's own tag.
std::map<LONG, QVariant> ReadMetadata(const QByteArray& data);
// One tag of such a map as a VARIANT: a text as VT_BSTR, a number as VT_I2; S_FALSE when absent.
HRESULT MetadataProperty(const std::map<LONG, QVariant>& metadata, LONG tag, VARIANT* value);

// Reads a whole file, at most limit bytes.
HRESULT ReadFileBytes(const QString& path, QByteArray* data, QString* error);
// Reads the rest of a stream, at most limit bytes.
HRESULT ReadStreamRest(IStream* stream, QByteArray* data, QString* error);
// Reads exactly size bytes; a short stream is ZI_E_BADSTREAM.
HRESULT ReadStreamExactly(IStream* stream, ULONG size, QByteArray* data, QString* error);
HRESULT WriteStream(IStream* stream, const QByteArray& data, QString* error);

// Encodes to "PNG", "JPEG", "BMP" or "TIFF"; JPEG pictures with alpha are laid on white first.
bool Encode(const QImage& image, const char* qtFormat, int quality, QByteArray* out, QString* error,
            const std::function<bool(int, int)>& rowsDone = nullptr);
// The same straight into an open device (a file is written as it is encoded). With rowsDone the
// picture goes through the band writers, which report each band and stop when it answers false.
bool Encode(const QImage& image, const char* qtFormat, int quality, QIODevice* out, QString* error,
            const std::function<bool(int, int)>& rowsDone = nullptr);
// The JPEG quality of a save option: 1 best, 2 high, 3 normal, 4 draft, 5 to 100 as given.
int JpegQuality(LONG option);

// The stored form: a header of ours, the picture as PNG or JPEG bytes, then the mask as PNG.
struct StoredHeader {
    static constexpr char kMagic[4] = {'Z', 'O', 'R', 'B'};
    static constexpr int kSize = 48;
    static constexpr WORD kVersion = 1;
    enum Flags : WORD { HasMask = 1, HasMaskColour = 2 };
    enum Payload : WORD { Png = 1, Jpeg = 2 };
    WORD version = kVersion;
    WORD flags = 0;
    DWORD width = 0;
    DWORD height = 0;
    WORD bits = 0;
    WORD payload = Png;
    DWORD xDotsPerMetre = 0;
    DWORD yDotsPerMetre = 0;
    LONG mode = 0;
    COLORREF maskColour = 0;
    DWORD pictureBytes = 0;
    DWORD maskBytes = 0;

    QByteArray Write() const;
    // False when the bytes are no header of ours at all; error set when they are a bad one.
    static bool IsStored(const QByteArray& head);
    static HRESULT Read(const QByteArray& head, StoredHeader* header, QString* error);
};

} // namespace codec
} // namespace zorImage
