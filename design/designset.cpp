// CDesignSet: filing by name, lazy opening, the forwarders, copies of compositions and listing.
#include "design/designset.h"

#include "core/myexception.h"
#include "design/designmultilayout.h"
#include "platform/com/errorinfo.h"

using namespace zorImage;

namespace {
// Does not return, so the Find overloads can dereference their iterator right after the check. The
// line number is whatever the caller handed in; it travels unchanged into the exception.
[[noreturn]] void NotFiled(int line) { throw CMyException(E_INVALIDARG, "E_INVALIDARG", "designs", line); }
} // namespace

// A database source joins its three parts with colons: table T, condition id=5 and column C give
// "T:id=5:C". A resource yields text only when resourceKey is set, prefixed with "rc/"; otherwise
// it gives an empty string, as an unknown kind does.
QString DesignSourceText(const DesignSource& source, bool resourceKey)
{
    switch (source.kind) {
    case DesignSourceFile: return source.path;
    case DesignSourceDatabase: return source.table + QLatin1Char(':') + source.condition + QLatin1Char(':') + source.column;
    case DesignSourceResource: return resourceKey ? QStringLiteral("rc/") + source.resourceName : QString();
    default: return {};
    }
}

// Throws E_INVALIDARG for a name that is not filed, so callers need no null check. The reference
// points into the entry list and lasts until that entry is removed or the set is cleared.
const CDesignSet::Entry& CDesignSet::Find(const QString& name, int line) const
{
    const auto it = m_byName.find(name);
    if (it == m_byName.end())
        NotFiled(line);
    return *it->second;
}

CDesignSet::Entry& CDesignSet::Find(const QString& name, int line)
{
    const auto it = m_byName.find(name);
    if (it == m_byName.end())
        NotFiled(line);
    return *it->second;
}

bool CDesignSet::Contains(const QString& name) const { return m_byName.count(name) != 0; }

// Opens the design on first request and keeps it in the entry, so later calls share one object. If
// OpenDesign throws, the entry stays unopened and the next call tries again. Callers share
// ownership, so a design they hold outlives a refiling or removal of its entry.
std::shared_ptr<CDesign> CDesignSet::GetDesign(const QString& name)
{
    Entry& entry = Find(name, 234);
    if (!entry.design)
        entry.design = OpenDesign(entry.source);
    return entry.design;
}

// This getter and those down to GetMode read only the filing data, so they never open the design.
// An unfiled name throws.
QString CDesignSet::GetDescription(const QString& name) const { return Find(name, 474).description; }
QString CDesignSet::GetKey(const QString& name) const { return Find(name, 483).Key; }
QString CDesignSet::GetPriceCode(const QString& name) const { return Find(name, 492).PriceCode; }
QString CDesignSet::GetSizeCode(const QString& name) const { return Find(name, 501).SizeCode; }
QString CDesignSet::GetEntryText(const QString& name) const { return Find(name, 519).DefaultItem; }
QString CDesignSet::GetSourceText(const QString& name) const { return DesignSourceText(Find(name, 456).source); }
QString CDesignSet::GetDesignPath(const QString& name) const
{
    const DesignSource& source = Find(name, 456).source;
    return source.kind == DesignSourceFile ? source.path : QString();
}
QString CDesignSet::GetFolder(const QString& name) const { return Find(name, 234).folder; }
std::int32_t CDesignSet::GetMode(const QString& name) const { return Find(name, 234).mode; }

// Goes through GetDesign, so the first call may open the design and an unfiled name throws; the
// forwarders below work the same way.
CCutMarks& CDesignSet::GetCutMarks(const QString& name) { return GetDesign(name)->GetCutMarks(); }

std::vector<std::pair<QString, std::int32_t>> CDesignSet::GetComboLayouts(const QString& name)
{
    return GetDesign(name)->GetComboLayouts();
}

LayoutChoice CDesignSet::ChooseLayout(const QString& name, const std::vector<LayoutImageSize>& images, const LayoutImageSize& mainImage)
{
    return GetDesign(name)->ChooseLayout(images, mainImage);
}

