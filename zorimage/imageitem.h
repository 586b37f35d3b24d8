// The base every engine item class derives from: identity, size, position, mode, tags, layer
// effects, change events, the drawing pipeline and the stored form.
//
// How a class plugs in:
//   class MyImage final : public ImageItemOf<IMyInterface, ...> { ... };
// ImageItemOf answers IUnknown for the listed interfaces and the base's own (IImage, IImage2,
// IImage3, IImagePersist, IImagePersistStream, IImageFlags, IImageEffectible, IImageEvents,
// IConnectionPointContainer). The class overrides:
//   ClassId, SourceName                  its class id and the source of its error information;
//   DrawSelf                             its content, in device pixels of the render context (the
//                                        base has set clip, colour and, unless RotationSupport
//                                        says the class turns itself, the rotation);
//   RotationSupport                      2: draws quarter turns itself, 4: any other turn;
//   NewItem, CopySelf                    a default object of the class, and its own fields copied
//                                        from another (Clone: a deep copy; Take: adopting what a
//                                        Load read into a temporary item);
//   SaveSelf, LoadSelf                   its own fields after the base's in the stored form;
//                                        LoadSelf reads into a fresh item, never into a live one;
//   ParseSelf (optional)                 adds parse items; the base adds one for the item;
//   DrawsChildren (optional)             a container hands the colour callback on to its children.
// It calls SetModified and RaiseChanged after its own setters, and Fail for failures.
#pragma once

#include "platform/com/connectionpoint.h"
#include "platform/com/persiststream.h"
#include "zorimage/imageinterfaces.h"
#include "zorimage/itemstream.h"
#include "zorimage/records.h"

#include <QString>
#include <map>
#include <memory>
#include <vector>

namespace zorImage {

// The class hooks every concrete item declares alike (its class id and source name, a new empty
// item of its class, and copying, saving and loading its own part), in the item's class:
// ZORIMAGE_ITEM_HOOKS; its drawing and the optional hooks are declared beside it.
#define ZORIMAGE_ITEM_HOOKS                                                                                          \
    const CLSID& ClassId() const override;                                                                           \
    QString SourceName() const override;                                                                             \
    ComPtr<ImageItem> NewItem() const override;                                                                      \
    HRESULT CopySelf(ImageItem& from, CopyKind kind) override;                                                       \
    HRESULT SaveSelf(ItemWriter& out) override;                                                                      \
    HRESULT LoadSelf(ItemReader& in) override

// Answers the engine item behind an interface; only engine code asks for it.
extern const IID IID_IZorImageItem;

class ImageItem : public RefCounted,
                  public IImage3,
                  public IImagePersistStream,
                  public IPersistStream,
                  public IImageFlags,
                  public IImageEvents,
                  public IConnectionPointContainer {
public:
    enum class CopyKind { Clone, Take };

    // The engine item behind any interface of one (null for other objects); no reference added.
    static ImageItem* FromUnknown(IUnknown* object);

    IImage* AsImage() { return static_cast<IImage3*>(this); }
    IUnknown* AsUnknown() { return static_cast<IImage3*>(this); }

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return AddRefImpl(); }
    ULONG Release() override { return ReleaseImpl(); }

    // State, for engine code.
    const GUID& ObjectId() const;
    const TZorFrameSize& Size() const;
    const TZorPosition& Position() const;
    LONG Mode() const;
    std::vector<ComPtr<IUnknown>> Effects() const;
    bool Modified() const;

