// Colour matching around the bitmap's drawing: the image profile's colours matched to the device,
// the soft proof through a printer profile, failures that draw nothing, and the clean-up.
#include "bmptool/colormanageddrawing.h"
#include "bmptool/viewersettings.h"
#include "platform/gdi/gdi.h"
#include "tests/bmptool/iccbytes.h"
#include "tests/bmptool/viewerfixture.h"
#include "tests/support/iccprofiles.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <cstring>

using namespace diffel;

namespace {

// Profile installed by the system rather than written by the fixture, so the one test that uses it
// skips itself where the file is absent.
const char kCmykPrinter[] = "/usr/share/color/icc/ghostscript/default_cmyk.icc";

// A memory device context over a 32-bit picture.
class MemoryDc {
public:
    MemoryDc()
    {
        m_dc = CreateCompatibleDC(nullptr);
        BITMAPINFO info;
        // Zeroing covers the header fields not set below; a zero biSizeImage is valid for BI_RGB.
        std::memset(&info, 0, sizeof info);
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = 4;
        // A negative height makes the bitmap top-down, with row 0 at the top.
        info.bmiHeader.biHeight = -4;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        // The bitmap that came with the context is kept, because the destructor needs it to take
        // ours out again.
        m_previous = SelectObject(m_dc, m_bitmap);
    }
    ~MemoryDc()
    {
        // The order matters: a bitmap still selected into a device context cannot be deleted, so
        // the previous one goes back first, then the bitmap is freed, then the context.
        SelectObject(m_dc, m_previous);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    HDC Get() const { return m_dc; }

    // Draws one colour over the whole picture and answers the pixel.
    QRgb Draw(QRgb colour)
    {
        // Source and target are both 4 by 4 and hold a single colour, so scaling cannot alter the
        // result and any one pixel stands for the whole picture.
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(colour);
        const RECT r{0, 0, 4, 4};
        StretchImage(m_dc, r, picture, r, false);
        return ImageOfBitmap(m_bitmap).pixel(1, 1);
    }

private:
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_previous;
};

// Gives every test two profiles on disk and settings with colour management on, proofing left for
// each test to enable. GoogleTest builds a new fixture per test, so changes to m_settings do not
// carry over.
class ColorManagedDrawing : public ViewerTest {
protected:
    void SetUp() override
    {
        ViewerTest::SetUp();
        // An image space of wide primaries: its red is not the display's red.
        iccbytes::Write(ColorFolder() + "/wide.icc", testicc::PrinterProfile(2.2, 0.73));
        iccbytes::Write(ColorFolder() + "/printer.icc", testicc::PrinterProfile(1.8, 0.60));
        m_settings.icmEnabled = true;
        m_settings.icmImageProfile = "wide.icc";
    }

    ViewerSettings m_settings;
};

// Compares each channel with an inclusive tolerance of 2 to absorb rounding, and ignores alpha.
// Against (200, 30, 30), (202, 28, 30) is near but (203, 30, 30) is not.
bool Near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2 && std::abs(qBlue(a) - qBlue(b)) <= 2;
}

} // namespace

TEST_F(ColorManagedDrawing, MatchesTheImageProfileToTheDeviceAndUndoesIt)
{
    MemoryDc dc;
    const QRgb red = qRgb(200, 30, 30);
    // Baseline drawn before any colour management; the matched colour must differ from it, and the
    // colour drawn after the clean-up must return to it.
    const QRgb plain = dc.Draw(red);
    const HCOLORSPACE before = GetColorSpace(dc.Get());
    ColorDrawingState state;
    ASSERT_TRUE(BeginColorManagedDrawing(dc.Get(), m_settings, state));
    EXPECT_NE(state.colorSpace, nullptr);
    EXPECT_EQ(state.proofContext, nullptr);
    const QRgb matched = dc.Draw(red);
    EXPECT_FALSE(Near(matched, plain));
    EndColorManagedDrawing(dc.Get(), state);
    EXPECT_EQ(GetColorSpace(dc.Get()), before);
    // ICM_QUERY reports the current mode without changing it.
    EXPECT_EQ(SetICMMode(dc.Get(), ICM_QUERY), ICM_OFF);
    EXPECT_TRUE(Near(dc.Draw(red), plain));
}

TEST_F(ColorManagedDrawing, IntentsChangeTheRecord)
{
    MemoryDc dc;
    // The drawing layer keeps one set of transforms per intent of the colour space: four
    // different intents make four sets, so no two list entries reach the same intent.
    auto transformsOf = [&](std::initializer_list<int> intents) {
        // Starting from an empty cache makes the returned size count only the transforms of this
        // list.
        ClearColorTransformCache();
        for (int intent : intents) {
            SCOPED_TRACE(intent);
            m_settings.icmIntent = intent;
            ColorDrawingState state;
            EXPECT_TRUE(BeginColorManagedDrawing(dc.Get(), m_settings, state));
            dc.Draw(qRgb(200, 30, 30));
            EndColorManagedDrawing(dc.Get(), state);
        }
        return ColorTransformCacheSize();
    };
    const std::size_t one = transformsOf({0});
    // Without this check an empty cache would pass the comparison below, since 4 * 0 is 0.
    ASSERT_GT(one, 0u);
    EXPECT_EQ(transformsOf({0, 1, 2, 3}), 4 * one);
    // The second round begins and ends its own drawing with the same intent, yet must add no
    // entries: the transforms outlive the clean-up and are found again.
    EXPECT_EQ(transformsOf({0, 0}), one);
}

