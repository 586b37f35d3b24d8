// The skeleton every driver shares: texts in the best language, the file and text helpers, the
// settings in a property bag, error info and the interfaces each driver answers.
#include "drivers/bristan/bristan.h"
#include "drivers/ferrow/ferrow.h"
#include "drivers/generic/generic.h"
#include "drivers/lambda/lambda.h"
#include "drivers/olvane/olvane.h"
#include "drivers/skeleton/drivererrors.h"
#include "drivers/skeleton/driverhelpers.h"
#include "drivers/skeleton/stringtable.h"
#include "drivers/tamsel/tamsel.h"
#include "platform/com/errorinfo.h"
#include "platform/system/lasterror.h"
#include "tests/drivers/memorybag.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

template <typename Driver> ComPtr<Driver> Make()
{
    IRastrel* made = nullptr;
    EXPECT_EQ(CreateDriverObject<Driver>(IID_IRastrel, reinterpret_cast<void**>(&made)), S_OK);
    return ComPtr<Driver>::Attach(static_cast<Driver*>(made));
}

TEST(DriverStrings, TheBestLanguageIsTaken)
{
    const DriverStringTable table{{100, 0x0407, "Drucker"}, {100, 0x0409, "Printer"}, {101, 0x0409, ""}};
    struct Case {
        const char* name;
        LANGID language;
        const char* expected;
    };
    const Case cases[] = {
        {"the language itself", 0x0407, "Drucker"},
        {"another sublanguage of German", 0x0C07, "Drucker"},
        {"French falls back to English (United States)", 0x040C, "Printer"},
        {"English (United Kingdom) takes an English text", 0x0809, "Printer"},
    };
    for (const Case& c : cases) {
        QString text;
        ASSERT_TRUE(FindStringResource(table, 100, c.language, &text)) << c.name;
        EXPECT_EQ(text, QString::fromUtf8(c.expected)) << c.name;
    }
    QString text;
    SetLastError(0);
    EXPECT_FALSE(FindStringResource(table, 101, 0x0409, &text)) << "an empty entry is never taken";
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    OLECHAR buffer[4];
    SetThreadLanguage(0x0409);
    EXPECT_EQ(LoadStringBestLanguage(table, 100, buffer, 4), 3);
    EXPECT_EQ(QString::fromUtf16(buffer), QStringLiteral("Pri"));
    EXPECT_EQ(LoadStringBestLanguage(table, 100, buffer, 0), 0);
    SetThreadLanguage(0);
}

TEST(DriverHelpers, TextsAndNames)
{
    EXPECT_EQ(EnsureTrailingBackslash(QString()), QString());
    EXPECT_EQ(EnsureTrailingBackslash(QStringLiteral("C:\\out")), QStringLiteral("C:\\out\\"));
    EXPECT_EQ(EnsureTrailingBackslash(QStringLiteral("/out/")), QStringLiteral("/out/"));
    EXPECT_EQ(SanitizeFileName(QStringLiteral("a/b:c"), false), QStringLiteral("a_b_c"));
    EXPECT_EQ(SanitizeFileName(QStringLiteral("\"\\/:|<>?*\x01x"), false), QStringLiteral("__________x"));
    EXPECT_EQ(SanitizeFileName(QStringLiteral("Caf\u00e9"), false), QStringLiteral("Caf\u00e9"));
    EXPECT_EQ(SanitizeFileName(QStringLiteral("Caf\u00e9"), true), QStringLiteral("Caf_")) << "the older build";
    EXPECT_EQ(SanitizeJobName(QStringLiteral(".."), true), QStringLiteral("__"));
    EXPECT_EQ(ReplaceAll(QStringLiteral("aXbX"), QStringLiteral("X"), QStringLiteral("XX")), QStringLiteral("aXXbXX"))
        << "the search goes on behind the replacement";
    EXPECT_EQ(TrimSpacesAndTabs(QStringLiteral(" \ta b\t ")), QStringLiteral("a b"));
    EXPECT_EQ(MulDiv(7, 10000, 32768), 2);
    EXPECT_EQ(MulDiv(32767, 10000, 32768), 10000);
    EXPECT_TRUE(HasParentStep(QStringLiteral("a\\..\\b")));
    EXPECT_FALSE(HasParentStep(QStringLiteral("a\\..b\\c")));
}

