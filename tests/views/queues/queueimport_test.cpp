// The queue import of fixture files into a job file: delimiters, subjects and images, layouts,
// plates and copies, customers, a bad line, a combined layout and copies column, layout combos
// and an abort.
#include "views/queues/queueimporter.h"
#include "views/queues/queueimportdlgs.h"

#include "design/designlayoutfamilies.h"
#include "design/designs.h"
#include "document/designlookup.h"
#include "document/imageimport.h"
#include "document/packpagerecord.h"
#include "document/jobfileoptions.h"
#include "document/queueevents.h"
#include "document/thedocument.h"
#include "model/detailsfields.h"
#include "model/detailsvalues.h"
#include "platform/com/variant.h"
#include "tests/support/testenv.h"
#include "zorimage/engine.h"
#include "tests/views/queues/queuedpages.h"
#include "tests/support/queueimportcases.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPushButton>

namespace {

using S = QueueImportSettings;

using queueimporttest::Delimited;

// A progress window that records what it is shown and stops after a number of lines.
class RecordingProgress : public QueueImportProgress {
public:
    void SetPath(const QString& p) override { path = p; }
    void SetPosition(int percent) override { positions.push_back(percent); }
    void ShowEntry(const QString& item, const CPacks::Layout& layout, const CPacks::Plate& plate,
                   const CPackPageRecord&) override
    {
        // One string for each entry, such as "A1/Plain pack/Frame": the layout appears by its
        // description, the plate by its name.
        shown << item + QLatin1Char('/') + layout.description + QLatin1Char('/') + plate.name;
    }
    // The default of -1 never stops a run. With stopAfter at 1, the answer turns true after the
    // first call to ProcessEvents.
    bool IsStopped() const override { return stopAfter >= 0 && lines >= stopAfter; }
    // Counts calls, which stand for lines because the importer calls this once for each line it
    // handles.
    void ProcessEvents() override { ++lines; }

    QString path;
    std::vector<int> positions;
    QStringList shown;
    int lines = 0;
    int stopAfter = -1;
};

// Counts the begin and end events apart, so a test can tell that each run sends one of both, even
// when it is aborted.
class EventCounter : public EventSink {
public:
    void OnEvent(EventSource*, Event* event) override
    {
        if (dynamic_cast<QueueMultipleBeginEvent*>(event))
            ++begins;
        if (dynamic_cast<QueueMultipleEndEvent*>(event))
            ++ends;
    }
    int begins = 0;
    int ends = 0;
};

// Gives each test a new job with two subjects, one image, two plates, two layouts and a layout
// combo, plus a lookup that maps the names used in the fixture files to those designs.
class QueueImportJob : public ::testing::Test {
protected:
    // Runs once before the first test of this fixture; these registrations serve the whole
    // process, while SetUp builds what belongs to one job.
    static void SetUpTestSuite()
    {
        ASSERT_EQ(zorImage::RegisterEngineClasses(), S_OK);
        InstallDesignLibrary();
        RegisterLayoutFamilies();
    }

