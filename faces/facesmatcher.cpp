// The faces matcher's indexes and its queries.
#include "faces/facesmatcher.h"

#include "core/progress.h"
#include "document/facesservice.h"

namespace {

// A result that succeeds on the images until a step fails or is cancelled.
template <typename Result>
Result BegunResult(const ImagesWithFaces& images)
{
    Result result;
    result.ok = true;
    result.images = images;
    return result;
}

void RegisterLabel()
{
    // The static makes the registration run once, however often this is called.
    static const int id = qRegisterMetaType<FacesMatcher::TemplateIndexLabel>("FacesMatcher::TemplateIndexLabel");
    (void)id;
}

// Pushes a status text for the length of a walk and pops it again, also after a cancel.
class MatcherProgressScope {
public:
    MatcherProgressScope(Progress* progress, const char* text, int total) : m_progress(progress)
    {
        // Without a progress the scope does nothing and Step lets the walk run to its end.
        if (!m_progress)
            return;
        m_progress->PushText(ProgressText(text));
        m_progress->SetTotal(total);
    }
    ~MatcherProgressScope()
    {
        if (m_progress)
            m_progress->PopText();
    }
    // False when the user cancelled; otherwise the position moves to the element's number.
    bool Step(int position)
    {
        if (!m_progress)
            return true;
        // Cancel is tested before the position moves, so a cancelled element is not counted.
        if (m_progress->IsCancelled())
            return false;
        m_progress->SetPosition(position);
        return true;
    }

private:
    Progress* m_progress;
};

double SameFace()
{
    return GetFaceCheckOptions().FaceTemplateSame;
}

// The label ties a stored template back to its image: entry is the position of the image's
// template list, key what a match reports.
QVariant LabelVariant(int entry, const QVariant& key)
{
    FacesMatcher::TemplateIndexLabel label;
    label.entry = entry;
    label.key = key;
    label.key2 = key;
    return QVariant::fromValue(label);
}

// Each matched object's images with the object's key, one progress step an object; false when
// the user cancels.
template <typename Each> bool ForEachMatchedImage(const ObjectImagesMap& objects, Progress* progress, Each each)
{
    MatcherProgressScope scope(progress, "collecting matched faces", objects.size());
    int number = 0;
    for (auto it = objects.constBegin(); it != objects.constEnd(); ++it) {
        // An object's images share one step, so a cancel takes effect between objects, not between
        // the images of one.
        if (!scope.Step(++number))
            return false;
        const QVariant key(it.key());
        for (const ImageWithFacesPtr& image : it.value())
            each(key, image);
    }
    return true;
}
} // namespace

FacesMatcher::TemplateIndexLabel FacesMatcher::TemplateIndexLabel::FromVariant(const QVariant& value)
{
    RegisterLabel();
    // The exact type is taken first, then whatever converts to it; another variant gives a default
    // label, which callers test by its entry or key.
    if (value.userType() == qMetaTypeId<TemplateIndexLabel>())
        return value.value<TemplateIndexLabel>();
    if (value.canConvert<TemplateIndexLabel>())
        return value.value<TemplateIndexLabel>();
    return TemplateIndexLabel();
}

FacesMatcher::FacesMatcher(Faces* faces) : m_faces(faces)
{
    RegisterLabel();
}

FacesMatcher::~FacesMatcher() = default;

// Gives the templates this engine can compare. Faces of type 0, of another type or without a value
// are left out, so the list can be shorter than the image's faces; the face count that picks an
// index is this list's size.
QList<QByteArray> FacesMatcher::GetTemplates(ImageWithFaces& image) const
{
    QList<QByteArray> templates;
    const int type = m_faces->templateType();
    // Faces stored by another engine are detected again by this one.
    for (const ImageFace& face : image.FacesFor(*m_faces))
        if (face.templateType != 0 && face.templateType == type && !face.templateValue.isEmpty())
            templates << face.templateValue;
    return templates;
}

void FacesMatcher::AddEntry(const QList<QByteArray>& templates, const QVariant& key, IndexMap& indexes, EntryList& entries)
{
    // Taken before the append, so it is the new list's position: with three lists stored, the next
    // gets entry 3. IdentifyTemplates finds the list again by this number.
    const int entry = entries.size();
    entries << templates;
    // Images are kept apart by face count. The operator[] inserts a null pointer for a count not
    // met before, and the reference lets the new index land in the map.
    QSharedPointer<Faces::TemplateIndex>& index = indexes[templates.size()];
    if (!index)
        index = m_faces->createTemplateIndex();
    for (const QByteArray& faceTemplate : templates)
        index->add(LabelVariant(entry, key), faceTemplate);
}

