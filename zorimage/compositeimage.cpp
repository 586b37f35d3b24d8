// The composite image.
#include "zorimage/compositeimage.h"

#include "platform/com/activation.h"
#include "platform/com/bstr.h"
#include "zorimage/errors.h"
#include "zorimage/holderimage.h"
#include "zorimage/itemclasses.h"
#include "zorimage/olerun.h"

namespace zorImage {

// Holds images as children in drawing order, lowest first, and beside them a list of images
// attached by name, which DrawSelf does not draw. Callers point at a child by position, object,
// name or key, and Find turns this into an index before anything is changed. put_Item, Insert and
// CopySelf register with a child's image through Listen, and Detach must run before that image is
// replaced or dropped. Edits to the children end in Changed, edits to names only in SetModified.
// Saving and loading nest each image as a class id and a byte record.
struct CompositeImage::Child {
    ComPtr<IImage> image;
    // The caller's key. An empty one matches no search, so such a child is found by position,
    // object or name.
    OwnedVariant key;
    // The kChildHidden bit keeps a child out of DrawSelf; GetItemData hands the whole value back.
    LONG flags = 0;
    TZorFrame frame;
    TZorPlacement placement;
    QString name;
    // What Listen returned; zero means there is nothing to undo.
    DWORD cookie = 0;
};

namespace {

// LoadSelf refuses any other number. SaveSelf and LoadSelf must change together, and records
// already stored can be read only while this stays the same.
constexpr quint16 kCompositeVersion = 1;

// The types Find takes as a position. Booleans and floating-point numbers are not among them and
// are compared as keys.
bool IsNumber(VARTYPE vt)
{
    switch (vt) {
    case VT_I1:
    case VT_UI1:
    case VT_I2:
    case VT_UI2:
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_I8:
    case VT_UI8:
        return true;
    default:
        return false;
    }
}

// COM promises one fixed pointer per object only for IUnknown, so two interface pointers can
// differ and still belong to the same object. Null equals nothing.
bool SameObject(IUnknown* a, IUnknown* b)
{
    if (!a || !b)
        return false;
    ComPtr<IUnknown> ua, ub;
    a->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(ua.ReleaseAndGetAddressOf()));
    b->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(ub.ReleaseAndGetAddressOf()));
    return ua && ua.Get() == ub.Get();
}

// Empty keys never match, so children added without a key are not confused with each other, and a
// VT_UNKNOWN value never matches either. Two texts compare directly, case included. Other pairs
// are compared as texts, so a stored number 5 matches the text "5".
bool SameKey(const VARIANT& a, const VARIANT& b)
{
    if (a.vt == VT_EMPTY || b.vt == VT_EMPTY)
        return false;
    if (a.vt == VT_BSTR && b.vt == VT_BSTR)
        return BstrToQString(a.bstrVal) == BstrToQString(b.bstrVal);
    if (a.vt == VT_UNKNOWN || b.vt == VT_UNKNOWN)
        return false;
    VARIANT ta, tb;
    VariantInit(&ta);
    VariantInit(&tb);
    const bool same = SUCCEEDED(VariantChangeType(&ta, &a, 0, VT_BSTR)) && SUCCEEDED(VariantChangeType(&tb, &b, 0, VT_BSTR))
                      && BstrToQString(ta.bstrVal) == BstrToQString(tb.bstrVal);
    VariantClear(&ta);
    VariantClear(&tb);
    return same;
}

// Kind 0 is no clip, 1 a single frame, 2 a list. Two real clips become one list with the outer
// frames first, up to eight in all: an outer of kind 1 and an inner list of three give four
// frames, and the frame member repeats the first of them.
TZorClip Combine(const TZorClip& outer, const TZorClip& inner)
{
    if (inner.kind == 0)
        return outer;
    if (outer.kind == 0)
        return inner;
    TZorClip both;
    both.kind = 2;
    auto add = [&](const TZorClip& c) {
        if (c.kind == 1) {
            if (both.count < 8)
                both.frames[both.count++] = c.frame;
        } else if (c.kind == 2) {
            for (int i = 0; i < c.count && both.count < 8; ++i)
                both.frames[both.count++] = c.frames[i];
        }
    };
    add(outer);
    add(inner);
    both.frame = both.frames[0];
    return both;
}

} // namespace

