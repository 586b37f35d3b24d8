// The life of a job file through the document with the real back end: new, save, save as, close,
// open, reopen, compact, delete, the save prompt, files in use and read-only files.
#include "core/myexception.h"
#include "document/imagebitmaps.h"
#include "document/imagesource.h"
#include "core/events.h"
#include "document/qwf/documentqwf.h"
#include "document/jobfileevents.h"
#include "document/jobfileoptions.h"
#include "document/packages.h"
#include "document/thedocument.h"
#include "document/workspaces.h"
#include "platform/com/stream.h"
#include "platform/storage/storage.h"
#include "tests/document/jobfiletestutil.h"
#include "tests/support/testenv.h"
#include "views/controls/gridctrl.h"
#include "zorimage/engine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QImage>
#include <QListWidget>
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace jobfiletest;

namespace {

// The back-end type for job files, given to the document's constructor and compared with
// GetBackEndType. A document made with 0 starts with no back end and gets one when it opens a
// path.
constexpr int kJobFileJobfileLifecycle = 2;

// Builds the tag set that most tests use as the job's recognisable content: they write one tag,
// reopen the file and compare.
TextSet TagsJobfileLifecycle(std::initializer_list<const char*> texts)
{
    TextSet tags;
    for (const char* text : texts)
        tags.insert(QString::fromUtf8(text));
    return tags;
}

// A file that can't be opened gives an empty array, the same as an empty file, so a comparison
// means something just where the file is known to exist.
QByteArray FileBytesJobfileLifecycle(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Puts a three-byte file that is no job in the target's place, so that a later save has something
// to replace. Returns false when opening fails or fewer than three bytes were written.
bool WriteFileJobfileLifecycle(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write("old") == 3;
}

// The parts of a file's status that a save may have to keep or leave alone. All stay zero when the
// file can't be examined.
struct FileState {
    unsigned mode = 0;
    unsigned group = 0;
    timespec modified{};
};

FileState StateOfJobfileLifecycle(const QString& path)
{
    struct stat st {};
    FileState state;
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
        // The mask drops the file type and keeps the permission bits with set-id and sticky: a
        // regular file's 0100664 becomes 0664, which can be compared with the modes in the test
        // tables.
        state.mode = st.st_mode & 07777;
        state.group = st.st_gid;
        state.modified = st.st_mtim;
    }
    return state;
}

// The process's umask for the length of a test.
class ScopedUmask {
public:
    // umask sets the new mask and returns the old one in a single call, so the old value is
    // remembered here without a separate query.
    explicit ScopedUmask(mode_t mask) : m_previous(::umask(mask)) {}
    // The mask belongs to the whole process, so it is put back even when a failed ASSERT leaves
    // the test early; otherwise later tests would create files with the wrong mode.
    ~ScopedUmask() { ::umask(m_previous); }

private:
    mode_t m_previous;
};

// A group other than the process's own that this user may give files (any group, for root).
gid_t OtherGroup()
{
    // Root may hand files to any group, so a fixed one will do: 65534, or 0 when 65534 is already
    // the process's own.
    if (geteuid() == 0)
        return getgid() == 65534 ? 0 : 65534;
    gid_t groups[64];
    // Without root, chown accepts just groups the user belongs to. When getgroups fails it returns
    // -1 and the loop is skipped.
    const int count = getgroups(64, groups);
    for (int i = 0; i < count; ++i) {
        if (groups[i] != getegid())
            return groups[i];
    }
    // With no other group to choose, the own group is returned, so the chown in the test still
    // succeeds.
    return getegid();
}

// Lists the temporary files behind untitled jobs by their name pattern. The entries are bare
// names, so a caller that needs the file itself must put the folder in front.
QStringList TempFilesJobfileLifecycle(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("~jq*")}, QDir::Files);
}

// The fixture gives each test a work folder and a way to make a finished job file in it. Most
// tests start from SavedJob, open the result with a document of their own, change its tags and
// then judge the outcome by reopening the file, because the tags in memory say nothing about what
// was written.
class JobFileLifecycle : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Temporary files of untitled jobs appear in this folder too, which is why
        // TempFilesJobfileLifecycle is asked about it.
        m_folder = PrepareJobFileFolder();
    }
    QString Path(const char* name) const { return m_folder + QLatin1Char('/') + QString::fromUtf8(name); }

    // A saved titled job with one tag, closed.
    QString SavedJob(const char* name, const char* tag)
    {
        // The document is local and closed before the path is returned, so the file is free for
        // the test to open. The checks are EXPECT because ASSERT can't be used in a function that
        // returns a value.
        CTheDocument doc(kJobFileJobfileLifecycle);
        const QString path = Path(name);
        EXPECT_TRUE(doc.NewDocument(path, 0, JobAttributes(), false));
        doc.SetJobTags(TagsJobfileLifecycle({tag}));
        EXPECT_TRUE(doc.SaveDocument());
        EXPECT_TRUE(doc.CloseDocument());
        return path;
    }

    QString m_folder;
};

TEST_F(JobFileLifecycle, UntitledJobLivesInATemporaryFileUntilSaveAsAndCloseDeletesIt)
{
    CTheDocument doc(kJobFileJobfileLifecycle);
    ASSERT_TRUE(doc.NewDocument(QString(), 0, JobAttributes(), false));
    EXPECT_TRUE(doc.IsOpen());
    EXPECT_TRUE(doc.IsUntitled());
    EXPECT_EQ(doc.GetFileName(), QStringLiteral("<untitled>"));
    const QStringList temps = TempFilesJobfileLifecycle(m_folder);
    ASSERT_EQ(temps.size(), 1);
    // In Qt's permission flags the low two hex digits are group and others. A file of mode 0600
    // reads as 0x6600 and gives 0 here; 0640 would read as 0x6640 and leave 0x0040.
    EXPECT_EQ(QFileInfo(m_folder + QLatin1Char('/') + temps[0]).permissions() & 0x0077, 0) << "temp file not private";

    doc.SetJobTags(TagsJobfileLifecycle({"first"}));
    const QString target = Path("Smith.qwf");
    {
        // Answers the file dialog with the target, as a user would. The block ends its life right
        // after the save, so it can't answer a later dialog, and the count shows that exactly one
        // was asked.
        ModalAnswer answer(target);
        ASSERT_TRUE(doc.SaveDocument()) << "Save of an untitled job runs Save As";
        EXPECT_EQ(answer.Answered(), 1);
    }
    EXPECT_FALSE(doc.IsUntitled());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetPathName(), target);
    EXPECT_TRUE(TempFilesJobfileLifecycle(m_folder).isEmpty()) << "the temporary file became the job file";
    // Saving under a chosen name also makes its folder, with a closing slash, the folder
    // remembered for job files.
    EXPECT_EQ(GetJobFileOptions().FilesPath, m_folder + QLatin1Char('/'));
    ASSERT_TRUE(doc.CloseDocument());

    ASSERT_TRUE(doc.OpenDocument(target, OpenToWork));
    EXPECT_EQ(doc.GetJobTags(), TagsJobfileLifecycle({"first"}));
    ASSERT_TRUE(doc.CloseDocument());

    // A second untitled job that is closed without saving leaves nothing behind.
    ASSERT_TRUE(doc.NewDocument(QString(), 0, JobAttributes(), false));
    // The same document object is used again after its close, so a leftover of the first job would
    // show as a second temporary file.
    EXPECT_EQ(TempFilesJobfileLifecycle(m_folder).size(), 1);
    ASSERT_TRUE(doc.CloseDocument());
    EXPECT_TRUE(TempFilesJobfileLifecycle(m_folder).isEmpty());
    EXPECT_FALSE(doc.IsOpen());
}

