// The two mask dialogs on engine bitmaps: the mask dialog's own copy and its commands, and the
// bitmap mask dialog's picked colour, mask bitmap and reset, tried on the preview and applied on OK.
#include "document/imagebitmaps.h"
#include "platform/com/activation.h"
#include "platform/ui/messagebox.h"
#include "tests/support/testenv.h"
#include "views/imagedialogs/bitmapmaskdlg.h"
#include "views/imagedialogs/imagemaskdlg.h"
#include "zorimage/bitmap.h"
#include "zorimage/engine.h"

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Every test here makes engine bitmaps, whatever ran before it in the process.
class MaskdlgsEngine : public ::testing::Environment {
public:
    // The test that swaps the bitmap class calls the same function afterwards, so registering
    // again puts the engine's own classes back in place.
    void SetUp() override { zorImage::RegisterEngineClasses(); }
};
// Googletest takes ownership of the environment and deletes it, so nothing here frees it. The
// pointer exists only to make the call run during static initialisation, before the tests start.
[[maybe_unused]] ::testing::Environment* const kMaskdlgsEngine = ::testing::AddGlobalTestEnvironment(new MaskdlgsEngine);

// Returns a null image both when the call fails and when the bitmap has no mask. Callers assert
// that the image is not null before they read a pixel from it.
QImage MaskPixelsOf(zorImage::IBitmap* bitmap)
{
    ComPtr<zorImage::IBitmap> mask;
    if (FAILED(bitmap->GetMask(mask.ReleaseAndGetAddressOf())) || !mask)
        return QImage();
    return BitmapToQImage(mask.Get());
}

bool HasMask(zorImage::IBitmap* bitmap)
{
    VARIANT_BOOL has = VARIANT_FALSE;
    // The HRESULT is not looked at: a call that fails without touching the variable reads as "no
    // mask", because it starts as VARIANT_FALSE.
    bitmap->get_HasMask(&has);
    return has != VARIANT_FALSE;
}

// Converts the whole bitmap on each call, which is fine for the few pixels read here. For a grey
// pixel qGray gives the grey value itself.
int GreyAt(zorImage::IBitmap* bitmap, int x, int y)
{
    return qGray(BitmapToQImage(bitmap).pixel(x, y));
}

// A picture 20 high: red left half, blue right half.
ComPtr<zorImage::IBitmap> TwoColourPicture(int width = 40)
{
    QImage picture(width, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // The blue part takes what the division leaves over: width 40 gives columns 0 to 19 red and 20
    // to 39 blue, width 41 gives 20 red and 21 blue columns. The temporary painter ends with this
    // statement, so the image is no longer being painted when it is converted.
    QPainter(&picture).fillRect(width / 2, 0, width - width / 2, 20, Qt::blue);
    return BitmapFromQImage(picture);
}

struct GreyCase {
    const char* name;
    int percent;
    // The percentage counts towards black, so the expected grey is 255 * (100 - percent) / 100,
    // rounded: 50 gives 127.5 and so 128, 33 gives 170.85 and so 171.
    int grey;
};
// Googletest finds this by argument lookup and prints the case's name in its messages instead of
// the bytes of the struct.
void PrintTo(const GreyCase& c, std::ostream* os) { *os << c.name; }

class MaskDlgMake : public ::testing::TestWithParam<GreyCase> {};

TEST_P(MaskDlgMake, MakesOneGreyPixelFromThePercentage)
{
    CImageMaskDlg dialog(nullptr);
    // These five buttons need a mask to work on: disabled while the dialog has none, enabled as
    // soon as Make has produced one. The same list is checked again at the end.
    for (int id : {3248, 3244, 3245, 3246, 3247})
        EXPECT_FALSE(dialog.Button(id)->isEnabled()) << id;
    dialog.PercentEdit()->setText(QString::number(GetParam().percent));
    dialog.Button(CImageMaskDlg::IDC_MAKE)->click();
    ASSERT_NE(dialog.Mask(), nullptr);
    const QImage made = BitmapToQImage(dialog.Mask());
    // A uniform mask needs no more than one pixel, so the size does not depend on any picture.
    EXPECT_EQ(made.size(), QSize(1, 1));
    EXPECT_EQ(qGray(made.pixel(0, 0)), GetParam().grey);
    for (int id : {3248, 3244, 3245, 3246, 3247})
        EXPECT_TRUE(dialog.Button(id)->isEnabled()) << id;
}

// The last argument builds the test names from the cases, so each name must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Percentages, MaskDlgMake,
                         ::testing::Values(GreyCase{"Default50", 50, 128}, GreyCase{"Percent33", 33, 171},
                                           GreyCase{"Black100", 100, 0}, GreyCase{"White0", 0, 255}),
                         [](const ::testing::TestParamInfo<GreyCase>& p) { return std::string(p.param.name); });

