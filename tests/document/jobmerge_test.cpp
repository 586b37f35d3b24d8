// Merging one job file into another and transferring a job into an empty one: the topic walk with
// its events, the field definitions and tag settings, packages and colour profiles, pre-order
// sets, the job's own details and tags, and merging twice adding nothing.
#include "core/localeformats.h"
#include "document/documentevents.h"
#include "document/mergecontext.h"
#include "document/packages.h"
#include "document/qwf/documentqwf.h"
#include "document/thedocument.h"
#include "platform/com/bstr.h"
#include "platform/com/stream.h"
#include "platform/registry/profile.h"
#include "tests/document/detailstestutil.h"
#include "tests/document/jobfiletestutil.h"
#include "zorimage/engine.h"
#include "document/imagebitmaps.h"
#include "tests/support/noroomforthreads.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <pthread.h>

#include <gtest/gtest.h>

using namespace jobfiletest;
using detailstest::Field;
using detailstest::Fields;
using detailstest::Names;

namespace {

constexpr int kJobFile = 2;

// The names of the merge events a document raised, in order.
class EventLog : public EventSink {
public:
    void OnEvent(EventSource*, Event* event) override
    {
        // Each entry tests by dynamic_cast, so an event matches through its own class or any base
        // class listed. The table is static and built on the first event.
        static const std::vector<std::pair<const char*, std::function<bool(Event*)>>> kinds = {
            {"MergeBegin", [](Event* e) { return dynamic_cast<MergeBeginEvent*>(e) != nullptr; }},
            {"MergeEnd", [](Event* e) { return dynamic_cast<MergeEndEvent*>(e) != nullptr; }},
            {"Freeze", [](Event* e) { return dynamic_cast<FileFreezeEvent*>(e) != nullptr; }},
            {"Unfreeze", [](Event* e) { return dynamic_cast<FileUnfreezeEvent*>(e) != nullptr; }},
            {"FileFields", [](Event* e) { return dynamic_cast<DetailFileFieldsChangedEvent*>(e) != nullptr; }},
            {"FolderFields", [](Event* e) { return dynamic_cast<DetailFoldersFieldsChangedEvent*>(e) != nullptr; }},
            {"ItemFields", [](Event* e) { return dynamic_cast<DetailItemsFieldsChangedEvent*>(e) != nullptr; }},
            {"FamilyFields", [](Event* e) { return dynamic_cast<DetailFamiliesFieldsChangedEvent*>(e) != nullptr; }},
            {"Fields", [](Event* e) { return dynamic_cast<DetailFieldsChangedEvent*>(e) != nullptr; }},
            {"FolderBegin", [](Event* e) { return dynamic_cast<FolderMultipleBeginEvent*>(e) != nullptr; }},
            {"FolderEnd", [](Event* e) { return dynamic_cast<FolderMultipleEndEvent*>(e) != nullptr; }},
            {"ItemBegin", [](Event* e) { return dynamic_cast<ItemMultipleBeginEvent*>(e) != nullptr; }},
            {"ItemEnd", [](Event* e) { return dynamic_cast<ItemMultipleEndEvent*>(e) != nullptr; }},
            {"FamilyBegin", [](Event* e) { return dynamic_cast<FamilyMultipleBeginEvent*>(e) != nullptr; }},
            {"FamilyEnd", [](Event* e) { return dynamic_cast<FamilyMultipleEndEvent*>(e) != nullptr; }},
        };
        // The loop does not stop at the first match: an event whose class derives from two listed
        // ones logs both names, in table order. An event of no listed class leaves no trace.
        for (const auto& kind : kinds) {
            if (kind.second(event))
                names << QString::fromLatin1(kind.first);
        }
    }
    QStringList names;
};

// The back end announces a stored field list too: a repeat in a row is one announcement here.
QStringList Collapsed(const QStringList& names)
{
    // Only neighbours are folded, so the order of the walk survives: Fields, Fields, FolderBegin,
    // Fields becomes Fields, FolderBegin, Fields.
    QStringList out;
    for (const QString& name : names) {
        if (out.isEmpty() || out.last() != name)
            out << name;
    }
    return out;
}

// Each test gets a new pair of documents. Tests of the whole merge fill m_source, write it out
// with SaveSource and call Merge, which reads the file. Tests of a single step skip the file and
// hand the open m_source to MergeTopics or MergeJobDetails with a context of their own.
class JobMerge : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite, not before each one.
    static void SetUpTestSuite() { zorImage::RegisterEngineClasses(); }
    void SetUp() override
    {
        m_folder = PrepareJobFileFolder();
        m_sourcePath = m_folder + QStringLiteral("/Source.qwf");
        // A fatal failure in SetUp keeps the test body from running, so the tests may take both
        // documents as open.
        ASSERT_TRUE(m_target.NewDocument(m_folder + QStringLiteral("/Target.qwf"), 0, JobAttributes(), false));
        ASSERT_TRUE(m_source.NewDocument(m_sourcePath, 0, JobAttributes(), false));
    }
    void TearDown() override
    {
        // The merge settings are one object shared by the whole program. Without this reset, a
        // mode chosen through Set would still hold in the next test.
        GetFileMergeSettings() = FileMergeSettings();
    }
    // The source is merged from its file, which nothing else holds open.
    void SaveSource()
    {
        ASSERT_TRUE(m_source.SaveDocument());
        ASSERT_TRUE(m_source.CloseDocument());
    }
    // Reads the source by its path, so changes to m_source count only after SaveSource has written
    // them.
    bool Merge() { return m_target.MergeJob(m_sourcePath, MergeMode::Merge, 0, 0, MergeImports()); }
    // A value of the program's merge settings, by its profile key.
    static void Set(const char* entry, int value)
    {
        // A reference, so the assignments below change the settings the merge itself reads. The
        // set name has no key here; the test that needs it writes orderSetName directly.
        FileMergeSettings& settings = GetFileMergeSettings();
        const QLatin1String key(entry);
        if (key == QLatin1String("Different"))
            settings.detailsMode = value;
        else if (key == QLatin1String("Order"))
            settings.ordersMode = value;
        else if (key == QLatin1String("UseOrderSet"))
            settings.useOrderSet = value != 0;
        else
            ADD_FAILURE() << "no merge setting " << entry;
    }