TEST_F(JobFileLifecycle, WithoutAPathTheJobIsUntitledAndAnUnchangedTemplateFolderIsNotTold)
{
    CTheDocument doc(kJobFileJobfileLifecycle);
    // Without a job there is no title or file name; the caption says "<untitled>" itself.
    EXPECT_EQ(doc.GetTitle(), QString());
    EXPECT_EQ(doc.GetFileName(), QString());
    // No chroma-key cache was made: there is nothing to let go.
    doc.ReleaseChromaKeyImages();
    ASSERT_TRUE(doc.NewDocument(QString(), 0, JobAttributes(), false));
    EXPECT_EQ(doc.GetTitle(), QStringLiteral("<untitled>"));
    // Listeners receive events of many kinds; the cast picks out the template folder ones and
    // ignores the rest.
    struct Log : EventSink {
        QStringList folders;
        void OnEvent(EventSource*, Event* event) override
        {
            if (auto* folder = dynamic_cast<TemplateFolderEvent*>(event))
                folders << folder->GetText();
        }
    } log;
    doc.Advise(&log);
    doc.SetTemplateFolder(QStringLiteral("/designs/a"));
    // The same folder a second time must not be told, so the list below holds one entry and not
    // two.
    doc.SetTemplateFolder(QStringLiteral("/designs/a"));
    // The log is declared after the document and is destroyed first, so it must be detached while
    // both still exist.
    doc.Unadvise(&log);
    EXPECT_EQ(log.folders, QStringList({QStringLiteral("/designs/a")}));
    EXPECT_FALSE(doc.IsModified()) << "the folder travels with the next save without marking the job changed";
}

TEST_F(JobFileLifecycle, ANewBackEndIsClosedAndAnOpenJobIsNamedAfterItsFile)
{
    // Each getter is asked before there is a job, while one is open and after it is closed. The
    // first and last answers must agree, so closing leaves no name or path of the old job behind.
    CTheDocument doc(kJobFileJobfileLifecycle);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(doc.IsOpen());
    EXPECT_TRUE(doc.GetPathName().isEmpty());
    EXPECT_TRUE(doc.GetTitle().isEmpty()) << "no job, no title";
    EXPECT_TRUE(doc.GetFileName().isEmpty());
    EXPECT_TRUE(doc.GetTemplateFolder().isEmpty());
    // The id of a job file is its path held as a string, so without a job it is an empty string
    // and not an invalid QVariant.
    EXPECT_EQ(doc.GetJobID(), QVariant(QString())) << "the empty path, as a string";
    EXPECT_FALSE(doc.IsImageTypeIndexed(ImageTypeIndividual));
    EXPECT_FALSE(doc.IsImageTypeIndexed(ImageTypeGroup));

    const QString path = Path("Spring.qwf");
    ASSERT_TRUE(doc.NewDocument(path, 0, JobAttributes(), false));
    EXPECT_EQ(doc.GetTitle(), QStringLiteral("Spring"));
    EXPECT_EQ(doc.GetFileName(), QStringLiteral("Spring.qwf"));
    EXPECT_EQ(doc.GetPathName(), path);
    EXPECT_EQ(doc.GetJobID(), QVariant(path));
    EXPECT_EQ(doc.Impl()->GetHeaderCount(), 1) << "a new file's count";
    ASSERT_TRUE(doc.CloseDocument());
    EXPECT_TRUE(doc.GetPathName().isEmpty()) << "no job, no path";
    EXPECT_TRUE(doc.GetTitle().isEmpty());
    EXPECT_TRUE(doc.GetFileName().isEmpty());
}