TEST(CImageMaskDlg, AnEntryOutOfRangeIsReportedAndTheOldPercentageUsed)
{
    int reported = 0;
    // Answers the message box in the user's place, so the test does not wait for a click, and
    // counts how often one was asked for.
    ScopedMessageBoxResponder answer([&](const QString&, const QString&, UINT) {
        ++reported;
        return IDOK;
    });
    CImageMaskDlg dialog(nullptr);
    dialog.PercentEdit()->setText(QStringLiteral("140"));
    dialog.Button(CImageMaskDlg::IDC_MAKE)->click();
    EXPECT_EQ(reported, 1);
    ASSERT_NE(dialog.Mask(), nullptr);
    // 128 is the grey of 50 percent, the value in force before the entry. The 140 is neither used
    // nor clamped to 100, which would have given 0.
    EXPECT_EQ(GreyAt(dialog.Mask(), 0, 0), 128);
}

TEST(CImageMaskDlg, WorksOnACopySoCancelKeepsTheCallersMask)
{
    QImage grey(4, 2, QImage::Format_Grayscale8);
    grey.fill(200);
    ComPtr<zorImage::IBitmap> given = BitmapFromQImage(grey);
    {
        CImageMaskDlg dialog(given.Get());
        ASSERT_NE(dialog.Mask(), nullptr);
        // Comparing the pointers shows that the dialog holds another object; the checks after the
        // block show that the caller's pixels were not touched through it either.
        EXPECT_NE(dialog.Mask(), given.Get());
        dialog.Button(CImageMaskDlg::IDC_INVERT)->click();
        dialog.Button(CImageMaskDlg::IDC_ROTATE_CW)->click();
        EXPECT_EQ(BitmapToQImage(dialog.Mask()).size(), QSize(2, 4));
        // Inverting gives 255 - 200 = 55. The picture is of one grey, so the rotation shows in the
        // size alone: 4 by 2 becomes 2 by 4.
        EXPECT_EQ(GreyAt(dialog.Mask(), 0, 0), 55);
        dialog.reject();
    }
    // Read after the dialog is destroyed, so a write on reject or in the destructor would show
    // here too.
    EXPECT_EQ(BitmapToQImage(given.Get()).size(), QSize(4, 2));
    EXPECT_EQ(GreyAt(given.Get(), 0, 0), 200);
}

TEST(CImageMaskDlg, FlipsMirrorAndNoneThenOkGivesNoMask)
{
    QImage ramp(2, 1, QImage::Format_Grayscale8);
    ramp.setPixel(0, 0, 0);
    ramp.setPixel(1, 0, 0);
    // In an 8-bit grey image one byte is one pixel, so these two writes set the exact values: dark
    // on the left, light on the right. After the horizontal flip the left pixel must be 240.
    ramp.scanLine(0)[0] = 10;
    ramp.scanLine(0)[1] = 240;
    ComPtr<zorImage::IBitmap> given = BitmapFromQImage(ramp);
    CImageMaskDlg dialog(given.Get());
    dialog.Button(CImageMaskDlg::IDC_FLIP_X)->click();
    EXPECT_EQ(GreyAt(dialog.Mask(), 0, 0), 240);
    dialog.Button(CImageMaskDlg::IDC_ROTATE_CCW)->click();
    EXPECT_EQ(BitmapToQImage(dialog.Mask()).size(), QSize(1, 2));
    dialog.Button(CImageMaskDlg::IDC_FLIP_Y)->click();
    dialog.Button(CImageMaskDlg::IDC_NONE)->click();
    EXPECT_EQ(dialog.Mask(), nullptr);
    EXPECT_FALSE(dialog.Button(CImageMaskDlg::IDC_NONE)->isEnabled());
    // Accepted together with a null mask is how a caller learns that the mask is to go; a
    // cancelled dialog differs in its result.
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Mask(), nullptr);
}

TEST(CImageMaskDlg, InvertWithoutAMaskIsReportedAsAMissingObject)
{
    QString text;
    ScopedMessageBoxResponder answer([&](const QString&, const QString& shown, UINT) {
        text = shown;
        return IDOK;
    });
    CImageMaskDlg dialog(nullptr);
    // Qt's click() does nothing on a disabled button, so the report can come only while Invert
    // stays enabled without a mask, unlike the buttons that Make enables.
    dialog.Button(CImageMaskDlg::IDC_INVERT)->click();
    EXPECT_FALSE(text.isEmpty());
    EXPECT_EQ(dialog.Mask(), nullptr);
}

