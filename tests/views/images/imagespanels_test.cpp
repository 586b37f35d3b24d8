// The tool panels stacked above the images grid: each tool command shows its panel between the
// filter bar and the grid; the chroma-key panel's buttons run their operations and follow the
// shared state, and its values reach the view as previews and, by Apply, as stored settings;
// the alpha, faces and heights panels change what they show and the selected images' marks.
#include "core/programevents.h"
#include "platform/com/activation.h"
#include "tests/views/images/imagesjob.h"
#include "tests/views/images/testkeyer.h"
#include "tests/views/images/testkeyerfixture.h"
#include "views/controls/sliderbutton.h"
#include "views/controls/sliderpopup.h"
#include "views/controls/updownctl.h"
#include "views/images/imagealphadlg.h"
#include "views/images/imagecorrectdlg.h"
#include "views/images/imagecommandids.h"
#include "views/images/imagefacesdlg.h"
#include "views/images/imagefilterdlg.h"
#include "views/images/imageheightsdlg.h"
#include "views/images/imageprimattedlg.h"
#include "views/images/imageprimattefinetune.h"
#include "views/images/imageprimattespill.h"
#include <QMouseEvent>
#include "views/images/imagesview.h"
#include "views/images/imagesviewevents.h"
#include "views/images/primattekeyer.h"
#include "views/images/primattecolours.h"
#include "platform/com/safearray.h"
#include "model/chromakeysettings.h"
#include "platform/ui/messagebox.h"
#include "document/imagebitmaps.h"
#include "zorimage/engine.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QMenu>
#include <QSlider>
#include <cstring>
#include <utility>
#include <ostream>
#include <QPainter>
#include <QTest>
#include <QToolButton>

using namespace imagestest;

namespace {

// The preview and apply test alone opens a job this large; the other tests here make do with 1 to
// 10 images.
constexpr int kCountImagespanels = 500;

class ImagesPanels : public TestKeyerFixture {
protected:
    void SetUp() override
    {
        // The test's own event source is installed before the base fixture sets up and removed
        // after it has torn down, so the base runs wholly under this source and the earlier one
        // comes back last.
        m_previous = SetProgramEventSource(&m_program);
        TestKeyerFixture::SetUp();
    }
    void TearDown() override
    {
        TestKeyerFixture::TearDown();
        SetProgramEventSource(m_previous);
    }

    EventSource m_program;
    EventSource* m_previous = nullptr;
};

void SelectFirstTwoImagespanels(CImagesView& view)
{
    // The first call replaces the selection and the second adds to it. The assertion ends just
    // this helper when it fails, so a caller goes on with whatever is selected.
    view.List()->SetCurSel(COwnerCellCtl::CellRef::Index(0), true);
    view.List()->SetSelected(COwnerCellCtl::CellRef::Index(1), true);
    ASSERT_EQ(view.GetSelectedImageKeys().size(), 2);
}

} // namespace

TEST_F(ImagesPanels, EachToolCommandStacksItsPanelBetweenTheFilterBarAndTheGrid)
{
    OpenJob job(10);
    CImagesView& view = *job.view;
    // The values double as indexes into the panels array below, so the two must keep the same
    // order; None is the null entry at 0.
    enum Panel { None, Faces, Heights, Alpha, Keyer };
    struct Case {
        const char* name;
        UINT command;
        bool useFaceDetect;
        Panel shown;
    } cases[] = {
        {"crop and scale with face detection", ImagesCmd::ToolCrop, true, Faces},
        {"crop and scale without face detection", ImagesCmd::ToolCrop, false, None},
        {"faces", ImagesCmd::ToolFaces, true, Faces},
        {"image height", ImagesCmd::ToolHeight, true, Heights},
        {"knockout/alpha", ImagesCmd::ToolAlpha, true, Alpha},
        {"chroma key", ImagesCmd::ToolChromaKey, true, Keyer},
        {"clone", ImagesCmd::ToolClone, true, None},
        {"no tool", ImagesCmd::ToolNone, true, None},
    };
    const QWidget* panels[] = {nullptr, view.FacesPanel(), view.HeightsPanel(), view.AlphaPanel(), view.PrimattePanel()};
    for (const Case& c : cases) {
        // The option is written first and then announced, since the view has to hear of the change
        // before the crop command depends on it. With face detection off, crop opens no panel.
        SCOPED_TRACE(c.name);
        *ImagesOptions::Get().useFaceDetect = c.useFaceDetect;
        view.OnOptionsChange();
        // Each case starts with no tool, so a panel left from the case before cannot pass for the
        // one the command should show.
        view.OnCommand(ImagesCmd::ToolNone);
        ASSERT_TRUE(view.OnCommand(c.command));
        const int filterBottom = view.FilterPanel()->geometry().bottom();
        // The loop starts at Faces because the entry for None is a null pointer.
        for (int p = Faces; p <= Keyer; ++p)
            EXPECT_EQ(panels[p]->isVisible(), p == c.shown) << "panel " << p;
        if (c.shown == None) {
            EXPECT_EQ(view.List()->geometry().top(), filterBottom + 1);
            continue;
        }
        const QRect panel = panels[c.shown]->geometry();
        // QRect::bottom() is the last row inside the rectangle, so the next widget starts one
        // below: a bar from row 0 with height 30 has bottom 29 and the panel starts at 30.
        EXPECT_EQ(panel.top(), filterBottom + 1);
        EXPECT_EQ(panel.width(), view.width());
        EXPECT_GT(panel.height(), 0);
        EXPECT_EQ(view.List()->geometry().top(), panel.bottom() + 1) << "the grid starts under the panel";
    }
}

TEST_F(ImagesPanels, KeyerPanelButtonsRunTheirOperationsAndShowTheSharedState)
{
    OpenJob job(10);
    CImagesView& view = *job.view;
    CImagePrimatteDlg& panel = *view.PrimattePanel();
    struct Case {
        const char* name;
        UINT id;
        int op;
    } cases[] = {
        {"auto compute", ImagesCmd::OpAutoCompute, 1},      {"clean background", ImagesCmd::OpCleanBackground, 3},
        {"sample 7", ImagesCmd::OpSample7, 7},              {"sample 8", ImagesCmd::OpSample8, 8},
        {"fine tune", ImagesCmd::OpFineTune, 9},            {"spill minus", ImagesCmd::OpSpillMinus, 11},
        {"detail plus", ImagesCmd::OpDetailPlus, 14},       {"pick solid colour", ImagesCmd::OpPickSolidColor, 16},
        {"opaque area", ImagesCmd::OpOpaqueArea, 17},       {"garbage area", ImagesCmd::OpGarbageArea, 18},
        {"select background", ImagesCmd::OpSelectBackground, 2},
    };
    // Select background comes last in the table, so operation 2 is the state the checks after the
    // loop start from.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QAbstractButton* button = panel.Button(c.id);
        ASSERT_NE(button, nullptr);
        // Leaving the tool before each click makes the check of GetTool below meaningful;
        // otherwise the tool would still be on from the previous case.
        view.OnCommand(ImagesCmd::ToolNone);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(PrimatteState::Get().op, c.op);
        EXPECT_EQ(view.GetTool(), ImageToolChromaKey) << "the button switches to the chroma-key tool";
        // The operations exclude each other: the clicked button is checked and the ten others are
        // not.
        for (const Case& other : cases)
            EXPECT_EQ(panel.Button(other.id)->isChecked(), other.id == c.id) << other.name;
    }
    // The panel follows operations and view modes chosen elsewhere (menu, keys, right clicks).
    view.SetPrimatteOp(5);
    // Operation 5 was set through the view, not by a click, and the panel still moves its check
    // mark from select background to the spill sponge.
    EXPECT_TRUE(panel.Button(ImagesCmd::OpSpillSponge)->isChecked());
    EXPECT_FALSE(panel.Button(ImagesCmd::OpSelectBackground)->isChecked());
    EXPECT_TRUE(panel.Button(ImagesCmd::ViewOnBackground)->isChecked());
    QTest::mouseClick(panel.Button(ImagesCmd::ViewMatte), Qt::LeftButton);
    // The view mode is separate from the operation: 1 is the matte and 2, set through the view
    // below, the keyed image. The background view was checked before either was chosen.
    EXPECT_EQ(PrimatteState::Get().viewMode, 1);
    EXPECT_TRUE(panel.Button(ImagesCmd::ViewMatte)->isChecked());
    EXPECT_FALSE(panel.Button(ImagesCmd::ViewOnBackground)->isChecked());
    view.SetPrimatteView(2);
    EXPECT_TRUE(panel.Button(ImagesCmd::ViewKeyed)->isChecked());
    EXPECT_FALSE(panel.Button(ImagesCmd::ViewMatte)->isChecked());
}

