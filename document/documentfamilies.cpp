// The document's family and folder operations that compute: families from subjects, details from
// barcode texts, pose order, and the sort orders of families and folders.
#include "document/thedocument.h"

#include "core/myexception.h"
#include "document/detailscompare.h"
#include "document/poses.h"
#include "document/sortkeys.h"
#include "model/objectssort.h"

#include <QMap>
#include <map>
#include <set>

namespace {

// The leading whole number of a text after blanks and a sign, as the C library reads one; 0 when
// no digit follows.
long LeadingNumber(const QString& text)
{
    // Reads "-12b" as -12. A text that begins with "0" and has no other digits gives 0 as well, so
    // callers cannot tell it from a text without a number.
    int i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        negative = text[i++] == QLatin1Char('-');
    long value = 0;
    for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i) {
        // Digits after the ninth significant one are passed over, which keeps the value below
        // 1000000000 and within a 32-bit long: "12345678901" gives 123456789.
        if (value < 100000000L)
            value = value * 10 + (text[i].unicode() - '0');
    }
    return negative ? -value : value;
}

// A field of a list by name (without regard to case), else by its 1-based position.
std::pair<CObjectID, Variant> ParseDetailText(const CDetailsFields& fields, const QString& text)
{
    // The first percent sign splits the field from its value and later ones belong to the value:
    // "Notes%50%" sets Notes to "50%". Without a percent sign the whole text names the field and
    // the value is empty.
    const int percent = text.indexOf(QLatin1Char('%'));
    const QString name = percent < 0 ? text : text.left(percent);
    if (name.isEmpty())
        return {CObjectID(), Variant()};
    CObjectID field;
    for (int i = 0; i < fields.GetCount(); ++i) {
        if (QString::compare(fields.GetAt(i).name, name, Qt::CaseInsensitive) == 0) {
            field = fields.GetAt(i).id;
            break;
        }
    }
    // The position counts only when no field has that name, so a field called "3" wins over the
    // third field. Digits at the start are enough: "2nd" picks the second field.
    if (field.IsEmpty()) {
        const long n = LeadingNumber(name);
        // A text without a number gives 0 and is refused here, like a position past the end. The
        // empty id tells the caller that no field was found.
        if (n - 1 < 0 || n - 1 >= fields.GetCount())
            return {CObjectID(), Variant()};
        field = fields.GetAt(int(n - 1)).id;
    }
    return {field, Variant(percent < 0 ? QString() : text.mid(percent + 1))};
}

int Sign(long long v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

} // namespace

bool PoseLess(const QString& a, const QString& b)
{
    // Numbered poses come first, by number, then the rest by text: "2", "10", "Front". A number of
    // 0 counts as none, so "0" is sorted among the texts.
    const long na = LeadingNumber(a);
    const long nb = LeadingNumber(b);
    if (na != 0 && nb != 0 && na != nb)
        return na < nb;
    if (na != 0 && nb == 0)
        return true;
    if (na == 0 && nb != 0)
        return false;
    // Equal numbers (or none): the texts decide, so "2", "02" and "2a" stay three poses.
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

bool SamePose(const QString& a, const QString& b)
{
    // Looser than PoseLess(): "2" and "02" are the same pose here, although PoseLess() puts one
    // before the other. A tie in one function therefore cannot stand in for a match in the other.
    const long na = LeadingNumber(a);
    const long nb = LeadingNumber(b);
    if (na != nb)
        return false;
    // Without a number the whole texts are compared, blanks and signs included.
    if (na == 0)
        return QString::compare(a, b, Qt::CaseInsensitive) == 0;
    // The texts after the numbers decide ("2" and "2a" stay two poses).
    auto rest = [](const QString& text) {
        // Skips exactly what LeadingNumber() reads: blanks, one sign and ASCII digits. The two
        // must change together, or part of the number would be compared as text.
        int i = 0;
        while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
            ++i;
        if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
            ++i;
        while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128)
            ++i;
        return text.mid(i);
    };
    return QString::compare(rest(a), rest(b), Qt::CaseInsensitive) == 0;
}

