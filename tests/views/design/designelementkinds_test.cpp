// A new design with one element of every kind the designer's tools insert (hole, page area,
// barcode, 2D barcode, text, curved text, labeled image, fill, vector graphic, bitmap; a grid in
// an item sheet layout), each filled in through its dialog, some given layer effects and masks,
// is saved, read by python3-olefile and gsf, and opened again: every element comes back in its
// frame and its dialog shows the values that were given. Cancelling any tool's dialog adds nothing.
#include "canvastestutil.h"
#include "platform/com/bstr.h"
#include "tests/support/testenv.h"
#include "views/controls/menulist.h"
#include "views/design/designcanvaswindow.h"
#include "views/design/designeditattributedlg.h"
#include "views/design/designeditbarcodedlg.h"
#include "views/design/designeditfilldlg.h"
#include "views/design/designeffects.h"
#include "views/design/designeffectsdlg.h"
#include "views/design/designeditholderdlg.h"
#include "views/design/designeditpagedlg.h"
#include "views/design/designedittextdlg.h"
#include "views/design/designersettings.h"
#include "views/design/designimageview.h"
#include "views/imagedialogs/bitmapmaskdlg.h"
#include "views/imagedialogs/imagemaskdlg.h"
#include "zorimage/labeledimage.h"
#include "core/pathssettings.h"
#include "tests/support/regsvr.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QTimer>

using namespace zorImage;
using namespace canvastest;

namespace {

// Runs a program to its end, puts its standard output in out, replacing what was there, and
// returns its exit code. Error output is not collected.
int KindsRun(const QString& program, const QStringList& arguments, QByteArray* out)
{
    QProcess process;
    process.start(program, arguments);
    // Allows sixty seconds. A program that can't be started or doesn't finish in time fails here,
    // which matters because the exit code returned below means nothing for a process that never
    // ended.
    EXPECT_TRUE(process.waitForFinished(60000));
    *out = process.readAllStandardOutput();
    return process.exitCode();
}

// A failed ASSERT leaves just this helper, not the test that called it, so the test is marked as
// failed but still runs on.
void KindsRegisterLibrary()
{
    ASSERT_TRUE(RegisterWithRegsvr(REGSVR_PATH, FOTRIX_PATH));
}

// Answers the modal dialogs that the step opens until answer takes one.
void KindsAnswering(std::function<bool(QWidget*)> answer, std::function<void()> step)
{
    // The step blocks inside the dialog's own event loop, so nothing after it can run until the
    // dialog closes. The timer fires within that loop and hands the dialog to answer, which is why
    // it has to be started before the step.
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // An answer of false keeps the timer polling, so a dialog of another kind is offered again
        // every 5 ms. If no answer ever closes it, the step does not return.
        if (QWidget* dialog = QApplication::activeModalWidget())
            if (answer(dialog))
                timer.stop();
    });
    timer.start();
    // A step that opens no dialog simply returns and answer is never called. That is no failure in
    // itself, so callers that need the dialog have to check for its effect. The timer dies with
    // this scope, so the captured references are not used afterwards.
    step();
}

// Draws a frame for the armed tool in the row's band of the page.
void KindsDraw(CDesignImageView* view, int row)
{
    // Plays a left-button drag through the control's mouse handlers: press, one move, release. The
    // release ends the drag, and a dialog that it opens is modal, so this call can last until the
    // dialog is answered.
    CImageCompositeCtrl& ctrl = view->Control();
    const QRect page = ctrl.GetLayout().composition;
    // The page height is cut into 24 bands and row r takes band 1 + 2r, leaving an empty band
    // between neighbours. With a page 240 high, row 2 starts 240 * 5 / 24 = 50 below the page top
    // and ends at 60. Row 9 ends at 20/24, and rows up to 11 still fit on the page. The
    // multiplication comes before the division so that integer rounding stays small.
    const int top = page.top() + page.height() * (1 + row * 2) / 24;
    const QPoint from(page.left() + page.width() / 8, top);
    const QPoint to(page.left() + page.width() * 7 / 8, top + page.height() / 24);
    ctrl.OnLButtonDown(Qt::NoModifier, from);
    ctrl.OnMouseMove(Qt::NoModifier, to);
    ctrl.OnLButtonUp(Qt::NoModifier, to);
}

