// How a driver reports a failure: the code, and its text as the thread's error info.
#pragma once

#include "drivers/skeleton/stringtable.h"
#include "platform/com/hresult.h"

#include <QString>
#include <QStringList>

// Makes an error info with the text its description and the thread's error info; answers hr, or
// the failure of making it.
HRESULT SetErrorText(HRESULT hr, const QString& text);
// The string id's text with %1, %2 ... replaced by the inserts, as SetErrorText.
HRESULT ReportError(HRESULT hr, const DriverStringTable& table, UINT id, const QStringList& inserts = {});
// The template text itself instead of a string id.
HRESULT ReportErrorText(HRESULT hr, const QString& format, const QStringList& inserts = {});
// Clears the thread's error info and answers hr.
HRESULT ClearErrorInfo(HRESULT hr);
// A Windows failure: HRESULT_FROM_WIN32 of the last error (S_OK when none), error info cleared.
HRESULT LastWin32Failure();
