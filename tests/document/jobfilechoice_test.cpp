// Choosing job files through the user interface: the filter, the choice offered, the remembered
// folder, several files sorted, and nothing chosen without a user interface.
#include "document/jobfilechoice.h"
#include "document/jobfileoptions.h"
#include "platform/ui/userinterface.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// The same two choices are wanted in two notations. The first joins labels and patterns with bars,
// splits patterns with semicolons, ends in a double bar and has two spaces before the bracket; the
// second is a list with one entry per choice and patterns split by a space.
TEST(JobFileDialogs, FilterOffersJobAndOfferFilesTogetherAndAllFiles)
{
    EXPECT_EQ(JobFileFilter(), QStringLiteral("Quorbis Tarq Job Files  (*.qwf;*.qwr)|*.qwf;*.qwr|All Files (*.*)|*.*||"));
    EXPECT_EQ(JobFileNameFilters(),
              (QStringList{QStringLiteral("Quorbis Tarq Job Files (*.qwf *.qwr)"), QStringLiteral("All Files (*.*)")}));
}

// Answers each file choice with the next list of paths (an empty list cancels) and records it.
class FileAnswers : public UserInterface {
public:
    explicit FileAnswers(std::vector<QStringList> answers) : m_answers(std::move(answers)), m_installed(this) {}
    QStringList ChooseFiles(const FileChoice& choice, QWidget*) override
    {
        // Recorded before the answer is looked up, so cancelled choices are counted in offered as
        // well.
        offered.push_back(choice);
        // Running out of answers acts like a cancel instead of reading past the end.
        if (m_next >= m_answers.size())
            return {};
        return m_answers[m_next++];
    }
    std::vector<FileChoice> offered;

private:
    std::vector<QStringList> m_answers;
    std::size_t m_next = 0;
    // Declared last, so it is built after the answers and destroyed before them; ChooseFiles reads
    // them as long as this object is installed.
    ScopedUserInterface m_installed;
};

TEST(JobFileChoice, ChosenFileFolderIsRememberedAndCancelRemembersNothing)
{
    const QString jobs = testenv::NewFolder(QStringLiteral("ChoiceJobs"));
    const QString other = testenv::NewFolder(QStringLiteral("ChoiceOther"));
    // The starting folder differs from the chosen file's, so the change to the remembered folder
    // can be seen.
    GetJobFileOptions().FilesPath = other + QLatin1Char('/');
    // Two answers: one file for the first choice, then an empty list that cancels the second.
    FileAnswers answers({{jobs + QStringLiteral("/Smith.qwf")}, {}});
    QString path;
    ASSERT_TRUE(ChooseJobFile(nullptr, QStringLiteral("Open job"), false, path));
    EXPECT_EQ(path, jobs + QStringLiteral("/Smith.qwf"));
    EXPECT_EQ(GetJobFileOptions().FilesPath, jobs + QLatin1Char('/'));
    EXPECT_FALSE(ChooseJobFile(nullptr, QStringLiteral("New job"), true, path));
    EXPECT_EQ(GetJobFileOptions().FilesPath, jobs + QLatin1Char('/')) << "Cancel remembers nothing";

    // Fatal on a wrong count, because both entries are indexed below.
    ASSERT_EQ(answers.offered.size(), 2u);
    const FileChoice& open = answers.offered[0];
    EXPECT_EQ(open.mode, FileChoiceMode::Open);
    EXPECT_EQ(open.title, QStringLiteral("Open job"));
    EXPECT_EQ(open.folder, other + QLatin1Char('/'));
    EXPECT_EQ(open.nameFilters, JobFileNameFilters());
    EXPECT_EQ(open.defaultSuffix, QStringLiteral("qwf"));
    EXPECT_TRUE(open.flags & FileChoiceNoOverwriteQuestion);
    const FileChoice& save = answers.offered[1];
    EXPECT_EQ(save.mode, FileChoiceMode::Save);
    // The second choice starts where the first one ended, which shows that the remembered folder
    // is used and not just stored.
    EXPECT_EQ(save.folder, jobs + QLatin1Char('/'));
    EXPECT_FALSE(save.flags & FileChoiceNoOverwriteQuestion) << "a save asks before it overwrites";
}

TEST(JobFileChoice, SeveralFilesComeSortedAndTheirFolderIsRemembered)
{
    const QString folder = testenv::NewFolder(QStringLiteral("ChoiceMerge"));
    GetJobFileOptions().FilesPath.clear();
    // One answer with two files, handed over as b before a, so the order checked below has to come
    // from ChooseJobFiles.
    FileAnswers answers({{folder + QStringLiteral("/b.qwf"), folder + QStringLiteral("/a.qwf")}});
    QStringList paths;
    ASSERT_TRUE(ChooseJobFiles(nullptr, QStringLiteral("Merge"), paths));
    EXPECT_EQ(paths, (QStringList{folder + QStringLiteral("/a.qwf"), folder + QStringLiteral("/b.qwf")}));
    EXPECT_EQ(GetJobFileOptions().FilesPath, folder + QLatin1Char('/'));
    ASSERT_EQ(answers.offered.size(), 1u);
    EXPECT_EQ(answers.offered[0].mode, FileChoiceMode::OpenMany);
}

TEST(JobFileChoice, WithoutAUserInterfaceNothingIsChosen)
{
    ASSERT_EQ(SetUserInterface(nullptr), nullptr);
    // A marker value, to show that a choice that fails leaves the caller's path alone.
    QString path = QStringLiteral("kept");
    EXPECT_FALSE(ChooseJobFile(nullptr, QStringLiteral("Open job"), false, path));
    EXPECT_EQ(path, QStringLiteral("kept"));
    QStringList paths;
    EXPECT_FALSE(ChooseJobFiles(nullptr, QStringLiteral("Merge"), paths));
    EXPECT_TRUE(paths.isEmpty());
}

} // namespace
