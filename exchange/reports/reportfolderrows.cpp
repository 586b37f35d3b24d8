// The counting reports' folder rows.
#include "exchange/reports/reportfolderrows.h"

#include "exchange/reports/reporttexts.h"

// Relabels counts gathered by folder key; folders whose labels turn out equal stay separate rows,
// since the multimap never merges or sums them.
ReportFolderRows MakeFolderRows(const CTheDocument& document, const ReportFolderTable& table,
                                const QString& folderFieldId)
{
    ReportFolderRows rows;
    for (const auto& entry : table)
        rows.emplace(FormatFolderLabel(document, entry.first, folderFieldId), entry.second);
    return rows;
}
