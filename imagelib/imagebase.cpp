// The image object base: state, the engine's item interfaces, events, effects and parsing.
#include "imagelib/imagebase.h"

#include "imagelib/renderdc.h"
#include "platform/com/activation.h"
#include "platform/com/errorinfo.h"
#include "zorimage/bitmapinterfaces.h"
#include "zorimage/itemclasses.h"
#include "zorimage/layereffect.h"
#include "zorimage/olerun.h"

#include <atomic>

using namespace zorImage;

namespace imagelib {

namespace {
std::atomic<long> g_moduleLocks{0};

QString Name(BSTR name) { return BstrToQString(name); }

template <typename I> ComPtr<I> CreateEngineObject(REFCLSID clsid)
{
    ComPtr<IUnknown> object;
    HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown,
                                  reinterpret_cast<void**>(object.ReleaseAndGetAddressOf()));
    if (FAILED(hr))
        throw ComError(hr);
    hr = OleRun(object.Get());
    if (FAILED(hr))
        throw ComError(hr);
    ComPtr<I> wanted = object.As<I>();
    if (!wanted)
        ZOR_THROW_OLE(E_NOINTERFACE);
    return wanted;
}
} // namespace

void LockModule() { ++g_moduleLocks; }
void UnlockModule() { --g_moduleLocks; }
long ModuleLockCount() { return g_moduleLocks; }

HRESULT SetErrorInfoFromException(const CZorException& e, const QString& progId)
{
    const HRESULT result = e.GetHResult();
    ComPtr<ICreateErrorInfo> create;
    HRESULT hr = CreateErrorInfo(create.ReleaseAndGetAddressOf());
    if (SUCCEEDED(hr)) {
        const QString description = e.Message();
        create->SetDescription(reinterpret_cast<LPCOLESTR>(description.utf16()));
        create->SetSource(reinterpret_cast<LPCOLESTR>(progId.utf16()));
        create->SetGUID(IID_IImage);
        create->SetHelpContext(DWORD(-1));
        ComPtr<IErrorInfo> info = create.As<IErrorInfo>();
        hr = info ? SetErrorInfo(0, info.Get()) : E_NOINTERFACE;
    }
    if (FAILED(hr)) {
        SetErrorInfo(0, nullptr);
        return hr;
    }
    return result;
}

HRESULT ClearErrorInfo(HRESULT hr)
{
    SetErrorInfo(0, nullptr);
    return hr;
}

ComPtr<IImageParseItems> CreateParseItems() { return CreateEngineObject<IImageParseItems>(CLSID_ImageParseItems); }
ComPtr<IImageParseItem> CreateParseItem() { return CreateEngineObject<IImageParseItem>(CLSID_ImageParseItem); }
ComPtr<IBitmap> CreateEngineBitmap() { return CreateEngineObject<IBitmap>(CLSID_Bitmap); }

bool ContainsImage(IImageParseItems* items, IUnknown* image)
{
    if (!items)
        throw ComError(E_POINTER);
    LONG count = 0;
    HRESULT hr = items->get_Count(&count);
    if (FAILED(hr))
        ZOR_THROW_OLE(hr);
    ComPtr<IUnknown> wanted;
    image->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(wanted.ReleaseAndGetAddressOf()));
    for (LONG i = 0; i < count; ++i) {
        VARIANT index;
        VariantInit(&index);
        index.vt = VT_I4;
        index.lVal = i;
        ComPtr<IUnknown> item;
        hr = items->Item(index, item.ReleaseAndGetAddressOf());
        if (FAILED(hr))
            ZOR_THROW_OLE(hr);
        ComPtr<IImageParseItem> parseItem;
        hr = item ? item->QueryInterface(IID_IImageParseItem, reinterpret_cast<void**>(parseItem.ReleaseAndGetAddressOf()))
                  : E_NOINTERFACE;
        if (hr == E_NOINTERFACE || !parseItem)
            ZOR_THROW_OLE(E_NOINTERFACE);
        if (FAILED(hr))
            throw ComError(hr);
        ComPtr<IImage> held;
        if (FAILED(parseItem->get_Image(held.ReleaseAndGetAddressOf())) || !held)
            ZOR_THROW_OLE(E_POINTER);
        ComPtr<IUnknown> heldUnknown;
        held->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(heldUnknown.ReleaseAndGetAddressOf()));
        if (heldUnknown.Get() == wanted.Get())
            return true;
    }
    return false;
}