TEST_F(JobFileLifecycle, AnEmptyNewJobTakesNoDefaultPackages)
{
    // LoadDefaults hands out a reference to packages shared by the whole process, so a change made
    // here is seen by NewDocument. The old content is copied before it is cleared.
    CPackages& defaults = CPackages::LoadDefaults();
    const CPackages saved = defaults;
    defaults.Clear();
    defaults.AddPackage(QStringLiteral("W1"), QStringLiteral("Wallets"), COleCurrency(30000));
    // Puts the shared defaults back when the test ends, also by a failed ASSERT. It refers to the
    // copy above, which is declared earlier and so is still alive when this destructor runs.
    struct Restore {
        const CPackages& packages;
        ~Restore() { CPackages::LoadDefaults() = packages; }
    } restore{saved};

    struct Case {
        const char* file;
        bool empty;
    } cases[] = {{"Full.qwf", false}, {"Empty.qwf", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        CTheDocument doc(kJobFileJobfileLifecycle);
        JobAttributes settings;
        // The setting is added just for the empty job; the other case shows that without it the
        // default packages are taken over.
        if (c.empty)
            settings.insert(QStringLiteral("Empty"), true);
        ASSERT_TRUE(doc.NewDocument(Path(c.file), 0, settings, false));
        CPackages packages;
        doc.GetPackages(packages);
        EXPECT_EQ(packages.HasCode(QStringLiteral("W1")), !c.empty);
        EXPECT_EQ(packages.IsEmpty(), c.empty);
        ASSERT_TRUE(doc.SaveDocument());
        ASSERT_TRUE(doc.CloseDocument());
        ASSERT_TRUE(doc.OpenDocument(Path(c.file), OpenToWork));
        // Read again after reopening, since the first answer could come from memory. An empty job
        // must not pick up the defaults when it is opened either.
        doc.GetPackages(packages);
        EXPECT_EQ(packages.HasCode(QStringLiteral("W1")), !c.empty) << "as stored";
        ASSERT_TRUE(doc.CloseDocument());
    }
}

TEST_F(JobFileLifecycle, CancelledSaveAsKeepsTheJobUntitled)
{
    CTheDocument doc(kJobFileJobfileLifecycle);
    ASSERT_TRUE(doc.NewDocument(QString(), 0, JobAttributes(), false));
    ModalAnswer cancel{QString()};
    EXPECT_FALSE(doc.SaveDocument());
    EXPECT_TRUE(doc.IsUntitled());
    EXPECT_EQ(TempFilesJobfileLifecycle(m_folder).size(), 1);
}

TEST_F(JobFileLifecycle, TitledJobRoundTripsKeyGuidAndCountsOpens)
{
    CTheDocument doc(kJobFileJobfileLifecycle);
    const QString path = Path("Titled.qwf");
    JobAttributes settings;
    // The key comes in through the settings, so the test knows its value and can follow it through
    // saves and openings.
    settings.insert(QStringLiteral("FileKey"), QStringLiteral("KEY23456"));
    ASSERT_TRUE(doc.NewDocument(path, 0, settings, false));
    EXPECT_FALSE(doc.IsUntitled());
    EXPECT_EQ(doc.GetJobKey(), QStringLiteral("KEY23456"));
    const QString gid = doc.GetJobGID();
    EXPECT_EQ(gid.size(), 22);
    EXPECT_EQ(doc.GetHeaderCount(), 1);
    ASSERT_TRUE(doc.SaveDocument());
    ASSERT_TRUE(doc.CloseDocument());

    // Each open counts; a save with changes keeps the count (one without writes nothing).
    for (int expectedCount : {2, 3}) {
        ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
        EXPECT_EQ(doc.GetJobKey(), QStringLiteral("KEY23456"));
        EXPECT_EQ(doc.GetJobGID(), gid);
        // The new file counted 1, so the first opening gives 2 and the second, after a save and a
        // close, gives 3. Counting must not mark the job as modified, as the next check shows.
        EXPECT_EQ(doc.GetHeaderCount(), expectedCount);
        EXPECT_FALSE(doc.IsModified());
        // The count serves as the tag, so the tags differ in each round and the save has a change
        // to write; that is what carries the count into the file.
        doc.SetJobTags(TagsJobfileLifecycle({qPrintable(QString::number(expectedCount))}));
        ASSERT_TRUE(doc.SaveDocument());
        ASSERT_TRUE(doc.CloseDocument());
    }

    ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
    // Ensuring a key and renewing it differ: the first returns the key that is there and leaves
    // the job unmodified, the second replaces it and marks the job changed.
    EXPECT_EQ(doc.EnsureJobKey(), QStringLiteral("KEY23456"));
    EXPECT_FALSE(doc.IsModified()) << "EnsureJobKey on a job with a key changes nothing";
    const QString renewed = doc.RenewJobKey();
    EXPECT_NE(renewed, QStringLiteral("KEY23456"));
    EXPECT_EQ(renewed.size(), 8);
    EXPECT_TRUE(doc.IsModified());
    ASSERT_TRUE(doc.SaveDocument());
    ASSERT_TRUE(doc.CloseDocument());
    // The new key has to come back from the file and not just from the document that made it.
    ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
    EXPECT_EQ(doc.GetJobKey(), renewed);
}

TEST_F(JobFileLifecycle, CloseWithoutSavingDiscardsTheChangesAndReopenReadsTheFile)
{
    const QString path = SavedJob("Discard.qwf", "saved");
    CTheDocument doc(kJobFileJobfileLifecycle);
    ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
    doc.SetJobTags(TagsJobfileLifecycle({"unsaved"}));
    EXPECT_TRUE(doc.IsModified());
    // Reopening throws away the changed tags without a save and reads the file again, with the job
    // open afterwards.
    ASSERT_TRUE(doc.ReopenDocument(OpenToWork));
    EXPECT_TRUE(doc.IsOpen());
    EXPECT_EQ(doc.GetJobTags(), TagsJobfileLifecycle({"saved"}));
    doc.SetJobTags(TagsJobfileLifecycle({"unsaved again"}));
    // Closing drops the change too and still returns true. Asking the user first is the part of
    // SaveModified, so a caller that wants the prompt must call it before closing.
    ASSERT_TRUE(doc.CloseDocument());
    ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
    EXPECT_EQ(doc.GetJobTags(), TagsJobfileLifecycle({"saved"}));
}

TEST_F(JobFileLifecycle, SaveAsToTheSamePathSavesAndToAnotherPathLeavesTheOldFileAsItWas)
{
    const QString path = SavedJob("Original.qwf", "original");
    // The original bytes are kept so that the end of the test can tell that the save to the same
    // path did write the file.
    const QByteArray before = FileBytesJobfileLifecycle(path);
    CTheDocument doc(kJobFileJobfileLifecycle);
    ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));

    doc.SetJobTags(TagsJobfileLifecycle({"same path"}));
    {
        ModalAnswer answer(path);
        ASSERT_TRUE(doc.SaveDocumentAs());
        EXPECT_EQ(answer.FileDialogTitle(), QStringLiteral("Save job as"));
    }
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetPathName(), path);
    ASSERT_TRUE(doc.CloseDocument());
    ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
    EXPECT_EQ(doc.GetJobTags(), TagsJobfileLifecycle({"same path"}));

    // Taken after the save to the same path and before the one elsewhere. The file must still
    // equal this at the end, which separates the effect of the two saves.
    const QByteArray saved = FileBytesJobfileLifecycle(path);
    doc.SetJobTags(TagsJobfileLifecycle({"copy"}));
    const QString other = Path("Other.qwf");
    {
        ModalAnswer answer(other);
        ASSERT_TRUE(doc.SaveDocumentAs());
    }
    EXPECT_EQ(doc.GetPathName(), other);
    EXPECT_FALSE(doc.IsModified());
    // Save As goes by way of a temporary file when the target is another path; none may be left
    // once it is done.
    EXPECT_TRUE(TempFilesJobfileLifecycle(m_folder).isEmpty());
    ASSERT_TRUE(doc.CloseDocument());
    EXPECT_EQ(FileBytesJobfileLifecycle(path), saved) << "Save As never writes the file it came from";
    // The file differs from its first content because of the save to its own path. Without this
    // check, the comparison above could also pass if that save had written nothing.
    EXPECT_NE(FileBytesJobfileLifecycle(path), before);
    ASSERT_TRUE(doc.OpenDocument(other, OpenToWork));
    EXPECT_EQ(doc.GetJobTags(), TagsJobfileLifecycle({"copy"}));
    ASSERT_TRUE(doc.CloseDocument());
    ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
    EXPECT_EQ(doc.GetJobTags(), TagsJobfileLifecycle({"same path"}));
}

