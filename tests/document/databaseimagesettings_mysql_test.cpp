// The database back end's image settings against the private test server: the deferred and the
// immediate writes with their events, what a second workstation sees after the flush, the flags,
// the rotation limit, view sets and relative crops, chroma-key rows, links and poses.
#include "tests/document/databasebackendtest.h"
#include "tests/support/eventlog.h"

#include "core/events.h"
#include "document/createdocument.h"
#include "document/documentevents.h"
#include "document/imagebitmaps.h"
#include "document/imagesource.h"
#include "document/sql/documentsql.h"
#include "document/thedocument.h"
#include "sql/mysql.h"
#include "sql/server.h"
#include "zorimage/engine.h"

#include <QImage>

#include <functional>
#include <string>
#include <vector>

namespace {

// Fixture for image settings: every test starts with an open job and a single individual image in
// it. The image's id is kept twice, as the object id for back end calls and as bytes to append to
// SQL, so a test can change a setting through m_back and then read the stored row directly.
class DatabaseImageSettings : public DatabaseBackEndTest {
protected:
    void SetUp() override
    {
        DatabaseBackEndTest::SetUp();
        // A skip or fatal failure in the base set-up only ends that function, so it has to be
        // checked here before the back end is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        OpenDatabaseJob(QStringLiteral("Settings"));
        m_image = m_back->AddImage(ImageTypeIndividual, CImageSource(), 0);
        m_row = m_image.Text().toUtf8();
    }

