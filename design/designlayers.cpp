// Layered templates: layers and options, their on set and edit layer, the cached compositions,
// the "@Layers" stream and the compositions built from layers.
#include "design/designtemplate.h"

#include "core/archivestream.h"
#include "design/designengine.h"
#include "design/designevents.h"
#include "document/documenthelpers.h"
#include "platform/com/errorinfo.h"
#include "platform/storage/storage.h"
#include "zorimage/records.h"

#include <QRegularExpression>
#include <algorithm>

using namespace zorImage;

using namespace designengine;

namespace {
// Keeps the layer model of a template in step across several containers: the ordered list, lookup
// maps for layers and options, the set of names that are on, and the cache of compositions. Layers
// and options share one space of names, and the composition of each is cached and stored under its
// name. The model is filled by ReadDesignLayers or by adding layers; compositions are loaded when
// first asked for. Edits stay in memory until a save writes the layer stream and brings the image
// store up to date from the cache.
const char kSource[] = "designtemplate";
const QString kLayersStream = QStringLiteral("@Layers");
// The high byte is the version the reader checks: 0x0100 >> 8 is 1. A change in the low byte alone
// still reads; a change in the high byte makes ReadDesignLayers return with an empty model and no
// error.
constexpr WORD kLayersSchema = 0x0100;

// The smallest stored layer or option: four empty strings, the reserved block and a count.
constexpr std::uint64_t kMinRecordBytes = 4 + 2 + 4;

// Fixed filler of two empty strings and a four-byte zero after the header and each record.
// SkipReserved must consume the same fields, or the names that follow are read from the wrong
// offset.
void WriteReserved(Archive& archive)
{
    archive.WriteString(QString());
    archive.WriteString(QString());
    const std::int32_t zero = 0;
    archive.Write(&zero, 4);
}

void SkipReserved(Archive& archive)
{
    QString skipped;
    archive.ReadString(skipped);
    archive.ReadString(skipped);
    DWORD value = 0;
    archive.ReadDword(value);
}

// A stored count, bounded by what the stream still holds.
std::int32_t ReadBoundedCount(Archive& archive)
{
    DWORD count = 0;
    archive.ReadDword(count);
    const std::int32_t n = std::int32_t(count);
    // The 32 stored bits are taken as signed: 0xFFFFFFFF becomes -1 and counts as no records.
    if (n <= 0)
        return 0;
    const std::uint64_t left = archive.Remaining();
    // With 30 bytes left a count of 3 passes, as 30 is not above 30, while 4 raises before a
    // damaged count can drive a long loop. The product is taken in 64 bits so that it cannot wrap.
    // A stream that cannot tell how much is left skips this test.
    if (left != Archive::RemainingUnknown && std::uint64_t(n) * kMinRecordBytes > left)
        throw Archive::EndOfFile(kSource, 700);
    return n;
}

void AddWholePageItem(ICompositeImage* result, int key, IImage* item, const DesignSize& size)
{
    const zorImage::TZorFrame frame = size.PageFrame();
    TZorPlacement placement{};
    placement.kind = 1;
    placement.frame = frame;
    VARIANT v = IntKey(key);
    ThrowIfFailed(result->Add(v, 0, &frame, &placement, item));
}
} // namespace

// For "4-6,9" the parts are tried in turn: 5 lies in the first and 9 equals the second, while 7
// fails both. A condition made of blank parts, such as ",", admits nothing, unlike an empty one.
bool IsPageInRange(const QString& condition, int number)
{
    const QString trimmed = condition.trimmed();
    if (trimmed.isEmpty())
        return true;
    static const QRegularExpression part(QStringLiteral(R"(\s*(\d*)(-*)(\d*))"));
    // Any part that admits the number admits it; parts that hold no number are ignored.
    for (const QString& text : trimmed.split(QLatin1Char(','))) {
        const QRegularExpressionMatch m = part.match(text);
        if (!m.hasMatch())
            continue;
        const QString low = m.captured(1);
        const QString dashes = m.captured(2);
        const QString high = m.captured(3);
        if (low.isEmpty() && dashes.isEmpty() && high.isEmpty())
            continue;
        bool admitted;
        if (dashes.isEmpty()) {
            // A number too long to read admits nothing (it is never 0).
            bool ok = true;
            const long long value = low.isEmpty() ? 0 : low.toLongLong(&ok);
            if (!ok)
                continue;
            admitted = number == value;
        } else {
            // A missing end is open: "-5" admits 5 and everything below, "3-" admits 3 and
            // everything above. The ends themselves belong to the range.
            admitted = (low.isEmpty() || low.toLongLong() <= number) && (high.isEmpty() || number <= high.toLongLong());
        }
        if (admitted)
            return true;
    }
    return false;
}