// --- Life ---------------------------------------------------------------------------------------

CZorImageBase::CZorImageBase() : m_events(AsUnknown(), IID_IImageEvents)
{
    CoCreateGuid(&m_id);
    LockModule();
}

CZorImageBase::CZorImageBase(const CZorImageBase& from)
    : RefCounted(), m_size(from.m_size), m_position(from.m_position), m_mode(from.m_mode), m_tags(from.m_tags),
      m_events(AsUnknown(), IID_IImageEvents)
{
    CoCreateGuid(&m_id);
    SetEffects(from.m_effects);
    LockModule();
}

CZorImageBase::~CZorImageBase() { UnlockModule(); }

HRESULT CZorImageBase::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (iid == IID_IUnknown || iid == IID_IImage || iid == IID_IImage3)
        *object = static_cast<IImage3*>(this);
    else if (iid == IID_IImageEvents)
        *object = static_cast<IImageEvents*>(this);
    else if (iid == IID_IImageFlags)
        *object = static_cast<IImageFlags*>(this);
    else if (iid == IID_IConnectionPointContainer)
        *object = static_cast<IConnectionPointContainer*>(this);
    else if (iid == IID_IImagePersistStream || iid == IID_IImagePersist)
        *object = static_cast<IImagePersistStream*>(this);
    else if (iid == IID_IImageEffectible && AnswersEffectible())
        *object = static_cast<IImageEffectible*>(this);
    else
        return QueryClassInterface(iid, object);
    AddRef();
    return S_OK;
}

// --- State --------------------------------------------------------------------------------------

void CZorImageBase::SetSize(const TZorFrameSize& size)
{
    m_size = size;
    m_modified = true;
}

void CZorImageBase::SetPosition(const TZorPosition& position)
{
    m_position = position;
    m_modified = true;
}

void CZorImageBase::SetMode(LONG mode)
{
    m_mode = mode;
    m_modified = true;
}

void CZorImageBase::SetTag(const QString& name, const VARIANT& value)
{
    m_tags.SetAt(name, value);
    m_modified = true;
}

void CZorImageBase::RemoveTagNamed(const QString& name)
{
    m_tags.Remove(name);
    m_modified = true;
}

void CZorImageBase::RemoveAllTagsNow()
{
    m_tags.RemoveAll();
    m_modified = true;
}

void CZorImageBase::SetEffects(const EffectList& effects)
{
    bool same = effects.size() == m_effects.size();
    for (size_t i = 0; same && i < effects.size(); ++i) {
        ComPtr<IUnknown> a, b;
        if (effects[i])
            effects[i]->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(a.ReleaseAndGetAddressOf()));
        if (m_effects[i])
            m_effects[i]->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(b.ReleaseAndGetAddressOf()));
        same = a.Get() == b.Get();
    }
    if (same)
        return;
    m_effects = effects;
    m_modified = true;
}

// --- Errors -------------------------------------------------------------------------------------