TEST(DriverHelpers, MakeFolderPathCreatesEachMissingFolder)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QDir(root.path()).mkdir(QStringLiteral("a"));
    const QString path = root.path() + QStringLiteral("\\a\\b\\c");
    ASSERT_TRUE(MakeFolderPath(path));
    EXPECT_TRUE(QDir(root.path() + QStringLiteral("/a/b/c")).exists());
    EXPECT_TRUE(MakeFolderPath(path)) << "existing folders are success";
    SetLastError(0);
    EXPECT_FALSE(MakeFolderPath(QStringLiteral("\\\\server")));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_DRIVE);
}

TEST(DriverSettings, TheBagRules)
{
    ComPtr<Generic> generic = Make<Generic>();
    auto bag = MakeCom<MemoryBag>();
    ASSERT_EQ(generic->Load(bag.Get(), nullptr), S_OK);
    EXPECT_TRUE(generic->GetSettings() == GenericSettings()) << "an empty bag loads the defaults";

    bag->values[QStringLiteral("Sharpen Kernel")] = Variant(QStringLiteral("5"));
    bag->values[QStringLiteral("Sharpen Strength")] = Variant(LONG(70000));
    bag->values[QStringLiteral("DPI")] = Variant(LONG(70000));
    bag->values[QStringLiteral("Path")] = Variant(QStringLiteral("C:\\out"));
    ASSERT_EQ(generic->Load(bag.Get(), nullptr), S_OK);
    EXPECT_EQ(generic->GetSettings().sharpenKernel, 5) << "a text converts";
    EXPECT_EQ(generic->GetSettings().sharpenStrength, 4464) << "the low 16 bits";
    EXPECT_EQ(generic->GetSettings().dpi, 250) << "a resolution out of range keeps the default";
    bag->values[QStringLiteral("Sharpen Kernel")] = Variant(QStringLiteral("abc"));
    ASSERT_EQ(generic->Load(bag.Get(), nullptr), S_OK);
    EXPECT_EQ(generic->GetSettings().sharpenKernel, 3);

    bag->failingKey = QStringLiteral("Image Format");
    bag->values[QStringLiteral("Path")] = Variant(QStringLiteral("D:\\other"));
    EXPECT_EQ(generic->Load(bag.Get(), nullptr), E_ACCESSDENIED);
    EXPECT_EQ(generic->GetSettings().path, QStringLiteral("C:\\out")) << "all or nothing";

    GenericSettings changed;
    changed.omitCopies = true;
    changed.format = QStringLiteral("@lastname/");
    changed.sharpenOn = true;
    generic->SetSettings(changed);
    auto saved = MakeCom<MemoryBag>();
    ASSERT_EQ(generic->Save(saved.Get(), TRUE, TRUE), S_OK);
    EXPECT_EQ(saved->Int(QStringLiteral("Omit Filename 1 Copy")), 1);
    EXPECT_EQ(saved->order.first(), QStringLiteral("DPI"));
    ComPtr<Generic> other = Make<Generic>();
    ASSERT_EQ(other->Load(saved.Get(), nullptr), S_OK);
    EXPECT_TRUE(other->GetSettings() == changed);
    saved->failingKey = QStringLiteral("Path");
    EXPECT_EQ(generic->Save(saved.Get(), TRUE, TRUE), E_ACCESSDENIED) << "the first failing write is answered";

    _SHARPEN sharpen{};
    EXPECT_EQ(other->get_Sharpen(&sharpen), S_OK);
    GenericSettings off;
    off.sharpenKernel = 7;
    other->SetSettings(off);
    EXPECT_EQ(other->get_Sharpen(&sharpen), S_FALSE);
    EXPECT_EQ(sharpen.kernel, 7);
    Variant lut;
    EXPECT_EQ(other->get_LUT(&lut), S_FALSE);
    EXPECT_EQ(lut.vt, VT_EMPTY);
}

