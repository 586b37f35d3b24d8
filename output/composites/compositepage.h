// The output page of one version of one composite: the class photograph laid out by the
// version's designs, with one output page per member when the design asks for them.
#pragma once

#include "core/md5.h"
#include "model/compositerecord.h"
#include "model/cropscale.h"
#include "model/rownames.h"
#include "output/composites/blocksareas.h"
#include "output/composites/compositearrangement.h"
#include "output/composites/compositesizeadjustment.h"
#include "output/composites/subjectimagechoice.h"
#include "output/pages/page.h"
#include "output/pages/pagefieldlookup.h"

class CDesign;
class CDesignSet;
class CDesignTemplate;

#include "document/iteminfosource.h"
#include "model/details.h"

#include <array>
#include <map>
#include <memory>
#include <optional>

class CCompositePage : public CPage {
public:
    using Keys = std::pair<QString, QString>; // composite key, version key (empty: the default)

    CCompositePage(const DocumentPtr& document, const CTypedObjectID& pageObject, const Keys& keys, const QString& options,
                   int number);
    CCompositePage(const DocumentPtr& document, const Keys& keys, const QString& options, int number);
    ~CCompositePage() override;

    // The page base.
    CacheKey GetCacheKey() override;
    // What the cache key digests: "compositepage/" with its zero, the composite, version and size
    // texts in UTF-16 and the selected member's index, then the designs and members drawn.
    QByteArray CacheKeyInput();
    std::set<int> GetContentKinds() override { return {2}; }
    // The selected member's subject on a member's page; none otherwise.
    CTypedObjectID GetOwner() override;
    CTypedObjectID GetPageObject() override { return CTypedObjectID(m_pageObjectType, CObjectID(m_pageObjectKey)); }
    QString GetDescription() override;
    QString GetTypeField() override { return QStringLiteral("[composite]"); }
    QString GetDesignName() override { return m_pageDesignKey; }
    // The page design's description in the library's composite page designs.
    QString GetDesignDescription() override;
    QString GetErrorText() override { return m_errorText; }
    bool IsValid() override;
    bool IsMultiSubject() override { return true; }
    bool IsMultiItem() override { return true; }
    bool IsMemberSelected() override { return m_perMemberPages && m_currentPage != -1; }
    bool IsWholeGroup() override { return IsGenericPage(); }
    bool IsGenericPage() { return !IsMemberSelected(); }
    int GetPageCount() override;
    int GetCurrentPage() override;
    void SetCurrentPage(int index) override;
    void SelectPageByObject(const CTypedObjectID& object) override;
    void ClearPageObject() override;
    void SetPageObject(const CTypedObjectID& object) override;
    DesignSize GetPageSize() override;
    ComPtr<zorImage::IImage> GetImage(int part) override;
    CCutMarks GetCutMarks() override;
    void CollectReferences(std::set<QString>& references, std::set<CPage*>& visited) override;
    bool FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind) override;

    // part 0 is built with the featured members' holders empty; each ProcessNextItem step loads
    // the photos of one featured member within the photo budget.
    bool ProcessNextItem(int* progress = nullptr) override;
    void ProcessAllItems() override;
    void Refresh() override;
    bool HasPendingItems() override;
    bool IsArranged() override;
    bool IsMemberPage() override;
    // Loads the member's photos into the holders of its block on part 0 that show none yet;
    // true when at least one was loaded.
    bool FillFeaturedHolders(const CObjectID& member, int budget);
    const CObjectIDList& GetFeaturedKeys() const { return m_placedKeys; }
    // A holder's key: the page's key, the holder's name, the member, the choice and the member's
    // photo for the choice (4 zero bytes without one); the From form continues a started digest.
    void StampHolderKey(IUnknown* holder, const QString& name, const CObjectID& member, const CCompositeImageChoice& choice);
    void StampHolderKeyFrom(CMD5& md5, IUnknown* holder, const QString& name, const CObjectID& member,
                            const CCompositeImageChoice& choice);
    int GetNextFeaturedIndex() const { return m_nextFeatured; }

    // Arranges the members; false (the failure kept for GetErrorText) when a step fails.
    bool Prepare();
    bool IsPrepared() const { return m_prepared; }
    bool HasPerMemberPages() const { return m_perMemberPages; }
    std::pair<int, int> GetPixelBudgets() const { return {m_memberPixelBudget, m_memberHalfPixelBudget}; }
    const CCompositeVersion& GetVersion() const { return m_version; }
    const CObjectIDList& GetPageMemberKeys() const { return m_pageMemberKeys; }
    QString GetCompositeName(const CObjectID& composite);

    // Design images: the page design of a variant (null without the design), blocks by key.
    ComPtr<zorImage::IImage> GetDesignImage(bool adjusted, bool perMember, bool alternative);
    ComPtr<zorImage::IImage> GetBlockImage(int blockKey, bool variant);
    ComPtr<zorImage::IImage> GetMainBlockImage(int blockKey, bool variant);
    CompositeSizeAdjustment GetSizeAdjustment(bool perMember);

    // Part images through their states: -1 failed, 0 new, 1 draft shown, 2 final.
    struct PartRecord;
    ComPtr<zorImage::IImage> BuildPartImage(PartRecord& part, bool final);
    std::pair<bool, QString> GetArrangementState();
    PartRecord& GetPartRecord(int key);
    int GetPartState(int key);

    // The frame of the subject's block on part 0; the unit frame when it has none.
    zorImage::TZorFrame GetBlockFrame(const CObjectID& subject);
    // The subject's block of the final generic page, drawn at the scale of a page pageWidth pixels
    // wide; null when the subject has no block there.
    ComPtr<zorImage::IBitmap> RenderBlock(const CObjectID& subject, int pageWidth);

    // Subject images.
    std::pair<QString, QString> FindImageByPoses(const CObjectID& subject, const QString& poses) const;
    std::pair<QString, QString> FindView(const QString& views) const;
    SubjectImagePick ChooseSubjectImage(const CObjectID& subject, const QList<CCompositeImageChoice>& choices) const;
    // The crop of a bitmap area that keeps the subjects' height proportions inside the height band.
    CropScale GetHeightScaledViews(const SubjectImagePick& pick, const CCompositeImageChoice& choice);
    ComPtr<zorImage::IImage> CreateDraftImage(const QString& key, int parameter, const BitmapPlacement& placement,
                                              bool kindFlag, int budget);

    // The arrangement engine, and the document's store of finished arrangements (kept for the
    // open job), so an unchanged page is never searched twice.
    using ARRANGEMENT = CompositeArrangement;
    class ARRANGEMENT_CACHE : public ARRANGEMENT::CACHE {
    public:
        explicit ARRANGEMENT_CACHE(const DocumentPtr& document) : m_document(document) {}
        QString Get(const QString& key) override;
        void Put(const QString& key, const QString& text) override;

    private:
        DocumentPtr m_document;
    };
    // One block (or the board) put into a cell of an arrangement.
    struct Placement {
        CObjectID subject; // empty for the board's place
        int area = -1;
        zorImage::TZorFrame frame;
        bool board = false;
    };
    // The engine's input for one pass: areas, groups and the number of pictured subjects of each.
    static ARRANGEMENT::INPUT ArrangementInput(const CompositeArrangementRequest& request, const CObjectIDList& order);
    // The subjects of the pass's order in the arranged cells: each group's subjects fill its areas'
    // cells in placing order; a subject whose group has no area keeps no frame (area -1). The
    // skipped subject (the member of a per-member page) takes no block.
    static std::vector<Placement> AssignCells(const ARRANGEMENT& arrangement, const CompositeArrangementRequest& request,
                                              const CObjectIDList& order, const CObjectID& skip);
    // Waits for every arrangement of the page.
    void FinishArrangements();
    // The arrangement the selected output page is built from.
    ARRANGEMENT& CurrentArrangement();

    // Holder elements of a block by the image choice they ask for.
    using Requests = std::map<CCompositeImageChoice, ComPtr<zorImage::IHolderImage>, CCompositeImageChoice::Order>;
    struct BlockRecord {
        Requests pageBitmaps;
        Requests mainBitmaps;
        Requests bitmapAreas;
        ComPtr<zorImage::IImage> block;
        ComPtr<zorImage::IImage> mainBlock;
        std::map<CCompositeImageChoice, SubjectImagePick, CCompositeImageChoice::Order> picks;
    };
    struct NameRow {
        double y = 0;
        double x = 0;
        QString element;
    };

    struct PartRecord {
        int key = 0;
        int state = 0;
        ComPtr<zorImage::ICompositeImage> composition;
        std::map<CObjectID, std::pair<int, int>, ObjectIDOrder> placement; // subject -> (index, area)
        std::map<CObjectID, QString, ObjectIDOrder> blockNames;            // subject -> its block's name
        Requests pageHolders; // a member's page: the shared holder of each choice of the design's own holders
        std::vector<ComPtr<zorImage::IHolderImage>> holders;
        std::map<CObjectID, BlockRecord, ObjectIDOrder> blocks;
        CCompositeImageChoiceSet pageBitmapRequests;
        std::vector<NameRow> nameRows;
        std::map<QString, RowNamesSettings> namesSettings;
        int mainBlockCount = 0;
        int boardCount = 0;
        int featuredCount = 0;
        int unfeaturedCount = 0;
    };

    // The steps of a final part, each open to its own test.
    void ApplyVersionDesigns(const CCompositeVersion& version);
    void NameMarkerElements(PartRecord& part);
    // The part's kind: 0 the whole page, 1 the page of a selected member with a block, 2 the group
    // page of per-member output (also for a selected member without a block).
    int PartMode() const;
    // The "usage" tag "a/b": 0/0 the whole page and members' pages, 0/1 the whole page and the
    // group page, 1/0 only with members listed by name, 1/1 only without; anything else is used.
    bool IsElementUsed(zorImage::IImage* element, int mode) const;
    // Drops what the part's kind does not use, and the name lists no member goes into.
    void RemoveUnusedElements(PartRecord& part, int mode);
    // Spacers go; every element without a name gets its class id and number within the class (or
    // "misc/n"), so the version's stored adjustments find it.
    void NameElements(PartRecord& part);
    void ApplyTweaks(PartRecord& part, int mode);
    void RemoveMarkers(PartRecord& part);
    BlockRecord& GetBlockRecord(PartRecord& part, const CObjectID& subject);
    // The block goes under "block<group>/<index>" ("block/<index>" for no group); a subject without
    // an area (-1) keeps its block under the name only.
    void PlaceBlock(PartRecord& part, const CObjectID& subject, int area, int group, int index,
                    const zorImage::TZorFrame& frame);
    void PlaceMainBlocks(PartRecord& part, const CObjectID& subject);
    void PlaceBoards(PartRecord& part, CInfoSource* source);
    // A member's page: each photo holder of the page design shows one shared holder per picture
    // choice and is named "bitmap/<n>"; the shared holders are kept under "bitmap(<poses>,<views>,<use>)".
    void PlacePageHolders(PartRecord& part);
    // The shared holders show what the member's block shows for their choice, or else the member's
    // picture of that choice.
    void FillPageBitmaps(PartRecord& part, const CObjectID& subject);
    void PlaceFeaturedNames(const ARRANGEMENT& pass, PartRecord& part);
    void PlaceUnfeaturedNames(PartRecord& part, const ARRANGEMENT& pass);
    // The size the name lists take their text height from: the first arranged part's cells.
    static zorImage::TZorFrameSize NamesCellSize(const ARRANGEMENT& pass);
    // The lines of the featured list: the placed subjects row by row, a blank line between rows.
    CObjectIDList FeaturedNameLines(const PartRecord& part, int* rows) const;
    double GetNamesScale();
    // Step 10 of a part: with the version's same-size option, each text of the member blocks takes
    // the one size at which it fits in every block.
    void FitTexts(PartRecord& part, const ARRANGEMENT& pass);
    // The largest text size of the block design relative to the block's height; 0 without texts.
    double GetBlockTextScale();
    const CObjectIDList& GetNameOnlyKeys() const { return m_nameOnlyKeys; }

    // One subject answered by its own item source first, then by the page.
    class CPageItemInfoSource : public CInfoSource {
    public:
        CPageItemInfoSource(CInfoSource* outer, const DocumentPtr& document, const CObjectID& subject)
            : m_outer(outer), m_item(document, subject) {}
        bool FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind) override;

    private:
        CInfoSource* m_outer;
        CItemInfoSource m_item;
    };

    // The members of a names list walked one by one; an empty key is a blank position.
    class CMultipleItemsInfoSource : public CInfoSource {
    public:
        CMultipleItemsInfoSource(CCompositePage* page, const CObjectIDList* keys, const QStringList* labels, int labelIndex = 0)
            : m_page(page), m_keys(keys), m_labels(labels), m_blanks(labelIndex), m_position(keys->size()) {}
        ~CMultipleItemsInfoSource() override;
        bool FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind) override;
        bool IsMultiple() override { return true; }
        void Reset() override;
        bool Next() override;
        bool IsCurrentEmpty() override;
        QString GetCurrentLabel() override;
        void ReleaseCurrent() override;

    private:
        CCompositePage* m_page;
        const CObjectIDList* m_keys;
        const QStringList* m_labels;
        int m_blanks = 0;
        int m_position;
        CItemInfoSource* m_current = nullptr;
    };