CompositeImage::CompositeImage() = default;

// A child may be held elsewhere and outlive the composite, so the listening has to end here.
CompositeImage::~CompositeImage()
{
    for (auto& c : m_children)
        Detach(c);
}

HRESULT CompositeImage::QueryMoreInterface(REFIID iid, void** object)
{
    if (iid == IID_ICompositeImage) {
        *object = static_cast<ICompositeImage*>(this);
        return S_OK;
    }
    return E_NOINTERFACE;
}

const CLSID& CompositeImage::ClassId() const { return CLSID_CompositeImage; }
QString CompositeImage::SourceName() const { return QStringLiteral("zorImage.CompositeImage"); }
ComPtr<ImageItem> CompositeImage::NewItem() const { return ComPtr<ImageItem>::Attach(new CompositeImage()); }

// Clearing the cookie makes a second call do nothing. The image stays in the child, and must still
// be there when this runs, since Unlisten needs it.
void CompositeImage::Detach(Child& child)
{
    if (child.cookie)
        Unlisten(child.image.Get(), child.cookie);
    child.cookie = 0;
}

// Reads the key in a fixed order: an integer is a position, an object is matched by identity, a
// text is tried as a name and then as a key, and the rest only as a key. The index is written on
// success alone. With quiet set the failure is returned without a report, for callers that have
// something else to try.
HRESULT CompositeImage::Find(const VARIANT& key, size_t* at, REFIID iid, bool quiet) const
{
    const VARIANT* k = &key;
    while (k->vt == (VT_VARIANT | VT_BYREF) && k->pvarVal)
        k = k->pvarVal;
    // An integer is settled here and never reaches the keys: with three children, 3 fails even if
    // a child has the number 3 as its key. The text "3" can still find that child.
    if (IsNumber(k->vt)) {
        VARIANT number;
        VariantInit(&number);
        VariantChangeType(&number, k, 0, VT_I4);
        if (number.lVal >= 0 && size_t(number.lVal) < m_children.size()) {
            *at = size_t(number.lVal);
            return S_OK;
        }
        return quiet ? E_INVALIDARG
                     : Fail(E_INVALIDARG, iid,
                            QStringLiteral("index %1 is outside the %2 children").arg(number.lVal).arg(m_children.size()));
    }
    if (k->vt == VT_UNKNOWN || k->vt == VT_DISPATCH) {
        for (size_t i = 0; i < m_children.size(); ++i) {
            if (SameObject(m_children[i].image.Get(), k->punkVal)) {
                *at = i;
                return S_OK;
            }
        }
        return quiet ? E_INVALIDARG : Fail(E_INVALIDARG, iid, QStringLiteral("the image is not a child of the composite"));
    }
    // All names are tried before any key, so a name wins over an equal key of a lower child.
    // Unnamed children are passed over, and a text that fits no name goes on to the keys.
    if (k->vt == VT_BSTR) {
        const QString name = BstrToQString(k->bstrVal);
        for (size_t i = 0; i < m_children.size(); ++i) {
            if (!name.isEmpty() && m_children[i].name == name) {
                *at = i;
                return S_OK;
            }
        }
    }
    // Add does not refuse a key that is already in use; the lowest child with it is the one found.
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (SameKey(m_children[i].key.v, *k)) {
            *at = i;
            return S_OK;
        }
    }
    return quiet ? E_INVALIDARG : Fail(E_INVALIDARG, iid, QStringLiteral("no child has that key"));
}

#define ZC_OUT(p)                                                                                                    \
    if (!(p))                                                                                                        \
    return Fail(E_POINTER, IID_ICompositeImage, QStringLiteral("a result pointer is null"))
