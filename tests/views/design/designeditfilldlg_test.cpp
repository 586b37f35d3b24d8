// The fill and grid dialogs on the real elements of the image-composition library (registered
// with regsvr and loaded by path): opacity and angle read and written, the field tags, the
// fountain's controls, the grid's counts, and the fill tool on a canvas.
#include "canvastestutil.h"
#include "platform/com/bstr.h"
#include "views/controls/colourpicker.h"
#include "views/controls/menulist.h"
#include "design/cutmarks.h"
#include "views/design/designcanvaswindow.h"
#include "views/design/designcutmarksdlg.h"
#include "views/design/designeditfilldlg.h"
#include "views/design/designersettings.h"
#include "views/design/designimageview.h"
#include "tests/support/compositionlibrarytest.h"
#include "tests/support/regsvr.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace zorImage;
using namespace canvastest;

namespace {

// Makes the fill and grid elements through COM from the composition library, where the other
// dialog tests use the engine's own classes.
class LibraryElements : public testenv::CompositionLibraryTest {
protected:
    // Creates the object as IUnknown, then asks it for the wanted interface. If creation fails,
    // the result is empty instead of a call through null, which is why the tests assert the
    // pointer before using it.
    template <typename Interface> ComPtr<Interface> Make(const CLSID& clsid)
    {
        ComPtr<IUnknown> unknown;
        EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown,
                                   reinterpret_cast<void**>(unknown.ReleaseAndGetAddressOf())),
                  S_OK);
        return unknown ? unknown.As<Interface>() : ComPtr<Interface>();
    }
    // A tag that is not set still reads with S_OK and gives VT_EMPTY. The tests rely on this to
    // tell a removed tag from a failed call.
    static Variant Tag(IUnknown* element, const char* name)
    {
        Variant value;
        const BStr tag{QString::fromLatin1(name)};
        EXPECT_EQ(ComPtr<IUnknown>(element).As<IImage>()->get_Tag(tag.Get(), &value), S_OK);
        return value;
    }
};

TEST_F(LibraryElements, AFillOpensItsOpacityAndAngleAndWritesThemBack)
{
    ComPtr<imagelib::IFillImage> fill = Make<imagelib::IFillImage>(imagelib::CLSID_FillImage);
    ASSERT_TRUE(fill);
    // 0.555 is 55.5 percent, chosen because truncating gives 55 where rounding would give 56.
    ASSERT_EQ(fill->put_Opacity(0.555f), S_OK);
    // 0.75 of a turn is 270 degrees, which the dialog shows as 270 - 360 = -90.
    ASSERT_EQ(fill->put_Angle(0.75f), S_OK);
    ASSERT_EQ(fill->SetColors(0x0000FF, 0x00FF00), S_OK);
    {
        CDesignEditFillDlg dialog;
        dialog.SetElement(fill.Get());
        ASSERT_TRUE(dialog.OnInitDialog());
        EXPECT_EQ(dialog.Types()->SelectedText(), QStringLiteral("normal"));
        EXPECT_EQ(dialog.Opacity()->GetValue(), 55) << "truncated";
        EXPECT_EQ(dialog.Angle()->GetValue(), -90) << "three quarters of a turn";
        EXPECT_FALSE(dialog.Angle()->isEnabled()) << "a normal fill";
        EXPECT_FALSE(dialog.ColourTo()->isEnabled());
        EXPECT_FALSE(dialog.Field(3795)->isEnabled());
        dialog.Types()->SetIntValue(1);
        // Called directly after the type is set; the second colour's field and the angle are
        // checked for a fountain only after this step.
        dialog.OnTypeChange();
        EXPECT_TRUE(dialog.Angle()->isEnabled()) << "a fountain";
        EXPECT_TRUE(dialog.Field(3795)->isEnabled());
        // Field 3794 belongs to the tag color1field and 3795 to color2field. The second is left
        // empty, so no tag may appear for it.
        dialog.Field(3794)->setText(QStringLiteral("Colour1"));
        dialog.accept();
    }
    LONG type = -1;
    float opacity = 0, angle = 0;
    ASSERT_EQ(fill->get_FillType(&type), S_OK);
    ASSERT_EQ(fill->get_Opacity(&opacity), S_OK);
    ASSERT_EQ(fill->get_Angle(&angle), S_OK);
    EXPECT_EQ(type, 1);
    // The whole percent shown is what OK writes: 55 gives 0.55, and the half percent of the
    // original 0.555 is lost even though the opacity was never edited. The angle survives, as -90
    // + 360 = 270 and 270/360 = 0.75.
    EXPECT_FLOAT_EQ(opacity, 0.55f);
    EXPECT_FLOAT_EQ(angle, 0.75f);
    COLORREF from = 0;
    ASSERT_EQ(fill->get_Color1(&from), S_OK);
    EXPECT_EQ(from, COLORREF(0x0000FF));
    EXPECT_EQ(BstrToQString(Tag(fill.Get(), "color1field").bstrVal), QStringLiteral("Colour1"));
    EXPECT_EQ(Tag(fill.Get(), "color2field").vt, VT_EMPTY);
    {
        CDesignEditFillDlg dialog;
        dialog.SetElement(fill.Get());
        ASSERT_TRUE(dialog.OnInitDialog());
        EXPECT_EQ(dialog.Field(3794)->text(), QStringLiteral("Colour1"));
        dialog.Field(3794)->clear();
        // Empty numbers do not count as 0. The opacity falls back to 100, written as 1.0, and the
        // angle to -45, written as (360 - 45)/360 = 0.875.
        dialog.Opacity()->setText(QString());
        dialog.Angle()->setText(QString());
        dialog.accept();
    }
    EXPECT_EQ(Tag(fill.Get(), "color1field").vt, VT_EMPTY) << "an emptied field removes its tag";
    ASSERT_EQ(fill->get_Opacity(&opacity), S_OK);
    ASSERT_EQ(fill->get_Angle(&angle), S_OK);
    EXPECT_FLOAT_EQ(opacity, 1.0f) << "an empty opacity reads as 100";
    EXPECT_FLOAT_EQ(angle, 315.0f / 360.0f) << "an empty angle reads as -45";
}

