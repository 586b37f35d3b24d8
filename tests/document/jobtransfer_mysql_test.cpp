// A job file carried into the job database and written back out as a job file, compared record
// by record; a job file merged twice into a database job; a merge into a database job that fails
// midway leaving the job as it was; the export of a database job refused where the file cannot be
// written.
#include "tests/sql/mysqltestenv.h"
#include "tests/support/bothbackendstest.h"

#include "document/createdocument.h"
#include "document/imagebitmaps.h"
#include "document/imagesource.h"
#include "document/mergecontext.h"
#include "document/packpagerecord.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "model/customers.h"
#include "model/offer.h"
#include "model/orderrecords.h"
#include "platform/registry/profile.h"
#include "platform/ui/messagebox.h"
#include "zorimage/engine.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>


namespace {

// A plain one-colour picture. Facts compares the width and height and not the colour, so pictures
// that must be told apart need different sizes.
ComPtr<zorImage::IBitmap> Picture(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return BitmapFromQImage(image);
}

// Climbs from the folder to its root and puts each name in front, so the outermost folder comes
// first: Room 4 inside School gives "School/Room 4". An empty id gives an empty text, which is how
// a record without a folder reads.
QString FolderPath(const CTheDocument& doc, CObjectID folder)
{
    QStringList names;
    // The guard ends the climb after 64 steps, so a folder chain that loops back on itself gives a
    // long path and a failed comparison instead of a test that hangs.
    for (int guard = 0; !folder.IsEmpty() && guard < 64; ++guard) {
        names.prepend(doc.GetFolderName(folder));
        folder = doc.GetFolderParent(folder);
    }
    return names.join(QLatin1Char('/'));
}

// QString::arg writes a floating-point number with six significant digits, so tiny rounding from
// storing a crop in another form does not count as a difference.
QString Crop(const CropScale& crop)
{
    return QStringLiteral("%1,%2,%3").arg(crop.x).arg(crop.y).arg(crop.scale);
}

// Every record the round trip must keep, as texts free of the ids each back end gives.
QStringList Facts(CTheDocument& doc)
{
    // Records are named by key, name or path and not by CObjectID, because an id from one back end
    // means nothing in the other. A new kind of record is covered by the round trip once it adds
    // its lines here.
    QStringList facts;
    for (const CObjectID& folder : doc.GetFolders())
        facts << QStringLiteral("folder %1 key %2").arg(FolderPath(doc, folder), doc.GetFolderKey(folder));
    for (const CObjectID& subject : doc.GetSubjects())
        facts << QStringLiteral("subject %1 in %2").arg(doc.GetSubjectKey(subject), FolderPath(doc, doc.GetSubjectHomeFolder(subject)));
    for (const CObjectID& family : doc.GetFamilies()) {
        QStringList members;
        // Kept in a local so that the members live as long as the loops that walk them.
        const CFamilyMembers all = doc.GetFamilyMembers(family);
        for (const auto& entry : all.Families()) {
            for (const auto& member : entry.second)
                members << doc.GetSubjectKey(member.first) + QLatin1Char('@') + member.second.SortOrder;
        }
        // Sorted because the order in which the members are walked is not what is compared; each
        // member's own SortOrder is in its text after the @.
        members.sort();
        // The arg overload with several texts fills all markers in one pass, so a percent sign
        // inside a family name is not taken for a marker.
        facts << QStringLiteral("family %1 key %2 of %3 members %4")
                     .arg(doc.GetFamilyName(family), doc.GetFamilyKey(family),
                          doc.GetFamilySetName(doc.GetFamilySetOfFamily(family)), members.join(QLatin1Char(',')));
    }
    // The index starts again at 0 for each type and goes into the text, so an image that changes
    // its place among those of its type shows as a difference even though the facts are sorted at
    // the end.
    for (const int type : {ImageTypeIndividual, ImageTypeGroup}) {
        int index = 0;
        for (const CObjectID& image : doc.GetImages(type)) {
            // Stays "none" for an image without a match, and also for one matched to an object of
            // a kind not handled below.
            QString match = QStringLiteral("none");
            const CTypedObjectID object = doc.GetImageMatchObject(image);
            if (object.type == OT_SUBJECT)
                match = QStringLiteral("subject ") + doc.GetSubjectKey(object.key);
            else if (object.type == OT_FOLDER)
                match = QStringLiteral("folder ") + FolderPath(doc, object.key);
            else if (object.type == OT_FAMILY)
                match = QStringLiteral("family ") + doc.GetFamilyName(object.key);
            // The match entry's id is empty when the image has no entry, so the lock is asked
            // about further down just for an entry that exists.
            const CObjectID entry = doc.GetMatchTableKey(image);
            // Asked of the matched subject or folder, by comparing its primary image with this
            // one. For a family match or no match it stays false.
            bool primary = false;
            if (object.type == OT_SUBJECT)
                primary = doc.GetSubjectPrimaryImage(object.key) == image;
            else if (object.type == OT_FOLDER)
                primary = doc.GetFolderPrimaryImage(object.key) == image;
            const bool locked = !entry.IsEmpty() && doc.IsMatchLocked(entry);
            // The size is taken from the decoded picture itself, so the fact shows that the bitmap
            // came through and not merely its record.
            const QSize size = BitmapToQImage(doc.GetOriginalImage(image).Get()).size();
            // A named local, so that begin and end further down belong to the same set.
            const TextSet poses = doc.GetImagePose(image);
            // Each arg call fills the lowest marker still left, so the calls must stay in the
            // order of the numbers. Qt reads up to two digits after the percent sign, which makes
            // %10 the tenth marker.
            facts << QStringLiteral("image %1 #%2 crop %3 rotate %4 match %5 primary %6 locked %7 size %8x%9 poses %10")
                         .arg(type)
                         .arg(index++)
                         .arg(Crop(doc.GetImageViewCombined(image, CObjectID())))
                         .arg(doc.GetImageRotate(image))
                         .arg(match)
                         .arg(primary)
                         .arg(locked)
                         .arg(size.width())
                         .arg(size.height())
                         .arg(QStringList(poses.begin(), poses.end()).join(QLatin1Char(',')));
        }
    }
    // Items keep the order the record has them in. An order ORD-1 of customer C1 with two copies
    // of package A reads "order ORD-1 customer C1 items A:2".
    for (const CObjectID& order : doc.GetOrders()) {
        COrderRecord record;
        doc.GetOrder(order, record);
        QStringList items;
        for (const COrderItemRecord& item : record.Items)
            items << item.PackageCode + QLatin1Char(':') + QString::number(item.Copies);
        facts << QStringLiteral("order %1 customer %2 items %3").arg(record.OrderKey, record.CustomerKey, items.join(QLatin1Char(',')));
    }
    // The layouts are joined in the order of the pages and not sorted, so a queue whose pages come
    // back in another order counts as changed.
    for (const CObjectID& queue : doc.GetPackQueues()) {
        QStringList layouts;
        for (const CObjectID& page : doc.GetQueuePages(queue)) {
            CPackPageRecord record;
            doc.GetPackPage(page, record);
            layouts << record.Layout;
        }
        facts << QStringLiteral("queue %1 pages %2").arg(doc.GetPackQueueDescription(queue), layouts.join(QLatin1Char(',')));
    }
    // The two back ends may list the same records in different orders; sorting leaves just the
    // content to compare.
    facts.sort();
    return facts;
}

// One fact a line, so that a difference reads as text.
std::string Lines(const QStringList& facts)
{
    return facts.join(QLatin1Char('\n')).toStdString();
}

// The tests share one path: NewJobFile makes an empty job file in the temporary folder,
// SavedSchool fills it through BuildSchool and saves it, and the test closes it before a database
// job merges it by its path.
class JobTransfer : public testenv::DatabaseJobTest {
protected:
    QString Path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    // A school job: folders, subjects, a family, matched and cropped images, an order, a queue.
    void BuildSchool(CTheDocument& a)
    {
        // Parents come before children throughout, since each call needs the id the earlier one
        // returned: school, then room, then the subjects and the family in it.
        const CObjectID school = a.CreateFolder(CObjectID(), QStringLiteral("School"), CDetailsValues(), QStringLiteral("S1"));
        const CObjectID room = a.CreateFolder(school, QStringLiteral("Room 4"), CDetailsValues(), QStringLiteral("R4"));
        const CObjectID ann = a.CreateSubject(room, QStringLiteral("ANN"), CDetailsValues(), QString());
        const CObjectID bob = a.CreateSubject(room, QStringLiteral("BOB"), CDetailsValues(), QString());
        const CObjectID set = a.CreateFamilySet(QStringLiteral("Families"), QStringLiteral("F1"));
        const CObjectID family = a.CreateFamily(set, room, QStringLiteral("Smith"), CDetailsValues(), QStringLiteral("FAM1"));
        a.AddFamilyMember(family, ann, QStringLiteral("1"));
        a.AddFamilyMember(family, bob, QStringLiteral("2"));
        // Widths of 60, 61 and 62 let the size in each image's fact tell the three apart.
        for (int i = 0; i < 3; ++i) {
            CImageSource data;
            data.bitmap = Picture(60 + i, 40, qRgb(40 * i, 90, 200));
            a.InsertImage(ImageTypeIndividual, data, -1);
        }
        CImageSource group;
        group.bitmap = Picture(90, 30, qRgb(1, 2, 3));
        a.InsertImage(ImageTypeGroup, group, -1);
        const CObjectIDList images = a.GetImages(ImageTypeIndividual);
        // The match calls name the images by number, 1 to 3, while the lines after them use the
        // ids in images, counted from 0. The matches have to come first, because the primary and
        // locked marks are set on match entries.
        a.MatchImageToSubject(1, ann);
        a.MatchImageToSubject(2, ann);
        a.MatchImageToFolder(3, room);
        a.SetMatchPrimary(a.GetMatchTableKey(images[1]), true);
        a.SetMatchLocked(a.GetMatchTableKey(images[0]), true);
        // A negative offset and three different values, so that a lost sign or swapped fields
        // would show in the crop text.
        a.SetImageCrop(images[0], CropScale(0.25, -0.1, 1.5));
        a.SetImageRotate(images[2], 180);
        a.SetImagePose(images[1], QStringLiteral("3"));
        CCustomer parent;
        parent.CustomerKey = QStringLiteral("C1");
        parent.Lastname = QStringLiteral("Smith");
        a.AddCustomer(parent);
        // The offer with package PK-A and the customer C1 are stored before the order that refers
        // to both by key.
        COfferRecord offer(QStringLiteral("OF-1"), QStringLiteral("SPRING"), QStringLiteral("Spring offer"), QString());
        COfferPackage package;
        package.PackageKey = QStringLiteral("PK-A");
        package.Code = QStringLiteral("A");
        package.Name = QStringLiteral("Pack A");
        offer.AddPackage(package);
        a.SaveOffer(offer, QString(), QString(), QString());
        COrderRecord order(OrderSourceOnline, 1, QDateTime(), QDate(), QStringLiteral("ORD-1"), QStringLiteral("C1"),
                           CTypedObjectID(OT_SUBJECT, ann));
        COrderItemRecord item;
        item.OrderItemKey = QStringLiteral("ORD-1-1");
        item.OrderKey = QStringLiteral("ORD-1");
        item.ObjectKind = OrderItemSubject;
        // Read back from the job instead of written out, so the item names the subject by whatever
        // key the job holds for it.
        item.ObjectKey = a.GetSubjectKey(ann);
        item.PackageCode = QStringLiteral("A");
        item.PackageKey = QStringLiteral("PK-A");
        item.Copies = 2;
        order.Items = {item};
        a.ImportOnlineOrder(order);
        // No queue is created here: the job must already have one by now, as first() needs a list
        // that is not empty.
        const CObjectID queue = a.GetPackQueues().first();
        CPackPageRecord page;
        page.QueueID = queue;
        page.Layout = QStringLiteral("8x10");
        a.AddToQueue(page);
    }
    // EXPECT and not ASSERT, because the fatal googletest macros need a function returning void. A
    // failure is recorded and the document is handed back all the same.
    DocumentPtr NewJobFile(const char* name)
    {
        DocumentPtr doc = MakeDocument(BackEndJobFile);
        EXPECT_TRUE(doc->NewDocument(Path(name), 0, JobAttributes(), false));
        return doc;
    }
    // Handed back still open so that a test can add to it. Whatever is added after this save needs
    // another SaveDocument before the file is closed and merged.
    DocumentPtr SavedSchool(const char* name)
    {
        DocumentPtr doc = NewJobFile(name);
        BuildSchool(*doc);
        EXPECT_TRUE(doc->SaveDocument());
        return doc;
    }
};

TEST_F(JobTransfer, AJobFileThroughTheDatabaseAndBackKeepsEveryRecord)
{
    // Declared outside the block because the school document is released at the block's end, while
    // its facts are needed for both comparisons below.
    QStringList before;
    {
        DocumentPtr school = SavedSchool("School.qwf");
        before = Facts(*school);
        ASSERT_TRUE(school->CloseDocument());
    }
    // BuildSchool gives 2 folders, 2 subjects, 1 family, 4 images, 1 order and 1 queue, 11 facts
    // in all. Without this check two empty lists would compare as equal.
    ASSERT_GE(before.size(), 11) << Lines(before);

    DocumentPtr database = MakeDocument(BackEndDatabase);
    ASSERT_TRUE(database->NewDocument(QStringLiteral("SQL:Round trip"), 0, {}, false));
    ASSERT_TRUE(database->MergeJob(Path("School.qwf"), MergeMode::Transfer, 0, 1, MergeImports{true, true}));
    // Read as another opening of the job would.
    database->Impl()->RefreshDocument();
    EXPECT_EQ(Lines(Facts(*database)), Lines(before));

    // All three flags are needed here, since Facts covers images and orders and an export leaves
    // out what is not asked for.
    ASSERT_TRUE(database->ExportToJobFile(Path("Back.qwf"), ExportImages | ExportOrders | ExportOffer));
    CTheDocument back(BackEndJobFile);
    ASSERT_TRUE(back.OpenDocument(Path("Back.qwf"), OpenReadOnly));
    EXPECT_EQ(Lines(Facts(back)), Lines(before));
    // Checked by itself because the job's own key is not among the facts.
    EXPECT_EQ(back.GetJobKey(), database->GetJobKey());
}

TEST_F(JobTransfer, MergingTwiceAddsNothingAndKeepsGroupAndQueueReferences)
{
    {
        DocumentPtr school = SavedSchool("School.qwf");
        // Counts on Room 4 being second in the list, after School; the folder path checked near
        // the end would show it if that changed.
        const CObjectID room = school->GetFolders().at(1);
        const CObjectID group =
            school->AddGroup(room, CGroupHeader{QStringLiteral("Room 4 group"), QString(), 0}, CGroupRecord(), CGroupCopies(), {});
        CPackPageRecord page;
        page.QueueID = school->GetPackQueues().first();
        // This page refers to a group and a folder by ids of the job file. The merge has to turn
        // both into the database job's ids, which the last loop checks.
        page.PackType = CPackPageRecord::Group;
        page.GroupPageID = group;
        page.PageObject = CTypedObjectID(OT_FOLDER, room);
        page.Layout = QStringLiteral("Group page");
        school->AddToQueue(page);
        ASSERT_TRUE(school->SaveDocument());
        ASSERT_TRUE(school->CloseDocument());
    }
    DocumentPtr database = MakeDocument(BackEndDatabase);
    ASSERT_TRUE(database->NewDocument(QStringLiteral("SQL:Twice"), 0, {}, false));
    ASSERT_TRUE(database->MergeJob(Path("School.qwf"), MergeMode::Merge, 0, 0, MergeImports()));
    // Taken after the first merge, so the comparison is between one merge and two, not between
    // file and database.
    const QStringList once = Facts(*database);
    // Groups have no line in Facts, so they are counted separately.
    const int groups = database->GetGroups().size();
    ASSERT_EQ(groups, 1);
    ASSERT_TRUE(database->MergeJob(Path("School.qwf"), MergeMode::Merge, 0, 0, MergeImports()));
    // Every record stays one, the queued pages too.
    EXPECT_EQ(Lines(Facts(*database)), Lines(once));
    int pages = 0;
    for (const CObjectID& queue : database->GetPackQueues())
        pages += database->GetQueuePages(queue).size();
    EXPECT_EQ(pages, 2) << "the pack page and the group page, each once";
    EXPECT_EQ(database->GetGroups().size(), groups);
    const CObjectID group = database->GetGroups().first();
    EXPECT_EQ(FolderPath(*database, database->GetGroupFolder(group)), QStringLiteral("School/Room 4"));
    // Every queued page still names an object the job has.
    for (const CObjectID& queue : database->GetPackQueues()) {
        for (const CObjectID& page : database->GetQueuePages(queue)) {
            CPackPageRecord record;
            database->GetPackPage(page, record);
            // Asked just of pages whose object is a folder, as the group page's is; the 8x10 page
            // was queued without an object.
            if (record.PageObject.type == OT_FOLDER) {
                EXPECT_TRUE(database->FolderExists(record.PageObject.key)) << record.Layout.toStdString();
            }
            if (record.PackType == CPackPageRecord::Group) {
                // The id must be that of the job's single group, so a page that still carried the
                // file's id would fail here.
                EXPECT_EQ(record.GroupPageID, group);
            }
        }
    }
}

// Into a database job families are found by key (or GID), never by name: a family of the same
// name with another key comes in beside the job's.
TEST_F(JobTransfer, AMergeJoinsAFamilyByItsKeyAndNotByItsName)
{
    {
        DocumentPtr file = NewJobFile("Families.qwf");
        file->CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Smith"), CDetailsValues(), QStringLiteral("FAM1"));
        file->CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Jones"), CDetailsValues(), QStringLiteral("J2"));
        ASSERT_TRUE(file->SaveDocument());
        ASSERT_TRUE(file->CloseDocument());
    }
    DocumentPtr database = MakeDocument(BackEndDatabase);
    ASSERT_TRUE(database->NewDocument(QStringLiteral("SQL:Families"), 0, {}, false));
    // Smith has the same key in the job and in the file, Jones has J1 here and J2 there. Two and
    // two families therefore end as three: the Smiths join and both Joneses stay.
    const CObjectID smith = database->CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Smith"), CDetailsValues(), QStringLiteral("FAM1"));
    const CObjectID jones = database->CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Jones"), CDetailsValues(), QStringLiteral("J1"));
    ASSERT_TRUE(database->MergeJob(Path("Families.qwf"), MergeMode::Merge, 0, 0, MergeImports()));
    QStringList families;
    for (const CObjectID& family : database->GetFamilies())
        families << database->GetFamilyName(family) + QLatin1Char('/') + database->GetFamilyKey(family);
    families.sort();
    EXPECT_EQ(families, (QStringList{"Jones/J1", "Jones/J2", "Smith/FAM1"}));
    // The ids from before the merge must still be valid, which shows that the job's own families
    // were kept and not replaced by the incoming ones.
    EXPECT_TRUE(database->FamilyExists(smith));
    EXPECT_TRUE(database->FamilyExists(jones));
}

TEST_F(JobTransfer, AMergeThatFailsMidwayLeavesTheDatabaseJobAsItWas)
{
    const QString file = Path("pose.jpg");
    {
        DocumentPtr school = SavedSchool("School.qwf");
        QImage picture(30, 20, QImage::Format_RGB32);
        picture.fill(Qt::green);
        // The picture has to be on disk while the linked image is inserted and the job saved. It
        // is removed only after the file is closed, so the merge is the first to miss it.
        ASSERT_TRUE(picture.save(file, "JPEG"));
        CImageSource linked;
        linked.bitmap = Picture(30, 20, qRgb(0, 255, 0));
        linked.file = file;
        linked.flags = CImageSource::Linked;
        school->InsertImage(ImageTypeIndividual, linked, -1);
        ASSERT_TRUE(school->SaveDocument());
        ASSERT_TRUE(school->CloseDocument());
        ASSERT_TRUE(QFile::remove(file));
    }
    DocumentPtr database = MakeDocument(BackEndDatabase);
    ASSERT_TRUE(database->NewDocument(QStringLiteral("SQL:Intact"), 0, {}, false));
    // Gives the job something of its own, so that "as it was" means more than empty and a rollback
    // that removed too much would show.
    database->CreateFolder(CObjectID(), QStringLiteral("Office"), CDetailsValues(), QString());
    const QStringList before = Facts(*database);
    // Counts in the tables themselves, because the document could look unchanged while rows of the
    // failed merge stayed behind.
    const auto rows = [&](const char* table) {
        return m_db->Query(QByteArray("SELECT COUNT(*) FROM ") + table)->GetSingleValue().ToInt();
    };
    const int folders = rows("Folders");
    const int subjects = rows("Subjects");
    const int images = rows("Images");

    QStringList boxes;
    {
        // Answers the message box with Abort and keeps its text. The block ends this responder
        // before the next one, which answers Ignore, is set up.
        ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT) {
            boxes << text;
            return IDABORT;
        });
        EXPECT_ANY_THROW(database->MergeJob(Path("School.qwf"), MergeMode::Merge, 0, 0, MergeImports()));
    }
    // Must be fatal: first() on the next line needs a list that is not empty.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().startsWith(QStringLiteral("Cannot find bitmap image file"))) << boxes.first().toStdString();
    // The folders, subjects and three images written before the missing picture are gone.
    EXPECT_EQ(rows("Folders"), folders);
    EXPECT_EQ(rows("Subjects"), subjects);
    EXPECT_EQ(rows("Images"), images);
    EXPECT_TRUE(database->IsOpen());
    EXPECT_EQ(Lines(Facts(*database)), Lines(before));

    // The same merge with Ignore goes through and the job works on.
    ScopedMessageBoxResponder responder([](const QString&, const QString&, UINT) { return IDIGNORE; });
    ASSERT_TRUE(database->MergeJob(Path("School.qwf"), MergeMode::Merge, 0, 0, MergeImports()));
    // The file has four individual images; the one whose picture is missing is left out and the
    // other three come in. The subjects grow by two, ANN and BOB.
    EXPECT_EQ(database->GetImages(ImageTypeIndividual).size(), 3);
    EXPECT_EQ(rows("Subjects"), subjects + 2);
}

