// The command ids of the Queue mode: its frame, its queue views and their small tool bar.
#pragma once

#include "platform/com/types.h"

namespace QueueCmd {
constexpr UINT SortByImage = 33103;
constexpr UINT SortByFolder = 33119;
constexpr UINT SortByLayout = 33120;
constexpr UINT SortByTime = 33121;
constexpr UINT SortByPrinterStatus = 33104;
constexpr UINT Hold = 33105;
constexpr UINT Release = 33106;
constexpr UINT Reprint = 33107;
constexpr UINT Remove = 33108;
// Always disabled; their handlers keep a value nothing reads.
constexpr UINT Unused0 = 33110;
constexpr UINT Unused1 = 33111;
constexpr UINT ArrangeOff = 33112;
constexpr UINT ArrangeOn = 33113;
constexpr UINT CellSize = 33114;
constexpr UINT LockCellSize = 33115;
constexpr UINT Sort = 33117;
constexpr UINT EditDelete = 32811;
constexpr UINT SelectAll = 57642;
constexpr UINT Activate = 32952;
constexpr UINT FollowObject = 35259;
constexpr UINT ViewPreview = 35414;
constexpr UINT AlsoPaperOrders = 35403;
// The make view: copies go back to one on a new selection.
constexpr UINT ResetCopies = 35258;
// The make view: a class composite of each ticked folder from the library's composite designs.
constexpr UINT NewComposite = 35490;
constexpr UINT FindSubject = 34831;
constexpr UINT FindFamily = 34832;
constexpr UINT FindCustomer = 34834;
constexpr UINT FindOrder = 34835;
constexpr UINT FindNext = 34836;
constexpr UINT FindPrevious = 34837;
} // namespace QueueCmd
