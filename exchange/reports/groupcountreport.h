// The group count report: copies of composite and traditional group pictures ordered and paid,
// folder by folder.
#pragma once

#include "document/documentptr.h"
#include "exchange/reports/reportfolderrows.h"
#include "exchange/reports/reportgenerator.h"

namespace GroupCountReport {

// Fills two folder tables on construction, keeps them readable through CompositeTable and
// GroupTable, and steps through them by group and row with m_state and m_row.
class CTheReport : public CReportGenerator {
public:
    CTheReport(const DocumentPtr& document, const QString& folderFieldId);

    const ReportFolderTable& CompositeTable() const { return m_composites; }
    const ReportFolderTable& GroupTable() const { return m_groups; }

protected:
    bool NextGroup() override;
    bool GetGroupTitle(QString& title) override;
    bool NextRow() override;
    bool GetRow(std::vector<Variant>& values, QString& note) override;

private:
    void CountOrders();
    void CountPreOrders();
    void AddFolderRows(const ReportFolderTable& table);

    DocumentPtr m_document;
    QString m_folderFieldId;
    ReportFolderTable m_composites;
    ReportFolderTable m_groups;
    // 0 before the start, 1 composites due, 2 groups due, 3 finished.
    int m_state = 0;
    ReportFolderRows m_rows;
    // Points into m_rows and must be set again whenever m_rows is assigned.
    ReportFolderRows::const_iterator m_row;
};

} // namespace GroupCountReport