TEST_F(JobFileLifecycle, SaveACopyHoldsTheUnsavedTablesAndLeavesTheJobAsItWas)
{
    const QString path = SavedJob("Source.qwf", "saved");
    // Sixteen characters 5000 times make 80,000 bytes, a stream much larger than the tags beside
    // it.
    const QByteArray profile = QByteArray("changed profile ").repeated(5000);
    // Reads the profile the document holds now, whether changed or loaded. When there is none the
    // result is empty, which can't equal the profile and so fails the comparison.
    const auto profileOf = [](CTheDocument& doc) {
        ComPtr<IStream> out;
        EXPECT_TRUE(SUCCEEDED(CreateMemoryStream(QByteArray(), out.ReleaseAndGetAddressOf())));
        return doc.Impl()->GetColorProfileData(out.Get(), -2) ? MemoryStreamBytes(out.Get()) : QByteArray();
    };
    CTheDocument doc(kJobFileJobfileLifecycle);
    ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
    doc.SetJobTags(TagsJobfileLifecycle({"in memory"}));
    ComPtr<IStream> source;
    ASSERT_TRUE(SUCCEEDED(CreateMemoryStream(profile, source.ReleaseAndGetAddressOf())));
    doc.Impl()->SetColorProfileData(source.Get(), -2);
    const QString copy = Path("Copy.qwf");
    ASSERT_TRUE(doc.SaveCopyAs(copy));
    // A copy isn't a save: the job stays modified and keeps its own path, unlike after Save As.
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.GetPathName(), path);
    // Writing the copy must leave the changed profile readable from the open job.
    EXPECT_EQ(profileOf(doc), profile);
    // Closed without a save, so the tag "in memory" may exist in the copy alone; the source file
    // is checked for "saved" further down.
    ASSERT_TRUE(doc.CloseDocument());
    ASSERT_TRUE(doc.OpenDocument(copy, OpenToWork));
    EXPECT_EQ(doc.GetJobTags(), TagsJobfileLifecycle({"in memory"}));
    EXPECT_EQ(profileOf(doc), profile);
    ASSERT_TRUE(doc.CloseDocument());
    ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
    EXPECT_EQ(doc.GetJobTags(), TagsJobfileLifecycle({"saved"}));

    // The job still saves the profile it changed, after a copy went elsewhere.
    ASSERT_TRUE(SUCCEEDED(CreateMemoryStream(profile, source.ReleaseAndGetAddressOf())));
    // The profile is set from a new stream, which starts at its beginning, whereas the earlier one
    // has already been handed over.
    doc.Impl()->SetColorProfileData(source.Get(), -2);
    // Order matters here: the copy is written first, and the save after it must still find the
    // profile waiting. If the copy used up the pending change, the reopened job would lack it.
    ASSERT_TRUE(doc.SaveCopyAs(copy));
    ASSERT_TRUE(doc.SaveDocument());
    ASSERT_TRUE(doc.CloseDocument());
    ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
    EXPECT_EQ(profileOf(doc), profile);
}

TEST_F(JobFileLifecycle, CompactClosesTheJobAndKeepsItsContent)
{
    const QString path = SavedJob("Compact.qwf", "kept");
    CTheDocument doc(kJobFileJobfileLifecycle);
    ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
    // Compacting ends with the job closed, so a caller that wants to go on working has to open it
    // again, as done below.
    ASSERT_TRUE(doc.CompactDocument());
    EXPECT_FALSE(doc.IsOpen());
    // No file with the job's name and .cmp may stay beside it after a successful compacting.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".cmp")));
    ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
    EXPECT_EQ(doc.GetJobTags(), TagsJobfileLifecycle({"kept"}));
}

