// The image correction bar on a job file and on a database job: one image's absolute values, the
// offsets and clamps over several, excluded (blank) images left alone, the bar's own writes not
// read back, resets, copies to other and new images, and the View list's view sets.
#include "tests/support/bothbackendstest.h"

#include "document/createdocument.h"
#include "document/documentevents.h"
#include "document/documenttypes.h"
#include "document/imageimport.h"
#include "document/imagesource.h"
#include "document/thedocument.h"
#include "model/chromakeysettings.h"
#include "platform/ui/messagebox.h"
#include "views/common/busywindow.h"
#include "views/controls/sliderbutton.h"
#include "views/controls/updownctl.h"
#include "views/images/imagesoptions.h"
#include "views/controls/sliderpopup.h"
#include "views/images/imagecorrectdlg.h"
#include "views/images/imagesviewevents.h"
#include "views/imagedialogs/editimage.h"
#include "views/imagedialogs/checkimagesdlg.h"
#include "views/imagedialogs/imagepreviewdlg.h"
#include "document/imagepreviewsizes.h"
#include "document/sql/documentsql.h"
#include "views/controls/gridctrl.h"
#include "document/imagebitmaps.h"
#include "core/programevents.h"
#include "platform/com/activation.h"
#include "tests/views/images/testkeyer.h"
#include "views/images/imageprimattedlg.h"
#include "views/images/imageprimattefinetune.h"
#include "views/images/imagecommandids.h"
#include "views/images/imagesview.h"
#include "views/images/individualimagesview.h"
#include <QSlider>

#include <QComboBox>
#include <QInputDialog>
#include <QMainWindow>
#include <QToolButton>
#include <QListWidget>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QTimer>

#include <cmath>
#include <ostream>
#include <string>

namespace {

// Answers the bar's questions as the images view does: its selection and its sets of images.
class CorrectViewStandIn : public EventSink {
public:
    CObjectIDList selection;
    CObjectIDList all;
    void OnEvent(EventSource*, Event* event) override
    {
        if (auto* request = dynamic_cast<ImageSelectionRequestEvent*>(event)) {
            // The first argument is the selection mode the bar then reports: 0 for none, 1 for one
            // image, 2 for several. One image is passed as an id with an empty list, several as a
            // list with an empty id.
            if (selection.size() == 1)
                request->Answer(1, selection.first(), CObjectIDList());
            else
                request->Answer(selection.isEmpty() ? 0 : 2, CObjectID(), selection);
        } else if (auto* set = dynamic_cast<ImageSetRequestEvent*>(event)) {
            // Kind 0 stands for all images; for other kinds the set is empty, so applying to them
            // would reach no image.
            set->Answer(set->GetKind() == 0 ? all : CObjectIDList());
        }
    }
};

class CorrectBarBothBackEnds : public testenv::BothBackEndsTest {
protected:
    void SetUp() override
    {
        BothBackEndsTest::SetUp();
        // A skip or a fatal failure in the base class returns only from that function, so it has
        // to be asked for here before the document is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        NewJob(QStringLiteral("CorrectBoth"));
        QStringList paths;
        for (int n = 1; n <= 3; ++n) {
            QImage picture(24, 16, QImage::Format_RGB32);
            // Hues 90, 180 and 270 give three clearly different pictures, none of them red, which
            // the editor tests rely on when they paint files red.
            picture.fill(QColor::fromHsv(n * 90, 200, 200));
            paths << m_dir.filePath(QStringLiteral("img_%1.jpg").arg(n));
            ASSERT_TRUE(picture.save(paths.last(), "JPG"));
        }
        m_images = ImportImageFiles(*m_document, paths, false);
        ASSERT_EQ(m_images.size(), 3);
        // A blank image, which the bar must leave alone: inserted without a picture or a file, it
        // is an empty place of the list on both back ends.
        m_blank = m_document->InsertImage(ImageTypeIndividual, CImageSource(), -1);
        ASSERT_TRUE(m_document->IsImageExcluded(m_blank)) << "a blank image is excluded";
        m_view.all = m_images;
        m_view.all << m_blank;
        m_document->Advise(&m_view);
        m_bar = std::make_unique<CImageCorrectDlg>(m_document);
    }
    void TearDown() override
    {
        m_bar.reset();
        if (m_document)
            m_document->Unadvise(&m_view);
        CloseJob();
        // The defaults for new images are shared by the whole process, and applying to new images
        // changes them, so they are put back for the next test.
        GetNewImageDefaults() = NewImageDefaults();
        BothBackEndsTest::TearDown();
    }
    void Select(const CObjectIDList& images)
    {
        // The list has to be in place before the event is fired, because the bar asks for the
        // selection in response to it.
        m_view.selection = images;
        ImageSelectionChangeEvent changed;
        m_document->FireEvent(&changed);
    }
    void SetCrop(const CObjectID& image, double x, double y, double scale)
    {
        CropScale crop;
        crop.x = x;
        crop.y = y;
        crop.scale = scale;
        // The empty id addresses the image's own crop, not that of a view set.
        m_document->SetImageView(image, CObjectID(), crop);
    }
    void SetRed(const CObjectID& image, int red)
    {
        ColorCorrection c;
        c.red = red;
        // Replaces the whole correction: values other than red go back to their defaults, so a
        // test cannot build up several values through this helper.
        m_document->SetImageColorCorrection(image, c);
    }
    // Reads through the view set the bar has chosen; with "[default]" chosen that id is empty and
    // this is the image's own scale.
    double Scale(const CObjectID& image) { return m_document->GetImageView(image, m_bar->GetViewSetId()).scale; }

