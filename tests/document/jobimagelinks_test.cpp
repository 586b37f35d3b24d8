// The links of job-file images to their masks and backgrounds through the document with the real
// back end: setting and clearing them with their events, duplicates and deletions, their streams
// in "@Masks" and "@Backgrounds" (read back by python3-olefile and after reopening), relinking an
// image's files, and removing the blank rows of the match table.
#include "core/myexception.h"
#include "document/documentevents.h"
#include "document/imageimport.h"
#include "document/matchevents.h"
#include "document/thedocument.h"
#include "tests/document/jobfiletestutil.h"
#include "tests/support/testenv.h"
#include "zorimage/engine.h"

#include <QImage>
#include <algorithm>
#include <gtest/gtest.h>

using namespace jobfiletest;

namespace {

// Builds small jobs on disk through a real document, links their images to masks and backgrounds,
// and checks the result both through the document's getters and in the bytes of the saved streams.
// The fixture makes a saved, unmodified job, so a later modified flag or event stems from the step
// under test. Tests that treat both sides alike loop over a table of member pointers; the others
// call the mask and background methods by name. Event sinks are attached after the job is built
// and detached before they go out of scope. Link streams are compared by their first eight bytes,
// which hold two schema words and the link count.
constexpr int kJobFileJobimagelinks = 2;
const QString kNewerJobimagelinks = QStringLiteral("Cannot open file as it was created in a more recent version of the application.");

// Puts the low byte first by shifting, whatever the byte order of the host: 0x0100 becomes the
// bytes 00 01. The refusal test relies on this layout when it patches the second byte.
QByteArray Le16Jobimagelinks(int value)
{
    return QByteArray(1, char(value & 0xFF)) + QByteArray(1, char((value >> 8) & 0xFF));
}

// Copies the four bytes as they lie in memory, which is low byte first on little-endian machines:
// 2 gives 02 00 00 00. The array owns its copy, so the address of the parameter doesn't outlive
// the call.
QByteArray Le32Jobimagelinks(std::int32_t value)
{
    return QByteArray(reinterpret_cast<const char*>(&value), 4);
}

// The start of a link stream holding count links: the stream's and the table's schema words.
QByteArray LinksHead(std::int32_t count)
{
    // Two bytes, two bytes and four bytes make the eight that callers cut off with left(8). With a
    // count of 0 these eight bytes are the whole stream.
    return Le16Jobimagelinks(0x0100) + Le16Jobimagelinks(0x0100) + Le32Jobimagelinks(count);
}

// Sorts the events a document raises by their dynamic type and keeps the details of two kinds. The
// document is handed its address, so a test must call Unadvise while the sink still exists.
struct EventsJobimagelinks : EventSink {
    void OnEvent(EventSource*, Event* event) override
    {
        if (auto* change = dynamic_cast<ImageChangedEvent*>(event))
            changed << qMakePair(change->GetImage(), change->GetNumber());
        else if (auto* removal = dynamic_cast<MatchRemovedEvent*>(event))
            removed << removal->GetID();
        // Stands outside the if chain so that events of other kinds are counted too; a count of 0
        // therefore proves that nothing at all was raised.
        ++count;
    }
    // The image's id with its number in the job, which starts at 1: the second image of a list
    // arrives with number 2.
    QList<QPair<CObjectID, int>> changed;
    CObjectIDList removed;
    int count = 0;
};

// The mask and the background side, which behave alike.
struct LinkKind {
    // Goes into the failure trace and into the job's file name, so the two kinds work on separate
    // files.
    const char* name;
    const char* storage;
    // Pointers to members, called as (doc.*kind.set)(image, link). The getter's type needs its
    // const, as the method it points to is const.
    void (CTheDocument::*set)(const CObjectID&, const CObjectID&);
    CObjectID (CTheDocument::*get)(const CObjectID&) const;
    void (CTheDocument::*clear)(const CObjectID&);
    void (CTheDocument::*setOn)(const CObjectID&, bool);
};

// The entries fill the fields by position. The two leading strings have the same type, so swapping
// them would still compile and the refusal test would then look for a storage that isn't there.
const LinkKind kKinds[] = {
    {"mask", "@Masks", &CTheDocument::SetImageMaskID, &CTheDocument::GetImageMaskID, &CTheDocument::ClearImageMask,
     &CTheDocument::SetImageMaskOn},
    {"background", "@Backgrounds", &CTheDocument::SetImageBackgroundID, &CTheDocument::GetImageBackgroundID,
     &CTheDocument::ClearImageBackground, &CTheDocument::SetImageBackgroundOn},
};

class JobImageLinks : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, because the tests import pictures, which needs
    // the engine's classes registered.
    static void SetUpTestSuite() { zorImage::RegisterEngineClasses(); }

