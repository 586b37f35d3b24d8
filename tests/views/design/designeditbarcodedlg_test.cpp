// The barcode dialog on real linear and 2D barcode elements: the type lists, the values read and
// written, the automatic colour written as black, a density that is no whole number, and the
// barcode tools' enabling by the design's kind.
#include "canvastestutil.h"
#include "platform/com/bstr.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/userinterface.h"
#include "views/controls/colourpicker.h"
#include "views/controls/menulist.h"
#include "views/design/designcanvaswindow.h"
#include "views/design/designeditbarcodedlg.h"
#include "views/design/designersettings.h"
#include "views/design/designimageview.h"
#include "zorimage/barcodeimage.h"

#include <QLineEdit>
#include <QRadioButton>

using namespace zorImage;
using namespace canvastest;

namespace {

// Takes the place of real message boxes: it keeps each text for counting and answers IDOK at once,
// so accept never waits for a user.
class BarcodeBoxes : public UserInterface {
public:
    int MessageBox(const QString&, const QString& text, UINT) override
    {
        texts << text;
        return IDOK;
    }
    QStringList texts;
};

// get_Text hands over a BSTR that the caller must free. The text is copied into a QString first,
// so the result outlives the freed string.
QString BarcodeText(IBarcodeImage* barcode)
{
    BSTR b = nullptr;
    EXPECT_EQ(barcode->get_Text(&b), S_OK);
    const QString text = BstrToQString(b);
    SysFreeString(b);
    return text;
}

TEST(BarcodeDialog, ALinearBarcodeKeepsItsTypeTextDensityAlignmentAndBlackForAutomatic)
{
    ASSERT_EQ(RegisterEngineClasses(), S_OK);
    ComPtr<IBarcodeImage> barcode = designengine::Create<IBarcodeImage>(CLSID_BarcodeImage, "barcodetest", __LINE__);
    // Red, as a COLORREF has its red in the lowest byte. As it is not 0, the black found after OK
    // must have been written by the dialog.
    ASSERT_EQ(barcode->put_Color(0x0000FF), S_OK);
    {
        CDesignEditBarcodeDlg dialog;
        dialog.SetBarcodeElement(barcode.Get());
        ASSERT_TRUE(dialog.OnInitDialog());
        EXPECT_EQ(dialog.Types()->Items().size(), 5u);
        EXPECT_TRUE(dialog.CharsPerInch()->isEnabled());
        EXPECT_EQ(dialog.Colour()->GetColour(), COLORREF(0x0000FF));
        // Chooses by the type's value, not its position in the list; the same 2 comes back from
        // get_Type after OK.
        dialog.Types()->SetIntValue(2);
        EXPECT_EQ(dialog.Types()->SelectedText(), QStringLiteral("Code 128"));
        dialog.Text()->setText(QStringLiteral("{Key}"));
        dialog.CharsPerInch()->setText(QStringLiteral("12"));
        dialog.Colour()->SetColour(CColourPicker::kAutomatic);
        dialog.Alignment(2)->setChecked(true);
        dialog.accept();
    }
    // The out variables start at values no check expects, here -1 and further down colour 1, so a
    // getter that succeeds without writing fails the test.
    LONG type = -1;
    ASSERT_EQ(barcode->get_Type(&type), S_OK);
    EXPECT_EQ(type, 2);
    EXPECT_EQ(BarcodeText(barcode.Get()), QStringLiteral("{Key}"));
    SHORT cpi = 0;
    ASSERT_EQ(barcode->get_CharsPerInch(&cpi), S_OK);
    EXPECT_EQ(cpi, 12);
    COLORREF colour = 1;
    ASSERT_EQ(barcode->get_Color(&colour), S_OK);
    EXPECT_EQ(colour, COLORREF(0)) << "automatic is written as black";
    LONG alignment = -1;
    // The alignment belongs to IBarcode, another interface of the same object, hence the query
    // through IUnknown.
    ComPtr<IBarcode> aligned = ComPtr<IUnknown>(barcode.Get()).As<IBarcode>();
    ASSERT_TRUE(aligned);
    ASSERT_EQ(aligned->get_Alignment(&alignment), S_OK);
    EXPECT_EQ(alignment, 2);

    // Letters as the density: refused, the new text is written with the values held before.
    BarcodeBoxes boxes;
    // Message boxes go to boxes until the end of the scope. boxes is declared first and so is
    // destroyed after ui, which still refers to it.
    ScopedUserInterface ui(&boxes);
    CDesignEditBarcodeDlg again;
    again.SetBarcodeElement(barcode.Get());
    ASSERT_TRUE(again.OnInitDialog());
    EXPECT_TRUE(again.Alignment(2)->isChecked());
    again.Text()->setText(QStringLiteral("NEW"));
    again.CharsPerInch()->setText(QStringLiteral("ab"));
    // Type 4 is set before OK, yet 2 is expected to stay. accept takes the text first, stops at
    // the density "ab" with one message, and never gets to the type. The element therefore ends
    // with text "NEW", density 12 and type 2.
    again.Types()->SetIntValue(4);
    again.accept();
    EXPECT_EQ(boxes.texts.size(), 1);
    EXPECT_EQ(BarcodeText(barcode.Get()), QStringLiteral("NEW"));
    ASSERT_EQ(barcode->get_Type(&type), S_OK);
    EXPECT_EQ(type, 2) << "the type read after the density is not taken";
    ASSERT_EQ(barcode->get_CharsPerInch(&cpi), S_OK);
    EXPECT_EQ(cpi, 12);
}

TEST(BarcodeDialog, A2DBarcodeOffersOnlyQrCodeAndNoDensityOrAlignment)
{
    ASSERT_EQ(RegisterEngineClasses(), S_OK);
    ComPtr<IBarcode2DImage> barcode = designengine::Create<IBarcode2DImage>(CLSID_Barcode2DImage, "barcodetest", __LINE__);
    CDesignEditBarcodeDlg dialog;
    dialog.SetBarcode2DElement(barcode.Get());
    ASSERT_TRUE(dialog.OnInitDialog());
    // Asserted before the selected text is looked at: a single entry, against the five types of a
    // linear barcode.
    ASSERT_EQ(dialog.Types()->Items().size(), 1u);
    EXPECT_EQ(dialog.Types()->SelectedText(), QStringLiteral("QR code"));
    EXPECT_FALSE(dialog.CharsPerInch()->isEnabled());
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(dialog.Alignment(i)->isEnabled());
    dialog.Text()->setText(QStringLiteral("https://example.org/{Key}"));
    // With the density and alignment fields disabled, OK has to write the text without tripping
    // over them.
    dialog.accept();
    BSTR b = nullptr;
    ASSERT_EQ(barcode->get_Text(&b), S_OK);
    EXPECT_EQ(BstrToQString(b), QStringLiteral("https://example.org/{Key}"));
    SysFreeString(b);
    CDesignEditBarcodeDlg none;
    EXPECT_FALSE(none.OnInitDialog()) << "no element: Cancel";
}

TEST(BarcodeTools, ADesignInAbstractUnitsForbidsBarcodes)
{
    // The designer's settings are shared by the whole process, so they go back to their defaults
    // here and earlier tests cannot change the outcome.
    GetDesignerSettings() = DesignerSettings();
    const QString folder = testenv::NewFolder(QStringLiteral("barcodetools"));
    std::shared_ptr<CDesignTemplate> layout = SavedDesign(folder + QStringLiteral("/layout.plt"), 8, 10, {});
    CDesignCanvasWindow window(layout, 0, 0);
    bool enabled = false, checked = false;
    ASSERT_TRUE(window.View()->OnUpdateCommand(CDesignImageView::kBarcodeCommand, &enabled, &checked));
    EXPECT_TRUE(enabled) << "a pack layout";
    // The command is a switch: the first call picks the tool and ticks the command, the second
    // drops the tool again. The update call in between reads the tick.
    window.View()->OnCommand(CDesignImageView::kBarcode2DCommand);
    window.View()->OnUpdateCommand(CDesignImageView::kBarcode2DCommand, &enabled, &checked);
    EXPECT_TRUE(checked);
    window.View()->OnCommand(CDesignImageView::kBarcode2DCommand);
    window.View()->OnUpdateCommand(CDesignImageView::kBarcode2DCommand, &enabled, &checked);
    EXPECT_FALSE(checked) << "the second click switches the tool off";
    std::shared_ptr<CDesignTemplate> plate = NewTemplate(DesignKindPackPlate, false);
    // The plate gets its own window because the enabling depends on the kind of the design a view
    // shows, not on a setting common to all windows.
    CDesignCanvasWindow plateWindow(plate, 0, 0);
    plateWindow.View()->OnUpdateCommand(CDesignImageView::kBarcodeCommand, &enabled, &checked);
    EXPECT_FALSE(enabled) << "a pack plate";
}

} // namespace
