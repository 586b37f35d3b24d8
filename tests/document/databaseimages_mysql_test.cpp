// The database back end's images against the private test server: numbering with gaps and
// positions, two workstations adding at once, the record loader, the rendition choice, removal,
// duplication and the image extras.
#include "tests/document/databaseimagestest.h"
#include "tests/document/exifjpeg.h"
#include "tests/support/eventlog.h"

#include "core/events.h"
#include "core/myexception.h"
#include "document/createdocument.h"
#include "document/documentevents.h"
#include "document/imagebitmaps.h"
#include "document/imagesource.h"
#include "document/knockoutprovider.h"
#include "document/matchevents.h"
#include "document/sql/auxiliary.h"
#include "document/sql/documentsql.h"
#include "document/sql/imagestopic.h"
#include "document/thedocument.h"
#include "platform/com/variant.h"
#include "sql/mysql.h"
#include "sql/schemascript.h"
#include "sql/server.h"
#include "zorimage/engine.h"

#include <algorithm>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <libexif/exif-data.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <cmath>
#include <limits>
#include <set>
#include <thread>

namespace {

// Drives CTheDocumentSQL against a live server and checks the outcome from two sides: through the
// back end's own getters and by plain queries on m_db. Tests seed data through AddImage or write
// rows straight into the tables, and many then call RefreshDocument so that the getters answer
// from what the tables hold. Match tests build and read a row of matches in one shared text
// notation, and slides stay in memory until they are flushed. Event tests reach the back end
// through a document, because listeners are attached there.
class DatabaseImages : public DatabaseImagesTest {
protected:
    // The Numbers of the job's individual images in display order, as "n n n".
    QString Numbers(qint32 job)
    {
        // MySQL sorts NULL first, so an image without a Number leads the text as "-", and ImageID
        // settles the order of equal Numbers. Numbers 1, 2 and NULL read as "- 1 2".
        return Text("SELECT GROUP_CONCAT(IFNULL(Number,'-') ORDER BY Number,ImageID SEPARATOR ' ') FROM Images WHERE JobID="
                    + QByteArray::number(job) + " AND Type=-2");
    }
    // Rows of the job's individual images with the given Numbers (NULL for -1), straight into the table.
    std::vector<CObjectID> Rows(qint32 job, std::initializer_list<int> numbers)
    {
        // The ids come back in the order of the given numbers, so ids[i] is the row made for the
        // i-th number; tests index into it on that basis.
        std::vector<CObjectID> ids;
        for (int number : numbers) {
            // The key comes from the server's RandomUserKey(), and the back end under test takes
            // no part in the insert. Rows can therefore have gaps and missing Numbers that
            // AddImage would not produce.
            m_db->Query("INSERT INTO Images (JobID,Type,Number,ImageKey) VALUES (" + QByteArray::number(job) + ",-2,"
                        + (number < 0 ? QByteArray("NULL") : QByteArray::number(number)) + ",RandomUserKey())");
            // The insert id must be read before the next insert on this connection replaces it.
            ids.emplace_back(QString::number(m_db->GetLastInsertId()));
        }
        return ids;
    }
    // A null bitmap gives -1, which equals no real width, so a missing rendition shows up as a
    // failed comparison instead of a crash.
    static int Width(zorImage::IBitmap* bitmap) { return bitmap ? BitmapToQImage(bitmap).width() : -1; }
};

// Records the events a back end raises, with the number an image event carries.
// The kinds of events, the numbers of the images they name and the last match entry added.
struct ImageEventLog : testenv::EventLog {
    // Grows by one for each image event and is not emptied when a test clears kinds, so it holds
    // the numbers since the log was attached.
    std::vector<int> numbers;
    CObjectID matchAddedSecond;
    ImageEventLog()
    {
        // The callback keeps a pointer to this log, so the object must stay where it was built
        // while it listens; a copy would go on writing into the first one. The two casts are
        // independent tests, and an event that matches neither leaves both fields alone.
        onEvent = [this](Event* event) {
            if (auto* image = dynamic_cast<ImageEvent*>(event))
                numbers.push_back(image->GetNumber());
            if (auto* added = dynamic_cast<MatchAddedEvent*>(event))
                matchAddedSecond = added->GetSecond();
        };
    }
};

// Adding takes the highest Number plus one and does not fill gaps: after 1 2 3 5 7 comes 8, in
// sixth place. Inserting takes over the Number of the image it is placed before and raises that
// one and the later ones: before the third of 1 2 4 5 the new image gets 4, and the old 4 and 5
// become 5 and 6.
TEST_F(DatabaseImages, NumbersFollowTheLastOneAndPositionsMakeRoom)
{
    struct Case {
        const char* name;
        std::initializer_list<int> existing;
        // Counted from 0 as InsertImage takes it, with -1 choosing AddImage instead.
        int position;
        const char* numbersAfter;
        // The resulting place counted from 1, as GetImageIndex and GetImageAt use it, so an insert
        // at position 2 is expected at 3.
        int eventPosition;
    } cases[] = {
        {"the first image of a job", {}, -1, "1", 1},
        {"at the end after a gap", {1, 2, 3, 5, 7}, -1, "1 2 3 5 7 8", 6},
        {"before the third of 1 2 4 5", {1, 2, 4, 5}, 2, "1 2 4 5 6", 3},
        {"any position on an empty type", {}, 3, "1", 1},
        {"before an image without a Number", {1, 2, -1}, 2, "- 1 2 3", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTheDocumentSQL back(nullptr);
        ASSERT_TRUE(back.NewDocument(QStringLiteral("SQL:") + QString::fromLatin1(c.name), 0, {}, false));
        const qint32 job = back.GetOpenJobID();
        // The rows go in after the job is open and without a refresh, so the number and place of
        // the added image must take account of rows the back end did not write itself.
        Rows(job, c.existing);
        CImageSource source;
        source.bitmap = Picture(40, 30);
        source.file = QStringLiteral("C:\\Shoot\\a.jpg");
        const CObjectID added = c.position == -1 ? back.AddImage(ImageTypeIndividual, source, 0)
                                                 : back.InsertImage(ImageTypeIndividual, source, c.position);
        ASSERT_FALSE(added.IsEmpty());
        EXPECT_EQ(Numbers(job), QString::fromLatin1(c.numbersAfter));
        // Place to image and image to place are checked as a pair, since the two lookups have to
        // agree after the later images were shifted.
        EXPECT_EQ(back.GetImageIndex(added), c.eventPosition);
        EXPECT_EQ(back.GetImageAt(ImageTypeIndividual, c.eventPosition), added);
        // The source file is split into the folder without its trailing separator, the file name,
        // and a display name without the extension.
        EXPECT_EQ(Text("SELECT CONCAT(Path,'|',Filename,'|',Name) FROM Images WHERE ImageID=" + added.Text().toUtf8()),
                  QStringLiteral("C:\\Shoot|a.jpg|a"));
        EXPECT_EQ(back.GetImageKey(added).size(), 8);
        EXPECT_TRUE(back.IsImageInLab(added));
    }
}

TEST_F(DatabaseImages, APositionOutsideTheTypeChangesNothing)
{
    CTheDocumentSQL back(nullptr);
    ASSERT_TRUE(back.NewDocument(QStringLiteral("SQL:Out of range"), 0, {}, false));
    const qint32 job = back.GetOpenJobID();
    Rows(job, {1, 2});
    CImageSource source;
    source.bitmap = Picture(10, 10);
    // With two images the valid positions are 0 and 1. Position 2, just past the end, is refused
    // as well: appending is AddImage's job. The one exception is an empty type, where the
    // numbering test passes 3 and gets the first place.
    for (int position : {2, -2, 9}) {
        SCOPED_TRACE(position);
        EXPECT_THROW(back.InsertImage(ImageTypeIndividual, source, position), std::out_of_range);
        EXPECT_EQ(Numbers(job), QStringLiteral("1 2"));
        EXPECT_EQ(back.GetImageCount(ImageTypeIndividual), 2);
        // The source carries a picture, so a count of zero shows that the refusal leaves no bitmap
        // row behind either.
        EXPECT_EQ(Count("SELECT COUNT(*) FROM ImageBitmaps"), 0);
    }
}

// Both sides append to the same job at the same time, so a Number worked out from what one side
// remembers would collide with the other side's.
TEST_F(DatabaseImages, TwoWorkstationsAddingAtOnceNeverShareANumber)
{
    CTheDocumentSQL first(nullptr);
    ASSERT_TRUE(first.NewDocument(QStringLiteral("SQL:Busy day"), 0, {}, false));
    const qint32 job = first.GetOpenJobID();
    const QString path = first.GetPathName();
    constexpr int kEach = 15;
    std::atomic<int> failures{0};
    std::thread other([&] {
        try {
            // The second back end gets a connection of its own and is created and destroyed inside
            // the thread, so the two threads share no connection and meet only in the database.
            CTheDocumentSQL second(nullptr, SecondConnection());
            if (!second.OpenDocument(path, 0))
                throw std::runtime_error("the second workstation cannot open the job");
            CImageSource source;
            for (int i = 0; i < kEach; ++i)
                second.AddImage(ImageTypeIndividual, source, 0);
        } catch (const std::exception&) {
            // An exception that leaves a thread function ends the whole process, so it is turned
            // into a count that the main thread checks after the join.
            ++failures;
        }
    });
    CImageSource source;
    for (int i = 0; i < kEach; ++i)
        first.AddImage(ImageTypeIndividual, source, 0);
    // The thread uses locals of this test by reference and its rows are counted below, so it has
    // to be finished first.
    other.join();
    EXPECT_EQ(failures.load(), 0);
    // The three counts work together: 30 rows, 30 different Numbers and a highest Number of 30
    // mean the Numbers run from 1 to 30 without a repeat or a gap.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Images WHERE JobID=" + QByteArray::number(job)), 2 * kEach);
    EXPECT_EQ(Count("SELECT COUNT(DISTINCT Number) FROM Images WHERE JobID=" + QByteArray::number(job)), 2 * kEach);
    EXPECT_EQ(Count("SELECT MAX(Number) FROM Images WHERE JobID=" + QByteArray::number(job)), 2 * kEach);
}

TEST_F(DatabaseImages, TheRecordComesFromTheRowAndItsSatellites)
{
    CTheDocumentSQL back(nullptr);
    ASSERT_TRUE(back.NewDocument(QStringLiteral("SQL:Records"), 0, {}, false));
    const qint32 job = back.GetOpenJobID();
    const CObjectID id = Rows(job, {1}).front();
    const QByteArray row = id.Text().toUtf8();
    // The values are picked at the edges of the loader's rules: an orientation it does not take
    // over, one trim value without its partner, a scale below the lowest allowed one, and an empty
    // but not NULL file name. The backslashes are halved twice, by C++ and by SQL, so the stored
    // path has a single one.
    m_db->Query("UPDATE Images SET Orientation=5,Preference=2,IsOff=1,MaskOn=1,MaskID=7,TrimX=4,TrimY=NULL,CropX=0.123,"
                "Scale=0.1,Filename='',Path='D:\\\\p' WHERE ImageID=" + row);
    m_db->Query("INSERT INTO ImageMarks (ImageID,Head) VALUES (" + row + ",0.25)");
    m_db->Query("INSERT INTO ImageExtras (ImageID,FieldName,IntegerValue) VALUES (" + row + ",'Retake',3)");
    // A PNG of colour type 6 in the first 26 bytes of the thumbnail.
    m_db->Query("INSERT INTO ImageBitmaps (ImageID,Thumbnail) VALUES (" + row
                + ",UNHEX('89504E470D0A1A0A0000000D494844520000000100000001080600000000'))");
    // Four tables were changed without the back end's knowledge; the refresh makes the following
    // getters answer from the new rows.
    back.RefreshDocument();

    const CImageRecord record = back.GetImageRecord(id);
    EXPECT_EQ(record.orientation.orientation, 0) << "orientation 5 reads as 0";
    EXPECT_TRUE(back.IsImagePreference2(id));
    EXPECT_FALSE(back.IsImagePreference1(id));
    EXPECT_TRUE(back.IsImageOff(id));
    EXPECT_TRUE(back.IsImageMaskOn(id));
    EXPECT_EQ(back.GetImageMaskID(id), CObjectID(QStringLiteral("7")));
    EXPECT_TRUE(back.IsImageSpecial(id)) << "a PNG thumbnail with alpha";
    // The two thumbnail questions are not the same one. This image has a stored thumbnail, yet the
    // first answers true because of its file name while the second answers false.
    EXPECT_TRUE(back.IsImageThumbnailMissing(id, ImageKindOriginal)) << "an empty file name is still a file";
    EXPECT_FALSE(back.IsImageWithoutThumbnail(id));
    EXPECT_FALSE(record.crop.trimOn) << "one trim value alone is no ratio";
    EXPECT_DOUBLE_EQ(record.crop.x, 0.123) << "an out-of-range scale clamps the unrounded values";
    // The stored scale of 0.1 is raised to the lower limit of 0.15, while x keeps its 0.123
    // unrounded.
    EXPECT_DOUBLE_EQ(record.crop.scale, 0.15);
    EXPECT_TRUE(record.head.hasValue);
    EXPECT_DOUBLE_EQ(record.head.value, 0.25);
    // Head and feet are separate optional values: the mark row sets Head alone, so feet has to
    // report that it has no value, not a zero.
    EXPECT_FALSE(record.feet.hasValue);
    EXPECT_EQ(back.GetImageExtras(id).values.GetValue(CObjectID(QStringLiteral("Retake"))).lVal, 3);
    EXPECT_EQ(back.GetImageGIDString(id).size(), 22);

    // An id without a row is a default record, not an error.
    const CObjectID unknown(QStringLiteral("999999"));
    EXPECT_EQ(back.GetImageType(unknown), 0);
    EXPECT_FALSE(back.ImageExists(unknown));
    EXPECT_EQ(back.GetImageKind(unknown, 0), ImageKindOriginal);
    EXPECT_EQ(back.GetImageRecord(unknown).flags, 0u);
    EXPECT_TRUE(back.GetImageFile(unknown).isEmpty());
}

// Each possible source of a rendition has a width of its own, so the width that comes back tells
// which source was used.
TEST_F(DatabaseImages, RenditionsComeFromTheStoreUpToThePreviewSizeThenTheDatabaseThenTheFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("portrait.jpg"));
    // The file's own shape tells its decode from the stored renditions.
    ASSERT_TRUE(BitmapToQImage(Picture(400, 100).Get()).save(file, "JPEG"));

    CTheDocumentSQL back(nullptr);
    ASSERT_TRUE(back.NewDocument(QStringLiteral("SQL:Renditions"), 0, {}, false));
    ASSERT_TRUE(back.UsesAuxiliary());
    CImageSource source;
    source.bitmap = Picture(800, 600);
    source.file = file;
    source.flags = CImageSource::Linked;
    const CObjectID id = back.AddImage(ImageTypeIndividual, source, 0);
    ASSERT_FALSE(id.IsEmpty());
    // Renditions of three sizes in the store, each with a width of its own.
    auto store = back.CreateAuxiliary(true, false);
    ASSERT_TRUE(store);
    // Prepared once and run for three sizes; parameters are numbered from 0 in the order of the
    // question marks.
    auto insert = store->Prepare("REPLACE INTO Images (ExtImageID,Filename,Size,Quality,Image) VALUES (?,?,?,?,?)");
    for (int size : {100, 250, 600}) {
        ComPtr<IStream> stream;
        ASSERT_EQ(CreateMemoryStream(QByteArray(), stream.ReleaseAndGetAddressOf()), S_OK);
        ASSERT_TRUE(WriteImageToTempFile(Picture(size, 10).Get(), stream.Get(), 0));
        insert->BindValue(0, sql::Value(id.Text()));
        insert->BindValue(1, sql::Value(QStringLiteral("portrait.jpg")));
        insert->BindValue(2, sql::Value(std::int32_t(size)));
        insert->BindValue(3, sql::Value(std::int32_t(80)));
        insert->BindValue(4, sql::Value(MemoryStreamBytes(stream.Get())));
        insert->Execute();
    }
    // Measured while the store already holds renditions but before this test sets a preview size,
    // so it is the width of the database's thumbnail that later cases are compared with.
    const int stored = Width(back.LoadRendition(id, ImageKindOriginal, false).Get());

    // The cases build on each other, because what one deletes stays deleted. The fourth removes
    // sizes 100 and 250, which leaves 600 alone, too large for a preview size of 300. The last
    // removes the rest. Changing their order changes the expected widths.
    struct Case {
        const char* name;
        int previewSize;
        const char* change;
        int width;
    } cases[] = {
        {"no preview size: the database's thumbnail", 0, nullptr, stored},
        {"the largest rendition not above the preview size", 300, nullptr, 250},
        {"a preview size of a stored rendition", 600, nullptr, 600},
        {"only larger renditions: the database's thumbnail", 300, "DELETE FROM Images WHERE ExtImageID=? AND Size<=300", stored},
        {"nothing stored: the file within the budget", 0, "DELETE FROM Images WHERE ExtImageID=?", 295},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.change) {
            auto statement = store->Prepare(c.change);
            statement->BindValue(0, sql::Value(id.Text()));
            statement->Execute();
        }
        // The last case also has to lose its database thumbnail before the file is used. It is
        // recognised by the first word of its name, so renaming the case would switch this step
        // off.
        if (std::string(c.name).rfind("nothing", 0) == 0)
            m_db->Query("DELETE FROM ImageBitmaps WHERE ImageID=" + id.Text().toUtf8());
        // The preview sizes live outside the back end and outlast it. The last case sets the entry
        // to 0, so no preview size for this type is left behind.
        ImagePreviewSizes()[ImageTypeIndividual] = c.previewSize;
        EXPECT_EQ(Width(back.LoadRendition(id, ImageKindOriginal, false).Get()), c.width);
    }
    // The stored thumbnail fits the budget of individual images: 65536 bytes at 3 bytes a pixel.
    EXPECT_GT(stored, 100);
    // For a 4:3 picture the width is about the square root of 21845 * 4 / 3, close to 170. The
    // extra 3 * stored allows one row of pixels for rounding the height.
    EXPECT_LE(stored * (stored * 3 / 4) * 3, 65536 + 3 * stored);
}