    void SetUp() override
    {
        m_folder = PrepareJobFileFolder();
        m_pictures = testenv::NewFolder(QStringLiteral("pictures-links"));
        // The import state is shared by the whole process, not held by the document. Without this
        // reset, an insert mode and counter set by another test would decide where the images here
        // land.
        GetImagesImportState() = ImagesImportState();
    }

    // A saved job with count images; the job is left unmodified.
    QList<CObjectID> NewJob(CTheDocument& doc, const QString& name, int count)
    {
        QList<CObjectID> images;
        // EXPECT instead of ASSERT, because gtest's ASSERT macros return without a value and this
        // helper returns a list.
        EXPECT_TRUE(doc.NewDocument(m_folder + QLatin1Char('/') + name, 0, JobAttributes(), false));
        for (int n = 1; n <= count; ++n) {
            // Width and hue both depend on n, so the pictures differ: the first is 41 by 30 with
            // hue 50, the second 42 by 30 with hue 100.
            QImage picture(40 + n, 30, QImage::Format_RGB32);
            picture.fill(QColor::fromHsv(n * 50 % 360, 200, 150));
            // Pads the number to four digits, giving img_0001.jpg for the first image. The
            // relinking test searches for these very names.
            const QString path = m_pictures + QStringLiteral("/img_%1.jpg").arg(n, 4, 10, QLatin1Char('0'));
            EXPECT_TRUE(picture.save(path, "JPG"));
            images << ImportImageFile(doc, path, true);
        }
        // Saving last clears the modified flag that creating the job and importing set, so the
        // tests can read a later flag as the effect of their own call.
        EXPECT_TRUE(doc.SaveDocument());
        EXPECT_FALSE(doc.IsModified());
        return images;
    }

    void Reopen(CTheDocument& doc)
    {
        // The path is taken while the job is still open, then used to open the same file in the
        // same document object. A failed ASSERT leaves just this helper; the calling test goes on.
        const QString path = doc.GetPathName();
        ASSERT_TRUE(doc.CloseDocument());
        ASSERT_TRUE(doc.OpenDocument(path, 0));
    }

    QString m_folder;
    QString m_pictures;
};

