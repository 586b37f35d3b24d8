// Graphic and bitmap elements on a real design's canvas: the graphic tool over real PNG and SVG
// files, the two mask dialogs of Set Mask on a copy (OK one undo step, Cancel nothing), and the
// double click of every element kind reaching its own editor.
#include "canvastestutil.h"
#include "core/pathssettings.h"
#include "imagelib/imagelibinterfaces.h"
#include "platform/com/bstr.h"
#include "platform/ui/messagebox.h"
#include "tests/support/compositionlibrarytest.h"
#include "tests/support/testenv.h"
#include "tests/support/testmetafiles.h"
#include "views/imagedialogs/bitmapmaskdlg.h"
#include "views/design/designcanvaswindow.h"
#include "views/design/designersettings.h"
#include "views/design/designimageview.h"
#include "views/imagedialogs/imagemaskdlg.h"
#include "zorimage/barcodeimage.h"
#include "zorimage/labeledimage.h"
#include "zorimage/textimage.h"
#include "tests/support/regsvr.h"

#include <sys/stat.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace zorImage;
using namespace canvastest;

namespace {

// The width of 40 is the one the Svg case of GraphicInsert reads back from the inserted graphic,
// so the two must change together.
const char kGraphicTestSvg[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"20\">"
                               "<rect width=\"40\" height=\"20\" fill=\"#0000ff\"/></svg>";

// A 40 x 20 picture, red on the left, blue on the right.
QString WriteGraphicTestPng(const QString& path)
{
    // The two halves let a test pick a colour by position: a click a quarter of the way in from
    // the left hits red, and one a quarter in from the right hits blue.
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            picture.setPixel(x, y, qRgb(255, 0, 0));
    // EXPECT and not ASSERT, because a fatal Google Test assertion can only be used in a function
    // returning void.
    EXPECT_TRUE(picture.save(path, "PNG"));
    return path;
}

// Opening with WriteOnly truncates, so one path can be written again with other content. The file
// closes when the function returns, so the bytes are on disk before the caller hands the path to a
// loader.
QString WriteGraphicTestFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// COM promises one stable pointer per object only for IUnknown; other interfaces of the same
// object may have other addresses. Tests that ask whether two elements are the same object
// therefore compare these pointers. Null gives an empty pointer.
ComPtr<IUnknown> GraphicTestIdentity(IUnknown* object)
{
    return object ? ComPtr<IUnknown>(object).As<IUnknown>() : ComPtr<IUnknown>();
}

// Reads the mask kept by the bitmap inside the element, which is separate from the element's own
// mask read by ElementHasImageMask. The element must be a bitmap element.
bool BitmapElementHasMask(IImage* element)
{
    ComPtr<IBitmap> bitmap;
    EXPECT_EQ(ComPtr<IUnknown>(element).As<IBitmapImage>()->get_Bitmap(bitmap.ReleaseAndGetAddressOf()), S_OK);
    // VARIANT_TRUE is -1, so the flag is compared with VARIANT_FALSE and never with 1 or true.
    VARIANT_BOOL has = VARIANT_FALSE;
    EXPECT_EQ(bitmap->get_HasMask(&has), S_OK);
    return has != VARIANT_FALSE;
}

// An element without a mask still answers S_OK and leaves the pointer null, so only the pointer
// tells the two cases apart.
bool ElementHasImageMask(IImage* element)
{
    ComPtr<IBitmap> mask;
    EXPECT_EQ(ComPtr<IUnknown>(element).As<IImageMask>()->get_Mask(mask.ReleaseAndGetAddressOf()), S_OK);
    return mask.Get() != nullptr;
}

// Holds the Shift key (as the view sees it) for the scope.
class GraphicTestShift {
public:
    // The hook is static and shared by the views, so the value is captured by copy and outlives
    // the constructor's argument.
    explicit GraphicTestShift(bool down) { CDesignImageView::ShiftKeyState() = [down] { return down; }; }
    // Clears the hook and does not put back an earlier one, so two of these must not be nested.
    ~GraphicTestShift() { CDesignImageView::ShiftKeyState() = nullptr; }
};

class GraphicElements : public testenv::CompositionLibraryTest {
protected:
    // Elements that a test needs from the start are added after this and before OpenWindow, which
    // is why no window is made here.
    void SetUp() override
    {
        // The settings are global to the process; without the reset, values changed by an earlier
        // test would carry over.
        GetDesignerSettings() = DesignerSettings();
        folder = testenv::NewFolder(QStringLiteral("graphicelements"));
        pictures = folder + QStringLiteral("/pictures");
        ASSERT_TRUE(QDir().mkpath(pictures));
        png = WriteGraphicTestPng(pictures + QStringLiteral("/two.png"));
        svg = WriteGraphicTestFile(pictures + QStringLiteral("/box.svg"), kGraphicTestSvg);
        // The keys are the case names of GraphicInsert, which looks its file up by name. An
        // unknown key would give an empty path, which acts like a cancelled chooser.
        files = {{QStringLiteral("Svg"), svg},
                 {QStringLiteral("Png"), png},
                 {QStringLiteral("Wmf"), WriteGraphicTestFile(pictures + QStringLiteral("/logo.wmf"), testmetafiles::Wmf())},
                 {QStringLiteral("Emf"), WriteGraphicTestFile(pictures + QStringLiteral("/logo.emf"), testmetafiles::Emf())}};
        design = SavedDesign(folder + QStringLiteral("/graphics.plt"), 8, 10, {});
        ASSERT_TRUE(design);
        composition = design->GetDefaultImage(true);
        // Set to the parent of the pictures folder on purpose: after an insert the setting must
        // have moved to the folder of the chosen file, and that shows only if the two differ.
        SetPathsFolder(PathsFolder::DesignGraphics, folder);
        // Stands in for the file dialog: records what was offered and returns the test's choice at
        // once, so no modal window opens for it. The lambda holds this fixture, so TearDown has to
        // remove it.
        CDesignImageView::GraphicChooser() = [this](QWidget*, const QString& start, const QString& filter) {
            offeredFolder = start;
            offeredFilter = filter;
            ++chooserCalls;
            return chosen;
        };
    }
    void TearDown() override
    {
        // The window goes first, while the design and the hooks it may use are still there. From
        // here on the view pointer is stale.
        window.reset();
        CDesignImageView::GraphicChooser() = nullptr;
        CDesignImageView::ShiftKeyState() = nullptr;
        SetPathsFolder(PathsFolder::DesignGraphics, QString());
    }
    // The view belongs to the window; the fixture only borrows the pointer, so it is valid just as
    // long as the window.
    void OpenWindow()
    {
        window = std::make_unique<CDesignCanvasWindow>(design, 0, 0);
        canvastest::ShowAtCanvasSize(*window);
        view = window->View();
    }
    // Runs the action while a timer hands each modal dialog to the answer (true: handled);
    // the names of the dialogs handled are kept.
    void Answering(const std::function<bool(QWidget*)>& answer, const std::function<void()>& action)
    {
        // A modal dialog runs its own event loop inside the action, so the action does not return
        // until the dialog closes. The timer fires in that inner loop and is what closes it. The
        // timer is local, so its by-reference captures cannot outlive the call.
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            // A dialog already answered is skipped, because it can still be the active one at the
            // next tick. An answer of false leaves the dialog unmarked, so it is offered again 5
            // ms later.
            if (dialog && dialog != answered && answer(dialog)) {
                answered = dialog;
                // The list grows over several calls of Answering; a test that runs cases in a loop
                // either clears it or checks the total.
                seen << dialog->objectName();
            }
        });
        timer.start();
        action();
        timer.stop();
        // A later dialog may be created at the address of this one, and would then be taken for
        // answered and never closed.
        answered = nullptr;
    }
    // The graphic tool over a band across the page.
    void DrawGraphic()
    {
        // Only the first half of the gesture: the button stays down. The release runs the tool and
        // may open a dialog, so ReleaseGraphicBand is called apart, inside Answering.
        view->OnCommand(CDesignImageView::kGraphicCommand);
        ASSERT_EQ(view->GetTool(), CDesignImageView::kGraphicTool);
        PressAndDragOnPage(view->Control());
    }
    // A bitmap element over the PNG file, added to the design before the window opens.
    ComPtr<IImage> AddBitmapElement()
    {
        ComPtr<IBitmap> bitmap = designengine::Create<IBitmap>(CLSID_Bitmap, "graphictest", __LINE__);
        const BStr file(png);
        EXPECT_EQ(bitmap->LoadFile(file.Get(), 24), S_OK);
        ComPtr<IBitmapImage> element = designengine::Create<IBitmapImage>(CLSID_BitmapImage, "graphictest", __LINE__);
        EXPECT_EQ(element->put_Bitmap(bitmap.Get()), S_OK);
        ComPtr<IImage> image = ComPtr<IUnknown>(element.Get()).As<IImage>();
        // The frame reads centre 3, 4 and size 2 by 1 inches, the same 2 to 1 shape as the 40 x 20
        // picture. Later checks of cx 3 and width 2 refer to this line.
        AddItem(composition.Get(), image.Get(), TZorFrame{Inches, 3, 4, 2, 1, 0});
        return image;
    }
    // A failed ASSERT here returns from the helper only; the test that called it goes on.
    void SelectOnly(IImage* image)
    {
        view->Control().SelectImage(image);
        ASSERT_EQ(view->SelectionCount(), 1);
    }
    // The result of OnUpdateCommand says whether the view knows the command and is checked by
    // itself; whether the command can be used now comes back through the flag.
    bool Enabled(unsigned id)
    {
        bool enabled = false, checked = false;
        EXPECT_TRUE(view->OnUpdateCommand(id, &enabled, &checked));
        return enabled;
    }
    // Current is an index into a ring of 32, so the difference is taken modulo 32. From 31 to 0
    // gives (0 - 31 + 32) % 32 = 1 step; without the added 32 it would be negative.
    int UndoSteps(int from) const { return (view->Undo().Current() - from + 32) % 32; }