namespace {

// Presses a spill slider at the column that gives value (or past an end for the end's value),
// moves there and releases.
template <typename T> void DragSpillSliderImagespanels(CImagePrimatteDlg::SpillSuppressColor::CSliderCtl<T>& slider, T value)
{
    // The target column is worked out first. It stays 5 pixels left of the gradient for the
    // minimum or less, goes 5 pixels past the right end for the maximum or more, and is otherwise
    // searched for.
    const QRect area = slider.GradientRect();
    int x = area.left() - 5;
    if (value >= slider.GetMax()) {
        x = area.right() + 5;
    } else if (value > slider.GetMin()) {
        // Takes the first column whose value reaches the wanted one. Over 0 to 1 in 100 columns,
        // 0.5 is found at column 50. For an int slider the division truncates: with a span of 400
        // over 300 columns, column 22 gives 29 above the minimum and column 23 gives 30.
        for (x = area.left(); x <= area.right(); ++x)
            if (T(slider.GetMin() + T(x - area.left()) * (slider.GetMax() - slider.GetMin()) / T(area.width())) >= value)
                break;
    }
    const QPoint at(x, slider.height() / 2);
    // The press lands in the middle of the gradient, so the wanted value has to come from the move
    // and release that follow.
    QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(area.center().x(), at.y()));
    // The move is built by hand so that it carries the left button as held down, which is what
    // makes it a drag; sendEvent delivers it before returning.
    QMouseEvent move(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&slider, &move);
    QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, at);
}

} // namespace

TEST_F(ImagesPanels, KeyerPanelButtonsNameTheirOperationsInTheirTips)
{
    OpenJob job(2);
    CImagePrimatteDlg& panel = *job.view->PrimattePanel();
    // The ids are written as numbers, so the test pins both the command numbers and their tips. In
    // each More and Less pair the higher number is More.
    const std::pair<UINT, const char*> tips[] = {
        {35322, "View Unkeyed Image"},   {35323, "View Matte"},       {35324, "View Keyed Image"},
        {35325, "View Keyed Image on Background"},                    {35326, "Auto Compute"},
        {35327, "Select Background Color"},                           {35328, "Clean Background"},
        {35329, "Clean Foreground"},     {35330, "Spill Sponge"},     {35331, "Matte Sponge"},
        {35332, "Make FG Transparent"},  {35333, "Restore Detail"},   {35334, "Fine Tune"},
        {35338, "More Spill"},           {35337, "Less Spill"},       {35340, "More Matte"},
        {35339, "Less Matte"},           {35342, "More Detail"},      {35341, "Less Detail"},
        {35336, "Protect area"},         {35363, "Garbage area"},
    };
    for (const auto& [id, tip] : tips) {
        SCOPED_TRACE(id);
        QAbstractButton* button = panel.Button(id);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->toolTip(), QString::fromLatin1(tip));
    }
    // Spill replace is reached through its own accessor and is therefore checked outside the
    // table.
    EXPECT_EQ(panel.SpillReplaceButton()->toolTip(), QStringLiteral("Spill Replace"));
}

TEST_F(ImagesPanels, KeyerPanelValuesArePreviewedAsTheyChangeAndStoredByApply)
{
    OpenJob job(kCountImagespanels);
    CImagesView& view = *job.view;
    CImagePrimatteDlg& panel = *view.PrimattePanel();
    // The ids are kept from the start so that the checks below can ask about each picture by
    // itself.
    const CObjectID first = view.ImageOfCell(0), second = view.ImageOfCell(1);
    SelectFirstTwoImagespanels(view);
    QTest::mouseClick(panel.Button(ImagesCmd::OpAutoCompute), Qt::LeftButton);
    EXPECT_EQ(panel.AutoComputeValue(0)->GetParsedValue(), 0) << "auto compute starts from 0";
    panel.AutoComputeValue(0)->setText(QStringLiteral("50"));
    panel.AutoComputeValue(1)->setText(QStringLiteral("25"));
    // Setting the text is enough to send a preview. 50 and 25 percent become 0.5 and 0.25, and the
    // keyer of this fixture writes them into the profile as readable text.
    EXPECT_EQ(view.GetPreviewProfile(first), QStringLiteral("auto 0.5 0.25"));
    // A default-made CChromaKey stands for a picture with no key, so equality with it shows that
    // nothing was stored.
    EXPECT_EQ(job.doc.GetImageChromaKey(first), CChromaKey()) << "a preview stores nothing";
    QTest::mouseClick(panel.ApplyAutoCompute(), Qt::LeftButton);
    // Apply reaches both selected pictures, and besides the profile it turns the key on.
    for (const CObjectID& key : {first, second}) {
        EXPECT_EQ(job.doc.GetImageChromaKey(key).profile, QByteArray("auto 0.5 0.25"));
        EXPECT_EQ(job.doc.GetImageChromaKey(key).on, 1);
    }
    // The page's percentages as fractions: 25 and -10 are 0.25 and -0.1.
    panel.AutoComputeValue(0)->setText(QStringLiteral("25"));
    panel.AutoComputeValue(1)->setText(QStringLiteral("-10"));
    // Signs are kept, and the new values replace the earlier ones in the preview instead of adding
    // to them.
    EXPECT_EQ(view.GetPreviewProfile(first), QStringLiteral("auto 0.25 -0.1"));

    // The solid spill colour: previewed as it changes; Apply makes it the last solid colour.
    QTest::mouseClick(panel.Button(ImagesCmd::OpPickSolidColor), Qt::LeftButton);
    EXPECT_EQ(view.SpillColor(), 0x7F7F7F);
    // Mid grey has no hue or saturation; hue 30 at full saturation and intensity is orange.
    CImagePrimatteDlg::SpillSuppressColor& spill = *panel.SpillPage();
    // With equal channels, 0x7F each, saturation is 0 and intensity is 127/255, about 0.498. The
    // sliders cannot tell the exact colour back from rounded positions alone, so the panel's own
    // value is checked as well.
    EXPECT_EQ(spill.SaturationCtl()->GetPos(), 0.0f);
    EXPECT_NEAR(spill.IntensityCtl()->GetPos(), 127.0f / 255.0f, 1e-6);
    EXPECT_EQ(panel.SpillColor(), 0x7F7F7F) << "the exact grey";
    // The hue is moved while the saturation is still 0 and the colour is a grey, which has no hue
    // of its own. The slider has to keep position 30 until the saturation is raised, or the result
    // would not be orange.
    DragSpillSliderImagespanels(*spill.HueCtl(), 30);
    DragSpillSliderImagespanels(*spill.IntensityCtl(), 1.0f);
    DragSpillSliderImagespanels(*spill.SaturationCtl(), 1.0f);
    EXPECT_EQ(spill.HueCtl()->GetPos(), 30);
    EXPECT_EQ(spill.SaturationCtl()->GetPos(), 1.0f);
    // Spill colours keep red in the lowest byte: 0x007FFF is red 255, green 127 and blue 0, the
    // same colour as qRgb(255, 127, 0) below.
    EXPECT_EQ(view.SpillColor(), 0x007FFF);
    EXPECT_EQ(PrimatteState::LastSolidColor(), qRgb(127, 127, 127)) << "a preview keeps the last colour";
    QTest::mouseClick(panel.ApplySpillColor(), Qt::LeftButton);
    EXPECT_EQ(PrimatteState::LastSolidColor(), qRgb(255, 127, 0));
    // The second picture is read here to show that the spill colour too goes to the whole
    // selection. The profile has it in hex without leading zeros, so 0x007FFF ends up as 7fff.
    const QByteArray spilled = job.doc.GetImageChromaKey(second).profile;
    EXPECT_TRUE(spilled.endsWith(";spill=7fff")) << spilled.constData();
    // The hue slider's ends go round.
    // One pixel a degree: the gradient area 400 pixels wide.
    auto* hueCtl = spill.HueCtl();
    // The slider is wider than its gradient by its margins, so it is resized by the difference: a
    // width of 420 with a gradient of 380 becomes 440 with a gradient of 400.
    hueCtl->resize(hueCtl->width() + 400 - hueCtl->GradientRect().width(), 20);
    ASSERT_EQ(hueCtl->GradientRect().width(), 400);
    // The slider keeps the position it was dragged to while the hue read from the panel is brought
    // into the circle: 370 gives 10, -20 gives 340 and 359 stays as it is.
    for (const auto& [position, hue] : {std::pair<int, int>{370, 10}, {-20, 340}, {359, 359}}) {
        DragSpillSliderImagespanels(*spill.HueCtl(), position);
        EXPECT_EQ(spill.HueCtl()->GetPos(), position);
        EXPECT_EQ(panel.SpillHue(), hue) << position;
    }
}

