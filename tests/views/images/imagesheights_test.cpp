// Heights in the images view over a real job file: "Detect" finds the head and feet of the
// selected cut-outs, a picture without alpha ends the run with its message, the Heights panel
// offers Detect only with a job and a selection, and the Height Settings dialog edits the job's
// indicator codes.
#include "document/imagebitmaps.h"
#include "document/imageimport.h"
#include "tests/document/jobfiletestutil.h"
#include "tests/views/images/imagesjob.h"
#include "views/images/imagecommandids.h"
#include "views/images/imageheightsdlg.h"
#include "views/import/heightsettingsdlg.h"
#include "faces/bodydetector.h"
#include "zorimage/engine.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace imagestest;

namespace {

// The dialog and the detector are static hooks that tests replace with functions of their own,
// some of which refer to local variables. This holds the values they go back to, so that no test
// runs with a hook from another.
const testenv::GlobalReset heightsDialogReset([] {
    CImagesView::HeightSettingsDialog() = CImagesView::RunHeightSettingsDialog;
    CImagesView::HeightsDetector() = [] { return CreateBodyDetector(); };
});

// A detector that reports what it is told.
struct HeightsToldDetector : BodyDetector {
    BodyExtent told;
    explicit HeightsToldDetector(const BodyExtent& extent) : told(extent) {}
    // Ignores the picture, so a test can choose any rows, even ones the picture itself would not
    // give.
    BodyExtent detect(const QImage&, std::int32_t, std::int32_t) override { return told; }
};

// A 20 x 200 cut-out: transparent but for rows 20 to 179.
QString CutoutFile()
{
    const QString path = testenv::NewFolder(QStringLiteral("cutout")) + QStringLiteral("/cutout.png");
    QImage picture(20, 200, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so the transparent rows have to be written too.
    picture.fill(Qt::transparent);
    for (int y = 20; y < 180; ++y)
        for (int x = 0; x < 20; ++x)
            picture.setPixel(x, y, qRgba(200, 120, 90, 255));
    // PNG keeps the alpha channel, which the detection depends on.
    EXPECT_TRUE(picture.save(path, "PNG"));
    return path;
}

} // namespace

// Runs the real detector three times: on a cut-out, on a cut-out followed by a picture without
// alpha, and with the height tool switched off.
TEST(ImagesHeights, DetectStoresHeadAndFeetOfTheCutoutsAndStopsAtAPictureWithoutAlpha)
{
    zorImage::RegisterEngineClasses();
    OpenJob job(2);
    const CObjectIDList added = ImportImageFiles(job.doc, {CutoutFile()}, false);
    ASSERT_EQ(added.size(), 1);
    const CObjectID cutout = added.front();
    // The cut-out is the image's alpha rendition and its default.
    const QString alphaFile = CutoutFile();
    QImage alpha;
    ASSERT_TRUE(alpha.load(alphaFile));
    job.doc.SetImageAlpha(cutout, BitmapFromQImage(alpha.convertToFormat(QImage::Format_ARGB32)).Get(), alphaFile);
    job.doc.SetImageDefaultKind(cutout, ImageKindAlpha);
    // The image was imported after the view was filled, so the view has to be refilled before the
    // image can be selected.
    job.view->Refill();
    ImageMarks before;
    // Only the navel is set beforehand. Detection does not look for it, so this shows that the
    // found values are merged into the marks and do not replace them.
    before.navel.hasValue = true;
    before.navel.value = 0.5;
    job.doc.SetImageMarks(cutout, before);
    // Detection works only while this tool is chosen, as the end of the test shows.
    job.view->OnCommand(ImagesCmd::ToolHeight);
    job.view->SelectImage(cutout);
    {
        jobfiletest::MessageLog log;
        job.view->OnCommand(ImagesCmd::DetectHeights);
        EXPECT_TRUE(log.Texts().isEmpty()) << log.Texts().join(QLatin1Char('|')).toStdString();
    }
    // Rows 21 (past 0.75 % of the opacity) and 176 (2 % from the bottom) of 200.
    const ImageMarks marks = job.doc.GetImageMarks(cutout);
    EXPECT_TRUE(marks.head.hasValue);
    // The cut-out has 160 rows of 20 opaque pixels, 3200 in all. From the top, 0.75 % is 24
    // pixels: row 20 gives 20, row 21 reaches 40. From the bottom, 2 % is 64: rows 179 to 177 give
    // 60, row 176 reaches 80. The marks are then 0.895 and 0.12.
    EXPECT_NEAR(marks.head.value, 1 - 21 / 200.0, 1e-9);
    EXPECT_TRUE(marks.feet.hasValue);
    EXPECT_NEAR(marks.feet.value, 1 - 176 / 200.0, 1e-9);
    EXPECT_TRUE(marks.navel.hasValue) << "the navel is kept";

    // The cut-out first, then a picture without alpha: the message, and the first one's marks stay.
    QImage plain(20, 40, QImage::Format_RGB32);
    plain.fill(Qt::gray);
    const QString plainFile = testenv::NewFolder(QStringLiteral("plain")) + QStringLiteral("/plain.jpg");
    ASSERT_TRUE(plain.save(plainFile, "JPG"));
    const CObjectIDList after = ImportImageFiles(job.doc, {plainFile}, false);
    ASSERT_EQ(after.size(), 1);
    job.view->Refill();
    // Clears the marks of the first run, so a head found afterwards can only come from the second.
    job.doc.SetImageMarks(cutout, ImageMarks());
    job.view->SelectImages({cutout, after.front()});
    jobfiletest::MessageLog log;
    job.view->OnCommand(ImagesCmd::DetectHeights);
    // The comparison is with the full list, so the message must appear exactly once.
    EXPECT_EQ(log.Texts(), QStringList{QStringLiteral("BodyDetector image does not have an alpha channel")});
    // Marks are stored image by image, so the failure of a later picture does not undo the earlier
    // ones.
    EXPECT_TRUE(job.doc.GetImageMarks(cutout).head.hasValue);
    EXPECT_FALSE(job.doc.GetImageMarks(after.front()).head.hasValue);

    // Without the image height tool the command does nothing.
    job.doc.SetImageMarks(cutout, ImageMarks());
    job.view->OnCommand(ImagesCmd::ToolNone);
    job.view->SelectImage(cutout);
    job.view->OnCommand(ImagesCmd::DetectHeights);
    EXPECT_FALSE(job.doc.GetImageMarks(cutout).head.hasValue);
}

TEST(ImagesHeights, DetectIsOfferedWithAJobAndASelectionAndPostsTheCommand)
{
    zorImage::RegisterEngineClasses();
    OpenJob job(3);
    CImageHeightsDlg& panel = *job.view->HeightsPanel();
    std::vector<UINT> posted;
    // The command is only recorded and not carried out, so the click below detects nothing.
    job.view->SetPostCommand([&](UINT id) { posted.push_back(id); });
    EXPECT_TRUE(panel.IsJobOpen());
    job.view->SelectImages({});
    EXPECT_FALSE(panel.DetectButton()->isEnabled()) << "nothing selected";
    job.view->SelectImage(job.Image(2));
    EXPECT_TRUE(panel.DetectButton()->isEnabled());
    job.view->SelectImages({job.Image(1), job.Image(3)});
    EXPECT_TRUE(panel.DetectButton()->isEnabled()) << "several selected";
    // Shown first, so that the simulated click goes to a visible button.
    panel.show();
    QTest::mouseClick(panel.DetectButton(), Qt::LeftButton);
    EXPECT_EQ(posted, std::vector<UINT>{ImagesCmd::DetectHeights}) << "the view that gets the command detects";
    job.doc.CloseDocument();
    EXPECT_FALSE(panel.DetectButton()->isEnabled()) << "after the job is closed";
}

TEST(ImagesHeights, HeightSettingsEditTheIndicatorCodesAndCancelKeepsThem)
{
    zorImage::RegisterEngineClasses();
    OpenJob job(1);
    struct Case {
        const char* name;
        const char* code1;
        const char* height1;
        const char* code2;
        bool ok;
    };
    const Case cases[] = {
        {"codes and heights", "AB", "120", "Z", true},
        {"cancel", "Q", "99", "R", false},
        {"an empty code stores 0", "", "", "", true},
    };
    // Carried from case to case and changed only by confirmed dialogs. After "cancel" it still
    // holds A, 120, Z and 160 from the first case.
    IndicatorSettings expected = job.doc.GetIndicatorSettings();
    EXPECT_EQ(expected.IndicatorCode1, char16_t(0)) << "a new job has none";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Works the real dialog through its fields without showing it. Returning true makes the
        // command store the settings; false leaves the job as it was.
        CImagesView::HeightSettingsDialog() = [&c](IndicatorSettings& settings, QWidget*) {
            CHeightSettingsDlg dialog(settings);
            // The field opens with the stored code and takes one character, so a typed one would
            // not fit until it is cleared.
            dialog.Code1()->clear();
            // Typed key by key, so the length limit applies: of "AB" only the A remains.
            QTest::keyClicks(dialog.Code1(), QString::fromLatin1(c.code1));
            dialog.Height1()->setText(QString::fromLatin1(c.height1));
            dialog.Code2()->clear();
            QTest::keyClicks(dialog.Code2(), QString::fromLatin1(c.code2));
            dialog.Height2()->setText(QStringLiteral("160"));
            if (!c.ok) {
                dialog.reject();
                return false;
            }
            dialog.accept();
            settings = dialog.Settings();
            return true;
        };
        job.view->OnCommand(ImagesCmd::HeightSettings);
        if (c.ok) {
            // An empty field stands for the code 0, otherwise the first character counts.
            expected.IndicatorCode1 = *c.code1 ? char16_t(c.code1[0]) : char16_t(0);
            expected.IndicatorHeight1 = QString::fromLatin1(c.height1);
            expected.IndicatorCode2 = *c.code2 ? char16_t(c.code2[0]) : char16_t(0);
            expected.IndicatorHeight2 = QStringLiteral("160");
        }
        const IndicatorSettings stored = job.doc.GetIndicatorSettings();
        EXPECT_EQ(stored.IndicatorCode1, expected.IndicatorCode1) << "a code takes one character";
        EXPECT_EQ(stored.IndicatorHeight1, expected.IndicatorHeight1);
        EXPECT_EQ(stored.IndicatorCode2, expected.IndicatorCode2);
        EXPECT_EQ(stored.IndicatorHeight2, expected.IndicatorHeight2);
    }
    // The dialog shows what it was given.
    IndicatorSettings shown;
    shown.IndicatorCode1 = u'K';
    shown.IndicatorHeight1 = QStringLiteral("4'2\"");
    CHeightSettingsDlg dialog(shown);
    EXPECT_EQ(dialog.Code1()->text(), QStringLiteral("K"));
    EXPECT_EQ(dialog.Code1()->maxLength(), 1);
    EXPECT_EQ(dialog.Height1()->text(), QStringLiteral("4'2\""));
    EXPECT_TRUE(dialog.Code2()->text().isEmpty());
}

