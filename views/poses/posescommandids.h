// The command ids of the Poses mode, shared by its views, its frame and its menu.
#pragma once

#include "platform/com/types.h"

namespace PosesCmd {
constexpr UINT PoseSets = 35248;
constexpr UINT Retouching = 35249;
constexpr UINT GetNext = 35250;
constexpr UINT ImageNumbers = 35256;
constexpr UINT ImageTags = 35257;
constexpr UINT PreviousSubject = 35287;
constexpr UINT NextSubject = 35288;
constexpr UINT RemoveImagePoses = 35289;
constexpr UINT AutoAssign = 35303;
constexpr UINT RemoveObjectPoses = 35418;
constexpr UINT RemoveFolderPoses = 35419;
constexpr UINT ActivateImageWindow = 32951;
constexpr UINT EditImage = 33003;
constexpr UINT EditBoth = 33039;
constexpr UINT TurnOff = 33008;
constexpr UINT TurnOn = 33009;
constexpr UINT Remove = 33010;
constexpr UINT EditDelete = 32811;
constexpr UINT SelectAll = 57642;
constexpr UINT Undo = 57643;
constexpr UINT ArrangeOff = 33012;
constexpr UINT ArrangeOn = 33013;
constexpr UINT CellSize = 33014;
constexpr UINT LockCellSize = 33015;
// The Tools bar's id, as a frame's bars have: its View menu entry shows and hides it.
constexpr UINT ViewTools = 0xE805;
} // namespace PosesCmd
