// The base of every image class of the library: identity, size, position, mode, tags, layer
// effects, change events, the drawing pipeline, parsing, the stream header and the error rule.
//
// A class derives from CZorImageBase and gives GetProgID, GetClassID, DrawSelf and CloneSelf;
// it may override GetRotationSupport, AnswersEffectible (IImageEffectible in its map),
// QueryClassInterface (its custom interface), and the stream hooks after the header
// (AcceptsHeaderVersion1, WriteClassData, ReadClassData, AfterLoad).
#pragma once

#include "imagelib/archive.h"
#include "imagelib/tag.h"
#include "platform/com/connectionpoint.h"
#include "platform/com/enumstring.h"
#include "zorimage/imageinterfaces.h"
#include "zorimage/records.h"

#include <functional>
#include <vector>

namespace imagelib {

using zorImage::TZorClip;
using zorImage::TZorFrame;
using zorImage::TZorPosition;
using zorImage::TZorRenderContext;

class CZorRenderDC;

// Objects alive and factory locks: the library may unload when both are zero.
void LockModule();
void UnlockModule();
long ModuleLockCount();

// Sets the thread's error information from a library exception (description its message,
// source the ProgID, interface IImage, help context −1) and answers its HRESULT.
HRESULT SetErrorInfoFromException(const CZorException& e, const QString& progId);

// Clears the thread's error information and answers hr as it is.
HRESULT ClearErrorInfo(HRESULT hr);

// Engine objects the library makes: created, started and asked for their interface; a failing
// creation raises a COM error, a missing interface CZorOleException with E_NOINTERFACE.
ComPtr<zorImage::IImageParseItems> CreateParseItems();
ComPtr<zorImage::IImageParseItem> CreateParseItem();
ComPtr<zorImage::IBitmap> CreateEngineBitmap();
// Whether one of the collection's items holds image (compared by IUnknown).
bool ContainsImage(zorImage::IImageParseItems* items, IUnknown* image);

class CZorImageBase : public RefCounted,
                      public zorImage::IImage3,
                      public zorImage::IImageEvents,
                      public zorImage::IImageFlags,
                      public zorImage::IImageEffectible,
                      public zorImage::IImagePersistStream,
                      public IConnectionPointContainer {
public:
    using EffectList = std::vector<ComPtr<IUnknown>>;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return AddRefImpl(); }
    ULONG Release() override { return ReleaseImpl(); }
    zorImage::IImage* AsImage() { return static_cast<zorImage::IImage3*>(this); }
    IUnknown* AsUnknown() { return static_cast<zorImage::IImage3*>(this); }

    // State.
    GUID GetObjectId() const { return m_id; }
    void SetObjectId(const GUID& id) { m_id = id; }
    zorImage::TZorFrameSize GetSize() const { return m_size; }
    void SetSize(const zorImage::TZorFrameSize& size);
    TZorPosition GetPosition() const { return m_position; }
    void SetPosition(const TZorPosition& position);
    LONG GetMode() const { return m_mode; }
    void SetMode(LONG mode);
    void SetTag(const QString& name, const VARIANT& value);
    const VARIANT& GetTag(const QString& name) const { return m_tags.Lookup(name); }
    void RemoveTagNamed(const QString& name);
    void RemoveAllTagsNow();
    const CTagTable& Tags() const { return m_tags; }
    void SetModified(bool modified) { m_modified = modified; }
    bool IsModified() const { return m_modified; }
    EffectList GetEffects() const { return m_effects; }
    void SetEffects(const EffectList& effects);

    // Class hooks.
    virtual QString GetProgID() const = 0;
    virtual CLSID GetClassID() const = 0;
    // 2: draws quarter turns itself; 4: draws any other turn itself.
    virtual int GetRotationSupport() const { return 0; }
    virtual void ParseSelf(zorImage::IImageParseItems* items, zorImage::IImageParseItem* parent,
                           const TZorRenderContext& context, const TZorFrame& frame, const TZorClip& clip, LONG flags);
    virtual void DrawSelf(CZorRenderDC& dc, const TZorRenderContext& context, const TZorFrame& frame,
                          const TZorClip& clip, LONG flags) = 0;
    virtual ComPtr<zorImage::IImage> CloneSelf() const = 0;
    // Raises this item's change once; a change arriving while it forwards one ends there.
    void OnChildChanged();

    // The pipeline around DrawSelf (effects, bands, offscreen copies, rotation).
    void DrawPipeline(HDC dc, const TZorRenderContext& context, const TZorFrame& frame, const TZorClip& clip,
                      LONG flags);
    bool NeedsLayeredRendering(const TZorRenderContext& context, const TZorFrame& frame, LONG flags);

    // The stream header (written with version 2), and the tags and effects it carries.
    void WriteImageHeader(CZorArchive& archive);
    // Reads into the pending state; nothing reaches the item before CommitLoad.
    struct PendingHeader {
        bool hasId = false;
        GUID id{};
        CTagTable tags;
        zorImage::TZorFrameSize size;
        TZorPosition position;
    };
    void ReadImageHeader(CZorArchive& archive, bool acceptVersion1, PendingHeader* pending);
    // The effects text of the list (class ids and settings joined by ";"), and the list rebuilt
    // from one: only effect classes on the allow-list are created; an entry whose class cannot be
    // made, or whose effect refuses its settings, is dropped.
    QString EffectsText() const;
    void RebuildEffects(const QString& text);