// Declares the index in the calling method and leaves that method on failure, so it can be used
// once per scope and belongs before any change.
#define ZC_FIND(key, at)                                                                                             \
    size_t at = 0;                                                                                                   \
    {                                                                                                                \
        const HRESULT found = Find(key, &at, IID_ICompositeImage);                                                   \
        if (FAILED(found))                                                                                           \
            return found;                                                                                            \
    }

HRESULT CompositeImage::get_Count(LONG* count)
{
    ZC_OUT(count);
    *count = LONG(m_children.size());
    return S_OK;
}

ComPtr<IImage> CompositeImage::NamedImage(const QString& name) const
{
    for (const auto& n : m_named)
        if (n.first == name)
            return n.second;
    return nullptr;
}

// Children come first; a text that fits none of them is then looked up among the attached images.
// Either way the caller receives a reference to release.
HRESULT CompositeImage::get_Item(VARIANT key, IImage** child)
{
    ZC_OUT(child);
    *child = nullptr;
    size_t at = 0;
    if (FAILED(Find(key, &at, IID_ICompositeImage, true))) {
        if (key.vt == VT_BSTR) {
            if (ComPtr<IImage> named = NamedImage(BstrToQString(key.bstrVal))) {
                *child = named.Detach();
                return S_OK;
            }
        }
        // The first search was quiet, so it is repeated to have the failure reported.
        return Find(key, &at, IID_ICompositeImage);
    }
    *child = m_children[at].image.Get();
    (*child)->AddRef();
    return S_OK;
}

// Swaps the image only: key, flags, frame, placement and name stay with the child.
HRESULT CompositeImage::put_Item(VARIANT key, IImage* child)
{
    if (!child)
        return Fail(E_POINTER, IID_ICompositeImage, QStringLiteral("no image was given"));
    size_t at = 0;
    if (FAILED(Find(key, &at, IID_ICompositeImage, true))) {
        if (key.vt == VT_BSTR) {
            // A name no child carries: the image is attached under it.
            return PutNamedImage(key.bstrVal, child);
        }
        return Find(key, &at, IID_ICompositeImage);
    }
    Child& c = m_children[at];
    // Must precede the assignment, as the cookie belongs to the old image.
    Detach(c);
    c.image = child;
    c.cookie = Listen(child);
    if (auto* holder = HolderImage::FromImage(child))
        holder->SetPlacement(c.placement);
    Changed();
    return S_OK;
}

// Shared by Add and InsertNamed. The arguments are checked before anything is listened to, so a
// refusal leaves neither a child nor a registration behind.
HRESULT CompositeImage::Insert(size_t at, const VARIANT& key, LONG flags, const TZorFrame& frame,
                               const TZorPlacement& placement, IImage* child, const QString& name)
{
    if (!child)
        return Fail(E_POINTER, IID_ICompositeImage, QStringLiteral("no image was given"));
    // Drawing goes down into the children, so a composite inside itself would never finish.
    if (ImageItem::FromUnknown(child) == this)
        return Fail(E_INVALIDARG, IID_ICompositeImage, QStringLiteral("a composite cannot hold itself"));
    Child c;
    c.image = child;
    c.key = OwnedVariant(key);
    c.flags = flags;
    c.frame = frame;
    c.placement = placement;
    c.name = name;
    c.cookie = Listen(child);
    if (auto* holder = HolderImage::FromImage(child))
        holder->SetPlacement(placement);
    m_children.insert(m_children.begin() + std::ptrdiff_t(std::min(at, m_children.size())), std::move(c));
    Changed();
    return S_OK;
}

// Appends, so the new child is drawn last and lies on top. It has no name; a null placement stands
// for a default one, while a null frame is an error.
HRESULT CompositeImage::Add(VARIANT key, LONG flags, const TZorFrame* frame, const TZorPlacement* placement, IImage* child)
{
    if (!frame)
        return Fail(E_POINTER, IID_ICompositeImage, QStringLiteral("no frame was given"));
    const TZorPlacement none;
    return Insert(m_children.size(), key, flags, *frame, placement ? *placement : none, child, QString());
}

