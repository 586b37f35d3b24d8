// People and pictures in a job file through the document with the real back end: images with
// their renditions, subjects, families, folders and matches, saved and read back (also by a
// second process and by python3-olefile), renumbering, lookups, sorting and refusals.
#include "core/filenameparts.h"
#include "core/myexception.h"
#include "document/imagebitmaps.h"
#include "document/imageimport.h"
#include "document/imagesource.h"
#include "document/lookupsubjectquery.h"
#include "document/poses.h"
#include "document/qwf/documentqwf.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "document/workspaces.h"
#include "model/objectssort.h"
#include "tests/document/jobfiletestutil.h"
#include "tests/support/testenv.h"
#include "zorimage/engine.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>

using namespace jobfiletest;

namespace {

// Fills job files with images, subjects, families and folders, links them by matches, and checks
// what the document reports before and after saving. The central tool is a text description of the
// whole job: equal lists of lines mean that the job survived a round trip, a refused call or the
// reading by a second process. Picture sizes follow from the picture's number, so a rendition can
// be checked against its formula without keeping the source. The tests on order and numbering keep
// their own model of the expected state beside the document and compare the two after each step.
// The large job test starts this same program again and passes the job's path in an environment
// variable.
constexpr int kJobFileJobimages = 2;
constexpr int kImagesJobimages = 500;
constexpr int kSubjectsJobimages = 200;
constexpr int kFolders = 20;
constexpr int kFamilies = 150;
// Given to the job as its DraftSize and used again in ExpectedDraft. The two must agree, or the
// decoded drafts won't have the sizes the tests compute.
constexpr int kDraftBytesJobimages = 3600;
// Environment variable that carries the job's path to the child process. It is set for the child
// alone, so in an ordinary run the reopening test finds it missing and skips itself.
const char* const kReopenJob = "ORVANTA_PEOPLE_JOB";

// The id is what values are stored under; the name is what a sort key refers to. Text is the
// default type, and the integer field passes its own.
CDetailsField FieldJobimages(const char* id, const char* name, int type = DFT_TEXT)
{
    CDetailsField field;
    field.id = CObjectID(QString::fromLatin1(id));
    field.name = QString::fromLatin1(name);
    field.type = type;
    return field;
}

// The keys are field ids such as "L", not field names. The values go in as text, so a number field
// needs its value set separately, as the sorting test does.
CDetailsValues ValuesJobimages(std::initializer_list<std::pair<const char*, QString>> values)
{
    CDetailsValues out;
    for (const auto& value : values)
        out.SetValue(CObjectID(QString::fromLatin1(value.first)), Variant(value.second));
    return out;
}

// A small picture whose colour and size tell it apart from its neighbours.
QString WriteJpegJobimages(const QString& folder, int n)
{
    // The width repeats every 7 pictures and the height every 5, so a size comes back after 35.
    // Picture 8 is 61 by 43 with hue 296, which sets it apart from its neighbours in size and
    // colour.
    QImage image(60 + n % 7, 40 + n % 5, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((n * 37) % 360, 200, 80 + n % 150));
    // Four digits with leading zeros, as in img_0008.jpg, so the names sort in the order of the
    // numbers.
    const QString path = folder + QStringLiteral("/img_%1.jpg").arg(n, 4, 10, QLatin1Char('0'));
    EXPECT_TRUE(image.save(path, "JPG", 90));
    return path;
}

QSize ExpectedDraft(int n)
{
    // Repeats the size formula of WriteJpegJobimages, so a change to one has to be made in both.
    // The shrinking is done by the library function itself; the tests check that the stored draft
    // follows it.
    return ShrinkSizeToBudget(std::uint32_t(60 + n % 7), std::uint32_t(40 + n % 5), 3, kDraftBytesJobimages);
}

QString SubjectName(int s)
{
    // Three digits with leading zeros, Last007 before Last010, so that text order is number order
    // for the 200 subjects.
    return QStringLiteral("Last%1").arg(s, 3, 10, QLatin1Char('0'));
}

class JobImages : public ::testing::Test {
protected:
    static void SetUpTestSuite() { zorImage::RegisterEngineClasses(); }

    void SetUp() override
    {
        m_folder = PrepareJobFileFolder();
        // The import state belongs to the process, not to a document. The renumbering test leaves
        // insert mode switched on, and without this reset the next test would insert its images
        // instead of appending them.
        GetImagesImportState() = ImagesImportState();
    }

    void NewJob(CTheDocument& doc, const char* name)
    {
        // The draft budget is an attribute of the new job, so it has to be there before the first
        // image is imported and its draft made.
        JobAttributes attributes;
        attributes.insert(QStringLiteral("DraftSize"), kDraftBytesJobimages);
        ASSERT_TRUE(doc.NewDocument(m_folder + QLatin1Char('/') + QString::fromLatin1(name), 0, attributes, false));
        // The ids L, F and U are those ValuesJobimages is called with. The value under U is also
        // what the search by id value finds.
        CDetailsFields subjects;
        subjects.Add(FieldJobimages("L", "Lastname"));
        subjects.Add(FieldJobimages("F", "Firstname"));
        subjects.Add(FieldJobimages("U", "id"));
        doc.SetItemDetailFields(subjects);
        CDetailsFields families;
        families.Add(FieldJobimages("C", "Colour"));
        families.Add(FieldJobimages("N", "Size", DFT_INTEGER));
        doc.SetFamilyDetailFields(families);
    }

