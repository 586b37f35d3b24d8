// The graphic object and the graphic element.
#include "zorimage/graphicobject.h"

#include "platform/com/bstr.h"
#include "platform/gdi/gdi.h"
#include "platform/system/lasterror.h"
#include "zorimage/bitmapcodec.h"
#include "zorimage/engine.h"
#include "zorimage/errors.h"
#include "zorimage/metafileconverter.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <cmath>
#include <zlib.h>

namespace zorImage {

namespace {
const QString kGraphicSource = QStringLiteral("zorImage.GraphicObject");
constexpr quint16 kGraphicVersion = 1;
constexpr quint8 kSvg = 1;
// A graphic bigger than this is not loaded: the whole file is held in memory.
constexpr qint64 kMaxGraphicBytes = 64 << 20;

HRESULT GraphicFail(HRESULT hr, REFIID iid, const QString& text) { return ReportFailure(hr, iid, kGraphicSource, text); }

bool LooksLikeSvg(const QByteArray& data)
{
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement)
            return xml.name() == QLatin1String("svg");
    }
    return false;
}
// A reference that stays inside the graphic: a fragment of it ("#id"), or for a picture data
// carried in the reference itself.
bool InsideReference(const QStringRef& target, bool pictureData)
{
    const QString t = target.trimmed().toString();
    if (t.startsWith(QLatin1Char('#')))
        return true;
    return pictureData && t.startsWith(QLatin1String("data:"), Qt::CaseInsensitive);
}

// A picture's reference stays inside only as a data: URI, which the renderer tells by a leading
// "data" as it stands (no space before it, in small letters); it takes any other, "#id" too, for a
// file name ("database.png" it leaves undrawn, but it names a file all the same).
bool InsidePicture(const QStringRef& target)
{
    return target.startsWith(QLatin1String("data:"));
}

// Carried drawings within carried drawings checked this deep; a deeper one counts as outside.
constexpr int kMaxCarriedDepth = 4;

QString OutsideReference(const QByteArray& data, int depth);

// A gzip stream (or several one after another) inflated up to the graphic's bound: as much as it
// gives, damaged or not, since the check must see at least what the renderer would.
QByteArray Inflated(const QByteArray& bytes, bool* whole)
{
    QByteArray out;
    z_stream z{};
    *whole = false;
    if (inflateInit2(&z, 15 + 16) != Z_OK)
        return out;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    z.avail_in = uInt(bytes.size());
    char chunk[16384];
    for (;;) {
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof chunk;
        const int status = inflate(&z, Z_NO_FLUSH);
        out.append(chunk, int(sizeof chunk - z.avail_out));
        if (out.size() > kMaxGraphicBytes)
            break;
        if (status == Z_STREAM_END) {
            if (z.avail_in == 0) {
                *whole = true;
                break;
            }
            if (inflateReset(&z) != Z_OK)
                break;
        } else if (status != Z_OK) {
            break;
        }
    }
    inflateEnd(&z);
    return out;
}

// What a drawing carried as a picture's data names outside itself, the drawing read as the
// renderer's picture reader reads the bytes it decodes; empty for a bitmap or a drawing that
// carries all it draws.
QString OutsideInCarried(const QStringRef& target, int depth)
{
    // The renderer decodes what follows the last "base64,"; other data is no picture to it, but is
    // looked at too, percent-decoded, should a reader ever take it.
    std::vector<QByteArray> payloads;
    const int base64 = target.lastIndexOf(QLatin1String("base64,"));
    if (base64 >= 0)
        payloads.push_back(QByteArray::fromBase64(target.mid(base64 + 7).toLatin1()));
    const int comma = target.indexOf(QLatin1Char(','));
    if (comma >= 0)
        payloads.push_back(QByteArray::fromPercentEncoding(target.mid(comma + 1).toUtf8()));
    for (QByteArray& payload : payloads) {
        QBuffer buffer(&payload);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        if (!codec::IsDrawingFormat(reader.format()))
            continue;
        if (depth >= kMaxCarriedDepth)
            return QStringLiteral("a drawing carried %1 drawings deep").arg(depth + 1);
        QString inner;
        if (payload.startsWith("\x1f\x8b")) {
            bool whole = false;
            const QByteArray inflated = Inflated(payload, &whole);
            if (inflated.size() > kMaxGraphicBytes)
                return QStringLiteral("a compressed drawing larger than a graphic may be");
            inner = OutsideReference(inflated, depth + 1);
        } else {
            inner = OutsideReference(payload, depth + 1);
        }
        if (!inner.isEmpty())
            return QStringLiteral("%1 in a drawing it carries").arg(inner);
    }
    return QString();
}

