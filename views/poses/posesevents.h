// The events of the poses model: each names what changed and carries nothing; the receivers read
// the model. Fired only on the model's own source.
#pragma once

#include "core/events.h"

// The pose sets were replaced by the Pose Sets dialog.
class PosesSetsChange : public Event {};
class PosesCurrentSetChange : public Event {};
class PosesAssignChange : public Event {};
class PosesToNumberChange : public Event {};
class PosesFindReqChange : public Event {};
class PosesAutoFindNextChange : public Event {};
// Follows each setter's own event.
class PosesChangeEvent : public Event {};
