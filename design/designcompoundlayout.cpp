// CDesignCompoundLayout: the strip of members, its cut marks and its composition.
#include "design/designcompoundlayout.h"

#include "core/myexception.h"
#include "design/designxmlfile.h"
#include "design/designengine.h"
#include "design/designfile.h"
#include "design/designkinds.h"
#include "platform/com/errorinfo.h"
#include "zorimage/records.h"

#include <cmath>
#include <typeinfo>

using namespace zorImage;

// Lays pack layouts end to end along a paper roll and offers the result as one design with its own
// cut marks and composite image. Creating the design parses only the layout file; the members are
// opened on the first request that needs the strip. LoadMembers then resets the strip, opens each
// entry in file order and lets PlaceMember turn it, place it at the current length and add its
// marks. GetDefaultImage uses these placements to build a new composite, moving the members'
// top-level items into strip coordinates with MapFrame. Strip lengths, offsets and marks share the
// paper's unit, inch or millimetre.
bool CompoundMemberWidthAcross(double w, double h, double p, double t)
{
    // Each product is the area that stays on the paper in one turn: a with the height across the
    // roll, b with the width across. The side lying across is cut down to the paper width p.
    const double a = std::min(p, h) * w;
    const double b = std::min(p, w) * h;
    // An area of at least n counts as a full fit, so a side may exceed the paper by about t and
    // still pass.
    const double n = (w - t) * (h - t);
    // On a tie the longer side goes across, which uses less roll. An 8 x 10 member on 10 inch
    // paper gives 80 and 80, so the answer is false and it takes 8 inches of length.
    if (a == b)
        return w > h;
    // On 8 inch paper the same 8 x 10 member gives a = 64, b = 80 and n of about 79.3, so only
    // width across fits and the answer is true.
    if (b >= n) {
        if (a < n)
            return true;
        // Both turns fit within the tolerance but differ slightly; this comes to the same choice
        // as w > h.
        return a > b;
    }
    if (a >= n)
        return false;
    // Neither turn fits, so the one that keeps more area wins: 12 x 20 on 10 inch paper gives a =
    // 120 and b = 200, hence width across.
    return b > a;
}

namespace {

double Round5(double v) { return std::round(v * 100000.0) / 100000.0; }
double Fraction(double v) { return v - std::floor(v); }

} // namespace

TZorFrame MapFrame(const TZorFrame& child, const TZorFrameSize& parent, const TZorFrame& target)
{
    // Guards the divisions below: a parent without area yields a full-size frame in Parent units
    // instead.
    if (parent.width == 0 || parent.height == 0)
        return {Parent, 0, 0, 1, 1, 0};
    // sx and sy are the child's size as fractions of the parent; ex and ey are its centre's
    // distance from the parent's middle, also as fractions.
    double sx = 0, sy = 0, ex = 0, ey = 0;
    double pw = parent.width, ph = parent.height;
    auto relative = [&] {
        sx = child.width / pw;
        sy = child.height / ph;
        ex = (child.cx - pw / 2) / pw;
        ey = (child.cy - ph / 2) / ph;
    };
    if (child.units == Raw0 || child.units == Raw1) {
        // Raw units are not converted here, so child and parent must use the same ones.
        if (parent.units != child.units)
            throw IllegalChildFrameUnits();
        relative();
    } else if (child.units == Parent) {
        // Parent units are fractions already; only the origin moves from the parent's corner to
        // its middle.
        sx = child.width;
        sy = child.height;
        ex = child.cx - 0.5;
        ey = child.cy - 0.5;
    } else if (child.units >= Inches && child.units <= Twips) {
        if (parent.units == Raw1 || parent.units == Parent)
            throw IllegalParentFrameUnits();
        // The parent is brought to the child's unit, so the fractions come out free of units.
        pw = ConvertUnits(pw, parent.units, child.units);
        ph = ConvertUnits(ph, parent.units, child.units);
        relative();
    }
    // The centre is first placed as if the target were not turned, then rotated about the target's
    // centre. A child centred at (1, 1) in an 8 x 10 parent, with an 8 x 10 target at (5, 4)
    // turned by 0.25, first lands at (2, 0) and ends at (1, 7).
    const double tx = target.cx, ty = target.cy, a = target.rotation;
    const double x = ex * target.width + tx;
    const double y = ey * target.height + ty;
    double rx, ry;
    // Quarter turns use plain sums, which avoids the sine and cosine noise that the general case
    // has to round away.
    if (a == 0) {
        rx = x;
        ry = y;
    } else if (a == 0.25) {
        rx = tx - ty + y;
        ry = tx + ty - x;
    } else if (a == 0.5) {
        rx = 2 * tx - x;
        ry = 2 * ty - y;
    } else if (a == 0.75) {
        rx = tx + ty - y;
        ry = ty - tx + x;
    } else {
        const double theta = 2 * M_PI * Fraction(a);
        rx = Round5(std::cos(theta) * (x - tx) + std::sin(theta) * (y - ty) + tx);
        ry = Round5(std::cos(theta) * (y - ty) - std::sin(theta) * (x - tx) + ty);
    }
    const double sum = child.rotation + a;
    // Width and height stay measured along the child's own axes; the turn is carried by the
    // rotation alone, so they are not swapped for a quarter turn.
    return {target.units, rx, ry, sx * target.width, sy * target.height, sum == 0 ? 0 : Fraction(sum)};
}

