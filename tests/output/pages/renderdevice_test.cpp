// The render devices: which device contexts they keep, the profiles they name and the colours
// they draw, checked against LittleCMS transforms made here from the same profiles.
#include "core/colorprofile.h"
#include "core/colorspace.h"
#include "core/myexception.h"
#include "document/colormanagement.h"
#include "document/corvelicmtransform.h"
#include "document/icmsourcespace.h"
#include "output/pages/displaydevice.h"
#include "output/pages/engineops.h"
#include "output/pages/printerdevice.h"
#include "output/pages/srgbdevice.h"
#include "output/printing/print.h"
#include "platform/gdi/gdi.h"
#include "tests/support/iccprofiles.h"
#include "tests/support/testenv.h"
#include "tests/zorimage/bitmaptestutil.h"
#include "tests/zorimage/taggedelement.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <functional>
#include <gtest/gtest.h>
#include <lcms2.h>

namespace {

// The lambda puts colour management, the print settings and the display profile back to their
// defaults. A test that needs a monitor profile, soft proofing or another intent therefore sets it
// in its own body, after SetUp has reset the globals.
const testenv::GlobalReset settingsReset([] {
    ColorManagement() = ColorManagementSettings();
    GetPrintSettings() = CPrint();
    SetDisplayProfile(QString());
});

// Saves profile bytes as a file in a folder obtained for the same name and returns its path. The
// file is closed when the function returns, so the bytes are written out before a caller opens the
// path.
QString WriteProfile(const QString& name, const QByteArray& bytes)
{
    const QString path = testenv::NewFolder(name) + QStringLiteral("/") + name + QStringLiteral(".icc");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// Reads a whole file back. If it cannot be opened the expectation fails, but the test goes on with
// an empty array.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// Primaries, greys, a skin tone and a few mixtures, one pixel each.
QImage Patches()
{
    const QRgb colours[] = {qRgb(255, 0, 0),   qRgb(0, 255, 0),     qRgb(0, 0, 255),    qRgb(255, 255, 255),
                            qRgb(0, 0, 0),     qRgb(128, 128, 128), qRgb(224, 172, 140), qRgb(30, 200, 180),
                            qRgb(250, 240, 20), qRgb(90, 40, 160),  qRgb(12, 34, 56),    qRgb(200, 100, 50)};
    // RGB888 holds three bytes per pixel in the order red, green, blue, which is the layout
    // LittleCMS reads as TYPE_RGB_8 in Direct. The image is one row of twelve pixels.
    QImage image(int(std::size(colours)), 1, QImage::Format_RGB888);
    for (int i = 0; i < image.width(); ++i)
        image.setPixel(i, 0, colours[i]);
    return image;
}

// The patches as LittleCMS turns them, from source to target, proofed through proof when given.
QImage Direct(const QImage& patches, const QByteArray& source, const QByteArray& target, int intent,
              const QByteArray& proof = QByteArray())
{
    cmsHPROFILE in = cmsOpenProfileFromMem(source.constData(), cmsUInt32Number(source.size()));
    cmsHPROFILE out = cmsOpenProfileFromMem(target.constData(), cmsUInt32Number(target.size()));
    // An empty proof array leaves this handle null, and that null then selects the plain transform
    // below and is skipped when the profiles are closed.
    cmsHPROFILE check = proof.isEmpty() ? nullptr : cmsOpenProfileFromMem(proof.constData(), cmsUInt32Number(proof.size()));
    // The proofing transform goes from source to target while imitating the proof profile.
    // LittleCMS takes the proof into account here because of cmsFLAGS_SOFTPROOFING; without that
    // flag it would return the plain source to target transform. The caller's intent applies to
    // the main conversion, and the step from proof to target is relative colorimetric.
    cmsHTRANSFORM t = check ? cmsCreateProofingTransform(in, TYPE_RGB_8, out, TYPE_RGB_8, check, cmsUInt32Number(intent),
                                                         INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_SOFTPROOFING)
                            : cmsCreateTransform(in, TYPE_RGB_8, out, TYPE_RGB_8, cmsUInt32Number(intent), 0);
    EXPECT_NE(t, nullptr);
    QImage result(patches.size(), QImage::Format_RGB888);
    // Rows are converted one by one because QImage pads its scan lines to a multiple of four
    // bytes. A 5 pixel RGB888 row, for example, takes 16 bytes and not 15, so one call over the
    // whole buffer would drift.
    for (int y = 0; y < patches.height(); ++y)
        cmsDoTransform(t, patches.constScanLine(y), result.scanLine(y), cmsUInt32Number(patches.width()));
    cmsDeleteTransform(t);
    for (cmsHPROFILE p : {in, out, check})
        if (p)
            cmsCloseProfile(p);
    return result;
}

// A painter's device context over a picture: a raster display with the monitor's profile.
struct Screen {
    // Takes just the size from the patches, not their colours. The picture starts black, so a draw
    // that does nothing leaves black pixels and not a copy of the expected ones.
    explicit Screen(const QImage& patches) : image(patches.size(), QImage::Format_RGB32)
    {
        image.fill(Qt::black);
        // The painter must be active on the image before a device context is made over it.
        painter.begin(&image);
        dc = CreatePainterDC(&painter);
    }
    ~Screen() { Finish(); }
    // Closes the drawing and hands out the picture. The context goes first because it draws
    // through the painter, and the painter ends before the image is read. Clearing dc and testing
    // isActive make a second call harmless, which matters because the destructor calls this again
    // after a test has already done so.
    QImage Finish()
    {
        if (dc)
            DeleteDC(dc);
        dc = nullptr;
        if (painter.isActive())
            painter.end();
        return image;
    }
    // Members are destroyed in reverse order, so the image must stay declared before the painter
    // that paints on it.
    QImage image;
    QPainter painter;
    HDC dc = nullptr;
};

// Draws the patches one to one and returns the finished picture. It ends the screen, so the device
// context is deleted when this returns even though the device object still exists; a test makes a
// new Screen for another drawing.
QImage Draw(RenderDevice& device, IcmSourceSpace& source, const QImage& patches, Screen& screen)
{
    ComPtr<zorImage::IBitmap4> bitmap = zitest::BitmapOf(patches);
    // The same rectangle serves as source and destination, so nothing is scaled and pixel i of the
    // result can be compared with patch i.
    const RECT r{0, 0, patches.width(), patches.height()};
    EXPECT_EQ(device.DrawImage(source, bitmap.Get(), r, r, SRCCOPY), S_OK);
    return screen.Finish();
}

// A source in the space of a profile file.
class FileSourceSpace : public IcmSourceSpace {
public:
    // The space is built once here and shared, so repeated calls on one source give the same
    // object, and it loses this owner when the source is destroyed.
    explicit FileSourceSpace(const QString& path) : m_space(ColorSpace::FromProfile(std::make_shared<ColorProfile>(path))) {}
    // The argument is ignored: the space comes from the file, whatever image is asked about, and a
    // null argument works too.
    std::shared_ptr<ColorSpace> GetColorSpace(IUnknown*) override { return m_space; }

private:
    std::shared_ptr<ColorSpace> m_space;
};

class RenderDevices : public testing::Test {
protected:
    // The globals are reset before the settings below are made, since a later reset would wipe
    // them. A test then starts with colour management on and printing directed to bitmaps with the
    // printer profile.
    void SetUp() override
    {
        testenv::ResetGlobals();
        // The values differ from the 2.2 and 0.68 used for the monitor in other tests, so printer
        // and monitor are two distinct colour spaces.
        printerPath = WriteProfile(QStringLiteral("printer"), testicc::PrinterProfile(2.6, 0.60));
        // The bytes are kept next to the path because the devices find the profile by name while
        // Direct needs it in memory.
        printer = ReadFile(printerPath);
        ColorManagement().enabled = true;
        // The target decides which profile setting is read: with PrintToBitmaps it is
        // IcmProfileBitmap, set on the next line.
        GetPrintSettings().ToScript = PrintToBitmaps;
        GetPrintSettings().IcmProfileBitmap = printerPath;
    }
    QString printerPath;
    QByteArray printer;
};

// Draws the patches for several intents and two kinds of source, and compares the pixels with a
// LittleCMS transform built from the same profile bytes and the same intent.
TEST_F(RenderDevices, APrinterDrawsSrgbPatchesAsLittleCmsTurnsThemIntoItsProfile)
{
    const QImage patches = Patches();
    const QString srgbPath = WriteProfile(QStringLiteral("srgb"), testicc::StandardRgb());
    const struct Case {
        const char* name;
        int intent;
        bool programSpace; // the program's sRGB, else a LittleCMS sRGB profile file
    } cases[] = {
        {"perceptual, the program's sRGB", 0, true},
        {"relative colorimetric, the program's sRGB", 1, true},
        {"perceptual, an sRGB profile file", 0, false},
        {"absolute colorimetric, an sRGB profile file", 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ColorManagement().intent = c.intent;
        sRgbSourceSpace program;
        FileSourceSpace file(srgbPath);
        // The cast gives both branches of the conditional the common base type; the two source
        // classes are otherwise unrelated to each other.
        IcmSourceSpace& source = c.programSpace ? static_cast<IcmSourceSpace&>(program) : file;
        // The program's space is asked for its handle with the case's intent, so the reference
        // transform starts from the very profile that belongs to that intent.
        const QByteArray sourceBytes = c.programSpace ? ColorSpace::sRGB()->GetHandle(c.intent)->profile.bytes()
                                                      : ReadFile(srgbPath);
        Screen screen(patches);
        QImage drawn;
        {
            // The inner block destroys the device and the bitmap before Finish deletes the context
            // the device was made for.
            ThePrinterDevice device(screen.dc, 1);
            ComPtr<zorImage::IBitmap4> bitmap = zitest::BitmapOf(patches);
            const RECT r{0, 0, patches.width(), patches.height()};
            EXPECT_EQ(device.DrawImage(source, bitmap.Get(), r, r, SRCCOPY), S_OK);
            EXPECT_EQ(device.cachedProfileName, printerPath) << "named once, from the current target";
        }
        drawn = screen.Finish();
        const QImage expected = Direct(patches, sourceBytes, printer, c.intent);
        EXPECT_EQ(zitest::MaxChannelDifference(drawn, expected), 0);
        // A draw that skipped the transform would return the patches themselves. Requiring some
        // channel to move by more than 8 of 255 levels shows that the exact match above is not a
        // comparison of unchanged pixels.
        EXPECT_GT(zitest::MaxChannelDifference(drawn, patches), 8) << "the printer's space is not sRGB";
    }
}

TEST_F(RenderDevices, ACompositionAndTheSmoothedDrawTakeThePrintersTransformToo)
{
    const QImage patches = Patches();
    // The fixture chooses no intent, so the reference uses 0, the perceptual intent, to match the
    // default settings.
    const QImage expected = Direct(patches, ColorSpace::sRGB()->GetHandle(0)->profile.bytes(), printer, 0);
    const RECT r{0, 0, patches.width(), patches.height()};
    const struct Case {
        const char* name;
        // The two entry points take different arguments, so the lambdas hide the difference. They
        // capture the rectangle by reference, which is fine because it outlives the loop.
        std::function<HRESULT(RenderDevice&, IcmSourceSpace&, zorImage::IBitmap*)> draw;
    } cases[] = {
        {"DrawImageEx", [&](RenderDevice& d, IcmSourceSpace& s, zorImage::IBitmap* b) { return d.DrawImageEx(s, b, r, r, SRCCOPY); }},
        {"DrawImageRect", [&](RenderDevice& d, IcmSourceSpace& s, zorImage::IBitmap* b) {
             // DrawImageRect takes an element and not a bitmap, so the bitmap is wrapped; the
             // ComPtr keeps the wrapper alive until the draw returns.
             ComPtr<zitest::TaggedElement> element = MakeCom<zitest::TaggedElement>(b);
             return d.DrawImageRect(s, element.Get(), nullptr, nullptr, nullptr, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen screen(patches);
        {
            ThePrinterDevice device(screen.dc, 1);
            sRgbSourceSpace source;
            ComPtr<zorImage::IBitmap4> bitmap = zitest::BitmapOf(patches);
            EXPECT_EQ(c.draw(device, source, bitmap.Get()), S_OK);
        }
        EXPECT_EQ(zitest::MaxChannelDifference(screen.Finish(), expected), 0);
    }
}

// Source and target come from the same profile file, so the drawing must give back the patches
// exactly, with no rounding from a trip through another space.
TEST_F(RenderDevices, ASourceInThePrintersOwnSpaceIsDrawnUnchanged)
{
    const QImage patches = Patches();
    Screen screen(patches);
    QImage drawn;
    {
        ThePrinterDevice device(screen.dc, 5);
        EXPECT_EQ(device.GetAlignment(), 5);
        FileSourceSpace source(printerPath);
        drawn = Draw(device, source, patches, screen);
        // Draw has already ended the screen, so the device is asked for its space after its
        // context was deleted. Two calls must then yield the same object.
        ASSERT_TRUE(device.DeviceSpace());
        EXPECT_EQ(device.DeviceSpace(), device.DeviceSpace()) << "read once";
    }
    EXPECT_TRUE(zitest::SamePixels(drawn, patches));
}

TEST_F(RenderDevices, WithoutColourManagementNothingIsTransformed)
{
    ColorManagement().enabled = false;
    // An empty print profile makes GetProfileName throw, as a later test shows. Draw expects S_OK
    // here, so with colour management off the missing name must not stop the drawing.
    GetPrintSettings().IcmProfileBitmap.clear();
    const QImage patches = Patches();
    Screen screen(patches);
    ThePrinterDevice device(screen.dc, 1);
    sRgbSourceSpace source;
    EXPECT_TRUE(zitest::SamePixels(Draw(device, source, patches, screen), patches));
}

// Draws the same patches twice on a screen with a monitor profile, first plain and then soft
// proofed, and compares both with LittleCMS.
TEST_F(RenderDevices, TheScreensSoftProofDiffersFromItsPlainViewAndEqualsLittleCmsProofing)
{
    const QString monitorPath = WriteProfile(QStringLiteral("monitor"), testicc::PrinterProfile(2.2, 0.68));
    const QByteArray monitor = ReadFile(monitorPath);
    SetDisplayProfile(monitorPath);
    const QImage patches = Patches();
    const QByteArray srgb = ColorSpace::sRGB()->GetHandle(0)->profile.bytes();
    QImage views[2];
    // The flag doubles as the index into views: false fills views[0] with the plain view and true
    // fills views[1] with the proofed one.
    for (bool proofing : {false, true}) {
        SCOPED_TRACE(proofing ? "proofed" : "plain");
        ColorManagement().softProofing = proofing;
        Screen screen(patches);
        {
            DisplayDevice device(screen.dc);
            ASSERT_EQ(device.Dc(), screen.dc);
            EXPECT_EQ(device.GetProfileName(), monitorPath);
            sRgbSourceSpace source;
            views[proofing] = Draw(device, source, patches, screen);
        }
        // Both views end in the monitor's space. The proofed one also passes through the printer
        // profile, which the fixture set as the current print profile; an empty array asks Direct
        // for the plain transform.
        const QImage expected = Direct(patches, srgb, monitor, 0, proofing ? printer : QByteArray());
        EXPECT_EQ(zitest::MaxChannelDifference(views[proofing], expected), 0);
    }
    EXPECT_GT(zitest::MaxChannelDifference(views[0], views[1]), 8) << "the proof shows the printer's gamut";
}

// A call's source may go right after the call: nothing the call selected still holds its space.
TEST_F(RenderDevices, EachCallTakesItsSourceSpaceBackOutOfTheDeviceContexts)
{
    SetDisplayProfile(WriteProfile(QStringLiteral("monitor"), testicc::PrinterProfile(2.2, 0.68)));
    ColorManagement().softProofing = true;
    const QString srgbPath = WriteProfile(QStringLiteral("srgb"), testicc::StandardRgb());
    const QImage patches = Patches();
    const RECT r{0, 0, patches.width(), patches.height()};
    Screen screen(patches);
    // Remembered before a device exists on this context, as the state that must be found again
    // after a draw.
    const HCOLORSPACE before = GetColorSpace(screen.dc);
    // One device serves the three calls, so something left selected by one call would still be
    // there in the next.
    DisplayDevice device(screen.dc);
    for (int call = 0; call < 3; ++call) {
        SCOPED_TRACE(call);
        // The source lives for one round of the loop and is destroyed at its end, while the device
        // stays. A handle still selected by then could outlive its owner.
        FileSourceSpace source(srgbPath);
        // This is the handle the source gives for the current intent; the checks below compare the
        // contexts against it.
        const HCOLORSPACE used = source.GetColorSpace(nullptr)->GetHandle(ColorManagement().intent)->colorSpace;
        ComPtr<zorImage::IBitmap4> bitmap = zitest::BitmapOf(patches);
        ComPtr<zitest::TaggedElement> element = MakeCom<zitest::TaggedElement>(bitmap.Get());
        const HRESULT hr = call == 0   ? device.DrawImage(source, bitmap.Get(), r, r, SRCCOPY)
                           : call == 1 ? device.DrawImageEx(source, bitmap.Get(), r, r, SRCCOPY)
                                       : device.DrawImageRect(source, element.Get(), nullptr, nullptr, nullptr, 0);
        ASSERT_EQ(hr, S_OK);
        EXPECT_EQ(GetColorSpace(screen.dc), before);
        // This must stop the test on failure, because the next line reads the colour space of that
        // context.
        ASSERT_TRUE(device.ProofDc()) << "the soft proof made its device";
        EXPECT_NE(GetColorSpace(device.ProofDc()), used);
    }
}

TEST_F(RenderDevices, AnSrgbDeviceDrawsSrgbPatchesUnchanged)
{
    const QImage patches = Patches();
    // A printer set to PDF output gives a printer context without needing a real printer.
    QPrinter paper(QPrinter::ScreenResolution);
    paper.setOutputFormat(QPrinter::PdfFormat);
    paper.setOutputFileName(testenv::NewFolder(QStringLiteral("srgbpaper")) + QStringLiteral("/out.pdf"));
    HDC printerDc = CreatePrinterDC(&paper);
    sRgbDevice onPaper(printerDc);
    EXPECT_EQ(onPaper.Dc(), printerDc) << "any device context is kept";
    EXPECT_EQ(onPaper.GetProfileName(), QString::fromUtf16(kStandardRgbProfileName));
    DeleteDC(printerDc);

    // The program's sRGB space is the standard one's primaries with a plain 2.2 gamma; the device is
    // the exact standard profile.
    const QByteArray program = ColorSpace::sRGB()->GetHandle(0)->profile.bytes();
    const QString srgbPath = WriteProfile(QStringLiteral("srgbfile"), testicc::StandardRgb());
    const struct Case {
        const char* name;
        bool programSpace;
    } cases[] = {{"the program's sRGB", true}, {"an sRGB profile file", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen screen(patches);
        sRgbDevice device(screen.dc);
        sRgbSourceSpace standard;
        FileSourceSpace file(srgbPath);
        IcmSourceSpace& source = c.programSpace ? static_cast<IcmSourceSpace&>(standard) : file;
        const QImage drawn = Draw(device, source, patches, screen);
        if (c.programSpace) {
            // The program's space and the standard profile have different curves, so the colours
            // do change, and the reference has to be a transform and not the patches.
            EXPECT_EQ(zitest::MaxChannelDifference(drawn, Direct(patches, program, testicc::StandardRgb(), 0)), 0);
        } else {
            // The curves may be rounded on the way to linear light and back, so a channel may land
            // one level off: 128 may come back as 127 or 129.
            EXPECT_LE(zitest::MaxChannelDifference(drawn, patches), 1) << "sRGB onto sRGB";
        }
    }
}

TEST_F(RenderDevices, EachDeviceKeepsOnlyTheDeviceContextsItDrawsOn)
{
    QPrinter paper(QPrinter::ScreenResolution);
    paper.setOutputFormat(QPrinter::PdfFormat);
    paper.setOutputFileName(testenv::NewFolder(QStringLiteral("paper")) + QStringLiteral("/out.pdf"));
    HDC printerDc = CreatePrinterDC(&paper);
    // The refusal by the display device depends on the context reporting itself as a printer, so
    // this is settled before the cases run.
    ASSERT_EQ(GetDeviceCaps(printerDc, TECHNOLOGY), DT_RASPRINTER);
    QImage picture(4, 4, QImage::Format_RGB32);
    QPainter painter(&picture);
    HDC screenDc = CreatePainterDC(&painter);
    // This handle is not null but its context has been deleted, which separates the case of a
    // stale handle from the case of no handle.
    HDC gone = CreateCompatibleDC(nullptr);
    DeleteDC(gone);
    const struct Case {
        const char* name;
        // The lambdas build a temporary device, ask whether it kept the context and destroy it at
        // once, so the cases do not affect one another.
        std::function<bool(HDC)> keeps;
        HDC dc;
        bool kept;
    } cases[] = {
        {"display on a printer", [](HDC dc) { return DisplayDevice(dc).Dc() != nullptr; }, printerDc, false},
        {"display on a screen", [](HDC dc) { return DisplayDevice(dc).Dc() != nullptr; }, screenDc, true},
        {"printer on a printer", [](HDC dc) { return ThePrinterDevice(dc, 1).Dc() != nullptr; }, printerDc, true},
        {"printer on a screen", [](HDC dc) { return ThePrinterDevice(dc, 1).Dc() != nullptr; }, screenDc, true},
        {"printer on a context that is gone", [](HDC dc) { return ThePrinterDevice(dc, 1).Dc() != nullptr; }, gone, false},
        {"printer without a context", [](HDC dc) { return ThePrinterDevice(dc, 1).Dc() != nullptr; }, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.keeps(c.dc), c.kept);
    }

    DisplayDevice refused(printerDc);
    EXPECT_EQ(refused.GetProfileName(), QString()) << "without a context the name is empty";
    sRgbSourceSpace source;
    ComPtr<zorImage::IBitmap4> bitmap = zitest::BitmapOf(Patches());
    // Covers the first four of the twelve patches and stays inside the one row bitmap, so the
    // failure below cannot come from a bad rectangle.
    const RECT r{0, 0, 4, 1};
    EXPECT_EQ(refused.DrawImage(source, bitmap.Get(), r, r, SRCCOPY), E_FAIL) << "draws nothing";
    ComPtr<zitest::TaggedElement> element = MakeCom<zitest::TaggedElement>(bitmap.Get());
    EXPECT_EQ(refused.DrawImageRect(source, element.Get(), nullptr, nullptr, nullptr, 0), E_FAIL);
    // The contexts are deleted while the painter and the paper they were made over still exist.
    DeleteDC(screenDc);
    DeleteDC(printerDc);
}

// Asks the devices for profile names they cannot give and checks the error code and the place
// named at the end of the message.
TEST_F(RenderDevices, MissingProfilesAndProofsOfTheWrongDeviceFailWithTheirCodes)
{
    QImage picture(4, 4, QImage::Format_RGB32);
    QPainter painter(&picture);
    SetDisplayProfile(QString());
    HDC screenDc = CreatePainterDC(&painter);
    // The fixture had set this name, so it is cleared to make both the printer's own name and the
    // screen's proof name empty.
    GetPrintSettings().IcmProfileBitmap.clear();
    DisplayDevice display(screenDc);
    ThePrinterDevice paper(screenDc, 1);
    sRgbDevice srgb(screenDc);
    // The lambdas refer to the three devices above by reference, so those must outlive the loop.
    // Codes starting with 0x8007 carry a Win32 error in their low half: 0x7E0 is 2016 and 0x7DB is
    // 2011. The screen's proof fails with the same code and place as the printer's own name.
    const struct Case {
        const char* name;
        std::function<QString()> ask;
        HRESULT error;
        const char* where;
    } cases[] = {
        {"a monitor without a profile", [&] { return display.GetProfileName(); }, HRESULT(0x800707E0), "renderdevice(238)"},
        {"an empty print profile", [&] { return paper.GetProfileName(); }, HRESULT(0x800707DB), "renderdevice(40)"},
        {"the screen's proof of an empty print profile", [&] { return display.GetProofProfileName(); },
         HRESULT(0x800707DB), "renderdevice(40)"},
        {"a printer's proof", [&] { return paper.GetProofProfileName(); }, E_UNEXPECTED, "renderdevice(190)"},
        {"an sRGB device's proof", [&] { return srgb.GetProofProfileName(); }, E_UNEXPECTED, "renderdevice(190)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.ask();
            ADD_FAILURE() << "answered";
        } catch (const CMyException& e) {
            EXPECT_EQ(e.Error(), c.error);
            // Just the end of the message is compared, so the text in front of the place may vary.
            EXPECT_TRUE(e.Message().endsWith(QLatin1String(c.where))) << e.Message().toStdString();
        }
    }
    sRgbSourceSpace source;
    // Asked directly, these two devices throw E_UNEXPECTED for a proof name. Through the transform
    // the answer must be an empty name instead, with no exception.
    for (RenderDevice* device : {static_cast<RenderDevice*>(&paper), static_cast<RenderDevice*>(&srgb)}) {
        CorvelIcmTransform transform(*device, source);
        EXPECT_EQ(transform.GetProofProfileName(), QString()) << "a device that skips proofs is not asked";
    }
    DeleteDC(screenDc);
}

TEST_F(RenderDevices, AGraphicIsDrawnInSrgbAndNotAtAllWithoutAContext)
{
    const QString svg = testenv::NewFolder(QStringLiteral("graphic")) + QStringLiteral("/red.svg");
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\">"
               "<rect width=\"4\" height=\"4\" fill=\"#ff0000\"/></svg>");
    // Closing writes the buffered text out, so LoadFile finds the complete graphic.
    file.close();
    // The engine's classes are registered before the graphic object is created by its class
    // identifier.
    ASSERT_EQ(zorImage::RegisterEngineClasses(), S_OK);
    ComPtr<zorImage::IGraphicObject> graphic = engine::Create<zorImage::IGraphicObject>(zorImage::CLSID_GraphicObject);
    ASSERT_TRUE(graphic);
    ASSERT_EQ(graphic->LoadFile(BStr(svg).Get(), 0), S_OK);
    const RECT r{0, 0, 4, 4};
    // Gives the screen its size and nothing else; its unset pixels are not read.
    QImage blank(4, 4, QImage::Format_RGB32);
    Screen screen(blank);
    {
        sRgbDevice device(screen.dc);
        EXPECT_EQ(device.DrawGraphic(graphic.Get(), r), S_OK);
    }
    const QImage drawn = screen.Finish();
    // The screen began black, so red at a pixel inside the 4 by 4 rectangle must come from the
    // graphic. The value is exact because #ff0000 is drawn as sRGB without a change.
    EXPECT_EQ(drawn.pixel(2, 2), qRgb(255, 0, 0));
    ThePrinterDevice none(nullptr, 1);
    EXPECT_EQ(none.DrawGraphic(graphic.Get(), r), E_FAIL);
}

TEST_F(RenderDevices, ThePrintProfileFollowsTheCurrentTarget)
{
    // A reference to the global settings, so changes made through it are what the devices see.
    CPrint& print = GetPrintSettings();
    // The three names differ, so picking the wrong setting for a target shows up at once. No such
    // files are made, since just the names are compared.
    print.IcmProfileQWZ = QStringLiteral("script.icc");
    print.IcmProfileBitmap = QStringLiteral("bitmap.icc");
    print.IcmProfilePDF = QStringLiteral("pdf.icc");
    print.SetPrinter(PrinterSelection());
    // An empty profile marks a target that has no profile name under these settings.
    const struct Case {
        int target;
        const char* profile;
    } cases[] = {{PrintToPrinter, ""}, {PrintToScript, "script.icc"}, {PrintToBitmaps, "bitmap.icc"},
                 {PrintToPlugin, ""}, {PrintToPdf, "pdf.icc"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        print.ToScript = c.target;
        EXPECT_EQ(print.GetIcmProfile(), QLatin1String(c.profile));
        // The device has no context and is still asked for the profile name, which comes from the
        // print settings.
        ThePrinterDevice device(nullptr, 1);
        // The first character is the terminator when the text is empty, so those targets take the
        // other branch, where the print settings return an empty name but the device throws.
        if (*c.profile) {
            EXPECT_EQ(device.GetProfileName(), QLatin1String(c.profile));
        } else {
            EXPECT_THROW(device.GetProfileName(), CMyException);
        }
    }
}

} // namespace
