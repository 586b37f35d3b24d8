// Colour spaces and profiles against profiles that LittleCMS writes in the test.
#include "core/colordirectory.h"
#include "core/colorprofile.h"
#include "core/colorspace.h"
#include "core/iccread.h"
#include "core/icctransform.h"
#include "core/myexception.h"
#include "platform/registry/profile.h"
#include "tests/support/iccprofiles.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <gtest/gtest.h>
#include <lcms2.h>

namespace {

using testicc::Save;

// An RGB display profile of the given ICC version; redX moves the red primary.
QByteArray MakeRgbProfile(double version, const char* description, double redX = 0.64)
{
    // White and primaries are given as xyY. The defaults are those of sRGB with its D65 white, so
    // a profile differs from sRGB in colour only by its plain 2.2 gamma unless redX is changed.
    const cmsCIExyY white = {0.3127, 0.329, 1.0};
    const cmsCIExyYTRIPLE primaries = {{redX, 0.33, 1.0}, {0.3, 0.6, 1.0}, {0.15, 0.06, 1.0}};
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
    // One curve serves all three channels and is therefore freed once. LittleCMS keeps copies in
    // the profile, so it can go right after the call.
    cmsToneCurve* curves[3] = {gamma, gamma, gamma};
    cmsHPROFILE h = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(gamma);
    // The version has to be set before the description is written, because LittleCMS picks the
    // tag's type at that moment: a text description below version 4, a multi-localized one from 4
    // on.
    cmsSetProfileVersion(h, version);
    cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(mlu, "en", "US", description);
    cmsWriteTag(h, cmsSigProfileDescriptionTag, mlu);
    cmsMLUfree(mlu);
    return Save(h);
}

class BytesReader : public ColorProfile::ProfileReader {
public:
    explicit BytesReader(const QByteArray& b) : bytes(b) {}
    // An array of 250 bytes goes out as 100, 100 and 50. An empty one causes no write at all.
    void stream(ColorProfile::ProfileStream& out) override
    {
        // In pieces, as a job's stream hands them over.
        for (int at = 0; at < bytes.size(); at += 100)
            out.write(bytes.constData() + at, std::size_t(std::min(100, bytes.size() - at)));
    }
    QByteArray bytes;
};

std::shared_ptr<ColorSpace> SpaceFromBytes(const QByteArray& bytes)
{
    // The reader ends with this function while the profile lives on in the space. That works
    // because the ColorProfile constructor draws all the bytes into a file of its own.
    BytesReader reader(bytes);
    return ColorSpace::FromProfile(std::make_shared<ColorProfile>(reader));
}

TEST(ColorSpace, SrgbPrimariesMatchLittleCms)
{
    // The nine values are X, Y and Z of red, then of green, then of blue, so primary i starts at 3
    // * i. Index 1 is sRGB.
    const std::array<double, 9> p = ComputePrimaries(StandardRgbSpaces[1]);
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    const cmsTagSignature tags[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The tag's data belongs to the profile, which is why the profile is closed only after the
        // loop.
        const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(srgb, tags[i]));
        ASSERT_NE(xyz, nullptr);
        EXPECT_NEAR(p[3 * i], xyz->X, 2e-4);
        EXPECT_NEAR(p[3 * i + 1], xyz->Y, 2e-4);
        EXPECT_NEAR(p[3 * i + 2], xyz->Z, 2e-4);
    }
    cmsCloseProfile(srgb);
    // The columns sum to the D50 white for every standard space.
    for (int index = 1; index <= 9; ++index) {
        SCOPED_TRACE(StandardRgbSpaces[index].name);
        const std::array<double, 9> q = ComputePrimaries(StandardRgbSpaces[index]);
        // Elements 0, 3 and 6 are the X values of the three primaries. Their sum is the X of full
        // red, green and blue together, that is, of white; the next two lines do the same for Y
        // and Z.
        EXPECT_NEAR(q[0] + q[3] + q[6], 0.9642, 1e-9);
        EXPECT_NEAR(q[1] + q[4] + q[7], 1.0, 1e-9);
        EXPECT_NEAR(q[2] + q[5] + q[8], 0.8249, 1e-9);
    }
    // 563 / 256 is 2.19921875, which a double holds exactly, so no tolerance is needed.
    EXPECT_EQ(StandardRgbSpaces[2].gamma, 563.0 / 256.0);
}