    void SetUp() override
    {
        m_folder = testenv::NewFolder(QStringLiteral("queueimport"));
        testenv::ResetGlobals();
        GetJobFileOptions().FilesPath = m_folder + QLatin1Char('/');
        // The fields, subjects and image below are all stored in this job, so it has to be open
        // first.
        ASSERT_TRUE(doc.NewDocument(m_folder + QStringLiteral("/Import.qwf"), 0, JobAttributes(), false));
        CDetailsFields fields;
        CDetailsField id;
        // Subject() writes the identity under this same id, "I"; with a different id the import
        // would find no subject.
        id.id = CObjectID(QStringLiteral("I"));
        id.name = QStringLiteral("Student ID");
        id.type = DFT_TEXT;
        fields.Add(id);
        doc.SetItemDetailFields(fields);
        const CObjectID room = doc.CreateFolder(CObjectID(), QStringLiteral("Room"), CDetailsValues(), QString());
        a1 = Subject(room, "A1");
        // The comma in this identity is also the delimiter, so the comma-separated file has to
        // quote it.
        b2 = Subject(room, "B,2");
        QImage image(40, 60, QImage::Format_RGB32);
        image.fill(Qt::green);
        const QString picture = m_folder + QStringLiteral("/1.jpg");
        ASSERT_TRUE(image.save(picture, "JPG"));
        // The only image in the job, so it is the one key an image line can resolve to.
        photo = ImportImageFile(doc, picture, true);
        ASSERT_FALSE(photo.IsEmpty());

        CDesigns* designs = doc.GetDesigns();
        ASSERT_TRUE(designs);
        CPacks& packs = designs->GetPacks();
        packs.AddPlate(CPacks::Plate{QString(), QStringLiteral("Frame"), QString(), QString(), QString(), QString()});
        packs.AddPlate(CPacks::Plate{QString(), QStringLiteral("Mat"), QString(), QString(), QString(), QString()});
        // The last member names the layout's default plate: Frame for Plain, and Mat for Other
        // below. The tests tell a default plate from a carried-over one by this difference.
        packs.AddLayout(CPacks::Layout{QString(), QStringLiteral("Plain"), QStringLiteral("Plain pack"), QString(), QString(),
                                       QString(), QStringLiteral("Frame")});
        packs.AddLayout(CPacks::Layout{QString(), QStringLiteral("Other"), QStringLiteral("Other pack"), QString(), QString(),
                                       QString(), QStringLiteral("Mat")});
        const QString combo = m_folder + QStringLiteral("/Combo.ptc");
        QFile file(combo);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The combo holds Plain twice and Other once, and these counts multiply the copies of an
        // imported line: 3 copies become 6 of Plain and 3 of Other.
        file.write("<QuorbisDesign type='LayoutCombo'><LayoutCombo Key='K'><Layout File='Plain.plt' Copies='2'/>"
                   "<Layout File='Other.plt' Copies='1'/></LayoutCombo></QuorbisDesign>");
        // Closing writes out the buffered text before the design set is given the file's path.
        file.close();
        // The combo goes into the layout set but not into the packs, so it has no default plate to
        // offer.
        designs->GetPackLayoutSet().Insert(QStringLiteral("Combo"), DesignSource::File(combo), QString(), QStringLiteral("Combo"),
                                           QString(), QString(), QString(), QString(), QString(), 0);
        for (const char* name : {"Plain", "Other", "Combo"})
            lookup.layouts.insert({QString::fromLatin1(name).toUpper(), QString::fromLatin1(name)});
        // A name two designs share resolves to nothing.
        lookup.layouts.insert({QStringLiteral("Twice"), QStringLiteral("Plain")});
        // Two keys that differ only in case, so a search that ignores case finds both.
        lookup.layouts.insert({QStringLiteral("twice"), QStringLiteral("Other")});
        lookup.plates.insert({QStringLiteral("frame"), QStringLiteral("Frame")});
        // Each field has a column of its own here, from 1 to 7 in the order of the settings'
        // fields.
        settings = Delimited(',', {1, 2, 3, 4, 5, 6, 7});
        // Written in lower case on purpose: the field is named "Student ID", and the import has to
        // match it regardless of case.
        settings.uniqueField = QStringLiteral("student id");
        doc.Advise(&events);
    }
    // The counter is declared after doc and so is destroyed before it; without this call doc would
    // still hold its address while being destroyed.
    void TearDown() override { doc.Unadvise(&events); }

    // The subject gets no details but its identity, which is what the import matches the item
    // column against.
    CObjectID Subject(const CObjectID& room, const char* identity)
    {
        CDetailsValues values;
        values.SetValue(CObjectID(QStringLiteral("I")), Variant(QString::fromUtf8(identity)));
        return doc.CreateSubject(room, QString(), values, QString());
    }

    // Imported pages land in the selected queue, so this reads them back in the order in which the
    // job lists them.
    std::vector<CPackPageRecord> Pages() { return queuetest::QueuedPages(doc, doc.GetSelectedPackQueue()); }