TEST_F(LibraryElements, AHalfTurnOpensAsMinus180)
{
    ComPtr<imagelib::IFillImage> fill = Make<imagelib::IFillImage>(imagelib::CLSID_FillImage);
    ASSERT_TRUE(fill);
    // Half a turn is 180 degrees, one past the top of the range -180..179, so it has to open at
    // the other end.
    ASSERT_EQ(fill->put_Angle(0.5f), S_OK);
    CDesignEditFillDlg dialog;
    dialog.SetElement(fill.Get());
    ASSERT_TRUE(dialog.OnInitDialog());
    EXPECT_EQ(dialog.Angle()->GetValue(), -180);
}

// The fountain's angle wraps round -180..179 as the designer's other angle fields do.
TEST_F(LibraryElements, TheAngleWrapsRoundItsRange)
{
    ComPtr<imagelib::IFillImage> fill = Make<imagelib::IFillImage>(imagelib::CLSID_FillImage);
    ASSERT_TRUE(fill);
    // The type is set before the dialog opens, because the angle is enabled only for a fountain
    // and Qt passes no key input to a disabled widget.
    ASSERT_EQ(fill->put_FillType(1), S_OK);
    CDesignEditFillDlg dialog;
    dialog.SetElement(fill.Get());
    ASSERT_TRUE(dialog.OnInitDialog());
    ASSERT_TRUE(dialog.Angle()->isEnabled());
    // Both ends and a typed number: 179 + 1 wraps to -180, -180 - 1 wraps to 179, and 200 becomes
    // 200 - 360 = -160 when Return is pressed.
    const struct {
        const char* text;
        Qt::Key key;
        int angle;
    } cases[] = {{"179", Qt::Key_Up, -180}, {"-180", Qt::Key_Down, 179}, {"200", Qt::Key_Return, -160}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        dialog.Angle()->setText(QString::fromLatin1(c.text));
        QTest::keyClick(dialog.Angle(), c.key);
        EXPECT_EQ(dialog.Angle()->GetParsedValue(), c.angle);
    }
}