// The numbers 1, 2 and 3 must match those that GetPreviewImage, GetCustomerImage and
// GetCustomizeImage pass to VersionImage.
bool CDesignSet::HasPreviewVersion(const QString& name) { return GetDesign(name)->HasVersion(1); }
bool CDesignSet::HasCustomerVersion(const QString& name) { return GetDesign(name)->HasVersion(2); }
bool CDesignSet::HasCustomizeVersion(const QString& name) { return GetDesign(name)->HasVersion(3); }
bool CDesignSet::IsVersionSplit(const QString& name, int version) { return GetDesign(name)->IsVersionSplit(version); }

// An empty name means no design and answers false, but a non-empty name that is not filed still
// throws from GetDesign.
bool CDesignSet::IsLayoutCombo(const QString& name)
{
    return !name.isEmpty() && GetDesign(name)->IsLayoutCombo();
}

bool CDesignSet::IsMultiLayout(const QString& name)
{
    return !name.isEmpty() && GetDesign(name)->IsMultiLayout();
}

// Answers from the filed mode without opening the design, and returns false for an unfiled name
// instead of throwing.
bool CDesignSet::IsComponent(const QString& name) const
{
    if (name.isEmpty())
        return false;
    const auto it = m_byName.find(name);
    return it != m_byName.end() && it->second->mode == 1;
}

// Checks Contains first, so an unfiled name gives false; a filed one is opened, because its type
// is known only to the design itself.
bool CDesignSet::IsLegacyPack(const QString& name)
{
    if (name.isEmpty() || !Contains(name))
        return false;
    return GetDesign(name)->GetType() == DesignKindPackLegacy;
}

// The image getters end here, so a caller receives a clone and not the object the design handed
// out. A null image throws CMyException with E_FAIL and the caller's line, while a failed Clone
// throws _com_error with its own HRESULT; handlers must expect both types.
ComPtr<IImage> CDesignSet::Copy(const ComPtr<IImage>& image, int line) const
{
    if (!image)
        throw CMyException(E_FAIL, "E_FAIL", "designs", line);
    ComPtr<IImage> copy;
    const HRESULT hr = image->Clone(copy.ReleaseAndGetAddressOf());
    if (FAILED(hr))
        throw _com_error(hr);
    return copy;
}

ComPtr<IImage> CDesignSet::GetImage(const QString& name, bool editable) { return Copy(GetDesign(name)->GetBaseImage(editable), 351); }

// Orientation matters only when the default version is split; otherwise both values of horizontal
// give the base image.
ComPtr<IImage> CDesignSet::GetOrientedImage(const QString& name, bool horizontal, bool editable)
{
    const std::shared_ptr<CDesign> d = GetDesign(name);
    if (d->IsDefaultVersionSplit())
        return Copy(horizontal ? d->GetDefaultHorizontalImage(editable) : d->GetDefaultVerticalImage(editable), 327);
    return Copy(d->GetBaseImage(editable), 327);
}

// The count is used only by a multi-layout design, which is tested first. Any other design ignores
// it and gives its vertical default if split, else its base image.
ComPtr<IImage> CDesignSet::GetImageForCount(const QString& name, bool editable, int count)
{
    const std::shared_ptr<CDesign> d = GetDesign(name);
    if (const auto multi = std::dynamic_pointer_cast<CDesignMultiLayout>(d))
        return Copy(multi->GetImageForCount(count, editable), 338);
    if (d->IsDefaultVersionSplit())
        return Copy(d->GetDefaultVerticalImage(editable), 338);
    return Copy(d->GetBaseImage(editable), 338);
}

// Page -1 asks for the default image; other numbers go to the design as they are.
ComPtr<IImage> CDesignSet::GetPageImage(const QString& name, int page, bool editable)
{
    const std::shared_ptr<CDesign> d = GetDesign(name);
    return Copy(page == -1 ? d->GetDefaultImage(editable) : d->GetPageImage(page, editable), 374);
}

ComPtr<IImage> CDesignSet::GetCombinationImage(const QString& name, int index, bool editable)
{
    return Copy(GetDesign(name)->GetCombinationImage(index, editable), 362);
}