// Shared by AppendLayer and InsertLayer. It fires no event and leaves the modified flag alone; the
// callers see to both once the layer is in place.
QString CDesignTemplate::CreateLayer(std::size_t index, const QString& text1, const QString& text2, const QString& text3)
{
    auto layer = std::make_shared<DesignLayer>();
    layer->name = MakeRandomKey();
    layer->text1 = text1;
    layer->text2 = text2;
    layer->text3 = text3;
    // Made before the containers change, so a failure here leaves the model as it was.
    ComPtr<IImage> blank = CreateBlankImage();
    m_layerList.insert(m_layerList.begin() + std::ptrdiff_t(std::min(index, m_layerList.size())), layer);
    m_layerMap[layer->name] = layer;
    // New tells the next save to add an item to the store rather than replace one.
    m_imageCache[layer->name] = DesignImageEntry{blank, DesignImageEntry::New};
    return layer->name;
}

QString CDesignTemplate::AppendLayer(const QString& text1, const QString& text2, const QString& text3)
{
    const QString name = CreateLayer(m_layerList.size(), text1, text2, text3);
    DesignLayerAppended event(name);
    FireEvent(&event);
    SetLayerOn(name, true);
    SetDirty();
    return name;
}

QString CDesignTemplate::InsertLayer(const QString& before, const QString& text1, const QString& text2, const QString& text3)
{
    const auto it = std::find_if(m_layerList.begin(), m_layerList.end(),
                                 [&before](const DesignLayerPtr& l) { return l->name == before; });
    if (it == m_layerList.end())
        throw CMyException(E_INVALIDARG, "E_INVALIDARG", kSource, 196);
    const QString name = CreateLayer(std::size_t(it - m_layerList.begin()), text1, text2, text3);
    DesignLayerInserted event(name, before);
    FireEvent(&event);
    SetLayerOn(name, true);
    SetDirty();
    return name;
}

QString CDesignTemplate::AddLayerOption(const QString& layer, const QString& text1, const QString& text2, const QString& text3)
{
    const auto it = m_layerMap.find(layer);
    if (it == m_layerMap.end())
        throw CMyException(E_INVALIDARG, "E_INVALIDARG", kSource, 218);
    auto option = std::make_shared<DesignLayerOption>();
    option->name = MakeRandomKey();
    option->text1 = text1;
    option->text2 = text2;
    option->text3 = text3;
    // A plain pointer back to the owner: the layer holds its options by shared pointer, and a
    // shared pointer here would close a cycle that keeps both alive. It is valid only as long as
    // the layer lives.
    option->layer = it->second.get();
    ComPtr<IImage> blank = CreateBlankImage();
    it->second->options.push_back(option);
    m_optionMap[option->name] = option;
    m_imageCache[option->name] = DesignImageEntry{blank, DesignImageEntry::New};
    DesignLayerOptionAdded event(option->name, layer);
    FireEvent(&event);
    // Unlike a new layer, a new option becomes the edit layer, which also switches it on and
    // switches off its layer or the sibling that was on.
    SetEditLayer(option->name);
    SetDirty();
    return option->name;
}

