// The image page.
#include "output/pages/imagepage.h"

#include "document/thedocument.h"
#include "model/cropscale.h"
#include "output/pages/engineops.h"
#include "platform/com/variant.h"
#include "zorimage/bitmapinterfaces.h"
#include "zorimage/records.h"

#include <algorithm>

using namespace zorImage;

CImagePage::CImagePage(const DocumentPtr& document, const QString& imageKey, const QString& background,
                       const CTypedObjectID& owner, const QString& label, double side)
    : CPage(document), m_imageKey(imageKey), m_background(background), m_owner(owner), m_label(label)
{
    if (!m_imageKey.isEmpty())
        m_ownReferences.insert(m_imageKey);
    if (side == 0)
        return;
    ComPtr<IImage> element = GetFinalImage(document, PageImageRef{m_imageKey, QString(), 0}, m_background, RenderScreen, true);
    if (!element)
        return;
    TZorFrameSize frame{};
    engine::Check<IImage>(element->get_Frame(&frame));
    // The engine's bitmap element keeps the relative frame of a whole-area item: the proportions
    // are then those of the part of its picture the image's view shows (trimmed to its aspect,
    // the larger value along the picture's longer side).
    if (frame.units == Parent)
        if (ComPtr<IBitmapImage> bitmapElement = engine::Query<IBitmapImage>(element)) {
            ComPtr<IBitmap> bitmap;
            LONG width = 0, height = 0;
            if (SUCCEEDED(bitmapElement->get_Bitmap(bitmap.ReleaseAndGetAddressOf())) && bitmap
                && SUCCEEDED(bitmap->get_Width(&width)) && SUCCEEDED(bitmap->get_Height(&height))) {
                frame = TZorFrameSize{Inches, double(width), double(height), 0};
                const CropScale view = document->GetImageViewCombined(CObjectID(m_imageKey), CObjectID());
                if (view.trimOn && view.trimX > 0 && view.trimY > 0 && width > 0 && height > 0) {
                    const double larger = std::max(view.trimX, view.trimY), smaller = std::min(view.trimX, view.trimY);
                    const bool wide = width > height;
                    frame = TZorFrameSize{Inches, wide ? larger : smaller, wide ? smaller : larger, 0};
                }
            }
        }
    if (frame.width == 0 || frame.height == 0)
        return;
    const TZorFrame square{Inches, side / 2, side / 2, side, side, 0};
    const TZorFrame fitted = square.ScaleToFit(frame);
    m_size = DesignSize{fitted.units, fitted.width, fitted.height, fitted.rotation};
}

CImagePage::~CImagePage() = default;

ComPtr<IImage> CImagePage::GetImage(int part)
{
    auto found = m_parts.find(part);
    if (found == m_parts.end())
        found = m_parts.emplace(part, Part{part, false, nullptr}).first;
    Part& entry = found->second;
    if (entry.done)
        return nullptr;
    if (entry.image)
        return entry.image;
    ComPtr<IImage> image =
        GetFinalImage(GetDocument(), PageImageRef{m_imageKey, QString(), 0}, m_background, entry.level, true);
    if (!image) {
        entry.done = true;
        return nullptr;
    }
    ComPtr<ICompositeImage> composite = engine::Create<ICompositeImage>(CLSID_CompositeImage);
    if (!composite)
        engine::RaiseError(E_POINTER, IID_ICompositeImage);
    ComPtr<IImage> page = engine::Query<IImage>(composite);
    const TZorFrameSize size = m_size.ToFrameSize();
    engine::Check<IImage>(page->put_Frame(&size));
    const TZorFrame child = m_size.PageFrame();
    const TZorPlacement placement; // the image fills the page
    engine::Check<ICompositeImage>(composite->Add(Variant(), 0, &child, &placement, image.Get()));
    entry.image = page;
    return page;
}