TEST_F(JobImageLinks, SetAndClearLinkOneImageAndRaiseImageChanged)
{
    for (const LinkKind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        CTheDocument doc(kJobFileJobimagelinks);
        const QList<CObjectID> images = NewJob(doc, QStringLiteral("Set-%1.qwf").arg(QLatin1String(kind.name)), 3);
        // Ids made up here, with no mask or background added to the job under them. Setting a link
        // accepts them, so the link table can be tested by itself.
        const CObjectID first("first"), second("second");
        EventsJobimagelinks events;
        // Attached after the job is built, so the events of the imports aren't among those counted
        // below.
        doc.Advise(&events);

        (doc.*kind.set)(images[1], first);
        EXPECT_EQ((doc.*kind.get)(images[1]), first);
        EXPECT_TRUE((doc.*kind.get)(images[0]).IsEmpty());
        EXPECT_TRUE(doc.IsModified());
        ASSERT_EQ(events.changed.size(), 1);
        // The list counts from 0 and the job from 1, so images[1] is reported as number 2.
        EXPECT_EQ(events.changed[0], qMakePair(images[1], 2));

        // An image has one link at a time; a mask or background serves any number of images.
        (doc.*kind.set)(images[1], second);
        (doc.*kind.set)(images[2], second);
        EXPECT_EQ((doc.*kind.get)(images[1]), second);
        EXPECT_EQ((doc.*kind.get)(images[2]), second);

        // Drops the events of the three set calls, so the single one expected next can come just
        // from the clear.
        events.changed.clear();
        (doc.*kind.clear)(images[1]);
        EXPECT_TRUE((doc.*kind.get)(images[1]).IsEmpty());
        EXPECT_EQ((doc.*kind.get)(images[2]), second) << "the other image keeps it";
        ASSERT_EQ(events.changed.size(), 1);
        EXPECT_EQ(events.changed[0], qMakePair(images[1], 2));

        // An empty id takes the link away instead of pointing at nothing.
        (doc.*kind.set)(images[2], CObjectID());
        EXPECT_TRUE((doc.*kind.get)(images[2]).IsEmpty());

        // An image the job does not hold: refused before anything changes.
        ASSERT_TRUE(doc.SaveDocument());
        // Reset after the save: the save gives the clean modified flag checked below, and whatever
        // it might raise must not count against the refused calls.
        events.changed.clear();
        events.count = 0;
        const CObjectID stranger("stranger");
        // A try block instead of EXPECT_THROW, because the error code matters too. The ADD_FAILURE
        // after the call is reached when nothing was thrown.
        try {
            (doc.*kind.set)(stranger, first);
            ADD_FAILURE() << "linked an unknown image";
        } catch (const CMyException& e) {
            EXPECT_EQ(e.Error(), E_INVALIDARG);
        }
        EXPECT_THROW((doc.*kind.clear)(stranger), CMyException);
        // Reading is more lenient than writing: the getter answers an unknown image with an empty
        // id where set and clear throw.
        EXPECT_TRUE((doc.*kind.get)(stranger).IsEmpty());
        EXPECT_FALSE(doc.IsModified());
        EXPECT_EQ(events.count, 0);
        doc.Unadvise(&events);
    }
}

