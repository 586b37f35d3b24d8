// IPropertyBag and IErrorLog: named properties saved and loaded as VARIANTs.
#pragma once

#include "platform/com/unknown.h"
#include "platform/com/variant.h"

struct EXCEPINFO;

extern const IID IID_IPropertyBag;
extern const IID IID_IErrorLog;

struct IErrorLog : IUnknown {
    virtual HRESULT AddError(LPCOLESTR propertyName, EXCEPINFO* info) = 0;
};
ORVANTA_DECLARE_IID(IErrorLog, IID_IErrorLog);

struct IPropertyBag : IUnknown {
    virtual HRESULT Read(LPCOLESTR propertyName, VARIANT* value, IErrorLog* errorLog) = 0;
    virtual HRESULT Write(LPCOLESTR propertyName, VARIANT* value) = 0;
};
ORVANTA_DECLARE_IID(IPropertyBag, IID_IPropertyBag);