// Fills the indexes Identify and Recognize search, so it must run before them. Entries are
// appended to the members: what was added before a cancel stays, and a further call adds to it.
bool FacesMatcher::CollectMatchedImages(const ObjectImagesMap& objects, Progress* progress)
{
    return ForEachMatchedImage(objects, progress, [&](const QVariant& key, const ImageWithFacesPtr& image) {
        AddEntry(GetTemplates(*image), key, m_indexesByFaceCount, m_entryTemplates);
    });
}

// Unlike CollectMatchedImages, puts the faces of all images into one index whatever their count,
// for MatchFaces, which looks up each face by itself.
bool FacesMatcher::CollectMatchedFaces(const ObjectImagesMap& objects, Progress* progress)
{
    return ForEachMatchedImage(objects, progress, [&](const QVariant& key, const ImageWithFacesPtr& image) {
        if (!m_allFacesIndex)
            m_allFacesIndex = m_faces->createTemplateIndex();
        const QList<QByteArray> templates = GetTemplates(*image);
        const int entry = m_allFacesEntryTemplates.size();
        m_allFacesEntryTemplates << templates;
        for (const QByteArray& faceTemplate : templates)
            m_allFacesIndex->add(LabelVariant(entry, key), faceTemplate);
    });
}

bool FacesMatcher::CollectImageFaces(const ImagesWithFaces& images, IndexMap& indexes, EntryList& entries, Progress* progress)
{
    MatcherProgressScope scope(progress, "collecting image faces", images.size());
    for (int i = 0; i < images.size(); ++i) {
        if (!scope.Step(i + 1))
            return false;
        const QVariant key = images[i]->Key();
        const QList<QByteArray> templates = GetTemplates(*images[i]);
        // An image without templates still gets its empty list, so that entry i remains image i;
        // GroupImages relies on this.
        entries << templates;
        QSharedPointer<Faces::TemplateIndex>& index = indexes[templates.size()];
        if (!index)
            index = m_faces->createTemplateIndex();
        for (const QByteArray& faceTemplate : templates)
            index->add(LabelVariant(i, key), faceTemplate);
    }
    return true;
}

// Looks up the query's first face among images with as many faces, then checks the whole query
// against the image found. A query of two faces searches indexes[2] alone: if its first face hits
// entry 4, each of the two must reach the threshold with some face of entries.at(4). A default
// Match, recognised by its negative entry, means no match.
FacesMatcher::Match FacesMatcher::IdentifyTemplates(const IndexMap& indexes, const EntryList& entries,
                                                    const QList<QByteArray>& query, std::uint32_t rank)
{
    const int n = query.size();
    // constFind leaves the map as it is, where operator[] would insert a null index for a missing
    // count.
    const auto index = indexes.constFind(n);
    if (n == 0 || index == indexes.constEnd() || !index.value())
        return Match();
    const FaceSearchResult hit = m_faces->search(index.value().data(), query.first(), rank);
    if (hit.label.isNull() || !hit.label.isValid())
        return Match();
    const TemplateIndexLabel label = TemplateIndexLabel::FromVariant(hit.label);
    const double same = SameFace();
    // A score equal to the threshold still counts as the same face, here as in the verify test
    // below.
    if (label.entry == -1 || hit.score < same)
        return Match();
    // With one face the search score already answers the question, so no verify is needed.
    if (n == 1)
        return Match{label.key, hit.score, label.entry};
    if (label.entry >= entries.size())
        return Match();
    const QList<QByteArray>& candidate = entries.at(label.entry);
    for (const QByteArray& mine : query) {
        bool matched = false;
        for (const QByteArray& theirs : candidate)
            if (m_faces->verify(mine, theirs) >= same) {
                matched = true;
                break;
            }
        if (!matched)
            return Match();
    }
    return Match{label.key, hit.score, label.entry};
}

FacesMatcher::Match FacesMatcher::Identify(ImageWithFaces& image, std::uint32_t rank)
{
    return IdentifyTemplates(m_indexesByFaceCount, m_entryTemplates, GetTemplates(image), rank);
}

