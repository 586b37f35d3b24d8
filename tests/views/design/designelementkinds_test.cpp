// A new design with one element of every kind the designer's tools insert (hole, page area,
// barcode, 2D barcode, text, curved text, labeled image), each filled in through its dialog, is
// saved, read by python3-olefile and gsf, and opened again: every element comes back and its
// dialog shows the values that were given.
#include "canvastestutil.h"
#include "platform/com/bstr.h"
#include "tests/support/testenv.h"
#include "views/controls/menulist.h"
#include "views/design/designcanvaswindow.h"
#include "views/design/designeditattributedlg.h"
#include "views/design/designeditbarcodedlg.h"
#include "views/design/designeditholderdlg.h"
#include "views/design/designeditpagedlg.h"
#include "views/design/designedittextdlg.h"
#include "views/design/designersettings.h"
#include "views/design/designimageview.h"
#include "zorimage/labeledimage.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QTimer>

using namespace zorImage;
using namespace canvastest;

namespace {

QString KindsStyledText(IUnknown* element)
{
    ComPtr<IStyledText> styled = ComPtr<IUnknown>(element).As<IStyledText>();
    LONG n = 0;
    EXPECT_EQ(styled->get_Length(&n), S_OK);
    BSTR b = nullptr;
    EXPECT_EQ(styled->GetText(0, n - 1, &b), S_OK);
    const QString s = BstrToQString(b);
    SysFreeString(b);
    return s;
}

int KindsRun(const QString& program, const QStringList& arguments, QByteArray* out)
{
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    *out = process.readAllStandardOutput();
    return process.exitCode();
}

TEST(DesignElementKinds, EveryKindComesBackWithItsDialogValues)
{
    GetDesignerSettings() = DesignerSettings();
    const QString path = testenv::NewFolder(QStringLiteral("elementkinds")) + QStringLiteral("/kinds.plt");
    std::shared_ptr<CDesignTemplate> design = SavedDesign(path, 8, 10, {});
    {
        CDesignCanvasWindow window(design, 0, 0);
        window.resize(600, 700);
        window.show();
        QApplication::processEvents();
        CDesignImageView* view = window.View();
        int row = 0;
        auto insert = [&](unsigned command, std::function<bool(QWidget*)> answer) {
            view->OnCommand(command);
            QTimer timer;
            timer.setInterval(5);
            QObject::connect(&timer, &QTimer::timeout, [&] {
                if (QWidget* dialog = QApplication::activeModalWidget())
                    if (answer(dialog))
                        timer.stop();
            });
            timer.start();
            CImageCompositeCtrl& ctrl = view->Control();
            const QRect page = ctrl.GetLayout().composition;
            const int top = page.top() + page.height() * (1 + row * 2) / 16;
            const QPoint from(page.left() + page.width() / 8, top);
            const QPoint to(page.left() + page.width() * 7 / 8, top + page.height() / 16);
            ctrl.OnLButtonDown(Qt::NoModifier, from);
            ctrl.OnMouseMove(Qt::NoModifier, to);
            ctrl.OnLButtonUp(Qt::NoModifier, to);
            ++row;
        };
        insert(CDesignImageView::kHoleCommand, [](QWidget* w) {
            auto* d = dynamic_cast<CDesignEditHolderDlg*>(w);
            if (!d)
                return false;
            d->FillRadio(3425)->click();
            d->PosesEdit()->setText(QStringLiteral("1;2"));
            d->accept();
            return true;
        });
        insert(CDesignImageView::kPageCommand, [](QWidget* w) {
            auto* d = dynamic_cast<CDesignEditPageDlg*>(w);
            if (!d)
                return false;
            d->Radio(4208)->click();
            d->accept();
            return true;
        });
        insert(CDesignImageView::kBarcodeCommand, [](QWidget* w) {
            auto* d = dynamic_cast<CDesignEditBarcodeDlg*>(w);
            if (!d)
                return false;
            d->Types()->SetIntValue(2);
            d->Text()->setText(QStringLiteral("{Key}"));
            d->accept();
            return true;
        });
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
        ASSERT_EQ(ChildCount(design->GetDefaultImage(true).Get()), 7);
        ASSERT_TRUE(design->Save());
    }
    QByteArray out;
    EXPECT_EQ(KindsRun(testenv::Python(),
                       {QStringLiteral("-c"), QStringLiteral("import olefile,sys\no=olefile.OleFileIO(sys.argv[1])\nprint(len(o.listdir()))"), path},
                       &out),
              0);
    EXPECT_GT(out.trimmed().toInt(), 0) << "olefile lists the design's streams";
    EXPECT_EQ(KindsRun(QStringLiteral("gsf"), {QStringLiteral("list"), path}, &out), 0);
    EXPECT_FALSE(out.isEmpty()) << "gsf lists them too";

    std::shared_ptr<CDesignTemplate> reopened = OpenTemplate(DesignSource::File(path), true, true);
    ASSERT_TRUE(reopened);
    ComPtr<IImage> composition = reopened->GetDefaultImage(true);
    ASSERT_EQ(ChildCount(composition.Get()), 7);
    ComPtr<ICompositeImage> composite = ComPtr<IUnknown>(composition.Get()).As<ICompositeImage>();
    auto child = [&](LONG index) {
        VARIANT at;
        VariantInit(&at);
        at.vt = VT_I4;
        at.lVal = index;
        ComPtr<IImage> image;
        EXPECT_EQ(composite->get_Item(at, image.ReleaseAndGetAddressOf()), S_OK);
        return ComPtr<IUnknown>(image.Get());
    };
    {
        CDesignEditHolderDlg dialog;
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
        EXPECT_EQ(KindsStyledText(dialog.TextImage()), QStringLiteral("Spring 2027"));
        TZorCharFormat format;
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
        EXPECT_EQ(KindsStyledText(dialog.TextImage()), QStringLiteral("Around"));
        EXPECT_EQ(dialog.KerningEdit()->text(), QStringLiteral("120%"));
    }
    {
        CDesignEditAttributeDlg dialog;
        dialog.SetElement(child(6).As<ILabeledImage>().Get());
        ASSERT_TRUE(dialog.OnInitDialog());
        EXPECT_EQ(dialog.LabelEdit()->text(), QStringLiteral("Group"));
        EXPECT_TRUE(dialog.BlackAndWhite()->isChecked());
        EXPECT_EQ(dialog.IntensityEdit()->text(), QStringLiteral("10"));
    }
}

} // namespace
