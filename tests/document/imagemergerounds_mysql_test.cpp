// A job file merged into a database job in rounds of multi-row statements writes the very rows
// the one-by-one merge writes: every row of every table that holds an image's data, with the
// ids each back end gives read as their order of making, for a school job with folders,
// subjects, a family, matched images with poses and settings, a group image, images the target
// has already and an incoming image that meets another one of the same round.
#include "tests/support/bothbackendstest.h"
#include "tests/document/jobrowtexts.h"
#include "tests/support/testenv.h"

#include "document/createdocument.h"
#include "document/imagebitmaps.h"
#include "document/imagesource.h"
#include "document/mergecontext.h"
#include "document/qwf/documentqwf.h"
#include "document/sharpenblob.h"
#include "document/sql/documentsql.h"
#include "document/thedocument.h"
#include "core/archivememory.h"
#include "model/imagesrecord.h"
#include "sql/mysql.h"
#include "core/randomkey.h"

#include <QImage>
#include <QProcess>
#include <QRandomGenerator>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace {

ComPtr<zorImage::IBitmap> RoundsPicture(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return BitmapFromQImage(image);
}

class ImageMergeRounds : public testenv::DatabaseJobTest {
protected:
    // A database job of that title whose one image holds key, for a merge's draws to meet.
    void HoldKey(const QString& title, const QString& key, QRgb colour, const QString& file, DocumentPtr* holder)
    {
        *holder = MakeDocument(BackEndDatabase);
        ASSERT_TRUE((*holder)->NewDocument(title, 0, {}, false));
        CImageSource held;
        held.bitmap = RoundsPicture(20, 20, colour);
        held.file = file;
        held.key = key;
        (*holder)->InsertImage(ImageTypeIndividual, held, -1);
    }
    // A job file of images IMG_0.JPG on in folder, all matched to one subject; more adds to it
    // before it is saved.
    void WriteMatchedJobFile(const char* name, const QString& subjectName, int images, int green, int blue,
                             const QString& folder, const std::function<void(CTheDocument&)>& more = {})
    {
        CTheDocument file(BackEndJobFile);
        ASSERT_TRUE(file.NewDocument(Path(name), 0, JobAttributes(), false));
        const CObjectID subject = file.CreateSubject(CObjectID(), subjectName, CDetailsValues(), QString());
        for (int i = 0; i < images; ++i) {
            CImageSource data;
            data.bitmap = RoundsPicture(8 + i % 3, 8, qRgb(i % 256, green, blue));
            data.file = QStringLiteral("%1/IMG_%2.JPG").arg(folder).arg(i);
            file.InsertImage(ImageTypeIndividual, data, -1);
        }
        for (int n = 1; n <= images; ++n)
            file.MatchImageToSubject(n, subject);
        if (more)
            more(file);
        ASSERT_TRUE(file.SaveDocument());
        ASSERT_TRUE(file.CloseDocument());
    }
    // The merge's draws in order: prefix, the job and a four-digit count, but taken at draw at.
    static QStringList DrawsMeeting(const QString& prefix, const QByteArray& jobId, int at, const QString& taken)
    {
        QStringList draws;
        for (int i = 0; i < 600; ++i)
            draws << (i == at ? taken : QStringLiteral("%1%2%3").arg(prefix, QString::fromLatin1(jobId)).arg(i, 4, 10, QLatin1Char('0')));
        return draws;
    }
    // The merge in rounds of the job file name into job, its key draws given as draws.
    bool MergeDrawing(const DocumentPtr& job, const char* name, const QStringList& draws)
    {
        SetNextRandomKeysForTests(draws);
        bool merged = false;
        EXPECT_NO_THROW(merged = job->MergeJob(Path(name), MergeMode::Merge, 0, 0, MergeImports()));
        SetNextRandomKeysForTests({});
        return merged;
    }
    // Every image of the job once, numbered 1 on, with its picture and its match, none with taken.
    void ExpectEveryImageOnce(const QByteArray& jobId, int images, const QString& taken)
    {
        EXPECT_EQ(Count("SELECT COUNT(*) FROM Images WHERE JobID=" + jobId), images);
        EXPECT_EQ(Count("SELECT COUNT(DISTINCT ImageKey) FROM Images WHERE JobID=" + jobId), images);
        EXPECT_EQ(Count("SELECT COUNT(*) FROM Images WHERE JobID=" + jobId + " AND ImageKey='" + taken.toLatin1() + "'"), 0);
        EXPECT_EQ(Count("SELECT COUNT(DISTINCT Number) FROM Images WHERE JobID=" + jobId + " AND Number BETWEEN 1 AND "
                        + QByteArray::number(images)),
                  images);
        EXPECT_EQ(Count("SELECT COUNT(*) FROM ImageBitmaps b JOIN Images i ON i.ImageID=b.ImageID WHERE i.JobID=" + jobId
                        + " AND b.Original IS NOT NULL"),
                  images);
        EXPECT_EQ(Count("SELECT COUNT(*) FROM ImageMatches m JOIN Images i ON i.ImageID=m.ImageID WHERE m.SubjectID IS NOT NULL AND i.JobID=" + jobId),
                  images);
    }
    // A new database job of that name; *database its SQL side.
    void NewDatabaseJob(const QString& name, DocumentPtr* job, CTheDocumentSQL** database)
    {
        *job = MakeDocument(BackEndDatabase);
        ASSERT_TRUE((*job)->NewDocument(name, 0, {}, false));
        *database = dynamic_cast<CTheDocumentSQL*>((*job)->Impl());
        ASSERT_TRUE(*database);
    }
    // Rounds of image sources numbered on from one count across calls, each with a 10x10 picture
    // whose red is its number, a file of that number in folder and the key keyPrefix-number.
    struct RoundSources {
        QString folder, keyPrefix;
        int green, blue;
        int made = 0;
        std::vector<CImageSource> operator()(int n)
        {
            std::vector<CImageSource> round(static_cast<size_t>(n));
            for (CImageSource& s : round) {
                s.bitmap = RoundsPicture(10, 10, qRgb(made % 256, green, blue));
                s.file = QStringLiteral("%1/%2.jpg").arg(folder).arg(made);
                s.key = QStringLiteral("%1-%2").arg(keyPrefix).arg(made++);
            }
            return round;
        }
    };

    QString Path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    // The school: two folders, three subjects, a family, seven individual images (matched to
    // subjects, a folder and the family, one primary, one locked, with poses, crops, a rotation,
    // a colour correction and marks) and a group image; the first image carries the seventh one's
    // id as its key, so that the merge finds the first in the job when it comes to the seventh.
    void BuildSchool(CTheDocument& a)
    {
        const CObjectID school = a.CreateFolder(CObjectID(), QStringLiteral("School"), CDetailsValues(), QString());
        const CObjectID room = a.CreateFolder(school, QStringLiteral("Room 4"), CDetailsValues(), QString());
        const CObjectID ann = a.CreateSubject(room, QStringLiteral("ANN"), CDetailsValues(), QString());
        const CObjectID bob = a.CreateSubject(room, QStringLiteral("BOB"), CDetailsValues(), QString());
        const CObjectID cid = a.CreateSubject(school, QStringLiteral("CID"), CDetailsValues(), QString());
        const CObjectID set = a.CreateFamilySet(QStringLiteral("Families"), QString());
        const CObjectID family = a.CreateFamily(set, room, QStringLiteral("Smith"), CDetailsValues(), QString());
        a.AddFamilyMember(family, ann, QStringLiteral("1"));
        a.AddFamilyMember(family, bob, QStringLiteral("2"));
        for (int i = 0; i < 7; ++i) {
            CImageSource data;
            data.bitmap = RoundsPicture(40 + i, 30, qRgb(30 * i, 90, 200));
            data.file = QStringLiteral("/photos/school/IMG_%1.JPG").arg(i);
            a.InsertImage(ImageTypeIndividual, data, -1);
        }
        CImageSource group;
        group.bitmap = RoundsPicture(90, 30, qRgb(1, 2, 3));
        group.file = QStringLiteral("/photos/school/GROUP.JPG");
        a.InsertImage(ImageTypeGroup, group, -1);
        const CObjectIDList images = a.GetImages(ImageTypeIndividual);
        a.MatchImageToSubject(1, ann);
        a.MatchImageToSubject(2, ann);
        a.MatchImageToSubject(3, bob);
        a.MatchImageToFolder(4, room);
        a.MatchImageToFamily(5, family);
        a.MatchImageToSubject(6, cid);
        a.MatchImageToSubject(7, cid);
        a.SetMatchPrimary(a.GetMatchTableKey(images[1]), true);
        a.SetMatchLocked(a.GetMatchTableKey(images[0]), true);
        a.SetImageCrop(images[0], CropScale(0.25, -0.1, 1.5));
        a.SetImageRotate(images[2], 180);
        a.SetImagePose(images[1], QStringLiteral("3"));
        a.SetImagePose(images[3], QStringLiteral("1"));
        ColorCorrection correction;
        correction.red = 5;
        correction.contrast = -3;
        a.SetImageColorCorrection(images[3], correction);
        ImageMarks marks;
        marks.head.hasValue = true;
        marks.head.value = 0.2;
        a.SetImageMarks(images[6], marks);
        // The first image's key is the seventh image's id: looking for the seventh by its id
        // finds the first once that is in the job.
        a.SetImageKey(images[0], images[6].Text());
    }

    // The job files merged into a new database job one by one, then into another in rounds: the
    // images each has and its rows. The jobs' keys are renamed after, so the next job meets none.
    struct BothWays {
        std::vector<int> counts;
        std::vector<QStringList> rows;
    };
    void MergeBothWays(const QString& name, const QStringList& sources, BothWays& result)
    {
        for (const bool rounds : {false, true}) {
            DocumentPtr job = MakeDocument(BackEndDatabase);
            ASSERT_TRUE(job->NewDocument(QStringLiteral("SQL:%1 %2").arg(name).arg(rounds), 0, {}, false));
            dynamic_cast<CTheDocumentSQL*>(job->Impl())->SetMergeInRounds(rounds);
            for (const QString& source : sources) {
                ASSERT_TRUE(job->MergeJob(source, MergeMode::Merge, 0, 1, MergeImports()));
            }
            result.counts.push_back(job->GetImages(ImageTypeIndividual).size());
            job->Impl()->RefreshDocument();
            result.rows.push_back(Rows(*job));
            const QByteArray jobId = QByteArray::number(dynamic_cast<CTheDocumentSQL*>(job->Impl())->GetOpenJobID());
            const std::pair<const char*, const char*> keys[] = {
                {"Images", "ImageKey"}, {"Subjects", "SubjectKey"}, {"Folders", "FolderKey"}, {"Families", "FamilyKey"}};
            for (const auto& key : keys)
                m_db->Query(QByteArray("UPDATE ") + key.first + " SET " + key.second + "=CONCAT('was" + jobId + "-',"
                            + key.second + ") WHERE JobID=" + jobId);
        }
    }