HRESULT CompositeImage::Remove(VARIANT key)
{
    ZC_FIND(key, at);
    Detach(m_children[at]);
    m_children.erase(m_children.begin() + std::ptrdiff_t(at));
    Changed();
    return S_OK;
}

HRESULT CompositeImage::RemoveAll()
{
    for (auto& c : m_children)
        Detach(c);
    // Only the children: images attached under names stay, as a rebuild adds back only children.
    m_children.clear();
    Changed();
    return S_OK;
}

HRESULT CompositeImage::get_ItemFrame(VARIANT key, TZorFrame* frame)
{
    ZC_OUT(frame);
    ZC_FIND(key, at);
    *frame = m_children[at].frame;
    return S_OK;
}

HRESULT CompositeImage::put_ItemFrame(VARIANT key, const TZorFrame* frame)
{
    if (!frame)
        return Fail(E_POINTER, IID_ICompositeImage, QStringLiteral("no frame was given"));
    ZC_FIND(key, at);
    m_children[at].frame = *frame;
    Changed();
    return S_OK;
}

HRESULT CompositeImage::get_ItemPlacement(VARIANT key, TZorPlacement* placement)
{
    ZC_OUT(placement);
    ZC_FIND(key, at);
    *placement = m_children[at].placement;
    return S_OK;
}

HRESULT CompositeImage::put_ItemPlacement(VARIANT key, const TZorPlacement* placement)
{
    if (!placement)
        return Fail(E_POINTER, IID_ICompositeImage, QStringLiteral("no placement was given"));
    if (placement->kind == 2 && (placement->count < 0 || placement->count > 8))
        return Fail(E_INVALIDARG, IID_ICompositeImage, QStringLiteral("a placement holds at most 8 frames"));
    ZC_FIND(key, at);
    m_children[at].placement = *placement;
    if (auto* holder = HolderImage::FromImage(m_children[at].image.Get()))
        holder->SetPlacement(*placement);
    Changed();
    return S_OK;
}

// The second argument is 0 for up, 1 for down, 2 for the top, else the bottom. A child already in
// place gives S_FALSE, and then no change is signalled.
HRESULT CompositeImage::Move(const VARIANT& key, int how)
{
    ZC_FIND(key, at);
    const size_t last = m_children.size() - 1;
    size_t to = at;
    switch (how) {
    case 0: to = at < last ? at + 1 : at; break; // up: one nearer the top
    case 1: to = at > 0 ? at - 1 : at; break;
    case 2: to = last; break;
    default: to = 0; break;
    }
    if (to == at)
        return S_FALSE;
    // The target is the index in the finished list, so the erase needs no correction: in A B C D,
    // moving B to 3 leaves A C D and inserts behind D. The cookie travels with the child, so the
    // listening goes on.
    Child moved = std::move(m_children[at]);
    m_children.erase(m_children.begin() + std::ptrdiff_t(at));
    m_children.insert(m_children.begin() + std::ptrdiff_t(to), std::move(moved));
    Changed();
    return S_OK;
}

HRESULT CompositeImage::MoveUp(VARIANT key) { return Move(key, 0); }
HRESULT CompositeImage::MoveDown(VARIANT key) { return Move(key, 1); }
HRESULT CompositeImage::MoveToTop(VARIANT key) { return Move(key, 2); }
HRESULT CompositeImage::MoveToBottom(VARIANT key) { return Move(key, 3); }

// The descriptor is the child's placement record: callers that move a child rewrite the
// picture frame in it so that the clip follows.
HRESULT CompositeImage::get_ItemDescriptor(VARIANT key, TZorPlacement* descriptor)
{
    return get_ItemPlacement(key, descriptor);
}

HRESULT CompositeImage::put_ItemDescriptor(VARIANT key, const TZorPlacement* descriptor)
{
    return put_ItemPlacement(key, descriptor);
}