// The first url(...) in a style text that leaves the graphic, or empty; "@import" always does.
QString OutsideInStyle(const QString& text)
{
    if (text.contains(QLatin1String("@import"), Qt::CaseInsensitive))
        return QStringLiteral("@import");
    for (int at = text.indexOf(QLatin1String("url("), 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(QLatin1String("url("), at + 4, Qt::CaseInsensitive)) {
        const int end = text.indexOf(QLatin1Char(')'), at + 4);
        QString target = text.mid(at + 4, end < 0 ? -1 : end - at - 4).trimmed();
        if (target.size() >= 2 && (target.startsWith(QLatin1Char('"')) || target.startsWith(QLatin1Char('\''))))
            target = target.mid(1, target.size() - 2).trimmed();
        if (!InsideReference(QStringRef(&target), true))
            return QStringLiteral("url(%1)").arg(target);
    }
    return QString();
}

// What the SVG names outside itself, read as the SVG renderer reads it (entities expanded the
// same way): a picture, a use, a style or a stylesheet that points at a file or a URL. Empty
// when it draws only what it carries. The renderer would open any such file, a FIFO included,
// on the caller's thread, so nothing named is ever looked at here either.
QString OutsideReference(const QByteArray& data, int depth)
{
    QXmlStreamReader xml(data);
    // As the renderer reads: without namespaces, so a prefix it never declared stops neither
    // reading (with namespaces the read would end there, before a reference the renderer follows).
    xml.setNamespaceProcessing(false);
    QString element;
    bool inStyle = false;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            for (const QXmlStreamEntityDeclaration& entity : xml.entityDeclarations()) {
                if (!entity.systemId().isEmpty() || !entity.publicId().isEmpty())
                    return QStringLiteral("the external entity \"%1\" (%2)").arg(entity.name().toString(), entity.systemId().toString());
            }
            break;
        case QXmlStreamReader::ProcessingInstruction:
            if (xml.processingInstructionTarget().compare(QLatin1String("xml-stylesheet"), Qt::CaseInsensitive) == 0)
                return QStringLiteral("the style sheet <?xml-stylesheet %1?>").arg(xml.processingInstructionData().toString());
            break;
        case QXmlStreamReader::StartElement: {
            element = xml.name().toString();
            element = element.mid(element.lastIndexOf(QLatin1Char(':')) + 1);
            inStyle = element == QLatin1String("style");
            for (const QXmlStreamAttribute& a : xml.attributes()) {
                const QString name = a.qualifiedName().toString();
                // A hyperlink is only followed by a viewer, never drawn.
                const bool picture = element == QLatin1String("image");
                const bool href = name.mid(name.lastIndexOf(QLatin1Char(':')) + 1) == QLatin1String("href");
                if (href && element != QLatin1String("a")
                    && !(picture ? InsidePicture(a.value()) : InsideReference(a.value(), false)))
                    return QStringLiteral("<%1 %2=\"%3\">").arg(element, name, a.value().left(200).toString());
                if (href && picture) {
                    const QString carried = OutsideInCarried(a.value(), depth);
                    if (!carried.isEmpty())
                        return carried;
                }
                const QString style = OutsideInStyle(a.value().toString());
                if (!style.isEmpty())
                    return QStringLiteral("<%1 %2=\"%3\">").arg(element, name, style.left(200));
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            inStyle = false;
            break;
        case QXmlStreamReader::Characters:
            if (inStyle) {
                const QString style = OutsideInStyle(xml.text().toString());
                if (!style.isEmpty())
                    return QStringLiteral("<style> %1").arg(style.left(200));
            }
            break;
        default:
            break;
        }
    }
    return QString();
}

QString OutsideText(const QString& reference)
{
    return QStringLiteral("it names %1 outside itself; a graphic draws only what it carries").arg(reference);
}
} // namespace

