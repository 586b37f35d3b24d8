// CBmpProcFlip: rows mirrored as the engine hands them over.
#include "model/bmpprocflip.h"

#include "platform/com/bstr.h"
#include "platform/com/variant.h"

#include <algorithm>

HRESULT CBmpProcFlip::get_Name(BSTR* name)
{
    if (!name)
        return E_POINTER;
    *name = SysAllocStringLen(nullptr, 0);
    return S_OK;
}

// An unknown number still succeeds and gives VT_EMPTY, so the caller has to look at the type
// before it reads iVal.
HRESULT CBmpProcFlip::GetProperty(SHORT number, VARIANT* value)
{
    if (!value)
        return E_POINTER;
    VariantInit(value);
    // 0: the rows handed back replace the bitmap's; 1: the kind of processor.
    if (number == 0 || number == 1) {
        value->vt = VT_I2;
        value->iVal = number == 0 ? 1 : 5;
    }
    return S_OK;
}

HRESULT CBmpProcFlip::Begin(LONG, LONG) { return S_OK; }
HRESULT CBmpProcFlip::End(HRESULT) { return S_OK; }

HRESULT CBmpProcFlip::GetSkipTop(LONG* rows)
{
    if (!rows)
        return E_POINTER;
    *rows = 0;
    return S_OK;
}

HRESULT CBmpProcFlip::GetChannelOrder(zorImage::ChannelOrder* order)
{
    if (!order)
        return E_POINTER;
    *order = {2, 1, 0};
    return S_OK;
}

HRESULT CBmpProcFlip::GetSkipBottom(LONG* rows) { return GetSkipTop(rows); }

// A null row is passed over and still reported as S_OK, because MirrorRasterRow returns early on
// it.
HRESULT CBmpProcFlip::ProcessRow(LONG, BYTE* data)
{
    MirrorRasterRow(data);
    return S_OK;
}

void MirrorRasterRow(BYTE* data)
{
    if (!data)
        return;
    // Integer division drops a partial pixel: a byte count of 11 gives 3 pixels, and the last 2
    // bytes are not touched.
    const int n = (data[0] | (data[1] << 8)) / 3;
    BYTE* pixels = data + 2;
    // Stopping at n / 2 keeps pairs from being swapped back. With 3 pixels only bytes 0-2 and 6-8
    // change places, and the middle pixel stays.
    for (int i = 0; i < n / 2; ++i)
        std::swap_ranges(pixels + 3 * i, pixels + 3 * i + 3, pixels + 3 * (n - 1 - i));
}
