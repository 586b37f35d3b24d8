// CBmpProcFlip: a row processor that mirrors an engine bitmap left to right.
#pragma once

#include "zorimage/bitmapinterfaces.h"

// Stateless; each row handed to it is mirrored in place, pixel by pixel.
class CBmpProcFlip final : public ComObject<zorImage::IBitmapProcess, zorImage::IBitmapProcessRaster> {
public:
    // IBitmapProcess
    HRESULT get_Name(BSTR* name) override;
    HRESULT GetProperty(SHORT number, VARIANT* value) override;
    HRESULT Begin(LONG width, LONG height) override;
    HRESULT End(HRESULT status) override;
    // IBitmapProcessRaster
    HRESULT GetSkipTop(LONG* rows) override;
    HRESULT GetChannelOrder(zorImage::ChannelOrder* order) override;
    HRESULT GetSkipBottom(LONG* rows) override;
    HRESULT ProcessRow(LONG row, BYTE* data) override;
};

// Mirrors one row: a 16-bit little-endian byte count, then three bytes per pixel. Bytes after
// the last whole pixel stay where they are.
void MirrorRasterRow(BYTE* data);