std::shared_ptr<CDesignCompoundLayout> CreateCompoundLayout(const DesignSource& source, bool strict)
{
    auto layout = std::make_shared<CDesignCompoundLayout>();
    // The strict flag decides only what a false answer becomes, an exception or null. Exceptions
    // raised while reading pass through in both cases.
    if (!layout->m_file.ReadCompoundLayoutFile(source)) {
        if (strict)
            throw CMyException(E_FILE_INVALID, "E_FILE_INVALID", "designcompoundlayout", 59);
        return nullptr;
    }
    // The source is kept because LoadMembers needs its kind and resolver to open the members
    // later.
    layout->m_source = source;
    layout->m_loaded = true;
    return layout;
}

DesignHeader ReadCompoundLayoutHeader(const QString& path, bool strict)
{
    // Only the layout file itself is read, so a header can be had even when a member cannot be
    // opened.
    DesignCompoundLayoutFile file;
    if (!file.ReadCompoundLayoutFile(DesignSource::File(path))) {
        if (strict)
            throw CMyException(E_FILE_INVALID, "E_FILE_INVALID", "designcompoundlayout", 29);
        return DesignHeader();
    }
    DesignHeader header;
    header.kind = 0;
    header.Description = file.Description();
    header.Key = file.Key();
    header.PriceCode = file.PriceCode();
    header.SizeCode = file.SizeCode();
    header.LimitCode = file.LimitCode();
    header.DefaultItem = file.DefaultItem();
    return header;
}

QStringList CDesignCompoundLayout::GetLayoutFiles() const
{
    QStringList files;
    // Lists the entries in file order, repeats included, without opening them.
    for (const DesignCompoundLayoutFile::Entry& e : m_file.Layouts())
        files << designxml::MemberPath(m_file.Folder(), e.file);
    return files;
}

CCutMarks& CDesignCompoundLayout::GetCutMarks()
{
    // The first call may open every member and so can raise their errors; the returned marks
    // belong to this design.
    LoadMembers();
    return m_cutMarks;
}

void CDesignCompoundLayout::BeginMembers()
{
    // The unit is settled first because everything placed afterwards is converted to it.
    if (m_file.PaperUnits() == PaperUnitsInch)
        m_units = Inches;
    else if (m_file.PaperUnits() == PaperUnitsMillimetre)
        m_units = Millimetres;
    else
        throw CMyException(E_FILE_INVALID, "E_FILE_INVALID", "designcompoundlayout", 219);
    m_members.clear();
    m_cutMarks.Reset();
    m_cutMarks.units = m_units;
    m_cutMarks.direction = m_file.Orientation() == ArrangeLeftRight;
    m_across = 0;
    m_length = 0;
    // Set here so that members placed directly through PlaceMember are not wiped by a LoadMembers
    // call from an accessor.
    m_membersLoaded = true;
}