// Place and Number are different things: the place is counted anew after a removal, while the
// Number stays in the row. Without the third of five images the fourth is at place 3 and still has
// Number 4.
TEST_F(DatabaseImages, RemovingAnImageMovesTheLaterOnesUpAndKeepsTheirNumbers)
{
    CTheDocumentSQL back(nullptr);
    ASSERT_TRUE(back.NewDocument(QStringLiteral("SQL:Removals"), 0, {}, false));
    const qint32 job = back.GetOpenJobID();
    const std::vector<CObjectID> ids = Rows(job, {1, 2, 3, 4, 5});
    EXPECT_EQ(back.GetImageIndex(ids[4]), 5);
    back.DeleteImage(ids[2]);
    EXPECT_EQ(back.GetImageIndex(ids[3]), 3);
    EXPECT_EQ(back.GetImageIndex(ids[4]), 4);
    // A removed image answers with place 0, which no existing image can have because places start
    // at 1.
    EXPECT_EQ(back.GetImageIndex(ids[2]), 0);
    EXPECT_EQ(Numbers(job), QStringLiteral("1 2 4 5"));
    // An empty list is a valid request that removes nothing; it must not be taken to mean the
    // whole type.
    back.DeleteImages(CObjectIDList());
    EXPECT_EQ(back.GetImageCount(ImageTypeIndividual), 4);
}

