// CSheetPageImages: the sheet page whose cells show job images, given as a list of image ids,
// one image per cell in job order over as many sheets as they need; part 0 is loaded one cell per
// step.
#pragma once

#include "model/details.h"
#include "output/sheets/sheetpagecells.h"

#include <QStringList>
#include <memory>

class CSheetPageImages : public CSheetPageCells {
public:
    CSheetPageImages(const DocumentPtr& document, const QString& title, const QStringList& images,
                     const CSheetDesign& design);
    ~CSheetPageImages() override;

    int GetPageCount() override;
    void SetCurrentPage(int index) override;
    QString GetDescription() override;
    QString GetObjectNumber() override;
    QString GetObjectTag() override;

    bool HasPendingItems() override;

    bool FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind) override;
    // A job image as a field's image element (level 0 from the field lookup).
    bool MakeFieldImage(const QString& image, int level, bool raster, VARIANT* value);

    // The ids of each sheet, cell 0 first.
    const std::vector<QStringList>& GetSheets() const { return m_sheets; }
    const QStringList& GetOrderedImages() const { return m_ordered; }
    Budgets GetBudgets() const { return m_budgets; }

    // One cell's fields: the image first, then the page.
    class CPageObjectInfoSource : public CInfoSource {
    public:
        CPageObjectInfoSource(CInfoSource& page, const DocumentPtr& document, const QString& image);
        ~CPageObjectInfoSource() override;
        bool FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind) override;

    private:
        CInfoSource& m_page;
        std::unique_ptr<CInfoSource> m_image;
    };
    // The sheet's fields: presents itself as a list (of no entries: the source's defaults) but
    // answers every field through the page.
    class CMultipleObjectInfoSource : public CInfoSource {
    public:
        CMultipleObjectInfoSource(CInfoSource& page, bool preview, const CellPairs& pairs);
        bool FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind) override;
        bool IsMultiple() override { return true; }

    private:
        CInfoSource& m_page;
        bool m_preview;
        CellPairs m_pairs;
        CInfoSource* m_item = nullptr;
    };

protected:
    const char* SourceName() const override { return "sheetpageimages"; }
    const CellPairs* CurrentSheetPairs() override;
    int CurrentSheetCellCount() override;
    void PreloadCellAt(int index) override;
    bool LayOutSheetsQuietly() override { return LayOutSheets(false); }
    ComPtr<zorImage::IImage> BuildCellImage(Part& part, const CellPair& pair) override;
    void FillSheetTexts(zorImage::IImage* composition, const CellPairs& pairs, bool preview) override;
    int BuildPartBaseLine() const override { return 631; }
    int AddCellHoldersLine() const override { return 663; }
    int GetImageLine() const override { return 287; }

    void SortImages();
    bool LayOutSheets(bool raise);
    CellEntry& BuildCellEntry(int part, const QString& image);
    void FillCellHolders(const QString& image, bool preview, zorImage::IImage* cell, zorImage::IHolderImage* holder);

private:
    void ResolveFields();
    bool FindFolderChain(const QString& name, int flags, VARIANT* value, int kind);
    QString FirstOfSheet() const;
    QString LastOfSheet() const;

    QString m_title;
    QStringList m_given;
    QStringList m_ordered;
    std::vector<QStringList> m_sheets;
    CellPairs m_currentPairs;
    Budgets m_budgets;
    CObjectID m_sheetFolder;
    CObjectDetails m_folderDetails;
    CObjectDetails m_jobDetails;
    bool m_resolved = false;
};