    CObjectIDList m_images;
    CObjectID m_blank;
    CorrectViewStandIn m_view;
    std::unique_ptr<CImageCorrectDlg> m_bar;
};

TEST_P(CorrectBarBothBackEnds, OneImageTakesAbsoluteValuesWithinTheirRanges)
{
    SetCrop(m_images[0], 0.1, -0.2, 1.2);
    // SetImageRotate turns the image by an amount and does not set an angle. The image starts at
    // 0, so this gives -52. Where a definite angle is wanted on a turned image, the tests pass the
    // difference.
    m_document->SetImageRotate(m_images[0], -52);
    Select({m_images[0]});
    ASSERT_EQ(m_bar->GetMode(), 1);
    EXPECT_EQ(m_bar->GetValue(CImageCorrectDlg::W), 120);
    EXPECT_EQ(m_bar->GetValue(CImageCorrectDlg::X), 10);
    EXPECT_EQ(m_bar->GetValue(CImageCorrectDlg::Y), 20) << "stored with the opposite sign";
    // The angle is stored in fifths of a degree with the opposite sign: -52 is shown as 52 / 5 =
    // 10.4, rounded to 10.
    EXPECT_EQ(m_bar->GetValue(CImageCorrectDlg::Q), 10) << "-52 fifths of a degree";
    m_bar->TypeValue(CImageCorrectDlg::W, 250);
    EXPECT_DOUBLE_EQ(Scale(m_images[0]), 2.5);
    m_bar->TypeValue(CImageCorrectDlg::W, 600);
    EXPECT_DOUBLE_EQ(Scale(m_images[0]), 2.5) << "out of range: nothing written";
    m_bar->TypeValue(CImageCorrectDlg::Q, 11);
    EXPECT_EQ(m_document->GetImageRotate(m_images[0]), -55);
    m_bar->TypeValue(CImageCorrectDlg::Q, 10);
    // The stored -52 does not come back: a typed degree is written as a whole multiple of five, so
    // 10 gives -50.
    EXPECT_EQ(m_document->GetImageRotate(m_images[0]), -50);
    m_bar->TypeValue(CImageCorrectDlg::C, 25);
    // 25 is outside the contrast's range, so the correction stays at its defaults; it is not
    // clamped to the nearest limit. With one image a bad entry is dropped, while sums over several
    // images are clamped.
    EXPECT_EQ(m_document->GetImageColorCorrection(m_images[0]), ColorCorrection());
    m_bar->TypeValue(CImageCorrectDlg::C, -20);
    EXPECT_EQ(m_document->GetImageColorCorrection(m_images[0]).contrast, -20);
    EXPECT_DOUBLE_EQ(Scale(m_images[1]), 1.0) << "only the selected image";
}

// The offsets over two images and an excluded one: each case types one value into the bar.
struct OffsetCase {
    const char* name;
    CImageCorrectDlg::Value value;
    // The number as it is typed into the edit, in the bar's units: percent for W and X, degrees
    // for Q.
    int typed;
    // The fields from here on are what the images must hold afterwards. Values the case does not
    // touch are listed with their starting numbers, so a write to the wrong group fails too.
    double scale0, scale1;
    int red0, red1;
    double x0;
    int rotation1;
};

// The images start with scales 1.2 and 0.5, reds 30 and -10, x 0.8 and rotation -10. Scale
// multiplies: 150 gives 1.8 and 0.75, and 500 gives 6.0, cut to 5.0, and 2.5. The others add: red
// 30 + 20 is cut to 40, x 0.8 + 1.0 is cut to 1.5, and 3 degrees turn -10 into -10 - 15 = -25.
const OffsetCase kOffsetCases[] = {
    {"ScaleMultiplies", CImageCorrectDlg::W, 150, 1.8, 0.75, 30, -10, 0.8, -10},
    {"ScaleBackRestores", CImageCorrectDlg::W, 100, 1.2, 0.5, 30, -10, 0.8, -10},
    {"ScaleClampsUnrounded", CImageCorrectDlg::W, 500, 5.0, 2.5, 30, -10, 0.8, -10},
    {"RedAddsAndClamps", CImageCorrectDlg::R, 20, 1.2, 0.5, 40, 10, 0.8, -10},
    {"OffsetClamps", CImageCorrectDlg::X, 100, 1.2, 0.5, 30, -10, 1.5, -10},
    {"RotationAddsFifths", CImageCorrectDlg::Q, 3, 1.2, 0.5, 30, -10, 0.8, -25},
};

TEST_P(CorrectBarBothBackEnds, SeveralImagesTakeTheBarsValuesAsOffsetsAndExcludedOnesNothing)
{
    SetCrop(m_images[0], 0.8, 0.0, 1.2);
    SetCrop(m_images[1], 0.0, 0.0, 0.5);
    SetRed(m_images[0], 30);
    SetRed(m_images[1], -10);
    m_document->SetImageRotate(m_images[1], -10);
    // Whatever the blank image holds now is the measure; the comparisons in the loop are exact,
    // since nothing at all may be written to it.
    const CropScale blankCrop = m_document->GetImageView(m_blank, CObjectID());
    const ColorCorrection blankColour = m_document->GetImageColorCorrection(m_blank);
    const int blankRotation = m_document->GetImageRotate(m_blank);
    for (const OffsetCase& c : kOffsetCases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the images' values as above: the selection is taken afresh.
        Select({m_images[0], m_images[1], m_blank});
        // Mode 2 counts the excluded image as part of the selection; the bar leaves it out when it
        // writes.
        ASSERT_EQ(m_bar->GetMode(), 2);
        EXPECT_EQ(m_bar->GetValue(CImageCorrectDlg::W), 100) << "neutral";
        m_bar->TypeValue(c.value, c.typed);
        // The scale is a product such as 1.2 * 1.5, which need not be the nearest double to 1.8,
        // hence the tolerance.
        EXPECT_NEAR(Scale(m_images[0]), c.scale0, 1e-9);
        EXPECT_NEAR(Scale(m_images[1]), c.scale1, 1e-9);
        EXPECT_EQ(m_document->GetImageColorCorrection(m_images[0]).red, c.red0);
        EXPECT_EQ(m_document->GetImageColorCorrection(m_images[1]).red, c.red1);
        EXPECT_NEAR(m_document->GetImageView(m_images[0], CObjectID()).x, c.x0, 1e-9);
        EXPECT_EQ(m_document->GetImageRotate(m_images[1]), c.rotation1);
        EXPECT_EQ(m_document->GetImageView(m_blank, CObjectID()), blankCrop);
        EXPECT_EQ(m_document->GetImageColorCorrection(m_blank), blankColour);
        EXPECT_EQ(m_document->GetImageRotate(m_blank), blankRotation);
        // Back to where the case started.
        SetCrop(m_images[0], 0.8, 0.0, 1.2);
        SetCrop(m_images[1], 0.0, 0.0, 0.5);
        SetRed(m_images[0], 30);
        SetRed(m_images[1], -10);
        // The rotation is a relative turn, so the way back is the target minus the present angle:
        // after the last case -10 - (-25) = 15.
        m_document->SetImageRotate(m_images[1], -10 - m_document->GetImageRotate(m_images[1]));
    }
}

TEST_P(CorrectBarBothBackEnds, TheBarsOwnWritesAreNotReadBackAndAnOutsideChangeIsReadOnce)
{
    Select({m_images[0]});
    // The counts below are relative to this one, so it does not matter how often the bar filled
    // itself while it was made.
    const int afterSelection = m_bar->RefillCount();
    m_bar->TypeValue(CImageCorrectDlg::R, 12);
    m_bar->TypeValue(CImageCorrectDlg::W, 130);
    EXPECT_EQ(m_bar->RefillCount(), afterSelection) << "its own writes";
    // Written past the bar, straight to the document, so the bar must take it for an outside
    // change and read it, once.
    SetRed(m_images[0], -7);
    EXPECT_EQ(m_bar->RefillCount(), afterSelection + 1);
    EXPECT_EQ(m_bar->GetValue(CImageCorrectDlg::R), -7);
    SetRed(m_images[1], 5);
    EXPECT_EQ(m_bar->RefillCount(), afterSelection + 1) << "another image";
    // A batch over several images reads their values once, when the selection is taken.
    Select({m_images[0], m_images[1], m_images[2]});
    const int batch = m_bar->RefillCount();
    // One refill for the outside change and one for the new selection, however many images it
    // holds.
    EXPECT_EQ(batch, afterSelection + 2);
    m_bar->TypeValue(CImageCorrectDlg::G, 4);
    // Offsets count from the values read when the selection was taken. The second entry replaces
    // the first, so 0 + 6 = 6 is expected in each image; adding to what the bar wrote before would
    // give 10.
    m_bar->TypeValue(CImageCorrectDlg::G, 6);
    EXPECT_EQ(m_bar->RefillCount(), batch);
    for (const CObjectID& image : m_images)
        EXPECT_EQ(m_document->GetImageColorCorrection(image).green, 6);
}

// A change the document reports for one group reads that group again; a value typed into
// another group and not written (out of its range) stays as typed.
TEST_P(CorrectBarBothBackEnds, AnOutsideChangeReadsOnlyItsOwnGroup)
{
    Select({m_images[0]});
    // Above red's upper limit of 40, so the document keeps 0 while the edit shows 55. That
    // difference is what reveals below whether the colour group was read again.
    m_bar->TypeValue(CImageCorrectDlg::R, 55);
    EXPECT_EQ(m_document->GetImageColorCorrection(m_images[0]).red, 0) << "out of range";
    SetCrop(m_images[0], 0.2, 0.0, 1.5);
    EXPECT_EQ(m_bar->GetValue(CImageCorrectDlg::W), 150);
    EXPECT_EQ(m_bar->GetValue(CImageCorrectDlg::X), 20);
    EXPECT_EQ(m_bar->GetValue(CImageCorrectDlg::R), 55);
    // The text is checked as well as the value, since a refill could restore the field while the
    // number behind it stayed.
    EXPECT_EQ(m_bar->Edit(CImageCorrectDlg::R)->text().trimmed(), QStringLiteral("55"));
    // Out of range again, this time in the crop group, so that the rotation change after it can
    // show that the crop is not read.
    m_bar->TypeValue(CImageCorrectDlg::W, 700);
    // Turns the image to exactly -50, whatever its angle is now, which the bar shows as 10
    // degrees.
    m_document->SetImageRotate(m_images[0], -50 - m_document->GetImageRotate(m_images[0]));
    EXPECT_EQ(m_bar->GetValue(CImageCorrectDlg::Q), 10);
    EXPECT_EQ(m_bar->GetValue(CImageCorrectDlg::W), 700) << "the crop was not the change";
    SetRed(m_images[0], -3);
    // Now the colour group is the one that changed, so the typed 55 finally gives way to the
    // stored value.
    EXPECT_EQ(m_bar->GetValue(CImageCorrectDlg::R), -3);
    EXPECT_EQ(m_bar->GetValue(CImageCorrectDlg::Q), 10);
}

TEST_P(CorrectBarBothBackEnds, ResetOfSeveralAsksAndLaterOffsetsStartFromNeutral)
{
    SetRed(m_images[0], 30);
    SetRed(m_images[1], -10);
    Select({m_images[0], m_images[1], m_blank});
    m_bar->TypeValue(CImageCorrectDlg::R, 5);
    QString asked;
    // The responder captures this by reference, so assigning to it later changes the reply without
    // installing a second responder.
    int answer = IDNO;
    ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT) {
        asked = text;
        return answer;
    });
    m_bar->OnReset(CImageCorrectDlg::Colour);
    EXPECT_EQ(asked, QStringLiteral("Are you sure you want to reset the color corrections for the selected images?"));
    // 35 is the starting 30 plus the offset 5 typed before; after No it must still be there.
    EXPECT_EQ(m_document->GetImageColorCorrection(m_images[0]).red, 35) << "No changes nothing";
    answer = IDYES;
    m_bar->OnReset(CImageCorrectDlg::Colour);
    EXPECT_EQ(m_document->GetImageColorCorrection(m_images[0]), ColorCorrection());
    EXPECT_EQ(m_document->GetImageColorCorrection(m_images[1]), ColorCorrection());
    m_bar->TypeValue(CImageCorrectDlg::R, 3);
    // The reset also makes zero the new starting point. Had the bar kept the values from the
    // selection, typing 3 would have given 33 and -7.
    EXPECT_EQ(m_document->GetImageColorCorrection(m_images[0]).red, 3);
    EXPECT_EQ(m_document->GetImageColorCorrection(m_images[1]).red, 3);
    EXPECT_EQ(m_document->GetImageColorCorrection(m_blank), ColorCorrection());
}