void CDesignCompoundLayout::PlaceMember(std::shared_ptr<CDesignTemplate> design, const TZorFrameSize& size, const CCutMarks& own,
                                        size_t entry)
{
    // One millimetre, expressed in the strip's unit.
    const double tolerance = m_units == Inches ? 1 / 25.4 : 1.0;
    CompoundMember m;
    m.design = std::move(design);
    m.units = m_units;
    m.width = ConvertUnits(size.width, size.units, m_units);
    m.height = ConvertUnits(size.height, size.units, m_units);
    // The reserved field of the page size serves as the rotation; GetDefaultImage refuses members
    // where it is not 0.
    m.rotation = size.reserved;
    bool ownHard = false;
    if (own.IsEmpty()) {
        m.widthAcross = CompoundMemberWidthAcross(m.width, m.height, double(m_file.PaperSize()), tolerance);
    } else {
        // A member's own cuts have to run across the roll, so its marks dictate the turn and the
        // paper fit is not consulted.
        m.widthAcross = !own.direction;
        for (const CutMark& mark : own.marks) {
            // The offset is shifted by the strip length before this member is added: a mark at 4
            // in a member starting at 8 goes to 12.
            m_cutMarks.marks.push_back({ConvertUnits(mark.offset, own.units, m_units) + m_length, mark.hard, false});
            ownHard = ownHard || mark.hard;
        }
    }
    const double across = m.widthAcross ? m.width : m.height;
    const double along = m.widthAcross ? m.height : m.width;
    // The strip is as wide as its widest member; narrower ones are centred when the image is
    // built.
    m_across = std::max(m_across, across);
    m.offset = m_length;
    m_members.push_back(m);
    // Must follow the offset and the member's own marks, which need the old length, and precede
    // the closing cut, which needs the new one. Two 8 x 10 members on 10 inch paper get offsets 0
    // and 8, a cut at 8 and a total length of 16.
    m_length += along;
    const std::vector<DesignCompoundLayoutFile::Entry>& entries = m_file.Layouts();
    // The last entry adds no cut, as the strip ends there.
    if (entry + 1 < entries.size() && entries[entry].cutAfter) {
        const DesignCompoundLayoutFile::Entry& next = entries[entry + 1];
        // Set between two equal neighbours when this member has no hard mark of its own and the
        // next one is also followed by a cut or by the strip's end.
        const bool second = !ownHard && next.file == entries[entry].file && (next.cutAfter || entry + 2 == entries.size());
        m_cutMarks.marks.push_back({m_length, true, second});
    }
}

void CDesignCompoundLayout::LoadMembers()
{
    if (m_membersLoaded)
        return;
    BeginMembers();
    // A member that fails leaves the strip to be built again on the next use.
    struct Undo {
        // Refers to the flag BeginMembers has just set; any exception before done is set clears it
        // again.
        bool& loaded;
        bool done = false;
        ~Undo() { if (!done) loaded = false; }
    } undo{m_membersLoaded};
    const std::vector<DesignCompoundLayoutFile::Entry>& entries = m_file.Layouts();
    for (size_t i = 0; i < entries.size(); ++i) {
        const QString path = designxml::MemberPath(m_file.Folder(), entries[i].file);
        DesignSource source;
        // Members of a database design are looked up through the same resolver as the layout;
        // otherwise the path is opened as a file.
        if (m_source.kind == DesignSourceDatabase) {
            if (m_source.resolver)
                source = m_source.resolver->Resolve(path);
        } else {
            source = DesignSource::File(path);
        }
        std::shared_ptr<CDesignTemplate> member = OpenTemplate(source, false, true);
        // The exact class is compared, so a class derived from CDesignPackLayout is refused as
        // well.
        if (!member || typeid(*member) != typeid(CDesignPackLayout))
            throw CMyException(E_FILE_INVALID, "E_FILE_INVALID", "designcompoundlayout", 255);
        ComPtr<IImage> image = member->GetDefaultImage(false);
        TZorFrameSize size;
        if (!image)
            throw CMyException(E_FILE_INVALID, "E_FILE_INVALID", "designcompoundlayout", 255);
        const HRESULT hr = image->get_Frame(&size);
        if (FAILED(hr))
            throw _com_error(hr);
        PlaceMember(member, size, member->GetCutMarks(), i);
    }
    undo.done = true;
}