    // Every row of the tables that hold images' data for the job's images, one text a row, the
    // columns by name; the values of id columns read as their rank among the job's values of
    // that column name, and the moments of writing left out.
    QStringList Rows(CTheDocument& job)
    {
        const QByteArray jobId = QByteArray::number(dynamic_cast<CTheDocumentSQL*>(job.Impl())->GetOpenJobID());
        const QByteArray ofJob = "ImageID IN (SELECT ImageID FROM " + m_db->QuoteIdentifier(m_database) + ".Images WHERE JobID=" + jobId + ")";
        JobRowTexts rows;
        for (const QString& schema : {m_database, m_database + QStringLiteral("_aux")}) {
            std::unique_ptr<sql::Result> tables = m_db->Query(
                "SELECT TABLE_NAME FROM information_schema.COLUMNS WHERE COLUMN_NAME='ImageID' AND TABLE_SCHEMA='"
                + schema.toUtf8() + "' ORDER BY TABLE_NAME");
            QStringList names;
            sql::Value v;
            while (tables->Next()) {
                tables->GetValue(0, &v);
                names << v.ToQString();
            }
            for (const QString& table : names) {
                std::unique_ptr<sql::Result> result =
                    m_db->Query("SELECT * FROM " + m_db->QuoteIdentifier(schema) + "." + m_db->QuoteIdentifier(table) + " WHERE " + ofJob);
                rows.Add((schema == m_database ? QString() : QStringLiteral("aux.")) + table,
                         JobRowTexts::ColumnNames(*m_db, schema, table), *result);
            }
        }
        return rows.Lines();
    }

    // A new database job that took the older file and then the school, in rounds or one by one.
    QStringList Merged(const char* name, bool rounds, const QString& older, const QString& school)
    {
        DocumentPtr job = MakeDocument(BackEndDatabase);
        EXPECT_TRUE(job->NewDocument(QString::fromLatin1(name), 0, {}, false));
        dynamic_cast<CTheDocumentSQL*>(job->Impl())->SetMergeInRounds(rounds);
        EXPECT_TRUE(job->MergeJob(older, MergeMode::Merge, 0, 1, MergeImports()));
        EXPECT_TRUE(job->MergeJob(school, MergeMode::Merge, 0, 1, MergeImports()));
        EXPECT_EQ(job->GetImages(ImageTypeIndividual).size(), 6) << "two images the job has and one that meets the first";
        EXPECT_EQ(job->GetImages(ImageTypeGroup).size(), 1);
        // Merging again finds every image.
        EXPECT_TRUE(job->MergeJob(school, MergeMode::Merge, 0, 1, MergeImports()));
        EXPECT_EQ(job->GetImages(ImageTypeIndividual).size(), 6);
        job->Impl()->RefreshDocument();
        const QStringList rows = Rows(*job);
        // Keys are unique in the database: the next job may take the same ones.
        const QByteArray jobId = QByteArray::number(dynamic_cast<CTheDocumentSQL*>(job->Impl())->GetOpenJobID());
        const std::pair<const char*, const char*> keys[] = {
            {"Images", "ImageKey"}, {"Subjects", "SubjectKey"}, {"Folders", "FolderKey"}, {"Families", "FamilyKey"}};
        for (const auto& key : keys)
            m_db->Query(QByteArray("UPDATE ") + key.first + " SET " + key.second + "=CONCAT('was" + jobId + "-',"
                        + key.second + ") WHERE JobID=" + jobId);
        return rows;
    }
};

TEST_F(ImageMergeRounds, RoundsWriteTheRowsOfTheOneByOneMerge)
{
    {
        CTheDocument school(BackEndJobFile);
        ASSERT_TRUE(school.NewDocument(Path("School.qwf"), 0, JobAttributes(), false));
        BuildSchool(school);
        ASSERT_TRUE(school.SaveDocument());
        ASSERT_TRUE(school.CloseDocument());
    }
    // The older file holds two images under the keys of the school's second and third.
    {
        CTheDocument school(BackEndJobFile);
        ASSERT_TRUE(school.OpenDocument(Path("School.qwf"), OpenReadOnly));
        const CObjectIDList images = school.GetImages(ImageTypeIndividual);
        const QString second = school.GetImageKey(images[1]), third = school.GetImageKey(images[2]);
        school.CloseDocument();
        CTheDocument older(BackEndJobFile);
        ASSERT_TRUE(older.NewDocument(Path("Older.qwf"), 0, JobAttributes(), false));
        for (const QString& key : {second, third}) {
            CImageSource data;
            data.bitmap = RoundsPicture(20, 20, qRgb(9, 9, 9));
            data.file = QStringLiteral("/photos/older/%1.JPG").arg(key);
            const CObjectID image = older.InsertImage(ImageTypeIndividual, data, -1);
            older.SetImageKey(image, key);
        }
        ASSERT_TRUE(older.SaveDocument());
        ASSERT_TRUE(older.CloseDocument());
    }
    const QStringList single = Merged("SQL:One by one", false, Path("Older.qwf"), Path("School.qwf"));
    const QStringList rounds = Merged("SQL:In rounds", true, Path("Older.qwf"), Path("School.qwf"));
    ASSERT_GE(single.size(), 19) << single.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(rounds.join(QLatin1Char('\n')).toStdString(), single.join(QLatin1Char('\n')).toStdString());
}

// Where a round's load goes out with its answer read later the next round is read from the source
// meanwhile, up to an image whose raster must be fetched (a grey picture, which the job file does
// not hold as the database's stored form): over three rounds and more with such images in the
// second and third, the rounds write the rows of the one-by-one merge.
// Into a database job too: the source's records are freed off the caller's thread, its file is
// free when the merge returns, and the merge's rows are all there.
TEST_F(ImageMergeRounds, TheSourceIsFreedOffTheCallersThreadAndItsFileIsFreeWhenTheMergeReturns)
{
    {
        CTheDocument school(BackEndJobFile);
        ASSERT_TRUE(school.NewDocument(Path("Freed.qwf"), 0, JobAttributes(), false));
        BuildSchool(school);
        ASSERT_TRUE(school.SaveDocument());
        ASSERT_TRUE(school.CloseDocument());
    }
    for (const bool rounds : {false, true}) {
        DocumentPtr job = MakeDocument(BackEndDatabase);
        ASSERT_TRUE(job->NewDocument(QStringLiteral("SQL:Freed %1").arg(rounds), 0, {}, false));
        dynamic_cast<CTheDocumentSQL*>(job->Impl())->SetMergeInRounds(rounds);
        const int before = CTheDocumentQWF::SourcesReleasedOffThread();
        ASSERT_TRUE(job->MergeJob(Path("Freed.qwf"), MergeMode::Merge, 0, 1, MergeImports()));
        EXPECT_EQ(CTheDocumentQWF::SourcesReleasedOffThread(), before + 1);
        {
            CTheDocument again(BackEndJobFile);
            ASSERT_TRUE(again.OpenDocument(Path("Freed.qwf"), OpenToWork));
            EXPECT_FALSE(dynamic_cast<CTheDocumentQWF*>(again.Impl())->IsReadOnly()) << "the merge let the file go";
        }
        CTheDocumentQWF::WaitForReleasedSources();
        job->Impl()->RefreshDocument();
        // The seventh image finds the first by its key.
        EXPECT_EQ(job->GetImages(ImageTypeIndividual).size(), 6);
        EXPECT_EQ(job->GetSubjects().size(), 3);
        const QByteArray jobId = QByteArray::number(dynamic_cast<CTheDocumentSQL*>(job->Impl())->GetOpenJobID());
        const std::pair<const char*, const char*> keys[] = {
            {"Images", "ImageKey"}, {"Subjects", "SubjectKey"}, {"Folders", "FolderKey"}, {"Families", "FamilyKey"}};
        for (const auto& key : keys)
            m_db->Query(QByteArray("UPDATE ") + key.first + " SET " + key.second + "=CONCAT('was" + jobId + "-',"
                        + key.second + ") WHERE JobID=" + jobId);
    }
}

TEST_F(ImageMergeRounds, TheNextRoundReadAheadWritesTheRowsOfTheOneByOneMerge)
{
    constexpr int kImages = 640;
    {
        CTheDocument a(BackEndJobFile);
        ASSERT_TRUE(a.NewDocument(Path("Ahead.qwf"), 0, JobAttributes(), false));
        const CObjectID room = a.CreateFolder(CObjectID(), QStringLiteral("Room"), CDetailsValues(), QString());
        QList<CObjectID> subjects;
        for (int i = 0; i < 40; ++i)
            subjects << a.CreateSubject(room, QStringLiteral("S%1").arg(i), CDetailsValues(), QString());
        for (int i = 0; i < kImages; ++i) {
            CImageSource data;
            if (i == 300 || i == 301 || i == 555) {
                QImage grey(24, 18, QImage::Format_Grayscale8);
                grey.fill(i % 200);
                data.bitmap = BitmapFromQImage(grey);
            } else {
                data.bitmap = RoundsPicture(16 + i % 7, 12, qRgb(i % 256, (i * 7) % 256, 40));
            }
            data.file = QStringLiteral("/photos/ahead/IMG_%1.JPG").arg(i);
            if (i == 500) {
                // Where the third round, read ahead, begins: a linked picture with a cut-out, an
                // image that goes alone by the single path, which the reading ahead leaves for
                // after the round in flight.
                data.file = Path("AheadAlone.png");
                ASSERT_TRUE(BitmapToQImage(data.bitmap.Get()).save(data.file, "PNG"));
                data.flags |= CImageSource::Linked;
            }
            a.InsertImage(ImageTypeIndividual, data, -1);
        }
        const CObjectIDList images = a.GetImages(ImageTypeIndividual);
        for (int n = 1; n <= kImages; ++n)
            a.MatchImageToSubject(n, subjects[(n - 1) % subjects.size()]);
        a.SetImagePose(images[260], QStringLiteral("2"));
        a.SetImageRotate(images[510], 90);
        QImage cutOut(16, 12, QImage::Format_ARGB32);
        cutOut.fill(QColor(10, 200, 30, 128));
        ASSERT_TRUE(cutOut.save(Path("AheadAlone-cut.png"), "PNG"));
        a.SetImageAlpha(images[500], BitmapFromQImage(cutOut).Get(), Path("AheadAlone-cut.png"), 0);
        ASSERT_TRUE(a.HasImageAlpha(images[500]));
        ASSERT_TRUE(a.SaveDocument());
        ASSERT_TRUE(a.CloseDocument());
    }
    BothWays both;
    MergeBothWays(QStringLiteral("Ahead"), {Path("Ahead.qwf")}, both);
    ASSERT_EQ(both.counts, (std::vector<int>{kImages, kImages}));
    ASSERT_EQ(both.rows.size(), 2u);
    ASSERT_GE(both.rows[0].size(), 2 * kImages);
    EXPECT_EQ(both.rows[1].join(QLatin1Char('\n')).toStdString(), both.rows[0].join(QLatin1Char('\n')).toStdString());
}

