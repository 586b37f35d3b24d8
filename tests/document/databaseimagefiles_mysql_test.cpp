// The database back end's mask library, image file, alpha and mask changes, the change poll, the
// job's pose lists, image details writers, the output picture and images copied from another job,
// against the private test server.
#include "tests/document/databaseimagestest.h"
#include "tests/document/exifjpeg.h"
#include "tests/support/eventlog.h"

#include "core/events.h"
#include "core/filenameparts.h"
#include "core/myexception.h"
#include "document/createdocument.h"
#include "document/documentevents.h"
#include "document/imagebitmaps.h"
#include "document/imagesource.h"
#include "document/matchevents.h"
#include "document/sql/auxiliary.h"
#include "document/sql/documentsql.h"
#include "document/sql/imagestopic.h"
#include "document/sql/masklibrary.h"
#include "document/thedocument.h"
#include "platform/com/variant.h"
#include "platform/system/paths.h"
#include "sql/mysql.h"
#include "sql/server.h"
#include "zorimage/engine.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <libexif/exif-data.h>

#include <cstdlib>

namespace {

// Follows masks, image files, alphas, poses and details from the back end's calls into the job's
// rows, the auxiliary store and the picture files. The tests create their own jobs with
// NewDocument, act through the back end, and then read the rows through m_db. Where they change
// rows by SQL, RefreshDocument usually follows, because image records, mask pictures and lists are
// cached. Tests that check events go through a document, since the log is advised there, and reach
// the back end by way of Impl. Sizes and dark corners are chosen so that a picture shows where it
// came from and how it was turned.
class DatabaseImageFiles : public DatabaseImagesTest {
protected:
    // Gives the id as bare digits for a statement, so it must not be called with an empty id.
    static QByteArray Row(const CObjectID& id) { return id.Text().toUtf8(); }
    // A white picture whose top-left quarter is black, so every turn tells itself apart (also in
    // one channel).
    static QImage Marked(int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(qRgb(255, 255, 255));
        // The halves are whole numbers: a picture of 40 by 20 is black for x 0 to 19 and y 0 to 9.
        // One dark corner is enough to tell a half turn and both quarter turns apart.
        for (int y = 0; y < height / 2; ++y)
            for (int x = 0; x < width / 2; ++x)
                image.setPixel(x, y, qRgb(0, 0, 0));
        return image;
    }
    // A null picture gives a size no real picture has, so a comparison fails with a clear message
    // and nothing is read through the null pointer.
    static QSize SizeOf(zorImage::IBitmap* bitmap) { return bitmap ? BitmapToQImage(bitmap).size() : QSize(-1, -1); }
};

// Answers false on a failed open, a short write or a time that could not be set, and the callers
// stop the test then, as their result hangs on which file is newer.
bool WriteFileDatabaseimagefiles(const QString& path, const QByteArray& bytes, const QDateTime& modified)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    // Closing writes the buffered bytes out first; if they went out after the time was set, the
    // file would count as changed now.
    file.close();
    // Setting the time needs an open file. ReadWrite keeps the contents, while WriteOnly would cut
    // the file to nothing.
    if (!file.open(QIODevice::ReadWrite))
        return false;
    return file.setFileTime(modified, QFileDevice::FileModificationTime);
}

} // namespace

// A mask is known by a key made from its pixels, and its code plays no part in telling masks
// apart. Two places hold it: the Masks row of the job and a row in the store, joined by ExtMaskID.
TEST_F(DatabaseImageFiles, AMaskIsKeptOncePerPictureAndListedByCode)
{
    CTheDocumentSQL back(nullptr);
    ASSERT_TRUE(back.NewDocument(QStringLiteral("SQL:Masks"), 0, {}, false));
    const ComPtr<zorImage::IBitmap> oval = BitmapFromQImage(Marked(40, 30));
    const ComPtr<zorImage::IBitmap> heart = Picture(20, 20, qRgb(0, 0, 0));
    const CObjectID first = back.AddMask(oval.Get(), QStringLiteral("Q:\\Masks\\Oval.png"));
    ASSERT_FALSE(first.IsEmpty());
    // Equal pixels in another bitmap: the same mask, and the first code stays.
    const CObjectID again = back.AddMask(BitmapFromQImage(Marked(40, 30)).Get(), QStringLiteral("Other"));
    EXPECT_EQ(again, first);
    const CObjectID second = back.AddMask(heart.Get(), QStringLiteral("Heart"));
    EXPECT_NE(second, first);
    const QByteArray job = QByteArray::number(back.GetOpenJobID());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Masks WHERE JobID=" + job), 2);
    // The job's row keeps the code just as it was given, folder and all.
    EXPECT_EQ(Text("SELECT Code FROM Masks WHERE MaskID=" + Row(first)), QStringLiteral("Q:\\Masks\\Oval.png"));
    EXPECT_EQ(back.GetMasks(), (CObjectIDList{second, first})) << "in Code order: Heart before Oval";
    EXPECT_EQ(back.GetMaskName(second), QStringLiteral("Heart"));
    EXPECT_TRUE(back.GetMaskName(CObjectID(QStringLiteral("999999"))).isEmpty());
    // The reduced copy is one channel; the store keeps the full picture under its file name.
    const ComPtr<zorImage::IBitmap> reduced =
        CTheDocumentSQL::LoadBitmapFromBytes(m_db->Query("SELECT Image FROM Masks WHERE MaskID=" + Row(first))->GetSingleValue().BlobBytes());
    // The reduction touches the channels and not the size, which is still 40 by 30.
    EXPECT_EQ(SizeOf(reduced.Get()), QSize(40, 30));
    ASSERT_TRUE(back.UsesAuxiliary());
    auto store = back.CreateAuxiliary(false, false);
    auto stored = store->Prepare("SELECT Filename FROM Masks WHERE ExtMaskID=?");
    stored->BindValue(0, sql::Value(first.Text()));
    // The store's row takes the last part of the path only, Oval.png, although the code was a full
    // path.
    EXPECT_EQ(stored->Execute()->GetSingleValue().ToQString(), QStringLiteral("Oval.png"));
    // After a reset the key map is read again.
    back.RefreshDocument();
    EXPECT_EQ(back.AddMask(oval.Get(), QStringLiteral("Oval")), first);
    // Another workstation whose key map was read before a mask came finds the row by its key.
    CTheDocumentSQL other(nullptr, SecondConnection());
    ASSERT_TRUE(other.OpenJob(back.GetOpenJobID(), false));
    // This call makes the second back end read its key map while there are two masks. Without it
    // the map would be read later with the third mask in it, and the search by key in the table
    // would not be tested.
    EXPECT_EQ(other.GetMaskKeys().size(), 2u);
    const ComPtr<zorImage::IBitmap> star = Picture(12, 12, qRgb(90, 90, 90));
    const CObjectID third = back.AddMask(star.Get(), QStringLiteral("Star"));
    // The key is not in this back end's map, but the row exists already, so its id comes back and
    // no fourth mask is made.
    EXPECT_EQ(other.AddMask(star.Get(), QStringLiteral("Star too")), third);
    EXPECT_EQ(other.GetMaskName(third), QStringLiteral("Star")) << "the first code stays";
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Masks WHERE JobID=" + job), 3);
    // A null picture has no pixels to make a key from and raises the exception class of the
    // program.
    EXPECT_THROW(back.AddMask(nullptr, QStringLiteral("None")), CMyException);
}