    QString m_folder;
    QString m_sourcePath;
    CTheDocument m_target{kJobFile};
    CTheDocument m_source{kJobFile};
};

TEST_F(JobMerge, MergeWalksTheTopicsInsideOneFreezeAndMergingTwiceAddsNothing)
{
    // Only the source defines Grade, so the merge has a definition to add, and that is what raises
    // FolderFields and Fields in the first run.
    m_source.SetFolderDetailFields(Fields({Field("g", "Grade")}));
    const CObjectID school = m_source.CreateFolder(CObjectID(), QStringLiteral("School"), CDetailsValues(), QStringLiteral("S1"));
    m_source.CreateSubject(school, QStringLiteral("P1"), CDetailsValues(), QString());
    m_source.CreateSubject(school, QStringLiteral("P2"), CDetailsValues(), QString());
    SaveSource();

    EventLog log;
    // The sink goes on after the setup and comes off right after the merge, so the log holds the
    // merge's events alone.
    m_target.Advise(&log);
    ASSERT_TRUE(Merge());
    m_target.Unadvise(&log);
    // The freeze encloses everything, the merge pair included. Definitions are announced before
    // the folders, and folders come before items, then families. The family pair is expected even
    // though this test creates no family itself.
    EXPECT_EQ(Collapsed(log.names), (QStringList{"Freeze", "MergeBegin", "FolderFields", "Fields", "FolderBegin", "FolderEnd",
                                      "ItemBegin", "ItemEnd", "FamilyBegin", "FamilyEnd", "MergeEnd", "Unfreeze"}));
    EXPECT_EQ(m_target.GetFolders().size(), 1);
    EXPECT_EQ(m_target.GetSubjects().size(), 2);
    EXPECT_EQ(Names(m_target.GetFolderDetailFields()), QStringList{"Grade"});

    // The second run finds everything, and no field definition is added, so none is announced.
    EventLog again;
    m_target.Advise(&again);
    ASSERT_TRUE(Merge());
    m_target.Unadvise(&again);
    EXPECT_FALSE(again.names.contains(QStringLiteral("Fields")));
    EXPECT_FALSE(again.names.contains(QStringLiteral("FolderFields")));
    EXPECT_EQ(m_target.GetFolders().size(), 1);
    EXPECT_EQ(m_target.GetSubjects().size(), 2);
    // The source was released: the file opens for work again.
    EXPECT_TRUE(m_source.OpenDocument(m_sourcePath, OpenToWork));
}

