// The driver that pours another job into the open one: a merge into a job with data, a transfer
// into a new or empty job, and the export of the open job to a new job file; the topic walk, the
// field definitions and the job's own details.
#include "document/thedocument.h"

#include "core/errorreport.h"
#include "core/localeformats.h"
#include "core/filenameparts.h"
#include "core/myexception.h"
#include "core/progress.h"
#include "document/aspectratios.h"
#include "document/createdocument.h"
#include "document/documentevents.h"
#include "document/freezeguard.h"
#include "document/mergecontext.h"
#include "document/mergerules.h"
#include "document/mergetransaction.h"
#include "document/packages.h"
#include "document/sql/databasepath.h"
#include "document/sql/documentsql.h"
#include "model/offer.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "platform/ui/waitcursor.h"

#include <QDateTime>

namespace {

// The numbers tie this table to the code below: a merge shows 902, an export shows 908, and 567 is
// told when the new job file was not made. A number changed here must change at its LoadString or
// AfxMessageBox call too.
const StringTableRegistration kDocumentmergeStrings{
    {567, "Cannot create file."},
    {902, "Merging file ... please wait."},
    {908, "Exporting file ... please wait."},
};

// Raises begin now and end when the scope ends, also when a topic throws, so that views which
// collect changes between the two never wait for an end that does not come.
template <typename Begin, typename End>
class EventBracket {
public:
    // If a listener throws while the begin event is fired, the object does not count as
    // constructed, so its destructor does not run and no end event follows. Nested brackets end in
    // the reverse order of their begins.
    explicit EventBracket(CTheDocument& document) : m_document(document)
    {
        Begin event;
        m_document.FireEvent(event);
    }
    ~EventBracket()
    {
        End event;
        m_document.FireEvent(event);
    }
    // A copy would fire the end event a second time for a single begin.
    EventBracket(const EventBracket&) = delete;
    EventBracket& operator=(const EventBracket&) = delete;

private:
    CTheDocument& m_document;
};

// The target's pre-order set of that name (ignoring case) among sets, else empty.
CObjectID FindSetByName(CTheDocument& target, const CObjectIDList& sets, const QString& name)
{
    // The sets are tried in list order and the first match wins: with "Spring" and "SPRING" in the
    // list, the earlier one is taken. Names are read from target, so the ids must belong to that
    // document.
    for (const CObjectID& set : sets) {
        if (target.GetPreOrderSetName(set).compare(name, Qt::CaseInsensitive) == 0)
            return set;
    }
    return CObjectID();
}

} // namespace

// Adds to target the source fields it lacks, and files in map, under each source field's id, the
// name its values go by in target. Source fields A and B against a target with B: B maps to the
// target's B, A is added, and the answer is true. True tells the caller that the list grew;
// nothing is stored here, as target is the caller's copy.
bool CTheDocument::MergeDetailFields(const CDetailsFields& source, CDetailsFields& target,
                                     ObjectIDMap<QString>& map) const
{
    // An empty source leaves map as it was, so later lookups must cope with a missing entry.
    if (source.IsEmpty())
        return false;
    const bool database = GetBackEndType() == BackEndDatabase;
    bool changed = false;
    for (int i = 0; i < source.GetCount(); ++i) {
        const CDetailsField& field = source.GetAt(i);
        // The name is tested before the id and the special role. A field of the same name
        // therefore counts as the same field even when the other two differ, and no second field
        // of that name is added.
        if (target.ContainsName(field.name)) {
            map[field.id] = target.GetByName(field.name).name;
            continue;
        }
        CDetailsField copy = field;
        if (database) {
            // In a database job the copy keeps the id it had in the source. A field already
            // present under that id is taken as the same one, perhaps renamed, and its values go
            // to the name used here; adding it would bring the id in twice.
            if (!field.id.IsEmpty() && target.Contains(field.id)) {
                map[field.id] = target.Get(field.id).name;
                continue;
            }
            // A special role stays with the field that already holds it. Say the source has
            // "Grade" and the target "Class", both with the same role: a database job gains
            // "Grade" as a plain field, while a job file, in the other branch, adds nothing and
            // sends the values of "Grade" to "Class".
            if (copy.special != DSR_NONE && target.ContainsSpecial(copy.special))
                copy.special = DSR_NONE;
        } else {
            if (field.special != DSR_NONE && target.ContainsSpecial(field.special)) {
                map[field.id] = target.GetBySpecial(field.special).name;
                continue;
            }
            // The job file numbers the field when the list is stored.
            copy.id = CObjectID();
        }
        // The list grows inside the loop, so later source fields are tested against those just
        // added: two source fields of one name end as one field.
        target.Add(copy);
        map[field.id] = field.name;
        changed = true;
    }
    return changed;
}

