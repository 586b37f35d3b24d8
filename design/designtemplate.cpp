// Design templates: versions, their compositions in the image store, size, cut marks and the
// subject-list text elements.
#include "design/designtemplate.h"

#include "design/designengine.h"
#include "design/designevents.h"
#include "platform/com/bstr.h"
#include "platform/com/errorinfo.h"
#include "platform/com/persiststream.h"
#include "platform/storage/storage.h"
#include "zorimage/textformats.h"

#include <QFile>
#include <QtEndian>
#include <sys/stat.h>
#include <cstring>

using namespace zorImage;

using namespace designengine;

namespace {
const char kSource[] = "designtemplate";

// What tells a file written since: its times of change (to the nanosecond), size, inode and
// device; all 0 where it cannot be read.
std::array<qint64, 6> FileStamp(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    // The closing 1 keeps the stamp of a readable file from ever equalling the all-zero one of an
    // unreadable file. A change time of 5 s and 20 ns becomes 5000000020.
    return {qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
            qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec,
            qint64(info.st_size), qint64(info.st_ino), qint64(info.st_dev), 1};
}

// The names under which one version's compositions lie in the image store: main while the version
// is whole, the other two once it is split.
struct VersionNames {
    const char* main;
    const char* horizontal;
    const char* vertical;
};
// Indexed by version number, 0 to 3. The texts are keys in saved designs, so a changed name would
// no longer find the compositions already stored under the old one.
const VersionNames kVersionNames[] = {
    {"Default", "Horizontal", "Vertical"},
    {"Preview", "Preview-Horizontal", "Preview-Vertical"},
    {"Customer", "Customer-Horizontal", "Customer-Vertical"},
    {"Customize", "Customize-Horizontal", "Customize-Vertical"},
};
} // namespace

CDesignInstance::~CDesignInstance() = default;
// The bodies from here down to GetVerticalVersionName do nothing and answer empty, false or null.
// A caller gets no error from them, so it must read an empty answer as "not offered by this
// design".
void CDesignInstance::SetCutMarks(const CCutMarks&) {}
void CDesignInstance::SetSize(const DesignSize&) {}
QString CDesignInstance::AppendLayer(const QString&, const QString&, const QString&) { return {}; }
QString CDesignInstance::InsertLayer(const QString&, const QString&, const QString&, const QString&) { return {}; }
QString CDesignInstance::AddLayerOption(const QString&, const QString&, const QString&, const QString&) { return {}; }
std::vector<DesignLayerOptionPtr> CDesignInstance::GetLayerOptions(const QString&) const { return {}; }
QString CDesignInstance::GetOptionLayer(const QString&) const { return {}; }
void CDesignInstance::RemoveImage(const QString&) {}
bool CDesignInstance::MoveLayerDown(const QString&) { return false; }
bool CDesignInstance::MoveLayerUp(const QString&) { return false; }
ComPtr<IImage> CDesignInstance::GetImage(const QString&) { return {}; }
QString CDesignInstance::GetLayerText1(const QString&) const { return {}; }
QString CDesignInstance::GetLayerText2(const QString&) const { return {}; }
QString CDesignInstance::GetLayerText3(const QString&) const { return {}; }
void CDesignInstance::SetLayerTexts(const QString&, const QString&, const QString&, const QString&) {}
void CDesignInstance::SetLayerText1(const QString&, const QString&) {}
void CDesignInstance::SetLayerText3(const QString&, const QString&) {}
void CDesignInstance::SetEditLayer(const QString&) {}
bool CDesignInstance::IsLayerOn(const QString&) const { return false; }
void CDesignInstance::SetLayerOn(const QString&, bool) {}
QString CDesignInstance::GetVersionName(int) const { return {}; }
QString CDesignInstance::GetHorizontalVersionName(int) const { return {}; }
QString CDesignInstance::GetVerticalVersionName(int) const { return {}; }

CDesignTemplate::CDesignTemplate() = default;