TEST_F(JobMerge, AJobThatIsNotOpenOrASourceThatDoesNotOpenMergesNothing)
{
    // The source file must exist, or the last call below could fail for want of a source instead
    // of for its closed target.
    SaveSource();
    {
        // The log lives only in this block, so the count of one covers the missing file and not
        // the merge into the closed job.
        MessageLog boxes;
        EXPECT_FALSE(m_target.MergeJob(m_folder + QStringLiteral("/Missing.qwf"), MergeMode::Merge, 0, 0, MergeImports()));
        EXPECT_EQ(boxes.Texts().size(), 1) << "the open failure is told";
    }
    // Neither NewDocument nor OpenDocument is called on this one, so MergeJob has no job to merge
    // into.
    CTheDocument closed(kJobFile);
    EXPECT_FALSE(closed.MergeJob(m_sourcePath, MergeMode::Merge, 0, 0, MergeImports()));
}

// The merged source's records are freed on a thread of their own once the merge has read them; its
// file is let go before the merge returns, so it opens to work at once. A job opened to work and
// closed frees its own.
TEST_F(JobMerge, TheSourceIsFreedOffTheCallersThreadAndItsFileIsFreeWhenTheMergeReturns)
{
    const CObjectID school = m_source.CreateFolder(CObjectID(), QStringLiteral("School"), CDetailsValues(), QString());
    m_source.CreateSubject(school, QStringLiteral("P1"), CDetailsValues(), QString());
    SaveSource();
    // The counter is static and carries on across tests, so it is compared with a starting value
    // and never with a fixed number.
    const int before = CTheDocumentQWF::SourcesReleasedOffThread();
    ASSERT_TRUE(Merge());
    EXPECT_EQ(CTheDocumentQWF::SourcesReleasedOffThread(), before + 1);
    EXPECT_EQ(m_target.GetSubjects().size(), 1);
    {
        // The block makes this document go out of scope before the count is read again, so its own
        // clean-up would show up there if it used the releasing thread.
        CTheDocument again(kJobFile);
        ASSERT_TRUE(again.OpenDocument(m_sourcePath, OpenToWork));
        // A successful open is not enough proof, as the document could have been opened read-only.
        // The implementation object is asked directly.
        EXPECT_FALSE(dynamic_cast<CTheDocumentQWF*>(again.Impl())->IsReadOnly()) << "the merge let the file go";
        // The folder id obtained from m_source still names the same folder after saving and
        // reopening, so the new subject lands beside P1.
        again.CreateSubject(school, QStringLiteral("P2"), CDetailsValues(), QString());
        ASSERT_TRUE(again.SaveDocument());
    }
    // Waits for releases still under way, so the count below is a settled one.
    CTheDocumentQWF::WaitForReleasedSources();
    EXPECT_EQ(CTheDocumentQWF::SourcesReleasedOffThread(), before + 1) << "a job opened to work frees its own";
    // The file rewritten while the first source's records were being freed merges its new subject.
    ASSERT_TRUE(Merge());
    EXPECT_EQ(CTheDocumentQWF::SourcesReleasedOffThread(), before + 2);
    EXPECT_EQ(m_target.GetSubjects().size(), 2);
}

