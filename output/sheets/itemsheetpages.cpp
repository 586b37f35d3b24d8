// The maker of item sheet pages.
#include "output/sheets/itemsheetpages.h"

#include "core/myexception.h"

namespace {

// Holds the one installed maker of item sheet pages, built on first use, and calls it for whoever
// needs a sheet's pages.
ItemSheetPagesMaker& Maker()
{
    static ItemSheetPagesMaker maker;
    return maker;
}

} // namespace

CItemSheetPages::~CItemSheetPages() = default;

void SetItemSheetPagesMaker(ItemSheetPagesMaker maker) { Maker() = std::move(maker); }

std::unique_ptr<CItemSheetPages> MakeItemSheetPages(const DocumentPtr& document, const CObjectID& sheet)
{
    // Calling an empty std::function would throw std::bad_function_call, so the test gives a
    // message naming the sheet instead.
    if (!Maker())
        throw CMyException(E_UNEXPECTED, QStringLiteral("The pages of item sheet %1 cannot be made: this program "
                                                        "has no item sheet pages.")
                                             .arg(sheet.Text()));
    return Maker()(document, sheet);
}