TEST_F(LibraryElements, AGridKeepsOkDisabledForZeroAndWritesItsCounts)
{
    ComPtr<imagelib::IGridImage> grid = Make<imagelib::IGridImage>(imagelib::CLSID_GridImage);
    ASSERT_TRUE(grid);
    // One by one is the smallest grid that OK accepts, and setting it keeps the first check from
    // depending on the counts of a new element.
    ASSERT_EQ(grid->put_Columns(1), S_OK);
    ASSERT_EQ(grid->put_Rows(1), S_OK);
    CDesignEditGridDlg dialog;
    dialog.SetElement(grid.Get());
    ASSERT_TRUE(dialog.OnInitDialog());
    EXPECT_TRUE(dialog.Ok()->isEnabled()) << "one by one";
    // A single zero count is enough to disable OK, though the other count is still 1. The valid
    // numbers typed next have to enable it again.
    dialog.Across()->setText(QStringLiteral("0"));
    EXPECT_FALSE(dialog.Ok()->isEnabled());
    dialog.Across()->setText(QStringLiteral("3"));
    dialog.Down()->setText(QStringLiteral("4"));
    EXPECT_TRUE(dialog.Ok()->isEnabled());
    dialog.accept();
    SHORT across = 0, down = 0;
    ASSERT_EQ(grid->get_Columns(&across), S_OK);
    ASSERT_EQ(grid->get_Rows(&down), S_OK);
    EXPECT_EQ(across, 3);
    EXPECT_EQ(down, 4);
}

// A label's mnemonic works, and its '&' is not drawn, only with a buddy.
void ExpectMnemonicLabelsHaveBuddies(QWidget& dialog)
{
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        const QString text = label->text();
        // A doubled '&' is a literal ampersand, no mnemonic. It is replaced by two spaces, not
        // removed, so that positions still match text: in "A && &B" the mnemonic is found at 5.
        // The replacing works on a copy because it changes the string in place.
        const int amp = QString(text).replace(QLatin1String("&&"), QLatin1String("  ")).indexOf(QLatin1Char('&'));
        // Skips labels without a single '&' and those where it is the last character, as no letter
        // follows that could be the mnemonic.
        if (amp < 0 || amp + 1 >= text.size())
            continue;
        EXPECT_TRUE(label->buddy()) << dialog.objectName().toStdString() << ": " << text.toStdString();
    }
}

TEST_F(LibraryElements, LabelsWithAMnemonicNameTheirField)
{
    CDesignEditFillDlg fill;
    CDesignEditGridDlg grid;
    // The braces matter: with parentheses, C++ would read this line as the declaration of a
    // function.
    CDesignCutMarksDlg cutMarks{CCutMarks()};
    for (QWidget* dialog : std::initializer_list<QWidget*>{&fill, &grid, &cutMarks})
        ExpectMnemonicLabelsHaveBuddies(*dialog);
}

TEST_F(LibraryElements, TheFillToolAddsTheFillAndTheGridToolIsForSheetLayoutsOnly)
{
    BlankCanvas canvas(testenv::NewFolder(QStringLiteral("filltool")) + QStringLiteral("/fill.plt"));
    CDesignImageView* view = canvas.view;
    // enabled starts as true, so the false expected next must come from the update call.
    bool enabled = true, checked = false;
    view->OnUpdateCommand(CDesignImageView::kGridCommand, &enabled, &checked);
    EXPECT_FALSE(enabled) << "a pack layout has no item grid";
    view->OnUpdateCommand(CDesignImageView::kFillCommand, &enabled, &checked);
    EXPECT_TRUE(enabled);
    view->OnCommand(CDesignImageView::kFillCommand);
    // The dialog is accepted untouched, so its opening values alone have to be good enough to
    // insert a fill.
    EXPECT_TRUE(ReplyToModal<CDesignEditFillDlg>([](CDesignEditFillDlg* dialog) { dialog->accept(); },
                                                 [&] { DragFrameOnPage(view->Control(), QPointF(0.5, 0.5)); }));
    ComPtr<IImage> composition = canvas.design->GetDefaultImage(true);
    ASSERT_EQ(ChildCount(composition.Get()), 1);
    EXPECT_EQ(view->SelectionCount(), 1);
    // The same command on a sheet layout, which shows that the design's kind decides.
    std::shared_ptr<CDesignTemplate> sheet = NewTemplate(DesignKindSheetLayout, false);
    CDesignCanvasWindow sheetWindow(sheet, 0, 0);
    sheetWindow.View()->OnUpdateCommand(CDesignImageView::kGridCommand, &enabled, &checked);
    EXPECT_TRUE(enabled) << "a sheet layout";
}

} // namespace
