// The document over its back end: forwarding, signals, back-end kinds, references, events,
// object dispatch and the storage interface's own bodies.
#include "core/myexception.h"
#include "document/createdocument.h"
#include "document/documentevents.h"
#include "document/documentuser.h"
#include "document/knownobjects.h"
#include "document/sql/documentsql.h"
#include "document/thedocument.h"
#include "tests/document/forwardingcases.h"
#include "tests/document/forwardingcases_expected.h"
#include "tests/document/samplejob.h"

#include <QLocale>
#include <QPointer>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {
// Gives a test a document whose storage calls are recorded. The document is declared first because
// members are initialised in order of declaration, and the back end's constructor already needs
// the document's address.
struct Fixture {
    Fixture() : document(std::make_unique<CTheDocument>(BackEndNone)), backEnd(std::make_shared<RecordingBackEnd>(document.get()))
    {
        // Until this call the document still has the BackEndNone it was built with. Constructing
        // the recording back end with the document's address does not make it the current one.
        document->InstallBackEnd(backEnd);
    }
    std::unique_ptr<CTheDocument> document;
    std::shared_ptr<RecordingBackEnd> backEnd;
};
} // namespace

// Each case's run() makes its call on the document and returns the arguments it expects, as texts.
// The test then compares them with what the recording back end wrote down.
TEST(DocumentForwarding, EveryOperationReachesItsNamesakeWithItsArguments)
{
    Fixture f;
    // Every operation of the table has a case, and none is left out unnoticed.
    ASSERT_EQ(ForwardingCases().size(), ForwardingCaseCount);
    // Together with the check that the list of operations without a case is empty, this forces
    // ForwardingCaseCount to equal StorageOperationCount. A new storage operation therefore needs
    // a case of its own before the test passes again.
    EXPECT_EQ(ForwardingCaseCount + OperationsWithoutCase().size(), StorageOperationCount);
    EXPECT_EQ(OperationsWithoutCase(), std::vector<std::string>{});
    for (const ForwardingCase& c : ForwardingCases()) {
        SCOPED_TRACE(c.name);
        // Without clearing, a call left over from the case before could stand in for one that
        // never arrived.
        f.backEnd->ClearCalls();
        const QStringList expected = c.run(*f.document, *f.backEnd);
        // Guards back() on the next line, which must not be called on an empty list. As an ASSERT
        // it ends the whole test, so the cases after a silent one are not run.
        ASSERT_FALSE(f.backEnd->Calls().empty());
        // The last recorded call is the one compared, so a case may cause other calls before the
        // one it is about.
        const RecordingBackEnd::Call& call = f.backEnd->Calls().back();
        EXPECT_EQ(call.name, std::string(c.name));
        EXPECT_EQ(call.arguments, expected);
    }
}

TEST(DocumentForwarding, WithoutBackEndAnOperationFailsClearly)
{
    CTheDocument document(BackEndNone);
    EXPECT_EQ(document.GetBackEndType(), BackEndNone);
    EXPECT_FALSE(document.IsOpen());
    // Written as try and catch instead of EXPECT_THROW because the error code inside the exception
    // is checked too. A plain crash or a different exception type would not count as a clear
    // failure.
    try {
        document.GetSubjects();
        FAIL() << "no exception";
    } catch (const CMyException& e) {
        EXPECT_EQ(e.Error(), E_UNEXPECTED);
    }
}

TEST(DocumentSignals, FollowTheCurrentBackEnd)
{
    Fixture f;
    // The lambdas below raise n by reference, so each of the three objects counts the deliveries
    // of one signal over the whole test. The expected numbers are running totals, not counts per
    // step.
    struct Count {
        int n = 0;
        int count() const { return n; }
    } closing, closed, icm;
    QObject::connect(f.document.get(), &TheDocumentSignals::fileClosing, [&] { ++closing.n; });
    QObject::connect(f.document.get(), &TheDocumentSignals::fileClosed, [&] { ++closed.n; });
    QObject::connect(f.document.get(), &TheDocumentSignals::icmChanged, [&] { ++icm.n; });
    f.backEnd->EmitFileClosing();
    f.backEnd->EmitFileClosed();
    f.backEnd->EmitIcmChanged();
    // One emission of each kind must give exactly 1 everywhere. If fileClosed were wired to
    // fileClosing by mistake, closing would stand at 2 and closed at 0.
    EXPECT_EQ(closing.count(), 1);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(icm.count(), 1);

    // The same back end again: no second connection.
    f.document->InstallBackEnd(f.backEnd);
    // The total goes from 1 to 2. Had installing the same back end again added a second
    // connection, this one emission would count twice and give 3.
    f.backEnd->EmitFileClosing();
    EXPECT_EQ(closing.count(), 2);

    // The fixture's own shared pointer keeps the first back end alive after it is replaced, so the
    // test can still emit from it and show that nobody listens any more.
    auto second = std::make_shared<RecordingBackEnd>(f.document.get());
    f.document->InstallBackEnd(second);
    f.backEnd->EmitFileClosing();
    f.backEnd->EmitFileClosed();
    f.backEnd->EmitIcmChanged();
    // Three emissions from the replaced back end leave the totals at 2, 1 and 1. The two emissions
    // from the new one then raise closed and icm to 2 each.
    EXPECT_EQ(closing.count(), 2);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(icm.count(), 1);
    second->EmitFileClosed();
    second->EmitIcmChanged();
    EXPECT_EQ(closed.count(), 2);
    EXPECT_EQ(icm.count(), 2);
    // The replaced back end is no longer the document's.
    EXPECT_EQ(f.document->GetImpl().get(), second.get());
}

