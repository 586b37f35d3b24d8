// The command ids of the Find and Match mode: its view, its bar and the image find bar.
#pragma once

#include "platform/com/types.h"

namespace MatchCmd {
enum : UINT {
    ArrangeOff = 33701,
    ArrangeOn = 33702,
    CellSize = 33703,
    LockCellSize = 33704,
    LockMatch = 33712,
    RemoveMatched = 33713,
    MatchMiscellaneous = 33714,
    ChangeMiscellaneous = 33715,
    MatchFolder = 33716,
    MatchSubject = 33717,
    ViewImageNumbers = 33718,
    ViewImageTags = 33719,
    ViewCameraCards = 33720,
    RemoveBlanks = 33721,
    LockTable = 33722,
    FindFolder = 33723,
    FindSubject = 33724,
    FindNext = 33725,
    FindPrevious = 33726,
    MarkPrimary = 33727,
    RemoveAllMatched = 33729,
    MatchFamily = 33730,
    FindFamily = 33731,
    // The current row's image identified by faces against the earlier jobs of the collection.
    IdentifyFromCollection = 33037,
};
} // namespace MatchCmd
