// CSheetPageFolders: the sheet page whose cells show folders, each with one of its images, laid
// out by the folder's item design; part 0 is completed one cell per step with draft images.
#pragma once

#include "model/details.h"
#include "model/sheetsettings.h"
#include "output/sheets/sheetpagepairs.h"

#include <set>

// Ties the folder list and the settings to the sheets of the pairs class and answers the fields
// that the designs ask for. LayOutSheets builds the sheets and SetCurrentPage chooses one; after
// that the page number and the job details follow the current sheet. Two nested sources feed the
// compositions: one for a cell, which asks its folder before the page, and one for the whole
// sheet, which ends at the page.
class CSheetPageFolders : public CSheetPagePairs {
public:
    CSheetPageFolders(const DocumentPtr& document, const QString& name, const std::set<CObjectID>& folders,
                      const CSheetDesign& design, const CSheetSettings& settings);
    ~CSheetPageFolders() override;

    void SetCurrentPage(int index) override;

    // With raise false a failure is returned as false; with raise true the error is thrown on to
    // the caller.
    bool LayOutSheets(bool raise);

    bool FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind) override;
    bool GetFieldValue(const InfoSourceParameters& parameters, const QString* category, const QString& name, int flags,
                       VARIANT* value, int kind) override;

    // Both are -1 until a layout has found cells.
    Budgets GetBudgets() const { return m_budgets; }

    // One folder cell's fields: the folder first, then the page.
    class CPageObjectInfoSource : public CInfoSource {
    public:
        CPageObjectInfoSource(CSheetPageFolders& page, const DocumentPtr& document, const QString& folder);
        ~CPageObjectInfoSource() override;
        bool GetFieldValue(const InfoSourceParameters& parameters, const QString* category, const QString& name,
                           int flags, VARIANT* value, int kind) override;
        bool FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind) override;

    private:
        // A reference, so the page must outlive the source; FillCellHolders keeps the source on
        // the stack for one fill.
        CSheetPageFolders& m_page;
        std::unique_ptr<CInfoSource> m_folder;
    };
    // The sheet's fields: presents itself as a list (of no entries: the source's defaults) but
    // answers every field through the page.
    class CMultipleObjectInfoSource : public CInfoSource {
    public:
        CMultipleObjectInfoSource(CSheetPageFolders& page, const CellPairs& pairs);
        bool GetFieldValue(const InfoSourceParameters& parameters, const QString* category, const QString& name,
                           int flags, VARIANT* value, int kind) override;
        bool FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind) override;
        bool IsMultiple() override { return true; }

    private:
        CSheetPageFolders& m_page;
        // A copy of its own, so later changes to the caller's pairs do not reach it.
        CellPairs m_pairs;
        CInfoSource* m_item = nullptr;
    };

protected:
    // The same text as kFoldersSource, so errors thrown by LayOutWith and by FillCellHolders name
    // one source.
    const char* SourceName() const override { return "sheetpagefolders"; }
    bool LayOutSheetsQuietly() override { return LayOutSheets(false); }
    void FillSheetTexts(zorImage::IImage* composition, const CellPairs& pairs, bool preview) override;
    int BuildPartBaseLine() const override { return 634; }
    int AddCellHoldersLine() const override { return 666; }
    int GetImageLine() const override { return 253; }

    void FillCellHolders(const CellPair& pair, bool preview, zorImage::IImage* composition, CellEntry& entry) override;
    void ShowCellImages(int part, const CellPair& pair, CellEntry& entry) override;
    QString CellObjectName(const QString& key) override;
    int NoItemDesignLine() const override { return 835; }
    // The number FillCellHolders also throws with when a copied hole has no holder interface.
    int NoHolderLine() const override { return 762; }
    void PreloadCell(const CellPair& pair) override;

private:
    bool FindFolderField(const InfoSourceParameters& parameters, const QString& name, int flags, VARIANT* value,
                         int kind);
    bool MakeFieldImage(const QString& image, bool raster, VARIANT* value);

    QString m_name;
    // Taken from a set, so it holds no duplicates and keeps the set's order, which is the order on
    // the sheets.
    std::vector<CObjectID> m_folders;
    CSheetSettings m_settings;
    Budgets m_budgets;
    CObjectID m_currentFolder;
    // Valid while m_jobDetailsLoaded is true; loaded by the first field that needs it and dropped
    // when the sheet changes.
    CObjectDetails m_jobDetails;
    bool m_jobDetailsLoaded = false;
};