// A move hands the existing Numbers of the crossed range out again in the new order, so the set of
// Numbers, with its gap, stays the same whichever way the image goes.
TEST_F(DatabaseImages, AMovedImageTakesTheNumbersOfTheRangeItCrosses)
{
    CTheDocumentSQL back(nullptr);
    ASSERT_TRUE(back.NewDocument(QStringLiteral("SQL:Moves"), 0, {}, false));
    const qint32 job = back.GetOpenJobID();
    // A gap and a missing Number as earlier programs left them: only the crossed range changes.
    const std::vector<CObjectID> ids = Rows(job, {1, 2, 4, 5, 7, 8});
    back.RefreshDocument();
    // Writes the current order as indexes into ids, so "0 2 3 1 4 5" says that the image created
    // second now stands fourth.
    const auto order = [&] {
        QStringList text;
        for (const CObjectID& id : back.GetImages(ImageTypeIndividual))
            text << QString::number(std::find(ids.begin(), ids.end(), id) - ids.begin());
        return text.join(QLatin1Char(' '));
    };
    struct Case {
        const char* name;
        int image;
        // A place counted from 1, not a value of the Number column. In the first case 4 means the
        // fourth place, whose Number is 5.
        int number;
        const char* order;
        const char* numbers;
    } cases[] = {
        {"down", 1, 4, "0 2 3 1 4 5", "1 2 4 5 7 8"},
        {"up to the first", 4, 1, "4 0 2 3 1 5", "1 2 4 5 7 8"},
        {"past the end", 4, 99, "0 2 3 1 5 4", "1 2 4 5 7 8"},
        {"where it stands", 3, 3, "0 2 3 1 5 4", "1 2 4 5 7 8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        back.MoveImageToNumber(ids[size_t(c.image)], c.number);
        EXPECT_EQ(order(), QString::fromLatin1(c.order));
        EXPECT_EQ(Numbers(job), QString::fromLatin1(c.numbers));
        // Read again from the table, the order stands.
        back.RefreshDocument();
        EXPECT_EQ(order(), QString::fromLatin1(c.order));
    }
    // An id that belongs to no image is an error here, unlike the getters for a single image,
    // which answer with defaults.
    EXPECT_THROW(back.MoveImageToNumber(CObjectID(QStringLiteral("987654")), 1), CMyException);
}

TEST_F(DatabaseImages, ADuplicateFollowsItsOriginal)
{
    CTheDocumentSQL back(nullptr);
    ASSERT_TRUE(back.NewDocument(QStringLiteral("SQL:Duplicates"), 0, {}, false));
    const qint32 job = back.GetOpenJobID();
    const std::vector<CObjectID> ids = Rows(job, {1, 2, 3});
    const QByteArray middle = ids[1].Text().toUtf8();
    // The values show what a copy keeps. The mask is switched off, so its id is dropped; the
    // background is switched on, so its id 6 is kept; the folder is not carried over. With
    // IsDuplicate set to 1 the joined text becomes "Fb.jpgb1--6".
    m_db->Query("UPDATE Images SET Path='F',Filename='b.jpg',Name='b',FolderID=4,MaskOn=0,MaskID=9,BackgroundOn=1,"
                "BackgroundID=6 WHERE ImageID=" + middle);
    m_db->Query("INSERT INTO ImageBitmaps (ImageID,Thumbnail) VALUES (" + middle + ",'thumb')");
    back.RefreshDocument();
    const CObjectID copy = back.DuplicateImage(ids[1]);
    ASSERT_FALSE(copy.IsEmpty());
    const QByteArray row = copy.Text().toUtf8();
    EXPECT_EQ(Numbers(job), QStringLiteral("1 2 3 4"));
    // The copy stands directly behind its original at place 2, so it gets place 3 and the image
    // that was third moves to 4. The Numbers stay without a gap.
    EXPECT_EQ(back.GetImageIndex(copy), 3);
    EXPECT_EQ(back.GetImageIndex(ids[2]), 4);
    EXPECT_EQ(Text("SELECT CONCAT(Path,Filename,Name,IsDuplicate,IFNULL(FolderID,'-'),IFNULL(MaskID,'-'),BackgroundID) FROM "
                   "Images WHERE ImageID=" + row),
              QStringLiteral("Fb.jpgb1--6"));
    // The stored bytes are not a picture, so the copy can match only if the thumbnail is taken
    // over as it is, without decoding it.
    EXPECT_EQ(Text("SELECT Thumbnail FROM ImageBitmaps WHERE ImageID=" + row), QStringLiteral("thumb"));
    EXPECT_TRUE(back.IsImageDuplicate(copy));
}

// An extra has one column for each kind of value. Storing 42 over "Friday" has to empty the text
// column as well, or the row would hold two values; "-42---" is an empty text, the integer and
// three empty columns.
TEST_F(DatabaseImages, AnExtraReplacedByAnotherKindLeavesNoOldColumn)
{
    CTheDocumentSQL back(nullptr);
    ASSERT_TRUE(back.NewDocument(QStringLiteral("SQL:Extras"), 0, {}, false));
    const CObjectID id = Rows(back.GetOpenJobID(), {1}).front();
    CDetailsField field;
    field.name = QStringLiteral("Retake");
    Variant text;
    SetVariantText(&text, QStringLiteral("Friday"));
    back.SetImageExtra(id, field, text);
    Variant number;
    number.vt = VT_I4;
    number.lVal = 42;
    back.SetImageExtra(id, field, number);
    EXPECT_EQ(Text("SELECT CONCAT(IFNULL(TextValue,'-'),IntegerValue,IFNULL(FloatValue,'-'),IFNULL(DateValue,'-'),"
                   "IFNULL(BlobValue,'-')) FROM ImageExtras WHERE ImageID=" + id.Text().toUtf8()),
              QStringLiteral("-42---"));
    // The value is read once more from the table, to show that the loader picks the integer column
    // and not a leftover.
    back.RefreshDocument();
    EXPECT_EQ(back.GetImageExtras(id).values.GetValue(CObjectID(QStringLiteral("Retake"))).lVal, 42);
}

} // namespace

