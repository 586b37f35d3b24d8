// The item base: state, tags, effects, events, the drawing pipeline and the stored form.
#include "zorimage/imageitem.h"

#include "platform/com/activation.h"
#include "platform/com/bstr.h"
#include "platform/com/enumstring.h"
#include "platform/gdi/gdi.h"
#include "zorimage/bitmap.h"
#include "zorimage/engine.h"
#include "zorimage/effectinterfaces.h"
#include "zorimage/errors.h"
#include "zorimage/itemclasses.h"
#include "zorimage/layereffect.h"
#include "zorimage/parseitems.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <exception>

namespace zorImage {

namespace {

// A tag value owned by the table.
struct TagValue {
    // The table holds its own copy: VariantCopy duplicates a string and takes a reference on an
    // interface, so the caller may clear its VARIANT straight after put_Tag.
    VARIANT v;
    TagValue() { VariantInit(&v); }
    explicit TagValue(const VARIANT& from)
    {
        // VariantCopy clears its destination before writing, so v must be a valid empty VARIANT
        // first; otherwise random bytes could be freed as a string or an interface.
        VariantInit(&v);
        VariantCopy(&v, &from);
    }
    TagValue(const TagValue& o) : TagValue(o.v) {}
    TagValue& operator=(const TagValue& o)
    {
        // Without this test a self-assignment would clear the value and then copy the emptied one
        // back.
        if (this != &o) {
            VariantClear(&v);
            VariantCopy(&v, &o.v);
        }
        return *this;
    }
    ~TagValue() { VariantClear(&v); }
};

// Written first in the base part by SaveRecord and compared for equality in Load. Raising it makes
// records stored under the earlier number unreadable unless Load is taught to accept them too.
constexpr quint16 kBaseVersion = 1;

QString Name(BSTR name) { return BstrToQString(name); }

// The words a lab reads for an element's kind and a layer effect, as the designer's menus name
// them; an unknown one keeps its own name.
QString ElementKindWords(const QString& source)
{
    // Matched exactly against SourceName, and used only for the wording of the load notice; error
    // messages keep the raw source name.
    static const std::pair<const char*, const char*> kinds[] = {
        {"zorImage.HolderImage", "hole"},         {"zorImage.BitmapImage", "image"},
        {"zorImage.GraphicImage", "graphic"},     {"zorImage.TextImage", "text"},
        {"zorImage.CurvedTextImage", "curved text"}, {"zorImage.BarcodeImage", "barcode"},
        {"zorImage.Barcode2DImage", "2D barcode"}, {"zorImage.LabeledImage", "labeled image"},
        {"zorImage.PageImage", "page"},           {"zorImage.CompositeImage", "composition"},
    };
    for (const auto& kind : kinds)
        if (source == QLatin1String(kind.first))
            return QString::fromLatin1(kind.second);
    return source;
}


} // namespace

// The item's effect list, offered as an interface of its own but living inside the item. It holds
// a plain pointer to its owner because it is a member of the owner's private data and cannot
// outlive it. List edits go through SetModified and raise no event here.
class ImageItem::EffectsPart final : public IImageEffectible {
public:
    explicit EffectsPart(ImageItem* owner) : m_owner(owner) {}
    // All three IUnknown methods go to the owner, so a client holding this interface keeps the
    // whole item alive and can query back to IImage, as COM identity requires.
    HRESULT QueryInterface(REFIID iid, void** object) override { return m_owner->QueryInterface(iid, object); }
    ULONG AddRef() override { return m_owner->AddRef(); }
    ULONG Release() override { return m_owner->Release(); }

    HRESULT Add(IUnknown* effect) override
    {
        // The pointer is stored unchecked, null or not an effect included. That is why the code
        // that walks the list tests each entry for null and for IImageEffect before using it.
        list.emplace_back(effect);
        m_owner->SetModified();
        return S_OK;
    }
    HRESULT Insert(LONG index, IUnknown* effect) override
    {
        // The index must name an existing entry, so inserting at the end, or into an empty list,
        // is refused; Add is the way to append.
        if (!Valid(index))
            return Bad(index);
        list.insert(list.begin() + index, ComPtr<IUnknown>(effect));
        m_owner->SetModified();
        return S_OK;
    }
    HRESULT Remove(LONG index) override
    {
        if (!Valid(index))
            return Bad(index);
        list.erase(list.begin() + index);
        m_owner->SetModified();
        return S_OK;
    }
    HRESULT Swap(LONG a, LONG b) override
    {
        if (!Valid(a))
            return Bad(a);
        if (!Valid(b))
            return Bad(b);
        // Swapping an entry with itself succeeds without marking the item modified.
        if (a != b) {
            std::swap(list[size_t(a)], list[size_t(b)]);
            m_owner->SetModified();
        }
        return S_OK;
    }
    HRESULT Clear() override
    {
        // Clearing an already empty list is no change, so the modified flag stays as it was.
        if (!list.empty()) {
            list.clear();
            m_owner->SetModified();
        }
        return S_OK;
    }
    HRESULT MoveUp(LONG index) override
    {
        // The first entry has nowhere to go, so index 0 is reported as an error rather than
        // ignored.
        if (index < 1 || !Valid(index))
            return Bad(index);
        return Swap(index, index - 1);
    }
    HRESULT MoveDown(LONG index) override
    {
        // The second test runs only when the first has passed, so index + 1 is computed for a real
        // entry. The last entry fails it and is refused.
        if (!Valid(index) || !Valid(index + 1))
            return Bad(index);
        return Swap(index, index + 1);
    }
    HRESULT MoveToFirst(LONG index) override
    {
        if (index < 1 || !Valid(index))
            return Bad(index);
        // The local reference keeps the effect alive between the erase and the insert. With A, B,
        // C and index 2 the result is C, A, B: the others keep their order, unlike a swap.
        ComPtr<IUnknown> moved = list[size_t(index)];
        list.erase(list.begin() + index);
        list.insert(list.begin(), moved);
        m_owner->SetModified();
        return S_OK;
    }
    HRESULT MoveToLast(LONG index) override
    {
        if (!Valid(index) || !Valid(index + 1))
            return Bad(index);
        // The same rotation the other way: A, B, C with index 0 becomes B, C, A.
        ComPtr<IUnknown> moved = list[size_t(index)];
        list.erase(list.begin() + index);
        list.push_back(moved);
        m_owner->SetModified();
        return S_OK;
    }
    HRESULT get_Count(LONG* count) override
    {
        if (!count)
            return m_owner->Fail(E_POINTER, IID_IImageEffectible, QStringLiteral("a result pointer is null"));
        *count = LONG(list.size());
        return S_OK;
    }
    HRESULT get_Item(LONG index, IUnknown** effect) override
    {
        if (!effect)
            return m_owner->Fail(E_POINTER, IID_IImageEffectible, QStringLiteral("a result pointer is null"));
        *effect = nullptr;
        if (!Valid(index))
            return Bad(index);
        *effect = list[size_t(index)].Get();
        // The caller receives its own reference and must release it. An entry stored as null gives
        // S_OK with a null result.
        if (*effect)
            (*effect)->AddRef();
        return S_OK;
    }