// Turning is done when the picture is asked for, and the stored mask stays as it is. The cases
// therefore share one mask and may follow each other in this order.
TEST_F(DatabaseImageFiles, AMaskPictureTurnsByItsOrientationCode)
{
    CTheDocumentSQL back(nullptr);
    ASSERT_TRUE(back.NewDocument(QStringLiteral("SQL:Mask turns"), 0, {}, false));
    const CObjectID mask = back.AddMask(BitmapFromQImage(Marked(40, 20)).Get(), QStringLiteral("Marked"));
    // Drops what AddMask may have left in the cache, so that the first case reads the stored
    // picture.
    back.RefreshDocument();
    // The marked pixel starts at 2,2 in a picture of 40 by 20. Half a turn takes it to 39 - 2, 19
    // - 2, which is 37,17. The quarter turn of code 1 swaps the sides and takes it to 2, 39 - 2,
    // which is 2,37. The last case repeats code 0 to show that the turns before it did not change
    // the cached picture.
    struct Case {
        const char* name;
        int code;
        bool full;
        QSize size;
        QPoint marked; // a pixel of the black quarter
    } cases[] = {
        {"code 0: as stored", 0, false, {40, 20}, {2, 2}},
        {"code 2: half a turn", 2, false, {40, 20}, {37, 17}},
        {"code 1: a quarter turn", 1, false, {20, 40}, {2, 37}},
        {"code 5: as stored", 5, false, {40, 20}, {2, 2}},
        {"code 2 of the full picture in the store", 2, true, {40, 20}, {37, 17}},
        {"code 0 again after the turns", 0, false, {40, 20}, {2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ComPtr<zorImage::IBitmap> picture = back.GetExternalMaskImage(mask, c.code, c.full);
        ASSERT_TRUE(picture);
        const QImage image = BitmapToQImage(picture.Get());
        EXPECT_EQ(image.size(), c.size);
        // The greys are held against limits and not against exact values. For code 1 the opposite
        // pixel is 20 - 1 - 2, 40 - 1 - 37, which is 17,2 and lies outside the black quarter.
        EXPECT_LT(qGray(image.pixel(c.marked)), 60) << "the pixel lies in the black quarter";
        EXPECT_GT(qGray(image.pixel(c.size.width() - 1 - c.marked.x(), c.size.height() - 1 - c.marked.y())), 200)
            << "the opposite corner is white";
    }
    // An unknown mask gives none, and keeps giving none until the caches are reset.
    const CObjectID later(QString::number(mask.Text().toInt() + sqltest::IdStep(*m_db)));
    // The id asked for is the one the next mask will get: the last id plus the server's step
    // between ids. The reduced and the full picture are both asked for, so that both misses are
    // noted.
    EXPECT_FALSE(back.GetExternalMaskImage(later, 0, false));
    EXPECT_FALSE(back.GetExternalMaskImage(later, 0, true));
    const CObjectID added = back.AddMask(Picture(8, 8, qRgb(9, 9, 9)).Get(), QStringLiteral("Late"));
    // Makes sure the id was foretold rightly; with another id the two checks below would pass
    // without proving anything.
    ASSERT_EQ(added, later);
    EXPECT_FALSE(back.GetExternalMaskImage(later, 0, false)) << "the misses are remembered";
    EXPECT_FALSE(back.GetExternalMaskImage(later, 0, true));
    back.RefreshDocument();
    EXPECT_TRUE(back.GetExternalMaskImage(later, 0, false));
    EXPECT_TRUE(back.GetExternalMaskImage(later, 0, true));
}

// The mask measures 40 by 20 and the image 30 by 20, so a result of 20 by 40 can only be the mask
// after a quarter turn.
TEST_F(DatabaseImageFiles, AnImagesMaskComesTurnedByItsOrientation)
{
    CTheDocumentSQL back(nullptr);
    ASSERT_TRUE(back.NewDocument(QStringLiteral("SQL:Image mask"), 0, {}, false));
    const CObjectID mask = back.AddMask(BitmapFromQImage(Marked(40, 20)).Get(), QStringLiteral("Marked"));
    CImageSource source;
    source.bitmap = Picture(30, 20);
    const CObjectID image = back.AddImage(ImageTypeIndividual, source, 0);
    EXPECT_FALSE(back.GetImageMaskBitmap(image, 0)) << "no mask yet";
    // Written by SQL past the back end, so the image's cached record is out of date until the
    // refresh.
    m_db->Query("UPDATE Images SET MaskOn=1,MaskID=" + Row(mask) + ",Orientation=1 WHERE ImageID=" + Row(image));
    back.RefreshDocument();
    for (int option : {0, 1}) {
        SCOPED_TRACE(option);
        EXPECT_EQ(SizeOf(back.GetImageMaskBitmap(image, option).Get()), QSize(20, 40));
    }
    // MaskID stays in the row; turning MaskOn off is enough for the image to have no mask picture.
    m_db->Query("UPDATE Images SET MaskOn=0 WHERE ImageID=" + Row(image));
    back.RefreshDocument();
    EXPECT_FALSE(back.GetImageMaskBitmap(image, 1)) << "the mask is off";
}

// A mask has to arrive in the job and in the store, or in neither.
TEST_F(DatabaseImageFiles, AMaskTheStoreRefusesLeavesNoRow)
{
    CTheDocumentSQL back(nullptr);
    ASSERT_TRUE(back.NewDocument(QStringLiteral("SQL:Mask refused"), 0, {}, false));
    ASSERT_TRUE(back.UsesAuxiliary());
    const QByteArray store = AuxiliaryDatabaseName(m_database).toUtf8();
    // The trigger sits in the store's own Masks table, so the job's table would still take its
    // row. State 45000 is the one MySQL keeps for errors raised by the user, and it makes the
    // insert fail.
    m_db->Query("CREATE TRIGGER `" + store + "`.RefuseMasks BEFORE INSERT ON `" + store +
                "`.Masks FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='refused'");
    EXPECT_ANY_THROW(back.AddMask(Picture(12, 12).Get(), QStringLiteral("Refused")));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Masks WHERE JobID=" + QByteArray::number(back.GetOpenJobID())), 0);
    // The key must not stay behind either: adding the same picture again would then answer an id
    // that has no row.
    EXPECT_TRUE(back.GetMaskKeys().empty());
    m_db->Query("DROP TRIGGER `" + store + "`.RefuseMasks");
    // The same picture as the refused one goes in once the trigger is gone, which shows that
    // nothing of the first attempt is in the way.
    const CObjectID mask = back.AddMask(Picture(12, 12).Get(), QStringLiteral("Taken"));
    EXPECT_FALSE(mask.IsEmpty());
    // The full picture is read from the store, so this also proves that the second half was
    // written.
    EXPECT_TRUE(back.GetExternalMaskImage(mask, 0, true));
}

// The store's file is removed between two openings of the job, which leaves a job that opens and
// takes masks but has no full pictures.
TEST_F(DatabaseImageFiles, AJobWithoutAStoreHasOnlyTheReducedMask)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    m_db->Query("INSERT INTO Paths (Type,Path) VALUES (0,'" + dir.filePath(QStringLiteral("stores/@+")).toUtf8() + "')");
    CTheDocumentSQL back(nullptr);
    // The job's name takes the place of the sign in the path and the given name becomes the
    // file's, so the store of this job is stores/Lone/lone.auxiliary.
    const JobAttributes attributes{{QStringLiteral("AuxiliaryName"), QStringLiteral("lone")},
                                   {QStringLiteral("AuxiliaryPath"), dir.filePath(QStringLiteral("stores/@+"))}};
    ASSERT_TRUE(back.NewDocument(QStringLiteral("SQL:Lone"), 0, attributes, false));
    const qint32 job = back.GetOpenJobID();
    // The job is closed first, so that the file is no longer in use when it is removed and the
    // next opening has to look for the store again.
    back.CloseDocument();
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("stores/Lone/lone.auxiliary"))));
    ASSERT_TRUE(back.OpenJob(job, false));
    ASSERT_FALSE(back.UsesAuxiliary());
    const CObjectID mask = back.AddMask(BitmapFromQImage(Marked(40, 20)).Get(), QStringLiteral("Alone"));
    ASSERT_FALSE(mask.IsEmpty());
    EXPECT_FALSE(back.GetExternalMaskImage(mask, 0, true)) << "no store, no full picture";
    // The reduced copy lives in the job's own table and can still be turned: 40 by 20 becomes 20
    // by 40.
    EXPECT_EQ(SizeOf(back.GetExternalMaskImage(mask, 1, false).Get()), QSize(20, 40));
}

