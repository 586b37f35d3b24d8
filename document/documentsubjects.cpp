// The document's subject operations with logic of their own: the cached subject texts, details
// from field specs, and the comparison and sorting of subjects.
#include "document/thedocument.h"

#include "core/textconv.h"
#include "document/createdocument.h"
#include "document/detailscompare.h"
#include "document/documenthelpers.h"
#include "document/fieldtexts.h"
#include "document/sortkeys.h"
#include "document/iteminfosource.h"
#include "model/objectssort.h"

#include <array>

namespace {

int SortModeKey(bool first, bool second)
{
    return first ? -1 : (second ? 1 : 0);
}

int Sign(double v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

} // namespace

void CTheDocument::InvalidateSubjectCaches(const CObjectID& subject)
{
    m_subjectTexts.Invalidate(subject);
}

// Setters that drop the subject's texts first; the identifier feeds only its identity.

void CTheDocument::SetSubjectIdentifier(const CObjectID& subject, const QString& identifier)
{
    m_subjectTexts.identity.remove(subject);
    Impl()->SetSubjectIdentifier(subject, identifier);
}

void CTheDocument::SetSubjectKey(const CObjectID& subject, const QString& key)
{
    InvalidateSubjectCaches(subject);
    Impl()->SetSubjectKey(subject, key);
}

void CTheDocument::SetSubjectLabel(const CObjectID& subject, const QString& label)
{
    InvalidateSubjectCaches(subject);
    Impl()->SetSubjectLabel(subject, label);
}

void CTheDocument::SetSubjectLabels(const CObjectID& subject, const QString& labels)
{
    InvalidateSubjectCaches(subject);
    Impl()->SetSubjectLabels(subject, labels);
}

void CTheDocument::SetSubjectDetails(const CObjectID& subject, const CDetailsValues& values)
{
    InvalidateSubjectCaches(subject);
    Impl()->SetSubjectDetails(subject, values);
}

void CTheDocument::SetSubjectDetail(const CObjectID& subject, const CObjectID& field, const VARIANT& value)
{
    InvalidateSubjectCaches(subject);
    Impl()->SetSubjectDetail(subject, field, value);
}

void CTheDocument::SetSubjectHomeFolder(const CObjectID& subject, const CObjectID& folder)
{
    InvalidateSubjectCaches(subject);
    Impl()->SetSubjectHomeFolder(subject, folder);
}

void CTheDocument::SetSubjectHeight(const CObjectID& subject, const QString& height)
{
    InvalidateSubjectCaches(subject);
    Impl()->SetSubjectHeight(subject, height);
}

QString CTheDocument::GetSubjectIdValue(const CObjectID& subject) const
{
    return GetIdValue(GetItemDetailFields(), GetSubjectDetails(subject));
}

bool CTheDocument::HasPhotographedImage(const CObjectID& subject) const
{
    return SubjectHasMatchedImages(subject);
}

bool CTheDocument::HasSubjectIdField() const
{
    return !FindIdField(GetItemDetailFields()).IsEmpty();
}

bool CTheDocument::OnUpdateLookup() const
{
    return HasBackEnd() && Impl()->CanLookupInDatabase();
}

bool CTheDocument::OnUpdateDatabaseJobOpen() const
{
    return IsOpen() && GetBackEndType() == BackEndDatabase;
}

void CTheDocument::OnEditHistoricalJobCollection(QWidget* mainWindow)
{
    Impl()->EditJobCollection(mainWindow);
}

namespace {

CTheDocument::IdentifyByFacesRunner& IdentifyByFacesRunnerPlace()
{
    static CTheDocument::IdentifyByFacesRunner runner;
    return runner;
}

} // namespace

void CTheDocument::SetIdentifyByFacesRunner(IdentifyByFacesRunner runner) { IdentifyByFacesRunnerPlace() = std::move(runner); }

void CTheDocument::OnIdentifyByFaces(QWidget* mainWindow)
{
    // Collections are the database's: a job file has none, also when the command comes while disabled.
    if (!OnUpdateDatabaseJobOpen() || !IdentifyByFacesRunnerPlace())
        return;
    IdentifyByFacesRunnerPlace()(DocumentPtr(this), mainWindow);
}

QList<DocumentPtr> CTheDocument::GetHistoricalDocuments(int distance)
{
    QList<DocumentPtr> documents;
    int position = 0;
    for (const QVariant& jobId : GetPreviousJobsInCollection(distance))
        if (DocumentPtr document = GetJobDocument(jobId, ++position))
            documents << document;
    return documents;
}

bool CTheDocument::OnLookupSubject(QWidget* parent)
{
    return Impl()->FindSubjectInDatabase(parent);
}

bool CTheDocument::OnLookupFamily(QWidget* parent)
{
    return Impl()->FindFamilyInDatabase(parent);
}

IdentityTexts CTheDocument::GetSubjectIdentity(const CObjectID& subject)
{
    if (!SubjectExists(subject))
        return IdentityTexts();
    auto it = m_subjectTexts.identity.constFind(subject);
    if (it != m_subjectTexts.identity.constEnd())
        return *it;
    const CDetailsFields fields = GetItemDetailFields();
    const QString identityField = GetSubjectIdentityField();
    const CObjectID field = identityField.isEmpty() ? FindIdField(fields) : CObjectID(identityField);
    const QString value = field.IsEmpty() ? QString() : VariantToText(GetSubjectDetails(subject).GetValue(field));
    const IdentityTexts texts(GetSubjectIdentifier(subject), value);
    m_subjectTexts.identity.insert(subject, texts);
    return texts;
}

QString CTheDocument::GetSubjectDisplayName(const CObjectID& subject)
{
    if (!SubjectExists(subject))
        return QString();
    auto it = m_subjectTexts.displayName.constFind(subject);
    if (it != m_subjectTexts.displayName.constEnd())
        return *it;
    const QString code = GetItemAsTags()[CDetailsTags::TagUnique].text;
    QString text;
    if (!code.isEmpty()) {
        CItemInfoSource source(DocumentPtr(this), subject);
        text = ExpandInfoSourceText(&source, code);
    } else {
        const QString name, key = GetSubjectKey(subject);
        text = FormatDetailsText(DefaultDetailsPattern(), GetItemDetailFields(), GetSubjectDetails(subject), &name, &key);
    }
    m_subjectTexts.displayName.insert(subject, text);
    return text;
}

QString CTheDocument::GetSubjectCaption(const CObjectID& subject, const QString& context)
{
    if (!SubjectExists(subject))
        return QString();
    auto it = m_subjectTexts.caption.constFind(subject);
    if (it != m_subjectTexts.caption.constEnd()) {
        auto jt = it->constFind(context);
        if (jt != it->constEnd())
            return *jt;
    }
    const QString matching = GetItemAsTags()[CDetailsTags::TagMatching].text;
    QString text;
    if (!matching.isEmpty()) {
        CItemInfoSource source(DocumentPtr(this), subject);
        text = ExpandInfoSourceText(&source, matching);
    } else {
        text = GetSubjectDisplayName(subject);
    }
    m_subjectTexts.caption[subject].insert(context, text);
    return text;
}

QString CTheDocument::GetSubjectSortText(const CObjectID& subject, bool first, bool second)
{
    if (!SubjectExists(subject))
        return QString();
    const int mode = SortModeKey(first, second);
    QHash<QString, QString>& cache = m_subjectTexts.sort[mode];
    auto it = cache.constFind(subject);
    if (it != cache.constEnd())
        return *it;
    QString value;
    const QString sorting = GetItemAsTags()[CDetailsTags::TagSorting].text;
    if (!sorting.isEmpty()) {
        CItemInfoSource source(DocumentPtr(this), subject);
        value = ExpandInfoSourceText(&source, sorting);
    } else {
        const CObjectID field = FindSortField(GetItemDetailFields());
        if (!field.IsEmpty())
            value = VariantToText(GetSubjectDetail(subject, field));
    }
    const QString name = GetSubjectDisplayName(subject);
    QString text;
    if (first)
        text = MakeSortKey(value.isEmpty() ? name : value, QString(), QString());
    else if (second)
        text = MakeSortKey(value, name, GetSubjectKey(subject));
    else
        text = MakeSortKey(value, QString(), QString());
    cache.insert(subject, text);
    return text;
}

std::pair<CObjectID, Variant> CTheDocument::ParseSubjectFieldSpec(const QString& spec) const
{
    const int percent = spec.indexOf(QLatin1Char('%'));
    const QString name = percent < 0 ? spec : spec.left(percent);
    if (name.isEmpty())
        return {CObjectID(), Variant()};
    const CDetailsFields fields = GetItemDetailFields();
    CObjectID field;
    for (int i = 0; i < fields.GetCount(); ++i)
        if (fields.GetAt(i).name.toUpper() == name.toUpper())
            field = fields.GetAt(i).id;
    if (field.IsEmpty()) {
        if (QString::compare(name, QLatin1String("height"), Qt::CaseInsensitive) == 0) {
            field = CObjectID(QStringLiteral("{height}"));
        } else {
            // Read as a whole number from its leading digits: "2x" is the second field, a name
            // without digits is 0.
            const int n = LeadingInt(name);
            if (n < 1 || n > fields.GetCount())
                return {CObjectID(), Variant()};
            field = fields.GetAt(n - 1).id;
        }
    }
    return {field, Variant(percent < 0 ? QString() : spec.mid(percent + 1))};
}

void CTheDocument::SetSubjectDetail(const CObjectID& subject, const QString& fieldText)
{
    InvalidateSubjectCaches(subject);
    const auto parsed = ParseSubjectFieldSpec(fieldText);
    if (parsed.first.Text() == QLatin1String("{height}"))
        SetSubjectHeight(subject, VariantToText(parsed.second));
    else
        Impl()->SetSubjectDetail(subject, parsed.first, parsed.second);
}

// Values fetched once per subject and sort run.
struct CSubjectSortCache {
    ResolvedSortKeys keys;
    QHash<QString, QString> nameKeys, labels, heights, folderTexts, imagePaths;
    QHash<QString, CObjectID> folders, images;
    QHash<QString, bool> exists;
    QHash<QString, int> imageNumbers;
    QHash<QString, double> heads;
};

std::shared_ptr<CSubjectSortCache> CTheDocument::MakeSubjectSortCache(const CItemsSort& sort) const
{
    auto cache = std::make_shared<CSubjectSortCache>();
    cache->keys = ResolveSortKeys(sort, GetItemDetailFields(), GetFolderDetailFields());
    return cache;
}

int CTheDocument::CompareSubjects(const CObjectID& a, const CObjectID& b, const CItemsSort& sort,
                                  CObjectsSort::ExtraCmp* extra, bool noTieBreak, CSubjectSortCache& cache)
{
    const auto nameKey = [&](const CObjectID& s) { return Cached(cache.nameKeys, s, [&] { return GetSubjectNameKey(s); }); };
    const auto image = [&](const CObjectID& s) {
        const CObjectID id = Cached(cache.images, s, [&] { return GetSubjectPrimaryImage(s); });
        return id.IsEmpty() || !ImageExists(id) ? CObjectID() : id;
    };
    const auto presence = [](bool x, bool y) { return x == y ? 0 : (x ? -1 : 1); };
    bool namesCompared = false;
    for (int k = 0; k < CObjectsSort::KeyCount; ++k) {
        const CObjectsSort::Key& key = sort.keys[size_t(k)];
        const auto& resolved = cache.keys[size_t(k)];
        int r = 0;
        if (key.type == 1 && !resolved.token.isEmpty()) {
            const QString& token = resolved.token;
            if (token == QLatin1String("{label}")) {
                r = CollateNoCase(Cached(cache.labels, a, [&] { return GetSubjectName(a); }),
                                  Cached(cache.labels, b, [&] { return GetSubjectName(b); }));
            } else if (token == QLatin1String("{height}")) {
                const auto height = [&](const CObjectID& s) {
                    return HeightFromIndicatorCode(*this, Cached(cache.heights, s, [&] { return GetSubjectHeight(s); }));
                };
                r = Sign(height(a) - height(b));
            } else if (token == QLatin1String("{sort}")) {
                r = CollateNoCase(GetSubjectSortText(a, true, false), GetSubjectSortText(b, true, false));
            } else {
                const CObjectID ia = image(a), ib = image(b);
                r = presence(!ia.IsEmpty(), !ib.IsEmpty());
                if (r == 0 && !ia.IsEmpty()) {
                    if (token == QLatin1String("{image:tag}")) {
                        r = CollateNoCase(Cached(cache.imagePaths, ia, [&] { return GetImagePath(ia, 0, 0); }),
                                          Cached(cache.imagePaths, ib, [&] { return GetImagePath(ib, 0, 0); }));
                    } else if (token == QLatin1String("{image:no}")) {
                        r = Sign(Cached(cache.imageNumbers, ia, [&] { return GetImageIndex(ia); }) -
                                 Cached(cache.imageNumbers, ib, [&] { return GetImageIndex(ib); }));
                    } else {
                        const auto head = [&](const CObjectID& i) {
                            return Cached(cache.heads, i, [&] {
                                const ImageMarks marks = GetImageMarks(i);
                                return marks.head.hasValue ? marks.head.value : -1.0;
                            });
                        };
                        r = Sign(head(ia) - head(ib));
                    }
                }
            }
        } else if (key.type == 1) {
            if (resolved.field.IsEmpty()) {
                r = CollateNoCase(nameKey(a), nameKey(b));
                namesCompared = true;
            } else {
                r = CompareDetailsValues(GetSubjectDetail(a, resolved.field), GetSubjectDetail(b, resolved.field), resolved.type);
            }
        } else if (key.type == 2) {
            const auto folder = [&](const CObjectID& s) {
                const CObjectID f = Cached(cache.folders, s, [&] { return GetSubjectHomeFolder(s); });
                return f.IsEmpty() || !FolderExists(f) ? CObjectID() : f;
            };
            const CObjectID fa = folder(a), fb = folder(b);
            r = presence(!fa.IsEmpty(), !fb.IsEmpty());
            if (r == 0 && !fa.IsEmpty()) {
                if (resolved.field.IsEmpty())
                    r = CollateNoCase(Cached(cache.folderTexts, fa, [&] { return GetFolderSortText(fa, false); }),
                                      Cached(cache.folderTexts, fb, [&] { return GetFolderSortText(fb, false); }));
                else
                    r = CompareDetailsValues(GetFolderDetail(fa, resolved.field), GetFolderDetail(fb, resolved.field),
                                             resolved.type);
            }
        } else if (key.type >= CObjectsSort::ExtraTypeBase && extra) {
            r = extra->Compare(sort, k, CTypedObjectID(OT_SUBJECT, a), CTypedObjectID(OT_SUBJECT, b));
            r = r < 0 ? -1 : (r > 0 ? 1 : 0);
        }
        if (r != 0)
            return key.ascending ? r : -r;
    }
    if (a == b || noTieBreak)
        return 0;
    const bool ea = Cached(cache.exists, a, [&] { return SubjectExists(a); });
    const bool eb = Cached(cache.exists, b, [&] { return SubjectExists(b); });
    if (!ea || !eb) {
        if (ea != eb)
            return ea ? 1 : -1;
        return CompareObjectIDs(a, b);
    }
    if (const int r = CollateNoCase(GetSubjectSortText(a, false, false), GetSubjectSortText(b, false, false)))
        return r;
    if (!namesCompared)
        if (const int r = CollateNoCase(nameKey(a), nameKey(b)))
            return r;
    return CollateNoCase(GetSubjectSortText(a, false, true), GetSubjectSortText(b, false, true));
}

CObjectIDList CTheDocument::SortItems(const ObjectIDSet& subjects, const CItemsSort& sort, CObjectsSort::ExtraCmp* extra)
{
    CObjectIDList list;
    for (const CObjectID& subject : subjects)
        list.append(subject);
    const int n = list.size();
    if (n < 2)
        return list;
    std::shared_ptr<CSubjectSortCache> cache = MakeSubjectSortCache(sort);
    for (int gap = n / 2; gap > 0; gap /= 2)
        for (int i = 0; i < n - gap; ++i)
            for (int j = i; j >= 0 && CompareSubjects(list[j], list[j + gap], sort, extra, false, *cache) > 0; j -= gap)
                list.swapItemsAt(j, j + gap);
    return list;
}
