// The chroma-key commands and the keyer panel's values over a real job, with a keyer of the
// tests standing in for the outside one: its profiles are texts that record what was asked.
#include "document/imagebitmaps.h"
#include "platform/com/activation.h"
#include "platform/com/errorinfo.h"
#include "tests/views/images/imagesjob.h"
#include "tests/views/images/testkeyer.h"
#include "tests/views/images/testkeyerfixture.h"
#include "zorimage/keyprofile.h"
#include "views/images/imagecommandids.h"
#include "views/images/imagesviewevents.h"
#include "views/images/primattekeyer.h"
#include "zorimage/engine.h"

#include <QPainter>
#include <QTest>
#include <cstdlib>

using namespace imagestest;

namespace {

// Opens a fresh copy of a 500-image job for each test or table case, selects cells in its list and
// sends the view commands, panel events or zoom steps. The results are read back from two places:
// stored chroma keys and undo state from the document, previews and zoom from the view. The test
// keyer answers with text, so a profile such as "p1;complement" shows which calls made it.
// PrimatteState and the keyer's call counter and failure point are shared beyond one job, so the
// tests that change the view mode put it back at their end.
constexpr int kCountImageskeyer = 500;

class ImagesKeyer : public TestKeyerFixture {};

// Image 1 holds a stored key with a profile and an opaque area; images 1 and 2 are selected.
CChromaKey StoredKey()
{
    // The 7 and the opaque area are markers. A rewrite that starts from the stored key keeps them,
    // and one that starts from the defaults loses them, which is how the tests tell the two apart.
    // The mode and on fields are not set here; the rewrites are expected to make both 1.
    CChromaKey key;
    key.profile = QByteArray("p1");
    key.value1 = 7;
    ChromaKeySample area;
    area.values[0] = 1;
    key.opaque << area;
    return key;
}

// SetCurSel selects the first cell, then SetSelected adds the second to it. The helper returns
// void because ASSERT_EQ needs that, and a failed count leaves the helper itself, not the calling
// test.
void SelectFirstTwoImageskeyer(CImagesView& view)
{
    view.List()->SetCurSel(COwnerCellCtl::CellRef::Index(0), true);
    view.List()->SetSelected(COwnerCellCtl::CellRef::Index(1), true);
    ASSERT_EQ(view.GetSelectedImageKeys().size(), 2);
}

} // namespace