TEST_P(CorrectBarBothBackEnds, ApplyCopiesToTheAnsweredImagesAndApplyToNewOnlyKeepsTheValues)
{
    Select({m_images[0]});
    m_bar->TypeValue(CImageCorrectDlg::W, 50);
    m_bar->TypeValue(CImageCorrectDlg::B, -12);
    // Target 4 stands for new images: the crop typed as 50 is kept as the scale 0.5 in the
    // defaults and no image of the job is written.
    m_bar->OnApply(CImageCorrectDlg::Crop, 4);
    EXPECT_DOUBLE_EQ(GetNewImageDefaults().crop.scale, 0.5);
    EXPECT_DOUBLE_EQ(Scale(m_images[1]), 1.0) << "apply to new writes nothing to the job";
    m_bar->OnApply(CImageCorrectDlg::Colour, 0);
    for (const CObjectID& image : m_images)
        EXPECT_EQ(m_document->GetImageColorCorrection(image).blue, -12);
    EXPECT_EQ(m_document->GetImageColorCorrection(m_blank), ColorCorrection()) << "excluded";
    EXPECT_DOUBLE_EQ(Scale(m_images[2]), 1.0) << "only the colour was applied";
}

TEST_P(CorrectBarBothBackEnds, TheViewListChoosesAddsRenamesAndRemovesViewSets)
{
    // Replaces the box that asks for a name. The hook tells adding from renaming by the title,
    // writes the name into the reference it is given and returns true for OK.
    CImageCorrectDlg::Input() = [](QWidget*, const QString& title, const QString&, QString& text) {
        text = title == QStringLiteral("Add new") ? QStringLiteral("Yearbook") : QStringLiteral("Panel");
        return true;
    };
    // The bar is made with the job open; the list offers only "[default]" and is disabled.
    EXPECT_FALSE(m_bar->ViewList()->isEnabled());
    m_bar->OnAddViewSet();
    // The new set joins "[default]", which keeps the first place, and becomes the current one.
    ASSERT_EQ(m_bar->ViewList()->count(), 2);
    EXPECT_EQ(m_bar->ViewList()->itemText(0), QStringLiteral("[default]"));
    EXPECT_EQ(m_bar->ViewList()->currentText(), QStringLiteral("Yearbook"));
    const CObjectID set = m_bar->GetViewSetId();
    ASSERT_FALSE(set.IsEmpty());
    Select({m_images[0]});
    // With a view set chosen the bar writes the crop to that set. The image's own crop is a
    // separate record and must stay at 1.0.
    m_bar->TypeValue(CImageCorrectDlg::W, 140);
    EXPECT_DOUBLE_EQ(m_document->GetImageView(m_images[0], set).scale, 1.4);
    EXPECT_DOUBLE_EQ(m_document->GetImageView(m_images[0], CObjectID()).scale, 1.0) << "the image's own crop stays";
    m_bar->OnRenameViewSet();
    EXPECT_EQ(m_bar->ViewList()->currentText(), QStringLiteral("Panel"));
    // Renaming changes the shown name only; the id stays, so crops stored under it remain
    // reachable.
    EXPECT_EQ(m_bar->GetViewSetId(), set);
    // Answers Yes to a question asked before the set is removed, so the test does not stop at a
    // box.
    ScopedMessageBoxResponder yes([](const QString&, const QString&, UINT) { return IDYES; });
    m_bar->OnRemoveViewSet();
    EXPECT_EQ(m_bar->ViewList()->count(), 1);
    // After the removal the bar falls back to "[default]", whose id is empty.
    EXPECT_TRUE(m_bar->GetViewSetId().IsEmpty());
    // The hook is static and would otherwise answer the name questions of later tests.
    CImageCorrectDlg::Input() = nullptr;
}