// Left alone, the members would go in reverse order of their declaration. Clearing them by hand
// fixes the order whatever the header's layout.
CDesignTemplate::~CDesignTemplate()
{
    // The compositions first, then the layer model, then the file.
    m_versions.clear();
    m_readCompositions.clear();
    m_imageCache.clear();
    m_optionMap.clear();
    m_layerMap.clear();
    m_layerList.clear();
    m_layersOn.clear();
    m_storage = nullptr;
}

QString CDesignTemplate::GetVersionName(int version) const
{
    // A version outside 0 to 3 gets an empty name, which GetVersionField turns into a null image
    // and the load and save loops take as a version to skip.
    if (version < 0 || version > 3)
        return {};
    return QString::fromLatin1(kVersionNames[version].main);
}

QString CDesignTemplate::GetHorizontalVersionName(int version) const
{
    if (version < 0 || version > 3)
        return {};
    return QString::fromLatin1(kVersionNames[version].horizontal);
}

QString CDesignTemplate::GetVerticalVersionName(int version) const
{
    if (version < 0 || version > 3)
        return {};
    return QString::fromLatin1(kVersionNames[version].vertical);
}

QString CDesignTemplate::FieldName(int version, VersionField field) const
{
    switch (field) {
    case VersionField::Main:
        return GetVersionName(version);
    case VersionField::Horizontal:
        return GetHorizontalVersionName(version);
    case VersionField::Vertical:
        return GetVerticalVersionName(version);
    }
    return {};
}

bool CDesignTemplate::IsVersionSplit(int version) const
{
    // Looks up without entering anything, so asking about an absent version just answers false;
    // GetVersionField, by contrast, adds an entry.
    const auto it = m_versions.find(version);
    return it != m_versions.end() && it->second.split;
}

ComPtr<IImage> CDesignTemplate::GetVersionImage(int version, bool editable)
{
    return GetVersionField(version, editable, VersionField::Main);
}

ComPtr<IImage> CDesignTemplate::GetHorizontalImage(int version, bool editable)
{
    return GetVersionField(version, editable, VersionField::Horizontal);
}

ComPtr<IImage> CDesignTemplate::GetVerticalImage(int version, bool editable)
{
    return GetVersionField(version, editable, VersionField::Vertical);
}

// Works in two ways. An editable image asked of a template that is not editable is a private
// clone, or a fresh load for a stored design; every other request gets the shared object held in
// m_versions, so a change made to it is seen by all its holders.
ComPtr<IImage> CDesignTemplate::GetVersionField(int version, bool editable, VersionField field)
{
    const QString name = FieldName(version, field);
    if (name.isEmpty())
        return {};
    if (!m_editable && editable) {
        // A caller's own composition is a copy of the one read first (a print asks for one a
        // page), while what it was read from stays as it was: a file written since (a designer's
        // save, here or on another workstation) is read again, as a fresh load reads it, and a
        // stored design, which nothing cheap tells unchanged, is loaded fresh each time.
        if (m_source.kind == DesignSourceDatabase)
            return LoadVersionImage(name, true);
        if (m_source.kind == DesignSourceFile) {
            const std::array<qint64, 6> stamp = FileStamp(m_source.path);
            // The stamp covers the whole file, so a difference drops the copies of all versions at
            // once, not just the one asked for. Resource and bytes sources skip this test and keep
            // what was read first.
            if (stamp != m_readStamp) {
                m_readCompositions.clear();
                m_readStamp = stamp;
            }
        }
        ComPtr<IImage>& read = m_readCompositions[name];
        // If the load throws, the slot stays null and the next call tries again.
        if (!read)
            read = LoadVersionImage(name, true);
        ComPtr<IImage> copy;
        ThrowIfFailed(read->Clone(copy.ReleaseAndGetAddressOf()));
        return copy;
    }
    // An absent version is entered (unsplit, empty) and its composition looked for in the store.
    DesignVersionEntry& entry = m_versions[version];
    // The slot is a reference into the map's node, so the image loaded below is kept for later
    // calls. The entry exists before the load and remains even if that load throws; SaveVersionsTo
    // then treats the version as present.
    ComPtr<IImage>& slot = field == VersionField::Main ? entry.main
                           : field == VersionField::Horizontal ? entry.horizontal
                                                               : entry.vertical;
    // The branch above has already taken the case of an editable request on a template that is not
    // editable, so the flag passed here is in effect m_editable.
    if (!slot)
        slot = LoadVersionImage(name, m_editable || editable);
    return slot;
}