void AddPose(PoseSet& poses, const QString& pose)
{
    // A pose that is already held is not added again, so the spelling that came first stays.
    if (!HoldsPose(poses, pose))
        poses.insert(pose);
}

QStringList SortPoses(const TextSet& poses)
{
    QStringList list;
    for (const QString& pose : poses)
        list.append(pose);
    // Poses that differ only in case tie in PoseLess(); the stable sort leaves them in the order
    // of the set.
    std::stable_sort(list.begin(), list.end(), PoseLess);
    return list;
}

CObjectID CTheDocument::CreateFamilyFromSubjects(const CObjectID& set, const CObjectID& folder,
                                                 const CObjectIDList& subjects, const CDetailsValues& values)
{
    // The set sorts the last names and drops repeats: subjects named Smith, Adams and Smith give
    // the family name "Adams, Smith".
    std::set<QString> names;
    for (const CObjectID& subject : subjects)
        names.insert(GetSubjectLastName(subject));
    QStringList parts;
    // Subjects without a last name would otherwise leave a stray separator in the family name.
    // They still become members below.
    for (const QString& name : names)
        if (!name.isEmpty())
            parts.append(name);
    // The limit of 255 characters applies to the joined text, so a long list may end in the middle
    // of a name. When no subject has a last name, the family name is empty.
    const QString name = parts.join(QStringLiteral(", ")).left(255);
    const CObjectID family = CreateFamily(set, folder, name, values, QString());
    // Members can only be added once CreateFamily() has given the id; they go in by the order of
    // the list, not by name.
    for (const CObjectID& subject : subjects)
        AddFamilyMember(family, subject, QString());
    return family;
}

std::pair<CObjectID, Variant> CTheDocument::ParseFamilyDetailText(const QString& text) const
{
    return ParseDetailText(GetFamilyDetailFields(), text);
}

void CTheDocument::SetFamilyDetailFromText(const CObjectID& family, const QString& text)
{
    InvalidateFamilyCaches(family);
    const auto parsed = ParseFamilyDetailText(text);
    // Dropped a second time so that nothing cached while the text was parsed outlives the change.
    InvalidateFamilyCaches(family);
    // The pair is passed on as parsed. For a text that names no field, both the id and the value
    // are empty.
    Impl()->SetFamilyDetail(family, parsed.first, parsed.second);
}

std::pair<CObjectID, Variant> CTheDocument::ParseFolderDetailText(const QString& text) const
{
    return ParseDetailText(GetFolderDetailFields(), text);
}

void CTheDocument::SetFolderDetailFromText(const CObjectID& folder, const QString& text)
{
    // The same steps as in SetFamilyDetailFromText(), on the folder fields and the folder caches.
    InvalidateFolderCaches(folder);
    const auto parsed = ParseFolderDetailText(text);
    InvalidateFolderCaches(folder);
    Impl()->SetFolderDetail(folder, parsed.first, parsed.second);
}

// Values fetched once per object and sort run.
struct FamilySortCache {
    // Matched to the keys of the sort by index, so a cache serves only the CFamiliesSort it was
    // made for. Nothing in it is refreshed, so it must not outlive a change to the document.
    ResolvedSortKeys keys;
    QHash<QString, QString> labels, names, sortTexts;
    // These keep the ids as fetched, empty ones too; whether the object still exists is cached
    // apart, under its own id.
    QHash<QString, CObjectID> folders, primaryImages;
    QHash<QString, bool> familyExists, folderExists, imageExists;
    QHash<QString, int> imageNumbers;
    QHash<QString, QString> imagePaths, folderSortTexts;
};

std::shared_ptr<FamilySortCache> CTheDocument::MakeFamilySortCache(const CFamiliesSort& sort) const
{
    auto cache = std::make_shared<FamilySortCache>();
    // Looks up the fields and tokens of the keys once, before the first comparison, instead of for
    // each pair.
    cache->keys = ResolveSortKeys(sort, GetFamilyDetailFields(), GetFolderDetailFields());
    return cache;
}

