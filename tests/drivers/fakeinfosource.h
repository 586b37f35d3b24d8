// A host info source for the drivers: formats filled from a table of answers.
#pragma once

#include "drivers/contract/rastrel.h"

#include <QStringList>
#include <map>

class FakeInfoSource final : public ComObject<IRastrelInfoSource2> {
public:
    HRESULT get_Value(int, BSTR* value) override
    {
        *value = SysAllocQString(QString());
        return S_FALSE;
    }
    HRESULT Require(BSTR format) override
    {
        required << BstrToQString(format);
        return S_OK;
    }
    HRESULT get_Value(BSTR format, BSTR* value) override
    {
        QString text = BstrToQString(format);
        // As the host: a format never required answers empty.
        if (!required.contains(text)) {
            *value = SysAllocQString(QString());
            return S_FALSE;
        }
        for (const auto& field : fields)
            text.replace(field.first, field.second);
        *value = SysAllocQString(text);
        return S_OK;
    }
    HRESULT QueryOtherInterface(REFIID iid, void** object) override
    {
        if (iid != IID_IRastrelInfoSource)
            return E_NOINTERFACE;
        *object = static_cast<IRastrelInfoSource*>(this);
        AddRef();
        return S_OK;
    }
    QStringList required;
    std::map<QString, QString> fields;
};
