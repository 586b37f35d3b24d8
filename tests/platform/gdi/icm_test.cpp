// Colour-managed drawing on a device context, with LittleCMS itself as the reference.
#include "tests/platform/gdi/dibtestutil.h"
#include "tests/support/iccprofiles.h"

#include "platform/system/lasterror.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <lcms2.h>
#include <sys/stat.h>

namespace {

using testicc::DeltaE;
using testicc::PrinterProfile;
using testicc::Save;
using testicc::StandardRgb;

// Colour patches in the order red, green, blue, one pixel each.
QImage Patches()
{
    // The format matches TYPE_RGB_8 of LittleCMS, three bytes in the order red, green, blue, so
    // Direct can hand over the rows as they are. Both rows are the same; the tests refer to a
    // patch by its column.
    QImage image(8, 2, QImage::Format_RGB888);
    const QRgb colors[8] = {qRgb(200, 30, 40), qRgb(30, 180, 60), qRgb(40, 60, 210), qRgb(128, 128, 128),
                            qRgb(250, 240, 20), qRgb(10, 10, 10), qRgb(90, 200, 220), qRgb(255, 255, 255)};
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 2; ++y)
            image.setPixel(x, y, colors[x]);
    return image;
}

// What a direct transform makes of the patches.
QImage Direct(const QByteArray& source, const QByteArray& device, const QByteArray& proof, int intent)
{
    cmsHPROFILE in = cmsOpenProfileFromMem(source.constData(), cmsUInt32Number(source.size()));
    cmsHPROFILE out = cmsOpenProfileFromMem(device.constData(), cmsUInt32Number(device.size()));
    // An empty proof array means no proofing, and the plain transform below is used.
    cmsHPROFILE check = proof.isEmpty() ? nullptr : cmsOpenProfileFromMem(proof.constData(), cmsUInt32Number(proof.size()));
    // The caller's intent governs the way to the device, while the step through the proof profile
    // is relative colorimetric. Without the soft-proofing flag LittleCMS would ignore the proof
    // profile.
    cmsHTRANSFORM t = check ? cmsCreateProofingTransform(in, TYPE_RGB_8, out, TYPE_RGB_8, check, cmsUInt32Number(intent),
                                                         INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_SOFTPROOFING)
                            : cmsCreateTransform(in, TYPE_RGB_8, out, TYPE_RGB_8, cmsUInt32Number(intent), 0);
    QImage image = Patches();
    QImage result(image.size(), image.format());
    // Goes row by row, since QImage may pad its rows; the count passed is in pixels, not bytes.
    for (int y = 0; y < image.height(); ++y)
        cmsDoTransform(t, image.constScanLine(y), result.scanLine(y), cmsUInt32Number(image.width()));
    cmsDeleteTransform(t);
    for (cmsHPROFILE p : {in, out, check})
        if (p)
            cmsCloseProfile(p);
    return result;
}

// Gives each test a folder of its own with two printer profiles, which SetProfile needs as files.
// Draw sends the patches through the context, and Direct supplies the same result straight from
// LittleCMS for comparison.
class GdiColor : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // The tests build these profiles again with the same numbers when they call Direct. A
        // change here has to be made there too, or the reference no longer matches the file.
        printerPath = Write("printer.icc", PrinterProfile(1.8, 0.68));
        proofPath = Write("proof.icc", PrinterProfile(2.6, 0.60));
    }
    QString Write(const char* name, const QByteArray& bytes)
    {
        const QString path = folder.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // The file is closed when it goes out of scope at the return, so its bytes are on disk
        // before a caller uses the path.
        return path;
    }
    // Draws the patches at 1:1 and returns the device's pixels under them.
    QImage Draw(TestDib& dib)
    {
        const QImage patches = Patches();
        const RECT r{0, 0, patches.width(), patches.height()};
        EXPECT_TRUE(StretchImage(dib.dc(), r, patches, r, false));
        // Converted to the format of Patches and Direct so that whole images can be compared. The
        // bitmap has to be at least 8 x 2 pixels to hold all the patches.
        return dib.image().copy(0, 0, patches.width(), patches.height()).convertToFormat(QImage::Format_RGB888);
    }
    static bool SetProfile(HDC dc, const QString& path) { return SetICMProfileW(dc, reinterpret_cast<const WCHAR*>(path.utf16())); }

    QTemporaryDir folder;
    QString printerPath;
    QString proofPath;
};