// Removal has four places to clear: the job's row, the link in the image's row, the store's row
// and the caches.
TEST_F(DatabaseImageFiles, DeletingAMaskTakesItsRowsAndTheImagesLinks)
{
    CTheDocumentSQL back(nullptr);
    ASSERT_TRUE(back.NewDocument(QStringLiteral("SQL:Mask removal"), 0, {}, false));
    const CObjectID mask = back.AddMask(Picture(10, 10).Get(), QStringLiteral("Gone"));
    CImageSource source;
    source.bitmap = Picture(30, 20);
    const CObjectID image = back.AddImage(ImageTypeIndividual, source, 0);
    m_db->Query("UPDATE Images SET MaskOn=1,MaskID=" + Row(mask) + " WHERE ImageID=" + Row(image));
    // This call and the next one load the image's link and the mask's picture. The checks after
    // the removal then show that the caches were cleared, and not merely that they had never been
    // filled.
    EXPECT_EQ(back.GetImageMaskID(image), mask);
    ASSERT_TRUE(back.GetExternalMaskImage(mask, 0, false));
    back.DeleteMask(mask);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Masks WHERE MaskID=" + Row(mask)), 0);
    // IFNULL turns the NULL into a visible sign, so a link that is gone can be told from text that
    // could not be read.
    EXPECT_EQ(Text("SELECT IFNULL(MaskID,'-') FROM Images WHERE ImageID=" + Row(image)), QStringLiteral("-"));
    EXPECT_TRUE(back.GetImageMaskID(image).IsEmpty());
    EXPECT_FALSE(back.GetExternalMaskImage(mask, 0, false));
    EXPECT_TRUE(back.GetMasks().isEmpty());
    auto store = back.CreateAuxiliary(false, false);
    auto stored = store->Prepare("SELECT COUNT(*) FROM Masks WHERE ExtMaskID=?");
    stored->BindValue(0, sql::Value(mask.Text()));
    EXPECT_EQ(stored->Execute()->GetSingleValue().ToInt(), 0);
    // The same picture later is a new mask.
    EXPECT_NE(back.AddMask(Picture(10, 10).Get(), QStringLiteral("Back")), mask);
}

