// The pages of one item sheet as the sheet print dialog and the sheet print command read them:
// the page object with its page count, copies and current page, whether its layout holds, and
// where its page breaks fall. The item sheet page installs the maker; printing only asks for it.
#pragma once

#include "document/documentptr.h"
#include "model/objectid.h"

#include <functional>
#include <memory>

class CPage;

class CItemSheetPages {
public:
    virtual ~CItemSheetPages();
    // The sheet's page: GetPageCount, GetCopies, SetCurrentPage, ProcessAllItems, GetDescription.
    virtual CPage& Page() = 0;
    // False when the sheet cannot be laid out; such a sheet is not printed.
    virtual bool IsLaidOut() = 0;
    // Whether the page at index begins at a page break of the sheet.
    virtual bool IsPageAfterBreak(int index) = 0;
};

using ItemSheetPagesMaker = std::function<std::unique_ptr<CItemSheetPages>(const DocumentPtr&, const CObjectID&)>;

// Installs the maker of item sheet pages (an empty one removes it).
void SetItemSheetPagesMaker(ItemSheetPagesMaker maker);
// The pages of the sheet; CMyException E_UNEXPECTED when no maker is installed.
std::unique_ptr<CItemSheetPages> MakeItemSheetPages(const DocumentPtr& document, const CObjectID& sheet);