TEST_F(JobImageLinks, LinksSurviveSaveAndReopenBesideWhatTheirStorageHolds)
{
    CTheDocument doc(kJobFileJobimagelinks);
    const QList<CObjectID> images = NewJob(doc, QStringLiteral("Saved.qwf"), 3);
    const QString path = doc.GetPathName();
    {
        // A job that links nothing writes neither storage.
        const QStringList listing = OleListing(path);
        // The list is taken right after the helper's first save, when the job has images but no
        // link has been set yet.
        for (const QString& line : listing) {
            EXPECT_FALSE(line.startsWith(QStringLiteral("@Masks"))) << line.toStdString();
            EXPECT_FALSE(line.startsWith(QStringLiteral("@Backgrounds"))) << line.toStdString();
        }
    }
    // The mask goes to two images and the two backgrounds to one image each, so both tables hold
    // two links although there is one mask and there are two backgrounds. The third image has a
    // link of either kind.
    const CObjectID mask("M1"), background1("B1"), background2("B2");
    doc.SetImageMaskID(images[0], mask);
    doc.SetImageMaskID(images[2], mask);
    doc.SetImageBackgroundID(images[1], background1);
    doc.SetImageBackgroundID(images[2], background2);
    ASSERT_TRUE(doc.SaveDocument());
    ASSERT_TRUE(doc.CloseDocument());

    const QStringList listing = OleListing(path);
    // The space at the end of a stream's entry closes its name, since the listing puts the size
    // after it. Without the space, a longer name with the same beginning would match as well.
    for (const char* element : {"@Masks/", "@Masks/@Links ", "@Backgrounds/", "@Backgrounds/@Links "})
        EXPECT_TRUE(std::any_of(listing.begin(), listing.end(),
                                [&](const QString& l) { return l.startsWith(QString::fromLatin1(element)); }))
            << element << " missing from " << listing.join(QLatin1Char('|')).toStdString();
    // The count is one per linked image, not per mask: images 1 and 3 share M1 and still give 2.
    // The records behind the head are left out of the comparison.
    EXPECT_EQ(OleStream(path, QStringLiteral("@Masks/@Links")).left(8), LinksHead(2));
    EXPECT_EQ(OleStream(path, QStringLiteral("@Backgrounds/@Links")).left(8), LinksHead(2));

    // The mask list beside the links survives the next save (an empty one stays empty).
    const QByteArray maskList = Le16Jobimagelinks(0x0100) + Le16Jobimagelinks(0x0100) + Le32Jobimagelinks(0);
    // Swapped in while the job is closed, so the next open has to read it and the next save has to
    // write it back.
    ASSERT_TRUE(ReplaceStream(path, QStringLiteral("@Masks/@List"), maskList));

    ASSERT_TRUE(doc.OpenDocument(path, 0));
    EXPECT_EQ(doc.GetImageMaskID(images[0]), mask);
    EXPECT_TRUE(doc.GetImageMaskID(images[1]).IsEmpty());
    EXPECT_EQ(doc.GetImageMaskID(images[2]), mask);
    EXPECT_TRUE(doc.GetImageBackgroundID(images[0]).IsEmpty());
    EXPECT_EQ(doc.GetImageBackgroundID(images[1]), background1);
    EXPECT_EQ(doc.GetImageBackgroundID(images[2]), background2);
    // Reading the link tables must not count as a change, or a job would ask to be saved just for
    // having been opened.
    EXPECT_FALSE(doc.IsModified());

    // Takes one of two mask links and both background links, which leaves counts of 1 and 0 for
    // the streams checked after the save.
    doc.ClearImageMask(images[0]);
    doc.ClearImageBackground(images[1]);
    doc.ClearImageBackground(images[2]);
    ASSERT_TRUE(doc.SaveDocument());
    ASSERT_TRUE(doc.CloseDocument());
    EXPECT_EQ(OleStream(path, QStringLiteral("@Masks/@List")), maskList);
    EXPECT_EQ(OleStream(path, QStringLiteral("@Masks/@Links")).left(8), LinksHead(1));
    // The whole stream is compared this time, so nothing may follow the head. A job that once had
    // links keeps an empty table, unlike the job above that never linked and has no such storage.
    EXPECT_EQ(OleStream(path, QStringLiteral("@Backgrounds/@Links")), LinksHead(0)) << "an emptied table is written empty";

    ASSERT_TRUE(doc.OpenDocument(path, 0));
    EXPECT_TRUE(doc.GetImageMaskID(images[0]).IsEmpty());
    EXPECT_EQ(doc.GetImageMaskID(images[2]), mask);
    EXPECT_TRUE(doc.GetImageBackgroundID(images[2]).IsEmpty());

    // Closing forgets the links of the job.
    ASSERT_TRUE(doc.CloseDocument());
    // The same document object takes another job. The old image id must find nothing, which shows
    // that the table was emptied and not carried over.
    EXPECT_TRUE(doc.NewDocument(m_folder + QStringLiteral("/Other.qwf"), 0, JobAttributes(), false));
    EXPECT_TRUE(doc.GetImageMaskID(images[2]).IsEmpty());
}

TEST_F(JobImageLinks, NewerLinkStreamsAreRefused)
{
    for (const LinkKind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        CTheDocument doc(kJobFileJobimagelinks);
        const QList<CObjectID> images = NewJob(doc, QStringLiteral("Newer-%1.qwf").arg(QLatin1String(kind.name)), 1);
        (doc.*kind.set)(images[0], CObjectID("X"));
        ASSERT_TRUE(doc.SaveDocument());
        const QString path = doc.GetPathName();
        ASSERT_TRUE(doc.CloseDocument());
        const QString stream = QString::fromLatin1(kind.storage) + QStringLiteral("/@Links");
        // Byte 1 is the high byte of the first schema word, so 00 01 becomes 00 02 and the version
        // rises from 0x0100 to 0x0200. The rest of the stream stays as it was saved.
        ASSERT_TRUE(ReplaceStream(path, stream, OleStream(path, stream).replace(1, 1, "\x02")));
        // A second document does the reading, so nothing the writing one still holds can hide the
        // refusal.
        CTheDocument reader(kJobFileJobimagelinks);
        try {
            reader.OpenDocument(path, OpenToWork);
            ADD_FAILURE() << "opened";
        } catch (const CMyException& e) {
            EXPECT_EQ(e.Error(), E_FILE_INVALID);
            EXPECT_EQ(e.Message(), kNewerJobimagelinks);
        }
        // A refused open must not leave a half-loaded job behind.
        EXPECT_FALSE(reader.IsOpen());
    }
}

