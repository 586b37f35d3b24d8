// Values registered at start-up that components look up by role.
#pragma once

#include "platform/com/types.h"

// The clipboard format of text images ("jq_plenth_TextImage"); 0 when it could not be registered.
extern const UINT g_textImageClipboardFormat;

// Qt event types of the image identification dialog and of the order items identification
// dialog, each a free number of Qt's registry; -1 when none was free.
extern const int g_imagesIdentifyEventTypes[3];
extern const int g_orderItemsIdentifyEventTypes[3];