// A drawing the merge copied out of the source (a folder's graphic field) was made on the caller's
// thread with its renderer, a Qt object, and an animated one's timer: the source's records freed
// off the caller's thread must not free those there, or the caller's event loop keeps a timer of
// an object gone.
TEST_F(JobMerge, ASourcesAnimatedDrawingCopiedByTheMergeIsFreedOnTheCallersThread)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString svg = dir.filePath(QStringLiteral("moving.svg"));
    {
        QFile out(svg);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // The endless animation matters: a still picture would need no timer, and the case under
        // test would not arise.
        out.write("<svg xmlns='http://www.w3.org/2000/svg' version='1.2' baseProfile='tiny' width='10' height='10'>"
                  "<rect width='5' height='5' fill='red'><animateColor attributeName='fill' from='red' to='blue' dur='1s' "
                  "repeatCount='indefinite'/></rect></svg>");
    }
    ComPtr<zorImage::IGraphicObject> object = CreateGraphicObject();
    BStr path(svg);
    ASSERT_EQ(object->LoadFile(path.Get(), 0), S_OK);
    // Both jobs define the same graphic field, so the folder's value has a field to go to in the
    // target.
    m_source.SetFolderDetailFields(Fields({Field("c", "Crest", DFT_GRAPHIC)}));
    m_target.SetFolderDetailFields(Fields({Field("c", "Crest", DFT_GRAPHIC)}));
    // The folder does not hold the drawing itself. Its field holds the id of the graphic as text,
    // and the drawing lives in the job's list of graphics.
    const CObjectID drawn = m_source.AddGraphic(Graphic(object.Get(), GraphicDigest{}), QString());
    // Drops the test's own reference, so the test itself keeps no drawing alive.
    object = ComPtr<zorImage::IGraphicObject>();
    CDetailsValues values;
    values.SetValue(CObjectID("c"), Variant(drawn.Text()));
    m_source.CreateFolder(CObjectID(), QStringLiteral("School"), values, QStringLiteral("S1"));
    // The target's own folder of that key takes the source's details, its graphic copied.
    m_target.CreateFolder(CObjectID(), QStringLiteral("School"), CDetailsValues(), QStringLiteral("S1"));
    SaveSource();

    QStringList warnings;
    // Qt takes a plain function pointer as its handler, so the lambda cannot capture. A static
    // local can be used without a capture, and it points at this run's list.
    static QStringList* seen = nullptr;
    seen = &warnings;
    const QtMessageHandler before = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        if (seen)
            seen->append(text);
    });
    const int released = CTheDocumentQWF::SourcesReleasedOffThread();
    // The result is kept and asserted only after the handler is put back. An assertion here would
    // return at once and leave the handler installed with a pointer to a list that is gone.
    const bool merged = Merge();
    // The records must be freed before the event loop runs, or a timer left behind by the freeing
    // could go unnoticed.
    CTheDocumentQWF::WaitForReleasedSources();
    // The caller's event loop runs on with whatever timers are left registered.
    QElapsedTimer since;
    since.start();
    // Runs for 200 ms in passes of at most 20 ms, time enough for a repeating animation timer to
    // fire if one is still registered.
    while (since.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    qInstallMessageHandler(before);
    seen = nullptr;
    ASSERT_TRUE(merged);
    EXPECT_EQ(CTheDocumentQWF::SourcesReleasedOffThread(), released + 1);
    ASSERT_EQ(m_target.GetGraphics().size(), 1);
    const CObjectID folder = m_target.GetFolders().front();
    // The copied value must name the target's own copy of the graphic. Copying the source's text
    // unchanged would leave the folder pointing at an id of another job, unless the two happened
    // to agree.
    EXPECT_EQ(BstrToQString(Variant(m_target.GetFolderDetails(folder).GetValue(CObjectID("c"))).bstrVal),
              m_target.GetGraphics().front().Text());
    EXPECT_EQ(m_target.GetGraphic(m_target.GetGraphics().front(), 1).GetKind(), Graphic::Vector);
    // Qt reports timers and objects handled from the wrong thread as warnings whose text speaks of
    // a thread, so that word is what is looked for. Other messages do not matter here.
    for (const QString& text : warnings)
        EXPECT_FALSE(text.contains(QLatin1String("thread"))) << text.toStdString();
}