TEST_P(CorrectBarBothBackEnds, SpinsTakeTheValuesRangesAndFollowTheirValues)
{
    *ImagesOptions::Get().correctSpins = true;
    // The option is on only while this bar is constructed, so the bar has to take it up in its
    // constructor. It stands beside the bar made in SetUp on the same document, and the checks
    // below use this one.
    CImageCorrectDlg bar(m_document);
    *ImagesOptions::Get().correctSpins = false;
    for (int v = 0; v < CImageCorrectDlg::ValueCount; ++v) {
        // Goes through the bar's values by number, so a value added to the enumeration is covered
        // without a change here.
        const auto value = CImageCorrectDlg::Value(v);
        SCOPED_TRACE(v);
        CUpDownCtl* spin = bar.Spin(value);
        ASSERT_TRUE(spin->HasRange());
        EXPECT_EQ(spin->GetLower(), CImageCorrectDlg::Minimum(value));
        EXPECT_EQ(spin->GetUpper(), CImageCorrectDlg::Maximum(value));
        // The buddy is the edit the spin works with; the arrow clicks further down depend on this
        // pairing.
        EXPECT_EQ(spin->GetBuddy(), bar.Edit(value));
    }
    EXPECT_EQ(CImageCorrectDlg::Minimum(CImageCorrectDlg::W), 15);
    EXPECT_EQ(CImageCorrectDlg::Maximum(CImageCorrectDlg::U), 40);
    SetCrop(m_images[0], 0.0, 0.0, 1.2);
    m_document->SetImageRotate(m_images[0], 880);
    Select({m_images[0]});
    CUpDownCtl* scale = bar.Spin(CImageCorrectDlg::W);
    EXPECT_EQ(scale->GetPos(), 120) << "the image's value";
    // A rotation of 880 fifths is 880 / 5 = 176 degrees, shown with the opposite sign.
    EXPECT_EQ(bar.Spin(CImageCorrectDlg::Q)->GetPos(), -176);
    // One below the top, so that the first click up reaches 500 and writes 5.0, and the second has
    // nowhere to go. The click down then gives 499, stored as 4.99.
    bar.TypeValue(CImageCorrectDlg::W, 499);
    EXPECT_EQ(scale->GetPos(), 499) << "what is typed";
    scale->UpButton()->click();
    EXPECT_EQ(scale->GetPos(), 500);
    EXPECT_EQ(bar.Edit(CImageCorrectDlg::W)->GetParsedValue(), 500);
    EXPECT_DOUBLE_EQ(Scale(m_images[0]), 5.0);
    scale->UpButton()->click();
    EXPECT_EQ(scale->GetPos(), 500) << "the top of the range";
    EXPECT_EQ(bar.Edit(CImageCorrectDlg::W)->GetParsedValue(), 500);
    scale->DownButton()->click();
    EXPECT_DOUBLE_EQ(Scale(m_images[0]), 4.99);
    Select({});
    // 100 is neutral for the scale, a percentage; the value of the image selected before must not
    // stay behind.
    EXPECT_EQ(scale->GetPos(), 100) << "the neutral value without an image";
}