    QString m_folder;
};

QString VariantText(const Variant& value)
{
    // Gives an empty string for a value that is missing or isn't text, so reading bstrVal is
    // limited to variants that hold a string.
    return value.vt == VT_BSTR ? BstrToQString(value.bstrVal) : QString();
}

// Every record, link, match and primary image of the job as text lines.
QStringList DescribeJobimages(CTheDocument& doc)
{
    // Lines follow the order in which the document lists its objects, so a changed order shows up
    // as a difference just like a changed value does.
    QStringList lines;
    for (const CObjectID& image : doc.GetImages(-2)) {
        const CImageRecord record = doc.GetImageRecord(image);
        const CObjectID key = doc.GetMatchTableKey(image);
        // Held in a variable because begin and end must come from the same set; two calls to
        // GetImagePose would give iterators into two different temporaries.
        const TextSet poseSet = doc.GetImagePose(image);
        const QStringList poses(poseSet.begin(), poseSet.end());
        // The third word is the image's id, and the big job test splits the first line to find
        // that image's storage. Moving the id within this line would break that lookup.
        lines << QStringLiteral("image %1 %2 %3 %4 match %5 %6 %7")
                     .arg(record.number)
                     .arg(image.Text(), record.imageKey, GetFileNamePart(record.file))
                     .arg(doc.IsMatched(key) ? doc.GetMatchObject(key).key.Text() : QString())
                     .arg(doc.IsMatchPrimary(key))
                     .arg(poses.join(QLatin1Char(',')));
    }
    for (const CObjectID& folder : doc.GetFolders())
        lines << QStringLiteral("folder %1 %2 %3 parent %4 online %5/%6")
                     .arg(folder.Text(), doc.GetFolderName(folder), doc.GetFolderKey(folder), doc.GetFolderParent(folder).Text())
                     .arg(doc.GetFolderExcludeOnline(folder))
                     .arg(doc.GetFolderPresentOnline(folder));
    for (const CObjectID& subject : doc.GetSubjects()) {
        QStringList folders;
        for (const CObjectID& f : doc.GetSubjectFolders(subject))
            folders << f.Text();
        // The nine strings fill %1 to %9 in a single pass, so a percent sign inside a name isn't
        // taken for a marker. The image count then goes into %10.
        lines << QStringLiteral("subject %1 %2 %3 %4 label %5 id %6 home %7 in %8 primary %9 images %10")
                     .arg(subject.Text(), doc.GetSubjectKey(subject), doc.GetSubjectLastName(subject),
                          doc.GetSubjectFirstName(subject), doc.GetSubjectName(subject),
                          VariantText(doc.GetSubjectDetail(subject, CObjectID(QStringLiteral("U")))),
                          doc.GetSubjectHomeFolder(subject).Text(), folders.join(QLatin1Char(',')),
                          doc.GetSubjectPrimaryImage(subject).Text())
                     .arg(doc.GetSubjectImages(subject).size());
    }
    for (const CObjectID& family : doc.GetFamilies()) {
        QStringList members;
        // Kept in a variable for the loop below: a range-for over table.Families() on a temporary
        // could be left with a destroyed table.
        const CFamilyMembers table = doc.GetFamilyMembers(family);
        for (const auto& entry : table.Families())
            for (const auto& member : entry.second)
                members << member.first.Text();
        lines << QStringLiteral("family %1 %2 %3 colour %4 set %5 home %6 members %7")
                     .arg(family.Text(), doc.GetFamilyName(family), doc.GetFamilyKey(family),
                          VariantText(doc.GetFamilyDetail(family, CObjectID(QStringLiteral("C")))),
                          doc.GetFamilySetOfFamily(family).Text(), doc.GetFamilyFolder(family).Text(),
                          members.join(QLatin1Char(',')));
    }
    // The list is also written to a file joined by line feeds and split again in the second
    // process, so no value put into the job may contain a line feed.
    return lines;
}


// Builds the job of 500 images, 20 folders, 200 subjects and 150 families, matched.
QStringList BuildBigJob(CTheDocument& doc, const QString& pictures)
{
    QList<CObjectID> folders;
    // Folders 0 and 1 have no parent, and the others hang below them by parity: folder 5 goes
    // under folder 1, folder 6 under folder 0. The parents are made first, so folders[f % 2]
    // exists when it is read.
    for (int f = 0; f < kFolders; ++f)
        folders << doc.CreateFolder(f < 2 ? CObjectID() : folders[f % 2], QStringLiteral("Class %1").arg(f), CDetailsValues(),
                                    QString());
    // Two different folders get one of the online settings each, so mixing up the two when saving
    // would change both lines of the description.
    doc.SetFolderExcludeOnline(folders[3], 0x103);
    doc.SetFolderPresentOnline(folders[4], 2);
    QList<CObjectID> subjects;
    // Spreads 200 subjects over 20 folders, ten to a folder: subject 37 goes to folder 17. The
    // last name is the padded one, while label, first name and id use the plain number.
    for (int s = 0; s < kSubjectsJobimages; ++s)
        subjects << doc.CreateSubject(folders[s % kFolders], QStringLiteral("label%1").arg(s),
                                      ValuesJobimages({{"L", SubjectName(s)}, {"F", QStringLiteral("First%1").arg(s)},
                                              {"U", QStringLiteral("ID-%1").arg(s)}}),
                                      QString());
    // A family takes subject f and the one 50 places on, so many subjects belong to two families:
    // subject 60 is the first member of family 60 and the second of family 10. The highest index,
    // 149 + 50, is 199 and still within the list.
    for (int f = 0; f < kFamilies; ++f) {
        const CObjectID family = doc.CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Family %1").arg(f),
                                                  ValuesJobimages({{"C", QStringLiteral("c%1").arg(f % 3)}}), QString());
        doc.SetFamilyFolder(family, folders[f % kFolders]);
        doc.AddFamilyMember(family, subjects[f], QStringLiteral("1"));
        doc.AddFamilyMember(family, subjects[(f + 50) % kSubjectsJobimages], QStringLiteral("2"));
    }
    // All images are imported before the first match, because a match names its image by number
    // and that number must already exist.
    for (int n = 1; n <= kImagesJobimages; ++n)
        ImportImageFile(doc, WriteJpegJobimages(pictures, n), true);
    // The subjects come round after 200 images: images 1, 201 and 401 go to subject 0. Subjects 0
    // to 99 get three images and the rest two, so no subject is left without one.
    for (int n = 1; n <= kImagesJobimages; ++n)
        doc.MatchImageToSubject(n, subjects[(n - 1) % kSubjectsJobimages]);
    // Marks the last image of every third subject instead of the first, so the choice has to be
    // stored to be seen. Taking last() is allowed because the loop above gave each subject at
    // least two images.
    for (int s = 0; s < kSubjectsJobimages; s += 3) {
        const CObjectIDList keys = doc.GetSubjectMatchImages(subjects[s]);
        doc.SetMatchPrimary(keys.last(), true);
    }
    doc.SetImagePose(doc.GetImageAt(-2, 7), QStringLiteral("front"));
    // Taken before the save, so it describes the state in memory that the reopened file has to
    // reproduce.
    return DescribeJobimages(doc);
}

// Looks at every step-th image, as decoding all 500 isn't needed: a step of 25 checks 20 of them.
// It relies on the images standing in import order, where index i holds picture i + 1.
void ExpectDraftsDecode(CTheDocument& doc, int step)
{
    const CObjectIDList images = doc.GetImages(-2);
    for (int i = 0; i < images.size(); i += step) {
        SCOPED_TRACE(i);
        ComPtr<zorImage::IBitmap> draft = doc.GetImageBitmap(images[i], 1, 0);
        // Ends just this helper on failure. Going on would hand a null bitmap to the conversion.
        ASSERT_TRUE(draft);
        const QImage picture = BitmapToQImage(draft.Get());
        EXPECT_EQ(picture.size(), ExpectedDraft(i + 1));
    }
}

} // namespace