// A name can belong to a layer or an option, so both maps are searched, layers first. The line
// argument is just the number reported when the name is in neither.
QString CDesignTemplate::LayerText(const QString& name, int which, int line) const
{
    auto pick = [which](const QString& t1, const QString& t2, const QString& t3) {
        return which == 1 ? t1 : which == 2 ? t2 : t3;
    };
    if (const auto l = m_layerMap.find(name); l != m_layerMap.end())
        return pick(l->second->text1, l->second->text2, l->second->text3);
    if (const auto o = m_optionMap.find(name); o != m_optionMap.end())
        return pick(o->second->text1, o->second->text2, o->second->text3);
    throw CMyException(E_INVALIDARG, "E_INVALIDARG", kSource, line);
}

QString CDesignTemplate::GetLayerText1(const QString& name) const { return LayerText(name, 1, 404); }
QString CDesignTemplate::GetLayerText2(const QString& name) const { return LayerText(name, 2, 417); }
QString CDesignTemplate::GetLayerText3(const QString& name) const { return LayerText(name, 3, 430); }

// A null pointer means leave that text as it is, so the single-text setters pass only their own.
// The event goes out once per call, after the given texts are in place, even if they equal the old
// ones.
void CDesignTemplate::SetLayerTextsOf(const QString& name, const QString* text1, const QString* text2,
                                      const QString* text3, int line)
{
    QString *t1, *t2, *t3;
    if (const auto l = m_layerMap.find(name); l != m_layerMap.end()) {
        t1 = &l->second->text1;
        t2 = &l->second->text2;
        t3 = &l->second->text3;
    } else if (const auto o = m_optionMap.find(name); o != m_optionMap.end()) {
        t1 = &o->second->text1;
        t2 = &o->second->text2;
        t3 = &o->second->text3;
    } else {
        throw CMyException(E_INVALIDARG, "E_INVALIDARG", kSource, line);
    }
    if (text3)
        *t3 = *text3;
    if (text2)
        *t2 = *text2;
    if (text1)
        *t1 = *text1;
    SetDirty();
    DesignLayerChanged event(name);
    FireEvent(&event);
}

void CDesignTemplate::SetLayerTexts(const QString& name, const QString& text1, const QString& text2, const QString& text3)
{
    SetLayerTextsOf(name, &text1, &text2, &text3, 460);
}

void CDesignTemplate::SetLayerText1(const QString& name, const QString& text) { SetLayerTextsOf(name, &text, nullptr, nullptr, 485); }

void CDesignTemplate::SetLayerText3(const QString& name, const QString& text) { SetLayerTextsOf(name, nullptr, nullptr, &text, 535); }

QString CDesignTemplate::GetOptionLayer(const QString& option) const
{
    const auto it = m_optionMap.find(option);
    if (it == m_optionMap.end() || !it->second->layer)
        throw CMyException(E_INVALIDARG, "E_INVALIDARG", kSource, 278);
    return it->second->layer->name;
}

std::vector<DesignLayerOptionPtr> CDesignTemplate::GetLayerOptions(const QString& layer) const
{
    const auto it = m_layerMap.find(layer);
    if (it == m_layerMap.end())
        throw CMyException(E_INVALIDARG, "E_INVALIDARG", kSource, 265);
    return it->second->options;
}

// Swaps the entry with the one step places away, in the layer list for a layer or in its owner's
// options for an option, so an option cannot leave its layer. An unknown name or a move past
// either end returns false and changes nothing: with three entries, the last (2) moved by 1 gives
// 3 and is refused.
bool CDesignTemplate::MoveLayer(const QString& name, int step)
{
    auto moveIn = [step](auto& list, const QString& wanted) {
        const auto it = std::find_if(list.begin(), list.end(), [&wanted](const auto& p) { return p->name == wanted; });
        if (it == list.end())
            return false;
        const std::ptrdiff_t at = it - list.begin();
        const std::ptrdiff_t to = at + step;
        if (to < 0 || to >= std::ptrdiff_t(list.size()))
            return false;
        std::swap(list[std::size_t(at)], list[std::size_t(to)]);
        return true;
    };
    bool moved = false;
    if (m_layerMap.count(name)) {
        moved = moveIn(m_layerList, name);
    } else if (const auto o = m_optionMap.find(name); o != m_optionMap.end() && o->second->layer) {
        moved = moveIn(o->second->layer->options, name);
    }
    if (!moved)
        return false;
    SetDirty();
    DesignLayerMoved event(name);
    FireEvent(&event);
    return true;
}

