// Colour-managed drawing of engine bitmaps through IcmBase, with LittleCMS as the reference.
#include "core/colorspace.h"
#include "core/myexception.h"
#include "model/icmbase.h"
#include "platform/gdi/gdi.h"
#include "tests/support/iccprofiles.h"
#include "tests/zorimage/bitmaptestutil.h"
#include "tests/zorimage/taggedelement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <lcms2.h>
#include <functional>

namespace {

using namespace zitest;
using testicc::DeltaE;
using testicc::PrinterProfile;
using testicc::Save;

// Six patches of one pixel each, a neutral grey among them, in a single row so that no row order
// or padding can affect a comparison.
QImage Patches()
{
    QImage image(6, 1, QImage::Format_RGB888);
    const QRgb colors[6] = {qRgb(200, 30, 40), qRgb(30, 180, 60), qRgb(40, 60, 210),
                            qRgb(128, 128, 128), qRgb(250, 240, 20), qRgb(90, 200, 220)};
    for (int x = 0; x < 6; ++x)
        image.setPixel(x, 0, colors[x]);
    return image;
}

// The reference result: LittleCMS called directly on the same patches. An empty proof gives a
// plain perceptual transform; otherwise the colours go through the proof profile, with relative
// colorimetric intent from there to the device.
QImage Direct(const QByteArray& source, const QByteArray& device, const QByteArray& proof)
{
    cmsHPROFILE in = cmsOpenProfileFromMem(source.constData(), cmsUInt32Number(source.size()));
    cmsHPROFILE out = cmsOpenProfileFromMem(device.constData(), cmsUInt32Number(device.size()));
    cmsHPROFILE check = proof.isEmpty() ? nullptr : cmsOpenProfileFromMem(proof.constData(), cmsUInt32Number(proof.size()));
    cmsHTRANSFORM t = check ? cmsCreateProofingTransform(in, TYPE_BGRA_8, out, TYPE_BGRA_8, check, INTENT_PERCEPTUAL,
                                                         INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_SOFTPROOFING | cmsFLAGS_COPY_ALPHA)
                            : cmsCreateTransform(in, TYPE_BGRA_8, out, TYPE_BGRA_8, INTENT_PERCEPTUAL, cmsFLAGS_COPY_ALPHA);
    // Format_RGB32 lies in memory as blue, green, red, alpha on a little-endian machine, which is
    // what TYPE_BGRA_8 expects.
    QImage image = Patches().convertToFormat(QImage::Format_RGB32);
    // The new image's pixels are not initialised, and LittleCMS writes no alpha unless asked; that
    // is why both transforms carry cmsFLAGS_COPY_ALPHA.
    QImage result(image.size(), image.format());
    // The count is in pixels, and the width is enough because the patches are one row high.
    cmsDoTransform(t, image.constBits(), result.bits(), cmsUInt32Number(image.width()));
    cmsDeleteTransform(t);
    for (cmsHPROFILE p : {in, out, check})
        if (p)
            cmsCloseProfile(p);
    return result.convertToFormat(QImage::Format_RGB888);
}

// A transform of fixed answers, as a render device with one source space gives them.
class FixedTransform : public IcmTransform {
public:
    bool IsProofOff() override { return proofOff; }
    bool IsSourceSameAsDevice(IUnknown*) override { return sameAsDevice; }
    HCOLORSPACE GetSourceHandle(IUnknown*) override
    {
        // Stands for a source that cannot be had, so that tests can follow an exception with a
        // known result code through the drawing.
        if (failSource)
            throw CMyException(E_ACCESSDENIED, "E_ACCESSDENIED", "test", __LINE__);
        return source;
    }
    QString GetDeviceProfileName() override { return device; }
    QString GetProofProfileName() override { return proof; }
    HCOLORSPACE GetProofHandle() override { return proofHandle; }