TEST(DriverSettings, TheLambdaKeysFollowTheClass)
{
    ComPtr<Lambda> lambda = Make<Lambda>();
    auto bag = MakeCom<MemoryBag>();
    ASSERT_EQ(lambda->Save(bag.Get(), TRUE, TRUE), S_OK);
    EXPECT_EQ(bag->order, (QStringList{"DPI", "Path Batch", "Path Images", "Header", "Length Width", "UNC Paths",
                                       "Length Offset", "Saturation", "Contrast", "Image Quality", "ICMProfile",
                                       "Sharpen On", "Sharpen Kernel", "Sharpen Strength"}));
    bag->values[QStringLiteral("Media")] = Variant(LONG(2));
    ASSERT_EQ(lambda->Load(bag.Get(), nullptr), S_OK);
    EXPECT_EQ(lambda->GetSettings().media, 0) << "the Lambda reads no cassette";
    auto* theta = new Lambda(true);
    ASSERT_EQ(theta->Load(bag.Get(), nullptr), S_OK);
    EXPECT_EQ(theta->GetSettings().media, 2);
    auto thetaBag = MakeCom<MemoryBag>();
    ASSERT_EQ(theta->Save(thetaBag.Get(), TRUE, TRUE), S_OK);
    EXPECT_TRUE(thetaBag->order.contains(QStringLiteral("Media")));
    CLSID clsid{};
    theta->GetClassID(&clsid);
    EXPECT_EQ(clsid, CLSID_RastrelTheta);
    theta->Release();
}

TEST(DriverErrors, AFailureCarriesItsTextAsErrorInfo)
{
    const DriverStringTable table{{205, 0x0409, "No size found for %1\"x%2\""}};
    SetThreadLanguage(0x0409);
    EXPECT_EQ(ReportError(RASTREL_E_DRIVER, table, 205, {"8.5", "11"}), RASTREL_E_DRIVER);
    ComPtr<IErrorInfo> info;
    ASSERT_EQ(GetErrorInfo(0, info.ReleaseAndGetAddressOf()), S_OK);
    BStr text;
    info->GetDescription(&text);
    EXPECT_EQ(text.ToQString(), QStringLiteral("No size found for 8.5\"x11\""));
    ReportErrorText(RASTREL_E_DRIVER, QStringLiteral("x"));
    EXPECT_EQ(ClearErrorInfo(E_FAIL), E_FAIL);
    EXPECT_EQ(GetErrorInfo(0, info.ReleaseAndGetAddressOf()), S_FALSE);
    SetThreadLanguage(0);
}

// Whether the driver answers the interface.
bool Answers(IRastrel* driver, REFIID iid)
{
    ComPtr<IUnknown> got;
    return SUCCEEDED(driver->QueryInterface(iid, reinterpret_cast<void**>(got.ReleaseAndGetAddressOf())));
}

