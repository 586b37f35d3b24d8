// The order statistics report: copies ordered and paid per package and folder, valued at the
// package price; a database job's order items, or a job file's pre-orders.
#pragma once

#include "document/documentptr.h"
#include "document/documenttypes.h"
#include "exchange/reports/reportfolderrows.h"
#include "exchange/reports/reportgenerator.h"

#include <map>
#include <utility>

namespace OrderStatisticsReport {

// A group's unit price (null: no value is shown) and the cells of one folder row.
void FillCountRow(std::vector<Variant>& values, int first, const ReportCounts& counts, const COleCurrency& price);

class CReportOrders : public CReportGenerator {
public:
    CReportOrders(const DocumentPtr& document, const QString& folderFieldId);

protected:
    bool NextGroup() override;
    bool GetGroupTitle(QString& title) override;
    bool NextRow() override;
    bool GetRow(std::vector<Variant>& values, QString& note) override;

private:
    // (package sequence, package key) -> folders.
    using Packages = std::map<std::pair<int, QString>, ReportFolderTable>;

    DocumentPtr m_document;
    QString m_folderFieldId;
    Packages m_packages;
    int m_state = 0;
    Packages::const_iterator m_package;
    COleCurrency m_price;
    ReportFolderRows m_rows;
    ReportFolderRows::const_iterator m_row;
};

class CReportPreOrders : public CReportGenerator {
public:
    CReportPreOrders(const DocumentPtr& document, const QString& folderFieldId);

protected:
    bool NextGroup() override;
    bool GetGroupTitle(QString& title) override;
    bool NextRow() override;
    bool GetRow(std::vector<Variant>& values, QString& note) override;

private:
    // Code (without regard to case) -> folders.
    using Codes = std::map<QString, ReportFolderTable, CaseLessText>;

    void AddFolderRows(const ReportFolderTable& table, const COleCurrency& price);

    DocumentPtr m_document;
    QString m_folderFieldId;
    Codes m_packages;
    Codes m_portraitPacks;
    ReportFolderTable m_composites;
    ReportFolderTable m_groups;
    int m_state = 0;
    Codes::const_iterator m_code;
    COleCurrency m_price;
    ReportFolderRows m_rows;
    ReportFolderRows::const_iterator m_row;
};

} // namespace OrderStatisticsReport