    // An empty chosen path means that the user cancelled the chooser. The offered values are those
    // of the latest call.
    QString folder, pictures, png, svg, chosen, offeredFolder, offeredFilter;
    QMap<QString, QString> files;
    int chooserCalls = 0;
    std::shared_ptr<CDesignTemplate> design;
    ComPtr<IImage> composition;
    std::unique_ptr<CDesignCanvasWindow> window;
    CDesignImageView* view = nullptr;
    // Only compared with the active dialog, never dereferenced, since the dialog may already be
    // gone.
    QWidget* answered = nullptr;
    QStringList seen;
};

// Finishes the drag of DrawGraphic: the frame is drawn and the tool runs.
void ReleaseGraphicBand(CDesignImageView* view)
{
    CImageCompositeCtrl& ctrl = view->Control();
    const QRect page = ctrl.GetLayout().composition;
    // On the 8 inch page three quarters of the width is 6 inches. The inserted frame is expected
    // with centre 4 and width 4, so the band runs from 2 to 6 inches.
    const QPoint to(page.left() + page.width() * 3 / 4, page.top() + page.height() / 2);
    // Does not return until the chooser, and for a bitmap the mask dialog, has been answered.
    ctrl.OnLButtonUp(Qt::NoModifier, to);
}

// The width counts only for vector files; the bitmap case carries 0, which is never compared.
struct GraphicFileCase {
    const char* name;
    bool vector;
    LONG width; // of the vector graphic the file became
};