// Where no thread can be started to free the merged source's records, they are freed on the
// caller's thread: the merge ends as it does otherwise (the source goes in a destructor, where a
// thread's failure to start ended the process).
TEST_F(JobMerge, ASourceWhoseFreeingThreadCannotStartIsFreedOnTheCallersThread)
{
    const CObjectID school = m_source.CreateFolder(CObjectID(), QStringLiteral("School"), CDetailsValues(), QString());
    m_source.CreateSubject(school, QStringLiteral("P1"), CDetailsValues(), QString());
    SaveSource();
    // Releases begun by earlier merges finish first, so none of them can raise the counter after
    // the starting value is read.
    CTheDocumentQWF::WaitForReleasedSources();
    const int before = CTheDocumentQWF::SourcesReleasedOffThread();
    // Declared outside the block so that the result outlasts the restriction and is checked once
    // threads can start again.
    bool merged = false;
    {
        NoRoomForANewThreadsStack noRoom;
        ASSERT_TRUE(noRoom.Set());
        merged = Merge();
    }
    ASSERT_TRUE(merged);
    // The counter counts only releases on another thread, so an unchanged value together with a
    // successful merge shows that the fallback was taken.
    EXPECT_EQ(CTheDocumentQWF::SourcesReleasedOffThread(), before) << "freed here";
    EXPECT_EQ(m_target.GetSubjects().size(), 1);
    // The next merge frees its source off the caller's thread again.
    ASSERT_TRUE(Merge());
    EXPECT_EQ(CTheDocumentQWF::SourcesReleasedOffThread(), before + 1);
    EXPECT_EQ(m_target.GetSubjects().size(), 1);
}

TEST_F(JobMerge, TransferCopiesDefinitionsTagsPackagesAndProfilesAMergeDoesNot)
{
    m_source.SetItemDetailFields(Fields({Field("1", "First"), Field("2", "Last")}));
    CDetailsTags tags;
    tags[CDetailsTags::TagUnique].text = QStringLiteral("{First} {Last}");
    m_source.SetItemAsTags(tags);
    CPackages packages;
    packages.AddPackage(QStringLiteral("A"), QStringLiteral("Pack A"), COleCurrency(150000));
    m_source.ResetPackages(packages);
    m_source.SetColorProfileID(7, ImageTypeIndividual);
    m_source.SetColorProfileID(9, ImageTypeGroup);
    // The target starts with a group profile of its own, so the 9 expected below shows that a
    // transfer replaces a value already there and does more than fill an empty one.
    m_target.SetColorProfileID(5, ImageTypeGroup);
    SaveSource();

    // The merge gets a separate target, so that m_target is still untouched when the transfer
    // runs.
    CTheDocument merged(kJobFile);
    ASSERT_TRUE(merged.NewDocument(m_folder + QStringLiteral("/Merged.qwf"), 0, JobAttributes(), false));
    // A new job may have tag settings and a profile from the start. The merge is therefore checked
    // against what was there before, not against empty values.
    const CDetailsTags before = merged.GetItemAsTags();
    const int profileBefore = merged.GetColorProfileID(ImageTypeIndividual);
    ASSERT_TRUE(merged.MergeJob(m_sourcePath, MergeMode::Merge, 0, 0, MergeImports()));
    // The definitions do arrive in a merge. The tags, packages and profiles checked next are what
    // it leaves out.
    EXPECT_TRUE(Names(merged.GetItemDetailFields()).contains(QStringLiteral("First")));
    EXPECT_TRUE(Names(merged.GetItemDetailFields()).contains(QStringLiteral("Last")));
    EXPECT_TRUE(merged.GetItemAsTags() == before);
    CPackages mergedPackages;
    merged.GetPackages(mergedPackages);
    EXPECT_FALSE(mergedPackages.HasCode(QStringLiteral("A")));
    EXPECT_EQ(merged.GetColorProfileID(ImageTypeIndividual), profileBefore);

    EventLog log;
    m_target.Advise(&log);
    ASSERT_TRUE(m_target.MergeJob(m_sourcePath, MergeMode::Transfer, 0, 0, MergeImports()));
    m_target.Unadvise(&log);
    EXPECT_TRUE(Names(m_target.GetItemDetailFields()).contains(QStringLiteral("Last")));
    EXPECT_TRUE(m_target.GetItemAsTags() == tags);
    CPackages copied;
    m_target.GetPackages(copied);
    EXPECT_TRUE(copied.HasCode(QStringLiteral("A")));
    EXPECT_EQ(m_target.GetColorProfileID(ImageTypeIndividual), 7);
    EXPECT_EQ(m_target.GetColorProfileID(ImageTypeGroup), 9);
    // All four kinds are announced although the test sets only item fields. The filter matches
    // part of a name, so a plain Fields entry would pass it too and fail the comparison: a
    // transfer must not raise that event. Filtering comes before folding, so repeats with other
    // events between them also count as one.
    EXPECT_EQ(Collapsed(log.names.filter(QStringLiteral("Fields"))),
              (QStringList{"FileFields", "FolderFields", "ItemFields", "FamilyFields"}));
}

