// Job files of the older images-only layout: on opening, every individual image not matched to a
// subject gets one, and a job that no program writing usage records saved is refused.
#include "document/documentevents.h"
#include "document/fieldtexts.h"
#include "document/imageimport.h"
#include "document/packpagerecord.h"
#include "document/queuelist.h"
#include "document/queues.h"
#include "document/qwf/streamarchive.h"
#include "document/thedocument.h"
#include "model/imagesrecord.h"
#include "model/recordio.h"
#include "platform/com/bstr.h"
#include "platform/storage/storage.h"
#include "tests/document/jobfiletestutil.h"
#include "zorimage/engine.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace jobfiletest;

namespace {

// Builds job files on disk with the document class itself, gives them the older layout by saving
// them without subject fields, and opens them again to check what opening makes of them. SavedJob
// supplies the starting file of each test, and WriteLegacyQueue can add an older queue to it
// through the storage interface. Bracket listens to a document while it opens and notes how the
// change events nest. Storage is opened exclusively, so a document is closed, or a storage pointer
// released, before the same file is opened again.
constexpr int kJobFileJobupgrade = 2;

class JobUpgrade : public ::testing::Test {
protected:
    // Runs once, before the first test, so the engine's classes are registered before any picture
    // is imported.
    static void SetUpTestSuite() { zorImage::RegisterEngineClasses(); }
    void SetUp() override { m_folder = PrepareJobFileFolder(); }

    // A saved job of two images, the first matched to a subject; subject fields as given.
    QString SavedJob(const char* name, bool subjectFields, CObjectID* matched, CObjectIDList* images = nullptr)
    {
        CTheDocument doc(kJobFileJobupgrade);
        const QString path = m_folder + QLatin1Char('/') + QString::fromLatin1(name);
        // The checks in this method are EXPECT ones because an ASSERT returns without a value,
        // which a method returning QString cannot do.
        EXPECT_TRUE(doc.NewDocument(path, 0, JobAttributes(), false));
        const CObjectID subject = doc.CreateSubject(CObjectID(), QString(), CDetailsValues(), QStringLiteral("S1"));
        // Numbers start at 1, giving pupil1.jpg and pupil2.jpg with red values 10 and 20, so the
        // two pictures differ in content as well as in name.
        for (int n = 1; n <= 2; ++n) {
            QImage picture(40, 30, QImage::Format_RGB32);
            picture.fill(QColor(10 * n, 80, 120));
            const QString file = m_folder + QStringLiteral("/pupil%1.jpg").arg(n);
            EXPECT_TRUE(picture.save(file, "JPG"));
            ImportImageFile(doc, file, false, n);
        }
        // Image 2 stays unmatched, which leaves the conversion exactly one subject to make.
        doc.MatchImageToSubject(1, subject);
        // Taken while the document is still open, for callers that write records pointing at these
        // images.
        if (images)
            *images = doc.GetImages(ImageTypeIndividual);
        // The empty field list is what marks the job as older on the next opening. It has to be
        // set before the save, or the file would keep its subject fields and open unconverted.
        if (!subjectFields)
            doc.SetItemDetailFields(CDetailsFields());
        EXPECT_TRUE(doc.SaveDocument());
        EXPECT_TRUE(doc.CloseDocument());
        *matched = subject;
        return path;
    }

    QString m_folder;
};

// Notes the begin and end events of the three kinds of multiple change as opening and closing
// marks, so that comparing one list checks both their presence and their nesting. Other events
// leave the list alone.
struct Bracket : EventSink {
    void OnEvent(EventSource*, Event* e) override
    {
        if (dynamic_cast<ItemMultipleBeginEvent*>(e))
            names << QStringLiteral("items{");
        else if (dynamic_cast<ImageMultipleBeginEvent*>(e))
            names << QStringLiteral("images{");
        else if (dynamic_cast<MatchMultipleBeginEvent*>(e))
            names << QStringLiteral("matches{");
        else if (dynamic_cast<MatchMultipleEndEvent*>(e))
            names << QStringLiteral("}matches");
        else if (dynamic_cast<ImageMultipleEndEvent*>(e))
            names << QStringLiteral("}images");
        else if (dynamic_cast<ItemMultipleEndEvent*>(e))
            names << QStringLiteral("}items");
    }
    QStringList names;
};

} // namespace

