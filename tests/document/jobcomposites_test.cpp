// Composites in the job file: the operations, the "#Composite" storage as olefile reads it, the
// tweaks table and the refusal of unknown layouts.
#include "core/myexception.h"
#include "document/documentevents.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "tests/document/jobfoldertest.h"
#include "tests/document/jobfiletestutil.h"
#include "tests/support/testenv.h"
#include "tests/document/enginecomposition.h"

#include "platform/com/activation.h"
#include "platform/com/errorinfo.h"
#include "platform/com/variant.h"
#include "zorimage/engine.h"
#include "zorimage/imageinterfaces.h"
#include "zorimage/olerun.h"
#include "zorimage/records.h"

#include <gtest/gtest.h>

using namespace jobfiletest;

namespace {

constexpr int kJobFileJobcomposites = 2;

// Low byte first whatever the machine's byte order: 0x0601 becomes the bytes 01 06. The schema
// words of the composite streams are built with it.
QByteArray Le16Jobcomposites(int value)
{
    return QByteArray(1, char(value & 0xFF)) + QByteArray(1, char((value >> 8) & 0xFF));
}

// Copies the value as it lies in memory, so the result is little-endian on a little-endian machine
// only: 3 gives 03 00 00 00.
QByteArray Le32Jobcomposites(std::int32_t value)
{
    return QByteArray(reinterpret_cast<const char*>(&value), 4);
}

// The eight raw bytes of the double. Nothing is rounded on the way, so expected streams can be
// compared byte for byte even for values such as 0.1.
QByteArray Le64(double value)
{
    return QByteArray(reinterpret_cast<const char*>(&value), 8);
}

// A short archive text.
QByteArray TextJobcomposites(const char* text)
{
    // One length byte and then the characters, without a closing zero: "logo" takes five bytes,
    // the first of them 4. The single length byte limits a text to 255 characters.
    return QByteArray(1, char(qstrlen(text))) + QByteArray(text);
}

class JobComposites : public JobFolderTest {
protected:
    // Runs once, before the first test of the suite. The tests build engine compositions and
    // create a text image by class ID, so the classes have to be registered by then.
    static void SetUpTestSuite() { zorImage::RegisterEngineClasses(); }
    // Creates the job in the test's folder and returns its path for the later reopening and stream
    // reads. The check is an EXPECT because gtest's ASSERT macros cannot be used in a function
    // that returns a value; after a failure the test therefore runs on.
    QString NewJob(CTheDocument& doc, const char* name)
    {
        const QString path = m_folder + QLatin1Char('/') + QString::fromUtf8(name);
        JobAttributes settings;
        settings.insert(QStringLiteral("FileKey"), QStringLiteral("ABCD2345"));
        EXPECT_TRUE(doc.NewDocument(path, 0, settings, false));
        return path;
    }
    // Two keyed versions plus a filled default one. The default is kept apart from the keyed ones:
    // the count is 2 and Keys() gives KEYA and KEYB only. Codes differ from keys ("A" under
    // "KEYA"), so a lookup that confused the two would show.
    static CCompositeVersions TwoVersions()
    {
        CCompositeVersion a, b;
        a.Code = QStringLiteral("A");
        a.MainChoice.View = QStringLiteral("side");
        b.Code = QStringLiteral("B");
        b.TopRow.Pose = QStringLiteral("3");
        CCompositeVersions versions({{QStringLiteral("KEYA"), a}, {QStringLiteral("KEYB"), b}});
        versions.Default().Description = QStringLiteral("Default look");
        return versions;
    }
};

// Records the composite events a document raises, in order.
struct EventLogJobcomposites : EventSink {
    // Registers itself but does not unregister. A test that goes on using the document after the
    // log's scope has to call Unadvise first, or the document would hold a dangling sink.
    explicit EventLogJobcomposites(CTheDocument& doc) { doc.Advise(this); }
    // The first matching type wins and adds one name; other events leave no trace. The number
    // after "items:" counts included folders only, so a set of single subjects would be logged as
    // "items:0".
    void OnEvent(EventSource*, Event* e) override
    {
        if (dynamic_cast<const AddCompositeEvent*>(e))
            names << QStringLiteral("add");
        else if (dynamic_cast<const CompositeNameChangedEvent*>(e))
            names << QStringLiteral("name");
        else if (dynamic_cast<const CompositeChangedEvent*>(e))
            names << QStringLiteral("changed");
        else if (auto items = dynamic_cast<const CompositeItemsChangedEvent*>(e))
            names << QStringLiteral("items:%1").arg(items->GetItems().includedFolders.size());
        else if (auto versions = dynamic_cast<const CompositeVersionsChangedEvent*>(e))
            names << QStringLiteral("versions:%1").arg(versions->GetVersions().GetCount());
        else if (dynamic_cast<const RemoveCompositeEvent*>(e))
            names << QStringLiteral("remove");
    }
    QStringList names;
};

zorImage::TZorFrame FrameJobcomposites(int units, double cx, double cy, double width, double height, double rotation = 0)
{
    zorImage::TZorFrame frame;
    frame.units = units;
    frame.cx = cx;
    frame.cy = cy;
    frame.width = width;
    frame.height = height;
    frame.rotation = rotation;
    return frame;
}

// Reads an item's frame back through the composite interface. A failed lookup is reported with the
// item's name and does not stop the test.
zorImage::TZorFrame FrameOf(zorImage::IImage* image, const char* name)
{
    ComPtr<zorImage::ICompositeImage> composite;
    ComPtr<zorImage::IImage>(image).QueryInterface(composite);
    zorImage::TZorFrame frame;
    EXPECT_EQ(S_OK, composite->get_ItemFrame(Variant(QString::fromLatin1(name)), &frame)) << name;
    return frame;
}

} // namespace

