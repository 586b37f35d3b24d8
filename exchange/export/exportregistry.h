// The export-type registry: every definition file of the folder "Exports" of the program's
// shared folder, read once, its types filed under categories by name (without regard to case).
#pragma once

#include "exchange/export/exporttypes.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace ExportTypes {
struct Definition;
}

using ExportCategoryList = std::vector<std::unique_ptr<CATEGORY>>;

// The category list, loading the definitions on the first call.
const ExportCategoryList& GetExportCategories();
int GetExportCategoryCount();
// std::out_of_range outside 0..count-1.
CExportCategory* GetExportCategory(int index);
// The folder read: the shared folder followed by "\Exports\".
QString GetExportTypesFolder();
// Why each skipped file was skipped, "file: reason", in reading order.
const QStringList& GetExportTypeLoadMessages();
// Forgets what was read; the next call reads the folder again (a new start of the program).
void ResetExportTypes();
// The export type a definition makes.
std::shared_ptr<CExportType> MakeExportType(const ExportTypes::Definition& definition);