ComPtr<IImage> CDesignTemplate::LoadVersionImage(const QString& name, bool editable)
{
    OpenStorage();
    // Set up only after OpenStorage has succeeded, so each opening is paired with one
    // CloseStorage, also when something below throws.
    struct Closer {
        CDesignTemplate* t;
        ~Closer() { t->CloseStorage(); }
    } closer{this};
    // A design without an images storage is an error here, not a null image.
    if (!HasImagesStorage(m_storage.Get()))
        throw CMyException(E_FAIL, "E_FAIL", kSource, 1111);
    // Declared after closer, so the store is released before the storage it was opened from is
    // closed.
    ComPtr<IImageStore> store = OpenImageStore(m_storage.Get(), false);
    return GetStored(store.Get(), name, editable);
}

ComPtr<IImageStore> CDesignTemplate::OpenImageStore(IStorage* root, bool create) const
{
    // A read-only template never creates "@Images".
    return designengine::OpenImageStore(root, create && !m_readOnly);
}

// Turns a whole version into two sides: one a blank composition, the other a copy of the present
// one. An absent version is ignored, while one already split, or without a composition, throws.
void CDesignTemplate::SplitVersion(int version, bool swap)
{
    auto it = m_versions.find(version);
    if (it == m_versions.end())
        return;
    DesignVersionEntry& entry = it->second;
    if (entry.split)
        throw CMyException(E_INVALIDARG, QStringLiteral("Version %1 of the design is already split.").arg(version));
    // This may read the composition from the design now and put it in entry.main. Map nodes do not
    // move, so entry stays valid across the call.
    ComPtr<IImage> main = GetVersionImage(version, false);
    if (!main)
        throw CMyException(E_INVALIDARG, QStringLiteral("Version %1 of the design has no composition to split.").arg(version));
    ComPtr<IImage> fresh = Create<IImage>(zorImage::CLSID_CompositeImage, kSource, 937);
    TZorFrameSize size;
    ThrowIfFailed(main->get_Frame(&size));
    if (swap)
        std::swap(size.width, size.height);
    ThrowIfFailed(fresh->put_Frame(&size));
    ComPtr<IImage> clone;
    ThrowIfFailed(main->Clone(clone.ReleaseAndGetAddressOf()));
    // The blank's shape picks its side and the copy takes the other. With swap, a main of 12 x 8
    // gives a blank of 8 x 12, which becomes the vertical side, and the copy becomes the
    // horizontal one. Equal lengths make the blank horizontal.
    if (size.width >= size.height) {
        entry.horizontal = fresh;
        entry.vertical = clone;
    } else {
        entry.vertical = fresh;
        entry.horizontal = clone;
    }
    // Everything that can fail came earlier, so a failed clone or frame call leaves the version
    // whole.
    entry.main = nullptr;
    entry.split = true;
    SetDirty();
}

namespace {
void CheckJoinable(int version, const DesignVersionEntry& entry)
{
    // Tested before a side is asked for, so a version that is not split gets this message and no
    // side is looked up in the store.
    if (!entry.split)
        throw CMyException(E_INVALIDARG, QStringLiteral("Version %1 of the design is not split.").arg(version));
}

// Both joins keep a copy of one side as the version's only composition.
void JoinToSide(int version, DesignVersionEntry& entry, const ComPtr<IImage>& side)
{
    if (!side)
        throw CMyException(E_INVALIDARG, QStringLiteral("Version %1 of the design has no composition to join.").arg(version));
    ComPtr<IImage> clone;
    // The clone is made before the entry is touched; if it fails, the version is still split with
    // both its sides.
    ThrowIfFailed(side->Clone(clone.ReleaseAndGetAddressOf()));
    entry.main = clone;
    entry.horizontal = nullptr;
    entry.vertical = nullptr;
    // The side not chosen is given up here. Its stored item goes at the next save, when
    // SaveVersionsTo finds the version whole and removes both side names.
    entry.split = false;
}
} // namespace