// Keeps a layer and its options exclusive: turning one on first turns off the others of that
// group, each with its own event. If a layer is on and one of its options is turned on, listeners
// hear off for the layer, then on for the option. Other layers are not affected, and asking for
// the state a name already has does nothing.
void CDesignTemplate::SetLayerOn(const QString& name, bool on)
{
    if (IsLayerOn(name) == on)
        return;
    if (on) {
        QString layerName = name;
        if (!m_layerMap.count(name))
            layerName = GetOptionLayer(name);
        if (layerName != name && IsLayerOn(layerName)) {
            m_layersOn.erase(layerName);
            DesignLayerOnChange off(layerName, false);
            FireEvent(&off);
        }
        const auto layer = m_layerMap.find(layerName);
        if (layer != m_layerMap.end()) {
            for (const DesignLayerOptionPtr& option : layer->second->options) {
                if (!IsLayerOn(option->name))
                    continue;
                m_layersOn.erase(option->name);
                DesignLayerOnChange off(option->name, false);
                FireEvent(&off);
            }
        }
        m_layersOn.insert(name);
    } else {
        if (name == m_editLayer)
            ClearEditLayer();
        m_layersOn.erase(name);
    }
    DesignLayerOnChange change(name, on);
    FireEvent(&change);
}

void CDesignTemplate::SetEditLayer(const QString& name)
{
    if (name == m_editLayer)
        return;
    // Done before the member changes: a name that is neither on nor known raises here and the
    // previous edit layer stays.
    SetLayerOn(name, true);
    const QString previous = m_editLayer;
    m_editLayer = name;
    DesignEditLayerChange event(name, previous);
    FireEvent(&event);
}

void CDesignTemplate::ClearEditLayer()
{
    if (m_editLayer.isEmpty())
        return;
    // The layer itself stays on. The member is emptied before the event, so a listener that asks
    // for the edit layer sees the new state; the old name travels in the event.
    const QString previous = m_editLayer;
    m_editLayer.clear();
    DesignEditLayerChange event(QString(), previous);
    FireEvent(&event);
}

void CDesignTemplate::ClearLayers()
{
    m_layersOn.clear();
    m_layerMap.clear();
    m_optionMap.clear();
    m_layerList.clear();
    m_imageCache.clear();
    SetDirty();
}

// Loads a composition on first use and then serves it from the cache. The caller gets the cached
// object itself, not a copy, so changes made to it reach the file on the next save; code that
// needs its own must clone it.
ComPtr<IImage> CDesignTemplate::GetImage(const QString& name)
{
    if (const auto it = m_imageCache.find(name); it != m_imageCache.end()) {
        // A removed layer that was never loaded keeps only its mark for the next save.
        if (!it->second.image)
            throw CMyException(E_INVALIDARG, QStringLiteral("The layer or option %1 has been removed.").arg(name));
        return it->second.image;
    }
    ComPtr<IImage> image = LoadStoredImage(name);
    // Resizable kinds follow the template's size, so the loaded frame is overwritten before the
    // composition is cached; a failure here leaves no cache entry.
    if (IsResizable()) {
        const TZorFrameSize frame = m_size.ToFrameSize();
        ThrowIfFailed(image->put_Frame(&frame));
    }
    m_imageCache[name] = DesignImageEntry{image, DesignImageEntry::Loaded};
    return image;
}

ComPtr<IImage> CDesignTemplate::LoadStoredImage(const QString& name)
{
    OpenStorage();
    // Closes the storage on each way out, raises included. It is built after OpenStorage has
    // returned, so an open that raises is not paired with a close.
    struct Closer {
        CDesignTemplate* t;
        ~Closer() { t->CloseStorage(); }
    } closer{this};
    if (!HasImagesStorage(m_storage.Get()))
        throw CMyException(E_FAIL, "E_FAIL", kSource, 117);
    ComPtr<IImageStore> store = OpenImageStore(m_storage.Get(), false);
    return GetStored(store.Get(), name, true);
}