TEST_F(JobImages, FiveHundredImagesWithPeopleSurviveSaveAndReopen)
{
    const QString pictures = testenv::NewFolder(QStringLiteral("pictures-big"));
    const QString path = m_folder + QStringLiteral("/School.qwf");
    // Lives outside the two blocks below, since the description taken from the first document is
    // compared in the second and handed to the child process.
    QStringList before;
    {
        // The block destroys this document before the next is made, so the comparison can rest on
        // nothing but the file.
        CTheDocument doc(kJobFileJobimages);
        NewJob(doc, "School.qwf");
        before = BuildBigJob(doc, pictures);
        ASSERT_EQ(doc.GetImageCount(-2), kImagesJobimages);
        ASSERT_TRUE(doc.SaveDocument());
        ASSERT_TRUE(doc.CloseDocument());
    }
    {
        CTheDocument doc(kJobFileJobimages);
        ASSERT_TRUE(doc.OpenDocument(path, 0));
        EXPECT_EQ(DescribeJobimages(doc), before);
        ExpectDraftsDecode(doc, 25);
        // Linked images read their original from the file.
        ComPtr<zorImage::IBitmap> original = doc.GetOriginalImage(doc.GetImageAt(-2, 3));
        ASSERT_TRUE(original);
        // Picture 3 is 63 by 43. Getting the full size shows that the picture came from the linked
        // file and not from the smaller draft.
        EXPECT_EQ(BitmapToQImage(original.Get()).size(), QSize(60 + 3 % 7, 40 + 3 % 5));
        EXPECT_EQ(doc.CheckImageFile(doc.GetImageAt(-2, 3)), S_OK);
        ASSERT_TRUE(doc.CloseDocument());
    }

    // A second process reads the same job.
    QFile facts(m_folder + QStringLiteral("/facts.txt"));
    ASSERT_TRUE(facts.open(QIODevice::WriteOnly));
    facts.write(before.join(QLatin1Char('\n')).toUtf8());
    facts.close();
    QProcess child;
    // Starts from the parent's environment, so the child still finds what the program needs to
    // run, and adds the one variable that switches its test on.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kReopenJob), path);
    child.setProcessEnvironment(env);
    // Runs this same test program with a filter that picks out the reopening test. The parent has
    // closed the job by now.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=JobImagesReopen.*")});
    // Waits at most two minutes; a child that hangs fails the test instead of blocking the run.
    ASSERT_TRUE(child.waitForFinished(120000));
    const QByteArray output = child.readAllStandardOutput();
    EXPECT_EQ(child.exitCode(), 0) << output.constData();
    // The exit code isn't enough: a skipped test also ends with 0, for instance if the variable
    // didn't arrive. The output must say that one test really passed.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.constData();

    // An independent reader sees an element storage with a draft stream per image.
    const QStringList listing = OleListing(path);
    int drafts = 0, finals = 0;
    for (const QString& line : listing) {
        // The space after the name ends it, as the size comes next in the listing. The prefix
        // limits the count to the storages of the images.
        if (line.startsWith(QStringLiteral("@Images-Individual/-")) && line.contains(QStringLiteral("/@Bitmap-Draft ")))
            ++drafts;
        if (line.contains(QStringLiteral("/@Bitmap-Final ")))
            ++finals;
    }
    EXPECT_EQ(drafts, kImagesJobimages);
    EXPECT_EQ(finals, 0) << "linked images keep their final picture in the file";
    // The image list holds a record of some size per image.
    const auto list = std::find_if(listing.begin(), listing.end(),
                                   [](const QString& l) { return l.startsWith(QStringLiteral("@Images-Individual/@List ")); });
    // Must hold before the iterator is followed below.
    ASSERT_NE(list, listing.end());
    // Everything after the first space is the stream's size in bytes. It must exceed 500 * 40 =
    // 20000, a lower bound that doesn't fix the record's exact length.
    EXPECT_GT(list->section(QLatin1Char(' '), 1).toLongLong(), qint64(kImagesJobimages) * 40) << list->toStdString();
    EXPECT_TRUE(std::any_of(listing.begin(), listing.end(),
                            [](const QString& l) { return l.startsWith(QStringLiteral("@Details/@Match/@Table ")); }));
    // The first line of the description begins "image 1" and then gives the id, so word 2, counted
    // from 0, completes the name of the first image's storage.
    const QByteArray draft = OleStream(path, QStringLiteral("@Images-Individual/-") +
                                                 QString(before[0].split(QLatin1Char(' '))[2]) + QStringLiteral("/@Bitmap-Draft"));
    ASSERT_GE(draft.size(), 8) << draft.constData();
    // The length of 8 has to be given because the expected bytes include zeros, at which a plain C
    // string would end.
    EXPECT_EQ(draft.left(8), QByteArray("<zor>\0\x00\x01", 8));
}

// Run by the test above in a second process.
TEST(JobImagesReopen, SecondProcessSeesTheSameJob)
{
    // Uses no fixture, so the job folder isn't prepared a second time while the parent works with
    // it. For the same reason the engine's classes have to be registered here.
    const QByteArray path = qgetenv(kReopenJob);
    if (path.isEmpty())
        GTEST_SKIP() << "runs inside FiveHundredImagesWithPeopleSurviveSaveAndReopen";
    zorImage::RegisterEngineClasses();
    QFile facts(QFileInfo(QString::fromUtf8(path)).absolutePath() + QStringLiteral("/facts.txt"));
    ASSERT_TRUE(facts.open(QIODevice::ReadOnly));
    const QStringList expected = QString::fromUtf8(facts.readAll()).split(QLatin1Char('\n'));
    CTheDocument doc(kJobFileJobimages);
    // The child just reads, so it opens the job read-only.
    ASSERT_TRUE(doc.OpenDocument(QString::fromUtf8(path), OpenReadOnly));
    EXPECT_EQ(DescribeJobimages(doc), expected);
    // Ten images are enough here; the parent has already checked twenty.
    ExpectDraftsDecode(doc, 50);
}

