// The unphotographed subjects report: folder by folder, the subjects without a photographed
// image, with room for a comment and a tick.
#pragma once

#include "document/documentptr.h"
#include "exchange/reports/reportfoldersubjects.h"
#include "exchange/reports/reportgenerator.h"
#include "model/orderrecords.h"

#include <map>

namespace UnphotographedReport {

class CReport : public CReportGenerator {
public:
    CReport(const DocumentPtr& document, const QString& folderFieldId);

protected:
    bool NextGroup() override;
    bool GetGroupTitle(QString& title) override;
    bool NextRow() override;
    bool GetRow(std::vector<Variant>& values, QString& note) override;

private:
    DocumentPtr m_document;
    QString m_folderFieldId;
    ReportFolderSubjects m_subjects;
};

} // namespace UnphotographedReport
