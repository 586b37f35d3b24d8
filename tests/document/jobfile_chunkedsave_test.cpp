// A job file's save writes its lists a chunk at a time: the streams hold the bytes a save that
// held each list whole wrote (over a new file and over an earlier save), a save that runs out of
// room midway leaves the file as the last save left it, and a save needs no memory the size of
// its lists.
#include "document/jobfileoptions.h"
#include "document/qwf/streamarchive.h"
#include "document/thedocument.h"
#include "model/customers.h"
#include "tests/document/jobfiletestutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <gtest/gtest.h>
#include <malloc.h>
#include <signal.h>
#include <sys/resource.h>

using namespace jobfiletest;

namespace {

constexpr int kJobFileChunkedSave = 2;

// Texts a lab's lists hold: quotes, delimiters, tabs, line ends, Latin-1, CJK, emoji.
const QStringList& AwkwardTextsChunkedSave()
{
    static const QStringList texts = {
        QStringLiteral("O'Brien \"Junior\""),
        QStringLiteral("tab\there,comma;semicolon|pipe"),
        QStringLiteral("line\r\nend\nand\rmore"),
        QString::fromUtf8("Gr\xc3\xbc\xc3\x9f" "e \xc3\xa9\xc3\xa8 \xc2\xa3\xc3\xbf"),
        QString::fromUtf8("\xe5\xb1\xb1\xe7\x94\xb0 \xe5\xa4\xaa\xe9\x83\x8e \xea\xb9\x80\xeb\xaf\xbc\xec\xa4\x80"),
        QString::fromUtf8("emoji \xf0\x9f\x98\x80\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9 done"),
        QStringLiteral("plain"),
    };
    return texts;
}

QString AwkwardChunkedSave(int i, int length)
{
    const QStringList& texts = AwkwardTextsChunkedSave();
    QString text = texts[i % texts.size()] + QString::number(i);
    while (text.size() < length)
        text += QLatin1Char(' ') + texts[(i + text.size()) % texts.size()];
    return text.left(length);
}

CDetailsValues AwkwardValuesChunkedSave(int i)
{
    CDetailsValues values;
    values.SetValue(CObjectID(QStringLiteral("1")), Variant(AwkwardChunkedSave(i + 3, 24)));
    values.SetValue(CObjectID(QStringLiteral("2")), Variant(LONG(i)));
    return values;
}

// Folders, subjects with labels of about labelLength units and details, families of two in a
// set, and customers, all with awkward texts.
void FillJobChunkedSave(CTheDocument& job, int subjects, int labelLength, QList<CObjectID>* made,
                        QList<CObjectID>* madeFolders = nullptr)
{
    QList<CObjectID> folders;
    for (int i = 0; i < 8; ++i)
        folders << job.CreateFolder(CObjectID(), AwkwardChunkedSave(i, 20), CDetailsValues(), QStringLiteral("F%1").arg(i));
    const CObjectID set = job.CreateFamilySet(AwkwardChunkedSave(5, 12), QStringLiteral("FS1"));
    CObjectID family;
    for (int i = 0; i < subjects; ++i) {
        const CObjectID subject = job.CreateSubject(folders[i % folders.size()], AwkwardChunkedSave(i, labelLength), AwkwardValuesChunkedSave(i),
                                                    QStringLiteral("S%1").arg(i));
        if (i % 2 == 0)
            family = job.CreateFamily(set, folders[i % folders.size()], AwkwardChunkedSave(i + 1, 16), CDetailsValues(),
                                      QStringLiteral("FA%1").arg(i));
        job.AddFamilyMember(family, subject, QString());
        *made << subject;
    }
    for (int i = 0; i < 40; ++i) {
        CCustomer customer;
        customer.CustomerKey = QStringLiteral("C%1").arg(i);
        customer.Lastname = AwkwardChunkedSave(i, 18);
        customer.Notes = AwkwardChunkedSave(i + 2, 40);
        job.AddCustomer(customer);
    }
    if (madeFolders)
        *madeFolders = folders;
}

// The streams in which two files differ; the header and the usage record, which date each save,
// are left out.
QStringList DifferingStreamsChunkedSave(const QString& one, const QString& other)
{
    const QMap<QString, QByteArray> a = OleStreamDigests(one), b = OleStreamDigests(other);
    QStringList differing;
    for (auto it = a.begin(); it != a.end(); ++it)
        if (it.key() != QLatin1String("@Header") && it.key() != QLatin1String("@Usage") && b.value(it.key()) != it.value())
            differing << it.key();
    for (auto it = b.begin(); it != b.end(); ++it)
        if (!a.contains(it.key()))
            differing << it.key();
    return differing;
}

qint64 StreamLengthChunkedSave(const QString& path, const QString& stream)
{
    for (const QString& line : OleListing(path))
        if (line.startsWith(stream + QLatin1Char(' ')))
            return line.mid(stream.size() + 1).toLongLong();
    return -1;
}

const QString kSubjectListChunkedSave = QStringLiteral("@Details/@Subjects/@List");

// The labels of a job's subjects, in the job's order.
QStringList LabelsChunkedSave(CTheDocument& job)
{
    QStringList labels;
    for (const CObjectID& subject : job.GetSubjects())
        labels << job.GetSubject(subject).labels;
    return labels;
}

// The labels a job file holds, read from a copy of it (the job that has it open locks it).
QStringList LabelsInFileChunkedSave(const QString& path)
{
    const QString copy = path + QStringLiteral(".read.qwf");
    QFile::remove(copy);
    if (!QFile::copy(path, copy))
        return {QStringLiteral("cannot be copied")};
    CTheDocument job(kJobFileChunkedSave);
    try {
        if (!job.OpenDocument(copy, OpenReadOnly))
            return {QStringLiteral("does not open")};
    } catch (const std::exception& e) {
        return {QStringLiteral("does not open: ") + QString::fromLocal8Bit(e.what())};
    }
    const QStringList labels = LabelsChunkedSave(job);
    job.CloseDocument();
    return labels;
}

// Saves of this scope keep each stream's whole content and commit it as one buffer.
class WholeListsSavesChunkedSave {
public:
    WholeListsSavesChunkedSave() { ChunkedStreamOut::SetWholeForTests(true); }
    ~WholeListsSavesChunkedSave() { ChunkedStreamOut::SetWholeForTests(false); }
};

// Writes to files past limit bytes fail (EFBIG) while it lives, as on a full disk.
class FileSizeLimitChunkedSave {
public:
    explicit FileSizeLimitChunkedSave(rlim_t limit)
    {
        getrlimit(RLIMIT_FSIZE, &m_before);
        m_signal = signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = m_before;
        lowered.rlim_cur = limit;
        m_ok = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimitChunkedSave()
    {
        setrlimit(RLIMIT_FSIZE, &m_before);
        signal(SIGXFSZ, m_signal);
    }
    FileSizeLimitChunkedSave(const FileSizeLimitChunkedSave&) = delete;
    FileSizeLimitChunkedSave& operator=(const FileSizeLimitChunkedSave&) = delete;
    bool Ok() const { return m_ok; }

private:
    rlimit m_before{};
    sighandler_t m_signal = SIG_DFL;
    bool m_ok = false;
};

// /proc/self/status's value of the key, in kB; -1 when it is not there.
qint64 StatusKbChunkedSave(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toLongLong();
    return -1;
}

class JobFileChunkedSave : public JobFileFolderTest {};

} // namespace

// The same job saved with its lists in chunks and held whole gives the same bytes in every
// stream: into a new file, and over the streams of an earlier save after records grew, shrank,
// went and came, where each chunk is compared with what the stream holds.
TEST_F(JobFileChunkedSave, StreamsHoldTheBytesOfASaveThatHeldEachListWhole)
{
    MessageLog log;
    CTheDocument job(kJobFileChunkedSave);
    ASSERT_TRUE(job.NewDocument(Path("School.qwf"), 0, JobAttributes(), false));
    QList<CObjectID> subjects, folders;
    // About 3.5 MB of subject list: several chunks, and a last one partly filled.
    FillJobChunkedSave(job, 5000, 300, &subjects, &folders);
    ASSERT_TRUE(job.SaveCopyAs(Path("NewChunked.qwf")));
    {
        WholeListsSavesChunkedSave whole;
        ASSERT_TRUE(job.SaveCopyAs(Path("NewWhole.qwf")));
    }
    EXPECT_GT(StreamLengthChunkedSave(Path("NewChunked.qwf"), kSubjectListChunkedSave), 3 * qint64(ChunkedStreamOut::kDefaultChunk));
    EXPECT_EQ(DifferingStreamsChunkedSave(Path("NewChunked.qwf"), Path("NewWhole.qwf")), QStringList());
    ASSERT_TRUE(job.SaveDocument());

    // Near the start, in the middle and at the end of the list: longer, shorter, gone, new.
    for (int i : {3, 1700, 2600, 4990})
        job.SetSubjectLabels(subjects[i], AwkwardChunkedSave(i + 1, 420));
    for (int i : {10, 2000, 4000})
        job.SetSubjectLabels(subjects[i], AwkwardChunkedSave(i, 12));
    for (int i : {20, 3000, 4999})
        job.DeleteSubject(subjects[i]);
    job.SetSubjectDetails(subjects[2500], AwkwardValuesChunkedSave(77));
    for (int i = 0; i < 30; ++i)
        job.CreateSubject(folders[i % folders.size()], AwkwardChunkedSave(i + 9, 250), AwkwardValuesChunkedSave(i), QStringLiteral("N%1").arg(i));
    CCustomer customer;
    customer.CustomerKey = QStringLiteral("CX");
    customer.Lastname = AwkwardChunkedSave(4, 30);
    job.AddCustomer(customer);
    ASSERT_TRUE(job.SaveCopyAs(Path("ChangedChunked.qwf")));
    {
        WholeListsSavesChunkedSave whole;
        ASSERT_TRUE(job.SaveCopyAs(Path("ChangedWhole.qwf")));
    }
    EXPECT_EQ(DifferingStreamsChunkedSave(Path("ChangedChunked.qwf"), Path("ChangedWhole.qwf")), QStringList());
    // The job's own file, written in place over its last save.
    const QStringList labels = LabelsChunkedSave(job);
    ASSERT_TRUE(job.SaveDocument());
    EXPECT_EQ(DifferingStreamsChunkedSave(Path("School.qwf"), Path("ChangedWhole.qwf")), QStringList());
    job.CloseDocument();
    EXPECT_EQ(LabelsInFileChunkedSave(Path("School.qwf")), labels);
    EXPECT_EQ(OleStream(Path("School.qwf"), kSubjectListChunkedSave), OleStream(Path("School.qwf"), kSubjectListChunkedSave + QStringLiteral("_copy")));
    EXPECT_EQ(OleStream(Path("School.qwf"), kSubjectListChunkedSave), OleStream(Path("School.qwf"), kSubjectListChunkedSave + QStringLiteral("_2")));
    EXPECT_TRUE(log.Texts().isEmpty()) << log.Texts().join(QLatin1Char('|')).toStdString();
}

// A save whose disk fills while the subject list goes out, chunks of it already in the file,
// fails as a failure and leaves every stream as the last save left it; once there is room
// again the next save writes the whole change.
TEST_F(JobFileChunkedSave, ASaveThatRunsOutOfRoomMidwayLosesNothingSaved)
{
    MessageLog log;
    const QString path = Path("School.qwf");
    CTheDocument job(kJobFileChunkedSave);
    ASSERT_TRUE(job.NewDocument(path, 0, JobAttributes(), false));
    QList<CObjectID> subjects;
    FillJobChunkedSave(job, 5000, 500, &subjects);
    ASSERT_TRUE(job.SaveDocument());
    const QMap<QString, QByteArray> saved = OleStreamDigests(path);
    const QStringList savedLabels = LabelsChunkedSave(job);
    const qint64 listLength = StreamLengthChunkedSave(path, kSubjectListChunkedSave);
    ASSERT_GT(listLength, 4 * qint64(ChunkedStreamOut::kDefaultChunk));

    // Every record changes at its start, so every chunk of the three list streams is written.
    for (int i = 0; i < subjects.size(); ++i)
        job.SetSubjectLabels(subjects[i], QStringLiteral("changed ") + AwkwardChunkedSave(i, 500));
    const QStringList changedLabels = LabelsChunkedSave(job);
    bool failed = false;
    const qint64 sizeBefore = QFileInfo(path).size();
    {
        // Room for about two chunks of the list beyond the file as it is.
        FileSizeLimitChunkedSave limit(rlim_t(QFileInfo(path).size() + 5 * qint64(ChunkedStreamOut::kDefaultChunk) / 2));
        ASSERT_TRUE(limit.Ok());
        try {
            job.SaveDocument();
        } catch (const std::exception&) {
            failed = true;
        }
    }
    EXPECT_TRUE(failed);
    // Chunks of the list went to the file's free end before the disk was full.
    EXPECT_GE(QFileInfo(path).size() - sizeBefore, qint64(ChunkedStreamOut::kDefaultChunk));
    EXPECT_EQ(OleStreamDigests(path), saved);
    EXPECT_EQ(LabelsInFileChunkedSave(path), savedLabels);

    ASSERT_TRUE(job.SaveDocument());
    job.CloseDocument();
    EXPECT_EQ(LabelsInFileChunkedSave(path), changedLabels);
    const QByteArray list = OleStream(path, kSubjectListChunkedSave);
    EXPECT_EQ(OleStream(path, kSubjectListChunkedSave + QStringLiteral("_copy")), list);
    EXPECT_EQ(OleStream(path, kSubjectListChunkedSave + QStringLiteral("_2")), list);
}

// A save of a job whose subject list is some 40 MB adds to the process's resident memory far less
// than the list: the list goes to its three streams a chunk at a time.
TEST_F(JobFileChunkedSave, ASaveNeedsNoMemoryTheSizeOfItsSubjectList)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer keeps freed memory and adds its own";
#endif
    constexpr int kSubjects = 100000;
    MessageLog log;
    const QString path = Path("School.qwf");
    CTheDocument job(kJobFileChunkedSave);
    ASSERT_TRUE(job.NewDocument(path, 0, JobAttributes(), false));
    QList<CObjectID> subjects;
    FillJobChunkedSave(job, kSubjects, 120, &subjects);
    // The peak is counted from here: memory freed before goes back first, so that the save's own
    // shows.
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    ASSERT_TRUE(clear.open(QIODevice::WriteOnly));
    ASSERT_EQ(clear.write("5"), 1);
    clear.close();
    const qint64 before = StatusKbChunkedSave("VmRSS:");
    ASSERT_TRUE(job.SaveDocument());
    const qint64 peak = StatusKbChunkedSave("VmHWM:");
    ASSERT_GT(before, 0);
    const qint64 listKb = StreamLengthChunkedSave(path, kSubjectListChunkedSave) / 1024;
    ASSERT_GT(listKb, 20 * 1024);
    // Held whole, the list took 2.7 times its size here (grown by half, copied); in chunks a third.
    EXPECT_LT(peak - before, listKb / 2) << "list " << listKb << " kB";
    job.CloseDocument();
}
