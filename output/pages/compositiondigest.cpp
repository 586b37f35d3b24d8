// Composition digests.
#include "output/pages/compositiondigest.h"

#include "core/md5.h"
#include "core/myexception.h"
#include "output/pages/engineops.h"
#include "output/pages/page.h"
#include "platform/com/variant.h"

#include <algorithm>

using namespace zorImage;

namespace {

// Feeds 44 bytes: the units as 4, then five doubles. Width and order of the fields are part of the
// digest, so changing either changes the digests of unchanged pages.
void FeedFrame(CMD5& md5, const TZorFrame& frame)
{
    const std::int32_t units = frame.units;
    md5.Update(&units, 4);
    for (double v : {frame.cx, frame.cy, frame.width, frame.height, frame.rotation})
        md5.Update(&v, 8);
}

// A frame inside a clip record goes in as 48 bytes: its units widened to 8, then its five values.
// Field by field, so that what lies between the fields never counts.
void FeedFullFrame(CMD5& md5, const TZorFrame& frame)
{
    const std::int64_t units = frame.units;
    md5.Update(&units, 8);
    for (double v : {frame.cx, frame.cy, frame.width, frame.height, frame.rotation})
        md5.Update(&v, 8);
}

// The first 60 bytes of a placement record as 4, 24, 24 and 8: its kind; its frame's units
// (widened to 8) and centre; its frame's size and rotation; its count widened to 8.
void FeedPlacement(CMD5& md5, const TZorPlacement& placement)
{
    md5.Update(&placement.kind, 4);
    const std::int64_t units = placement.frame.units;
    md5.Update(&units, 8);
    for (double v : {placement.frame.cx, placement.frame.cy, placement.frame.width, placement.frame.height,
                     placement.frame.rotation})
        md5.Update(&v, 8);
    const std::int64_t count = placement.count;
    md5.Update(&count, 8);
}

void FeedClip(CMD5& md5, const TZorClip& clip)
{
    // The kind goes in first, so clips of different kinds differ even with equal frames. A kind
    // other than 1 or 2 adds nothing more.
    md5.Update(&clip.kind, 4);
    if (clip.kind == 1) {
        FeedFullFrame(md5, clip.frame);
    } else if (clip.kind == 2) {
        md5.Update(&clip.count, 2);
        // The count is digested as it stands, but the loop reads at most eight frames: a count of
        // 12 still stops after frames[7].
        for (int i = 0; i < std::clamp<int>(clip.count, 0, 8); ++i)
            FeedFullFrame(md5, clip.frames[i]);
    }
}

void FeedFloats(CMD5& md5, std::initializer_list<double> values)
{
    for (double v : values) {
        // Narrowed to float, so two parameters that differ only beyond float precision digest
        // alike.
        const float f = float(v);
        md5.Update(&f, 4);
    }
}

bool Overlap(const TZorFrame& a, const TZorFrame& b)
{
    // Compares the bounds of both frames and ignores their units, so both must be in the same
    // unit. Frames that only touch do not overlap: centre 5 and width 10 ends at 10, where centre
    // 15 and width 10 begins, which leaves 0.
    const TZorFrame x = a.GetBounds(), y = b.GetBounds();
    const double left = std::max(x.cx - x.width / 2, y.cx - y.width / 2);
    const double right = std::min(x.cx + x.width / 2, y.cx + y.width / 2);
    const double top = std::max(x.cy - x.height / 2, y.cy - y.height / 2);
    const double bottom = std::min(x.cy + x.height / 2, y.cy + y.height / 2);
    return right - left > 0 && bottom - top > 0;
}

void FeedFilter(CMD5& md5, IUnknown* holder)
{
    ComPtr<IImageFilterable> filterable = engine::Query<IImageFilterable>(holder);
    // A holder that takes no filter, or has none set, adds no bytes.
    if (!filterable)
        return;
    ComPtr<IUnknown> filter;
    engine::Check<IImageFilterable>(filterable->get_Filter(filter.ReleaseAndGetAddressOf()));
    if (!filter)
        return;
    double a = 0, b = 0, c = 0;
    if (ComPtr<IBWFilter2> bw = engine::Query<IBWFilter2>(filter)) {
        engine::Check<IBWFilter2>(bw->GetParameterA(&a));
        engine::Check<IBWFilter2>(bw->GetParameterB(&b));
        // The length counts the closing zero: ten characters and one more make 11. The other tags
        // in these functions are measured the same way.
        md5.Update("bw-filter,", 11);
        FeedFloats(md5, {a, b});
    } else if (ComPtr<ISepiaFilter2> sepia = engine::Query<ISepiaFilter2>(filter)) {
        engine::Check<ISepiaFilter2>(sepia->GetParameterA(&a));
        engine::Check<ISepiaFilter2>(sepia->GetParameterB(&b));
        md5.Update("sepia-filter,", 14);
        FeedFloats(md5, {a, b});
    } else if (ComPtr<IE6xpFilter> e6xp = engine::Query<IE6xpFilter>(filter)) {
        engine::Check<IE6xpFilter>(e6xp->GetParameterA(&a));
        engine::Check<IE6xpFilter>(e6xp->GetParameterC(&c));
        engine::Check<IE6xpFilter>(e6xp->GetParameterB(&b));
        md5.Update("e6xp-filter,", 13);
        // The order a, c, b is part of the digest; sorting the names would change it.
        FeedFloats(md5, {a, c, b});
    }
}

} // namespace