// A split version is chosen by orientation, an unsplit one has a single image. If the design has
// neither, image stays null and Copy throws E_FAIL with the given line.
ComPtr<IImage> CDesignSet::VersionImage(const QString& name, int version, bool horizontal, bool editable, int line)
{
    const std::shared_ptr<CDesign> d = GetDesign(name);
    ComPtr<IImage> image;
    if (d->IsVersionSplit(version))
        image = horizontal ? d->GetHorizontalImage(version, editable) : d->GetVerticalImage(version, editable);
    else if (d->HasVersion(version))
        image = d->GetVersionImage(version, false);
    return Copy(image, line);
}

ComPtr<IImage> CDesignSet::GetPreviewImage(const QString& name, bool horizontal, bool editable)
{
    return VersionImage(name, 1, horizontal, editable, 399);
}
ComPtr<IImage> CDesignSet::GetCustomerImage(const QString& name, bool horizontal, bool editable)
{
    return VersionImage(name, 2, horizontal, editable, 424);
}
ComPtr<IImage> CDesignSet::GetCustomizeImage(const QString& name, bool horizontal, bool editable)
{
    return VersionImage(name, 3, horizontal, editable, 449);
}

// Maps keys to design names for a folder and its ancestors, outermost first. Several designs may
// share a key, and they then stay in the order they were met.
std::multimap<QString, QString, DesignNoCaseLess> CDesignSet::GetNamesInFolderChain(const QString& folder) const
{
    // The chain starts with the root, the empty folder. For "a/b/c" it becomes "", "a", "a/b",
    // "a/b/c".
    QStringList chain{QString()};
    if (!folder.isEmpty()) {
        const QStringList parts = folder.split(QLatin1Char('/'));
        QString prefix;
        for (const QString& part : parts) {
            prefix = prefix.isEmpty() ? part : prefix + QLatin1Char('/') + part;
            chain << prefix;
        }
    }
    std::multimap<QString, QString, DesignNoCaseLess> result;
    std::set<QString, DesignNoCaseLess> met;
    std::set<QString, DesignNoCaseLess> unkeyed;
    for (const QString& f : chain) {
        const auto range = m_byFolder.equal_range(f);
        for (auto it = range.first; it != range.second; ++it) {
            // The multimap compares without case: keep only this folder's exact-ignoring-case hits.
            const Entry& e = *it->second;
            // A folder can occur twice in the chain: "/a" splits into "" and "a", giving "", "",
            // "a". Without this check the root's keyed designs would be listed twice.
            if (!met.insert(e.name).second)
                continue;
            if (!e.Key.isEmpty())
                result.emplace(e.Key, e.name);
            else
                unkeyed.insert(e.name);
        }
    }
    // Designs without a key are listed under their own name, but only after the whole chain is
    // read, so that a key equal to that name wins wherever it was found.
    for (const QString& name : unkeyed)
        if (result.find(name) == result.end())
            result.emplace(name, name);
    return result;
}

// FolderOrder is refused here because it needs a folder to stop at; such a walk starts with
// FindFolder.
CDesignSet::Iterator CDesignSet::Begin(int order)
{
    Iterator it;
    it.order = order;
    if (order == FilingOrder) {
        it.position = m_entries.begin();
        it.valid = it.position != m_entries.end();
    } else if (order == DescriptionOrder) {
        it.mapPosition = m_byDescription.begin();
        it.valid = it.mapPosition != m_byDescription.end();
    } else {
        throw CMyException(E_INVALIDARG, "E_INVALIDARG", "designs", 265);
    }
    return it;
}

CDesignSet::Iterator CDesignSet::FindFolder(const QString& folder)
{
    Iterator it;
    it.order = FolderOrder;
    it.folder = folder;
    // lower_bound may land on a later folder, hence the comparison below: with designs in "A" and
    // "C", asking for "B" lands on "C" and gives an invalid iterator.
    it.mapPosition = m_byFolder.lower_bound(folder);
    it.valid = it.mapPosition != m_byFolder.end() && it.mapPosition->first.compare(folder, Qt::CaseInsensitive) == 0;
    return it;
}