    CObjectID m_image;
    QByteArray m_row;
};

// The kinds of events, and whether each image event was deferred and which image it names.
struct ImageSettingsEventLog : testenv::EventLog {
    std::vector<bool> deferred;
    std::vector<int> numbers;
    ImageSettingsEventLog()
    {
        onEvent = [this](Event* event) {
            if (auto* image = dynamic_cast<ImageEvent*>(event)) {
                deferred.push_back(image->GetFlag());
                numbers.push_back(image->GetNumber());
            }
        };
    }
    // Empties all three lists together and leaves the subscription alone, so the next phase of a
    // test counts its events from zero.
    void Clear()
    {
        kinds.clear();
        deferred.clear();
        numbers.clear();
    }
};

// Each setter runs twice: step 1 while writes are deferred, step 2 while they are immediate. The
// two steps store different values, so a read that still finds the first value shows that the
// second write was lost.
TEST_F(DatabaseImageSettings, DeferredAndImmediateWritesTellTheViewsAndReachTheDatabase)
{
    const CObjectID viewSet = m_back->AddImageViewSet(QStringLiteral("Wide"));
    // The profile and the sample keep this key from being empty. An empty key has no row, so
    // without them step 2, which only switches the key off, would leave no IsOn to read.
    CChromaKey key;
    key.on = 1;
    key.profile = "green";
    key.opaque.append(ChromaKeySample{{1, 2, 3, 4, 5}});
    ImageMarks marks;
    // The head mark stays at 0.25 through both steps, which shows that changing the feet mark
    // leaves its neighbour alone.
    marks.head = BodyMark{true, 0.25};
    // The setter gets the step number, read fetches one value, events lists the expected kinds in
    // order, and first and second are the values after each step. Rotation is added to what is
    // stored, so passing 15 twice gives 15 and then 30. The view crop uses 1.0 + step, giving 2
    // and then 3, and tells two events for one call.
    struct Case {
        const char* name;
        std::function<void(int step)> set;
        QByteArray read;
        std::vector<std::string> events;
        QString first, second;
    } cases[] = {
        {"own crop", [&](int step) { m_back->SetImageCrop(m_image, CropScale(0.1 * step, 0, 1), CObjectID()); },
         "SELECT ROUND(CropX,2) FROM Images WHERE ImageID=" + m_row, {testenv::EventKind<ImageCropScaleChangeEvent>()},
         QStringLiteral("0.1"), QStringLiteral("0.2")},
        {"view crop", [&](int step) { m_back->SetImageView(m_image, viewSet, CropScale(0, 0, 1.0 + step)); },
         "SELECT ROUND(Scale,2) FROM ImageViews WHERE ImageID=" + m_row,
         {testenv::EventKind<ImageViewChangeEvent>(), testenv::EventKind<ImageCropScaleChangeEvent>()}, QStringLiteral("2"), QStringLiteral("3")},
        {"colour correction",
         [&](int step) {
             ColorCorrection correction;
             // The correction replaces the stored one: step 1 stores 5 and step 2 stores 10. A
             // setter that added would end at 15.
             correction.red = 5 * step;
             m_back->SetImageColorCorrection(m_image, correction);
         },
         "SELECT CcRed FROM Images WHERE ImageID=" + m_row, {testenv::EventKind<ImageColorCorrectChangeEvent>()}, QStringLiteral("5"),
         QStringLiteral("10")},
        {"chroma key",
         [&](int step) {
             key.on = BYTE(step == 1 ? 1 : 0);
             m_back->SetImageChromaKey(m_image, key);
         },
         "SELECT IsOn FROM ImageChromaKeys WHERE ImageID=" + m_row, {testenv::EventKind<ImageChromaKeyChangeEvent>()},
         QStringLiteral("1"), QStringLiteral("0")},
        {"rotation", [&](int) { m_back->SetImageRotate(m_image, 15); }, "SELECT Rotate FROM Images WHERE ImageID=" + m_row,
         {testenv::EventKind<ImageRotationChangeEvent>()}, QStringLiteral("15"), QStringLiteral("30")},
        {"marks",
         [&](int step) {
             // Step 1 sets the feet at 0.5. Step 2 clears the mark, which is stored as NULL and
             // read as '-'; without the IFNULL, CONCAT would turn the whole text into NULL.
             marks.feet = BodyMark{step == 1, 0.5};
             m_back->SetImageMarks(m_image, marks);
         },
         "SELECT CONCAT(Head,' ',IFNULL(Feet,'-')) FROM ImageMarks WHERE ImageID=" + m_row,
         {testenv::EventKind<ImageMarksChangeEvent>()}, QStringLiteral("0.25 0.5"), QStringLiteral("0.25 -")},
    };
    // A connection of its own sees only what the back end has committed, so it stands in for a
    // second workstation.
    auto other = std::make_shared<sql::MySql>();
    ASSERT_TRUE(other->Connect(m_settings.host, m_settings.port, m_settings.user, m_settings.password, m_database));
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageSettingsEventLog log;
        m_document->Advise(&log);
        // Deferred: told at once with the flag set, written by the flush without a second word.
        ASSERT_TRUE(m_back->IsDeferringWrites());
        c.set(1);
        EXPECT_EQ(log.kinds, c.events);
        // The vector has one entry for each expected event, so this also proves that all of them
        // are image events.
        EXPECT_EQ(log.deferred, std::vector<bool>(c.events.size(), true));
        EXPECT_TRUE(m_back->HasPendingWrites());
        m_back->FlushPendingWrites();
        EXPECT_EQ(log.kinds.size(), c.events.size()) << "the flush tells nothing more";
        EXPECT_EQ(other->Query(c.read)->GetSingleValue().ToQString(), c.first) << "the other workstation sees it";

        // Immediate: written at once and told the same way with the flag clear.
        log.Clear();
        // SetDeferredWrites returns the previous mode. It is put back straight after the setter,
        // so that the next case starts deferred again.
        const bool before = m_back->SetDeferredWrites(false);
        c.set(2);
        m_back->SetDeferredWrites(before);
        EXPECT_EQ(log.kinds, c.events);
        EXPECT_EQ(log.deferred, std::vector<bool>(c.events.size(), false));
        EXPECT_FALSE(m_back->HasPendingWrites());
        EXPECT_EQ(other->Query(c.read)->GetSingleValue().ToQString(), c.second);
        m_document->Unadvise(&log);
    }
}

