// The engine's keyer through the images view on a job file and on a database job: the user's
// samples, the panel's operations and commands change the images' profiles, the cells show the
// four view modes, the keyed pictures export on their background, and the profiles are read back
// by a new document after the job was closed.
#include "tests/views/images/imagesviewtest.h"
#include "tests/zorimage/keyedpicture.h"

#include "core/programevents.h"
#include "document/chromakeycache.h"
#include "document/createdocument.h"
#include "document/documenttypes.h"
#include "document/imagebitmaps.h"
#include "document/imagesource.h"
#include "document/thedocument.h"
#include "model/cropscale.h"
#include "model/detailsvalues.h"
#include "model/imagesexportoptions.h"
#include "output/pages/page.h"
#include "platform/gdi/gdi.h"
#include "platform/com/activation.h"
#include "platform/com/bstr.h"
#include "platform/com/variant.h"
#include "tests/support/testenv.h"
#include "views/exports/imagesexportdlg.h"
#include "views/images/imagecommandids.h"
#include "views/images/imageprimattedlg.h"
#include "views/images/imageprimattefinetune.h"
#include "views/images/imagesoptions.h"
#include "views/images/imagesview.h"
#include "views/images/imagesviewevents.h"
#include "views/images/individualimagesview.h"
#include "zorimage/chromakeyer.h"
#include "zorimage/keyprofile.h"
#include "zorimage/primatte.h"
#include "zorimage/records.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSlider>
#include <QPushButton>
#include <functional>
#include <memory>
#include <ostream>

