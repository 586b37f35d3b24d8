// Vector graphics: the graphic object (an SVG picture drawn at any size) and the graphic element
// that shows one in its frame.
#pragma once

#include "zorimage/imageitem.h"

#include <QByteArray>
#include <memory>

class QSvgRenderer;

namespace zorImage {

class GraphicObject final : public ComObject<IGraphicObject2> {
public:
    GraphicObject();
    // The graphic's file bytes (empty when none).
    const QByteArray& Data() const { return m_data; }
    // Takes SVG bytes; false when they are no SVG picture or when they name anything outside
    // themselves (a file, a URL), which *outside then describes (nothing changes then).
    bool SetData(const QByteArray& data, QString* outside = nullptr);

    // IGraphicObject
    HRESULT LoadFile(BSTR path, LONG flags) override;
    HRESULT get_Width(LONG* width) override;
    HRESULT get_Height(LONG* height) override;
    HRESULT Reserved6() override;
    HRESULT Reserved7() override;
    HRESULT Reserved8() override;
    HRESULT Reserved9() override;
    HRESULT Reserved10() override;
    HRESULT Reserved11() override;
    HRESULT Reserved12() override;
    HRESULT Draw(HDC dc, const RECT* rectangle) override;
    // IGraphicObject2
    HRESULT LoadFromStream(IStream* stream, LONG flags) override;
    HRESULT Reserved15() override;
    HRESULT SaveToStream(IStream* stream, LONG flags) override;

protected:
    ~GraphicObject() override;
    HRESULT QueryOtherInterface(REFIID iid, void** object) override;

private:
    QByteArray m_data;
    std::unique_ptr<QSvgRenderer> m_renderer;
};

class GraphicImage final : public ImageItemOf<IGraphicImage> {
public:
    HRESULT get_Graphic(IGraphicObject** graphic) override;
    HRESULT put_Graphic(IGraphicObject* graphic) override;

protected:
    ZORIMAGE_ITEM_HOOKS;
    HRESULT DrawSelf(HDC dc, const TZorRenderContext& context, const TZorFrame& frame, const TZorClip& clip, LONG flags,
                     IRenderIcmCallback* icm) override;

private:
    ComPtr<IGraphicObject> m_graphic;
};

} // namespace zorImage