void CDesignTemplate::RemoveImage(const QString& name)
{
    // A removed layer or option leaves the model too, so no layer stays behind without its
    // composition; a stored one not yet loaded is marked so the next save removes its item.
    QStringList names;
    if (const auto l = m_layerMap.find(name); l != m_layerMap.end()) {
        for (const DesignLayerOptionPtr& option : l->second->options) {
            names << option->name;
            m_optionMap.erase(option->name);
        }
        // The list goes first, because the entry to erase is found by comparing with l->second,
        // which the map erase then ends.
        m_layerList.erase(std::remove(m_layerList.begin(), m_layerList.end(), l->second), m_layerList.end());
        m_layerMap.erase(l);
    } else if (const auto o = m_optionMap.find(name); o != m_optionMap.end()) {
        if (DesignLayer* layer = o->second->layer)
            layer->options.erase(std::remove(layer->options.begin(), layer->options.end(), o->second), layer->options.end());
        m_optionMap.erase(o);
    } else {
        const auto it = m_imageCache.find(name);
        if (it == m_imageCache.end())
            return;
        if (it->second.state == DesignImageEntry::New)
            m_imageCache.erase(it);
        else
            it->second.state = DesignImageEntry::Deleted;
        return;
    }
    names << name;
    // An entry still New counts as not stored and is dropped. Others are marked Deleted, also when
    // no entry existed, since the store may hold an item under that name that the next save has to
    // remove.
    for (const QString& n : names) {
        if (n == m_editLayer)
            ClearEditLayer();
        m_layersOn.erase(n);
        const auto it = m_imageCache.find(n);
        if (it == m_imageCache.end())
            m_imageCache[n] = DesignImageEntry{ComPtr<IImage>(), DesignImageEntry::Deleted};
        else if (it->second.state == DesignImageEntry::New)
            m_imageCache.erase(it);
        else
            it->second.state = DesignImageEntry::Deleted;
    }
    SetDirty();
}

ComPtr<IImage> CDesignTemplate::LayeredBaseImage(bool editable)
{
    if (!IsLayered())
        return GetDefaultImage(editable);
    if (m_layerList.empty())
        return CreateBlankImage();
    return GetImage(m_layerList.front()->name);
}

// Reads the index as a number with one digit for each layer that has options. With layers of 2 and
// 3 options, index 5 gives 5 % 2 = 1, the second option, then 5 / 2 = 2 and 2 % 3 = 2, the third
// option. Layers without options appear themselves and use no digit. Index 6 comes round to the
// same choice as 0.
ComPtr<IImage> CDesignTemplate::LayeredCombinationImage(int index, bool editable)
{
    if (!IsLayered())
        return GetDefaultImage(editable);
    if (index == -1 || m_layerList.empty())
        return CreateBlankImage();
    // Other negative indexes name no combination.
    if (index < 0)
        throw CMyException(E_INVALIDARG, QStringLiteral("The combination %1 does not exist.").arg(index));
    ComPtr<IImage> result = CreateBlankImage();
    ComPtr<ICompositeImage> composite = result.As<ICompositeImage>();
    if (!composite)
        ThrowIfFailed(E_NOINTERFACE);
    // The first layer is the least significant digit of the index.
    long long rest = index;
    for (std::size_t i = 0; i < m_layerList.size(); ++i) {
        const DesignLayerPtr& layer = m_layerList[i];
        QString chosen = layer->name;
        if (!layer->options.empty()) {
            const long long n = static_cast<long long>(layer->options.size());
            chosen = layer->options[std::size_t(rest % n)]->name;
            rest /= n;
        }
        ComPtr<IImage> clone;
        // Cloned because GetImage hands out the cached object: placing that in the result would
        // tie edits of the result to the stored layer.
        ThrowIfFailed(GetImage(chosen)->Clone(clone.ReleaseAndGetAddressOf()));
        AddWholePageItem(composite.Get(), int(i), clone.Get(), m_size);
    }
    return result;
}

