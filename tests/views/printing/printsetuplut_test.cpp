// The tone curve made in the LUT editor of the bitmap print set-up and chosen there reaches the
// pixels of the printed file; the list and its choice are kept across a restart.
#include "model/clut.h"
#include "output/printing/print.h"
#include "output/printto/pagecache.h"
#include "output/printto/printtobitmap.h"
#include "tests/output/printto/testpages.h"
#include "views/imagedialogs/clutsdlg.h"
#include "views/controls/gridctrl.h"
#include "views/printing/printbitmapsetupdlg.h"
#include "tests/support/regsvr.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Drives the set-up dialog and its modal LUT editor, saves and reloads the settings, then prints
// one flat-coloured page to a PNG and checks its centre pixel. The settings are one shared object:
// the dialogs fill it, the reload replaces it, and the print comes last so that it runs on the
// reloaded values.
class PrintSetupLut : public PrintTargetTest {};

TEST_F(PrintSetupLut, TheCurveMadeAndChosenInTheSetupReachesThePrintedPixels)
{
    ASSERT_TRUE(RegisterWithRegsvr(REGSVR_PATH, GRADIX_PATH));
    CPrint& print = GetPrintSettings();
    print.BitmapFormat = BitmapPng;
    print.FilenameExt = QStringLiteral("png");
    {
        CPrintBitmapSetupDlg setup(nullptr);
        auto* picture = setup.findChild<QToolButton*>(QStringLiteral("editLuts"));
        ASSERT_TRUE(picture);
        bool edited = false;
        // Queued before the click, because the editor is modal and the click returns only once it
        // closes; the step runs inside the editor's own event loop. If another window is active,
        // edited stays false and the assertion after the click fails.
        QTimer::singleShot(0, [&] {
            auto* editor = qobject_cast<CLUTsDlg*>(QApplication::activeModalWidget());
            if (!editor)
                return;
            editor->OnNew();
            editor->Grid()->EndEditing();
            editor->Grid()->SetItemText(editor->Current(), 1, QStringLiteral("Negative"));
            ComPtr<ILut> curve;
            editor->Control()->get_Value(curve.ReleaseAndGetAddressOf());
            edited = curve && curve->put_ChannelSet(csGreyscale) == S_OK && curve->Invert() == S_OK;
            editor->accept();
        });
        picture->click();
        ASSERT_TRUE(edited) << "the picture opens the LUT editor";
        EXPECT_EQ(setup.LutList()->currentText(), QStringLiteral("Negative")) << "the editor's answer is chosen";
        setup.accept();
    }
    ASSERT_EQ(print.LUTs.GetCount(), 1);
    // The choice is held as the curve's id, not its place in the list.
    EXPECT_EQ(print.LUT, print.LUTs.At(0).id);
    print.Save();
    CPrint restarted;
    restarted.Load();
    EXPECT_EQ(restarted.LUT, print.LUT);
    // The reference print names this same object, so it too now holds the loaded values.
    GetPrintSettings() = std::move(restarted);

    FreePageCache();
    CPrintToBitmap target{DocumentPtr()};
    ASSERT_TRUE(target.Start(nullptr, 1));
    TestPage page(1.0, 0.5, qRgb(200, 40, 90));
    ASSERT_TRUE(target.Print(page, 0, -1));
    ASSERT_TRUE(target.Finish(true));
    const QStringList files = OutputFiles();
    ASSERT_EQ(files.size(), 1);
    const QImage written(folder + QLatin1Char('/') + files.first());
    ASSERT_FALSE(written.isNull());
    const QRgb pixel = written.pixel(written.width() / 2, written.height() / 2);
    // Inversion turns each channel v into 255 - v: 200 gives 55, 40 gives 215 and 90 gives 165.
    // The tolerance of 6 is far smaller than the gap to the uninverted values.
    EXPECT_NEAR(qRed(pixel), 55, 6);
    EXPECT_NEAR(qGreen(pixel), 215, 6);
    EXPECT_NEAR(qBlue(pixel), 165, 6);
}

} // namespace