private:
    void Construct();
    void LoadObjects(const CCompositeVersion& version);
    std::array<CObjectIDList, 3> OrderSubjects(const ObjectIDSet& subjects);

public:
    // A member with the photo choice it is shown with.
    struct MemberEntry {
        CObjectID key;
        CCompositeImageChoice choice;
    };
    // The members of the version's first member group, of its second and the rest, each in the
    // version's sort order; every key in exactly one list.
    std::array<std::vector<MemberEntry>, 3> SplitMembers(const ObjectIDSet& keys);
    // The candidates a label names: by home folder, by the composite's own labels, in the job (in
    // the page's folder when it has one) and in each of the composite's folders.
    ObjectIDSet FindLabelSubjects(const ObjectIDSet& candidates, const QString& label);
    const std::map<CObjectID, int, ObjectIDOrder>& GetMemberNumbers() const { return m_memberNumbers; }
    const std::map<QString, ObjectIDSet, CStringLessNoCase>& GetLabelGroups() const { return m_labelGroups; }

private:
    void ReadBlocksAreas(CompositeArrangementRequest& request, int pass, CObjectIDList& order);
    bool PrepareSteps();
    bool EnsurePrepared();
    void DiscardParts();
    void BuildDraftPart(PartRecord& part, int mode);
    void BuildFinalPart(PartRecord& part);
    // The design's own fields of the part, from the page or, for a selected member, from the member
    // and then the page.
    void FillPartFields(PartRecord& part, const CObjectID& member);
    ComPtr<zorImage::ICompositeImage> PartComposition(PartRecord& part);
    void FillRequests(PartRecord& part, const Requests& requests, const CObjectID& subject,
                      const QList<CCompositeImageChoice>& fallback, BlockRecord& record);
    void StampElementKey(const CMD5& digest, const char* role, zorImage::IImage* element);
    // Each member's block and holders carry keys of their own, so no rendering of one member's
    // block stands in for another's.
    void StampBlockKeys(BlockRecord& record, const CObjectID& subject);
    CMD5 NamesDigest(const CObjectIDList& subjects);
    CObjectID SelectedMember() const;
    // The selected member when it has a block of its own (a pictured member), else none.
    CObjectID FeaturedMember() const;
    static ComPtr<zorImage::IImage> BoardPlaceHolder();
    CDesignTemplate* BlockTemplate();
    void LoadDetails();
    bool FindLabelField(const QString& label, const QString& name, int flags, VARIANT* value, int kind, bool* answered);