    bool proofOff = true;
    bool sameAsDevice = false;
    bool failSource = false;
    HCOLORSPACE source = nullptr;
    QString device;
    QString proof;
    HCOLORSPACE proofHandle = nullptr;
};

// Gives each test a memory device context with a 6 by 1 bitmap selected in it, three printer
// profiles on disk and the patches as an engine bitmap. A test sets the fields of transform,
// draws, and compares the pixels that arrive in dib.
class IcmBaseTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        printer = Write("printer.icc", PrinterProfile(1.8, 0.68));
        proofA = Write("proofA.icc", PrinterProfile(2.6, 0.60));
        proofB = Write("proofB.icc", PrinterProfile(1.2, 0.70));
        dc = CreateCompatibleDC(nullptr);
        BITMAPINFO info{};
        // 24 bits a pixel and no compression, so that drawn colours are stored without loss and
        // can be compared exactly.
        info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 6, 1, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
        dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
        // The bitmap selected before is kept, as TearDown has to put it back.
        previous = SelectObject(dc, dib);
        srgb = ColorSpace::sRGB();
        // The handle belongs to srgb, which is a member so that it stays alive while the transform
        // hands the handle out.
        transform.source = srgb->GetHandle(0)->colorSpace;
        bitmap = BitmapOf(Patches());
    }
    void TearDown() override
    {
        // The old bitmap goes back first: GDI does not delete a bitmap that is still selected into
        // a device context.
        SelectObject(dc, previous);
        DeleteDC(dc);
        DeleteObject(dib);
    }
    // Opening for writing empties an existing file, so a second call with the same name replaces
    // the profile under an unchanged path. The file is closed on return, before a path is used.
    QString Write(const char* name, const QByteArray& bytes)
    {
        const QString path = folder.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Converted to the format of Patches() and Direct(), since QImage's == also compares formats.
    QImage Drawn() { return ImageOfBitmap(dib).convertToFormat(QImage::Format_RGB888); }
    // Source and destination are the same rectangle, so no scaling mixes neighbouring patches.
    HRESULT Draw(IcmBase& icm)
    {
        const RECT r{0, 0, 6, 1};
        return icm.DrawBitmapAlt(transform, bitmap.Get(), r, r, SRCCOPY);
    }
    QByteArray SourceBytes() { return srgb->GetHandle(0)->profile.bytes(); }
    // Runs a check in a process of its own, as the neutral profile is made once per process,
    // with the temporary files in this test's own folder (the parent names it, the child
    // inherits the name); the check's result is the child's exit code, 0 for success. Afterwards
    // no neutral profile is left in the folder: it goes at program exit.
    void InFreshProcess(const std::function<int(const QString& temp)>& check)
    {
        // In the threadsafe style the child starts the program again and runs SetUp anew, with
        // another temporary folder. Finding the variable already set, it skips this block and uses
        // the folder its parent made.
        if (qEnvironmentVariableIsEmpty("ORVANTA_NEUTRAL_TEST_TMP")) {
            const QString made = folder.filePath(QStringLiteral("temp"));
            ASSERT_TRUE(QDir().mkpath(made));
            qputenv("ORVANTA_NEUTRAL_TEST_TMP", QFile::encodeName(made));
        }
        const QString temp = QFile::decodeName(qgetenv("ORVANTA_NEUTRAL_TEST_TMP"));
        auto run = [&] {
            qputenv("TMPDIR", QFile::encodeName(temp));
            // 100 stands apart from the small codes of the checks and means the process was not
            // fresh, so a failure shows which of the two went wrong.
            return IcmBase::HasNeutralProfile() ? 100 : check(temp);
        };
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // The check has returned and its IcmBase is gone before std::exit runs; the exit is a
        // normal one, so that clean-up registered for program end still takes place.
        EXPECT_EXIT(std::exit(run()), testing::ExitedWithCode(0), "");
        // Cleared in the parent, or the next test would take this test's folder for its own after
        // it has been removed.
        qunsetenv("ORVANTA_NEUTRAL_TEST_TMP");
        // Looked at from the parent, since the file may go as late as the child's exit.
        EXPECT_TRUE(QDir(temp).entryList({QStringLiteral("ICM*")}, QDir::Files).isEmpty()) << "deleted at exit";
    }
    // Whether the neutral profile exists as a file of the folder with its prefix.
    static bool NeutralIn(const QString& temp)
    {
        // Asked first, as the path means something only once the profile has been made.
        if (!IcmBase::HasNeutralProfile())
            return false;
        const QFileInfo neutral(IcmBase::NeutralProfilePath());
        return neutral.exists() && neutral.absolutePath() == QFileInfo(temp).absoluteFilePath()
            && neutral.fileName().startsWith(QStringLiteral("ICM"));
    }

    // Declared first and so destroyed last: the folder with the profiles is removed after the
    // members below have gone.
    QTemporaryDir folder;
    QString printer, proofA, proofB;
    HDC dc = nullptr;
    HBITMAP dib = nullptr;
    HGDIOBJ previous = nullptr;
    std::shared_ptr<ColorSpace> srgb;
    FixedTransform transform;
    ComPtr<IBitmap4> bitmap;
};