// Google Test finds this by argument lookup and prints the case name; without it a failure would
// show the raw bytes of the struct.
void PrintTo(const GraphicFileCase& c, std::ostream* os) { *os << c.name; }

class GraphicInsert : public GraphicElements, public ::testing::WithParamInterface<GraphicFileCase> {};

TEST_P(GraphicInsert, TheChosenFileBecomesAnElementInTheDrawnFrame)
{
    OpenWindow();
    chosen = files.value(QString::fromLatin1(GetParam().name));
    // Taken before the tool is armed, so the single step checked at the end covers the whole
    // gesture, from arming through the dialog to the insert.
    const int states = view->Undo().Current();
    DrawGraphic();
    // A bitmap first passes the bitmap mask dialog: a colour picked there becomes its mask.
    Answering(
        [](QWidget* w) {
            auto* dialog = dynamic_cast<CBitmapMaskDlg*>(w);
            if (!dialog)
                return false;
            // A quarter of the width in from the right edge lies in the blue half. For a preview
            // 200 wide starting at 0, right() is 199 and the click lands at 149, past the middle
            // at 100.
            const QRect rect = dialog->PreviewRect();
            QTest::mouseClick(dialog->PreviewControl(), Qt::LeftButton, Qt::NoModifier,
                              QPoint(rect.right() - rect.width() / 4, rect.center().y()));
            // The pick has to come before OK, since the mask expected on the element is made from
            // the picked colour.
            dialog->OkButton()->click();
            return true;
        },
        [&] { ReleaseGraphicBand(view); });
    // A vector file must go straight into the design, so for those cases a single dialog is
    // already a failure.
    EXPECT_EQ(seen, GetParam().vector ? QStringList() : QStringList{QStringLiteral("CBitmapMaskDlg")});
    EXPECT_EQ(chooserCalls, 1);
    EXPECT_EQ(offeredFolder, folder) << "starts in the design-graphics folder";
    EXPECT_EQ(offeredFilter, QStringLiteral("Graphic Files (*.bmp *.png *.jpg *.tif *.wmf *.emf);;Bitmap Files (*.bmp *.png "
                                            "*.jpg *.tif);;Vector Files (*.wmf *.emf);;All Files (*)"));
    EXPECT_EQ(GetPathsFolder(PathsFolder::DesignGraphics), pictures) << "follows the chosen file's folder";
    // Kept across a restart: saved at exit, loaded at start.
    SavePathSettings();
    // Clears the values in memory, so that the folder found after loading can only come from what
    // was saved.
    ResetPathSettings();
    LoadPathSettings();
    EXPECT_EQ(GetPathsFolder(PathsFolder::DesignGraphics), pictures);
    ASSERT_EQ(ChildCount(composition.Get()), 1);
    ComPtr<IImage> child = ChildAt(composition.Get(), 0);
    if (GetParam().vector) {
        // As gives an empty pointer when the element lacks the interface, so this tells a graphic
        // element from a bitmap one.
        ComPtr<IGraphicImage> graphic = ComPtr<IUnknown>(child.Get()).As<IGraphicImage>();
        ASSERT_TRUE(graphic);
        ComPtr<IGraphicObject> object;
        ASSERT_EQ(graphic->get_Graphic(object.ReleaseAndGetAddressOf()), S_OK);
        LONG width = 0;
        ASSERT_EQ(object->get_Width(&width), S_OK);
        EXPECT_EQ(width, GetParam().width);
    } else {
        ASSERT_TRUE(ComPtr<IUnknown>(child.Get()).As<IBitmapImage>());
        EXPECT_TRUE(BitmapElementHasMask(child.Get()));
        ComPtr<IBitmap> bitmap;
        ASSERT_EQ(ComPtr<IUnknown>(child.Get()).As<IBitmapImage>()->get_Bitmap(bitmap.ReleaseAndGetAddressOf()), S_OK);
        // Both start at -1, a value that neither check accepts, so a call that returned S_OK
        // without writing them would be noticed.
        LONG compression = -1, quality = -1;
        ASSERT_EQ(bitmap->GetPersistOptions(&compression, &quality), S_OK);
        EXPECT_EQ(compression, 1);
        EXPECT_EQ(quality, 0);
    }
    const TZorFrame f = ChildFrame(composition.Get(), 0);
    // The mouse moves in whole pixels, so the drawn frame meets the inch values only nearly.
    EXPECT_NEAR(f.cx, 4, 0.1);
    EXPECT_NEAR(f.width, 4, 0.1);
    TZorPlacement placement;
    // The collection takes its index as a VARIANT; here a VT_I4 of 0 for the first and only child.
    VARIANT at;
    VariantInit(&at);
    at.vt = VT_I4;
    at.lVal = 0;
    ASSERT_EQ(ComPtr<IUnknown>(composition.Get()).As<ICompositeImage>()->get_ItemPlacement(at, &placement), S_OK);
    EXPECT_EQ(placement.kind, 1);
    // The placement kept for the item and the frame read from the child must agree, or the element
    // would have two positions.
    EXPECT_DOUBLE_EQ(placement.frame.cx, f.cx);
    // A finished insert puts the tool down again, so the next drag on the page does not insert a
    // second element.
    EXPECT_EQ(view->GetTool(), 0);
    ASSERT_EQ(view->SelectionCount(), 1);
    EXPECT_EQ(GraphicTestIdentity(view->SelectedImage(0).Get()).Get(), GraphicTestIdentity(child.Get()).Get());
    EXPECT_EQ(UndoSteps(states), 1);
}