TEST_F(JobTransfer, ExportWritesWhatItsCheckBoxesAskFor)
{
    {
        DocumentPtr school = SavedSchool("School.qwf");
        ASSERT_TRUE(school->CloseDocument());
    }
    DocumentPtr database = MakeDocument(BackEndDatabase);
    ASSERT_TRUE(database->NewDocument(QStringLiteral("SQL:Export"), 0, {}, false));
    ASSERT_TRUE(database->MergeJob(Path("School.qwf"), MergeMode::Transfer, 0, 1, MergeImports{true, true}));
    // Each case gives the export flags and what the written file must then hold. The 4 images are
    // the 3 individual ones and the group picture, added up below. The subjects and the job key
    // are expected in every case, even with no flag set.
    struct Case {
        const char* name;
        int contents;
        int images;
        int orders;
        bool offer;
    } cases[] = {
        {"nothing but the job's objects", 0, 0, 0, false},
        {"images", ExportImages, 4, 0, false},
        {"orders", ExportOrders, 0, 1, false},
        {"the offer", ExportOffer, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A file for each case, so that nothing from one export can be counted in the next.
        const QString path = Path(c.name) + QStringLiteral(".qwf");
        ASSERT_TRUE(database->ExportToJobFile(path, c.contents));
        CTheDocument file(BackEndJobFile);
        ASSERT_TRUE(file.OpenDocument(path, OpenReadOnly));
        EXPECT_EQ(file.GetJobKey(), database->GetJobKey());
        EXPECT_EQ(file.GetSubjects().size(), 2);
        EXPECT_EQ(file.GetImages(ImageTypeIndividual).size() + file.GetImages(ImageTypeGroup).size(), c.images);
        EXPECT_EQ(file.GetOrders().size(), c.orders);
        // Starts without an offer, so IsPresent afterwards tells whether GetOffer found one in the
        // file.
        COfferRecord offer;
        file.GetOffer(offer);
        EXPECT_EQ(offer.IsPresent(), c.offer);
    }
}

TEST_F(JobTransfer, ExportToAFileThatCannotBeWrittenAnswersFalse)
{
    DocumentPtr database = MakeDocument(BackEndDatabase);
    ASSERT_TRUE(database->NewDocument(QStringLiteral("SQL:Nowhere"), 0, {}, false));
    QStringList boxes;
    // Answers the box so that the test does not wait for a user, and counts it: the failure must
    // be told exactly once.
    ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT) {
        boxes << text;
        return IDOK;
    });
    // The folder in this path was not created, so the file cannot be opened for writing. The
    // export must report that by returning false, leave no file behind and keep the database job
    // open.
    EXPECT_FALSE(database->ExportToJobFile(Path("no such folder/Backup.qwf"), ExportImages | ExportOrders));
    EXPECT_EQ(boxes.size(), 1) << "the failure is told";
    EXPECT_FALSE(QFile::exists(Path("no such folder/Backup.qwf")));
    EXPECT_TRUE(database->IsOpen());
}

} // namespace