// The image is addressed by its type and its position, and UpdateImageFile answers the id it found
// there. Row, pictures, mask file and events are checked after each of the two updates.
TEST_F(DatabaseImageFiles, UpdatingAnImageFileRewritesItsRowPicturesAndMaskFile)
{
    DocumentPtr document = MakeDocument(BackEndDatabase);
    ASSERT_TRUE(document->NewDocument(QStringLiteral("SQL:Update file"), 0, {}, false));
    auto* back = dynamic_cast<CTheDocumentSQL*>(document->Impl());
    ASSERT_TRUE(back);
    CImageSource first;
    first.bitmap = Picture(30, 20);
    first.file = QStringLiteral("C:\\Shoot\\a.jpg");
    first.maskFile = QStringLiteral("C:\\Masks\\m.png");
    back->AddImage(ImageTypeIndividual, first, 0);
    // Position 1 in the calls below is this second image, as positions count from 0. With two
    // images position 2 is past the end and throws.
    const CObjectID image = back->AddImage(ImageTypeIndividual, first, 0);
    testenv::EventLog log;
    document->Advise(&log);
    // Both cases work on the same image. The second starts with the original and the mask row the
    // first one stored, and so shows that a linked file takes them away again.
    struct Case {
        const char* name;
        DWORD flags;
        const char* mask;
        const char* maskRow; // nullptr: no row
        bool original;
    } cases[] = {
        {"a new picture and mask file", 0, "D:\\Other\\n.png", "n.png", true},
        {"linked: no original, and no mask file", CImageSource::Linked, "", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.kinds.clear();
        CImageSource next;
        next.bitmap = Picture(64, 48, qRgb(0, 0, 255));
        next.file = QStringLiteral("E:\\New\\b.png");
        next.maskFile = QString::fromLatin1(c.mask);
        next.flags = c.flags;
        next.processing.orientation.orientation = 1;
        EXPECT_EQ(back->UpdateImageFile(ImageTypeIndividual, 1, next), image);
        // The path is split into folder, file name and a name without the extension: E:\New, b.png
        // and b.
        EXPECT_EQ(Text("SELECT CONCAT(Path,'|',Filename,'|',Name,'|',Orientation) FROM Images WHERE ImageID=" + Row(image)),
                  QStringLiteral("E:\\New|b.png|b|1"));
        EXPECT_EQ(Count("SELECT Thumbnail IS NOT NULL FROM ImageBitmaps WHERE ImageID=" + Row(image)), 1);
        // A linked image keeps its picture in the file, so only the thumbnail is in the database.
        EXPECT_EQ(Count("SELECT Original IS NOT NULL FROM ImageBitmaps WHERE ImageID=" + Row(image)), c.original ? 1 : 0);
        if (c.maskRow) {
            // Only the file name of the mask is stored. Its folder, D:\Other, is dropped, and so
            // the record looks for n.png in the image's own folder.
            EXPECT_EQ(Text("SELECT Filename FROM ImageMasks WHERE ImageID=" + Row(image)), QString::fromLatin1(c.maskRow));
            // The reloaded record names the mask beside the picture.
            EXPECT_EQ(back->GetImageRecord(image).maskFile, QStringLiteral("E:\\New\\") + QString::fromLatin1(c.maskRow));
        } else {
            EXPECT_EQ(Count("SELECT COUNT(*) FROM ImageMasks WHERE ImageID=" + Row(image)), 0);
        }
        // One update sends exactly these two events in this order; the log is emptied at the start
        // of each case.
        EXPECT_EQ(log.kinds, (std::vector<std::string>{testenv::EventKind<ImageReplacedEvent>(), testenv::EventKind<MatchChangedEvent>()}));
        // The record reloads from the new row: the thumbnail is turned by the new orientation.
        EXPECT_EQ(back->GetImageFile(image), QStringLiteral("E:\\New\\b.png"));
        EXPECT_EQ(back->GetImageRecord(image).orientation.orientation, 1);
        // The new picture is 64 by 48, and orientation 1 turns it by a quarter to 48 by 64.
        EXPECT_EQ(SizeOf(back->LoadRendition(image, ImageKindOriginal, false).Get()), QSize(48, 64));
    }
    document->Unadvise(&log);
    EXPECT_THROW(back->UpdateImageFile(ImageTypeIndividual, 2, first), std::out_of_range);
}

// Two files with the same base name stand side by side, and the image is moved to the newer one.
// The orientation has to be adapted as well, because the two files carry different EXIF tags.
TEST_F(DatabaseImageFiles, RewritingAnImageFileLinksItsNewestSibling)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // This folder is where the bare names of the second and third case are found, since their
    // references carry no path.
    m_db->Query("INSERT INTO Paths (Type,Path) VALUES (1,'" + folder.path().toUtf8() + "')");
    // The two times lie a whole day apart, so the coarse clock of a file system cannot make the
    // files look equally old.
    const QDateTime old = QDateTime::currentDateTime().addDays(-2);
    const QDateTime newer = QDateTime::currentDateTime().addDays(-1);
    const QString png = folder.filePath(QStringLiteral("shot.png"));
    const QString jpg = folder.filePath(QStringLiteral("shot.jpg"));
    // The files named .png hold JPEG bytes too. What matters here is the name, the time and the
    // orientation tag: 1 in the older file and 6 in the newer one.
    ASSERT_TRUE(WriteFileDatabaseimagefiles(png, testenv::JpegWithOrientation(Marked(40, 30), 1), old));
    ASSERT_TRUE(WriteFileDatabaseimagefiles(jpg, testenv::JpegWithOrientation(Marked(40, 30), 6), newer));
    ASSERT_TRUE(WriteFileDatabaseimagefiles(folder.filePath(QStringLiteral("UP.PNG")), testenv::JpegWithOrientation(Marked(40, 30), 1), old));
    ASSERT_TRUE(WriteFileDatabaseimagefiles(folder.filePath(QStringLiteral("UP.JPG")), testenv::JpegWithOrientation(Marked(40, 30), 6), newer));

    CTheDocumentSQL back(nullptr);
    ASSERT_TRUE(back.NewDocument(QStringLiteral("SQL:Rewrite"), 0, {}, false));
    // The form of the reference must survive: a full path stays a full path, and a bare name gets
    // no folder added.
    struct Case {
        const char* name;
        QString reference;
        QString stored;
    } cases[] = {
        {"a full reference stores the full path", png, jpg},
        {"a bare name stores the name only", QStringLiteral("shot.png"), QStringLiteral("shot.jpg")},
        {"upper-case extensions are found too", QStringLiteral("UP.PNG"), QStringLiteral("UP.JPG")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CImageSource source;
        source.file = c.reference;
        source.flags = CImageSource::Linked;
        source.bitmap = Picture(40, 30);
        const CObjectID image = back.AddImage(ImageTypeIndividual, source, 0);
        ASSERT_TRUE(back.IsImageThumbnailMissing(image, ImageKindOriginal));
        ASSERT_TRUE(back.RewriteImageFile(image));
        EXPECT_EQ(ToLocalPath(back.GetImageFile(image)), c.stored) << "kept in the stored form";
        // For a full path the folder stands in Path; for a bare name Path is empty or NULL, which
        // the statement treats alike.
        EXPECT_EQ(Text("SELECT CONCAT(IFNULL(Path,''),'|',Filename,'|',Orientation) FROM Images WHERE ImageID=" + Row(image)),
                  (c.stored == jpg ? folder.path() : QString()) + QLatin1Char('|') + GetFileNamePart(c.stored) + QStringLiteral("|3"))
            << "EXIF 1 to 6 from code 0 gives code 3";
        // The new file's thumbnail was made again, turned by the new code.
        EXPECT_EQ(SizeOf(back.LoadRendition(image, ImageKindOriginal, false).Get()), QSize(30, 40));
        // Nothing newer than the JPG now: no change.
        const QString before = Text("SELECT CONCAT(Filename,Orientation) FROM Images WHERE ImageID=" + Row(image));
        // The image now points at the newest file of the pair, so a second call answers false and
        // must leave the row alone.
        EXPECT_FALSE(back.RewriteImageFile(image));
        EXPECT_EQ(Text("SELECT CONCAT(Filename,Orientation) FROM Images WHERE ImageID=" + Row(image)), before);
    }
}

// An image whose original is in the database needs no file for its thumbnail, while one kept as a
// file does. The test keeps one of each and tells them apart by the events.
TEST_F(DatabaseImageFiles, ThumbnailsAreMadeAgainOnlyForImagesKeptAsFiles)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("kept.jpg"));
    // The file measures 80 by 40 and the bitmap passed along with it 10 by 10, so the thumbnail's
    // size tells which of the two it was made from.
    ASSERT_TRUE(Marked(80, 40).save(file, "JPEG"));
    DocumentPtr document = MakeDocument(BackEndDatabase);
    ASSERT_TRUE(document->NewDocument(QStringLiteral("SQL:Thumbnails"), 0, {}, false));
    auto* back = dynamic_cast<CTheDocumentSQL*>(document->Impl());
    CImageSource stored;
    stored.bitmap = Picture(30, 20);
    const CObjectID inside = back->AddImage(ImageTypeIndividual, stored, 0);
    CImageSource linked;
    linked.file = file;
    linked.flags = CImageSource::Linked;
    linked.bitmap = Picture(10, 10);
    const CObjectID outside = back->AddImage(ImageTypeIndividual, linked, 0);
    // Only the thumbnail of the linked image is cleared, so the picture read back below must have
    // been made anew.
    m_db->Query("UPDATE ImageBitmaps SET Thumbnail=NULL WHERE ImageID=" + Row(outside));
    testenv::EventLog log;
    document->Advise(&log);
    back->CreateImageThumbnails(CObjectIDList{inside, outside});
    EXPECT_EQ(log.kinds, (std::vector<std::string>{testenv::EventKind<ImageChangedEvent>()})) << "only the image kept as a file";
    EXPECT_EQ(QImage::fromData(m_db->Query("SELECT Thumbnail FROM ImageBitmaps WHERE ImageID=" + Row(outside))->GetSingleValue().BlobBytes())
                  .size(),
              QSize(80, 40));
    // Another file and mask file for the image: its row changes, its thumbnail and events do not.
    log.kinds.clear();
    // Comparing digests shows whether the stored bytes changed without fetching the picture
    // itself.
    const QString thumbnail = Text("SELECT MD5(Thumbnail) FROM ImageBitmaps WHERE ImageID=" + Row(inside));
    const QString mask = QStringLiteral("F:\\Masks\\round.png");
    // The call sets the image's file as well as its mask file. Neither of them exists, so nothing
    // may be read from disk here.
    EXPECT_TRUE(back->SetImageMask(inside, QStringLiteral("F:\\Shots\\x.jpg"), &mask));
    EXPECT_EQ(Text("SELECT CONCAT(Path,'|',Filename,'|',Name) FROM Images WHERE ImageID=" + Row(inside)),
              QStringLiteral("F:\\Shots|x.jpg|x"));
    EXPECT_EQ(Text("SELECT Filename FROM ImageMasks WHERE ImageID=" + Row(inside)), QStringLiteral("round.png"));
    EXPECT_EQ(Text("SELECT MD5(Thumbnail) FROM ImageBitmaps WHERE ImageID=" + Row(inside)), thumbnail);
    EXPECT_TRUE(log.kinds.empty());
    // An id without an image answers false and does not throw.
    EXPECT_FALSE(back->SetImageMask(CObjectID(QStringLiteral("999999")), QStringLiteral("y.jpg"), nullptr));
    // The interface's relink points at the file, keeps the mask file and the thumbnail, and tells.
    back->RelinkImageFile(inside, QStringLiteral("G:\\Again\\z.jpg"));
    EXPECT_EQ(Text("SELECT CONCAT(Path,'|',Filename,'|',Name) FROM Images WHERE ImageID=" + Row(inside)),
              QStringLiteral("G:\\Again|z.jpg|z"));
    // This relink is given no mask file, and so the row from the step before must still be there.
    EXPECT_EQ(Text("SELECT Filename FROM ImageMasks WHERE ImageID=" + Row(inside)), QStringLiteral("round.png"));
    EXPECT_EQ(Text("SELECT MD5(Thumbnail) FROM ImageBitmaps WHERE ImageID=" + Row(inside)), thumbnail);
    EXPECT_EQ(log.kinds, (std::vector<std::string>{testenv::EventKind<ImageChangedEvent>()}));
    // An image kept as its file gets its thumbnail from the new file, and tells once.
    const QString wide = folder.filePath(QStringLiteral("wide.jpg"));
    // A third size, 60 by 20, marks the thumbnail as coming from this file and not from the one
    // linked before.
    ASSERT_TRUE(Marked(60, 20).save(wide, "JPEG"));
    log.kinds.clear();
    back->RelinkImageFile(outside, wide);
    EXPECT_EQ(QImage::fromData(m_db->Query("SELECT Thumbnail FROM ImageBitmaps WHERE ImageID=" + Row(outside))->GetSingleValue().BlobBytes())
                  .size(),
              QSize(60, 20));
    EXPECT_EQ(log.kinds, (std::vector<std::string>{testenv::EventKind<ImageChangedEvent>()}));
    // The back end's relink also takes a mask file and the orientation, and makes the thumbnail again.
    const QString tall = folder.filePath(QStringLiteral("tall.jpg"));
    ASSERT_TRUE(Marked(20, 50).save(tall, "JPEG"));
    const QString maskFile = QStringLiteral("M:\\Masks\\oval.png");
    // Orientation and flip go into separate columns: code 1, no vertical flip, one horizontal
    // flip.
    ImageOrientation quarter;
    quarter.orientation = 1;
    quarter.flipHorizontal = 1;
    back->RelinkImageFile(outside, tall, &maskFile, quarter);
    EXPECT_EQ(Text("SELECT CONCAT(Filename,'|',Orientation,'|',FlipVertical,'|',FlipHorizontal) FROM Images WHERE ImageID=" + Row(outside)),
              QStringLiteral("tall.jpg|1|0|1"));
    EXPECT_EQ(Text("SELECT Filename FROM ImageMasks WHERE ImageID=" + Row(outside)), QStringLiteral("oval.png"));
    // The file is 20 by 50. The quarter turn swaps the sides to 50 by 20, and the flip leaves the
    // size alone.
    EXPECT_EQ(QImage::fromData(m_db->Query("SELECT Thumbnail FROM ImageBitmaps WHERE ImageID=" + Row(outside))->GetSingleValue().BlobBytes())
                  .size(),
              QSize(50, 20))
        << "made from the new file and turned by the new code";
    document->Unadvise(&log);
}