TEST_F(JobUpgrade, AJobWithoutSubjectFieldsGetsASubjectForEveryUnmatchedImage)
{
    CObjectID matched;
    const QString path = SavedJob("Older.qwf", false, &matched);

    CTheDocument doc(kJobFileJobupgrade);
    Bracket events;
    // Registered before opening, because the conversion runs, and sends its events, inside
    // OpenDocument.
    doc.Advise(&events);
    ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
    EXPECT_TRUE(doc.WasConverted());
    // Items enclose images, which enclose matches. Comparing the whole list also rules out a
    // second round of brackets.
    EXPECT_EQ((QStringList{"items{", "images{", "matches{", "}matches", "}images", "}items"}), events.names);

    const CDetailsSetup setup = doc.GetDetailFields();
    EXPECT_EQ(setup.imageFields.GetCount(), setup.itemFields.GetCount()) << "the subjects take the images' fields";
    const CObjectIDList images = doc.GetImages(ImageTypeIndividual);
    ASSERT_EQ(2, images.size());
    const CObjectID first = doc.GetMatchSubject(doc.GetMatchTableKey(images[0]));
    const CObjectID second = doc.GetMatchSubject(doc.GetMatchTableKey(images[1]));
    EXPECT_EQ(matched, first) << "an image already matched keeps its subject";
    // An empty id here would make the detail lookup below meaningless, so the test stops.
    ASSERT_FALSE(second.IsEmpty());
    EXPECT_NE(matched, second);
    EXPECT_EQ(2, doc.GetSubjects().size());
    const CObjectID idField = FindIdField(setup.itemFields);
    // The value is checked only when the copied fields include an id field. The made subject then
    // takes its id from the image's file name without the extension, pupil2.jpg giving pupil2.
    if (!idField.IsEmpty()) {
        const VARIANT& id = doc.GetSubjectDetails(second).GetValue(idField);
        ASSERT_EQ(VT_BSTR, id.vt);
        EXPECT_EQ(QStringLiteral("pupil2"), BstrToQString(id.bstrVal));
    }

    // Saved in the new layout, it opens as it is.
    ASSERT_TRUE(doc.SaveDocument());
    ASSERT_TRUE(doc.CloseDocument());
    CTheDocument again(kJobFileJobupgrade);
    ASSERT_TRUE(again.OpenDocument(path, OpenToWork));
    // Two subjects as before: opening the converted file again adds none.
    EXPECT_EQ(2, again.GetSubjects().size());
}

TEST_F(JobUpgrade, SubjectFieldsMeanTheJobIsCurrentAndANeverSavedOlderJobIsRefused)
{
    CObjectID matched;
    const QString current = SavedJob("Current.qwf", true, &matched);
    CTheDocument doc(kJobFileJobupgrade);
    ASSERT_TRUE(doc.OpenDocument(current, OpenToWork));
    EXPECT_FALSE(doc.WasConverted());
    // Image 2 has no subject here either, but a current job is left as it is, so only the subject
    // made by SavedJob counts.
    EXPECT_EQ(1, doc.GetSubjects().size());
    ASSERT_TRUE(doc.CloseDocument());

    const QString older = SavedJob("Remote.qwf", false, &matched);
    {
        // The inner block releases the exclusive storage before the document below opens the same
        // file.
        ComPtr<IStorage> root;
        ASSERT_TRUE(SUCCEEDED(StgOpenStorage(older, nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, root.ReleaseAndGetAddressOf())));
        // With this element gone the file looks saved by a program that writes no usage records.
        // Together with the missing subject fields that turns the conversion into a refusal.
        ASSERT_TRUE(SUCCEEDED(root->DestroyElement(QStringLiteral("@Usage"))));
        ASSERT_TRUE(SUCCEEDED(root->Commit(STGC_DEFAULT)));
    }
    // Has to exist before the opening in order to collect its message.
    MessageLog messages;
    CTheDocument refused(kJobFileJobupgrade);
    EXPECT_FALSE(refused.OpenDocument(older, OpenToWork));
    EXPECT_FALSE(refused.IsOpen());
    EXPECT_EQ((QStringList{QStringLiteral("Cannot open job file. Source (remote) application must update to a more recent "
                                          "version and send the file again.")}),
              messages.Texts());
}