// An image key is random and unique over the whole server: a drawn key another job's image holds
// already is drawn again, one by one and in a round of the merge's writer, and the transaction goes on.
TEST_F(ImageMergeRounds, ADrawnImageKeyThatAnotherImageHoldsIsDrawnAgain)
{
    const QString taken = QStringLiteral("TAKEN567");
    DocumentPtr holder = MakeDocument(BackEndDatabase);
    ASSERT_TRUE(holder->NewDocument(QStringLiteral("SQL:Holds the key"), 0, {}, false));
    CImageSource held;
    held.bitmap = RoundsPicture(20, 20, qRgb(1, 1, 1));
    held.file = QStringLiteral("/photos/held.jpg");
    held.key = taken;
    holder->InsertImage(ImageTypeIndividual, held, -1);
    ASSERT_EQ(holder->GetImageKey(holder->GetImages(ImageTypeIndividual).at(0)), taken);

    DocumentPtr job;
    CTheDocumentSQL* database = nullptr;
    ASSERT_NO_FATAL_FAILURE(NewDatabaseJob(QStringLiteral("SQL:Draws the key"), &job, &database));
    // One by one: the first draw and the one after it meet the held key.
    SetNextRandomKeysForTests({taken, taken});
    CImageSource one;
    one.bitmap = RoundsPicture(20, 20, qRgb(2, 2, 2));
    one.file = QStringLiteral("/photos/one.jpg");
    EXPECT_NO_THROW(job->InsertImage(ImageTypeIndividual, one, -1));
    // A round: two of its rows draw the held key, and two rows draw one key between them.
    std::vector<CImageSource> round(5);
    for (size_t i = 0; i < round.size(); ++i) {
        round[i].bitmap = RoundsPicture(20, 20, qRgb(3, 3, int(i)));
        round[i].file = QStringLiteral("/photos/round%1.jpg").arg(i);
    }
    SetNextRandomKeysForTests({QStringLiteral("ROUND234"), taken, QStringLiteral("ROUND234"), taken});
    EXPECT_NO_THROW(database->WriteImagesAtEnd(ImageTypeIndividual, round));
    SetNextRandomKeysForTests({});
    job->Impl()->RefreshDocument();
    QStringList keys;
    for (const CObjectID& image : job->GetImages(ImageTypeIndividual))
        keys.append(job->GetImageKey(image));
    EXPECT_EQ(keys.size(), 6);
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), keys.size()) << keys.join(QLatin1Char(',')).toStdString();
    EXPECT_FALSE(keys.contains(taken));
    EXPECT_FALSE(keys.contains(QString()));
    // Of two rows of a round that drew one key, either may be given another, or both.
    EXPECT_LE(keys.count(QStringLiteral("ROUND234")), 1);
    // A key the caller gives is not drawn again: the clash is the caller's error.
    CImageSource given;
    given.bitmap = RoundsPicture(20, 20, qRgb(4, 4, 4));
    given.file = QStringLiteral("/photos/given.jpg");
    given.key = taken;
    EXPECT_THROW(database->WriteImagesAtEnd(ImageTypeIndividual, {given}), std::exception);
    job->CloseDocument();
    holder->CloseDocument();
}

// A photograph-like picture: gradients under noise, so that its JPEG depends on every pixel.
ComPtr<zorImage::IBitmap> NoisyPicture(int width, int height, quint32 seed)
{
    QImage image(width, height, QImage::Format_RGB888);
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const int noise = int(random.bounded(40));
            line[3 * x] = uchar((x * 255 / width + noise) & 0xFF);
            line[3 * x + 1] = uchar((y * 255 / height + noise) & 0xFF);
            line[3 * x + 2] = uchar(((x + y) * 2 + noise) & 0xFF);
        }
    }
    return BitmapFromQImage(image);
}

// The JPEG bytes of every stored full-size picture of the job file, by image id, as an
// independent reader (python3-olefile) finds them: each element's final stream after its own
// eight bytes and the picture header's 48.
std::map<QString, QByteArray> StoredJpegsOf(const QString& path)
{
    QProcess p;
    p.start(testenv::Python(), {QStringLiteral("-c"), QStringLiteral(
        "import olefile, sys\n"
        "ole = olefile.OleFileIO(sys.argv[1])\n"
        "for entry in ole.listdir():\n"
        "    if len(entry) == 3 and entry[0] == '@Images-Individual' and entry[2] == '@Bitmap-Final':\n"
        "        data = ole.openstream(entry).read()\n"
        "        print(entry[1][1:], data[56:].hex())\n"), path});
    std::map<QString, QByteArray> found;
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        ADD_FAILURE() << "olefile: " << p.readAllStandardError().toStdString();
        return found;
    }
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.size() == 2)
            found[QString::fromLatin1(parts[0])] = QByteArray::fromHex(parts[1]);
    }
    return found;
}

TEST_F(ImageMergeRounds, AStoredJpegGoesIntoTheDatabaseJobAsItsStoredBytes)
{
    std::vector<QString> keys;
    {
        CTheDocument school(BackEndJobFile);
        ASSERT_TRUE(school.NewDocument(Path("Photos.qwf"), 0, JobAttributes(), false));
        const std::pair<int, int> sizes[] = {{64, 48}, {300, 200}, {17, 333}, {1200, 800}};
        for (int i = 0; i < 4; ++i) {
            CImageSource data;
            data.bitmap = NoisyPicture(sizes[i].first, sizes[i].second, quint32(i + 1));
            data.file = QStringLiteral("/photos/school/P%1.JPG").arg(i);
            school.InsertImage(ImageTypeIndividual, data, -1);
        }
        // One picture that stays in its outside file: the database job keeps no original of it.
        CImageSource linked;
        linked.bitmap = NoisyPicture(40, 30, 9);
        ASSERT_TRUE(BitmapToQImage(linked.bitmap.Get()).save(Path("LINKED.JPG"), "JPEG"));
        linked.file = Path("LINKED.JPG");
        linked.flags = CImageSource::Linked;
        school.InsertImage(ImageTypeIndividual, linked, -1);
        for (const CObjectID& image : school.GetImages(ImageTypeIndividual))
            keys.push_back(school.GetImageKey(image));
        ASSERT_TRUE(school.SaveDocument());
        ASSERT_TRUE(school.CloseDocument());
    }
    const std::map<QString, QByteArray> stored = StoredJpegsOf(Path("Photos.qwf"));
    ASSERT_EQ(stored.size(), 4u) << "the four stored pictures, not the linked one";
    std::map<QString, QString> idOfKey;
    {
        CTheDocument school(BackEndJobFile);
        ASSERT_TRUE(school.OpenDocument(Path("Photos.qwf"), OpenReadOnly));
        for (const CObjectID& image : school.GetImages(ImageTypeIndividual))
            idOfKey[school.GetImageKey(image)] = image.Text();
    }
    struct Variant {
        const char* name;
        bool rounds;
        bool renditions; // the job keeps the store's renditions of two sizes, made from the decoded pictures
    };
    for (const Variant variant : {Variant{"in rounds", true, false}, Variant{"one by one", false, false},
                                  Variant{"in rounds with renditions", true, true}, Variant{"one by one with renditions", false, true}}) {
        SCOPED_TRACE(variant.name);
        const bool rounds = variant.rounds;
        QByteArray set;
        if (variant.renditions) {
            m_db->Query("INSERT INTO SubSamples (Type,Name,IsDefault) VALUES (-2,'web',1)");
            set = QByteArray::number(m_db->GetLastInsertId());
            m_db->Query("INSERT INTO SubSampleSizes (SubSampleID,Size,Quality) VALUES (" + set + ",16,80),(" + set + ",256,90)");
        }
        DocumentPtr job = MakeDocument(BackEndDatabase);
        ASSERT_TRUE(job->NewDocument(QStringLiteral("SQL:Photos ") + QString::fromLatin1(variant.name), 0, {}, false));
        dynamic_cast<CTheDocumentSQL*>(job->Impl())->SetMergeInRounds(rounds);
        ASSERT_TRUE(job->MergeJob(Path("Photos.qwf"), MergeMode::Merge, 0, 1, MergeImports()));
        const QByteArray jobId = QByteArray::number(dynamic_cast<CTheDocumentSQL*>(job->Impl())->GetOpenJobID());
        std::unique_ptr<sql::Result> rows = m_db->Query(
            "SELECT i.ImageKey,b.Original,b.Thumbnail FROM Images i JOIN ImageBitmaps b ON b.ImageID=i.ImageID WHERE i.JobID=" + jobId
            + " ORDER BY i.Number");
        int seen = 0;
        while (rows->Next()) {
            sql::Value key, original, thumbnail;
            rows->GetValue(0, &key);
            rows->GetValue(1, &original);
            rows->GetValue(2, &thumbnail);
            SCOPED_TRACE(key.ToQString().toStdString());
            const auto source = stored.find(idOfKey[key.ToQString()]);
            if (source == stored.end()) {
                EXPECT_TRUE(original.IsNull()) << "a linked picture has no stored original";
            } else {
                ASSERT_GT(source->second.size(), 100);
                EXPECT_TRUE(original.BlobBytes() == source->second) << "the stored bytes are the source's own";
            }
            // A picture within the thumbnail's budget (a third of 64 KiB in pixels) is its own
            // thumbnail, its bytes again; a larger one is made smaller from the decoded picture.
            const QImage small = QImage::fromData(thumbnail.BlobBytes());
            EXPECT_FALSE(small.isNull());
            if (source != stored.end()) {
                const QImage full = QImage::fromData(source->second);
                if (full.width() * full.height() <= 0x10000 / 3) {
                    EXPECT_TRUE(thumbnail.BlobBytes() == source->second) << "the thumbnail is the picture's own bytes";
                } else {
                    EXPECT_LT(small.width(), full.width());
                    EXPECT_LT(small.height(), full.height());
                }
            }
            ++seen;
        }
        EXPECT_EQ(seen, 5);
        if (variant.renditions) {
            // Every picture has its two renditions in the store, each a picture within its size.
            std::unique_ptr<sql::Result> made = m_db->Query(
                "SELECT r.Size,r.Image FROM " + m_db->QuoteIdentifier(m_database + QStringLiteral("_aux")) + ".Images r JOIN Images i ON "
                "r.ImageID=i.ImageID WHERE i.JobID=" + jobId);
            int renditions = 0;
            while (made->Next()) {
                sql::Value size, picture;
                made->GetValue(0, &size);
                made->GetValue(1, &picture);
                const QImage image = QImage::fromData(picture.BlobBytes());
                EXPECT_FALSE(image.isNull());
                EXPECT_LE(image.width() * image.height() * 3, size.ToInt() * 1024);
                ++renditions;
            }
            EXPECT_EQ(renditions, 10);
            m_db->Query("DELETE FROM SubSampleSizes WHERE SubSampleID=" + set);
            m_db->Query("DELETE FROM SubSamples WHERE SubSampleID=" + set);
        }
        job->Impl()->RefreshDocument();
        // The copy decodes as the source's picture decodes.
        const CObjectIDList images = job->GetImages(ImageTypeIndividual);
        ASSERT_EQ(images.size(), 5);
        m_db->Query("UPDATE Images SET ImageKey=CONCAT('was" + jobId + "-',ImageKey) WHERE JobID=" + jobId);
    }
}