// The kind depends on whether the path begins with "SQL:", in exactly that case. Nothing has to
// follow the prefix, lower-case "sql:" is taken as a job file, and so is a path that has "SQL:"
// further in.
TEST(DocumentBackEnd, KindByPath)
{
    struct {
        const char* path;
        int type;
    } cases[] = {
        {"SQL:Smith School:ABCD2345", BackEndDatabase},
        {"SQL:", BackEndDatabase},
        {"sql:Smith:ABCD2345", BackEndJobFile},
        {"C:\\Jobs\\Smith.qwf", BackEndJobFile},
        {"/jobs/SQL:odd.qwf", BackEndJobFile},
        {"", BackEndJobFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(BackEndTypeOfPath(QString::fromUtf8(c.path)), c.type);
        // Goes on from the classification to the factory, so the kind read from a path is also the
        // kind the created document reports. For the database rows this works without any job
        // being opened.
        DocumentPtr document = CreateDocument(BackEndTypeOfPath(QString::fromUtf8(c.path)));
        EXPECT_EQ(document->GetBackEndType(), c.type);
    }
}

TEST(DocumentBackEnd, DatabaseKindWithoutAJobHasNothingOpenOrToSave)
{
    DocumentPtr document = CreateDocument(BackEndTypeOfPath(QStringLiteral("SQL:Smith School:ABCD2345")));
    // The cast checks the concrete class behind the document, which the reported type number alone
    // would not prove.
    ASSERT_NE(dynamic_cast<CTheDocumentSQL*>(document->Impl()), nullptr);
    EXPECT_FALSE(document->IsOpen());
    EXPECT_FALSE(document->IsBusy());
    // True comes back although nothing is open, so the result cannot be read as proof that
    // something was written.
    EXPECT_TRUE(document->SaveModified());
}

TEST(DocumentBackEnd, BusyWhileTheSubjectImportWorks)
{
    // The subject-data import as the document holds it: it says whether it is at work.
    class Import : public CSubjectImportJob {
    public:
        // Keeps a reference, not a copy, so the test can switch the import between working and
        // done after the document has taken ownership of it. The bool has to live as long as the
        // import is asked.
        explicit Import(const bool& busy) : m_busy(busy) {}
        bool IsBusy() const override { return m_busy; }

    private:
        const bool& m_busy;
    };
    DocumentPtr document = CreateDocument(BackEndJobFile);
    EXPECT_FALSE(document->IsBusy());
    bool working = true;
    document->SetSubjectImport(std::make_unique<Import>(working));
    EXPECT_TRUE(document->IsBusy());
    working = false;
    // The import is still set at this point. The document's answer follows what the import says
    // now, not the mere fact that one is present.
    EXPECT_FALSE(document->IsBusy()) << "an import that is done keeps nothing waiting";
    // Switched back on before the import is taken away, so that the last answer of false can only
    // come from its removal and not from an idle import.
    working = true;
    document->SetSubjectImport(nullptr);
    EXPECT_FALSE(document->IsBusy());
}

TEST(DocumentBackEnd, SetBackEnd)
{
    DocumentPtr document = CreateDocument(BackEndJobFile);
    // Kept only to compare identities. An equal pointer after SetBackEnd shows that the back end
    // was not rebuilt, so whatever it holds survives.
    CTheDocumentImpl* jobFile = document->Impl();
    // The same type keeps the same object.
    EXPECT_TRUE(document->SetBackEnd(BackEndJobFile));
    EXPECT_EQ(document->Impl(), jobFile);
    // No open connection: no database back end, the job file stays.
    EXPECT_FALSE(document->SetBackEnd(BackEndDatabase));
    // A refused switch must leave the old back end in place, not a document without any.
    EXPECT_EQ(document->Impl(), jobFile);
    // Another refused value: the result is false and the type stays as it was, just as with the
    // database.
    EXPECT_FALSE(document->SetBackEnd(7));
    EXPECT_EQ(document->GetBackEndType(), BackEndJobFile);

    // Switching also works from a document that starts without a back end, and the reported type
    // changes with it.
    DocumentPtr none = CreateDocument(BackEndNone);
    EXPECT_TRUE(none->SetBackEnd(BackEndJobFile));
    EXPECT_EQ(none->GetBackEndType(), BackEndJobFile);
}

// The option's value is the index into the expected kinds: 0 and 2 prefer the database, 1 and 3
// the job file, and 4 gives BackEndNone.
TEST(DocumentBackEnd, PreferredTypeFollowsTheJobTypesOption)
{
    const int expected[] = {BackEndDatabase, BackEndJobFile, BackEndDatabase, BackEndJobFile, BackEndNone};
    for (int option = 0; option < 5; ++option) {
        SCOPED_TRACE(option);
        // The function hands out the option itself, so assigning to the call changes the setting.
        // This has to happen before the document is created and asked in the next statement.
        DocumentJobTypesOption() = option;
        EXPECT_EQ(CreateDocument(BackEndNone)->GetPreferredBackEndType(), expected[option]);
    }
}

// Two references are equal when they point to the same document, whether they share ownership or
// were made from a plain pointer. Both directions of the mixed comparison are checked because the
// two operands hold the document in different ways.
TEST(DocumentReference, ComparesByTheDocument)
{
    DocumentPtr shared = CreateDocument(BackEndNone);
    DocumentPtr plainA(shared.get());
    DocumentPtr plainB(shared.get());
    DocumentPtr empty;
    EXPECT_TRUE(plainA == plainB);
    EXPECT_TRUE(plainA == shared);
    EXPECT_TRUE(shared == plainA);
    EXPECT_TRUE(empty.isNull());
    EXPECT_FALSE(static_cast<bool>(empty));
    // An empty reference sorts before one with a document. Together with the reverse check below
    // this fixes the place of empty references in a sorted container.
    EXPECT_TRUE(empty < shared);
    EXPECT_FALSE(shared < empty);
    DocumentPtr other = CreateDocument(BackEndNone);
    EXPECT_FALSE(other == shared);
    // For two different documents exactly one of the two orders may hold. Which one is left open,
    // so the test only asks that the answers differ.
    EXPECT_NE(other < shared, shared < other);
}

// References copied from CreateDocument's result keep the document alive, while one made from a
// raw pointer has no say in its lifetime.
TEST(DocumentReference, SharedOwnsPlainDoesNot)
{
    DocumentPtr first = CreateDocument(BackEndNone);
    // A QPointer turns null by itself when its QObject is destroyed, so it reports the moment of
    // deletion without keeping the document alive.
    QPointer<TheDocumentSignals> watch(first.get());
    DocumentPtr copy = first;
    DocumentPtr plain(first.get());
    // Two owners existed, first and copy. Dropping one leaves the document to the other.
    first.reset();
    EXPECT_FALSE(watch.isNull());
    // Resetting the plain reference empties that reference alone. The document still belongs to
    // copy.
    plain.reset();
    EXPECT_FALSE(watch.isNull());
    EXPECT_TRUE(plain.isNull());
    // This was the last owner, so the document is destroyed here and watch turns null.
    copy.reset();
    EXPECT_TRUE(watch.isNull());

    // A plain pointer alone deletes nothing.
    CTheDocument owned(BackEndNone);
    {
        // The document lives on the stack. If reset() deleted it, the type query after the block
        // would read a destroyed object and the destructor would run twice.
        DocumentPtr p(&owned);
        p.reset();
    }
    EXPECT_EQ(owned.GetBackEndType(), BackEndNone);
}

// Only a document from MakeDocument can be found again by its address. One from CreateDocument is
// just as alive, but FindLiveDocument does not know it.
TEST(DocumentReference, CreateAndRegistry)
{
    DocumentPtr a = CreateDocument(BackEndNone);
    DocumentPtr b = CreateDocument(BackEndNone);
    EXPECT_FALSE(a == b);
    DocumentPtr made = MakeDocument(BackEndNone);
    // After made is reset this pointer dangles and serves only as an address to look up.
    // FindLiveDocument must therefore compare it without following it.
    CTheDocument* raw = made.get();
    EXPECT_TRUE(FindLiveDocument(raw) == made);
    EXPECT_TRUE(FindLiveDocument(a.get()).isNull());
    made.reset();
    // The registry holds no share in the document: made was the last owner, and after its reset
    // the lookup finds nothing. A registry that owned its entries would still return the document
    // here.
    EXPECT_TRUE(FindLiveDocument(raw).isNull());
}

TEST(DocumentReference, DocumentForJob)
{
    Fixture f;
    // Sets the answer the recording back end gives when asked for its job ID, so the document
    // takes "/jobs/own.qwf" for its own job without a file being opened.
    f.backEnd->SetResult("GetJobID", QVariant(QStringLiteral("/jobs/own.qwf")));
    DocumentPtr self(f.document.get());
    // A null job ID and the document's own ID both lead back to the document passed in, so no
    // second document is opened for a job that is already at hand.
    EXPECT_TRUE(GetDocumentForJob(self, QVariant()) == self);
    EXPECT_TRUE(GetDocumentForJob(self, QVariant(QStringLiteral("/jobs/own.qwf"))) == self);
}

TEST(DocumentReference, RelatedJobThatCannotOpenIsNotKept)
{
    DocumentPtr document = CreateDocument(BackEndJobFile);
    // The job-file back end opens no job by id.
    EXPECT_TRUE(document->GetJobDocument(QVariant(17), 1).isNull());
    // Asked a second time on purpose. If the document made for the first failed attempt had been
    // kept, it would be handed out now as though it were open.
    EXPECT_TRUE(document->GetJobDocument(QVariant(17), 1).isNull());
}

namespace {
// Several of these write into one shared log, so the sequence of entries shows the order of
// delivery across sinks. The log is held by reference and must outlive them.
struct OrderSink : EventSink {
    OrderSink(std::vector<std::pair<int, const Event*>>& order, int sink) : log(order), id(sink) {}
    // Stores the event's address and not a copy, which lets a test check that each sink received
    // the very object that was raised.
    void OnEvent(EventSource*, Event* event) override { log.emplace_back(id, event); }
    std::vector<std::pair<int, const Event*>>& log;
    int id;
};

using EventFactory = std::function<std::unique_ptr<Event>()>;
// Returns a factory instead of an event, so the table can list every type with its arguments and
// the loop creates the event when its row comes up.
template <typename E, typename... A> EventFactory Make(A... args)
{
    // The arguments are captured by value, so the factory does not depend on the caller's
    // variables and can be called more than once. Each call creates a new event, owned by the
    // returned pointer.
    return [=] { return std::unique_ptr<Event>(new E(args...)); };
}
} // namespace

TEST(DocumentEvents, EveryTypeReachesTheSinksInOrder)
{
    const CObjectID a("a"), b("b"), c("c");
    const std::pair<const char*, EventFactory> events[] = {
        {"FileNewEvent", Make<FileNewEvent>()}, {"FileOpenEvent", Make<FileOpenEvent>()},
        {"FileClosingEvent", Make<FileClosingEvent>()}, {"FileCloseEvent", Make<FileCloseEvent>()},
        {"FileSavingEvent", Make<FileSavingEvent>()}, {"FileSavedEvent", Make<FileSavedEvent>()},
        {"FileFreezeEvent", Make<FileFreezeEvent>()}, {"FileUnfreezeEvent", Make<FileUnfreezeEvent>()},
        {"PrePrintEvent", Make<PrePrintEvent>()}, {"PostPrintEvent", Make<PostPrintEvent>()},
        {"ChangeFileEvent", Make<ChangeFileEvent>()}, {"MergeBeginEvent", Make<MergeBeginEvent>()},
        {"MergeEndEvent", Make<MergeEndEvent>()},
        {"DetailFileFieldsChangedEvent", Make<DetailFileFieldsChangedEvent>()},
        {"DetailFoldersFieldsChangedEvent", Make<DetailFoldersFieldsChangedEvent>()},
        {"DetailItemsFieldsChangedEvent", Make<DetailItemsFieldsChangedEvent>()},
        {"DetailFamiliesFieldsChangedEvent", Make<DetailFamiliesFieldsChangedEvent>()},
        {"DetailImagesFieldsChangedEvent", Make<DetailImagesFieldsChangedEvent>()},
        {"DetailFoldersTagsChangedEvent", Make<DetailFoldersTagsChangedEvent>()},
        {"DetailItemsTagsChangedEvent", Make<DetailItemsTagsChangedEvent>()},
        {"DetailFamiliesTagsChangedEvent", Make<DetailFamiliesTagsChangedEvent>()},
        {"DetailImagesTagsChangedEvent", Make<DetailImagesTagsChangedEvent>()},
        {"DetailFieldsChangedEvent", Make<DetailFieldsChangedEvent>()},
        {"DetailTagsChangedEvent", Make<DetailTagsChangedEvent>()},
        {"AddItemEvent", Make<AddItemEvent>(a)}, {"RemoveItemEvent", Make<RemoveItemEvent>(a)},
        {"ChangeItemEvent", Make<ChangeItemEvent>(a)}, {"ItemFolderEvent", Make<ItemFolderEvent>(a, b)},
        {"ItemAddFolderEvent", Make<ItemAddFolderEvent>(a, b)}, {"ItemRemoveFolderEvent", Make<ItemRemoveFolderEvent>(a, b)},
        {"ItemRelationshipEvent", Make<ItemRelationshipEvent>(a, b)},
        {"ItemAddRelationshipEvent", Make<ItemAddRelationshipEvent>(a, b)},
        {"ItemSetRelationshipEvent", Make<ItemSetRelationshipEvent>(a, b)},
        {"ItemRemoveRelationshipEvent", Make<ItemRemoveRelationshipEvent>(a, b)}, {"ItemEvent", Make<ItemEvent>()},
        {"HeightSettingsChangeEvent", Make<HeightSettingsChangeEvent>()},
        {"ItemMultipleBeginEvent", Make<ItemMultipleBeginEvent>()}, {"ItemMultipleEndEvent", Make<ItemMultipleEndEvent>()},
        {"AddFamilyEvent", Make<AddFamilyEvent>(a)}, {"RemoveFamilyEvent", Make<RemoveFamilyEvent>(a)},
        {"ChangeFamilyEvent", Make<ChangeFamilyEvent>(a)}, {"RenameFamilyEvent", Make<RenameFamilyEvent>(a)},
        {"FamilyTagsEvent", Make<FamilyTagsEvent>(a)}, {"FamilyItemsEvent", Make<FamilyItemsEvent>(a)},
        {"MoveFamilyEvent", Make<MoveFamilyEvent>(a, b, c)}, {"FamilyFolderEvent", Make<FamilyFolderEvent>(a, b)},
        {"FamilyAddFolderEvent", Make<FamilyAddFolderEvent>(a, b)},
        {"FamilyRemoveFolderEvent", Make<FamilyRemoveFolderEvent>(a, b)}, {"FamilyEvent", Make<FamilyEvent>()},
        {"AddFamilySetEvent", Make<AddFamilySetEvent>(a)}, {"RemoveFamilySetEvent", Make<RemoveFamilySetEvent>(a)},
        {"RenameFamilySetEvent", Make<RenameFamilySetEvent>(a)},
        {"FamilyMultipleBeginEvent", Make<FamilyMultipleBeginEvent>()},
        {"FamilyMultipleEndEvent", Make<FamilyMultipleEndEvent>()},
        {"AddFolderEvent", Make<AddFolderEvent>(a)}, {"RemoveFolderEvent", Make<RemoveFolderEvent>(a)},
        {"ChangeFolderEvent", Make<ChangeFolderEvent>(a)}, {"RenameFolderEvent", Make<RenameFolderEvent>(a)},
        {"FolderChangedEvent", Make<FolderChangedEvent>(a)}, {"FolderTagsEvent", Make<FolderTagsEvent>(a)},
        {"MoveFolderEvent", Make<MoveFolderEvent>(a, b, c)}, {"FolderEvent", Make<FolderEvent>()},
        {"FolderMultipleBeginEvent", Make<FolderMultipleBeginEvent>()},
        {"FolderMultipleEndEvent", Make<FolderMultipleEndEvent>()},
        {"ImageChangedEvent", Make<ImageChangedEvent>(a, 3)}, {"ImageReplacedEvent", Make<ImageReplacedEvent>(a, 3)},
        {"ImageStatusEvent", Make<ImageStatusEvent>(a, 3)}, {"ImageRemovingEvent", Make<ImageRemovingEvent>(a, 3)},
        {"ImageRemovedEvent", Make<ImageRemovedEvent>(a, 3)}, {"ImageAddedEvent", Make<ImageAddedEvent>(a, 3, true)},
        {"ImageFaceChangeEvent", Make<ImageFaceChangeEvent>(a, -1)},
        {"ImageChromaKeyChangeEvent", Make<ImageChromaKeyChangeEvent>(a, -1)},
        {"ImageColorCorrectChangeEvent", Make<ImageColorCorrectChangeEvent>(a, -1)},
        {"ImageRotationChangeEvent", Make<ImageRotationChangeEvent>(a, -1)},
        {"ImageMarksChangeEvent", Make<ImageMarksChangeEvent>(a, -1)},
        {"ImageMultipleBeginEvent", Make<ImageMultipleBeginEvent>()},
        {"ImageMultipleEndEvent", Make<ImageMultipleEndEvent>()}, {"ImageImportStartEvent", Make<ImageImportStartEvent>()},
        {"ImageImportStopEvent", Make<ImageImportStopEvent>()},
        {"ImageCropScaleChangeEvent", Make<ImageCropScaleChangeEvent>(a, -1, false, b)},
        {"ImageViewChangeEvent", Make<ImageViewChangeEvent>(a, -1, false, b)},
        {"ImageFolderEvent", Make<ImageFolderEvent>(a, b)}, {"ImageForFolderEvent", Make<ImageForFolderEvent>(b, a)},
        {"MatchChangedEvent", Make<MatchChangedEvent>(a)}, {"MatchMultipleBeginEvent", Make<MatchMultipleBeginEvent>()},
        {"MatchMultipleEndEvent", Make<MatchMultipleEndEvent>()}, {"AddCompositeEvent", Make<AddCompositeEvent>(a)},
        {"RemoveCompositeEvent", Make<RemoveCompositeEvent>(a)}, {"CompositeChangedEvent", Make<CompositeChangedEvent>(a)},
        {"CompositeNameChangedEvent", Make<CompositeNameChangedEvent>(a)},
        {"AddGroupEvent", Make<AddGroupEvent>(a, b)}, {"RemoveGroupEvent", Make<RemoveGroupEvent>(a)},
        {"GroupChangedEvent", Make<GroupChangedEvent>(a)}, {"GroupNameChangedEvent", Make<GroupNameChangedEvent>(a)},
        {"GroupNamesChangedEvent", Make<GroupNamesChangedEvent>(a)},
        {"CompositeItemsChangedEvent", Make<CompositeItemsChangedEvent>(a, CItemsSet(CItemsSet::AllSubjects))},
        {"CompositeVersionsChangedEvent", Make<CompositeVersionsChangedEvent>(a, CCompositeVersions())},
        {"GroupImagesChangedEvent", Make<GroupImagesChangedEvent>(a, QList<CGroupImage>{CGroupImage{CObjectID(QStringLiteral("i")), QString(), CObjectID()}})},
        {"GroupVersionsChangedEvent", Make<GroupVersionsChangedEvent>(a, CGroupRecord())},
    };
    // The number of rows is fixed here and has to change together with the table. A row that drops
    // out by accident is noticed this way, which the loop alone could not do.
    ASSERT_EQ(std::size(events), 99u);

    Fixture f;
    std::vector<std::pair<int, const Event*>> log;
    OrderSink first(log, 1), second(log, 2), third(log, 3);
    // The order of these three calls is what is tested. Each event must leave the entries 1, 2, 3
    // in the log, in the order the sinks were registered.
    f.document->Advise(&first);
    f.document->Advise(&second);
    f.document->Advise(&third);
    for (const auto& e : events) {
        SCOPED_TRACE(e.first);
        log.clear();
        std::unique_ptr<Event> event = e.second();
        // Through the back end, which raises on its document.
        f.backEnd->RaiseEvent(*event);
        // Exactly three entries mean that no sink was skipped and none was served twice. As an
        // ASSERT it also protects the indexing in the loop below.
        ASSERT_EQ(log.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(log[std::size_t(i)].first, i + 1);
            EXPECT_EQ(log[std::size_t(i)].second, event.get());
        }
    }
}

TEST(DocumentEvents, BackEndWithoutDocumentRaisesNothing)
{
    // With no document to raise on, RaiseEvent has to return quietly. Getting past that call is
    // the main part of this test.
    RecordingBackEnd orphan(nullptr);
    FileFreezeEvent event;
    orphan.RaiseEvent(event);
    // The qualified name runs the base class's own body instead of an override. Passing a freeze
    // event to RaiseEvent does not count as a call of Freeze, so the count is 0.
    EXPECT_EQ(orphan.CTheDocumentImpl::GetFreezeCount(), 0);
}

// Freezes nest: only the outermost pair is announced. Freeze, Freeze, Unfreeze, Unfreeze takes the
// count through 1, 2, 1 and 0, and Unfreeze returns true just when it ends the last open freeze.
TEST(DocumentEvents, FreezeNesting)
{
    Fixture f;
    std::vector<std::string> seen;
    struct Sink : EventSink {
        // A pointer, so the sink can be created first and given its list afterwards. It has to be
        // set before any event arrives, because OnEvent follows it unchecked.
        std::vector<std::string>* seen;
        void OnEvent(EventSource*, Event* e) override
        {
            if (dynamic_cast<FileFreezeEvent*>(e))
                seen->push_back("freeze");
            if (dynamic_cast<FileUnfreezeEvent*>(e))
                seen->push_back("unfreeze");
        }
    } sink;
    sink.seen = &seen;
    f.document->Advise(&sink);
    CTheDocumentImpl& base = *f.backEnd;
    base.CTheDocumentImpl::Freeze(0);
    base.CTheDocumentImpl::Freeze(1);
    EXPECT_FALSE(base.CTheDocumentImpl::Unfreeze(1));
    EXPECT_TRUE(base.CTheDocumentImpl::Unfreeze(0));
    // One Unfreeze too many returns false, raises no further event and leaves the count at 0
    // instead of taking it below.
    EXPECT_FALSE(base.CTheDocumentImpl::Unfreeze(0));
    EXPECT_EQ(seen, (std::vector<std::string>{"freeze", "unfreeze"}));
    EXPECT_EQ(base.GetFreezeCount(), 0);
}

// Checks what a back end inherits when it does not implement these operations itself. The
// qualified calls switch off virtual dispatch; without them the recording back end's overrides
// would answer.
TEST(StorageInterface, BaseBodies)
{
    Fixture f;
    CTheDocumentImpl& base = *f.backEnd;
    EXPECT_TRUE(base.CTheDocumentImpl::GetPreviousJobsInCollection(3).isEmpty());
    const COleCurrency price = base.CTheDocumentImpl::GetPackagePrice(QStringLiteral("P1"), 2);
    // The default price is a valid amount of zero. The status is checked apart from the value
    // because a currency that is not valid could hold zero as well.
    EXPECT_EQ(price.m_status, COleCurrency::valid);
    EXPECT_EQ(price.Scaled(), 0);
    const QStringList products{QStringLiteral("a"), QStringLiteral("b")};
    EXPECT_EQ(base.CTheDocumentImpl::GetPackageProducts(products), products);
    // -1 and not 0, so a back end without a header count can be told from one that counts no
    // headers.
    EXPECT_EQ(base.CTheDocumentImpl::GetHeaderCount(), -1);
    EXPECT_FALSE(base.CTheDocumentImpl::IsDatabase());
    EXPECT_FALSE(base.CTheDocumentImpl::SupportsOrderSets());
    EXPECT_TRUE(base.CTheDocumentImpl::GetCreationUsage().empty);
    // Both outputs start with values that differ from the expected ones. Empty and 0 afterwards
    // prove that the call wrote to them and did not just leave them alone.
    QString year = QStringLiteral("x");
    int sequence = 9;
    base.CTheDocumentImpl::GetJobCollectionYearSequence(year, sequence);
    EXPECT_TRUE(year.isEmpty());
    EXPECT_EQ(sequence, 0);
    base.CTheDocumentImpl::SetChromaKeyMode(4);
    EXPECT_EQ(base.GetChromaKeyMode(), 4);
    EXPECT_FALSE(base.CTheDocumentImpl::GetEmptyObject());
}

// The object's kind decides which exists operation is asked, and that operation's answer is passed
// on.
TEST(StorageInterface, IsValidObjectIDByKind)
{
    Fixture f;
    f.backEnd->SetResult("FolderExists", true);
    // The only prepared answer that is false. It shows that the result really comes from the
    // operation asked; a function that always returned true would pass the other three kinds.
    f.backEnd->SetResult("SubjectExists", false);
    f.backEnd->SetResult("FamilyExists", true);
    f.backEnd->SetResult("ImageExists", true);
    struct {
        int kind;
        const char* op;
        bool result;
    } kinds[] = {{OT_FOLDER, "FolderExists", true}, {OT_SUBJECT, "SubjectExists", false}, {OT_FAMILY, "FamilyExists", true},
                 {OT_IMAGE, "ImageExists", true}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.op);
        f.backEnd->ClearCalls();
        EXPECT_EQ(f.backEnd->IsValidObjectID(CTypedObjectID(k.kind, CObjectID("x"))), k.result);
        EXPECT_EQ(f.backEnd->Calls().back().name, std::string(k.op));
    }
    // Kinds without an exists operation are refused with an exception, not answered with false.
    // The casts give all entries the type int, since a braced list of enumerators and a plain 5
    // could not be deduced as one type.
    for (int kind : {int(OT_NONE), int(OT_MISC), int(OT_CUSTOMER), 5, int(OT_ORDER)}) {
        SCOPED_TRACE(kind);
        try {
            f.backEnd->IsValidObjectID(CTypedObjectID(kind, CObjectID("x")));
            // Records the failure and goes on, so the remaining kinds are still tried. FAIL would
            // leave the test at the first one.
            ADD_FAILURE() << "no exception";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Invalid object type in IsValidObjectID()");
        }
    }
}