// Parses the image into a flat list of items and feeds each visible one, calling itself for nested
// composites. A null image leaves the context as it was. The caller starts and finishes the MD5,
// so several compositions can go into one digest.
void DigestComposition(IImage* image, const TZorFrame& frame, const TZorFrame& area, CMD5& md5)
{
    if (!image)
        return;
    // Sides lose their fraction here: an area of 8.5 by 11 gives a device rectangle of 8 by 11.
    const RECT device{0, 0, LONG(area.width), LONG(area.height)};
    const TZorRenderContext context =
        MakeRenderContext(area.units, area.cx - area.width / 2, area.cy - area.height / 2, area.width, area.height, device);
    ComPtr<IImageParseItems> items = engine::Create<IImageParseItems>(CLSID_ImageParseItems);
    if (!items)
        throw CMyException(E_NOINTERFACE, "E_NOINTERFACE", "render", 514);
    const TZorClip clip = ClipOfFrame(frame);
    engine::Check<IImage>(image->Parse(items.Get(), nullptr, &context, &frame, &clip, 0x1009));
    for (LONG i = 0;; ++i) {
        LONG count = 0;
        engine::Check<IImageParseItems>(items->get_Count(&count));
        if (i >= count)
            break;
        ComPtr<IUnknown> object;
        engine::Check<IImageParseItems>(items->Item(Variant(i), object.ReleaseAndGetAddressOf()));
        ComPtr<IImageParseItem> item = engine::Query<IImageParseItem>(object);
        if (!item)
            continue;
        ComPtr<IImageParseItem> parent;
        ComPtr<IImage> element;
        engine::Check<IImageParseItem>(item->get_Parent(parent.ReleaseAndGetAddressOf()));
        engine::Check<IImageParseItem>(item->get_Image(element.ReleaseAndGetAddressOf()));
        // Passes over items without a parent. If such an item were the parsed image itself, the
        // composite branch below would parse it again without end.
        if (!parent || !element)
            continue;
        TZorFrame itemFrame;
        engine::Check<IImageParseItem>(item->get_Frame(&itemFrame));
        // Visibility is tested on the item's own frame, while the device frame read next is what
        // gets digested. An item outside the area leaves no trace, so changing it keeps the area's
        // digest.
        if (!Overlap(itemFrame, area))
            continue;
        TZorFrame pageFrame;
        TZorClip itemClip;
        engine::Check<IImageParseItem>(item->get_DeviceFrame(&pageFrame));
        engine::Check<IImageParseItem>(item->get_ParseFrame(&itemClip));
        if (engine::Query<ICompositeImage>(element)) {
            md5.Update("composite/", 11);
            FeedFrame(md5, pageFrame);
            FeedClip(md5, itemClip);
            // The nested parse gets the outer frame and area again; where the composite sits is
            // told by the frame and clip fed just before.
            DigestComposition(element.Get(), frame, area, md5);
        } else if (ComPtr<IHolderImage> holder = engine::Query<IHolderImage>(element)) {
            ComPtr<IImage> held;
            engine::Check<IHolderImage>(holder->get_Image(held.ReleaseAndGetAddressOf()));
            // An empty holder counts as if it were not there.
            if (!held)
                continue;
            TZorPlacement placement;
            engine::Check<IHolderImage>(holder->GetPlacement(&placement));
            // The id of the held image, not of the holder: exchanging the image changes the
            // digest, while a new holder with the same image, frames and filter does not.
            const GUID id = engine::GetId(held.Get());
            md5.Update("holder/", 8);
            FeedFrame(md5, pageFrame);
            FeedClip(md5, itemClip);
            FeedPlacement(md5, placement);
            md5.Update(&id, 16);
            FeedFilter(md5, holder.Get());
        } else {
            const GUID id = engine::GetId(element.Get());
            md5.Update("item/", 6);
            FeedFrame(md5, pageFrame);
            FeedClip(md5, itemClip);
            md5.Update(&id, 16);
        }
    }
}

std::array<BYTE, 16> GetPageDigest(CPage& page, const TZorFrame& requested)
{
    std::array<BYTE, 16> digest{};
    // Goes through the page's GetImage, so the page may compose its picture here.
    ComPtr<IImage> image = page.GetImage(RenderScreen);
    if (!image)
        return digest;
    TZorFrameSize size{};
    engine::Check<IImage>(image->get_Frame(&size));
    // The page's full frame in its own units, centred at half its size.
    const TZorFrame own{size.units, size.width / 2, size.height / 2, size.width, size.height, 0};
    const double w = ConvertUnits(size.width, size.units, requested.units);
    const double h = ConvertUnits(size.height, size.units, requested.units);
    const TZorFrame whole{requested.units, w / 2, h / 2, w, h, 0};
    // An exact comparison in the requested units. For a page of 8 by 10 the whole frame has its
    // centre at 4, 5; a request that is off by the smallest rounding counts as an area of its own.
    const bool differs = requested.cx != whole.cx || requested.cy != whole.cy || requested.width != whole.width
                         || requested.height != whole.height || requested.rotation != whole.rotation;
    CMD5 md5;
    // A request for the whole page is replaced by the page's own frame, so it digests the same in
    // whichever unit it was asked.
    DigestComposition(image.Get(), own, differs ? requested : own, md5);
    md5.Final(digest.data());
    return digest;
}