int CTheDocument::CompareFamilies(const CObjectID& a, const CObjectID& b, const CFamiliesSort& sort,
                                  CObjectsSort::ExtraCmp* extra, bool noTieBreak, FamilySortCache& cache)
{
    // These helpers fetch a value the first time it is needed and then take it from the cache. A
    // sort compares the same family many times, and keys that are never reached cost nothing.
    const auto label = [&](const CObjectID& f) { return Cached(cache.labels, f, [&] { return GetFamilyLabel(f); }); };
    const auto name = [&](const CObjectID& f) { return Cached(cache.names, f, [&] { return GetFamilyName(f); }); };
    const auto exists = [&](const CObjectID& f) { return Cached(cache.familyExists, f, [&] { return FamilyExists(f); }); };
    const auto image = [&](const CObjectID& f) {
        const CObjectID id = Cached(cache.primaryImages, f, [&] { return GetFamilyPrimaryImage(f); });
        // An id whose image is gone counts as no image, so such a family sorts with those that
        // have none. The folder helper below does the same.
        if (id.IsEmpty() || !Cached(cache.imageExists, id, [&] { return ImageExists(id); }))
            return CObjectID();
        return id;
    };
    const auto folder = [&](const CObjectID& f) {
        const CObjectID id = Cached(cache.folders, f, [&] { return GetFamilyFolder(f); });
        if (id.IsEmpty() || !Cached(cache.folderExists, id, [&] { return FolderExists(id); }))
            return CObjectID();
        return id;
    };
    // Only one side having the thing: that side first.
    const auto presence = [](bool hasA, bool hasB) { return hasA == hasB ? 0 : (hasA ? -1 : 1); };

    // Remembers that a key has already found the names equal, so that the tie-break need not
    // compare them again.
    bool namesCompared = false;
    // The keys are tried in order and the first difference decides. A key of a type or token not
    // handled here leaves r at 0 and is passed over.
    for (int k = 0; k < CObjectsSort::KeyCount; ++k) {
        const CObjectsSort::Key& key = sort.keys[size_t(k)];
        const ResolvedSortKey& resolved = cache.keys[size_t(k)];
        int r = 0;
        if (key.type == 1 && !resolved.token.isEmpty()) {
            if (resolved.token == QLatin1String("{label}")) {
                r = CollateNoCase(label(a), label(b));
            } else if (resolved.token == QLatin1String("{image:tag}") || resolved.token == QLatin1String("{image:no}")) {
                const CObjectID ia = image(a), ib = image(b);
                r = presence(!ia.IsEmpty(), !ib.IsEmpty());
                // Two families without an image tie on this key and go on to the next one.
                if (r == 0 && !ia.IsEmpty()) {
                    if (resolved.token == QLatin1String("{image:tag}")) {
                        const auto path = [&](const CObjectID& i) {
                            return Cached(cache.imagePaths, i, [&] { return GetImagePath(i, 0, 0); });
                        };
                        r = CollateNoCase(path(ia), path(ib));
                    } else {
                        const auto number = [&](const CObjectID& i) {
                            return Cached(cache.imageNumbers, i, [&] { return GetImageIndex(i); });
                        };
                        r = Sign(number(ia) - number(ib));
                    }
                }
            }
        } else if (key.type == 1) {
            // A key with neither token nor field stands for the family name.
            if (resolved.field.IsEmpty()) {
                r = CollateNoCase(name(a), name(b));
                namesCompared = true;
            } else {
                // Details values are read at each comparison; they are not kept in the cache. The
                // resolved type tells how the two are compared.
                r = CompareDetailsValues(GetFamilyDetail(a, resolved.field), GetFamilyDetail(b, resolved.field), resolved.type);
            }
        } else if (key.type == 2) {
            const CObjectID fa = folder(a), fb = folder(b);
            r = presence(!fa.IsEmpty(), !fb.IsEmpty());
            if (r == 0 && !fa.IsEmpty()) {
                // With no folder field named, the folder's sort text is compared.
                if (resolved.field.IsEmpty()) {
                    const auto text = [&](const CObjectID& f) {
                        return Cached(cache.folderSortTexts, f, [&] { return GetFolderSortText(f, false); });
                    };
                    r = CollateNoCase(text(fa), text(fb));
                } else {
                    r = CompareDetailsValues(GetFolderDetail(fa, resolved.field), GetFolderDetail(fb, resolved.field),
                                             resolved.type);
                }
            }
        } else if (key.type >= CObjectsSort::ExtraTypeBase && extra) {
            r = extra->Compare(sort, k, CTypedObjectID(OT_FAMILY, a), CTypedObjectID(OT_FAMILY, b));
            // Brought down to -1, 0 or 1, so turning the sign for a descending key cannot
            // overflow, whatever number the extra comparer returns.
            r = r < 0 ? -1 : (r > 0 ? 1 : 0);
        }
        if (r != 0)
            return key.ascending ? r : -r;
    }

    // From here on the sort's directions no longer apply. With noTieBreak the caller learns that
    // the keys alone do not separate the two families.
    if (a == b || noTieBreak)
        return 0;
    const bool ea = exists(a), eb = exists(b);
    // A family that no longer exists goes before one that does. When both are gone, only their ids
    // are left to order them.
    if (!ea || !eb) {
        if (ea != eb)
            return ea ? 1 : -1;
        if (a < b)
            return -1;
        return b.Text() < a.Text() ? 1 : 0;
    }
    const auto sortText = [&](const CObjectID& f) {
        return Cached(cache.sortTexts, f, [&] { return GetFamilySortText(f, false); });
    };
    // Families with equal keys are ordered by their sort text, then by name. If these agree too,
    // the result is 0 and their order is left to the sort.
    if (const int r = CollateNoCase(sortText(a), sortText(b)))
        return r;
    if (!namesCompared)
        if (const int r = CollateNoCase(name(a), name(b)))
            return r;
    return 0;
}