// With no device context the four entry points must report E_FAIL as their result, whatever the
// proofing and colour settings ask for.
TEST_F(IcmBaseTest, WithoutADeviceEveryDrawingFails)
{
    IcmBase icm(nullptr, IcmBase::Proofing::On, IcmBase::ColorManagement::On);
    const RECT r{0, 0, 1, 1};
    EXPECT_EQ(icm.DrawBitmap(transform, bitmap.Get(), r, r, SRCCOPY), E_FAIL);
    EXPECT_EQ(icm.DrawBitmapAlt(transform, bitmap.Get(), r, r, SRCCOPY), E_FAIL);
    EXPECT_EQ(icm.DrawObject(transform, nullptr, r), E_FAIL);
    EXPECT_EQ(icm.DrawImage(transform, nullptr, nullptr, nullptr, nullptr, 0), E_FAIL);
}

TEST_F(IcmBaseTest, StandardSourceOnAStandardDeviceStaysClose)
{
    transform.device = QString::fromUtf16(kStandardRgbProfileName);
    IcmBase icm(dc, IcmBase::Proofing::Off, IcmBase::ColorManagement::On);
    ASSERT_EQ(Draw(icm), S_OK);
    // The program's standard sRGB is the table's pure 2.2 gamma, the device's profile has the
    // sRGB tone curve: the two part by up to about three delta E in the mid tones.
    const QImage drawn = Drawn(), patches = Patches();
    for (int x = 0; x < patches.width(); ++x) {
        SCOPED_TRACE(x);
        // A tolerance instead of equality, because the two tone curves differ; 3.5 leaves a little
        // room above the expected three.
        EXPECT_LT(DeltaE(drawn.pixel(x, 0), patches.pixel(x, 0)), 3.5);
    }
}

TEST_F(IcmBaseTest, PrinterProfileChangesThePatchesAsLittleCmsDoes)
{
    transform.device = printer;
    IcmBase icm(dc, IcmBase::Proofing::Off, IcmBase::ColorManagement::On);
    ASSERT_EQ(Draw(icm), S_OK);
    // The expected pixels come from a profile built again with the numbers used for printer.icc,
    // and they must match exactly, with no tolerance.
    EXPECT_EQ(Drawn(), Direct(SourceBytes(), PrinterProfile(1.8, 0.68), QByteArray()));
}

TEST_F(IcmBaseTest, SoftProofChangesTheResult)
{
    transform.device = printer;
    transform.proofOff = false;
    transform.proof = proofA;
    IcmBase icm(dc, IcmBase::Proofing::On, IcmBase::ColorManagement::On);
    ASSERT_EQ(Draw(icm), S_OK);
    const QImage proofed = Drawn();
    // Shows first that proofing had an effect; without it the next line could not tell a working
    // proof from a reference that ignores its proof profile too.
    EXPECT_NE(proofed, Direct(SourceBytes(), PrinterProfile(1.8, 0.68), QByteArray()));
    EXPECT_EQ(proofed, Direct(SourceBytes(), PrinterProfile(1.8, 0.68), PrinterProfile(2.6, 0.60)));
    // A second proof profile finds the proof device keeping the first.
    transform.proof = proofB;
    ASSERT_EQ(Draw(icm), S_OK);
    // The same IcmBase draws again, and the pixels must be those of proofA although the transform
    // now names proofB: a new proof profile takes effect with a new IcmBase.
    EXPECT_EQ(Drawn(), proofed);
}

TEST_F(IcmBaseTest, SourceLikeTheDeviceDrawsWithIcmOff)
{
    transform.device = printer;
    transform.sameAsDevice = true;
    IcmBase icm(dc, IcmBase::Proofing::Off, IcmBase::ColorManagement::On);
    ASSERT_EQ(Draw(icm), S_OK);
    // The device still names the printer's profile, so unchanged patches show that the
    // sameAsDevice answer alone kept the conversion away.
    EXPECT_EQ(Drawn(), Patches());
    // ICM_QUERY returns the current mode without changing it.
    EXPECT_EQ(SetICMMode(dc, ICM_QUERY), ICM_OFF);
}

