// The unphotographed subjects report's groups and rows.
#include "exchange/reports/unphotographedreport.h"

#include "document/fieldtexts.h"
#include "document/thedocument.h"
#include "exchange/reports/reporttexts.h"
#include "platform/ui/stringtable.h"

namespace UnphotographedReport {

namespace {

// Lists the subjects without a photographed image, grouped by folder. The constructor does all the
// selecting and grouping and declares the three columns; the overrides then only hand out what
// m_subjects holds, first a group, then its subjects one by one. That shared object keeps the
// position, so the overrides carry no counters of their own.
const StringTableRegistration kUnphotographedreportStrings{
    {1412, "Name"}, {1684, "Unphotographed Report"}, {1701, "Comments"}, {1702, "Checked"},
};

} // namespace

CReport::CReport(const DocumentPtr& document, const QString& folderFieldId)
    : CReportGenerator(true, false, false, false, false), m_document(document), m_folderFieldId(folderFieldId)
{
    const CTheDocument& doc = *m_document;
    for (const CObjectID& subject : doc.GetSubjects()) {
        if (!doc.HasPhotographedImage(subject))
            m_subjects.Add(doc, subject);
    }
    // Gives the text of a folder for the grouping: its name, or its value of the chosen detail
    // field when a field id was passed.
    m_subjects.MakeGroups(doc, [&](const CObjectID& folder) {
        return m_folderFieldId.isEmpty() ? doc.GetFolderName(folder)
                                         : VariantToText(doc.GetFolderDetail(folder, CObjectID(m_folderFieldId)));
    });
    SetTitle(doc.GetTitle() + QStringLiteral(" - ") + LoadString(1684));
    AddColumn(LoadString(1412), 4, VT_BSTR);
    AddColumn(LoadString(1701), 8, VT_BSTR);
    AddColumn(LoadString(1702), 1, VT_BOOL);
}

bool CReport::NextGroup() { return m_subjects.HasGroup(); }

bool CReport::GetGroupTitle(QString& title)
{
    const CObjectID folder = m_subjects.StartGroup();
    // The folder's name, also when the groups follow a detail field's values.
    title = folder.IsEmpty() ? QString() : m_document->GetFolderName(folder);
    return true;
}

bool CReport::NextRow() { return m_subjects.HasRow(); }

bool CReport::GetRow(std::vector<Variant>& values, QString&)
{
    // The indexes follow the order of the AddColumn calls. Index 1, the comment, is not set here,
    // and the tick starts as false.
    values[0] = Variant(FormatSubjectName(*m_document, m_subjects.TakeSubject()));
    values[2] = Variant(false);
    return true;
}

} // namespace UnphotographedReport