TEST_F(JobFileLifecycle, DeleteClosesAndRemovesTheFile)
{
    const QString path = SavedJob("Delete.qwf", "gone");
    CTheDocument doc(kJobFileJobfileLifecycle);
    ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
    // The job is changed first so that there would be a reason to ask about saving; the empty
    // message log shows that deletion asks nothing.
    doc.SetJobTags(TagsJobfileLifecycle({"changed"}));
    MessageLog log;
    ASSERT_TRUE(doc.DeleteDocument());
    EXPECT_TRUE(log.Texts().isEmpty());
    EXPECT_FALSE(doc.IsOpen());
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(JobFileLifecycle, SaveModifiedAsksAndFollowsTheAnswer)
{
    // The result tells the caller whether it may go on, which is not the same as whether the job
    // was saved: No returns true with the file unchanged, and just Cancel returns false.
    struct Case {
        const char* name;
        int answer;
        bool result;
        bool saved;
    };
    const Case cases[] = {
        {"Yes saves", IDYES, true, true},
        {"No goes on without saving", IDNO, true, false},
        {"Cancel stops", IDCANCEL, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = SavedJob("Prompt.qwf", "saved");
        CTheDocument doc(kJobFileJobfileLifecycle);
        ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
        {
            // The unchanged job is tried first, in a block of its own, so this log is gone before
            // the one that holds the answer takes over.
            MessageLog quiet;
            EXPECT_TRUE(doc.SaveModified());
            EXPECT_TRUE(quiet.Texts().isEmpty()) << "an unchanged job asks nothing";
        }
        doc.SetJobTags(TagsJobfileLifecycle({"changed"}));
        MessageLog log({c.answer});
        EXPECT_EQ(doc.SaveModified(), c.result);
        ASSERT_EQ(log.Texts(), QStringList{QStringLiteral("Job file has not been saved. Save it now?")});
        // After No and Cancel alike the job stays modified, so the change is still there for a
        // later save.
        EXPECT_EQ(doc.IsModified(), !c.saved);
        // Closing drops what wasn't saved, so the reopened tags show "changed" for Yes and "saved"
        // for the other two. The next round writes the same file name again.
        ASSERT_TRUE(doc.CloseDocument());
        ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
        EXPECT_EQ(doc.GetJobTags(), c.saved ? TagsJobfileLifecycle({"changed"}) : TagsJobfileLifecycle({"saved"}));
    }
}

TEST_F(JobFileLifecycle, FileHeldByAnotherProcessIsRefusedAsInUse)
{
    const QString path = SavedJob("Busy.qwf", "busy");
    // Two pipes order the two processes: the child says through the first when it holds the file,
    // and waits on the second until the parent has tried to open it.
    int ready[2];
    int release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ComPtr<IStorage> held;
        // Opened for writing while denying others the right to write, which is what makes the file
        // count as in use. The storage stays held as long as the child lives.
        const HRESULT hr = StgOpenStorage(path, nullptr, STGM_TRANSACTED | STGM_SHARE_DENY_WRITE | STGM_READWRITE,
                                          nullptr, 0, held.ReleaseAndGetAddressOf());
        const char result = SUCCEEDED(hr) ? 'y' : 'n';
        (void)!write(ready[1], &result, 1);
        char ignored;
        (void)!read(release[0], &ignored, 1);
        // Leaves without running the exit handlers and the rest of the test program that the fork
        // copied.
        _exit(0);
    }
    char result = 0;
    // Waits for the child's report. Without this the parent could open the file before the child
    // had it, and the refusal would depend on timing.
    ASSERT_EQ(read(ready[0], &result, 1), 1);
    ASSERT_EQ(result, 'y');

    CTheDocument doc(kJobFileJobfileLifecycle);
    try {
        doc.OpenDocument(path, OpenToWork);
        // A file in use is refused by an exception and not by a false return, so reaching this
        // line at all is a failure.
        ADD_FAILURE() << "opened a file in use";
    } catch (const CMyException& e) {
        EXPECT_EQ(e.Error(), STG_E_LOCKVIOLATION);
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot open file as it is in use."));
    }
    EXPECT_FALSE(doc.IsOpen());
    (void)!write(release[1], "x", 1);
    int status = 0;
    // The child's hold ends with its process, so the parent waits for that before it opens the
    // file again.
    waitpid(child, &status, 0);
    ASSERT_TRUE(doc.OpenDocument(path, OpenToWork)) << "free again once the other process let go";
}

TEST_F(JobFileLifecycle, ReadOnlyJobOpensReadOnlyAndSaveWritesNothing)
{
    const QString path = SavedJob("ReadOnly.qwf", "fixed");
    const QByteArray before = FileBytesJobfileLifecycle(path);
    {
        // Asked for read-only.
        CTheDocument doc(kJobFileJobfileLifecycle);
        ASSERT_TRUE(doc.OpenDocument(path, OpenReadOnly));
        EXPECT_TRUE(doc.IsReadOnly());
        doc.SetJobTags(TagsJobfileLifecycle({"changed"}));
        // Saving a job opened read-only returns true although nothing is written; the unchanged
        // bytes below are what show it. A caller can't take true as proof that the change reached
        // the file.
        EXPECT_TRUE(doc.SaveDocument());
        ASSERT_TRUE(doc.CloseDocument());
        EXPECT_EQ(FileBytesJobfileLifecycle(path), before);
    }
    // A file its user may not write: run as a user without write access to it.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // The child may run as another user, who must be able to pass through the folder and the root
    // above it to reach the file. Otherwise opening would fail for the wrong reason.
    QFile::setPermissions(m_folder, QFile::permissions(m_folder) | QFile::ExeOther | QFile::ReadOther);
    QFile::setPermissions(testenv::Root(), QFile::permissions(testenv::Root()) | QFile::ExeOther);
    // Giving up root can't be undone, so it happens in a child and the test process keeps its
    // rights.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Root could write in spite of the file's mode, so the child drops to 65534. The group
        // goes first, because after setuid the process no longer has the right to change it.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(10);
        CTheDocument doc(kJobFileJobfileLifecycle);
        // A failure inside the child can't be reported through the parent's checks, so each step
        // has its own exit code: 12, for example, means the job opened but wasn't read-only.
        int code = 0;
        try {
            if (!doc.OpenDocument(path, OpenToWork))
                code = 11;
            else if (!doc.IsReadOnly())
                code = 12;
            else if (doc.GetJobTags() != TagsJobfileLifecycle({"fixed"}))
                code = 13;
            else {
                doc.SetJobTags(TagsJobfileLifecycle({"changed"}));
                if (!doc.SaveDocument())
                    code = 14;
            }
        } catch (...) {
            code = 15;
        }
        _exit(code);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // The exit code means something just when the child ended by itself; a crash is caught here
    // first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(FileBytesJobfileLifecycle(path), before);
}

TEST_F(JobFileLifecycle, MissingWorkspaceOpensWithTheDefaultAndSaysSo)
{
    // The workspaces are shared by the process, so the list and its Enabled flag have to be
    // restored at the end or later tests would be asked to choose one.
    CWorkspaces& workspaces = CWorkspaces::Get();
    Workspace school;
    school.code = QStringLiteral("SCHOOL");
    school.description = QStringLiteral("Schools");
    workspaces.Add(school);
    workspaces.Enabled = true;
    const QString path = Path("Workspace.qwf");
    {
        CTheDocument doc(kJobFileJobfileLifecycle);
        // With workspaces enabled, NewDocument shows a dialog. The function picks the row before
        // accepting, and accepts even if no grid is found, so the test goes on to fail at a check
        // instead of hanging.
        ModalAnswer choose(QString(), [](QDialog* dialog) {
            // The first workspace's row (row 0 is the header).
            auto* select = dialog->findChild<CGridCtrl*>();
            if (select) {
                select->SetFocusRow(1);
                select->SetFocusCell(1, 1);
            }
            dialog->accept();
        });
        ASSERT_TRUE(doc.NewDocument(path, 0, JobAttributes(), false));
        EXPECT_EQ(choose.Answered(), 1);
        EXPECT_EQ(doc.GetAttributeText1(), QStringLiteral("SCHOOL"));
        ASSERT_TRUE(doc.SaveDocument());
    }
    {
        CTheDocument doc(kJobFileJobfileLifecycle);
        // The same file is opened once while the workspace exists and must give no message. That
        // ties the message further down to the cleared list.
        MessageLog log;
        ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
        EXPECT_TRUE(log.Texts().isEmpty()) << "the workspace exists";
    }
    // Removes the workspace but leaves the feature enabled, so the code stored in the job now
    // points at nothing.
    workspaces.Clear();
    CTheDocument doc(kJobFileJobfileLifecycle);
    MessageLog log;
    ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
    ASSERT_EQ(log.Texts(), QStringList{QStringLiteral(
                               "Job file uses a missing workspace with code SCHOOL. Default workspace has been set for now.")});
    // The default is used for now, but the code in the job isn't overwritten, so the job finds its
    // workspace again once that is back.
    EXPECT_EQ(doc.GetAttributeText1(), QStringLiteral("SCHOOL")) << "the job keeps its code";
    workspaces.Enabled = false;
}

TEST_F(JobFileLifecycle, CancelledWorkspaceChoiceMakesNoJob)
{
    Workspace school;
    school.code = QStringLiteral("SCHOOL");
    CWorkspaces::Get().Add(school);
    CWorkspaces::Get().Enabled = true;
    CTheDocument doc(kJobFileJobfileLifecycle);
    ModalAnswer cancel{QString()};
    // A cancelled choice comes back as false, with no job open and no file made under the given
    // name.
    EXPECT_FALSE(doc.NewDocument(Path("None.qwf"), 0, JobAttributes(), false));
    EXPECT_FALSE(doc.IsOpen());
    EXPECT_FALSE(QFile::exists(Path("None.qwf")));
    CWorkspaces::Get().Enabled = false;
}

TEST_F(JobFileLifecycle, OpenChoosesTheJobFileBackEndByThePath)
{
    const QString path = SavedJob("Chosen.qwf", "chosen");
    struct Case {
        const char* name;
        int startType;
    };
    // Started with no back end or with the right one, the document must end up in the same state,
    // so what decides is the path and not the type it was made with.
    for (const Case& c : {Case{"from no back end", 0}, Case{"from a job file", kJobFileJobfileLifecycle}}) {
        SCOPED_TRACE(c.name);
        CTheDocument doc(c.startType);
        ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
        EXPECT_EQ(doc.GetBackEndType(), kJobFileJobfileLifecycle);
        EXPECT_EQ(doc.GetJobTags(), TagsJobfileLifecycle({"chosen"}));
        EXPECT_FALSE(doc.OpenJob(QVariant(7), false)) << "a job file opens no job by row id";
        ASSERT_TRUE(doc.CloseDocument());
        EXPECT_TRUE(doc.HasBackEnd()) << "Close leaves the back end in place, closed";
        EXPECT_FALSE(doc.IsOpen());
    }
    // "sql:" in lower case is a job-file path.
    CTheDocument doc(0);
    // The prefix in lower case is taken as part of a file name, and as no such file exists,
    // opening throws. The next check shows that the back end was chosen before the failure and
    // stays.
    EXPECT_THROW(doc.OpenDocument(QStringLiteral("sql:missing"), OpenToWork), CMyException);
    EXPECT_EQ(doc.GetBackEndType(), kJobFileJobfileLifecycle);
}

TEST_F(JobFileLifecycle, SaveOfAnUnchangedJobWritesNothing)
{
    const QString path = SavedJob("Unchanged.qwf", "kept");
    CTheDocument doc(kJobFileJobfileLifecycle);
    ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
    // Content and times are taken with the job already open, right before the save, so that a
    // difference can come from nothing but the save.
    const QByteArray before = FileBytesJobfileLifecycle(path);
    const FileState state = StateOfJobfileLifecycle(path);
    ASSERT_FALSE(doc.IsModified());
    EXPECT_TRUE(doc.SaveDocument());
    EXPECT_EQ(FileBytesJobfileLifecycle(path), before);
    const FileState after = StateOfJobfileLifecycle(path);
    // The bytes alone wouldn't show a rewrite with the same content; the time of modification,
    // compared down to nanoseconds, does.
    EXPECT_EQ(after.modified.tv_sec, state.modified.tv_sec);
    EXPECT_EQ(after.modified.tv_nsec, state.modified.tv_nsec) << "the file was written";

    // A change is saved as before.
    doc.SetJobTags(TagsJobfileLifecycle({"changed"}));
    EXPECT_TRUE(doc.SaveDocument());
    ASSERT_TRUE(doc.CloseDocument());
    EXPECT_NE(FileBytesJobfileLifecycle(path), before);
    ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
    EXPECT_EQ(doc.GetJobTags(), TagsJobfileLifecycle({"changed"}));
}

TEST_F(JobFileLifecycle, ChangesThatLeaveTheJobUnmodifiedAreSavedToo)
{
    // One change that has to reach the file although IsModified stays false after it. The three
    // steps run on different documents or openings: prepare before the first save, change after
    // opening, check after opening once more.
    struct Case {
        const char* name;
        // Runs before the job is first saved; may remember an id for the other two.
        std::function<void(CTheDocument&, CObjectID&)> prepare;
        std::function<void(CTheDocument&, const CObjectID&)> change;
        std::function<void(CTheDocument&, const CObjectID&)> check;
    };
    // Finds a set by name, since a created set's id isn't passed on to the check. Gives an empty
    // id when no set has the name.
    const auto setNamed = [](CTheDocument& d, const QString& name) {
        for (const CObjectID& set : d.GetFamilySets())
            if (d.GetFamilySetName(set) == name)
                return set;
        return CObjectID();
    };
    const Case cases[] = {
        {"monitor mismatched on", [](CTheDocument& d, CObjectID&) { d.SetMonitorMismatched(false); },
         [](CTheDocument& d, const CObjectID&) { d.SetMonitorMismatched(true); },
         [](CTheDocument& d, const CObjectID&) { EXPECT_TRUE(d.GetMonitorMismatched()); }},
        {"monitor mismatched off", [](CTheDocument& d, CObjectID&) { d.SetMonitorMismatched(true); },
         [](CTheDocument& d, const CObjectID&) { d.SetMonitorMismatched(false); },
         [](CTheDocument& d, const CObjectID&) { EXPECT_FALSE(d.GetMonitorMismatched()); }},
        {"family set created", [](CTheDocument&, CObjectID&) {},
         [](CTheDocument& d, const CObjectID&) { d.CreateFamilySet(QStringLiteral("Twins"), QStringLiteral("TWINS001")); },
         [&](CTheDocument& d, const CObjectID&) {
             const CObjectID set = setNamed(d, QStringLiteral("Twins"));
             // An empty id means the set didn't reach the file. The ASSERT leaves just this
             // function, which also avoids asking for the key of a set that isn't there.
             ASSERT_FALSE(set.IsEmpty());
             EXPECT_EQ(d.GetFamilySetKey(set), QStringLiteral("TWINS001"));
         }},
        {"family set added", [](CTheDocument&, CObjectID&) {},
         [](CTheDocument& d, const CObjectID&) {
             CFamilySetRecord set;
             // The record brings its own id, and the check expects that very id after reopening,
             // not one newly made.
             set.id = QStringLiteral("COUSINSETID0000000000A");
             set.FamilySetKey = QStringLiteral("COUSIN01");
             set.Name = QStringLiteral("Cousins");
             d.AddFamilySet(set);
         },
         [&](CTheDocument& d, const CObjectID&) {
             EXPECT_EQ(setNamed(d, QStringLiteral("Cousins")), CObjectID(QStringLiteral("COUSINSETID0000000000A")));
         }},
        {"family set renamed",
         [](CTheDocument& d, CObjectID& id) { id = d.CreateFamilySet(QStringLiteral("Old"), QString()); },
         [](CTheDocument& d, const CObjectID& id) { d.SetFamilySetName(id, QStringLiteral("New")); },
         [](CTheDocument& d, const CObjectID& id) { EXPECT_EQ(d.GetFamilySetName(id), QStringLiteral("New")); }},
        {"family set deleted",
         [](CTheDocument& d, CObjectID& id) { id = d.CreateFamilySet(QStringLiteral("Gone"), QString()); },
         [](CTheDocument& d, const CObjectID& id) { d.DeleteFamilySet(id); },
         [](CTheDocument& d, const CObjectID& id) { EXPECT_FALSE(d.GetFamilySets().contains(id)); }},
        {"image paths cleared",
         [](CTheDocument& d, CObjectID& id) {
             zorImage::RegisterEngineClasses();
             QImage picture(8, 6, QImage::Format_RGB32);
             picture.fill(Qt::darkCyan);
             CImageSource source;
             source.bitmap = BitmapFromQImage(picture);
             // The stored path has folders in front of the name. After clearing, just IMG_0001.JPG
             // may be left of it.
             source.file = QStringLiteral("/photos/day one/IMG_0001.JPG");
             source.flags = CImageSource::Linked;
             id = d.InsertImage(-2, source, -1);
         },
         [](CTheDocument& d, const CObjectID&) { d.ClearImagePaths(); },
         [](CTheDocument& d, const CObjectID& id) { EXPECT_EQ(d.GetImageFile(id), QStringLiteral("IMG_0001.JPG")); }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The running number gives each case a file of its own, from Unmodified0.qwf to
        // Unmodified6.qwf, so no case opens what another wrote.
        const QString path = Path(qPrintable(QStringLiteral("Unmodified%1.qwf").arg(n++)));
        // Declared outside the block because it outlives the first document: the id noted before
        // the first save must still name the same thing in the reopened job.
        CObjectID id;
        {
            CTheDocument doc(kJobFileJobfileLifecycle);
            ASSERT_TRUE(doc.NewDocument(path, 0, JobAttributes(), false));
            c.prepare(doc, id);
            ASSERT_TRUE(doc.SaveDocument());
            ASSERT_TRUE(doc.CloseDocument());
        }
        CTheDocument doc(kJobFileJobfileLifecycle);
        ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
        c.change(doc, id);
        EXPECT_FALSE(doc.IsModified()) << "the change does not make the job modified";
        // If saving looked at IsModified alone, it would skip the write here and the check after
        // reopening would fail.
        ASSERT_TRUE(doc.SaveDocument());
        ASSERT_TRUE(doc.CloseDocument());
        ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
        c.check(doc, id);
        // Once written, the next save of the unchanged job leaves the file alone again.
        const QByteArray saved = FileBytesJobfileLifecycle(path);
        // The need to write must not stick: a second save with no new change has to leave the
        // bytes as they are.
        ASSERT_TRUE(doc.SaveDocument());
        EXPECT_EQ(FileBytesJobfileLifecycle(path), saved);
        ASSERT_TRUE(doc.CloseDocument());
    }
}

TEST_F(JobFileLifecycle, SavedFilesKeepTheModeAndGroupOfTheFileTheyReplace)
{
    // A fixed mask makes the mode of new files predictable: 0666 without the bits of 022 is 0644,
    // the value expected for the targets that don't exist yet.
    const ScopedUmask mask(022);
    const gid_t group = OtherGroup();
    struct Case {
        const char* name;
        // The file that is there before (none: the target is new).
        unsigned targetMode;
        bool targetOtherGroup;
        // The ways of writing that put a new file in the place of an old one, or make one where
        // there was none.
        enum { SaveAsTitled, SaveAsUntitled, Compact, SaveCopy } how;
        unsigned expectedMode;
    };
    const Case cases[] = {
        {"Save As over a shared file", 0664, true, Case::SaveAsTitled, 0664},
        {"Save As of an untitled job over a shared file", 0660, true, Case::SaveAsUntitled, 0660},
        {"Save As of an untitled job to a new name", 0, false, Case::SaveAsUntitled, 0644},
        {"Save As to a new name", 0, false, Case::SaveAsTitled, 0644},
        {"Close and compact", 0660, true, Case::Compact, 0660},
        {"a copy over a file", 0640, true, Case::SaveCopy, 0640},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = SavedJob(qPrintable(QStringLiteral("Source%1.qwf").arg(n)), "source");
        // Compacting replaces the job's own file, so there source and target are the same; the
        // other ways write to a second path.
        const QString target = c.how == Case::Compact ? source : Path(qPrintable(QStringLiteral("Target%1.qwf").arg(n)));
        ++n;
        if (c.targetMode) {
            if (c.how != Case::Compact) {
                ASSERT_TRUE(WriteFileJobfileLifecycle(target));
            }
            // The mode is set afterwards and not at creation, because the mask of 022 would take
            // away the group's write bit: 0664 would come out as 0644.
            ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), c.targetMode), 0);
            if (c.targetOtherGroup) {
                // A user id of -1 leaves the owner as it is and changes the group alone, which
                // also works without root when the user belongs to that group.
                ASSERT_EQ(::chown(QFile::encodeName(target).constData(), uid_t(-1), group), 0);
            }
        }
        CTheDocument doc(kJobFileJobfileLifecycle);
        // The untitled job has no file of its own, so its mode can't come from a source: it must
        // come from the replaced target or, for a new name, from the mask.
        if (c.how == Case::SaveAsUntitled) {
            ASSERT_TRUE(doc.NewDocument(QString(), 0, JobAttributes(), false));
        } else {
            ASSERT_TRUE(doc.OpenDocument(source, OpenToWork));
        }
        doc.SetJobTags(TagsJobfileLifecycle({"written"}));
        switch (c.how) {
        case Case::SaveAsTitled:
        case Case::SaveAsUntitled: {
            ModalAnswer answer(target);
            ASSERT_TRUE(doc.SaveDocumentAs());
            ASSERT_TRUE(doc.CloseDocument());
            break;
        }
        case Case::Compact:
            // Saved before compacting so that the new tag is in the file when its content is
            // checked below.
            ASSERT_TRUE(doc.SaveDocument());
            ASSERT_TRUE(doc.CompactDocument());
            break;
        case Case::SaveCopy:
            ASSERT_TRUE(doc.SaveCopyAs(target));
            // A copy leaves the document on its source, so that is closed here before the target
            // is opened for the check.
            ASSERT_TRUE(doc.CloseDocument());
            break;
        }
        // Read before the target is opened again, so the result is that of the write alone.
        const FileState state = StateOfJobfileLifecycle(target);
        EXPECT_EQ(state.mode, c.expectedMode) << std::oct << state.mode;
        if (c.targetOtherGroup) {
            // Checked just where the file was given another group; for a new file no group is laid
            // down.
            EXPECT_EQ(state.group, unsigned(group));
        }
        // The right mode on the old content would prove nothing, so the file is also opened and
        // must hold the new tag.
        ASSERT_TRUE(doc.OpenDocument(target, OpenToWork));
        EXPECT_EQ(doc.GetJobTags(), TagsJobfileLifecycle({"written"}));
        ASSERT_TRUE(doc.CloseDocument());
    }
}