TEST_F(IcmBaseTest, WithoutColourManagementIcmIsOffAndTheModeComesBack)
{
    // The context starts with colour management on and a printer profile set, so a drawing that
    // left the mode alone would change the patches.
    ASSERT_TRUE(SetICMProfileW(dc, reinterpret_cast<const WCHAR*>(printer.utf16())));
    ASSERT_EQ(SetICMMode(dc, ICM_ON), 1);
    {
        IcmBase icm(dc, IcmBase::Proofing::Off, IcmBase::ColorManagement::Off);
        ASSERT_EQ(Draw(icm), S_OK);
        EXPECT_EQ(Drawn(), Patches());
    }
    // Asked after the inner block, because the mode comes back in the destructor of IcmBase.
    EXPECT_EQ(SetICMMode(dc, ICM_QUERY), ICM_ON);
}

TEST_F(IcmBaseTest, DestructionRestoresTheProfileAndColourSpace)
{
    HCOLORSPACE before = GetColorSpace(dc);
    transform.device = printer;
    {
        IcmBase icm(dc, IcmBase::Proofing::Off, IcmBase::ColorManagement::On);
        ASSERT_EQ(Draw(icm), S_OK);
        // Checked while the IcmBase lives: the source's colour space stays on the context between
        // drawings, which gives the destructor something to undo.
        EXPECT_EQ(GetColorSpace(dc), transform.source);
    }
    EXPECT_EQ(GetColorSpace(dc), before);
    EXPECT_EQ(SetICMMode(dc, ICM_QUERY), ICM_OFF);
    std::vector<WCHAR> name(512);
    // The size goes in as the room in the buffer, counted in characters.
    DWORD size = DWORD(name.size());
    ASSERT_TRUE(GetICMProfileW(dc, &size, name.data()));
    EXPECT_EQ(QString::fromUtf16(name.data()), QString::fromUtf16(kStandardRgbProfileName));
}

TEST_F(IcmBaseTest, AProfileNameLongerThanAPathBufferIsKeptWhole)
{
    QString folderPath = folder.path();
    // Each turn adds 39 characters as a folder of its own, so the path passes the usual 260 while
    // no single name gets near a file system's limit.
    while (folderPath.size() < 300)
        folderPath += QStringLiteral("/a-rather-long-folder-name-for-profiles");
    ASSERT_TRUE(QDir().mkpath(folderPath));
    const QString longName = folderPath + QStringLiteral("/printer.icc");
    QFile::copy(printer, longName);
    // Set before the IcmBase is made, so that this is the name it has to save.
    ASSERT_TRUE(SetICMProfileW(dc, reinterpret_cast<const WCHAR*>(longName.utf16())));
    QString read;
    ASSERT_TRUE(ReadICMProfileName(dc, &read));
    EXPECT_EQ(read, longName);
    transform.device = printer;
    {
        IcmBase icm(dc, IcmBase::Proofing::Off, IcmBase::ColorManagement::On);
        ASSERT_EQ(Draw(icm), S_OK);
        // Puts another name on the context, so the long one can be read afterwards only if it was
        // restored.
        ASSERT_TRUE(SetICMProfileW(dc, reinterpret_cast<const WCHAR*>(printer.utf16())));
    }
    ASSERT_TRUE(ReadICMProfileName(dc, &read));
    EXPECT_EQ(read, longName) << "the saved name comes back whole";
}

