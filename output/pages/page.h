// The base of every output page: its document, attached info sources, the image keys it uses,
// an optional image storage, the holders whose images it loads on the engine's request, and its
// share of the document's final-image state.
#pragma once

#include "core/infosource.h"
#include "design/cutmarks.h"
#include "design/designsize.h"
#include "document/documentptr.h"
#include "model/objectid.h"
#include "output/pages/finalimages.h"
#include "output/pages/pageimageref.h"
#include "output/pages/render.h"
#include "output/pages/renderpagecontext.h"
#include "platform/com/unknown.h"
#include "zorimage/imageinterfaces.h"

#include <QByteArray>
#include <QSharedPointer>
#include <QString>
#include <array>
#include <atomic>
#include <list>
#include <map>
#include <memory>
#include <set>

class CDesigns;
class CropScale;
class CMD5;
class RenderDevice;
struct IStorage;

// Render levels of a page's parts.
enum PageRenderLevel : int { RenderScreen = 0, RenderScriptPreview = 1, RenderFinal = 2 };

// Holder modes: where a holder's image comes from.
enum HolderMode : int { HolderObjectForm4 = 0, HolderObjectForm2 = 1, HolderFinalImage = 2 };

class CPage : public CInfoSource {
public:
    using FinalImages = ::FinalImages;
    using FinalImageModeScope = ::FinalImageModeScope;
    using CacheKey = std::array<BYTE, 16>;

    explicit CPage(const DocumentPtr& document = DocumentPtr());
    ~CPage() override;
    CPage(const CPage&) = delete;
    CPage& operator=(const CPage&) = delete;

    virtual CacheKey GetCacheKey();
    virtual std::set<int> GetContentKinds();
    virtual CTypedObjectID GetOwner();
    virtual CTypedObjectID GetPageObject();
    virtual QString GetDescription();
    virtual QString GetErrorText();
    virtual QString GetObjectNumber();
    virtual QString GetObjectTag();
    virtual QString GetUniqueName();
    // What the print targets name a page by with the "unique" file naming; the unique name here.
    virtual QString GetUniqueText();
    // Whether a print target adds the page's owner to its description, unless it hides it.
    virtual bool ShowsOwner();
    virtual bool HidesOwner();
    // Whether a page file printed of the page may be kept in the program's page cache.
    virtual bool IsCacheable();
    virtual QString GetColorCorrections();
    virtual QString GetDesignName();
    virtual QString GetDesignDescription();
    virtual QString GetSizeCode();
    virtual QString GetPriceCode();
    virtual QString GetTypeField();
    virtual QString GetProductKey();
    virtual QString GetOrderKey();
    virtual QString GetOrderItemKey();
    virtual QString GetComponentNumber();
    virtual QString GetCustomerKey();
    virtual bool IsMultiSubject();
    // Whether the page lays several items out on its sheet (composites and item sheets).
    virtual bool IsMultiItem();
    virtual bool IsMemberSelected();
    virtual bool IsWholeGroup();
    virtual int GetPageCount();
    virtual int GetCurrentPage();
    virtual void SetCurrentPage(int index);
    virtual void SelectPageByObject(const CTypedObjectID& object);
    virtual void ClearPageObject();
    virtual void SetPageObject(const CTypedObjectID& object);
    virtual int GetCopies();
    virtual bool IsValid();
    // Every page kind answers these two; the base has no size and no picture.
    virtual DesignSize GetPageSize();
    // The composition of a part (a render level); null when there is none.
    virtual ComPtr<zorImage::IImage> GetImage(int part);
    virtual bool IsFillable();
    virtual void FillItems();
    virtual bool HasRoom();
    virtual bool CanFill();
    virtual bool ProcessNextItem(int* progress = nullptr);
    virtual void ProcessAllItems();
    // Pages built in steps: brings the page up to date without waiting, tells whether steps of
    // ProcessNextItem remain, whether the page's layout is settled, and whether the page shows one
    // member of a group (a group page otherwise).
    virtual void Refresh();
    virtual bool HasPendingItems();
    virtual bool IsArranged();
    virtual bool IsMemberPage();
    bool IsGroupPage() { return !IsMemberPage(); }
    virtual CCutMarks GetCutMarks();
    virtual bool UsesItemLayout();
    virtual int GetDesignVersion();
    virtual void Render(RenderDevice& device, int part, RenderPageContext context);
    virtual std::set<QString> GetOwnReferences();
    virtual std::set<QString> GetReferences();
    virtual void CollectReferences(std::set<QString>& references, std::set<CPage*>& visited);
    virtual void AddInfoSource(const std::shared_ptr<CInfoSource>& source);
    virtual CDesigns* GetDesigns();
    // The page a page-area element of the number, page name and tags shows; none by default.
    virtual std::shared_ptr<CPage> GetPageForArea(std::int32_t number, const QString& name, const InfoSourceParameters& tags);