namespace {

// The matches of the job's individual images in order: the text of each, "-" when unmatched,
// "*" after a locked one.
QString MatchRow(CTheDocumentSQL& back)
{
    // The words follow the order of the match table, and MakeMatchRow accepts the same notation. A
    // test can therefore compare the text it started from with the text it reads back.
    QStringList texts;
    for (const CObjectID& key : back.GetMatchTableKeys()) {
        QString text = back.IsMatched(key) ? back.GetMatchMiscellaneous(key) : QStringLiteral("-");
        if (back.IsMatchLocked(key))
            text += QLatin1Char('*');
        texts.append(text);
    }
    return texts.join(QLatin1Char(' '));
}

// Individual images matched as the row says ("-" unmatched, "*" locked).
void MakeMatchRow(CTheDocumentSQL& back, const QString& row)
{
    // One source without picture or file serves every entry. AddImage appends, so the word at
    // index i becomes the image at place i + 1.
    CImageSource blank;
    for (const QString& word : row.split(QLatin1Char(' '))) {
        const CObjectID image = back.AddImage(ImageTypeIndividual, blank, 0);
        QString text = word;
        // The lock is noted before the star is taken off, as the star must not become part of the
        // match text. "-*" would give a locked entry without a match.
        const bool locked = text.endsWith(QLatin1Char('*'));
        text.remove(QLatin1Char('*'));
        if (text != QLatin1String("-"))
            back.MatchImagesToMiscellaneous(image, text);
        if (locked)
            back.SetMatchLocked(image, true);
    }
}

} // namespace