namespace {

// Writes the "#Packs+" storage of the images-only layout: one queue whose pages show images and
// carry an owner text each.
void WriteLegacyQueue(const QString& path, const std::vector<std::pair<CObjectID, QString>>& pages)
{
    ComPtr<IStorage> root;
    ASSERT_TRUE(SUCCEEDED(StgOpenStorage(path, nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, root.ReleaseAndGetAddressOf())));
    ComPtr<IStorage> packs;
    // The create flag replaces a storage of this name if the saved job already has one.
    ASSERT_TRUE(SUCCEEDED(root->CreateStorage(QStringLiteral("#Packs+"), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                              packs.ReleaseAndGetAddressOf())));
    const CObjectID queue(QStringLiteral("LQ"));
    CQueues queues;
    queues.Add(CQueues::Queue{queue, QStringLiteral("Legacy"), CObjectID()});
    auto stream = [&](const QString& name) {
        ComPtr<IStream> created;
        EXPECT_TRUE(SUCCEEDED(packs->CreateStream(name, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                                  created.ReleaseAndGetAddressOf())));
        return created;
    };
    {
        // The order of these writes is the stream's layout; moving one shifts everything read
        // after it.
        StreamOut out(stream(QStringLiteral("@List")).Get());
        out.WriteSchema(0x0100);
        recordio::WriteByte(out, 0);
        WriteArchiveObjectID(out, queue);
        WriteArchiveQueues(out, queues);
        out.Commit();
    }
    CQueueList list;
    int n = 0;
    for (const auto& page : pages) {
        // The page shows an image, as in the older layout, and the owner text is stored as the id
        // of a miscellaneous object.
        CPackPageRecord record(CPackPageRecord::ObjectPack, queue, CTypedObjectID(OT_IMAGE, page.first), CTypedKeyList(),
                               QList<CTypedObjectID>(), CTypedObjectID(OT_MISC, CObjectID(page.second)), 1);
        // Counted up before use, so the pages are P1 and P2 in the order given.
        record.PageID = CObjectID(QStringLiteral("P%1").arg(++n));
        record.Layout = QStringLiteral("Plain");
        list.Add(record);
    }
    {
        // The stream's name is a dash followed by the queue's id, LQ, so the two must change
        // together.
        StreamOut out(stream(QStringLiteral("-LQ")).Get());
        QueueArchive ar(out, queue, OT_IMAGE);
        ar.WriteSchema(0x0100);
        WriteArchiveQueueList(ar, list);
        out.Commit();
    }
    // Inner storage first, then the root: in transacted storage a nested commit reaches only its
    // parent, and the root's commit carries it into the file.
    ASSERT_TRUE(SUCCEEDED(packs->Commit(STGC_DEFAULT)));
    ASSERT_TRUE(SUCCEEDED(root->Commit(STGC_DEFAULT)));
}

} // namespace

TEST_F(JobUpgrade, OlderQueuePagesMoveFromTheirImagesToTheSubjectsAndKeepTheirOwnerTexts)
{
    CObjectID matched;
    CObjectIDList images;
    const QString path = SavedJob("Packs.qwf", false, &matched, &images);
    ASSERT_EQ(2, images.size());
    WriteLegacyQueue(path, {{images[0], QStringLiteral("Smith")}, {images[1], QStringLiteral("Jones")}});

    CTheDocument doc(kJobFileJobupgrade);
    ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
    EXPECT_TRUE(doc.WasConverted());
    const CObjectID made = doc.GetMatchSubject(doc.GetMatchTableKey(images[1]));
    ASSERT_FALSE(made.IsEmpty());
    const CObjectIDList pages = doc.GetQueuePages(CObjectID(QStringLiteral("LQ")));
    ASSERT_EQ(2, pages.size());
    // Pages are expected in their old order: the first image leads to the subject it already had,
    // the second to the one made on opening.
    const std::pair<CObjectID, QString> expected[] = {{matched, QStringLiteral("Smith")}, {made, QStringLiteral("Jones")}};
    for (int i = 0; i < 2; ++i) {
        CPackPageRecord record;
        doc.GetPackPage(pages[i], record);
        EXPECT_EQ(record.PageObject, CTypedObjectID(OT_SUBJECT, expected[i].first)) << "page " << i;
        EXPECT_EQ(record.Owner, CTypedObjectID(OT_MISC, CObjectID(expected[i].second))) << "page " << i;
    }
    // The page can also be found by its new subject, and only once.
    EXPECT_EQ(1, doc.FindQueuePagesOfObject(CObjectID(QStringLiteral("LQ")), CTypedObjectID(OT_SUBJECT, made), CTypedObjectID()).size());
}
