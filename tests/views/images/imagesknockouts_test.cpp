// The images view's knockout and refresh commands over a job file whose images are kept in the
// job (no file the service could read, so every image sent is recorded as unreadable at once and
// no service is reached): the re-knockout question, the default kind, renamed refresh and a
// read-only job.
#include "document/knockoutprovider.h"
#include "tests/views/images/imagesjob.h"
#include "views/images/imagecommandids.h"
#include "zorimage/engine.h"

#include <QAction>
#include <QImage>
#include <gtest/gtest.h>
#include <ostream>

namespace {

using imagestest::OpenJob;
using jobfiletest::MessageLog;

// The tests select cells 0 to 3, which are images 1 to 4, so a smaller count would leave some of
// them selecting cells that have no image.
constexpr int kKnockoutCount = 4;
const QString kUnreadable = QStringLiteral("Could not read image file");

class ImagesKnockouts : public ::testing::Test {
protected:
    // Runs before the first test of a suite; the parameterised suite inherits it, so its tests
    // find the engine classes registered too.
    static void SetUpTestSuite() { zorImage::RegisterEngineClasses(); }
};

// The image gets a finished cut-out, as a retrieve would leave it.
void GiveCutOut(OpenJob& job, int n)
{
    // The provider is taken through both stages, requested and then done, so the image ends with a
    // cut-out file and an alpha version.
    const KnockoutProviderPtr provider = job.doc.GetKnockoutProvider();
    provider->SetRequested(job.Image(n), QStringLiteral("K%1").arg(n), false, QDateTime::currentDateTimeUtc(), QStringLiteral("lab"));
    const QString cut = testenv::NewFolder(QStringLiteral("cut")) + QStringLiteral("/cut%1.png").arg(n);
    QImage picture(48, 36, QImage::Format_ARGB32);
    picture.fill(qRgba(0, 200, 0, 100));
    ASSERT_TRUE(picture.save(cut, "PNG"));
    provider->SetDone(job.Image(n), cut);
    // A failed assertion here ends this helper, not the test that called it.
    ASSERT_TRUE(job.doc.HasImageAlpha(job.Image(n)));
}

void SelectKnockoutCells(CImagesView& view, std::initializer_list<int> indexes)
{
    // The first cell replaces the earlier selection and the others are added to it: {2, 3} after
    // {0, 1} leaves just cells 2 and 3 selected.
    bool first = true;
    for (int index : indexes) {
        if (first)
            view.List()->SetCurSel(COwnerCellCtl::CellRef::Index(index), true);
        else
            view.List()->SetSelected(COwnerCellCtl::CellRef::Index(index), true);
        first = false;
    }
}

// The images a run sent: their state is "failed" with the unreadable-file text.
QList<int> SentImages(OpenJob& job)
{
    // Image numbers start at 1 and cells at 0, so the result is compared with image numbers: cell
    // 2 is image 3.
    QList<int> sent;
    for (int n = 1; n <= kKnockoutCount; ++n) {
        QString message;
        // State 3 is checked together with the text, so an image that failed for some other reason
        // does not count as sent.
        if (job.doc.GetImageKnockoutState(job.Image(n), message) == 3 && message == kUnreadable)
            sent << n;
    }
    return sent;
}

struct ReknockoutCase {
    const char* name;
    int answer;
    QList<int> sent;
};

// GoogleTest finds this by the argument's type and prints the case's name in its messages instead
// of the raw bytes.
void PrintTo(const ReknockoutCase& c, std::ostream* os) { *os << c.name; }

class ImagesReknockout : public ImagesKnockouts, public ::testing::WithParamInterface<ReknockoutCase> {};

TEST_P(ImagesReknockout, TheQuestionIsAskedOnceAtTheFirstKnockedOutImage)
{
    const ReknockoutCase& c = GetParam();
    OpenJob job(kKnockoutCount);
    GiveCutOut(job, 2);
    SelectKnockoutCells(*job.view, {0, 1, 2});
    // The log holds the answer to the question, so it has to exist before the command runs.
    MessageLog log({c.answer});
    job.view->OnCommand(ImagesCmd::Knockout);
    ASSERT_EQ(log.Texts().size(), 1);
    EXPECT_EQ(log.Texts()[0], QStringLiteral("Some images have already been knocked out.\n\nDo you want to re-knockout those?"));
    // Image 2 alone has a cut-out. Yes sends 1, 2 and 3; No skips 2 and sends 1 and 3; Cancel
    // sends nothing, not even the images without a cut-out.
    EXPECT_EQ(SentImages(job), c.sent);
    EXPECT_TRUE(job.doc.HasImageAlpha(job.Image(2))) << "the earlier cut-out stays";
}

INSTANTIATE_TEST_SUITE_P(Answers, ImagesReknockout,
                         ::testing::Values(ReknockoutCase{"Yes", IDYES, {1, 2, 3}}, ReknockoutCase{"No", IDNO, {1, 3}},
                                           ReknockoutCase{"Cancel", IDCANCEL, {}}),
                         [](const ::testing::TestParamInfo<ReknockoutCase>& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(ImagesKnockouts, OnlyKnockedOutImagesAndNoSendNothingAndAskNothingElse)
{
    OpenJob job(kKnockoutCount);
    GiveCutOut(job, 1);
    GiveCutOut(job, 2);
    SelectKnockoutCells(*job.view, {0, 1});
    MessageLog log({IDNO});
    job.view->OnCommand(ImagesCmd::KnockoutSetDefault);
    EXPECT_EQ(log.Texts().size(), 1);
    EXPECT_TRUE(SentImages(job).isEmpty());
    QString message;
    // State 2 is the finished cut-out: answering No has not turned it into a new request.
    EXPECT_EQ(job.doc.GetImageKnockoutState(job.Image(1), message), 2);

    // Without any cut-out nothing is asked.
    SelectKnockoutCells(*job.view, {2, 3});
    job.view->OnCommand(ImagesCmd::Knockout);
    // The log counts from its start, so a total still at 1 means that this second run asked
    // nothing.
    EXPECT_EQ(log.Texts().size(), 1);
    EXPECT_EQ(SentImages(job), (QList<int>{3, 4}));
}

TEST_F(ImagesKnockouts, TheDefaultKindIsStoredWithoutLookingForACutOut)
{
    OpenJob job(kKnockoutCount);
    SelectKnockoutCells(*job.view, {0, 3});
    job.view->OnCommand(ImagesCmd::SetAlphaDefault);
    // Kind 2 is stored although no image here has a cut-out; image 2 was not selected and shows
    // that the command keeps to the selection.
    EXPECT_EQ(job.doc.GetImageDefaultKind(job.Image(1)), 2);
    EXPECT_EQ(job.doc.GetImageDefaultKind(job.Image(4)), 2);
    EXPECT_NE(job.doc.GetImageDefaultKind(job.Image(2)), 2);
    job.view->OnCommand(ImagesCmd::SetOriginalDefault);
    EXPECT_EQ(job.doc.GetImageDefaultKind(job.Image(1)), 1);
}

TEST_F(ImagesKnockouts, RenamedRefreshLeavesKnockedOutImagesAndSaysSoOnce)
{
    OpenJob job(kKnockoutCount);
    GiveCutOut(job, 1);
    GiveCutOut(job, 3);
    SelectKnockoutCells(*job.view, {0, 1, 2});
    MessageLog log;
    job.view->OnCommand(ImagesCmd::RenamedRefresh);
    EXPECT_EQ(log.Texts(), QStringList{"Some images could not be renamed refreshed as they have been knocked out."});
    // Cells 1 and 3 are images 2 and 4, neither of which was given a cut-out.
    SelectKnockoutCells(*job.view, {1, 3});
    job.view->OnCommand(ImagesCmd::RenamedRefresh);
    job.view->OnCommand(ImagesCmd::RefreshImages);
    EXPECT_EQ(log.Texts().size(), 1) << "nothing to say without a knocked-out image";
}

TEST_F(ImagesKnockouts, AReadOnlyJobIgnoresTheCommands)
{
    {
        // The inner scope closes the writable job before the same name is opened read-only.
        OpenJob writable(kKnockoutCount, 0, QStringLiteral("koreadonly"));
    }
    OpenJob job(kKnockoutCount, OpenReadOnly, QStringLiteral("koreadonly"));
    ASSERT_TRUE(job.doc.IsReadOnly());
    SelectKnockoutCells(*job.view, {0, 1});
    MessageLog log;
    for (UINT id : {ImagesCmd::Knockout, ImagesCmd::KnockoutSetDefault, ImagesCmd::RetrievePendingKnockouts,
                    ImagesCmd::SetAlphaDefault, ImagesCmd::SetOriginalDefault, ImagesCmd::RefreshImages, ImagesCmd::RenamedRefresh}) {
        QAction action(nullptr);
        // Both calls return true for a disabled command: the view knows the id and takes it. That
        // nothing happened shows in the checks after the loop.
        ASSERT_TRUE(job.view->OnUpdateCommand(id, &action)) << id;
        EXPECT_FALSE(action.isEnabled()) << id;
        EXPECT_TRUE(job.view->OnCommand(id));
    }
    EXPECT_TRUE(log.Texts().isEmpty());
    EXPECT_TRUE(SentImages(job).isEmpty());
    EXPECT_NE(job.doc.GetImageDefaultKind(job.Image(1)), 2);
}

} // namespace
