// The bitmap's files and streams: loading and decoding, the stored form, the TARGA writer and saving.
#include "zorimage/bitmap_p.h"

#include "zorimage/bitmapcodec.h"
#include "zorimage/jpegreduced.h"
#include "zorimage/pictwriter.h"
#include "zorimage/saveprogress.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPainter>
#include <QSaveFile>

#include <algorithm>

namespace zorImage {

using namespace bitmapparts;

namespace {

// Loads a decoded picture into the bitmap at the asked depth; alpha dropped by the depth is kept
// as the file's transparency.
void TakeDecoded(Bitmap::Private& d, codec::Decoded&& decoded, LONG bits)
{
    // The earlier picture goes before any field is filled, because the steps below set fileAlpha,
    // the image, the format and the metadata one at a time.
    d.Clear();
    QImage image = decoded.image;
    // Only a depth below 32 that was asked for by number loses its alpha. Depth 0 keeps what the
    // file has and 32 has room for it, so both skip the flattening.
    if (image.hasAlphaChannel() && bits != 0 && bits != 32) {
        QImage alpha(image.size(), QImage::Format_Grayscale8);
        // Whatever layout the decoder chose, ARGB32 gives one QRgb per pixel with unmultiplied
        // colour, so qAlpha reads the true coverage.
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < argb.height(); ++y) {
            const auto* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
            uchar* out = alpha.scanLine(y);
            for (int x = 0; x < argb.width(); ++x)
                out[x] = uchar(qAlpha(in[x]));
        }
        d.fileAlpha = alpha;
        // The picture is laid over white, so a fully transparent pixel ends white whatever colour
        // it carried, and black at alpha 128 ends a middle grey. Dropping the alpha alone would
        // bring hidden colours out.
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
        painter.end();
        // Painting carries over pixels only. Without these two lines the flattened picture would
        // have the default resolution of a new QImage instead of the file's.
        flat.setDotsPerMeterX(image.dotsPerMeterX());
        flat.setDotsPerMeterY(image.dotsPerMeterY());
        image = flat;
    }
    d.Image() = Normalise(image, bits);
    d.fileFormat = decoded.format;
    d.metadata = std::move(decoded.metadata);
}

// The stored form's picture, decoded whole in its depth and resolution.
HRESULT DecodeStoredPicture(const codec::StoredHeader& header, const QByteArray& picture, QImage* out, QString* error)
{
    // The output is written only at the very end, so a picture that fails to decode or has the
    // wrong size leaves the caller's image as it was.
    codec::Decoded decoded;
    HRESULT hr = codec::Decode(picture, QSize(), &decoded, error);
    if (FAILED(hr))
        return hr;
    if (decoded.image.width() != int(header.width) || decoded.image.height() != int(header.height)) {
        *error = QStringLiteral("the stored picture is %1 x %2 pixels, its header says %3 x %4")
                     .arg(decoded.image.width()).arg(decoded.image.height()).arg(header.width).arg(header.height);
        return ZI_E_BADSTREAM;
    }
    // The header's depth decides here, not the decoder's: PNG and JPEG readers may hand back
    // another pixel layout than the bitmap had when it was stored.
    QImage image = Normalise(decoded.image, header.bits);
    // The decoded picture lets go of pixels it may share, so that setting the resolution copies none.
    decoded.image = QImage();
    // The resolution comes from the header as well and replaces whatever the encoded picture says
    // of itself.
    image.setDotsPerMeterX(int(header.xDotsPerMetre));
    image.setDotsPerMeterY(int(header.yDotsPerMetre));
    *out = image;
    return S_OK;
}

// Picture and mask are both decoded into locals before the bitmap is touched, so a failure in
// either leaves the earlier picture in place.
HRESULT LoadStoredForm(Bitmap::Private& d, const codec::StoredHeader& header, const QByteArray& picture,
                       const QByteArray& mask, QString* error)
{
    QImage image;
    HRESULT hr = DecodeStoredPicture(header, picture, &image, error);
    if (FAILED(hr))
        return hr;
    QImage maskImage;
    if (header.flags & codec::StoredHeader::HasMask) {
        codec::Decoded decodedMask;
        hr = codec::Decode(mask, QSize(), &decodedMask, error);
        if (FAILED(hr))
            return hr;
        // Mask and picture are matched pixel by pixel wherever they are used, so a mask of any
        // other size is refused rather than scaled.
        if (decodedMask.image.size() != image.size()) {
            *error = QStringLiteral("the stored mask does not match the picture's size");
            return ZI_E_BADSTREAM;
        }
        maskImage = decodedMask.image.convertToFormat(QImage::Format_Grayscale8);
    }
    d.Clear();
    d.Image() = image;
    d.mask = maskImage;
    // The flag decides, not the value: EncodeStored writes colour 0 when there is none, and 0 is
    // also black, a colour that can really be set.
    d.maskColour = (header.flags & codec::StoredHeader::HasMaskColour) ? header.maskColour : CLR_NONE_KEY;
    d.mode = header.mode;
    d.fileFormat = FormatStored;
    return S_OK;
}

// A stored 24-bit JPEG without mask kept undecoded, once it passes every check of a decode but the
// decode itself; any other stored form decoded now.
HRESULT LoadStoredFormUndecoded(Bitmap::Private& d, const codec::StoredHeader& header, const QByteArray& picture,
                                const QByteArray& mask, QString* error)
{
    // Only this combination can wait. A mask has to be decoded and compared with the picture's
    // size, and a PNG or another depth has no reduced decode to gain from.
    if (header.payload != codec::StoredHeader::Jpeg || header.bits != 24 || (header.flags & codec::StoredHeader::HasMask))
        return LoadStoredForm(d, header, picture, mask, error);
    QSize size;
    const HRESULT hr = codec::CheckJpegDecodes(picture, &size, error);
    if (FAILED(hr))
        return hr;
    // The size is compared now because the bitmap will answer for the picture before its pixels
    // exist; a mismatch found later could no longer be reported to the loader.
    if (size.width() != int(header.width) || size.height() != int(header.height)) {
        *error = QStringLiteral("the stored picture is %1 x %2 pixels, its header says %3 x %4")
                     .arg(size.width()).arg(size.height()).arg(header.width).arg(header.height);
        return ZI_E_BADSTREAM;
    }
    d.Clear();
    // Header and bytes are kept together, as Decode needs the depth and resolution from the one
    // and the pixels from the other. They also outlive the decode, since ReducedPicture goes on
    // reading them.
    d.storedJpeg = std::make_shared<const Bitmap::Private::StoredJpeg>(Bitmap::Private::StoredJpeg{header, picture});
    // From here on image is empty while the bitmap counts as loaded; Decode fills it in and clears
    // this flag.
    d.undecoded = true;
    d.maskColour = (header.flags & codec::StoredHeader::HasMaskColour) ? header.maskColour : CLR_NONE_KEY;
    d.mode = header.mode;
    d.fileFormat = FormatStored;
    return S_OK;
}

// The stored form comes whole whatever the size asked: its callers fit it after.
HRESULT LoadBytesSized(Bitmap::Private& d, const QByteArray& data, const codec::SizeFor& sizeFor, LONG bits, QString* error)
{
    // The stored form is tested for first, since its header is the engine's own and the picture
    // decoder is meant for plain files. The asked depth does not reach it: it comes back in the
    // depth its header names.
    if (codec::StoredHeader::IsStored(data)) {
        codec::StoredHeader header;
        HRESULT hr = codec::StoredHeader::Read(data.left(codec::StoredHeader::kSize), &header, error);
        if (FAILED(hr))
            return hr;
        // Summed in 64 bits, because the two lengths are 32-bit values from the data:
        // 3,000,000,000 and 2,000,000,000 would wrap to a small number and pass the check below.
        // Bytes beyond the need are ignored.
        const qint64 need = qint64(codec::StoredHeader::kSize) + header.pictureBytes + header.maskBytes;
        if (data.size() < need) {
            *error = QStringLiteral("the stored form needs %1 bytes and has %2").arg(need).arg(data.size());
            return ZI_E_BADSTREAM;
        }
        return LoadStoredForm(d, header, data.mid(codec::StoredHeader::kSize, int(header.pictureBytes)),
                              data.mid(codec::StoredHeader::kSize + int(header.pictureBytes), int(header.maskBytes)), error);
    }
    codec::Decoded decoded;
    HRESULT hr = codec::DecodeSized(data, sizeFor, &decoded, error);
    if (FAILED(hr))
        return hr;
    // Reached only after a successful decode, so a file that cannot be read as a picture leaves
    // the bitmap's present content alone.
    TakeDecoded(d, std::move(decoded), bits);
    return S_OK;
}

// Larger pictures decoded to fit in maxSize, keeping their proportions; an empty size decodes whole.
HRESULT LoadBytes(Bitmap::Private& d, const QByteArray& data, const QSize& maxSize, LONG bits, QString* error)
{
    return LoadBytesSized(d, data, codec::FitInside(maxSize), bits, error);
}

} // namespace

