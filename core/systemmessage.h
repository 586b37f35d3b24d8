// System message texts with inserts, in the 8-bit, wide and Qt forms the program calls.
#pragma once

#include "platform/com/types.h"

#include <QByteArray>
#include <QString>
#include <QVariantList>

// The text of code (an HRESULT or a Win32 error number) with the inserts filled from args, or
// left as they stand when args is null; trailing line ends removed. False when the system has no
// text (last error ERROR_MR_MID_NOT_FOUND), or when the copy runs out of memory (ERROR_OUTOFMEMORY).
bool GetSystemMessageA(QByteArray* text, DWORD code, const QVariantList* args = nullptr);
bool GetSystemMessage(QString* text, DWORD code, const QVariantList* args = nullptr);
// As GetSystemMessage; the text is emptied on failure.
bool GetSystemMessageQ(QString* text, DWORD code, const QVariantList* args = nullptr);
// The text with the inserts (at most 4096 characters); throws CMyException with the last error's
// HRESULT when the system has none.
QString FormatSystemMessage(DWORD code, const QVariantList& args = QVariantList());

constexpr DWORD ERROR_MR_MID_NOT_FOUND = 317;
