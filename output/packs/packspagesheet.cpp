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

CSheetDesign CPacksPageSheet::SheetDesignOf(const CPackPageRecord& record)
{
    const PackPageSheetSettings& form = record.PackPageSheets;
    CSheetDesign design;
    // The record names the plate of one cell; each image is printed once.
    design.Item = record.Item;
    CSheetArrangement& a = design.Arrangement;
    a.FormNoAcross = std::int16_t(form.across);
    a.FormNoDown = std::int16_t(form.down);
    a.FormLandscape = form.landscape;
    a.FormUnits = form.units;
    a.FormExplicitSize = form.explicitSize;
    a.FormWidth = form.width;
    a.FormHeight = form.height;
    a.FormGapVertical = form.verticalGap;
    a.FormGapHorizontal = form.horizontalGap;
    a.FormMarginLeft = form.leftMargin;
    a.FormMarginTop = form.topMargin;
    a.Flow = form.flow;
    return design;
}

CPacksPageSheet::CPacksPageSheet(const DocumentPtr& document, const CObjectID& packPage)
    : CSheetPageImages(document, QString(), MemberKeys(document, packPage),
                       [&] {
                           CPackPageRecord record = ReadRecord(document, packPage);
                           record.PackPageSheets = document->GetPackPageLayout(packPage);
                           return SheetDesignOf(record);
                       }())
{
    const CPackPageRecord record = ReadRecord(document, packPage);
    numberText = FormatCollageNumber(record.CollageNumber);
    pageNumber = record.PageNumber;
    pageCount = record.PageCount;
    SetCurrentPage(0);
}

CPacksPageSheet::~CPacksPageSheet() = default;

QString CPacksPageSheet::GetDescription()
{
    return QStringLiteral("Sheet%1: %2/%3").arg(numberText).arg(pageNumber + 1).arg(pageCount);
}

bool CPacksPageSheet::FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind)
{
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