TEST_P(CorrectBarBothBackEnds, AddingAViewSetKeepsTheMainWindowDisabledWhileTheNameIsAsked)
{
    QMainWindow main;
    SetProgressMainWindow(&main);
    struct Case {
        const char* name;
        bool confirm;
        // How many entries the View list has after the case: "[default]" alone when the name was
        // cancelled, one more when it was confirmed.
        int items;
    } cases[] = {{"cancelled", false, 1}, {"confirmed", true, 2}};
    // The answer lives as long as the hook: the last call below comes after the cases.
    int asked = 0;
    bool enabledMeanwhile = true, confirm = false;
    // Notes the main window's state at the moment the name is asked for; afterwards it could no
    // longer be told whether the window had been disabled.
    CImageCorrectDlg::Input() = [&](QWidget*, const QString&, const QString&, QString& text) {
        ++asked;
        enabledMeanwhile = main.isEnabled();
        text = QStringLiteral("Yearbook");
        return confirm;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        asked = 0;
        enabledMeanwhile = true;
        confirm = c.confirm;
        m_bar->OnAddViewSet();
        EXPECT_EQ(asked, 1);
        EXPECT_FALSE(enabledMeanwhile);
        EXPECT_TRUE(main.isEnabled()) << "enabled again afterwards";
        EXPECT_EQ(m_bar->ViewList()->count(), c.items);
    }
    // The bar has to restore the state it found, not simply enable the window, or it would undo a
    // disabling done by an outer operation.
    main.setEnabled(false);
    m_bar->OnAddViewSet();
    EXPECT_FALSE(main.isEnabled()) << "a window disabled before stays disabled";
    CImageCorrectDlg::Input() = nullptr;
    // The window is a local of this test, so the pointer to it must be taken back before it is
    // destroyed.
    SetProgressMainWindow(nullptr);
}

TEST_P(CorrectBarBothBackEnds, TheNameBoxOverTheDisabledMainWindowTakesInput)
{
    QMainWindow main;
    SetProgressMainWindow(&main);
    // Needs no delete: as the central widget it belongs to the main window, which destroys it at
    // the end of the test.
    auto* bar = new CImageCorrectDlg(m_document, &main);
    main.setCentralWidget(bar);
    main.show();
    bool boxEnabled = false, mainEnabled = true;
    // Queued before the box exists: the timer fires in the box's own event loop, inside
    // OnAddViewSet(), which would not return otherwise. No name hook is set, so a real
    // QInputDialog comes up.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // Both states are noted while the box is open: the box has to take input although the
        // window beneath it is disabled. They are compared after the call has returned.
        boxEnabled = box->isEnabled();
        mainEnabled = main.isEnabled();
        box->setTextValue(QStringLiteral("Yearbook"));
        box->accept();
    });
    bar->OnAddViewSet();
    SetProgressMainWindow(nullptr);
    EXPECT_TRUE(boxEnabled);
    EXPECT_FALSE(mainEnabled);
    EXPECT_TRUE(main.isEnabled());
    EXPECT_EQ(bar->ViewList()->currentText(), QStringLiteral("Yearbook"));
}

// Runs each test of the suite once per back end, named after it. Tests belong to the suite they
// are written for, so the suites derived from this class reuse its setup but do not repeat its
// tests.
INSTANTIATE_TEST_SUITE_P(, CorrectBarBothBackEnds, testenv::BothBackEndsTest::BackEnds(),
                         testenv::BothBackEndsTest::Name);

// The external editor is a script started with the files as its arguments: one that paints every
// file red, one that only notes what it was given.
class EditHandoffBothBackEnds : public CorrectBarBothBackEnds {
protected:
    void TearDown() override
    {
        // The editor option outlives the test, and the script it names lies in the test's own
        // folder, so it is cleared.
        DocumentImageEditorOption().clear();
        CorrectBarBothBackEnds::TearDown();
    }
    // Besides the script this writes the red picture it copies from and sets m_log and m_done, so
    // the paths always belong to the script made last.
    QString Script(const char* name, bool paints)
    {
        const QString red = m_dir.filePath(QStringLiteral("red.tif"));
        QImage picture(24, 16, QImage::Format_RGB32);
        picture.fill(Qt::red);
        // EXPECT and not ASSERT, since a fatal assertion returns nothing and cannot be used in a
        // function that returns a value.
        EXPECT_TRUE(picture.save(red, "TIFF"));
        m_log = m_dir.filePath(QStringLiteral("%1.log").arg(QLatin1String(name)));
        m_done = m_dir.filePath(QStringLiteral("%1.done").arg(QLatin1String(name)));
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        QFile script(path);
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        // The script appends each argument to the log on a line of its own, which is how the test
        // learns what was handed over. Quoting "$@" and "$f" keeps a path with spaces in one
        // piece.
        QByteArray text = "#!/bin/sh\nfor f in \"$@\"; do printf '%s\\n' \"$f\" >> '" + m_log.toUtf8() + "'; ";
        if (paints)
            text += "cp '" + red.toUtf8() + "' \"$f\"; ";
        // The marker is made after the loop, so once it exists all files have been logged and, if
        // asked for, painted.
        text += "done\ntouch '" + m_done.toUtf8() + "'\n";
        script.write(text);
        script.close();
        // The program is started as a file of its own, so it needs the right to execute.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    // Presses Continue once the script has run.
    void ContinueWhenDone()
    {
        // Without this a second call would leave two handlers on the timer.
        m_poll.disconnect();
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            // Until the marker exists the handler does nothing, so Continue is not pressed on
            // files that are still being written.
            if (!QFileInfo::exists(m_done))
                return;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* wait = qobject_cast<CWaitDlg*>(w); wait && wait->isVisible() && wait->IsRunning()) {
                    // Stopped before the click, so that no further tick presses the button again.
                    m_poll.stop();
                    wait->ContinueButton()->click();
                }
        });
        // Polls every 10 ms. Must be started before EditImages(), which waits for Continue and
        // leaves the timer as the one to press it.
        m_poll.start(10);
    }
    QColor Middle(const CObjectID& image)
    {
        const QImage picture = BitmapToQImage(m_document->GetImageObject(image, 0, ImageObjectUnprocessed).Get());
        // The test pictures are of one colour, so the middle pixel speaks for the whole. No
        // picture gives an invalid colour, whose channels read as 0 and so fail the test for red.
        return picture.isNull() ? QColor() : picture.pixelColor(picture.width() / 2, picture.height() / 2);
    }
    QString m_log;
    QString m_done;
    QTimer m_poll;
};

