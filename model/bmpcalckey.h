// CBmpCalcKey: a row processor that digests the rows an engine bitmap hands it.
#pragma once

#include "zorimage/bitmapinterfaces.h"

class QCryptographicHash;

// Each row's pixel bytes (three a pixel, blue, green, red) go into the digest it is given; the
// rows are left as they were.
class CBmpCalcKey final : public ComObject<zorImage::IBitmapProcess, zorImage::IBitmapProcessRaster> {
public:
    explicit CBmpCalcKey(QCryptographicHash* digest) : m_digest(digest) {}
    bool RowArrived() const { return m_rowArrived; }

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

private:
    QCryptographicHash* m_digest;
    bool m_rowArrived = false;
};