// A depth that is not valid is taken as 0, the file's own, where LoadFileScaled and LoadFileSized
// refuse it.
HRESULT Bitmap::LoadFile(BSTR path, LONG bits)
{
    // The callers' option words beyond the depth (0 and 24 in practice) carry nothing else.
    if (!ValidBits(bits))
        bits = 0;
    const QString file = BstrToQString(path);
    if (file.isEmpty())
        return Fail(E_INVALIDARG, QStringLiteral("no file name was given"));
    QByteArray data;
    QString error;
    HRESULT hr = codec::ReadFileBytes(file, &data, &error);
    // Reading and decoding share one error text, so the message below names the file whichever of
    // the two failed.
    if (SUCCEEDED(hr))
        hr = LoadBytes(*d, data, QSize(), bits, &error);
    if (FAILED(hr))
        return Fail(hr, QStringLiteral("%1: %2").arg(file, error));
    return S_OK;
}

HRESULT Bitmap::LoadFileScaled(BSTR path, LONG maxWidth, LONG maxHeight, LONG bits)
{
    if (!ValidBits(bits))
        return Fail(E_INVALIDARG, QStringLiteral("%1 bits per pixel is not a bitmap depth").arg(bits), IID_IBitmap3);
    // A zero side must be stopped here: LoadBytes takes an empty size to mean no limit, and would
    // decode the whole picture instead of failing.
    if (maxWidth < 1 || maxHeight < 1)
        return Fail(E_INVALIDARG, QStringLiteral("the size to fit in must be at least 1 x 1"), IID_IBitmap3);
    const QString file = BstrToQString(path);
    QByteArray data;
    QString error;
    HRESULT hr = codec::ReadFileBytes(file, &data, &error);
    if (SUCCEEDED(hr))
        hr = LoadBytes(*d, data, QSize(maxWidth, maxHeight), bits, &error);
    if (FAILED(hr))
        return Fail(hr, QStringLiteral("%1: %2").arg(file, error), IID_IBitmap3);
    return S_OK;
}