TEST_F(IcmBaseTest, ADisplayWithoutAMonitorProfileIsRestoredToStandardRgb)
{
    HDC display = CreateICW(u"DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_TRUE(display);
    {
        // Nothing is drawn in this block; the destructor has to restore the profile even so.
        IcmBase icm(display, IcmBase::Proofing::Off, IcmBase::ColorManagement::On);
        // What a drawing does: the destination's profile on the device context.
        ASSERT_TRUE(SetICMProfileW(display, reinterpret_cast<const WCHAR*>(printer.utf16())));
    }
    std::vector<WCHAR> name(512);
    DWORD size = DWORD(name.size());
    ASSERT_TRUE(GetICMProfileW(display, &size, name.data()));
    EXPECT_EQ(QString::fromUtf16(name.data()), QString::fromUtf16(kStandardRgbProfileName));
    DeleteDC(display);
}

TEST_F(IcmBaseTest, FailedSwitchOnMakesTheNeutralProfile)
{
    // The check answers with a number for the step that failed, as the exit code is what the
    // parent gets to see.
    InFreshProcess([&](const QString& temp) {
        cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.2);
        transform.device = Write("grey.icc", Save(cmsCreateGrayProfile(cmsD50_xyY(), curve)));
        // Freed after the profile has been built from it and saved.
        cmsFreeToneCurve(curve);
        IcmBase icm(dc, IcmBase::Proofing::Off, IcmBase::ColorManagement::On);
        // A grey device cannot take the colours, before or after the neutral profile.
        if (Draw(icm) != E_FAIL)
            return 1;
        if (!NeutralIn(temp))
            return 2;
        const QString neutral = IcmBase::NeutralProfilePath();
        // A second failure must find the profile of the first: a changed path would mean another
        // temporary file for each failed drawing.
        if (Draw(icm) != E_FAIL || IcmBase::NeutralProfilePath() != neutral)
            return 3; // made once
        return 0;
    });
}

TEST_F(IcmBaseTest, SwitchOnThatFailsOnceRecoversThroughTheNeutralProfile)
{
    InFreshProcess([&](const QString& temp) {
        // An earlier drawing left the device context on a grey device's profile; the file has
        // since been replaced by the printer's under the same name.
        cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.2);
        transform.device = Write("device.icc", Save(cmsCreateGrayProfile(cmsD50_xyY(), curve)));
        cmsFreeToneCurve(curve);
        // Set directly, without IcmBase, so the context takes up the grey profile while the file
        // still holds it.
        if (!SetICMProfileW(dc, reinterpret_cast<const WCHAR*>(transform.device.utf16())))
            return 1;
        Write("device.icc", PrinterProfile(1.8, 0.68));
        {
            IcmBase icm(dc, IcmBase::Proofing::Off, IcmBase::ColorManagement::On);
            if (Draw(icm) != S_OK)
                return 2;
        }
        // Success alone is not enough: the colours must be those of the printer profile now in the
        // file, not of the neutral one used on the way.
        if (Drawn() != Direct(SourceBytes(), PrinterProfile(1.8, 0.68), QByteArray()))
            return 3;
        // Proves the way taken: had the first switch succeeded, the picture would be right but no
        // neutral profile would exist.
        return NeutralIn(temp) ? 0 : 4;
    });
}

TEST_F(IcmBaseTest, ExceptionsInTheEngineCallbackComeBackAsTheirResult)
{
    transform.failSource = true;
    IcmBase icm(dc, IcmBase::Proofing::Off, IcmBase::ColorManagement::On);
    // Called directly, with no drawing under way, so it has to refuse before it asks for a source.
    EXPECT_EQ(icm.RenderIcm(dc, bitmap.Get()), E_UNEXPECTED) << "outside a drawing there is no transform";
    ComPtr<TaggedElement> element = MakeCom<TaggedElement>(bitmap.Get());
    HRESULT hr = S_OK;
    // The element calls back into IcmBase while it draws, and the exception has to be turned into
    // a result there instead of passing through the engine's COM calls.
    EXPECT_NO_THROW(hr = icm.DrawImage(transform, element.Get(), nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(hr, E_ACCESSDENIED);
    // A drawing outside the callback lets the exception through to its caller.
    EXPECT_THROW(Draw(icm), CMyException);
}

// Reaches the colours through an element's callback instead of a bitmap drawn directly; the pixels
// must equal those the direct way gives for the same printer.
TEST_F(IcmBaseTest, ItemsAskTheCallbackForTheirTransform)
{
    transform.device = printer;
    IcmBase icm(dc, IcmBase::Proofing::Off, IcmBase::ColorManagement::On);
    ComPtr<TaggedElement> element = MakeCom<TaggedElement>(bitmap.Get());
    ASSERT_EQ(icm.DrawImage(transform, element.Get(), nullptr, nullptr, nullptr, 0), S_OK);
    EXPECT_EQ(Drawn(), Direct(SourceBytes(), PrinterProfile(1.8, 0.68), QByteArray()));
}

} // namespace
