// The command ids of the Orders mode that its view and pages handle.
#pragma once

#include "platform/com/types.h"

namespace OrdersCmd {
// The values are distinct but in no numeric order, so check a new id against the whole list before
// adding it.
constexpr UINT AddOrder = 35285;
constexpr UINT RemoveOrder = 34006;
constexpr UINT Delete = 32811;
constexpr UINT EditCustomer = 35435;
constexpr UINT IdentifyOrderEntities = 35420;
constexpr UINT RetouchingCompleted = 34923;
constexpr UINT NotesRead = 34924;
constexpr UINT EditImage = 33003;
constexpr UINT ExportImages = 33002;
constexpr UINT OrderSets = 35410;
constexpr UINT ReprocessOrders = 34409;
constexpr UINT UnprocessRawOrders = 34408;
// Every id here lies above 32767 and below 65536. It fits an unsigned 16-bit field, but a signed
// one would turn it negative: 57642 would read as -7894. Keep ids in UINT.
constexpr UINT SelectAll = 57642;
constexpr UINT AssumePaid = 34402;
constexpr UINT AssumeUnpaid = 34403;
constexpr UINT MarkPaid = 34404;
constexpr UINT MarkUnpaid = 34405;
constexpr UINT EnterComment = 34406;
constexpr UINT ProcessRawOrders = 34407;
constexpr UINT NewOrderSet = 35407;
constexpr UINT RenameOrderSet = 35408;
constexpr UINT RemoveOrderSet = 35409;
constexpr UINT FindSubject = 34801;
constexpr UINT FindCustomer = 34805;
constexpr UINT FindOrder = 34806;
constexpr UINT FindNext = 34810;
constexpr UINT FindPrevious = 34811;
constexpr UINT NextTab = 35411;
constexpr UINT PreviousTab = 35412;
} // namespace OrdersCmd