    // Public so that the item can read, copy and fill it directly; such access bypasses
    // SetModified.
    std::vector<ComPtr<IUnknown>> list;

private:
    bool Valid(LONG index) const { return index >= 0 && size_t(index) < list.size(); }
    HRESULT Bad(LONG index) const
    {
        return m_owner->Fail(E_INVALIDARG, IID_IImageEffectible,
                             QStringLiteral("effect %1 is not in the list of %2").arg(index).arg(list.size()));
    }
    ImageItem* m_owner;
};

// Listens for a source on behalf of an item without keeping the item alive.
class ImageItem::ForwardSink final : public ComObject<IImageEvents> {
public:
    explicit ForwardSink(ImageItem* listener) : owner(listener) {}
    // Once owner is null the call is accepted and dropped, so a source that still holds this sink
    // cannot reach a destroyed item.
    HRESULT OnImageChanged(IImage* source) override { return owner ? owner->OnImageChanged(source) : S_OK; }
    // Only changes travel upwards; notifications and loads of a source end here.
    HRESULT OnImageNotify(IImage*) override { return S_OK; }
    HRESULT OnImageLoaded(IImage*) override { return S_OK; }
    // Not a counted reference. The item sets it to null before it unadvises, in its destructor and
    // in Unlisten.
    ImageItem* owner;
};

struct ImageItem::Private {
    explicit Private(ImageItem* owner) : events(owner->AsUnknown(), IID_IImageEvents), effects(owner) {}
    GUID id = GUID_NULL;
    // A new item's size and position are both expressed in Parent units, so they follow the frame
    // of whatever holds the item until a caller sets others.
    TZorFrameSize size{Parent, 1, 1, 0};
    TZorPosition position{Parent, 0.5, 0.5};
    LONG mode = 2;
    // Ordered by name, so EnumTags lists and SaveRecord writes the tags in the same order whatever
    // the order they were set in.
    std::map<QString, TagValue> tags;
    bool modified = false;
    // Set while OnImageChanged is passing an event on; it breaks loops between items that listen
    // to each other.
    bool forwarding = false;
    // Why LoadSelf refused the record, when it can say more than that it is damaged.
    QString loadProblem;
    ConnectionList events;
    EffectsPart effects;
    // One subscription to a source. The connection point is held so that Unadvise can still be
    // called when the item goes, and the sink so that its owner pointer can be cleared.
    struct Listening {
        ComPtr<IConnectionPoint> point;
        DWORD cookie;
        ComPtr<ForwardSink> sink;
    };
    std::vector<Listening> listening;
};

ImageItem::ImageItem() : d(std::make_unique<Private>(this))
{
    // Each new item starts with a fresh id. A clone keeps the one made here, while Load replaces
    // it with the stored id.
    CoCreateGuid(&d->id);
}

ImageItem::~ImageItem()
{
    // The sinks are separate counted objects and may outlive this item, so each is cut off from it
    // before the source is told to let go.
    for (auto& l : d->listening) {
        l.sink->owner = nullptr;
        l.point->Unadvise(l.cookie);
    }
}

// Tells whether a COM object is an ImageItem of this library and gives its C++ pointer, or null
// for a null or foreign object.
ImageItem* ImageItem::FromUnknown(IUnknown* object)
{
    if (!object)
        return nullptr;
    void* item = nullptr;
    if (FAILED(object->QueryInterface(IID_IZorImageItem, &item)) || !item)
        return nullptr;
    // The cast from void is valid only because QueryInterface stores the plain ImageItem pointer
    // for this IID; storing a pointer to one of the interface bases there would break it.
    auto* found = static_cast<ImageItem*>(item);
    // The reference is given back at once, so the result is borrowed: the caller must keep its own
    // reference to the object while using it.
    found->Release();
    return found;
}

HRESULT ImageItem::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // IUnknown must give the same pointer at each query, since COM clients compare it to tell
    // objects apart. The item has several interface bases, so it is fixed to the IImage3 one.
    if (iid == IID_IUnknown || iid == IID_IImage || iid == IID_IImage2 || iid == IID_IImage3)
        *object = static_cast<IImage3*>(this);
    else if (iid == IID_IImagePersist || iid == IID_IImagePersistStream)
        *object = static_cast<IImagePersistStream*>(this);
    else if (iid == IID_IPersist || iid == IID_IPersistStream)
        *object = static_cast<IPersistStream*>(this);
    else if (iid == IID_IImageFlags)
        *object = static_cast<IImageFlags*>(this);
    else if (iid == IID_IImageEffectible)
        *object = static_cast<IImageEffectible*>(&d->effects);
    else if (iid == IID_IImageEvents)
        *object = static_cast<IImageEvents*>(this);
    else if (iid == IID_IConnectionPointContainer)
        *object = static_cast<IConnectionPointContainer*>(this);
    else if (iid == IID_IZorImageItem)
        *object = this;
    else {
        // Derived classes add their interfaces here. The AddRef below counts for them as well, so
        // an override stores the pointer without taking a reference of its own.
        const HRESULT hr = QueryItemInterface(iid, object);
        if (FAILED(hr)) {
            *object = nullptr;
            return hr;
        }
    }
    AddRef();
    return S_OK;
}

// The defaults for classes that add nothing: no further interfaces, and below no further event
// interfaces.
HRESULT ImageItem::QueryItemInterface(REFIID, void**) { return E_NOINTERFACE; }
ConnectionList* ImageItem::FindConnections(REFIID) { return nullptr; }

const GUID& ImageItem::ObjectId() const { return d->id; }
const TZorFrameSize& ImageItem::Size() const { return d->size; }
const TZorPosition& ImageItem::Position() const { return d->position; }
LONG ImageItem::Mode() const { return d->mode; }
// Returns a copy of the list, so a caller can walk it while the item's own list changes; the
// effects in it are the same objects.
std::vector<ComPtr<IUnknown>> ImageItem::Effects() const { return d->effects.list; }
bool ImageItem::Modified() const { return d->modified; }
void ImageItem::SetModified(bool modified) { d->modified = modified; }

HRESULT ImageItem::Fail(HRESULT hr, REFIID iid, const QString& text) const
{
    return ReportFailure(hr, iid, SourceName(), text);
}