TEST_F(JobFileLifecycle, SaveAsToANameThatDiffersOnlyInCaseIsAnotherFile)
{
    const QString shared = SavedJob("shared.qwf", "shared");
    const QByteArray before = FileBytesJobfileLifecycle(shared);
    CTheDocument doc(kJobFileJobfileLifecycle);
    ASSERT_TRUE(doc.OpenDocument(shared, OpenToWork));
    doc.SetJobTags(TagsJobfileLifecycle({"upper"}));
    const QString upper = Path("SHARED.qwf");
    {
        ModalAnswer answer(upper);
        ASSERT_TRUE(doc.SaveDocumentAs());
    }
    EXPECT_EQ(doc.GetPathName(), upper);
    ASSERT_TRUE(doc.CloseDocument());
    EXPECT_EQ(FileBytesJobfileLifecycle(shared), before) << "the other file was written";
    ASSERT_TRUE(doc.OpenDocument(upper, OpenToWork));
    EXPECT_EQ(doc.GetJobTags(), TagsJobfileLifecycle({"upper"}));
    ASSERT_TRUE(doc.CloseDocument());

    // The same file by another spelling of its path is still the same file.
    ASSERT_TRUE(doc.OpenDocument(shared, OpenToWork));
    doc.SetJobTags(TagsJobfileLifecycle({"same"}));
    {
        // The opposite case: the text of the path differs but it leads to the same file, so this
        // must work like a save in place and leave no temporary file.
        ModalAnswer answer(m_folder + QStringLiteral("/./shared.qwf"));
        ASSERT_TRUE(doc.SaveDocumentAs());
    }
    EXPECT_TRUE(TempFilesJobfileLifecycle(m_folder).isEmpty());
    ASSERT_TRUE(doc.CloseDocument());
    ASSERT_TRUE(doc.OpenDocument(shared, OpenToWork));
    EXPECT_EQ(doc.GetJobTags(), TagsJobfileLifecycle({"same"}));
}

