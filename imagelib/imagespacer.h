// The spacer image: reserves a frame in a design and outlines it on the design canvas.
#pragma once

#include "imagelib/imagelibinterfaces.h"
#include "imagelib/itemimage.h"

namespace imagelib {

// Combines the shared item frame with ISpacerImage and adds no data of its own, so a copy needs
// only the base's copy constructor.
class CZorSpacerImage final : public CZorItemImage, public ISpacerImage {
public:
    CZorSpacerImage() = default;

    // The two bases each bring the IUnknown methods; these overrides give them one lookup and one
    // reference count.
    HRESULT QueryInterface(REFIID iid, void** object) override { return CZorItemImage::QueryInterface(iid, object); }
    ULONG AddRef() override { return CZorImageBase::AddRef(); }
    ULONG Release() override { return CZorImageBase::Release(); }

    QString GetProgID() const override { return QStringLiteral("Quorbis.SpacerImage"); }
    CLSID GetClassID() const override { return CLSID_SpacerImage; }
    using CZorItemImage::GetClassID;
    void DrawSelf(CZorRenderDC& dc, const TZorRenderContext& context, const TZorFrame& frame, const TZorClip& clip,
                  LONG flags) override;
    ComPtr<zorImage::IImage> CloneSelf() const override;

protected:
    HRESULT QueryClassInterface(REFIID iid, void** object) override;

private:
    // Private, so copies are made through CloneSelf, which hands them out already owned.
    CZorSpacerImage(const CZorSpacerImage& from) : CZorItemImage(from) {}
};

} // namespace imagelib