// The names become part of the test names, so they must be unique and made of letters and digits;
// they are also the keys into the files map.
INSTANTIATE_TEST_SUITE_P(Files, GraphicInsert,
                         ::testing::Values(GraphicFileCase{"Svg", true, 40}, GraphicFileCase{"Png", false, 0},
                                           GraphicFileCase{"Wmf", true, 15}, GraphicFileCase{"Emf", true, 299}),
                         [](const ::testing::TestParamInfo<GraphicFileCase>& param) { return std::string(param.param.name); });


TEST_F(GraphicElements, NothingIsInsertedForACancelledChooserMaskDialogOrAnUnreadableFile)
{
    OpenWindow();
    int messages = 0;
    // Counts a message box and answers it at once, so an unexpected one shows up as a failed check
    // at the end and not as a test that waits for input.
    ScopedMessageBoxResponder responder([&](const QString&, const QString&, UINT) {
        ++messages;
        return IDOK;
    });
    // The extension says PNG but the content is plain text, so the file passes the filter and
    // fails only when it is loaded.
    const QString broken = WriteGraphicTestFile(pictures + QStringLiteral("/broken.png"), "no picture at all");
    const struct {
        const char* name;
        QString file;
    } cases[] = {{"chooser cancelled", QString()}, {"mask dialog cancelled", png}, {"unreadable file", broken}};
    // The three cases share one window and one empty page; a case that left an element behind
    // would also fail the count of those after it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        chosen = c.file;
        const int states = view->Undo().Current();
        DrawGraphic();
        Answering(
            [](QWidget* w) {
                auto* dialog = dynamic_cast<CBitmapMaskDlg*>(w);
                if (dialog)
                    dialog->reject();
                return dialog != nullptr;
            },
            [&] { ReleaseGraphicBand(view); });
        EXPECT_EQ(ChildCount(composition.Get()), 0);
        EXPECT_EQ(UndoSteps(states), 0);
        // Giving up puts the tool down just as an insert does, which is why each round arms it
        // anew.
        EXPECT_EQ(view->GetTool(), 0);
    }
    // The list is not cleared between the cases, so one entry proves that neither the cancelled
    // chooser nor the broken file got as far as the mask dialog.
    EXPECT_EQ(seen, QStringList{QStringLiteral("CBitmapMaskDlg")}) << "only the loaded bitmap asks for a mask";
    EXPECT_EQ(messages, 0) << "an unusable file shows nothing";
}