// Leaves the calling method when a result pointer is null. It needs a member that returns HRESULT,
// and since it ends in an open if, the semicolon comes from the place of use.
#define ZI_OUT(p, iid)                                                                                               \
    if (!(p))                                                                                                        \
    return Fail(E_POINTER, iid, QStringLiteral("a result pointer is null"))
// The counterpart for required input pointers, with its own message.
#define ZI_IN(p, iid)                                                                                                \
    if (!(p))                                                                                                        \
    return Fail(E_POINTER, iid, QStringLiteral("no value was given"))

HRESULT ImageItem::get_Id(GUID* id)
{
    ZI_OUT(id, IID_IImage);
    *id = d->id;
    return S_OK;
}
HRESULT ImageItem::get_Frame(TZorFrameSize* size)
{
    ZI_OUT(size, IID_IImage);
    *size = d->size;
    return S_OK;
}
HRESULT ImageItem::put_Frame(const TZorFrameSize* size)
{
    ZI_IN(size, IID_IImage);
    // The units are taken as given. If they turn out not to fit, this shows only later, when Parse
    // or DrawPipeline catches a zorimage_exception and returns E_UNEXPECTED.
    d->size = *size;
    Changed();
    return S_OK;
}
HRESULT ImageItem::get_Position(TZorPosition* position)
{
    ZI_OUT(position, IID_IImage);
    *position = d->position;
    return S_OK;
}
HRESULT ImageItem::put_Position(const TZorPosition* position)
{
    ZI_IN(position, IID_IImage);
    d->position = *position;
    Changed();
    return S_OK;
}
HRESULT ImageItem::get_Mode(LONG* mode)
{
    ZI_OUT(mode, IID_IImage);
    *mode = d->mode;
    return S_OK;
}
HRESULT ImageItem::put_Mode(LONG mode)
{
    d->mode = mode;
    Changed();
    return S_OK;
}

HRESULT ImageItem::put_Tag(BSTR name, VARIANT value)
{
    // Replaces the value under an existing name. An empty VARIANT is stored like any other value
    // and does not remove the tag, so EnumTags still lists the name.
    d->tags[Name(name)] = TagValue(value);
    Changed();
    return S_OK;
}
HRESULT ImageItem::get_Tag(BSTR name, VARIANT* value)
{
    ZI_OUT(value, IID_IImage);
    // The result is treated as uninitialised memory: whatever it held is overwritten, not freed,
    // as is usual for an out parameter.
    VariantInit(value);
    const auto found = d->tags.find(Name(name));
    // An unknown name is no error: the caller gets S_OK and an empty VARIANT, which looks the same
    // as a tag stored empty.
    return found == d->tags.end() ? S_OK : VariantCopy(value, &found->second.v);
}
HRESULT ImageItem::RemoveTag(BSTR name)
{
    // Removing a name that is not there erases nothing, yet still counts as a change.
    d->tags.erase(Name(name));
    Changed();
    return S_OK;
}
HRESULT ImageItem::RemoveAllTags()
{
    d->tags.clear();
    Changed();
    return S_OK;
}
HRESULT ImageItem::EnumTags(IEnumString** names)
{
    ZI_OUT(names, IID_IImage2);
    // The names are copied out first, so setting or removing tags during an enumeration does not
    // disturb it.
    QStringList list;
    for (const auto& t : d->tags)
        list << t.first;
    return CreateStringEnumerator(list, names);
}
HRESULT ImageItem::put_Id(REFGUID id)
{
    d->id = id;
    RaiseChanged();
    return S_OK;
}

HRESULT ImageItem::get_HasEffects(BOOL* hasEffects)
{
    ZI_OUT(hasEffects, IID_IImageFlags);
    *hasEffects = d->effects.list.empty() ? FALSE : TRUE;
    return S_OK;
}

// Events.

void ImageItem::RaiseChanged()
{
    // Listeners are given this item as the source, also when the change began in an item nested
    // within it.
    for (const auto& sink : d->events.Sinks<IImageEvents>())
        sink->OnImageChanged(AsImage());
}

void ImageItem::RaiseLoaded()
{
    for (const auto& sink : d->events.Sinks<IImageEvents>())
        sink->OnImageLoaded(AsImage());
}

HRESULT ImageItem::OnImageChanged(IImage*)
{
    // If A listens to B and B to A, a change in B reaches A, goes back to B and from there to A
    // again; this second arrival finds the flag set and stops, instead of recursing without end.
    if (d->forwarding)
        return S_OK;
    d->forwarding = true;
    RaiseChanged();
    d->forwarding = false;
    return S_OK;
}
HRESULT ImageItem::OnImageNotify(IImage*) { return S_OK; }
HRESULT ImageItem::OnImageLoaded(IImage*) { return S_OK; }

// Connection points cannot be listed; a client has to ask FindConnectionPoint for the event
// interface it wants.
HRESULT ImageItem::EnumConnectionPoints(IEnumConnectionPoints**) { return E_NOTIMPL; }

HRESULT ImageItem::FindConnectionPoint(REFIID iid, IConnectionPoint** point)
{
    ZI_OUT(point, IID_IConnectionPointContainer);
    *point = nullptr;
    if (iid == IID_IImageEvents)
        return d->events.GetPoint(this, point);
    // The item's own events come first, then any that a derived class offers through
    // FindConnections.
    if (ConnectionList* more = FindConnections(iid))
        return more->GetPoint(this, point);
    return CONNECT_E_NOCONNECTION;
}

// Subscribes this item to another object's changes. Zero means that nothing was set up, because
// the source is null, offers no image events or refused the sink.
DWORD ImageItem::Listen(IUnknown* source)
{
    ComPtr<IConnectionPointContainer> container;
    if (!source
        || FAILED(source->QueryInterface(IID_IConnectionPointContainer,
                                         reinterpret_cast<void**>(container.ReleaseAndGetAddressOf()))))
        return 0;
    ComPtr<IConnectionPoint> point;
    if (FAILED(container->FindConnectionPoint(IID_IImageEvents, point.ReleaseAndGetAddressOf())) || !point)
        return 0;
    // The source gets this small object rather than the item itself. Were the item advised
    // directly, the source would hold a reference to it, and an item that owns its source could
    // never be freed.
    auto sink = MakeCom<ForwardSink>(this);
    DWORD cookie = 0;
    if (FAILED(point->Advise(static_cast<IImageEvents*>(sink.Get()), &cookie)))
        return 0;
    d->listening.push_back({point, cookie, sink});
    return cookie;
}