TEST(ColorSpace, StandardSpacesShareTheirData)
{
    // Valid numbers run from 1 to 9. The test tries the neighbours on both sides, 0 and 10.
    EXPECT_THROW(ColorSpace::FromStandard(0), CMyException);
    try {
        ColorSpace::FromStandard(10);
        ADD_FAILURE();
    } catch (const CMyException& e) {
        EXPECT_EQ(e.Error(), E_INVALIDARG);
    }
    auto a = ColorSpace::FromStandard(2);
    auto b = ColorSpace::FromStandard(2);
    // Each call returns a new object, but both refer to the same data, so comparing pointers
    // doesn't tell whether two spaces are equal. IsSame does.
    EXPECT_NE(a, b);
    EXPECT_TRUE(a->SharesDataWith(*b));
    EXPECT_TRUE(a->IsSame(*b));
    EXPECT_FALSE(a->IsSame(*ColorSpace::sRGB()));
    // The kind is a set of bits, and a standard space carries both of these.
    EXPECT_EQ(a->data().kind, ColorSpace::KindStandard | ColorSpace::KindCalibrated);
}

TEST(ColorSpace, HandlesPerIntent)
{
    auto space = ColorSpace::FromStandard(1);
    // Intents run from 0 to 3; anything outside throws instead of falling back to another intent.
    EXPECT_THROW(space->GetHandle(4), CMyException);
    EXPECT_THROW(space->GetHandle(-1), CMyException);
    const ColorSpaceHandle* h0 = space->GetHandle(0);
    // A second request for the same intent gives the same address, so the handle is kept and not
    // made again. Another intent has a handle of its own.
    EXPECT_EQ(space->GetHandle(0), h0);
    const ColorSpaceHandle* h3 = space->GetHandle(3);
    EXPECT_NE(h3, h0);
    EXPECT_EQ(h3->intent, 3);
    ASSERT_TRUE(h0->profile.isValid());

    // The space's profile maps colours as a LittleCMS profile of the same primaries and gamma.
    IccTransform toLcms(h0->profile, IccProfile::fromBytes(MakeRgbProfile(2.1, "gamma 2.2")), 1);
    const unsigned char in[9] = {255, 0, 0, 20, 128, 240, 200, 200, 200};
    unsigned char out[9] = {};
    // The count is in pixels: 3 pixels of 3 channels make the 9 bytes. One step per channel is
    // allowed for rounding to 8 bits.
    ASSERT_TRUE(toLcms.apply(in, out, 3));
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(out[i], in[i], 1) << i;
    IccTransform toSrgb(h0->profile, IccProfile::sRGB(), 1);
    const unsigned char white[3] = {255, 255, 255};
    // White has to stay white although the two gamma curves differ, with one step of leeway.
    ASSERT_TRUE(toSrgb.apply(white, out, 1));
    for (int i = 0; i < 3; ++i)
        EXPECT_GE(out[i], 254) << i;
}

