// The comments and unpaid report's rows.
#include "exchange/reports/commentsunpaidreport.h"

#include "document/thedocument.h"
#include "exchange/reports/reportsettings.h"
#include "exchange/reports/reporttexts.h"
#include "platform/ui/stringtable.h"

namespace CommentsUnpaidReport {

namespace {

// Lists subjects from the default pre-order set that need attention. The constructor does the
// selecting: it fills a map sorted by name key, sets the cursor m_current to its start and
// declares the columns. NextRow then only tells whether the cursor has reached the end, and GetRow
// fills one row and moves it on. Prices, comments and paid states are read from the document while
// printing, not stored with the selection.
const StringTableRegistration kCommentsunpaidreportStrings{
    {1412, "Name"},  {1417, "ID"},   {1681, "Comments & Unpaid Report"}, {1696, "Folder"}, {1697, "Ordered"},
    {1698, "Paid"}, {1699, "Value"}, {1701, "Comments"},
};

} // namespace

CTheReport::CTheReport(const DocumentPtr& document, const QString& folderFieldId)
    : CReportGenerator(false, false, false, false, false), m_document(document), m_folderFieldId(folderFieldId)
{
    const CTheDocument& doc = *m_document;
    const CObjectID defaultSet;
    for (const CObjectID& subject : doc.GetSubjects()) {
        const CTypedObjectID object(OT_SUBJECT, subject);
        // A comment is enough by itself, even on a paid order. Without one, the subject needs an
        // order that is unpaid, so having no order at all does not count as unpaid.
        const bool listed = !doc.GetPreOrderComment(object, defaultSet).isEmpty() ||
                            (doc.HasPreOrder(object, defaultSet) && !doc.HasPreOrderPaid(object, defaultSet));
        if (listed)
            m_subjects.emplace(doc.GetSubjectNameKey(subject), subject);
    }
    // Taken after the map is filled, since a later insert could put a subject before the first
    // one.
    m_current = m_subjects.begin();
    SetTitle(doc.GetTitle() + QStringLiteral(" - ") + LoadString(1681));
    SetExtraText(GetReportSettings().GetExtraText(ReportComments));
    // The order of these calls fixes the indexes GetRow writes to: values[4] is the price and
    // values[5] the paid flag.
    AddColumn(LoadString(1412), 5, VT_BSTR);
    AddColumn(LoadString(1417), 2, VT_BSTR);
    AddColumn(LoadString(1696), 2, VT_BSTR);
    AddColumn(LoadString(1697), 3, VT_BSTR);
    AddColumn(LoadString(1699), 2, VT_CY);
    AddColumn(LoadString(1698), 1, VT_BOOL);
    AddColumn(LoadString(1701), 8, VT_BSTR);
}

bool CTheReport::NextRow() { return m_current != m_subjects.end(); }

// Needs a true NextRow first, because it reads through m_current without testing for the end.
bool CTheReport::GetRow(std::vector<Variant>& values, QString&)
{
    const CTheDocument& doc = *m_document;
    const CObjectID subject = m_current->second;
    const CTypedObjectID object(OT_SUBJECT, subject);
    const CObjectID defaultSet;
    values[0] = Variant(FormatSubjectName(doc, subject));
    values[1] = Variant(doc.GetSubjectIdValue(subject));
    values[2] = Variant(FormatFolderLabel(doc, doc.GetSubjectHomeFolder(subject), m_folderFieldId));
    values[3] = Variant(m_document->GetPreOrderDescription(object, defaultSet));
    const COleCurrency price = doc.GetPreOrderPrice(object, defaultSet);
    // A price that is not valid has no amount to print.
    if (price.m_status == COleCurrency::valid) {
        values[4].vt = VT_CY;
        values[4].cyVal = price.m_cur;
    }
    values[5] = Variant(doc.HasPreOrderPaid(object, defaultSet));
    values[6] = Variant(doc.GetPreOrderComment(object, defaultSet));
    ++m_current;
    return true;
}

} // namespace CommentsUnpaidReport