ComPtr<IImage> CDesignTemplate::LayeredPageImage(int number, bool editable)
{
    if (!IsLayered())
        return GetDefaultImage(editable);
    if (number == -1 || m_layerList.empty())
        return CreateBlankImage();
    ComPtr<IImage> result = CreateBlankImage();
    ComPtr<ICompositeImage> composite = result.As<ICompositeImage>();
    if (!composite)
        ThrowIfFailed(E_NOINTERFACE);
    // Keys count the items added, not the layers, so they run without gaps when layers are left
    // out.
    int key = 0;
    auto add = [&](const QString& name) {
        ComPtr<IImage> clone;
        ThrowIfFailed(GetImage(name)->Clone(clone.ReleaseAndGetAddressOf()));
        AddWholePageItem(composite.Get(), key++, clone.Get(), m_size);
    };
    // An option is tested only when its layer is admitted: with a layer "4-6" and an option "5",
    // page 5 shows both, page 4 the layer alone and page 7 neither.
    for (const DesignLayerPtr& layer : m_layerList) {
        if (!IsPageInRange(layer->text2, number))
            continue;
        add(layer->name);
        for (const DesignLayerOptionPtr& option : layer->options)
            if (IsPageInRange(option->text2, number))
                add(option->name);
    }
    return result;
}

void CDesignTemplate::ReadDesignLayers(IStorage* root)
{
    // The old state goes before the stream is opened, so after a failed read nothing of the
    // earlier design is left.
    m_layerList.clear();
    m_layerMap.clear();
    m_optionMap.clear();
    m_layersOn.clear();
    m_imageCache.clear();
    m_editLayer.clear();
    if (!root)
        throw CMyException(E_POINTER, "E_POINTER", kSource, 697);
    ComPtr<IStream> stream;
    const HRESULT hr = root->OpenStream(kLayersStream, nullptr, (m_readOnly ? STGM_READ : STGM_READWRITE) | STGM_SHARE_EXCLUSIVE,
                                        0, stream.ReleaseAndGetAddressOf());
    if (FAILED(hr))
        throw CMyException(hr, "hr", kSource, 697);
    ArchiveStream archive(stream.Get());
    if ((archive.ReadSchema() >> 8) != 1)
        return;
    SkipReserved(archive);
    const std::int32_t layerCount = ReadBoundedCount(archive);
    for (std::int32_t l = 0; l < layerCount; ++l) {
        auto layer = std::make_shared<DesignLayer>();
        archive.ReadString(layer->name);
        archive.ReadString(layer->text1);
        archive.ReadString(layer->text2);
        archive.ReadString(layer->text3);
        SkipReserved(archive);
        const std::int32_t optionCount = ReadBoundedCount(archive);
        m_layerList.push_back(layer);
        m_layerMap[layer->name] = layer;
        for (std::int32_t o = 0; o < optionCount; ++o) {
            auto option = std::make_shared<DesignLayerOption>();
            archive.ReadString(option->name);
            archive.ReadString(option->text1);
            archive.ReadString(option->text2);
            archive.ReadString(option->text3);
            SkipReserved(archive);
            option->layer = layer.get();
            layer->options.push_back(option);
            m_optionMap[option->name] = option;
        }
    }
}