TEST_F(JobFileLifecycle, OpenFailuresNameTheFileAndADamagedFileIsInvalid)
{
    const QString good = SavedJob("Good.qwf", "good");
    const QByteArray bytes = FileBytesJobfileLifecycle(good);
    // A file that can't be opened as a job and the message it must give. When missing is set the
    // file isn't made at all, and content isn't used.
    struct Case {
        const char* name;
        const char* file;
        QByteArray content;
        bool missing;
        QString message;
    };
    // Text, half a job file and an empty file all give this one message; a file that isn't there
    // is told apart and named.
    const QString invalid = QStringLiteral("Cannot open file as it is invalid.");
    const Case cases[] = {
        {"missing file", "Missing.qwf", QByteArray(), true,
         QStringLiteral("Cannot open file. Error: %1 could not be found.").arg(Path("Missing.qwf"))},
        {"text file", "Notes.qwf", QByteArray("not a job\n"), false, invalid},
        {"truncated job file", "Truncated.qwf", bytes.left(bytes.size() / 2), false, invalid},
        {"empty file", "Empty.qwf", QByteArray(""), false, invalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Path(c.file);
        if (!c.missing) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // The file object ends with this block, which flushes and closes it, so the content is
            // on disk before the job is opened.
            file.write(c.content);
        }
        QString opened;
        QString checked;
        CTheDocument doc(kJobFileJobfileLifecycle);
        try {
            doc.OpenDocument(path, OpenToWork);
            ADD_FAILURE() << "opened";
        } catch (const CMyException& e) {
            opened = e.Message();
        }
        // A separate try, so that the check runs on the same file even though opening has just
        // thrown, and both messages can be compared.
        try {
            CTheDocumentQWF::CheckJobFileOpens(path);
            ADD_FAILURE() << "checked as good";
        } catch (const CMyException& e) {
            checked = e.Message();
        }
        EXPECT_EQ(opened, c.message);
        EXPECT_EQ(checked, c.message) << "the check says what Open says";
        // A marker still in the text would mean the file name was never filled in.
        EXPECT_FALSE(opened.contains(QStringLiteral("%1")));
        EXPECT_FALSE(doc.IsOpen());
    }
    // A good file passes the check and is left as it was, free to be opened.
    CTheDocumentQWF::CheckJobFileOpens(good);
    // The check throws for a bad file, so getting here means it passed. It must neither write the
    // file nor keep hold of it, as the opening below needs it.
    EXPECT_EQ(FileBytesJobfileLifecycle(good), bytes);
    CTheDocument doc(kJobFileJobfileLifecycle);
    ASSERT_TRUE(doc.OpenDocument(good, OpenToWork));
    EXPECT_EQ(doc.GetJobTags(), TagsJobfileLifecycle({"good"}));
}

