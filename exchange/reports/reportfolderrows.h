// The counting reports' folder tables: copies counted per folder, listed by folder label.
#pragma once

#include "model/objectid.h"
#include "model/orderrecords.h"

#include <QString>
#include <cstdint>
#include <map>

class CTheDocument;

// Copies of one folder within one group.
struct ReportCounts {
    std::int32_t paper = 0;
    std::int32_t online = 0;
    std::int32_t ordered = 0;
    std::int32_t paid = 0;
};

// Folder key (in the key order) -> counts.
using ReportFolderTable = std::map<CObjectID, ReportCounts>;
// Folder label (without regard to case; equal labels keep their order) -> counts.
using ReportFolderRows = std::multimap<QString, ReportCounts, CaseLessText>;

// The table's entries in folder-key order under their labels.
ReportFolderRows MakeFolderRows(const CTheDocument& document, const ReportFolderTable& table,
                                const QString& folderFieldId);