// An absent version is silently left alone, but one that is present and not split throws.
void CDesignTemplate::JoinVersionHorizontal(int version)
{
    auto it = m_versions.find(version);
    if (it == m_versions.end())
        return;
    CheckJoinable(version, it->second);
    JoinToSide(version, it->second, GetHorizontalImage(version, false));
    SetDirty();
}

void CDesignTemplate::JoinVersionVertical(int version)
{
    auto it = m_versions.find(version);
    if (it == m_versions.end())
        return;
    CheckJoinable(version, it->second);
    JoinToSide(version, it->second, GetVerticalImage(version, false));
    SetDirty();
}

void CDesignTemplate::CopyDefaultVersion(int target)
{
    DesignVersionEntry& source = m_versions[VersionDefault];
    // Makes the target entry if there is none. Adding to a std::map leaves other references valid,
    // so source can still be used.
    DesignVersionEntry& copy = m_versions[target];
    auto cloneInto = [](const ComPtr<IImage>& from, ComPtr<IImage>& to) {
        if (!from)
            return;
        ComPtr<IImage> clone;
        // Each version gets its own clone, so later edits to one do not show in the other.
        ThrowIfFailed(from->Clone(clone.ReleaseAndGetAddressOf()));
        to = clone;
    };
    cloneInto(source.main, copy.main);
    cloneInto(source.horizontal, copy.horizontal);
    cloneInto(source.vertical, copy.vertical);
    copy.split = source.split;
    SetDirty();
}

void CDesignTemplate::RemoveVersion(int version)
{
    // Erases only the entry. The stored compositions go at the next save, where a version without
    // an entry has its names removed; removing an absent version does not mark the design dirty.
    if (m_versions.erase(version))
        SetDirty();
}

void CDesignTemplate::SetSize(const DesignSize& size)
{
    // The new size is compared in the units now in use. With 12 x 8 inches set, a size in
    // millimetres that converts to exactly 12 and 8 with the same rotation changes nothing, and
    // the units stay inches.
    const double width = ConvertUnits(size.width, size.units, m_size.units);
    const double height = ConvertUnits(size.height, size.units, m_size.units);
    if (width == m_size.width && height == m_size.height && size.rotation == m_size.rotation)
        return;
    m_size = size;
    // Only images already in the cache are given the new frame; cache entries whose image is not
    // loaded are passed over.
    if (IsResizable()) {
        const TZorFrameSize frame = m_size.ToFrameSize();
        for (auto& [name, entry] : m_imageCache)
            if (entry.image)
                ThrowIfFailed(entry.image->put_Frame(&frame));
    }
    // Sent last, so whoever handles the event finds the new size and the reframed images.
    DesignSizeChanged event;
    FireEvent(&event);
}

void CDesignTemplate::SetCutMarks(const CCutMarks& marks)
{
    if (marks == m_cutMarks)
        return;
    // Copied field by field because changed must end up as 1 here, whatever the caller's marks
    // carry.
    m_cutMarks.direction = marks.direction;
    m_cutMarks.units = marks.units;
    m_cutMarks.marks = marks.marks;
    m_cutMarks.changed = 1;
    SetDirty();
}

// Gives a new empty composite of the design's size at each call. It is not kept by the template,
// so the caller decides where it goes.
ComPtr<IImage> CDesignTemplate::CreateBlankImage() const
{
    ComPtr<IImage> image = Create<IImage>(zorImage::CLSID_CompositeImage, kSource, 102);
    const TZorFrameSize frame = m_size.ToFrameSize();
    ThrowIfFailed(image->put_Frame(&frame));
    return image;
}

