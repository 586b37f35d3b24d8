// The match view over a real job file: which rows each filter shows with the trailing blank
// cell, the filter panel, the row commands and the scanned codes on the current row.
#include "tests/views/match/matchjob.h"

#include "core/programevents.h"
#include "document/colormanagement.h"
#include "document/documenttypes.h"
#include "document/facesservice.h"
#include "document/imagebitmaps.h"
#include "document/matchevents.h"
#include "model/preorderitem.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/messagebox.h"
#include "tests/support/iccprofiles.h"
#include "tests/views/monitorprofile.h"
#include "tests/support/testenv.h"
#include "views/match/matchcommandids.h"
#include "views/match/matchfilterdlg.h"
#include "views/match/matchviewevents.h"
#include "views/match/matchwithmiscdlg.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QTest>

using namespace matchtest;

namespace {

const testenv::GlobalReset colourReset([] {
    ColorManagement() = ColorManagementSettings();
    SetDisplayProfile(QString());
});

// Four images: 1 and 2 with Smith, 3 with the folder, 4 unmatched.
struct FilterJob : MatchJob {
    FilterJob() : MatchJob(4)
    {
        doc.MatchImagesToSubject(Row(1), smith);
        doc.MatchImagesToSubject(Row(2), smith);
        doc.MatchImagesToFolder(Row(3), folder);
    }
};

// A face service of type 7 whose matcher calls texts of one first letter one person; it counts
// how often it is made and fails the test when given a template of another type.
class CountedMatchFaces final : public FacesService, public FaceMatcher {
public:
    FaceMatcher* Matcher() override { return this; }
    double Similarity(const QByteArray& first, const QByteArray& second) override
    {
        if (first.startsWith('!') || second.startsWith('!'))
            ADD_FAILURE() << "another engine's template was compared";
        return first.left(1) == second.left(1) ? 1.0 : 0.0;
    }
    int TemplateType() const override { return 7; }
};

ImageFaces MatchViewFaces(int type, const char* bytes)
{
    ImageFace face;
    face.captureWidth = face.captureHeight = 0.2;
    face.templateType = type;
    face.templateValue = QByteArray(bytes);
    return {face};
}

} // namespace