HRESULT CompositeImage::AddNamedHolder(VARIANT name, BSTR reserved, IUnknown* holder)
{
    Variant text;
    if (FAILED(VariantChangeType(&text, &name, 0, VT_BSTR)) || SysStringLen(text.bstrVal) == 0)
        return Fail(E_INVALIDARG, IID_ICompositeImage, QStringLiteral("a named holder needs a name as a text"));
    // Callers pass an empty text here; a text would mean something this engine does not do.
    if (SysStringLen(reserved) != 0)
        return Fail(E_INVALIDARG, IID_ICompositeImage,
                    QStringLiteral("the holder \"%1\" was given the text \"%2\" where an empty text belongs")
                        .arg(BstrToQString(text.bstrVal), BstrToQString(reserved)));
    if (!holder)
        return Fail(E_POINTER, IID_ICompositeImage, QStringLiteral("no holder was given for \"%1\"").arg(BstrToQString(text.bstrVal)));
    // IHolderImage is asked for only as proof that this is a holder; what is kept is its IImage.
    ComPtr<IHolderImage> asHolder;
    ComPtr<IImage> image;
    if (FAILED(holder->QueryInterface(IID_IHolderImage, reinterpret_cast<void**>(asHolder.ReleaseAndGetAddressOf())))
        || FAILED(holder->QueryInterface(IID_IImage, reinterpret_cast<void**>(image.ReleaseAndGetAddressOf()))))
        return Fail(E_NOINTERFACE, IID_ICompositeImage,
                    QStringLiteral("the object given for \"%1\" is no holder").arg(BstrToQString(text.bstrVal)));
    return PutNamedImage(text.bstrVal, image.Get());
}

// The text serves as key and name both, so the child can still be found by it after put_Value
// gives another name. An index equal to the count appends.
HRESULT CompositeImage::InsertNamed(BSTR name, LONG index, const TZorFrame* frame, IImage* child)
{
    if (!frame)
        return Fail(E_POINTER, IID_ICompositeImage, QStringLiteral("no frame was given"));
    if (index < 0 || size_t(index) > m_children.size())
        return Fail(E_INVALIDARG, IID_ICompositeImage,
                    QStringLiteral("index %1 is outside the %2 children").arg(index).arg(m_children.size()));
    VARIANT key;
    VariantInit(&key);
    key.vt = VT_BSTR;
    key.bstrVal = name;
    const TZorPlacement none;
    return Insert(size_t(index), key, 0, *frame, none, child, BstrToQString(name));
}

// Replaces the image under a known name, adds it under a new one, and with a null image removes
// the entry. A null image for an unknown name changes no entry but still marks the composite
// modified.
HRESULT CompositeImage::PutNamedImage(BSTR name, IImage* child)
{
    const QString text = BstrToQString(name);
    if (text.isEmpty())
        return Fail(E_INVALIDARG, IID_ICompositeImage, QStringLiteral("an attached image needs a name"));
    for (auto it = m_named.begin(); it != m_named.end(); ++it) {
        if (it->first == text) {
            if (child)
                it->second = child;
            else
                m_named.erase(it);
            SetModified();
            return S_OK;
        }
    }
    if (child)
        m_named.emplace_back(text, ComPtr<IImage>(child));
    SetModified();
    return S_OK;
}

HRESULT CompositeImage::GetItemData(VARIANT key, LONG* data)
{
    ZC_OUT(data);
    *data = 0;
    ZC_FIND(key, at);
    *data = m_children[at].flags;
    return S_OK;
}

// An unnamed child gives an empty variant and S_OK. The result is overwritten without being
// cleared, so it must not own anything on entry; a returned text is the caller's to free.
HRESULT CompositeImage::get_Value(VARIANT index, VARIANT* name)
{
    if (!name)
        return Fail(E_POINTER, IID_ICompositeImage2, QStringLiteral("a result pointer is null"));
    VariantInit(name);
    size_t at = 0;
    const HRESULT hr = Find(index, &at, IID_ICompositeImage2);
    if (FAILED(hr))
        return hr;
    if (!m_children[at].name.isEmpty()) {
        name->vt = VT_BSTR;
        name->bstrVal = SysAllocQString(m_children[at].name);
    }
    return S_OK;
}