// StoreAlphaFile only notes where the cut-out lies; its thumbnail is made later, together with
// that of the original.
TEST_F(DatabaseImageFiles, AnAlphaFileIsRecordedAndItsThumbnailMadeWithTheOriginals)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("pose.jpg"));
    ASSERT_TRUE(Marked(80, 40).save(file, "JPEG"));
    const QString cutFile = folder.filePath(QStringLiteral("pose-alpha.png"));
    QImage cut(80, 40, QImage::Format_ARGB32);
    cut.fill(qRgba(0, 0, 0, 0));
    // The left half stays clear, with black as its hidden colour, and the right half becomes solid
    // blue. A light left half in the thumbnail therefore shows that the clear part was laid on
    // white and its hidden colour was not used.
    for (int y = 0; y < 40; ++y)
        for (int x = 40; x < 80; ++x)
            cut.setPixel(x, y, qRgba(0, 0, 255, 255));
    ASSERT_TRUE(cut.save(cutFile, "PNG"));
    CTheDocumentSQL back(nullptr);
    ASSERT_TRUE(back.NewDocument(QStringLiteral("SQL:Alpha file"), 0, {}, false));
    CImageSource linked;
    linked.file = file;
    linked.flags = CImageSource::Linked;
    linked.bitmap = Picture(10, 10);
    const CObjectID image = back.AddImage(ImageTypeIndividual, linked, 0);
    // The 3 is stored as it is given. Making the thumbnails replaces it with the orientation found
    // in the original, which is 0 here.
    back.StoreAlphaFile(image, cutFile, 3);
    EXPECT_EQ(Text("SELECT CONCAT(Path,'|',Filename,'|',Name,'|',AppliedExifOrientation) FROM ImageAlphas WHERE ImageID=" + Row(image)),
              folder.path() + QStringLiteral("|pose-alpha.png|pose-alpha|3"));
    const CImageRecord record = back.GetImageRecord(image);
    EXPECT_TRUE(record.alphaPresent);
    // The record puts folder and file name together again and so gives back the full path that
    // went in.
    EXPECT_EQ(record.alphaFile, cutFile);
    EXPECT_EQ(record.alphaExifOrientation, 3);
    ASSERT_TRUE(back.HasImageAlpha(image));
    EXPECT_TRUE(back.CreateImageThumbnails(image));
    const QImage thumbnail =
        QImage::fromData(m_db->Query("SELECT Thumbnail FROM ImageAlphaBitmaps WHERE ImageID=" + Row(image))->GetSingleValue().BlobBytes());
    ASSERT_EQ(thumbnail.size(), QSize(80, 40));
    // Column 70 lies in the blue half, which starts at 40, and column 10 in the clear half. Limits
    // are used in place of exact colours.
    EXPECT_GT(qBlue(thumbnail.pixel(70, 20)), 200) << "the cut-out's own pixels";
    EXPECT_LT(qRed(thumbnail.pixel(70, 20)), 60);
    EXPECT_GT(qGray(thumbnail.pixel(10, 20)), 200) << "read as the 24-bit picture it shows: clear parts on white";
    EXPECT_EQ(Count("SELECT AppliedExifOrientation FROM ImageAlphas WHERE ImageID=" + Row(image)), 0)
        << "the original carries no orientation tag";
}

// The alpha's row and its thumbnail stand in two tables, and a failure in the second must undo the
// first.
TEST_F(DatabaseImageFiles, AnAlphaIsStoredWithItsThumbnailInOneTransaction)
{
    CTheDocumentSQL back(nullptr);
    ASSERT_TRUE(back.NewDocument(QStringLiteral("SQL:Alpha"), 0, {}, false));
    CImageSource source;
    source.bitmap = Picture(40, 30);
    const CObjectID image = back.AddImage(ImageTypeIndividual, source, 0);
    QImage cut(40, 30, QImage::Format_ARGB32);
    cut.fill(qRgba(10, 20, 30, 0));
    // This way the picture is handed over with the path. The path is only recorded, split into
    // folder, file and name like that of an image.
    back.SetImageAlpha(image, BitmapFromQImage(cut).Get(), QStringLiteral("C:\\Cut\\a-alpha.png"), 6);
    EXPECT_EQ(Text("SELECT CONCAT(Path,'|',Filename,'|',Name,'|',AppliedExifOrientation) FROM ImageAlphas WHERE ImageID=" + Row(image)),
              QStringLiteral("C:\\Cut|a-alpha.png|a-alpha|6"));
    EXPECT_EQ(Count("SELECT Thumbnail IS NOT NULL FROM ImageAlphaBitmaps WHERE ImageID=" + Row(image)), 1);
    // A failing thumbnail write takes the alpha row back with it.
    m_db->Query("CREATE TRIGGER RefuseAlphaThumbnails BEFORE UPDATE ON ImageAlphaBitmaps FOR EACH ROW SIGNAL SQLSTATE "
                "'45000' SET MESSAGE_TEXT='refused'");
    // The refusing trigger was made after the first alpha was stored, so there is an earlier state
    // to fall back to: the row must still name a-alpha.png and not b.png.
    EXPECT_ANY_THROW(back.SetImageAlpha(image, BitmapFromQImage(cut).Get(), QStringLiteral("C:\\Cut\\b.png"), 1));
    EXPECT_EQ(Text("SELECT Filename FROM ImageAlphas WHERE ImageID=" + Row(image)), QStringLiteral("a-alpha.png"));
}