    QString m_folder;
    CTheDocument doc{2};
    CObjectID a1, b2, photo;
    DesignLookup lookup;
    S settings;
    EventCounter events;
    RecordingProgress progress;
};

TEST_F(QueueImportJob, AFileOfLinesBecomesEntriesCustomersAndNothingForBadLines)
{
    // A bad line does not fail the import: the result is still true and the other lines are added.
    ASSERT_TRUE(ImportQueueFile(doc, testenv::DataPath(QStringLiteral("queueimport/lines.csv")), settings, progress, lookup));
    // One pair for the whole file, not one for each line or page.
    EXPECT_EQ(events.begins, 1);
    EXPECT_EQ(events.ends, 1);
    EXPECT_TRUE(progress.path.endsWith(QStringLiteral("lines.csv")));
    ASSERT_FALSE(progress.positions.empty());
    EXPECT_EQ(progress.positions.front(), 0);

    const auto pages = Pages();
    ASSERT_EQ(pages.size(), 6u);
    // One row for each page, in queue order. In the second row the plate is Frame although Other's
    // default is Mat, because a further layout on a line takes the first one's plate and copies
    // when it has none of its own.
    const struct {
        const char* name;
        CTypedObjectID object;
        const char* layout;
        const char* plate;
        int copies;
        const char* pose;
        const char* view;
    } expected[] = {
        {"first of two layouts", {OT_SUBJECT, a1}, "Plain", "Frame", 4, "2", "front"},
        {"second layout: the plate and copies fall back", {OT_SUBJECT, a1}, "Other", "Frame", 4, "2", "front"},
        {"quoted item, copies 0 give 1, the default plate", {OT_SUBJECT, b2}, "Plain", "Frame", 1, "", ""},
        {"an image line, copies held to 9999", {}, "Plain", "Frame", 9999, "", ""},
        {"combo component of count 2 (the combo has no pack entry, so no plate)", {OT_SUBJECT, a1}, "Plain", "", 6, "", ""},
        {"combo component of count 1", {OT_SUBJECT, a1}, "Other", "", 3, "", ""},
    };
    // The size was asserted above, so the index stays inside both lists.
    for (size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(pages[i].PackType, CPackPageRecord::ObjectPack);
        EXPECT_EQ(pages[i].PageObject, expected[i].object);
        EXPECT_EQ(pages[i].Layout, QString::fromLatin1(expected[i].layout));
        EXPECT_EQ(pages[i].Item, QString::fromLatin1(expected[i].plate));
        EXPECT_EQ(pages[i].Copies, expected[i].copies);
        EXPECT_EQ(pages[i].Pose, QString::fromLatin1(expected[i].pose));
        EXPECT_EQ(pages[i].View, QString::fromLatin1(expected[i].view));
        EXPECT_EQ(pages[i].OrderSource, 1);
    }
    // The image line keeps the one image that exists, filed as an image (type 6).
    EXPECT_EQ(pages[3].Members.type, OT_IMAGE);
    // Asserted, since the next line reads the first key.
    ASSERT_EQ(pages[3].Members.keys.size(), 1);
    EXPECT_EQ(pages[3].Members.keys[0], photo);
    // The combo's entries use the combo's layout names.
    EXPECT_EQ(progress.shown.first(), QStringLiteral("A1/Plain pack/Frame"));

    // The customer with a key was added without its password and is the page's customer; the
    // bad line's customer without a key was added with a random key.
    const CObjectID customer = doc.FindCustomerByKey(QStringLiteral("77"));
    ASSERT_FALSE(customer.IsEmpty());
    // Page 2 comes from the line with the quoted item. Its CustomerKey holds the text of the
    // customer's id, not the "77" from the file.
    EXPECT_EQ(pages[2].Owner, CTypedObjectID(OT_CUSTOMER, customer));
    EXPECT_EQ(pages[2].CustomerKey, customer.Text());
    EXPECT_EQ(doc.FindPackPagesOfCustomer(customer), CObjectIDList{pages[2].PageID});
    const CCustomer stored = doc.GetCustomer(customer);
    // The parts of the address are joined by a line break.
    EXPECT_EQ(stored.Address, QStringLiteral("1 Main St\nSpringfield"));
    EXPECT_TRUE(stored.Password.isEmpty());
    // The customer with key 77 and the one with the random key.
    EXPECT_EQ(doc.GetCustomers().size(), 2);
    // An existing customer is used unchanged.
    ASSERT_TRUE(ImportQueueFile(doc, testenv::DataPath(QStringLiteral("queueimport/lines.csv")), settings, progress, lookup));
    EXPECT_EQ(doc.GetCustomer(customer), stored);
    // The second run finds customer 77 again, but the customer without a key cannot be matched and
    // is added once more under a new random key, so 2 becomes 3.
    EXPECT_EQ(doc.GetCustomers().size(), 3);
}

TEST_F(QueueImportJob, ACombinedLayoutAndCopiesColumnGivesEachLayoutItsCopiesAndDefaultPlate)
{
    // Layout and copies both point to column 2, which makes it a combined column. The plate's 0
    // means it has no column.
    S combined = Delimited('\t', {1, 2, 0, 2, 0, 0, 0});
    // The combined column yields several layouts even with this setting off.
    combined.multipleLayoutsOn = false;
    combined.uniqueField = QStringLiteral("Student ID");
    ASSERT_TRUE(ImportQueueFile(doc, testenv::DataPath(QStringLiteral("queueimport/combined.txt")), combined, progress, lookup));
    const auto pages = Pages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].Layout, QStringLiteral("Plain"));
    EXPECT_EQ(pages[0].Copies, 2);
    EXPECT_EQ(pages[0].Item, QStringLiteral("Frame"));
    EXPECT_EQ(pages[1].Layout, QStringLiteral("Other"));
    EXPECT_EQ(pages[1].Copies, 3);
    // With no plate column each layout takes its own default, so the second page has Mat and not
    // the first page's Frame.
    EXPECT_EQ(pages[1].Item, QStringLiteral("Mat"));
}

