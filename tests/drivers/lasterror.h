// The description of the error the driver left in the thread's error object, for a failing
// test's message; "(no error info)" where it left none.
#pragma once

#include "platform/com/bstr.h"
#include "platform/com/errorinfo.h"

#include <QString>

inline QString LastErrorText()
{
    ComPtr<IErrorInfo> info;
    if (GetErrorInfo(0, info.ReleaseAndGetAddressOf()) != S_OK || !info)
        return QStringLiteral("(no error info)");
    BStr text;
    info->GetDescription(&text);
    return text.ToQString();
}