// Works as LoadFileScaled does, except that the caller's function names the size to decode to,
// instead of a box to fit in.
HRESULT Bitmap::LoadFileSized(BSTR path, const std::function<QSize(const QSize&)>& sizeFor, LONG bits)
{
    if (!ValidBits(bits))
        return Fail(E_INVALIDARG, QStringLiteral("%1 bits per pixel is not a bitmap depth").arg(bits), IID_IBitmap3);
    const QString file = BstrToQString(path);
    QByteArray data;
    QString error;
    HRESULT hr = codec::ReadFileBytes(file, &data, &error);
    if (SUCCEEDED(hr))
        hr = LoadBytesSized(*d, data, sizeFor, bits, &error);
    if (FAILED(hr))
        return Fail(hr, QStringLiteral("%1: %2").arg(file, error), IID_IBitmap3);
    return S_OK;
}

// The second argument is ignored: a stored form brings its own depth and a plain picture keeps the
// file's.
HRESULT Bitmap::LoadFromStream(IStream* stream, LONG) { return LoadStream(stream, false); }

// Differs from LoadFromStream only for a stored 24-bit JPEG without mask; anything else in the
// stream is decoded at once here too.
HRESULT Bitmap::LoadFromStreamUndecoded(IStream* stream) { return LoadStream(stream, true); }