// Image 1 starts with the profile "p1" and image 2 without a key, so one command must give
// "p1;complement" and ";complement". Image 3 is not selected and shows that the rewrite stays
// inside the selection.
TEST_F(ImagesKeyer, SpillAndAlgorithmCommandsRewriteTheSelectionAsOneHistoryStep)
{
    // The spill commands are expected to take the operation from 16 to 0, while the algorithm
    // command leaves it at 16. Both outcomes can be seen because the loop sets 16 before the
    // command.
    struct Case {
        const char* name;
        UINT command;
        const char* added; // what the keyer added to each profile
        int opAfter;       // the operation after the command, from 16
    } cases[] = {
        {"solid colour sends -1", ImagesCmd::SpillSolidColor, ";spill=-1", 0},
        {"last solid colour is mid grey before any choice", ImagesCmd::SpillLastSolidColor, ";spill=7f7f7f", 0},
        {"complement", ImagesCmd::SpillComplement, ";complement", 0},
        {"defocus", ImagesCmd::SpillDefocus, ";defocus", 0},
        {"RT+ algorithm", ImagesCmd::AlgorithmRTPlus, ";alg=1", 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The job is made inside the loop, so its destructor closes the document before the next
        // case removes and copies the file of the same name.
        OpenJob job(kCountImageskeyer);
        CImagesView& view = *job.view;
        const CObjectID first = view.ImageOfCell(0), second = view.ImageOfCell(1), third = view.ImageOfCell(2);
        job.doc.SetImageChromaKey(first, StoredKey());
        // Closes the history step that holds the setup. Without it the undo below could take
        // StoredKey away together with the command's change, instead of returning to it.
        job.doc.BeginChromaKeyChangeStep();
        SelectFirstTwoImageskeyer(view);
        view.SetPrimatteOp(16);
        ASSERT_TRUE(view.OnCommand(c.command));
        EXPECT_EQ(PrimatteState::Get().op, c.opAfter);
        const CChromaKey one = job.doc.GetImageChromaKey(first);
        EXPECT_EQ(one.profile, QByteArray("p1") + c.added);
        EXPECT_EQ(one.mode, 1);
        EXPECT_EQ(one.on, 1);
        EXPECT_EQ(one.value1, 7) << "started from the stored key";
        EXPECT_EQ(one.opaque, StoredKey().opaque);
        // The second image had no profile, so the added text stands alone, without "p1" before it.
        EXPECT_EQ(job.doc.GetImageChromaKey(second).profile, QByteArray(c.added));
        EXPECT_EQ(job.doc.GetImageChromaKey(third), CChromaKey()) << "not selected";
        // One undo takes both images back.
        ASSERT_TRUE(job.doc.CanUndoChromaKeyChange());
        job.doc.UndoChromaKeyChange();
        EXPECT_EQ(job.doc.GetImageChromaKey(first), StoredKey());
        EXPECT_EQ(job.doc.GetImageChromaKey(second), CChromaKey());
    }
}

// Each case takes away one condition and leaves the other two in place, so a change that gets
// through points at the one check that failed.
TEST_F(ImagesKeyer, WithoutAKeyerASelectionOrAWritableJobNothingChanges)
{
    struct Case {
        const char* name;
        bool keyer, select, readOnly;
    } cases[] = {
        {"no keyer", false, true, false},
        {"no selection", true, false, false},
        {"read-only job", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.readOnly) {
            OpenJob writable(kCountImageskeyer, 0, QStringLiteral("keyer-readonly"));
        }
        OpenJob job(kCountImageskeyer, c.readOnly ? DWORD(OpenReadOnly) : DWORD(0), QString::fromLatin1(c.readOnly ? "keyer-readonly" : "keyer"));
        CImagesView& view = *job.view;
        // Takes the keyer's class away for this case. The end of the loop body registers it again,
        // because the cases after this one need it to be there.
        if (!c.keyer)
            CoRevokeBuiltinClass(CLSID_Primatte);
        if (c.select)
            view.List()->SetCurSel(COwnerCellCtl::CellRef::Index(0), true);
        // Deselects whatever the view selected by itself on opening. The conditional yields a
        // temporary list that lives as long as the loop, so changing the selection does not
        // disturb the walk. With c.select set the list is empty and nothing is deselected.
        for (const CObjectID& key : c.select ? CObjectIDList() : view.GetSelectedImageKeys())
            view.List()->SetSelected(COwnerCellCtl::CellRef::Index(view.CellOfImage(key)), false);
        ASSERT_EQ(view.HasSelection(), c.select);
        const CObjectID first = view.ImageOfCell(0);
        for (UINT id : {ImagesCmd::SpillComplement, ImagesCmd::AlgorithmPrimatte})
            view.OnCommand(id);
        // The last argument true asks for the values to be stored, not just previewed. That is the
        // form which would write a key if one of the checks let it through.
        PrimatteAutoComputeValues values(0.5f, 0.25f, true);
        view.OnEvent(nullptr, &values);
        TmpPrimatte trial(QStringLiteral("trial"), true);
        view.OnEvent(nullptr, &trial);
        EXPECT_EQ(job.doc.GetImageChromaKey(first), CChromaKey());
        // An unchanged key is not enough: an empty history step would also give the user an undo
        // that does nothing.
        EXPECT_FALSE(job.doc.CanUndoChromaKeyChange()) << "no history step opened";
        if (!c.keyer) {
            ASSERT_EQ(CoRegisterBuiltinClass(CLSID_Primatte, BuiltinCreatorOf<TestKeyer>()), S_OK);
        }
    }
}

// Follows one set of panel values from preview to storage. Image 1 has a key and image 2 has none,
// yet both must end with the same result, since the panel's values do not build on the stored key.
TEST_F(ImagesKeyer, PanelValuesArePreviewedThenStoredFromDefaults)
{
    OpenJob job(kCountImageskeyer);
    CImagesView& view = *job.view;
    const CObjectID first = view.ImageOfCell(0), second = view.ImageOfCell(1);
    job.doc.SetImageChromaKey(first, StoredKey());
    // Ends the setup's history step, so that the undo further down stops at StoredKey.
    job.doc.BeginChromaKeyChangeStep();
    SelectFirstTwoImageskeyer(view);
    // Operation 1 is auto compute. It is chosen before the values arrive, as the previews belong
    // to the current operation and are dropped when it changes.
    view.SetPrimatteOp(1);
    PrimatteAutoComputeValues tried(0.5f, 0.25f, false);
    view.OnEvent(nullptr, &tried);
    EXPECT_EQ(job.doc.GetImageChromaKey(first), StoredKey()) << "a preview stores nothing";
    EXPECT_EQ(view.GetPreviewProfile(first), QStringLiteral("auto 0.5 0.25"));
    // The count is taken after the first answer. If it is still the same after the second, the
    // keyer was not asked again.
    const int calls = TestKeyer::calls;
    EXPECT_EQ(view.GetPreviewProfile(first), QStringLiteral("auto 0.5 0.25"));
    EXPECT_EQ(TestKeyer::calls, calls) << "the second answer comes from the cache";
    PrimatteAutoComputeValues stored(0.5f, 0.25f, true);
    view.OnEvent(nullptr, &stored);
    // Image 1's "p1", its 7 and its opaque area must all be gone here, where the spill commands of
    // the first test kept them.
    for (const CObjectID& key : {first, second}) {
        const CChromaKey made = job.doc.GetImageChromaKey(key);
        EXPECT_EQ(made.profile, QByteArray("auto 0.5 0.25"));
        EXPECT_EQ(made.mode, 1);
        EXPECT_EQ(made.on, 1);
        EXPECT_EQ(made.value1, 0) << "started from the defaults";
        EXPECT_TRUE(made.opaque.isEmpty());
    }
    job.doc.UndoChromaKeyChange();
    EXPECT_EQ(job.doc.GetImageChromaKey(first), StoredKey());
    // Leaving auto compute drops the previews; new values drop them too.
    EXPECT_FALSE(view.PreviewProfiles().empty());
    // Any operation other than auto compute would do. The check before it makes sure that there
    // were previews to drop.
    view.SetPrimatteOp(3);
    EXPECT_TRUE(view.PreviewProfiles().empty());
    // Choosing the solid-colour operation takes the last solid colour; the panel's colour
    // replaces it for the preview.
    view.SetPrimatteOp(16);
    EXPECT_EQ(view.SpillColor(), 0x7F7F7F);
    PrimatteSpillSuppressColorValues colour(0x0000FF, false);
    view.OnEvent(nullptr, &colour);
    EXPECT_EQ(view.SpillColor(), 0x0000FF);
    // The undo above also took the second image's key away, so its preview has no profile to start
    // from.
    EXPECT_EQ(view.GetPreviewProfile(second), QString()) << "an image without a key keeps the keyer's empty profile";
    // A trial profile is stored as it is.
    TmpPrimatte trial(QStringLiteral("trial"), true);
    // Operation 16 is still chosen here, so storing a trial profile does not depend on the fine
    // tune operation being the current one.
    view.OnEvent(nullptr, &trial);
    EXPECT_EQ(job.doc.GetImageChromaKey(second).profile, QByteArray("trial"));
}

// Images are rewritten and stored one after another with no rollback, so a failure in the middle
// leaves the earlier ones changed.
TEST_F(ImagesKeyer, AKeyerFailureStopsTheRunKeepingWhatWasRewritten)
{
    OpenJob job(kCountImageskeyer);
    CImagesView& view = *job.view;
    SelectFirstTwoImageskeyer(view);
    // Per image: PutProfile, SetSpillComplement, GetProfile; the keying panel then reads the first
    // image's new spill mode (PutProfile, GetSpillMode); the second image's first call fails.
    TestKeyer::failAt = 6;
    // The first image uses three calls and the panel two, which makes five. The sixth is the
    // second image's PutProfile, and its error leaves OnCommand as a ComError.
    EXPECT_THROW(view.OnCommand(ImagesCmd::SpillComplement), ComError);
    EXPECT_EQ(job.doc.GetImageChromaKey(view.ImageOfCell(0)).profile, QByteArray(";complement"));
    EXPECT_EQ(job.doc.GetImageChromaKey(view.ImageOfCell(1)), CChromaKey());
}

// A zoom step is 0.04 and a pan step 0.01 of the preview's size. Both are kept per image in the
// view's ChromaZoom map, from a start of 1.0 and no pan.
TEST_F(ImagesKeyer, ZoomAndPanStepTheSelectionOrTheFirstVisibleImage)
{
    OpenJob job(kCountImageskeyer);
    CImagesView& view = *job.view;
    // The arrangement is switched off because the reset at the end is to find neither a selection
    // nor an arrangement to work on.
    view.OnCommand(ImagesCmd::ArrangeOff);
    SelectFirstTwoImageskeyer(view);
    const CObjectID first = view.ImageOfCell(0), second = view.ImageOfCell(1);
    ASSERT_TRUE(view.OnCommand(ImagesCmd::ZoomIn));
    // The test does not choose the tool itself; the zoom command has to switch to it.
    EXPECT_EQ(view.GetTool(), ImageToolChromaKey);
    EXPECT_DOUBLE_EQ(view.ChromaZoom().at(first).zoom, 1.04);
    EXPECT_DOUBLE_EQ(view.ChromaZoom().at(second).zoom, 1.04);
    view.OnCommand(ImagesCmd::PanLeft);
    view.OnCommand(ImagesCmd::PanDown);
    // Left counts as negative x and down as positive y.
    EXPECT_DOUBLE_EQ(view.ChromaZoom().at(first).panX, -0.01);
    EXPECT_DOUBLE_EQ(view.ChromaZoom().at(first).panY, 0.01);
    // Down to 0.12; a step to 0.08 is refused for both.
    for (int i = 0; i < 23; ++i)
        view.ZoomSelected(-1);
    // 23 steps of 0.04 take 0.92 off 1.04 and leave 0.12. The repeated subtraction gathers
    // rounding errors, hence the tolerance instead of an exact comparison.
    EXPECT_NEAR(view.ChromaZoom().at(first).zoom, 0.12, 1e-9);
    view.ZoomSelected(-1);
    EXPECT_NEAR(view.ChromaZoom().at(first).zoom, 0.12, 1e-9) << "0.08 is out of range";
    EXPECT_NEAR(view.ChromaZoom().at(second).zoom, 0.12, 1e-9);
    // Nothing selected and no arrangement: the reset takes only the first visible image.
    for (const CObjectID& key : view.GetSelectedImageKeys())
        view.List()->SetSelected(COwnerCellCtl::CellRef::Index(view.CellOfImage(key)), false);
    ASSERT_FALSE(view.HasSelection());
    // The reset falls back on the cell at the top of the list, so the expectations below hold only
    // while the list is not scrolled.
    ASSERT_EQ(view.ImageOfCell(view.List()->GetTopIndex()), first);
    view.OnCommand(ImagesCmd::ZoomReset);
    EXPECT_DOUBLE_EQ(view.ChromaZoom().at(first).zoom, 1.0);
    EXPECT_DOUBLE_EQ(view.ChromaZoom().at(first).panX, 0.0);
    EXPECT_NEAR(view.ChromaZoom().at(second).zoom, 0.12, 1e-9);
}

TEST_F(ImagesKeyer, TheChromaKeyToolDrawsEachImagesPreviewByItsZoomAndView)
{
    OpenJob job(500);
    CImagesView& view = *job.view;
    view.SetTool(ImageToolChromaKey);
    view.List()->SetCurSel(COwnerCellCtl::CellRef::Index(0), true);
    const CObjectID image = view.ImageOfCell(0);
    const QRect cell(0, 0, 220, 200);
    // The picture has the cell's size and the cell starts at 0,0, so the rectangles the view
    // returns can be used as pixel positions in the drawing.
    const auto draw = [&] {
        QImage drawn(cell.size(), QImage::Format_RGB32);
        drawn.fill(Qt::black);
        QPainter dc(&drawn);
        EXPECT_TRUE(view.DrawCell(view.List(), dc, 0, cell, cell, false));
        return drawn;
    };
    // The view mode is shared state, so it is kept here and put back at the end of the test.
    const int mode = PrimatteState::Get().viewMode;
    PrimatteState::Get().viewMode = 0;
    QRect crop;
    const QRect preview = view.GetChromaPreviewRect(image, cell, &crop);
    ASSERT_FALSE(preview.isEmpty());
    EXPECT_EQ(crop, preview) << "no crop: the crop outline runs round the preview";
    const QImage unzoomed = draw();
    // The picture fills the preview: its middle shows the image's own colour.
    const QColor own = BitmapToQImage(job.doc.GetImageObject(image, 0, ImageObjectRenderDraft).Get()).pixelColor(24, 18);
    const QColor middle = unzoomed.pixelColor(preview.center());
    // The three channel differences together must stay below 30 rather than be 0, because the
    // picture was saved as a JPEG and is scaled to the cell.
    EXPECT_LT(std::abs(middle.red() - own.red()) + std::abs(middle.green() - own.green()) + std::abs(middle.blue() - own.blue()), 30);

    // Zoomed out, the preview shrinks and the hatched ground shows round it, with the crop outline.
    view.OnCommand(ImagesCmd::ZoomOut);
    view.OnCommand(ImagesCmd::ZoomOut);
    // Two steps out give a zoom of 0.92, so the preview loses about 8 percent of its width, half
    // of that on either side.
    const QRect smaller = view.GetChromaPreviewRect(image, cell, &crop);
    EXPECT_LT(smaller.width(), preview.width());
    const QImage zoomed = draw();
    EXPECT_NE(zoomed, unzoomed) << "a zoom step changes what the cell shows";
    // Two pixels to the left of the smaller preview. The assertion after it makes sure that the
    // larger preview still covered this point, so a change of colour there comes from the zoom.
    const QPoint outside(smaller.left() - 2, smaller.center().y());
    ASSERT_TRUE(preview.contains(outside));
    EXPECT_NE(zoomed.pixelColor(outside), middle) << "outside the zoomed preview is ground, not picture";
    EXPECT_EQ(zoomed.pixelColor(crop.topLeft()), QColor(Qt::black)) << "the crop outline";

    // Panned, the preview moves by its own width times the pan.
    view.OnCommand(ImagesCmd::PanRight);
    const QRect panned = view.GetChromaPreviewRect(image, cell, nullptr);
    EXPECT_GT(panned.center().x(), smaller.center().x());

    // The matte view inverts the crop rectangle: the picture's middle is no longer its colour.
    PrimatteState::Get().viewMode = 1;
    const QImage matte = draw();
    // Each middle is taken from the preview rectangle its own drawing used, as the pan lies
    // between the two drawings.
    EXPECT_NE(matte.pixelColor(panned.center()), zoomed.pixelColor(smaller.center()));
    PrimatteState::Get().viewMode = mode;
}

// Draws the same cell before and after a trial profile arrives, and reads the stored key again to
// show that trying out leaves it alone.
TEST_F(ImagesKeyer, ASelectedCellPreviewsTheTriedProfileOnACopyOfItsPicture)
{
    OpenJob job(500);
    CImagesView& view = *job.view;
    view.SetTool(ImageToolChromaKey);
    view.List()->SetCurSel(COwnerCellCtl::CellRef::Index(0), true);
    const CObjectID image = view.ImageOfCell(0);
    const CChromaKey stored = job.doc.GetImageChromaKey(image);
    const QRect cell(0, 0, 220, 200);
    const auto draw = [&](int index) {
        QImage drawn(cell.size(), QImage::Format_RGB32);
        drawn.fill(Qt::black);
        QPainter dc(&drawn);
        EXPECT_TRUE(view.DrawCell(view.List(), dc, index, cell, cell, false));
        return drawn;
    };
    PrimatteState::Get().viewMode = 2;
    // Drawn before the operation is chosen and the profile sent, as the picture to compare the
    // keyed one with.
    const QImage plain = draw(0);
    // Trying out a profile (fine tune) keys a copy: a profile whose backdrop is the picture's own
    // colour keys it away, so the selected cell shows the ground instead; nothing is stored.
    view.SetPrimatteOp(9);
    const QColor own = BitmapToQImage(job.doc.GetImageObject(image, 0, ImageObjectRenderDraft).Get()).pixelColor(24, 18);
    zorImage::KeyProfile backdrop;
    backdrop.background = {{own.red(), own.green(), own.blue(), 0.05f}};
    // The view takes a trial as text, so the profile is built as a structure and written out in
    // the form that the keyer reads.
    const QString profile = zorImage::FormatKeyProfile(backdrop);
    TmpPrimatte tried(profile, false);
    view.OnEvent(nullptr, &tried);
    // Makes sure that the view has taken the trial over; otherwise the drawing below would say
    // nothing about it.
    ASSERT_EQ(view.GetPreviewProfile(image), profile);
    const QImage keyed = draw(0);
    EXPECT_NE(keyed, plain);
    const QRect preview = view.GetChromaPreviewRect(image, cell, nullptr);
    const QColor middle = keyed.pixelColor(preview.center());
    EXPECT_GT(std::abs(middle.red() - own.red()) + std::abs(middle.green() - own.green()) + std::abs(middle.blue() - own.blue()), 60)
        << "the keyed picture shows the hatched ground";
    EXPECT_EQ(job.doc.GetImageChromaKey(image), stored);
    // A text the keyer refuses draws nothing.
    TmpPrimatte refused(QStringLiteral("chromakey 7"), false);
    view.OnEvent(nullptr, &refused);
    {
        // The draw helper expects DrawCell to succeed, so the refused text needs its own drawing,
        // where false is the right answer.
        QImage drawn(cell.size(), QImage::Format_RGB32);
        QPainter dc(&drawn);
        EXPECT_FALSE(view.DrawCell(view.List(), dc, 0, cell, cell, false));
    }
    // A cell that is not selected is drawn from its own picture.
    const QImage other = draw(1);
    // The refused profile is still the current trial, yet cell 1 draws, so the trial touches the
    // selected cell alone.
    EXPECT_NE(other, plain);
    // Resets the operation and the view mode together, as this test changed both.
    PrimatteState::Get() = PrimatteState();
}