// The checks come first, so a source that fails to open leaves this job unfrozen and without a
// transaction. False comes from those checks alone; once the loop starts, the method returns true
// or leaves by an exception.
bool CTheDocument::MergeJob(const QString& path, MergeMode mode, int reallocateKeys, int matchImageKeys,
                            MergeImports imports)
{
    if (!IsOpen())
        return false;
    // The source's back end follows from its path, whatever this job's own is, so a job file can
    // go into a database job and the other way round.
    DocumentPtr source = MakeDocument(IsDatabasePath(path) ? BackEndDatabase : BackEndJobFile);
    if (!source)
        return false;
    // A source that does not open is told to the user here; the merge answers false.
    bool opened = false;
    // The flag starts as false, so a command that breaks off before the assignment counts as a
    // failed open too.
    RunCommand([&] { opened = source->OpenDocument(path, OpenAsSource); });
    if (!opened)
        return false;
    FreezeGuard freeze(*Impl(), 0);
    CWaitCursor wait;
    CBusyApp busy(ProgressText(LoadString(902) + QLatin1Char(' ') + GetFileTitlePart(path)));
    // A database job's merge runs whole again after a conflict or a lost session; each failed run
    // is rolled back and the job read again first.
    int moves = 0;
    for (int attempt = 1;; ++attempt) {
        // Declared outside the try because the handler needs it, and inside the loop so that no
        // attempt sees the mark of an earlier one.
        QByteArray mark;
        try {
            // The transaction is local to the try block, so it is destroyed before the handler
            // runs, and RunAgain starts after the failed run's transaction has been closed.
            MergeTransaction transaction(*this);
            if (mode == MergeMode::Transfer)
                TransferFrom(source, reallocateKeys, matchImageKeys, imports, MergeContext::TopicsAll);
            else
                MergeFrom(source, reallocateKeys, matchImageKeys, imports);
            transaction.Commit(&mark);
            return true;
        } catch (const std::exception& e) {
            // True from RunAgain leads to the next attempt; false means there is nothing left to
            // run, and the merge counts as done. The variable moves lives outside the loop and
            // keeps its value between attempts.
            if (!MergeTransaction::RunAgain(*this, e, mark, attempt, moves))
                return true;
        }
    }
}

// Keeps the job's own field lists and extends them; a list is stored, and its event fired, when
// MergeDetailFields added to it. The lists must be stored before MergeTopics, because the topics
// file their values under the names in the context's maps.
void CTheDocument::MergeFrom(const DocumentPtr& source, int reallocateKeys, int matchImageKeys, MergeImports imports)
{
    EventBracket<MergeBeginEvent, MergeEndEvent> run(*this);
    MergeContext context;
    context.isMerge = 1;
    context.reallocateKeys = reallocateKeys;
    context.matchImageKeys = matchImageKeys;
    context.topics = MergeContext::TopicsAll;
    if (imports.aspectRatios)
        CopyAspectRatios(source);

    // The job's own list is mapped, never stored: its values go by name.
    CDetailsFields jobFields = GetFileDetailFields();
    MergeDetailFields(source->GetFileDetailFields(), jobFields, context.jobFieldMap);
    CDetailsFields folderFields = GetFolderDetailFields();
    const bool folders = MergeDetailFields(source->GetFolderDetailFields(), folderFields, context.folderFieldMap);
    CDetailsFields subjectFields = GetItemDetailFields();
    const bool subjects = MergeDetailFields(source->GetItemDetailFields(), subjectFields, context.subjectFieldMap);
    CDetailsFields familyFields = GetFamilyDetailFields();
    const bool families = MergeDetailFields(source->GetFamilyDetailFields(), familyFields, context.familyFieldMap);
    if (folders) {
        SetFolderDetailFields(folderFields);
        DetailFoldersFieldsChangedEvent event;
        FireEvent(event);
    }
    if (subjects) {
        SetItemDetailFields(subjectFields);
        DetailItemsFieldsChangedEvent event;
        FireEvent(event);
    }
    if (families) {
        SetFamilyDetailFields(familyFields);
        DetailFamiliesFieldsChangedEvent event;
        FireEvent(event);
    }
    // One general event follows the specific ones, however many of the three lists changed. All
    // lists are stored by then, so a listener reads the final state.
    if (folders || subjects || families) {
        DetailFieldsChangedEvent event;
        FireEvent(event);
    }
    if (imports.offer)
        MergeOffer(source);
    MergeTopics(source, context);
}

