// Registered clipboard formats: a number per format name, the same for every caller.
#pragma once

#include "platform/com/types.h"

#include <QString>

// The number of a named format, 0xC000 upwards, equal for names that differ only in case;
// 0 for an empty name or when the range is used up.
UINT RegisterClipboardFormat(const QString& name);
// The name a number was registered with; empty for an unknown number.
QString ClipboardFormatName(UINT format);
// The MIME type under which the format travels in QMimeData; empty for an unknown number.
QString ClipboardFormatMimeType(UINT format);
