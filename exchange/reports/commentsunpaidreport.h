// The comments and unpaid report: every subject whose pre-order carries a comment or is unpaid.
#pragma once

#include "document/documentptr.h"
#include "exchange/reports/reportgenerator.h"
#include "model/orderrecords.h"

#include <map>

namespace CommentsUnpaidReport {

class CTheReport : public CReportGenerator {
public:
    CTheReport(const DocumentPtr& document, const QString& folderFieldId);

protected:
    bool NextRow() override;
    bool GetRow(std::vector<Variant>& values, QString& note) override;

private:
    DocumentPtr m_document;
    QString m_folderFieldId;
    // Name key (without regard to case) -> subject; equal keys keep the job's order.
    std::multimap<QString, CObjectID, CaseLessText> m_subjects;
    std::multimap<QString, CObjectID, CaseLessText>::const_iterator m_current;
};

} // namespace CommentsUnpaidReport
