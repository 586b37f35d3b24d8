// The group page: the version's layout, its resize, page size, cut marks and part images.
#include "output/pages/grouppage.h"

#include "core/md5.h"
#include "core/myexception.h"
#include "core/textconv.h"
#include "design/designs.h"
#include "document/thedocument.h"
#include "imagelib/imagelibinterfaces.h"
#include "output/pages/engineops.h"
#include "output/pages/render.h"
#include "platform/com/variant.h"

#include <cstring>
#include <set>

using namespace zorImage;

namespace {

void FeedUtf16(CMD5& md5, const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    md5.Update(bytes.constData(), size_t(bytes.size()));
}

void FeedInt32(CMD5& md5, std::int32_t value)
{
    const unsigned char b[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    md5.Update(b, 4);
}

QString Signed(std::int32_t value) { return value > 0 ? QStringLiteral("+%1").arg(value) : QString::number(value); }

TZorFrameSize FrameSizeOf(IImage* image)
{
    TZorFrameSize size{};
    engine::Check<IImage>(image->get_Frame(&size));
    return size;
}

TZorFrame Map(const TZorFrame& frame, const CGroupPage::Transform& t)
{
    TZorFrame mapped = frame;
    mapped.cx = frame.cx * t.sx + t.ox;
    mapped.cy = frame.cy * t.sy + t.oy;
    mapped.width = frame.width * t.sx;
    mapped.height = frame.height * t.sy;
    return mapped;
}

bool IsLength(int units) { return units == Inches || units == Millimetres || units == Twips; }

} // namespace

CGroupPage::CGroupPage(const DocumentPtr& document, const CTypedObjectID& owner, const CObjectID& group, std::int32_t version,
                       const QString& options)
    : CPage(document), m_owner(owner), m_groupKey(group.Text()), m_version(version)
{
    m_resizeText = GetTaggedText(options, QStringLiteral("resize"));
    m_resize = ParseResize(m_resizeText);
    if (!document)
        return;
    const CGroupRecord record = document->GetGroup(group);
    const CGroupVersion chosen = record.GetVersion(version);
    m_layout = chosen.PageLayout.Text();
    m_imageView = chosen.ImageView;
    m_nameFormat = chosen.NameFormat;
    m_groupImages = document->GetGroupImages(group);
    if (!m_groupImages.isEmpty()) {
        m_groupImage = m_groupImages.front().ImageID.Text();
        if (!m_groupImage.isEmpty())
            m_ownReferences.insert(m_groupImage);
    }
    m_names = document->GetGroupRows(group);
    if (!m_groupImage.isEmpty())
        m_background = document->GetImageBackgroundID(CObjectID(m_groupImage));
}

CGroupPage::~CGroupPage() = default;

CGroupPage::Resize CGroupPage::ParseResize(const QString& text)
{
    Resize resize;
    const QStringList parts = text.split(QLatin1Char(':'));
    if (text.isEmpty() || parts.size() != 3)
        return resize;
    bool ok[3] = {false, false, false};
    const int width = parts[0].trimmed().toInt(&ok[0]);
    const int height = parts[1].trimmed().toInt(&ok[1]);
    const int mode = parts[2].trimmed().toInt(&ok[2]);
    // A size that is not two positive lengths cannot place the layout: no resize.
    if (!ok[0] || !ok[1] || !ok[2] || width <= 0 || height <= 0)
        return resize;
    resize.on = true;
    resize.width = width / 100.0;
    resize.height = height / 100.0;
    resize.mode = mode;
    return resize;
}

CPage::CacheKey CGroupPage::GetCacheKey()
{
    CMD5 md5;
    md5.Update("grouppage/", 11); // with its terminating zero
    FeedUtf16(md5, m_groupKey);
    md5.Update(",", 1);
    FeedInt32(md5, m_version);
    md5.Update(",", 1);
    FeedUtf16(md5, m_resizeText);
    md5.Update(",", 1);
    CacheKey key;
    md5.Final(key.data());
    return key;
}

QString CGroupPage::GroupDescription()
{
    // The names of the group's folder and its parents, joined by ", ".
    return GetDocument()->GetGroupFolderPath(CObjectID(m_groupKey));
}

QString CGroupPage::GetDescription()
{
    if (!GetDocument())
        return QString();
    QString description = GroupDescription();
    if (m_pageObject.type != 0 && !m_pageObject.key.IsEmpty())
        description = GetDocument()->GetObjectDisplayName(m_pageObject) + QStringLiteral(": ") + description;
    return description;
}

QString CGroupPage::GetObjectNumber()
{
    if (!GetDocument() || m_groupImage.isEmpty())
        return QStringLiteral("0");
    return QString::number(GetDocument()->GetImageIndex(CObjectID(m_groupImage)));
}

QString CGroupPage::GetObjectTag()
{
    if (!GetDocument() || m_groupImage.isEmpty())
        return QString();
    return GetDocument()->GetImagePath(CObjectID(m_groupImage), 0, 0);
}

QString CGroupPage::GetColorCorrections()
{
    if (!GetDocument() || m_groupImage.isEmpty())
        return QString();
    const ColorCorrection c = GetDocument()->GetImageColorCorrection(CObjectID(m_groupImage));
    return QStringLiteral("I%1/C%2/R%3/G%4/B%5/S%6")
        .arg(Signed(c.intensity), Signed(c.contrast), Signed(c.red), Signed(c.green), Signed(c.blue), Signed(c.saturation));
}

CDesignSet* CGroupPage::GroupSet()
{
    CDesigns* designs = GetDesigns();
    return designs ? &designs->GetGroupSet() : nullptr;
}

bool CGroupPage::HasLayout()
{
    CDesignSet* set = GroupSet();
    return set && !m_layout.isEmpty() && set->Contains(m_layout);
}

QString CGroupPage::GetDesignDescription()
{
    CDesignSet* set = GroupSet();
    if (!set)
        throw CMyException(E_INVALIDARG, "E_INVALIDARG");
    return set->GetDescription(m_layout);
}

bool CGroupPage::IsValid() { return HasLayout(); }

bool CGroupPage::IsLandscape()
{
    return GetDocument() && !m_groupImage.isEmpty() && GetDocument()->IsImageLandscape(CObjectID(m_groupImage));
}

ComPtr<IImage> CGroupPage::GetLayoutImage(bool resize, bool landscape, bool partFlag)
{
    ComPtr<IImage> composition = GroupSet()->GetOrientedImage(m_layout, landscape, partFlag);
    if (!composition)
        throw CMyException(E_NOINTERFACE, "E_NOINTERFACE", "grouppage", 480);
    const Transform t = resize ? GetResizeTransform(landscape) : Transform();
    if (t.IsIdentity())
        return composition;
    ComPtr<IImage> clone;
    engine::Check<IImage>(composition->Clone(clone.ReleaseAndGetAddressOf()));
    if (!clone)
        throw CMyException(E_NOINTERFACE, "E_NOINTERFACE", "grouppage", 480);
    // Resized and plain compositions of one layout are cached apart.
    const GUID old = engine::GetId(composition.Get());
    CMD5 md5;
    md5.Update(&old, sizeof old);
    const double values[4] = {t.sx, t.sy, t.ox, t.oy};
    md5.Update(values, sizeof values);
    BYTE digest[16];
    md5.Final(digest);
    engine::PutId(clone.Get(), engine::IdOfDigest(digest));
    TZorFrameSize size = FrameSizeOf(clone.Get());
    size.width = ConvertUnits(m_resize.width, Millimetres, size.units);
    size.height = ConvertUnits(m_resize.height, Millimetres, size.units);
    engine::Check<IImage>(clone->put_Frame(&size));
    if (ComPtr<ICompositeImage> composite = engine::Query<ICompositeImage>(clone)) {
        LONG count = 0;
        engine::Check<ICompositeImage>(composite->get_Count(&count));
        for (LONG i = 0; i < count; ++i) {
            const VARIANT at = engine::IndexVariant(i);
            TZorFrame frame;
            engine::Check<ICompositeImage>(composite->get_ItemFrame(at, &frame));
            frame = Map(frame, t);
            engine::Check<ICompositeImage>(composite->put_ItemFrame(at, &frame));
            TZorPlacement placement{};
            engine::Check<ICompositeImage>(composite->get_ItemPlacement(at, &placement));
            if (placement.kind == 1 && placement.frame.units != Parent) {
                placement.frame = Map(placement.frame, t);
                engine::Check<ICompositeImage>(composite->put_ItemPlacement(at, &placement));
            }
        }
    }
    return clone;
}

CGroupPage::Transform CGroupPage::GetResizeTransform(bool landscape)
{
    Transform t;
    if (!m_resize.on || !HasLayout())
        return t;
    ComPtr<IImage> plain = GetLayoutImage(false, landscape, false);
    const TZorFrameSize layout = FrameSizeOf(plain.Get());
    // Only a layout measured in lengths can be moved onto paper of a given size.
    if (!IsLength(layout.units) || layout.width <= 0 || layout.height <= 0)
        return t;
    const double targetW = ConvertUnits(m_resize.width, Millimetres, layout.units);
    const double targetH = ConvertUnits(m_resize.height, Millimetres, layout.units);
    double w = targetW, h = targetH;
    if (m_resize.mode == 1 || m_resize.mode == 2) {
        const TZorFrame target{layout.units, targetW / 2, targetH / 2, targetW, targetH, 0};
        const TZorFrame scaled = m_resize.mode == 1 ? target.ScaleToFit(layout) : target.ScaleToFill(layout);
        w = scaled.width;
        h = scaled.height;
    }
    t.sx = w / layout.width;
    t.sy = h / layout.height;
    t.ox = targetW / 2 - w / 2;
    t.oy = targetH / 2 - h / 2;
    return t;
}

DesignSize CGroupPage::GetPageSize()
{
    DesignSize size{Inches, 0, 0, 0};
    if (m_resize.on) {
        size.width = double(float(double(float(m_resize.width)) / 25.4));
        size.height = double(float(double(float(m_resize.height)) / 25.4));
        return size;
    }
    if (!HasLayout())
        return size;
    const bool landscape = GetDocument() && !m_groupImage.isEmpty() && GetDocument()->ImageExists(CObjectID(m_groupImage))
        && IsLandscape();
    const TZorFrameSize frame = FrameSizeOf(GetLayoutImage(false, landscape, false).Get());
    if (frame.units == Inches) {
        size.width = double(float(frame.width));
        size.height = double(float(frame.height));
    } else if (frame.units == Millimetres) {
        size.width = double(float(double(float(frame.width)) / 25.4));
        size.height = double(float(double(float(frame.height)) / 25.4));
    }
    return size;
}

CCutMarks CGroupPage::GetCutMarks()
{
    if (!HasLayout())
        return CCutMarks();
    CCutMarks marks = GroupSet()->GetCutMarks(m_layout);
    if (marks.IsEmpty() || !m_resize.on)
        return marks;
    const Transform t = GetResizeTransform(false);
    if (t.IsIdentity())
        return marks;
    // The offsets of the transform are in the layout's units; the marks may keep another.
    const int layoutUnits = FrameSizeOf(GetLayoutImage(false, false, false).Get()).units;
    const double ox = ConvertUnits(t.ox, layoutUnits, marks.units);
    const double oy = ConvertUnits(t.oy, layoutUnits, marks.units);
    for (CutMark& mark : marks.marks)
        mark.offset = marks.direction ? mark.offset * t.sx + ox : mark.offset * t.sy + oy;
    return marks;
}

void CGroupPage::CollectReferences(std::set<QString>& references, std::set<CPage*>&)
{
    references = {m_groupImage};
}

ComPtr<IImage> CGroupPage::GetImage(int part)
{
    auto found = m_parts.find(part);
    if (found != m_parts.end())
        return found->second;
    if (!HasLayout())
        return ComPtr<IImage>();
    // The design set hands out a copy of the layout's composition: the page fills its own.
    ComPtr<IImage> composition = GetLayoutImage(true, IsLandscape(), part != 0);
    m_buildingPart = part;
    FillComposition(composition.Get(), this, part != 0, 0);
    const TZorFrameSize size = FrameSizeOf(composition.Get());
    const RECT area{0, 0, LONG(size.width + 0.5) > 0 ? LONG(size.width + 0.5) : 1,
                    LONG(size.height + 0.5) > 0 ? LONG(size.height + 0.5) : 1};
    ComPtr<IImageParseItems> items = ParseImageItems(composition.Get(), area);
    if (!items)
        throw CMyException(E_NOINTERFACE, "E_NOINTERFACE", "grouppage", 480);
    LONG count = 0;
    engine::Check<IImageParseItems>(items->get_Count(&count));
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IUnknown> entry;
        engine::Check<IImageParseItems>(items->Item(engine::IndexVariant(i), entry.ReleaseAndGetAddressOf()));
        ComPtr<IImageParseItem> item = engine::Query<IImageParseItem>(entry);
        if (!item)
            continue;
        ComPtr<IImage> image;
        engine::Check<IImageParseItem>(item->get_Image(image.ReleaseAndGetAddressOf()));
        if (!image || engine::Query<ILabeledImage>(image) || engine::Query<IHolderImage>(image))
            continue;
        ComPtr<imagelib::IRowNamesImage> rows = engine::Query<imagelib::IRowNamesImage>(image);
        ComPtr<imagelib::IColumnNamesImage> columns = engine::Query<imagelib::IColumnNamesImage>(image);
        if (!rows && !columns)
            continue;
        ComPtr<IImageParseItem> parent;
        engine::Check<IImageParseItem>(item->get_Parent(parent.ReleaseAndGetAddressOf()));
        ComPtr<IImage> parentImage;
        if (parent)
            engine::Check<IImageParseItem>(parent->get_Image(parentImage.ReleaseAndGetAddressOf()));
        ComPtr<ICompositeImage> holder = engine::Query<ICompositeImage>(parentImage);
        // The copy is the page's own: the design's element keeps its names.
        ComPtr<IImage> copy = holder ? MakeChildPrivate(holder.Get(), image.Get(), false) : image;
        if (rows)
            FillNames(engine::Query<imagelib::IRowNamesImage>(copy).Get());
        else
            FillNames(engine::Query<imagelib::IColumnNamesImage>(copy).Get());
    }
    const CacheKey key = GetCacheKey();
    GUID id;
    static_assert(sizeof id == sizeof key, "a cache key is an element id");
    std::memcpy(&id, key.data(), sizeof id);
    engine::PutId(composition.Get(), id);
    m_parts[part] = composition;
    return composition;
}
