// A property bag in memory, with one key that can be made to fail, for the drivers' settings.
#pragma once

#include "core/propertybag.h"
#include "platform/com/variant.h"

#include <QString>
#include <QStringList>
#include <map>

class MemoryBag final : public ComObject<IPropertyBag> {
public:
    HRESULT Read(LPCOLESTR name, VARIANT* value, IErrorLog*) override
    {
        const QString key = QString::fromUtf16(name);
        if (key == failingKey)
            return failure;
        const auto found = values.find(key);
        if (found == values.end())
            return E_INVALIDARG;
        return VariantCopy(value, &found->second);
    }
    HRESULT Write(LPCOLESTR name, VARIANT* value) override
    {
        const QString key = QString::fromUtf16(name);
        order << key;
        if (key == failingKey)
            return failure;
        values[key] = *value;
        return S_OK;
    }
    LONG Int(const QString& key) const { return values.at(key).lVal; }
    QString Text(const QString& key) const { return BstrToQString(values.at(key).bstrVal); }

    std::map<QString, Variant> values;
    QStringList order;
    QString failingKey;
    HRESULT failure = E_ACCESSDENIED;
};