void CDesignTemplate::WriteDesignLayers(IStorage* root, bool readOnly)
{
    if (!root)
        throw CMyException(E_POINTER, "E_POINTER", kSource, 647);
    ComPtr<IStream> stream;
    HRESULT hr = root->OpenStream(kLayersStream, nullptr, (readOnly ? STGM_READ : STGM_READWRITE) | STGM_SHARE_EXCLUSIVE, 0,
                                  stream.ReleaseAndGetAddressOf());
    // A storage without the stream gets one, but only when writable; other failures raise below.
    if (hr == STG_E_FILENOTFOUND && !readOnly)
        hr = root->CreateStream(kLayersStream, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                stream.ReleaseAndGetAddressOf());
    if (FAILED(hr))
        throw CMyException(hr, "hr", kSource, 647);
    ArchiveStream archive(stream.Get());
    // An existing stream is reused, so its old content must go: a shorter layer list would
    // otherwise leave the tail of the previous one behind it.
    archive.SetLength(0);
    archive.WriteSchema(kLayersSchema);
    WriteReserved(archive);
    const std::int32_t layerCount = std::int32_t(m_layerList.size());
    archive.Write(&layerCount, 4);
    for (const DesignLayerPtr& layer : m_layerList) {
        // The order of fields, reserved block and count is the one ReadDesignLayers expects; a
        // field added on one side needs the other side and the schema to follow.
        archive.WriteString(layer->name);
        archive.WriteString(layer->text1);
        archive.WriteString(layer->text2);
        archive.WriteString(layer->text3);
        WriteReserved(archive);
        const std::int32_t optionCount = std::int32_t(layer->options.size());
        archive.Write(&optionCount, 4);
        for (const DesignLayerOptionPtr& option : layer->options) {
            archive.WriteString(option->name);
            archive.WriteString(option->text1);
            archive.WriteString(option->text2);
            archive.WriteString(option->text3);
            WriteReserved(archive);
        }
    }
}

// Writes the layer stream first, then only what the cache holds. Stored compositions that were not
// loaded need no work, as their items are already in place.
void CDesignTemplate::SaveLayeredContents(IStorage* root)
{
    WriteDesignLayers(root, m_readOnly);
    ComPtr<IImageStore> store = OpenImageStore(root, true);
    for (auto it = m_imageCache.begin(); it != m_imageCache.end();) {
        DesignImageEntry& entry = it->second;
        if (entry.state == DesignImageEntry::Deleted) {
            RemoveStored(store.Get(), it->first);
            it = m_imageCache.erase(it);
            continue;
        }
        if (!entry.image)
            throw CMyException(E_NOINTERFACE, "hr", kSource, 796);
        // New ones are put; replaced ones, and loaded ones that may have been edited in place,
        // replace their item.
        if (entry.state == DesignImageEntry::New)
            PutStored(store.Get(), it->first, entry.image.Get(), 771);
        else
            PutReplacing(store.Get(), it->first, entry.image.Get(), 786);
        // The item now exists, so the next save replaces it instead of putting it a second time.
        entry.state = DesignImageEntry::Loaded;
        ++it;
    }
}

// Unlike SaveLayeredContents, this goes through the whole model, because the target starts without
// the stored items. The source may be null or hold no images as long as each composition is
// cached; one found in neither place raises. Those copied from the source are not added to the
// cache.
void CDesignTemplate::SaveLayeredContentsTo(IStorage* target, IStorage* source)
{
    ComPtr<IImageStore> targetStore = designengine::OpenImageStore(target, true);
    ComPtr<IImageStore> sourceStore;
    if (source && HasImagesStorage(source))
        sourceStore = designengine::OpenImageStore(source, false);
    // Cached compositions (new and edited ones) are written; deleted ones are dropped; the rest
    // are copied from the source file.
    auto copy = [&](const QString& name) {
        const auto cached = m_imageCache.find(name);
        if (cached != m_imageCache.end()) {
            if (cached->second.state != DesignImageEntry::Deleted)
                PutReplacing(targetStore.Get(), name, cached->second.image.Get());
            return;
        }
        if (!sourceStore)
            throw CMyException(E_FAIL, "E_FAIL", kSource, 117);
        ComPtr<IImage> image = GetStored(sourceStore.Get(), name, true);
        PutReplacing(targetStore.Get(), name, image.Get());
    };
    for (const DesignLayerPtr& layer : m_layerList) {
        copy(layer->name);
        for (const DesignLayerOptionPtr& option : layer->options)
            copy(option->name);
    }
    // The target is a new writable file, whatever the source was opened as.
    WriteDesignLayers(target, false);
}