HRESULT Bitmap::LoadStream(IStream* stream, bool undecoded)
{
    if (!stream)
        return Fail(E_POINTER, QStringLiteral("no stream was given"), IID_IBitmap3);
    QString error;
    QByteArray head;
    // The stored form is read to its own end, so that records after it stay in place.
    HRESULT hr = S_OK;
    {
        char buffer[codec::StoredHeader::kSize];
        ULONG got = 0, total = 0;
        // A stream may return fewer bytes than asked without being at its end, so reading goes on
        // until the header is full or a read brings nothing. A plain file shorter than the header
        // ends the loop early and is still tried as a picture.
        while (total < sizeof buffer) {
            hr = stream->Read(buffer + total, ULONG(sizeof buffer) - total, &got);
            if (FAILED(hr))
                return Fail(hr, QStringLiteral("the stream cannot be read"), IID_IBitmap3);
            if (got == 0)
                break;
            total += got;
        }
        head = QByteArray(buffer, int(total));
    }
    if (head.isEmpty())
        return Fail(ZI_E_BADSTREAM, QStringLiteral("the stream holds no picture"), IID_IBitmap3);
    if (codec::StoredHeader::IsStored(head)) {
        codec::StoredHeader header;
        hr = codec::StoredHeader::Read(head, &header, &error);
        // The order is that of EncodeStored: header, picture, mask. Each part is read by the exact
        // length the header gives, which leaves the stream just behind the mask for whatever
        // record follows.
        QByteArray picture, mask;
        if (SUCCEEDED(hr))
            hr = codec::ReadStreamExactly(stream, header.pictureBytes, &picture, &error);
        if (SUCCEEDED(hr) && header.maskBytes)
            hr = codec::ReadStreamExactly(stream, header.maskBytes, &mask, &error);
        // The bitmap is first touched here, after all the bytes have arrived, so a stream that
        // breaks off midway does not cost the earlier picture.
        if (SUCCEEDED(hr))
            hr = undecoded ? LoadStoredFormUndecoded(*d, header, picture, mask, &error)
                           : LoadStoredForm(*d, header, picture, mask, &error);
    } else {
        // A plain picture file handed over as a stream.
        QByteArray data = head;
        // The bytes taken to look for a header are the start of the file and cannot be read again,
        // so data goes in already holding them.
        hr = codec::ReadStreamRest(stream, &data, &error);
        if (SUCCEEDED(hr))
            hr = LoadBytes(*d, data, QSize(), 0, &error);
    }
    if (FAILED(hr))
        return Fail(hr, error, IID_IBitmap3);
    return S_OK;
}

// Turns the kept JPEG into pixels at the first need. Several threads may ask at once: the flag is
// tested once without the lock, for the usual case of pixels already there, and again under it, so
// that a thread that waited does not decode a second time.
void Bitmap::Private::Decode()
{
    if (!undecoded)
        return;
    std::lock_guard<std::mutex> hold(decoding);
    if (!undecoded)
        return;
    // The bytes passed the decoder's checks when they were loaded; a picture that still fails
    // leaves the bitmap empty.
    QString error;
    QImage pixels;
    // Straight into 32-bit rows where Qt's reader would give the same pixels and nothing more; the
    // bytes passed its checks when they were loaded.
    const codec::StoredHeader& header = storedJpeg->header;
    // A null result or an unexpected size is no failure here; the general decoder then does the
    // work in the branch below.
    QImage whole = codec::DecodeJpegWhole(storedJpeg->picture);
    if (!whole.isNull() && whole.width() == int(header.width) && whole.height() == int(header.height)) {
        pixels = Normalise(whole, header.bits);
        // With this second reference gone the pixels have one owner, and the two setters below
        // need not copy them.
        whole = QImage();
        pixels.setDotsPerMeterX(int(header.xDotsPerMetre));
        pixels.setDotsPerMeterY(int(header.yDotsPerMetre));
    } else if (FAILED(DecodeStoredPicture(header, storedJpeg->picture, &pixels, &error))) {
        pixels = QImage();
    }
    image = pixels;
    // Cleared last: a caller that sees the flag down skips the lock and goes straight to image,
    // which must be filled by then.
    undecoded = false;
}