// The map leads from an incoming field's id to the name of the target field that takes its values.
// Id 7 finds Name despite its letter case. Id 8 has no field of its name, but shares the
// DSR_UNIQUE role with Barcode and goes there. Id 9 matches neither way, so Room is appended and
// maps to itself.
TEST_F(JobMerge, DetailFieldsMapByNameThenRoleAndAddTheRestWithoutAnId)
{
    const CDetailsFields own = Fields({Field("1", "Name"), Field("2", "Barcode", DFT_TEXT, DSR_UNIQUE)});
    const CDetailsFields incoming = Fields({Field("7", "NAME"), Field("8", "Code", DFT_TEXT, DSR_UNIQUE), Field("9", "Room")});
    CDetailsFields target = own;
    ObjectIDMap<QString> map;
    // The result tells whether the target list grew, not whether anything was mapped.
    EXPECT_TRUE(m_target.MergeDetailFields(incoming, target, map));
    EXPECT_EQ(map.at(CObjectID("7")), QStringLiteral("Name"));
    EXPECT_EQ(map.at(CObjectID("8")), QStringLiteral("Barcode"));
    EXPECT_EQ(map.at(CObjectID("9")), QStringLiteral("Room"));
    ASSERT_EQ(Names(target), (QStringList{"Name", "Barcode", "Room"}));
    EXPECT_TRUE(target.GetByName(QStringLiteral("Room")).id.IsEmpty());

    CDetailsFields unchanged = own;
    ObjectIDMap<QString> second;
    // The name alone matches here, without the role, so the list stays as it is and the result is
    // false.
    EXPECT_FALSE(m_target.MergeDetailFields(Fields({Field("5", "barcode")}), unchanged, second));
    EXPECT_FALSE(m_target.MergeDetailFields(CDetailsFields(), unchanged, second));
    // The call with no fields leaves the map as it was: the one entry is from the call before it.
    EXPECT_EQ(second.size(), 1u);
    EXPECT_TRUE(unchanged == own);
}