namespace {

// The shell sort of the sort orders: gaps halving from n/2 down to 1.
template <typename Compare>
void ShellSort(CObjectIDList& list, Compare compare)
{
    // Ten entries are sorted with gaps 5, 2 and 1. The last pass is a plain insertion sort, so the
    // list ends up in order whatever the earlier gaps did. Entries that compare equal may change
    // places, as the sort is not stable.
    const int n = list.size();
    for (int gap = n / 2; gap > 0; gap /= 2)
        for (int i = gap; i < n; ++i)
            for (int j = i - gap; j >= 0 && compare(list[j], list[j + gap]) > 0; j -= gap)
                list.swapItemsAt(j, j + gap);
}

} // namespace

CObjectIDList CTheDocument::SortFamilies(const ObjectIDSet& families, const CFamiliesSort& sort, CObjectsSort::ExtraCmp* extra)
{
    CObjectIDList list;
    for (const CObjectID& family : families)
        list.append(family);
    // With fewer than two families there is nothing to compare, so resolving the keys is saved.
    if (list.size() < 2)
        return list;
    std::shared_ptr<FamilySortCache> cache = MakeFamilySortCache(sort);
    // The tie-break is left on, so families with equal keys still get an order of their own. One
    // cache serves all comparisons of this run.
    ShellSort(list, [&](const CObjectID& a, const CObjectID& b) { return CompareFamilies(a, b, sort, extra, false, *cache); });
    return list;
}

CObjectIDList CTheDocument::SortFolders(const ObjectIDSet& folders)
{
    CObjectIDList list;
    for (const CObjectID& folder : folders)
        list.append(folder);
    // Folders are ordered by sort text, then by name, then by the sort text fetched with the other
    // flag. No cache is used here: each comparison fetches its texts anew, and the later ones only
    // after a tie.
    ShellSort(list, [&](const CObjectID& a, const CObjectID& b) {
        if (const int r = CollateNoCase(GetFolderSortText(a, false), GetFolderSortText(b, false)))
            return r;
        const int byCode = QString::compare(GetFolderName(a), GetFolderName(b), Qt::CaseInsensitive);
        if (byCode != 0)
            return byCode < 0 ? -1 : 1;
        return CollateNoCase(GetFolderSortText(a, true), GetFolderSortText(b, true));
    });
    return list;
}