// Real photographs merged into a database job, in rounds and one by one: read back, every image
// has the source's picture (the same pixels decoded), key, identity, file, rotation and crop, its
// subject and the subject's primary image.
TEST_F(ImageMergeRounds, PhotographsReadBackAsTheSourceHoldsThem)
{
    const char* const photographs[] = {"astronaut.jpg", "coffee.jpg", "messi5.jpg", "basketball1.jpg", "basketball2.jpg"};
    {
        CTheDocument school(BackEndJobFile);
        ASSERT_TRUE(school.NewDocument(Path("Photographs.qwf"), 0, JobAttributes(), false));
        const CObjectID room = school.CreateFolder(CObjectID(), QStringLiteral("Room 9"), CDetailsValues(), QStringLiteral("PHR9"));
        const CObjectID dee = school.CreateSubject(room, QStringLiteral("DEE"), CDetailsValues(), QStringLiteral("PHDEE"));
        const CObjectID eli = school.CreateSubject(room, QStringLiteral("ELI"), CDetailsValues(), QStringLiteral("PHELI"));
        for (const char* name : photographs) {
            const QImage photograph(testenv::DataPath(QStringLiteral("faces/") + QString::fromLatin1(name)));
            ASSERT_FALSE(photograph.isNull()) << name;
            CImageSource data;
            data.bitmap = BitmapFromQImage(photograph.convertToFormat(QImage::Format_RGB888));
            data.file = QStringLiteral("/photos/school/") + QString::fromLatin1(name).toUpper();
            school.InsertImage(ImageTypeIndividual, data, -1);
        }
        const CObjectIDList images = school.GetImages(ImageTypeIndividual);
        for (int n = 1; n <= images.size(); ++n)
            school.MatchImageToSubject(n, n <= 2 ? dee : eli);
        school.SetMatchPrimary(school.GetMatchTableKey(images[1]), true);
        school.SetMatchPrimary(school.GetMatchTableKey(images[4]), true);
        school.SetImageRotate(images[2], 90);
        school.SetImageCrop(images[3], CropScale(0.1, 0.2, 1.25));
        ASSERT_TRUE(school.SaveDocument());
        ASSERT_TRUE(school.CloseDocument());
    }
    // What each source image is, by its key.
    struct Seen {
        QByteArray gid;
        QString file, subject, primaryKey;
        int rotation = 0;
        CropScale crop;
        QImage picture;
    };
    const auto seenOf = [](CTheDocument& job, const CObjectID& image) {
        Seen seen;
        seen.gid = job.GetImageGIDString(image);
        seen.file = job.GetImageFile(image);
        const CObjectID subject = job.GetMatchSubject(job.GetMatchTableKey(image));
        seen.subject = job.GetSubjectKey(subject);
        seen.primaryKey = job.GetImageKey(job.GetSubjectPrimaryImage(subject));
        seen.rotation = job.GetImageRotate(image);
        seen.crop = job.GetImageViewCombined(image, CObjectID());
        if (job.GetBackEndType() == BackEndJobFile)
            seen.picture = BitmapToQImage(job.GetOriginalImage(image).Get()).convertToFormat(QImage::Format_RGB888);
        return seen;
    };
    std::map<QString, Seen> source;
    {
        CTheDocument school(BackEndJobFile);
        ASSERT_TRUE(school.OpenDocument(Path("Photographs.qwf"), OpenReadOnly));
        for (const CObjectID& image : school.GetImages(ImageTypeIndividual))
            source[school.GetImageKey(image)] = seenOf(school, image);
    }
    ASSERT_EQ(source.size(), 5u);
    for (const bool rounds : {true, false}) {
        SCOPED_TRACE(rounds ? "in rounds" : "one by one");
        DocumentPtr job = MakeDocument(BackEndDatabase);
        ASSERT_TRUE(job->NewDocument(QStringLiteral("SQL:Photographs ") + (rounds ? QStringLiteral("rounds") : QStringLiteral("single")), 0,
                                     {}, false));
        dynamic_cast<CTheDocumentSQL*>(job->Impl())->SetMergeInRounds(rounds);
        ASSERT_TRUE(job->MergeJob(Path("Photographs.qwf"), MergeMode::Merge, 0, 1, MergeImports()));
        job->Impl()->RefreshDocument();
        const CObjectIDList images = job->GetImages(ImageTypeIndividual);
        ASSERT_EQ(images.size(), 5);
        for (const CObjectID& image : images) {
            const QString key = job->GetImageKey(image);
            SCOPED_TRACE(key.toStdString());
            const auto from = source.find(key);
            ASSERT_NE(from, source.end()) << "the image keeps its key";
            Seen merged = seenOf(*job, image);
            // A database job with the picture's file named opens that file for its original: the
            // picture it keeps is its stored original, decoded here by Qt's reader.
            std::unique_ptr<sql::Result> stored =
                m_db->Query("SELECT Original FROM ImageBitmaps WHERE ImageID=" + image.Text().toUtf8());
            sql::Value original;
            ASSERT_TRUE(stored->Next());
            stored->GetValue(0, &original);
            merged.picture = QImage::fromData(original.BlobBytes(), "JPEG").convertToFormat(QImage::Format_RGB888);
            EXPECT_EQ(merged.gid, from->second.gid);
            // The database job keeps the folder and the name apart and joins them with a backslash.
            EXPECT_EQ(QString(merged.file).replace(QLatin1Char('\\'), QLatin1Char('/')), from->second.file);
            EXPECT_EQ(merged.subject, from->second.subject);
            EXPECT_EQ(merged.primaryKey, from->second.primaryKey);
            EXPECT_EQ(merged.rotation, from->second.rotation);
            EXPECT_TRUE(merged.crop == from->second.crop);
            if (merged.picture.isNull()) {
                ADD_FAILURE() << "no picture for " << from->second.file.toStdString();
                continue;
            }
            EXPECT_GE(merged.picture.width(), 256) << "a photograph, not a flat thumbnail";
            EXPECT_TRUE(merged.picture == from->second.picture) << "the same pixels as the source's picture";
        }
        // Keys are unique in the database: the next job takes the same ones.
        const QByteArray jobId = QByteArray::number(dynamic_cast<CTheDocumentSQL*>(job->Impl())->GetOpenJobID());
        const std::pair<const char*, const char*> keys[] = {{"Images", "ImageKey"}, {"Subjects", "SubjectKey"}, {"Folders", "FolderKey"}};
        for (const auto& column : keys)
            m_db->Query(QByteArray("UPDATE ") + column.first + " SET " + column.second + "=CONCAT('was" + jobId + "-',"
                        + column.second + ") WHERE JobID=" + jobId);
    }
}

// Keys the server's collation takes as equal where the texts differ (case, an accent, trailing
// spaces): in rounds the merge finds the same images in the job and the same ones meeting an
// earlier one of the round as one by one, and writes the same rows.
TEST_F(ImageMergeRounds, KeysEqualOnlyUnderTheCollationMeetAsOneByOne)
{
    struct Case {
        const char* name;
        std::vector<const char*> older, school;
    };
    const Case cases[] = {
        {"case within the round", {}, {"Xy-Key-1", "xY-kEY-1", "other-1"}},
        {"accent within the round", {}, {"Caf\u00e9-2", "CAFE-2", "other-2"}},
        {"trailing spaces within the round", {}, {"pad-3", "PAD-3  ", "other-3"}},
        {"case in the job", {"ab-key-4"}, {"AB-KEY-4", "other-4"}},
        {"accent in the job", {"\u00c9t\u00e9-5"}, {"ete-5", "other-5"}},
        {"nothing alike", {"first-6"}, {"second-6", "third-6"}},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++run;
        const auto build = [&](const QString& path, const std::vector<const char*>& keys, int shade) {
            CTheDocument file(BackEndJobFile);
            ASSERT_TRUE(file.NewDocument(path, 0, JobAttributes(), false));
            int i = 0;
            for (const char* key : keys) {
                CImageSource data;
                data.bitmap = RoundsPicture(20 + i, 20, qRgb(shade, 10 * i, 9));
                data.file = QStringLiteral("/photos/%1/%2.JPG").arg(shade).arg(i++);
                const CObjectID image = file.InsertImage(ImageTypeIndividual, data, -1);
                file.SetImageKey(image, QString::fromUtf8(key));
            }
            ASSERT_TRUE(file.SaveDocument());
            ASSERT_TRUE(file.CloseDocument());
        };
        const QString older = m_dir.filePath(QStringLiteral("Older%1.qwf").arg(run));
        const QString school = m_dir.filePath(QStringLiteral("School%1.qwf").arg(run));
        build(older, c.older, 1);
        build(school, c.school, 2);
        {
            // Each key as the file keeps it: a key the file itself refused leaves nothing to compare.
            CTheDocument file(BackEndJobFile);
            ASSERT_TRUE(file.OpenDocument(school, OpenReadOnly));
            const CObjectIDList images = file.GetImages(ImageTypeIndividual);
            ASSERT_EQ(images.size(), int(c.school.size()));
            for (int i = 0; i < images.size(); ++i)
                EXPECT_EQ(file.GetImageKey(images[i]), QString::fromUtf8(c.school[size_t(i)]));
        }
        BothWays merged;
        MergeBothWays(QStringLiteral("Collation %1").arg(run), c.older.empty() ? QStringList{school} : QStringList{older, school},
                      merged);
        ASSERT_EQ(merged.counts.size(), 2u);
        const std::vector<int>& counts = merged.counts;
        const std::vector<QStringList>& rows = merged.rows;
        const int expected = int(c.older.size() + c.school.size()) - (std::string(c.name) == "nothing alike" ? 0 : 1);
        EXPECT_EQ(counts[0], expected) << "one by one, the server's collation finds the one alike";
        EXPECT_EQ(counts[1], counts[0]);
        EXPECT_EQ(rows[1].join(QLatin1Char('\n')).toStdString(), rows[0].join(QLatin1Char('\n')).toStdString());
    }
}