// A graphic whose pictures lie outside it (a system file, a FIFO that would block the load) is
// refused with the reason, nothing it names is opened and nothing is inserted.
TEST_F(GraphicElements, AGraphicNamingFilesOutsideItselfIsRefusedWithTheReason)
{
    OpenWindow();
    QStringList messages;
    QStringList captions;
    ScopedMessageBoxResponder responder([&](const QString& caption, const QString& text, UINT) {
        messages << text;
        captions << caption;
        return IDOK;
    });
    const QString fifo = pictures + QStringLiteral("/pipe");
    // mkfifo fails when the name exists, so anything left under it has to go first.
    QFile::remove(fifo);
    // Nothing writes to this pipe, and a plain open for reading waits for a writer. A load that
    // opened it would hang the test instead of failing a check.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct {
        const char* name;
        // The paths are kept as encoded bytes because they are pasted into the SVG text; the
        // expected message decodes them again.
        QByteArray href;
    } cases[] = {{"system file", "/etc/hostname"}, {"parent folder", "../pictures/broken.png"}, {"fifo", QFile::encodeName(fifo)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        captions.clear();
        // The same file is overwritten for each case, with only the href of the image differing.
        // The rectangle gives the picture something valid to draw, so the image reference is what
        // the refusal is about.
        chosen = WriteGraphicTestFile(pictures + QStringLiteral("/outside.svg"),
                                      "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                                      "width=\"40\" height=\"40\"><rect width=\"40\" height=\"40\" fill=\"#4a8\"/>"
                                      "<image width=\"40\" height=\"40\" xlink:href=\""
                                          + c.href + "\"/></svg>");
        const int states = view->Undo().Current();
        DrawGraphic();
        Answering([](QWidget*) { return false; }, [&] { ReleaseGraphicBand(view); });
        EXPECT_EQ(ChildCount(composition.Get()), 0);
        EXPECT_EQ(UndoSteps(states), 0);
        // ASSERT, because first() below must not be called on an empty list.
        ASSERT_EQ(messages.size(), 1) << "the refusal is told once";
        EXPECT_TRUE(messages.first().contains(QStringLiteral("is not loaded: it names <image xlink:href=\"%1\"> outside itself")
                                                  .arg(QFile::decodeName(c.href))))
            << messages.first().toStdString();
        // Titled as the program's other message boxes are, not by the engine's class.
        EXPECT_EQ(captions.first(), ProductTitle());
    }
    QFile::remove(fifo);
}