// Follows one composite from creation through save and reopen, checking the events, the key index,
// the first bytes of the stored list and each part read back.
TEST_F(JobComposites, SurviveSaveAndReopenWithTheirVersionKeys)
{
    CTheDocument doc(kJobFileJobcomposites);
    const QString path = NewJob(doc, "Composites.qwf");
    const CObjectID folder = doc.CreateFolder(CObjectID(), QStringLiteral("Room 4"), CDetailsValues(), QString());
    CItemsSet objects;
    objects.includedFolders.append(folder);
    CCompositeHeader header{QStringLiteral("Class photo"), QStringLiteral("staff"), 1};

    EventLogJobcomposites log(doc);
    const CObjectID id = doc.AddComposite(header, objects, TwoVersions());
    // After "add" come three pairs, the same ones that the header, objects and versions setters
    // raise when called alone. "items:1" is the one included folder, "versions:2" the two keyed
    // versions without the default.
    EXPECT_EQ((QStringList{"add", "changed", "name", "changed", "items:1", "changed", "versions:2"}), log.names);
    const QString key = doc.EnsureCompositeKey(id);
    EXPECT_EQ(8, key.size());
    EXPECT_EQ(key, doc.GetCompositeKey(id));
    EXPECT_EQ(id, doc.FindCompositeByKey(key));
    // The index minds case: the lowercased key finds nothing and gives an empty ID, not an
    // exception.
    EXPECT_TRUE(doc.FindCompositeByKey(key.toLower()).IsEmpty());
    ASSERT_TRUE(doc.SaveDocument());
    ASSERT_TRUE(doc.CloseDocument());

    const QByteArray list = OleStream(path, QStringLiteral("#Composite/@List"));
    // The eight bytes are two schema words of two bytes and a count of four. The test stops here
    // if the stream is missing or shorter.
    ASSERT_GE(list.size(), 8) << list.constData();
    // Outer schema, inner schema and one record: 00 01 00 01 01 00 00 00.
    EXPECT_EQ(Le16Jobcomposites(0x0100) + Le16Jobcomposites(0x0100) + Le32Jobcomposites(1), list.left(8));
    // No tweaks were set, so the save must not leave an empty tweaks stream behind.
    EXPECT_FALSE(OleListing(path).join(QLatin1Char('\n')).contains(QStringLiteral("@Tweaks")));

    CTheDocument again(kJobFileJobcomposites);
    ASSERT_TRUE(again.OpenDocument(path, OpenToWork));
    EXPECT_EQ(CObjectIDList{id}, again.GetComposites());
    EXPECT_EQ(header, again.GetCompositeHeader(id));
    EXPECT_TRUE(objects == again.GetCompositeObjects(id));
    EXPECT_EQ(id, again.FindCompositeByKey(key));
    const CCompositeVersions versions = again.GetComposite(id);
    EXPECT_EQ((QStringList{QStringLiteral("KEYA"), QStringLiteral("KEYB")}), versions.Keys());
    EXPECT_EQ(QStringLiteral("side"), versions.Get(QStringLiteral("KEYA")).MainChoice.View);
    EXPECT_EQ(QStringLiteral("3"), versions.Get(QStringLiteral("KEYB")).TopRow.Pose);
    EXPECT_EQ(QStringLiteral("Default look"), versions.Default().Description);
    // Asking for the header of an unknown composite throws, while a search for an unknown key
    // gives an empty ID.
    EXPECT_THROW(again.GetCompositeHeader(CObjectID("missing")), CMyException);
}