    // IImage
    HRESULT get_Id(GUID* id) override;
    HRESULT get_Frame(zorImage::TZorFrameSize* size) override;
    HRESULT put_Frame(const zorImage::TZorFrameSize* size) override;
    HRESULT get_Position(TZorPosition* position) override;
    HRESULT put_Position(const TZorPosition* position) override;
    HRESULT get_Mode(LONG* mode) override;
    HRESULT put_Mode(LONG mode) override;
    HRESULT Parse(IUnknown* items, IUnknown* parent, const TZorRenderContext* context, const TZorFrame* frame,
                  const TZorClip* clip, LONG flags) override;
    HRESULT Draw(HDC dc, const TZorRenderContext* context, const TZorFrame* frame, const TZorClip* clip,
                 LONG flags) override;
    HRESULT Clone(zorImage::IImage** copy) override;
    HRESULT put_Tag(BSTR name, VARIANT value) override;
    HRESULT get_Tag(BSTR name, VARIANT* value) override;
    HRESULT RemoveTag(BSTR name) override;
    // IImage2
    HRESULT RemoveAllTags() override;
    HRESULT EnumTags(IEnumString** names) override;
    HRESULT DrawIcm(HDC dc, const TZorRenderContext* context, const TZorFrame* frame, const TZorClip* clip, LONG flags,
                    zorImage::IRenderIcmCallback* callback) override;
    // IImage3
    HRESULT put_Id(REFGUID id) override;
    // IImageEvents (the sink)
    HRESULT OnImageChanged(zorImage::IImage* source) override;
    HRESULT OnImageNotify(zorImage::IImage* source) override;
    HRESULT OnImageLoaded(zorImage::IImage* source) override;
    // IImageFlags
    HRESULT get_HasEffects(BOOL* hasEffects) override;
    // IImageEffectible
    HRESULT Add(IUnknown* effect) override;
    HRESULT Insert(LONG index, IUnknown* effect) override;
    HRESULT Remove(LONG index) override;
    HRESULT Swap(LONG a, LONG b) override;
    HRESULT Clear() override;
    HRESULT MoveUp(LONG index) override;
    HRESULT MoveDown(LONG index) override;
    HRESULT MoveToFirst(LONG index) override;
    HRESULT MoveToLast(LONG index) override;
    HRESULT get_Count(LONG* count) override;
    HRESULT get_Item(LONG index, IUnknown** effect) override;
    // IImagePersistStream
    HRESULT GetClassID(CLSID* clsid) override;
    HRESULT IsDirty() override;
    HRESULT Load(IStream* stream) override;
    HRESULT Save(IStream* stream, BOOL clearDirty) override;
    HRESULT GetSizeMax(ULARGE_INTEGER* size) override;
    // IConnectionPointContainer
    HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) override;
    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;

    // Runs body under the error rule of interface methods: library exceptions with rich error
    // information, COM errors with theirs, anything else E_UNEXPECTED.
    HRESULT Guarded(const std::function<HRESULT()>& body);

protected:
    CZorImageBase();
    // A clone: a new id, the rest copied, the same effect objects.
    CZorImageBase(const CZorImageBase& from);
    ~CZorImageBase() override;

    virtual bool AnswersEffectible() const { return false; }
    virtual HRESULT QueryClassInterface(REFIID, void**) { return E_NOINTERFACE; }
    virtual bool AcceptsHeaderVersion1() const { return false; }
    // The stream's first word; a stream whose first high byte is this one's carries the id.
    virtual WORD HeaderSchema() const { return 0x0200; }
    virtual void WriteClassData(CZorArchive&) {}
    // Reads the class's data after the header; the answer commits it to the object.
    virtual std::function<void()> ReadClassData(CZorArchive&) { return {}; }
    // After a load was committed (before the loaded event).
    virtual void AfterLoad() {}

    void RaiseChanged();
    void RaiseLoaded();

private:
    void Deliver(HRESULT (zorImage::IImageEvents::*event)(zorImage::IImage*));
    // A change raised by a setter whose method has no error rule: delivery errors are dropped.
    void RaiseChangedQuietly();
    void CheckIndex(LONG index, LONG limit) const;
    // The effects' passes: before builds the coverage mask.
    void EffectsBefore(HDC dc, const TZorRenderContext& context, const TZorFrame& frame, const TZorClip& clip,
                       LONG flags, ComPtr<zorImage::IBitmap>& mask);
    void EffectsAfter(HDC dc, const TZorRenderContext& context, const TZorFrame& frame, LONG flags,
                      zorImage::IBitmap* mask);
    HRESULT PersistGuarded(const std::function<HRESULT()>& body);

    GUID m_id{};
    zorImage::TZorFrameSize m_size{zorImage::Parent, 1.0, 1.0, 0.0};
    TZorPosition m_position{zorImage::Parent, 0.5, 0.5};
    LONG m_mode = 2;
    CTagTable m_tags;
    EffectList m_effects;
    bool m_modified = false;
    bool m_eventGuard = false;
    ConnectionList m_events;
};

} // namespace imagelib