TEST(ImagesHeights, TheMarksAreFractionsOfTheHeightFromTheBottomAndWhatIsNotFoundStays)
{
    zorImage::RegisterEngineClasses();
    OpenJob job(1);
    // A 10 x 1000 cut-out as the image's default rendition.
    const QString path = testenv::NewFolder(QStringLiteral("tall")) + QStringLiteral("/tall.png");
    QImage picture(10, 1000, QImage::Format_ARGB32);
    picture.fill(qRgba(90, 120, 200, 255));
    ASSERT_TRUE(picture.save(path, "PNG"));
    const CObjectIDList added = ImportImageFiles(job.doc, {path}, false);
    ASSERT_EQ(added.size(), 1);
    const CObjectID image = added.front();
    job.doc.SetImageAlpha(image, BitmapFromQImage(picture).Get(), path);
    job.doc.SetImageDefaultKind(image, ImageKindAlpha);
    job.view->Refill();
    job.view->OnCommand(ImagesCmd::ToolHeight);
    struct Case {
        const char* name;
        // The first number tells what was found: 1 the head, 2 the feet, 3 both. The head row and
        // the feet row follow, with -1 for the one not found.
        BodyExtent extent;
        bool head;
        double headValue;
        bool feet;
        double feetValue;
    };
    const Case cases[] = {
        {"head at the first row", {1, 0, -1}, true, 1.0, false, 0.0},
        {"head at the last row", {1, 999, -1}, true, 0.005, false, 0.0},
        {"feet only: the old head stays", {2, -1, 900}, true, 0.25, true, 0.1},
        {"both", {3, 250, 997}, true, 0.75, true, 0.005},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with a head at 0.25 and no feet, so feet found in one case cannot pass
        // for a result of the next.
        ImageMarks before;
        before.head.hasValue = true;
        before.head.value = 0.25;
        job.doc.SetImageMarks(image, before);
        // The hook is a factory that hands over a new detector when called. It refers to the
        // current case, so it is set again in each pass.
        CImagesView::HeightsDetector() = [&c] { return std::unique_ptr<BodyDetector>(new HeightsToldDetector(c.extent)); };
        job.view->SelectImage(image);
        job.view->OnCommand(ImagesCmd::DetectHeights);
        const ImageMarks marks = job.doc.GetImageMarks(image);
        EXPECT_EQ(marks.head.hasValue, c.head);
        EXPECT_NEAR(marks.head.value, c.headValue, 1e-12);
        EXPECT_EQ(marks.feet.hasValue, c.feet);
        if (c.feet) {
            EXPECT_NEAR(marks.feet.value, c.feetValue, 1e-12);
        }
    }
}

