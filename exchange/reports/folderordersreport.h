// The folder orders reports: "Checked & Delivered" (7) and "Folder Orders" (8), folder by folder
// who ordered what; a database job's order items, or a job file's subject pre-orders.
#pragma once

#include "document/documentptr.h"
#include "exchange/reports/reportfoldersubjects.h"
#include "exchange/reports/reportgenerator.h"
#include "model/customers.h"
#include "model/orderrecords.h"

#include <map>
#include <vector>

// One printed order item.
struct ReportOrderRow {
    QString groupKey;
    QString folderKey;
    CTypedObjectID object;
    QString orderKey;
    std::int32_t itemIndex = 0;
    COrderItemRecord item;
    CCustomer customer;
    // The order's comment, on its last item only.
    QString comment;
};

// Whether row a comes before row b: by folder label, identified before unidentified objects,
// by object type and name, by package sequence, then by order and item. Labels and package
// sequences are kept for the run.
class ReportOrderRowLess {
public:
    ReportOrderRowLess(const DocumentPtr& document, const QString& folderFieldId);
    bool operator()(const ReportOrderRow& a, const ReportOrderRow& b) const;

private:
    QString Label(const QString& folder) const;
    int Sequence(const QString& package) const;

    DocumentPtr m_document;
    QString m_folderFieldId;
    std::shared_ptr<std::map<QString, QString>> m_labels;
    std::shared_ptr<std::map<QString, int>> m_sequences;
};

// "paper", "online", "zorediz" or "zezuvudu" by the order's origin; empty for another.
QString OrderSourceText(const COrderRecord& order);
// The object whose pre-order a paper order was made from: the order's object when it is a
// subject, family or folder, else (an order of a customer's pre-order) the object it was shot for.
CTypedObjectID OrderPreOrderObject(const COrderRecord& order);
// An item is identified when it never needed identifying or its identification is done.
bool IsOrderItemIdentified(const COrderItemRecord& item);

namespace FolderOrdersReport {

class CReportOrders : public CReportGenerator {
public:
    CReportOrders(const DocumentPtr& document, int report, const QString& folderFieldId);

    const std::vector<ReportOrderRow>& Rows() const { return m_rows; }

protected:
    bool NextGroup() override;
    bool GetGroupTitle(QString& title) override;
    bool NextRow() override;
    bool GetRow(std::vector<Variant>& values, QString& note) override;

private:
    DocumentPtr m_document;
    int m_report;
    QString m_folderFieldId;
    std::vector<ReportOrderRow> m_rows;
    std::size_t m_row = 0;
    QString m_groupKey;
    CTypedObjectID m_previous;
    QString m_previousFolder;
};

class CReportPreOrders : public CReportGenerator {
public:
    CReportPreOrders(const DocumentPtr& document, int report, const QString& folderFieldId);

protected:
    bool NextGroup() override;
    bool GetGroupTitle(QString& title) override;
    bool NextRow() override;
    bool GetRow(std::vector<Variant>& values, QString& note) override;

private:
    DocumentPtr m_document;
    int m_report;
    QString m_folderFieldId;
    ReportFolderSubjects m_subjects;
};

} // namespace FolderOrdersReport
