/*
 * Prints the images of one stored pack page as a sheet. The constructor hands the page's member
 * keys and layout to CSheetPageImages, then takes number text, page number and page count from the
 * page record. The description and the page number fields are answered from these values, and
 * other field requests go on to the base class.
 */
#include "output/packs/packspagesheet.h"

#include "document/thedocument.h"
#include "output/packs/packspagecollage.h"
#include "platform/com/variant.h"

namespace {

bool Is(const QString& text, const char* name) { return text.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; }

CPackPageRecord ReadRecord(const DocumentPtr& document, const CObjectID& packPage)
{
    CPackPageRecord record;
    document->GetPackPage(packPage, record);
    return record;
}

QStringList MemberKeys(const DocumentPtr& document, const CObjectID& packPage)
{
    QStringList keys;
    for (const CObjectID& key : document->GetPackPageMembers(packPage).keys)
        keys << key.Text();
    return keys;
}

} // namespace

// The base class needs keys and layout before this class's members exist, so they come from the
// document through a free function and a direct call.
CPacksPageSheet::CPacksPageSheet(const DocumentPtr& document, const CObjectID& packPage)
    : CSheetPageImages(document, QString(), MemberKeys(document, packPage), document->GetPackPageLayout(packPage))
{
    const CPackPageRecord record = ReadRecord(document, packPage);
    numberText = FormatCollageNumber(record.CollageNumber);
    pageNumber = record.PageNumber;
    pageCount = record.SecondSheetNumber;
    SetCurrentPage(0);
}

CPacksPageSheet::~CPacksPageSheet() = default;

QString CPacksPageSheet::GetDescription()
{
    // With number text "1A", page number 0 and a count of 3 this gives "Sheet1A: 1/3". Chained arg
    // calls work here because base 32 digits contain no percent sign.
    return QStringLiteral("Sheet%1: %2/%3").arg(numberText).arg(pageNumber + 1).arg(pageCount);
}

bool CPacksPageSheet::FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind)
{
    // Only a name without category and of kind 0 is matched here, in upper or lower case.
    if (!category && kind == 0) {
        if (Is(name, "pagenumber") || Is(name, "pageno")) {
            SetVariantText(value, QString::number(pageNumber + 1));
            return true;
        }
        if (Is(name, "pagecount") || Is(name, "pagetotal")) {
            SetVariantText(value, QString::number(pageCount));
            return true;
        }
    }
    return CSheetPageImages::FindField(category, name, flags, value, kind);
}