TEST_F(JobImages, InsertAndDeleteRenumberImagesAndKeepTheMatchTableInStep)
{
    // Covers the two ways numbers shift, insertion and deletion. A local model of the expected
    // order and matches is updated by hand after each step and compared with the job.
    const QString pictures = testenv::NewFolder(QStringLiteral("pictures-renumber"));
    CTheDocument doc(kJobFileJobimages);
    NewJob(doc, "Renumber.qwf");
    QList<CObjectID> subjects, images;
    for (int n = 1; n <= 5; ++n) {
        subjects << doc.CreateSubject(CObjectID(), QString(), ValuesJobimages({{"L", SubjectName(n)}}), QString());
        images << ImportImageFile(doc, WriteJpegJobimages(pictures, n), true);
        // Images are appended at this point, so image n has number n as soon as it is imported and
        // can be matched by it.
        doc.MatchImageToSubject(n, subjects.last());
    }
    // The subject each image is matched to; an image without one is unmatched.
    QMap<CObjectID, CObjectID> matchOf;
    for (int i = 0; i < images.size(); ++i)
        matchOf[images[i]] = subjects[i];
    // Captures by reference, so it sees matchOf as it stands at each call. A failed ASSERT returns
    // from the lambda, and the test itself goes on.
    const auto expectInStep = [&](const QList<CObjectID>& order) {
        const CObjectIDList held = doc.GetImages(-2);
        ASSERT_EQ(held, CObjectIDList(order));
        // Counts just the entries that carry data, since the table may also hold blank ones. More
        // of them than images would mean that a deletion left its entry behind.
        int carrying = 0;
        for (const CObjectID& key : doc.GetMatchTableKeys())
            if (doc.HasMatchData(key))
                ++carrying;
        EXPECT_EQ(carrying, order.size()) << "no stale entry";
        for (int i = 0; i < order.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(doc.GetImageIndex(order[i]), i + 1) << "no gap";
            const CObjectID key = doc.GetMatchTableKey(order[i]);
            ASSERT_FALSE(key.IsEmpty());
            EXPECT_EQ(doc.GetMatchNumber(key), i + 1);
            if (matchOf.contains(order[i])) {
                EXPECT_EQ(doc.GetMatchSubject(key), matchOf[order[i]]) << "the image has its entry's match";
            } else {
                EXPECT_FALSE(doc.IsMatched(key));
            }
        }
    };
    expectInStep(images);

    // Insert mode puts the new image at the counter: it becomes number 2. The matches stay with
    // their entries: the new image and those after it move onto the next entry's match, and the
    // last image onto a new, unmatched entry.
    GetImagesImportState().mode = 1;
    GetImagesImportState().counter = 1;
    const CObjectID inserted = ImportImageFile(doc, WriteJpegJobimages(pictures, 9), true);
    // The model's new order. With the images counted from 0 it reads 0, new, 1, 2, 3, 4.
    QList<CObjectID> order = images;
    order.insert(1, inserted);
    // Moves the expected matches one image on: the new image takes subject 1, image 1 takes
    // subject 2, image 2 subject 3 and image 3 subject 4. Image 4 is left over and loses its match
    // in the next step.
    for (int i = 1; i < images.size(); ++i)
        matchOf[order[i]] = subjects[i];
    matchOf.remove(order.last());
    expectInStep(order);
    EXPECT_EQ(doc.GetMatchSubject(doc.GetMatchTableKey(inserted)), subjects[1]);
    EXPECT_FALSE(doc.IsMatched(doc.GetMatchTableKey(order.last())));

    // Noted before the deletion. After the insertion images[2] holds subjects[3] and no longer the
    // subject it started with.
    const CObjectID deletedMatch = matchOf[images[2]];
    doc.DeleteImage(images[2]);
    order.removeOne(images[2]);
    expectInStep(order);
    for (const CObjectID& key : doc.GetMatchTableKeys())
        EXPECT_FALSE(doc.IsMatched(key) && doc.GetMatchSubject(key) == deletedMatch) << "the deleted image's match went with it";

    // The order now reads 0, new, 1, 3, 4, so this deletes images 0 and 3, the first and the
    // fourth.
    doc.DeleteImages({order[0], order[3]});
    // The higher position goes first; removing position 0 before it would shift the others and
    // take out the wrong image. New, 1 and 4 remain.
    order.removeAt(3);
    order.removeAt(0);
    expectInStep(order);

    ASSERT_TRUE(doc.SaveDocument());
    const QString path = doc.GetPathName();
    ASSERT_TRUE(doc.CloseDocument());
    ASSERT_TRUE(doc.OpenDocument(path, 0));
    // The same check after reopening also shows that no stale entry was written to the file.
    expectInStep(order);
}

TEST_F(JobImages, AMovedImageTakesItsMatchToItsNewNumber)
{
    // Unlike an insertion, a move carries the match along with the image. One image is left
    // unmatched to show that the lack of a match travels too.
    const QString pictures = testenv::NewFolder(QStringLiteral("pictures-move"));
    CTheDocument doc(kJobFileJobimages);
    NewJob(doc, "Move.qwf");
    QList<CObjectID> subjects, images;
    for (int n = 1; n <= 6; ++n) {
        subjects << doc.CreateSubject(CObjectID(), QString(), ValuesJobimages({{"L", SubjectName(n)}}), QString());
        images << ImportImageFile(doc, WriteJpegJobimages(pictures, n), true);
        // Leaves out the fourth image, which is index 3 in the checks below.
        if (n != 4)
            doc.MatchImageToSubject(n, subjects.last());
    }
    const auto expectOrder = [&](const QList<CObjectID>& order) {
        ASSERT_EQ(doc.GetImages(-2), CObjectIDList(order));
        // Collected in the order of the table, so the comparison with 1 to 6 checks the order of
        // the entries as well as their numbers.
        QList<int> tableNumbers;
        for (const CObjectID& key : doc.GetMatchTableKeys())
            if (doc.HasMatchData(key))
                tableNumbers << doc.GetMatchNumber(key);
        EXPECT_EQ(tableNumbers, (QList<int>{1, 2, 3, 4, 5, 6})) << "the table stays in number order";
        for (int i = 0; i < order.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(doc.GetImageIndex(order[i]), i + 1);
            const CObjectID key = doc.GetMatchTableKey(order[i]);
            ASSERT_FALSE(key.IsEmpty());
            EXPECT_EQ(doc.GetMatchNumber(key), i + 1);
            // Finds which picture this was at the start, since subjects and images were created in
            // pairs and the subject at that index is the one to expect.
            const int original = images.indexOf(order[i]);
            if (original == 3)
                EXPECT_FALSE(doc.IsMatched(key)) << "the unmatched image stays unmatched";
            else
                EXPECT_EQ(doc.GetMatchSubject(key), subjects[original]) << "the match follows its image";
        }
    };
    // The cases build on each other. With images counted from 0, the orders are 1 2 3 0 4 5, then
    // 5 1 2 3 0 4, then 5 1 2 0 4 3, then 5 2 0 4 3 1; the last case changes nothing.
    struct Case {
        const char* name;
        int image; // index into images
        int number;
    } cases[] = {
        {"down over three", 0, 4},
        {"up to the first", 5, 1},
        {"the unmatched one to the end", 3, 6},
        {"past the end is the end", 1, 60},
        {"to where it stands (0)", 2, 0},
    };
    QList<CObjectID> order = images;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CObjectID image = images[c.image];
        // A 0 in the table stands for the image's present number, which is known just when the
        // case runs because the earlier moves have changed it.
        const int number = c.number > 0 ? c.number : doc.GetImageIndex(image);
        doc.MoveImageToNumber(image, number);
        order.removeOne(image);
        // Limits the number to 1 to 6 and turns it into an index: 60 becomes 6 and then 5, which
        // appends to the five images left after the removal.
        order.insert(qBound(1, number, images.size()) - 1, image);
        expectOrder(order);
    }
    ASSERT_TRUE(doc.SaveDocument());
    const QString path = doc.GetPathName();
    ASSERT_TRUE(doc.CloseDocument());
    ASSERT_TRUE(doc.OpenDocument(path, 0));
    expectOrder(order);
}