TEST(DocumentObjects, FindByKeyPrefersSubjectsThenFamiliesFoldersImages)
{
    samplejob::Job job;
    MemoryBackEnd& b = *job.backEnd;
    // Gives the family the key that subject s1 already has. Two objects now answer to SUBJ01, and
    // the lookup has to return the subject.
    b.families[QStringLiteral("fam1")].key = QStringLiteral("SUBJ01");
    EXPECT_TRUE(job.document->FindObjectByKey(QStringLiteral("SUBJ01")) == CTypedObjectID(OT_SUBJECT, CObjectID("s1")));
    EXPECT_TRUE(job.document->FindObjectByKey(QStringLiteral("F5A")) == CTypedObjectID(OT_FOLDER, CObjectID("c5a")));
    EXPECT_TRUE(job.document->FindObjectByKey(QStringLiteral("IMG8")) == CTypedObjectID(OT_IMAGE, CObjectID("img8")));
    // A key that no object has gives an empty ID, not an exception.
    EXPECT_TRUE(job.document->FindObjectByKey(QStringLiteral("none")).IsEmpty());
}

// An object is found when its identifier equals either of the two texts, and only among objects of
// the kind asked for. "anna-id" finds subject s1 from both positions, yet finds nothing when a
// folder or a family is wanted.
TEST(DocumentObjects, FindByIdentity)
{
    samplejob::Job job;
    CTheDocument& doc = *job.document;
    struct {
        const char* name;
        int type;
        const char* first;
        const char* second;
        int resultType;
        const char* id;
    } cases[] = {
        {"subject by first text", OT_SUBJECT, "anna-id", "x", OT_SUBJECT, "s1"},
        {"subject by second text", OT_SUBJECT, "nothing", "anna-id", OT_SUBJECT, "s1"},
        {"folder by its identifier", OT_FOLDER, "", "class-5a", OT_FOLDER, "c5a"},
        {"family by its identifier", OT_FAMILY, "", "smith-id", OT_FAMILY, "fam1"},
        // A subject's identifier never answers for a folder or a family.
        {"folder never a subject", OT_FOLDER, "anna-id", "unknown", OT_NONE, ""},
        {"family never a subject", OT_FAMILY, "anna-id", "unknown", OT_NONE, ""},
        {"folder named like a subject", OT_FOLDER, "anna-id", "anna-id", OT_NONE, ""},
        {"other kinds", OT_IMAGE, "anna-id", "anna-id", OT_NONE, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Type and ID are compared separately, so a failing row shows which of the two is wrong. A
        // row that finds nothing expects OT_NONE together with an empty ID.
        CTypedObjectID found = doc.FindObjectByIdentity(c.type, IdentityTexts(QString::fromUtf8(c.first), QString::fromUtf8(c.second)));
        EXPECT_EQ(found.type, c.resultType);
        EXPECT_EQ(found.key.Text(), QString::fromUtf8(c.id));
    }
}

// What another open job knows by identity stays, in order and once; what it does not know, and
// what has no identity at all, goes.
TEST(DocumentObjects, KnownByIdentityInAnotherJob)
{
    samplejob::Job open, other, stranger;
    // All three jobs start out alike. With a different identifier, the stranger's s1 is another
    // person although the object ID is the same, so a match by ID instead of identity would show
    // up below.
    stranger.backEnd->subjects[QStringLiteral("s1")].identifier = QStringLiteral("someone-else");
    // Every job holds s2 without identifier: an object without identity must not match it.
    ASSERT_TRUE(open.document->GetObjectIdentity(CTypedObjectID(OT_SUBJECT, CObjectID("s2"))) == IdentityTexts());
    const CTypedObjectID s1(OT_SUBJECT, CObjectID("s1")), s2(OT_SUBJECT, CObjectID("s2"));
    // Duplicates and an object without identity in one list: both s2 entries go, and the two s1
    // entries come back as one.
    const QList<CTypedObjectID> objects{s2, s1, s2, s1};
    // A null entry among the other jobs is passed over, and the search goes on with the next.
    EXPECT_EQ(FilterKnownByIdentity(objects, *open.document, {nullptr, other.document.get()}), QList<CTypedObjectID>{s1});
    // The first job does not know s1 and the second does. One match is enough, so a miss must not
    // end the search.
    EXPECT_EQ(FilterKnownByIdentity(objects, *open.document, {stranger.document.get(), other.document.get()}),
              QList<CTypedObjectID>{s1})
        << "any of the other jobs";
    EXPECT_TRUE(FilterKnownByIdentity(objects, *open.document, {stranger.document.get()}).isEmpty()) << "not known there";
    EXPECT_TRUE(FilterKnownByIdentity({s2}, *open.document, {open.document.get(), other.document.get()}).isEmpty())
        << "no identity texts, even in jobs that hold the subject";
}

// Each of these functions chooses its source by the object's kind. For kinds they have nothing
// for, they return an empty result, unlike IsValidObjectID, which throws.
TEST(DocumentObjects, KindDispatchers)
{
    samplejob::Job job;
    CTheDocument& doc = *job.document;
    EXPECT_EQ(doc.GetObjectFolder(CTypedObjectID(OT_SUBJECT, CObjectID("s1"))).Text(), QStringLiteral("c5a"));
    // For a folder the answer is the folder it lies in, not the folder itself: "c5a" gives "top".
    EXPECT_EQ(doc.GetObjectFolder(CTypedObjectID(OT_FOLDER, CObjectID("c5a"))).Text(), QStringLiteral("top"));
    EXPECT_EQ(doc.GetObjectFolder(CTypedObjectID(OT_FAMILY, CObjectID("fam1"))).Text(), QStringLiteral("c5a"));
    EXPECT_EQ(doc.GetObjectFolder(CTypedObjectID(OT_IMAGE, CObjectID("img7"))).Text(), QStringLiteral("c5a"));
    EXPECT_TRUE(doc.GetObjectFolder(CTypedObjectID(OT_CUSTOMER, CObjectID("c"))).IsEmpty());
    EXPECT_FALSE(doc.HasObjectFolder(CTypedObjectID(OT_MISC, CObjectID("m"))));
    EXPECT_EQ(doc.GetObjectKey(CTypedObjectID(OT_FAMILY, CObjectID("fam1"))), QStringLiteral("FAM1"));
    EXPECT_EQ(doc.GetObjectDisplayName(CTypedObjectID(OT_FOLDER, CObjectID("c5a"))), QStringLiteral("5A"));
    // An image carries no identity texts, so it gets the same empty pair as a subject without an
    // identifier.
    EXPECT_TRUE(doc.GetObjectIdentity(CTypedObjectID(OT_IMAGE, CObjectID("img7"))) == IdentityTexts());
    EXPECT_TRUE(doc.GetObjectImagePoses(CTypedObjectID(OT_CUSTOMER, CObjectID("c"))).empty());
}

TEST(DocumentObjects, ImageDisplayNameIsTheImageNameNotItsPath)
{
    samplejob::Job job;
    // The sample job needs an image field before an image can have a name. The value set for field
    // i1 on the next line is what GetObjectDisplayName returns for img7.
    job.backEnd->setup.imageFields.Add(samplejob::Field("i1", "Title"));
    job.backEnd->images[QStringLiteral("img7")].values.SetValue(CObjectID("i1"), samplejob::Text("Front row"));
    CTheDocument& doc = *job.document;
    EXPECT_EQ(doc.GetObjectDisplayName(CTypedObjectID(OT_IMAGE, CObjectID("img7"))), QStringLiteral("Front row"));
    // img8 has no value in that field, so its display name stays empty. Nothing else, such as the
    // path, is put in its place.
    EXPECT_TRUE(doc.GetObjectDisplayName(CTypedObjectID(OT_IMAGE, CObjectID("img8"))).isEmpty());
}

TEST(DocumentFields, JobTextFields)
{
    samplejob::Job job;
    CTheDocument& doc = *job.document;
    doc.SetHistoricalIndex(2);
    auto ask = [&](const char* category, const char* name) {
        Variant v;
        QString cat = QString::fromLatin1(category ? category : "");
        if (!doc.FindField(category ? &cat : nullptr, QString::fromLatin1(name), 0, &v, IskText))
            return QStringLiteral("<none>");
        return v.vt == VT_BSTR ? BstrToQString(v.bstrVal) : QStringLiteral("<vt>");
    };
    EXPECT_EQ(ask("historical", "index"), QStringLiteral("2"));
    // Both fields come from the index set to 2 above. "historical" gives it as it is, while "file"
    // counts from one and gives 3.
    EXPECT_EQ(ask("file", "historicalindex"), QStringLiteral("3"));
    EXPECT_EQ(ask("file", "jobname"), QStringLiteral("Smith School"));
    // Category and field name are matched without regard to case.
    EXPECT_EQ(ask("FILE", "FileName"), QStringLiteral("Smith School.qwf"));
    // The number in brackets shifts the date by days, so -1 means yesterday. The expected text is
    // built with the system locale's short format, because a fixed text would hold on some
    // machines only.
    EXPECT_EQ(ask("*", "DATE(-1)"), QLocale::system().toString(QDate::currentDate().addDays(-1), QLocale::ShortFormat));
    EXPECT_EQ(ask(nullptr, "School"), QStringLiteral("Oak School"));
    EXPECT_EQ(ask(nullptr, "Unknown"), QStringLiteral("<none>"));
    EXPECT_EQ(ask("order", "date"), QStringLiteral("<none>"));
}

// A name can mean a field of the details or a role word worked out from one. "firstname" matches
// no field here, but the field marked DSR_WHOLE_NAME holds "Anna Maria Berg", which yields "Anna",
// "Berg" and the middle initial "M".
TEST(DocumentFields, DetailsLookupsFollowTheTemplateReferences)
{
    samplejob::Job job;
    CTheDocument& doc = *job.document;
    CObjectDetails details;
    details.fields.Add(samplejob::Field("w", "Pupil", DFT_TEXT, DSR_WHOLE_NAME));
    details.fields.Add(samplejob::Field("p", "Paid", DFT_YESNO));
    details.fields.Add(samplejob::Field("k", "Code", DFT_TEXT, DSR_PASSWORD));
    // Gets no value below, which makes it the case of a known field that is empty.
    details.fields.Add(samplejob::Field("e", "Note"));
    details.values.SetValue(CObjectID("w"), samplejob::Text("Anna Maria Berg"));
    // Stored as a yes/no value, not as text. The lookup turns it into the word "Yes", the way it
    // appears on a page.
    details.values.SetValue(CObjectID("p"), Variant(true));
    details.values.SetValue(CObjectID("k"), samplejob::Text("s3cret"));
    // The flags matter for "firstname": without IsfDelimited it is taken as a role word, with it
    // only as a field name. As no field has that name, the second lookup finds nothing.
    struct {
        const char* name;
        const char* field;
        int flags;
        const char* expected;
    } cases[] = {
        {"a field by its name keeps its page text", "paid", 0, "Yes"},
        {"role word of a whole name", "name", 0, "Anna Maria Berg"},
        {"derived first name", "firstname", 0, "Anna"},
        {"derived last name", "surname", 0, "Berg"},
        {"middle initial", "middleinitial", 0, "M"},
        {"a quoted role word names only a field", "firstname", IsfDelimited, "<none>"},
        {"password known but never expanded", "Code", 0, "<empty>"},
        {"empty value answered empty", "Note", 0, "<empty>"},
        {"unknown name", "Unknown", 0, "<none>"},
        {"key needs a key text", "key", 0, "<none>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Variant v;
        QString answer;
        // Keeps three outcomes apart: name not known, name known but without a value, and a text.
        // The password field relies on this, as it is reported as known while its content is held
        // back as VT_EMPTY.
        if (!doc.FindDetailsField(details, QString::fromLatin1(c.field), c.flags, &v, IskText))
            answer = QStringLiteral("<none>");
        else if (v.vt == VT_EMPTY)
            answer = QStringLiteral("<empty>");
        else
            answer = v.vt == VT_BSTR ? BstrToQString(v.bstrVal) : QStringLiteral("<vt>");
        EXPECT_EQ(answer, QString::fromLatin1(c.expected));
    }
    Variant image;
    // Asked for an image, the whole-name field is accepted but leaves the variant empty. The plain
    // text and password fields are refused outright with false.
    EXPECT_TRUE(doc.FindDetailsField(details, QStringLiteral("Pupil"), 0, &image, IskImage));
    EXPECT_EQ(image.vt, VT_EMPTY);
    EXPECT_FALSE(doc.FindDetailsField(details, QStringLiteral("Note"), 0, &image, IskImage));
    EXPECT_FALSE(doc.FindDetailsField(details, QStringLiteral("Code"), 0, &image, IskImage));
    // The field that was just accepted for IskImage is refused when the kind is 2, so the kind is
    // checked as well as the field.
    EXPECT_FALSE(doc.FindDetailsField(details, QStringLiteral("Pupil"), 0, &image, 2));
}

// A user registers with its document when constructed and leaves the list when destroyed, so
// nobody has to call Advise or its counterpart by hand.
TEST(DocumentEvents, AUserHearsItsDocumentUntilItGoes)
{
    struct User : CTheDocumentUser {
        using CTheDocumentUser::CTheDocumentUser;
        int events = 0;
        void OnEvent(EventSource*, Event*) override { ++events; }
    };
    DocumentPtr document = CreateDocument(BackEndNone);
    DocumentPtr other = CreateDocument(BackEndNone);
    FileOpenEvent event;
    {
        User user(document);
        EXPECT_EQ(document->SinkCount(), 1u);
        ASSERT_EQ(user.Sources().size(), 1u);
        document->FireEvent(event);
        // Fired on a document the user does not belong to. The count stays at 1, which shows that
        // it listens to its own document alone.
        other->FireEvent(event);
        EXPECT_EQ(user.events, 1);
        EXPECT_EQ(user.GetDocument(), document);
    }
    EXPECT_EQ(document->SinkCount(), 0u);
    // Fires once more with the user gone. The list must hold no pointer to it by now, or this call
    // would reach a destroyed object.
    document->FireEvent(event);
}

TEST(DocumentEvents, AUserGoingDuringADeliveryLeavesTheOthersTheirEvent)
{
    struct User : CTheDocumentUser {
        using CTheDocumentUser::CTheDocumentUser;
        int events = 0;
        // Lets a test run code of its own in the middle of a delivery. It may stay empty, which is
        // why OnEvent checks it before calling.
        std::function<void()> onEvent;
        void OnEvent(EventSource*, Event*) override
        {
            ++events;
            if (onEvent)
                onEvent();
        }
    };
    DocumentPtr document = CreateDocument(BackEndNone);
    User first(document);
    // Held by a unique_ptr, unlike its neighbours, so it can be destroyed while the event is being
    // delivered.
    auto second = std::make_unique<User>(document);
    User third(document);
    // The first in the list takes the second out while the event is on its way.
    User* going = second.get();
    // Runs inside first's OnEvent. The second user is destroyed and leaves the sink list while the
    // document is still going through that list.
    first.onEvent = [&] { second.reset(); };
    FileOpenEvent event;
    // Has to come before the event is fired, because going points to a destroyed user afterwards.
    EXPECT_EQ(going->GetDocument(), document);
    document->FireEvent(event);
    EXPECT_EQ(first.events, 1);
    // The delivery must neither call the user that has gone nor lose its place. If the later sinks
    // simply moved up while it counted on, third would be skipped and stay at 0.
    EXPECT_EQ(third.events, 1);
    EXPECT_FALSE(second);
    // Of three registered users, first and third remain.
    EXPECT_EQ(document->SinkCount(), 2u);

    // A user without a document never hears of one.
    User none{DocumentPtr()};
    EXPECT_FALSE(none.GetDocument());
    EXPECT_TRUE(none.Sources().empty());
}