// Keeps the last reduction, so that drawing one picture in many bands decodes it once. Only one is
// held: asking for 4 after 8 decodes again and replaces it. Null means there is no kept JPEG or
// the reduced decode failed, and a failure is not remembered.
QImage Bitmap::Private::ReducedPicture(int by)
{
    // The same lock as in Decode, so a full and a reduced decode of one bitmap take turns, and
    // reduced and reducedBy change together.
    std::lock_guard<std::mutex> hold(decoding);
    if (!storedJpeg)
        return QImage();
    if (reducedBy == by)
        return reduced;
    QImage picture = codec::DecodeJpegReduced(storedJpeg->picture, by);
    if (picture.isNull())
        return QImage();
    picture.setDotsPerMeterX(int(storedJpeg->header.xDotsPerMetre));
    picture.setDotsPerMeterY(int(storedJpeg->header.yDotsPerMetre));
    reduced = picture;
    reducedBy = by;
    return picture;
}

// Finds the smallest decode that still has enough pixels for a draw at scale least, and tells
// through by how much it was reduced, so the caller can multiply its scale by that. The caller
// passes the larger of its two scales, so neither direction has to be enlarged from the reduced
// picture.
QImage Bitmap::PixelsReducedFor(double least, int* by) const
{
    *by = 1;
    // A scale of 0 or less would pass the test for every step and pick an eighth, so it gets the
    // whole picture instead.
    if (d->storedJpeg && least > 0) {
        for (int step : {8, 4, 2}) {
            // The largest step that leaves a scale of at most 1 wins. At 0.2, step 8 gives 1.6 and
            // is passed over, step 4 gives 0.8 and is taken; at 0.6 even step 2 gives 1.2, so the
            // whole picture is used.
            if (least * step > 1)
                continue;
            const QImage picture = d->ReducedPicture(step);
            if (!picture.isNull()) {
                *by = step;
                return picture;
            }
            // When the fitting step cannot be decoded, the smaller ones are not tried; the whole
            // picture serves, with by still 1.
            break;
        }
    }
    return d->Peek();
}

namespace {

// The file format code of TARGA files, which Qt does not write.
constexpr LONG FormatTarga = 4;

// Rows between two progress reports of a TARGA save.
constexpr int kTargaBandRows = 16;

// A plain image type 2 TARGA file, 24 bits, rows bottom up, no colour map, with the version 2
// footer.
QByteArray EncodeTarga(const QImage& source, const codec::RowsDone& rowsDone, bool* stopped)
{
    // One layout for the loop below, whatever the bitmap's depth; a palette or grey picture is
    // written out as 24-bit colour too.
    const QImage picture = source.convertToFormat(QImage::Format_RGB32);
    const int w = picture.width(), h = picture.height();
    // The 18 header bytes start at zero and only those that differ are set. The last one staying 0
    // says that the first row in the file is the bottom one, which is why the loop runs from h - 1
    // down.
    QByteArray bytes(18, '\0');
    bytes[2] = 2;
    // Width and height are 16-bit values with the low byte first: 1000 is 0x03E8 and goes out as
    // E8 03.
    bytes[12] = char(w & 0xFF);
    bytes[13] = char(w >> 8);
    bytes[14] = char(h & 0xFF);
    bytes[15] = char(h >> 8);
    bytes[16] = 24;
    bytes.reserve(18 + w * h * 3);
    for (int y = h - 1; y >= 0; --y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            bytes.append(char(qBlue(row[x])));
            bytes.append(char(qGreen(row[x])));
            bytes.append(char(qRed(row[x])));
        }
        // Rows are counted from the bottom, in writing order. A picture of 40 rows reports at 16,
        // 32 and 40, so the last report is the full height even when that is no multiple of the
        // band.
        const int done = h - y;
        if (rowsDone && (done % kTargaBandRows == 0 || done == h) && !rowsDone(done, h)) {
            *stopped = true;
            // The flag tells a stop apart from a result; the empty array must not be written as a
            // file.
            return QByteArray();
        }
    }
    // The footer of the format's second version, which some readers insist on.
    bytes.append(QByteArray(8, '\0'));
    // The footer is 26 bytes: eight zeros for two offsets, meaning that neither optional area is
    // there, then this 17-character signature and a closing zero.
    bytes.append("TRUEVISION-XFILE.", 17);
    bytes.append('\0');
    return bytes;
}