// Notes which versions exist and whether they are split, without loading a composition;
// GetVersionField does that on first request. Layered designs are read by ReadDesignLayers
// instead.
void CDesignTemplate::LoadContents(IStorage* root)
{
    m_readCompositions.clear();
    if (IsLayered()) {
        ReadDesignLayers(root);
        return;
    }
    ComPtr<IImageStore> store = designengine::OpenImageStore(root, false);
    for (int version = 0; version < 4; ++version) {
        const QString main = GetVersionName(version);
        if (main.isEmpty())
            continue;
        // The main name decides first: where it is stored, the version is whole even if side names
        // are there too. A split version needs both sides, so "Preview-Horizontal" without
        // "Preview-Vertical" makes no entry.
        if (StoreContains(store.Get(), main)) {
            m_versions[version] = DesignVersionEntry();
        } else if (StoreContains(store.Get(), GetHorizontalVersionName(version))
                   && StoreContains(store.Get(), GetVerticalVersionName(version))) {
            DesignVersionEntry entry;
            entry.split = true;
            m_versions[version] = entry;
        }
    }
}

// Writes the four versions so that the target holds either the main name or the two side names of
// each, never a mix. A null source means saving in place, where compositions not loaded are
// already in the target.
void CDesignTemplate::SaveVersionsTo(IImageStore* target, IImageStore* source)
{
    // A field not loaded stays as stored in place, or is copied from the source file.
    auto write = [&](const QString& name, const ComPtr<IImage>& image) {
        if (image) {
            PutReplacing(target, name, image.Get());
        } else if (source && StoreContains(source, name)) {
            // Loaded only to be handed on; it is not put into m_versions, so saving a copy does
            // not fill the template with compositions nobody asked for.
            ComPtr<IImage> copy = GetStored(source, name, true);
            PutReplacing(target, name, copy.Get());
        }
    };
    for (int version = 0; version < 4; ++version) {
        const QString main = GetVersionName(version);
        if (main.isEmpty())
            continue;
        const QString horizontal = GetHorizontalVersionName(version);
        const QString vertical = GetVerticalVersionName(version);
        const auto it = m_versions.find(version);
        if (it == m_versions.end()) {
            // No entry means the version was removed or never existed, so all three names are
            // cleared from the target.
            RemoveStored(target, main);
            RemoveStored(target, horizontal);
            RemoveStored(target, vertical);
        } else if (!it->second.split) {
            write(main, it->second.main);
            RemoveStored(target, horizontal);
            RemoveStored(target, vertical);
        } else {
            write(horizontal, it->second.horizontal);
            write(vertical, it->second.vertical);
            // Needed for the next load: LoadContents looks at the main name first, and a main left
            // behind would make this split version come back whole.
            RemoveStored(target, main);
        }
    }
}

void CDesignTemplate::SaveContents(IStorage* root)
{
    if (IsLayered()) {
        SaveLayeredContents(root);
        return;
    }
    ComPtr<IImageStore> store = OpenImageStore(root, true);
    // Saves into the design's own storage, so there is no source to copy from.
    SaveVersionsTo(store.Get(), nullptr);
}

void CDesignTemplate::SaveContentsTo(IStorage* target, IStorage* source)
{
    if (IsLayered()) {
        SaveLayeredContentsTo(target, source);
        return;
    }
    // Calls the engine's function directly rather than the member, so the target gets its image
    // store even when this template is read-only.
    ComPtr<IImageStore> targetStore = designengine::OpenImageStore(target, true);
    // The source's items are copied: a source without "@Images" fails here.
    ComPtr<IImageStore> sourceStore;
    if (source)
        sourceStore = designengine::OpenImageStore(source, false);
    // Without a source the second store is null, and only the compositions already loaded reach
    // the target.
    SaveVersionsTo(targetStore.Get(), sourceStore.Get());
}

ComPtr<ITextImage> CDesignTemplate::GetFeaturedTextImage(IImage* composite) const
{
    return SubjectListText(composite, L"featured-text", QStringLiteral("[@name|, ]"));
}

ComPtr<ITextImage> CDesignTemplate::GetUnfeaturedTextImage(IImage* composite) const
{
    return SubjectListText(composite, L"unfeatured-text", QStringLiteral(": [@name|, ]."));
}

