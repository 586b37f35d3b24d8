// What a save of a job file writes: nothing when nothing changed, and for a changed subject only
// the subject streams and the file's metadata, counted from /proc/self/io; the streams of the
// topics that did not change keep their bytes, and a job with damage is written whole.
#include "core/archivememory.h"
#include "document/imagebitmaps.h"
#include "document/imagesource.h"
#include "document/qwf/documentqwf.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "model/creationinfo.h"
#include "model/customers.h"
#include "model/itemslist.h"
#include "tests/document/jobfiletestutil.h"
#include "tests/support/testenv.h"
#include "zorimage/engine.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QMap>
#include <functional>
#include <gtest/gtest.h>

using namespace jobfiletest;

namespace {

constexpr int kJobFileJobfileSavebytes = 2;
constexpr int kSubjectsJobfileSavebytes = 2000;
constexpr int kImagesJobfileSavebytes = 300;
// Header, directory and allocation sectors a commit rewrites, and the usage record of the save.
constexpr qint64 kMetadataAllowance = 64 * 1024;

// Bytes this process handed to write calls so far (/proc/self/io "wchar").
qint64 BytesWrittenJobfileSavebytes()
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

// The subject list a stream holds, as the plain writer gives it: the bytes a save of a new file
// would write for those records.
QByteArray PlainSubjectListSavebytes(QByteArray stream)
{
    if (stream.size() < 2)
        return QByteArray();
    ArchiveMemory in(stream.data(), std::uint32_t(stream.size()));
    in.ReadSchema();
    CItemsList list;
    ReadArchiveItemsList(in, list);
    ArchiveMemory out(4000);
    WriteArchiveItemsList(out, list);
    return QByteArray(reinterpret_cast<const char*>(out.Buffer()), int(out.Length()));
}

// The same for the job's subjects in memory.
QByteArray PlainSubjectListSavebytes(CTheDocument& job)
{
    CItemsList list;
    for (const CObjectID& subject : job.GetSubjects())
        list.Add(job.GetSubject(subject));
    ArchiveMemory out(4000);
    WriteArchiveItemsList(out, list);
    return QByteArray(reinterpret_cast<const char*>(out.Buffer()), int(out.Length()));
}

// What one save of a change wrote, and the subject list in memory after it.
struct SavedChangeJobfileSavebytes {
    qint64 written = 0;
    QByteArray subjectList;
};

// Opens the job, makes the change and saves it.
void SaveChangeJobfileSavebytes(const QString& path, const std::function<void(CTheDocument&)>& change,
                                SavedChangeJobfileSavebytes* saved)
{
    CTheDocument job(kJobFileJobfileSavebytes);
    ASSERT_TRUE(job.OpenDocument(path, OpenToWork));
    change(job);
    const qint64 start = BytesWrittenJobfileSavebytes();
    ASSERT_TRUE(job.SaveDocument());
    saved->written = BytesWrittenJobfileSavebytes() - start;
    saved->subjectList = PlainSubjectListSavebytes(job);
    job.CloseDocument();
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
        CTheDocument job(kJobFileJobfileSavebytes);
        ASSERT_TRUE(job.NewDocument(m_path, 0, JobAttributes(), false));
        QList<CObjectID> folders;
        for (int i = 0; i < 10; ++i)
            folders << job.CreateFolder(CObjectID(), QStringLiteral("Class %1").arg(i), CDetailsValues(), QStringLiteral("F%1").arg(i));
        for (int i = 0; i < kSubjectsJobfileSavebytes; ++i)
            m_subjects << job.CreateSubject(folders[i % folders.size()], QStringLiteral("Grade %1").arg(i % 12),
                                            CDetailsValues(), QStringLiteral("S%1").arg(i));
        for (int i = 0; i < 200; ++i) {
            CCustomer customer;
            customer.CustomerKey = QStringLiteral("C%1").arg(i);
            customer.Lastname = QStringLiteral("Parent %1").arg(i);
            job.AddCustomer(customer);
        }
        QImage picture(64, 48, QImage::Format_RGB32);
        for (int i = 0; i < kImagesJobfileSavebytes; ++i) {
            picture.fill(QColor::fromHsv((i * 37) % 360, 200, 80 + i % 150));
            CImageSource source;
            source.bitmap = BitmapFromQImage(picture);
            source.file = QStringLiteral("/photos/IMG_%1.JPG").arg(i);
            source.flags = CImageSource::Linked;
            job.AddImage(-2, source, -1);
        }
        for (int n = 1; n <= kImagesJobfileSavebytes; ++n)
            job.MatchImageToSubject(n, m_subjects[(n - 1) % kSubjectsJobfileSavebytes]);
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
    CTheDocument job(kJobFileJobfileSavebytes);
    ASSERT_TRUE(job.OpenDocument(m_path, OpenToWork));
    qint64 before = BytesWrittenJobfileSavebytes();
    ASSERT_GE(before, 0);
    ASSERT_TRUE(job.SaveDocument());
    EXPECT_EQ(BytesWrittenJobfileSavebytes() - before, 0);

    const CObjectID subject = m_subjects[kSubjectsJobfileSavebytes / 2];
    const QString key = job.GetSubjectKey(subject);
    job.SetSubjectKey(subject, QStringLiteral("S-other"));
    job.SetSubjectKey(subject, key);
    ASSERT_TRUE(job.IsModified());
    before = BytesWrittenJobfileSavebytes();
    ASSERT_TRUE(job.SaveDocument());
    EXPECT_LE(BytesWrittenJobfileSavebytes() - before, kMetadataAllowance);
    job.CloseDocument();
    EXPECT_FALSE(OleListing(m_path).isEmpty());
}

// Changing one subject writes its three subject streams and the metadata, whatever the rest of
// the job weighs; the change is in the file when it opens again.
TEST_F(JobFileSaveBytes, OneChangedSubjectWritesOnlyTheSubjectStreams)
{
    CTheDocument job(kJobFileJobfileSavebytes);
    ASSERT_TRUE(job.OpenDocument(m_path, OpenToWork));
    const CObjectID subject = m_subjects[kSubjectsJobfileSavebytes / 2];
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        job.SetSubjectKey(subject, QStringLiteral("S-changed-%1").arg(round));
        const qint64 before = BytesWrittenJobfileSavebytes();
        ASSERT_TRUE(job.SaveDocument());
        const qint64 written = BytesWrittenJobfileSavebytes() - before;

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

// A change of one table is saved by writing that table's streams: every other stream keeps its
// bytes (read back by olefile), the bytes written stay within twice the changed streams and the
// commit's metadata, and the change is there when the job opens again.
TEST_F(JobFileSaveBytes, AChangeRewritesOnlyTheStreamsOfItsTopic)
{
    const QStringList imageStreams = {QStringLiteral("@Images-Individual/@List")};
    const CObjectID subject = m_subjects[kSubjectsJobfileSavebytes / 3];
    struct Case {
        const char* name;
        std::function<void(CTheDocument&)> change;
        std::function<bool(CTheDocument&)> changed;
        QStringList streams;
        // A change that keeps the record's length, or a subject's that changes it within the
        // record's room, rewrites only the sectors around it.
        bool sameLength;
    } cases[] = {
        {"subject key", [&](CTheDocument& job) { job.SetSubjectKey(subject, QStringLiteral("S-new-key")); },
         [&](CTheDocument& job) { return job.GetSubjectKey(subject) == QStringLiteral("S-new-key"); }, kSubjectStreams, true},
        {"subject label, longer", [&](CTheDocument& job) { job.SetSubjectLabels(subject, QStringLiteral("A much longer label")); },
         [&](CTheDocument& job) { return job.GetSubjectName(subject) == QStringLiteral("A much longer label"); },
         kSubjectStreams, true},
        {"subject flag", [&](CTheDocument& job) { job.SetSubjectFlag(subject, true); },
         [&](CTheDocument& job) { return job.GetSubjectFlag(subject); }, kSubjectStreams, true},
        {"image tagged", [](CTheDocument& job) { job.SetImageTagged(job.GetImageAt(-2, kImagesJobfileSavebytes / 2), true); },
         [](CTheDocument& job) { return job.IsImageTagged(job.GetImageAt(-2, kImagesJobfileSavebytes / 2)); }, imageStreams, true},
        {"image matched to another subject", [&](CTheDocument& job) { job.MatchImageToSubject(5, subject); },
         [&](CTheDocument& job) { return job.GetSubjectImages(subject).contains(job.GetImageAt(-2, 5)); },
         {QStringLiteral("@Details/@Match/@Table")}, true},
        {"folder name", [](CTheDocument& job) { job.SetFolderName(job.FindFolderByKey(QStringLiteral("F3")), QStringLiteral("Room 12")); },
         [](CTheDocument& job) { return job.GetFolderName(job.FindFolderByKey(QStringLiteral("F3"))) == QStringLiteral("Room 12"); },
         {QStringLiteral("@Details/@Folders/@List")}, true},
        {"customer", [](CTheDocument& job) {
             CCustomer customer = job.GetCustomer(job.FindCustomerByKey(QStringLiteral("C17")));
             customer.Email = QStringLiteral("new@example.org");
             job.UpdateCustomer(customer.Id, customer);
         },
         [](CTheDocument& job) { return job.GetCustomer(job.FindCustomerByKey(QStringLiteral("C17"))).Email == QStringLiteral("new@example.org"); },
         {QStringLiteral("@Customers2/@List")}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QMap<QString, QByteArray> before = OleStreamDigests(m_path);
        ASSERT_FALSE(before.isEmpty());
        SavedChangeJobfileSavebytes saved;
        ASSERT_NO_FATAL_FAILURE(SaveChangeJobfileSavebytes(m_path, c.change, &saved));
        const qint64 written = saved.written;

        const QMap<QString, QByteArray> after = OleStreamDigests(m_path);
        EXPECT_EQ(after.keys(), before.keys());
        const QStringList listing = OleListing(m_path);
        qint64 changed = 0;
        for (const QString& stream : c.streams)
            changed += StreamSize(listing, stream);
        for (auto it = after.begin(); it != after.end(); ++it) {
            // The header counts the opens and the usage record names this save.
            if (c.streams.contains(it.key()) || it.key() == QStringLiteral("@Usage") || it.key() == QStringLiteral("@Header"))
                continue;
            EXPECT_EQ(it.value(), before.value(it.key())) << it.key().toStdString();
        }
        EXPECT_LE(written, 2 * changed + kMetadataAllowance) << "changed " << changed;
        // Each changed stream at most one group of 4 KiB sectors on either side of the change.
        if (c.sameLength) {
            EXPECT_LE(written, c.streams.size() * 2 * 4096 + kMetadataAllowance);
        }
        CTheDocument job(kJobFileJobfileSavebytes);
        ASSERT_TRUE(job.OpenDocument(m_path, OpenToWork));
        EXPECT_TRUE(c.changed(job));
        job.CloseDocument();
    }
}

// A job opened with a damaged stream set aside is written whole by its next save, even when the
// only change marked another topic: the subjects' backup copy that was damaged (never read, so
// the job opens) is written again, and nothing else is lost.
TEST_F(JobFileSaveBytes, AJobWithDamageIsWrittenWholeWhateverChanged)
{
    const QString copy = QStringLiteral("@Details/@Subjects/@List_copy");
    const QStringList listing = OleListing(m_path);
    ASSERT_GT(StreamSize(listing, copy), 0);
    ASSERT_TRUE(BreakStreamChain(m_path, copy));

    CObjectID image;
    {
        CTheDocument job(kJobFileJobfileSavebytes);
        ASSERT_TRUE(job.OpenDocument(m_path, OpenToWork));
        auto* backEnd = dynamic_cast<CTheDocumentQWF*>(job.Impl());
        ASSERT_TRUE(backEnd);
        EXPECT_EQ(backEnd->DamagedElements(), QStringList{copy});
        image = job.GetImageAt(-2, 2);
        job.SetImageTagged(image, true);
        ASSERT_TRUE(job.SaveDocument());
        job.CloseDocument();
    }
    QStringList expected, names;
    for (const QString& line : listing)
        expected << line.section(QLatin1Char(' '), 0, 0);
    for (const QString& line : OleListing(m_path))
        names << line.section(QLatin1Char(' '), 0, 0);
    EXPECT_EQ(names, expected);
    EXPECT_EQ(OleStream(m_path, copy), OleStream(m_path, QStringLiteral("@Details/@Subjects/@List")));

    CTheDocument job(kJobFileJobfileSavebytes);
    ASSERT_TRUE(job.OpenDocument(m_path, OpenToWork));
    auto* backEnd = dynamic_cast<CTheDocumentQWF*>(job.Impl());
    ASSERT_TRUE(backEnd);
    EXPECT_TRUE(backEnd->DamagedElements().isEmpty());
    EXPECT_TRUE(job.IsImageTagged(image));
    EXPECT_EQ(job.GetSubjects().size(), kSubjectsJobfileSavebytes);
    EXPECT_EQ(job.GetImageCount(-2), kImagesJobfileSavebytes);
    EXPECT_EQ(job.GetCustomers().size(), 200);
    EXPECT_EQ(job.GetSubjectImages(m_subjects[0]).size(), 1);
}

// A subject record that changes length is written into its own room: the records after it keep
// their places, so a save writes the record's page in each of the three subject streams and the
// commit's metadata, however long the list is. Every copy reads back as the list in memory, and the
// other streams keep their bytes. A record that outgrows its room pushes only the few after it,
// which give up their headroom, and then has room again.
TEST_F(JobFileSaveBytes, ARecordThatChangesLengthMovesNoLaterRecord)
{
    const CObjectID subject = m_subjects[kSubjectsJobfileSavebytes / 2];
    struct Case {
        const char* name;
        std::function<void(CTheDocument&)> change;
        bool inPlace;
    } cases[] = {
        {"key longer", [&](CTheDocument& job) { job.SetSubjectKey(subject, job.GetSubjectKey(subject) + QStringLiteral("-longer")); }, true},
        {"key shorter", [&](CTheDocument& job) { job.SetSubjectKey(subject, QStringLiteral("S")); }, true},
        {"label longer", [&](CTheDocument& job) { job.SetSubjectLabels(subject, QStringLiteral("Grade 7 and 1/2")); }, true},
        {"label shorter and flag", [&](CTheDocument& job) {
             job.SetSubjectLabels(subject, QStringLiteral("G"));
             job.SetSubjectFlag(subject, true);
         }, true},
        {"another subject's label longer", [&](CTheDocument& job) { job.SetSubjectLabels(m_subjects[7], QStringLiteral("Grade 7, room 12")); }, true},
        {"subject added at the end", [](CTheDocument& job) {
             job.CreateSubject(CObjectID(), QStringLiteral("Late"), CDetailsValues(), QStringLiteral("S-late"));
         }, true},
        {"key past its room", [&](CTheDocument& job) { job.SetSubjectKey(subject, QString(120, QLatin1Char('k'))); }, true},
        {"the next record's key past its room too", [&](CTheDocument& job) {
             const CObjectID after = m_subjects[kSubjectsJobfileSavebytes / 2 + 1];
             job.SetSubjectKey(after, QString(100, QLatin1Char('n')));
         }, true},
        {"that key shorter again", [&](CTheDocument& job) { job.SetSubjectKey(subject, QStringLiteral("S-short")); }, true},
    };
    // Three pages of 4 KiB for the record's page in each copy, two when it spans a page end.
    constexpr qint64 kRecordPages = 3 * 2 * 4096;
    constexpr qint64 kCommitMetadata = 24 * 1024;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QMap<QString, QByteArray> before = OleStreamDigests(m_path);
        ASSERT_FALSE(before.isEmpty());
        SavedChangeJobfileSavebytes saved;
        ASSERT_NO_FATAL_FAILURE(SaveChangeJobfileSavebytes(m_path, c.change, &saved));
        const qint64 written = saved.written;
        const QByteArray expected = saved.subjectList;

        const QString list = QStringLiteral("@Details/@Subjects/@List");
        const QByteArray stored = OleStream(m_path, list);
        const qint64 wholeList = stored.size();
        if (c.inPlace) {
            EXPECT_LE(written, kRecordPages + kCommitMetadata) << "the list weighs " << wholeList;
        } else {
            EXPECT_GT(written, wholeList / 4) << "a grown record was expected to move the later ones";
        }
        for (const QString& stream : kSubjectStreams) {
            const QByteArray bytes = OleStream(m_path, stream);
            EXPECT_EQ(bytes, stored) << stream.toStdString();
            EXPECT_EQ(PlainSubjectListSavebytes(bytes), expected) << stream.toStdString();
        }
        const QMap<QString, QByteArray> after = OleStreamDigests(m_path);
        EXPECT_EQ(after.keys(), before.keys());
        for (auto it = after.begin(); it != after.end(); ++it) {
            if (kSubjectStreams.contains(it.key()) || it.key() == QStringLiteral("@Usage") || it.key() == QStringLiteral("@Header"))
                continue;
            EXPECT_EQ(it.value(), before.value(it.key())) << it.key().toStdString();
        }
        CTheDocument job(kJobFileJobfileSavebytes);
        ASSERT_TRUE(job.OpenDocument(m_path, OpenToWork));
        EXPECT_EQ(PlainSubjectListSavebytes(job), expected);
        job.CloseDocument();
    }
}

// Subjects deleted from the list leave their room to the record after them: the later records do
// not move, and what is stored reads back as the list in memory.
TEST_F(JobFileSaveBytes, ADeletedSubjectsRoomGoesToTheNextRecord)
{
    for (const char* which : {"middle", "first", "last"}) {
        SCOPED_TRACE(which);
        const int index = which[0] == 'm' ? int(m_subjects.size()) / 2 : which[0] == 'f' ? 0 : int(m_subjects.size()) - 1;
        const bool last = index == int(m_subjects.size()) - 1;
        CTheDocument job(kJobFileJobfileSavebytes);
        ASSERT_TRUE(job.OpenDocument(m_path, OpenToWork));
        const QByteArray storedBefore = OleStream(m_path, QStringLiteral("@Details/@Subjects/@List"));
        job.DeleteSubject(m_subjects[index]);
        ASSERT_TRUE(job.SaveDocument());
        const QByteArray expected = PlainSubjectListSavebytes(job);
        job.CloseDocument();
        const QByteArray stored = OleStream(m_path, QStringLiteral("@Details/@Subjects/@List"));
        for (const QString& stream : kSubjectStreams)
            EXPECT_EQ(PlainSubjectListSavebytes(OleStream(m_path, stream)), expected) << stream.toStdString();
        // Past the count the bytes differ only up to the record after the deleted one; the last
        // record's room is cut off.
        if (!last) {
            ASSERT_EQ(stored.size(), storedBefore.size());
            EXPECT_EQ(stored.right(stored.size() / 2 - 1024), storedBefore.right(stored.size() / 2 - 1024));
        } else {
            EXPECT_LT(stored.size(), storedBefore.size());
            EXPECT_EQ(stored.mid(8), storedBefore.mid(8, stored.size() - 8));
        }
        m_subjects.removeAt(index);
        ASSERT_TRUE(job.OpenDocument(m_path, OpenToWork));
        EXPECT_EQ(PlainSubjectListSavebytes(job), expected);
        job.CloseDocument();
    }
}

// A file an older writer made holds its subject records without rooms, some without a stamp: it
// opens as it is. A record there that grows moves the records after it, once: those get rooms, so
// their next change is written in place; a record without a stamp that shrinks keeps its place
// under the next schema, and every copy reads back as the list in memory.
TEST_F(JobFileSaveBytes, SubjectRecordsWithoutRoomsOpenAndGetRoomsWhenTheyMove)
{
    const QString listStream = QStringLiteral("@Details/@Subjects/@List");
    QByteArray stored = OleStream(m_path, listStream);
    ASSERT_GT(stored.size(), 8);
    ArchiveMemory in(stored.data(), std::uint32_t(stored.size()));
    in.ReadSchema();
    CItemsList read;
    ReadArchiveItemsList(in, read);
    CItemsList older;
    int index = 0;
    for (auto p = read.GetStartPosition(CItemsList::ListOrder); p.IsValid(); p = read.GetNext(p), ++index) {
        CSubjectRecord record = read.GetAt(p);
        if (index % 3 == 0)
            record.creation = CreationInfo();
        older.Add(record);
    }
    ArchiveMemory out(4000);
    out.WriteSchema(0x0100);
    WriteArchiveItemsList(out, older);
    const QByteArray plain(reinterpret_cast<const char*>(out.Buffer()), int(out.Length()));
    ASSERT_LT(plain.size(), stored.size()) << "the records were written with rooms";
    for (const QString& stream : kSubjectStreams)
        ASSERT_TRUE(ReplaceStream(m_path, stream, plain));

    const CObjectID moved = m_subjects[kSubjectsJobfileSavebytes / 2];
    const CObjectID stampless = m_subjects[kSubjectsJobfileSavebytes / 2 + 32]; // one in three lost its stamp
    struct Case {
        const char* name;
        std::function<void(CTheDocument&)> change;
        bool inPlace;
    } cases[] = {
        {"a record without room grows", [&](CTheDocument& job) { job.SetSubjectKey(moved, QStringLiteral("S-a-longer-key")); }, false},
        {"it shrinks again", [&](CTheDocument& job) { job.SetSubjectKey(moved, QStringLiteral("S")); }, true},
        {"a record without a stamp after it grows", [&](CTheDocument& job) { job.SetSubjectKey(stampless, QStringLiteral("S-a-longer-key")); }, true},
        {"and shrinks", [&](CTheDocument& job) { job.SetSubjectKey(stampless, QStringLiteral("T")); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SavedChangeJobfileSavebytes saved;
        const auto change = [&](CTheDocument& job) {
            ASSERT_EQ(job.GetSubjects().size(), kSubjectsJobfileSavebytes);
            c.change(job);
        };
        ASSERT_NO_FATAL_FAILURE(SaveChangeJobfileSavebytes(m_path, change, &saved));
        const qint64 written = saved.written;
        const QByteArray expected = saved.subjectList;
        if (c.inPlace) {
            EXPECT_LE(written, 3 * 2 * 4096 + 24 * 1024);
        } else {
            EXPECT_GT(written, plain.size() / 4);
        }
        const QByteArray now = OleStream(m_path, listStream);
        for (const QString& stream : kSubjectStreams) {
            EXPECT_EQ(OleStream(m_path, stream), now) << stream.toStdString();
            EXPECT_EQ(PlainSubjectListSavebytes(OleStream(m_path, stream)), expected) << stream.toStdString();
        }
        CTheDocument job(kJobFileJobfileSavebytes);
        ASSERT_TRUE(job.OpenDocument(m_path, OpenToWork));
        EXPECT_EQ(PlainSubjectListSavebytes(job), expected);
        EXPECT_EQ(job.GetSubject(stampless).creation.IsNull(), true);
        job.CloseDocument();
    }
}

// Customer records keep rooms as the subjects' do: a record that changes length, even past its
// room, is written with the few records after it, not the whole list; every customer reads back as
// it was made, and the stream reads as a plain list.
TEST_F(JobFileSaveBytes, ACustomerThatChangesLengthMovesNoLaterCustomer)
{
    constexpr int kCustomers = 3000;
    {
        CTheDocument job(kJobFileJobfileSavebytes);
        ASSERT_TRUE(job.OpenDocument(m_path, OpenToWork));
        for (int i = 0; i < kCustomers; ++i) {
            CCustomer customer;
            customer.CustomerKey = QStringLiteral("K%1").arg(i);
            customer.Lastname = QStringLiteral("Family %1").arg(i);
            customer.Email = QStringLiteral("family%1@example.org").arg(i);
            job.AddCustomer(customer);
        }
        ASSERT_TRUE(job.SaveDocument());
        job.CloseDocument();
    }
    const QString key = QStringLiteral("K%1").arg(kCustomers / 2);
    auto edit = [&](const std::function<void(CCustomer&)>& change) {
        return [=](CTheDocument& job) {
            CCustomer customer = job.GetCustomer(job.FindCustomerByKey(key));
            change(customer);
            job.UpdateCustomer(customer.Id, customer);
        };
    };
    const QString stream = QStringLiteral("@Customers2/@List");
    struct Case {
        const char* name;
        std::function<void(CTheDocument&)> change;
        QString email, notes;
    } cases[] = {
        {"email longer", edit([](CCustomer& c) { c.Email = QStringLiteral("a.longer.address@example.org"); }),
         QStringLiteral("a.longer.address@example.org"), QString()},
        {"email shorter", edit([](CCustomer& c) { c.Email = QStringLiteral("a@b.c"); }), QStringLiteral("a@b.c"), QString()},
        {"notes past the room", edit([](CCustomer& c) { c.Notes = QString(150, QLatin1Char('n')); }), QStringLiteral("a@b.c"),
         QString(150, QLatin1Char('n'))},
        {"notes with a tab and letters outside ASCII", edit([](CCustomer& c) { c.Notes = QStringLiteral("Tab\there, Åsa \"quoted\""); }),
         QStringLiteral("a@b.c"), QStringLiteral("Tab\there, Åsa \"quoted\"")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 wholeList = OleStream(m_path, stream).size();
        ASSERT_GT(wholeList, 200 * 1024);
        SavedChangeJobfileSavebytes saved;
        ASSERT_NO_FATAL_FAILURE(SaveChangeJobfileSavebytes(m_path, c.change, &saved));
        EXPECT_LE(saved.written, 2 * 4096 + 24 * 1024) << "the list weighs " << wholeList;

        // The stream reads as a customers list, record after record, with every field.
        QByteArray bytes = OleStream(m_path, stream);
        ArchiveMemory in(bytes.data(), std::uint32_t(bytes.size()));
        in.ReadSchema();
        CCustomersList read;
        ReadArchiveCustomersList(in, read);
        EXPECT_EQ(in.Seek(0, 1), std::uint32_t(bytes.size()));
        ASSERT_EQ(read.GetCount(), kCustomers + 200);
        CTheDocument job(kJobFileJobfileSavebytes);
        ASSERT_TRUE(job.OpenDocument(m_path, OpenToWork));
        const CCustomer back = job.GetCustomer(job.FindCustomerByKey(key));
        EXPECT_EQ(back.Email, c.email);
        EXPECT_EQ(back.Notes, c.notes);
        EXPECT_EQ(job.GetCustomer(job.FindCustomerByKey(QStringLiteral("K%1").arg(kCustomers / 2 + 1))).Email,
                  QStringLiteral("family%1@example.org").arg(kCustomers / 2 + 1));
        int i = 0;
        for (auto it = read.Begin(CCustomersList::InsertionOrder); it.IsValid(); it = read.Next(it), ++i) {
            const CCustomer& stored = read.Deref(it);
            if (i >= 200 && stored.CustomerKey != key) {
                EXPECT_EQ(stored.Lastname, QStringLiteral("Family %1").arg(i - 200));
                EXPECT_EQ(stored.Notes, QString());
            }
        }
        job.CloseDocument();
    }
}
