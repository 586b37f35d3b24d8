// A job file merged into a database job in rounds of multi-row statements writes the very rows
// the one-by-one merge writes: every row of every table that holds an image's data, with the
// ids each back end gives read as their order of making, for a school job with folders,
// subjects, a family, matched images with poses and settings, a group image, images the target
// has already and an incoming image that meets another one of the same round.
#include "tests/support/bothbackendstest.h"
#include "tests/document/jobrowtexts.h"

#include "document/createdocument.h"
#include "document/imagebitmaps.h"
#include "document/imagesource.h"
#include "document/mergecontext.h"
#include "document/sql/documentsql.h"
#include "document/thedocument.h"
#include "sql/mysql.h"

#include <QImage>

#include <algorithm>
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

} // namespace