TEST_F(JobImageLinks, DuplicateTakesOnlyTheLinksItsSourceHasSwitchedOn)
{
    struct Case {
        const char* name;
        bool maskOn;
        bool backgroundOn;
    };
    const Case cases[] = {{"neither", false, false}, {"mask", true, false}, {"background", false, true}, {"both", true, true}};
    CTheDocument doc(kJobFileJobimagelinks);
    const QList<CObjectID> images = NewJob(doc, QStringLiteral("Duplicate.qwf"), 1);
    const CObjectID mask("M"), background("B");
    // The links are set once and stay for all cases; just the switches change. The copies pile up
    // in the job, but a case looks at its own copy and the source alone.
    doc.SetImageMaskID(images[0], mask);
    doc.SetImageBackgroundID(images[0], background);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both switches are set in every case, because the value from the case before would
        // otherwise still stand.
        doc.SetImageMaskOn(images[0], c.maskOn);
        doc.SetImageBackgroundOn(images[0], c.backgroundOn);
        const CObjectID copy = doc.DuplicateImage(images[0]);
        ASSERT_FALSE(copy.IsEmpty());
        EXPECT_EQ(doc.IsImageMaskOn(copy), c.maskOn);
        EXPECT_EQ(doc.IsImageBackgroundOn(copy), c.backgroundOn);
        // A link whose switch is off is left out of the copy: in the case "mask" the copy has M
        // and an empty background id, while the source keeps both.
        EXPECT_EQ(doc.GetImageMaskID(copy), c.maskOn ? mask : CObjectID());
        EXPECT_EQ(doc.GetImageBackgroundID(copy), c.backgroundOn ? background : CObjectID());
        EXPECT_EQ(doc.GetImageMaskID(images[0]), mask) << "the source keeps its links";
        EXPECT_EQ(doc.GetImageBackgroundID(images[0]), background);
    }
}

TEST_F(JobImageLinks, DeletedImagesTakeTheirLinksAlong)
{
    CTheDocument doc(kJobFileJobimagelinks);
    const QList<CObjectID> images = NewJob(doc, QStringLiteral("Delete.qwf"), 4);
    // All four images share one mask and one background, so a deletion that went by the mask's id
    // instead of the image's would also strip the survivor.
    for (const CObjectID& image : images) {
        doc.SetImageMaskID(image, CObjectID("M"));
        doc.SetImageBackgroundID(image, CObjectID("B"));
    }
    // Covers the single and the list deletion. Both go by id, so the renumbering after the first
    // doesn't disturb the second.
    doc.DeleteImage(images[1]);
    doc.DeleteImages({images[0], images[3]});
    for (int i : {0, 1, 3}) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(doc.GetImageMaskID(images[i]).IsEmpty());
        EXPECT_TRUE(doc.GetImageBackgroundID(images[i]).IsEmpty());
    }
    EXPECT_EQ(doc.GetImageMaskID(images[2]), CObjectID("M"));
    ASSERT_TRUE(doc.SaveDocument());
    const QString path = doc.GetPathName();
    // Four links less three deleted images leaves one in either table. This checks the file, where
    // a leftover link wouldn't show through the getters above.
    EXPECT_EQ(OleStream(path, QStringLiteral("@Masks/@Links")).left(8), LinksHead(1));
    EXPECT_EQ(OleStream(path, QStringLiteral("@Backgrounds/@Links")).left(8), LinksHead(1));
    Reopen(doc);
    EXPECT_EQ(doc.GetImageMaskID(images[2]), CObjectID("M"));
    EXPECT_EQ(doc.GetImageBackgroundID(images[2]), CObjectID("B"));
}