// Differs from MergeFrom in that the job's own field list is stored as well, the lists are written
// and their events fired even when nothing was added, and the tag settings, packages and colour
// profiles come from the source. MergeJob calls it on the open job with all topics;
// ExportToJobFile calls it on the new file with a choice of them.
void CTheDocument::TransferFrom(const DocumentPtr& source, int reallocateKeys, int matchImageKeys, MergeImports imports,
                                int topics)
{
    EventBracket<MergeBeginEvent, MergeEndEvent> run(*this);
    MergeContext context;
    context.isMerge = 0;
    context.reallocateKeys = reallocateKeys;
    context.matchImageKeys = matchImageKeys;
    context.topics = topics;
    if (imports.aspectRatios)
        CopyAspectRatios(source);

    CDetailsFields jobFields = GetFileDetailFields();
    MergeDetailFields(source->GetFileDetailFields(), jobFields, context.jobFieldMap);
    // This has to precede MergeTopics: MergeJobDetails reads the job's field list afresh and would
    // otherwise miss the fields just added.
    SetFileDetailFields(jobFields);
    {
        DetailFileFieldsChangedEvent event;
        FireEvent(event);
    }
    CDetailsFields folderFields = GetFolderDetailFields();
    MergeDetailFields(source->GetFolderDetailFields(), folderFields, context.folderFieldMap);
    SetFolderDetailFields(folderFields);
    SetFolderAsTags(source->GetFolderAsTags());
    {
        DetailFoldersFieldsChangedEvent event;
        FireEvent(event);
    }
    CDetailsFields subjectFields = GetItemDetailFields();
    MergeDetailFields(source->GetItemDetailFields(), subjectFields, context.subjectFieldMap);
    SetItemDetailFields(subjectFields);
    SetItemAsTags(source->GetItemAsTags());
    {
        DetailItemsFieldsChangedEvent event;
        FireEvent(event);
    }
    CDetailsFields familyFields = GetFamilyDetailFields();
    MergeDetailFields(source->GetFamilyDetailFields(), familyFields, context.familyFieldMap);
    SetFamilyDetailFields(familyFields);
    SetFamilyAsTags(source->GetFamilyAsTags());
    {
        DetailFamiliesFieldsChangedEvent event;
        FireEvent(event);
    }

    // A database job keeps its packages as stored; the job file takes the source's.
    CPackages packages;
    source->GetPackages(packages);
    Impl()->ResetPackages(packages);
    if (imports.offer)
        MergeOffer(source);
    MergeTopics(source, context);
    _CopyColorProfiles(source);
}

void CTheDocument::CopyAspectRatios(const DocumentPtr& source)
{
    // The ratios are carried per image type, so a further type would have to be named here to come
    // along.
    for (const int type : {ImageTypeIndividual, ImageTypeGroup}) {
        AspectRatios ratios;
        source->GetAspectRatios(type, ratios);
        Impl()->SetAspectRatios(type, ratios);
    }
}

// The offer is saved when the source has one, under the merge settings of the receiving job. The
// products go over in either case, so a source without an offer still brings them.
void CTheDocument::MergeOffer(const DocumentPtr& source)
{
    COfferRecord offer;
    source->GetOffer(offer);
    if (offer.IsPresent()) {
        const FileMergeSettings& settings = GetFileMergeSettings();
        Impl()->SaveOffer(offer, settings.importOfferSeason, settings.importOfferWorkspace, settings.importOfferAccount);
    }
    CProductList products;
    source->Impl()->GetOrderedProducts(products);
    Impl()->SaveProduct(products);
}

