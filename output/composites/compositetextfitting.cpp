/*
 * Gives the same text element one common size across several blocks, and measures how large a
 * design's text is relative to the design. FitBlockTexts works in three passes joined by the parse
 * item index: it takes reference frames from the first block, measures each text against its
 * reference in every block and keeps the smallest fit, then writes that size back to all blocks.
 * No text is changed until all measuring is done. BlockTextScale stands apart and only reads: it
 * walks the runs of each text in one design and returns the largest relative size.
 */
#include "output/composites/compositetextfitting.h"

#include "core/zorframemapping.h"
#include "output/pages/engineops.h"
#include "output/pages/render.h"
#include "platform/com/bstr.h"
#include "platform/gdi/gdi.h"
#include "zorimage/records.h"
#include "zorimage/textformats.h"

#include <algorithm>
#include <map>

using namespace zorImage;

namespace {

// A text's frame in the first block and a device rectangle of the same proportions. Measured sizes
// are in units of that rectangle, so they mean nothing without its height.
struct Reference {
    TZorFrame frame;
    RECT rect{0, 0, 0, 0};
};

// The information context of the display, deleted on every way out.
class InformationContext {
public:
    InformationContext() : m_dc(CreateICW(u"DISPLAY", nullptr, nullptr, nullptr)) {}
    ~InformationContext()
    {
        if (m_dc)
            DeleteDC(m_dc);
    }
    // Two copies would delete the same device context twice.
    InformationContext(const InformationContext&) = delete;
    InformationContext& operator=(const InformationContext&) = delete;
    HDC Get() const { return m_dc; }

private:
    HDC m_dc;
};

// Turns a null result into E_POINTER, so callers use the collection without a check of their own.
ComPtr<IImageParseItems> Parse(IImage* image)
{
    ComPtr<IImageParseItems> items = ParseImageItems(image, RECT{0, 0, 1, 1});
    if (!items)
        engine::RaiseError(E_POINTER, IID_IImageParseItems);
    return items;
}

LONG CountOf(IImageParseItems* items)
{
    LONG count = 0;
    engine::Check<IImageParseItems>(items->get_Count(&count));
    return count;
}

ComPtr<IImageParseItem> ItemAt(IImageParseItems* items, LONG k)
{
    // A VT_I4 variant owns nothing, so it needs no clearing afterwards.
    VARIANT at;
    VariantInit(&at);
    at.vt = VT_I4;
    at.lVal = k;
    ComPtr<IUnknown> entry;
    engine::Check<IImageParseItems>(items->Item(at, entry.ReleaseAndGetAddressOf()));
    ComPtr<IImageParseItem> item = engine::Query<IImageParseItem>(entry);
    if (!item)
        engine::RaiseError(E_POINTER, IID_IImageParseItem);
    return item;
}

ComPtr<IImage> ImageOf(IImageParseItem* item)
{
    ComPtr<IImage> image;
    engine::Check<IImageParseItem>(item->get_Image(image.ReleaseAndGetAddressOf()));
    return image;
}

// The reference frame centred on the device rectangle, which it fills exactly.
TZorRenderContext MappingOf(const Reference& reference)
{
    const TZorFrame& f = reference.frame;
    // The frame is stored by its centre while the context takes a corner: a centre at 5 with width
    // 4 starts at 3.
    return MakeRenderContext(f.units, f.cx - f.width / 2, f.cy - f.height / 2, f.width, f.height, reference.rect);
}

} // namespace

void FitBlockTexts(const std::vector<ICompositeImage*>& blocks)
{
    if (blocks.empty())
        return;
    ICompositeImage* first = blocks.front();
    if (!first)
        engine::RaiseError(E_POINTER, IID_ICompositeImage);
    // Keyed by parse item index. An index missing here is skipped in both later passes.
    std::map<LONG, Reference> references;
    {
        ComPtr<IImageParseItems> items = Parse(engine::Query<IImage>(ComPtr<ICompositeImage>(first)).Get());
        const LONG count = CountOf(items.Get());
        for (LONG k = 0; k < count; ++k) {
            ComPtr<IImage> image = ImageOf(ItemAt(items.Get(), k).Get());
            ComPtr<IStyledText3> text = engine::Query<IStyledText3>(image);
            if (!text)
                continue;
            VARIANT key;
            VariantInit(&key);
            key.vt = VT_UNKNOWN;
            // The key borrows the pointer without adding a reference; image keeps the object alive
            // during the call, so the variant must not be cleared.
            key.punkVal = image.Get();
            TZorFrame frame;
            // A text inside a nested group of the block has no frame of its own in the block.
            const HRESULT hr = first->get_ItemFrame(key, &frame);
            if (hr == E_INVALIDARG)
                continue;
            engine::Check<ICompositeImage>(hr);
            // An empty side would be a division by zero in the scale below.
            if (frame.width == 0 || frame.height == 0)
                continue;
            // The smaller ratio brings the longer side to 100000 device units and keeps the
            // proportions: a 4 by 2 frame gives s = 25000 and a rectangle of 100000 by 50000. The
            // large rectangle keeps rounding to whole units small.
            const double s = std::min(100000.0 / frame.width, 100000.0 / frame.height);
            references[k] = Reference{frame, RECT{0, 0, LONG(s * frame.width), LONG(s * frame.height)}};
        }
    }
    if (references.empty())
        return;
    std::map<LONG, double> fits;
    InformationContext context;
    // The first block is measured here too, so its own text limits the common size like the
    // others.
    for (ICompositeImage* block : blocks) {
        ComPtr<IImageParseItems> items = Parse(engine::Query<IImage>(ComPtr<ICompositeImage>(block)).Get());
        const LONG count = CountOf(items.Get());
        for (LONG k = 0; k < count; ++k) {
            const auto reference = references.find(k);
            if (reference == references.end())
                continue;
            ComPtr<IStyledText3> text = engine::Query<IStyledText3>(ImageOf(ItemAt(items.Get(), k).Get()));
            if (!text)
                continue;
            // Rotated references are refused while measuring, before the last pass has changed any
            // text.
            if (reference->second.frame.rotation != 0)
                throw IllegalMappingParameter();
            const TZorRenderContext mapping = MappingOf(reference->second);
            double measured = 0;
            // A text that cannot be measured in this block sets no limit, but it still receives
            // the size found in the other blocks.
            if (FAILED(text->MeasureFit(context.Get(), &mapping, &reference->second.frame, 0, &measured)))
                continue;
            // A stored 0 counts as no value yet.
            const auto stored = fits.find(k);
            fits[k] = stored != fits.end() && stored->second != 0 ? std::min(stored->second, measured) : measured;
        }
    }
    if (fits.empty())
        return;
    for (ICompositeImage* block : blocks) {
        ComPtr<IImageParseItems> items = Parse(engine::Query<IImage>(ComPtr<ICompositeImage>(block)).Get());
        const LONG count = CountOf(items.Get());
        for (LONG k = 0; k < count; ++k) {
            const auto reference = references.find(k);
            const auto fit = fits.find(k);
            // A text measured in no block keeps its size.
            if (reference == references.end() || fit == fits.end())
                continue;
            ComPtr<IStyledText3> text = engine::Query<IStyledText3>(ImageOf(ItemAt(items.Get(), k).Get()));
            if (!text)
                continue;
            // Dividing by the rectangle's height makes the size a share of the frame's height:
            // 10000 measured in a rectangle 50000 high becomes 0.2.
            const TZorSizeUnits size{Parent, fit->second / double(reference->second.rect.bottom)};
            engine::Check<IStyledText3>(text->put_Size(&size));
            engine::Check<IStyledText3>(text->put_FitMode(0));
            engine::Check<IStyledText3>(text->put_FitScale(0.0));
        }
    }
}

