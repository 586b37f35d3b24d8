// Start-up registrations: built before main runs, like the rest of the namespace-scope tables.
#include "core/statictables.h"

#include "platform/ui/clipboard.h"

#include <QEvent>

const UINT g_textImageClipboardFormat = RegisterClipboardFormat(QStringLiteral("jq_plenth_TextImage"));

const int g_imagesIdentifyEventTypes[3] = {QEvent::registerEventType(), QEvent::registerEventType(),
                                           QEvent::registerEventType()};
const int g_orderItemsIdentifyEventTypes[3] = {QEvent::registerEventType(), QEvent::registerEventType(),
                                               QEvent::registerEventType()};
