// The page-area dialog on real page elements: the labels of the choices, the tags written and
// removed, a product page opened outside a package design, and the page tool, cancelled and
// confirmed, on a canvas.
#include "canvastestutil.h"
#include "platform/com/bstr.h"
#include "views/design/designcanvaswindow.h"
#include "views/design/designeditpagedlg.h"
#include "views/design/designersettings.h"
#include "views/design/designimageview.h"
#include "zorimage/labeledimage.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

using namespace zorImage;
using namespace canvastest;

namespace {

// Registers the engine classes itself, so a test can start here with no fixture. The page area it
// returns lies in no composition and has kind 0.
ComPtr<IPageImage> NewPageArea()
{
    EXPECT_EQ(RegisterEngineClasses(), S_OK);
    return designengine::Create<IPageImage>(CLSID_PageImage, "pagetest", __LINE__);
}

// Reads a tag through the IImage interface of the same object. A tag that is not there still gives
// S_OK and leaves the variant VT_EMPTY, so the tests tell a removed tag by its vt and not by a
// failed call.
Variant PageAreaTag(IPageImage* page, const char* name)
{
    Variant value;
    ComPtr<IImage> image = ComPtr<IUnknown>(page).As<IImage>();
    const BStr tag{QString::fromLatin1(name)};
    EXPECT_EQ(image->get_Tag(tag.Get(), &value), S_OK);
    return value;
}

// Gives -1 for a type that is not VT_I4, so that a wrong variant type cannot pass for kind 0,
// which means no kind.
LONG PageAreaKind(IPageImage* page)
{
    Variant type;
    EXPECT_EQ(page->get_Type(&type), S_OK);
    return type.vt == VT_I4 ? type.lVal : -1;
}

// One row of the label table. The name also becomes part of the test's name, so it must be unique
// and hold only letters, digits and underscores.
struct PageLabelCase {
    const char* name;
    // 1 is a composite page, 2 a group page, 3 a product page and 0 none.
    int kind;
    const char* product;
    const char* subtype;
    const char* version;
    bool isStatic;
    const char* label;
};

// GoogleTest finds this by its name and signature and prints the row's name on a failure, where it
// would otherwise dump the bytes of the struct.
void PrintTo(const PageLabelCase& c, std::ostream* os) { *os << c.name; }

class PageAreaLabels : public ::testing::TestWithParam<PageLabelCase> {};

TEST_P(PageAreaLabels, TheLabelNamesTheChoice)
{
    const PageLabelCase& c = GetParam();
    EXPECT_EQ(CDesignEditPageDlg::PageLabel(c.kind, QString::fromLatin1(c.product), QString::fromLatin1(c.subtype),
                                            QString::fromLatin1(c.version), c.isStatic),
              QString::fromLatin1(c.label));
}

// Empty parts vanish along with their punctuation: kind 2 with only version 3 gives "Group / 3".
// The Product and None rows fill in subtype, version and static on purpose, to show that kind 3
// uses the product alone and kind 0 gives no label whatever else is set.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageAreaLabels,
    ::testing::Values(PageLabelCase{"CompositeAll", 1, "", "A", "2", true, "Composite [A] / 2 (static)"},
                      PageLabelCase{"GroupPlain", 2, "", "", "", false, "Group"},
                      PageLabelCase{"GroupVersion", 2, "", "", "3", false, "Group / 3"},
                      PageLabelCase{"Product", 3, "12", "A", "2", true, "Product 12"},
                      PageLabelCase{"ProductPlain", 3, "", "", "", false, "Product"},
                      PageLabelCase{"None", 0, "12", "A", "2", true, ""}),
    [](const ::testing::TestParamInfo<PageLabelCase>& param) { return std::string(param.param.name); });