TEST_F(GraphicElements, SetMaskOpensTheBitmapMaskDialogOnACopyAndShiftTheImageMaskDialog)
{
    ComPtr<IImage> live = AddBitmapElement();
    OpenWindow();
    SelectOnly(live.Get());
    EXPECT_TRUE(Enabled(CDesignImageView::kSetMaskCommand));
    EXPECT_TRUE(Enabled(CDesignImageView::kObjectAttributesCommand));
    // Each dialog is cancelled first and then confirmed. The confirmed case ends with an undo, so
    // the following case starts again from an element without that mask.
    const struct {
        const char* name;
        bool shift;
        bool ok;
        const char* dialog;
    } cases[] = {{"bitmap mask, cancel", false, false, "CBitmapMaskDlg"},
                 {"bitmap mask, ok", false, true, "CBitmapMaskDlg"},
                 {"image mask, cancel", true, false, "CImageMaskDlg"},
                 {"image mask, ok", true, true, "CImageMaskDlg"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fetched anew in each round, since a confirmed mask and its undo can both put another
        // object in this place. The pointer also keeps the old element alive for the checks after
        // it was replaced.
        ComPtr<IImage> before = ChildAt(composition.Get(), 0);
        SelectOnly(before.Get());
        const bool hadMask = BitmapElementHasMask(before.Get());
        const bool hadImageMask = ElementHasImageMask(before.Get());
        const int states = view->Undo().Current();
        seen.clear();
        // Lives for one round of the loop, so the key state is set before the command runs and
        // cleared before the next case sets its own.
        const GraphicTestShift shift(c.shift);
        Answering(
            [&](QWidget* w) {
                if (auto* dialog = dynamic_cast<CBitmapMaskDlg*>(w)) {
                    const QRect rect = dialog->PreviewRect();
                    // A quarter in from the left edge is the red half. The pick is made in the
                    // cancel case too, so that there is a change for Cancel to drop.
                    QTest::mouseClick(dialog->PreviewControl(), Qt::LeftButton, Qt::NoModifier,
                                      QPoint(rect.left() + rect.width() / 4, rect.center().y()));
                    c.ok ? dialog->OkButton()->click() : dialog->reject();
                    return true;
                }
                if (auto* dialog = dynamic_cast<CImageMaskDlg*>(w)) {
                    // The mask is made before the dialog is accepted or rejected, so cancelling
                    // has to discard one that already exists.
                    dialog->Button(CImageMaskDlg::IDC_MAKE)->click();
                    c.ok ? dialog->accept() : dialog->reject();
                    return true;
                }
                return false;
            },
            [&] { view->OnCommand(CDesignImageView::kSetMaskCommand); });
        // Checks that Shift alone decides which of the two dialogs opens, and that just one does.
        EXPECT_EQ(seen, QStringList{QString::fromLatin1(c.dialog)});
        ComPtr<IImage> after = ChildAt(composition.Get(), 0);
        EXPECT_EQ(BitmapElementHasMask(before.Get()), hadMask) << "the live element is never edited";
        EXPECT_EQ(ElementHasImageMask(before.Get()), hadImageMask);
        if (!c.ok) {
            EXPECT_EQ(GraphicTestIdentity(after.Get()).Get(), GraphicTestIdentity(before.Get()).Get());
            EXPECT_EQ(UndoSteps(states), 0);
            // A cancelled round made no undo step; running the undo below would find nothing of
            // this round to take back.
            continue;
        }
        EXPECT_NE(GraphicTestIdentity(after.Get()).Get(), GraphicTestIdentity(before.Get()).Get()) << "replaced by the copy";
        // The mask is looked for where the dialog in question puts it: on the element itself for
        // the image mask, inside its bitmap for the colour mask.
        if (c.shift)
            EXPECT_TRUE(ElementHasImageMask(after.Get()));
        else
            EXPECT_TRUE(BitmapElementHasMask(after.Get()));
        EXPECT_EQ(UndoSteps(states), 1);
        const TZorFrame f = ChildFrame(composition.Get(), 0);
        EXPECT_DOUBLE_EQ(f.cx, 3) << "the frame stays";
        ASSERT_EQ(view->SelectionCount(), 1);
        // The selection must move to the copy; if it stayed on the replaced element, the next
        // command would act on something no longer in the design.
        EXPECT_EQ(GraphicTestIdentity(view->SelectedImage(0).Get()).Get(), GraphicTestIdentity(after.Get()).Get());
        // Undo brings the element back as it was.
        view->OnCommand(CDesignImageView::kUndoCommand);
        // Read from the composition again, because undo need not bring back the same object, only
        // the same state.
        ComPtr<IImage> undone = ChildAt(composition.Get(), 0);
        EXPECT_EQ(BitmapElementHasMask(undone.Get()), hadMask);
        EXPECT_EQ(ElementHasImageMask(undone.Get()), hadImageMask);
    }
}

TEST_F(GraphicElements, SetMaskIsForOneBitmapOrMaskedElementOnly)
{
    ComPtr<IImage> bitmap = AddBitmapElement();
    ComPtr<IImage> hole = NewHole();
    AddItem(composition.Get(), hole.Get(), TZorFrame{Inches, 6, 8, 1, 1, 0});
    OpenWindow();
    EXPECT_FALSE(Enabled(CDesignImageView::kSetMaskCommand)) << "nothing selected";
    SelectOnly(hole.Get());
    EXPECT_FALSE(Enabled(CDesignImageView::kSetMaskCommand)) << "a hole has no mask";
    CImageCompositeCtrl& ctrl = view->Control();
    // Item 0 is the composition itself, so item 1 is its first child, the bitmap; the hole is
    // already selected.
    const QPoint at = PixelCentre(ctrl, 1);
    // Press and release at one point make a click, and Shift adds the item to the selection
    // instead of replacing it.
    ctrl.OnLButtonDown(Qt::ShiftModifier, at);
    ctrl.OnLButtonUp(Qt::ShiftModifier, at);
    ASSERT_EQ(view->SelectionCount(), 2);
    EXPECT_FALSE(Enabled(CDesignImageView::kSetMaskCommand)) << "two items";
    bool opened = false;
    Answering(
        [&](QWidget* w) {
            // The dialog is closed even though none should open; otherwise a failure would block
            // the test in the modal loop.
            opened = true;
            static_cast<QDialog*>(w)->reject();
            return true;
        },
        [&] { view->OnCommand(CDesignImageView::kSetMaskCommand); });
    // The command is sent although it is disabled, so the handler itself has to refuse a selection
    // of two.
    EXPECT_FALSE(opened);
}

// The element of each kind and the dialog its double click opens.
struct DoubleClickCase {
    const char* name;
    // A pointer, so the table below holds only addresses; the identifier is read when the test
    // body runs.
    const CLSID* clsid;
    bool shift;
    const char* dialog; // null: the graphic file chooser
};

void PrintTo(const DoubleClickCase& c, std::ostream* os) { *os << c.name; }

class DoubleClickKinds : public GraphicElements, public ::testing::WithParamInterface<DoubleClickCase> {};

TEST_P(DoubleClickKinds, OpensTheKindsEditorAndCancelLeavesTheElement)
{
    const DoubleClickCase& c = GetParam();
    ComPtr<IImage> live;
    // A bitmap element needs a loaded picture, so it comes from the shared helper, which also adds
    // it to the design.
    if (*c.clsid == CLSID_BitmapImage) {
        live = AddBitmapElement();
    } else {
        live = designengine::Create<IImage>(*c.clsid, "graphictest", __LINE__);
        // A graphic element likewise gets its content first; the other kinds are opened in the
        // state in which the engine creates them.
        if (*c.clsid == CLSID_GraphicImage) {
            ComPtr<IGraphicObject> object = designengine::Create<IGraphicObject>(CLSID_GraphicObject, "graphictest", __LINE__);
            const BStr file(svg);
            ASSERT_EQ(object->LoadFile(file.Get(), 0), S_OK);
            ASSERT_EQ(ComPtr<IUnknown>(live.Get()).As<IGraphicImage>()->put_Graphic(object.Get()), S_OK);
        }
        AddItem(composition.Get(), live.Get(), TZorFrame{Inches, 3, 4, 2, 1, 0});
    }
    OpenWindow();
    SelectOnly(live.Get());
    const GraphicTestShift shift(c.shift);
    const int states = view->Undo().Current();
    // An empty path makes the chooser answer as cancelled, so the kinds without a dialog also
    // leave the element alone.
    chosen.clear();
    Answering(
        [](QWidget* w) {
            static_cast<QDialog*>(w)->reject();
            return true;
        },
        [&] { view->OnDoubleClick(); });
    if (c.dialog) {
        ASSERT_EQ(seen.size(), 1);
        // Only the start of the name is compared, so a dialog may add to its object name.
        EXPECT_TRUE(seen.front().startsWith(QString::fromLatin1(c.dialog))) << seen.front().toStdString();
        EXPECT_EQ(chooserCalls, 0);
    } else {
        EXPECT_TRUE(seen.isEmpty());
        // The chooser is replaced by the hook and is no modal dialog, so it shows in the call
        // count and not in the list of names.
        EXPECT_EQ(chooserCalls, 1) << "a new picture file is asked for";
    }
    EXPECT_EQ(GraphicTestIdentity(ChildAt(composition.Get(), 0).Get()).Get(), GraphicTestIdentity(live.Get()).Get());
    EXPECT_EQ(UndoSteps(states), 0);
}

// Shift sends a bitmap to its mask dialog instead of the file chooser. Both text kinds share one
// editor, and so do both barcode kinds.
const DoubleClickCase kDoubleClickCases[] = {
    {"Bitmap", &CLSID_BitmapImage, false, nullptr},
    {"BitmapWithShift", &CLSID_BitmapImage, true, "CBitmapMaskDlg"},
    {"Graphic", &CLSID_GraphicImage, false, nullptr},
    {"Text", &CLSID_TextImage, false, "CDesignEditTextDlg"},
    {"CurvedText", &CLSID_CurvedTextImage, false, "CDesignEditTextDlg"},
    {"Barcode", &CLSID_BarcodeImage, false, "CDesignEditBarcodeDlg"},
    {"Barcode2D", &CLSID_Barcode2DImage, false, "CDesignEditBarcodeDlg"},
    {"LabeledImage", &CLSID_LabeledImage, false, "CDesignEditAttributeDlg"},
    {"PageArea", &CLSID_PageImage, false, "CDesignEditPageDlg"},
    {"Hole", &CLSID_HolderImage, false, "CDesignEditHolderDlg"},
    {"Grid", &imagelib::CLSID_GridImage, false, "CDesignEditGridDlg"},
    {"Fill", &imagelib::CLSID_FillImage, false, "CDesignEditFillDlg"},
};

INSTANTIATE_TEST_SUITE_P(Kinds, DoubleClickKinds, ::testing::ValuesIn(kDoubleClickCases),
                         [](const ::testing::TestParamInfo<DoubleClickCase>& param) { return std::string(param.param.name); });


TEST_F(GraphicElements, ADoubleClickOnABitmapPutsTheChosenPictureInItsFrame)
{
    ComPtr<IImage> live = AddBitmapElement();
    OpenWindow();
    SelectOnly(live.Get());
    chosen = svg;
    const int states = view->Undo().Current();
    // No Answering is needed: the chooser hook returns at once, and an SVG passes no mask dialog.
    view->OnDoubleClick();
    ComPtr<IImage> now = ChildAt(composition.Get(), 0);
    EXPECT_TRUE(ComPtr<IUnknown>(now.Get()).As<IGraphicImage>()) << "the SVG took the bitmap's place";
    const TZorFrame f = ChildFrame(composition.Get(), 0);
    // Centre and width are those given by AddBitmapElement; the new picture takes the frame and
    // does not bring a size of its own.
    EXPECT_DOUBLE_EQ(f.cx, 3);
    EXPECT_DOUBLE_EQ(f.width, 2);
    EXPECT_EQ(UndoSteps(states), 1);
    // The count is tested first, so an item is asked for only when there is one.
    const bool selected = view->SelectionCount() == 1
                          && GraphicTestIdentity(view->SelectedImage(0).Get()).Get() == GraphicTestIdentity(now.Get()).Get();
    EXPECT_FALSE(selected) << "the new picture is not selected";
    view->OnCommand(CDesignImageView::kUndoCommand);
    EXPECT_TRUE(ComPtr<IUnknown>(ChildAt(composition.Get(), 0).Get()).As<IBitmapImage>()) << "undo";
}

} // namespace