    // The page's field lookups: the attached sources in order.
    bool GetFieldValue(const InfoSourceParameters& parameters, const QString* category, const QString& name, int flags,
                       VARIANT* value, int kind) override;
    bool FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind) override;
    std::int32_t Query(std::int32_t a, std::int32_t b, std::int32_t c) override;

    void SetImageStorage(IStorage* storage);
    IStorage* GetImageStorage() const { return m_storage.Get(); }
    // The folder final images of holders are written to (empty: none).
    void SetFinalImageFolder(const QString& folder) { m_finalImageFolder = folder; }
    const DocumentPtr& GetDocument() const { return m_document; }
    FinalImages& GetFinalImages() const { return *m_finalImages; }

    // The final image of one image use: background "" the image's own, "-" none, else a job
    // background's name; the object flag matters at level 0 only.
    ComPtr<zorImage::IImage> GetFinalImage(const DocumentPtr& document, const PageImageRef& ref, const QString& background,
                                           int level, bool objectFlag);
    // The picture an image use starts from at the final level.
    ComPtr<zorImage::IBitmap> GetSourceImage(const DocumentPtr& document, const QString& key, int kind);
    // The picture file the user last gave up on (Abort) with its error; the print run reads it
    // when a page fails, to say which picture the page could not be made without.
    struct AbortedPicture {
        QString file;
        HRESULT code = S_OK;
    };
    // Returns the last one and forgets it.
    static AbortedPicture TakeAbortedPicture();
    ComPtr<zorImage::IImage> GetBackgroundImage(const DocumentPtr& document, const QString& background, int level);

    // Page image holder: holders that load their images when the engine asks for them.
    // How a bitmap element places the picture an image's view shows.
    static BitmapPlacement ViewPlacement(const CropScale& view);
    void AttachHolderImage(zorImage::IHolderImage* holder, int mode, const PageImageRef& image, int level);
    // The holder shows the image with its view and use, with its mask and background; an empty
    // image id empties it.
    void FillImageHolder(zorImage::IHolderImage* holder, int mode, const PageImageRef& image);
    void RegisterHolder(zorImage::IHolderImage* holder, int mode, const QString& key, int parameter,
                        const BitmapPlacement& placement, int level);
    void LoadHolderImage(zorImage::IHolderImage* holder, const QString& key, int parameter,
                         const BitmapPlacement& placement, int mode, int level);
    void UnloadHolderImage(zorImage::IHolderImage* holder);
    void DetachHolder(zorImage::IHolderImage* holder);
    bool IsHolderRegistered(IUnknown* holder) const;
    zorImage::IImageAccessEvents& GetImageAccessEventsSink() { return m_sink; }
    // The identity of the bitmap element of a holder's image use.
    static QByteArray HolderImageIdInput(const QString& key, int parameter, const BitmapPlacement& placement, int mode,
                                         int level);
    static GUID HolderImageId(const QString& key, int parameter, const BitmapPlacement& placement, int mode, int level);
    // The image object final-image holders show: by default the source image of the image use.
    virtual ComPtr<zorImage::IBitmap> GetFinalImageObject(const QString& key, int parameter);

    // A details field of the folder or, nearest first, a folder above it: the first that answers
    // with a value wins; a chain that loops is cut where it comes back.
    bool FindFolderChainField(const CObjectID& folder, const QString& name, int flags, VARIANT* value, int kind);

    // Feeding job objects into the MD5 cache keys of page kinds.
    void HashDetails(CMD5& md5, const class CDetailsFields& fields, const class CDetailsValues& values);
    void HashFolder(CMD5& md5, const CObjectID& folder);
    void HashSubject(CMD5& md5, const CObjectID& subject);
    void HashImage(CMD5& md5, const CObjectID& image);
    bool HashFinalImageModes(CMD5& md5);

    // The engine's image-access events for the page's holders.
    class XImageAccessEventsSink final : public zorImage::IImageAccessEvents {
    public:
        explicit XImageAccessEventsSink(CPage& page) : m_page(page) {}
        HRESULT QueryInterface(REFIID iid, void** object) override;
        ULONG AddRef() override;
        ULONG Release() override;
        LONG ImageNeeded(IUnknown* holder) override;
        void ImageReleased(IUnknown* holder) override;
        LONG CanAccess(IUnknown* holder) override;
        void AccessChanged(IUnknown* holder) override;
        LONG FullImageNeeded(IUnknown* holder) override;
        void FullImageReleased(IUnknown* holder) override;

    private:
        LONG Load(IUnknown* holder, bool full);
        void Unload(IUnknown* holder);
        CPage& m_page;
    };

protected:
    std::set<QString> m_ownReferences;
    std::list<std::shared_ptr<CInfoSource>> m_sources;

private:
    struct HolderEntry {
        int mode = 0;
        QString key;
        int parameter = 0;
        BitmapPlacement placement;
        DWORD cookie = 0;
        int level = 0;
        ComPtr<IUnknown> holder;
    };

    DocumentPtr m_document;
    QSharedPointer<FinalImages> m_finalImages;
    ComPtr<IStorage> m_storage;
    QString m_finalImageFolder;
    XImageAccessEventsSink m_sink{*this};
    std::atomic<ULONG> m_comReferences{0};
    std::map<quintptr, HolderEntry> m_holders;
};
