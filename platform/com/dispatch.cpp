/*
 * Answers the name and type-information calls of IDispatch for servers that describe their members
 * in a plain table and have no ITypeInfo to give.
 */
#include "platform/com/dispatch.h"

#include <QString>

const IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

HRESULT IdsOfMemberNames(const DispatchMember* members, std::size_t memberCount, LPOLESTR* names, UINT count,
                         DISPID* ids)
{
    if (!names || !ids)
        return E_POINTER;
    HRESULT hr = S_OK;
    for (UINT i = 0; i < count; ++i) {
        ids[i] = DISPID_UNKNOWN;
        if (i == 0 && names[i]) {
            const QString name = QString::fromUtf16(names[i]);
            // The scan runs on after a match, so of two entries that differ only in case the later
            // one's id stands.
            for (std::size_t m = 0; m < memberCount; ++m) {
                if (name.compare(QLatin1String(members[m].name), Qt::CaseInsensitive) == 0)
                    ids[i] = members[m].id;
            }
        }
        // One unknown name fails the whole call, yet ids[0] keeps an id found for it.
        if (ids[i] == DISPID_UNKNOWN)
            hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
}

HRESULT NoTypeInfoCount(UINT* count)
{
    if (!count)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT NoTypeInfo(ITypeInfo** info)
{
    if (info)
        *info = nullptr;
    return E_NOTIMPL;
}