// The rows run in order on the same image, and each builds on the state left by the ones before.
// Repeating a value that is already stored must leave the column as it is and send no event.
TEST_F(DatabaseImageSettings, FlagsAndPreferencesWriteOnlyAChange)
{
    struct Case {
        const char* name;
        std::function<void()> set;
        // This is pasted into the SELECT as an expression, which lets the last row wrap its column
        // in IFNULL: a default kind of 0 is stored as NULL and read as '-'.
        QByteArray column;
        QString value;
        bool told;
    } cases[] = {
        {"off", [&] { m_back->SetImageOff(m_image, true); }, "IsOff", QStringLiteral("1"), true},
        {"off again", [&] { m_back->SetImageOff(m_image, true); }, "IsOff", QStringLiteral("1"), false},
        {"tagged", [&] { m_back->SetImageTagged(m_image, true); }, "IsTagged", QStringLiteral("1"), true},
        {"not in lab", [&] { m_back->SetImageInLab(m_image, false); }, "IsInLab", QStringLiteral("0"), true},
        {"preference 2", [&] { m_back->SetImagePreference2(m_image); }, "Preference", QStringLiteral("2"), true},
        {"preference 2 again", [&] { m_back->SetImagePreference2(m_image); }, "Preference", QStringLiteral("2"), false},
        {"mask on", [&] { m_back->SetImageMaskOn(m_image, true); }, "MaskOn", QStringLiteral("1"), true},
        {"default kind 0", [&] { m_back->SetImageDefaultKind(m_image, 0); }, "IFNULL(DefaultKind,'-')", QStringLiteral("-"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageSettingsEventLog log;
        m_document->Advise(&log);
        c.set();
        m_document->Unadvise(&log);
        EXPECT_EQ(Text("SELECT " + c.column + " FROM Images WHERE ImageID=" + m_row), c.value);
        EXPECT_EQ(log.kinds.size(), c.told ? 1u : 0u);
        // The list is empty when nothing was told, and front() on an empty vector is undefined.
        // The job has one image, so its position is 1.
        if (c.told) {
            EXPECT_EQ(log.numbers.front(), 1) << "the event carries the image's position";
        }
    }
    EXPECT_TRUE(m_back->IsImagePreference2(m_image));
    EXPECT_TRUE(m_back->IsImageOff(m_image));
}

// A rotation that would pass the limit is refused whole and not cut down to fit. From 850, adding
// 60 would give 910, so 850 stays; adding -60 then gives 790. Immediate writes let the row be read
// without a flush.
TEST_F(DatabaseImageSettings, RotationsStayBelowNineHundred)
{
    const bool before = m_back->SetDeferredWrites(false);
    m_back->SetImageRotate(m_image, 850);
    m_back->SetImageRotate(m_image, 60);
    EXPECT_EQ(m_back->GetImageRotate(m_image), 850);
    m_back->SetImageRotate(m_image, -60);
    m_back->SetDeferredWrites(before);
    EXPECT_EQ(Text("SELECT Rotate FROM Images WHERE ImageID=" + m_row), QStringLiteral("790"));
}

// Orientation counts quarter turns and wraps at four, so one turn of -1 from 0 is stored as 3. The
// row is read without a flush, although deferral was not switched off, so a turn has to be written
// at once.
TEST_F(DatabaseImageSettings, ATurnAddsToTheOrientationAndDropsTheFaceControls)
{
    // The row is inserted by hand so that there are face controls for the turn to delete.
    m_db->Query("INSERT INTO ImageFaceControls (ImageID,Options) VALUES (" + m_row + ",1)");
    ImageOrientation turn;
    turn.orientation = -1;
    ImageSettingsEventLog log;
    m_document->Advise(&log);
    m_back->SetImageOrientation(m_image, turn);
    m_document->Unadvise(&log);
    EXPECT_EQ(Text("SELECT Orientation FROM Images WHERE ImageID=" + m_row), QStringLiteral("3"));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ImageFaceControls WHERE ImageID=" + m_row), 0);
    // The order matters: the image change is told first and the face change after it.
    EXPECT_EQ(log.kinds, (std::vector<std::string>{testenv::EventKind<ImageChangedEvent>(), testenv::EventKind<ImageFaceChangeEvent>()}));
    CImageProcessing processing;
    m_back->GetImageProcessing(m_image, processing);
    EXPECT_EQ(processing.orientation.orientation, 3);
}

// A missing bitmap gives (-1, -1), so a rendition that could not be loaded fails the size
// comparison instead of crashing the test.
QSize SizeOfDatabaseimagesettings(zorImage::IBitmap* bitmap)
{
    return bitmap ? BitmapToQImage(bitmap).size() : QSize(-1, -1);
}

// The first turn succeeds and the second is made to fail at the database. Everything checked after
// the failure must still show exactly one turn.
TEST_F(DatabaseImageSettings, ATurnTurnsTheStoredThumbnailAndAFailureUndoesAllOfIt)
{
    // The sides differ so that a quarter turn shows in the size: 64 by 48 becomes 48 by 64. A
    // second turn would bring back 64 by 48, so finding 48 by 64 after the failure proves that the
    // thumbnail was not turned again.
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(qRgb(200, 120, 40));
    ASSERT_TRUE(m_back->StoreThumbnail(m_image, ImageKindOriginal, BitmapFromQImage(picture).Get()));
    ImageOrientation turn;
    turn.orientation = 1;
    ImageSettingsEventLog log;
    m_document->Advise(&log);
    m_back->SetImageOrientation(m_image, turn);
    EXPECT_EQ(log.kinds, (std::vector<std::string>{testenv::EventKind<ImageChangedEvent>(), testenv::EventKind<ImageFaceChangeEvent>()}));
    EXPECT_EQ(Text("SELECT Orientation FROM Images WHERE ImageID=" + m_row), QStringLiteral("1"));
    EXPECT_EQ(SizeOfDatabaseimagesettings(m_back->LoadRendition(m_image, ImageKindOriginal, false).Get()), QSize(48, 64));

    // The face controls refuse to go: the row, the thumbnail, the cache and the views keep the first turn.
    m_db->Query("INSERT INTO ImageFaceControls (ImageID,Options) VALUES (" + m_row + ",1)");
    // The trigger raises an error for each row about to be deleted. It fires only if there is a
    // row, which is why one was inserted just before.
    m_db->Query("CREATE TRIGGER KeepFaces BEFORE DELETE ON ImageFaceControls FOR EACH ROW SIGNAL SQLSTATE '45000' SET "
                "MESSAGE_TEXT='kept'");
    // Drops the events of the first turn, so the empty list expected below speaks only for the
    // failed one.
    log.Clear();
    EXPECT_ANY_THROW(m_back->SetImageOrientation(m_image, turn)) << "the failure reaches the caller";
    m_document->Unadvise(&log);
    // The trigger is removed before the checks, so it cannot block a later delete of face
    // controls.
    m_db->Query("DROP TRIGGER KeepFaces");
    EXPECT_TRUE(log.kinds.empty());
    EXPECT_EQ(Text("SELECT Orientation FROM Images WHERE ImageID=" + m_row), QStringLiteral("1"));
    EXPECT_EQ(SizeOfDatabaseimagesettings(m_back->LoadRendition(m_image, ImageKindOriginal, false).Get()), QSize(48, 64));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ImageFaceControls WHERE ImageID=" + m_row), 1);
    CImageProcessing processing;
    m_back->GetImageProcessing(m_image, processing);
    // The back end's own answer must also stay at 1, matching the row; a value updated before the
    // failure would show here as 2.
    EXPECT_EQ(processing.orientation.orientation, 1);
}

// Repeated deferred edits of one image merge into one pending entry that holds the latest value,
// while each call still sends its own event. The crops run from 0.01 to 0.10, and only the last
// reaches the row.
TEST_F(DatabaseImageSettings, TenDeferredCropsMakeOnePendingEntryAndOneWrite)
{
    ImageSettingsEventLog log;
    m_document->Advise(&log);
    for (int i = 1; i <= 10; ++i)
        m_back->SetImageCrop(m_image, CropScale(0.01 * i, 0, 1), CObjectID());
    // The row still holds the starting crop, which proves that none of the ten calls has written
    // yet.
    EXPECT_EQ(Text("SELECT ROUND(CropX,2) FROM Images WHERE ImageID=" + m_row), QStringLiteral("0"));
    ASSERT_EQ(m_back->PendingImageEdits().size(), 1u);
    // Compared for equality, not tested as a bit, so any other setting marked as changed would
    // fail here too.
    EXPECT_EQ(m_back->PendingImageEdits().begin()->second.dirty, unsigned(PendingImageEdit::Crop));
    EXPECT_EQ(log.kinds, std::vector<std::string>(10, testenv::EventKind<ImageCropScaleChangeEvent>()));
    EXPECT_EQ(log.deferred, std::vector<bool>(10, true));
    m_back->FlushPendingWrites();
    m_document->Unadvise(&log);
    EXPECT_EQ(log.kinds.size(), 10u);
    EXPECT_TRUE(m_back->PendingImageEdits().empty());
    EXPECT_EQ(Text("SELECT ROUND(CropX,2) FROM Images WHERE ImageID=" + m_row), QStringLiteral("0.1"));
}

// The deltas add up from row to row, so the order of the cases matters. In the second, red goes
// from 10 by 40 to 50 and is kept at 40, and contrast goes from 15 by 10 to 25 and is kept at 20.
// In the third, saturation goes from 40 by -70 to -30 and is kept at -20. Its range is uneven,
// from -20 to 40; contrast runs from -20 to 20 and the other four from -40 to 40.
TEST_F(DatabaseImageSettings, AListColourStepIsClampedToEachRange)
{
    const bool before = m_back->SetDeferredWrites(false);
    struct Case {
        const char* name;
        ColorCorrection delta;
        QString stored;
    } cases[] = {
        {"within the ranges", {10, -10, 0, 5, 15, -15}, QStringLiteral("10 -10 0 5 15 -15")},
        {"past every upper end", {40, 0, 45, 40, 10, 60}, QStringLiteral("40 -10 40 40 20 40")},
        {"past every lower end", {-90, -40, -90, -90, -45, -70}, QStringLiteral("-40 -40 -40 -40 -20 -20")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_back->SetImagesColorCorrection({m_image}, c.delta);
        EXPECT_EQ(Text("SELECT CONCAT_WS(' ',CcRed,CcGreen,CcBlue,CcIntensity,CcContrast,CcSaturation) FROM Images WHERE "
                       "ImageID=" +
                       m_row),
                  c.stored);
    }
    m_back->SetDeferredWrites(before);
}

// One image is handed from owner to owner, and its pose row must name just the current one. A
// leftover id would make the pose appear under two kinds of owner at once.
TEST_F(DatabaseImageSettings, APoseTakenOverByAnotherOwnerKeepsOnlyThatOwner)
{
    m_db->Query("INSERT INTO Folders (JobID,Name) VALUES (" + m_job + ",'Room')");
    // The insert id belongs to the last insert on this connection, so it is read before anything
    // else is inserted.
    const CObjectID folder(QString::number(m_db->GetLastInsertId()));
    const CObjectID subject = m_back->CreateSubject(CObjectID(), QString(), CDetailsValues(), QString());
    const CObjectID set = m_back->CreateFamilySet(QStringLiteral("Set"), QString());
    const CObjectID family = m_back->CreateFamily(set, CObjectID(), QStringLiteral("Family"), CDetailsValues(), QString());
    // The owner is the name of the one ImagePoses column that should be filled, and id is the
    // value expected in it. Each row after the first takes the image over from the owner set by
    // the row before.
    struct Case {
        const char* name;
        std::function<void()> match;
        QByteArray owner;
        CObjectID id;
    } cases[] = {
        {"a family's pose", [&] { m_back->MatchImagesToFamily(m_image, family); }, "FamilyID", family},
        {"taken by a subject", [&] { m_back->MatchImagesToSubject(m_image, subject); }, "SubjectID", subject},
        {"taken by a folder", [&] { m_back->MatchImagesToFolder(m_image, folder); }, "FolderID", folder},
        {"taken back by the family", [&] { m_back->MatchImagesToFamily(m_image, family); }, "FamilyID", family},
        {"taken by the subject from the family", [&] { m_back->MatchImagesToSubject(m_image, subject); }, "SubjectID", subject},
        {"taken by the folder again", [&] { m_back->MatchImagesToFolder(m_image, folder); }, "FolderID", folder},
        {"and by the family from the folder", [&] { m_back->MatchImagesToFamily(m_image, family); }, "FamilyID", family},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.match();
        // The match is flushed first, so the pose is set with no change of owner still waiting to
        // be written.
        m_back->FlushPendingWrites();
        m_back->SetImagePose(m_image, QStringLiteral("A"));
        // CONCAT_WS skips NULL values, so each is replaced by '-' to keep three fixed places. A
        // pose owned by subject 5 reads "5,-,-".
        EXPECT_EQ(Text("SELECT CONCAT_WS(',',IFNULL(SubjectID,'-'),IFNULL(FamilyID,'-'),IFNULL(FolderID,'-')) FROM ImagePoses "
                       "WHERE ImageID=" +
                       m_row),
                  QStringLiteral("%1,%2,%3")
                      .arg(c.owner == "SubjectID" ? c.id.Text() : QStringLiteral("-"),
                           c.owner == "FamilyID" ? c.id.Text() : QStringLiteral("-"),
                           c.owner == "FolderID" ? c.id.Text() : QStringLiteral("-")));
        const TextSet pose{QStringLiteral("A")};
        // The three lists are checked together: the new owner's kind has the pose, and the other
        // two must be empty, including the one that held it a moment ago.
        EXPECT_EQ(m_back->GetSubjectPoses(), c.owner == "SubjectID" ? pose : TextSet());
        EXPECT_EQ(m_back->GetFamilyPoses(), c.owner == "FamilyID" ? pose : TextSet());
        EXPECT_EQ(m_back->GetFolderPoses(), c.owner == "FolderID" ? pose : TextSet());
    }
}

// Both images are matched to the same subject and made primary in turn. The second pass is the
// telling one, as the mark then has to leave the first image.
TEST_F(DatabaseImageSettings, APrimaryImageTakesTheMarkFromTheOthersOfItsTarget)
{
    const CObjectID second = m_back->AddImage(ImageTypeIndividual, CImageSource(), 0);
    const CObjectID subject = m_back->CreateSubject(CObjectID(), QString(), CDetailsValues(), QString());
    m_back->MatchImagesToSubject(m_image, subject);
    m_back->MatchImagesToSubject(second, subject);
    for (const CObjectID& primary : {m_image, second}) {
        SCOPED_TRACE(primary.Text().toStdString());
        m_back->SetImagePrimary(primary);
        m_back->FlushPendingWrites();
        EXPECT_TRUE(m_back->IsMatchPrimary(primary));
        // True in the first pass and false in the second, where the first image must have lost the
        // mark.
        EXPECT_EQ(m_back->IsMatchPrimary(m_image), primary == m_image);
        // Joins the ids of all primary matches, so a second marked row would show up as an extra
        // id after a comma.
        EXPECT_EQ(Text("SELECT GROUP_CONCAT(ImageID) FROM ImageMatches WHERE IsPrimary=1"), primary.Text());
    }
    // An unmatched image changes nothing.
    const CObjectID loose = m_back->AddImage(ImageTypeIndividual, CImageSource(), 0);
    m_back->SetImagePrimary(loose);
    EXPECT_FALSE(m_back->IsMatchPrimary(loose));
    EXPECT_TRUE(m_back->IsMatchPrimary(second));
}

TEST_F(DatabaseImageSettings, ViewSetsKeepRelativeCropsAndTheIdentityDropsItsRow)
{
    const CObjectID set = m_back->AddImageViewSet(QStringLiteral("Tall"));
    EXPECT_EQ(m_back->AddImageViewSet(QStringLiteral("Tall")), set) << "a repeated code gives the same set";
    // The set was added as "Tall" and is found as "tall", so the map's keys compare without regard
    // to case.
    EXPECT_EQ(m_back->GetImageViewSets().at(QStringLiteral("tall")), set);
    const bool before = m_back->SetDeferredWrites(false);
    // An empty set id addresses the image's own crop. It must be set before the view crop, which
    // is stored as a difference from it.
    m_back->SetImageCrop(m_image, CropScale(0.2, 0.1, 0.5), CObjectID());
    // Relative to the own crop, rounded; a relative scale above 5 is kept at 5.
    m_back->SetImageCrop(m_image, CropScale(0.333, 0.1, 4.0), set);
    // The offsets are subtracted and the scale is divided: 0.333 - 0.2 gives 0.13, 0.1 - 0.1 gives
    // 0.00, and 4.0 / 0.5 gives 8, which is kept at 5.
    EXPECT_EQ(Text("SELECT CONCAT(ROUND(CropX,2),' ',ROUND(CropY,2),' ',ROUND(Scale,2)) FROM ImageViews WHERE ImageID=" +
                   m_row),
              QStringLiteral("0.13 0.00 5.00"));
    // A default CropScale is the identity. Storing it deletes the view's row, and reading a view
    // without a row gives the identity back, so callers see no difference.
    m_back->SetImageView(m_image, set, CropScale());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ImageViews WHERE ImageID=" + m_row), 0);
    EXPECT_EQ(m_back->GetImageView(m_image, set), CropScale());
    // A list step out of range leaves the crop as it was.
    CropScale tooMuch;
    // List steps multiply the scale, so 0.5 times 20 would be 10. The whole step is then dropped,
    // not clamped as the view scale is.
    tooMuch.scale = 20;
    m_back->SetImagesCrop({m_image}, tooMuch);
    EXPECT_EQ(Text("SELECT ROUND(Scale,2) FROM Images WHERE ImageID=" + m_row), QStringLiteral("0.5"));
    // A step within range adds to the offset and multiplies the scale: 0.2 + 0.1 is 0.30 and 0.5 *
    // 2 is 1.00.
    m_back->SetImagesCrop({m_image}, CropScale(0.1, 0, 2));
    EXPECT_EQ(Text("SELECT CONCAT(ROUND(CropX,2),' ',ROUND(Scale,2)) FROM Images WHERE ImageID=" + m_row),
              QStringLiteral("0.30 1.00"));
    m_back->SetDeferredWrites(before);
    m_back->SetImageViewSetCode(set, QStringLiteral("Taller"));
    EXPECT_EQ(m_back->GetImageViewSets().count(QStringLiteral("Taller")), 1u);
    m_back->DeleteImageViewSet(set);
    EXPECT_TRUE(m_back->GetImageViewSets().empty());
}

// Covers how "nothing set" is stored: an empty chroma key has no row at all, while a cleared mask
// or background link leaves NULL in the image row.
TEST_F(DatabaseImageSettings, AnEmptyChromaKeyHasNoRowAndLinksClearToNull)
{
    const bool before = m_back->SetDeferredWrites(false);
    CChromaKey key;
    // A profile alone is enough for the key to count as not empty, so it gets a row even though it
    // is switched off.
    key.profile = "blue";
    m_back->SetImageChromaKey(m_image, key);
    EXPECT_EQ(Text("SELECT IsOn FROM ImageChromaKeys WHERE ImageID=" + m_row), QStringLiteral("0"));
    m_back->SetImageChromaKey(m_image, CChromaKey());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ImageChromaKeys WHERE ImageID=" + m_row), 0);
    m_back->SetDeferredWrites(before);

    m_db->Query("INSERT INTO Masks (JobID,Name) VALUES (" + m_job + ",'m')");
    const CObjectID mask(QString::number(m_db->GetLastInsertId()));
    // Deferral has been restored by now and the row is read without a flush, so links are written
    // at once.
    m_back->SetImageMaskID(m_image, mask);
    EXPECT_EQ(Text("SELECT MaskID FROM Images WHERE ImageID=" + m_row), mask.Text());
    EXPECT_EQ(m_back->GetImageMaskID(m_image), mask);
    m_back->ClearImageMask(m_image);
    // Counting rows with IS NULL tells a real NULL from a zero or an empty text; the getter turns
    // it into an empty id.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Images WHERE MaskID IS NULL AND ImageID=" + m_row), 1);
    EXPECT_TRUE(m_back->GetImageMaskID(m_image).IsEmpty());
    ImageSettingsEventLog log;
    m_document->Advise(&log);
    // No background is created for this id; the link is stored and returned as given.
    m_back->SetImageBackgroundID(m_image, CObjectID(QStringLiteral("7")));
    EXPECT_EQ(Text("SELECT BackgroundID FROM Images WHERE ImageID=" + m_row), QStringLiteral("7"));
    EXPECT_EQ(m_back->GetImageBackgroundID(m_image), CObjectID(QStringLiteral("7")));
    m_back->ClearImageBackground(m_image);
    m_document->Unadvise(&log);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Images WHERE BackgroundID IS NULL AND ImageID=" + m_row), 1);
    EXPECT_TRUE(m_back->GetImageBackgroundID(m_image).IsEmpty());
    // One event comes from setting the background and one from clearing it.
    EXPECT_EQ(log.kinds, (std::vector<std::string>{testenv::EventKind<ImageChangedEvent>(), testenv::EventKind<ImageChangedEvent>()}));
    m_back->AddImageRetouch(m_image, QString());
    // No name was passed, yet the retouch row must carry one, so the back end has to fill it in.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ImageRetouches WHERE RetouchedBy<>'' AND ImageID=" + m_row), 1);
}

// Within a subject a pose belongs to one image, so giving "A" to the second image takes it from
// the first.
TEST_F(DatabaseImageSettings, APoseMovesBetweenASubjectsImagesAndTellsBoth)
{
    const CObjectID second = m_back->AddImage(ImageTypeIndividual, CImageSource(), 0);
    const CObjectID subject = m_back->CreateSubject(CObjectID(), QString(), CDetailsValues(), QString());
    m_back->MatchImagesToSubject(m_image, subject);
    m_back->MatchImagesToSubject(second, subject);
    m_back->FlushPendingWrites();
    m_back->SetImagePose(m_image, QStringLiteral("A"));
    EXPECT_EQ(m_back->GetSubjectPoses(), TextSet({QStringLiteral("A")}));
    ImageSettingsEventLog log;
    m_document->Advise(&log);
    m_back->SetImagePose(second, QStringLiteral("A"));
    // An empty pose does not clear the stored one: the row checked below still belongs to the
    // second image. Removing a pose takes ClearImagePose.
    m_back->SetImagePose(second, QString());
    m_document->Unadvise(&log);
    // Exactly two match events are expected from the two calls together.
    EXPECT_EQ(log.kinds, (std::vector<std::string>{testenv::EventKind<MatchChangedEvent>(), testenv::EventKind<MatchChangedEvent>()}));
    EXPECT_EQ(Text("SELECT ImageID FROM ImagePoses WHERE Pose='A'"), second.Text());
    EXPECT_TRUE(m_back->GetImagePose(m_image).empty());
    // The pose was stored as "A" and is looked up as "a", so the search ignores case.
    EXPECT_EQ(m_back->GetSubjectImageByPose(subject, QStringLiteral("a")), second);
    m_back->ClearImagePose(second);
    EXPECT_TRUE(m_back->GetSubjectPoses().empty());
}

} // namespace