TEST_F(JobImageLinks, SetImageMaskRelinksTheFilesOfAKnownImageOnly)
{
    CTheDocument doc(kJobFileJobimagelinks);
    const QList<CObjectID> images = NewJob(doc, QStringLiteral("Relink.qwf"), 2);
    EventsJobimagelinks events;
    doc.Advise(&events);

    // An unknown image is answered with false here, not with an exception as in the calls that set
    // a link id.
    EXPECT_FALSE(doc.SetImageMask(CObjectID("stranger"), QStringLiteral("x.jpg"), nullptr));
    EXPECT_FALSE(doc.IsModified());

    // The mask's file is passed by address, so null can mean that no mask was given, as the later
    // call with nullptr shows.
    const QString mask = QStringLiteral("C:\\Shoot\\masks\\other_mask.png");
    // Nothing here creates these files; the call records the names and succeeds all the same.
    EXPECT_TRUE(doc.SetImageMask(images[0], QStringLiteral("C:\\Shoot\\other.jpg"), &mask));
    EXPECT_EQ(doc.GetImageFile(images[0]), QStringLiteral("C:\\Shoot\\other.jpg"));
    EXPECT_EQ(doc.GetImageRecord(images[0]).maskFile, mask);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(events.count, 0) << "relinking raises nothing";
    // The search ignores case, as OTHER.JPG finds other.jpg. The next check makes sure that the
    // old name was taken out of the index.
    EXPECT_EQ(doc.FindImageByName(QStringLiteral("OTHER.JPG"), -2), CObjectIDList{images[0]}) << "the name index follows the new file";
    EXPECT_TRUE(doc.FindImageByName(QStringLiteral("img_0001.jpg"), -2).isEmpty());
    EXPECT_EQ(doc.GetImageIndex(images[0]), 1) << "the image keeps its place";

    // Without a mask file the image keeps the one it has.
    EXPECT_TRUE(doc.SetImageMask(images[0], QStringLiteral("C:\\Shoot\\third.jpg"), nullptr));
    EXPECT_EQ(doc.GetImageRecord(images[0]).maskFile, mask);
    doc.Unadvise(&events);

    // A moved original is found under its new name only.
    doc.RelinkImageFile(images[1], QStringLiteral("C:\\Moved\\second.jpg"));
    EXPECT_EQ(doc.FindImageByName(QStringLiteral("second.jpg"), -2), CObjectIDList{images[1]});
    EXPECT_TRUE(doc.FindImageByName(QStringLiteral("img_0002.jpg"), -2).isEmpty());

    ASSERT_TRUE(doc.SaveDocument());
    Reopen(doc);
    EXPECT_EQ(doc.GetImageFile(images[0]), QStringLiteral("C:\\Shoot\\third.jpg"));
    EXPECT_EQ(doc.GetImageRecord(images[0]).maskFile, mask);
    // Relinking must not reorder the images, in the file as little as in memory.
    EXPECT_EQ(doc.GetImages(-2), CObjectIDList(images));
}

// The job file's answer to removing images without a thumbnail: the rows of the match table
// that carry neither an image nor a match go.
TEST_F(JobImageLinks, RemovingBlankRowsDropsOnlyEmptyMatchEntries)
{
    CTheDocument doc(kJobFileJobimagelinks);
    const QList<CObjectID> images = NewJob(doc, QStringLiteral("Blanks.qwf"), 2);
    const CObjectID subject = doc.CreateSubject(CObjectID(), QString(), CDetailsValues(), QString());
    // Leaves row 1 with an image but no match and row 2 with both, so the removal has both kinds
    // of row to spare.
    doc.MatchImageToSubject(2, subject);
    // Two rows without an image: one stays matched, one is emptied.
    doc.MatchImagesToSubject(CObjectID(), subject);
    doc.MatchImagesToSubject(CObjectID(), subject);
    const CObjectIDList keys = doc.GetMatchTableKeys();
    // One row for each of the two images and one for each match made without an image, in that
    // order: keys[2] and keys[3] have no image.
    ASSERT_EQ(keys.size(), 4);
    // Empties the row but leaves it in the table; RemoveBlankMatches has to take it away. The save
    // that follows clears the modified flag for the check below.
    doc.UnmatchImage(keys[3]);
    ASSERT_TRUE(doc.SaveDocument());

    EventsJobimagelinks events;
    doc.Advise(&events);
    doc.RemoveBlankMatches();
    // Just keys[3] lacks both image and match. Rows 1 to 3 keep their keys and their order.
    EXPECT_EQ(events.removed, CObjectIDList{keys[3]});
    EXPECT_EQ(doc.GetMatchTableKeys(), (CObjectIDList{keys[0], keys[1], keys[2]}));
    EXPECT_TRUE(doc.IsModified());

    ASSERT_TRUE(doc.SaveDocument());
    events.removed.clear();
    // A second run finds no blank row. It must raise no removal and leave the freshly saved job
    // unmodified.
    doc.RemoveBlankMatches();
    EXPECT_TRUE(events.removed.isEmpty());
    EXPECT_FALSE(doc.IsModified()) << "nothing removed, nothing changed";
    doc.Unadvise(&events);
    EXPECT_EQ(doc.GetMatchTableKey(images[1]), keys[1]);
}

} // namespace