// Collects the keys of the objects whose faces appear in the images, taking the best hit of each
// face. CollectMatchedFaces must have run: without its index the result succeeds with no keys.
FacesMatcher::MatchFacesResult FacesMatcher::MatchFaces(const ImagesWithFaces& images, Progress* progress)
{
    MatchFacesResult result = BegunResult<MatchFacesResult>(images);
    if (images.isEmpty())
        return result;
    const double same = SameFace();
    for (const ImageWithFacesPtr& image : images) {
        // A cancel discards the keys found so far and returns a default result.
        if (progress && progress->IsCancelled())
            return MatchFacesResult();
        for (const QByteArray& face : GetTemplates(*image)) {
            if (!m_allFacesIndex)
                continue;
            const FaceSearchResult hit = m_faces->search(m_allFacesIndex.data(), face, 0);
            if (hit.label.isNull() || !hit.label.isValid())
                continue;
            const TemplateIndexLabel label = TemplateIndexLabel::FromVariant(hit.label);
            if (!label.key.isNull() && hit.score >= same)
                result.keys << label.key;
        }
    }
    return result;
}

FacesMatcher::RecognizeResult FacesMatcher::Recognize(const ImagesWithFaces& images, Progress* progress)
{
    RecognizeResult result = BegunResult<RecognizeResult>(images);
    if (images.isEmpty())
        return result;
    MatcherProgressScope scope(progress, "recognizing faces", images.size());
    for (int i = 0; i < images.size(); ++i) {
        if (!scope.Step(i + 1))
            return RecognizeResult();
        const Match match = Identify(*images[i], 0);
        // Results are filed under the image's position in images; an image without a match has no
        // entry.
        if (!match.key.isNull())
            result.recognized.insert(i, match.key);
    }
    return result;
}

// Puts images showing the same faces into groups, using local indexes over the images themselves,
// so the matched objects collected earlier play no part. An image with templates but no match
// forms a group of its own; one without templates is in no group.
FacesMatcher::GroupResult FacesMatcher::GroupImages(const ImagesWithFaces& images, Progress* progress)
{
    GroupResult result = BegunResult<GroupResult>(images);
    if (images.isEmpty())
        return result;
    IndexMap indexes;
    EntryList entries;
    if (!CollectImageFaces(images, indexes, entries, progress))
        return GroupResult();
    MatcherProgressScope scope(progress, "recognizing/grouping faces", images.size());
    QMap<int, int> groupOf;
    QMap<int, QList<int>> members;
    const auto assign = [&](int image, int group) {
        groupOf.insert(image, group);
        // An image reached through several of its faces is listed once.
        if (!members[group].contains(image))
            members[group].append(image);
    };
    for (int i = 0; i < images.size(); ++i) {
        if (!scope.Step(i + 1))
            return GroupResult();
        if (groupOf.contains(i) || entries.at(i).isEmpty())
            continue;
        int group = -1;
        // Matches met while the group is still unknown. They wait here because a later rank may
        // lead to an image that already has a group.
        QList<int> pending;
        for (std::uint32_t rank = 0;; ++rank) {
            const Match hit = IdentifyTemplates(indexes, entries, entries.at(i), rank);
            if (hit.entry < 0)
                break;
            const int j = hit.entry;
            // The image's own templates are in the index too, so it can find itself.
            if (j == i)
                continue;
            // The first grouped hit decides. If image 3 meets the free image 5 and then image 1 of
            // group 0, both 3 and 5 join group 0. Later hits that already have a group keep it;
            // groups are not merged.
            if (groupOf.contains(j)) {
                if (group == -1) {
                    group = groupOf.value(j);
                    assign(i, group);
                    for (int p : pending)
                        assign(p, group);
                    pending.clear();
                }
            } else if (group == -1) {
                pending.append(j);
            } else {
                assign(j, group);
            }
        }
        if (group == -1 && !pending.isEmpty()) {
            // The number of grouped images serves as a fresh id: each group adds at least one
            // image, so earlier ids are smaller. If image 0 matches image 2 they form group 0, and
            // a lone image 1 then gets id 2. Ids are unique but can have gaps.
            group = groupOf.size();
            assign(i, group);
            for (int p : pending)
                assign(p, group);
        }
        if (!groupOf.contains(i))
            assign(i, groupOf.size());
    }
    // QMap iterates by ascending id, so the groups come out in the order they were founded and the
    // gaps in the ids vanish.
    for (auto it = members.constBegin(); it != members.constEnd(); ++it)
        result.groups << it.value();
    return result;
}