// Null stands for a code that Qt's writers do not serve, which is not yet an error: SaveFile tests
// its own three formats before refusing one.
const char* QtFormatOfFile(LONG format)
{
    switch (format) {
    case FormatJpeg:
    case FormatJpegAlt:
    case FormatJpegPlain:
    case FormatJpegAltPlain:
    case FormatJpegGrey:
    case FormatJpegAltGrey: return "JPEG";
    case FormatPng: return "PNG";
    case FormatBmp: return "BMP";
    case FormatTiff: return "TIFF";
    default: return nullptr;
    }
}

// The stored form of the bitmap: lossless whenever alpha, a mask or a mask-like depth is there.
bool EncodeStored(const Bitmap::Private& d, LONG format, LONG bits, LONG option, QByteArray* out, QString* error,
                  const codec::RowsDone& rowsDone = nullptr)
{
    // Everything below works from this converted picture, so the header describes what was encoded
    // and not what the bitmap holds.
    const QImage picture = bits ? Normalise(d.Peek(), bits) : d.Peek();
    bool compressed = false;
    int quality = codec::JpegQuality(option);
    if (format == FormatDefault) {
        // The default format is the only one to use the values from SetPersistOptions; the option
        // argument then plays no part.
        compressed = d.persistCompression != 0;
        quality = codec::JpegQuality(d.persistQuality);
    } else if (format == FormatDraft || (QtFormatOfFile(format) && qstrcmp(QtFormatOfFile(format), "JPEG") == 0)) {
        compressed = true;
    }
    // JPEG has no alpha and smears hard edges and palette colours, so these pictures become PNG
    // even when compression was asked for: an 8-bit picture saved with a JPEG code is stored as
    // PNG.
    const bool lossless = picture.hasAlphaChannel() || !d.mask.isNull() || BitsOf(picture) <= 8;
    codec::StoredHeader header;
    header.payload = compressed && !lossless ? codec::StoredHeader::Jpeg : codec::StoredHeader::Png;
    QByteArray pictureBytes, maskBytes;
    if (!codec::Encode(picture, header.payload == codec::StoredHeader::Jpeg ? "JPEG" : "PNG", quality, &pictureBytes, error,
                       rowsDone))
        return false;
    // The mask is encoded without the progress callback, so the sinks hear the picture's rows once
    // and no second count starting over.
    if (!d.mask.isNull() && !codec::Encode(d.mask, "PNG", 0, &maskBytes, error))
        return false;
    header.width = DWORD(picture.width());
    header.height = DWORD(picture.height());
    header.bits = WORD(BitsOf(picture));
    // A negative resolution is taken as 0, since the cast to an unsigned field would turn -1 into
    // 4294967295.
    header.xDotsPerMetre = DWORD(std::max(0, picture.dotsPerMeterX()));
    header.yDotsPerMetre = DWORD(std::max(0, picture.dotsPerMeterY()));
    header.mode = d.mode;
    header.flags = WORD((d.mask.isNull() ? 0 : codec::StoredHeader::HasMask)
                        | (d.maskColour != CLR_NONE_KEY ? codec::StoredHeader::HasMaskColour : 0));
    header.maskColour = d.maskColour == CLR_NONE_KEY ? 0 : d.maskColour;
    // These lengths are all a reader has to find where the mask begins and where the record ends,
    // so they are set from the encoded bytes, after both encodes.
    header.pictureBytes = DWORD(pictureBytes.size());
    header.maskBytes = DWORD(maskBytes.size());
    *out = header.Write() + pictureBytes + maskBytes;
    return true;
}

} // namespace