GraphicObject::GraphicObject() = default;
GraphicObject::~GraphicObject() = default;

HRESULT GraphicObject::QueryOtherInterface(REFIID iid, void** object)
{
    if (iid == IID_IGraphicObject) {
        *object = static_cast<IGraphicObject*>(this);
        AddRef();
        return S_OK;
    }
    return E_NOINTERFACE;
}

bool GraphicObject::SetData(const QByteArray& data, QString* outside)
{
    if (!LooksLikeSvg(data))
        return false;
    const QString reference = OutsideReference(data, 0);
    if (!reference.isEmpty()) {
        if (outside)
            *outside = OutsideText(reference);
        return false;
    }
    auto renderer = std::make_unique<QSvgRenderer>(data);
    if (!renderer->isValid())
        return false;
    m_data = data;
    m_renderer = std::move(renderer);
    return true;
}

HRESULT GraphicObject::LoadFile(BSTR path, LONG)
{
    const QString file = BstrToQString(path);
    if (file.isEmpty())
        return GraphicFail(E_INVALIDARG, IID_IGraphicObject, QStringLiteral("no file name was given"));
    QByteArray data;
    QString error;
    const HRESULT hr = codec::ReadFileBytes(file, &data, &error);
    if (FAILED(hr))
        return GraphicFail(hr, IID_IGraphicObject, QStringLiteral("%1: %2").arg(file, error));
    if (data.size() > kMaxGraphicBytes)
        return GraphicFail(ZI_E_TOOLARGE, IID_IGraphicObject, QStringLiteral("%1 is too large for a graphic").arg(file));
    // A Windows metafile becomes the SVG drawing the graphic holds from then on.
    const codec::MetafileKind kind = codec::MetafileKindOf(data);
    const QString suffix = file.section(QLatin1Char('.'), -1).toLower();
    if (kind == codec::MetafileKind::None && file.contains(QLatin1Char('.'))
        && (suffix == QLatin1String("wmf") || suffix == QLatin1String("emf")))
        return GraphicFail(ZI_E_CORRUPT, IID_IGraphicObject,
                           QStringLiteral("%1 cannot be read as a Windows metafile: its header is damaged").arg(file));
    if (kind != codec::MetafileKind::None) {
        QByteArray svg;
        if (!codec::MetafileToSvg(data, kind, &svg, &error))
            return GraphicFail(ZI_E_CORRUPT, IID_IGraphicObject,
                               QStringLiteral("%1 cannot be read as a Windows metafile: %2").arg(file, error));
        if (!SetData(svg))
            return GraphicFail(ZI_E_CORRUPT, IID_IGraphicObject,
                               QStringLiteral("%1 cannot be read as a Windows metafile: the drawing made from it cannot be shown").arg(file));
        return S_OK;
    }
    // Not a vector picture (a photograph, say): callers then try it as a bitmap.
    QString outside;
    if (SetData(data, &outside))
        return S_OK;
    if (!outside.isEmpty())
        return GraphicFail(ZI_E_OUTSIDE, IID_IGraphicObject, QStringLiteral("%1 is not loaded: %2").arg(file, outside));
    return S_FALSE;
}

HRESULT GraphicObject::get_Width(LONG* width)
{
    if (!width)
        return GraphicFail(E_POINTER, IID_IGraphicObject, QStringLiteral("a result pointer is null"));
    *width = m_renderer ? m_renderer->defaultSize().width() : 0;
    return S_OK;
}

HRESULT GraphicObject::get_Height(LONG* height)
{
    if (!height)
        return GraphicFail(E_POINTER, IID_IGraphicObject, QStringLiteral("a result pointer is null"));
    *height = m_renderer ? m_renderer->defaultSize().height() : 0;
    return S_OK;
}

