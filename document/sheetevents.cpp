// Out-of-line destructors of the item sheet events, so each has one home for its type information.
#include "document/sheetevents.h"

SheetEvent::~SheetEvent() = default;
AddSheetEvent::~AddSheetEvent() = default;
RemoveSheetEvent::~RemoveSheetEvent() = default;
SheetChangedEvent::~SheetChangedEvent() = default;
SheetNameChangedEvent::~SheetNameChangedEvent() = default;
SheetItemsChangedEvent::~SheetItemsChangedEvent() = default;