namespace {

// Makes a stored key without going through the panel. With on false the profile is kept but
// switched off, which the spill mode test uses to tell a key that is off from one that is missing.
CChromaKey ProfileKeyImagespanels(const char* profile, bool on = true)
{
    CChromaKey key;
    key.mode = 1;
    key.on = on ? 1 : 0;
    key.profile = QByteArray(profile);
    return key;
}

// The trial profiles the fine-tune page sends, as the views receive them.
class TrialProfilesImagespanels : public EventSink {
public:
    QStringList previews, applied;
    void OnEvent(EventSource*, Event* event) override
    {
        // Other events fail the cast and are ignored; a trial goes to the applied list or the
        // preview list by its apply flag, in the order received.
        if (auto* trial = dynamic_cast<TmpPrimatte*>(event))
            (trial->apply ? applied : previews) << trial->profile;
    }
};

// Paints the swatch straight into an image, so its pixels can be read without a visible window.
// The black fill gives each pixel a known value before painting.
QImage SwatchImageImagespanels(const CImagePrimatteDlg::FineTune& page, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter dc(&image);
    page.PaintSwatch(dc, QRect(QPoint(0, 0), size));
    return image;
}

} // namespace

TEST_F(ImagesPanels, FineTunePageAdjustsTheProfileAtTheSampleAndDropsTheAdjustmentsOfAnOldSample)
{
    OpenJob job(4);
    CImagesView& view = *job.view;
    CImagePrimatteDlg& panel = *view.PrimattePanel();
    CImagePrimatteDlg::FineTune& page = *panel.FineTunePage();
    TrialProfilesImagespanels trials;
    // The sink is a local object, so it must be taken off again at the end of the test, while the
    // fixture's event source still lives.
    m_program.Advise(&trials);
    // The key is stored before the cell is selected, so the page loads the profile "p" as soon as
    // the picture is chosen.
    job.doc.SetImageChromaKey(job.Image(1), ProfileKeyImagespanels("p"));
    view.List()->SetCurSel(COwnerCellCtl::CellRef::Index(0), true);
    // Mode 1 is a single selected picture; mode 2, further down, is several.
    ASSERT_EQ(panel.GetMode(), 1);
    EXPECT_EQ(page.LoadedProfile(), QStringLiteral("p"));
    QTest::mouseClick(panel.Button(ImagesCmd::OpFineTune), Qt::LeftButton);
    EXPECT_EQ(panel.GetPage(), 2);
    // isVisibleTo asks whether the page would show if the panel did, so the answer does not depend
    // on the panel's window being on screen.
    EXPECT_TRUE(page.isVisibleTo(&panel));
    EXPECT_FALSE(panel.Page(1)->isVisibleTo(&panel));
    EXPECT_FALSE(panel.Page(3)->isVisibleTo(&panel));
    EXPECT_TRUE(panel.PageSeparator()->isVisibleTo(&panel));

    // No sample: the trackbars are off and the swatch is the button face.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(page.Trackbar(i)->isEnabled()) << i;
        EXPECT_FALSE(page.Label(i)->isEnabled()) << i;
    }
    EXPECT_FALSE(page.GetSwatch().valid);
    EXPECT_EQ(SwatchImageImagespanels(page, QSize(27, 27)).pixel(13, 13), page.palette().color(QPalette::Button).rgb());

    // A sample the view picked: the swatch shows its keyed colour over the checks.
    PrimatteSendSample picked(Variant(LONG(0x00204060)));
    // The sample has red in its lowest byte, so 0x00204060 is red 0x60, green 0x40 and blue 0x20.
    // The page takes it because fine tune is the current operation.
    job.doc.FireEvent(&picked);
    EXPECT_EQ(page.Sample(), 0x00204060);
    EXPECT_TRUE(page.Trackbar(0)->isEnabled());
    EXPECT_FALSE(page.ApplyButton()->isEnabled()) << "nothing adjusted yet";
    ASSERT_TRUE(page.GetSwatch().valid);
    // 27 pixels: cells of 5 from 1; the test keyer's alpha is 0.5.
    const QImage swatch = SwatchImageImagespanels(page, QSize(27, 27));
    // Pixel 3 lies in the first check, which covers 1 to 5. Half of each channel plus half of grey
    // 64 gives 96 / 2 + 32 = 80 for red, 64 for green and 48 for blue.
    EXPECT_EQ(swatch.pixelColor(3, 3), QColor(0x60 / 2 + 32, 0x40 / 2 + 32, 0x20 / 2 + 32)) << "over grey 64";
    // Pixel 8 lies in the next check, 6 to 10, which is white. Half of 96 plus 127.5 is 175.5, cut
    // to 175; green gives 159 and blue 143.
    EXPECT_EQ(swatch.pixelColor(8, 3), QColor(int(0x60 * 0.5f + 127.5f), int(0x40 * 0.5f + 127.5f), int(0x20 * 0.5f + 127.5f)))
        << "over white";
    // The border takes the outermost columns, 0 and 26, and its colours come from the palette, so
    // the test holds under other colour schemes.
    EXPECT_EQ(swatch.pixel(0, 13), page.palette().color(QPalette::Dark).rgb()) << "the sunken border's shadow";
    EXPECT_EQ(swatch.pixel(26, 13), page.palette().color(QPalette::Light).rgb());

    // A drag previews, its release keeps the adjustment in the working profile.
    trials.previews.clear();
    QSlider* lpoly = page.Trackbar(0);
    // Setting the slider down before moving it imitates a mouse drag: the page has to tell a thumb
    // that is still held from one that was let go.
    lpoly->setSliderDown(true);
    lpoly->setSliderPosition(5000);
    ASSERT_FALSE(trials.previews.isEmpty());
    // The trackbar's units are ten-thousandths: 5000 becomes 0.5. The three numbers after "tune="
    // belong to trackbars 0, 1 and 2 in that order.
    EXPECT_EQ(trials.previews.last(), QStringLiteral("p;tune=0.5,0,0"));
    EXPECT_EQ(page.WorkingProfile(), QStringLiteral("p")) << "a drag only previews";
    // Letting go moves the adjustment into the working profile and puts the trackbar back to 0, so
    // a next drag starts from the middle and not from the old offset.
    lpoly->setSliderDown(false);
    EXPECT_EQ(page.WorkingProfile(), QStringLiteral("p;tune=0.5,0,0"));
    EXPECT_EQ(lpoly->value(), 0);
    EXPECT_TRUE(page.IsAdjusted());
    EXPECT_TRUE(page.ApplyButton()->isEnabled());
    EXPECT_TRUE(page.ResetButton()->isEnabled());
    EXPECT_EQ(trials.previews.last(), QStringLiteral("p;tune=0.5,0,0"));

    // Reset goes back to the loaded profile.
    QTest::mouseClick(page.ResetButton(), Qt::LeftButton);
    // Reset returns to the profile as loaded and sends it as a preview too, so the view does not
    // go on showing the discarded adjustment.
    EXPECT_EQ(page.WorkingProfile(), QStringLiteral("p"));
    EXPECT_FALSE(page.ApplyButton()->isEnabled());
    EXPECT_EQ(trials.previews.last(), QStringLiteral("p"));

    // A new sample after an adjustment drops it.
    page.Trackbar(2)->setSliderDown(true);
    page.Trackbar(2)->setSliderPosition(-2500);
    page.Trackbar(2)->setSliderDown(false);
    ASSERT_EQ(page.WorkingProfile(), QStringLiteral("p;tune=0,0,-0.25"));
    // The same colour is sent again on purpose: a sample drops the adjustments because it was
    // picked anew, even when its value has not changed.
    job.doc.FireEvent(&picked);
    EXPECT_EQ(page.WorkingProfile(), page.LoadedProfile());
    EXPECT_FALSE(page.ApplyButton()->isEnabled());

    // Apply stores the working profile as the image's key through the view.
    page.Trackbar(1)->setSliderDown(true);
    page.Trackbar(1)->setSliderPosition(10000);
    page.Trackbar(1)->setSliderDown(false);
    QTest::mouseClick(page.ApplyButton(), Qt::LeftButton);
    // One apply was sent, and it has the 10000 of trackbar 1 as 1 with nothing left of the -0.25
    // dropped before.
    EXPECT_EQ(trials.applied, QStringList{QStringLiteral("p;tune=0,1,0")});
    EXPECT_EQ(job.doc.GetImageChromaKey(job.Image(1)).profile, QByteArray("p;tune=0,1,0"));
    // The stored key becomes the new loaded profile, so a later Reset would return to it and not
    // to "p".
    EXPECT_EQ(page.LoadedProfile(), QStringLiteral("p;tune=0,1,0")) << "the stored key is read back";

    // Choosing fine tune again forgets the sample; several images disable the page.
    QTest::mouseClick(panel.Button(ImagesCmd::OpAutoCompute), Qt::LeftButton);
    EXPECT_EQ(panel.GetPage(), 1);
    EXPECT_FALSE(page.isVisibleTo(&panel));
    PrimatteSendSample elsewhere(Variant(LONG(0x00010203)));
    job.doc.FireEvent(&elsewhere);
    // The old sample is still there because the page ignores samples while another operation is
    // current; it is forgotten when fine tune is chosen again, not when it is left.
    EXPECT_EQ(page.Sample(), 0x00204060) << "auto compute takes no sample into the page";
    QTest::mouseClick(panel.Button(ImagesCmd::OpFineTune), Qt::LeftButton);
    // -1 means that there is no sample.
    EXPECT_EQ(page.Sample(), -1);
    job.doc.FireEvent(&picked);
    SelectFirstTwoImagespanels(view);
    EXPECT_EQ(panel.GetMode(), 2);
    // With several pictures there is no one profile to adjust, so the page empties its profile,
    // drops the sample it was just given and switches its trackbars off.
    EXPECT_TRUE(page.LoadedProfile().isEmpty());
    EXPECT_EQ(page.Sample(), -1);
    EXPECT_FALSE(page.Trackbar(0)->isEnabled());
    m_program.Unadvise(&trials);
}