// An empty or null variant takes the name away. Names are not checked for duplicates, and Find
// picks the lowest child with a shared name.
HRESULT CompositeImage::put_Value(VARIANT index, VARIANT name)
{
    size_t at = 0;
    const HRESULT hr = Find(index, &at, IID_ICompositeImage2);
    if (FAILED(hr))
        return hr;
    QString text;
    if (name.vt != VT_EMPTY && name.vt != VT_NULL) {
        VARIANT converted;
        VariantInit(&converted);
        if (FAILED(VariantChangeType(&converted, &name, 0, VT_BSTR)))
            return Fail(E_INVALIDARG, IID_ICompositeImage2, QStringLiteral("the name is not a text"));
        text = BstrToQString(converted.bstrVal);
        VariantClear(&converted);
    }
    m_children[at].name = text;
    SetModified();
    return S_OK;
}

HRESULT CompositeImage::GetItemKey(VARIANT index, VARIANT* key)
{
    if (!key)
        return Fail(E_POINTER, IID_ICompositeImage2, QStringLiteral("a result pointer is null"));
    VariantInit(key);
    size_t at = 0;
    const HRESULT hr = Find(index, &at, IID_ICompositeImage2);
    if (FAILED(hr))
        return hr;
    return VariantCopy(key, &m_children[at].key.v);
}

// Drawing and parsing: children from the lowest to the highest, each in its frame placed in
// the composite's, clipped to its placement.