TEST_F(JobMerge, PreOrderSetsMatchByNameAndTheSetupSetTakesOrdersWithoutOne)
{
    m_source.AddPreOrderSet(QStringLiteral("Spring"));
    m_source.AddPreOrderSet(QStringLiteral("Fall"));
    const CObjectID sourceSpring = m_source.GetPreOrderSets().at(0);

    // What the map is expected to hold under the empty id, the entry for orders that belong to no
    // set: no entry, the target's own Retakes, or a set made during the merge.
    enum Default { None, Existing, Made };
    struct Case {
        const char* name;
        int order;
        bool useSet;
        const char* setName;
        Default fallback;
    } cases[] = {
        {"orders without a set stay so", 0, false, "Retakes", None},
        {"an existing set in other letter case", 0, true, "retakes", Existing},
        {"a new set made once", 0, true, "Extra", Made},
        {"order mode 3 always makes a set", 3, false, "Retakes", Made},
        {"no name this run: today's short date", 0, true, "", Made},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new target for each case, as a set made in one case would otherwise be found, or
        // counted, in the next. The source is only read and can be shared.
        CTheDocument target(kJobFile);
        ASSERT_TRUE(target.NewDocument(QString(), 0, JobAttributes(), false));
        const CObjectID ownSpring = target.AddPreOrderSet(QStringLiteral("SPRING"));
        const CObjectID ownRetakes = target.AddPreOrderSet(QStringLiteral("Retakes"));
        Set("Order", c.order);
        Set("UseOrderSet", c.useSet ? 1 : 0);
        GetFileMergeSettings().orderSetName = QString::fromLatin1(c.setName);
        MergeContext context;
        // Matching by name belongs to a merge. The transfer test leaves this member at its default
        // and gets a new set for each source set.
        context.isMerge = 1;
        target.MergeTopics(DocumentPtr(&m_source), context);
        // Spring is found, Fall is made; the setup's set comes on top when it is made.
        EXPECT_EQ(target.GetPreOrderSets().size(), 3 + (c.fallback == Made ? 1 : 0));
        EXPECT_EQ(context.preOrderSetMap.at(sourceSpring), ownSpring);
        const auto fallback = context.preOrderSetMap.find(CObjectID());
        if (c.fallback == None) {
            EXPECT_EQ(fallback, context.preOrderSetMap.end());
            // With no entry for the empty id there is nothing further to compare, and going on
            // would dereference the end iterator.
            continue;
        }
        ASSERT_NE(fallback, context.preOrderSetMap.end());
        if (c.fallback == Existing) {
            EXPECT_EQ(fallback->second, ownRetakes);
        } else {
            // In the mode 3 case the names are equal, so only the differing id shows that a new
            // set was made.
            EXPECT_NE(fallback->second, ownRetakes);
            const QString name = *c.setName ? QString::fromLatin1(c.setName) : FormatUserShortDate(QDate::currentDate());
            EXPECT_EQ(target.GetPreOrderSetName(fallback->second), name);
        }
    }
}

// Names are not compared in a transfer, neither with the target's sets nor within the source: one
// set of the target's own and two new ones give three. The map holds just the two source sets,
// with no entry for orders without a set.
TEST_F(JobMerge, TransferMakesOneSetPerSourceSet)
{
    m_source.AddPreOrderSet(QStringLiteral("Spring"));
    m_source.AddPreOrderSet(QStringLiteral("spring"));
    m_target.AddPreOrderSet(QStringLiteral("Spring"));
    MergeContext context;
    m_target.MergeTopics(DocumentPtr(&m_source), context);
    EXPECT_EQ(m_target.GetPreOrderSets().size(), 3);
    EXPECT_EQ(context.preOrderSetMap.size(), 2u);
}