TEST_F(JobImages, SubjectsFamiliesAndFoldersAreFoundByKeyGidIdentifierAndIdValue)
{
    CTheDocument doc(kJobFileJobimages);
    NewJob(doc, "Lookups.qwf");
    const CObjectID folder = doc.CreateFolder(CObjectID(), QStringLiteral("Room 4"), CDetailsValues(), QStringLiteral("FOLDKEY1"));
    const CObjectID subject = doc.CreateSubject(folder, QStringLiteral("Ann"),
                                                ValuesJobimages({{"L", QStringLiteral("Smith")}, {"U", QStringLiteral("X-17")}}),
                                                QStringLiteral("SUBJKEY1"));
    const CObjectID family = doc.CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Smiths"), CDetailsValues(), QStringLiteral("FAMKEY01"));
    // Makes sure that the searches run against the job-file back end and not some other
    // implementation.
    auto* backEnd = dynamic_cast<CTheDocumentQWF*>(doc.Impl());
    ASSERT_TRUE(backEnd);
    // The three GIDs are fetched before the table below, whose entries call the searches while the
    // array is being initialised.
    const QByteArray subjectGid = doc.GetSubjectGIDString(subject);
    const QByteArray familyGid = doc.GetFamilyGIDString(family);
    const QByteArray folderGid = doc.GetFolderGIDString(folder);
    // The results are already in place when the loop starts. Several searches use another letter
    // case than the stored text, such as x-17 for X-17, to show that case is ignored.
    struct Case {
        const char* name;
        CObjectID found;
        CObjectID expected;
    } cases[] = {
        {"subject by key in another case", doc.FindSubjectByKey(QStringLiteral("subjkey1")), subject},
        {"subject by GID made after loading", doc.FindSubjectByGID(subjectGid), subject},
        {"subject by label", doc.FindSubjectsByLabel(QStringLiteral("ANN")).value(0), subject},
        {"subject by id value", doc.FindSubjectsByIdValue(QStringLiteral("x-17")).value(0), subject},
        {"subject by identifier (not kept)", doc.FindSubjectByIdentifier(QStringLiteral("X-17")), CObjectID()},
        {"family by key", doc.FindFamilyByKey(QStringLiteral("famkey01")), family},
        {"family by GID made after loading", doc.FindFamilyByGID(familyGid), family},
        {"folder by key", doc.FindFolderByKey(QStringLiteral("Foldkey1")), folder},
        {"folder by GID made after loading", doc.FindFolderByGID(folderGid), folder},
        {"unknown key", doc.FindSubjectByKey(QStringLiteral("nothing")), CObjectID()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.found, c.expected);
    }
    EXPECT_EQ(subjectGid.size(), 22);
    // The GID has to be stable, or a value handed out earlier would stop finding its subject.
    EXPECT_EQ(doc.GetSubjectGIDString(subject), subjectGid) << "the same GID on every call";
    // A subject added after the last id-value search is found: adding marks the index stale.
    const CObjectID later = doc.CreateSubject(CObjectID(), QString(), ValuesJobimages({{"U", QStringLiteral("X-18")}}), QString());
    // The search for x-17 above came before this subject was created, so an index kept from then
    // would miss it.
    EXPECT_EQ(doc.FindSubjectsByIdValue(QStringLiteral("X-18")), CObjectIDList{later});

    // Three letters in lower case are enough to find the last name Smith.
    LookupSubjectQuery query(QStringLiteral("smi"));
    CObjectIDList found;
    doc.QuerySubjects(query, found);
    EXPECT_EQ(found, CObjectIDList{subject});
    EXPECT_EQ(query.Next().kind, 3);
    EXPECT_EQ(query.Next().kind, 0);

    // The file keeps no GIDs: after reopening, the same GIDs find the same objects unasked.
    ASSERT_TRUE(doc.SaveDocument());
    const QString path = doc.GetPathName();
    ASSERT_TRUE(doc.CloseDocument());
    ASSERT_TRUE(doc.OpenDocument(path, 0));
    // Fetching GIDs earlier must not have left anything in the file that makes the opened job
    // count as changed.
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.FindSubjectByGID(subjectGid), subject);
    EXPECT_EQ(doc.FindFamilyByGID(familyGid), family);
    EXPECT_EQ(doc.FindFolderByGID(folderGid), folder);
}

namespace {

// Sorts by the family name's last character, descending, through the caller's comparison.
class LastCharacter : public CObjectsSort::ExtraCmp {
public:
    // Keeps a reference, so the document has to outlive the comparison object.
    explicit LastCharacter(CTheDocument& doc) : m_doc(doc) {}
    // Compares in ascending order and ignores the direction; the sort turns the result round when
    // its key says descending.
    int Compare(const CObjectsSort&, int, const CTypedObjectID& a, const CTypedObjectID& b) override
    {
        return QString::compare(m_doc.GetFamilyName(a.key).right(1), m_doc.GetFamilyName(b.key).right(1));
    }

private:
    CTheDocument& m_doc;
};

} // namespace