// Control numbers used below: radio 4207 composite, 4208 group, 4232 product; edit 4209 subtype,
// 4210 version, 4213 product; check 4211 static, 4212 ignore cut marks.
TEST(PageAreaDialog, ACompositePageInAPackageComesBackAndStaticUntickedIsRemoved)
{
    ComPtr<IPageImage> page = NewPageArea();
    {
        CDesignEditPageDlg dialog(true);
        // The element has to be set before OnInitDialog, which returns false without one.
        dialog.SetElement(page.Get());
        ASSERT_TRUE(dialog.OnInitDialog());
        EXPECT_EQ(dialog.Kind(), 0) << "a new page area has no kind";
        EXPECT_FALSE(dialog.Edit(4209)->isEnabled());
        EXPECT_FALSE(dialog.Edit(4213)->isEnabled());
        EXPECT_FALSE(dialog.Check(4211)->isEnabled());
        // click() emits the button's clicked signal as a user's press does; setChecked() would
        // not.
        dialog.Radio(4207)->click();
        EXPECT_TRUE(dialog.Edit(4209)->isEnabled());
        dialog.Edit(4209)->setText(QStringLiteral("A"));
        dialog.Edit(4210)->setText(QStringLiteral("2"));
        dialog.Check(4211)->setChecked(true);
        dialog.accept();
    }
    EXPECT_EQ(PageAreaKind(page.Get()), 1);
    EXPECT_EQ(BstrToQString(PageAreaTag(page.Get(), "version").bstrVal), QStringLiteral("2"));
    const Variant isStatic = PageAreaTag(page.Get(), "static");
    EXPECT_EQ(isStatic.vt, VT_BOOL);
    EXPECT_EQ(PageAreaTag(page.Get(), "product").vt, VT_EMPTY) << "an empty product is removed";
    EXPECT_EQ(PageAreaTag(page.Get(), "ignore-cutmarks").vt, VT_EMPTY) << "a package has no such box";
    {
        // A second dialog on the same element can fill its controls only from what the first one
        // wrote there.
        CDesignEditPageDlg dialog(true);
        dialog.SetElement(page.Get());
        ASSERT_TRUE(dialog.OnInitDialog());
        EXPECT_TRUE(dialog.Radio(4207)->isChecked());
        EXPECT_EQ(dialog.Edit(4209)->text(), QStringLiteral("A"));
        EXPECT_EQ(dialog.Edit(4210)->text(), QStringLiteral("2"));
        EXPECT_TRUE(dialog.Check(4211)->isChecked());
        dialog.Check(4211)->setChecked(false);
        dialog.accept();
    }
    EXPECT_EQ(PageAreaTag(page.Get(), "static").vt, VT_EMPTY) << "unticked static is removed, not false";
    // The subtype has a property of its own and is not read as a tag. It must survive the second
    // OK, which changed only the static box.
    Variant subtype;
    ASSERT_EQ(page->get_Subtype(&subtype), S_OK);
    EXPECT_EQ(BstrToQString(subtype.bstrVal), QStringLiteral("A"));
}

// Kind 3 has no radio button in a dialog made with false. Such a dialog starts at kind 0, and its
// OK writes that 0 over the stored 3, so confirming it unchanged still changes the page.
TEST(PageAreaDialog, AProductPageOutsideAPackageShowsNoKindAndOkWritesNone)
{
    ComPtr<IPageImage> page = NewPageArea();
    {
        CDesignEditPageDlg package(true);
        package.SetElement(page.Get());
        ASSERT_TRUE(package.OnInitDialog());
        package.Radio(4232)->click();
        EXPECT_TRUE(package.Edit(4213)->isEnabled());
        package.Edit(4213)->setText(QStringLiteral("12"));
        package.accept();
    }
    EXPECT_EQ(PageAreaKind(page.Get()), 3);
    EXPECT_EQ(BstrToQString(PageAreaTag(page.Get(), "product").bstrVal), QStringLiteral("12"));
    CDesignEditPageDlg other(false);
    other.SetElement(page.Get());
    ASSERT_TRUE(other.OnInitDialog());
    EXPECT_EQ(other.Kind(), 0);
    // With no kind chosen there is nothing for ignore-cutmarks to apply to; the next test ticks
    // this box after choosing a group page.
    EXPECT_FALSE(other.Check(4212)->isEnabled());
    other.accept();
    EXPECT_EQ(PageAreaKind(page.Get()), 0);
    CDesignEditPageDlg none(false);
    EXPECT_FALSE(none.OnInitDialog()) << "no element: Cancel";
}