TEST(MatchView, TheMismatchedFilterUsesOneFaceServiceAndComparesOnlyItsOwnTemplates)
{
    FilterJob job;
    int made = 0;
    SetFacesServiceProvider([&made] {
        ++made;
        return std::make_shared<CountedMatchFaces>();
    });
    const auto imageOf = [&](int n) { return job.doc.GetImageAt(ImageTypeIndividual, n); };
    const CObjectID blank;
    struct Case {
        const char* name;
        ImageFaces first, second;
        CObjectIDList shown;
    };
    const Case cases[] = {
        {"alike", MatchViewFaces(7, "A1"), MatchViewFaces(7, "A2"), {blank}},
        {"unlike", MatchViewFaces(7, "A1"), MatchViewFaces(7, "B1"), {job.Row(1), job.Row(2), blank}},
        // Stored by another engine: waiting to be detected again, never compared, never mismatched.
        {"both another engine's", MatchViewFaces(9, "!a"), MatchViewFaces(9, "!b"), {blank}},
        {"one another engine's", MatchViewFaces(7, "A1"), MatchViewFaces(9, "!b"), {blank}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        job.doc.SetImageFaces(imageOf(1), c.first);
        job.doc.SetImageFaces(imageOf(2), c.second);
        made = 0;
        QTest::mouseClick(job.view->FilterPanel()->Button(0), Qt::LeftButton);
        QTest::mouseClick(job.view->FilterPanel()->Button(4), Qt::LeftButton);
        EXPECT_EQ(job.view->GetCellRows(), c.shown);
        EXPECT_EQ(made, 1) << "one service for the pass over all rows";
        made = 0;
        EXPECT_EQ(job.view->GetRowKeys(), c.shown);
        EXPECT_EQ(made, 1);
    }
    SetFacesServiceProvider({});
    QTest::mouseClick(job.view->FilterPanel()->Button(0), Qt::LeftButton);
}

TEST(MatchView, RowFilterValuesAndTheTrailingBlankCell)
{
    FilterJob job;
    const CObjectID blank;
    struct Case {
        int filter;
        const char* name;
        std::vector<int> rows;
    };
    // 4 (mismatched) needs the faces service: without it the cells stay as they were.
    const Case cases[] = {
        {0, "all", {1, 2, 3, 4}}, {1, "matched", {1, 2, 3}}, {2, "unmatched", {4}}, {3, "no primary", {1, 2}},
        {4, "mismatched", {1, 2}}, {5, "eyes closed", {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QTest::mouseClick(job.view->FilterPanel()->Button(k.filter), Qt::LeftButton);
        EXPECT_EQ(*MatchOptions::Get().matchFilter, k.filter);
        for (int v = 0; v < 6; ++v)
            EXPECT_EQ(job.view->FilterPanel()->Button(v)->isChecked(), v == k.filter);
        CObjectIDList expected;
        for (int n : k.rows)
            expected << job.Row(n);
        expected << blank;
        EXPECT_EQ(job.view->GetCellRows(), expected);
    }
    // A primary image takes Smith's rows out of "no primary".
    QTest::mouseClick(job.view->FilterPanel()->Button(3), Qt::LeftButton);
    job.doc.SetMatchPrimary(job.Row(1), true);
    MatchFilterEvent refill;
    job.doc.FireEvent(&refill);
    EXPECT_EQ(job.view->GetCellRows(), CObjectIDList{blank});
}

TEST(MatchView, EmptyTableShowsTheBlankCellSelected)
{
    MatchJob job(1);
    job.doc.DeleteImage(job.doc.GetImages(ImageTypeIndividual).at(0));
    job.doc.RemoveBlankMatches();
    ASSERT_TRUE(job.doc.GetMatchTableKeys().isEmpty());
    job.view.reset();
    job.bar.reset();
    job.OpenViews();
    EXPECT_EQ(job.view->GetCellRows(), CObjectIDList{CObjectID()});
    EXPECT_EQ(job.view->List()->GetFirstSelected().index, 0);
}

TEST(MatchView, OpeningSelectsTheFirstUnmatchedRow)
{
    FilterJob job;
    job.view.reset();
    job.bar.reset();
    job.OpenViews();
    EXPECT_EQ(job.view->GetSelectedKey(), job.Row(4));
}

TEST(MatchView, ScannedCodesActOnTheCurrentRow)
{
    FilterJob job;
    MatchSelectEvent select(job.Row(1));
    job.doc.FireEvent(&select);
    ASSERT_EQ(job.view->GetCurrentKey(), job.Row(1));
    const CTypedObjectID subject(2, job.smith);
    struct Case {
        const char* name;
        std::function<void()> scan;
        std::function<bool()> holds;
    };
    const Case cases[] = {
        {"height with =", [&] { BCHeightEvent e(QStringLiteral("=152")); job.doc.FireEvent(&e); },
         [&] { return job.doc.GetSubjectHeight(job.smith) == QStringLiteral("152"); }},
        {"height without = stores nothing", [&] { BCHeightEvent e(QStringLiteral("160")); job.doc.FireEvent(&e); },
         [&] { return job.doc.GetSubjectHeight(job.smith) == QStringLiteral("152"); }},
        {"retouch on", [&] { BCRetouchEvent e(QStringLiteral("R1")); job.doc.FireEvent(&e); },
         [&] { return job.doc.IsRetouchPending(subject); }},
        {"retouch off with -", [&] { BCRetouchEvent e(QStringLiteral("-R1")); job.doc.FireEvent(&e); },
         [&] { return !job.doc.IsRetouchPending(subject); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        k.scan();
        EXPECT_TRUE(k.holds());
    }
    // An invalid order code is refused with its message while the check is on.
    bool check = true;
    int filter = 0;
    MatchOptions::Bind(MatchOptions{&filter, &check});
    QString shown;
    ScopedMessageBoxResponder answer([&](const QString&, const QString& text, UINT) {
        shown = text;
        return IDOK;
    });
    // A trailing single "/" ends no part.
    ASSERT_FALSE(job.doc.IsValidPreOrderCode(QStringLiteral("A/")));
    BCOrderEvent invalid(QStringLiteral("A/"));
    job.doc.FireEvent(&invalid);
    EXPECT_EQ(shown, QStringLiteral("Can't process order: A/"));
    EXPECT_TRUE(job.doc.GetPreOrderCode(subject, CObjectID()).isEmpty());
    // Without the check a code enters the pre-order of the current row's subject; an empty code
    // deletes it.
    check = false;
    BCOrderEvent order(QStringLiteral("A"));
    job.doc.FireEvent(&order);
    EXPECT_EQ(job.doc.GetPreOrderCode(subject, CObjectID()), QStringLiteral("A"));
    BCOrderEvent cleared{QString()};
    job.doc.FireEvent(&cleared);
    EXPECT_TRUE(job.doc.GetPreOrderCode(subject, CObjectID()).isEmpty());
    // A "$" code sets the program-wide defaults and touches no pre-order.
    ClearPreOrderDefaults();
    BCOrderEvent dollar(QStringLiteral("$/P3B"));
    job.doc.FireEvent(&dollar);
    EXPECT_EQ(GetPreOrderDefault(1, 2), QStringLiteral("B"));
    EXPECT_TRUE(job.doc.GetPreOrderCode(subject, CObjectID()).isEmpty());
    ClearPreOrderDefaults();
    MatchOptions::Unbind();
    // A hidden view takes no scans.
    job.view->SetActive(false);
    BCHeightEvent hidden(QStringLiteral("=99"));
    job.doc.FireEvent(&hidden);
    EXPECT_EQ(job.doc.GetSubjectHeight(job.smith), QStringLiteral("152"));
}

TEST(MatchView, RowCommands)
{
    FilterJob job;
    QAction action;
    job.view->SelectKey(job.Row(2));
    // Primary: Smith has two images, none primary yet.
    ASSERT_TRUE(job.view->OnUpdateCommand(MatchCmd::MarkPrimary, &action));
    EXPECT_TRUE(action.isEnabled());
    job.view->OnCommand(MatchCmd::MarkPrimary);
    EXPECT_TRUE(job.doc.IsMatchPrimary(job.Row(2)));
    EXPECT_FALSE(job.doc.IsMatchPrimary(job.Row(1)));
    job.view->OnUpdateCommand(MatchCmd::MarkPrimary, &action);
    EXPECT_FALSE(action.isEnabled());

    job.view->OnCommand(MatchCmd::LockMatch);
    EXPECT_TRUE(job.doc.IsMatchLocked(job.Row(2)));

    // The whole table locked: lock, remove and primary are disabled.
    job.view->OnCommand(MatchCmd::LockTable);
    EXPECT_TRUE(job.doc.IsMatchTableLocked());
    for (UINT id : {MatchCmd::LockMatch, MatchCmd::RemoveMatched, MatchCmd::MarkPrimary, MatchCmd::RemoveBlanks}) {
        SCOPED_TRACE(id);
        action.setEnabled(true);
        job.view->OnUpdateCommand(id, &action);
        EXPECT_FALSE(action.isEnabled());
    }
    job.view->OnCommand(MatchCmd::LockTable);

    job.view->SelectKey(job.Row(3));
    job.view->OnCommand(MatchCmd::RemoveMatched);
    EXPECT_FALSE(job.doc.IsMatched(job.Row(3)));

    // Remove all blanks asks nothing and removes only rows with neither image nor match.
    int asked = 0;
    int answer = IDNO;
    ScopedMessageBoxResponder responder([&](const QString&, const QString&, UINT) {
        ++asked;
        return answer;
    });
    // Row 4 becomes a blank: no image and no match.
    const CObjectIDList before = job.doc.GetMatchTableKeys();
    job.doc.ClearImageMatch(job.Row(4));
    ASSERT_FALSE(job.doc.IsMatched(before.at(3)));
    job.view->OnCommand(MatchCmd::RemoveBlanks);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(job.doc.GetMatchTableKeys(), before.mid(0, 3));

    answer = IDNO;
    job.view->OnCommand(MatchCmd::RemoveAllMatched);
    EXPECT_TRUE(job.doc.IsMatched(job.Row(1)));
    answer = IDYES;
    job.view->OnCommand(MatchCmd::RemoveAllMatched);
    EXPECT_FALSE(job.doc.IsMatched(job.Row(1)));
}

TEST(MatchView, CancellingTheMiscellaneousDialogKeepsTheText)
{
    CMatchWithMiscDlg dialog(QStringLiteral("Staff"));
    EXPECT_EQ(dialog.Edit()->text(), QStringLiteral("Staff"));
    dialog.Edit()->setText(QStringLiteral("Teachers"));
    dialog.reject();
    EXPECT_EQ(dialog.Text(), QStringLiteral("Staff"));
    dialog.OnOK();
    EXPECT_EQ(dialog.Text(), QStringLiteral("Teachers"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(MatchView, ReadOnlyJobTakesNoChangeFromTheMode)
{
    MatchJob job(3);
    job.doc.MatchImagesToSubject(job.Row(1), job.smith);
    job.doc.MatchImagesToSubject(job.Row(2), job.smith);
    job.doc.SetSubjectKey(job.smith, QStringLiteral("K-SMITH"));
    const CObjectIDList rows = job.doc.GetMatchTableKeys();
    ASSERT_TRUE(job.doc.SaveDocument());
    job.bar.reset();
    job.view.reset();
    job.doc.CloseDocument();
    ASSERT_TRUE(job.doc.OpenDocument(job.path, OpenReadOnly));
    ASSERT_TRUE(job.doc.IsReadOnly());
    job.OpenViews();
    for (int id : {3036, 3037, 3419}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(qobject_cast<QLineEdit*>(job.bar->Control(id))->isEnabled());
    }
    QAction misc;
    job.bar->OnUpdateCommand(MatchCmd::MatchMiscellaneous, &misc);
    EXPECT_FALSE(misc.isEnabled());
    ScopedMessageBoxResponder yes([](const QString&, const QString&, UINT) { return IDYES; });
    job.bar->SetTextPrompt([](QWidget*, QString& text) {
        text = QStringLiteral("Staff");
        return true;
    });

    // The bar: a subject scan and a miscellaneous match of the unmatched row.
    job.view->SelectKey(rows.at(2));
    BCKeyEvent scan(QStringLiteral("K-SMITH"));
    job.doc.FireEvent(&scan);
    job.bar->OnCommand(MatchCmd::MatchMiscellaneous);
    EXPECT_FALSE(job.doc.IsMatched(rows.at(2)));

    // The view: Ctrl+click primary, then its row and table commands.
    job.view->SelectKey(rows.at(1));
    const int cell = job.view->GetCellRows().indexOf(rows.at(1));
    ASSERT_GE(cell, 0);
    job.view->OnCellLButtonDown(job.view->List(), cell, QRect(0, 0, 90, 90), MK_CONTROL, 10, 10);
    job.view->OnCellLButtonUp(job.view->List(), cell, QRect(0, 0, 90, 90), 0, 10, 10);
    for (UINT id : {MatchCmd::MarkPrimary, MatchCmd::LockMatch, MatchCmd::RemoveMatched, MatchCmd::RemoveAllMatched,
                    MatchCmd::RemoveBlanks, MatchCmd::LockTable}) {
        SCOPED_TRACE(id);
        job.view->OnCommand(id);
    }
    EXPECT_FALSE(job.doc.IsMatchPrimary(rows.at(1)));
    EXPECT_FALSE(job.doc.IsMatchLocked(rows.at(1)));
    EXPECT_EQ(job.doc.GetMatchSubject(rows.at(0)), job.smith);
    EXPECT_EQ(job.doc.GetMatchSubject(rows.at(1)), job.smith);
    EXPECT_FALSE(job.doc.IsMatchTableLocked());
    EXPECT_EQ(job.doc.GetMatchTableKeys(), rows);
}

TEST(MatchView, CellPictureShowsThroughItsMask)
{
    MatchJob job(2);
    const CObjectID image = job.doc.GetImageAt(ImageTypeIndividual, job.doc.GetMatchNumber(job.Row(1)));
    const QRect cell(0, 0, 160, 200);
    auto draw = [&] { return job.DrawFirstCell(cell); };
    const QImage plain = draw();
    // A mask whose white left half hides the picture there.
    QImage maskPicture(48, 36, QImage::Format_RGB32);
    maskPicture.fill(Qt::black);
    QPainter(&maskPicture).fillRect(0, 0, 24, 36, Qt::white);
    job.doc.SetImageMaskID(image, job.doc.AddMask(BitmapFromQImage(maskPicture).Get(), QStringLiteral("half")));
    job.doc.SetImageMaskOn(image, true);
    const QImage masked = draw();
    int whitened = 0, changedRight = 0, pictureRight = 0;
    for (int y = 0; y < cell.height(); ++y)
        for (int x = 0; x < cell.width(); ++x) {
            const QRgb a = plain.pixel(x, y), b = masked.pixel(x, y);
            if (x < cell.width() / 2 - 4 && a != b && qRed(b) > 240 && qGreen(b) > 240 && qBlue(b) > 240)
                ++whitened;
            if (x > cell.width() / 2 + 4) {
                pictureRight += qRed(a) != qBlue(a) || qGreen(a) != qBlue(a);
                changedRight += std::abs(qRed(a) - qRed(b)) > 8 || std::abs(qBlue(a) - qBlue(b)) > 8;
            }
        }
    EXPECT_GT(whitened, 200) << "the picture's left half is white under the mask";
    EXPECT_GT(pictureRight, 200) << "the right half shows the coloured picture";
    EXPECT_LT(changedRight, pictureRight / 20) << "the black half of the mask keeps the picture";
}

// The picture is drawn through the display's colour transform from the job's colour space: with
// a monitor profile it comes out as LittleCMS turns the plain picture's colour into that profile.
TEST(MatchView, TheCellPictureTakesTheDisplaysColourTransform)
{
    MatchJob job(2);
    const QRect cell(0, 0, 160, 200);
    auto draw = [&] { return job.DrawFirstCell(cell); };
    const QPoint middle(80, 70);
    const QColor plain = draw().pixelColor(middle);
    ASSERT_TRUE(plain.red() != plain.blue() || plain.green() != plain.blue()) << "the picture lies there";
    const MonitorProfile monitor(QStringLiteral("match-monitor"));
    ASSERT_TRUE(monitor.written);
    ColorManagement().enabled = true;
    SetDisplayProfile(monitor.path);
    const QColor managed = draw().pixelColor(middle);

    const QColor to = monitor.FromSrgb(plain);
    ASSERT_TRUE(to.isValid());
    EXPECT_GT(ChannelDistance(managed, plain), 12) << "the monitor's profile changes the picture";
    // The job's own sRGB space and the engine's lookup tables round a little differently, most in
    // a dark channel under the profile's steep curve; the colour lands by LittleCMS's, not by the
    // plain one.
    EXPECT_LE(std::abs(managed.red() - to.red()), 8) << qPrintable(managed.name());
    EXPECT_LE(std::abs(managed.green() - to.green()), 8) << qPrintable(managed.name());
    EXPECT_LE(std::abs(managed.blue() - to.blue()), 8) << qPrintable(managed.name());
    EXPECT_LT(ChannelDistance(managed, to) * 2, ChannelDistance(managed, plain));
}
