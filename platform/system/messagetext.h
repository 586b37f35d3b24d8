// System message texts for HRESULTs and Win32 errors: our own English table in place of the
// Windows message table.
#pragma once

#include "platform/com/hresult.h"

#include <QString>

// The text of a code as the system table gives it, with the trailing line end removed; a null
// QString when the table has none (always for FACILITY_ITF codes of 0x200 and above).
// A Win32 error number (below 0x10000) is looked up as HRESULT_FROM_WIN32 of it.
QString SystemMessageText(HRESULT hr);
// The same text with the table's line end kept, as FormatMessage returns it; null when none.
QString SystemMessageTextRaw(HRESULT hr);
// "Unknown error" for codes without a system text, the system text otherwise.
QString FormatHResultText(HRESULT hr);
// The text of hr as a user reads it: its inserts filled with name (the file, stream or element
// the failure is about), or, when name is empty or does not fill them all, the table's sentence
// without inserts, so no "%1" is ever shown. Null when the table has no text.
QString SystemMessageTextFor(HRESULT hr, const QString& name = QString());