TEST(PageAreaDialog, IgnoreCutMarksIsWrittenForAGroupPage)
{
    ComPtr<IPageImage> page = NewPageArea();
    CDesignEditPageDlg dialog(false);
    dialog.SetElement(page.Get());
    ASSERT_TRUE(dialog.OnInitDialog());
    // Radio gives null for a button that this form of the dialog does not have, so the pointer
    // itself is tested here and not its state.
    EXPECT_FALSE(dialog.Radio(4232));
    dialog.Radio(4208)->click();
    dialog.Check(4212)->setChecked(true);
    dialog.accept();
    EXPECT_EQ(PageAreaKind(page.Get()), 2);
    EXPECT_EQ(PageAreaTag(page.Get(), "ignore-cutmarks").vt, VT_BOOL);
}

// The page area dialog answered with OK as a group page (kind 2), or with Cancel.
std::function<void(CDesignEditPageDlg*)> GroupPageOrCancel(bool ok)
{
    // Captures ok by value, because the returned function runs after this one has ended.
    return [ok](CDesignEditPageDlg* dialog) {
        if (ok) {
            dialog->Radio(4208)->click();
            dialog->accept();
        } else {
            dialog->reject();
        }
    };
}

TEST(PageAreaTool, CancelInsertsNothingAndOkAddsTheAreaWithTheDrawnFrame)
{
    BlankCanvas canvas(testenv::NewFolder(QStringLiteral("pagetool")) + QStringLiteral("/page.plt"));
    CDesignImageView* view = canvas.view;
    const ComPtr<IImage>& composition = canvas.composition;
    // The command only picks the tool; the dialog opens during the drag. A modal dialog holds up
    // the drag until it closes, so the answer is handed over together with the drag and not after
    // it.
    auto draw = [&](bool ok) {
        view->OnCommand(CDesignImageView::kPageCommand);
        EXPECT_EQ(view->GetTool(), CDesignImageView::kPageTool);
        ReplyToModal<CDesignEditPageDlg>(GroupPageOrCancel(ok), [&] { DragFrameOnPage(view->Control()); });
    };
    const int states = view->Undo().Current();
    draw(false);
    EXPECT_EQ(ChildCount(composition.Get()), 0) << "cancelled";
    EXPECT_EQ(view->Undo().Current(), states) << "no undo step";
    draw(true);
    ASSERT_EQ(ChildCount(composition.Get()), 1);
    const TZorFrame f = ChildFrame(composition.Get(), 0);
    // The frame comes from mouse positions, which are whole pixels, so it is compared with a
    // tolerance.
    EXPECT_NEAR(f.cx, 4, 0.1);
    EXPECT_NEAR(f.width, 4, 0.1);
    EXPECT_EQ(view->SelectionCount(), 1) << "the new area is selected";
    // The tool drops back to 0 after the insertion, which is why draw gives the command anew each
    // time.
    EXPECT_EQ(view->GetTool(), 0);
}

} // namespace

