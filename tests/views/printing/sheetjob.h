// Item sheets for the print tests: a job-file back end that lists sheets of its own, and sheet
// pages that show the job's queue page under their own descriptions.
#pragma once

#include "document/qwf/documentqwf.h"
#include "output/packs/packpage.h"
#include "output/sheets/itemsheetpages.h"

#include <map>
#include <set>

namespace sheetjob {

struct SheetPlan {
    QString description;
    int pages;
    int copies;
    // Pages that begin at a page break of the sheet.
    std::set<int> breaks;
};

// A job file that keeps item sheets of its own.
class SheetsJobFile : public CTheDocumentQWF {
public:
    SheetsJobFile(CTheDocument* document, const std::map<CObjectID, SheetPlan>* sheets)
        : CTheDocumentQWF(document), m_sheets(sheets)
    {
    }
    CObjectIDList GetItemSheets() const override
    {
        CObjectIDList ids;
        for (const auto& sheet : *m_sheets)
            ids.push_back(sheet.first);
        return ids;
    }
    CItemSheetDescription GetItemSheetDescription(const CObjectID& sheet) const override
    {
        CItemSheetDescription description;
        description.Description = m_sheets->at(sheet).description;
        return description;
    }

private:
    const std::map<CObjectID, SheetPlan>* m_sheets;
};

// The pages of a sheet: every page shows the job's queue page, under its own description.
class SheetPage : public CPackPage {
public:
    SheetPage(const DocumentPtr& document, const CObjectID& entry, const SheetPlan& plan)
        : CPackPage(document, entry, 0), m_plan(plan)
    {
    }
    int GetPageCount() override { return m_plan.pages; }
    int GetCurrentPage() override { return m_current; }
    void SetCurrentPage(int index) override { m_current = index; }
    int GetCopies() override { return m_plan.copies; }
    QString GetDescription() override { return QStringLiteral("%1 page %2").arg(m_plan.description).arg(m_current + 1); }

private:
    SheetPlan m_plan;
    int m_current = 0;
};

class SheetPages : public CItemSheetPages {
public:
    SheetPages(const DocumentPtr& document, const CObjectID& entry, const SheetPlan& plan)
        : m_page(document, entry, plan), m_plan(plan)
    {
    }
    CPage& Page() override { return m_page; }
    bool IsLaidOut() override { return true; }
    bool IsPageAfterBreak(int index) override { return m_plan.breaks.count(index) != 0; }

private:
    SheetPage m_page;
    SheetPlan m_plan;
};

} // namespace sheetjob