void ImageItem::Unlisten(IUnknown*, DWORD cookie)
{
    for (auto it = d->listening.begin(); it != d->listening.end(); ++it) {
        if (it->cookie == cookie) {
            // Cut off first, so an event sent while the point is letting go no longer reaches the
            // item.
            it->sink->owner = nullptr;
            it->point->Unadvise(cookie);
            d->listening.erase(it);
            // The erase has made the iterator invalid, so the loop must not go on.
            return;
        }
    }
}

// Parsing.

HRESULT ImageItem::AddParseItem(IImageParseItems* items, IImageParseItem* parent, const TZorRenderContext& context,
                                const TZorFrame& frame, const TZorClip& clip, ComPtr<IImageParseItem>& added)
{
    // Builds the record of one item on the page: its frame, clip and position, each as given and
    // in device pixels, with the context they were computed for.
    auto item = MakeCom<ImageParseItem>();
    item->put_Parent(parent);
    item->put_Image(AsImage());
    item->put_Frame(&frame);
    item->put_ParseFrame(&clip);
    const TZorFrame device = FrameToDevice(context, frame);
    item->put_DeviceFrame(&device);
    const TZorClip deviceClip = ClipToDevice(context, clip);
    item->put_DeviceParseFrame(&deviceClip);
    // The fallback position is the cx and cy of the device frame. It stays when the frame is
    // itself in Parent units, for then there is no outer measure to place the item's own position
    // in.
    TZorPosition placed{Raw0, device.cx, device.cy};
    if (frame.units != Parent) {
        // Otherwise the item's position is first resolved against the frame and then converted to
        // device pixels.
        const TZorFrame at = ChildPosition(frame, d->position);
        const TZorFrame p = PointToDevice(context, at.units, at.cx, at.cy);
        placed = TZorPosition{Raw0, p.cx, p.cy};
    }
    item->put_DevicePosition(&placed);
    item->SetContext(context);
    // Without a collection the parse item is still made and handed back through added, which is
    // set only on success.
    if (items) {
        const HRESULT hr = items->Add(item.Get());
        if (FAILED(hr))
            return hr;
    }
    added = ComPtr<IImageParseItem>(item.Get());
    return S_OK;
}

// The default for an item without children: one parse item for itself, with the flags ignored.
HRESULT ImageItem::ParseSelf(IImageParseItems* items, IImageParseItem* parent, const TZorRenderContext& context,
                             const TZorFrame& frame, const TZorClip& clip, LONG)
{
    ComPtr<IImageParseItem> added;
    return AddParseItem(items, parent, context, frame, clip, added);
}

namespace {

// Whether a collection holds a parse item of the item (items of other classes included).
bool HoldsItemOf(IImageParseItems* items, const ImageItem* self)
{
    LONG count = 0;
    if (FAILED(items->get_Count(&count)))
        return false;
    for (LONG i = 0; i < count; ++i) {
        VARIANT index;
        VariantInit(&index);
        index.vt = VT_I4;
        index.lVal = i;
        ComPtr<IUnknown> entry;
        // An entry that cannot be read, or is no parse item, is passed over rather than ending the
        // search.
        if (FAILED(items->Item(index, entry.ReleaseAndGetAddressOf())) || !entry)
            continue;
        ComPtr<IImageParseItem> item = entry.As<IImageParseItem>();
        ComPtr<IImage> image;
        // FromUnknown gives null for images of other classes, and null never equals self, so
        // foreign entries simply do not match.
        if (item && SUCCEEDED(item->get_Image(image.ReleaseAndGetAddressOf())) && image
            && ImageItem::FromUnknown(image.Get()) == self)
            return true;
    }
    return false;
}

} // namespace

HRESULT ImageItem::Parse(IUnknown* items, IUnknown* parent, const TZorRenderContext* context, const TZorFrame* frame,
                         const TZorClip* clip, LONG flags)
{
    ZI_IN(context, IID_IImage);
    ZI_IN(frame, IID_IImage);
    ComPtr<IImageParseItems> list;
    if (items) {
        const HRESULT hr = items->QueryInterface(IID_IImageParseItems, reinterpret_cast<void**>(list.ReleaseAndGetAddressOf()));
        // An object that lacks the interface is treated as if none had been passed, and parsing
        // goes on without a list; any other failure is reported. The parent below is handled the
        // same way.
        if (FAILED(hr) && hr != E_NOINTERFACE)
            return Fail(hr, IID_IImage, QStringLiteral("the parse items cannot be reached"));
    }
    ComPtr<IImageParseItem> parentItem;
    if (parent) {
        const HRESULT hr = parent->QueryInterface(IID_IImageParseItem, reinterpret_cast<void**>(parentItem.ReleaseAndGetAddressOf()));
        if (FAILED(hr) && hr != E_NOINTERFACE)
            return Fail(hr, IID_IImage, QStringLiteral("the parent parse item cannot be reached"));
    }
    // With this flag an item already in the list adds nothing and reports success. The check walks
    // the whole list, so it costs time in proportion to its length.
    if ((flags & kParseOnce) && list && HoldsItemOf(list.Get(), this))
        return S_OK;
    const TZorClip noClip;
    // C++ exceptions must not cross a COM method, so the two kinds expected from the geometry and
    // from allocation become result codes here.
    try {
        return ParseSelf(list.Get(), parentItem.Get(), *context, *frame, clip ? *clip : noClip, flags);
    } catch (const zorimage_exception&) {
        return Fail(E_UNEXPECTED, IID_IImage, QStringLiteral("the item's position does not suit the frame's units"));
    } catch (const std::bad_alloc&) {
        return Fail(E_OUTOFMEMORY, IID_IImage, QStringLiteral("no memory to parse the item"));
    }
}

// Drawing.

