// The grid image: its counts, their stream tail and the hatched cells.
#include "imagelib/imagegrid.h"

#include "imagelib/renderdc.h"
#include "platform/gdi/gdi.h"

using namespace zorImage;

namespace imagelib {

// Holds a column and a row count, streams them after the common header and draws the cells they
// describe. The setters mark the item modified on a change, while a load assigns the counts
// directly through the closure ReadClassData returns. Drawing reads the counts as they stand, so
// it has to cope with zero and negative values.
HRESULT CZorGridImage::QueryClassInterface(REFIID iid, void** object)
{
    if (iid != IID_IGridImage)
        return E_NOINTERFACE;
    *object = static_cast<IGridImage*>(this);
    AddRef();
    return S_OK;
}

ComPtr<IImage> CZorGridImage::CloneSelf() const
{
    auto* copy = new CZorGridImage(*this);
    return ComPtr<IImage>::Attach(copy->AsImage());
}

HRESULT CZorGridImage::get_Columns(SHORT* columns)
{
    if (!columns)
        return ClearErrorInfo(E_POINTER);
    *columns = m_columns;
    return S_OK;
}

HRESULT CZorGridImage::get_Rows(SHORT* rows)
{
    if (!rows)
        return ClearErrorInfo(E_POINTER);
    *rows = m_rows;
    return S_OK;
}

// A changed count is an edit the design must save.
HRESULT CZorGridImage::put_Columns(SHORT columns)
{
    if (columns != m_columns) {
        m_columns = columns;
        SetModified(true);
    }
    return S_OK;
}

HRESULT CZorGridImage::put_Rows(SHORT rows)
{
    if (rows != m_rows) {
        m_rows = rows;
        SetModified(true);
    }
    return S_OK;
}

void CZorGridImage::WriteClassData(CZorArchive& archive)
{
    // The casts keep the bit pattern, so a count of -1 is written as 0xFFFF and read back as -1.
    archive.WriteWord(WORD(m_columns));
    archive.WriteWord(WORD(m_rows));
}

std::function<void()> CZorGridImage::ReadClassData(CZorArchive& archive)
{
    const SHORT columns = SHORT(archive.ReadWord());
    const SHORT rows = SHORT(archive.ReadWord());
    // The assignment is put off until the caller has read everything, so a damaged stream leaves
    // the old counts.
    return [this, columns, rows] {
        m_columns = columns;
        m_rows = rows;
    };
}

void CZorGridImage::DrawSelf(CZorRenderDC& target, const TZorRenderContext& context, const TZorFrame& frame,
                             const TZorClip& clip, LONG flags)
{
    HDC dc = target.Handle();
    RECT r;
    if (!ItemDrawRect(context, frame, r))
        return;
    RotationTransform turn(dc, frame.rotation, r);
    // Draws only when bit 2 is set and bit 4 is clear.
    if ((flags & 6) != 2)
        return;
    ClipRegionScope region(clip, dc, context);
    POINT oldOrigin{};
    // A fixed brush origin keeps the hatch from depending on the origin the DC came with, which is
    // restored at the end.
    SetBrushOrgEx(dc, 0, 0, &oldOrigin);
    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, 0xC0C0C0);
    FillRect(dc, &r, hatch);
    HPEN pen = CreatePen(PS_SOLID, 1, 0x808080);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    DrawOutline(dc, r);
    // Starts at 1 because the outline already covers the outer edges. Multiplying before dividing
    // spreads the remainder: width 100 in 3 columns puts lines at 33 and 66. A count of 1 or less
    // skips the loop, so zero is never a divisor.
    for (int i = 1; i < m_columns; ++i) {
        const LONG x = r.left + i * (r.right - r.left) / m_columns;
        MoveToEx(dc, x, r.top, nullptr);
        LineTo(dc, x, r.bottom);
    }
    for (int j = 1; j < m_rows; ++j) {
        const LONG y = r.top + j * (r.bottom - r.top) / m_rows;
        MoveToEx(dc, r.left, y, nullptr);
        LineTo(dc, r.right, y);
    }
    SelectObject(dc, oldPen);
    SetBrushOrgEx(dc, oldOrigin.x, oldOrigin.y, nullptr);
    DeleteObject(pen);
    DeleteObject(hatch);
}

} // namespace imagelib
