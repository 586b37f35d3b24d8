// What a save of a job file writes: nothing when nothing changed, and for a changed subject only
// the subject streams and the file's metadata, counted from /proc/self/io.
#include "document/imagebitmaps.h"
#include "document/imagesource.h"
#include "document/qwf/jobfileoptions.h"
#include "document/thedocument.h"
#include "tests/document/jobfiletestutil.h"
#include "tests/support/testenv.h"
#include "zorimage/engine.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

using namespace jobfiletest;

namespace {

constexpr int kJobFile = 2;
constexpr int kSubjects = 2000;
constexpr int kImages = 300;
// Header, directory and allocation sectors a commit rewrites, and the usage record of the save.
constexpr qint64 kMetadataAllowance = 64 * 1024;

// Bytes this process handed to write calls so far (/proc/self/io "wchar").
qint64 BytesWritten()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("wchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

// The size olefile gives the stream, -1 when the file lacks it.
qint64 StreamSize(const QStringList& listing, const QString& stream)
{
    for (const QString& line : listing)
        if (line.startsWith(stream + QLatin1Char(' ')))
            return line.mid(stream.size() + 1).toLongLong();
    return -1;
}

const QStringList kSubjectStreams = {QStringLiteral("@Details/@Subjects/@List"),
                                     QStringLiteral("@Details/@Subjects/@List_copy"),
                                     QStringLiteral("@Details/@Subjects/@List_2")};

class JobFileSaveBytes : public ::testing::Test {
protected:
    static void SetUpTestSuite() { zorImage::RegisterEngineClasses(); }
    void SetUp() override
    {
        m_folder = PrepareJobFileFolder();
        m_path = m_folder + QStringLiteral("/School.qwf");
        CTheDocument job(kJobFile);
        ASSERT_TRUE(job.NewDocument(m_path, 0, JobAttributes(), false));
        QList<CObjectID> folders;
        for (int i = 0; i < 10; ++i)
            folders << job.CreateFolder(CObjectID(), QStringLiteral("Class %1").arg(i), CDetailsValues(), QStringLiteral("F%1").arg(i));
        for (int i = 0; i < kSubjects; ++i)
            m_subjects << job.CreateSubject(folders[i % folders.size()], QStringLiteral("Grade %1").arg(i % 12),
                                            CDetailsValues(), QStringLiteral("S%1").arg(i));
        for (int i = 0; i < 200; ++i) {
            CCustomer customer;
            customer.CustomerKey = QStringLiteral("C%1").arg(i);
            customer.Lastname = QStringLiteral("Parent %1").arg(i);
            job.AddCustomer(customer);
        }
        QImage picture(64, 48, QImage::Format_RGB32);
        for (int i = 0; i < kImages; ++i) {
            picture.fill(QColor::fromHsv((i * 37) % 360, 200, 80 + i % 150));
            CImageSource source;
            source.bitmap = BitmapFromQImage(picture);
            source.file = QStringLiteral("/photos/IMG_%1.JPG").arg(i);
            source.flags = CImageSource::Linked;
            job.AddImage(-2, source, -1);
        }
        for (int n = 1; n <= kImages; ++n)
            job.MatchImageToSubject(n, m_subjects[(n - 1) % kSubjects]);
        ASSERT_TRUE(job.SaveDocument());
        job.CloseDocument();
    }

    QString m_folder;
    QString m_path;
    QList<CObjectID> m_subjects;
};

} // namespace

// A save with nothing to write, and one after a change that was taken back, leave the tables as
// they are: the first writes nothing, the second no more than the metadata of its commit.
TEST_F(JobFileSaveBytes, UnchangedTablesAreNotWritten)
{
    CTheDocument job(kJobFile);
    ASSERT_TRUE(job.OpenDocument(m_path, OpenToWork));
    qint64 before = BytesWritten();
    ASSERT_GE(before, 0);
    ASSERT_TRUE(job.SaveDocument());
    EXPECT_EQ(BytesWritten() - before, 0);

    const CObjectID subject = m_subjects[kSubjects / 2];
    const QString key = job.GetSubjectKey(subject);
    job.SetSubjectKey(subject, QStringLiteral("S-other"));
    job.SetSubjectKey(subject, key);
    ASSERT_TRUE(job.IsModified());
    before = BytesWritten();
    ASSERT_TRUE(job.SaveDocument());
    EXPECT_LE(BytesWritten() - before, kMetadataAllowance);
    job.CloseDocument();
    EXPECT_FALSE(OleListing(m_path).isEmpty());
}

// Changing one subject writes its three subject streams and the metadata, whatever the rest of
// the job weighs; the change is in the file when it opens again.
TEST_F(JobFileSaveBytes, OneChangedSubjectWritesOnlyTheSubjectStreams)
{
    CTheDocument job(kJobFile);
    ASSERT_TRUE(job.OpenDocument(m_path, OpenToWork));
    const CObjectID subject = m_subjects[kSubjects / 2];
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        job.SetSubjectKey(subject, QStringLiteral("S-changed-%1").arg(round));
        const qint64 before = BytesWritten();
        ASSERT_TRUE(job.SaveDocument());
        const qint64 written = BytesWritten() - before;

        job.CloseDocument();
        const QStringList listing = OleListing(m_path);
        qint64 changed = 0;
        for (const QString& stream : kSubjectStreams) {
            const qint64 size = StreamSize(listing, stream);
            ASSERT_GT(size, 0) << stream.toStdString();
            changed += size;
        }
        qint64 unchanged = -changed;
        for (const QString& line : listing)
            if (!line.endsWith(QLatin1Char('/')))
                unchanged += line.section(QLatin1Char(' '), -1).toLongLong();
        // The goal of a small change, and far less than the other tables and drafts weigh.
        EXPECT_LE(written, 2 * changed + kMetadataAllowance) << "changed " << changed;
        EXPECT_LT(written, changed + unchanged / 2) << "changed " << changed << " unchanged " << unchanged;
        ASSERT_TRUE(job.OpenDocument(m_path, OpenToWork));
        EXPECT_EQ(job.GetSubjectKey(subject), QStringLiteral("S-changed-%1").arg(round));
    }
}