// Returns an advanced copy and leaves current as it was; an iterator already at its end comes back
// unchanged. The positions point into the set's containers, so take the next one before removing
// the current entry.
CDesignSet::Iterator CDesignSet::Next(const Iterator& current)
{
    Iterator it = current;
    if (!it.valid)
        return it;
    switch (it.order) {
    case FilingOrder:
        ++it.position;
        it.valid = it.position != m_entries.end();
        break;
    case DescriptionOrder:
        ++it.mapPosition;
        it.valid = it.mapPosition != m_byDescription.end();
        break;
    case FolderOrder:
        ++it.mapPosition;
        it.valid = it.mapPosition != m_byFolder.end() && it.mapPosition->first.compare(it.folder, Qt::CaseInsensitive) == 0;
        break;
    default:
        throw CMyException(E_INVALIDARG, "E_INVALIDARG", "designs", 293);
    }
    return it;
}

QString CDesignSet::GetName(const Iterator& it) const
{
    if (!it.valid)
        throw CMyException(E_HANDLE, "E_HANDLE", "designs", 104);
    switch (it.order) {
    case FilingOrder: return it.position->name;
    case DescriptionOrder:
    case FolderOrder: return it.mapPosition->second->name;
    default: throw CMyException(E_UNEXPECTED, "E_UNEXPECTED", "designs", 114);
    }
}

// Returns the first folder after text, or an empty string at the end. Starting with an empty text
// and passing each result back walks the folders.
QString CDesignSet::GetNextFolder(const QString& text) const
{
    const auto it = m_folders.upper_bound(text);
    return it == m_folders.end() ? QString() : *it;
}

// Files a new name in the list and its indexes, or refreshes an existing entry in place.
void CDesignSet::Insert(const QString& name, const DesignSource& source, const QString& folder, const QString& description,
                        const QString& Key, const QString& PriceCode, const QString& SizeCode, const QString& LimitCode,
                        const QString& DefaultItem, std::int32_t mode)
{
    const auto found = m_byName.find(name);
    if (found == m_byName.end()) {
        m_entries.push_back({nullptr, name, description, source, folder, Key, PriceCode, SizeCode, LimitCode, DefaultItem, mode});
        // The indexes hold list iterators, which stay valid while other entries are added or
        // removed.
        const auto it = std::prev(m_entries.end());
        m_byName.emplace(name, it);
        m_byFolder.emplace(folder, it);
        m_byDescription.emplace(description, it);
        // The root is left out, since GetNextFolder uses the empty string to signal the end.
        if (!folder.isEmpty())
            m_folders.insert(folder);
        return;
    }
    Entry& e = *found->second;
    // An entry with a source is not overwritten by one without, nor the reverse; such a call
    // changes nothing.
    if ((e.source.kind == DesignSourceNone) != (source.kind == DesignSourceNone))
        return;
    // The index is keyed by description, so the entry must move while e.description still holds
    // the old key.
    if (e.description != description) {
        const auto range = m_byDescription.equal_range(e.description);
        // Descriptions may repeat, so the right element is found by its list iterator. The erase
        // invalidates it, hence the immediate break.
        for (auto it = range.first; it != range.second; ++it)
            if (it->second == found->second) {
                m_byDescription.erase(it);
                break;
            }
        m_byDescription.emplace(description, found->second);
    }
    e.description = description;
    e.Key = Key;
    e.PriceCode = PriceCode;
    e.SizeCode = SizeCode;
    e.LimitCode = LimitCode;
    e.DefaultItem = DefaultItem;
    e.mode = mode;
    // Drops the opened design, so the next GetDesign opens it again.
    e.design.reset();
}

// The list entry goes last, because its name, folder and description are the keys for clearing the
// indexes.
void CDesignSet::Remove(EntryList::iterator entry)
{
    // Removes only the element that points to this entry; others filed under the same key stay.
    auto dropFrom = [&entry](std::multimap<QString, EntryList::iterator, DesignNoCaseLess>& map, const QString& key) {
        const auto range = map.equal_range(key);
        for (auto it = range.first; it != range.second; ++it)
            if (it->second == entry) {
                map.erase(it);
                return;
            }
    };
    m_byName.erase(entry->name);
    dropFrom(m_byFolder, entry->folder);
    dropFrom(m_byDescription, entry->description);
    m_entries.erase(entry);
}

void CDesignSet::Clear()
{
    m_entries.clear();
    m_byName.clear();
    m_byFolder.clear();
    m_byDescription.clear();
    m_folders.clear();
}