// A slide down moves the chosen entry and those after it, so the gap opens at the entry. A slide
// up moves the entries before it and leaves the chosen one alone, so the gap opens just above it:
// "A - B C" from C becomes "A B - C". The run ends at an unmatched entry, a lock or the end of the
// row; in the last two situations a blank image is added to make room.
TEST_F(DatabaseImages, SlidesMoveRunsAroundLocksAndMakeBlanksWhereRoomIsNeeded)
{
    struct Case {
        const char* name;
        const char* before;
        enum { Forward, Back, ForwardBlock, BackBlock } slide;
        // Counted from 0, while the lookup of the image below counts from 1.
        int entry;
        bool slides;
        const char* after;
    } cases[] = {
        {"down to the first unmatched entry", "A B - C D", Case::Forward, 0, true, "- A B C D"},
        {"down past the end appends a blank", "A B C", Case::Forward, 0, true, "- A B C"},
        {"down to a lock puts a blank before it", "A B C*", Case::Forward, 0, true, "- A B C*"},
        {"a locked entry does not slide down", "A B* C", Case::Forward, 1, false, "A B* C"},
        {"up to an unmatched entry", "A - B C", Case::Back, 3, true, "A B - C"},
        {"up past the start puts a blank first", "A B C", Case::Back, 2, true, "A B - C"},
        {"nothing goes up before the first entry", "A B", Case::Back, 0, false, "A B"},
        {"up to a lock puts a blank after it", "A* B C", Case::Back, 2, true, "A* B - C"},
        {"a block slides down from the start of its run", "- A B C", Case::ForwardBlock, 2, true, "- - A B C"},
        {"a block slides up from the end of its run", "A B - C", Case::BackBlock, 0, true, "A B - - C"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTheDocumentSQL back(nullptr);
        ASSERT_TRUE(back.NewDocument(QStringLiteral("SQL:Slides %1").arg(++n), 0, {}, false));
        MakeMatchRow(back, QString::fromLatin1(c.before));
        ASSERT_EQ(MatchRow(back), QString::fromLatin1(c.before));
        const CObjectID key = back.GetImageAt(ImageTypeIndividual, c.entry + 1);
        bool slid = false;
        switch (c.slide) {
        case Case::Forward: slid = back.ShiftMatchesForward(key); break;
        case Case::Back: slid = back.ShiftMatchesBack(key); break;
        case Case::ForwardBlock: slid = back.ShiftMatchesForwardSkipping(key); break;
        case Case::BackBlock: slid = back.ShiftMatchesBackSkipping(key); break;
        }
        EXPECT_EQ(slid, c.slides);
        EXPECT_EQ(MatchRow(back), QString::fromLatin1(c.after));
        // What the slide collected reaches the database: a reload shows the same row.
        back.FlushPendingMatches();
        back.RefreshDocument();
        EXPECT_EQ(MatchRow(back), QString::fromLatin1(c.after));
    }
}

TEST_F(DatabaseImages, ASlideIsWrittenInBatchesOfThirtyTwo)
{
    CTheDocumentSQL back(nullptr);
    ASSERT_TRUE(back.NewDocument(QStringLiteral("SQL:Batches"), 0, {}, false));
    QStringList row;
    // 69 matches and one unmatched entry make 70 images. The slide empties the first and gives
    // each of the others the match of its predecessor, so 70 rows have to change.
    for (int i = 0; i < 69; ++i)
        row.append(QStringLiteral("M%1").arg(i));
    row.append(QStringLiteral("-"));
    MakeMatchRow(back, row.join(QLatin1Char(' ')));
    ASSERT_TRUE(back.ShiftMatchesForward(back.GetImageAt(ImageTypeIndividual, 1)));
    // The first image lost its match in memory only; the 70 changed rows wait.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ImageMatches"), 69);
    EXPECT_TRUE(back.HasPendingWrites());
    // The result says whether more is waiting: the batches are 32, 32 and 6, so the first two
    // calls return true and the third returns false.
    EXPECT_TRUE(back.FlushImageMatches());
    EXPECT_TRUE(back.FlushImageMatches());
    EXPECT_FALSE(back.FlushImageMatches());
    EXPECT_FALSE(back.HasPendingWrites());
    // The total is 69 before and after the slide, so it proves little by itself; the two checks
    // that follow show that the first image lost its match and the last one received M68.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ImageMatches"), 69);
    const QString first = back.GetImageAt(ImageTypeIndividual, 1).Text();
    const QString last = back.GetImageAt(ImageTypeIndividual, 70).Text();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ImageMatches WHERE ImageID=" + first.toUtf8()), 0);
    EXPECT_EQ(Text("SELECT Miscellaneous FROM ImageMatches WHERE ImageID=" + last.toUtf8()), QStringLiteral("M68"));
}

TEST_F(DatabaseImages, ABackEndThatGoesWithOnlyMatchesPendingWritesThem)
{
    auto back = std::make_unique<CTheDocumentSQL>(nullptr);
    ASSERT_TRUE(back->NewDocument(QStringLiteral("SQL:Going"), 0, {}, false));
    MakeMatchRow(*back, QStringLiteral("M0 M1 -"));
    ASSERT_TRUE(back->ShiftMatchesForward(back->GetImageAt(ImageTypeIndividual, 1)));
    ASSERT_TRUE(back->HasPendingWrites());
    // Without this precondition the write on destruction could be owed to a pending image edit,
    // and the test would no longer show that matches alone are enough.
    ASSERT_TRUE(back->PendingImageEdits().empty()) << "only the matches wait";
    // The ids are copied as text because the back end that could supply them is gone by the time
    // the tables are checked.
    const QString first = back->GetImageAt(ImageTypeIndividual, 1).Text();
    const QString last = back->GetImageAt(ImageTypeIndividual, 3).Text();
    // Destroying the back end has to write the slide. "M0 M1 -" became "- M0 M1" in memory, so
    // afterwards the first image has no match row and the third has M1.
    back.reset();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ImageMatches WHERE ImageID=" + first.toUtf8()), 0);
    EXPECT_EQ(Text("SELECT Miscellaneous FROM ImageMatches WHERE ImageID=" + last.toUtf8()), QStringLiteral("M1"));
}

// An individual image counts as blank when it has neither a stored picture nor a file. The linked
// one has a path but no bitmap, the stored one a bitmap but no path, and either is enough to keep
// it.
TEST_F(DatabaseImages, RemovingBlankImagesSparesImagesKeptAsFiles)
{
    CTheDocumentSQL back(nullptr);
    ASSERT_TRUE(back.NewDocument(QStringLiteral("SQL:Blanks"), 0, {}, false));
    CImageSource blank;
    const CObjectID empty = back.AddImage(ImageTypeIndividual, blank, 0);
    CImageSource linked;
    linked.file = QStringLiteral("/shoot/kept.jpg");
    linked.flags = CImageSource::Linked;
    const CObjectID file = back.AddImage(ImageTypeIndividual, linked, 0);
    CImageSource stored;
    stored.bitmap = Picture(20, 20);
    const CObjectID picture = back.AddImage(ImageTypeIndividual, stored, 0);
    const CObjectID group = back.AddImage(ImageTypeGroup, blank, 0);
    back.RemoveBlankMatches();
    EXPECT_FALSE(back.ImageExists(empty));
    EXPECT_TRUE(back.ImageExists(file));
    EXPECT_TRUE(back.ImageExists(picture));
    EXPECT_TRUE(back.ImageExists(group)) << "group images are no match placeholders";
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Images WHERE ImageID=" + empty.Text().toUtf8()), 0);
}

TEST_F(DatabaseImages, AFinishedKnockoutNeverTouchesTheOriginal)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The cut-out is PNG data under a neutral suffix, so the name gives no hint of its format. Its
    // size of 30 x 20 differs from the 40 x 40 originals, which tells the placed file from an
    // original.
    const QString download = folder.filePath(QStringLiteral("download.tmp"));
    ASSERT_TRUE(BitmapToQImage(Picture(30, 20, qRgb(0, 255, 0)).Get()).save(download, "PNG"));
    const QString junk = folder.filePath(QStringLiteral("junk.tmp"));
    {
        QFile file(junk);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<html>not a picture</html>");
    }
    CTheDocumentSQL back(nullptr);
    ASSERT_TRUE(back.NewDocument(QStringLiteral("SQL:Knockouts"), 0, {}, false));
    struct Case {
        const char* name;
        const char* original;
        const char* placed;
    } cases[] = {
        {"a JPEG original gets a PNG beside it", "img001.jpeg", "img001.png"},
        {"a name with dots keeps all but the last part", "a.b.jpg", "a.b.png"},
        {"a PNG original keeps its file", "portrait.png", "portrait-alpha.png"},
    };
    KnockoutProviderPtr provider = back.GetKnockoutProvider();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString original = folder.filePath(QString::fromLatin1(c.original));
        ASSERT_TRUE(BitmapToQImage(Picture(40, 40).Get()).save(original, QFileInfo(original).suffix() == "png" ? "PNG" : "JPEG"));
        QFile before(original);
        ASSERT_TRUE(before.open(QIODevice::ReadOnly));
        // The whole content is kept in memory, as a comparison of size or picture alone would miss
        // a file that was written again.
        const QByteArray bytes = before.readAll();
        before.close();
        CImageSource source;
        source.file = original;
        source.flags = CImageSource::Linked;
        source.bitmap = Picture(40, 40);
        const CObjectID image = back.AddImage(ImageTypeIndividual, source, 0);
        provider->SetRequested(image, QStringLiteral("K-") + image.Text(), true, QDateTime::currentDateTimeUtc(), QStringLiteral("lab"));
        // A download that is no picture is refused and the request stays at status 1, so a later
        // good download for the same image can still complete it and bring it to status 2.
        EXPECT_THROW(provider->SetDone(image, junk), std::runtime_error);
        EXPECT_EQ(Count("SELECT Status FROM ImageKnockouts WHERE ImageID=" + image.Text().toUtf8()), 1);
        provider->SetDone(image, download);
        QFile after(original);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), bytes);
        const QString placed = folder.filePath(QString::fromLatin1(c.placed));
        EXPECT_EQ(QImage(placed).size(), QSize(30, 20));
        EXPECT_EQ(Count("SELECT Status FROM ImageKnockouts WHERE ImageID=" + image.Text().toUtf8()), 2);
        EXPECT_EQ(Text("SELECT Filename FROM ImageAlphas WHERE ImageID=" + image.Text().toUtf8()), QString::fromLatin1(c.placed));
        // The request was made with the default flag set, so finishing it also switches the
        // image's default kind to the cut-out.
        EXPECT_EQ(back.GetImageDefaultKind(image), ImageKindAlpha);
        EXPECT_TRUE(back.IsImageThumbnailMissing(image, ImageKindAlpha));
        EXPECT_EQ(back.GetImageFullPath(image, ImageKindAlpha), placed);
    }
    // A request without a key is never pending; the others come oldest first.
    const CObjectID a = back.AddImage(ImageTypeIndividual, CImageSource(), 0);
    const CObjectID b = back.AddImage(ImageTypeIndividual, CImageSource(), 0);
    const CObjectID c = back.AddImage(ImageTypeIndividual, CImageSource(), 0);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    provider->SetRequested(a, QStringLiteral("late"), false, now.addSecs(60), QStringLiteral("lab"));
    provider->SetRequested(b, QStringLiteral("early"), false, now.addSecs(-60), QStringLiteral("lab"));
    provider->SetRequested(c, QString(), true, now, QStringLiteral("lab"));
    // The images of the loop above were requested too, but they are finished and so not listed.
    // That leaves b, asked for a minute ago, ahead of a, whose time lies a minute ahead.
    const auto pending = provider->GetPending();
    ASSERT_EQ(pending.size(), 2);
    EXPECT_EQ(pending.at(0).first, b);
    EXPECT_EQ(pending.at(1).first, a);
    // The empty key is stored as NULL, and the default flag is stored as NULL with it although
    // true was passed.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ImageKnockouts WHERE KnockoutKey IS NULL AND SetDefault IS NULL"), 1);
}