// Fills the map from source set ids to the sets of this job that take their place. In a merge, the
// entry under the empty id holds the set chosen by the merge settings.
void CTheDocument::MergePreOrderSets(const DocumentPtr& source, MergeContext& context)
{
    const CObjectIDList sourceSets = source->GetPreOrderSets();
    // A transfer makes each source set anew without looking for its name, so two source sets of
    // one name stay two.
    if (!context.isMerge) {
        for (const CObjectID& set : sourceSets)
            context.preOrderSetMap[set] = AddPreOrderSet(source->GetPreOrderSetName(set));
        return;
    }
    const FileMergeSettings& settings = GetFileMergeSettings();
    QString name = settings.orderSetName;
    // A run whose setup was never confirmed has no name: the one the setup dialog proposes, today's
    // date, stands in, so that no set without a name is made.
    if (name.isEmpty())
        name = FormatUserShortDate(QDate::currentDate());
    // Mode 3 adds a set even when the name is taken; useOrderSet takes an existing one first. With
    // the name "Spring" and a set "spring" in the job, the first leaves two sets and the second
    // reuses the one. If neither applies, the map gets no entry under the empty id.
    if (settings.ordersMode == 3) {
        context.preOrderSetMap[CObjectID()] = AddPreOrderSet(name);
    } else if (settings.useOrderSet) {
        CObjectID set = FindSetByName(*this, GetPreOrderSets(), name);
        if (set.IsEmpty())
            set = AddPreOrderSet(name);
        context.preOrderSetMap[CObjectID()] = set;
    }
    // Read once: a set made in the loop is not looked for again.
    const CObjectIDList ownSets = GetPreOrderSets();
    // The job's sets were read after the set above was made, so a source set of that same name
    // finds it instead of adding another.
    for (const CObjectID& set : sourceSets) {
        const QString setName = source->GetPreOrderSetName(set);
        CObjectID found = FindSetByName(*this, ownSets, setName);
        if (found.IsEmpty())
            found = AddPreOrderSet(setName);
        context.preOrderSetMap[set] = found;
    }
}

void CTheDocument::MergeTopics(const DocumentPtr& source, MergeContext& context)
{
    // Pre-orders held for a round never outlive the merge: written at its end, forgotten when it
    // fails (a job-file import has no merge transaction to drop them).
    try {
        // The flush stands inside the try as well, so a failure while writing the held pre-orders
        // also drops them. The exception is passed on unchanged, since MergeJob judges by it
        // whether to run again.
        MergeTopicsInOrder(source, context);
        FlushHeldPreOrders(context);
    } catch (...) {
        DropHeldPreOrders(context);
        throw;
    }
}

// The order matters because later topics translate ids through maps handed on from earlier ones:
// composites and item sheets are given the folder and subject maps, and the set map is filled
// before the orders. Images and orders depend on the topic bits; the other topics run whatever the
// bits are.
void CTheDocument::MergeTopicsInOrder(const DocumentPtr& source, MergeContext& context)
{
    MergePreOrderSets(source, context);
    MergeJobDetails(source, context);
    MergeCustomers(source, context.customerMap);
    {
        EventBracket<FolderMultipleBeginEvent, FolderMultipleEndEvent> bracket(*this);
        MergeFolders(source, context);
    }
    {
        EventBracket<ItemMultipleBeginEvent, ItemMultipleEndEvent> bracket(*this);
        MergeSubjects(source, context);
    }
    {
        EventBracket<FamilyMultipleBeginEvent, FamilyMultipleEndEvent> bracket(*this);
        MergeFamilySets(source, context);
        MergeFamilies(source, context);
    }
    if (context.topics & MergeContext::TopicImages) {
        MatchMultipleBeginEvent matchBegin;
        FireEvent(matchBegin);
        ImageMultipleBeginEvent imageBegin;
        FireEvent(imageBegin);
        ImageImportStartEvent start;
        FireEvent(start);
        // The end events follow also when the topic throws.
        struct Ends {
            CTheDocument& document;
            ~Ends()
            {
                // The ends mirror the begins in reverse: import, images, matches. The object that
                // fires them is created after the last begin event, so a listener that throws
                // during the begins gets no end events from here.
                ImageImportStopEvent stop(1);
                document.FireEvent(stop);
                ImageMultipleEndEvent imageEnd;
                document.FireEvent(imageEnd);
                MatchMultipleEndEvent matchEnd;
                document.FireEvent(matchEnd);
            }
        } ends{*this};
        MergeImages(source, context);
    }
    MergeGroups(source, context);
    MergeComposites(source, context.folderMap, context.subjectMap, context.compositeMap);
    MergeQueue(source, context);
    MergeItemSheets(source, context.folderMap, context.subjectMap);
    if (context.topics & MergeContext::TopicOrders)
        MergeOrders(source, context);
}