TEST_F(JobImages, FamiliesAndFoldersSortByFieldsTokensAndExtraFields)
{
    const QString pictures = testenv::NewFolder(QStringLiteral("pictures-sort"));
    CTheDocument doc(kJobFileJobimages);
    NewJob(doc, "Sorting.qwf");
    const CObjectID room = doc.CreateFolder(CObjectID(), QStringLiteral("b room"), CDetailsValues(), QString());
    const CObjectID hall = doc.CreateFolder(CObjectID(), QStringLiteral("A hall"), CDetailsValues(), QString());
    // Makes a family with all the values the sort cases need: name, colour, size and label.
    const auto family = [&](const char* name, const char* label, const char* colour, int size) {
        CDetailsValues values = ValuesJobimages({{"C", QString::fromLatin1(colour)}});
        // Stored as a number. Compared as text, 10 would come before 2 and 7, and the integer case
        // below would notice.
        values.SetValue(CObjectID(QStringLiteral("N")), Variant(LONG(size)));
        const CObjectID id = doc.CreateFamily(CObjectID(), CObjectID(), QString::fromLatin1(name), values, QString());
        doc.SetFamilyLabels(id, QString::fromLatin1(label));
        return id;
    };
    const CObjectID f1 = family("Zeta 1", "beta", "red", 10);
    const CObjectID f2 = family("alpha 3", "Alpha", "blue", 2);
    const CObjectID f3 = family("Mid 2", "gamma", "red", 7);
    // The second family gets neither a home folder nor an image, which provides the missing value
    // for the cases that put such families last.
    doc.SetFamilyFolder(f1, room);
    doc.SetFamilyFolder(f3, hall);
    // Images numbered 1 and 2, the primary images of f3 and f1; f2 has none.
    const CObjectID s1 = doc.CreateSubject(CObjectID(), QString(), CDetailsValues(), QString());
    ImportImageFile(doc, WriteJpegJobimages(pictures, 1), true);
    ImportImageFile(doc, WriteJpegJobimages(pictures, 2), true);
    (void)s1;
    // The image numbers run against the order of creation: f3 has image 1 and f1 has image 2, so
    // sorting by number can't succeed by keeping the input order.
    doc.MatchImageToFamily(1, f3);
    doc.MatchImageToFamily(2, f1);

    const ObjectIDSet all{f1, f2, f3};
    LastCharacter byLast(doc);
    // Fills just the first key; further keys keep their defaults. That is why the two red families
    // in the colour case come out by name, Mid before Zeta.
    const auto sortBy = [](std::int32_t type, const char* field, bool ascending) {
        CFamiliesSort sort;
        sort.keys[0].type = type;
        sort.keys[0].field = QString::fromLatin1(field);
        sort.keys[0].ascending = ascending;
        return sort;
    };
    // By name the order is alpha, Mid, Zeta, so case is ignored. Field names match without regard
    // to case as well, as "colour" finds Colour. In the extra case the last characters 3, 2 and 1
    // give f2, f3, f1 in descending order.
    struct Case {
        const char* name;
        CFamiliesSort sort;
        CObjectIDList expected;
    } cases[] = {
        {"name (no field)", sortBy(1, "", true), {f2, f3, f1}},
        {"name descending", sortBy(1, "", false), {f1, f3, f2}},
        {"integer field", sortBy(1, "Size", true), {f2, f3, f1}},
        {"text field, ties broken by name", sortBy(1, "colour", true), {f2, f3, f1}},
        {"label token", sortBy(1, "{label}", true), {f2, f1, f3}},
        {"image number: families without an image last", sortBy(1, "{image:no}", true), {f3, f1, f2}},
        {"home folder: without one last", sortBy(2, "", true), {f3, f1, f2}},
        {"a field that no longer exists compares names", sortBy(1, "Gone", true), {f2, f3, f1}},
        {"extra field, descending", sortBy(CObjectsSort::ExtraTypeBase, "last", false), {f2, f3, f1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The comparison object is passed in every case, but just the key with the extra type
        // calls for it.
        EXPECT_EQ(doc.SortFamilies(all, c.sort, &byLast), c.expected);
    }
    // An empty set sorts to an empty list, and without an extra key no comparison object is
    // needed.
    EXPECT_TRUE(doc.SortFamilies(ObjectIDSet(), sortBy(1, "", true), nullptr).isEmpty());
    EXPECT_EQ(doc.SortFolders(ObjectIDSet{room, hall}), (CObjectIDList{hall, room}));
}

TEST_F(JobImages, RefusalsLeaveTheJobAsItWas)
{
    const QString pictures = testenv::NewFolder(QStringLiteral("pictures-refusals"));
    CTheDocument doc(kJobFileJobimages);
    NewJob(doc, "Refusals.qwf");
    // Three levels, so a folder can be tried under itself, its child and its grandchild, which are
    // the cycles of length one, two and three.
    const CObjectID top = doc.CreateFolder(CObjectID(), QStringLiteral("Top"), CDetailsValues(), QString());
    const CObjectID middle = doc.CreateFolder(top, QStringLiteral("Middle"), CDetailsValues(), QString());
    const CObjectID low = doc.CreateFolder(middle, QStringLiteral("Low"), CDetailsValues(), QString());
    for (const CObjectID& parent : {low, middle, top}) {
        SCOPED_TRACE(parent.Text().toStdString());
        EXPECT_THROW(doc.SetFolderParent(top, parent), CMyException);
        // A refused move must leave the old parent in place, which for this folder is none.
        EXPECT_TRUE(doc.GetFolderParent(top).IsEmpty());
    }
    doc.SetFolderParent(low, top);
    EXPECT_EQ(doc.GetFolderParent(low), top) << "a move that makes no cycle is done";

    ImportImageFile(doc, WriteJpegJobimages(pictures, 1), true);
    // Saved so that the modified flag at the end can tell whether one of the failed imports
    // changed the job.
    ASSERT_TRUE(doc.SaveDocument());
    const QString broken = pictures + QStringLiteral("/broken.jpg");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Starts with the bytes of a JPEG file and goes on with plain text, so the file looks like a
    // picture but can't be decoded. The space after \xE0 also ends the hex escape.
    file.write("\xFF\xD8\xFF\xE0 not really a picture");
    file.close();
    const QStringList before = DescribeJobimages(doc);
    try {
        ImportImageFile(doc, broken, true);
        ADD_FAILURE() << "an undecodable file was imported";
    } catch (const CMyException& e) {
        EXPECT_EQ(e.Error(), E_CANNOT_OPEN_IMAGE_FILE);
        // The message has to name the file, so that a user importing many can tell which one
        // failed.
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("broken.jpg")));
    }
    EXPECT_THROW(ImportImageFile(doc, pictures + QStringLiteral("/missing.jpg"), true), CMyException);
    // Neither the undecodable nor the missing file may leave an image, a match entry or a modified
    // flag behind.
    EXPECT_EQ(DescribeJobimages(doc), before);
    EXPECT_FALSE(doc.IsModified());
}

TEST(PoseOrder, NumbersFirstByValueThenTextsAndDistinctSpellingsStay)
{
    const TextSet poses{QStringLiteral("Side"), QStringLiteral("10"), QStringLiteral("front"), QStringLiteral("2"),
                        QStringLiteral("1"),    QStringLiteral("02"), QStringLiteral("2a"),    QStringLiteral("0")};
    // Numbers above zero come first by value; at the value 2 the order is 02, 2, 2a. The 0 isn't
    // ranked as a number but stands with the texts, which sort without regard to case, so front
    // precedes Side.
    EXPECT_EQ(SortPoses(poses), (QStringList{"1", "02", "2", "2a", "10", "0", "front", "Side"}));
    for (const auto& pair : {std::make_pair("2", "02"), std::make_pair("2", "2a"), std::make_pair("02", "2a")}) {
        SCOPED_TRACE(pair.first);
        const QString a = QString::fromLatin1(pair.first), b = QString::fromLatin1(pair.second);
        // Exactly one direction must be true. A set ordered by this comparison drops elements that
        // compare equal, so two distinct spellings would otherwise collapse into one.
        EXPECT_NE(PoseLess(a, b), PoseLess(b, a)) << "distinct poses never compare equal";
    }
}