// Storing faces replaces the whole set of an image: after five and then three, the rows with index
// 3 and 4 must be gone, not left from the first call.
TEST_F(DatabaseImages, FacesReplaceTheStoredOnesIndexByIndex)
{
    CTheDocumentSQL back(nullptr);
    ASSERT_TRUE(back.NewDocument(QStringLiteral("SQL:Faces"), 0, {}, false));
    const CObjectID image = Rows(back.GetOpenJobID(), {1}).front();
    const QByteArray row = image.Text().toUtf8();
    ImageFaces five;
    for (int i = 0; i < 5; ++i) {
        ImageFace face;
        face.captureX = 0.1 * i;
        // NaN marks a landmark that was not found. Coordinates lie in pairs, x at 2n and y at 2n +
        // 1, so the chin at 40 and 41 is point 20, and a point left as NaN has to come back as NaN
        // and not as 0.
        face.landmarks.fill(std::numeric_limits<double>::quiet_NaN());
        face.landmarks[0] = 10 + i; // first point of the left eye
        face.landmarks[1] = 20 + i;
        face.landmarks[40] = 0.5; // the chin point
        face.landmarks[41] = 0.75;
        face.leftEye = {1, 0.8};
        face.rightEye = {0, 0.3};
        face.templateType = i == 0 ? -1 : 7; // the model's type is signed: -1 must come back as it went
        face.templateValue = QByteArray("tpl") + QByteArray::number(i);
        five.append(face);
    }
    back.SetImageFaces(image, five);
    back.SetImageFaces(image, five.mid(0, 3));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ImageFaces WHERE ImageID=" + row), 3);
    EXPECT_EQ(Count("SELECT MAX(FaceIndex) FROM ImageFaces WHERE ImageID=" + row), 2);
    // Flag and magnitude of an eye share one signed column: flag 1 with 0.8 is stored as 0.8, flag
    // 0 with 0.3 as -0.3. Reading splits the sign off again.
    EXPECT_EQ(Text("SELECT CONCAT(LeftEyeEstimate,' ',RightEyeEstimate) FROM ImageFaces WHERE FaceIndex=0 AND ImageID=" + row),
              QStringLiteral("0.8 -0.3"));
    back.RefreshDocument();
    const ImageFaces read = back.GetImageFaces(image);
    ASSERT_EQ(read.size(), 3);
    EXPECT_DOUBLE_EQ(read.at(2).landmarks[0], 12);
    EXPECT_DOUBLE_EQ(read.at(2).landmarks[1], 22);
    EXPECT_DOUBLE_EQ(read.at(2).landmarks[41], 0.75);
    EXPECT_TRUE(std::isnan(read.at(2).landmarks[2])) << "an unset point stays unset";
    EXPECT_EQ(read.at(1).leftEye.flag, 1);
    EXPECT_EQ(read.at(1).rightEye.flag, 0);
    EXPECT_DOUBLE_EQ(read.at(1).rightEye.magnitude, 0.3);
    EXPECT_EQ(read.at(1).templateValue, QByteArray("tpl1"));
    EXPECT_EQ(read.at(0).templateType, -1);
    EXPECT_EQ(read.at(1).templateType, 7);
    // Storing faces ends the pending state and clearing them brings it back, so the flag tells an
    // image whose faces are still to be found from one that has been dealt with.
    EXPECT_FALSE(back.GetImageRecord(image).facesPending);
    back.ClearImageFaces(image);
    back.RefreshDocument();
    EXPECT_TRUE(back.GetImageFaces(image).isEmpty());
    EXPECT_TRUE(back.GetImageRecord(image).facesPending);
}

TEST_F(DatabaseImages, ImageObjectsComeThroughTheChromaKeyCache)
{
    CTheDocumentSQL back(nullptr);
    ASSERT_TRUE(back.NewDocument(QStringLiteral("SQL:Objects"), 0, {}, false));
    CImageSource source;
    source.bitmap = Picture(64, 48);
    const CObjectID image = back.AddImage(ImageTypeIndividual, source, 0);
    const CObjectID empty = back.AddImage(ImageTypeIndividual, CImageSource(), 0);
    // GetImageDefaultBitmap looks only at what is cached and returns null otherwise, while
    // GetImageObject makes the entry. The order of the calls in this test therefore matters.
    EXPECT_FALSE(back.GetImageDefaultBitmap(image, 0, ImageObjectUnprocessed)) << "nothing is cached before the first object";
    ComPtr<zorImage::IBitmap> object = back.GetImageObject(image, 0, ImageObjectUnprocessed);
    ASSERT_TRUE(object);
    EXPECT_EQ(Width(object.Get()), 64);
    // Making the unprocessed object fills the entry as a whole, so the keyed form is there without
    // having been asked for.
    EXPECT_TRUE(back.GetImageDefaultBitmap(image, 0, ImageObjectKeyedFull));
    EXPECT_FALSE(back.GetImageObject(empty, 0, ImageObjectUnprocessed)) << "an empty image has no object";
    EXPECT_FALSE(back.GetImageObject(image, ImageKindAlpha, ImageObjectUnprocessed)) << "nor an image without alpha one";
    // An unknown object kind is a caller's error and throws, unlike a missing picture, which gives
    // a null result.
    EXPECT_THROW(back.GetImageDefaultBitmap(image, 0, 5), CMyException);
    back.SetChromaKeyMode(1);
    EXPECT_FALSE(back.GetImageDefaultBitmap(image, 0, ImageObjectUnprocessed)) << "a new chroma-key mode makes them again";
}

TEST_F(DatabaseImages, AKnockoutRecordsTheOrientationItsFileCarries)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString original = folder.filePath(QStringLiteral("turned.jpg"));
    {
        QFile file(original);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The pixels are stored as 60 x 40 and EXIF orientation 6 asks for a quarter turn, so a
        // picture shown upright is 40 x 60. The two shapes tell whether the turn has been applied.
        file.write(testenv::JpegWithOrientation(BitmapToQImage(Picture(60, 40).Get()), 6));
    }
    const QString download = folder.filePath(QStringLiteral("cutout.tmp"));
    QFile::copy(original, download);
    CTheDocumentSQL back(nullptr);
    ASSERT_TRUE(back.NewDocument(QStringLiteral("SQL:Turned"), 0, {}, false));
    CImageSource source;
    source.file = original;
    source.flags = CImageSource::Linked;
    source.bitmap = Picture(60, 40);
    const CObjectID image = back.AddImage(ImageTypeIndividual, source, 0);
    KnockoutProviderPtr provider = back.GetKnockoutProvider();
    provider->SetRequested(image, QStringLiteral("K"), false, QDateTime::currentDateTimeUtc(), QStringLiteral("lab"));
    provider->SetDone(image, download);
    EXPECT_EQ(Count("SELECT AppliedExifOrientation FROM ImageAlphas WHERE ImageID=" + image.Text().toUtf8()), 6);
    EXPECT_EQ(back.GetImageDefaultKind(image), ImageKindOriginal) << "the request did not ask for the cut-out as default";
    EXPECT_TRUE(back.HasImageAlpha(image));
    // The alpha's thumbnail is kept as decoded and turned once, by its reader.
    const QImage stored = QImage::fromData(
        m_db->Query("SELECT Thumbnail FROM ImageAlphaBitmaps WHERE ImageID=" + image.Text().toUtf8())->GetSingleValue().BlobBytes());
    // Turning the thumbnail before storing it would turn it a second time on reading, because
    // LoadRendition applies the recorded orientation.
    EXPECT_EQ(stored.size(), QSize(60, 40));
    const ComPtr<zorImage::IBitmap> thumbnail = back.LoadRendition(image, ImageKindAlpha, false);
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(BitmapToQImage(thumbnail.Get()).size(), QSize(40, 60));
}

TEST_F(DatabaseImages, PendingSlidesAreWrittenBeforeImageEdits)
{
    CTheDocumentSQL back(nullptr);
    ASSERT_TRUE(back.NewDocument(QStringLiteral("SQL:Order of writes"), 0, {}, false));
    QStringList row;
    for (int i = 0; i < 40; ++i)
        row.append(QStringLiteral("M%1").arg(i));
    row.append(QStringLiteral("-"));
    MakeMatchRow(back, row.join(QLatin1Char(' ')));
    const CObjectID first = back.GetImageAt(ImageTypeIndividual, 1);
    const QByteArray firstRow = first.Text().toUtf8();
    // The crop is set before the slide, so its write would come first if edits were simply written
    // in the order they were made.
    back.SetImageCrop(first, CropScale(0.25, 0, 1), CObjectID());
    ASSERT_TRUE(back.ShiftMatchesForward(first));
    // One timer round: a batch of 32 matches, and the crop waits for the matches.
    CTheDocumentSQL::RunDeferredFlush();
    EXPECT_TRUE(back.HasPendingMatches());
    EXPECT_EQ(Text("SELECT ROUND(CropX,2) FROM Images WHERE ImageID=" + firstRow), QStringLiteral("0"));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ImageMatches WHERE ImageID=" + firstRow), 0);
    // The second round writes the remaining 9 matches; with none left to wait for, the crop goes
    // out in the same round.
    CTheDocumentSQL::RunDeferredFlush();
    EXPECT_FALSE(back.HasPendingMatches());
    EXPECT_EQ(Text("SELECT ROUND(CropX,2) FROM Images WHERE ImageID=" + firstRow), QStringLiteral("0.25"));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ImageMatches"), 40);
}