// Into a job without images the later rounds look for an image among the rows the earlier rounds
// wrote: a key equal to an earlier round's only under the collation (case, an accent) is found as
// one by one finds it, and a job that had an image already is asked each round.
TEST_F(ImageMergeRounds, ALaterRoundFindsAnEarlierRoundsImageAsOneByOne)
{
    struct Case {
        const char* name;
        const char* early;
        const char* late;
        bool jobHasImage;
    };
    const Case cases[] = {
        {"case, into an empty job", "Early-Key", "eARLY-kEY", false},
        {"accent, into an empty job", "Caf\u00e9-Early", "CAFE-EARLY", false},
        {"case, into a job with an image", "Early-Key", "EARLY-KEY", true},
        {"nothing alike, into an empty job", "Early-Key", "Late-Key", false},
    };
    constexpr int kImages = 262;
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++run;
        const QString school = m_dir.filePath(QStringLiteral("Rounds%1.qwf").arg(run));
        {
            CTheDocument file(BackEndJobFile);
            ASSERT_TRUE(file.NewDocument(school, 0, JobAttributes(), false));
            for (int i = 0; i < kImages; ++i) {
                CImageSource data;
                data.bitmap = RoundsPicture(8 + i % 5, 8, qRgb(i % 256, 7, 9));
                data.file = QStringLiteral("/photos/rounds/%1.JPG").arg(i);
                const CObjectID image = file.InsertImage(ImageTypeIndividual, data, -1);
                // The fourth image in the first round, the one before the last in the second.
                const QString key = i == 3 ? QString::fromUtf8(c.early)
                                  : i == kImages - 2 ? QString::fromUtf8(c.late)
                                                     : QStringLiteral("r%1-%2").arg(run).arg(i);
                file.SetImageKey(image, key);
            }
            ASSERT_TRUE(file.SaveDocument());
            ASSERT_TRUE(file.CloseDocument());
        }
        const QString older = m_dir.filePath(QStringLiteral("RoundsOlder%1.qwf").arg(run));
        if (c.jobHasImage) {
            CTheDocument file(BackEndJobFile);
            ASSERT_TRUE(file.NewDocument(older, 0, JobAttributes(), false));
            CImageSource data;
            data.bitmap = RoundsPicture(9, 9, qRgb(1, 1, 1));
            data.file = QStringLiteral("/photos/older/one.JPG");
            file.SetImageKey(file.InsertImage(ImageTypeIndividual, data, -1), QStringLiteral("older-%1").arg(run));
            ASSERT_TRUE(file.SaveDocument());
            ASSERT_TRUE(file.CloseDocument());
        }
        BothWays merged;
        MergeBothWays(QStringLiteral("Later round %1").arg(run), c.jobHasImage ? QStringList{older, school} : QStringList{school},
                      merged);
        ASSERT_EQ(merged.counts.size(), 2u);
        const std::vector<int>& counts = merged.counts;
        const std::vector<QStringList>& rows = merged.rows;
        const bool alike = std::string(c.name).rfind("nothing", 0) != 0;
        EXPECT_EQ(counts[0], kImages - (alike ? 1 : 0) + (c.jobHasImage ? 1 : 0));
        EXPECT_EQ(counts[1], counts[0]);
        EXPECT_EQ(rows[1].join(QLatin1Char('\n')).toStdString(), rows[0].join(QLatin1Char('\n')).toStdString());
    }
}

// Every field of a record, as text: the job-file record's bytes and what only a database job keeps.
QString RecordText(CImageRecord record)
{
    ArchiveMemory out(1 << 16);
    record.number = -1;
    WriteArchiveImageRecord(out, record, record.type == ImageTypeGroup);
    QStringList parts{QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(out.Buffer()), int(out.Length())).toHex())};
    parts << QString::number(record.flags) << QString::number(record.knockoutStatus) << QString::number(record.knockoutKeyPresent)
          << record.knockoutMessage << QString::number(record.alphaPresent) << record.alphaFile
          << QString::number(record.alphaExifOrientation) << QString::number(record.defaultKind)
          << QString::number(record.chromaKey.on) << QString::number(record.chromaKey.mode) << record.chromaKey.profile
          << QString::number(record.views.size()) << QString::number(record.faces.size()) << QString::number(record.facesPending)
          << QString::number(record.details.GetCount()) << QString::number(record.extras.fields.GetCount())
          << record.creation.creator << record.creation.created.toString(Qt::ISODateWithMs) << record.maskFile
          << QString::fromLatin1(record.lutBlob.toHex()) << QString::fromLatin1(record.sharpenBlob.toHex());
    return parts.join(QLatin1Char('|'));
}

// The records a merge in rounds leaves in the back end's cache (read back from the rows it wrote
// with only the rows that can be there) are those the job reads again from all of its rows.
TEST_F(ImageMergeRounds, RecordsAfterTheMergeAreThoseReadAgain)
{
    {
        CTheDocument school(BackEndJobFile);
        ASSERT_TRUE(school.NewDocument(Path("Records.qwf"), 0, JobAttributes(), false));
        BuildSchool(school);
        ASSERT_TRUE(school.SaveDocument());
        ASSERT_TRUE(school.CloseDocument());
    }
    DocumentPtr job = MakeDocument(BackEndDatabase);
    ASSERT_TRUE(job->NewDocument(QStringLiteral("SQL:Records"), 0, {}, false));
    ASSERT_TRUE(job->MergeJob(Path("Records.qwf"), MergeMode::Merge, 0, 1, MergeImports()));
    std::vector<std::pair<CObjectID, QString>> kept;
    for (const int type : {ImageTypeIndividual, ImageTypeGroup})
        for (const CObjectID& image : job->GetImages(type))
            kept.emplace_back(image, RecordText(job->GetImageRecord(image)));
    ASSERT_EQ(kept.size(), 7u) << "six individual images (one meets the first) and the group image";
    job->Impl()->RefreshDocument();
    for (const auto& entry : kept) {
        SCOPED_TRACE(entry.first.Text().toStdString());
        EXPECT_EQ(RecordText(job->GetImageRecord(entry.first)).toStdString(), entry.second.toStdString());
    }
}

// Past a merge's first round the records of the new images are made from what was written, not
// read back: every field of each is the one a fresh read of the job's rows gives, for images with
// and without a stamp (one to the millisecond, with a creator outside ASCII), turned and flipped,
// sharpened, masked, with folders and names outside ASCII, without a file name, linked to their
// file, and group images, over three rounds.
TEST_F(ImageMergeRounds, RecordsMadeFromTheWrittenRowsAreThoseReadAgain)
{
    constexpr int kImages = 560;
    {
        CTheDocument file(BackEndJobFile);
        ASSERT_TRUE(file.NewDocument(Path("Written.qwf"), 0, JobAttributes(), false));
        for (int i = 0; i < kImages; ++i) {
            CImageSource data;
            data.bitmap = RoundsPicture(8 + i % 7, 6 + i % 3, qRgb(i % 256, (i * 7) % 256, 40));
            switch (i % 6) {
            case 0:
                data.file = QStringLiteral("/photos/written/IMG_%1.JPG").arg(i);
                break;
            case 1:
                data.file = QStringLiteral("/fotos/Klasse \u00c4\u00df/Bild %1 \u00e9t\u00e9.jpg").arg(i);
                break;
            case 2:
                break; // no file name
            case 3:
                data.file = m_dir.filePath(QStringLiteral("linked %1.jpg").arg(i));
                ASSERT_TRUE(BitmapToQImage(data.bitmap.Get()).save(data.file, "JPEG"));
                data.flags |= CImageSource::Linked;
                break;
            case 4:
                data.file = QStringLiteral("C:\\Photos\\Day 2\\%1.JPG").arg(i);
                data.maskFile = QStringLiteral("C:\\Photos\\Day 2\\mask %1.png").arg(i);
                break;
            default:
                data.file = QStringLiteral("IMG_%1.JPG").arg(i);
                break;
            }
            if (i % 5 == 1)
                data.creation = CreationInfo(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 987)), QStringLiteral("Fot\u00f3graf %1").arg(i));
            if (i % 5 == 3)
                data.creation = CreationInfo(QDateTime(QDate(1999, 12, 31), QTime(0, 0, 1)), QString());
            if (i % 7 == 2)
                data.processing.orientation = ImageOrientation(i % 4, BYTE(i % 2), BYTE((i / 2) % 2));
            if (i % 11 == 4)
                data.processing.sharpenBlob = SharpenBlob(true, 5, std::int16_t(100 + i % 50));
            file.InsertImage(i % 47 == 5 ? ImageTypeGroup : ImageTypeIndividual, data, -1);
        }
        ASSERT_TRUE(file.SaveDocument());
        ASSERT_TRUE(file.CloseDocument());
    }
    DocumentPtr job = MakeDocument(BackEndDatabase);
    ASSERT_TRUE(job->NewDocument(QStringLiteral("SQL:Written"), 0, {}, false));
    ASSERT_TRUE(job->MergeJob(Path("Written.qwf"), MergeMode::Merge, 0, 1, MergeImports()));
    std::vector<std::pair<CObjectID, QString>> kept;
    for (const int type : {ImageTypeIndividual, ImageTypeGroup})
        for (const CObjectID& image : job->GetImages(type))
            kept.emplace_back(image, RecordText(job->GetImageRecord(image)));
    ASSERT_EQ(kept.size(), size_t(kImages));
    job->Impl()->RefreshDocument();
    int differing = 0;
    for (const auto& entry : kept) {
        SCOPED_TRACE(entry.first.Text().toStdString());
        const QString again = RecordText(job->GetImageRecord(entry.first));
        if (again != entry.second && ++differing <= 5) {
            EXPECT_EQ(again.toStdString(), entry.second.toStdString());
        }
    }
    EXPECT_EQ(differing, 0);
}

} // namespace

// A round's pictures and match rows go out with their answers read later, while the merge goes on
// with the next round: the server still takes each image's rows in their order (a match row only
// after its image's pictures, as one by one), and a refused picture statement of a later round
// fails the merge with the server's error and takes every row of it back.
TEST_F(ImageMergeRounds, ARoundsPicturesAndMatchesGoInOrderAndAFailureTakesTheMergeBack)
{
    constexpr int kImages = 640;
    {
        CTheDocument file(BackEndJobFile);
        ASSERT_TRUE(file.NewDocument(Path("Overlap.qwf"), 0, JobAttributes(), false));
        QList<CObjectID> subjects;
        for (int i = 0; i < 7; ++i)
            subjects << file.CreateSubject(CObjectID(), QStringLiteral("S%1").arg(i), CDetailsValues(), QString());
        for (int i = 0; i < kImages; ++i) {
            CImageSource data;
            data.bitmap = RoundsPicture(10 + i % 5, 8, qRgb(i % 256, 40, 90));
            data.file = QStringLiteral("/photos/overlap/IMG_%1.JPG").arg(i);
            file.InsertImage(ImageTypeIndividual, data, -1);
        }
        for (int n = 1; n <= kImages; ++n)
            file.MatchImageToSubject(n, subjects[(n - 1) % subjects.size()]);
        ASSERT_TRUE(file.SaveDocument());
        ASSERT_TRUE(file.CloseDocument());
    }
    // Every match row finds its image's pictures written already.
    m_db->Query("CREATE TRIGGER MatchAfterPictures BEFORE INSERT ON ImageMatches FOR EACH ROW BEGIN IF NOT EXISTS (SELECT 1 FROM "
                "ImageBitmaps WHERE ImageID=NEW.ImageID) THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='a match before its "
                "pictures'; END IF; END");
    // One by one, then in rounds: the same rows; each job's keys given up for the next after.
    std::vector<QStringList> rows;
    for (const bool rounds : {false, true}) {
        DocumentPtr job = MakeDocument(BackEndDatabase);
        ASSERT_TRUE(job->NewDocument(QStringLiteral("SQL:Overlap %1").arg(rounds), 0, {}, false));
        dynamic_cast<CTheDocumentSQL*>(job->Impl())->SetMergeInRounds(rounds);
        ASSERT_TRUE(job->MergeJob(Path("Overlap.qwf"), MergeMode::Merge, 0, 1, MergeImports()));
        EXPECT_EQ(job->GetImages(ImageTypeIndividual).size(), kImages);
        job->Impl()->RefreshDocument();
        rows.push_back(Rows(*job));
        const QByteArray jobId = QByteArray::number(dynamic_cast<CTheDocumentSQL*>(job->Impl())->GetOpenJobID());
        for (const char* table : {"Images", "Subjects"}) {
            const QByteArray column = QByteArray(table).chopped(1) + "Key";
            m_db->Query(QByteArray("UPDATE ") + table + " SET " + column + "=CONCAT('was" + jobId + "-'," + column + ") WHERE JobID=" + jobId);
        }
    }
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_GE(rows[0].size(), kImages);
    EXPECT_EQ(rows[1].join(QLatin1Char('\n')).toStdString(), rows[0].join(QLatin1Char('\n')).toStdString());

    // The third round's pictures refused (each session counts its own picture rows).
    m_db->Query("CREATE TRIGGER RefuseLatePictures BEFORE INSERT ON ImageBitmaps FOR EACH ROW BEGIN SET "
                "@overlap_pictures=IFNULL(@overlap_pictures,0)+1; IF @overlap_pictures>520 THEN SIGNAL SQLSTATE '45000' SET "
                "MESSAGE_TEXT='no more pictures'; END IF; END");
    m_db->Query("SET @overlap_pictures=0");
    DocumentPtr job = MakeDocument(BackEndDatabase);
    ASSERT_TRUE(job->NewDocument(QStringLiteral("SQL:Overlap refused"), 0, {}, false));
    dynamic_cast<CTheDocumentSQL*>(job->Impl())->SetMergeInRounds(true);
    const QByteArray jobId = QByteArray::number(dynamic_cast<CTheDocumentSQL*>(job->Impl())->GetOpenJobID());
    const qint64 subjectsBefore = Count("SELECT COUNT(*) FROM Subjects");
    std::string error;
    try {
        job->MergeJob(Path("Overlap.qwf"), MergeMode::Merge, 0, 1, MergeImports());
    } catch (const std::exception& e) {
        error = e.what();
    }
    EXPECT_NE(error.find("MySQL Error (1644): no more pictures"), std::string::npos) << error;
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Images WHERE JobID=" + jobId), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ImageMatches m JOIN Images i ON i.ImageID=m.ImageID WHERE i.JobID=" + jobId), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Subjects"), subjectsBefore);
    // The session works on: with the pictures taken again the merge goes through whole.
    m_db->Query("DROP TRIGGER RefuseLatePictures");
    ASSERT_TRUE(job->MergeJob(Path("Overlap.qwf"), MergeMode::Merge, 0, 1, MergeImports()));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Images WHERE JobID=" + jobId), kImages);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ImageBitmaps b JOIN Images i ON i.ImageID=b.ImageID WHERE i.JobID=" + jobId), kImages);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ImageMatches m JOIN Images i ON i.ImageID=m.ImageID WHERE i.JobID=" + jobId), kImages);
    m_db->Query("DROP TRIGGER MatchAfterPictures");
}