TEST_P(EditHandoffBothBackEnds, AnEditorThatChangesTheFilesGivesThePicturesBackAndTheFilesGo)
{
    DocumentImageEditorOption() = Script("paint.sh", true);
    ContinueWhenDone();
    QStringList handed;
    {
        // The inner block ends the hand-over before the files are looked at. The paths are copied
        // out first, because they are needed after the object is gone.
        CEditImage handoff;
        ASSERT_TRUE(m_document->EditImages(CObjectIDList{m_images[0], m_images[1]}, false, handoff, nullptr));
        handed = handoff.Paths();
    }
    ASSERT_EQ(handed.size(), 2);
    QFile log(m_log);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // Compares the order too: the editor must get the files in the order in which the hand-over
    // lists them.
    EXPECT_EQ(QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts), handed) << "one argument per file";
    // Pictures kept in the job went through temporary copies, removed when the edit ended; image
    // files of the disk were edited in place and stay.
    for (const QString& path : handed)
        EXPECT_EQ(QFileInfo::exists(path), !QFileInfo(path).fileName().startsWith(QStringLiteral("~jq"))) << path.toStdString();
    for (int n = 0; n < 2; ++n) {
        const QColor c = Middle(m_images[n]);
        // Bounds instead of an exact red leave room for small colour shifts when the picture is
        // stored or converted.
        EXPECT_TRUE(c.red() > 200 && c.green() < 60 && c.blue() < 60) << n;
    }
    // This picture was filled with hue 270, whose red is about 121 and green about 43, so the
    // limit on red is what tells it from a painted one.
    EXPECT_FALSE(Middle(m_images[2]).red() > 200 && Middle(m_images[2]).green() < 60) << "not handed over";
}

TEST_P(EditHandoffBothBackEnds, AnEditorThatChangesNothingLeavesThePicturesAndTheCopiesGoToo)
{
    DocumentImageEditorOption() = Script("look.sh", false);
    ContinueWhenDone();
    const QColor before = Middle(m_images[0]);
    QStringList handed;
    {
        CEditImage handoff;
        ASSERT_TRUE(m_document->EditImages(CObjectIDList{m_images[0]}, false, handoff, nullptr));
        handed = handoff.Paths();
        // Asked while the hand-over still exists: running the editor is not enough to count as an
        // edit, the file must have changed. Without an edit there is no bitmap to give back
        // either.
        EXPECT_FALSE(handoff.WasEdited(m_images[0]));
        EXPECT_EQ(handoff.GetEditedBitmap(m_images[0], 0).Get(), nullptr);
    }
    ASSERT_EQ(handed.size(), 1);
    // Shows that the script did run, so the unchanged picture is not just the result of an editor
    // that never started.
    EXPECT_TRUE(QFileInfo::exists(m_done));
    EXPECT_EQ(QFileInfo::exists(handed.first()), !QFileInfo(handed.first()).fileName().startsWith(QStringLiteral("~jq")));
    EXPECT_EQ(Middle(m_images[0]), before);
}

INSTANTIATE_TEST_SUITE_P(, EditHandoffBothBackEnds, testenv::BothBackEndsTest::BackEnds(),
                         testenv::BothBackEndsTest::Name);

// Check images over linked picture files, one gone and one that is no picture.
class CheckImagesBothBackEnds : public CorrectBarBothBackEnds {};