HRESULT CompositeImage::DrawSelf(HDC dc, const TZorRenderContext& context, const TZorFrame& frame, const TZorClip& clip,
                                 LONG flags, IRenderIcmCallback* icm)
{
    for (const Child& c : m_children) {
        if (c.flags & kChildHidden)
            continue;
        const TZorFrame childFrame = ChildFrameIn(frame, Size(), c.frame);
        // A child's effects may draw beyond its frame (a shadow in the next band).
        const ImageItem* engineChild = ImageItem::FromUnknown(c.image.Get());
        // An engine item answers for itself, effects included; another object can be judged only
        // by its frame.
        if (engineChild ? !engineChild->ShowsWithin(dc, context, childFrame, flags) : !IsFrameVisible(context, childFrame))
            continue;
        const TZorClip childClip = Combine(clip, PlacementClipIn(frame, Size(), childFrame, c.placement));
        HRESULT hr = S_OK;
        // Stays null without a callback or when the child offers no IImage2; then the plain Draw
        // is used and the callback is not passed.
        ComPtr<IImage2> withIcm;
        if (icm)
            withIcm = c.image.As<IImage2>();
        if (withIcm)
            hr = withIcm->DrawIcm(dc, &context, &childFrame, &childClip, flags, icm);
        else
            hr = c.image->Draw(dc, &context, &childFrame, &childClip, flags);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

// Adds an item for the composite first, so that the children can hang under it. Unlike DrawSelf it
// goes through all children, hidden or out of view.
HRESULT CompositeImage::ParseSelf(IImageParseItems* items, IImageParseItem* parent, const TZorRenderContext& context,
                                  const TZorFrame& frame, const TZorClip& clip, LONG flags)
{
    ComPtr<IImageParseItem> self;
    HRESULT hr = AddParseItem(items, parent, context, frame, clip, self);
    if (FAILED(hr))
        return hr;
    for (const Child& c : m_children) {
        const TZorFrame childFrame = ChildFrameIn(frame, Size(), c.frame);
        const TZorClip childClip = Combine(clip, PlacementClipIn(frame, Size(), childFrame, c.placement));
        hr = c.image->Parse(items, self.Get(), &context, &childFrame, &childClip, flags);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

// Copies and the stored form.

HRESULT CompositeImage::CopySelf(ImageItem& from, CopyKind kind)
{
    auto& source = static_cast<CompositeImage&>(from);
    // Everything is built aside first, so a Clone that fails halfway leaves this composite as it
    // was.
    std::vector<Child> children;
    for (const Child& c : source.m_children) {
        // The cookie is not copied: it stands for the source's own listening.
        Child copy;
        copy.key = c.key;
        copy.flags = c.flags;
        copy.frame = c.frame;
        copy.placement = c.placement;
        copy.name = c.name;
        if (kind == CopyKind::Clone) {
            ComPtr<IImage> cloned;
            const HRESULT hr = c.image->Clone(cloned.ReleaseAndGetAddressOf());
            if (FAILED(hr))
                return hr;
            copy.image = cloned;
        } else {
            copy.image = c.image;
        }
        children.push_back(std::move(copy));
    }
    std::vector<std::pair<QString, ComPtr<IImage>>> named;
    for (const auto& n : source.m_named) {
        ComPtr<IImage> image = n.second;
        if (kind == CopyKind::Clone) {
            const HRESULT hr = n.second->Clone(image.ReleaseAndGetAddressOf());
            if (FAILED(hr))
                return hr;
        }
        named.emplace_back(n.first, image);
    }
    // The old children go with the next assignment, so their listening ends first.
    for (auto& c : m_children)
        Detach(c);
    m_children = std::move(children);
    m_named = std::move(named);
    for (auto& c : m_children) {
        c.cookie = Listen(c.image.Get());
        if (auto* holder = HolderImage::FromImage(c.image.Get()))
            holder->SetPlacement(c.placement);
    }
    return S_OK;
}

// Writes a class id and a byte record in both branches, so LoadNestedItem need not know which one
// ran. Nothing goes to the writer until the item has been saved, so a failed save leaves no half
// record.
HRESULT SaveNestedItem(ItemWriter& out, IUnknown* item)
{
    if (ImageItem* own = ImageItem::FromUnknown(item)) {
        QByteArray record;
        const HRESULT hr = own->SaveRecord(&record);
        if (FAILED(hr))
            return hr;
        CLSID clsid = GUID_NULL;
        own->GetClassID(&clsid);
        out.Guid(clsid);
        out.Bytes(record);
        return S_OK;
    }
    ComPtr<IImagePersistStream> persist;
    if (!item
        || FAILED(item->QueryInterface(IID_IImagePersistStream, reinterpret_cast<void**>(persist.ReleaseAndGetAddressOf())))
        || !persist)
        return ReportFailure(E_NOINTERFACE, IID_IImagePersistStream, QStringLiteral("zorImage.CompositeImage"),
                             QStringLiteral("a child cannot be stored: it has no stored form"));
    CLSID clsid = GUID_NULL;
    HRESULT hr = persist->GetClassID(&clsid);
    if (FAILED(hr))
        return hr;
    ComPtr<IStream> stream;
    hr = CreateMemoryStream(QByteArray(), stream.ReleaseAndGetAddressOf());
    if (FAILED(hr))
        return hr;
    hr = persist->Save(stream.Get(), FALSE);
    if (FAILED(hr))
        return hr;
    out.Guid(clsid);
    out.Bytes(MemoryStreamBytes(stream.Get()));
    return S_OK;
}

// S_OK brings an item. S_FALSE means the record was read whole but its class is not allowed,
// cannot be created or lacks an interface; the item is then null and the reader already stands
// behind the record, so the caller can go on. Failures end the caller's loading.
HRESULT LoadNestedItem(ItemReader& in, ComPtr<IImage>& item)
{
    item = nullptr;
    const GUID clsid = in.Guid();
    const QByteArray record = in.Bytes();
    if (!in.Ok())
        return ZI_E_BADSTREAM;
    // Stream data never chooses code that was not registered for streams.
    if (!IsStreamClassAllowed(clsid))
        return S_FALSE;
    ComPtr<IUnknown> object;
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(object.ReleaseAndGetAddressOf())))
        || FAILED(OleRun(object.Get())))
        return S_FALSE;
    ComPtr<IImagePersistStream> persist = object.As<IImagePersistStream>();
    ComPtr<IImage> image = object.As<IImage>();
    if (!persist || !image)
        return S_FALSE;
    ComPtr<IStream> stream;
    HRESULT hr = CreateMemoryStream(record, stream.ReleaseAndGetAddressOf());
    if (FAILED(hr))
        return hr;
    hr = persist->Load(stream.Get());
    // A graphic that names something outside itself is refused with its own reason.
    if (hr == ZI_E_OUTSIDE)
        return hr;
    if (FAILED(hr))
        return ZI_E_BADSTREAM;
    item = image;
    return S_OK;
}

HRESULT CompositeImage::SaveSelf(ItemWriter& out)
{
    out.U16(kCompositeVersion);
    out.U32(quint32(m_children.size()));
    for (const Child& c : m_children) {
        // Each child gets a block of its own, which lets LoadSelf check that the block was used up
        // exactly.
        ItemWriter one;
        // A key the writer cannot store is replaced by an empty one, so the field is still there
        // and the child comes back without a key.
        if (!one.Variant(c.key.v))
            one.Variant(VARIANT{});
        one.I32(c.flags);
        one.Frame(c.frame);
        one.FrameSet(c.placement);
        // An unused slot, kept so that the stored form stays as it is.
        one.Variant(VARIANT{});
        one.Text(c.name);
        const HRESULT hr = SaveNestedItem(one, c.image.Get());
        if (FAILED(hr))
            return hr;
        out.Bytes(one.Data());
    }
    out.U32(quint32(m_named.size()));
    for (const auto& n : m_named) {
        ItemWriter one;
        one.Text(n.first);
        const HRESULT hr = SaveNestedItem(one, n.second.Get());
        if (FAILED(hr))
            return hr;
        out.Bytes(one.Data());
    }
    return S_OK;
}

// Mirrors SaveSelf field by field; a read out of step spoils all that follows in the block.
HRESULT CompositeImage::LoadSelf(ItemReader& in)
{
    if (in.U16() != kCompositeVersion)
        return ZI_E_BADSTREAM;
    const quint32 count = in.Count(4);
    for (quint32 i = 0; i < count && in.Ok(); ++i) {
        ItemReader one(in.Bytes());
        Child c;
        one.Variant(&c.key.v);
        c.flags = one.I32();
        c.frame = one.Frame();
        one.FrameSet(&c.placement);
        OwnedVariant unused;
        one.Variant(&unused.v);
        c.name = one.Text();
        ComPtr<IImage> image;
        const HRESULT hr = LoadNestedItem(one, image);
        if (hr == ZI_E_OUTSIDE)
            return hr;
        if (FAILED(hr) || !one.Ok() || !one.AtEnd())
            return ZI_E_BADSTREAM;
        // A null image here means S_FALSE: the child is left out and the later ones move down, so
        // with the second of three skipped, the third becomes index 1.
        if (image) {
            c.image = image;
            m_children.push_back(std::move(c));
        }
    }
    const quint32 named = in.Count(4);
    for (quint32 i = 0; i < named && in.Ok(); ++i) {
        ItemReader one(in.Bytes());
        const QString name = one.Text();
        ComPtr<IImage> image;
        const HRESULT hr = LoadNestedItem(one, image);
        if (hr == ZI_E_OUTSIDE)
            return hr;
        if (FAILED(hr) || !one.Ok() || !one.AtEnd())
            return ZI_E_BADSTREAM;
        if (image)
            m_named.emplace_back(name, image);
    }
    // A read that ran short ends the loops early without a return, so it is caught here.
    return in.Ok() ? S_OK : ZI_E_BADSTREAM;
}

} // namespace zorImage