TEST(CImageMaskDlg, LoadsAPictureFileAsAGreyMaskAndRemembersItsFolder)
{
    const QString folder = testenv::NewFolder(QStringLiteral("maskload"));
    QImage picture(6, 3, QImage::Format_RGB32);
    picture.fill(QColor(90, 90, 90));
    const QString path = folder + QStringLiteral("/mask.png");
    ASSERT_TRUE(picture.save(path));
    QString offered;
    // Stands in for the file dialog. The start folder is compared inside the call, because loading
    // the file changes LastFolder().
    CImageMaskDlg::Chooser() = [&](QWidget*, const QString& start, const QString& filter) {
        offered = filter;
        EXPECT_EQ(start, CImageMaskDlg::LastFolder());
        return path;
    };
    CImageMaskDlg dialog(nullptr);
    dialog.Button(CImageMaskDlg::IDC_LOAD)->click();
    // The hook is static and captures locals of this test by reference, so it is cleared before
    // the first assertion that could leave the function.
    CImageMaskDlg::Chooser() = nullptr;
    ASSERT_NE(dialog.Mask(), nullptr);
    EXPECT_EQ(BitmapToQImage(dialog.Mask()).size(), QSize(6, 3));
    // PNG keeps pixels exactly, so the grey 90 can be compared without a tolerance.
    EXPECT_EQ(GreyAt(dialog.Mask(), 2, 1), 90);
    EXPECT_TRUE(dialog.Button(CImageMaskDlg::IDC_NONE)->isEnabled());
    EXPECT_TRUE(offered.startsWith(QStringLiteral("Bitmap Files (*.bmp *.png *.jpg *.tif)"))) << offered.toStdString();
    EXPECT_TRUE(CImageMaskDlg::LastFolder().startsWith(folder)) << CImageMaskDlg::LastFolder().toStdString();
}

// The bitmap mask dialog, laid out as it is shown.
class BitmapMaskDlgTest : public ::testing::Test {
protected:
    void Click(CBitmapMaskDlg& dialog, const QPoint& at)
    {
        // The point is in the preview control's own coordinates, the same ones PreviewRect() uses.
        QTest::mouseClick(dialog.PreviewControl(), Qt::LeftButton, Qt::NoModifier, at);
    }
};

TEST_F(BitmapMaskDlgTest, CancelAfterAPickLeavesTheBitmapAsItWas)
{
    ComPtr<zorImage::IBitmap> picture = TwoColourPicture();
    CBitmapMaskDlg dialog(picture.Get());
    // Called directly to set the dialog up without entering exec(), which would block until
    // someone closed it.
    ASSERT_TRUE(dialog.OnInitDialog());
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    const QRect rect = dialog.PreviewRect();
    Click(dialog, QPoint(rect.left() + rect.width() / 4, rect.center().y()));
    EXPECT_EQ(dialog.GetMode(), CBitmapMaskDlg::ModeColour);
    // A COLORREF is laid out as 0x00BBGGRR, so 0x0000FF is red. A quarter of the width from the
    // left lies well inside the red half.
    EXPECT_EQ(dialog.GetMaskColor(), COLORREF(0x0000FF));
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    EXPECT_TRUE(HasMask(dialog.Preview()));
    dialog.reject();
    EXPECT_FALSE(HasMask(picture.Get()));
}

TEST_F(BitmapMaskDlgTest, ASecondPickReplacesTheFirstAndOkMasksThatColour)
{
    ComPtr<zorImage::IBitmap> picture = TwoColourPicture();
    CBitmapMaskDlg dialog(picture.Get());
    ASSERT_TRUE(dialog.OnInitDialog());
    const QRect rect = dialog.PreviewRect();
    Click(dialog, QPoint(rect.left() + rect.width() / 4, rect.center().y()));
    Click(dialog, QPoint(rect.right() - rect.width() / 4, rect.center().y()));
    EXPECT_EQ(dialog.GetMaskColor(), COLORREF(0xFF0000));
    dialog.OkButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const QImage mask = MaskPixelsOf(picture.Get());
    ASSERT_FALSE(mask.isNull());
    // Had the second pick been added to the first, red would be 0 here as well. In the mask 255 is
    // opaque and 0 transparent.
    EXPECT_EQ(qGray(mask.pixel(5, 10)), 255) << "red stays";
    EXPECT_EQ(qGray(mask.pixel(35, 10)), 0) << "blue is transparent";
}