#define ZG_RESERVED(n)                                                                                               \
    HRESULT GraphicObject::Reserved##n()                                                                              \
    {                                                                                                                \
        return GraphicFail(E_NOTIMPL, IID_IGraphicObject, QStringLiteral("slot " #n " of the graphic is no operation")); \
    }
ZG_RESERVED(6)
ZG_RESERVED(7)
ZG_RESERVED(8)
ZG_RESERVED(9)
ZG_RESERVED(10)
ZG_RESERVED(11)
ZG_RESERVED(12)
ZG_RESERVED(15)

HRESULT GraphicObject::Draw(HDC dc, const RECT* rectangle)
{
    if (!rectangle)
        return GraphicFail(E_POINTER, IID_IGraphicObject, QStringLiteral("no rectangle was given"));
    if (!m_renderer)
        return GraphicFail(ZI_E_EMPTY, IID_IGraphicObject, QStringLiteral("the graphic holds no picture"));
    const int w = std::abs(rectangle->right - rectangle->left), h = std::abs(rectangle->bottom - rectangle->top);
    if (w == 0 || h == 0)
        return S_OK;
    if (qint64(w) * h > PixelBudget())
        return GraphicFail(ZI_E_TOOLARGE, IID_IGraphicObject, QStringLiteral("%1 x %2 pixels are beyond the budget").arg(w).arg(h));
    if (QPainter* painter = PainterOfDevice(dc)) {
        m_renderer->render(painter, QRectF(rectangle->left, rectangle->top, rectangle->right - rectangle->left,
                                           rectangle->bottom - rectangle->top));
        return S_OK;
    }
    // Drawn once at the device size, then laid on the device through the drawing layer.
    QImage picture(w, h, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter p(&picture);
        m_renderer->render(&p, QRectF(0, 0, w, h));
    }
    const RECT all{0, 0, w, h};
    if (!StretchImage(dc, *rectangle, picture, all, false))
        return GraphicFail(GetLastHRESULT(), IID_IGraphicObject, QStringLiteral("the graphic cannot be drawn on the device"));
    return S_OK;
}

HRESULT GraphicObject::LoadFromStream(IStream* stream, LONG)
{
    CLSID clsid = GUID_NULL;
    QByteArray body;
    if (FAILED(ReadItemRecord(stream, &clsid, &body)) || clsid != CLSID_GraphicObject)
        return GraphicFail(ZI_E_BADSTREAM, IID_IGraphicObject2, QStringLiteral("the stream holds no graphic record"));
    ItemReader r(body);
    const quint16 version = r.U16();
    const quint8 kind = r.U8();
    const QByteArray data = r.Bytes();
    QString outside;
    if (!r.Ok() || !r.AtEnd() || version != kGraphicVersion || kind != kSvg || !SetData(data, &outside)) {
        if (!outside.isEmpty())
            return GraphicFail(ZI_E_OUTSIDE, IID_IGraphicObject2, QStringLiteral("The stored graphic is not loaded: %1").arg(outside));
        return GraphicFail(ZI_E_BADSTREAM, IID_IGraphicObject2, QStringLiteral("the graphic record is damaged"));
    }
    return S_OK;
}

HRESULT GraphicObject::SaveToStream(IStream* stream, LONG)
{
    if (!stream)
        return GraphicFail(E_POINTER, IID_IGraphicObject2, QStringLiteral("no stream was given"));
    if (!m_renderer)
        return GraphicFail(ZI_E_EMPTY, IID_IGraphicObject2, QStringLiteral("the graphic holds no picture"));
    ItemWriter w;
    w.U16(kGraphicVersion);
    w.U8(kSvg);
    w.Bytes(m_data);
    const HRESULT hr = WriteAll(stream, ItemRecord(CLSID_GraphicObject, w.Data()));
    return FAILED(hr) ? GraphicFail(hr, IID_IGraphicObject2, QStringLiteral("the graphic cannot be written")) : S_OK;
}

// The element.

const CLSID& GraphicImage::ClassId() const { return CLSID_GraphicImage; }
QString GraphicImage::SourceName() const { return QStringLiteral("zorImage.GraphicImage"); }
ComPtr<ImageItem> GraphicImage::NewItem() const { return ComPtr<ImageItem>::Attach(new GraphicImage()); }

HRESULT GraphicImage::get_Graphic(IGraphicObject** graphic)
{
    if (!graphic)
        return Fail(E_POINTER, IID_IGraphicImage, QStringLiteral("a result pointer is null"));
    *graphic = m_graphic.Get();
    if (*graphic)
        (*graphic)->AddRef();
    return S_OK;
}

HRESULT GraphicImage::put_Graphic(IGraphicObject* graphic)
{
    m_graphic = graphic;
    Changed();
    return S_OK;
}

HRESULT GraphicImage::DrawSelf(HDC dc, const TZorRenderContext& context, const TZorFrame& frame, const TZorClip&, LONG,
                               IRenderIcmCallback*)
{
    if (!m_graphic)
        return S_OK;
    const TZorFrame device = FrameToDevice(context, frame);
    const TZorRect r = device.GetRect();
    RECT to{r.left, r.top, r.right, r.bottom};
    LONG w = 0, h = 0;
    const LONG mode = Mode();
    if ((mode == kPlaceFit || mode == kPlaceFill) && SUCCEEDED(m_graphic->get_Width(&w))
        && SUCCEEDED(m_graphic->get_Height(&h)) && w > 0 && h > 0 && device.width > 0 && device.height > 0) {
        // Proportions kept: inside the frame, or covering it and cut to it.
        const double sx = device.width / w, sy = device.height / h;
        const double k = mode == kPlaceFit ? std::min(sx, sy) : std::max(sx, sy);
        const double pw = w * k, ph = h * k;
        to = RECT{LONG(std::lround(device.cx - pw / 2)), LONG(std::lround(device.cy - ph / 2)),
                  LONG(std::lround(device.cx + pw / 2)), LONG(std::lround(device.cy + ph / 2))};
        if (mode == kPlaceFill) {
            SaveDC(dc);
            IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
            const HRESULT hr = m_graphic->Draw(dc, &to);
            RestoreDC(dc, -1);
            return hr;
        }
    }
    return m_graphic->Draw(dc, &to);
}

HRESULT GraphicImage::CopySelf(ImageItem& from, CopyKind)
{
    auto& source = static_cast<GraphicImage&>(from);
    // Copies share the graphic object: it is never changed in place, only replaced.
    m_graphic = source.m_graphic;
    return S_OK;
}

HRESULT GraphicImage::SaveSelf(ItemWriter& out)
{
    out.U16(kGraphicVersion);
    ComPtr<IGraphicObject2> stored;
    if (m_graphic)
        stored = m_graphic.As<IGraphicObject2>();
    out.U8(stored ? 1 : 0);
    if (!stored)
        return S_OK;
    ComPtr<IStream> stream;
    HRESULT hr = CreateMemoryStream(QByteArray(), stream.ReleaseAndGetAddressOf());
    if (SUCCEEDED(hr))
        hr = stored->SaveToStream(stream.Get(), 0);
    if (FAILED(hr))
        return hr;
    out.Bytes(MemoryStreamBytes(stream.Get()));
    return S_OK;
}

HRESULT GraphicImage::LoadSelf(ItemReader& in)
{
    if (in.U16() != kGraphicVersion)
        return ZI_E_BADSTREAM;
    const quint8 present = in.U8();
    if (present == 0)
        return in.Ok() ? S_OK : ZI_E_BADSTREAM;
    if (present != 1)
        return ZI_E_BADSTREAM;
    const QByteArray record = in.Bytes();
    if (!in.Ok())
        return ZI_E_BADSTREAM;
    ComPtr<IStream> stream;
    if (FAILED(CreateMemoryStream(record, stream.ReleaseAndGetAddressOf())))
        return ZI_E_BADSTREAM;
    auto graphic = MakeCom<GraphicObject>();
    // A graphic that names something outside itself says so, rather than "damaged".
    const HRESULT hr = graphic->LoadFromStream(stream.Get(), 0);
    if (hr == ZI_E_OUTSIDE)
        return hr;
    if (FAILED(hr))
        return ZI_E_BADSTREAM;
    m_graphic = ComPtr<IGraphicObject>(static_cast<IGraphicObject*>(graphic.Get()));
    return S_OK;
}

} // namespace zorImage