// For each text the largest character height is taken, for a fitted text divided by the summed
// height of its lines, then scaled by the item's share of the design's height. The result is the
// maximum over all texts.
double BlockTextScale(IImage* design)
{
    if (!design)
        engine::RaiseError(E_POINTER, IID_IImage);
    TZorFrameSize size;
    engine::Check<IImage>(design->get_Frame(&size));
    // The design's own frame, centred at half its size so that its corner lies at the origin.
    const TZorFrame frame{size.units, size.width / 2, size.height / 2, size.width, size.height, size.reserved};
    ComPtr<IImageParseItems> items = Parse(design);
    const LONG count = CountOf(items.Get());
    double result = 0;
    for (LONG k = 0; k < count; ++k) {
        ComPtr<IImageParseItem> item = ItemAt(items.Get(), k);
        ComPtr<ITextImage3> text = engine::Query<ITextImage3>(ImageOf(item.Get()));
        if (!text)
            continue;
        LONG length = 0;
        engine::Check<ITextImage3>(text->get_Length(&length));
        BStr characters;
        engine::Check<ITextImage3>(text->GetText(0, length, &characters));
        const QString chars = characters.ToQString();
        VARIANT_BOOL fitted = VARIANT_FALSE;
        engine::Check<ITextImage3>(text->get_FitToFrame(&fitted));
        const bool fit = fitted != VARIANT_FALSE;
        ComPtr<IEnumStyledTextRuns> runs;
        engine::Check<ITextImage3>(text->EnumRuns(0, length, -1, runs.ReleaseAndGetAddressOf()));
        if (!runs)
            engine::RaiseError(E_POINTER, IID_IEnumStyledTextRuns);
        double largest = 0;
        double sum = 0;
        TZorTextRun run;
        while (runs->Next(1, &run, nullptr) == S_OK) {
            // Runs of a single character and runs opening with a paragraph end count neither for
            // the largest height nor for the sum. The bounds test keeps the index inside the text.
            if (run.length == 1 || (run.start < chars.size() && chars[run.start] == QLatin1Char('\r')))
                continue;
            // The lines the run spans: a paragraph end closing the run starts no line of it.
            const QString span = chars.mid(run.start, run.length);
            // For "ab\rcd\r" two paragraph ends are counted and the closing one is taken off,
            // which leaves one break and two lines.
            const int breaks = int(span.count(QLatin1Char('\r'))) - (span.endsWith(QLatin1Char('\r')) ? 1 : 0);
            const int lines = 1 + breaks;
            TZorCharFormat format;
            format.mask = 1;
            // The format of the run's first character stands for the whole run.
            engine::Check<ITextImage3>(text->GetCharFormat(run.start, 1, &format));
            largest = std::max(largest, format.height);
            if (fit)
                sum += lines * format.height;
        }
        // Without a counted run the sum is 0 as well, so this also guards the division below.
        if (largest == 0)
            continue;
        // A run of two lines at height 0.5 and one of one line at height 1 give a sum of 2 and a
        // largest of 1, so the text counts as 0.5.
        if (fit)
            largest /= sum;
        TZorFrame itemFrame;
        engine::Check<IImageParseItem>(item->get_Frame(&itemFrame));
        const TZorFrameSize mapped = MapSize(frame, TZorFrameSize{itemFrame.units, itemFrame.width, itemFrame.height, itemFrame.rotation});
        // With that 0.5, an item 3 high in a design 6 high yields 0.5 * 0.5 = 0.25.
        result = std::max(result, mapped.height / size.height * largest);
    }
    return result;
}