TEST_F(BitmapMaskDlgTest, ResetAfterAPickMakesOkRemoveTheMask)
{
    ComPtr<zorImage::IBitmap> picture = TwoColourPicture();
    // The picture starts with a mask of its own, so that removing on OK has something to remove.
    ASSERT_EQ(picture->MaskByColor(0x0000FF), S_OK);
    CBitmapMaskDlg dialog(picture.Get());
    ASSERT_TRUE(dialog.OnInitDialog());
    const QRect rect = dialog.PreviewRect();
    Click(dialog, QPoint(rect.left() + 2, rect.center().y()));
    dialog.Button(CBitmapMaskDlg::IDC_RESET)->click();
    // ModeRemove is not the same as ModeNothing: OK still has work to do on the caller's bitmap,
    // which keeps its mask until then.
    EXPECT_EQ(dialog.GetMode(), CBitmapMaskDlg::ModeRemove);
    EXPECT_FALSE(HasMask(dialog.Preview()));
    EXPECT_TRUE(HasMask(picture.Get()));
    dialog.OkButton()->click();
    EXPECT_FALSE(HasMask(picture.Get()));
}

TEST_F(BitmapMaskDlgTest, AClickInTheMarginChangesNothingAndTheHatchShowsOnlyInsideThePicture)
{
    ComPtr<zorImage::IBitmap> picture = TwoColourPicture(400);
    CBitmapMaskDlg dialog(picture.Get());
    ASSERT_TRUE(dialog.OnInitDialog());
    // The margin is a twentieth of the width on each side, in whole pixels: a control 200 wide
    // leaves 200 - 2 * 10 = 180 for the picture.
    const QRect client = dialog.PreviewControl()->rect();
    const QRect rect = dialog.PreviewRect();
    // A landscape picture sits centred between white bands above and below.
    EXPECT_EQ(rect.width(), client.width() - 2 * (client.width() / 20));
    EXPECT_LT(rect.height(), client.height() - 2 * (client.height() / 20));
    // QRect::center() rounds to whole pixels, so two rectangles with the same middle can differ by
    // one.
    EXPECT_NEAR(rect.center().y(), client.center().y(), 1);
    Click(dialog, QPoint(rect.center().x(), rect.top() - 2));
    EXPECT_EQ(dialog.GetMode(), CBitmapMaskDlg::ModeNothing);
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    // The blue half made transparent shows the hatch on white; the red half stays.
    Click(dialog, QPoint(rect.right() - 2, rect.center().y()));
    const QImage shown = dialog.PreviewControl()->grab().toImage();
    EXPECT_EQ(shown.pixelColor(rect.center().x(), rect.top() - 3), QColor(Qt::white)) << "band above";
    EXPECT_EQ(shown.pixelColor(rect.left() + 3, rect.center().y()), QColor(Qt::red));
    bool hatch = false, blue = false;
    // The scan keeps a pixel or two away from the seam between the halves and from the picture's
    // edges. One hatch pixel is enough, but no pixel may still be blue.
    for (int x = rect.center().x() + 2; x < rect.right() - 1; ++x)
        for (int y = rect.top() + 1; y < rect.bottom(); ++y) {
            const QColor c = shown.pixelColor(x, y);
            hatch = hatch || c == QColor(0xC0, 0xC0, 0xC0);
            blue = blue || c == QColor(Qt::blue);
        }
    EXPECT_TRUE(hatch);
    EXPECT_FALSE(blue);
}

TEST_F(BitmapMaskDlgTest, AMaskBitmapFromTheMaskDialogIsTriedAndApplied)
{
    ComPtr<zorImage::IBitmap> picture = TwoColourPicture();
    QImage half(40, 20, QImage::Format_Grayscale8);
    half.fill(255);
    QPainter(&half).fillRect(0, 0, 20, 20, Qt::black);
    ComPtr<zorImage::IBitmap> given = BitmapFromQImage(half);
    CBitmapMaskDlg::Chooser() = [&](QWidget*, ComPtr<zorImage::IBitmap>& mask) {
        // The picture has no mask yet, so the hook gets an empty pointer to fill; returning true
        // stands for OK in the mask dialog.
        EXPECT_EQ(mask.Get(), nullptr);
        mask = given;
        return true;
    };
    CBitmapMaskDlg dialog(picture.Get());
    ASSERT_TRUE(dialog.OnInitDialog());
    dialog.Button(CBitmapMaskDlg::IDC_FROM_FILE)->click();
    CBitmapMaskDlg::Chooser() = nullptr;
    EXPECT_EQ(dialog.GetMode(), CBitmapMaskDlg::ModeMaskBitmap);
    EXPECT_TRUE(HasMask(dialog.Preview()));
    EXPECT_FALSE(HasMask(picture.Get()));
    dialog.OkButton()->click();
    const QImage mask = MaskPixelsOf(picture.Get());
    ASSERT_FALSE(mask.isNull());
    EXPECT_EQ(qGray(mask.pixel(5, 5)), 0);
    EXPECT_EQ(qGray(mask.pixel(30, 5)), 255);
}