TEST_P(CheckImagesBothBackEnds, AMissingAndACorruptFileAreNamedAndNothingIsLost)
{
    QStringList paths;
    for (int n = 1; n <= 3; ++n) {
        QImage picture(20, 14, QImage::Format_RGB32);
        picture.fill(QColor::fromHsv(n * 60, 150, 220));
        paths << m_dir.filePath(QStringLiteral("linked_%1.jpg").arg(n));
        ASSERT_TRUE(picture.save(paths.last(), "JPG"));
    }
    // The last argument links the files instead of taking the pictures in, as SetUp does with
    // false, so damage to the files on disk reaches these images.
    const CObjectIDList linked = ImportImageFiles(*m_document, paths, true);
    ASSERT_EQ(linked.size(), 3);
    // The second file goes and the third keeps its name but holds plain text, which gives one
    // image of each kind of trouble beside a sound one.
    ASSERT_TRUE(QFile::remove(paths[1]));
    {
        QFile garbage(paths[2]);
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly | QIODevice::Truncate));
        garbage.write("not a picture");
    }
    // Holds the images from SetUp as well as the linked ones. Ids and file names are taken before
    // the check, so that a changed order or path shows afterwards.
    const CObjectIDList before = m_document->GetImages(ImageTypeIndividual);
    QStringList files;
    for (const CObjectID& image : before)
        files << m_document->GetImageFile(image);
    CCheckImagesDlg dialog(m_document);
    dialog.RunCheck();
    CGridCtrl* grid = dialog.Grid();
    QStringList rows;
    // Row 0 is the heading. Column 0 holds the file name and column 2 the finding, joined here so
    // that one comparison covers both.
    for (int row = 1; row < grid->GetRowCount(); ++row)
        rows << grid->GetItemText(row, 0) + QLatin1Char('=') + grid->GetItemText(row, 2);
    EXPECT_TRUE(rows.contains(QStringLiteral("linked_2.jpg=Missing"))) << rows.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("linked_3.jpg=Invalid"))) << rows.join(QLatin1Char(',')).toStdString();
    // Exactly the two damaged files: neither the sound link, the pictures from SetUp nor the blank
    // image may be reported.
    EXPECT_EQ(rows.size(), 2) << rows.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(dialog.ExitButton()->isEnabled());
    // The walk changes nothing in the job.
    EXPECT_EQ(m_document->GetImages(ImageTypeIndividual), before);
    for (int i = 0; i < before.size(); ++i)
        EXPECT_EQ(m_document->GetImageFile(before[i]), files[i]);
}

INSTANTIATE_TEST_SUITE_P(, CheckImagesBothBackEnds, testenv::BothBackEndsTest::BackEnds(),
                         testenv::BothBackEndsTest::Name);

} // namespace

// The keying panel over an images view of the job: the view answers its questions and carries out
// its fine-tune page's profiles.
class KeyingPanelBothBackEnds : public CorrectBarBothBackEnds {
protected:
    void SetUp() override
    {
        CorrectBarBothBackEnds::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_previousProgram = SetProgramEventSource(&m_program);
        // A flag of its own is needed because the previous source may be null, so the pointer
        // cannot tell whether it was replaced.
        m_programSet = true;
        // The keyer's counters and the panel's state are static and still hold what an earlier
        // test left in them.
        imagestest::TestKeyer::calls = 0;
        imagestest::TestKeyer::failAt = 0;
        PrimatteState::Get() = PrimatteState();
        // Registered before the view exists, so that the view and its panel get the test keyer
        // from the start.
        ASSERT_EQ(CoRegisterBuiltinClass(CLSID_Primatte, BuiltinCreatorOf<imagestest::TestKeyer>()), S_OK);
        // The view answers the selection requests instead of the stand-in.
        m_document->Unadvise(&m_view);
        m_imagesView = std::make_unique<CIndividualImagesView>(m_document);
        ASSERT_TRUE(m_imagesView->Create());
        m_imagesView->resize(800, 640);
        m_imagesView->show();
        m_imagesView->SetActive(true);
        // The job was opened before the view was made, so the view missed that event and is given
        // one by hand.
        FileOpenEvent opened;
        m_imagesView->OnEvent(nullptr, &opened);
    }
    void TearDown() override
    {
        // The view goes while the document and the program's event source it was made with still
        // exist.
        m_imagesView.reset();
        CoRevokeBuiltinClass(CLSID_Primatte);
        if (m_programSet)
            SetProgramEventSource(m_previousProgram);
        CorrectBarBothBackEnds::TearDown();
    }
    // Builds a key whose mode is 1 and whose profile is the given text; passing false keeps the
    // profile but switches the key off.
    static CChromaKey ProfileKey(const char* profile, bool on = true)
    {
        CChromaKey key;
        key.mode = 1;
        key.on = on ? 1 : 0;
        key.profile = QByteArray(profile);
        return key;
    }

    EventSource m_program;
    EventSource* m_previousProgram = nullptr;
    bool m_programSet = false;
    std::unique_ptr<CIndividualImagesView> m_imagesView;
};

TEST_P(KeyingPanelBothBackEnds, FineTuneFollowsTheOneImagesKeyAndStoresItsAdjustedProfile)
{
    CImagesView& view = *m_imagesView;
    CImagePrimatteDlg& panel = *view.PrimattePanel();
    CImagePrimatteDlg::FineTune& page = *panel.FineTunePage();
    // The images are taken from the view's cells, so that selecting cell 0 below is sure to select
    // the first of them.
    const CObjectID first = view.ImageOfCell(0), second = view.ImageOfCell(1);
    ASSERT_FALSE(first.IsEmpty());
    ASSERT_FALSE(second.IsEmpty());
    // Stored before the cell is selected, so the page's first load comes from the selection and
    // not from a change of the key.
    m_document->SetImageChromaKey(first, ProfileKey("p"));
    view.List()->SetCurSel(COwnerCellCtl::CellRef::Index(0), true);
    ASSERT_EQ(panel.GetMode(), 1);
    EXPECT_EQ(page.LoadedProfile(), QStringLiteral("p"));

    // Another image's key leaves the page; the image's own key is read again.
    m_document->SetImageChromaKey(second, ProfileKey("other"));
    EXPECT_EQ(page.LoadedProfile(), QStringLiteral("p"));
    m_document->SetImageChromaKey(first, ProfileKey("q"));
    EXPECT_EQ(page.LoadedProfile(), QStringLiteral("q"));
    m_document->SetImageChromaKey(first, ProfileKey("q", false));
    EXPECT_TRUE(page.LoadedProfile().isEmpty()) << "a key that is off gives the empty profile";
    // Switched on again, since the adjusted profile is to be built on "q" and the page has just
    // been emptied.
    m_document->SetImageChromaKey(first, ProfileKey("q"));

    // A sample, a drag of the M-poly trackbar and Apply: the image's key takes the adjusted profile.
    view.OnCommand(ImagesCmd::OpFineTune);
    // Sent through the document like a colour picked in a picture; the page takes it as its
    // sample.
    PrimatteSendSample picked(Variant(LONG(0x00336699)));
    m_document->FireEvent(&picked);
    ASSERT_EQ(page.Sample(), 0x00336699);
    QSlider* mpoly = page.Trackbar(1);
    // Pressing, moving and releasing the slider in code goes through the same signals as a drag
    // with the mouse, so the page sees a finished adjustment.
    mpoly->setSliderDown(true);
    mpoly->setSliderPosition(-5000);
    mpoly->setSliderDown(false);
    ASSERT_TRUE(page.ApplyButton()->isEnabled());
    page.ApplyButton()->click();
    // The position -5000 becomes -0.5, a scale of 10000 to one, and stands second of the three
    // numbers; the untouched ones stay 0. The original profile is kept in front of the adjustment.
    EXPECT_EQ(m_document->GetImageChromaKey(first).profile, QByteArray("q;tune=0,-0.5,0"));
    EXPECT_EQ(m_document->GetImageChromaKey(first).on, 1);
    EXPECT_EQ(m_document->GetImageChromaKey(second).profile, QByteArray("other")) << "not selected";
    // The page's own write comes back as its loaded profile, so a further adjustment starts from
    // what the image now holds.
    EXPECT_EQ(page.LoadedProfile(), QStringLiteral("q;tune=0,-0.5,0"));
}