TEST_F(ImagesPanels, FineTuneTrackbarStepsWithoutADragAreKeptInTheProfileAtOnce)
{
    OpenJob job(4);
    CImagesView& view = *job.view;
    CImagePrimatteDlg& panel = *view.PrimattePanel();
    CImagePrimatteDlg::FineTune& page = *panel.FineTunePage();
    job.doc.SetImageChromaKey(job.Image(1), ProfileKeyImagespanels("p"));
    view.List()->SetCurSel(COwnerCellCtl::CellRef::Index(0), true);
    QTest::mouseClick(panel.Button(ImagesCmd::OpFineTune), Qt::LeftButton);
    PrimatteSendSample picked(Variant(LONG(0x00204060)));
    job.doc.FireEvent(&picked);
    QSlider* mpoly = page.Trackbar(1);
    ASSERT_TRUE(mpoly->isEnabled());
    // A page step of 5000 makes a single step worth 0.5 in the profile, which is easy to check.
    mpoly->setPageStep(5000);
    // The step changes the value without the slider being down, as a key press does, so no release
    // follows. The page has to keep the adjustment on the change itself, or it would be lost.
    mpoly->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(page.WorkingProfile(), QStringLiteral("p;tune=0,0.5,0"));
    EXPECT_EQ(mpoly->value(), 0) << "back in the middle";
    EXPECT_TRUE(page.IsAdjusted());
    EXPECT_TRUE(page.ApplyButton()->isEnabled());
}