TEST_F(QueueImportJob, FixedPositionsAndAnAmbiguousLayoutName)
{
    S fixed;
    // Type 0 reads fields by character position instead of by delimiter.
    fixed.fileType = 0;
    fixed.uniqueField = QStringLiteral("Student ID");
    // The first two numbers are the first and last character, counted from 1 with both included: 5
    // to 9 below are the five letters of "Plain" or "Other".
    fixed.columns[S::Item] = {1, 4, 0};
    fixed.columns[S::PackLayout] = {5, 9, 0};
    fixed.columns[S::Copies] = {12, 13, 0};
    ASSERT_TRUE(ImportQueueFile(doc, testenv::DataPath(QStringLiteral("queueimport/fixed.txt")), fixed, progress, lookup));
    auto pages = Pages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].PageObject, CTypedObjectID(OT_SUBJECT, a1));
    EXPECT_EQ(pages[0].Copies, 2);
    // Without a delimiter the comma in "B,2" is plain text and needs no quotes.
    EXPECT_EQ(pages[1].PageObject, CTypedObjectID(OT_SUBJECT, b2));
    EXPECT_EQ(pages[1].Layout, QStringLiteral("Other"));
    EXPECT_EQ(pages[1].Copies, 5);
    // "Twice" and "twice" both match and name different designs, so the answer is empty rather
    // than an arbitrary pick.
    EXPECT_TRUE(lookup.FindLayout(QStringLiteral("TWICE")).isEmpty());
}

TEST_F(QueueImportJob, AbortStopsBeforeTheNextLineLeavesTheQueueAsItWasAndStillEndsTheRun)
{
    progress.stopAfter = 1;
    // An abort is not a failure: the import still returns true, unlike for a file it cannot open.
    ASSERT_TRUE(ImportQueueFile(doc, testenv::DataPath(QStringLiteral("queueimport/abort.csv")), settings, progress, lookup));
    // The first line's page was added, then removed by the abort.
    EXPECT_TRUE(Pages().empty());
    // A single call shows that the second line was never handled.
    EXPECT_EQ(progress.lines, 1);
    EXPECT_EQ(events.begins, 1);
    // Listeners that react to the begin event rely on the end event, so it has to arrive after an
    // abort too.
    EXPECT_EQ(events.ends, 1);
}

TEST_F(QueueImportJob, AFileThatCannotBeOpenedDoesNothing)
{
    EXPECT_FALSE(ImportQueueFile(doc, m_folder + QStringLiteral("/missing.csv"), settings, progress, lookup));
    // The file is opened before the run is announced, so a failed open sends no begin event that
    // would need an end.
    EXPECT_EQ(events.begins, 0);
    EXPECT_TRUE(Pages().empty());
}

TEST_F(QueueImportJob, TheProgressDialogShowsTheFileAndItsAbortStopsTheImport)
{
    // The dialog starts hidden and appears during the run, as the visibility check after the
    // import shows.
    CQueueImportingDlg dialog(DocumentPtr(&doc), nullptr);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.IsStopped());
    // The abort is taken between lines: the first line completes, no further line is read.
    struct AbortAfterFirst : QueueImportProgress {
        // Held by reference, so the dialog is declared first and outlives this wrapper, which
        // passes each call on to it.
        CQueueImportingDlg& dialog;
        explicit AbortAfterFirst(CQueueImportingDlg& d) : dialog(d) {}
        void SetPath(const QString& path) override { dialog.SetPath(path); }
        void SetPosition(int percent) override { dialog.SetPosition(percent); }
        void ShowEntry(const QString& item, const CPacks::Layout& layout, const CPacks::Plate& plate,
                       const CPackPageRecord& record) override
        {
            dialog.ShowEntry(item, layout, plate, record);
        }
        bool IsStopped() const override { return dialog.IsStopped(); }
        void ProcessEvents() override
        {
            // Clicked inside the call the importer makes once a line is done, so IsStopped is
            // already true when it is next asked.
            dialog.AbortButton()->click();
            dialog.ProcessEvents();
        }
    } aborting(dialog);
    ASSERT_TRUE(ImportQueueFile(doc, testenv::DataPath(QStringLiteral("queueimport/abort.csv")), settings, aborting, lookup));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.PathText().endsWith(QStringLiteral("abort.csv")));
    // The dialog shows the item and the layout's description, without the plate that
    // RecordingProgress adds.
    EXPECT_EQ(dialog.EntryText(), QStringLiteral("A1/Plain pack"));
    EXPECT_TRUE(dialog.IsStopped());
    // The page of the completed first line is taken out again, as with the recorded abort above.
    EXPECT_TRUE(Pages().empty());
    EXPECT_EQ(events.ends, 1);
}

} // namespace
