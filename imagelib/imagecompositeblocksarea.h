// The composite blocks area image: marks where the main program lays out the subject blocks of
// a composite, and paints a placeholder for design work.
#pragma once

#include "imagelib/imagebase.h"
#include "imagelib/imagelibinterfaces.h"

namespace imagelib {

class CZorCompositeBlocksAreaImage final : public CZorImageBase, public ICompositeBlocksAreaImage {
public:
    CZorCompositeBlocksAreaImage() = default;

    HRESULT QueryInterface(REFIID iid, void** object) override { return CZorImageBase::QueryInterface(iid, object); }
    ULONG AddRef() override { return CZorImageBase::AddRef(); }
    ULONG Release() override { return CZorImageBase::Release(); }

    QString GetProgID() const override { return QStringLiteral("Quorbis.CompositeBlocksAreaImage"); }
    CLSID GetClassID() const override { return CLSID_CompositeBlocksAreaImage; }
    using CZorImageBase::GetClassID;
    void DrawSelf(CZorRenderDC& dc, const TZorRenderContext& context, const TZorFrame& frame, const TZorClip& clip,
                  LONG flags) override;
    ComPtr<zorImage::IImage> CloneSelf() const override;

    // The darkening of the placeholder: v to trunc(256 × (v / 256)^(1 / 0.7)).
    static const BYTE* DarkeningTable();

protected:
    HRESULT QueryClassInterface(REFIID iid, void** object) override;

private:
    CZorCompositeBlocksAreaImage(const CZorCompositeBlocksAreaImage& from) : CZorImageBase(from) {}
};

} // namespace imagelib