// Reads the job's field list as stored by now, merges the values on a copy and writes the copy
// back if something changed. The tags follow the same detailsMode but have a rule of their own
// below.
void CTheDocument::MergeJobDetails(const DocumentPtr& source, MergeContext& context)
{
    const CDetailsFields ownFields = GetFileDetailFields();
    const CDetailsValues incoming = MergeIncomingDetails(source, ownFields, source->GetFileDetailFields(),
                                                         source->GetJobDetails(), context.jobFieldMap, true);
    const FileMergeSettings& settings = GetFileMergeSettings();
    CDetailsValues values = GetJobDetails();
    if (MergeDetailsValues(settings.detailsMode, ownFields, values, incoming))
        SetJobDetails(values);

    const TextSet sourceTags = source->GetJobTags();
    // With own tags {green} and source tags {red, blue}, mode 1 gives {red, blue}, mode 2 keeps
    // {green} and mode 3 gives all three. Mode 1 with an untagged source clears the job's tags;
    // another mode leaves them alone.
    switch (settings.detailsMode) {
    case 1:
        SetJobTags(sourceTags);
        break;
    case 2:
        if (GetJobTags().empty())
            SetJobTags(sourceTags);
        break;
    case 3: {
        TextSet tags = GetJobTags();
        tags.insert(sourceTags.begin(), sourceTags.end());
        SetJobTags(tags);
        break;
    }
    default:
        break;
    }
}

// Works in two commands: the first creates the job file, the second lets that file pull its
// content from this job through TransferFrom and saves it. False means that the document was busy,
// the file was not created, or the content was not saved.
bool CTheDocument::ExportToJobFile(const QString& path, ExportContents contents)
{
    if (IsBusy())
        return false;
    DocumentPtr target = MakeDocument(BackEndJobFile);
    JobAttributes attributes;
    attributes.insert(QStringLiteral("DraftSize"), QVariant::fromValue(std::int32_t(Impl()->GetDraftSize(ImageTypeIndividual))));
    attributes.insert(QStringLiteral("PrimaryIsFirst"), Impl()->GetPrimaryImageFirst());
    attributes.insert(QStringLiteral("Empty"), true);
    attributes.insert(QStringLiteral("FileKey"), Impl()->GetJobKey());
    bool created = false;
    // The box is for a command that ran through while NewDocument answered false. When RunCommand
    // itself answers false, no box is shown here and the next check ends the export.
    if (RunCommand([&] { created = target->NewDocument(path, NewNotIndexed | NewDirect, attributes, false); }) && !created)
        AfxMessageBox(567, MB_OK | MB_ICONEXCLAMATION);
    if (!created)
        return false;
    CWaitCursor wait;
    CBusyApp busy(ProgressText(LoadString(908)));
    CMainWndDisabler disabled;
    // Stays false when the transfer breaks off before the save, so a half-filled file is not
    // reported as exported.
    bool saved = false;
    DocumentPtr self = FindLiveDocument(this);
    if (!self)
        self = DocumentPtr(this);
    RunCommand([&] {
        int topics = 0xF0;
        if (contents & ExportImages)
            topics |= MergeContext::TopicImages;
        if (contents & ExportOrders)
            topics |= MergeContext::TopicOrders;
        // Bit 2 marks the offer in an export; the offer itself comes through the import flag.
        if (contents & ExportOffer)
            topics |= 4;
        target->TransferFrom(self, 0, 0, MergeImports{(contents & ExportOffer) != 0, true}, topics);
        saved = target->Impl()->SaveDocument();
    });
    return saved;
}

// Answers the database back end when a merge is to go in rounds: the target is a database job, it
// works in rounds, and the source has another kind of back end. A job file into such a database
// qualifies; database into database gives null. The pointer belongs to target and must not be
// deleted.
CTheDocumentSQL* MergeRoundsTarget(CTheDocument& target, const DocumentPtr& source)
{
    auto* database = dynamic_cast<CTheDocumentSQL*>(target.Impl());
    if (!database || !database->MergesInRounds() || source->GetBackEndType() == target.GetBackEndType())
        return nullptr;
    return database;
}