namespace {

// A page of one image, as the print road makes its final elements.
class PrintPage final : public CPage {
public:
    using CPage::CPage;
    // 2.0 by 1.6 has the 5 to 4 proportion of the 200 by 160 pictures, so a picture fills the page
    // without a margin that the colour checks could hit.
    DesignSize GetPageSize() override { return DesignSize{zorImage::Inches, 2.0, 1.6, 0.0}; }
};

// Output pictures must have exactly this size before their matte is compared pixel by pixel with
// the known one.
constexpr int kWidth = 200, kHeight = 160;
// SetUp inserts the green picture first and the blue one second, so cell 0 has the green backdrop
// and cell 1 the blue one.
const QRgb kGreen = qRgb(50, 175, 70), kBlue = qRgb(35, 70, 190);

// Reads a stored profile back into its fields. An empty text gives a default KeyProfile, which is
// what an image without a key is compared with. A text that cannot be parsed is reported as a
// failure, but the caller goes on with whatever the parser left.
zorImage::KeyProfile ProfileOf(const QByteArray& text)
{
    zorImage::KeyProfile profile;
    QString error;
    EXPECT_TRUE(zorImage::ParseKeyProfile(QString::fromUtf8(text), &profile, &error)) << error.toStdString();
    return profile;
}

// Sums the differences of the three channels, from 0 to 765. The red background (220, 30, 30) is
// 355 away from the green backdrop and 485 from white, so the limits of 40 and 60 used below keep
// these apart while allowing for scaling and blended edges.
int ColourDistance(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// Holds a job of two pictures with known mattes, both set on one red background, and a view with
// the chroma-key tool chosen. The helpers address images by cell index and areas by fractions of
// the preview, so the tests do not depend on the layout of the list. Each test runs on the job
// file and on the database job; Database() marks the few places where they differ.
class KeyerThroughView : public KeyerViewTest {
protected:
    void SetUp() override
    {
        KeyerViewTest::SetUp();
        // A skip or a fatal failure in the base's SetUp returns from that function alone, so it
        // has to be checked here before the document is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_path = JobPath(QStringLiteral("KeyerBoth"));
        NewJob(QStringLiteral("KeyerBoth"));
        const QImage photo(testenv::DataPath(QStringLiteral("faces/coffee.jpg")));
        ASSERT_FALSE(photo.isNull());
        QImage red(40, 30, QImage::Format_RGB32);
        red.fill(QColor(220, 30, 30));
        // The background's file, which the full-size output reads.
        const QString backgroundFile = m_dir.filePath(QStringLiteral("red.png"));
        ASSERT_TRUE(red.save(backgroundFile, "PNG"));
        // The background gets both its file and its picture: the full-size output reads the file,
        // while drafts come from the stored picture.
        const CObjectID background = m_document->AddBackgroundImage(QStringLiteral("RED"), QStringLiteral("R1"), backgroundFile, red);
        // The known picture and the inserted image are added in the same turn, which keeps m_known
        // in step with the cell indexes. The job stores just the composite; the true matte and the
        // subject stay in m_known for comparison.
        for (QRgb backdrop : {kGreen, kBlue}) {
            m_known.push_back(zitest::MakeKeyedPicture(photo, backdrop, kWidth, kHeight, 6.0));
            CImageSource data;
            data.bitmap = BitmapFromQImage(m_known.back().composite);
            const CObjectID image = m_document->InsertImage(ImageTypeIndividual, data, -1);
            m_document->SetImageBackgroundID(image, background);
            m_document->SetImageBackgroundOn(image, true);
        }
        OpenView();
    }
    // Runs after the images are in place, and again after each Restart. The sample mode is shared
    // state, so it is set here to give every sample the same start.
    void OpenView()
    {
        ASSERT_NO_FATAL_FAILURE(ShowView());
        m_view->OnCommand(ImagesCmd::ArrangeOn);
        m_view->SetTool(ImageToolChromaKey);
        PrimatteState::Get().sampleMode = 0;
    }
    // A new document opens the job that was closed.
    void Restart()
    {
        // The view works on the document, so it goes first, and the path is read while the
        // document is still open. The job file has to be saved before closing; the database job
        // gets no save call here, so its changes must reach the database another way.
        m_view.reset();
        const QString path = m_document->GetPathName();
        if (!Database()) {
            ASSERT_TRUE(m_document->SaveDocument());
        }
        m_document->CloseDocument();
        // A new document object has to load the keys from the job, so a profile that lived just in
        // the old object's memory would be missed by the tests.
        m_document = MakeDocument(GetParam());
        ASSERT_TRUE(m_document->OpenDocument(path, 0));
        OpenView();
    }
    // GetCellRect counts from the first visible cell, so the top index is taken off: with the list
    // scrolled to cell 2, cell 3 is asked for as 1.
    QRect Cell(int index) { return m_view->List()->GetCellRect(index - m_view->List()->GetTopIndex()); }
    QPoint At(int index, double fx, double fy)
    {
        // Turns fractions of the preview into a point in the list. A preview that starts at 10 and
        // is 100 wide puts fx 0.5 at 60. The rectangle is asked for on each call, so it follows
        // zoom, pan and scrolling.
        const QRect preview = m_view->GetChromaPreviewRect(m_view->ImageOfCell(index), Cell(index), nullptr);
        return QPoint(preview.left() + int(preview.width() * fx), preview.top() + int(preview.height() * fy));
    }
    // Makes this cell the selection, which the panel's commands and values then work on.
    void Select(int index) { m_view->List()->SetCurSel(COwnerCellCtl::CellRef::Index(index), true); }
    // The operation's command, then a marquee's sample over the fractions of the picture.
    void SampleWith(UINT command, int index, const QRectF& at)
    {
        // The command comes first because it chooses the operation that the sample is then taken
        // for. The rectangle is given as left, top, width and height, so QRectF(0.9, 0.05, 0.08,
        // 0.9) runs from 0.9 to 0.98 across and from 0.05 to 0.95 down.
        m_view->OnCommand(command);
        m_view->TakeChromaSample(m_view->ImageOfCell(index), Cell(index), At(index, at.left(), at.top()),
                                 At(index, at.right(), at.bottom()));
    }
    // Reads from the document, not the view, so a preview that was not stored does not show up
    // here.
    QByteArray StoredProfile(int index) { return m_document->GetImageChromaKey(m_view->ImageOfCell(index)).profile; }
    QImage Drawn(int index)
    {
        // The picture is enlarged by the cell's own offset, so the cell lands at its place in the
        // list and the points from At can be read without shifting. A 220 by 200 cell at 230, 10
        // needs 450 by 210 pixels.
        QImage drawn(Cell(index).size() + QSize(Cell(index).left(), Cell(index).top()), QImage::Format_RGB32);
        drawn.fill(Qt::black);
        QPainter dc(&drawn);
        EXPECT_TRUE(m_view->DrawCell(m_view->List(), dc, index, Cell(index), Cell(index), false));
        return drawn;
    }
    // Exports the first image as a PNG on its background (the database job from its drafts, as
    // its background has no file in the job's background folders) and reads the file back.
    QImage ExportFirst(const QString& folder)
    {
        // Puts image number 1 into a folder and leaves the second image out, which fits the single
        // exported picture expected below.
        m_document->MatchImageToFolder(1, m_document->CreateFolder(CObjectID(), QStringLiteral("Class"), CDetailsValues(), QString()));
        // The options are shared by the whole process. This copy is taken before the reference
        // below changes them, and is written back once the dialog is gone.
        const CImagesExportOptions saved = CImagesExportOptions::Get();
        CImagesExportOptions& o = CImagesExportOptions::Get();
        o.copyOriginals = false;
        // The database job's background has no file in the job's background folders: its export takes
        // the drafts, which lay the keyed picture on the stored background too.
        const bool drafts = Database();
        o.useDrafts = drafts;
        o.useTransparency = false;
        o.fileExtension = QStringLiteral("png");
        o.fileType = 75;
        o.bits = 24;
        o.sameSize = true;
        o.sharpen.on = false;
        o.lutName.clear();
        o.folderMode = 0;
        // Clears the naming rules of all three kinds, so that leftover settings cannot shape the
        // name of the written file.
        for (int kind : {OT_SUBJECT, OT_FAMILY, OT_FOLDER}) {
            o.originalFileName[kind] = 0;
            o.field[kind].clear();
            o.fileNamePrefix[kind].clear();
            o.fileNameSuffix[kind].clear();
        }
        const QString root = m_dir.filePath(folder);
        {
            // The inner block destroys the dialog before the saved options are put back, so the
            // dialog cannot work with them or write over them afterwards.
            CImagesExportDlg dialog(m_document);
            dialog.PathEdit()->setText(root);
            dialog.MaskBox()->setChecked(false);
            dialog.BackgroundBox()->setChecked(!drafts);
            dialog.OnStart();
            EXPECT_EQ(dialog.ResultLabel()->text().toStdString(), "Finished, 1 exported");
        }
        CImagesExportOptions::Get() = saved;
        // The search goes through subfolders, as the export may place the file in one below the
        // root. The first file found is taken, which is enough for one exported image.
        QDirIterator files(root, QDir::Files, QDirIterator::Subdirectories);
        EXPECT_TRUE(files.hasNext());
        // EXPECT_TRUE does not stop the function, so a missing file returns a null image here; the
        // callers assert against it.
        if (!files.hasNext())
            return QImage();
        return QImage(files.next());
    }
    // The mean error of the output picture's matte against the known one.
    double MatteError(int index)
    {
        ComPtr<zorImage::IBitmap> full = m_document->GetImageFullObject(m_view->ImageOfCell(index), 0);
        const QImage keyed = BitmapToQImage(full.Get()).convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(keyed.size(), QSize(kWidth, kHeight));
        // 1.0 is the worst mean error there can be, so a wrong size fails the callers' limits, and
        // the loop does not read pixels that are not there.
        if (keyed.size() != QSize(kWidth, kHeight))
            return 1.0;
        double error = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                error += std::abs(qAlpha(keyed.pixel(x, y)) / 255.0 - m_known[size_t(index)].AlphaAt(x, y));
        // The mean over 32000 pixels. A limit of 0.03 therefore allows as much error as 960
        // completely wrong pixels.
        return error / (double(kWidth) * kHeight);
    }

    QString m_path;
    // Index n belongs to cell n; MatteError and the colour checks rely on that order.
    std::vector<zitest::KeyedPicture> m_known;
};

// Goes the user's whole way with hand-taken samples: teach the key, check the matte, look at the
// four view modes, export, then close and open the job again.
TEST_P(KeyerThroughView, TheUsersSamplesKeyTheImageWhichShowsPrintsAndExportsOnItsBackground)
{
    Select(0);
    const CObjectID image = m_view->ImageOfCell(0);
    // Covers 0.02 to 0.14 across and 0.02 to 0.17 down, a corner that shows backdrop alone. This
    // first sample must also switch the key on.
    SampleWith(ImagesCmd::OpSelectBackground, 0, QRectF(0.02, 0.02, 0.12, 0.15));
    const CChromaKey first = m_document->GetImageChromaKey(image);
    EXPECT_EQ(first.mode, 1);
    EXPECT_EQ(first.on, 1);
    ASSERT_EQ(ProfileOf(first.profile).background.size(), 1) << first.profile.constData();
    // The two clean background samples lie at the right edge and in the lower left corner, the two
    // after them in the middle of the subject. Each kind adds to its own list in the profile,
    // which the counts below check.
    SampleWith(ImagesCmd::OpCleanBackground, 0, QRectF(0.9, 0.05, 0.08, 0.9));
    SampleWith(ImagesCmd::OpCleanBackground, 0, QRectF(0.02, 0.85, 0.2, 0.12));
    SampleWith(ImagesCmd::OpCleanForeground, 0, QRectF(0.4, 0.4, 0.2, 0.2));
    SampleWith(ImagesCmd::OpMatteSponge, 0, QRectF(0.4, 0.4, 0.2, 0.2));
    const zorImage::KeyProfile taught = ProfileOf(StoredProfile(0));
    EXPECT_EQ(taught.cleanBackground.size(), 2);
    EXPECT_EQ(taught.cleanForeground.size(), 1);
    EXPECT_EQ(taught.matteSponge.size(), 1);
    EXPECT_EQ(ProfileOf(StoredProfile(1)), zorImage::KeyProfile()) << "only the selected image";

    // The output picture: the matte against the known one, the backdrop gone, the subject whole.
    const double error = MatteError(0);
    // Writes the measured error to the log, so a slow drift can be seen before it reaches the
    // limit.
    std::printf("[ keyer ] %s: the view's key has a mean matte error of %.4f\n", NameOf(GetParam()), error);
    EXPECT_LT(error, 0.03);

    // The four view modes at the backdrop's corner and the subject's middle.
    struct Mode {
        // Each view mode has one test for the backdrop's corner and one for the subject's middle.
        // In the matte view the backdrop is light and the subject dark. On the background the red
        // leads green by 190, well over the 100 asked for, while the unkeyed backdrop has green
        // 125 above red.
        UINT command;
        std::function<bool(const QColor&)> corner, middle;
    } modes[] = {
        {ImagesCmd::ViewUnkeyed, [](const QColor& c) { return c.green() > c.red() + 60; }, [](const QColor&) { return true; }},
        {ImagesCmd::ViewMatte, [](const QColor& c) { return c.lightness() > 200; }, [](const QColor& c) { return c.lightness() < 60; }},
        {ImagesCmd::ViewKeyed, [](const QColor& c) { return c.green() < c.red() + 20; }, [](const QColor& c) { return c.lightness() > 40; }},
        {ImagesCmd::ViewOnBackground, [](const QColor& c) { return c.red() > c.green() + 100; }, [](const QColor&) { return true; }},
    };
    for (const Mode& m : modes) {
        SCOPED_TRACE(m.command);
        m_view->OnCommand(m.command);
        const QImage drawn = Drawn(0);
        // The corner point at 0.04 lies inside the area of the first sample, so it is certain to
        // be backdrop.
        const QColor corner = drawn.pixelColor(At(0, 0.04, 0.04)), middle = drawn.pixelColor(At(0, 0.5, 0.5));
        EXPECT_TRUE(m.corner(corner)) << corner.name().toStdString();
        EXPECT_TRUE(m.middle(middle)) << middle.name().toStdString();
    }

    // The export lays the keyed picture on its red background, not on white; the key colour is the
    // keyer's backdrop.
    const CChromaKey key = m_document->GetImageChromaKey(image);
    // A COLORREF holds red in its lowest byte and green in the next, so the shift by 8 below reads
    // the green. The backdrop's 175 against 50 passes the margin of 60 easily.
    const COLORREF keyColour = KeyerBackgroundColour(key, KeyerMissing::Raise);
    EXPECT_NE(keyColour, 0xFFFFFFu);
    EXPECT_GT(int(keyColour >> 8 & 0xFF), int(keyColour & 0xFF) + 60) << "a green";
    const QImage written = ExportFirst(QStringLiteral("exported"));
    ASSERT_FALSE(written.isNull());
    // Multiplying crosswise compares the proportions without division: a draft of 100 by 80 gives
    // 16000 on both sides.
    EXPECT_EQ(written.width() * kHeight, written.height() * kWidth) << "the picture's proportions, drafts smaller";
    const QColor corner = written.pixelColor(4, 4), middle = written.pixelColor(written.width() / 2, written.height() / 2);
    EXPECT_LT(ColourDistance(corner, QColor(220, 30, 30)), 40) << corner.name().toStdString();
    EXPECT_LT(ColourDistance(middle, QColor(m_known[0].subject.pixel(kWidth / 2, kHeight / 2))), 40);

    // A new document reads the same profile back and keys the same.
    const QByteArray stored = StoredProfile(0);
    // Replaces both the view and the document, so the image is looked up again by its cell
    // afterwards instead of using the earlier id.
    Restart();
    EXPECT_EQ(m_document->GetImageChromaKey(m_view->ImageOfCell(0)).profile, stored);
    EXPECT_EQ(m_document->GetImageChromaKey(m_view->ImageOfCell(0)).mode, 1);
    // The same profile on the same pixels must give the same matte, so the error is compared
    // exactly and not against the limit.
    EXPECT_DOUBLE_EQ(MatteError(0), error);
}

// A preview has to start from the picture before keying. If it started from the draft that already
// has the stored key applied, the key would work twice and the cell would show a different
// picture.
TEST_P(KeyerThroughView, ThePreviewOfAnImageWithAStoredKeyKeysItsUnkeyedPixelsOnce)
{
    Select(0);
    SampleWith(ImagesCmd::OpSelectBackground, 0, QRectF(0.02, 0.02, 0.12, 0.15));
    SampleWith(ImagesCmd::OpCleanForeground, 0, QRectF(0.4, 0.4, 0.2, 0.2));
    const QByteArray stored = StoredProfile(0);
    m_view->OnCommand(ImagesCmd::ViewKeyed);
    // Operation 0 leaves no trial in play, so this drawing shows the stored key itself.
    PrimatteState::Get().op = 0;
    const QImage keyedOnce = Drawn(0);
    // The stored profile tried out as a trial profile shows what the stored key shows.
    PrimatteState::Get().op = 9;
    // The false keeps the trial out of the document, so the key stays as it was and just the way
    // the cell is drawn can differ.
    m_view->OnTmpPrimatteProfile(QString::fromUtf8(stored), false);
    const QImage previewed = Drawn(0);
    EXPECT_EQ(previewed, keyedOnce);
    // Keying the keyed picture again would show something else.
    const CObjectID image = m_view->ImageOfCell(0);
    ComPtr<zorImage::IBitmap> keyed = m_document->GetImageObject(image, 0, ImageObjectRenderDraft);
    ASSERT_TRUE(keyed);
    const QImage once = BitmapToQImage(keyed.Get());
    // The already keyed draft is wrapped as a new bitmap and keyed again with the same profile.
    ComPtr<zorImage::IBitmap> plain = BitmapFromQImage(once);
    ASSERT_EQ(plain.As<zorImage::IBitmapKeyProfile>()->KeyWithProfile(BStr(QString::fromUtf8(stored)).Get()), S_OK);
    // Gives the equality above its meaning: were keying twice the same as once, that check would
    // pass with the wrong starting picture too.
    EXPECT_NE(BitmapToQImage(plain.Get()), once) << "keying twice differs from keying once";
    // Drops back to operation 0, since the state outlives this test's view.
    PrimatteState::Get().op = 0;
}

// Works on the blue picture and builds one profile step by step, so the order of the steps
// matters.
TEST_P(KeyerThroughView, EveryOperationAndCommandOfThePanelChangesTheProfileAndItIsReadBack)
{
    Select(1);
    CImagePrimatteDlg& panel = *m_view->PrimattePanel();
    ASSERT_EQ(panel.GetMode(), 1);
    // Auto compute, applied, finds the blue backdrop.
    m_view->OnCommand(ImagesCmd::OpAutoCompute);
    // The last argument true stores the computed key; the assertions read it from the document.
    PrimatteAutoComputeValues computed(0.0f, 0.0f, true);
    m_view->OnEvent(nullptr, &computed);
    const zorImage::KeyProfile automatic = ProfileOf(StoredProfile(1));
    ASSERT_EQ(automatic.background.size(), 1);
    const zorImage::KeyColour& found = automatic.background[0];
    // The computed colour is measured against the true backdrop by chroma distance with a limit of
    // 0.06, not by equality, as it is worked out from the picture's pixels.
    EXPECT_LT(zorImage::ChromaDistance(zorImage::ChromaOf(found.r, found.g, found.b),
                                       zorImage::ChromaOf(qRed(kBlue), qGreen(kBlue), qBlue(kBlue))),
              0.06f);
    // The limit is looser than the 0.03 for hand-taken samples, because auto compute had no help
    // from clean-up samples.
    EXPECT_LT(MatteError(1), 0.05);

    // Each sample operation on the subject's middle and each command changes the stored profile.
    struct Step {
        // The steps build on one another. Spill plus makes the level entry that the later ones
        // read as levels[0], and each minus takes back what its plus added, down to 0. RT+ goes
        // before the Primatte algorithm because choosing algorithm 0 on a profile that already has
        // it would change nothing and fail the comparison.
        const char* name;
        UINT command;
        bool sampled;
        std::function<bool(const zorImage::KeyProfile&)> holds;
    } steps[] = {
        {"spill sponge", ImagesCmd::OpSpillSponge, true, [](const zorImage::KeyProfile& p) { return p.spillSponge.size() == 1; }},
        {"make transparent", ImagesCmd::OpSample7, true, [](const zorImage::KeyProfile& p) { return p.transparent.size() == 1; }},
        {"restore detail", ImagesCmd::OpSample8, true, [](const zorImage::KeyProfile& p) { return p.restoreDetail.size() == 1; }},
        {"spill plus", ImagesCmd::OpSpillPlus, true, [](const zorImage::KeyProfile& p) { return p.levels.size() == 1 && p.levels[0].spill > 0.05f; }},
        {"spill minus", ImagesCmd::OpSpillMinus, true, [](const zorImage::KeyProfile& p) { return std::abs(p.levels[0].spill) < 1e-6f; }},
        {"matte plus", ImagesCmd::OpMattePlus, true, [](const zorImage::KeyProfile& p) { return p.levels[0].matte > 0.05f; }},
        {"matte minus", ImagesCmd::OpMatteMinus, true, [](const zorImage::KeyProfile& p) { return std::abs(p.levels[0].matte) < 1e-6f; }},
        {"detail plus", ImagesCmd::OpDetailPlus, true, [](const zorImage::KeyProfile& p) { return p.levels[0].detail > 0.05f; }},
        {"detail minus", ImagesCmd::OpDetailMinus, true, [](const zorImage::KeyProfile& p) { return std::abs(p.levels[0].detail) < 1e-6f; }},
        {"complement", ImagesCmd::SpillComplement, false, [](const zorImage::KeyProfile& p) { return p.spillMode == zorImage::SpillComplement; }},
        {"defocus", ImagesCmd::SpillDefocus, false, [](const zorImage::KeyProfile& p) { return p.spillMode == zorImage::SpillDefocus; }},
        {"solid colour", ImagesCmd::SpillSolidColor, false,
         [](const zorImage::KeyProfile& p) { return p.spillMode == zorImage::SpillSolid && p.spillColour == -1; }},
        {"last solid colour", ImagesCmd::SpillLastSolidColor, false,
         [](const zorImage::KeyProfile& p) { return p.spillMode == zorImage::SpillSolid && p.spillColour == 0x7F7F7F; }},
        {"RT+ algorithm", ImagesCmd::AlgorithmRTPlus, false, [](const zorImage::KeyProfile& p) { return p.algorithm == 1; }},
        {"Primatte algorithm", ImagesCmd::AlgorithmPrimatte, false, [](const zorImage::KeyProfile& p) { return p.algorithm == 0; }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // Read anew for each step, so the difference belongs to that step alone. The sampled steps
        // use one and the same area, which lets plus and minus meet in the same level entry.
        const QByteArray before = StoredProfile(1);
        if (s.sampled)
            SampleWith(s.command, 1, QRectF(0.45, 0.45, 0.1, 0.1));
        else
            m_view->OnCommand(s.command);
        const QByteArray after = StoredProfile(1);
        EXPECT_NE(after, before);
        EXPECT_TRUE(s.holds(ProfileOf(after))) << after.constData();
    }
    // The last spill step chose a solid colour, and the two algorithm steps after it must leave
    // that mode alone.
    EXPECT_EQ(panel.GetSpillMode(), 1) << "the panel reads the profile's spill mode from the keyer";
    // A profile that leaves the solid colour to the program keys toward the program's setting.
    *ImagesOptions::Get().primatteSpillSuppressColor = 0x0000FF;
    // The value written through the view's options must reach the engine. The grey is put back
    // right after, as the setting is shared with other tests.
    EXPECT_EQ(zorImage::KeyerDefaultSpillColour(), 0x0000FFu);
    *ImagesOptions::Get().primatteSpillSuppressColor = 0x7F7F7F;

    // Fine tune: a sample of the backdrop shows a transparent swatch; a drag of the M-poly
    // trackbar and Apply store the denser matte there.
    m_view->OnCommand(ImagesCmd::OpFineTune);
    CImagePrimatteDlg::FineTune& page = *panel.FineTunePage();
    // Packs the backdrop as a COLORREF, red in the lowest byte: 35, 70 and 190 become 0xBE4623.
    // The sample is fired through the document, and the fine tune page picks it up from there.
    PrimatteSendSample picked(Variant(LONG(qRed(kBlue) | qGreen(kBlue) << 8 | qBlue(kBlue) << 16)));
    m_document->FireEvent(&picked);
    ASSERT_TRUE(page.GetSwatch().valid);
    EXPECT_LT(page.GetSwatch().alpha, 0.05f);
    QSlider* mpoly = page.Trackbar(1);
    // Pressing, moving and releasing makes the slider send the signals of a real drag. A plain
    // setValue would not send the pressed, moved and released signals.
    mpoly->setSliderDown(true);
    mpoly->setSliderPosition(5000);
    mpoly->setSliderDown(false);
    // The swatch follows the drag before anything is applied; the profile is stored by the click
    // on Apply below.
    EXPECT_GT(page.GetSwatch().alpha, 0.3f);
    ASSERT_TRUE(page.ApplyButton()->isEnabled());
    page.ApplyButton()->click();
    const zorImage::KeyProfile tuned = ProfileOf(StoredProfile(1));
    // Looks through all the level entries, because the earlier steps already left one for the
    // subject's colour. The trackbar's 5000 is stored as a matte of 0.5.
    bool denser = false;
    for (const zorImage::KeyLevels& l : tuned.levels)
        denser = denser || std::abs(l.matte - 0.5f) < 1e-6f;
    EXPECT_TRUE(denser) << StoredProfile(1).constData();

    // A new document reads every image's profile back.
    const QByteArray first = StoredProfile(0), second = StoredProfile(1);
    // Both profiles were read before this point, since Restart replaces the document they came
    // from.
    Restart();
    // Image 0 was not selected in this test, so its profile also shows that the images' keys are
    // not mixed up on loading.
    EXPECT_EQ(StoredProfile(0), first);
    EXPECT_EQ(StoredProfile(1), second);
}

// The print road on both back ends: the keyed image's final element, drawn as a page draws it,
// shows its red background where the backdrop was and the subject in the middle.
TEST_P(KeyerThroughView, AKeyedImagePrintsOnItsBackground)
{
    if (Database()) {
        // The database job finds the background's full-size file in its background folders.
        m_db->Query("INSERT INTO Paths (Type,Path) VALUES (4,'" + m_dir.path().toUtf8() + "')");
        // The folder was written straight into the database, past the open document, so the job is
        // opened again for the document to take it in.
        Restart();
    }
    Select(0);
    SampleWith(ImagesCmd::OpSelectBackground, 0, QRectF(0.02, 0.02, 0.12, 0.15));
    SampleWith(ImagesCmd::OpCleanBackground, 0, QRectF(0.9, 0.05, 0.08, 0.9));
    SampleWith(ImagesCmd::OpCleanBackground, 0, QRectF(0.02, 0.85, 0.2, 0.12));
    SampleWith(ImagesCmd::OpCleanForeground, 0, QRectF(0.4, 0.4, 0.2, 0.2));
    // Kept as text because the page refers to its image by text; the object id is built from it
    // again where the document needs one.
    const QString key = m_view->ImageOfCell(0).Text();
    // The two cases differ just in whether the key is on. The profile stays stored, so the unkeyed
    // case must bring the green backdrop back.
    struct Case {
        const char* name;
        bool on;
        std::function<bool(const QColor&)> corner;
    } cases[] = {
        {"keyed", true, [](const QColor& c) { return ColourDistance(c, QColor(220, 30, 30)) < 60; }},
        {"unkeyed", false, [](const QColor& c) { return c.green() > c.red() + 60; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reads the whole key and changes one field, so that writing it back keeps the profile
        // taught above.
        CChromaKey stored = m_document->GetImageChromaKey(CObjectID(key));
        stored.on = c.on ? 1 : 0;
        m_document->SetImageChromaKey(CObjectID(key), stored);
        // A new page for each case, so the element is made after the key was switched.
        PrintPage page(m_document);
        ComPtr<zorImage::IImage> element = page.GetFinalImage(m_document, PageImageRef{key, QString(), 0}, QString(), RenderFinal, true);
        ASSERT_TRUE(element);
        const zorImage::TZorFrameSize size{zorImage::Inches, 2.0, 1.6, 0.0};
        ASSERT_EQ(element->put_Frame(&size), S_OK);
        // The context is worked out from the same size that the element's frame was given, so the
        // picture covers the whole device area, and that area sets the size of the bitmap.
        const zorImage::TZorRenderContext context = zorImage::PageRenderContext(size, 100.0);
        QImage printed(context.device.right, context.device.bottom, QImage::Format_RGB32);
        // White would fail both corner checks, so an element that draws nothing there cannot pass
        // by accident.
        printed.fill(Qt::white);
        // GDI draws straight into the pixels of printed, which is why the image can be read
        // afterwards without copying anything back.
        HBITMAP bitmap = CreateBitmapOverImage(&printed);
        HDC dc = CreateCompatibleDC(nullptr);
        SelectObject(dc, bitmap);
        const zorImage::TZorFrame frame = zorImage::PageFrame(size);
        EXPECT_EQ(element->Draw(dc, &context, &frame, nullptr, 0), S_OK);
        // The context goes first: GDI does not delete a bitmap while it is still selected into a
        // device context.
        DeleteDC(dc);
        DeleteObject(bitmap);
        // One fiftieth of the width and height lies in the backdrop's corner, a little inside the
        // edge, where a blended border pixel could spoil the colour.
        const QColor corner = printed.pixelColor(printed.width() / 50, printed.height() / 50);
        const QColor middle = printed.pixelColor(printed.width() / 2, printed.height() / 2);
        EXPECT_TRUE(c.corner(corner)) << corner.name().toStdString();
        EXPECT_LT(ColourDistance(middle, QColor(m_known[0].subject.pixel(kWidth / 2, kHeight / 2))), 60) << middle.name().toStdString();
    }
}

// Where the background leaves the ground showing (a background with a transparent half), the
// export shows the key colour, the keyer's backdrop.
TEST_P(KeyerThroughView, TheExportsGroundUnderABackgroundIsTheKeyColour)
{
    // The format needs an alpha channel, since the left 20 of the 40 columns are made fully
    // transparent and the rest stays red.
    QImage halves(40, 30, QImage::Format_ARGB32);
    halves.fill(QColor(220, 30, 30));
    for (int y = 0; y < halves.height(); ++y)
        for (int x = 0; x < halves.width() / 2; ++x)
            halves.setPixel(x, y, qRgba(0, 0, 0, 0));
    const QString file = m_dir.filePath(QStringLiteral("halves.png"));
    ASSERT_TRUE(halves.save(file, "PNG"));
    const CObjectID image = m_view->ImageOfCell(0);
    // Replaces the red background from SetUp for this image; it was already switched on there.
    m_document->SetImageBackgroundID(image, m_document->AddBackgroundImage(QStringLiteral("HALVES"), QStringLiteral("H1"), file, halves));
    Select(0);
    SampleWith(ImagesCmd::OpSelectBackground, 0, QRectF(0.02, 0.02, 0.12, 0.15));
    const COLORREF keyColour = KeyerBackgroundColour(m_document->GetImageChromaKey(image), KeyerMissing::Raise);
    // Takes the COLORREF apart from its lowest byte up: red, green, blue.
    const QColor key(int(keyColour & 0xFF), int(keyColour >> 8 & 0xFF), int(keyColour >> 16 & 0xFF));
    const QImage written = ExportFirst(QStringLiteral("halves"));
    ASSERT_FALSE(written.isNull());
    // Both points are near the top edge, where the picture shows backdrop. The left one lies over
    // the transparent half and must show the key colour, the right one over the red half. The two
    // colours are far enough apart that a limit of 40 cannot confuse them.
    const QColor left = written.pixelColor(4, 4), right = written.pixelColor(written.width() - 4, 4);
    EXPECT_LT(ColourDistance(left, key), 40) << left.name().toStdString() << " against " << key.name().toStdString();
    EXPECT_LT(ColourDistance(right, QColor(220, 30, 30)), 40) << right.name().toStdString();
}

// Pick solid colour previews the panel's spill colour and stores it when applied; the third
// algorithm and the solid colour command rewrite a profile that differed in them.
TEST_P(KeyerThroughView, PickSolidColourTheThirdAlgorithmAndSolidColourRewriteTheProfile)
{
    Select(0);
    SampleWith(ImagesCmd::OpSelectBackground, 0, QRectF(0.02, 0.02, 0.12, 0.15));
    const CObjectID image = m_view->ImageOfCell(0);
    // A fresh sample leaves the solid colour to the program, so the colour stored below is a real
    // change.
    ASSERT_EQ(ProfileOf(StoredProfile(0)).spillColour, -1);

    m_view->OnCommand(ImagesCmd::OpPickSolidColor);
    ASSERT_EQ(PrimatteState::Get().op, 16);
    const QByteArray before = StoredProfile(0);
    // The same call is made twice, first with false for a preview and then with true to store. In
    // between, the view must show the new colour while the document keeps the old profile.
    m_view->OnSpillColorValue(0x0000FF, false);
    const zorImage::KeyProfile previewed = ProfileOf(m_view->GetPreviewProfile(image).toUtf8());
    EXPECT_EQ(previewed.spillMode, zorImage::SpillSolid);
    EXPECT_EQ(previewed.spillColour, 0x0000FF);
    EXPECT_EQ(StoredProfile(0), before) << "a preview stores nothing";
    m_view->OnSpillColorValue(0x0000FF, true);
    EXPECT_EQ(ProfileOf(StoredProfile(0)).spillColour, 0x0000FF);
    // Storing the colour must keep the sampled backdrop, unlike auto compute, which starts from
    // the defaults.
    EXPECT_EQ(ProfileOf(StoredProfile(0)).background, ProfileOf(before).background);

    // Complement stands between the picked colour and the solid colour command, so that the
    // command has a different mode to change. It must also set the colour back to -1 and leave the
    // algorithm at 2.
    struct Step {
        const char* name;
        UINT command;
        std::function<bool(const zorImage::KeyProfile&)> holds;
    } steps[] = {
        {"algorithm 2", ImagesCmd::Algorithm2, [](const zorImage::KeyProfile& p) { return p.algorithm == 2; }},
        {"complement", ImagesCmd::SpillComplement, [](const zorImage::KeyProfile& p) { return p.spillMode == zorImage::SpillComplement; }},
        {"solid colour after complement", ImagesCmd::SpillSolidColor,
         [](const zorImage::KeyProfile& p) { return p.spillMode == zorImage::SpillSolid && p.spillColour == -1 && p.algorithm == 2; }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        const QByteArray was = StoredProfile(0);
        // Asserts that the view handled the command, so that an unknown one is not mistaken for a
        // rewrite without effect.
        ASSERT_TRUE(m_view->OnCommand(s.command));
        const QByteArray after = StoredProfile(0);
        EXPECT_NE(after, was);
        EXPECT_TRUE(s.holds(ProfileOf(after))) << after.constData();
    }
    const QByteArray stored = StoredProfile(0);
    Restart();
    EXPECT_EQ(StoredProfile(0), stored);
    // The algorithm was set three steps before the job was closed, so it has to survive the later
    // spill changes as well as the reload.
    EXPECT_EQ(ProfileOf(StoredProfile(0)).algorithm, 2);
}

// Runs each TEST_P once per back end. The parameter reaches MakeDocument in Restart, and the
// suite's prefix is empty, so the test names carry just the back end's name.
INSTANTIATE_TEST_SUITE_P(, KeyerThroughView, testenv::BothBackEndsTest::BackEnds(), testenv::BothBackEndsTest::Name);

} // namespace
