// The parse of an item tree: a collection of parse items, each naming an item with its parent
// item, its frame and parse frame, their device forms, its placed position and the context.
#pragma once

#include "zorimage/imageinterfaces.h"
#include "zorimage/records.h"

#include <vector>

namespace zorImage {

class ImageParseItems final : public ComObject<IImageParseItems> {
public:
    HRESULT get_Count(LONG* count) override;
    HRESULT Item(VARIANT index, IUnknown** item) override;
    HRESULT Add(IImageParseItem* item) override;
    HRESULT Remove(VARIANT index) override;

private:
    HRESULT IndexOf(const VARIANT& index, size_t* at) const;
    std::vector<ComPtr<IImageParseItem>> m_items;
};

class ImageParseItem final : public ComObject<IImageParseItem> {
public:
    HRESULT get_Parent(IImageParseItem** parent) override;
    HRESULT put_Parent(IImageParseItem* parent) override;
    HRESULT get_Image(IImage** image) override;
    HRESULT put_Image(IImage* image) override;
    HRESULT get_Frame(TZorFrame* frame) override;
    HRESULT put_Frame(const TZorFrame* frame) override;
    HRESULT get_ParseFrame(TZorClip* clip) override;
    HRESULT put_ParseFrame(const TZorClip* clip) override;
    HRESULT get_DeviceFrame(TZorFrame* frame) override;
    HRESULT put_DeviceFrame(const TZorFrame* frame) override;
    HRESULT get_DeviceParseFrame(TZorClip* clip) override;
    HRESULT put_DeviceParseFrame(const TZorClip* clip) override;
    HRESULT get_DevicePosition(TZorPosition* position) override;
    HRESULT put_DevicePosition(const TZorPosition* position) override;
    HRESULT get_Context(TZorRenderContext* context) override;
    // The context is set by the item that parses itself.
    void SetContext(const TZorRenderContext& context) { m_context = context; }

private:
    ComPtr<IImageParseItem> m_parent;
    ComPtr<IImage> m_image;
    TZorFrame m_frame;
    TZorClip m_parseFrame;
    TZorFrame m_deviceFrame;
    TZorClip m_deviceParseFrame;
    TZorPosition m_devicePosition;
    TZorRenderContext m_context;
};

} // namespace zorImage