namespace {

// The device context's state around one item: clip, colour and world transform come back.
struct SavedDC {
    HDC dc;
    int saved;
    // SaveDC returns 0 when it fails, and the destructor then restores nothing.
    explicit SavedDC(HDC target) : dc(target), saved(SaveDC(target)) {}
    ~SavedDC()
    {
        if (saved)
            RestoreDC(dc, saved);
    }
};

// The part of the coverage mask (device pixels) the effects read while drawing the context's band.
QRect MaskPartOfEffects(const std::vector<ComPtr<IUnknown>>& effects, HDC dc, const TZorRenderContext& context,
                        const RECT& device, float rotation)
{
    // A RECT's right and bottom lie just outside it, while QRect built from two points includes
    // both. Left 10 and right 20 cover columns 10 to 19, hence the minus one.
    const QRect whole(QPoint(device.left, device.top), QPoint(device.right - 1, device.bottom - 1));
    const RECT& b = context.device;
    // A context without a usable band gives nothing to narrow by, so the whole mask is needed.
    if (b.right <= b.left || b.bottom <= b.top)
        return whole;
    const QRect band(QPoint(b.left, b.top), QPoint(b.right - 1, b.bottom - 1));
    const EffectGeometry geometry = MakeEffectGeometry(dc, context, device, rotation);
    QRect needed;
    for (const auto& entry : effects) {
        ComPtr<IImageEffect> effect;
        if (!entry
            || FAILED(entry->QueryInterface(IID_IImageEffect, reinterpret_cast<void**>(effect.ReleaseAndGetAddressOf()))))
            continue;
        // An effect of another maker may read any of it.
        const LayerEffect* known = LayerEffect::FromUnknown(entry.Get());
        if (!known)
            return whole;
        // Reach cut by the band is what the effect can paint in this pass, and MaskNeeded turns
        // that into the mask area it reads for it. The areas of all effects are united; if none
        // reaches the band the result is empty and no mask is drawn.
        needed |= known->MaskNeeded(geometry, known->Reach(geometry) & band);
    }
    return needed;
}

// How many horizontal bands the drawing is split into, so that a band's picture at three bytes per
// pixel stays near the budget.
int BandCount(const RECT& r, LONG flags)
{
    if (flags & kDrawOneBand)
        return 1;
    // Widened before subtracting, because the difference or the product could overflow 32 bits;
    // abs accepts rectangles that run upwards or leftwards.
    const qint64 w = std::abs(qint64(r.right) - r.left), h = std::abs(qint64(r.bottom) - r.top);
    const qint64 bytes = w * h * 3;
    // An empty area has no bands, so DrawPipeline does not call DrawSelf at all.
    if (bytes == 0)
        return 0;
    const qint64 budget = std::max<qint64>(BandBudget(), 1);
    // Division rounded up, but never more bands than rows. 1000 by 1000 pixels take 3,000,000
    // bytes; a budget of 400,000 gives 8 bands. An area 5000 wide and 2 high with a budget of 1000
    // would want 30 and gets 2.
    return int(std::min<qint64>((bytes + budget - 1) / budget, std::max<qint64>(h, 1)));
}

} // namespace

bool ImageItem::ShowsWithin(HDC dc, const TZorRenderContext& context, const TZorFrame& frame, LONG flags) const
{
    // Reports whether drawing the item can touch the context's band. Its own frame settles most
    // cases cheaply; only when that lies outside are the effects asked, since they may paint
    // beyond the frame.
    if (IsFrameVisible(context, frame))
        return true;
    if (d->effects.list.empty() || (flags & kDrawNoEffects))
        return false;
    const RECT device = DeviceRect(FrameToDevice(context, frame));
    const EffectGeometry geometry = MakeEffectGeometry(dc, context, device, float(frame.rotation));
    const QRect band(QPoint(context.device.left, context.device.top),
                     QPoint(context.device.right - 1, context.device.bottom - 1));
    for (const auto& entry : d->effects.list) {
        ComPtr<IImageEffect> effect;
        if (!entry
            || FAILED(entry->QueryInterface(IID_IImageEffect, reinterpret_cast<void**>(effect.ReleaseAndGetAddressOf()))))
            continue;
        const LayerEffect* known = LayerEffect::FromUnknown(entry.Get());
        // An effect of another class cannot say how far it paints, so the item counts as showing.
        if (!known || known->Reach(geometry).intersects(band))
            return true;
    }
    return false;
}