// Compares field by field with EXPECT, so one run reports every field that differs. The doubles
// may differ by the few last-place units that EXPECT_DOUBLE_EQ allows.
void KindsExpectSameFrame(const TZorFrame& a, const TZorFrame& b)
{
    EXPECT_EQ(a.units, b.units);
    EXPECT_DOUBLE_EQ(a.cx, b.cx);
    EXPECT_DOUBLE_EQ(a.cy, b.cy);
    EXPECT_DOUBLE_EQ(a.width, b.width);
    EXPECT_DOUBLE_EQ(a.height, b.height);
    EXPECT_DOUBLE_EQ(a.rotation, b.rotation);
}

// Checks that the saved file is a compound file that two independent readers can open, not just
// the program's own loader.
void KindsExpectReaders(const QString& path)
{
    QByteArray out;
    // An exception from olefile ends Python with a non-zero exit code, so a file it can't parse
    // fails here. Otherwise the script prints the number of entries it found.
    EXPECT_EQ(KindsRun(testenv::Python(),
                       {QStringLiteral("-c"), QStringLiteral("import olefile,sys\no=olefile.OleFileIO(sys.argv[1])\nprint(len(o.listdir()))"), path},
                       &out),
              0);
    // The printed number ends in a line break, hence the trim. Output that is not a number
    // converts to 0 and fails as well.
    EXPECT_GT(out.trimmed().toInt(), 0) << "olefile lists the design's streams";
    EXPECT_EQ(KindsRun(QStringLiteral("gsf"), {QStringLiteral("list"), path}, &out), 0);
    EXPECT_FALSE(out.isEmpty()) << "gsf lists them too";
}