ComPtr<IImage> CDesignCompoundLayout::GetDefaultImage(bool editable)
{
    LoadMembers();
    ComPtr<ICompositeImage> strip;
    {
        ComPtr<IUnknown> unknown;
        HRESULT hr = CoCreateInstance(CLSID_CompositeImage, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(unknown.ReleaseAndGetAddressOf()));
        if (SUCCEEDED(hr))
            hr = OleRun(unknown.Get());
        // OleRun comes before this query so that the object is running when its image interface is
        // requested.
        if (SUCCEEDED(hr))
            hr = unknown.QueryInterface(strip);
        if (hr == E_NOINTERFACE || (SUCCEEDED(hr) && !strip))
            throw CMyException(E_NOINTERFACE, "E_NOINTERFACE", "designcompoundlayout", 73);
        if (FAILED(hr))
            throw _com_error(hr);
    }
    ComPtr<IImage> stripImage;
    strip.QueryInterface(stripImage);
    const bool leftRight = m_file.Orientation() == ArrangeLeftRight;
    // Length runs horizontally for left to right and vertically for top down, so the two measures
    // trade places.
    const TZorFrameSize stripSize{m_units, leftRight ? m_length : m_across, leftRight ? m_across : m_length, 0};
    HRESULT hr = stripImage->put_Frame(&stripSize);
    if (FAILED(hr))
        throw _com_error(hr);
    // Counts across all members, giving the strip's items consecutive keys from 0.
    short index = 0;
    for (const CompoundMember& m : m_members) {
        const bool wa = m.widthAcross;
        const double along = wa ? m.height : m.width;
        const double acrossSize = wa ? m.width : m.height;
        const double centreAlong = m.offset + along / 2;
        // Reduces to m_across / 2, so each member sits on the roll's centre line.
        const double centreAcross = (m_across - acrossSize) / 2 + acrossSize / 2;
        // Keeps the member's unturned size; the quarter turn is expressed by the rotation alone.
        TZorFrame target{m_units, 0, 0, m.width, m.height, 0};
        if (leftRight) {
            target.cx = centreAlong;
            target.cy = centreAcross;
            // Across the roll is vertical here, so a member with its width across must be turned;
            // in the top-down case it is the other one.
            target.rotation = wa ? 0.25 : 0;
        } else {
            target.cx = centreAcross;
            target.cy = centreAlong;
            target.rotation = wa ? 0 : 0.25;
        }
        if (m.rotation != 0)
            throw IllegalMappingParameter();
        ComPtr<IImage> member = m.design->GetDefaultImage(editable);
        // A member without an image leaves its stretch of the strip empty, as offsets and length
        // are already fixed.
        if (!member)
            continue;
        ComPtr<ICompositeImage> root;
        member.QueryInterface(root);
        const TZorFrameSize memberSize{m.units, m.width, m.height, 0};
        ComPtr<IImageParseItems> items = designengine::Create<IImageParseItems>(CLSID_ImageParseItems, "designcompoundlayout", 121);
        TZorRenderContext context;
        context.units = m.units;
        const TZorFrame own{m.units, m.width / 2, m.height / 2, m.width, m.height, 0};
        TZorClip clip;
        hr = member->Parse(items.Get(), nullptr, &context, &own, &clip, 0);
        if (FAILED(hr))
            throw _com_error(hr);
        LONG count = 0;
        items->get_Count(&count);
        for (LONG i = 0; i < count; ++i) {
            ComPtr<IUnknown> unknown;
            if (FAILED(items->Item(designengine::IntKey(int(i)), unknown.ReleaseAndGetAddressOf())))
                continue;
            ComPtr<IImageParseItem> item;
            unknown.QueryInterface(item);
            ComPtr<IImageParseItem> parent;
            if (!item || FAILED(item->get_Parent(parent.ReleaseAndGetAddressOf())) || !parent)
                continue;
            ComPtr<IImage> parentImage, image;
            parent->get_Image(parentImage.ReleaseAndGetAddressOf());
            item->get_Image(image.ReleaseAndGetAddressOf());
            // Takes only items whose parent is the member's root image. Deeper items are skipped,
            // since their frames are relative to another parent.
            if (!image || parentImage.Get() != member.Get() || !root)
                continue;
            VARIANT key;
            VariantInit(&key);
            // The key borrows the pointer held by image, so it must not be passed to VariantClear,
            // which would release a reference it does not own.
            key.vt = VT_UNKNOWN;
            key.punkVal = image.Get();
            TZorFrame frame;
            TZorPlacement placement;
            if (FAILED(root->get_ItemFrame(key, &frame)))
                continue;
            root->get_ItemPlacement(key, &placement);
            TZorFrame mapped = MapFrame(frame, memberSize, target);
            // Placements of kind 1 and 2 carry frames in member coordinates that must move along
            // with the item; other kinds are reset to the default.
            if (placement.kind == 1 || placement.kind == 2) {
                placement.frame = MapFrame(placement.frame, memberSize, target);
                for (int f = 0; f < std::min<int>(placement.count, 8); ++f)
                    placement.frames[f] = MapFrame(placement.frames[f], memberSize, target);
            } else {
                placement = TZorPlacement();
            }
            ComPtr<IHolderImage> holder;
            ComPtr<ILabeledImage> labeled;
            image.QueryInterface(holder);
            image.QueryInterface(labeled);
            // In a turned member an unlabelled holder trades its sides for the turn while covering
            // the same area: 4 x 6 at 0.25 becomes 6 x 4 at 0. Squares are left as they are.
            if (holder && !labeled && target.rotation != 0 && mapped.width != mapped.height) {
                std::swap(mapped.width, mapped.height);
                mapped.rotation = Fraction(mapped.rotation + 0.75);
            }
            VARIANT at;
            VariantInit(&at);
            at.vt = VT_I2;
            at.iVal = index++;
            hr = strip->Add(at, 0, &mapped, &placement, image.Get());
            if (FAILED(hr))
                throw _com_error(hr);
        }
    }
    return stripImage;
}