// A round's ids are the ones the server gave its rows, whatever step and start its counter takes:
// worked out from the load's first id where the server gives a load's ids one after the other,
// read back by Number where it may not.
TEST_F(ImageMergeRounds, ARoundsIdsAreThoseTheServerGaveItsRows)
{
    struct Case {
        int increment, offset;
    };
    for (const Case c : {Case{1, 1}, Case{3, 2}, Case{7, 7}}) {
        SCOPED_TRACE(c.increment);
        DocumentPtr job = MakeDocument(BackEndDatabase);
        ASSERT_TRUE(job->NewDocument(QStringLiteral("SQL:Ids by %1").arg(c.increment), 0, {}, false));
        auto* database = dynamic_cast<CTheDocumentSQL*>(job->Impl());
        ASSERT_TRUE(database);
        // The job's own session steps so.
        database->Server().Query("SET SESSION auto_increment_increment=" + QByteArray::number(c.increment)
                                 + ",SESSION auto_increment_offset=" + QByteArray::number(c.offset));
        const QByteArray jobId = QByteArray::number(database->GetOpenJobID());
        DocumentPtr other = MakeDocument(BackEndDatabase);
        ASSERT_TRUE(other->NewDocument(QStringLiteral("SQL:Ids between %1").arg(c.increment), 0, {}, false));
        std::vector<CObjectID> written;
        for (int round = 0; round < 3; ++round) {
            std::vector<CImageSource> sources(round == 1 ? 1 : 9);
            for (size_t i = 0; i < sources.size(); ++i) {
                sources[i].bitmap = RoundsPicture(12, 10, qRgb(round * 40, int(i) * 20, 5));
                sources[i].file = QStringLiteral("/photos/ids/R%1_%2.jpg").arg(round).arg(i);
            }
            // Another job's image between rounds moves the counter on.
            if (round == 2) {
                CImageSource between;
                between.bitmap = RoundsPicture(8, 8, qRgb(9, 9, 9));
                between.file = QStringLiteral("/photos/ids/between.jpg");
                other->InsertImage(ImageTypeIndividual, between, -1);
            }
            sql::Transaction transaction(database->Server());
            const std::vector<CObjectID> ids = database->WriteImagesAtEnd(ImageTypeIndividual, sources, true);
            written.insert(written.end(), ids.begin(), ids.end());
            transaction.Commit();
        }
        if (c.increment > 1) {
            EXPECT_EQ(database->LoadIdStep(), m_db->Query("SELECT @@GLOBAL.innodb_autoinc_lock_mode")->GetSingleValue().ToInt() == 2 ? 0 : c.increment);
        }
        std::unique_ptr<sql::Result> rows =
            m_db->Query("SELECT i.ImageID,i.Filename,b.ImageID IS NOT NULL FROM Images i LEFT JOIN ImageBitmaps b ON b.ImageID=i.ImageID "
                        "WHERE i.JobID=" + jobId + " ORDER BY i.Number");
        std::vector<CObjectID> stored;
        sql::Value id, name, pictured;
        int at = 0;
        while (rows->Next()) {
            rows->GetValue(0, &id);
            rows->GetValue(1, &name);
            rows->GetValue(2, &pictured);
            stored.push_back(CObjectID(id.ToQString()));
            EXPECT_EQ(pictured.ToInt(), 1) << at;
            // The record of each id is its own row's.
            if (at < int(written.size())) {
                const QString file = job->GetImageRecord(written[size_t(at)]).file;
                EXPECT_TRUE(file.endsWith(QLatin1Char('\\') + name.ToQString()) || file.endsWith(QLatin1Char('/') + name.ToQString()))
                    << file.toStdString() << " " << name.ToQString().toStdString();
            }
            ++at;
        }
        EXPECT_EQ(stored, written);
        database->Server().Query("SET SESSION auto_increment_increment=1,SESSION auto_increment_offset=1");
        job->CloseDocument();
        other->CloseDocument();
    }
}

// A later round of the merge's transaction numbers on from the round before without a savepoint,
// a lock or a look at the job's highest Number; an image row written by another path between two
// rounds sends the next round to the server's numbering again; a later round's refused rows fail
// it, and the merge's rollback leaves nothing of any round.
TEST_F(ImageMergeRounds, ALaterRoundNumbersOnFromTheRoundBeforeUnlessAnotherPathWroteBetween)
{
    DocumentPtr job;
    CTheDocumentSQL* database = nullptr;
    ASSERT_NO_FATAL_FAILURE(NewDatabaseJob(QStringLiteral("SQL:Numbering on"), &job, &database));
    sql::Server& server = database->Server();
    const QByteArray jobId = QByteArray::number(database->GetOpenJobID());
    RoundSources sources{QStringLiteral("/photos/on"), QStringLiteral("ON") + QString::fromLatin1(jobId), 3, 4};
    const auto savepoints = [&] {
        std::unique_ptr<sql::Result> r = server.Query("SHOW SESSION STATUS LIKE 'Com_savepoint'");
        sql::Value v;
        return r->Next() && (r->GetValue(1, &v), true) ? v.ToInt64() : -1;
    };
    std::vector<CObjectID> order;
    const auto add = [&](const std::vector<CObjectID>& ids) { order.insert(order.end(), ids.begin(), ids.end()); };
    const auto numbers = [&] {
        std::vector<CObjectID> ids;
        std::vector<qint64> seen;
        std::unique_ptr<sql::Result> r = server.Query("SELECT ImageID,Number FROM Images WHERE JobID=" + jobId + " AND Type=" + QByteArray::number(ImageTypeIndividual) + " ORDER BY Number,ImageID");
        sql::Value id, number;
        while (r->Next()) {
            r->GetValue(0, &id);
            r->GetValue(1, &number);
            ids.push_back(CObjectID(id.ToQString()));
            seen.push_back(number.ToInt64());
        }
        std::vector<qint64> expected(seen.size());
        for (size_t i = 0; i < expected.size(); ++i)
            expected[i] = qint64(i + 1);
        EXPECT_EQ(seen, expected);
        return ids;
    };
    {
        sql::Transaction merge(server);
        database->BeginImageRounds();
        add(database->WriteImagesAtEnd(ImageTypeIndividual, sources(4), true));
        const qint64 before = savepoints();
        add(database->WriteImagesAtEnd(ImageTypeIndividual, sources(3), true));
        EXPECT_EQ(savepoints(), before) << "the second round continues the first one's numbering";
        // Another path's image between rounds: the next round numbers after it.
        CImageSource single = sources(1).front();
        order.push_back(job->AddImage(ImageTypeIndividual, single, -1));
        add(database->WriteImagesAtEnd(ImageTypeIndividual, sources(2), true));
        EXPECT_GT(savepoints(), before) << "the round after another path's row asks the server again";
        add(database->WriteImagesAtEnd(ImageTypeIndividual, sources(5), true));
        // Drawn keys: one that another image holds is drawn again, and the round loaded again whole.
        std::vector<CImageSource> drawn = sources(3);
        for (CImageSource& s : drawn)
            s.key.clear();
        const QString taken = job->GetImageKey(order.front());
        SetNextRandomKeysForTests({QStringLiteral("DRAWN-ON-") + QString::fromLatin1(jobId), taken});
        const qint64 beforeDrawn = savepoints();
        add(database->WriteImagesAtEnd(ImageTypeIndividual, drawn, true));
        SetNextRandomKeysForTests({});
        EXPECT_EQ(savepoints(), beforeDrawn) << "no savepoint: the rows of the refused load go by their Numbers";
        EXPECT_EQ(numbers(), order);
        QStringList keys;
        for (const CObjectID& image : order)
            keys << job->GetImageKey(image);
        EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), keys.size()) << keys.join(QLatin1Char(',')).toStdString();
        merge.Commit();
    }
    EXPECT_EQ(numbers(), order);
    // A later round refused: the rollback takes every round of the transaction back.
    server.Query("CREATE TRIGGER RefuseNumberedOn BEFORE INSERT ON Images FOR EACH ROW BEGIN IF NEW.Filename='refused.jpg' THEN "
                 "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='refused image'; END IF; END");
    std::string error;
    try {
        sql::Transaction merge(server);
        database->BeginImageRounds();
        database->WriteImagesAtEnd(ImageTypeIndividual, sources(3), true);
        const qint64 before = savepoints();
        std::vector<CImageSource> refused = sources(2);
        refused.back().file = QStringLiteral("/photos/on/refused.jpg");
        database->WriteImagesAtEnd(ImageTypeIndividual, refused, true);
        EXPECT_EQ(savepoints(), before);
        database->WriteImagesAtEnd(ImageTypeIndividual, sources(2), true);
        server.SettleDeferred();
        merge.Commit();
    } catch (const std::exception& e) {
        error = e.what();
    }
    EXPECT_NE(error.find("refused image"), std::string::npos) << error;
    server.Query("DROP TRIGGER RefuseNumberedOn");
    EXPECT_EQ(numbers(), order);
    // Another workstation's image, then rounds in a transaction of their own without a new merge's
    // beginning: the numbering of the rolled-back transaction is not taken on.
    m_db->Query("INSERT INTO " + m_db->QuoteIdentifier(m_database) + ".Images (JobID,ImageGID,ImageKey,Type,Number) VALUES (" + jobId
                + ",'OtherWorkstationGid" + jobId + "','OTHER" + jobId + "'," + QByteArray::number(ImageTypeIndividual) + ","
                + QByteArray::number(qint64(order.size()) + 1) + ")");
    order.push_back(CObjectID(m_db->Query("SELECT LAST_INSERT_ID()")->GetSingleValue().ToQString()));
    {
        sql::Transaction merge(server);
        add(database->WriteImagesAtEnd(ImageTypeIndividual, sources(2), true));
        add(database->WriteImagesAtEnd(ImageTypeIndividual, sources(2), true));
        merge.Commit();
    }
    EXPECT_EQ(numbers(), order);
    job->CloseDocument();
}