// A deleted image leaves its places on the groups while it is still in the job, between the
// removal's two events, and the groups keep the other places across a save.
TEST_F(JobImageLinks, DeletedImagesLeaveTheirGroupPlacesBeforeTheyGo)
{
    CTheDocument doc(kJobFileJobimagelinks);
    const QList<CObjectID> images = NewJob(doc, QStringLiteral("Groups.qwf"), 3);
    const CObjectID folder = doc.CreateFolder(CObjectID(), QStringLiteral("Room"), CDetailsValues(), QString());
    const auto place = [](const CObjectID& image) { return CGroupImage{image, QStringLiteral("p"), CObjectID()}; };
    // Three places for two images: images[1] stands first and last, images[0] between them.
    // Deleting images[1] must therefore take two places at once.
    const CObjectID group = doc.AddGroup(folder, CGroupHeader{QStringLiteral("G"), QString(), 1}, CGroupRecord(), CGroupCopies(),
                                         {place(images[1]), place(images[0]), place(images[1])});
    struct Order : EventSink {
        // Lets the sink ask the job for its image count in the middle of a deletion. It has to be
        // set before Advise, as the group branch of OnEvent uses it unchecked.
        CTheDocument* doc = nullptr;
        QStringList steps;
        void OnEvent(EventSource*, Event* e) override
        {
            // Each of the three kinds writes one line, so the list shows their order as well as
            // their number; other events are passed over.
            if (auto* removing = dynamic_cast<ImageRemovingEvent*>(e))
                steps << QStringLiteral("removing %1").arg(removing->GetNumber());
            else if (auto* removed = dynamic_cast<ImageRemovedEvent*>(e))
                steps << QStringLiteral("removed %1").arg(removed->GetNumber());
            else if (auto* placed = dynamic_cast<GroupImagesChangedEvent*>(e))
                steps << QStringLiteral("group %1 of %2 images").arg(placed->GetImages().size()).arg(doc->GetImageCount(ImageTypeIndividual));
        }
    } order;
    order.doc = &doc;
    doc.Advise(&order);
    doc.DeleteImage(images[1]);
    doc.Unadvise(&order);
    // Both places go in one group event that leaves one place. The count of 3 in that line shows
    // that the image is still in the job at that moment; its removal is reported last.
    EXPECT_EQ(order.steps, (QStringList{"removing 2", "group 1 of 3 images", "removed 2"}));
    ASSERT_EQ(doc.GetGroupImages(group).size(), 1);
    EXPECT_EQ(doc.GetGroupImages(group)[0].ImageID, images[0]);
    // The deleted image's id must not lead back to the group any more.
    EXPECT_TRUE(doc.GetImageGroups(images[1]).isEmpty());
    ASSERT_TRUE(doc.SaveDocument());
    Reopen(doc);
    ASSERT_EQ(doc.GetGroupImages(group).size(), 1);
    EXPECT_EQ(doc.GetGroupImages(group)[0].ImageID, images[0]);
    EXPECT_EQ(doc.GetGroupImages(group)[0].Description, QStringLiteral("p"));
    EXPECT_EQ(doc.GetImageGroups(images[0]), CObjectIDList{group});
}