INSTANTIATE_TEST_SUITE_P(, KeyingPanelBothBackEnds, testenv::BothBackEndsTest::BackEnds(),
                         testenv::BothBackEndsTest::Name);

// The preview size dialog over a database job whose individual images keep three stored sizes.
class PreviewSizeDialogDatabase : public testenv::DatabaseJobTest {
protected:
    void SetUp() override
    {
        DatabaseJobTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_db->Query("INSERT INTO SubSamples (Type,Name,IsDefault) VALUES (-2,'web',1)");
        // LAST_INSERT_ID() belongs to the connection and to its latest insert, so it is read on
        // the same connection before the sizes are inserted.
        const QByteArray set = QByteArray::number(m_db->Query("SELECT LAST_INSERT_ID()")->GetSingleValue().ToInt64());
        // Inserted with the larger size first, while the tests expect 64 before 256: the dialog's
        // list does not follow the order of the rows.
        m_db->Query("INSERT INTO SubSampleSizes (SubSampleID,Size,Quality) VALUES (" + set + ",256,80),(" + set
                    + ",64,70)");
        m_document = MakeDocument(BackEndDatabase);
        ASSERT_TRUE(m_document);
        ASSERT_TRUE(m_document->NewDocument(QStringLiteral("SQL:PreviewSizes"), 0, JobAttributes(), false));
        // The dialog takes the database implementation itself, not the document, so the cast also
        // proves that the job runs on that back end.
        m_back = dynamic_cast<CTheDocumentSQL*>(m_document->Impl());
        ASSERT_TRUE(m_back);
    }
    void TearDown() override
    {
        // The chosen sizes are shared by the process and kept per image type, so they are emptied
        // for the next test.
        ImagePreviewSizes().clear();
        // Points into the document, so it is cleared before the document goes. The document in
        // turn is closed and released before the base class ends the database job.
        m_back = nullptr;
        if (m_document && m_document->IsOpen())
            m_document->CloseDocument();
        m_document = DocumentPtr();
        DatabaseJobTest::TearDown();
    }
    DocumentPtr m_document;
    CTheDocumentSQL* m_back = nullptr;
};

TEST_F(PreviewSizeDialogDatabase, OffersTheThumbnailAndTheTypesStoredSizesFromTheOptionInUse)
{
    struct Case {
        const char* name;
        int type;
        int option;
        QStringList entries;
        // The list row expected to be selected, or -1 for none. A stored option that no longer
        // exists selects nothing and leaves OK disabled, instead of falling back on another size.
        int selected;
    } cases[] = {
        {"the size in use", ImageTypeIndividual, 256, {"[thumbnail]", "64Kb", "256Kb"}, 2},
        {"the thumbnail in use", ImageTypeIndividual, 0, {"[thumbnail]", "64Kb", "256Kb"}, 0},
        {"a size no longer stored", ImageTypeIndividual, 100, {"[thumbnail]", "64Kb", "256Kb"}, -1},
        {"a type without stored sizes", ImageTypeGroup, 0, {"[thumbnail]"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the dialog is made, so the preselection it shows on opening can follow it.
        ImagePreviewSizes()[c.type] = c.option;
        CImagePreviewDlg dialog(*m_back, c.type, nullptr);
        EXPECT_EQ(dialog.property("dialogResource").toInt(), 804);
        QStringList entries;
        for (int row = 0; row < dialog.List()->count(); ++row)
            entries << dialog.List()->item(row)->text();
        EXPECT_EQ(entries, c.entries);
        const QList<QListWidgetItem*> selected = dialog.List()->selectedItems();
        // Asks for the selected items rather than the current row, since a list can have a current
        // row without a selection.
        EXPECT_EQ(selected.isEmpty() ? -1 : dialog.List()->row(selected.first()), c.selected);
        EXPECT_EQ(dialog.Ok()->isEnabled(), c.selected >= 0) << "OK needs a selection";
    }
}

TEST_F(PreviewSizeDialogDatabase, AnswersTheChosenSizeAndADoubleClickedThumbnailIsZero)
{
    // The size in use is row 2, so the answers 64 and 0 below can come only from the choice made
    // in each dialog.
    ImagePreviewSizes()[ImageTypeIndividual] = 256;
    {
        CImagePreviewDlg dialog(*m_back, ImageTypeIndividual, nullptr);
        dialog.List()->setCurrentRow(1);
        dialog.Ok()->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.Size(), 64);
    }
    {
        CImagePreviewDlg dialog(*m_back, ImageTypeIndividual, nullptr);
        QListWidgetItem* thumbnail = dialog.List()->item(0);
        dialog.List()->setCurrentItem(thumbnail);
        // Raises the list's signal directly, without mouse events; the dialog has to accept on it
        // without a click on OK.
        emit dialog.List()->itemDoubleClicked(thumbnail);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // Zero is also the option value that stands for the thumbnail, so the answer can be stored
        // as it is.
        EXPECT_EQ(dialog.Size(), 0);
    }
}
