// The grid image: divides its frame into columns × rows equal cells (the cell layout of item
// sheets) and shows them hatched on the design canvas.
#pragma once

#include "imagelib/imagelibinterfaces.h"
#include "imagelib/itemimage.h"

namespace imagelib {

class CZorGridImage final : public CZorItemImage, public IGridImage {
public:
    CZorGridImage() = default;

    HRESULT QueryInterface(REFIID iid, void** object) override { return CZorItemImage::QueryInterface(iid, object); }
    ULONG AddRef() override { return CZorImageBase::AddRef(); }
    ULONG Release() override { return CZorImageBase::Release(); }

    QString GetProgID() const override { return QStringLiteral("Quorbis.GridImage"); }
    CLSID GetClassID() const override { return CLSID_GridImage; }
    using CZorItemImage::GetClassID;
    void DrawSelf(CZorRenderDC& dc, const TZorRenderContext& context, const TZorFrame& frame, const TZorClip& clip,
                  LONG flags) override;
    ComPtr<zorImage::IImage> CloneSelf() const override;

    // IGridImage. Any value is kept; cell lines are drawn only for counts above 1.
    HRESULT get_Columns(SHORT* columns) override;
    HRESULT put_Columns(SHORT columns) override;
    HRESULT get_Rows(SHORT* rows) override;
    HRESULT put_Rows(SHORT rows) override;

protected:
    HRESULT QueryClassInterface(REFIID iid, void** object) override;
    WORD HeaderSchema() const override { return 0x0100; }
    void WriteClassData(CZorArchive& archive) override;
    std::function<void()> ReadClassData(CZorArchive& archive) override;

private:
    CZorGridImage(const CZorGridImage& from) : CZorItemImage(from), m_columns(from.m_columns), m_rows(from.m_rows) {}

    SHORT m_columns = 2;
    SHORT m_rows = 2;
};

} // namespace imagelib