HRESULT CZorImageBase::Guarded(const std::function<HRESULT()>& body)
{
    try {
        return body();
    } catch (const CZorException& e) {
        return SetErrorInfoFromException(e, GetProgID());
    } catch (const CZorFrameworkException& e) {
        return e.GetHResult();
    } catch (const ComError& e) {
        ComPtr<IErrorInfo> info = ComPtr<IErrorInfo>::Attach(e.ErrorInfo());
        SetErrorInfo(0, info.Get());
        return e.Error();
    } catch (const zorimage_exception&) {
        // Frame arithmetic on units it cannot use.
        return SetErrorInfoFromException(CZorOleException(__FILE__, __LINE__, E_UNEXPECTED), GetProgID());
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

HRESULT CZorImageBase::PersistGuarded(const std::function<HRESULT()>& body)
{
    ClearErrorInfo(S_OK);
    try {
        return body();
    } catch (const CZorException& e) {
        return e.GetHResult();
    } catch (const CZorFrameworkException& e) {
        return e.GetHResult();
    } catch (const ComError& e) {
        ComPtr<IErrorInfo> info = ComPtr<IErrorInfo>::Attach(e.ErrorInfo());
        SetErrorInfo(0, info.Get());
        return e.Error();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

// --- Events -------------------------------------------------------------------------------------

void CZorImageBase::Deliver(HRESULT (IImageEvents::*event)(IImage*))
{
    if (m_events.Empty())
        return;
    for (const auto& connection : m_events.Connections()) {
        ComPtr<IImageEvents> sink;
        const HRESULT hr = connection.second
                               ? connection.second->QueryInterface(IID_IImageEvents,
                                                                   reinterpret_cast<void**>(sink.ReleaseAndGetAddressOf()))
                               : E_POINTER;
        if (FAILED(hr) || !sink)
            throw ComError(FAILED(hr) ? hr : E_POINTER);
        ComPtr<IImage> source;
        AsUnknown()->QueryInterface(IID_IImage, reinterpret_cast<void**>(source.ReleaseAndGetAddressOf()));
        (sink.Get()->*event)(source.Get());
    }
}

void CZorImageBase::RaiseChanged() { Deliver(&IImageEvents::OnImageChanged); }
void CZorImageBase::RaiseLoaded() { Deliver(&IImageEvents::OnImageLoaded); }

void CZorImageBase::RaiseChangedQuietly()
{
    try {
        RaiseChanged();
    } catch (...) {
        SetErrorInfo(0, nullptr);
    }
}

void CZorImageBase::OnChildChanged()
{
    if (m_eventGuard)
        return;
    m_eventGuard = true;
    try {
        RaiseChanged();
    } catch (...) {
        m_eventGuard = false;
        throw;
    }
    m_eventGuard = false;
}

HRESULT CZorImageBase::OnImageChanged(IImage*)
{
    try {
        OnChildChanged();
    } catch (...) {
        SetErrorInfo(0, nullptr);
    }
    return S_OK;
}

HRESULT CZorImageBase::OnImageNotify(IImage*) { return S_OK; }
HRESULT CZorImageBase::OnImageLoaded(IImage*) { return S_OK; }

HRESULT CZorImageBase::EnumConnectionPoints(IEnumConnectionPoints** points)
{
    return m_events.EnumConnectionPoints(this, points);
}

HRESULT CZorImageBase::FindConnectionPoint(REFIID iid, IConnectionPoint** point)
{
    return m_events.FindConnectionPoint(this, iid, point);
}

// --- IImage -------------------------------------------------------------------------------------

HRESULT CZorImageBase::get_Id(GUID* id)
{
    if (!id)
        return E_POINTER;
    *id = m_id;
    return S_OK;
}

HRESULT CZorImageBase::get_Frame(TZorFrameSize* size)
{
    if (!size)
        return E_POINTER;
    *size = m_size;
    return S_OK;
}

HRESULT CZorImageBase::put_Frame(const TZorFrameSize* size)
{
    if (!size)
        return E_POINTER;
    SetSize(*size);
    RaiseChangedQuietly();
    return S_OK;
}

HRESULT CZorImageBase::get_Position(TZorPosition* position)
{
    if (!position)
        return E_POINTER;
    *position = m_position;
    return S_OK;
}

HRESULT CZorImageBase::put_Position(const TZorPosition* position)
{
    if (!position)
        return E_POINTER;
    SetPosition(*position);
    RaiseChangedQuietly();
    return S_OK;
}

HRESULT CZorImageBase::get_Mode(LONG* mode)
{
    if (!mode)
        return E_POINTER;
    *mode = m_mode;
    return S_OK;
}

HRESULT CZorImageBase::put_Mode(LONG mode)
{
    SetMode(mode);
    RaiseChangedQuietly();
    return S_OK;
}

void CZorImageBase::ParseSelf(IImageParseItems* items, IImageParseItem* parent, const TZorRenderContext& context,
                              const TZorFrame& frame, const TZorClip&, LONG flags)
{
    // Own references for the duration, whichever way it ends.
    ComPtr<IImageParseItems> heldItems(items);
    ComPtr<IImageParseItem> heldParent(parent);
    // Without a collection the parse item is still built; it is only not kept anywhere.
    if ((flags & 2) && items && ContainsImage(items, AsUnknown()))
        return;
    const TZorFrame placed = ChildPosition(frame, m_position);
    const TZorFrame devicePoint = PointToDevice(context, placed.units, placed.cx, placed.cy);
    ComPtr<IImageParseItem> item = CreateParseItem();
    if (!item)
        throw ComError(E_POINTER);
    const TZorClip defaultFrame;
    TZorFrame deviceFrame = frame;
    const TZorFrame centre = PointToDevice(context, frame.units, frame.cx, frame.cy);
    const TZorFrame size = SizeToDevice(context, frame.units, frame.width, frame.height, frame.rotation);
    deviceFrame.units = Raw0;
    deviceFrame.cx = centre.cx;
    deviceFrame.cy = centre.cy;
    deviceFrame.width = size.width;
    deviceFrame.height = size.height;
    const TZorClip deviceParse = ConvertParseFrame(context, defaultFrame);
    TZorPosition position;
    position.units = Raw0;
    position.x = devicePoint.cx;
    position.y = devicePoint.cy;
    item->put_Parent(parent);
    item->put_Image(AsImage());
    item->put_Frame(&frame);
    item->put_ParseFrame(&defaultFrame);
    item->put_DeviceFrame(&deviceFrame);
    item->put_DeviceParseFrame(&deviceParse);
    item->put_DevicePosition(&position);
    if (items)
        items->Add(item.Get());
}

HRESULT CZorImageBase::Parse(IUnknown* items, IUnknown* parent, const TZorRenderContext* context,
                             const TZorFrame* frame, const TZorClip* clip, LONG flags)
{
    return Guarded([&] {
        if (!context || !frame)
            ZOR_THROW_OLE(E_POINTER);
        ComPtr<IImageParseItems> collection;
        ComPtr<IImageParseItem> parentItem;
        if (items) {
            const HRESULT hr = items->QueryInterface(IID_IImageParseItems,
                                                     reinterpret_cast<void**>(collection.ReleaseAndGetAddressOf()));
            if (FAILED(hr) && hr != E_NOINTERFACE)
                ZOR_THROW_OLE(hr);
        }
        if (parent) {
            const HRESULT hr = parent->QueryInterface(IID_IImageParseItem,
                                                      reinterpret_cast<void**>(parentItem.ReleaseAndGetAddressOf()));
            if (FAILED(hr) && hr != E_NOINTERFACE)
                ZOR_THROW_OLE(hr);
        }
        const TZorClip none;
        ParseSelf(collection.Get(), parentItem.Get(), *context, *frame, clip ? *clip : none, flags);
        return S_OK;
    });
}

HRESULT CZorImageBase::Draw(HDC dc, const TZorRenderContext* context, const TZorFrame* frame, const TZorClip* clip,
                            LONG flags)
{
    return Guarded([&] {
        if (!dc || !context || !frame)
            ZOR_THROW_OLE(E_POINTER);
        const TZorClip none;
        DrawPipeline(dc, *context, *frame, clip ? *clip : none, flags);
        return S_OK;
    });
}

HRESULT CZorImageBase::Clone(IImage** copy)
{
    if (!copy)
        return E_POINTER;
    return Guarded([&] {
        *copy = nullptr;
        *copy = CloneSelf().Detach();
        return S_OK;
    });
}

HRESULT CZorImageBase::put_Tag(BSTR name, VARIANT value)
{
    return Guarded([&] {
        SetTag(Name(name), value);
        RaiseChanged();
        return S_OK;
    });
}

HRESULT CZorImageBase::get_Tag(BSTR name, VARIANT* value)
{
    return Guarded([&] {
        if (!value)
            ZOR_THROW_OLE(E_POINTER);
        VariantInit(value);
        const HRESULT hr = VariantCopy(value, &m_tags.Lookup(Name(name)));
        if (FAILED(hr))
            throw ComError(hr);
        return S_OK;
    });
}

HRESULT CZorImageBase::RemoveTag(BSTR name)
{
    return Guarded([&] {
        RemoveTagNamed(Name(name));
        RaiseChanged();
        return S_OK;
    });
}

HRESULT CZorImageBase::RemoveAllTags()
{
    return Guarded([&] {
        RemoveAllTagsNow();
        RaiseChanged();
        return S_OK;
    });
}

HRESULT CZorImageBase::EnumTags(IEnumString** names)
{
    return Guarded([&] {
        if (!names)
            ZOR_THROW_OLE(E_POINTER);
        return CreateStringEnumerator(m_tags.Names(), names);
    });
}

HRESULT CZorImageBase::DrawIcm(HDC, const TZorRenderContext*, const TZorFrame*, const TZorClip*, LONG,
                               IRenderIcmCallback*)
{
    return E_NOTIMPL;
}

HRESULT CZorImageBase::put_Id(REFGUID id)
{
    return Guarded([&] {
        SetObjectId(id);
        RaiseChanged();
        return S_OK;
    });
}

HRESULT CZorImageBase::get_HasEffects(BOOL* hasEffects)
{
    if (!hasEffects)
        return E_POINTER;
    *hasEffects = m_effects.empty() ? FALSE : TRUE;
    return S_OK;
}

// --- IImageEffectible ---------------------------------------------------------------------------

void CZorImageBase::CheckIndex(LONG index, LONG limit) const
{
    if (index < 0 || index >= limit)
        ZOR_THROW_OLE(E_INVALIDARG);
}

HRESULT CZorImageBase::Add(IUnknown* effect)
{
    return Guarded([&] {
        m_effects.emplace_back(effect);
        m_modified = true;
        return S_OK;
    });
}

HRESULT CZorImageBase::Insert(LONG index, IUnknown* effect)
{
    return Guarded([&] {
        CheckIndex(index, LONG(m_effects.size()));
        m_effects.insert(m_effects.begin() + index, ComPtr<IUnknown>(effect));
        m_modified = true;
        return S_OK;
    });
}

HRESULT CZorImageBase::Remove(LONG index)
{
    return Guarded([&] {
        CheckIndex(index, LONG(m_effects.size()));
        m_effects.erase(m_effects.begin() + index);
        m_modified = true;
        return S_OK;
    });
}

HRESULT CZorImageBase::Swap(LONG a, LONG b)
{
    return Guarded([&] {
        CheckIndex(a, LONG(m_effects.size()));
        CheckIndex(b, LONG(m_effects.size()));
        if (a != b) {
            m_effects[size_t(a)].Swap(m_effects[size_t(b)]);
            m_modified = true;
        }
        return S_OK;
    });
}

HRESULT CZorImageBase::Clear()
{
    return Guarded([&] {
        if (!m_effects.empty())
            m_modified = true;
        m_effects.clear();
        return S_OK;
    });
}

HRESULT CZorImageBase::MoveUp(LONG index)
{
    return Guarded([&] {
        if (index < 1)
            ZOR_THROW_OLE(E_INVALIDARG);
        CheckIndex(index, LONG(m_effects.size()));
        m_effects[size_t(index)].Swap(m_effects[size_t(index - 1)]);
        m_modified = true;
        return S_OK;
    });
}

HRESULT CZorImageBase::MoveDown(LONG index)
{
    return Guarded([&] {
        CheckIndex(index, LONG(m_effects.size()) - 1);
        m_effects[size_t(index)].Swap(m_effects[size_t(index + 1)]);
        m_modified = true;
        return S_OK;
    });
}

HRESULT CZorImageBase::MoveToFirst(LONG index)
{
    return Guarded([&] {
        if (index < 1)
            ZOR_THROW_OLE(E_INVALIDARG);
        CheckIndex(index, LONG(m_effects.size()));
        ComPtr<IUnknown> moved = m_effects[size_t(index)];
        m_effects.erase(m_effects.begin() + index);
        m_effects.insert(m_effects.begin(), moved);
        m_modified = true;
        return S_OK;
    });
}

HRESULT CZorImageBase::MoveToLast(LONG index)
{
    return Guarded([&] {
        CheckIndex(index, LONG(m_effects.size()) - 1);
        ComPtr<IUnknown> moved = m_effects[size_t(index)];
        m_effects.erase(m_effects.begin() + index);
        m_effects.push_back(moved);
        m_modified = true;
        return S_OK;
    });
}

HRESULT CZorImageBase::get_Count(LONG* count)
{
    if (!count)
        return E_POINTER;
    *count = LONG(m_effects.size());
    return S_OK;
}

HRESULT CZorImageBase::get_Item(LONG index, IUnknown** effect)
{
    return Guarded([&] {
        if (!effect)
            ZOR_THROW_OLE(E_POINTER);
        *effect = nullptr;
        CheckIndex(index, LONG(m_effects.size()));
        if (IUnknown* entry = m_effects[size_t(index)].Get()) {
            entry->AddRef();
            *effect = entry;
        }
        return S_OK;
    });
}

// --- Effects text -------------------------------------------------------------------------------

QString CZorImageBase::EffectsText() const
{
    // Each entry as its class id and its settings as the effect gives them, joined by ";";
    // nothing is escaped.
    QStringList entries;
    for (const auto& held : m_effects) {
        IUnknown* entry = held.Get();
        if (!entry)
            throw ComError(E_POINTER);
        ComPtr<IImageEffect> effect = ComPtr<IUnknown>(entry).As<IImageEffect>();
        if (!effect)
            ZOR_THROW_OLE(E_NOINTERFACE);
        CLSID clsid{};
        HRESULT hr = effect->GetClassID(&clsid);
        if (FAILED(hr))
            ZOR_THROW_OLE(hr);
        BSTR settings = nullptr;
        hr = effect->get_Settings(&settings);
        if (FAILED(hr))
            ZOR_THROW_OLE(hr);
        const QString text = BstrToQString(settings);
        SysFreeString(settings);
        QString id = GuidToString(clsid);
        id = id.mid(1, id.size() - 2).toUpper();
        entries << id + QLatin1Char(':') + text;
    }
    return entries.join(QLatin1Char(';'));
}

namespace {
// Whether text names an effect class as an entry's class text does: a class id, else a ProgID.
bool ParseEffectClass(const QString& classText, CLSID* clsid)
{
    return GuidFromString(QLatin1Char('{') + classText + QLatin1Char('}'), clsid) ||
           SUCCEEDED(CLSIDFromProgID(classText, clsid));
}

// Whether text starts as an entry does: a class text that names a class, then ":".
bool StartsLikeAnEntry(const QString& text)
{
    const int colon = text.indexOf(QLatin1Char(':'));
    CLSID clsid{};
    return colon > 0 && ParseEffectClass(text.left(colon), &clsid);
}

// The leading run of text up to the stop character; text is cut after it and the run of stop
// characters that follows.
QString TakeRun(QString& text, QChar stop)
{
    int i = text.indexOf(stop);
    if (i < 0)
        i = text.size();
    const QString run = text.left(i);
    while (i < text.size() && text.at(i) == stop)
        ++i;
    text = text.mid(i);
    return run;
}

// The settings run, as TakeRun with ";". Texts that an earlier writer of ours stored wrote a ";"
// inside the settings as an odd run of "" before it (the run halved and one more): such a ";" is
// taken as part of the settings when what follows it does not start like an entry, since a
// settings text ends at the first ";" in every other text.
QString TakeSettings(QString& text)
{
    QString run;
    int i = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char(';')) {
            run += c;
            continue;
        }
        int slashes = 0;
        while (slashes < run.size() && run.at(run.size() - 1 - slashes) == QLatin1Char('\\'))
            ++slashes;
        if (slashes % 2 == 1 && !StartsLikeAnEntry(text.mid(i + 1))) {
            run.chop(slashes);
            run += QString(slashes / 2, QLatin1Char('\\'));
            run += c;
            continue;
        }
        break;
    }
    while (i < text.size() && text.at(i) == QLatin1Char(';'))
        ++i;
    text = text.mid(i);
    return run;
}
} // namespace

void CZorImageBase::RebuildEffects(const QString& source)
{
    m_effects.clear();
    QString text = source;
    while (!text.isEmpty()) {
        const QString classText = TakeRun(text, QLatin1Char(':'));
        const QString settings = TakeSettings(text);
        if (classText.isEmpty())
            continue;
        // Only classes on the allow-list are ever created; an entry that cannot be made, started
        // or given its settings is skipped.
        CLSID clsid{};
        ComPtr<IUnknown> object;
        if (!ParseEffectClass(classText, &clsid) || !IsStreamClassAllowed(clsid) ||
            FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown,
                                    reinterpret_cast<void**>(object.ReleaseAndGetAddressOf()))))
            continue;
        if (FAILED(OleRun(object.Get())))
            continue;
        ComPtr<IImageEffect> effect = object.As<IImageEffect>();
        if (!effect)
            continue;
        // A length past the limits is kept as stored, and said: a save keeps the design's effect.
        QString problem;
        if (FAILED(zorImage::PutStoredEffectSettings(effect.Get(), settings, &problem)))
            continue;
        if (!problem.isEmpty())
            zorImage::ReportLoadNotice(QStringLiteral("The element %1 keeps its %2 as stored, though %3; "
                                                      "it is drawn at the longest length the element can show.")
                                           .arg(GuidToString(m_id), zorImage::LayerEffectWords(clsid), problem));
        m_effects.emplace_back(static_cast<IUnknown*>(effect.Get()));
    }
}

} // namespace imagelib