TEST(CBitmapMaskDlg, WithoutABitmapTheDialogEndsWithCancel)
{
    CBitmapMaskDlg dialog(nullptr);
    // Nobody clicks here, so exec() has to end by itself.
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
}

// An engine object that offers no bitmap interface.
class NoBitmapObjectMaskdlgs final : public ComObject<IUnknown> {};

// While it lives, the engine's bitmap class answers the calls numbered in refused (from 1) with
// an object that is no bitmap, and every other call with a real bitmap.
class RefusingBitmapsMaskdlgs {
public:
    explicit RefusingBitmapsMaskdlgs(std::vector<int> refused) : m_refused(std::move(refused))
    {
        // The creator holds this, so it must not stay registered longer than the object lives; the
        // destructor registers the engine's own classes over it.
        CoRegisterBuiltinClass(zorImage::CLSID_Bitmap, [this](REFIID iid, void** object) {
            // Calls answered with a real bitmap count as well, so {2} means the second bitmap
            // asked for, not the second refusal.
            const int call = ++m_calls;
            if (std::find(m_refused.begin(), m_refused.end(), call) == m_refused.end())
                return BuiltinCreatorOf<zorImage::Bitmap>()(iid, object);
            auto* made = new NoBitmapObjectMaskdlgs;
            const HRESULT hr = made->QueryInterface(iid, object);
            // Drops the creator's reference. If QueryInterface succeeded the caller's reference
            // keeps the object alive, otherwise this deletes it.
            made->Release();
            return hr;
        });
    }
    ~RefusingBitmapsMaskdlgs() { zorImage::RegisterEngineClasses(); }

private:
    std::vector<int> m_refused;
    int m_calls = 0;
};

struct RefusalCase {
    const char* name;
    int refusedCall;
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class BitmapMaskDlgRefused : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(BitmapMaskDlgRefused, TheDialogEndsWithCancelWithoutAReport)
{
    ComPtr<zorImage::IBitmap> picture = TwoColourPicture();
    int reports = 0;
    ScopedMessageBoxResponder count([&reports](const QString&, const QString&, UINT) {
        ++reports;
        return IDOK;
    });
    // Created after the picture, so the numbering starts with the bitmaps the dialog itself asks
    // for.
    RefusingBitmapsMaskdlgs engine({GetParam().refusedCall});
    CBitmapMaskDlg dialog(picture.Get());
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(reports, 0);
    EXPECT_FALSE(HasMask(picture.Get()));
}

// The numbers follow the order in which the dialog makes its copies: the preview first, then the
// copy for picking. Another bitmap made before them would shift both cases.
INSTANTIATE_TEST_SUITE_P(Copies, BitmapMaskDlgRefused,
                         ::testing::Values(RefusalCase{"Preview", 1}, RefusalCase{"PickCopy", 2}),
                         [](const ::testing::TestParamInfo<RefusalCase>& c) { return std::string(c.param.name); });

TEST(CImageMaskDlg, AnEngineWithoutABitmapToCopyIntoLeavesNoMask)
{
    ComPtr<zorImage::IBitmap> given = TwoColourPicture();
    RefusingBitmapsMaskdlgs engine({1});
    // Held by pointer so that the construction can stand inside EXPECT_NO_THROW and the dialog can
    // still be examined afterwards.
    std::unique_ptr<CImageMaskDlg> dialog;
    EXPECT_NO_THROW(dialog = std::make_unique<CImageMaskDlg>(given.Get()));
    ASSERT_TRUE(dialog);
    // Without a copy the dialog has no mask at all; it does not fall back on the caller's bitmap,
    // which its commands would then change.
    EXPECT_EQ(dialog->Mask(), nullptr);
    EXPECT_FALSE(dialog->Button(CImageMaskDlg::IDC_NONE)->isEnabled());
}

} // namespace