TEST_F(GdiColor, StandardSourceOnAStandardDeviceKeepsThePatches)
{
    TestDib dib(16, 4);
    ASSERT_EQ(SetICMMode(dib.dc(), ICM_ON), 1);
    const QImage drawn = Draw(dib);
    const QImage patches = Patches();
    for (int x = 0; x < patches.width(); ++x) {
        SCOPED_TRACE(x);
        // A small colour difference is allowed, as going through a transform may round a channel
        // even when both ends are standard.
        EXPECT_LT(DeltaE(drawn.pixel(x, 0), patches.pixel(x, 0)), 1.0);
    }
}

TEST_F(GdiColor, PrinterProfileChangesThePatchesAsLittleCmsDoes)
{
    TestDib dib(16, 4);
    ASSERT_TRUE(SetProfile(dib.dc(), printerPath));
    ASSERT_EQ(SetICMMode(dib.dc(), ICM_ON), 1);
    const QImage drawn = Draw(dib);
    const QImage expected = Direct(StandardRgb(), PrinterProfile(1.8, 0.68), QByteArray(), INTENT_PERCEPTUAL);
    // Exact equality is asked for, which holds only if the context uses the same profiles, intent
    // and precision as Direct. The check after it rules out that both sides merely left the
    // patches unchanged.
    EXPECT_EQ(drawn, expected);
    EXPECT_NE(drawn, Patches());
}

TEST_F(GdiColor, SoftProofChangesTheResultAsLittleCmsDoes)
{
    TestDib dib(16, 4);
    // One pixel is enough: this context only lends its profile as the proof target and is never
    // drawn on.
    TestDib proof(1, 1);
    ASSERT_TRUE(SetProfile(dib.dc(), printerPath));
    ASSERT_TRUE(SetProfile(proof.dc(), proofPath));
    ASSERT_EQ(SetICMMode(dib.dc(), ICM_ON), 1);
    const QImage plain = Draw(dib);
    ASSERT_TRUE(ColorMatchToTarget(dib.dc(), proof.dc(), CS_ENABLE));
    const QImage proofed = Draw(dib);
    EXPECT_NE(proofed, plain);
    EXPECT_EQ(proofed, Direct(StandardRgb(), PrinterProfile(1.8, 0.68), PrinterProfile(2.6, 0.60), INTENT_PERCEPTUAL));
    ASSERT_TRUE(ColorMatchToTarget(dib.dc(), proof.dc(), CS_DISABLE));
    // After CS_DISABLE the result must equal the first drawing again, so proofing leaves nothing
    // behind in the context.
    EXPECT_EQ(Draw(dib), plain);
}

TEST_F(GdiColor, IcmOffDrawsThePatchesAsTheyAre)
{
    TestDib dib(16, 4);
    ASSERT_TRUE(SetProfile(dib.dc(), printerPath));
    // Setting a profile does not switch colour management on; a new context starts with it off.
    EXPECT_EQ(SetICMMode(dib.dc(), ICM_QUERY), ICM_OFF);
    EXPECT_EQ(Draw(dib), Patches());
}

TEST_F(GdiColor, BrushColoursGoThroughTheTransform)
{
    TestDib dib(4, 4);
    ASSERT_TRUE(SetProfile(dib.dc(), printerPath));
    ASSERT_EQ(SetICMMode(dib.dc(), ICM_ON), 1);
    // The colour of the first patch, so pixel (0, 0) of the direct transform is the reference for
    // the brush.
    HBRUSH brush = CreateSolidBrush(RGB(200, 30, 40));
    RECT r{0, 0, 4, 4};
    FillRect(dib.dc(), &r, brush);
    DeleteObject(brush);
    const QImage expected = Direct(StandardRgb(), PrinterProfile(1.8, 0.68), QByteArray(), INTENT_PERCEPTUAL);
    EXPECT_EQ(dib.image().pixel(1, 1) | 0xFF000000u, expected.pixel(0, 0));
}