// Members are worked out from the item set and the job's folders. Ann and Bob are in Room, Cy is
// in Hall, and each case adds its own composite to the same job.
TEST_F(JobComposites, MembersFollowTheIncludedAndExcludedObjects)
{
    CTheDocument doc(kJobFileJobcomposites);
    NewJob(doc, "Members.qwf");
    const CObjectID room = doc.CreateFolder(CObjectID(), QStringLiteral("Room"), CDetailsValues(), QString());
    const CObjectID hall = doc.CreateFolder(CObjectID(), QStringLiteral("Hall"), CDetailsValues(), QString());
    const CObjectID ann = doc.CreateSubject(room, QStringLiteral("Ann"), CDetailsValues(), QString());
    const CObjectID bob = doc.CreateSubject(room, QStringLiteral("Bob"), CDetailsValues(), QString());
    const CObjectID cy = doc.CreateSubject(hall, QStringLiteral("Cy"), CDetailsValues(), QString());

    struct Case {
        const char* name;
        CItemsSet objects;
        ObjectIDSet members;
    };
    CItemsSet all(CItemsSet::AllSubjects);
    all.excludedSubjects.append(bob);
    CItemsSet direct;
    direct.includedFolders.append(room);
    direct.includedSubjects.append(cy);
    // An ID that belongs to no subject. It must drop out quietly and neither appear among the
    // members nor fail the call.
    direct.includedSubjects.append(CObjectID("nobody"));
    // Cy is now on both lists. Room brings in Ann and Bob, the exclusion beats the inclusion of
    // Cy, and {ann, bob} is left.
    direct.excludedSubjects.append(cy);
    // Starts from all three subjects; leaving out Room takes Ann and Bob with it, so only Cy
    // remains.
    CItemsSet minusFolder(CItemsSet::AllSubjects);
    minusFolder.excludedFolders.append(room);
    const Case cases[] = {
        {"every subject but one", all, {ann, cy}},
        {"excluded wins over included", direct, {ann, bob}},
        {"an excluded folder", minusFolder, {cy}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CObjectID id = doc.AddComposite(CCompositeHeader(), c.objects, CCompositeVersions());
        const CompositeMembers members = doc.GetCompositeMembers(id);
        EXPECT_EQ(c.members, members.members.Keys());
        // The set names the members that lack an image, and no image is ever added here, so it
        // must equal the whole member set.
        EXPECT_EQ(c.members, members.membersWithoutImages) << "no subject has an image";
        EXPECT_TRUE(members.membersInObjectSet.empty());
        EXPECT_EQ(c.members, doc.GetCompositeSubjects(id).Keys());
    }
}

// Puts a hand-made tweaks table into a saved job, then checks that it is read, written back
// unchanged, and gone from the file once its last entry is deleted.
TEST_F(JobComposites, TweaksAreReadFiledByVersionAndDroppedWhenDeleted)
{
    CTheDocument doc(kJobFileJobcomposites);
    const QString path = NewJob(doc, "Tweaks.qwf");
    const CObjectID id = doc.AddComposite(CCompositeHeader(), CItemsSet(), CCompositeVersions());
    ASSERT_TRUE(doc.SaveDocument());
    ASSERT_TRUE(doc.CloseDocument());

    // One tweaked item: name, units, then centre x and y, width, height and rotation. "block3/0"
    // takes 9 bytes with its length, the units 4 and the five doubles 40, which makes 53.
    const QByteArray item = TextJobcomposites("block3/0") + Le32Jobcomposites(3) + Le64(1.5) + Le64(2.0) + Le64(0.5) + Le64(0.5) + Le64(0.25);
    const QByteArray idRecord = Le16Jobcomposites(0x0100) + TextJobcomposites(id.Text().toLatin1().constData());
    // Two schema words, the count 2, then the entries. Each entry has its own ID record, a version
    // key and two item tables, each led by a count. The first entry has one item in its first
    // table and none in the second; the KEYB entry has two zero counts.
    const QByteArray tweaks = Le16Jobcomposites(0x0100) + Le16Jobcomposites(0x0100) + Le32Jobcomposites(2) + idRecord + TextJobcomposites("") + Le32Jobcomposites(1) + item + Le32Jobcomposites(0)
        + idRecord + TextJobcomposites("KEYB") + Le32Jobcomposites(0) + Le32Jobcomposites(0);
    ASSERT_TRUE(ReplaceStream(path, QStringLiteral("#Composite/@Tweaks"), tweaks));

    CTheDocument again(kJobFileJobcomposites);
    ASSERT_TRUE(again.OpenDocument(path, OpenToWork));
    EXPECT_TRUE(again.HasCompositeVersionTweaks(id, QString()));
    EXPECT_TRUE(again.HasCompositeVersionTweaks(id, QStringLiteral("KEYB"))) << "an entry with two empty tables";
    EXPECT_FALSE(again.HasCompositeVersionTweaks(id, QStringLiteral("KEYC")));
    ASSERT_TRUE(again.SaveDocument());
    EXPECT_EQ(tweaks, OleStream(path, QStringLiteral("#Composite/@Tweaks"))) << "written back as read";

    EventLogJobcomposites log(again);
    // Deleting an entry that does not exist is no change: no event is raised and the modified flag
    // stays off. The log starts after the save, so it holds the events of the deletions alone.
    again.DeleteCompositeVersionTweaks(id, QStringLiteral("KEYC"));
    EXPECT_TRUE(log.names.isEmpty());
    EXPECT_FALSE(again.IsModified());
    again.DeleteCompositeVersionTweaks(id, QString());
    again.DeleteCompositeVersionTweaks(id, QStringLiteral("KEYB"));
    // One event for each entry that was really removed.
    EXPECT_EQ((QStringList{"changed", "changed"}), log.names);
    ASSERT_TRUE(again.SaveDocument());
    ASSERT_TRUE(again.CloseDocument());
    // With the last entry gone, the save removes the stream itself and does not write a table with
    // the count 0.
    EXPECT_FALSE(OleListing(path).join(QLatin1Char('\n')).contains(QStringLiteral("@Tweaks")));
}

// An outer schema word of another major version is passed over (the job opens, the stream is
// kept while its table stays empty); a damaged layout inside refuses the open. Either way the
// file keeps the stream as it was.
TEST_F(JobComposites, AnUnknownLayoutIsPassedOverOrRefusesTheOpenAndKeepsTheFile)
{
    struct Case {
        const char* name;
        const char* stream;
        QByteArray bytes;
        bool opens;
    };
    // Each row spoils one place. 0x0200 and 0x0300 differ from the accepted 0x0100 in the high
    // byte. The record row has a sound ID record for "c1" followed by the schema word 0x0601; the
    // short list announces 3 records and ends there.
    const Case cases[] = {
        {"outer list schema", "#Composite/@List", Le16Jobcomposites(0x0200) + Le16Jobcomposites(0x0100) + Le32Jobcomposites(0), true},
        {"inner list schema", "#Composite/@List", Le16Jobcomposites(0x0100) + Le16Jobcomposites(0x0200) + Le32Jobcomposites(0), false},
        {"record schema", "#Composite/@List", Le16Jobcomposites(0x0100) + Le16Jobcomposites(0x0100) + Le32Jobcomposites(1) + Le16Jobcomposites(0x0100) + TextJobcomposites("c1") + Le16Jobcomposites(0x0601), false},
        {"short list", "#Composite/@List", Le16Jobcomposites(0x0100) + Le16Jobcomposites(0x0100) + Le32Jobcomposites(3), false},
        {"outer tweaks schema", "#Composite/@Tweaks", Le16Jobcomposites(0x0300) + Le16Jobcomposites(0x0100) + Le32Jobcomposites(0), true},
        {"inner tweaks schema", "#Composite/@Tweaks", Le16Jobcomposites(0x0100) + Le16Jobcomposites(0x0200) + Le32Jobcomposites(0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTheDocument doc(kJobFileJobcomposites);
        // Each case gets a file named after it, so the damaged stream of one cannot reach the
        // next.
        const QString path = NewJob(doc, (std::string(c.name) + ".qwf").c_str());
        // A real composite is saved before the damage. In the tweaks rows the list is untouched,
        // so this one must still be found.
        doc.AddComposite(CCompositeHeader{QStringLiteral("Kept"), QString(), 0}, CItemsSet(), CCompositeVersions());
        ASSERT_TRUE(doc.SaveDocument());
        ASSERT_TRUE(doc.CloseDocument());
        ASSERT_TRUE(ReplaceStream(path, QString::fromLatin1(c.stream), c.bytes));
        const QByteArray before = OleStream(path, QString::fromLatin1(c.stream));

        CTheDocument again(kJobFileJobcomposites);
        // Selects the expected count: 0 composites when the list itself was passed over, 1 when
        // only the tweaks were.
        const bool list = QByteArray(c.stream).endsWith("@List");
        ExpectStreamKeptOnOpen(again, path, QString::fromLatin1(c.stream), before, c.opens, [&](CTheDocument& opened) {
            EXPECT_EQ(opened.GetComposites().size(), list ? 0 : 1) << "an unread list gives no composites";
        });
        // A fatal failure inside a called function ends only that function. Without this check the
        // loop would go on to the next case.
        if (HasFatalFailure())
            return;
    }
}

// Setting tweaks compares an edited composition with its design and files only the items whose
// frames differ. The stored bytes are checked first, then the effect on fresh copies of the
// design.
TEST_F(JobComposites, OnlyItemsMovedFromTheDesignAreStoredAndAppliedAgain)
{
    using namespace zorImage;
    CTheDocument doc(kJobFileJobcomposites);
    const QString path = NewJob(doc, "Moved.qwf");
    const CObjectID id = doc.AddComposite(CCompositeHeader(), CItemsSet(), CCompositeVersions());
    // The save clears the modified flag, so that the flag seen later can only come from setting
    // the tweaks.
    ASSERT_TRUE(doc.SaveDocument());

    // Builds new images on each call. Applying tweaks changes the images passed in, so a shared
    // one would carry the changes into later checks.
    const auto design = [] {
        return testenv::EngineComposition({{QStringLiteral("title"), FrameJobcomposites(Inches, 1, 1, 2, 0.5)},
                            {QStringLiteral("logo"), FrameJobcomposites(Inches, 4, 1, 1, 1, 0.25)},
                            {QStringLiteral("moved"), FrameJobcomposites(Inches, 2, 2, 1, 1)}});
    };
    // "title" given in millimetres where it lies; "logo" turned; "moved" moved; "extra" has no
    // design counterpart but sits on the default frame; "new" is an added item; an unnamed one.
    ComPtr<IImage> edited = testenv::EngineComposition({{QStringLiteral("title"), FrameJobcomposites(Millimetres, 25.4, 25.4, 50.8, 12.7)},
                                         {QStringLiteral("logo"), FrameJobcomposites(Inches, 4, 1, 1, 1, 0.5)},
                                         {QStringLiteral("moved"), FrameJobcomposites(Inches, 2.5, 2, 1, 1)},
                                         {QStringLiteral("extra"), FrameJobcomposites(Parent, 0, 0, 1, 1)},
                                         {QStringLiteral("new"), FrameJobcomposites(Parent, 0.5, 0.5, 0.1, 0.1)},
                                         {QString(), FrameJobcomposites(Inches, 9, 9, 1, 1)}});
    // Serves both as the rotated design and as its edited form. Nothing can differ between the
    // two, so the second table must come out empty.
    ComPtr<IImage> rotatedDesign = design();
    EventLogJobcomposites log(doc);
    // Frames are compared by place, not by their numbers: title's 25.4, 25.4, 50.8 and 12.7 mm are
    // the design's 1, 1, 2 and 0.5 inches, so it is not filed. The unnamed item is not filed
    // either, although it lies at 9, 9.
    doc.SetCompositeVersionTweaks(id, QStringLiteral("V1"), design().Get(), edited.Get(), rotatedDesign.Get(), rotatedDesign.Get());
    EXPECT_EQ((QStringList{"changed"}), log.names);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(doc.HasCompositeVersionTweaks(id, QStringLiteral("V1")));
    ASSERT_TRUE(doc.SaveDocument());

    // Stored in name order: logo, moved, new; the rotated table is empty.
    const QByteArray idRecord = Le16Jobcomposites(0x0100) + TextJobcomposites(id.Text().toLatin1().constData());
    // Whole frames are stored, not differences: "moved" keeps 2.5 as its centre, not the shift of
    // 0.5. The last zero is the count of the rotated table.
    const QByteArray expected = Le16Jobcomposites(0x0100) + Le16Jobcomposites(0x0100) + Le32Jobcomposites(1) + idRecord + TextJobcomposites("V1") + Le32Jobcomposites(3)
        + TextJobcomposites("logo") + Le32Jobcomposites(Inches) + Le64(4) + Le64(1) + Le64(1) + Le64(1) + Le64(0.5)
        + TextJobcomposites("moved") + Le32Jobcomposites(Inches) + Le64(2.5) + Le64(2) + Le64(1) + Le64(1) + Le64(0)
        + TextJobcomposites("new") + Le32Jobcomposites(Parent) + Le64(0.5) + Le64(0.5) + Le64(0.1) + Le64(0.1) + Le64(0) + Le32Jobcomposites(0);
    // Compared as hex, so that a mismatch prints readably.
    EXPECT_EQ(expected.toHex(), OleStream(path, QStringLiteral("#Composite/@Tweaks")).toHex());

    // Reopened, the tweaks go onto a fresh copy of the design; what was not moved keeps its place.
    ASSERT_TRUE(doc.CloseDocument());
    CTheDocument again(kJobFileJobcomposites);
    ASSERT_TRUE(again.OpenDocument(path, OpenToWork));
    ComPtr<IImage> page = design();
    ComPtr<IImage> turned = design();
    // The design copies have no item "new", so that stored tweak finds nothing to act on; the call
    // must get past it and still place the others.
    again.ApplyCompositeVersionTweaks(id, QStringLiteral("V1"), page.Get(), turned.Get());
    EXPECT_EQ(2.5, FrameOf(page.Get(), "moved").cx);
    EXPECT_EQ(0.5, FrameOf(page.Get(), "logo").rotation);
    // Still in inches: the millimetre frame was never stored, so the design's own units stand.
    EXPECT_EQ(Inches, FrameOf(page.Get(), "title").units);
    EXPECT_EQ(2.0, FrameOf(turned.Get(), "moved").cx) << "the rotated table is empty";
    // Another version, or a composite without tweaks, changes nothing.
    ComPtr<IImage> other = design();
    // The rotated image may be null. An unknown version or composite is passed over without an
    // exception, unlike the header lookup, which throws.
    again.ApplyCompositeVersionTweaks(id, QStringLiteral("V2"), other.Get(), nullptr);
    again.ApplyCompositeVersionTweaks(CObjectID("missing"), QString(), other.Get(), nullptr);
    EXPECT_EQ(2.0, FrameOf(other.Get(), "moved").cx);
    // Applying tweaks changes the images only, never the job.
    EXPECT_FALSE(again.IsModified());
}

// Covers the edges of setting tweaks: no differences, no edited image, and an image of the wrong
// kind.
TEST_F(JobComposites, TweaksMatchingTheDesignLeaveAnEntryAndAFailingImageLeavesTheTable)
{
    using namespace zorImage;
    CTheDocument doc(kJobFileJobcomposites);
    NewJob(doc, "Same.qwf");
    const CObjectID id = doc.AddComposite(CCompositeHeader(), CItemsSet(), CCompositeVersions());
    ComPtr<IImage> design = testenv::EngineComposition({{QStringLiteral("a"), FrameJobcomposites(Inches, 1, 1, 1, 1)}});
    // A separate object with the same frame, so that equality is found by comparing frames and not
    // because both are one image.
    ComPtr<IImage> same = testenv::EngineComposition({{QStringLiteral("a"), FrameJobcomposites(Inches, 1, 1, 1, 1)}});
    doc.SetCompositeVersionTweaks(id, QString(), design.Get(), same.Get(), nullptr, nullptr);
    EXPECT_TRUE(doc.HasCompositeVersionTweaks(id, QString())) << "two empty tables are still an entry";
    // Without an edited image nothing is read, yet the change is announced.
    doc.SetCompositeVersionTweaks(id, QStringLiteral("none"), design.Get(), nullptr, nullptr, nullptr);
    EXPECT_FALSE(doc.HasCompositeVersionTweaks(id, QStringLiteral("none")));

    // An edited image that is no composition fails with the engine's error; nothing is filed.
    ComPtr<IUnknown> object;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_TextImage, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(object.ReleaseAndGetAddressOf())));
    ComPtr<IImage> text;
    object.QueryInterface(text);
    // A null here would count as no edited image, which is accepted, and the check for an
    // exception below would then fail for the wrong reason.
    ASSERT_TRUE(text);
    // The first pair is valid and only the last image, the edited rotated one, is no composition.
    // No entry may appear even so: the two tables are filed together or not at all.
    EXPECT_THROW(doc.SetCompositeVersionTweaks(id, QStringLiteral("bad"), design.Get(), design.Get(), design.Get(), text.Get()), ComError);
    EXPECT_FALSE(doc.HasCompositeVersionTweaks(id, QStringLiteral("bad")));
    // The job file keeps no composite images.
    doc.SetCompositeImages(id, design.Get(), nullptr);
    EXPECT_FALSE(doc.HasCompositeImages(id));
}

// Runs each composite operation on one job and checks its modified flag and its exact events.
TEST_F(JobComposites, EveryChangeSetsTheModifiedFlagAndKeysFollowTheIndex)
{
    CTheDocument doc(kJobFileJobcomposites);
    NewJob(doc, "Flags.qwf");
    // Filled by the first row and captured by reference, so the later rows act on the composite
    // made there. The rows depend on their order: the key must be missing at the first
    // GetCompositeKey and present in the two rows after it.
    CObjectID id;
    struct Case {
        const char* name;
        std::function<void()> change;
        bool modifies;
        QStringList events;
    };
    // GetCompositeKey makes a missing key and so modifies the job, but raises no event. Once there
    // is a key, neither it nor EnsureCompositeKey changes anything.
    const Case cases[] = {
        {"AddComposite", [&] { id = doc.AddComposite(CCompositeHeader(), CItemsSet(), CCompositeVersions()); }, true,
         {"add", "changed", "name", "changed", "items:0", "changed", "versions:0"}},
        {"SetCompositeHeader", [&] { doc.SetCompositeHeader(id, CCompositeHeader{QStringLiteral("Class"), QString(), 0}); }, true,
         {"changed", "name"}},
        {"SetCompositeObjects", [&] { doc.SetCompositeObjects(id, CItemsSet()); }, true, {"changed", "items:0"}},
        {"SetCompositeVersions", [&] { doc.SetCompositeVersions(id, TwoVersions()); }, true, {"changed", "versions:2"}},
        {"GetCompositeKey makes one", [&] { doc.GetCompositeKey(id); }, true, {}},
        {"GetCompositeKey has one", [&] { doc.GetCompositeKey(id); }, false, {}},
        {"EnsureCompositeKey has one", [&] { doc.EnsureCompositeKey(id); }, false, {}},
        {"SetCompositeKey", [&] { doc.SetCompositeKey(id); }, true, {"changed"}},
        {"DeleteComposite", [&] { doc.DeleteComposite(id); }, true, {"remove"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Saving before each row clears the flag, so what is read after the change belongs to that
        // row alone. The log is attached afterwards and does not see the save.
        ASSERT_TRUE(doc.SaveDocument());
        ASSERT_FALSE(doc.IsModified());
        EventLogJobcomposites log(doc);
        c.change();
        EXPECT_EQ(c.modifies, doc.IsModified());
        EXPECT_EQ(c.events, log.names);
        // The log ends with this pass of the loop while the document lives on and raises more
        // events.
        doc.Unadvise(&log);
    }
    EXPECT_TRUE(doc.GetComposites().isEmpty());
}

TEST_F(JobComposites, ANewKeyReplacesTheOldInTheIndexAndEnsureAnnouncesOnlyAMadeKey)
{
    CTheDocument doc(kJobFileJobcomposites);
    NewJob(doc, "Keys.qwf");
    const CObjectID id = doc.AddComposite(CCompositeHeader(), CItemsSet(), CCompositeVersions());
    // An empty composition with no design has nothing to store but still leaves an entry, which is
    // looked for again after the composite is deleted.
    doc.SetCompositeVersionTweaks(id, QString(), nullptr, testenv::EngineComposition({}).Get(), nullptr, nullptr);
    {
        EventLogJobcomposites log(doc);
        const QString made = doc.EnsureCompositeKey(id);
        EXPECT_EQ(8, made.size());
        // EnsureCompositeKey announces the key it makes, while GetCompositeKey makes one silently.
        EXPECT_EQ((QStringList{"changed"}), log.names);
        doc.Unadvise(&log);
    }
    const QString first = doc.GetCompositeKey(id);
    // Always makes a fresh key, even though the composite has one. The index must then know the
    // new key only, or two keys would lead to the same composite.
    const QString second = doc.SetCompositeKey(id);
    EXPECT_NE(first, second);
    EXPECT_EQ(id, doc.FindCompositeByKey(second));
    EXPECT_TRUE(doc.FindCompositeByKey(first).IsEmpty());
    doc.DeleteComposite(id);
    EXPECT_TRUE(doc.FindCompositeByKey(second).IsEmpty());
    EXPECT_THROW(doc.GetCompositeHeader(id), CMyException);
    // Tweaks are looked up by composite ID and version without asking whether the composite still
    // exists.
    EXPECT_TRUE(doc.HasCompositeVersionTweaks(id, QString())) << "a deleted composite's tweaks stay";
}

TEST_F(JobComposites, ArrangementsAreKeptByKeyWhileTheJobIsOpen)
{
    CTheDocument doc(kJobFileJobcomposites);
    const QString path = NewJob(doc, "Arrangements.qwf");
    // Saved first, so that the modified flag checked below could only have been set by the
    // arrangement calls.
    ASSERT_TRUE(doc.SaveDocument());
    const QString key = QStringLiteral("AAAAAAAAAAAAAAAAAAAAAA");
    const QString first = QStringLiteral("2455206 1 2 1 1 0 0 ");
    // An unknown key gives an empty text and no exception, so a caller cannot tell it from an
    // arrangement that was added empty.
    EXPECT_TRUE(doc.GetCompositeArrangement(key).isEmpty());
    doc.AddCompositeArrangement(key, first);
    doc.AddCompositeArrangement(key, QStringLiteral("2455206 0 "));
    doc.AddCompositeArrangement(QStringLiteral("BBBBBBBBBBBBBBBBBBBBBB"), QString());
    // The first text of a key stays; an empty text stores nothing; the job is not changed by it.
    EXPECT_EQ(first, doc.GetCompositeArrangement(key));
    EXPECT_TRUE(doc.GetCompositeArrangement(QStringLiteral("BBBBBBBBBBBBBBBBBBBBBB")).isEmpty());
    EXPECT_TRUE(doc.GetCompositeArrangement(key.toLower()).isEmpty());
    EXPECT_FALSE(doc.IsModified());
    ASSERT_TRUE(doc.CloseDocument());

    // The file keeps none: another job, or the same one opened again, starts empty.
    CTheDocument again(kJobFileJobcomposites);
    ASSERT_TRUE(again.OpenDocument(path, OpenToWork));
    EXPECT_TRUE(again.GetCompositeArrangement(key).isEmpty());
    EXPECT_FALSE(OleListing(path).join(QLatin1Char('\n')).contains(QStringLiteral("Arrange")));
}