// A plain blue box, 40 by 20, for the graphic tool. The PNG made in the test has the same size, so
// the two graphics differ in kind rather than in shape.
const char kKindsSvg[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"20\">"
                         "<rect width=\"40\" height=\"20\" fill=\"#0000ff\"/></svg>";

// Works in two halves: ten elements are inserted through the canvas window and saved, then the
// file is opened again and each element is loaded into a fresh dialog. The insertion order is the
// child order, so the hole is child 0 and the bitmap child 9. An insertion added in the middle
// shifts the indexes used in the second half.
TEST(DesignElementKinds, EveryKindComesBackWithItsDialogValues)
{
    // The settings are one object shared by the whole process, so values left by another test are
    // replaced with the defaults first.
    GetDesignerSettings() = DesignerSettings();
    KindsRegisterLibrary();
    const QString folder = testenv::NewFolder(QStringLiteral("elementkinds"));
    const QString path = folder + QStringLiteral("/kinds.plt");
    std::shared_ptr<CDesignTemplate> design = SavedDesign(path, 8, 10, {});
    const QString svg = folder + QStringLiteral("/box.svg");
    {
        // The inner scope closes the file, which flushes the text to disk before the graphic tool
        // reads it.
        QFile file(svg);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kKindsSvg);
    }
    const QString png = folder + QStringLiteral("/two.png");
    {
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        // Columns 0 to 19 become red and 20 to 39 stay blue, which gives the mask dialog two
        // clearly separate colours to pick from.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                picture.setPixel(x, y, qRgb(255, 0, 0));
        ASSERT_TRUE(picture.save(png, "PNG"));
    }
    SetPathsFolder(PathsFolder::DesignGraphics, folder);
    QString chosen;
    // Stands in for the file chooser. It captures chosen by reference, so assigning chosen before
    // an insertion decides which file that insertion gets.
    CDesignImageView::GraphicChooser() = [&chosen](QWidget*, const QString&, const QString&) { return chosen; };
    // Declared outside the window's scope because the frames are compared after the window has
    // gone and the file has been reopened.
    std::vector<TZorFrame> frames;
    {
        CDesignCanvasWindow window(design, 0, 0);
        canvastest::ShowAtCanvasSize(window);
        CDesignImageView* view = window.View();
        int row = 0;
        // The command arms the tool and the drag then uses it, so the order matters. Raising row
        // afterwards gives the next element its own band, so that no drag starts on an element
        // already there.
        auto insert = [&](unsigned command, std::function<bool(QWidget*)> answer) {
            view->OnCommand(command);
            KindsAnswering(answer, [&] { KindsDraw(view, row); });
            ++row;
        };
        insert(CDesignImageView::kHoleCommand, [](QWidget* w) {
            auto* d = dynamic_cast<CDesignEditHolderDlg*>(w);
            if (!d)
                return false;
            // Uses click() rather than setChecked() so that the button's clicked signal is sent,
            // as it is for a user. The same button is looked up by this id in the reopened dialog.
            d->FillRadio(3425)->click();
            d->PosesEdit()->setText(QStringLiteral("1;2"));
            d->accept();
            return true;
        });
        insert(CDesignImageView::kPageCommand, [](QWidget* w) {
            auto* d = dynamic_cast<CDesignEditPageDlg*>(w);
            if (!d)
                return false;
            // The reopened dialog reports this choice as KindGroup.
            d->Radio(4208)->click();
            d->accept();
            return true;
        });
        insert(CDesignImageView::kBarcodeCommand, [](QWidget* w) {
            auto* d = dynamic_cast<CDesignEditBarcodeDlg*>(w);
            if (!d)
                return false;
            // Type value 2 is the entry that the reopened dialog shows as "Code 128".
            d->Types()->SetIntValue(2);
            d->Text()->setText(QStringLiteral("{Key}"));
            d->accept();
            return true;
        });
        // The 2D tool uses the same dialog class as the plain barcode, so the cast alone does not
        // tell them apart. The command does, and after reopening the IBarcode2DImage interface
        // does.
        insert(CDesignImageView::kBarcode2DCommand, [](QWidget* w) {
            auto* d = dynamic_cast<CDesignEditBarcodeDlg*>(w);
            if (!d)
                return false;
            d->Text()->setText(QStringLiteral("https://example.org/{Key}"));
            d->accept();
            return true;
        });
        insert(CDesignImageView::kTextCommand, [](QWidget* w) {
            auto* d = dynamic_cast<CDesignEditTextDlg*>(w);
            if (!d)
                return false;
            const BStr words(QStringLiteral("Spring 2027"));
            // The text goes into the dialog's own text image, not into an edit box. The string is
            // held in a named variable so that it outlives the call.
            d->TextImage()->put_Text(words.Get());
            d->accept();
            return true;
        });
        insert(CDesignImageView::kCurvedTextCommand, [](QWidget* w) {
            auto* d = dynamic_cast<CDesignEditTextDlg*>(w);
            if (!d)
                return false;
            const BStr words(QStringLiteral("Around"));
            d->TextImage()->put_Text(words.Get());
            // Typed without a percent sign. The reopened dialog shows it as "120%".
            d->KerningEdit()->setText(QStringLiteral("120"));
            d->accept();
            return true;
        });
        insert(CDesignImageView::kLabeledImageCommand, [](QWidget* w) {
            auto* d = dynamic_cast<CDesignEditAttributeDlg*>(w);
            if (!d)
                return false;
            d->LabelEdit()->setText(QStringLiteral("Group"));
            d->BlackAndWhite()->click();
            d->IntensityEdit()->setText(QStringLiteral("10"));
            d->accept();
            return true;
        });
        // The labeled image, selected as inserted, gets a drop shadow and an outline.
        KindsAnswering(
            [](QWidget* w) {
                // The command acts on the current selection, so this has to run before the next
                // insertion changes it. Page 0 holds the drop shadow and page 3 the outline. The
                // two glows are left alone, and the second half checks that they stay off.
                auto* d = dynamic_cast<CDesignEffectsDlg*>(w);
                if (!d)
                    return false;
                d->Page(0)->On()->click();
                d->Page(0)->Opacity()->setText(QStringLiteral("30"));
                d->SetActivePage(3);
                d->Page(3)->On()->click();
                d->accept();
                return true;
            },
            [&] { view->OnCommand(CDesignImageView::kSetEffectsCommand); });
        insert(CDesignImageView::kFillCommand, [](QWidget* w) {
            auto* d = dynamic_cast<CDesignEditFillDlg*>(w);
            if (!d)
                return false;
            d->Types()->SetIntValue(1);
            // The type handler is called directly after the value is set, so the dialog follows
            // the new type before the opacity is filled in.
            d->OnTypeChange();
            d->Opacity()->setText(QStringLiteral("40"));
            d->accept();
            return true;
        });
        // Has to be set before the insertion, since the chooser returns whatever chosen holds when
        // it is asked.
        chosen = svg;
        // No dialog is expected for a vector graphic, so the answer takes none. Were one to open,
        // nothing would close it and the drag would not return.
        insert(CDesignImageView::kGraphicCommand, [](QWidget*) { return false; });
        // A vector graphic takes no mask.
        ASSERT_EQ(view->SelectionCount(), 1);
        // Starts as true so that the check below passes only if the update handler really switches
        // the command off.
        bool enabled = true, checked = false;
        view->OnUpdateCommand(CDesignImageView::kSetMaskCommand, &enabled, &checked);
        EXPECT_FALSE(enabled);
        chosen = png;
        // The bitmap's mask is made in the mask dialog the graphic tool shows.
        insert(CDesignImageView::kGraphicCommand, [](QWidget* w) {
            auto* d = dynamic_cast<CBitmapMaskDlg*>(w);
            if (!d)
                return false;
            // A quarter of the way across lies in the red half of the picture, at about column 10
            // of 40, and well away from the border between the colours at column 20.
            const QRect rect = d->PreviewRect();
            QTest::mouseClick(d->PreviewControl(), Qt::LeftButton, Qt::NoModifier, QPoint(rect.left() + rect.width() / 4, rect.center().y()));
            d->OkButton()->click();
            return true;
        });
        // The bitmap, selected as inserted, also gets an image mask (Set mask with Shift).
        ASSERT_EQ(view->SelectionCount(), 1);
        // Replaces the real keyboard state, so the command sees Shift as held. It is put back to
        // null right after the command, so later commands are not affected.
        CDesignImageView::ShiftKeyState() = [] { return true; };
        // Records that the image mask dialog was really answered. Without it, a command that
        // opened no dialog would pass unnoticed, because KindsAnswering does not report that.
        bool masked = false;
        KindsAnswering(
            [&masked](QWidget* w) {
                auto* d = dynamic_cast<CImageMaskDlg*>(w);
                if (!d)
                    return false;
                d->Button(CImageMaskDlg::IDC_MAKE)->click();
                d->accept();
                masked = true;
                return true;
            },
            [&] { view->OnCommand(CDesignImageView::kSetMaskCommand); });
        CDesignImageView::ShiftKeyState() = nullptr;
        EXPECT_TRUE(masked);
        ComPtr<IImage> made = design->GetDefaultImage(true);
        // Nine insertions with a dialog and one without give ten children, in rows 0 to 9. An
        // ASSERT is needed because the loop below reads all ten.
        ASSERT_EQ(ChildCount(made.Get()), 10);
        for (int i = 0; i < 10; ++i)
            frames.push_back(ChildFrame(made.Get(), i));
        ASSERT_TRUE(design->Save());
    }
    // The hook holds a reference to the local chosen, so it must not stay installed beyond this
    // test.
    CDesignImageView::GraphicChooser() = nullptr;
    KindsExpectReaders(path);
    // The pictures live in the design itself, not in the files they came from.
    ASSERT_TRUE(QFile::remove(svg));
    ASSERT_TRUE(QFile::remove(png));

    std::shared_ptr<CDesignTemplate> reopened = OpenTemplate(DesignSource::File(path), true, true);
    ASSERT_TRUE(reopened);
    ComPtr<IImage> composition = reopened->GetDefaultImage(true);
    ASSERT_EQ(ChildCount(composition.Get()), 10);
    for (int i = 0; i < 10; ++i) {
        // Adds the child's index to any failure message from the helper, which does not know which
        // element it is comparing.
        SCOPED_TRACE(i);
        KindsExpectSameFrame(ChildFrame(composition.Get(), i), frames[std::size_t(i)]);
    }
    auto child = [&](LONG index) { return ChildAt(composition.Get(), index); };
    {
        CDesignEditHolderDlg dialog;
        // The element is handed over before OnInitDialog, which fills the controls from it. The
        // dialogs of this half are not shown, so nothing has to answer them.
        dialog.SetElement(child(0).As<IHolderImage>().Get(), -1);
        ASSERT_TRUE(dialog.OnInitDialog());
        EXPECT_TRUE(dialog.FillRadio(3425)->isChecked());
        EXPECT_EQ(dialog.PosesEdit()->text(), QStringLiteral("1;2"));
    }
    {
        CDesignEditPageDlg dialog(false);
        dialog.SetElement(child(1).As<IPageImage>().Get());
        ASSERT_TRUE(dialog.OnInitDialog());
        EXPECT_EQ(dialog.Kind(), CDesignEditPageDlg::KindGroup);
    }
    {
        CDesignEditBarcodeDlg dialog;
        dialog.SetBarcodeElement(child(2).As<IBarcodeImage>().Get());
        ASSERT_TRUE(dialog.OnInitDialog());
        EXPECT_EQ(dialog.Types()->SelectedText(), QStringLiteral("Code 128"));
        EXPECT_EQ(dialog.Text()->text(), QStringLiteral("{Key}"));
    }
    {
        CDesignEditBarcodeDlg dialog;
        dialog.SetBarcode2DElement(child(3).As<IBarcode2DImage>().Get());
        ASSERT_TRUE(dialog.OnInitDialog());
        EXPECT_EQ(dialog.Text()->text(), QStringLiteral("https://example.org/{Key}"));
    }
    {
        ComPtr<ITextImage> text = child(4).As<ITextImage>();
        ASSERT_TRUE(text);
        CDesignEditTextDlg dialog;
        dialog.SetTextImage(text.Get(), 0);
        ASSERT_TRUE(dialog.OnInitDialog());
        EXPECT_EQ(StyledTextOf(dialog.TextImage()), QStringLiteral("Spring 2027"));
        TZorCharFormat format;
        // The mask asks for the font face alone, and the range 0 to 1 covers the first character.
        // The test did not choose a font, so this checks the face that new text starts with.
        format.mask = CFM_FACE;
        ASSERT_EQ(text->GetCharFormat(0, 1, &format), S_OK);
        EXPECT_EQ(QString::fromUtf16(format.face), QStringLiteral("Times New Roman"));
    }
    {
        ComPtr<ICurvedTextImage> curved = child(5).As<ICurvedTextImage>();
        ASSERT_TRUE(curved);
        CDesignEditTextDlg dialog;
        dialog.SetCurvedTextImage(curved.Get(), 0);
        ASSERT_TRUE(dialog.OnInitDialog());
        EXPECT_EQ(StyledTextOf(dialog.TextImage()), QStringLiteral("Around"));
        EXPECT_EQ(dialog.KerningEdit()->text(), QStringLiteral("120%"));
    }
    {
        CDesignEditAttributeDlg dialog;
        dialog.SetElement(child(6).As<ILabeledImage>().Get());
        ASSERT_TRUE(dialog.OnInitDialog());
        EXPECT_EQ(dialog.LabelEdit()->text(), QStringLiteral("Group"));
        EXPECT_TRUE(dialog.BlackAndWhite()->isChecked());
        EXPECT_EQ(dialog.IntensityEdit()->text(), QStringLiteral("10"));
        // Reads the effects from the element itself rather than through the effects dialog, so it
        // shows what was stored in the file.
        CDesignEffects effects(CDesignEffects::Frame{2, 1.0, 1.0});
        effects.LoadFrom(child(6).As<IImageEffectible>().Get());
        EXPECT_TRUE(effects.dropShadow.on);
        // The dialog takes percent and the effect keeps a fraction: 30 becomes 0.3.
        EXPECT_FLOAT_EQ(effects.dropShadow.opacity, 0.3f);
        EXPECT_TRUE(effects.outline.on);
        EXPECT_FALSE(effects.outerGlow.on);
        EXPECT_FALSE(effects.innerGlow.on);
    }
    {
        ComPtr<imagelib::IFillImage> fill = child(7).As<imagelib::IFillImage>();
        ASSERT_TRUE(fill);
        CDesignEditFillDlg dialog;
        dialog.SetElement(fill.Get());
        ASSERT_TRUE(dialog.OnInitDialog());
        EXPECT_EQ(dialog.Types()->GetIntValue(), 1);
        EXPECT_EQ(dialog.Opacity()->GetValue(), 40);
    }
    // As gives a null pointer when the element lacks the interface, so this checks the kind of the
    // element without reading its content.
    EXPECT_TRUE(child(8).As<IGraphicImage>()) << "the vector graphic";
    {
        ComPtr<IBitmapImage> bitmapImage = child(9).As<IBitmapImage>();
        ASSERT_TRUE(bitmapImage) << "the bitmap";
        ComPtr<IBitmap> bitmap;
        ASSERT_EQ(bitmapImage->get_Bitmap(bitmap.ReleaseAndGetAddressOf()), S_OK);
        ASSERT_TRUE(bitmap);
        LONG width = 0;
        ASSERT_EQ(bitmap->get_Width(&width), S_OK);
        // The bitmap keeps the 40 pixel columns of the PNG, whatever the size of the frame it was
        // drawn into.
        EXPECT_EQ(width, 40);
        VARIANT_BOOL has = VARIANT_FALSE;
        ASSERT_EQ(bitmap->get_HasMask(&has), S_OK);
        // Compared with VARIANT_FALSE because VARIANT_TRUE is -1, not 1.
        EXPECT_NE(has, VARIANT_FALSE) << "its bitmap mask";
        // The bitmap carries two separate masks. The one from the bitmap mask dialog belongs to
        // the IBitmap, the one from the image mask dialog to the element, so each is read through
        // its own interface.
        ComPtr<IImageMask> masked = child(9).As<IImageMask>();
        ASSERT_TRUE(masked);
        ComPtr<IBitmap> mask;
        ASSERT_EQ(masked->get_Mask(mask.ReleaseAndGetAddressOf()), S_OK);
        EXPECT_TRUE(mask) << "its image mask";
    }
}