public:
    // The bitmap element a field shows for an image: the final image in high quality when the
    // store has it (with its full mask and background), else the draft; keyed "image/" with the
    // image, the flag and the quality. False for an empty key.
    bool LoadFieldImage(const QString& key, int flag, bool highQuality, VARIANT* value);

private:
    CDesignSet* Set(int which);
    void StartArrangements();

    QString m_compositeKey;
    QString m_versionKey;
    std::int32_t m_pageObjectType = 0;
    QString m_pageObjectKey;
    CCompositeVersion m_version;
    CCompositeImageChoice m_mainChoice;
    CCompositeImageChoice m_secondChoice;
    std::int32_t m_arrangementSeed = 0;
    ImageViewSets m_imageViewSets;

    QString m_pageDesignKey;
    QString m_blockDesignKey;
    QString m_mainBlockDesignKey;
    QString m_boardDesignKey;
    QString m_resizeText;
    std::int32_t m_boardPlace = 0;
    bool m_keepRotatedWithRest = false;
    bool m_placeBottomUp = false;
    bool m_noImageBackground = false;
    bool m_relativeHeights = false;
    bool m_randomize = false;
    std::uint16_t m_rowOptions = 1;
    double m_overlapX = 0;
    double m_overlapY = 0;
    double m_placeHead = 1;
    double m_placeFeet = 0;
    double m_randomizeMaxX = 0;
    double m_randomizeMaxY = 0;

    std::array<ComPtr<zorImage::IImage>, 8> m_partImages;
    std::array<std::map<int, ComPtr<zorImage::IImage>>, 2> m_blockImages;
    std::array<std::map<int, ComPtr<zorImage::IImage>>, 2> m_mainBlockImages;
    ComPtr<zorImage::IImage> m_boardImage;
    std::shared_ptr<CDesign> m_blockTemplate;

    CItemsSet m_items;
    QString m_singleFolderKey;
    CObjectIDList m_subjectKeys;
    CObjectIDList m_placedKeys;
    CObjectIDList m_nameOnlyKeys;
    CObjectIDList m_pageMemberKeys;
    std::map<QString, ObjectIDSet, CStringLessNoCase> m_labelMap;
    std::map<CObjectID, int, ObjectIDOrder> m_memberNumbers;
    std::map<CObjectID, QString, ObjectIDOrder> m_homeLabels;
    std::map<QString, ObjectIDSet, CStringLessNoCase> m_labelGroups;
    std::map<CObjectID, CCompositeImageChoice, ObjectIDOrder> m_memberChoices;

    CPageFieldLookup m_lookup;
    bool m_detailsLoaded = false;

    std::map<CCompositeImageChoice, QList<QPair<CObjectID, QPair<CObjectID, CObjectID>>>, CCompositeImageChoice::Order> m_pickCache;
    std::unique_ptr<ARRANGEMENT_CACHE> m_arrangementCache;
    std::unique_ptr<ARRANGEMENT> m_mainArrangement;
    std::unique_ptr<ARRANGEMENT> m_memberArrangement;
    std::map<int, std::unique_ptr<ARRANGEMENT>> m_groupArrangements;
    zorImage::TZorFrameSize m_arrangedBlock;
    std::array<CompositeArrangementRequest, 2> m_requests;
    std::array<CObjectIDList, 2> m_subjectOrders;
    int m_partIndex = -1;
    std::map<int, PartRecord> m_parts;

    bool m_preparing = true;
    bool m_prepared = false;
    bool m_prepareFailed = false;
    bool m_perMemberPages = false;
    bool m_hasMainBlock = false;
    int m_currentPage = -1;
    int m_nextFeatured = -1;
    std::optional<CacheKey> m_buildKey;
    int m_pendingPage = -1;
    int m_memberPixelBudget = -1;
    int m_memberHalfPixelBudget = -1;
    QString m_errorText;
};