TEST(DriverInterfaces, EachDriverAnswersItsInterfaces)
{
    struct Case {
        const char* name;
        ComPtr<IRastrel> driver;
        bool paperPage;
        bool setInfo;
        bool errorInfo;
    };
    const Case cases[] = {
        {"generic", ComPtr<IRastrel>(static_cast<IRastrel*>(Make<Generic>().Get())), false, true, true},
        {"Bristan", ComPtr<IRastrel>(static_cast<IRastrel*>(Make<Bristan>().Get())), true, false, true},
        {"Olvane", ComPtr<IRastrel>(static_cast<IRastrel*>(Make<Olvane>().Get())), false, false, true},
        {"lambda", ComPtr<IRastrel>(static_cast<IRastrel*>(Make<Lambda>().Get())), false, false, false},
    };
    for (const Case& c : cases) {
        const auto answers = [&](REFIID iid) { return Answers(c.driver.Get(), iid); };
        EXPECT_TRUE(answers(IID_IRastrelSettings)) << c.name;
        EXPECT_TRUE(answers(IID_IPersistPropertyBag)) << c.name;
        EXPECT_TRUE(answers(IID_IPersist)) << c.name;
        EXPECT_FALSE(answers(IID_IRastrel2)) << c.name;
        EXPECT_FALSE(answers(IID_IRastrelPaperPageDims)) << c.name;
        EXPECT_FALSE(answers(IID_IRastrelPaper)) << c.name;
        EXPECT_EQ(answers(IID_IRastrelPaperPage), c.paperPage) << c.name;
        EXPECT_EQ(answers(IID_IRastrelSetInfoSource), c.setInfo) << c.name;
        EXPECT_EQ(answers(IID_ISupportErrorInfo), c.errorInfo) << c.name;
        if (c.errorInfo) {
            ComPtr<ISupportErrorInfo> support;
            c.driver->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(support.ReleaseAndGetAddressOf()));
            EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IRastrel), S_OK) << c.name;
            EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IRastrelSettings), S_OK) << c.name;
            EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IRastrelPaperPage), c.paperPage ? S_OK : S_FALSE) << c.name;
        }
    }
    SetThreadLanguage(0x0409);
    BStr description;
    ASSERT_EQ(cases[0].driver->get_Description(&description), S_OK);
    EXPECT_EQ(description.ToQString(), QStringLiteral("Generic Bitmap"));
    ASSERT_EQ(cases[3].driver->get_Description(&description), S_OK);
    EXPECT_EQ(description.ToQString(), QStringLiteral("Durst Lambda"));
    SetThreadLanguage(0);
}


TEST(DriverInterfaces, ThePeerDriversAnswerTheirInterfaces)
{
    struct Case {
        const char* name;
        ComPtr<IRastrel> driver;
        bool paper;
        CLSID clsid;
        const char* description;
    };
    const Case cases[] = {
        {"Tamsel", ComPtr<IRastrel>(static_cast<IRastrel*>(Make<Tamsel>().Get())), false, CLSID_RastrelTamsel,
         "Noritsu Tamsel/Net Order"},
        {"Ferrow", ComPtr<IRastrel>(static_cast<IRastrel*>(Make<Ferrow>().Get())), true, CLSID_RastrelFerrow,
         "Agfa d-lab"},
    };
    SetThreadLanguage(0x0409);
    for (const Case& c : cases) {
        const auto answers = [&](REFIID iid) { return Answers(c.driver.Get(), iid); };
        EXPECT_TRUE(answers(IID_IRastrelPaperPage)) << c.name;
        EXPECT_TRUE(answers(IID_IRastrelSettings)) << c.name;
        EXPECT_TRUE(answers(IID_IPersistPropertyBag)) << c.name;
        EXPECT_EQ(answers(IID_IRastrelPaper), c.paper) << c.name;
        EXPECT_FALSE(answers(IID_IRastrel2)) << c.name;
        EXPECT_FALSE(answers(IID_IRastrelPaperPageDims)) << c.name;
        EXPECT_FALSE(answers(IID_IRastrelSetInfoSource)) << c.name;
        ComPtr<ISupportErrorInfo> support;
        ASSERT_EQ(c.driver->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(support.ReleaseAndGetAddressOf())), S_OK);
        for (const IID* iid : {&IID_IRastrel, &IID_IRastrelPaperPage, &IID_IRastrelSettings})
            EXPECT_EQ(support->InterfaceSupportsErrorInfo(*iid), S_OK) << c.name;
        EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IRastrelPaper), c.paper ? S_OK : S_FALSE) << c.name;
        EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IPersistPropertyBag), S_FALSE) << c.name;
        ComPtr<IPersistPropertyBag> persist;
        ASSERT_EQ(c.driver->QueryInterface(IID_IPersistPropertyBag, reinterpret_cast<void**>(persist.ReleaseAndGetAddressOf())), S_OK);
        CLSID clsid{};
        ASSERT_EQ(persist->GetClassID(&clsid), S_OK);
        EXPECT_TRUE(clsid == c.clsid) << c.name;
        BStr description;
        ASSERT_EQ(c.driver->get_Description(&description), S_OK);
        EXPECT_EQ(description.ToQString(), QString::fromLatin1(c.description));
    }
    SetThreadLanguage(0);
}

} // namespace