// The grid tool needs a sheet layout, so this test makes its own template instead of sharing the
// design above. The file is written and opened twice: first empty, then with the grid in it.
TEST(DesignElementKinds, AGridInAnItemSheetLayoutComesBackWithItsCounts)
{
    GetDesignerSettings() = DesignerSettings();
    KindsRegisterLibrary();
    ASSERT_EQ(RegisterEngineClasses(), S_OK);
    const QString path = testenv::NewFolder(QStringLiteral("elementkindsgrid")) + QStringLiteral("/sheet.plt");
    {
        std::shared_ptr<CDesignTemplate> made = NewTemplate(DesignKindSheetLayout, false);
        made->SetSize(DesignSize{Inches, 8, 10, 0});
        // The size is given twice, to the template and as the frame of its composition, and both
        // are 8 by 10 inches so that they agree.
        const TZorFrameSize size{Inches, 8, 10, 0};
        ASSERT_EQ(made->GetDefaultImage(true)->put_Frame(&size), S_OK);
        ASSERT_TRUE(made->SaveAsSource(DesignSource::File(path)));
    }
    std::shared_ptr<CDesignTemplate> design = OpenTemplate(DesignSource::File(path), true, true);
    ASSERT_TRUE(design);
    TZorFrame frame;
    {
        CDesignCanvasWindow window(design, 0, 0);
        canvastest::ShowAtCanvasSize(window);
        CDesignImageView* view = window.View();
        // Starts as false, so the check passes only if the update handler enables the grid tool
        // for this kind of design.
        bool enabled = false, checked = false;
        view->OnUpdateCommand(CDesignImageView::kGridCommand, &enabled, &checked);
        ASSERT_TRUE(enabled);
        view->OnCommand(CDesignImageView::kGridCommand);
        KindsAnswering(
            [](QWidget* w) {
                auto* d = dynamic_cast<CDesignEditGridDlg*>(w);
                if (!d)
                    return false;
                d->Across()->setText(QStringLiteral("3"));
                d->Down()->setText(QStringLiteral("4"));
                d->accept();
                return true;
            },
            [&] { KindsDraw(view, 2); });
        ComPtr<IImage> composition = design->GetDefaultImage(true);
        ASSERT_EQ(ChildCount(composition.Get()), 1);
        // Taken before the window closes and compared with the frame read from the reopened file.
        frame = ChildFrame(composition.Get(), 0);
        ASSERT_TRUE(design->Save());
    }
    KindsExpectReaders(path);
    std::shared_ptr<CDesignTemplate> reopened = OpenTemplate(DesignSource::File(path), true, true);
    ASSERT_TRUE(reopened);
    ComPtr<IImage> composition = reopened->GetDefaultImage(true);
    ASSERT_EQ(ChildCount(composition.Get()), 1);
    KindsExpectSameFrame(ChildFrame(composition.Get(), 0), frame);
    ComPtr<imagelib::IGridImage> grid = ChildAt(composition.Get(), 0).As<imagelib::IGridImage>();
    ASSERT_TRUE(grid);
    CDesignEditGridDlg dialog;
    dialog.SetElement(grid.Get());
    ASSERT_TRUE(dialog.OnInitDialog());
    EXPECT_EQ(dialog.Across()->text(), QStringLiteral("3"));
    EXPECT_EQ(dialog.Down()->text(), QStringLiteral("4"));
}

} // namespace

