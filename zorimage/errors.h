// The engine's own failure codes and the helper that reports a failure with error information.
#pragma once

#include "platform/com/guid.h"
#include "platform/com/hresult.h"

#include <QString>

namespace zorImage {

constexpr HRESULT ZI_E_UNKNOWNFORMAT = ORVANTA_HR(0x80040A01); // not a picture the engine reads
constexpr HRESULT ZI_E_CORRUPT = ORVANTA_HR(0x80040A02);       // a picture that cannot be decoded
constexpr HRESULT ZI_E_TOOLARGE = ORVANTA_HR(0x80040A03);      // beyond the pixel budget
constexpr HRESULT ZI_E_EMPTY = ORVANTA_HR(0x80040A04);         // the bitmap holds no picture
constexpr HRESULT ZI_E_BADSTREAM = ORVANTA_HR(0x80040A05);     // the stored form's header is wrong
constexpr HRESULT ZI_E_WRITE = ORVANTA_HR(0x80040A06);         // encoding or writing failed
constexpr HRESULT ZI_E_OUTSIDE = ORVANTA_HR(0x80040A07);       // a graphic names something outside itself

// Installs error information (source, interface, description) on the thread and returns hr.
HRESULT ReportFailure(HRESULT hr, REFIID iid, const QString& source, const QString& description);

} // namespace zorImage