HRESULT Bitmap::EncodeFileBytes(LONG format, LONG bits, LONG option, QByteArray* out)
{
    ZI_CHECK_OUT(out);
    ZI_CHECK_PICTURE();
    if (!ValidBits(bits))
        return Fail(E_INVALIDARG, QStringLiteral("%1 bits per pixel is not a bitmap depth").arg(bits));
    // Neither format is offered as bytes here, though SaveFile writes both. The bare code, without
    // an error text, lets a caller tell this from a bad argument.
    if (format == FormatStored || format == FormatTarga)
        return E_NOTIMPL;
    if (format == FormatPict) {
        QBuffer buffer(out);
        QString error;
        // The PICT writer works on a device, so a buffer over the caller's array stands in for the
        // file that SaveFile gives it.
        if (!buffer.open(QIODevice::WriteOnly) || !codec::WritePict(bits ? Normalise(d->Image(), bits) : d->Image(), &buffer, &error))
            return Fail(ZI_E_WRITE, error);
        return S_OK;
    }
    const char* qtFormat = QtFormatOfFile(format);
    if (!qtFormat)
        return Fail(E_INVALIDARG, QStringLiteral("%1 is not a file format code of the engine").arg(format));
    const QImage picture = bits ? Normalise(d->Image(), bits) : d->Image();
    QString error;
    if (!codec::Encode(picture, qtFormat, codec::JpegQuality(option), out, &error))
        return Fail(ZI_E_WRITE, error);
    return S_OK;
}

HRESULT Bitmap::SaveFile(BSTR path, LONG format, LONG bits, LONG option)
{
    // Every argument is checked before the output is opened, so a refused call creates no
    // temporary file.
    ZI_CHECK_PICTURE();
    if (!ValidBits(bits))
        return Fail(E_INVALIDARG, QStringLiteral("%1 bits per pixel is not a bitmap depth").arg(bits));
    const QString file = BstrToQString(path);
    if (file.isEmpty())
        return Fail(E_INVALIDARG, QStringLiteral("no file name was given"));
    const char* qtFormat = QtFormatOfFile(format);
    if (!qtFormat && format != FormatStored && format != FormatTarga && format != FormatPict)
        return Fail(E_INVALIDARG, QStringLiteral("%1 is not a file format code of the engine").arg(format));
    // The temporary file's rename would put a picture in place of a device or a pipe.
    const QFileInfo target(file);
    if (target.exists() && !target.isFile())
        return Fail(E_INVALIDARG, QStringLiteral("%1 is not a file, so no picture is saved there").arg(file));
    // The sinks hear the rows encoded; one that answers a failure stops the save.
    SaveProgress progress(m_events->Sinks<IBitmapEvents>(), d->progressStep, d->progressCookie);
    const codec::RowsDone rowsDone = progress.Callback();
    // Written under a temporary name and renamed at the end: a failed or stopped save leaves no
    // file, and an earlier file of that name stays as it was.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return Fail(HRESULT_FROM_WIN32(ERROR_WRITE_FAULT), QStringLiteral("%1 cannot be written: %2").arg(file, out.errorString()));
    QString error;
    bool written = false;
    if (format == FormatStored || format == FormatTarga) {
        QByteArray bytes;
        bool stopped = false;
        if (format == FormatStored) {
            written = EncodeStored(*d, FormatStored, bits, option, &bytes, &error, rowsDone);
        } else {
            // The asked depth is not used for TARGA, as the writer knows 24 bits only.
            bytes = EncodeTarga(d->Image(), rowsDone, &stopped);
            written = !stopped;
        }
        // A write that takes fewer bytes than given counts as a failure, and after a failed or
        // stopped encode nothing is written at all.
        written = written && out.write(bytes) == bytes.size();
    } else if (format == FormatPict) {
        written = codec::WritePict(bits ? Normalise(d->Image(), bits) : d->Image(), &out, &error, rowsDone);
    } else {
        // Encoded into the file as it goes: a page-sized picture is not held twice in memory.
        written = codec::Encode(bits ? Normalise(d->Image(), bits) : d->Image(), qtFormat, codec::JpegQuality(option), &out,
                                &error, rowsDone);
    }
    // The commit is what puts the file under its real name, and it can fail by itself, for
    // instance on a full disk; the lines below then report it like a failed write.
    if (written && out.commit())
        return S_OK;
    // The device's own failure, read before the cancel (which sets one of its own).
    const bool deviceFailed = out.error() != QFileDevice::NoError;
    const QString deviceError = out.errorString();
    out.cancelWriting();
    // The stop is asked for first, because an encoder broken off by a sink may also leave an error
    // text, and the caller should hear of the abort.
    if (progress.Stopped())
        return Fail(E_ABORT, QStringLiteral("the save of %1 was stopped").arg(file));
    // The device's message wins over the encoder's, which would only report the consequence; it
    // also serves when the encoder gave no text.
    if (deviceFailed || error.isEmpty())
        return Fail(HRESULT_FROM_WIN32(ERROR_WRITE_FAULT), QStringLiteral("%1 cannot be written: %2").arg(file, deviceError));
    return Fail(ZI_E_WRITE, QStringLiteral("%1: %2").arg(file, error));
}

