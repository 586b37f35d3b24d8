// The pack object events' out-of-line destructors, which give each its type information once.
#include "views/packs/packobjectevents.h"

PackObjectSelectionChangeEvent::~PackObjectSelectionChangeEvent() = default;
PackObjectSelectionRequestEvent::~PackObjectSelectionRequestEvent() = default;
PackObjectSelectEvent::~PackObjectSelectEvent() = default;
PackFolderSelectionChangeEvent::~PackFolderSelectionChangeEvent() = default;
PackFolderSelectionRequestEvent::~PackFolderSelectionRequestEvent() = default;
PackPoseSelectEvent::~PackPoseSelectEvent() = default;
PackViewSelectEvent::~PackViewSelectEvent() = default;
ItemDblClickEvent::~ItemDblClickEvent() = default;