TEST_F(JobImages, HeightScaledViewKeepsTheCropOfAnImageWithoutHeightOrOfACroppedView)
{
    const QString pictures = testenv::NewFolder(QStringLiteral("pictures-heights"));
    CTheDocument doc(kJobFileJobimages);
    NewJob(doc, "Heights.qwf");
    // The job starts without a height field. The special mark is what makes a field count as the
    // height, so it is added to the existing fields before the subjects get values for it.
    CDetailsFields subjects = doc.GetItemDetailFields();
    CDetailsField height = FieldJobimages("H", "Height");
    height.special = DSR_HEIGHT;
    subjects.Add(height);
    doc.SetItemDetailFields(subjects);
    const CObjectID tall = doc.CreateSubject(CObjectID(), QString(), ValuesJobimages({{"H", QStringLiteral("150")}}), QString());
    const CObjectID shorter = doc.CreateSubject(CObjectID(), QString(), ValuesJobimages({{"H", QStringLiteral("120")}}), QString());
    // Has no height. Its two images must keep their crops, and it mustn't disturb the tallest
    // height found among the others.
    const CObjectID unknown = doc.CreateSubject(CObjectID(), QString(), CDetailsValues(), QString());
    const CObjectID tallImage = ImportImageFile(doc, WriteJpegJobimages(pictures, 1), true);
    const CObjectID shortImage = ImportImageFile(doc, WriteJpegJobimages(pictures, 2), true);
    const CObjectID otherImage = ImportImageFile(doc, WriteJpegJobimages(pictures, 3), true);
    const CObjectID unmarkedImage = ImportImageFile(doc, WriteJpegJobimages(pictures, 4), true);
    // Sets both marks as present with their positions; an image this isn't called for stays
    // unmarked.
    const auto mark = [&](const CObjectID& image, double head, double feet) {
        ImageMarks marks;
        marks.head = {true, head};
        marks.feet = {true, feet};
        doc.SetImageMarks(image, marks);
    };
    // Head above feet on every marked image: each span is 0.6, so only the heights tell them apart.
    mark(tallImage, 0.7, 0.1);
    mark(shortImage, 0.9, 0.3);
    mark(otherImage, 0.8, 0.2);
    // Every crop differs, so a result that wrongly keeps or takes over a crop can be told from the
    // right one.
    doc.SetImageCrop(shortImage, CropScale(0.2, 0.0, 1.0));
    doc.SetImageCrop(otherImage, CropScale(0.1, 0.0, 1.2));
    doc.SetImageCrop(unmarkedImage, CropScale(-0.1, 0.1, 1.1));
    // A view set cropped for the short image, and one that leaves it uncropped.
    const CObjectID cropped = doc.AddImageViewSet(QStringLiteral("Cropped"));
    const CObjectID plain = doc.AddImageViewSet(QStringLiteral("Plain"));
    // The short image now has a crop in one view set and none in the other, which is the
    // difference the first two cases test.
    doc.SetImageView(shortImage, cropped, CropScale(0.05, 0.1, 1.5));
    using Pick = QPair<CObjectID, CObjectID>;
    // Pairs a subject with the image and view picked for it. The list supplies the heights that
    // are compared; the subject without height appears twice, once with a marked and once with an
    // unmarked image.
    const QList<QPair<CObjectID, Pick>> members{{tall, {tallImage, CObjectID()}},
                                                {shorter, {shortImage, cropped}},
                                                {unknown, {otherImage, CObjectID()}},
                                                {unknown, {unmarkedImage, CObjectID()}}};

    // Levels: head 0.2, feet -0.4, so D = 0.6; the tallest kept height M is 150.
    // s = H * D / M / (head - feet); y = 0.5 - feet level - (0.5 - feet mark) * s.
    struct Case {
        // For the short image, s = 120 * 0.6 / 150 / 0.6 = 0.8, y = 0.9 - 0.2 * 0.8 = 0.74 and x =
        // 0.2 * 0.8 = 0.16. With levels 0.1 and -0.2 the distance is 0.3, so s = 0.4 and y = 0.7 -
        // 0.08 = 0.62.
        const char* name;
        CObjectID image;
        double head, feet;
        CropScale expected;
        // Empty unless a case names a view, so the cases without one ask for the image's own crop.
        CObjectID view = CObjectID();
    } cases[] = {
        {"a view with a crop of its own is shown as cropped", shortImage, 0.2, -0.4,
         doc.GetImageViewCombined(shortImage, cropped), cropped},
        {"a view without a crop of its own is scaled", shortImage, 0.2, -0.4,
         CropScale(0.2 * 0.8, 0.5 - -0.4 - (0.5 - 0.3) * 0.8, 0.8), plain},
        {"the tallest subject keeps its size", tallImage, 0.2, -0.4, CropScale(0.0, 0.5 - -0.4 - (0.5 - 0.1) * 1.0, 1.0)},
        {"a shorter subject is scaled by 120/150", shortImage, 0.2, -0.4, CropScale(0.2 * 0.8, 0.5 - -0.4 - (0.5 - 0.3) * 0.8, 0.8)},
        {"levels of half the span halve the scale", shortImage, 0.1, -0.2, CropScale(0.2 * 0.4, 0.5 - -0.2 - (0.5 - 0.3) * 0.4, 0.4)},
        {"no height of its own keeps the crop", otherImage, 0.2, -0.4, CropScale(0.1, 0.0, 1.2)},
        {"no marks keep the crop", unmarkedImage, 0.2, -0.4, CropScale(-0.1, 0.1, 1.1)},
        {"levels that are not apart keep the crop", shortImage, 0.2, 0.2, CropScale(0.2, 0.0, 1.0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CropScale crop = doc.GetHeightScaledView({c.head, c.feet}, members, {c.image, c.view});
        // The results come from several floating-point steps, so they are compared with a tiny
        // tolerance and not for equality.
        EXPECT_NEAR(crop.x, c.expected.x, 1e-9);
        EXPECT_NEAR(crop.y, c.expected.y, 1e-9);
        EXPECT_NEAR(crop.scale, c.expected.scale, 1e-9);
    }
    // Without any height kept among the members nothing is scaled.
    const QList<QPair<CObjectID, Pick>> unknownOnly{{unknown, {shortImage, CObjectID()}}};
    // With no height there is no tallest subject to scale against, so the crop comes back
    // untouched and can be compared exactly.
    EXPECT_EQ(doc.GetHeightScaledView({0.2, -0.4}, unknownOnly, {shortImage, CObjectID()}), CropScale(0.2, 0.0, 1.0));
}

TEST_F(JobImages, DuplicateFollowsItsSourceAndADeletedFolderFreesItsChildren)
{
    const QString pictures = testenv::NewFolder(QStringLiteral("pictures-duplicate"));
    CTheDocument doc(kJobFileJobimages);
    NewJob(doc, "Duplicate.qwf");
    const CObjectID top = doc.CreateFolder(CObjectID(), QStringLiteral("Top"), CDetailsValues(), QString());
    const CObjectID child = doc.CreateFolder(top, QStringLiteral("Child"), CDetailsValues(), QString());
    const CObjectID subject = doc.CreateSubject(top, QString(), CDetailsValues(), QString());
    QList<CObjectID> images;
    for (int n = 1; n <= 3; ++n)
        images << ImportImageFile(doc, WriteJpegJobimages(pictures, n), true);
    // Gives the match to the second image, the one copied next, so the copy has a match to take
    // over.
    doc.MatchImageToSubject(2, subject);
    const CObjectID copy = doc.DuplicateImage(images[1]);
    ASSERT_FALSE(copy.IsEmpty());
    // The copy goes in right after its source as number 3 and pushes the last image to 4.
    EXPECT_EQ(doc.GetImages(-2), (CObjectIDList{images[0], images[1], copy, images[2]}));
    EXPECT_TRUE(doc.IsImageDuplicate(copy));
    EXPECT_EQ(doc.GetSubjectImages(subject), (CObjectIDList{images[1], copy})) << "the copy is matched as its source";
    ComPtr<zorImage::IBitmap> draft = doc.GetImageBitmap(copy, 1, 0);
    ASSERT_TRUE(draft) << "the copy has the source's renditions";
    // The source is picture 2, so the copy's draft must have the size computed for n = 2.
    EXPECT_EQ(BitmapToQImage(draft.Get()).size(), ExpectedDraft(2));

    // Deleting a folder doesn't take its contents along: the child moves to the top level, and the
    // subject stays in the job without a folder.
    doc.DeleteFolder(top);
    EXPECT_EQ(doc.GetTopFolders(), CObjectIDList{child});
    EXPECT_TRUE(doc.GetFolderParent(child).IsEmpty());
    EXPECT_EQ(doc.GetSubjectsWithoutFolder(), CObjectIDList{subject});
}

TEST(PoseOrder, SpellingsOfOnePoseCountOnceAndTheSetKeepsPoseOrder)
{
    // Leading zeros and letter case don't make a different pose, so 2a equals 02A. Zero is again
    // not treated as a number, which keeps 0 and 00 apart.
    struct Case {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {{"1", "01", true},     {"a", "A", true},   {"2a", "02A", true}, {"2", "2a", false},
                 {"0", "00", false},    {"1", "10", false}, {"front", "Front", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " " + c.b);
        EXPECT_EQ(SamePose(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.same);
        // Asked the other way round as well, because sameness must not depend on the order of the
        // arguments.
        EXPECT_EQ(SamePose(QString::fromLatin1(c.b), QString::fromLatin1(c.a)), c.same);
    }
    // The first spelling of a pose stays: 01 comes before 1 and a before A, so the later two add
    // nothing and eight inputs leave six poses.
    PoseSet poses;
    for (const char* pose : {"Side", "10", "01", "front", "2", "1", "a", "A"})
        AddPose(poses, QString::fromLatin1(pose));
    EXPECT_EQ(QStringList(poses.begin(), poses.end()), (QStringList{"01", "2", "10", "a", "front", "Side"}));
    // Found through the stored 01, which shows that the lookup goes by pose and not by spelling.
    EXPECT_TRUE(HoldsPose(poses, QStringLiteral("1")));
    EXPECT_FALSE(HoldsPose(poses, QStringLiteral("3")));
}

TEST_F(JobImages, FolderImagesGivePosesInPoseOrderAndTheirPrimaryImage)
{
    const QString pictures = testenv::NewFolder(QStringLiteral("pictures-folder-poses"));
    CTheDocument doc(kJobFileJobimages);
    NewJob(doc, "FolderPoses.qwf");
    const CObjectID folder = doc.CreateFolder(CObjectID(), QStringLiteral("Class"), CDetailsValues(), QString());
    // Asked before any image is matched: a folder without images gives an empty set and an empty
    // id, not an error.
    EXPECT_TRUE(doc.GetFolderImagePoses(folder).empty());
    EXPECT_TRUE(doc.GetFolderPrimaryImage(folder).IsEmpty());
    for (int n = 1; n <= 3; ++n) {
        ImportImageFile(doc, WriteJpegJobimages(pictures, n), true);
        doc.MatchImageToFolder(n, folder);
    }
    const CObjectIDList images = doc.GetFolderImages(folder);
    ASSERT_EQ(images.size(), 3);
    // The poses are given against pose order, 10 before 2, so the sorted result can't come from
    // the order of the images.
    doc.SetImagePose(images[0], QStringLiteral("10"));
    doc.SetImagePose(images[1], QStringLiteral("2"));
    doc.SetImagePose(images[2], QStringLiteral("02"));
    doc.SetImagePose(images[2], QStringLiteral("a"));
    const PoseSet poses = doc.GetFolderImagePoses(folder);
    EXPECT_EQ(QStringList(poses.begin(), poses.end()), (QStringList{"2", "10", "a"}));
    // The lookup accepts other spellings of a stored pose: A finds a, and 002 finds the 2 of the
    // second image.
    EXPECT_EQ(doc.GetFolderImageByPose(folder, QStringLiteral("A")), images[2]);
    EXPECT_EQ(doc.GetFolderImageByPose(folder, QStringLiteral("002")), images[1]);
    EXPECT_TRUE(doc.GetFolderImageByPose(folder, QStringLiteral("3")).IsEmpty());

    const CObjectIDList keys = doc.GetFolderMatchImages(folder);
    // Marks the second and the third image, leaving the first unmarked, so the answer can't be
    // explained by simply taking the folder's first image.
    doc.SetMatchPrimary(keys[1], true);
    doc.SetMatchPrimary(keys[2], true);
    // Two primary images: the first of them, or the last, as the job says.
    EXPECT_EQ(doc.GetFolderPrimaryImage(folder), doc.IsPrimaryImageFirst() ? images[1] : images[2]);
}

TEST_F(JobImages, AMovedLinkedFileIsFoundUnderTheOtherExtensionInEitherCase)
{
    const QString pictures = testenv::NewFolder(QStringLiteral("pictures-renamed"));
    CTheDocument doc(kJobFileJobimages);
    NewJob(doc, "Renamed.qwf");
    const QString jpeg = WriteJpegJobimages(pictures, 1);
    ImportImageFile(doc, jpeg, true);
    const CObjectID image = doc.GetImageAt(-2, 1);
    // While the recorded file exists, its own path is returned unchanged. This is the state the
    // later steps are compared with.
    ASSERT_EQ(doc.GetImageFullPath(image, 1), jpeg);
    // The lab's converter wrote the file again as PNG, in lower case as Linux tools do.
    const QString png = GetFolderPart(jpeg) + QStringLiteral("/img_0001.png");
    // Renaming removes the recorded name and leaves the same picture under another extension, so
    // just the search for that extension can find it.
    ASSERT_TRUE(QFile::rename(jpeg, png));
    EXPECT_EQ(doc.GetImageFullPath(image, 1), png);
    // The check has to accept the file found under the other extension, just as the path lookup
    // does.
    EXPECT_EQ(doc.CheckImageFile(image), S_OK);
    ASSERT_TRUE(QFile::remove(png));
    // With neither extension left, the answer is an empty path and not the recorded name of a file
    // that is gone.
    EXPECT_TRUE(doc.GetImageFullPath(image, 1).isEmpty());
}