// Confirms the dialog without touching a field. Codes of 0 must show as empty text, and that text
// must be stored as 0 again, not as a character.
TEST(ImagesHeights, HeightSettingsOfAJobWithoutIndicatorSettingsOpenWithEmptyFields)
{
    zorImage::RegisterEngineClasses();
    OpenJob job(1);
    QStringList shown;
    CImagesView::HeightSettingsDialog() = [&shown](IndicatorSettings& settings, QWidget*) {
        CHeightSettingsDlg dialog(settings);
        shown = QStringList{dialog.Code1()->text(), dialog.Height1()->text(), dialog.Code2()->text(), dialog.Height2()->text()};
        dialog.accept();
        settings = dialog.Settings();
        return true;
    };
    job.view->OnCommand(ImagesCmd::HeightSettings);
    EXPECT_EQ(shown, (QStringList{QString(), QString(), QString(), QString()}));
    const IndicatorSettings stored = job.doc.GetIndicatorSettings();
    EXPECT_EQ(stored.IndicatorCode1, char16_t(0));
    EXPECT_EQ(stored.IndicatorCode2, char16_t(0));
    EXPECT_TRUE(stored.IndicatorHeight1.isEmpty());
    EXPECT_TRUE(stored.IndicatorHeight2.isEmpty());
}