namespace {

// A double click edits a copy of the element: Cancel leaves the composition and the undo history
// alone, OK puts the copy in the element's place and frame and selects it.
TEST(ElementEditing, ADoubleClickEditsACopyThatReplacesTheElementOnOk)
{
    // The settings are shared by the whole process, so values left by an earlier test are put back
    // to the defaults first.
    GetDesignerSettings() = DesignerSettings();
    const QString path = testenv::NewFolder(QStringLiteral("pageedit")) + QStringLiteral("/edit.plt");
    // The design starts with one item, so the page area added below is the second child, at index
    // 1.
    std::shared_ptr<CDesignTemplate> design = SavedDesign(path, 8, 10, {TZorFrame{Inches, 6, 8, 1, 1, 0}});
    ComPtr<IImage> composition = design->GetDefaultImage(true);
    ComPtr<IPageImage> area = NewPageArea();
    // The rotation of 0.25 is there so that a replacement put in with a default frame would be
    // noticed.
    AddItem(composition.Get(), ComPtr<IUnknown>(area.Get()).As<IImage>().Get(), TZorFrame{Inches, 2, 3, 2, 2, 0.25});
    CDesignCanvasWindow window(design, 0, 0);
    canvastest::ShowAtCanvasSize(window);
    CDesignImageView* view = window.View();
    CImageCompositeCtrl& ctrl = view->Control();
    // OnDoubleClick takes no position and works on the selection, so the area is selected first.
    view->Control().SelectImage(ComPtr<IUnknown>(area.Get()).As<IImage>().Get());
    ASSERT_EQ(view->SelectionCount(), 1);
    // Starts as true, so that a call which leaves the flag alone fails the check below.
    bool enabled = true, checked = false;
    view->OnUpdateCommand(CDesignImageView::kObjectAttributesCommand, &enabled, &checked);
    EXPECT_FALSE(enabled) << "a page area is edited by a double click only";
    auto edit = [&](bool ok) { ReplyToModal<CDesignEditPageDlg>(GroupPageOrCancel(ok), [&] { view->OnDoubleClick(); }); };
    const int states = view->Undo().Current();
    edit(false);
    EXPECT_EQ(view->Undo().Current(), states) << "Cancel: no undo state";
    EXPECT_EQ(PageAreaKind(area.Get()), 0) << "the live element is untouched";
    edit(true);
    EXPECT_EQ(PageAreaKind(area.Get()), 0) << "the copy was edited, not the live element";
    // The undo position wraps round at 32: a step from 31 to 0 gives (0 - 31 + 32) % 32 = 1.
    EXPECT_EQ((view->Undo().Current() - states + 32) % 32, 1) << "one undo state";
    ASSERT_EQ(ChildCount(composition.Get()), 2);
    // The replacement is another object, so it is fetched from the composition; area still points
    // to the old element.
    ComPtr<IImage> child = ChildAt(composition.Get(), 1);
    ComPtr<IPageImage> replaced = ComPtr<IUnknown>(child.Get()).As<IPageImage>();
    ASSERT_TRUE(replaced);
    EXPECT_EQ(PageAreaKind(replaced.Get()), 2);
    const TZorFrame f = ChildFrame(composition.Get(), 1);
    EXPECT_DOUBLE_EQ(f.cx, 2);
    EXPECT_DOUBLE_EQ(f.rotation, 0.25) << "the frame stays";
    ASSERT_EQ(view->SelectionCount(), 1);
    // COM promises one address per object only for IUnknown. Pointers to other interfaces of the
    // same object may differ, so both sides are asked for IUnknown before they are compared.
    EXPECT_EQ(ComPtr<IUnknown>(view->SelectedImage(0).Get()).As<IUnknown>().Get(),
              ComPtr<IUnknown>(child.Get()).As<IUnknown>().Get()) << "the copy is selected";
    // Two items selected: a double click does nothing.
    const QPoint other = PixelCentre(ctrl, 1);
    // Shift adds the item under the point to the selection, taking the count from 1 to 2.
    ctrl.OnLButtonDown(Qt::ShiftModifier, other);
    ctrl.OnLButtonUp(Qt::ShiftModifier, other);
    ASSERT_EQ(view->SelectionCount(), 2);
    const int before = view->Undo().Current();
    // No answer is prepared here, so a dialog that did open would wait with nothing to close it.
    view->OnDoubleClick();
    EXPECT_EQ(view->Undo().Current(), before);
}

} // namespace