    // IImage
    HRESULT get_Id(GUID* id) override;
    HRESULT get_Frame(TZorFrameSize* size) override;
    HRESULT put_Frame(const TZorFrameSize* size) override;
    HRESULT get_Position(TZorPosition* position) override;
    HRESULT put_Position(const TZorPosition* position) override;
    HRESULT get_Mode(LONG* mode) override;
    HRESULT put_Mode(LONG mode) override;
    HRESULT Parse(IUnknown* items, IUnknown* parent, const TZorRenderContext* context, const TZorFrame* frame,
                  const TZorClip* clip, LONG flags) override;
    HRESULT Draw(HDC dc, const TZorRenderContext* context, const TZorFrame* frame, const TZorClip* clip,
                 LONG flags) override;
    HRESULT Clone(IImage** copy) override;
    HRESULT put_Tag(BSTR name, VARIANT value) override;
    HRESULT get_Tag(BSTR name, VARIANT* value) override;
    HRESULT RemoveTag(BSTR name) override;
    // IImage2
    HRESULT RemoveAllTags() override;
    HRESULT EnumTags(IEnumString** names) override;
    HRESULT DrawIcm(HDC dc, const TZorRenderContext* context, const TZorFrame* frame, const TZorClip* clip, LONG flags,
                    IRenderIcmCallback* callback) override;
    // IImage3
    HRESULT put_Id(REFGUID id) override;
    // IImagePersistStream and IPersistStream (the same slots)
    HRESULT GetClassID(CLSID* clsid) override;
    HRESULT IsDirty() override;
    HRESULT Load(IStream* stream) override;
    HRESULT Save(IStream* stream, BOOL clearDirty) override;
    HRESULT GetSizeMax(ULARGE_INTEGER* size) override;
    // IImageFlags
    HRESULT get_HasEffects(BOOL* hasEffects) override;
    // IImageEvents: a change of an item this one listens to is a change of this one.
    HRESULT OnImageChanged(IImage* source) override;
    HRESULT OnImageNotify(IImage* source) override;
    HRESULT OnImageLoaded(IImage* source) override;
    // IConnectionPointContainer
    HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) override;
    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;

    // The whole stored record of the item (what Save writes).
    HRESULT SaveRecord(QByteArray* record);
    // A new item of the same class with the same content (children cloned, new ids for all).
    HRESULT CloneItem(ComPtr<ImageItem>& copy);
    // The drawing pipeline with an optional colour callback (DrawIcm's).
    HRESULT DrawPipeline(HDC dc, const TZorRenderContext& context, const TZorFrame& frame, const TZorClip& clip,
                         LONG flags, IRenderIcmCallback* icm);

    // Whether the item, or what its layer effects draw around it, can show within the context's
    // device rectangle (an effect of another maker may draw anywhere).
    bool ShowsWithin(HDC dc, const TZorRenderContext& context, const TZorFrame& frame, LONG flags) const;

    // Change events to the listeners.
    void RaiseChanged();
    void RaiseLoaded();
    // Listening to another item's changes (a container to its children); the cookie undoes it.
    DWORD Listen(IUnknown* source);
    void Unlisten(IUnknown* source, DWORD cookie);

protected:
    ImageItem();
    ~ImageItem() override;

    // Class hooks (see the top of the file).
    virtual const CLSID& ClassId() const = 0;
    virtual QString SourceName() const = 0;
    virtual int RotationSupport() const { return 0; }
    virtual bool DrawsChildren() const { return false; }
    virtual HRESULT DrawSelf(HDC dc, const TZorRenderContext& context, const TZorFrame& frame, const TZorClip& clip,
                             LONG flags, IRenderIcmCallback* icm) = 0;
    virtual HRESULT ParseSelf(IImageParseItems* items, IImageParseItem* parent, const TZorRenderContext& context,
                              const TZorFrame& frame, const TZorClip& clip, LONG flags);
    virtual ComPtr<ImageItem> NewItem() const = 0;
    virtual HRESULT CopySelf(ImageItem& from, CopyKind kind) = 0;
    virtual HRESULT SaveSelf(ItemWriter& out) = 0;
    virtual HRESULT LoadSelf(ItemReader& in) = 0;
    // Further interfaces of the class beyond ImageItemOf's list.
    virtual HRESULT QueryItemInterface(REFIID iid, void** object);
    // Further outgoing interfaces (null for none).
    virtual ConnectionList* FindConnections(REFIID iid);

    // Adds one parse item for this item with the parent, frame and clip given; answers it.
    HRESULT AddParseItem(IImageParseItems* items, IImageParseItem* parent, const TZorRenderContext& context,
                         const TZorFrame& frame, const TZorClip& clip, ComPtr<IImageParseItem>& added);
    // Called by LoadSelf before it refuses a record: what is wrong with it, for the load's message.
    void SetLoadProblem(const QString& problem);
    // Reports a failure with the thread's error information (source SourceName()).
    HRESULT Fail(HRESULT hr, REFIID iid, const QString& text) const;
    void SetModified(bool modified = true);
    // What every setter does after its own change: the item needs saving and listeners hear of it.
    void Changed()
    {
        SetModified();
        RaiseChanged();
    }

private:
    class EffectsPart;
    class ForwardSink;
    struct Private;
    HRESULT CopyBaseFrom(const ImageItem& from, CopyKind kind);
    HRESULT EffectsPass(HDC dc, const TZorRenderContext& context, const TZorFrame& frame, const TZorClip& clip,
                        LONG flags, bool before, ComPtr<IBitmap>& coverage);
    std::unique_ptr<Private> d;
};

// The IUnknown of an item class answering the base's interfaces and Extra's.
template <typename... Extra>
class ImageItemOf : public ImageItem, public Extra... {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override { return ImageItem::QueryInterface(iid, object); }
    ULONG AddRef() override { return ImageItem::AddRef(); }
    ULONG Release() override { return ImageItem::Release(); }

protected:
    HRESULT QueryItemInterface(REFIID iid, void** object) override
    {
        if ((... || Match<Extra>(iid, object)))
            return S_OK;
        return QueryMoreInterface(iid, object);
    }
    // Interfaces not in Extra (their bases, say).
    virtual HRESULT QueryMoreInterface(REFIID, void**) { return E_NOINTERFACE; }

private:
    template <typename I> bool Match(REFIID iid, void** object)
    {
        if (iid != InterfaceId<I>::get())
            return false;
        *object = static_cast<I*>(this);
        return true;
    }
};

} // namespace zorImage
