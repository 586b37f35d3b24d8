// A holder: an image hole that shows the image put into it, asking its access listeners for the
// picture when drawing needs it and telling them when the drawing is done with it.
#pragma once

#include "zorimage/imageitem.h"

namespace zorImage {

extern const CLSID CLSID_HolderImage;

class HolderImage : public ImageItemOf<IHolderImage, IImageFilterable> {
public:
    HolderImage();
    // The engine holder behind an image (null for any other object).
    static HolderImage* FromImage(IUnknown* image);
    // The placement its composite gives it.
    void SetPlacement(const TZorPlacement& placement) { m_placement = placement; }

    // IHolderImage
    HRESULT get_Image(IImage** image) override;
    HRESULT put_Image(IImage* image) override;
    HRESULT GetPlacement(TZorPlacement* placement) override;
    HRESULT GetOptions(TZorHolderOptions* options) override;
    HRESULT PutOptions(const TZorHolderOptions* options) override;
    // IImageFilterable: an engine colour filter or none; the held picture is drawn through it.
    HRESULT get_Filter(IUnknown** filter) override;
    HRESULT put_Filter(IUnknown* filter) override;

protected:
    ZORIMAGE_ITEM_HOOKS;
    int RotationSupport() const override { return 6; }
    bool DrawsChildren() const override { return true; }
    HRESULT DrawSelf(HDC dc, const TZorRenderContext& context, const TZorFrame& frame, const TZorClip& clip, LONG flags,
                     IRenderIcmCallback* icm) override;
    ConnectionList* FindConnections(REFIID iid) override;

private:
    ComPtr<IImage> m_image;
    TZorPlacement m_placement;
    LONG m_options = 0;
    ComPtr<IUnknown> m_filter;
    ConnectionList m_access;
};

} // namespace zorImage