TEST(ColorSpace, IsSameComparesProfileData)
{
    // The four profiles share one description and differ in version and in red primary, so equal
    // descriptions must not be enough to make two spaces the same.
    const QByteArray v4a = MakeRgbProfile(4.3, "Studio RGB", 0.64);
    const QByteArray v4b = MakeRgbProfile(4.3, "Studio RGB", 0.68);
    const QByteArray v2a = MakeRgbProfile(2.1, "Studio RGB", 0.64);
    const QByteArray v2b = MakeRgbProfile(2.1, "Studio RGB", 0.68);
    auto s4a = SpaceFromBytes(v4a);
    // Same colours written again: a different file and creation time, the same space.
    auto s4aAgain = SpaceFromBytes(MakeRgbProfile(4.3, "Studio RGB", 0.64));
    auto s4b = SpaceFromBytes(v4b);
    auto s2a = SpaceFromBytes(v2a);
    auto s2b = SpaceFromBytes(v2b);

    EXPECT_EQ(s4a->data().profile->GetDescription().description, ""); // mluc is not read
    EXPECT_EQ(s2a->data().profile->GetDescription().description, "Studio RGB");
    // In the version 4 pairs both descriptions read as empty, so only the colour data can tell
    // them apart. In the version 2 pair the descriptions are equal and the red primary decides.
    struct Case {
        const char* name;
        std::shared_ptr<ColorSpace> a, b;
        bool same;
    } cases[] = {
        {"v4 same colorants", s4a, s4aAgain, true},
        {"v4 other colorants", s4a, s4b, false},
        {"v2 same description other colorants", s2a, s2b, false},
        {"v2 and v4 files", s2a, s4a, false},
        {"itself", s2b, s2b, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a->IsSame(*c.b), c.same);
        // The comparison has to give the same answer from either side.
        EXPECT_EQ(c.b->IsSame(*c.a), c.same);
    }
}

