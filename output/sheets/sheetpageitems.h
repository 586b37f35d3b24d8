// CSheetPageItems: the page of one item sheet of the job: the subjects the sheet covers, sorted
// and filtered by its settings, one subject image per cell over as many sheets as they need, with
// page breaks, stacked order and duplex backs; part 0 is loaded one cell per step.
#pragma once

#include "document/documenttypes.h"
#include "model/details.h"
#include "model/itemsheetrecord.h"
#include "output/sheets/sheetpagepairs.h"

#include <memory>
#include <set>
#include <tuple>

class CItemInfoSource;

class CSheetPageItems : public CSheetPagePairs {
public:
    CSheetPageItems(const DocumentPtr& document, const CObjectID& sheet);
    ~CSheetPageItems() override;

    void SetCurrentPage(int index) override;

    void BuildItems();
    bool LayOutSheets(bool raise);
    bool IsPageAfterBreak(int sheet) const { return m_breakSheets.count(sheet) != 0; }
    // The image element of a job image; the cell flag marks the images of cells.
    ComPtr<zorImage::IImage> MakeFieldImage(const QString& image, const QString& viewSet, int use, bool cell,
                                            bool raster);
    static GUID FieldImageKey(const QString& image, const QString& viewSet, bool cell, bool raster);
    // A holder key: pose, view (both without regard to case) and use.
    struct HolderKey {
        QString pose;
        QString view;
        int use = 0;
    };
    // The image-cache key of a cell's holder copy: the page's key, the subject, pose, view and use.
    static GUID HolderCopyKey(const CacheKey& pageKey, const QString& subject, const HolderKey& key);

    // The page's field lookup.
    bool FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind) override;
    bool GetFieldValue(const InfoSourceParameters& parameters, const QString* category, const QString& name, int flags,
                       VARIANT* value, int kind) override;
    bool GetSubjectField(const QString& subject, const InfoSourceParameters& parameters, const QString& name, int flags,
                         VARIANT* value, int kind);
    // Whether the label lookup handled the request; the answer in answered.
    bool GetLabelField(const InfoSourceParameters& parameters, const QString& label, const QString& name, int flags,
                       VARIANT* value, int kind, bool& answered);

    const std::vector<QString>& GetItems() const { return m_items; }
    const std::set<QString>& GetOrderFilterSets() const { return m_orderSets; }
    const CObjectID& GetSheetId() const { return m_sheet; }
    // The field context of the current sheet (worked out on the first request).
    QString GetCurrentFolder();
    QString GetCurrentSubject();

    // One subject's fields: the order fields, then the subject's own source.
    class CPageItemInfoSource : public CInfoSource {
    public:
        CPageItemInfoSource(CSheetPageItems& page, const DocumentPtr& document, const QString& subject,
                            const QString& image);
        ~CPageItemInfoSource() override;
        bool FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind) override;

    private:
        CSheetPageItems& m_page;
        DocumentPtr m_document;
        QString m_subject;
        std::unique_ptr<CItemInfoSource> m_item;
    };
    // One cell's fields: its subject first, then the page.
    class CPageObjectInfoSource : public CInfoSource {
    public:
        CPageObjectInfoSource(CSheetPageItems& page, const DocumentPtr& document, const QString& subject,
                              const QString& image);
        bool GetFieldValue(const InfoSourceParameters& parameters, const QString* category, const QString& name,
                           int flags, VARIANT* value, int kind) override;
        bool FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind) override;

    private:
        CSheetPageItems& m_page;
        CPageItemInfoSource m_item;
    };
    // The sheet's fields: presents itself as a list (of no entries: the source's defaults) but
    // answers every field through the page.
    class CMultipleObjectInfoSource : public CInfoSource {
    public:
        CMultipleObjectInfoSource(CSheetPageItems& page, bool preview, const CellPairs& pairs);
        bool GetFieldValue(const InfoSourceParameters& parameters, const QString* category, const QString& name,
                           int flags, VARIANT* value, int kind) override;
        bool FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind) override;
        bool IsMultiple() override { return true; }

    private:
        CSheetPageItems& m_page;
        bool m_preview;
        CellPairs m_pairs;
        CInfoSource* m_item = nullptr;
    };

protected:
    const char* SourceName() const override { return "sheetpageitems"; }
    bool LayOutSheetsQuietly() override { return LayOutSheets(false); }
    void FillSheetTexts(zorImage::IImage* composition, const CellPairs& pairs, bool preview) override;
    int BuildPartBaseLine() const override { return 972; }
    int AddCellHoldersLine() const override { return 1004; }
    int GetImageLine() const override { return 285; }

    void FillCellHolders(const CellPair& cell, bool preview, zorImage::IImage* composition, CellEntry& entry) override;
    void ShowCellImages(int part, const CellPair& pair, CellEntry& entry) override;
    QString CellObjectName(const QString& key) override;
    int NoItemDesignLine() const override { return 1197; }
    int NoHolderLine() const override { return 1124; }
    void PreloadCell(const CellPair& cell) override;
    // The image a holder key shows in a cell, and the view set its view names.
    QString HolderImage(const CellPair& cell, const HolderKey& key);
    QString ViewSetOf(const QString& view) const;
    static QString HolderKeyText(const HolderKey& key);

private:
    void ResolveContext();
    bool FindInFolderChain(const QString& folder, const QString& name, int flags, VARIANT* value, int kind);
    bool FolderImageField(int flags, VARIANT* value);
    bool AnswerElement(const ComPtr<zorImage::IImage>& element, VARIANT* value);

    CObjectID m_sheet;
    ImageViewSets m_viewSets;
    CItemSheetDescription m_description;
    CItemsSet m_objects;
    CSheetSettings m_settings;
    CObjectID m_currentFolder;
    CObjectID m_currentSubject;
    CObjectDetails m_folderDetails;
    CObjectDetails m_jobDetails;
    bool m_contextReady = false;
    std::set<QString> m_orderSets;
    std::vector<QString> m_items;
    std::set<int> m_breakSheets;
    // The holder keys met in the cells, by their key text.
    std::map<QString, HolderKey> m_holderKeys;
};

// Makes the print road's item sheet pages from this page (installed at start-up).
void InstallItemSheetPagesMaker();
