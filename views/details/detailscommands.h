// The command ids of the Details mode that its panes and pages handle.
#pragma once

#include "platform/com/types.h"

namespace DetailsCmd {
// Gives names to the numeric command ids, so that menus, actions and handlers can agree on them;
// the families page, for example, compares an incoming id with SetHomeFolder. The values are all
// different, which they must stay, since handlers tell commands apart by number alone. They are
// not in numeric order, so search the whole list before adding one.
constexpr UINT Delete = 32811;
constexpr UINT EditFields = 32812;
constexpr UINT Rename = 32815;
constexpr UINT Columns = 32818;
constexpr UINT ImportSubjects = 34002;
constexpr UINT SubjectsExport = 34004;
constexpr UINT FamiliesExport = 34011;
constexpr UINT FoldersExport = 34013;
constexpr UINT SetHomeFolder = 34003;
constexpr UINT RemoveOrder = 34006;
constexpr UINT DeleteWithImages = 34007;
constexpr UINT Duplicate = 34008;
constexpr UINT DuplicateWithImages = 34009;
constexpr UINT SetResponsible = 34010;
constexpr UINT SubjectsForUnmatched = 34005;
constexpr UINT FamiliesForUnmatched = 34012;
constexpr UINT FoldersForUnmatched = 34014;
// Subjects, families and folders have separate ids for the same operation, so that an id also
// tells which kind is meant.
constexpr UINT SubjectsChangeCase = 35452;
constexpr UINT FamiliesChangeCase = 35453;
constexpr UINT FoldersChangeCase = 35454;
constexpr UINT SubjectsPopulate = 35449;
constexpr UINT FamiliesPopulate = 35450;
constexpr UINT FoldersPopulate = 35451;
constexpr UINT NewSubFolder = 33501;
constexpr UINT NewFamily = 33504;
constexpr UINT NewFamilySet = 33507;
constexpr UINT NewRootFolder = 34921;
constexpr UINT CopyKey = 34922;
// The families page puts this id in its access table instead of testing for it in its own
// OnCmdMsg.
constexpr UINT FamiliesAssociateFaces = 34016;
constexpr UINT FoldersAssociateFaces = 34017;
constexpr UINT AssumePaid = 34402;
constexpr UINT AssumeUnpaid = 34403;
constexpr UINT MarkPaid = 34404;
constexpr UINT MarkUnpaid = 34405;
constexpr UINT EnterComment = 34406;
constexpr UINT ProcessRawOrders = 34407;
constexpr UINT UnprocessRawOrders = 34408;
constexpr UINT Retouching = 35249;
constexpr UINT AddOrder = 35285;
constexpr UINT DoubleEntry = 35286;
constexpr UINT UniqueKeys = 35402;
constexpr UINT NewCustomer = 35434;
constexpr UINT EditCustomer = 35435;
constexpr UINT ClearCustomer = 35436;
constexpr UINT OpenCustomerWindow = 35437;
constexpr UINT EditCopy = 57634;
constexpr UINT EditCut = 57635;
constexpr UINT EditPaste = 57637;
constexpr UINT SelectAll = 57642;
} // namespace DetailsCmd