TEST_F(DatabaseImages, MonitorMismatchedIsWrittenEvenWhenItStaysTheSame)
{
    CTheDocumentSQL back(nullptr);
    ASSERT_TRUE(back.NewDocument(QStringLiteral("SQL:Monitor"), 0, {}, false));
    const bool current = back.GetMonitorMismatched();
    // Deleting the row behind the back end's back leaves it with a remembered value and no stored
    // one. A setter that skips unchanged values would then leave the table without the setting.
    m_db->Query("DELETE FROM JobSettings WHERE KeyName='MonitorMismatched'");
    back.SetMonitorMismatched(current);
    const QByteArray row = "FROM JobSettings WHERE KeyName='MonitorMismatched' AND JobID=" + QByteArray::number(back.GetOpenJobID());
    EXPECT_EQ(Count("SELECT COUNT(*) " + row), 1);
    EXPECT_EQ(Count("SELECT IntegerValue " + row), current ? 1 : 0);
    EXPECT_EQ(back.GetMonitorMismatched(), current);
}

TEST_F(DatabaseImages, ASmallFileIsDecodedAtItsOwnSize)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("small.png"));
    ASSERT_TRUE(BitmapToQImage(Picture(50, 40).Get()).save(file, "PNG"));
    CTheDocumentSQL back(nullptr);
    ASSERT_TRUE(back.NewDocument(QStringLiteral("SQL:Small"), 0, {}, false));
    CImageSource source;
    source.file = file;
    source.flags = CImageSource::Linked;
    // No bitmap is given, so the row in ImageBitmaps is created with an empty thumbnail and the
    // following reads have to decode the file itself.
    const CObjectID image = back.AddImage(ImageTypeIndividual, source, 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ImageBitmaps WHERE Thumbnail IS NULL AND ImageID=" + image.Text().toUtf8()), 1);
    // The budget would allow 74 x 59; the decoder is never asked for more than the file holds.
    EXPECT_EQ(Width(back.LoadRendition(image, ImageKindOriginal, false).Get()), 50);
    EXPECT_EQ(Width(back.GetImageBitmap(image, 0, 0, true).Get()), 50);
}

TEST_F(DatabaseImages, ALinkedImportWritesTheStoreFromItsPicture)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("large.jpg"));
    ASSERT_TRUE(BitmapToQImage(Picture(800, 600).Get()).save(file, "JPEG"));
    // The sizes to store are configured for type -2, the individual images, and are in place
    // before the job is opened and the picture added.
    m_db->Query("INSERT INTO SubSamples (SubSampleID,Type,IsDefault) VALUES (1,-2,1)");
    m_db->Query("INSERT INTO SubSampleSizes VALUES (1,100,70),(1,400,80)");
    CTheDocumentSQL back(nullptr);
    ASSERT_TRUE(back.NewDocument(QStringLiteral("SQL:Linked renditions"), 0, {}, false));
    ASSERT_TRUE(back.UsesAuxiliary());
    const QList<QPair<int, int>> sizes = back.GetTypeImageSizes(ImageTypeIndividual);
    ASSERT_FALSE(sizes.isEmpty());
    CImageSource source;
    source.bitmap = Picture(800, 600);
    source.file = file;
    source.flags = CImageSource::Linked;
    const CObjectID id = back.AddImage(ImageTypeIndividual, source, 0);
    const int thumbnail = Width(back.LoadRendition(id, ImageKindOriginal, false).Get());
    auto store = back.CreateAuxiliary(false, false);
    ASSERT_TRUE(store);
    auto read = store->Prepare("SELECT Image FROM Images WHERE ExtImageID=? AND Size=?");
    // The sizes are read in ascending order here, the last being the largest; it is the one that a
    // copy of the thumbnail could not fill.
    const int largest = sizes.last().first;
    read->BindValue(0, sql::Value(id.Text()));
    read->BindValue(1, sql::Value(std::int32_t(largest)));
    auto rows = read->Execute();
    ASSERT_TRUE(rows->Next());
    sql::Value image;
    rows->GetValue(0, &image);
    const QImage rendition = QImage::fromData(image.BlobBytes());
    // The rendition fills its own budget, which a copy of the smaller thumbnail never could.
    const int expected = std::min(800, int(std::sqrt(largest * 1024.0 / 3.0 * 4.0 / 3.0)));
    EXPECT_GT(rendition.width(), thumbnail) << "largest size " << largest;
    EXPECT_NEAR(rendition.width(), expected, 2);
}