HRESULT ImageItem::EffectsPass(HDC dc, const TZorRenderContext& context, const TZorFrame& frame, const TZorClip& clip,
                               LONG flags, bool before, ComPtr<IBitmap>& coverage)
{
    // Runs once before and once after the item is drawn. The first run makes the coverage mask and
    // the second uses the same one, so the caller must pass the same coverage variable to both.
    if (d->effects.list.empty() || (flags & kDrawNoEffects))
        return S_OK;
    const TZorFrame device = FrameToDevice(context, frame);
    RECT r = DeviceRect(device);
    if (before) {
        // At least one pixel each way, since QImage has no pixels to work on at a width or height
        // of zero.
        const int w = std::max<LONG>(r.right - r.left, 1), h = std::max<LONG>(r.bottom - r.top, 1);
        // Only the part the effects read for this band is drawn; the rest reads as not covered.
        const QRect whole(r.left, r.top, w, h);
        const QRect part = MaskPartOfEffects(d->effects.list, dc, context, r, float(frame.rotation)) & whole;
        // Grey from the start, and drawn in bands of rows: a band at a time holds the item drawn
        // white and black (each grey value from its own pixel's colours, as the whole picture's
        // conversion gives it), so the mask costs its own bytes and a band, not four times its size.
        auto* mask = new QImage(w, h, QImage::Format_Grayscale8);
        // In the mask 255 means not covered and 0 fully covered, so everything outside the drawn
        // part reads as empty.
        mask->fill(255);
        const qint64 budget = EffectTilePixels();
        // Rows per band. A budget of 1,000,000 pixels and a part 3000 wide give 333 rows, so a
        // height of 800 is drawn as 333, 333 and 134. The lower limit of 1 keeps the loop
        // advancing; the 0 for an empty part is never used as a step, because the loop is not
        // entered.
        const int bandRows = part.isEmpty() ? 0
                             : budget <= 0 ? part.height()
                                           : int(std::clamp<qint64>(budget / std::max(part.width(), 1), 1, part.height()));
        for (int top = part.top(); !part.isEmpty() && top <= part.bottom(); top += bandRows) {
            const QRect rows(part.left(), top, part.width(), std::min(bandRows, part.bottom() - top + 1));
            QImage white(rows.size(), QImage::Format_RGB32), black(rows.size(), QImage::Format_RGB32);
            white.fill(Qt::white);
            black.fill(Qt::black);
            // The item is drawn twice at the same place, over white and over black, so that the
            // difference shows how much background comes through.
            for (QImage* picture : {&white, &black}) {
                HBITMAP pixels = CreateBitmapOverImage(picture);
                HDC memory = pixels ? CreateCompatibleDC(dc) : nullptr;
                if (!memory || !SelectObject(memory, pixels)) {
                    if (memory)
                        DeleteDC(memory);
                    if (pixels)
                        DeleteObject(pixels);
                    // Until LoadDIB takes it further down, the mask belongs to this function and
                    // must be freed on this way out.
                    delete mask;
                    return Fail(E_FAIL, IID_IImage, QStringLiteral("no picture can be made for the effects' mask"));
                }
                // The pipeline draws in the page's device coordinates. Moving the origin puts
                // pixel (rows.left, rows.top) at the small picture's corner.
                SetWindowOrgEx(memory, rows.left(), rows.top(), nullptr);
                TZorRenderContext band = context;
                // The output band is replaced by the item's full rectangle, so the mask is not cut
                // off where the current band ends.
                band.device = r;
                // This re-enters DrawPipeline for the same item. kDrawNoEffects is what stops
                // EffectsPass from building a mask within the mask without end, and kDrawOneBand
                // leaves the splitting to this loop.
                DrawPipeline(memory, band, frame, clip, (flags | kDrawMask | kDrawOneBand | kDrawNoEffects) & ~kDrawLayered,
                             nullptr);
                // The context goes first, because GDI does not delete a bitmap that is still
                // selected into one.
                DeleteDC(memory);
                DeleteObject(pixels);
            }
            QImage difference(rows.size(), QImage::Format_RGB888);
            for (int y = 0; y < rows.height(); ++y) {
                const auto* a = reinterpret_cast<const QRgb*>(white.constScanLine(y));
                const auto* b = reinterpret_cast<const QRgb*>(black.constScanLine(y));
                uchar* out = difference.scanLine(y);
                for (int x = 0; x < rows.width(); ++x) {
                    // An opaque pixel looks the same over both backgrounds and gives 0; an
                    // untouched one gives 255 - 0 = 255; one drawn at half strength gives about
                    // 127, whatever its colour.
                    out[3 * x] = uchar(qRed(a[x]) - qRed(b[x]));
                    out[3 * x + 1] = uchar(qGreen(a[x]) - qGreen(b[x]));
                    out[3 * x + 2] = uchar(qBlue(a[x]) - qBlue(b[x]));
                }
            }
            const QImage grey = difference.convertToFormat(QImage::Format_Grayscale8);
            // The rows go to their place relative to the item's rectangle: with whole.top at 100
            // and rows.top at 150, copying starts at mask row 50.
            for (int y = 0; y < rows.height(); ++y)
                std::copy(grey.constScanLine(y), grey.constScanLine(y) + rows.width(),
                          mask->scanLine(rows.top() - whole.top() + y) + (rows.left() - whole.left()));
        }
        auto bitmap = MakeCom<Bitmap>();
        bitmap->put_Mode(0);
        // The mask is handed over here and not deleted afterwards, unlike on the error path above.
        bitmap->LoadDIB(mask);
        bitmap->MakeGrey();
        coverage = ComPtr<IBitmap>(static_cast<IBitmap*>(bitmap.Get()));
    }
    for (const auto& entry : d->effects.list) {
        ComPtr<IImageEffect> effect;
        if (!entry
            || FAILED(entry->QueryInterface(IID_IImageEffect, reinterpret_cast<void**>(effect.ReleaseAndGetAddressOf()))))
            continue;
        // Effects run in list order, and the first failure ends the pass. Each gets the item's
        // whole device rectangle with the rotation given separately; the band to paint is in the
        // context.
        const HRESULT hr = before ? effect->DrawBefore(dc, &context, &r, float(frame.rotation), nullptr, coverage.Get(), 0)
                                  : effect->DrawAfter(dc, &context, &r, float(frame.rotation), nullptr, coverage.Get(), 0);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

HRESULT ImageItem::DrawPipeline(HDC dc, const TZorRenderContext& context, const TZorFrame& frame, const TZorClip& clip,
                                LONG flags, IRenderIcmCallback* icm)
{
    if (!dc)
        return Fail(E_INVALIDARG, IID_IImage, QStringLiteral("no device context to draw on"));
    ComPtr<IBitmap> coverage;
    // The effects that lie beneath the item come first. If they fail, nothing else is drawn and
    // DrawAfter is not called.
    HRESULT hr = EffectsPass(dc, context, frame, clip, flags, true, coverage);
    if (FAILED(hr))
        return hr;
    const RECT all = context.device;
    const int bands = BandCount(all, flags);
    // DrawSelf is told not to split or layer again, since the splitting is done by the loop below.
    const LONG classFlags = (flags | kDrawOneBand | kDrawNoLayered) & ~kDrawLayered;
    const double r = frame.rotation;
    const bool quarter = r == 0.25 || r == 0.5 || r == 0.75;
    // Bit 2 of RotationSupport covers the quarter turns and bit 4 any other angle. A class
    // answering 4 is turned here at 0.25 but left to itself at 0.1; at 0 nothing is turned.
    const bool baseTurns = (quarter && !(RotationSupport() & 2)) || (!quarter && r != 0 && !(RotationSupport() & 4));
    for (int i = 0; i < bands && SUCCEEDED(hr); ++i) {
        TZorRenderContext band = context;
        const LONG h = all.bottom - all.top;
        // Multiplying before dividing makes each band start exactly where the one before ended: 10
        // rows in 3 bands become 0 to 3, 3 to 6 and 6 to 10, without gap or overlap. The 64-bit
        // product avoids overflow.
        band.device.top = all.top + LONG(qint64(h) * i / bands);
        band.device.bottom = all.top + LONG(qint64(h) * (i + 1) / bands);
        // An item that draws children is not skipped on the strength of its own frame.
        if (!IsFrameVisible(band, frame) && !DrawsChildren())
            continue;
        // Made anew for each band, so one band's clip and turn do not carry over to the next; it
        // also restores the context when the loop is left early.
        SavedDC saved(dc);
        if (bands > 1)
            IntersectClipRect(dc, band.device.left, band.device.top, band.device.right, band.device.bottom);
        if (clip.kind == 1 || clip.kind == 2) {
            if (HRGN region = MakeClipRegion(clip, dc, band)) {
                // GDI works with a copy of the region, so it can be deleted at once. Combining
                // with RGN_AND keeps the band's clip and any clip the caller had set.
                ExtSelectClipRgn(dc, region, RGN_AND);
                DeleteObject(region);
            }
        }
        if (context.icmMode)
            SetICMMode(dc, context.icmMode);
        if (context.colourSpace)
            SetColorSpace(dc, context.colourSpace);
        // Called for an item without children, after the clip and colour settings are in place. An
        // item with children passes the callback on through DrawSelf instead.
        if (icm && !DrawsChildren()) {
            hr = icm->RenderIcm(dc, AsUnknown());
            if (FAILED(hr))
                break;
        }
        TZorFrame drawn = frame;
        if (baseTurns) {
            const TZorFrame device = FrameToDevice(band, frame);
            const TZorRect ir = device.GetRect();
            // The turn is about the middle of the device rectangle: left 100 and right 300 give x
            // = 200.
            const XFORM turn = RotationAbout(ir.left + (ir.right - ir.left) / 2, ir.top + (ir.bottom - ir.top) / 2, r);
            // Windows accepts a world transform only in the advanced graphics mode, so this must
            // come before the transform.
            SetGraphicsMode(dc, GM_ADVANCED);
            ModifyWorldTransform(dc, &turn, MWT_LEFTMULTIPLY);
            // The transform now carries the rotation; leaving it in the frame would turn the item
            // twice. kDrawTurned tells the class that this has happened.
            drawn.rotation = 0;
        }
        try {
            hr = DrawSelf(dc, band, drawn, clip, baseTurns ? classFlags | kDrawTurned : classFlags, icm);
        } catch (const zorimage_exception&) {
            hr = Fail(E_UNEXPECTED, IID_IImage, QStringLiteral("the item's frame units cannot be drawn"));
        } catch (const std::bad_alloc&) {
            hr = Fail(E_OUTOFMEMORY, IID_IImage, QStringLiteral("no memory to draw the item"));
        }
    }
    // Runs even when drawing failed, so effects that had their DrawBefore also get their
    // DrawAfter; the drawing's own error takes precedence in the result.
    const HRESULT after = EffectsPass(dc, context, frame, clip, flags, false, coverage);
    return FAILED(hr) || FAILED(after) ? (FAILED(hr) ? hr : after) : hr;
}

HRESULT ImageItem::Draw(HDC dc, const TZorRenderContext* context, const TZorFrame* frame, const TZorClip* clip,
                        LONG flags)
{
    ZI_IN(frame, IID_IImage);
    const TZorClip noClip;
    // No context: the frame is in the device context's own logical units.
    return DrawPipeline(dc, context ? *context : LogicalRenderContext(dc, *frame), *frame, clip ? *clip : noClip, flags,
                        nullptr);
}

HRESULT ImageItem::DrawIcm(HDC dc, const TZorRenderContext* context, const TZorFrame* frame, const TZorClip* clip,
                           LONG flags, IRenderIcmCallback* callback)
{
    ZI_IN(frame, IID_IImage2);
    const TZorClip noClip;
    // No context: the frame is in the device context's own logical units.
    return DrawPipeline(dc, context ? *context : LogicalRenderContext(dc, *frame), *frame, clip ? *clip : noClip, flags,
                        callback);
}

// Copies and the stored form.

HRESULT ImageItem::CopyBaseFrom(const ImageItem& from, CopyKind kind)
{
    // Take makes this item the stored one, id included. Clone leaves the fresh id from the
    // constructor, so that copy and original can be told apart.
    if (kind == CopyKind::Take)
        d->id = from.d->id;
    d->size = from.d->size;
    d->position = from.d->position;
    d->mode = from.d->mode;
    d->tags = from.d->tags;
    // Tags are copied by value, but here only the list is copied: both items refer to the same
    // effect objects. Listeners, subscriptions and the modified flag are not carried over.
    d->effects.list = from.d->effects.list;
    return S_OK;
}

HRESULT ImageItem::CloneItem(ComPtr<ImageItem>& copy)
{
    ComPtr<ImageItem> made = NewItem();
    if (!made)
        return Fail(E_OUTOFMEMORY, IID_IImage, QStringLiteral("no copy of the item can be made"));
    // The base state is copied before the class's own, so CopySelf can rely on size, tags and
    // effects being in place.
    made->CopyBaseFrom(*this, CopyKind::Clone);
    const HRESULT hr = made->CopySelf(*this, CopyKind::Clone);
    if (FAILED(hr))
        return hr;
    // Set last, so whatever copying did to the flag does not count. A copy without effects starts
    // unmodified.
    made->SetModified(!d->effects.list.empty());
    copy = made;
    return S_OK;
}

HRESULT ImageItem::Clone(IImage** copy)
{
    ZI_OUT(copy, IID_IImage);
    *copy = nullptr;
    ComPtr<ImageItem> made;
    const HRESULT hr = CloneItem(made);
    if (FAILED(hr))
        return hr;
    *copy = made->AsImage();
    (*copy)->AddRef();
    return S_OK;
}

HRESULT ImageItem::GetClassID(CLSID* clsid)
{
    ZI_OUT(clsid, IID_IImagePersistStream);
    *clsid = ClassId();
    return S_OK;
}

// S_FALSE is a success code, so callers must compare with S_OK; SUCCEEDED is true for both
// answers.
HRESULT ImageItem::IsDirty() { return d->modified ? S_OK : S_FALSE; }

HRESULT ImageItem::SaveRecord(QByteArray* record)
{
    // The fields carry no labels, so their order and types must match the reads in Load exactly:
    // version, id, size, position, mode, tags, effects, then the class's own part.
    ItemWriter w;
    w.U16(kBaseVersion);
    w.Guid(d->id);
    w.FrameSize(d->size);
    w.I32(d->position.units);
    w.F64(d->position.x);
    w.F64(d->position.y);
    w.I32(d->mode);
    // Values without a stored form (interfaces, arrays) stay in memory only.
    std::vector<QByteArray> tags;
    for (const auto& t : d->tags) {
        // Each tag is written to a buffer of its own, so a value that cannot be stored leaves no
        // half-written bytes, and the count below includes only the tags that were kept.
        ItemWriter one;
        one.Text(t.first);
        if (one.Variant(t.second.v))
            tags.push_back(one.Data());
    }
    w.U32(quint32(tags.size()));
    for (const auto& t : tags)
        w.Bytes(t);
    // Effects by class and settings; an effect that cannot say either stops the save.
    std::vector<std::pair<CLSID, QString>> effects;
    for (const auto& e : d->effects.list) {
        ComPtr<IImageEffect> effect;
        if (!e || FAILED(e->QueryInterface(IID_IImageEffect, reinterpret_cast<void**>(effect.ReleaseAndGetAddressOf()))))
            continue;
        CLSID clsid = GUID_NULL;
        BSTR settings = nullptr;
        if (FAILED(effect->GetClassID(&clsid)) || FAILED(effect->get_Settings(&settings)))
            return Fail(E_FAIL, IID_IImagePersistStream, QStringLiteral("a layer effect cannot be stored"));
        effects.emplace_back(clsid, BstrToQString(settings));
        // The effect's settings string belongs to the caller, so it is freed once copied.
        SysFreeString(settings);
    }
    w.U32(quint32(effects.size()));
    for (const auto& e : effects) {
        w.Guid(e.first);
        w.Text(e.second);
    }
    // The class's part goes last, so its reader can run to the end of the record. If SaveSelf
    // fails, the caller's record is left untouched.
    ItemWriter own;
    const HRESULT hr = SaveSelf(own);
    if (FAILED(hr))
        return hr;
    *record = ItemRecord(ClassId(), w.Data() + own.Data());
    return S_OK;
}

HRESULT ImageItem::Save(IStream* stream, BOOL clearDirty)
{
    ZI_IN(stream, IID_IImagePersistStream);
    QByteArray record;
    // The whole record is built in memory first, so an item that cannot be stored writes nothing
    // to the stream.
    HRESULT hr = SaveRecord(&record);
    if (FAILED(hr))
        return hr;
    hr = WriteAll(stream, record);
    if (FAILED(hr))
        return Fail(hr, IID_IImagePersistStream, QStringLiteral("the item cannot be written to the stream"));
    // Cleared only after a successful write, and only on request, so saving a copy elsewhere can
    // leave the item marked as modified.
    if (clearDirty)
        SetModified(false);
    return S_OK;
}

HRESULT ImageItem::GetSizeMax(ULARGE_INTEGER* size)
{
    ZI_OUT(size, IID_IImagePersistStream);
    // The size is found by building the complete record, so it is exact but costs as much as a
    // save, and fails where a save would.
    QByteArray record;
    const HRESULT hr = SaveRecord(&record);
    if (FAILED(hr))
        return hr;
    size->QuadPart = ULONGLONG(record.size());
    return S_OK;
}

// Meant to be called from LoadSelf, which runs on the temporary item; Load reads the text from
// there, not from the item being loaded.
void ImageItem::SetLoadProblem(const QString& problem) { d->loadProblem = problem; }

HRESULT ImageItem::Load(IStream* stream)
{
    ZI_IN(stream, IID_IImagePersistStream);
    CLSID clsid = GUID_NULL;
    QByteArray body;
    ULARGE_INTEGER start{};
    LARGE_INTEGER zero{};
    // The starting point is remembered so that a refused record can be given back by moving the
    // stream to where it began.
    stream->Seek(zero, STREAM_SEEK_CUR, &start);
    HRESULT hr = ReadItemRecord(stream, &clsid, &body);
    if (FAILED(hr))
        return Fail(ZI_E_BADSTREAM, IID_IImagePersistStream, QStringLiteral("the stream holds no item record"));
    // Each refusal made through this returns the stream to the start of the record before
    // reporting it.
    const auto bad = [&](const QString& what) {
        LARGE_INTEGER back{};
        back.QuadPart = LONGLONG(start.QuadPart);
        stream->Seek(back, STREAM_SEEK_SET, nullptr);
        return Fail(ZI_E_BADSTREAM, IID_IImagePersistStream, what);
    };
    if (clsid != ClassId())
        return bad(QStringLiteral("the stream holds an item of class %1, not %2").arg(GuidToString(clsid), GuidToString(ClassId())));
    // Read into a temporary item: a damaged record leaves this one as it was.
    ComPtr<ImageItem> loaded = NewItem();
    ItemReader r(body);
    if (r.U16() != kBaseVersion)
        return bad(QStringLiteral("the item record is of another version"));
    loaded->d->id = r.Guid();
    loaded->d->size = r.FrameSize();
    loaded->d->position.units = r.I32();
    loaded->d->position.x = r.Geometry();
    loaded->d->position.y = r.Geometry();
    loaded->d->mode = r.I32();
    const quint32 tags = r.Count(8);
    for (quint32 i = 0; i < tags && r.Ok(); ++i) {
        // Each tag has a reader over its own bytes, so a damaged one cannot read into the next.
        // Bytes left over count as damage too.
        ItemReader one(r.Bytes());
        const QString name = one.Text();
        VARIANT value;
        one.Variant(&value);
        if (!one.Ok() || !one.AtEnd()) {
            VariantClear(&value);
            // Marks the outer reader as failed, so the check after the effects reports the record
            // as damaged.
            r.Fail();
            break;
        }
        loaded->d->tags[name] = TagValue(value);
        // The table has its own copy, so the value that was read is released here.
        VariantClear(&value);
    }
    const quint32 effects = r.Count(20);
    std::vector<std::pair<CLSID, QString>> named;
    for (quint32 i = 0; i < effects && r.Ok(); ++i) {
        // Read in a statement of its own because C++ does not fix the order in which arguments are
        // evaluated; with both reads inside the call, the text could be read before the id.
        const GUID id = r.Guid();
        named.emplace_back(id, r.Text());
    }
    // Checked before LoadSelf, so the class's own part is never read from a record whose base part
    // is broken. The effects so far are only names; no objects have been made.
    if (!r.Ok())
        return bad(QStringLiteral("the item record is cut short or damaged"));
    hr = loaded->LoadSelf(r);
    // A refusal the element explained keeps its own message.
    if (hr == ZI_E_OUTSIDE) {
        // The stream is moved back as for other refusals, but the code is returned unchanged so
        // that the caller can tell this case from a damaged record.
        LARGE_INTEGER back{};
        back.QuadPart = LONGLONG(start.QuadPart);
        stream->Seek(back, STREAM_SEEK_SET, nullptr);
        return hr;
    }
    if (FAILED(hr) && !loaded->d->loadProblem.isEmpty())
        return bad(QStringLiteral("the %1 record of element %2 cannot be used: %3")
                       .arg(SourceName(), GuidToString(loaded->d->id), loaded->d->loadProblem));
    // The class must use up its part exactly: bytes left over are refused just like missing ones.
    if (FAILED(hr) || !r.Ok() || !r.AtEnd())
        return bad(QStringLiteral("the %1 record is cut short or damaged").arg(SourceName()));
    // Effects are made only from classes registered for streams; others are left out.
    for (const auto& e : named) {
        if (!IsStreamClassAllowed(e.first))
            continue;
        ComPtr<IUnknown> object;
        // A class that cannot be created costs the item that effect only; the load goes on.
        if (FAILED(CoCreateInstance(e.first, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(object.ReleaseAndGetAddressOf())))
            || !object)
            continue;
        // A length past the limits is kept as stored, and said: a save keeps the design's effect.
        QString problem;
        // Settings go in before the effect joins the list, so one that refuses its stored settings
        // is left out.
        if (FAILED(PutStoredEffectSettings(object.Get(), e.second, &problem)))
            continue;
        if (!problem.isEmpty())
            ReportLoadNotice(QStringLiteral("The %1 element %2 keeps its %3 as stored, though %4; it is drawn at "
                                            "the longest length the element can show.")
                                 .arg(ElementKindWords(SourceName()), GuidToString(loaded->d->id), LayerEffectWords(e.first),
                                      problem));
        loaded->d->effects.list.push_back(object);
    }
    // Only now does this item change, the base part first and then the class's own, both taken
    // from the fully read temporary item.
    CopyBaseFrom(*loaded, CopyKind::Take);
    hr = CopySelf(*loaded, CopyKind::Take);
    if (FAILED(hr))
        return hr;
    SetModified(false);
    // Sent last, so listeners find the complete and unmodified item.
    RaiseLoaded();
    return S_OK;
}

} // namespace zorImage