// Two back ends share one job over separate connections. One replaces an image, and the other has
// to learn of it by polling, as no event crosses between them.
TEST_F(DatabaseImageFiles, TheChangePollFindsWhatAnotherWorkstationReplaced)
{
    CTheDocumentSQL back(nullptr);
    ASSERT_TRUE(back.NewDocument(QStringLiteral("SQL:Poll"), 0, {}, false));
    CImageSource source;
    source.bitmap = Picture(40, 30);
    const CObjectID image = back.AddImage(ImageTypeIndividual, source, 0);
    const CObjectID quiet = back.AddImage(ImageTypeIndividual, source, 0);
    // This first round picks up the images just added and applies them, so that they are out of
    // the way when the other workstation makes its change.
    EXPECT_TRUE(back.PollChangedImages());
    back.ApplyExternalImageChanges();
    // A change in the second of the last poll is found too: the poll compares with ">=".
    CTheDocumentSQL other(nullptr, SecondConnection());
    ASSERT_TRUE(other.OpenJob(back.GetOpenJobID(), false));
    CImageSource next;
    next.bitmap = Picture(20, 10, qRgb(0, 0, 255));
    other.ReplaceImage(image, next);
    EXPECT_TRUE(back.PollChangedImages());
    // The set must hold the replaced image and nothing else, so the second image, which nobody
    // touched, is not reported.
    EXPECT_EQ(back.ImagesTopic().changed, (ObjectIDSet{image}));
    // Applying uses the changes up: the first call answers true, and the next one has nothing left
    // and answers false.
    EXPECT_TRUE(back.ApplyExternalImageChanges());
    EXPECT_FALSE(back.ApplyExternalImageChanges());
    EXPECT_FALSE(back.ImagesTopic().changed.count(quiet));
}

// A pose row belongs to a subject or to a folder here, and each kind of owner has a list of its
// own.
TEST_F(DatabaseImageFiles, PoseListsAreTheDistinctPosesOfEachKindOfOwner)
{
    CTheDocumentSQL back(nullptr);
    ASSERT_TRUE(back.NewDocument(QStringLiteral("SQL:Poses"), 0, {}, false));
    const QByteArray job = QByteArray::number(back.GetOpenJobID());
    CImageSource source;
    // The images have no picture at all, as the pose rows need nothing but their ids.
    const CObjectID a = back.AddImage(ImageTypeIndividual, source, 0);
    const CObjectID b = back.AddImage(ImageTypeIndividual, source, 0);
    m_db->Query("INSERT INTO Folders (JobID,Name) VALUES (" + job + ",'Class')");
    const QByteArray folder = QByteArray::number(m_db->GetLastInsertId());
    m_db->Query("INSERT INTO Subjects (JobID) VALUES (" + job + "),(" + job + ")");
    const QByteArray subject = QByteArray::number(m_db->GetLastInsertId());
    // After an insert of several rows MySQL reports the id of the first one, so the id of the
    // second subject has to be worked out.
    const QByteArray other = QByteArray::number(sqltest::InsertedId(*m_db, 1));
    // One image per owner and pose: two subjects smile.
    m_db->Query("INSERT INTO ImagePoses (ImageID,Pose,SubjectID) VALUES (" + Row(a) + ",'Smile'," + subject + "),(" + Row(b)
                + ",'Smile'," + other + "),(" + Row(b) + ",'Serious'," + other + ")");
    m_db->Query("INSERT INTO ImagePoses (ImageID,Pose,FolderID) VALUES (" + Row(a) + ",'Class'," + folder + ")");
    // Smile is stored for two subjects and listed once. The folder's pose does not appear, because
    // it has another kind of owner.
    EXPECT_EQ(back.GetSubjectPoses(), (TextSet{QStringLiteral("Serious"), QStringLiteral("Smile")}));
    EXPECT_EQ(back.GetFolderPoses(), (TextSet{QStringLiteral("Class")}));
    EXPECT_TRUE(back.GetFamilyPoses().empty());
    // Kept until the caches are reset.
    m_db->Query("DELETE FROM ImagePoses WHERE FolderID IS NOT NULL");
    // The row is gone, but the list read before still answers one pose until the refresh.
    EXPECT_EQ(back.GetFolderPoses().size(), 1u);
    back.RefreshDocument();
    EXPECT_TRUE(back.GetFolderPoses().empty());
}

// The output picture is the original with the record's orientation and rotation applied. Sizes
// prove the quarter turn, and dark corners prove the rotation, which keeps the size.
TEST_F(DatabaseImageFiles, TheOutputPictureCarriesTheOrientationAndRotation)
{
    CTheDocumentSQL back(nullptr);
    ASSERT_TRUE(back.NewDocument(QStringLiteral("SQL:Output"), 0, {}, false));
    CImageSource source;
    source.bitmap = BitmapFromQImage(Marked(80, 40));
    source.processing.orientation.orientation = 1;
    const CObjectID image = back.AddImage(ImageTypeIndividual, source, 0);
    const CObjectID empty = back.AddImage(ImageTypeIndividual, CImageSource(), 0);
    EXPECT_EQ(SizeOf(back.GetImageFullObject(image, 0).Get()), QSize(40, 80)) << "the stored original, turned";
    EXPECT_EQ(back.GetImageSize(image, 1), QSize(40, 80));
    // The two values of the second argument ask for different pictures: 1 gives the size of the
    // full output picture and 0 that of the unprocessed image object.
    EXPECT_EQ(back.GetImageSize(image, 0), BitmapToQImage(back.GetImageObject(image, 0, ImageObjectUnprocessed).Get()).size());
    EXPECT_FALSE(back.GetImageFullObject(empty, 0));
    EXPECT_EQ(back.GetImageSize(empty, 1), QSize(0, 0));
    // The keyed image object wraps that same output picture; an empty image has none.
    ComPtr<zorImage::IImage> keyed = back.GetImageKeyedObject(image, 0);
    ASSERT_TRUE(keyed);
    EXPECT_FALSE(back.GetImageKeyedObject(empty, 0));
    // A half turn of the rotation keeps the size and swaps opposite corners.
    const QImage plain = BitmapToQImage(back.GetImageFullObject(image, 0).Get());
    // The four points lie two pixels in from the edges of a picture of 40 by 80, hence 37 and 77.
    const QPoint corners[] = {{2, 2}, {37, 2}, {2, 77}, {37, 77}};
    int dark = 0;
    for (const QPoint& corner : corners)
        dark += qGray(plain.pixel(corner)) < 128 ? 1 : 0;
    // Stops the test if the corners look alike, because the comparison after the rotation would
    // then hold for any result.
    ASSERT_EQ(dark, 1) << "the black quarter lies in one corner";
    // Rotate counts tenths of a degree, so 1800 is half a turn. The refresh makes the back end
    // read the changed row.
    m_db->Query("UPDATE Images SET Rotate=1800 WHERE ImageID=" + Row(image));
    back.RefreshDocument();
    const QImage turned = BitmapToQImage(back.GetImageFullObject(image, 0).Get());
    ASSERT_EQ(turned.size(), QSize(40, 80));
    for (const QPoint& corner : corners) {
        // Half a turn sends a pixel to the far side on both axes: 2,2 is compared with 39 - 2, 79
        // - 2, which is 37,77.
        const QPoint opposite(39 - corner.x(), 79 - corner.y());
        EXPECT_EQ(qGray(turned.pixel(corner)) < 128, qGray(plain.pixel(opposite)) < 128);
    }
}