TEST_F(GdiColor, SourceColourSpaceAndIntentChooseTheTransform)
{
    TestDib dib(16, 4);
    ASSERT_TRUE(SetProfile(dib.dc(), printerPath));
    ASSERT_EQ(SetICMMode(dib.dc(), ICM_ON), 1);
    // The cache is shared beyond this test, so it is emptied first; otherwise the counts below
    // would include transforms from earlier drawing.
    ClearColorTransformCache();
    Draw(dib);
    Draw(dib);
    EXPECT_EQ(ColorTransformCacheSize(), 1u) << "the second drawing reuses the transform";
    HCOLORSPACE relative = CreateColorSpaceFromProfile(StandardRgb(), INTENT_RELATIVE_COLORIMETRIC);
    HCOLORSPACE previous = SetColorSpace(dib.dc(), relative);
    EXPECT_EQ(GetColorSpace(dib.dc()), relative);
    Draw(dib);
    // Only the intent has changed from the default, and that alone calls for a second transform.
    EXPECT_EQ(ColorTransformCacheSize(), 2u);
    // A calibrated space of linear light makes mid grey brighter on a standard device.
    LOGCOLORSPACEW linear{};
    linear.lcsSignature = LCS_SIGNATURE;
    linear.lcsVersion = 0x400;
    linear.lcsSize = sizeof(linear);
    linear.lcsCSType = LCS_CALIBRATED_RGB;
    linear.lcsIntent = LCS_GM_IMAGES;
    const double colorants[9] = {0.4361, 0.2225, 0.0139, 0.3851, 0.7169, 0.0971, 0.1431, 0.0606, 0.7141};
    // Walks through nine consecutive LONG values: X, Y and Z of red, then of green, then of blue.
    // The colorants above have to stay in that order.
    LONG* endpoints = &linear.lcsEndpoints.ciexyzRed.ciexyzX;
    // The end points are fixed-point numbers with 30 fraction bits, so 1.0 is 1 << 30.
    for (int i = 0; i < 9; ++i)
        endpoints[i] = LONG(colorants[i] * (1 << 30));
    // The gammas are fixed-point numbers with 16 fraction bits, so 0x10000 is 1.0, linear light.
    linear.lcsGammaRed = linear.lcsGammaGreen = linear.lcsGammaBlue = 0x10000;
    HCOLORSPACE space = CreateColorSpaceW(&linear);
    ASSERT_NE(space, nullptr);
    TestDib standard(16, 4);
    SetColorSpace(standard.dc(), space);
    ASSERT_EQ(SetICMMode(standard.dc(), ICM_ON), 1);
    // Column 3 is the grey of 128. Read as linear light it is about half the full intensity, which
    // the standard curve encodes as roughly 188, well above the limit.
    EXPECT_GT(qRed(Draw(standard).pixel(3, 0)), 170);
    // Both contexts get the earlier colour space back before the two new ones are deleted, so
    // neither is deleted while in use.
    SetColorSpace(standard.dc(), previous);
    SetColorSpace(dib.dc(), previous);
    EXPECT_TRUE(DeleteColorSpace(space));
    EXPECT_TRUE(DeleteColorSpace(relative));
}

TEST_F(GdiColor, ProfileNamesAndFailures)
{
    TestDib dib(4, 4);
    DWORD size = 0;
    // Asking without a buffer fails but stores the needed length in size, which then serves to
    // allocate the name.
    EXPECT_FALSE(GetICMProfileW(dib.dc(), &size, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    std::vector<WCHAR> name(size);
    ASSERT_TRUE(GetICMProfileW(dib.dc(), &size, name.data()));
    EXPECT_EQ(QString::fromUtf16(name.data()), QStringLiteral("sRGB Color Space Profile.icm"));

    const QString missing = folder.filePath(QStringLiteral("missing.icc"));
    EXPECT_FALSE(SetProfile(dib.dc(), missing));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    const QString junk = Write("junk.icc", QByteArray("not a profile"));
    EXPECT_FALSE(SetProfile(dib.dc(), junk));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PROFILE);
    // A named pipe (nothing writes to it) and an endless device are refused without reading.
    const QString pipe = folder.filePath(QStringLiteral("pipe.icc"));
    // Opening a pipe for reading normally waits for a writer, so code that simply opened the file
    // would hang here rather than fail.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    for (const QString& special : {pipe, QStringLiteral("/dev/zero")}) {
        SCOPED_TRACE(special.toStdString());
        EXPECT_FALSE(SetProfile(dib.dc(), special));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PROFILE);
    }

    // A grey profile cannot take RGB pixels: switching on fails and leaves ICM off.
    cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.2);
    const QString grey = Write("grey.icc", Save(cmsCreateGrayProfile(cmsD50_xyY(), curve)));
    cmsFreeToneCurve(curve);
    // The profile itself is accepted, since it is a valid file. Whether it can serve the context's
    // pixels is decided only when colour management is switched on.
    ASSERT_TRUE(SetProfile(dib.dc(), grey));
    EXPECT_EQ(SetICMMode(dib.dc(), ICM_ON), 0);
    EXPECT_EQ(SetICMMode(dib.dc(), ICM_QUERY), ICM_OFF);
}