HRESULT Bitmap::get_FileFormat(LONG* format)
{
    ZI_CHECK_OUT(format);
    *format = d->fileFormat;
    return S_OK;
}

// Whatever the format code, the stream receives the stored form that LoadStream reads back; the
// code only helps choose between JPEG and PNG inside it.
HRESULT Bitmap::SaveToStream(IStream* stream, LONG format, LONG bits, LONG option)
{
    if (!stream)
        return Fail(E_POINTER, QStringLiteral("no stream was given"), IID_IBitmap3);
    ZI_CHECK_PICTURE();
    if (!ValidBits(bits))
        bits = 0; // callers pass 0 or -1 here besides real depths
    QByteArray bytes;
    QString error;
    SaveProgress progress(m_events->Sinks<IBitmapEvents>(), d->progressStep, d->progressCookie);
    // The whole record is built in memory before the stream is touched, so a failed or stopped
    // encode adds nothing to it.
    if (!EncodeStored(*d, format, bits, option, &bytes, &error, progress.Callback()))
        return progress.Stopped() ? Fail(E_ABORT, QStringLiteral("the save was stopped"), IID_IBitmap3)
                                  : Fail(ZI_E_WRITE, error, IID_IBitmap3);
    const HRESULT hr = codec::WriteStream(stream, bytes, &error);
    if (FAILED(hr))
        return Fail(hr, error, IID_IBitmap3);
    return S_OK;
}

// Kept for later saves in the default format: any compression other than 0 asks for JPEG there,
// and the quality is interpreted only when EncodeStored uses it.
HRESULT Bitmap::SetPersistOptions(LONG compression, LONG quality)
{
    d->persistCompression = compression;
    d->persistQuality = quality;
    return S_OK;
}

HRESULT Bitmap::GetPersistOptions(LONG* compression, LONG* quality)
{
    ZI_CHECK_OUT(compression && quality);
    *compression = d->persistCompression;
    *quality = d->persistQuality;
    return S_OK;
}

// Read when SaveFile or SaveToStream begins, so it has to be set before the save. EncodeFileBytes
// reports no progress.
HRESULT Bitmap::put_Progress(LONG step, LONG_PTR cookie)
{
    d->progressStep = step;
    d->progressCookie = cookie;
    return S_OK;
}

} // namespace zorImage