// A round made (its rows and load text) while another is out, then sent after a third round went
// between: it numbers on after that one, not from where the numbering stood when it was made.
TEST_F(ImageMergeRounds, ARoundMadeBeforeAnotherWentOutNumbersOnAfterIt)
{
    DocumentPtr job;
    CTheDocumentSQL* database = nullptr;
    ASSERT_NO_FATAL_FAILURE(NewDatabaseJob(QStringLiteral("SQL:Made before"), &job, &database));
    sql::Server& server = database->Server();
    ASSERT_TRUE(server.TakesLocalRows());
    const QByteArray jobId = QByteArray::number(database->GetOpenJobID());
    const QString prefix = QStringLiteral("MADE") + QString::fromLatin1(jobId);
    RoundSources sources{QStringLiteral("/photos/made"), prefix, 5, 6};
    std::vector<CObjectID> order;
    const auto add = [&](const std::vector<CObjectID>& ids) { order.insert(order.end(), ids.begin(), ids.end()); };
    std::string error;
    try {
        sql::Transaction merge(server);
        database->BeginImageRounds();
        add(database->WriteImagesAtEnd(ImageTypeIndividual, sources(3), true));
        CTheDocumentSQL::SentImagesPtr out = database->SendImagesAtEnd(ImageTypeIndividual, sources(2), true);
        EXPECT_TRUE(out.LoadOut());
        CTheDocumentSQL::SentImagesPtr made = database->MakeImagesAtEnd(ImageTypeIndividual, sources(2), true);
        EXPECT_FALSE(made.LoadOut()) << "made, not sent";
        add(database->TakeImagesAtEnd(out));
        add(database->WriteImagesAtEnd(ImageTypeIndividual, sources(3), true));
        database->SendMadeImages(made);
        add(database->TakeImagesAtEnd(made));
        merge.Commit();
    } catch (const std::exception& e) {
        error = e.what();
    }
    EXPECT_EQ(error, std::string());
    std::unique_ptr<sql::Result> r =
        server.Query("SELECT ImageID,ImageKey,Number FROM Images WHERE JobID=" + jobId + " ORDER BY Number,ImageID");
    std::vector<CObjectID> stored;
    QStringList keys;
    std::vector<qint64> numbers;
    sql::Value value;
    while (r->Next()) {
        r->GetValue(0, &value);
        stored.push_back(CObjectID::FromNumber(value.ToInt64()));
        r->GetValue(1, &value);
        keys << value.ToQString();
        r->GetValue(2, &value);
        numbers.push_back(value.ToInt64());
    }
    QStringList expected;
    for (const int n : {0, 1, 2, 3, 4, 7, 8, 9, 5, 6})
        expected << QStringLiteral("%1-%2").arg(prefix).arg(n);
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(numbers, (std::vector<qint64>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(stored, order);
    job->Impl()->RefreshDocument();
    QStringList held;
    for (const CObjectID& image : job->GetImages(ImageTypeIndividual))
        held << job->GetImageKey(image);
    EXPECT_EQ(held, expected);
    job->CloseDocument();
}

// A later round's records are made while its load is out: where the server refuses that load at
// the take for a drawn key another image holds, the records hold the keys drawn again, as the
// rows do.
TEST_F(ImageMergeRounds, RecordsMadeWhileTheLoadIsOutHoldTheKeysDrawnAgainAtTheTake)
{
    DocumentPtr job;
    CTheDocumentSQL* database = nullptr;
    ASSERT_NO_FATAL_FAILURE(NewDatabaseJob(QStringLiteral("SQL:Drawn at the take"), &job, &database));
    sql::Server& server = database->Server();
    ASSERT_TRUE(server.TakesLocalRows());
    const QByteArray jobId = QByteArray::number(database->GetOpenJobID());
    RoundSources sources{QStringLiteral("/photos/take"), QStringLiteral("TAKE") + QString::fromLatin1(jobId), 7, 8};
    std::vector<CObjectID> order;
    const auto add = [&](const std::vector<CObjectID>& ids) { order.insert(order.end(), ids.begin(), ids.end()); };
    const auto rowKeys = [&] {
        std::map<QString, QString> keys;
        std::unique_ptr<sql::Result> r = server.Query("SELECT ImageID,ImageKey FROM Images WHERE JobID=" + jobId);
        sql::Value id, key;
        while (r->Next()) {
            r->GetValue(0, &id);
            r->GetValue(1, &key);
            keys[id.ToQString()] = key.ToQString();
        }
        return keys;
    };
    QString taken;
    {
        sql::Transaction merge(server);
        database->BeginImageRounds();
        // The first round is read back; the second's records are made from what it wrote.
        add(database->WriteImagesAtEnd(ImageTypeIndividual, sources(3), true));
        add(database->WriteImagesAtEnd(ImageTypeIndividual, sources(2), true));
        std::vector<CImageSource> drawn = sources(3);
        for (CImageSource& s : drawn)
            s.key.clear();
        taken = job->GetImageKey(order.front());
        SetNextRandomKeysForTests({QStringLiteral("TAKE-DRAWN-") + QString::fromLatin1(jobId), taken});
        add(database->WriteImagesAtEnd(ImageTypeIndividual, drawn, true));
        SetNextRandomKeysForTests({});
        ASSERT_EQ(order.size(), size_t(8));
        const std::map<QString, QString> keys = rowKeys();
        ASSERT_EQ(keys.size(), size_t(8));
        QStringList held;
        for (const CObjectID& image : order) {
            const auto row = keys.find(image.Text());
            ASSERT_NE(row, keys.end()) << image.Text().toStdString();
            EXPECT_EQ(job->GetImageKey(image).toStdString(), row->second.toStdString()) << image.Text().toStdString();
            held << job->GetImageKey(image);
        }
        EXPECT_EQ(held.count(taken), 1) << held.join(QLatin1Char(',')).toStdString();
        merge.Commit();
    }
    job->CloseDocument();
}

// A session whose server refused a load (its rows then go by statements): a later round of the
// merge's numbering whose drawn key another image holds is drawn again there too, and the
// transaction goes on.
TEST_F(ImageMergeRounds, ALaterRoundByStatementsDrawsAgainAKeyThatAnotherImageHolds)
{
    DocumentPtr job;
    CTheDocumentSQL* database = nullptr;
    ASSERT_NO_FATAL_FAILURE(NewDatabaseJob(QStringLiteral("SQL:Rounds by statements"), &job, &database));
    sql::Server& server = database->Server();
    const QByteArray jobId = QByteArray::number(database->GetOpenJobID());
    RoundSources sources{QStringLiteral("/photos/bystatements"), QStringLiteral("BYST") + QString::fromLatin1(jobId), 5, 6};
    // The session's first load is refused as a server with local loads off refuses it (once: the
    // table that says so is not transactional, so the refusal does not take its row back).
    server.Query("CREATE TABLE RefuseLoadOnce" + jobId + " (Once INT) ENGINE=MEMORY");
    server.Query("INSERT INTO RefuseLoadOnce" + jobId + " VALUES (1)");
    server.Query("CREATE TRIGGER RefuseLoadOnce" + jobId + " BEFORE INSERT ON Images FOR EACH ROW BEGIN IF NEW.JobID=" + jobId
                 + " AND (SELECT COUNT(*) FROM RefuseLoadOnce" + jobId + ")>0 THEN DELETE FROM RefuseLoadOnce" + jobId
                 + "; SIGNAL SQLSTATE '42000' SET MYSQL_ERRNO=1148, MESSAGE_TEXT='The used command is not allowed with this MariaDB version'; END IF; END");
    std::vector<CObjectID> order;
    std::string error;
    try {
        sql::Transaction merge(server);
        database->BeginImageRounds();
        std::vector<CObjectID> ids = database->WriteImagesAtEnd(ImageTypeIndividual, sources(3), true);
        order.insert(order.end(), ids.begin(), ids.end());
        EXPECT_FALSE(server.TakesLocalRows()) << "the refused load leaves the session to statements";
        std::vector<CImageSource> drawn = sources(3);
        for (CImageSource& s : drawn)
            s.key.clear();
        const QString taken = job->GetImageKey(order.front());
        SetNextRandomKeysForTests({QStringLiteral("BYST-DRAWN-") + QString::fromLatin1(jobId), taken});
        ids = database->WriteImagesAtEnd(ImageTypeIndividual, drawn, true);
        SetNextRandomKeysForTests({});
        order.insert(order.end(), ids.begin(), ids.end());
        merge.Commit();
    } catch (const std::exception& e) {
        SetNextRandomKeysForTests({});
        error = e.what();
    }
    server.Query("DROP TRIGGER RefuseLoadOnce" + jobId);
    server.Query("DROP TABLE RefuseLoadOnce" + jobId);
    EXPECT_EQ(error, std::string());
    std::unique_ptr<sql::Result> r = server.Query("SELECT ImageKey FROM Images WHERE JobID=" + jobId + " ORDER BY Number");
    QStringList keys;
    sql::Value key;
    while (r->Next()) {
        r->GetValue(0, &key);
        keys << key.ToQString();
    }
    EXPECT_EQ(keys.size(), 6) << keys.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), keys.size()) << keys.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(int(order.size()), 6);
    job->CloseDocument();
}