// A printer's CMYK profile switches on (a proof target), and a device proofed through it shows
// the press's smaller gamut.
TEST_F(GdiColor, CmykPrinterProfileServesAsProofTarget)
{
    const QString press = QStringLiteral("/usr/share/color/icc/ghostscript/default_cmyk.icc");
    if (!QFile::exists(press))
        GTEST_SKIP() << "no ghostscript colour profiles installed";
    TestDib dib(8, 2);
    // A memory context with no bitmap of its own selected, which is what lets it switch on with a
    // CMYK profile.
    HDC proof = CreateCompatibleDC(dib.dc());
    ASSERT_TRUE(SetProfile(proof, press));
    EXPECT_EQ(SetICMMode(proof, ICM_ON), 1);
    ASSERT_EQ(SetICMMode(dib.dc(), ICM_ON), 1);
    const QImage plain = Draw(dib);
    ASSERT_TRUE(ColorMatchToTarget(dib.dc(), proof, CS_ENABLE));
    const QImage proofed = Draw(dib);
    // The saturated blue patch lies outside what the press prints.
    EXPECT_GT(DeltaE(proofed.pixel(2, 0), plain.pixel(2, 0)), 3.0);
    // The proof is detached from the drawing context before the context that supplied it is
    // deleted.
    ColorMatchToTarget(dib.dc(), proof, CS_DELETE_TRANSFORM);
    DeleteDC(proof);
}

// A printer profile of another colour space than RGB switches on only where nothing is drawn,
// as a proof target; a context that draws RGB pixels still refuses it.
TEST_F(GdiColor, NonRgbPrinterProfileSwitchesOnOnlyWithoutASurface)
{
    cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.2);
    cmsHPROFILE p = cmsCreateGrayProfile(cmsD50_xyY(), curve);
    cmsFreeToneCurve(curve);
    // LittleCMS creates a grey profile as a display profile. The class has to be changed before
    // saving, or the file would not describe a printer.
    cmsSetDeviceClass(p, cmsSigOutputClass);
    const QString greyPrinter = Write("greyprinter.icc", Save(p));
    TestDib dib(4, 4);
    ASSERT_TRUE(SetProfile(dib.dc(), greyPrinter));
    EXPECT_EQ(SetICMMode(dib.dc(), ICM_ON), 0);
    EXPECT_EQ(SetICMMode(dib.dc(), ICM_QUERY), ICM_OFF);
    HDC proof = CreateCompatibleDC(dib.dc());
    ASSERT_TRUE(SetProfile(proof, greyPrinter));
    EXPECT_EQ(SetICMMode(proof, ICM_ON), 1);
    DeleteDC(proof);
}

TEST_F(GdiColor, DisplayContextStartsWithTheMonitorProfile)
{
    // The display profile is shared by the whole process, so the test clears it both before it
    // starts and at the end.
    SetDisplayProfile(QString());
    HDC display = CreateICW(u"DISPLAY", nullptr, nullptr, nullptr);
    // Room for one character is enough for an empty name, which is just its terminating zero.
    DWORD size = 1;
    WCHAR empty[1];
    EXPECT_TRUE(GetICMProfileW(display, &size, empty)) << "no monitor profile: an empty name";
    EXPECT_EQ(size, 1u);
    DeleteDC(display);
    SetDisplayProfile(printerPath);
    // The context is created anew after the profile is set, as it is the start of a context that
    // is tested here.
    display = CreateICW(u"DISPLAY", nullptr, nullptr, nullptr);
    std::vector<WCHAR> name(512);
    size = DWORD(name.size());
    ASSERT_TRUE(GetICMProfileW(display, &size, name.data()));
    EXPECT_EQ(QString::fromUtf16(name.data()), printerPath);
    DeleteDC(display);
    SetDisplayProfile(QString());
}

} // namespace
