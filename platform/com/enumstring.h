// IEnumString, the enumerator of names, and a ready implementation over a list of texts.
#pragma once

#include "platform/com/unknown.h"

#include <QStringList>

extern const IID IID_IEnumString;

// Names are handed out as QStrings (the stand-in for CoTaskMem wide strings): they free themselves.
struct IEnumString : IUnknown {
    virtual HRESULT Next(ULONG count, QString* names, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumString** copy) = 0;
};
ORVANTA_DECLARE_IID(IEnumString, IID_IEnumString);

// An enumerator over a copy of names, holding one reference for the caller.
HRESULT CreateStringEnumerator(const QStringList& names, IEnumString** enumerator);
