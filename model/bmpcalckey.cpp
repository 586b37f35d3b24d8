// CBmpCalcKey: the rows of a bitmap into a digest, as the engine hands them over.
#include "model/bmpcalckey.h"

#include "platform/com/bstr.h"
#include "platform/com/variant.h"

#include <QCryptographicHash>

HRESULT CBmpCalcKey::get_Name(BSTR* name)
{
    if (!name)
        return E_POINTER;
    *name = SysAllocStringLen(nullptr, 0);
    return S_OK;
}

HRESULT CBmpCalcKey::GetProperty(SHORT number, VARIANT* value)
{
    if (!value)
        return E_POINTER;
    VariantInit(value);
    // 0 asks for no write-back: the rows come back unchanged, and this engine's write-back would
    // drop the picture's key source. 1: the kind of processor.
    if (number == 0 || number == 1) {
        value->vt = VT_I2;
        value->iVal = number == 0 ? 0 : 5;
    }
    return S_OK;
}

HRESULT CBmpCalcKey::Begin(LONG, LONG) { return S_OK; }
HRESULT CBmpCalcKey::End(HRESULT) { return S_OK; }

HRESULT CBmpCalcKey::GetSkipTop(LONG* rows)
{
    if (!rows)
        return E_POINTER;
    *rows = 0;
    return S_OK;
}

HRESULT CBmpCalcKey::GetChannelOrder(zorImage::ChannelOrder* order)
{
    if (!order)
        return E_POINTER;
    *order = {2, 1, 0};
    return S_OK;
}

HRESULT CBmpCalcKey::GetSkipBottom(LONG* rows) { return GetSkipTop(rows); }

// A row: its 16-bit little-endian byte count, then the bytes; only the bytes are digested.
HRESULT CBmpCalcKey::ProcessRow(LONG, BYTE* data)
{
    if (!data)
        return E_POINTER;
    const int count = data[0] | (data[1] << 8);
    if (m_digest)
        m_digest->addData(reinterpret_cast<const char*>(data + 2), count);
    m_rowArrived = true;
    return S_OK;
}