// The links between images and folders have setters in the interface, but a database job keeps
// nothing of them. The setters return without an error, and the getters answer none in both
// directions.
TEST_F(DatabaseImageFiles, FolderLinksOfImagesAreNotKept)
{
    CTheDocumentSQL back(nullptr);
    ASSERT_TRUE(back.NewDocument(QStringLiteral("SQL:FolderLinks"), 0, {}, false));
    CImageSource source;
    source.bitmap = BitmapFromQImage(Marked(20, 10));
    const CObjectID image = back.AddImage(ImageTypeIndividual, source, 0);
    const CObjectID folder = back.CreateFolder(CObjectID(), QStringLiteral("Class 1"), CDetailsValues(), QStringLiteral("F1"));
    back.SetImageFolder(image, folder);
    back.SetFolderImage(folder, image);
    EXPECT_FALSE(back.HasImageFolder(image));
    EXPECT_TRUE(back.GetImageFolder(image).IsEmpty());
    EXPECT_TRUE(back.GetImagesOfFolder(folder).isEmpty());
    EXPECT_FALSE(back.HasFolderImage(folder));
    EXPECT_TRUE(back.GetFolderImage(folder).IsEmpty());
    EXPECT_FALSE(back.IsImageFolderImage(image));
    EXPECT_TRUE(back.GetFolderOfFolderImage(image).IsEmpty());
}

// For a linked image the output comes from the file, so a file that cannot be used has to raise a
// code that says why.
TEST_F(DatabaseImageFiles, AnOutputPictureWhoseFileFailsRaisesItsCode)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString garbage = folder.filePath(QStringLiteral("broken.jpg"));
    ASSERT_TRUE(WriteFileDatabaseimagefiles(garbage, QByteArray("not a picture"), QDateTime::currentDateTime()));
    ASSERT_TRUE(Marked(30, 20).save(folder.filePath(QStringLiteral("other.jpg")), "JPEG"));
    CTheDocumentSQL back(nullptr);
    ASSERT_TRUE(back.NewDocument(QStringLiteral("SQL:Output files"), 0, {}, false));
    struct Case {
        const char* name;
        QString file;
        // The codes keep a file that is not there apart from one that is there but holds no
        // picture. In the last case other.tif does not exist, and other.jpg beside it is read in
        // its place.
        HRESULT code; // S_OK: the picture comes
    } cases[] = {
        {"a missing file", folder.filePath(QStringLiteral("gone.jpg")), E_CANNOT_FIND_IMAGE_FILE},
        {"an unreadable file", garbage, E_CANNOT_OPEN_IMAGE_FILE},
        {"a sibling with a lower-case extension", folder.filePath(QStringLiteral("other.tif")), S_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CImageSource linked;
        linked.file = c.file;
        linked.flags = CImageSource::Linked;
        linked.bitmap = Picture(10, 10);
        const CObjectID image = back.AddImage(ImageTypeIndividual, linked, 0);
        if (c.code == S_OK) {
            // The file is 30 by 20 and the bitmap given on adding is 10 by 10, so this size proves
            // that the sibling was read.
            EXPECT_EQ(SizeOf(back.GetImageFullObject(image, 0).Get()), QSize(30, 20));
            EXPECT_EQ(back.GetImageSize(image, 1), QSize(30, 20));
            continue;
        }
        // The exception is caught by hand because its code has to be checked as well as its type.
        // A call that returns is reported as a failure.
        try {
            back.GetImageFullObject(image, 0);
            ADD_FAILURE() << "no exception";
        } catch (const CMyException& e) {
            EXPECT_EQ(e.Error(), c.code);
        }
        try {
            // Asking for the size alone needs the file as well and must fail with the same code.
            back.GetImageSize(image, 1);
            ADD_FAILURE() << "no exception";
        } catch (const CMyException& e) {
            EXPECT_EQ(e.Error(), c.code);
        }
    }
}

// InsertImageFrom does the work in a database job, while CopyImageFrom and AddIndexedImage answer
// an empty id there and leave the image count alone.
TEST_F(DatabaseImageFiles, AnImageOfAnotherJobIsInsertedUnderItsNumberOrCopiedToAPosition)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("green.jpg"));
    ASSERT_TRUE(BitmapToQImage(Picture(60, 40, qRgb(0, 200, 0)).Get()).save(file, "JPEG"));
    CTheDocumentSQL from(nullptr);
    ASSERT_TRUE(from.NewDocument(QStringLiteral("SQL:From"), 0, {}, false));
    CImageSource source;
    source.bitmap = Picture(60, 40, qRgb(0, 200, 0));
    source.file = file;
    source.processing.orientation.orientation = 2;
    const CObjectID original = from.AddImage(ImageTypeIndividual, source, 0);
    // Each setting gets a value of its own, so a column that was left out or mixed up shows in the
    // copied row. The refresh lets the source back end see the values before it hands the image
    // over.
    m_db->Query("UPDATE Images SET Rotate=900,CcRed=5,TrimX=4,TrimY=5,Scale=1.5 WHERE ImageID=" + Row(original));
    from.RefreshDocument();

    CTheDocumentSQL into(nullptr);
    ASSERT_TRUE(into.NewDocument(QStringLiteral("SQL:Into"), 0, {}, false));
    CImageSource plain;
    plain.bitmap = Picture(10, 10);
    const CObjectID one = into.AddImage(ImageTypeIndividual, plain, 0);
    const CObjectID two = into.AddImage(ImageTypeIndividual, plain, 0);
    // Positions count from 1 here, so the image goes in front of the two that are there.
    const CObjectID inserted = into.InsertImageFrom(&from, original, 1);
    ASSERT_FALSE(inserted.IsEmpty());
    EXPECT_EQ(Text("SELECT CONCAT(Number,'|',Filename,'|',Orientation,'|',Rotate,'|',CcRed,'|',TrimX,':',TrimY,'|',Scale) FROM "
                   "Images WHERE ImageID=" + Row(inserted)),
              QStringLiteral("1|green.jpg|2|900|5|4:5|1.5"));
    EXPECT_EQ(into.GetImages(ImageTypeIndividual), (CObjectIDList{inserted, one, two})) << "the later images moved up";
    // The copy gets a new ImageID in its own job but keeps the global id of the image it came
    // from.
    EXPECT_EQ(Text("SELECT ImageGID FROM Images WHERE ImageID=" + Row(inserted)), QString::fromLatin1(from.GetImageGIDString(original)));
    // The size is that of the source picture; the images already in this job measure 10 by 10.
    EXPECT_EQ(SizeOf(into.GetOriginalImage(inserted).Get()), QSize(60, 40));
    EXPECT_EQ(Count("SELECT Original IS NOT NULL AND Thumbnail IS NOT NULL FROM ImageBitmaps WHERE ImageID=" + Row(inserted)), 1);
    // Copies into a database job are made image by image by the document: the copy answers no id.
    const int count = into.GetImageCount(ImageTypeIndividual);
    EXPECT_TRUE(into.CopyImageFrom(&from, original, ImageTypeIndividual, 1).IsEmpty());
    EXPECT_EQ(into.GetImageCount(ImageTypeIndividual), count);
    // An image the source job does not have raises an exception, so the caller cannot take it for
    // an image that was copied.
    EXPECT_THROW(into.InsertImageFrom(&from, CObjectID(QStringLiteral("999999")), 1), CMyException);
    EXPECT_TRUE(into.AddIndexedImage(ImageTypeIndividual, plain, 3).IsEmpty()) << "a database job numbers its own images";
}