TEST_F(ImagesPanels, ASampleOnTheSpillColourPageBecomesItsColourAndIsPreviewed)
{
    OpenJob job(4);
    CImagesView& view = *job.view;
    CImagePrimatteDlg& panel = *view.PrimattePanel();
    SelectFirstTwoImagespanels(view);
    // The spill replacement button itself chooses the operation and shows it checked.
    EXPECT_FALSE(panel.SpillReplaceButton()->isChecked());
    QTest::mouseClick(panel.SpillReplaceButton(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    // The button and the command with the same operation are two controls for operation 16, so
    // both must show as checked.
    EXPECT_EQ(PrimatteState::Get().op, 16);
    EXPECT_TRUE(panel.SpillReplaceButton()->isChecked());
    EXPECT_TRUE(panel.Button(ImagesCmd::OpPickSolidColor)->isChecked());
    EXPECT_EQ(panel.GetPage(), 3);
    EXPECT_TRUE(panel.Page(3)->isVisibleTo(&panel));
    PrimatteSendSample picked(Variant(LONG(0x000000FF)));
    job.doc.FireEvent(&picked);
    // 0x0000FF is pure red in this byte order. The page takes the sample as its colour, and the
    // view shows it at once without Apply.
    EXPECT_EQ(panel.SpillColor(), 0x0000FF);
    EXPECT_EQ(view.SpillColor(), 0x0000FF) << "previewed";
    EXPECT_EQ(PrimatteState::LastSolidColor(), qRgb(127, 127, 127)) << "not applied";

    // The sliders paint the colours their values would give, outlined, with the thumb at the position.
    CImagePrimatteDlg::SpillSuppressColor& spill = *panel.SpillPage();
    auto* intensity = spill.IntensityCtl();
    // A fixed size keeps the columns read below the same whatever size the layout gave the slider.
    intensity->resize(120, 24);
    const QImage painted = intensity->grab().toImage();
    const QRect area = intensity->GradientRect();
    // The thumb stands at the far right, since pure red has full intensity, so these columns in
    // the left half are clear of it.
    for (int column : {0, area.width() / 3, area.width() / 2}) {
        const QColor expected = intensity->ColourAt(float(column) / float(area.width()));
        EXPECT_EQ(painted.pixel(area.left() + column, area.center().y()), expected.rgb()) << column;
    }
    // The colours above were compared with the slider's own ColourAt; this is the independent
    // number: half of 255, cut to 127.
    EXPECT_EQ(QColor(painted.pixel(area.left() + area.width() / 2, area.center().y())).red(), 127) << "red at half intensity";
    EXPECT_EQ(painted.pixel(area.left() - 1, area.center().y()), qRgb(0, 0, 0)) << "the outline";
    // The column just right of the gradient, two rows above it, can be light just when the thumb
    // stands at the end.
    EXPECT_EQ(painted.pixel(area.left() + area.width(), area.top() - 2), spill.palette().color(QPalette::Light).rgb())
        << "the raised thumb at full intensity";
    // A grey has no saturation to show: its saturation slider is flat grey.
    spill.SetColour(0x7F7F7F);
    // At saturation 0 the thumb is at the left end, so the middle and the column near the right
    // edge show the plain gradient.
    auto* saturation = spill.SaturationCtl();
    saturation->resize(120, 24);
    const QImage flat = saturation->grab().toImage();
    const QRect flatArea = saturation->GradientRect();
    EXPECT_EQ(flat.pixel(flatArea.left() + flatArea.width() / 2, flatArea.center().y()), qRgb(127, 127, 127));
    EXPECT_EQ(flat.pixel(flatArea.left() + flatArea.width() - 5, flatArea.center().y()), qRgb(127, 127, 127));
    // Back to red, so the last check has a colour that differs both from the grey and from the
    // sample that is to be ignored.
    spill.SetColour(0x0000FF);
    // Other operations leave the pages alone and hide them with the line.
    QTest::mouseClick(panel.Button(ImagesCmd::OpCleanBackground), Qt::LeftButton);
    EXPECT_EQ(panel.GetPage(), 0);
    EXPECT_FALSE(panel.PageSeparator()->isVisibleTo(&panel));
    PrimatteSendSample other(Variant(LONG(0x00FF0000)));
    job.doc.FireEvent(&other);
    // Clean background is the current operation, so the sample 0x00FF0000 must not reach the
    // hidden spill page.
    EXPECT_EQ(panel.SpillColor(), 0x0000FF);
}

TEST_F(ImagesPanels, AlphaAndFacesPanelsChangeWhatTheCellsShow)
{
    OpenJob job(10);
    CImagesView& view = *job.view;
    view.OnCommand(ImagesCmd::ToolAlpha);
    CImageAlphaDlg& alpha = *view.AlphaPanel();
    EXPECT_TRUE(alpha.Choice(0)->isChecked());
    const struct {
        const char* name;
        int value;
    } renditions[] = {{"alpha", 2}, {"original", 1}, {"default", 0}};
    // The order begins with 2 because choice 0 is already checked; this way each click changes the
    // option.
    for (const auto& r : renditions) {
        SCOPED_TRACE(r.name);
        QTest::mouseClick(alpha.Choice(r.value), Qt::LeftButton);
        EXPECT_EQ(*ImagesOptions::Get().viewAlpha, r.value);
    }
    *ImagesOptions::Get().viewAlpha = 7;
    // The panel reads the option again when told of the change; 7 has no button of its own and
    // falls back to the original.
    view.OnOptionsChange();
    EXPECT_TRUE(alpha.Choice(1)->isChecked()) << "any other value shows the original";

    view.OnCommand(ImagesCmd::ToolFaces);
    CImageFacesDlg& faces = *view.FacesPanel();
    // The clicks below toggle the box, so the expected values hold only if it starts checked.
    ASSERT_TRUE(*ImagesOptions::Get().faceLinesOn);
    EXPECT_TRUE(faces.ShowLines()->isChecked());
    QTest::mouseClick(faces.ShowLines(), Qt::LeftButton);
    EXPECT_FALSE(*ImagesOptions::Get().faceLinesOn);
    EXPECT_FALSE(faces.ShowLines()->isChecked());
    QTest::mouseClick(faces.ShowLines(), Qt::LeftButton);
    EXPECT_TRUE(*ImagesOptions::Get().faceLinesOn);
    // The box is changed without a click here, so storing the option must hang on its state
    // changing and not on the mouse.
    faces.Details()->setChecked(true);
    EXPECT_TRUE(*ImagesOptions::Get().faceDetailsOn);
}

TEST_F(ImagesPanels, HeightsPanelStepsTheSelectedMarksAndLeavesAReadOnlyJobAlone)
{
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only job" : "writable job");
        OpenJob job(10, readOnly ? DWORD(OpenReadOnly) : DWORD(0), readOnly ? QStringLiteral("readonly") : QStringLiteral("copy"));
        CImagesView& view = *job.view;
        // Confirms that the flag took effect, since all the expectations below turn on it.
        ASSERT_EQ(view.IsEditable(), !readOnly);
        view.OnCommand(ImagesCmd::ToolHeight);
        SelectFirstTwoImagespanels(view);
        CImageHeightsDlg& heights = *view.HeightsPanel();
        // An unset head mark counts as 1 and an unset feet mark as 0, with a step of 0.005. Down,
        // down, up takes the head through 0.995 and 0.99 back to 0.995; one step up takes the feet
        // to 0.005.
        QTest::mouseClick(heights.Button(CImageHeightsDlg::HeadDown), Qt::LeftButton);
        QTest::mouseClick(heights.Button(CImageHeightsDlg::HeadDown), Qt::LeftButton);
        QTest::mouseClick(heights.Button(CImageHeightsDlg::HeadUp), Qt::LeftButton);
        QTest::mouseClick(heights.Button(CImageHeightsDlg::FeetUp), Qt::LeftButton);
        for (const CObjectID& key : view.GetSelectedImageKeys()) {
            const ImageMarks marks = job.doc.GetImageMarks(key);
            // In a read-only job the buttons leave the marks unset, so there is no value to
            // compare and the loop goes on to the next picture.
            EXPECT_EQ(marks.head.hasValue, !readOnly);
            EXPECT_EQ(marks.feet.hasValue, !readOnly);
            if (readOnly)
                continue;
            EXPECT_NEAR(marks.head.value, 0.995, 1e-9);
            EXPECT_NEAR(marks.feet.value, 0.005, 1e-9);
        }
        EXPECT_FALSE(job.doc.GetImageMarks(view.ImageOfCell(2)).head.hasValue) << "only the selection";
    }
}

TEST_F(ImagesPanels, CorrectionBarStepsTheSelectedImagesFromItsSpinsAndTheKeys)
{
    OpenJob job(10);
    CImagesView& view = *job.view;
    *ImagesOptions::Get().correctSpins = true;
    // The bar is given the document and not the view, yet it follows the selection made in the
    // view's grid below.
    CImageCorrectDlg bar(DocumentPtr(&job.doc));
    const CObjectID first = view.ImageOfCell(0), second = view.ImageOfCell(1);
    ColorCorrection atTop;
    // 20 is the upper limit of the contrast. The second picture starts there, so one step up must
    // leave it alone while the first picture moves from 0 to 1.
    atTop.contrast = 20;
    job.doc.SetImageColorCorrection(second, atTop);
    SelectFirstTwoImagespanels(view);
    ASSERT_EQ(bar.GetMode(), 2);
    EXPECT_TRUE(bar.Spin(CImageCorrectDlg::R)->isVisibleTo(&bar));
    // Each click is one step for each selected picture: two up for red give 2, and one down for
    // intensity gives -1.
    bar.Spin(CImageCorrectDlg::R)->UpButton()->click();
    bar.Spin(CImageCorrectDlg::R)->UpButton()->click();
    bar.Spin(CImageCorrectDlg::I)->DownButton()->click();
    // A step that comes from the keys (the keypad and the correction device fire it).
    ImageDoColorCorrectEvent key(5, +1);
    // The event names the value by number and gives the step: 5 with +1 raises the contrast. It
    // goes through the document, so no button of the bar is involved.
    job.doc.FireEvent(&key);
    const ColorCorrection one = job.doc.GetImageColorCorrection(first), two = job.doc.GetImageColorCorrection(second);
    EXPECT_EQ(one.red, 2);
    EXPECT_EQ(one.intensity, -1);
    EXPECT_EQ(one.contrast, 1);
    EXPECT_EQ(two.red, 2);
    EXPECT_EQ(two.contrast, 20) << "kept at the limit";
    EXPECT_EQ(job.doc.GetImageColorCorrection(view.ImageOfCell(2)), ColorCorrection()) << "only the selection";
    // Both pictures have the same red and intensity by now, so the edits can show one number for
    // the two of them.
    EXPECT_EQ(bar.Edit(CImageCorrectDlg::R)->GetParsedValue(), 2);
    EXPECT_EQ(bar.Edit(CImageCorrectDlg::I)->GetParsedValue(), -1);
}

// Each value of the correction bar is shown by its picture, named by its tip; no placeholder
// character stands in for the picture.
TEST_F(ImagesPanels, CorrectionBarValuesShowTheirPictures)
{
    OpenJob job(2);
    CImageCorrectDlg bar(DocumentPtr(&job.doc));
    const struct {
        CImageCorrectDlg::Value value;
        const char* tip;
    } values[] = {{CImageCorrectDlg::W, "Size"},      {CImageCorrectDlg::X, "X Offset"},  {CImageCorrectDlg::Y, "Y Offset"},
                  {CImageCorrectDlg::Q, "Rotation"},  {CImageCorrectDlg::I, "Intensity"}, {CImageCorrectDlg::C, "Contrast"},
                  {CImageCorrectDlg::U, "Saturation"}, {CImageCorrectDlg::R, "Red/Cyan"}, {CImageCorrectDlg::G, "Green/Magenta"},
                  {CImageCorrectDlg::B, "Blue/Yellow"}};
    // The pictures met so far are collected, so each new one is compared with all those before it
    // and no two values can share a picture.
    QList<QImage> seen;
    for (const auto& v : values) {
        SCOPED_TRACE(v.tip);
        QLabel* sign = bar.Sign(v.value);
        ASSERT_TRUE(sign);
        EXPECT_FALSE(sign->text().contains(QChar(0xA4))) << sign->text().toStdString();
        // ReturnByValue picks the overload of QLabel::pixmap that returns the pixmap itself
        // instead of a pointer to it.
        const QImage picture = sign->pixmap(Qt::ReturnByValue).toImage();
        EXPECT_FALSE(picture.isNull());
        EXPECT_FALSE(seen.contains(picture)) << "each value its own picture";
        seen << picture;
        EXPECT_EQ(sign->toolTip(), QString::fromLatin1(v.tip));
    }
}

TEST_F(ImagesPanels, CorrectionBarLeavesAReadOnlyJobAlone)
{
    OpenJob job(10, OpenReadOnly, QStringLiteral("readonly"));
    CImagesView& view = *job.view;
    CImageCorrectDlg bar(DocumentPtr(&job.doc));
    SelectFirstTwoImagespanels(view);
    EXPECT_FALSE(bar.Edit(CImageCorrectDlg::G)->isEnabled()) << "a read-only job is offered no edit";
    EXPECT_FALSE(bar.Spin(CImageCorrectDlg::G)->isVisibleTo(&bar)) << "spins hidden without the option";
    ImageDoColorCorrectEvent key(3, -1);
    // The event does not pass through the disabled edits, so the read-only rule has to hold where
    // steps are carried out and not just in the controls.
    job.doc.FireEvent(&key);
    for (const CObjectID& k : view.GetSelectedImageKeys())
        EXPECT_EQ(job.doc.GetImageColorCorrection(k), ColorCorrection());
}

TEST_F(ImagesPanels, VersionPanelStoresWhatItShowsAtTheStart)
{
    OpenJob job(1);
    *ImagesOptions::Get().viewAlpha = 7;
    {
        // The option holds 7 when the panel is made; the panel shows the original for it and at
        // once writes back 1.
        CImageAlphaDlg panel(job.view.get());
        EXPECT_TRUE(panel.Choice(1)->isChecked());
        EXPECT_EQ(*ImagesOptions::Get().viewAlpha, 1) << "the read-back value is stored at the start";
    }
    // A panel going away posts a command to its view, so the events are run here while the job and
    // its view still exist.
    QCoreApplication::processEvents();
}

TEST_F(ImagesPanels, VersionPanelStoresTheChoiceAtOnceAndMakesTheOriginalTheDefault)
{
    OpenJob job(4);
    CImagesView& view = *job.view;
    view.OnCommand(ImagesCmd::ToolAlpha);
    CImageAlphaDlg& panel = *view.AlphaPanel();
    QTest::mouseClick(panel.Choice(2), Qt::LeftButton);
    EXPECT_EQ(*ImagesOptions::Get().viewAlpha, 2) << "stored at once";
    // Three pictures get the alpha kind but two are selected, so the third shows whether the
    // button keeps to the selection.
    for (int n = 1; n <= 3; ++n)
        job.doc.SetImageDefaultKind(job.Image(n), ImageKindAlpha);
    SelectFirstTwoImagespanels(view);
    QTest::mouseClick(panel.DefaultButton(1), Qt::LeftButton);
    // The button posts its command instead of running it, so nothing has changed until the events
    // are processed.
    EXPECT_EQ(job.doc.GetImageDefaultKind(job.Image(1)), ImageKindAlpha) << "posted: handled after the click";
    QCoreApplication::processEvents();
    EXPECT_EQ(job.doc.GetImageDefaultKind(job.Image(1)), ImageKindOriginal);
    EXPECT_EQ(job.doc.GetImageDefaultKind(job.Image(2)), ImageKindOriginal);
    EXPECT_EQ(job.doc.GetImageDefaultKind(job.Image(3)), ImageKindAlpha) << "not selected";
    // Without an alpha version the kind is still stored; the back end draws the original.
    QTest::mouseClick(panel.DefaultButton(2), Qt::LeftButton);
    QCoreApplication::processEvents();
    // Image 1 was given no cut-out, and kind alpha is stored for it all the same.
    EXPECT_EQ(job.doc.GetImageDefaultKind(job.Image(1)), ImageKindAlpha);
}

namespace {

// The images view that notes every command it is given before it runs it.
class PanelCommandRecorder : public CIndividualImagesView {
public:
    using CIndividualImagesView::CIndividualImagesView;
    bool OnCommand(UINT id) override
    {
        // The id is noted before the base class runs it, so a command shows up in the list
        // whatever it does.
        commands.push_back(id);
        return CIndividualImagesView::OnCommand(id);
    }
    std::vector<UINT> commands;
};

// The images of a job file are kept in the job, so a knockout run records each image it sends as
// unreadable at once, without reaching a service.
bool SentForKnockoutImagespanels(OpenJob& job, int n)
{
    QString message;
    // The failed state counts just with this text, so a picture that was never sent or failed
    // otherwise gives false.
    return job.doc.GetImageKnockoutState(job.Image(n), message) == 3 && message == QStringLiteral("Could not read image file");
}

} // namespace

TEST_F(ImagesPanels, VersionPanelKnockoutPostsTheMenusCommandOfTheCheckBoxAndTheViewSendsTheSelection)
{
    // The last argument makes the view for the job, so the view is really a recorder and the cast
    // on the next lines holds.
    OpenJob job(4, 0, QStringLiteral("copy"),
                [](const DocumentPtr& document) { return std::make_unique<PanelCommandRecorder>(document); });
    auto& view = static_cast<PanelCommandRecorder&>(*job.view);
    view.OnCommand(ImagesCmd::ToolAlpha);
    CImageAlphaDlg& panel = *view.AlphaPanel();
    EXPECT_EQ(panel.KnockoutButton()->property("controlId").toInt(), 4351);
    EXPECT_EQ(panel.KnockoutDefaultBox()->property("controlId").toInt(), 4352);
    EXPECT_FALSE(panel.KnockoutDefaultBox()->isChecked()) << "off by default";
    // Anything already posted runs now, so it cannot turn up among the commands counted in the
    // first case.
    QCoreApplication::processEvents();
    const struct {
        const char* name;
        bool setDefault;
        UINT command;
        // Number of the first of two neighbouring pictures to select: 1 selects cells 0 and 1,
        // which are images 1 and 2; 3 selects images 3 and 4.
        int first;
    } cases[] = {{"knockout", false, ImagesCmd::Knockout, 1}, {"and set as default", true, ImagesCmd::KnockoutSetDefault, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A click toggles the box, so it is clicked just when it differs from what the case wants.
        if (panel.KnockoutDefaultBox()->isChecked() != c.setDefault)
            QTest::mouseClick(panel.KnockoutDefaultBox(), Qt::LeftButton);
        EXPECT_EQ(*ImagesOptions::Get().knockoutKindAlpha, c.setDefault) << "stored at once";
        view.List()->SetCurSel(COwnerCellCtl::CellRef::Index(c.first - 1), true);
        view.List()->SetSelected(COwnerCellCtl::CellRef::Index(c.first), true);
        view.commands.clear();
        QTest::mouseClick(panel.KnockoutButton(), Qt::LeftButton);
        EXPECT_TRUE(view.commands.empty()) << "posted: handled after the click";
        QCoreApplication::processEvents();
        // Exactly one command came, and the state of the box decided which of the two it was.
        EXPECT_EQ(view.commands, std::vector<UINT>{c.command});
        // The sent pictures add up over the cases: after the first, images 1 and 2 count as sent;
        // after the second, images 1 to 4.
        for (int n = 1; n <= 4; ++n)
            EXPECT_EQ(SentForKnockoutImagespanels(job, n), n <= c.first + 1) << n;
    }
    // The box follows the option when the options change.
    *ImagesOptions::Get().knockoutKindAlpha = false;
    // The option was changed behind the panel's back, and the box takes it up when the view is
    // told.
    view.OnOptionsChange();
    EXPECT_FALSE(panel.KnockoutDefaultBox()->isChecked());
}

// A panel going away keeps the version it shows and has the view show it once more.
TEST_F(ImagesPanels, VersionPanelKeepsItsChoiceAndRefreshesTheViewWhenItGoes)
{
    OpenJob job(2, 0, QStringLiteral("copy"),
                [](const DocumentPtr& document) { return std::make_unique<PanelCommandRecorder>(document); });
    auto& view = static_cast<PanelCommandRecorder&>(*job.view);
    *ImagesOptions::Get().viewAlpha = 0;
    {
        CImageAlphaDlg panel(&view);
        // Commands posted while the panel was being made are run and cleared, so the list later
        // has just what its going away causes.
        QCoreApplication::processEvents();
        // Checked without a click: only the panel's going away stores it.
        panel.Choice(2)->setChecked(true);
        // Checking the button from code leaves the option alone, unlike a click, so the value 2
        // found below can have come from the destructor alone.
        EXPECT_EQ(*ImagesOptions::Get().viewAlpha, 0);
        view.commands.clear();
    }
    EXPECT_EQ(*ImagesOptions::Get().viewAlpha, 2);
    QCoreApplication::processEvents();
    // The command was posted by the panel's destructor and is run by the view after the panel is
    // gone, so it must not need the panel.
    EXPECT_EQ(view.commands, std::vector<UINT>{ImagesCmd::ShowVersion});
}

TEST_F(ImagesPanels, KeyingPanelChecksTheSpillModeTheSelectedProfilesShare)
{
    OpenJob job(4);
    CImagesView& view = *job.view;
    CImagePrimatteDlg& panel = *view.PrimattePanel();
    const struct {
        const char* name;
        CChromaKey first, second;
        // The expected mode: 0 complement, 1 solid colour, 2 defocus, and -1 when the pictures
        // differ or a key does not tell. A profile that names no mode, such as "b", counts as
        // complement.
        int spill;
    } cases[] = {
        {"both solid", ProfileKeyImagespanels("a;spill=ff"), ProfileKeyImagespanels("b;spill=7f"), 1},
        {"solid and defocus", ProfileKeyImagespanels("a;spill=ff"), ProfileKeyImagespanels("b;defocus"), -1},
        {"both complement", ProfileKeyImagespanels("a;complement"), ProfileKeyImagespanels("b"), 0},
        {"a key that is off is unknown", ProfileKeyImagespanels("a;defocus"), ProfileKeyImagespanels("b;defocus", false), -1},
        {"no profile keys", CChromaKey(), CChromaKey(), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        job.doc.SetImageChromaKey(job.Image(1), c.first);
        job.doc.SetImageChromaKey(job.Image(2), c.second);
        SelectFirstTwoImagespanels(view);
        EXPECT_EQ(panel.GetMode(), 2);
        EXPECT_EQ(panel.GetSpillMode(), c.spill);
        int checked = 0;
        UINT which = 0;
        // The checked entries are counted as well as read, so two checks at once would fail, and
        // so would any check in the -1 cases.
        for (QAction* a : panel.SpillMenu()->actions())
            if (a->isChecked()) {
                ++checked;
                which = a->data().toUInt();
            }
        EXPECT_EQ(checked, c.spill < 0 ? 0 : 1);
        if (c.spill >= 0) {
            EXPECT_EQ(which, c.spill == 0 ? ImagesCmd::SpillComplement : c.spill == 1 ? ImagesCmd::SpillSolidColor : ImagesCmd::SpillDefocus);
        }
    }
}

TEST_F(ImagesPanels, KeyingPanelResetsAndCopiesChromaKeysInOneHistoryStep)
{
    OpenJob job(4);
    CImagesView& view = *job.view;
    CImagePrimatteDlg& panel = *view.PrimattePanel();
    job.doc.SetImageChromaKey(job.Image(1), ProfileKeyImagespanels("p;spill=ff"));
    view.List()->SetCurSel(COwnerCellCtl::CellRef::Index(0), true);
    ASSERT_EQ(panel.GetMode(), 1);
    EXPECT_EQ(panel.GetSpillMode(), 1);
    // Apply to all copies the one image's key to every image of the view.
    for (QAction* a : panel.ApplyMenu()->actions())
        if (a->text() == QStringLiteral("Apply to &all"))
            a->trigger();
    // Image 1 alone is selected, yet images 2 to 4 have its profile too, spill colour included.
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(job.doc.GetImageChromaKey(job.Image(n)).profile, QByteArray("p;spill=ff")) << n;
    // Apply to new keeps it for images added later.
    for (QAction* a : panel.ApplyMenu()->actions())
        if (a->text() == QStringLiteral("Apply to ne&w"))
            a->trigger();
    EXPECT_EQ(GetNewImageDefaults().chromaKey.profile, QByteArray("p;spill=ff"));
    // The defaults for new pictures are shared by the whole program, so they are put back for the
    // tests that follow.
    GetNewImageDefaults() = NewImageDefaults();
    // One image resets without a question; several ask first.
    int asked = 0;
    // Counts the questions and answers yes to each; it stays in place until the end of the test.
    ScopedMessageBoxResponder answer([&](const QString&, const QString&, UINT) {
        ++asked;
        return IDYES;
    });
    panel.ResetButton()->click();
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(job.doc.GetImageChromaKey(job.Image(1)), CChromaKey());
    // With the key gone there is no spill mode to show either, so the mode goes from 1 to -1.
    EXPECT_EQ(panel.GetSpillMode(), -1);
    SelectFirstTwoImagespanels(view);
    panel.ResetButton()->click();
    // The count covers both resets: none for the single picture and one question, not one per
    // picture, for the two. Image 3 still has its key because the copy reached it and the reset
    // did not.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(job.doc.GetImageChromaKey(job.Image(2)), CChromaKey());
    EXPECT_EQ(job.doc.GetImageChromaKey(job.Image(3)).profile, QByteArray("p;spill=ff")) << "not selected";
}

namespace {

struct HsvCaseImagespanels {
    const char* name;
    float hue, saturation, value;
    // Red is in the lowest byte, so pure red is 0x0000FF and pure blue 0xFF0000.
    DWORD rgb;
};
void PrintTo(const HsvCaseImagespanels& c, std::ostream* os) { *os << c.name; }

class PrimatteHsvTable : public ::testing::TestWithParam<HsvCaseImagespanels> {};

TEST_P(PrimatteHsvTable, ConvertsToTheColourAndBack)
{
    const HsvCaseImagespanels& c = GetParam();
    EXPECT_EQ(PrimatteHsvToRgb(c.hue, c.saturation, c.value), c.rgb);
    const PrimatteHsv back = PrimatteRgbToHsv(c.rgb);
    if (c.saturation > 0.0f) {
        // The hue comes back truncated: within a degree.
        EXPECT_NEAR(back.hue, (int(c.hue) % 360 + 360) % 360, 1);
        EXPECT_NEAR(back.saturation, c.saturation, 0.01);
    } else {
        // A grey has no hue to give back: the 200 that went in with saturation 0 comes out as 0.
        EXPECT_EQ(back.hue, 0);
        EXPECT_EQ(back.saturation, 0.0f);
    }
    // The tolerance covers the rounding to 8 bits: 0.5 is stored as 127, which reads back as
    // 127/255, about 0.498.
    EXPECT_NEAR(back.value, c.value, 0.01);
}

// The two cases with a hue outside the circle take their expected colour from the converter itself
// at 10 and 340, so they check that wrapping makes no difference; the other five give fixed
// colours.
INSTANTIATE_TEST_SUITE_P(
    Colours, PrimatteHsvTable,
    ::testing::Values(HsvCaseImagespanels{"Red", 0, 1, 1, 0x0000FF}, HsvCaseImagespanels{"Green", 120, 1, 1, 0x00FF00},
                      HsvCaseImagespanels{"Blue", 240, 1, 1, 0xFF0000}, HsvCaseImagespanels{"Yellow", 60, 1, 1, 0x00FFFF},
                      HsvCaseImagespanels{"GreyHalf", 200, 0, 0.5f, 0x7F7F7F},
                      HsvCaseImagespanels{"WrappedHue370", 370, 1, 1, PrimatteHsvToRgb(10, 1, 1)},
                      HsvCaseImagespanels{"NegativeHue", -20, 1, 1, PrimatteHsvToRgb(340, 1, 1)}),
    [](const ::testing::TestParamInfo<HsvCaseImagespanels>& p) { return std::string(p.param.name); });

TEST(PrimatteSampleColour, AveragesAPixelArrayAndTakesASingleValue)
{
    // Two dimensions of two elements each, both counted from 0, for four pixels in all.
    SAFEARRAYBOUND bounds[2] = {{2, 0}, {2, 0}};
    SAFEARRAY* array = SafeArrayCreate(VT_I4, 2, bounds);
    ASSERT_TRUE(array);
    void* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(array, &data), S_OK);
    // The shift binds tighter than the or, so each pixel is red plus green times 256. The reds add
    // up to 101 and the greens to 402; divided by 4 and cut, they give 25 and 100.
    const std::int32_t pixels[4] = {10 | 100 << 8, 20 | 100 << 8, 30 | 101 << 8, 41 | 101 << 8};
    std::memcpy(data, pixels, sizeof pixels);
    // The array has to be unlocked before it is cleared below, because a locked array cannot be
    // destroyed.
    SafeArrayUnaccessData(array);
    VARIANT sample;
    VariantInit(&sample);
    sample.vt = VT_ARRAY | VT_I4;
    // The variant takes over the array, so VariantClear destroys it and no separate call is
    // needed.
    sample.parray = array;
    EXPECT_EQ(PrimatteSampleColour(sample), LONG(25 | 100 << 8));
    VariantClear(&sample);
    VARIANT single;
    VariantInit(&single);
    single.vt = VT_I4;
    single.lVal = 0x00123456;
    EXPECT_EQ(PrimatteSampleColour(single), LONG(0x00123456));
    single.vt = VT_R8;
    // Only the type tag was changed. A type that is no pixel value gives -1, the same value the
    // fine-tune page uses for no sample.
    EXPECT_EQ(PrimatteSampleColour(single), -1);
}

// The chroma-key tool's samples are engine bitmaps of the sampled pixels: the panel takes their mean.
TEST(PrimatteSampleColour, AveragesTheChromaToolsBitmapSample)
{
    // This test has no fixture to register the engine classes, so it does so itself before it
    // makes a bitmap.
    zorImage::RegisterEngineClasses();
    QImage picture(2, 1, QImage::Format_RGB32);
    picture.setPixel(0, 0, qRgb(10, 100, 200));
    picture.setPixel(1, 0, qRgb(30, 102, 100));
    ComPtr<zorImage::IBitmap> bitmap = BitmapFromQImage(picture);
    ASSERT_TRUE(bitmap);
    VARIANT sample;
    VariantInit(&sample);
    sample.vt = VT_UNKNOWN;
    // Detach hands the reference over to the variant, and VariantClear at the end releases it;
    // keeping it in the smart pointer as well would release it twice.
    sample.punkVal = bitmap.Detach();
    // The means are (10 + 30) / 2 = 20, (100 + 102) / 2 = 101 and (200 + 100) / 2 = 150, with red
    // lowest and blue in the third byte.
    EXPECT_EQ(PrimatteSampleColour(sample), LONG(20 | 101 << 8 | 150 << 16));
    VariantClear(&sample);
}

} // namespace

namespace {

// Takes every key the correction bar offers while on.
class KeyTakerImagespanels : public EventSink {
public:
    bool on = false;
    int offered = 0;
    void OnEvent(EventSource*, Event* event) override
    {
        if (auto* key = dynamic_cast<MessageEvent*>(event)) {
            // Counted before the answer is given, so keys that are let through are counted as well
            // as those taken.
            ++offered;
            key->handled = on;
        }
    }
};

// A job of four images under the correction bar, shown with the first image selected, and the
// key taker listening for as long as it lasts.
struct CorrectionBarWithKeyTaker {
    CorrectionBarWithKeyTaker() : bar(DocumentPtr(&job.doc))
    {
        bar.show();
        job.view->List()->SetCurSel(COwnerCellCtl::CellRef::Index(0), true);
        // The taker joins after the picture is selected; the destructor takes it off before any
        // member is destroyed.
        job.doc.Advise(&taker);
    }
    ~CorrectionBarWithKeyTaker() { job.doc.Unadvise(&taker); }
    // The order of these members matters: the bar is built from the job's document, so the job
    // must come first, and it is then also destroyed after the bar.
    OpenJob job{4};
    CImageCorrectDlg bar;
    KeyTakerImagespanels taker;
};

} // namespace

TEST_F(ImagesPanels, CorrectionBarLetterKeysMoveTheFocusUnlessTheProgramTakesThem)
{
    CorrectionBarWithKeyTaker c;
    ASSERT_TRUE(c.bar.IsEditEnabled());
    QTest::keyClick(c.bar.Edit(CImageCorrectDlg::W), Qt::Key_X);
    // focusWidget gives the child that has the focus within the bar, so the check does not need
    // the bar's window to be the active one.
    EXPECT_EQ(c.bar.focusWidget(), c.bar.Edit(CImageCorrectDlg::X));
    QTest::keyClick(c.bar.Edit(CImageCorrectDlg::X), Qt::Key_S);
    EXPECT_EQ(c.bar.focusWidget(), c.bar.Edit(CImageCorrectDlg::W)) << "S stands for W";
    c.taker.on = true;
    QTest::keyClick(c.bar.Edit(CImageCorrectDlg::W), Qt::Key_B);
    // B would have moved the focus to another edit; since the key was marked as handled, the focus
    // stays where it was.
    EXPECT_EQ(c.bar.focusWidget(), c.bar.Edit(CImageCorrectDlg::W)) << "a sink took the key";
    // Two keys were let through and one was taken; all three were offered.
    EXPECT_EQ(c.taker.offered, 3);
}

TEST_F(ImagesPanels, CorrectionBarOffersEveryKeyToTheProgramBeforeItsEditTypesIt)
{
    CorrectionBarWithKeyTaker c;
    ASSERT_TRUE(c.bar.IsEditEnabled());
    wcSliderButton* red = c.bar.Edit(CImageCorrectDlg::R);
    red->setFocus();
    // The shown 0 is selected so that the typed digit replaces it instead of being put beside it.
    red->selectAll();
    c.taker.on = true;
    QTest::keyClick(red, Qt::Key_7);
    // The key was marked as handled, so the edit never typed it and still reads 0.
    EXPECT_EQ(red->GetParsedValue(), 0) << "a sink took the digit";
    EXPECT_EQ(c.taker.offered, 1);
    c.taker.on = false;
    QTest::keyClick(red, Qt::Key_7);
    EXPECT_EQ(red->GetParsedValue(), 7);
    EXPECT_EQ(c.taker.offered, 2) << "each key offered once";
    // The typed value reaches the document as it is entered, without a further step to confirm it.
    EXPECT_EQ(c.job.doc.GetImageColorCorrection(c.job.view->ImageOfCell(0)).red, 7);
}