namespace {
// Only text elements are made from the bytes a composite keeps in its tag.
bool OnlyTextImages(REFCLSID clsid) { return clsid == zorImage::CLSID_TextImage; }
} // namespace

// Takes one of three ways by the tag's value: empty gives a new element with the default font and
// text, a value that is not a string gives a bare new element, and a string is read as the bytes
// of a saved element.
ComPtr<ITextImage> CDesignTemplate::SubjectListText(IImage* composite, const wchar_t* tag, const QString& defaultText) const
{
    if (!composite)
        throw CMyException(E_POINTER, "E_POINTER", kSource, 1440);
    VARIANT value;
    VariantInit(&value);
    BStr name(QString::fromWCharArray(tag));
    ThrowIfFailed(composite->get_Tag(name.Get(), &value));
    // Frees the tag's value on every way out below, exceptions included.
    struct Clear {
        VARIANT* v;
        ~Clear() { VariantClear(v); }
    } clear{&value};
    // SysStringByteLen answers 0 for a null string, so a null and a zero-length tag both count as
    // having none.
    if (value.vt == VT_EMPTY || (value.vt == VT_BSTR && SysStringByteLen(value.bstrVal) == 0)) {
        ComPtr<ITextImage> text;
        try {
            text = Create<ITextImage>(zorImage::CLSID_TextImage, kSource, 1447);
        } catch (const CMyException&) {
            throw CMyException(E_NOINTERFACE, "E_NOINTERFACE", kSource, 1447);
        }
        // A size word, then a LOGFONTW: height 256, Times New Roman, everything else 0.
        QByteArray font(4 + 92, '\0');
        // The size word counts itself: 4 + 92 = 96.
        qToLittleEndian<quint32>(96, font.data());
        qToLittleEndian<qint32>(256, font.data() + 4);
        const QString face = QStringLiteral("Times New Roman");
        // The face name starts 28 bytes into LOGFONTW, after five 4-byte and eight 1-byte fields.
        // Its 15 characters fill 30 of the 64 bytes there, and the zeros already in the array end
        // the string.
        std::memcpy(font.data() + 4 + 28, face.utf16(), std::size_t(face.size()) * 2);
        ThrowIfFailed(text->put_Font(font.constData()));
        BStr body(defaultText);
        ThrowIfFailed(text->put_Text(body.Get()));
        return text;
    }
    if (value.vt != VT_BSTR)
        return Create<ITextImage>(zorImage::CLSID_TextImage, kSource, 1447);
    // The tag's bytes are a text element with its class id in front.
    QByteArray bytes(reinterpret_cast<const char*>(value.bstrVal), int(SysStringByteLen(value.bstrVal)));
    // A class id takes 16 bytes; anything shorter could not fill clsid in the copy below.
    if (bytes.size() < 16)
        throw CMyException(E_NOINTERFACE, "E_NOINTERFACE", kSource, 1471);
    CLSID clsid;
    std::memcpy(&clsid, bytes.constData(), sizeof clsid);
    // Must come before OleLoadFromStream, which creates whatever class the stream names.
    if (!OnlyTextImages(clsid))
        throw CMyException(E_NOINTERFACE, "E_NOINTERFACE", kSource, 1471);
    ComPtr<IStream> stream;
    // The stream covers all the bytes, class id included, because OleLoadFromStream reads the id
    // itself; the copy in clsid was only a look ahead.
    ThrowIfFailed(CreateMemoryStream(bytes, stream.ReleaseAndGetAddressOf()));
    ComPtr<ITextImage> text;
    const HRESULT hr = OleLoadFromStream(stream.Get(), IID_ITextImage, reinterpret_cast<void**>(text.ReleaseAndGetAddressOf()));
    // Every failure to load, whatever its own code, is reported as E_NOINTERFACE, and so is a
    // success that yields no object.
    if (FAILED(hr) || !text)
        throw CMyException(E_NOINTERFACE, "E_NOINTERFACE", kSource, 1471);
    return text;
}