// Fields without a job have a column in ImageDetails, while fields of one job are kept as rows in
// ImageExtras. The test writes both kinds in one call and then checks what is written, what is
// not, and what a failure undoes.
TEST_F(DatabaseImageFiles, ImageDetailsGoToColumnsOrExtrasByTheirFieldsScope)
{
    // The backtick in the name is doubled inside the quoted identifier, as MySQL asks. A statement
    // that put the name in without doubling it would break.
    m_db->Query("ALTER TABLE ImageDetails ADD COLUMN `Pho``to` VARCHAR(64) NULL, ADD COLUMN Seat INT NULL");
    m_db->Query("INSERT INTO Fields (FieldSet,Sequence,Name,Type) VALUES (4,1,'Pho`to',0),(4,2,'Seat',1)");
    DocumentPtr document = MakeDocument(BackEndDatabase);
    ASSERT_TRUE(document->NewDocument(QStringLiteral("SQL:Image details"), 0, {}, false));
    auto* back = dynamic_cast<CTheDocumentSQL*>(document->Impl());
    const QByteArray job = QByteArray::number(back->GetOpenJobID());
    m_db->Query("INSERT INTO Fields (JobID,FieldSet,Sequence,Name,Type) VALUES (" + job + ",4,1,'Paid',5),(" + job
                + ",4,2,'Price',4)");
    // The job's own fields were inserted after the document was opened, so the back end has to
    // read its field list again.
    back->RefreshDocument();
    auto field = [&](const char* name) { return CObjectID(Text("SELECT FieldID FROM Fields WHERE Name='" + QByteArray(name) + "'")); };
    const CObjectID photo(Text("SELECT FieldID FROM Fields WHERE Name='Pho`to'")), seat = field("Seat"), paid = field("Paid"),
        price = field("Price");
    CImageSource source;
    const CObjectID image = back->AddImage(ImageTypeIndividual, source, 0);

    CDetailsValues values;
    values.SetValue(photo, Variant(QStringLiteral("Ann")));
    values.SetValue(paid, Variant(LONG(1)));
    values.SetValue(price, Variant(QStringLiteral("12.50")));
    testenv::EventLog log;
    document->Advise(&log);
    back->SetImageDetails(image, values);
    // The two job fields send one event each and the image a last one. The column field has no
    // event of its own.
    EXPECT_EQ(log.kinds, (std::vector<std::string>(3, testenv::EventKind<ImageChangedEvent>()))) << "two extras, then the image";
    // Seat was not among the values, so its column is still NULL and shows as a dash.
    EXPECT_EQ(Text("SELECT CONCAT(`Pho``to`,'|',IFNULL(Seat,'-')) FROM ImageDetails WHERE ImageID=" + Row(image)),
              QStringLiteral("Ann|-"));
    EXPECT_EQ(Count("SELECT IntegerValue FROM ImageExtras WHERE TextValue IS NULL AND FieldID=" + Row(paid)), 1)
        << "a yes/no value is an integer";
    EXPECT_EQ(Text("SELECT TextValue FROM ImageExtras WHERE IntegerValue IS NULL AND FieldID=" + Row(price)), QStringLiteral("12.50"))
        << "a currency value is text";
    // Unchanged or unknown values write nothing and tell nothing.
    log.kinds.clear();
    // The table counts row changes. Events alone would not reveal a write that stores the same
    // value again.
    m_db->Query("CREATE TABLE Writes (n INT NOT NULL)");
    m_db->Query("INSERT INTO Writes VALUES (0)");
    // Two tables and three kinds of change give six triggers, each adding 1 for every row touched.
    for (const char* table : {"ImageExtras", "ImageDetails"})
        for (const char* when : {"INSERT", "UPDATE", "DELETE"})
            m_db->Query(QByteArray("CREATE TRIGGER Count") + table + when + " AFTER " + when + " ON " + table
                        + " FOR EACH ROW UPDATE Writes SET n=n+1");
    // The column already holds Ann, and the field id of the next call belongs to no field, so
    // neither call may reach a table.
    back->SetImageDetail(image, photo, Variant(QStringLiteral("Ann")));
    back->SetImageDetail(image, CObjectID(QStringLiteral("424242")), Variant(LONG(3)));
    EXPECT_EQ(Count("SELECT n FROM Writes"), 0);
    EXPECT_TRUE(log.kinds.empty());
    // An empty extra takes its row; an empty column is NULL; the record follows.
    back->SetImageDetail(image, paid, Variant());
    back->SetImageDetail(image, photo, Variant());
    back->SetImageDetail(image, seat, Variant(LONG(7)));
    document->Unadvise(&log);
    // Clearing an extra removes its row and does not leave one with empty values behind.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ImageExtras WHERE FieldID=" + Row(paid)), 0);
    EXPECT_EQ(Text("SELECT CONCAT(IFNULL(`Pho``to`,'-'),'|',Seat) FROM ImageDetails WHERE ImageID=" + Row(image)),
              QStringLiteral("-|7"));
    back->RefreshDocument();
    const CDetailsValues reread = back->GetImageDetails(image);
    EXPECT_TRUE(VariantEqual(reread.GetValue(seat), Variant(LONG(7))));
    // A value without a row reads back as an empty variant, while the price, which was not
    // touched, is still there.
    EXPECT_EQ(reread.GetValue(paid).vt, VT_EMPTY);
    EXPECT_TRUE(VariantEqual(reread.GetValue(price), Variant(QStringLiteral("12.50"))));
    // A failing extra write takes the column write back with it.
    m_db->Query("CREATE TRIGGER RefuseExtras BEFORE INSERT ON ImageExtras FOR EACH ROW SIGNAL SQLSTATE '45000' SET "
                "MESSAGE_TEXT='refused'");
    CDetailsValues failing;
    // The seat goes to a column and would succeed by itself. Paid lost its row above, so setting
    // it needs an insert, and that is what the trigger refuses.
    failing.SetValue(seat, Variant(LONG(9)));
    failing.SetValue(paid, Variant(LONG(1)));
    EXPECT_ANY_THROW(back->SetImageDetails(image, failing));
    // Both the row and the cached record must still say 7: the column change was rolled back, and
    // the record was not updated ahead of the commit.
    EXPECT_EQ(Count("SELECT Seat FROM ImageDetails WHERE ImageID=" + Row(image)), 7);
    EXPECT_TRUE(VariantEqual(back->GetImageDetails(image).GetValue(seat), Variant(LONG(7))));
}