// With target tags a and source tags b and c, mode 0 keeps a, mode 1 replaces it, and mode 2 keeps
// it because the target is not empty. Mode 3 joins both sides, and a tag found on both, such as b,
// appears once.
TEST_F(JobMerge, JobTagsFollowTheDetailsMode)
{
    m_source.SetJobTags(TextSet{QStringLiteral("b"), QStringLiteral("c")});
    struct Case {
        int mode;
        TextSet before;
        TextSet after;
    } cases[] = {
        {0, {QStringLiteral("a")}, {QStringLiteral("a")}},
        {1, {QStringLiteral("a")}, {QStringLiteral("b"), QStringLiteral("c")}},
        {2, {QStringLiteral("a")}, {QStringLiteral("a")}},
        {2, {}, {QStringLiteral("b"), QStringLiteral("c")}},
        {3, {QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Set("Different", c.mode);
        // The target is shared by the cases, so its tags are set afresh to clear away the previous
        // result.
        m_target.SetJobTags(c.before);
        MergeContext context;
        context.isMerge = 1;
        m_target.MergeJobDetails(DocumentPtr(&m_source), context);
        EXPECT_EQ(m_target.GetJobTags(), c.after);
    }
}

TEST_F(JobMerge, JobDetailsJoinByFieldNameUnderTheDetailsMode)
{
    m_source.SetFileDetailFields(Fields({Field("s1", "School"), Field("s2", "Year")}));
    // The ids differ on the two sides and one name differs in letter case, so a value can only
    // arrive by way of the field name.
    m_target.SetFileDetailFields(Fields({Field("t1", "school"), Field("t2", "Year")}));
    CDetailsValues incoming;
    incoming.SetValue(CObjectID("s1"), Variant(QStringLiteral("North High")));
    incoming.SetValue(CObjectID("s2"), Variant(QStringLiteral("2026")));
    m_source.SetJobDetails(incoming);
    CDetailsValues own;
    own.SetValue(CObjectID("t2"), Variant(QStringLiteral("2025")));
    m_target.SetJobDetails(own);
    Set("Different", 2);
    MergeContext context;
    context.isMerge = 1;
    // A local copy of the definitions. Both incoming names are already present, so the list does
    // not grow, and the call is made for the map it fills.
    CDetailsFields fields = m_target.GetFileDetailFields();
    // Must come before MergeJobDetails: the context's jobFieldMap is what ties s1 to the target's
    // school field, t1.
    m_target.MergeDetailFields(m_source.GetFileDetailFields(), fields, context.jobFieldMap);
    m_target.MergeJobDetails(DocumentPtr(&m_source), context);
    const CDetailsValues merged = m_target.GetJobDetails();
    // Under mode 2 each field is judged by itself: t1 was blank and takes the source's text, while
    // t2 keeps its 2025 against the incoming 2026.
    EXPECT_EQ(BstrToQString(Variant(merged.GetValue(CObjectID("t1"))).bstrVal), QStringLiteral("North High"));
    EXPECT_EQ(BstrToQString(Variant(merged.GetValue(CObjectID("t2"))).bstrVal), QStringLiteral("2025"));
}

TEST_F(JobMerge, JobDetailsFollowEachDetailsMode)
{
    m_source.SetFileDetailFields(Fields({Field("s1", "School"), Field("s2", "Year")}));
    m_target.SetFileDetailFields(Fields({Field("t1", "School"), Field("t2", "Year")}));
    CDetailsValues incoming;
    incoming.SetValue(CObjectID("s1"), Variant(QStringLiteral("North High")));
    incoming.SetValue(CObjectID("s2"), Variant(QStringLiteral("2026")));
    m_source.SetJobDetails(incoming);
    const auto text = [this](const char* id) {
        const VARIANT& value = m_target.GetJobDetails().GetValue(CObjectID(id));
        return value.vt == VT_BSTR ? BstrToQString(value.bstrVal) : QString();
    };
    // The expected texts after the merge, where an empty one stands for a field without text. The
    // target has at most a year of its own, never a school.
    struct Case {
        const char* name;
        int mode;
        bool targetHasValues;
        const char* school;
        const char* year;
    } cases[] = {
        {"leave: a job with details keeps them", 0, true, "", "2025"},
        {"leave: a job without details takes the incoming ones", 0, false, "North High", "2026"},
        {"replace all", 1, true, "North High", "2026"},
        {"only blank fields", 2, true, "North High", "2025"},
        {"update every field", 3, true, "North High", "2026"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDetailsValues own;
        if (c.targetHasValues)
            own.SetValue(CObjectID("t2"), Variant(QStringLiteral("2025")));
        // Setting the details also clears what the previous case merged in, even when the new
        // values are empty.
        m_target.SetJobDetails(own);
        Set("Different", c.mode);
        // The context is new for each case, so the field map is built again and carries nothing
        // over.
        MergeContext context;
        context.isMerge = 1;
        CDetailsFields fields = m_target.GetFileDetailFields();
        m_target.MergeDetailFields(m_source.GetFileDetailFields(), fields, context.jobFieldMap);
        m_target.MergeJobDetails(DocumentPtr(&m_source), context);
        EXPECT_EQ(text("t1"), QString::fromLatin1(c.school));
        EXPECT_EQ(text("t2"), QString::fromLatin1(c.year));
    }
}

} // namespace