TEST(ColorSpace, StandardAgainstProfileByDescription)
{
    auto srgb = ColorSpace::sRGB();
    // All four profiles have the same colours, so the description alone decides here. "SRGB" in
    // capitals is accepted and "sRGB built-in" is not, which means that beginning with the right
    // word isn't enough.
    struct Case {
        const char* description;
        bool same;
    } cases[] = {{"sRGB IEC61966-2.1", true}, {"SRGB", true}, {"sRGB built-in", false}, {"Adobe RGB (1998)", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        // Version 2 is needed, since the description of a version 4 profile isn't read.
        auto profiled = SpaceFromBytes(MakeRgbProfile(2.1, c.description));
        EXPECT_EQ(srgb->IsSame(*profiled), c.same);
        EXPECT_EQ(profiled->IsSame(*srgb), c.same);
    }
    // This profile has the primaries of sRGB and only the name of the other space, and it still
    // matches standard space 2. Against a standard space the name outweighs the colours.
    auto adobe = SpaceFromBytes(MakeRgbProfile(2.1, "Adobe RGB (1998)"));
    EXPECT_TRUE(ColorSpace::FromStandard(2)->IsSame(*adobe));
}

TEST(IccTransform, PooledByProfileBytes)
{
    // The pool is shared by the whole process. Without clearing it, transforms left by other tests
    // would upset the sizes checked below.
    IccTransform::clearPool();
    const QByteArray wide = MakeRgbProfile(2.1, "Wide", 0.70);
    // Two profile values of the same bytes (and a description that differs nowhere else) share one.
    IccTransform a(IccProfile::fromBytes(wide), IccProfile::sRGB(), 0);
    IccTransform b(IccProfile::fromBytes(QByteArray(wide)), IccProfile::sRGB(), 0);
    const unsigned char in[3] = {200, 40, 40};
    unsigned char outA[3], outB[3];
    ASSERT_TRUE(a.apply(in, outA, 1));
    ASSERT_TRUE(b.apply(in, outB, 1));
    // Two transform objects have been applied and one entry exists.
    EXPECT_EQ(IccTransform::poolSize(), 1u);
    EXPECT_EQ(std::memcmp(outA, outB, 3), 0);
    // Same description, other colours: another transform.
    IccTransform c(IccProfile::fromBytes(MakeRgbProfile(2.1, "Wide", 0.64)), IccProfile::sRGB(), 0);
    ASSERT_TRUE(c.apply(in, outB, 1));
    EXPECT_EQ(IccTransform::poolSize(), 2u);
    EXPECT_NE(std::memcmp(outA, outB, 3), 0);
    // A changed setting drops the cached transform.
    a.setIntent(1);
    ASSERT_TRUE(a.apply(in, outB, 1));
    // The intent is part of what tells entries apart. The pool now holds the first profile at
    // intent 0, the second at intent 0 and the first at intent 1; the old entry wasn't replaced.
    EXPECT_EQ(IccTransform::poolSize(), 3u);
    a.setIntent(7);
    // An intent out of range shows only when the transform is applied, as a false result and not
    // as an exception. An invalid source profile, on the next line, fails the same way.
    EXPECT_FALSE(a.apply(in, outB, 1));
    EXPECT_FALSE(IccTransform(IccProfile(), IccProfile::sRGB()).apply(in, outB, 1));
}

TEST(ColorProfile, TemporaryFileLivesWithTheProfile)
{
    const QByteArray bytes = MakeRgbProfile(2.1, "Temp profile");
    QString path;
    {
        BytesReader reader(bytes);
        ColorProfile profile(reader);
        // The path is kept outside the scope so that the file can be looked for once the profile
        // is gone.
        path = profile.Path();
        EXPECT_TRUE(QFileInfo(path).fileName().startsWith("ICM"));
        // A profile made from a stream has no name in a colour folder, so its full path serves as
        // its name.
        EXPECT_EQ(profile.Name(), path);
        EXPECT_TRUE(profile.OwnsFile());
        // The temporary file must not be readable by the group or by others.
        EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
        // f is declared after the profile and so is closed before the profile removes the file.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll() == bytes);
        EXPECT_EQ(profile.GetDescription().description, "Temp profile");
        EXPECT_TRUE(profile.Profile().isValid());
    }
    EXPECT_FALSE(QFileInfo::exists(path));

    const QString kept = testenv::NewFolder("profiles") + "/kept.icc";
    QFile out(kept);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    {
        // A profile opened by path doesn't own the file, so destroying it leaves the file in
        // place, unlike the temporary one above.
        ColorProfile byPath(kept);
        EXPECT_EQ(byPath.Path(), kept);
        EXPECT_FALSE(byPath.OwnsFile());
    }
    EXPECT_TRUE(QFileInfo::exists(kept));
}

TEST(ColorProfile, MalformedFilesAreRefused)
{
    const QString folder = testenv::NewFolder("bad-profiles");
    const QByteArray good = MakeRgbProfile(2.1, "Good");
    // Each row breaks another part of the format. The ICC header takes 128 bytes, so 100 cuts into
    // it; bytes 36 to 39 hold the "acsp" signature, replaced here without changing the length; and
    // 200 ends within the tag table that follows the header.
    struct Case {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"text", QByteArray("this is no colour profile at all, only some text that runs on and on ")},
        {"cut header", good.left(100)},
        {"no acsp", good.left(36) + "xxxx" + good.mid(40)},
        {"cut tags", good.left(200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder + "/" + c.name + ".icc";
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        // Construction doesn't look at the contents. A damaged file is noticed only when something
        // is asked of it.
        ColorProfile profile(path);
        try {
            profile.GetDescription();
            ADD_FAILURE() << "no error raised";
        } catch (const CMyException& e) {
            EXPECT_EQ(e.Error(), HRESULT_FROM_WIN32(ERROR_INVALID_PROFILE));
        }
        // The same damage shows in different ways: GetDescription and GetHandle throw, Profile
        // returns an invalid value and IsSame answers false.
        EXPECT_FALSE(profile.Profile().isValid());
        auto space = ColorSpace::FromProfile(std::make_shared<ColorProfile>(path));
        EXPECT_THROW(space->GetHandle(0), CMyException);
        EXPECT_FALSE(space->IsSame(*ColorSpace::sRGB()));
    }
    // A path that begins with a single backslash is refused by the constructor itself, before any
    // file is read.
    EXPECT_THROW(ColorProfile(QStringLiteral("\\x")), CMyException);
    EXPECT_FALSE(IccProfile::fromBytes(good.left(good.size() / 2)).isValid());
}

TEST(ColorDirectory, ClassifiesPaths)
{
    struct Case {
        const char* in;
        // With 0 the path comes back as it was given. The rows with 1 or 3 tidy the separators:
        // "C:/a//b/" becomes "C:\a\b", while a path that starts with a single forward slash keeps
        // forward slashes.
        unsigned flags;
        // -1 stands for an absolute path, 1 for a relative one, the empty path included, and 0 for
        // a form that isn't accepted, such as "C:" without a folder or "\a".
        int kind;
        const char* out;
    } cases[] = {
        {"", 0, 1, ""},
        {"\\a", 0, 0, "\\a"},
        {"C:", 0, 0, "C:"},
        {"C:\\a", 0, -1, "C:\\a"},
        {"1:\\a", 0, 0, "1:\\a"},
        {":a", 0, 0, ":a"},
        {"\\\\?\\C:\\a", 3, -1, "\\\\?\\C:\\a"},
        {"\\\\srv\\share//x\\\\", 3, -1, "\\\\srv\\share\\x"},
        {"C:/a//b/", 3, -1, "C:\\a\\b"},
        {"sub/dir//p.icc", 1, 1, "sub\\dir\\p.icc"},
        {"\\\\ab", 0, 0, "\\\\ab"},
        {"\\\\\\abc", 0, 0, "\\\\\\abc"},
        {"/usr//share/color/", 3, -1, "/usr/share/color"},
        {"sub\\dir\\p.icc", 1, 1, "sub\\dir\\p.icc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        // The path is changed in place, so each row needs a copy of its own.
        QString path = QString::fromLatin1(c.in);
        EXPECT_EQ(ClassifyProfilePath(path, c.flags), c.kind);
        EXPECT_EQ(path.toStdString(), c.out);
    }
}

TEST(ColorDirectory, NamesPathsAndEnumeration)
{
    const QString system = testenv::NewFolder("color-system");
    // The folder is stored with a slash at the end, and GetColorDirectory has to return it without
    // one.
    ASSERT_TRUE(WriteProfileString(kColorSettingsSection, kColorFolderEntry, system + "/"));
    QString directory;
    ASSERT_TRUE(GetColorDirectory(directory));
    EXPECT_EQ(directory, system);
    const QString user = UserColorDirectory();
    ASSERT_TRUE(QDir().mkpath(user + "/vendor"));
    QDir().mkpath(system + "/sub");

    auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        // ASSERT leaves only the lambda here; the test itself goes on. The file is closed when f
        // goes out of scope.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write(system + "/Display.icc", MakeRgbProfile(2.1, "Display"));
    // The extension is in capitals, and the file still has to be found.
    write(system + "/sub/Other.ICM", MakeRgbProfile(4.3, "Other"));
    // The extension is right but the contents are not, so this file must be missing from the lists
    // below.
    write(system + "/junk.icc", "not a profile");
    write(user + "/vendor/Mine.icc", MakeRgbProfile(2.1, "Mine"));
    // A profile that isn't RGB, for the filter to leave out.
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    write(system + "/Lab.icc", Save(lab));

    QStringList names;
    ASSERT_TRUE(EnumColorProfileNames({}, names));
    // The names of both folders come in one sorted list, relative to their folder and with
    // backslashes whatever the platform uses.
    EXPECT_EQ(names, QStringList({"Display.icc", "Lab.icc", "sub\\Other.ICM", "vendor\\Mine.icc"}));
    ColorProfileFilter rgbOnly;
    rgbOnly.colorSpaces << Zor::IccSignature("RGB ");
    // names still holds four entries from the first call. The list is replaced, not added to.
    ASSERT_TRUE(EnumColorProfileNames(rgbOnly, names));
    EXPECT_EQ(names, QStringList({"Display.icc", "sub\\Other.ICM", "vendor\\Mine.icc"}));

    QString path = "Display.icc";
    ASSERT_TRUE(MakeColorProfilePath(path));
    EXPECT_EQ(path, system + "/Display.icc");
    path = "vendor\\Mine.icc";
    // The name is looked up in both folders. This file exists only in the user's, so the path
    // leads there, with forward slashes.
    ASSERT_TRUE(MakeColorProfilePath(path));
    EXPECT_EQ(path, user + "/vendor/Mine.icc");

    // The folder is recognised in capitals and with a backslash behind it, so the comparison
    // ignores case and the kind of separator.
    QString name = system.toUpper() + "\\Display.icc";
    ASSERT_TRUE(MakeColorProfileName(name));
    EXPECT_EQ(name, "Display.icc");
    // A name inside a colour folder comes back in the stored form, with backslashes.
    name = user + "/vendor//Mine.icc";
    ASSERT_TRUE(MakeColorProfileName(name));
    EXPECT_EQ(name, "vendor\\Mine.icc");
    // A path outside both colour folders stays absolute; only its doubled slash is reduced to one.
    name = "/elsewhere//p.icc";
    ASSERT_TRUE(MakeColorProfileName(name));
    EXPECT_EQ(name, "/elsewhere/p.icc");
    name = "\\bad";
    EXPECT_FALSE(MakeColorProfileName(name));

    // The constructor also takes a stored name and finds the file through the colour folders.
    ColorProfile byName("sub\\Other.ICM");
    EXPECT_EQ(byName.Path(), system + "/sub/Other.ICM");
    EXPECT_TRUE(byName.Profile().isValid());
    // The setting outlives the test, so the folder is taken out again for the tests that follow.
    WriteProfileString(kColorSettingsSection, kColorFolderEntry, QString());
}

// The profile choice starts in the colour folder for a relative name and beside the file for an
// absolute one; the choice made comes back as the path, a cancelled one leaves it.
class ProfileAnswer : public UserInterface {
public:
    // Stands in for the file dialog: it records what was offered and returns the prepared answer.
    // An empty answer gives an empty list, which is how a cancelled dialog looks.
    QStringList ChooseFiles(const FileChoice& choice, QWidget*) override
    {
        offered = choice;
        return answer.isEmpty() ? QStringList() : QStringList{answer};
    }
    FileChoice offered;
    QString answer;
};

TEST(ColorDirectory, BrowseOffersTheFolderOfTheCurrentProfile)
{
    const QString system = testenv::NewFolder("color-browse");
    ASSERT_TRUE(WriteProfileString(kColorSettingsSection, kColorFolderEntry, system));
    // No files are made in this test, so the choice is worked out from the name alone. For
    // "sub/Other.icm" the dialog starts in the colour folder itself, not in "sub", with the full
    // path selected.
    struct Case {
        const char* name;
        QString current;
        QString folder;
        QString selected;
    };
    const Case cases[] = {
        {"relative name", "sub/Other.icm", system, system + "/sub/Other.icm"},
        {"stored relative name", "sub\\Other.icm", system, system + "/sub/Other.icm"},
        {"absolute path", "/elsewhere/p.icc", "/elsewhere", "/elsewhere/p.icc"},
        {"nothing yet: the colour folder", QString(), system, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FileChoice choice = ColorProfileChoice(c.current);
        EXPECT_EQ(choice.mode, FileChoiceMode::Open);
        EXPECT_EQ(choice.title, QStringLiteral("Browse for Color Profile"));
        EXPECT_EQ(choice.nameFilters, QStringList{QStringLiteral("Color Profiles (*.icm;*.icc) (*.icm *.icc)")});
        EXPECT_TRUE(choice.flags & FileChoiceReadOnly);
        EXPECT_TRUE(choice.flags & FileChoiceFilterNamesOnly);
        EXPECT_EQ(choice.folder, c.folder);
        EXPECT_EQ(choice.selectedFile, c.selected);
    }
    ProfileAnswer ui;
    ScopedUserInterface installed(&ui);
    QString path = "Display.icc";
    // The answer is still empty, so this is the cancelled case and the path keeps its value.
    EXPECT_FALSE(BrowseForColorProfile(path, nullptr));
    EXPECT_EQ(path, "Display.icc");
    ui.answer = system + "/Chosen.icc";
    EXPECT_TRUE(BrowseForColorProfile(path, nullptr));
    EXPECT_EQ(path, system + "/Chosen.icc");
    // The last offer was made while the path was still the relative "Display.icc", hence the
    // colour folder.
    EXPECT_EQ(ui.offered.folder, system);
    WriteProfileString(kColorSettingsSection, kColorFolderEntry, QString());
}

} // namespace
