// The unphotographed subjects report: folder by folder, the subjects without a photographed
// image, with room for a comment and a tick.
#pragma once

#include "document/documentptr.h"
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
    using Subjects = std::multimap<QString, CObjectID, CaseLessText>;

    DocumentPtr m_document;
    QString m_folderFieldId;
    std::map<CObjectID, Subjects> m_folders;
    // Folder label (case-sensitive) -> folder key.
    std::multimap<QString, CObjectID> m_groups;
    std::multimap<QString, CObjectID>::const_iterator m_group;
    const Subjects* m_subjects = nullptr;
    Subjects::const_iterator m_subject;
};

} // namespace UnphotographedReport