namespace {

// All cases share one design and one window. That works because a cancelled insertion should leave
// nothing behind, and an element left by one case would also fail the child count of those after
// it.
TEST(DesignElementKinds, CancellingAnyElementDialogInsertsNothingAndMakesNoUndoStep)
{
    GetDesignerSettings() = DesignerSettings();
    KindsRegisterLibrary();
    const QString path = testenv::NewFolder(QStringLiteral("elementkindscancel")) + QStringLiteral("/cancel.plt");
    std::shared_ptr<CDesignTemplate> design = SavedDesign(path, 8, 10, {});
    CDesignCanvasWindow window(design, 0, 0);
    canvastest::ShowAtCanvasSize(window);
    CDesignImageView* view = window.View();
    // The dialog column holds the class name that the meta-object reports, so renaming a dialog
    // class means changing it here too. Tools that share a dialog have the same name in it.
    const struct {
        const char* name;
        unsigned command;
        const char* dialog;
    } cases[] = {
        {"hole", CDesignImageView::kHoleCommand, "CDesignEditHolderDlg"},
        {"page area", CDesignImageView::kPageCommand, "CDesignEditPageDlg"},
        {"barcode", CDesignImageView::kBarcodeCommand, "CDesignEditBarcodeDlg"},
        {"2D barcode", CDesignImageView::kBarcode2DCommand, "CDesignEditBarcodeDlg"},
        {"text", CDesignImageView::kTextCommand, "CDesignEditTextDlg"},
        {"curved text", CDesignImageView::kCurvedTextCommand, "CDesignEditTextDlg"},
        {"labeled image", CDesignImageView::kLabeledImageCommand, "CDesignEditAttributeDlg"},
        {"fill", CDesignImageView::kFillCommand, "CDesignEditFillDlg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The undo position is taken before the tool is armed, so a step recorded by arming it
        // would be noticed as well.
        const int state = view->Undo().Current();
        QString seen;
        view->OnCommand(c.command);
        ASSERT_NE(view->GetTool(), 0);
        KindsAnswering(
            [&seen](QWidget* w) {
                // The name is noted before the cast, so an unexpected window still shows up by
                // name. If no dialog opens, seen stays empty and the comparison below fails.
                seen = QString::fromLatin1(w->metaObject()->className());
                // Casting to the common base lets one answer cancel all the dialogs in the table.
                auto* dialog = qobject_cast<QDialog*>(w);
                if (!dialog)
                    return false;
                dialog->reject();
                return true;
            },
            [&] { KindsDraw(view, 1); });
        EXPECT_EQ(seen, QString::fromLatin1(c.dialog));
        EXPECT_EQ(ChildCount(design->GetDefaultImage(true).Get()), 0);
        EXPECT_EQ(view->Undo().Current(), state) << "no undo step";
        EXPECT_EQ(view->GetTool(), 0) << "the tool is disarmed";
        EXPECT_EQ(view->SelectionCount(), 0);
    }
}

} // namespace
