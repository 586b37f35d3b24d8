// Page sizes, render keys and page renderings of the page-file targets.
#include "output/printto/pagerenderkey.h"

#include "core/controls/bitmapdc.h"
#include "core/md5.h"
#include "core/myexception.h"
#include "output/pages/compositiondigest.h"
#include "output/pages/engineops.h"
#include "output/pages/page.h"
#include "output/pages/renderpagecontext.h"

using namespace zorImage;

PageInches PageSizeInInches(CPage& page)
{
    const DesignSize size = page.GetPageSize();
    if (size.units != Inches && size.units != Millimetres && size.units != Twips)
        throw CMyException(E_INVALIDARG, QStringLiteral("The page %1 has no printable size.").arg(page.GetDescription()));
    return PageInches{ConvertUnits(size.width, size.units, Inches), ConvertUnits(size.height, size.units, Inches)};
}

PageRenderKey GetPageRenderKey(CPage& page, const TZorFrame* piece)
{
    PageRenderKey key{};
    ComPtr<IImage> image = page.GetImage(RenderFinal);
    if (!image)
        return key;
    TZorFrameSize size{};
    engine::Check<IImage>(image->get_Frame(&size));
    const TZorFrame own{size.units, size.width / 2, size.height / 2, size.width, size.height, 0};
    TZorFrame area = own;
    if (piece) {
        // The piece is in inches; the digest takes it in the composition's units.
        area = TZorFrame{size.units, ConvertUnits(piece->cx, piece->units, size.units),
                         ConvertUnits(piece->cy, piece->units, size.units),
                         ConvertUnits(piece->width, piece->units, size.units),
                         ConvertUnits(piece->height, piece->units, size.units), piece->rotation};
    }
    CMD5 md5;
    static const char kMarker[] = "printpage";
    md5.Update(kMarker, sizeof kMarker);
    const CPage::CacheKey cacheKey = page.GetCacheKey();
    md5.Update(cacheKey.data(), cacheKey.size());
    const double numbers[] = {area.cx, area.cy, area.width, area.height, area.rotation};
    md5.Update(numbers, sizeof numbers);
    DigestComposition(image.Get(), own, area, md5);
    md5.Final(key.data());
    return key;
}

void RenderPageToBitmap(RenderDevice& device, CPage& page, CBitmapDC& bitmap, const TZorFrame* piece)
{
    const RECT whole{0, 0, LONG(bitmap.Header().biWidth), LONG(-bitmap.Header().biHeight)};
    // The size the bitmap stands for: its whole pixels at its resolution.
    PageInches size = PageSizeInInches(page);
    if (!piece && bitmap.XResolution() > 0 && bitmap.YResolution() > 0)
        size = PageInches{double(whole.right) / bitmap.XResolution(), double(whole.bottom) / bitmap.YResolution()};
    const TZorFrame pageFrame{Inches, size.width / 2, size.height / 2, size.width, size.height, 0};
    const LONG flags = RenderPageDraw | RenderPageFinalOutput;
    // A bitmap made white keeps its white until the page is drawn on it: not filled twice.
    const RenderPageBackground background = bitmap.GetBackground() == LONG(RGB(255, 255, 255))
                                                ? RenderPageBackground::AlreadyWhite
                                                : RenderPageBackground::Clear;
    if (!piece) {
        RenderPageContext context = RenderPageContext::OfFrame(pageFrame, whole, flags);
        context.background = background;
        page.Render(device, RenderFinal, context);
        return;
    }
    // The piece fills the bitmap; the page keeps its own frame.
    RenderPageContext context = RenderPageContext::OfFrame(*piece, whole, flags);
    context.frame = pageFrame;
    context.background = background;
    page.Render(device, RenderFinal, context);
}