TEST_F(ColorManagedDrawing, SoftProofPassesThroughThePrinterProfile)
{
    MemoryDc dc;
    // The image space's red lies beyond the printer's.
    const QRgb red = qRgb(250, 10, 10);
    ColorDrawingState state;
    ASSERT_TRUE(BeginColorManagedDrawing(dc.Get(), m_settings, state));
    // The baseline is already matched from the image profile, so the later difference can come
    // only from the proofing step.
    const QRgb unproofed = dc.Draw(red);
    EndColorManagedDrawing(dc.Get(), state);

    m_settings.icmProofing = true;
    m_settings.icmPrinterProfile = ColorFolder() + "/printer.icc";
    ASSERT_TRUE(BeginColorManagedDrawing(dc.Get(), m_settings, state));
    EXPECT_TRUE(state.proofing);
    EXPECT_NE(state.proofContext, nullptr);
    const QRgb proofed = dc.Draw(red);
    EXPECT_FALSE(Near(proofed, unproofed));
    EndColorManagedDrawing(dc.Get(), state);
    EXPECT_EQ(state.proofContext, nullptr);
    // Nothing of the proof stays for the next paint.
    m_settings.icmProofing = false;
    ASSERT_TRUE(BeginColorManagedDrawing(dc.Get(), m_settings, state));
    // The printer profile's path is still set here, so this also shows that the proofing flag
    // alone decides.
    EXPECT_TRUE(Near(dc.Draw(red), unproofed));
    EndColorManagedDrawing(dc.Get(), state);
}

TEST_F(ColorManagedDrawing, SoftProofThroughACmykPrinterProfile)
{
    if (!QFileInfo::exists(kCmykPrinter))
        GTEST_SKIP() << "no ghostscript colour profiles installed";
    MemoryDc dc;
    const QRgb blue = qRgb(10, 40, 250);
    ColorDrawingState state;
    ASSERT_TRUE(BeginColorManagedDrawing(dc.Get(), m_settings, state));
    const QRgb unproofed = dc.Draw(blue);
    EndColorManagedDrawing(dc.Get(), state);
    m_settings.icmProofing = true;
    m_settings.icmPrinterProfile = kCmykPrinter;
    ASSERT_TRUE(BeginColorManagedDrawing(dc.Get(), m_settings, state));
    // Saturated blue lies outside what the press prints.
    EXPECT_FALSE(Near(dc.Draw(blue), unproofed));
    EndColorManagedDrawing(dc.Get(), state);
}

// Only the image profile's path has to fit the colour-space record (259 characters); a printer
// profile as deep in the folders is used for the soft proof.
TEST_F(ColorManagedDrawing, OnlyTheImageProfilePathMustFitTheRecord)
{
    QString deep = ColorFolder();
    // Each round adds 41 characters, so a start of 60 ends at 306. Many folders of 40 characters
    // are used because a single name that long would exceed the usual file name limit.
    while (deep.size() < 280)
        deep += "/" + QString(40, 'd');
    ASSERT_TRUE(QDir().mkpath(deep));
    const QString image = iccbytes::Write(deep + "/wide.icc", testicc::PrinterProfile(2.2, 0.73));
    const QString printer = iccbytes::Write(deep + "/printer.icc", testicc::PrinterProfile(1.8, 0.60));
    // Proves the file exists, so the refusal below is due to the path's length and not to a
    // missing profile.
    ASSERT_TRUE(QFileInfo(image).isFile());
    MemoryDc dc;
    ColorDrawingState state;
    m_settings.icmImageProfile = image;
    EXPECT_FALSE(BeginColorManagedDrawing(dc.Get(), m_settings, state));
    // The clean-up is called after a failed set-up too, and must leave colour management off.
    EndColorManagedDrawing(dc.Get(), state);
    EXPECT_EQ(SetICMMode(dc.Get(), ICM_QUERY), ICM_OFF);

    m_settings.icmImageProfile = "wide.icc";
    m_settings.icmProofing = true;
    m_settings.icmPrinterProfile = printer;
    EXPECT_TRUE(BeginColorManagedDrawing(dc.Get(), m_settings, state));
    EXPECT_TRUE(state.proofing);
    EndColorManagedDrawing(dc.Get(), state);
}

TEST_F(ColorManagedDrawing, FailuresOfTheSetUp)
{
    struct Case {
        const char* name;
        QString image;
        bool proofing;
        QString printer;
    };
    const Case cases[] = {
        {"invalid image path", "C:x.icm", false, QString()},
        {"missing image profile", "missing.icc", false, QString()},
        {"image profile that is no profile", "notes.icc", false, QString()},
        {"missing printer profile", "wide.icc", true, "gone.icc"},
        {"invalid printer path", "wide.icc", true, "\\x.icm"},
        {"image path too long for the record", ColorFolder() + "/" + QString(300, 'a') + ".icc", false, QString()},
    };
    // This file exists but holds no profile, which separates the unreadable case from the missing
    // one.
    iccbytes::Write(ColorFolder() + "/notes.icc", "plain text, not a profile");
    MemoryDc dc;
    // One context serves all the cases, so anything a failed set-up left behind would show in the
    // checks against this handle.
    const HCOLORSPACE before = GetColorSpace(dc.Get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_settings.icmImageProfile = c.image;
        m_settings.icmProofing = c.proofing;
        m_settings.icmPrinterProfile = c.printer;
        ColorDrawingState state;
        // A bad printer profile fails the whole set-up even though wide.icc is valid; it does not
        // fall back to matching without the proof.
        EXPECT_FALSE(BeginColorManagedDrawing(dc.Get(), m_settings, state));
        EndColorManagedDrawing(dc.Get(), state);
        EXPECT_EQ(GetColorSpace(dc.Get()), before);
        EXPECT_EQ(SetICMMode(dc.Get(), ICM_QUERY), ICM_OFF);
        EXPECT_EQ(state.colorSpace, nullptr);
    }
}