// A server that stops taking loads between two rounds of the merge (the later round's load, whose
// answer is read at the take, refused as a server with local loads off refuses it): that round's
// rows go by statements, in the same transaction, and the merge goes on.
TEST_F(ImageMergeRounds, ALaterRoundsLoadRefusedAtTheTakeGoesByStatements)
{
    DocumentPtr job;
    CTheDocumentSQL* database = nullptr;
    ASSERT_NO_FATAL_FAILURE(NewDatabaseJob(QStringLiteral("SQL:Loads stopped"), &job, &database));
    sql::Server& server = database->Server();
    ASSERT_TRUE(server.TakesLocalRows());
    const QByteArray jobId = QByteArray::number(database->GetOpenJobID());
    RoundSources sources{QStringLiteral("/photos/loadsstopped"), QStringLiteral("STOP") + QString::fromLatin1(jobId), 7, 8};
    // Armed by another session after the first round (the table is not transactional).
    const QByteArray once = "RefuseLaterLoad" + jobId;
    server.Query("CREATE TABLE " + once + " (Once INT) ENGINE=MEMORY");
    server.Query("CREATE TRIGGER " + once + " BEFORE INSERT ON Images FOR EACH ROW BEGIN IF NEW.JobID=" + jobId
                 + " AND (SELECT COUNT(*) FROM " + once + ")>0 THEN DELETE FROM " + once
                 + "; SIGNAL SQLSTATE '42000' SET MYSQL_ERRNO=1148, MESSAGE_TEXT='The used command is not allowed with this MariaDB version'; END IF; END");
    std::vector<CObjectID> order;
    std::string error;
    try {
        sql::Transaction merge(server);
        database->BeginImageRounds();
        std::vector<CObjectID> ids = database->WriteImagesAtEnd(ImageTypeIndividual, sources(3), true);
        order.insert(order.end(), ids.begin(), ids.end());
        m_db->Query("INSERT INTO " + m_db->QuoteIdentifier(m_database) + "." + once + " VALUES (1)");
        CTheDocumentSQL::SentImagesPtr sent = database->SendImagesAtEnd(ImageTypeIndividual, sources(3), true);
        EXPECT_TRUE(sent.LoadOut()) << "the later round's load is read at the take";
        ids = database->TakeImagesAtEnd(sent);
        order.insert(order.end(), ids.begin(), ids.end());
        EXPECT_FALSE(server.TakesLocalRows()) << "the refused load leaves the session to statements";
        // The handle keeps the taken round, which a second take does not write again.
        EXPECT_FALSE(sent.LoadOut());
        EXPECT_TRUE(database->TakeImagesAtEnd(sent).empty());
        ids = database->WriteImagesAtEnd(ImageTypeIndividual, sources(2), true);
        order.insert(order.end(), ids.begin(), ids.end());
        merge.Commit();
    } catch (const std::exception& e) {
        error = e.what();
    }
    server.Query("DROP TRIGGER " + once);
    server.Query("DROP TABLE " + once);
    EXPECT_EQ(error, std::string());
    std::unique_ptr<sql::Result> r = server.Query("SELECT ImageID,ImageKey FROM Images WHERE JobID=" + jobId + " ORDER BY Number");
    std::vector<CObjectID> stored;
    QStringList keys;
    sql::Value value;
    while (r->Next()) {
        r->GetValue(0, &value);
        stored.push_back(CObjectID::FromNumber(value.ToInt64()));
        r->GetValue(1, &value);
        keys << value.ToQString();
    }
    QStringList expected;
    for (int i = 0; i < 8; ++i)
        expected << QStringLiteral("STOP%1-%2").arg(QString::fromLatin1(jobId)).arg(i);
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(stored, order);
    job->CloseDocument();
}

// A merge whose later round's image rows are refused, with the source's keys kept and with keys
// drawn anew: the merge fails, and nothing of any round stays.
TEST_F(ImageMergeRounds, ALaterRoundsRefusedRowsTakeTheWholeMergeBack)
{
    constexpr int kImages = 640;
    {
        CTheDocument file(BackEndJobFile);
        ASSERT_TRUE(file.NewDocument(Path("Refused.qwf"), 0, JobAttributes(), false));
        const CObjectID subject = file.CreateSubject(CObjectID(), QStringLiteral("R"), CDetailsValues(), QString());
        for (int i = 0; i < kImages; ++i) {
            CImageSource data;
            data.bitmap = RoundsPicture(8 + i % 3, 8, qRgb(i % 256, 10, 20));
            data.file = QStringLiteral("/photos/refused/IMG_%1.JPG").arg(i);
            file.InsertImage(ImageTypeIndividual, data, -1);
        }
        for (int n = 1; n <= kImages; ++n)
            file.MatchImageToSubject(n, subject);
        ASSERT_TRUE(file.SaveDocument());
        ASSERT_TRUE(file.CloseDocument());
    }
    m_db->Query("CREATE TRIGGER RefuseLateImage BEFORE INSERT ON Images FOR EACH ROW BEGIN IF NEW.Filename='IMG_600.JPG' THEN "
                "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='no such late image'; END IF; END");
    for (const int matchKeys : {1, 0}) {
        SCOPED_TRACE(matchKeys);
        DocumentPtr job = MakeDocument(BackEndDatabase);
        ASSERT_TRUE(job->NewDocument(QStringLiteral("SQL:Refused late %1").arg(matchKeys), 0, {}, false));
        dynamic_cast<CTheDocumentSQL*>(job->Impl())->SetMergeInRounds(true);
        const QByteArray jobId = QByteArray::number(dynamic_cast<CTheDocumentSQL*>(job->Impl())->GetOpenJobID());
        const qint64 subjectsBefore = Count("SELECT COUNT(*) FROM Subjects");
        std::string error;
        try {
            job->MergeJob(Path("Refused.qwf"), MergeMode::Merge, 0, matchKeys, MergeImports());
        } catch (const std::exception& e) {
            error = e.what();
        }
        EXPECT_NE(error.find("no such late image"), std::string::npos) << error;
        EXPECT_EQ(Count("SELECT COUNT(*) FROM Images WHERE JobID=" + jobId), 0);
        EXPECT_EQ(Count("SELECT COUNT(*) FROM Subjects"), subjectsBefore);
        job->CloseDocument();
    }
    m_db->Query("DROP TRIGGER RefuseLateImage");
}

// A later round's load goes out at the take of the round before, ahead of that round's match
// rows; a drawn key of it that another job's image holds is drawn again there, the round before's
// match rows and poses (written by statements while the load is out) stand, and the merge writes
// every image once, with its picture and its match.
TEST_F(ImageMergeRounds, ALoadSentAheadOfTheRoundBeforesMatchesDrawsAgainAKeyAnotherImageHolds)
{
    constexpr int kImages = 640;
    const QString taken = QStringLiteral("AHEAD567");
    DocumentPtr holder;
    ASSERT_NO_FATAL_FAILURE(HoldKey(QStringLiteral("SQL:Holds the ahead key"), taken, qRgb(1, 1, 1),
                                    QStringLiteral("/photos/held.jpg"), &holder));
    // Poses of the second round's images: their finishing asks the server while the third
    // round's load is out.
    ASSERT_NO_FATAL_FAILURE(WriteMatchedJobFile("Ahead.qwf", QStringLiteral("A"), kImages, 30, 40,
                                                QStringLiteral("/photos/ahead"), [](CTheDocument& file) {
                                                    const CObjectIDList images = file.GetImages(ImageTypeIndividual);
                                                    file.SetImagePose(images.at(400), QStringLiteral("Front"));
                                                    file.SetImagePose(images.at(480), QStringLiteral("Side"));
                                                }));
    DocumentPtr job;
    CTheDocumentSQL* database = nullptr;
    ASSERT_NO_FATAL_FAILURE(NewDatabaseJob(QStringLiteral("SQL:Draws the ahead key"), &job, &database));
    database->SetMergeInRounds(true);
    const QByteArray jobId = QByteArray::number(database->GetOpenJobID());
    // The merge's draws in order: the 550th falls in the third round of images (the first round's
    // rows are read at once, so the second goes after its matches; the third goes ahead).
    EXPECT_TRUE(MergeDrawing(job, "Ahead.qwf", DrawsMeeting(QStringLiteral("AH"), jobId, 549, taken)));
    ExpectEveryImageOnce(jobId, kImages, taken);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Images WHERE JobID=" + jobId + " AND ImageKey REGEXP '^AH" + jobId + "[0-9]{4}$'"), kImages - 41)
        << "every row but the one drawn again and those past the draws given kept its draw";
    job->Impl()->RefreshDocument();
    const CObjectIDList copies = job->GetImages(ImageTypeIndividual);
    ASSERT_EQ(copies.size(), kImages);
    EXPECT_EQ(job->GetImagePose(copies.at(400)), (std::set<QString>{QStringLiteral("Front")}));
    EXPECT_EQ(job->GetImagePose(copies.at(480)), (std::set<QString>{QStringLiteral("Side")}));
    job->CloseDocument();
    holder->CloseDocument();
}

// A merge of three rounds whose second round's load, out while the third round's rows and load
// text are made, is refused at its take for a drawn key another job's image holds: that key is
// drawn again, the third round goes out after, numbered on from the second, and the merge writes
// every image once, with its picture and its match.
TEST_F(ImageMergeRounds, ARoundRefusedWhileTheNextIsMadeIsDrawnAgainAndTheNextGoesOnAfterIt)
{
    constexpr int kImages = 640;
    const QString taken = QStringLiteral("MIDDLE31");
    DocumentPtr holder;
    ASSERT_NO_FATAL_FAILURE(HoldKey(QStringLiteral("SQL:Holds the middle key"), taken, qRgb(2, 2, 2),
                                    QStringLiteral("/photos/heldmiddle.jpg"), &holder));
    ASSERT_NO_FATAL_FAILURE(WriteMatchedJobFile("Middle.qwf", QStringLiteral("M"), kImages, 50, 60,
                                                QStringLiteral("/photos/middle")));
    DocumentPtr job;
    CTheDocumentSQL* database = nullptr;
    ASSERT_NO_FATAL_FAILURE(NewDatabaseJob(QStringLiteral("SQL:Draws the middle key"), &job, &database));
    database->SetMergeInRounds(true);
    const QByteArray jobId = QByteArray::number(database->GetOpenJobID());
    // The 301st draw falls in the second round (images 250-499), whose load is out while the
    // third's rows are made.
    EXPECT_TRUE(MergeDrawing(job, "Middle.qwf", DrawsMeeting(QStringLiteral("MD"), jobId, 300, taken)));
    ExpectEveryImageOnce(jobId, kImages, taken);
    // The images in the source's order: each file's number is its row's Number less one.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Images WHERE JobID=" + jobId + " AND Filename=CONCAT('IMG_',Number-1,'.JPG')"), kImages);
    // The records the merge made are those read again.
    const CObjectIDList copies = job->GetImages(ImageTypeIndividual);
    ASSERT_EQ(copies.size(), kImages);
    QStringList keysMade;
    for (const CObjectID& image : copies)
        keysMade << job->GetImageKey(image);
    job->Impl()->RefreshDocument();
    const CObjectIDList again = job->GetImages(ImageTypeIndividual);
    ASSERT_EQ(again.size(), kImages);
    QStringList keysRead;
    for (const CObjectID& image : again)
        keysRead << job->GetImageKey(image);
    EXPECT_EQ(std::vector<CObjectID>(copies.begin(), copies.end()), std::vector<CObjectID>(again.begin(), again.end()));
    EXPECT_EQ(keysMade, keysRead);
    job->CloseDocument();
    holder->CloseDocument();
}