TEST_F(DatabaseImages, AddingDuplicatingReplacingAndRemovingTellTheirEventsInOrder)
{
    // Renditions in the store for every image, so that removal has some to forget.
    m_db->Query("INSERT INTO SubSamples (SubSampleID,Type,IsDefault) VALUES (1,-2,1)");
    m_db->Query("INSERT INTO SubSampleSizes VALUES (1,100,70)");
    DocumentPtr document = MakeDocument(BackEndDatabase);
    ASSERT_TRUE(document->NewDocument(QStringLiteral("SQL:Events"), 0, {}, false));
    // Listeners attach to the document, but the calls go to the back end inside it, so the test
    // needs both and checks that the cast succeeded.
    auto* back = dynamic_cast<CTheDocumentSQL*>(document->Impl());
    ASSERT_TRUE(back);
    ASSERT_TRUE(back->UsesAuxiliary());
    ImageEventLog log;
    document->Advise(&log);
    CImageSource source;
    source.bitmap = Picture(80, 60);
    const CObjectID first = back->AddImage(ImageTypeIndividual, source, 0);
    const CObjectID second = back->AddImage(ImageTypeIndividual, source, 0);
    const std::vector<std::string> added{testenv::EventKind<MatchAddedEvent>(), testenv::EventKind<MatchImageAddedEvent>(), testenv::EventKind<ImageAddedEvent>()};
    std::vector<std::string> twice = added;
    twice.insert(twice.end(), added.begin(), added.end());
    EXPECT_EQ(log.kinds, twice);
    // Two added images raised six events but logged two numbers, so just one of the three kinds
    // per addition carries an image number.
    EXPECT_EQ(log.numbers, (std::vector<int>{1, 2}));

    // The cases run on one document in this order and depend on each other: the duplicate made by
    // the first takes place 2 and moves the second image to 3, which the removal at the end relies
    // on.
    struct Case {
        const char* name;
        std::function<void()> run;
        std::vector<std::string> kinds;
    } cases[] = {
        {"a duplicate is told as an import",
         [&] { EXPECT_FALSE(back->DuplicateImage(first).IsEmpty()); },
         {testenv::EventKind<ImageImportStartEvent>(), testenv::EventKind<MatchAddedEvent>(), testenv::EventKind<MatchImageAddedEvent>(), testenv::EventKind<ImageAddedEvent>(),
          testenv::EventKind<ImageImportStopEvent>()}},
        {"an unknown image is not duplicated and nothing is told",
         [&] { EXPECT_TRUE(back->DuplicateImage(CObjectID(QStringLiteral("987654"))).IsEmpty()); },
         {}},
        {"a new picture", [&] { back->ReplaceImage(second, source); }, {testenv::EventKind<ImageReplacedEvent>(), testenv::EventKind<MatchChangedEvent>()}},
        {"no picture: nothing", [&] { back->ReplaceImage(second, CImageSource()); }, {}},
        {"no changes from elsewhere", [&] { EXPECT_FALSE(back->ApplyExternalImageChanges()); }, {}},
        {"two changed elsewhere",
         [&] {
             // Stands in for a change reported by another workstation. Applying the set tells one
             // replacement for each image and a single knockout event for the lot, and leaves the
             // set empty so that nothing is told twice.
             back->ImagesTopic().changed.insert(first);
             back->ImagesTopic().changed.insert(second);
             EXPECT_TRUE(back->ApplyExternalImageChanges());
             EXPECT_TRUE(back->ImagesTopic().changed.empty());
         },
         {testenv::EventKind<ImageReplacedEvent>(), testenv::EventKind<ImageReplacedEvent>(), testenv::EventKind<ImagesKnockoutsEvent>()}},
        {"a removal whose store refuses to forget its renditions",
         [&] {
             const QByteArray store = "`" + m_database.toUtf8() + "_aux`";
             // The trigger makes deletes in the store's table fail. The removal must still delete
             // the image's row and tell its three events, so a refusal by the store does not undo
             // it.
             m_db->Query("CREATE TRIGGER " + store + ".KeepRenditions BEFORE DELETE ON " + store
                         + ".Images FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='kept'");
             back->DeleteImage(first);
             EXPECT_EQ(back->GetImageIndex(first), 0);
             // Of first, duplicate and second the first is gone, so second moves from place 3 to
             // 2.
             EXPECT_EQ(back->GetImageIndex(second), 2);
             EXPECT_EQ(Count("SELECT COUNT(*) FROM Images WHERE ImageID=" + first.Text().toUtf8()), 0);
         },
         {testenv::EventKind<ImageRemovingEvent>(), testenv::EventKind<MatchRemovedEvent>(), testenv::EventKind<ImageRemovedEvent>()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.kinds.clear();
        c.run();
        EXPECT_EQ(log.kinds, c.kinds);
    }
    // The log is declared after the document and so destroyed before it; it has to be detached
    // while it still exists.
    document->Unadvise(&log);
}

TEST_F(DatabaseImages, AnExtraIsToldAndAnEmptyOneLeavesTheList)
{
    DocumentPtr document = MakeDocument(BackEndDatabase);
    ASSERT_TRUE(document->NewDocument(QStringLiteral("SQL:Extra events"), 0, {}, false));
    auto* back = dynamic_cast<CTheDocumentSQL*>(document->Impl());
    ASSERT_TRUE(back);
    const CObjectID id = back->AddImage(ImageTypeIndividual, CImageSource(), 0);
    ASSERT_EQ(back->GetImageExtras(id).fields.GetCount(), 0);
    ImageEventLog log;
    document->Advise(&log);
    CDetailsField field;
    field.name = QStringLiteral("Retake");
    Variant text;
    SetVariantText(&text, QStringLiteral("Friday"));
    back->SetImageExtra(id, field, text);
    EXPECT_TRUE(back->GetImageExtras(id).fields.ContainsName(QStringLiteral("Retake")));
    // An empty variant means removal: the field leaves the image's list and its row is deleted,
    // not kept with empty columns. Setting and removing each tell one change of image 1.
    back->SetImageExtra(id, field, Variant());
    EXPECT_FALSE(back->GetImageExtras(id).fields.ContainsName(QStringLiteral("Retake")));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ImageExtras WHERE ImageID=" + id.Text().toUtf8()), 0);
    EXPECT_EQ(log.kinds, (std::vector<std::string>{testenv::EventKind<ImageChangedEvent>(), testenv::EventKind<ImageChangedEvent>()}));
    EXPECT_EQ(log.numbers, (std::vector<int>{1, 1}));
    document->Unadvise(&log);
}

TEST_F(DatabaseImages, ImagesSharingANumberDoNotStopTheSchema)
{
    // A database of an earlier program: two images of one type under one Number.
    m_db->Query("DROP INDEX IF EXISTS Images_Number ON Images");
    m_db->Query("INSERT INTO Jobs (JobID,JobKey) VALUES (77,'old')");
    m_db->Query("INSERT INTO Images (JobID,Type,Number,ImageKey) VALUES (77,-2,3,'A'),(77,-2,3,'B')");
    // Setting the recorded step back to 7 makes the upgrade run its later steps again, this time
    // against a table that holds the shared Number. Both rows have to survive it.
    m_db->Query("UPDATE Settings SET IntegerValue=7 WHERE KeyName='SchemaStep'");
    EXPECT_NO_THROW(sql::UpgradeSchema(*m_db, QStringLiteral(ORVANTA_SCHEMA_DIR)));
    EXPECT_GE(sql::SchemaStep(*m_db), 8);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Images WHERE JobID=77 AND Number=3"), 2);
}

TEST_F(DatabaseImages, AReplacedPictureGoesToItsKeyedEntryAndAFailedStoreIsTold)
{
    CTheDocumentSQL back(nullptr);
    ASSERT_TRUE(back.NewDocument(QStringLiteral("SQL:Replace"), 0, {}, false));
    CImageSource source;
    source.bitmap = Picture(64, 48);
    const CObjectID image = back.AddImage(ImageTypeIndividual, source, 0);
    // The first object creates the cache entry; without it the replacement below would have no
    // entry to update.
    ASSERT_TRUE(back.GetImageObject(image, 0, ImageObjectUnprocessed));
    CChromaKeyCache& keyed = back.ImagesTopic().ChromaKeyCache(ImageKindOriginal);
    CImageSource next;
    next.bitmap = Picture(40, 30, qRgb(0, 0, 255));
    back.ReplaceImage(image, next);
    ASSERT_TRUE(keyed.Contains(image.Text())) << "the entry takes the new thumbnail";
    // The cached source has to be as wide as the thumbnail now in the database, and the blue pixel
    // that follows shows that the object is made from the new picture as well.
    EXPECT_EQ(Width(keyed.GetSourceImage(image.Text()).Get()), Width(back.LoadRendition(image, ImageKindOriginal, false).Get()));
    EXPECT_EQ(BitmapToQImage(back.GetImageObject(image, 0, ImageObjectUnprocessed).Get()).pixel(1, 1), qRgb(0, 0, 255));
    // With previews from the store the entry goes and is made again on its next use.
    ImagePreviewSizes()[ImageTypeIndividual] = 300;
    back.ReplaceImage(image, source);
    EXPECT_FALSE(keyed.Contains(image.Text()));
    // The preview sizes are shared beyond this back end, so they are emptied before later checks
    // and tests read renditions.
    ImagePreviewSizes().clear();
    // A thumbnail that cannot be written is told, and the one stored stays.
    const QString before = Text("SELECT MD5(Thumbnail) FROM ImageBitmaps WHERE ImageID=" + image.Text().toUtf8());
    // The trigger refuses updates of stored thumbnails, and the digest taken before it shows that
    // the old bytes are still there after the failed replacement.
    m_db->Query("CREATE TRIGGER RefuseThumbnails BEFORE UPDATE ON ImageBitmaps FOR EACH ROW SIGNAL SQLSTATE '45000' SET "
                "MESSAGE_TEXT='refused'");
    EXPECT_THROW(back.ReplaceImage(image, next), CMyException);
    EXPECT_EQ(Text("SELECT MD5(Thumbnail) FROM ImageBitmaps WHERE ImageID=" + image.Text().toUtf8()), before);
}

TEST_F(DatabaseImages, AnAddedImageTakesItsKeyFromTheServerUnlessGivenOne)
{
    CTheDocumentSQL back(nullptr);
    ASSERT_TRUE(back.NewDocument(QStringLiteral("SQL:Keys"), 0, {}, false));
    // A server function with a fixed result makes the origin of a key visible: SRVKEY01 can only
    // have come from the server, and another value was given by the caller or made by the back
    // end.
    m_db->Query("CREATE OR REPLACE FUNCTION RandomUserKey() RETURNS CHAR(8) NO SQL RETURN 'SRVKEY01'");
    struct Case {
        const char* name;
        int position;
        const char* key;
        const char* stored; // nullptr: any 8 characters but the server's
    } cases[] = {
        {"added at the end without a key: the server's", -1, "", "SRVKEY01"},
        {"added at the end with a key: that key", -1, "MINE0001", "MINE0001"},
        {"placed without a key: one made here", 0, "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CImageSource source;
        source.key = QString::fromLatin1(c.key);
        const CObjectID id = c.position < 0 ? back.AddImage(ImageTypeIndividual, source, 0)
                                            : back.InsertImage(ImageTypeIndividual, source, c.position);
        const QString key = Text("SELECT ImageKey FROM Images WHERE ImageID=" + id.Text().toUtf8());
        if (c.stored)
            EXPECT_EQ(key, QString::fromLatin1(c.stored));
        else {
            EXPECT_EQ(key.size(), 8);
            EXPECT_NE(key, QStringLiteral("SRVKEY01"));
        }
        // No refresh comes in between, so the back end's record must already hold the key that
        // ended up in the row, including one the server made during the insert.
        EXPECT_EQ(back.GetImageRecord(id).imageKey, key);
    }
}