TEST_F(JobFileLifecycle, CompactOfAReadOnlyJobClosesItAsItIs)
{
    const QString path = SavedJob("Locked.qwf", "locked");
    const QByteArray before = FileBytesJobfileLifecycle(path);
    // Takes away this user's write access for the length of the test; Ok tells whether that
    // worked, and without it the job would open for writing.
    ReadOnlyForThisUser readOnly(path);
    ASSERT_TRUE(readOnly.Ok());
    CTheDocument doc(kJobFileJobfileLifecycle);
    ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
    ASSERT_TRUE(doc.IsReadOnly());
    MessageLog log;
    // There is nothing to write back, so compacting a read-only job just closes it and still
    // reports success, with no message and no .cmp file.
    EXPECT_TRUE(doc.CompactDocument());
    EXPECT_TRUE(log.Texts().isEmpty()) << log.Texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(doc.IsOpen());
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".cmp")));
    EXPECT_EQ(FileBytesJobfileLifecycle(path), before);
}

} // namespace

namespace {

// olefile's view of the file's allocation: "" when every sector the FAT marks used is reached
// from the header or the directory, else the checker's report.
std::string AllocationFaults(const QString& path)
{
    QProcess process;
    process.start(testenv::Python(), {QStringLiteral(ORVANTA_SOURCE_DIR "/tests/support/fatcheck.py"), path});
    // Waits up to two minutes. The wait also fails when Python couldn't be started, so that ends
    // in the same report.
    if (!process.waitForFinished(120000))
        return "the checker did not finish";
    // Both outputs are joined, so an error from Python itself shows in the test's failure as well
    // as the checker's own report.
    const std::string out = (process.readAllStandardOutput() + process.readAllStandardError()).toStdString();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 ? std::string() : out;
}

// Follows the ways a job file comes into being and is rewritten, and has each result checked from
// outside once the document is closed, when the file is complete on disk.
TEST_F(JobFileLifecycle, NewJobFilesHoldNoSectorThatNothingReaches)
{
    CTheDocument doc(kJobFileJobfileLifecycle);
    const QString named = Path("Named.qwf");
    ASSERT_TRUE(doc.NewDocument(named, 0, JobAttributes(), false));
    ASSERT_TRUE(doc.SaveDocument());
    ASSERT_TRUE(doc.CloseDocument());
    EXPECT_EQ(AllocationFaults(named), "") << "new and saved";

    // Two saves in one opening make the second replace what the first has just written, so sectors
    // given up on the way must be marked free or used again.
    ASSERT_TRUE(doc.OpenDocument(named, OpenToWork));
    doc.SetJobTags(TagsJobfileLifecycle({"second"}));
    ASSERT_TRUE(doc.SaveDocument());
    doc.SetJobTags(TagsJobfileLifecycle({"third"}));
    ASSERT_TRUE(doc.SaveDocument());
    ASSERT_TRUE(doc.CloseDocument());
    EXPECT_EQ(AllocationFaults(named), "") << "saved twice";

    // Untitled, then Save As.
    ASSERT_TRUE(doc.NewDocument(QString(), 0, JobAttributes(), false));
    const QString target = Path("SavedAs.qwf");
    {
        ModalAnswer answer(target);
        ASSERT_TRUE(doc.SaveDocument());
    }
    ASSERT_TRUE(doc.CloseDocument());
    EXPECT_EQ(AllocationFaults(target), "") << "saved as";
}
} // namespace
