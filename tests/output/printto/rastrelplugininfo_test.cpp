// Plug-in descriptors, discovery through the plug-in category, and the plug-in's stored settings:
// a plug-in class of the test's own, built in, registered in the category or not.
#include "output/printing/print.h"
#include "output/printing/rastrelinterfaces.h"
#include "output/printing/rastrelplugininfo.h"

#include "platform/com/activation.h"
#include "platform/com/categories.h"
#include "platform/registry/profile.h"
#include "platform/registry/registry.h"
#include "platform/ui/messagebox.h"
#include "tests/output/printto/profileplugin.h"

#include <gtest/gtest.h>

namespace {

const CLSID kPlugin = MakeGuid("{6E1A0C11-7F2B-4C3D-9E4F-5A6B7C8D9E01}");
const CLSID kOutsider = MakeGuid("{6E1A0C11-7F2B-4C3D-9E4F-5A6B7C8D9E02}");

int g_created = 0;

// The plug-in's own failure, outside the system's codes.
constexpr HRESULT E_NOTIMPL_PLUGIN = ORVANTA_HR(0x80040201);

// A plug-in that keeps one setting, its colour profile, in its property bag.
class FakePlugin : public rastreltest::ProfilePlugin {
public:
    FakePlugin() : ProfilePlugin(QStringLiteral("Fake"), kPlugin, E_NOTIMPL_PLUGIN, QStringLiteral("factory.icc"))
    {
        ++g_created;
    }
};

class RastrelPlugins : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegDeleteTree(HKEY_CURRENT_USER, ProfileRootKey() + QStringLiteral("\\Print"));
        RegDeleteTree(HKEY_CLASSES_ROOT, QStringLiteral("CLSID\\") + GuidToString(kPlugin));
        RegDeleteTree(HKEY_CLASSES_ROOT, QStringLiteral("CLSID\\") + GuidToString(kOutsider));
        ASSERT_EQ(CoRegisterBuiltinClass(kPlugin, BuiltinCreatorOf<FakePlugin>()), S_OK);
        ASSERT_EQ(CoRegisterBuiltinClass(kOutsider, BuiltinCreatorOf<FakePlugin>()), S_OK);
        ASSERT_EQ(RegisterClassInCategory(kPlugin, CATID_RastrelPlugins), S_OK);
        g_created = 0;
    }
    void TearDown() override
    {
        UnregisterClassFromCategory(kPlugin, CATID_RastrelPlugins);
        CoRevokeBuiltinClass(kPlugin);
        CoRevokeBuiltinClass(kOutsider);
    }
    static QString StoredKey() { return ProfileRootKey() + QStringLiteral("\\Print\\Rastrel\\") + GuidToString(kPlugin); }
};

TEST_F(RastrelPlugins, ADescriptorNamesItsClassByNameOrProgId)
{
    struct Case {
        const char* name;
        QString friendly;
        QString progId;
        QString label;
    };
    const Case cases[] = {
        {"no registration", QString(), QString(), QString()},
        {"a name only", QStringLiteral("Fake printer"), QString(), QStringLiteral("Fake printer")},
        {"a ProgID only", QString(), QStringLiteral("Quorbis.Rastrel.Fake"), QStringLiteral("Quorbis.Rastrel.Fake")},
        {"both", QStringLiteral("Fake printer"), QStringLiteral("Quorbis.Rastrel.Fake"), QStringLiteral("Fake printer")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RegDeleteTree(HKEY_CLASSES_ROOT, QStringLiteral("CLSID\\") + GuidToString(kOutsider));
        if (!c.friendly.isEmpty() || !c.progId.isEmpty()) {
            RegistryKey key(HKEY_CLASSES_ROOT, QStringLiteral("CLSID\\") + GuidToString(kOutsider), RegistryKey::Mode::Create);
            if (!c.friendly.isEmpty())
                key.writeString(QString(), c.friendly);
            if (!c.progId.isEmpty())
                RegistryKey(key.handle(), QStringLiteral("ProgID"), RegistryKey::Mode::Create).writeString(QString(), c.progId);
        }
        const RastrelPluginInfo info(kOutsider);
        EXPECT_TRUE(info.IsValid());
        EXPECT_EQ(info.Name(), c.friendly);
        EXPECT_EQ(info.ProgId(), c.progId);
        EXPECT_EQ(info.Label(), c.label);
    }
    EXPECT_FALSE(RastrelPluginInfo().IsValid());
}

TEST_F(RastrelPlugins, OnlyAClassOfThePluginCategoryIsCreated)
{
    EXPECT_TRUE(RastrelPluginInfo(kPlugin).IsRegisteredPlugin());
    EXPECT_FALSE(RastrelPluginInfo(kOutsider).IsRegisteredPlugin());
    EXPECT_TRUE(CreateRastrelPlugin(kPlugin));
    EXPECT_FALSE(CreateRastrelPlugin(kOutsider)) << "built in, but not a registered plug-in";
    EXPECT_EQ(g_created, 1);
    EXPECT_EQ(RastrelPluginInfo(kOutsider).GetIcmProfile(), QString());
}

TEST_F(RastrelPlugins, TheProfileGoesIntoThePluginsStoredSettingsAtOnce)
{
    const RastrelPluginInfo info(kPlugin);
    ComPtr<IRastrel> fresh = CreateRastrelPlugin(kPlugin);
    EXPECT_FALSE(LoadDriverSettings(RastrelSection(), fresh.Get())) << "never saved: nothing to load";
    EXPECT_FALSE(RegistryKey(HKEY_CURRENT_USER, StoredKey()).isValid());
    EXPECT_EQ(info.GetIcmProfile(), QStringLiteral("factory.icc")) << "the plug-in's own default";
    info.SetIcmProfile(QStringLiteral("lab.icc"));
    const RegistryKey stored(HKEY_CURRENT_USER, StoredKey());
    ASSERT_TRUE(stored.isValid()) << "saving made the plug-in's key";
    EXPECT_EQ(stored.readString(QStringLiteral("ICMProfile")), QStringLiteral("lab.icc"));
    EXPECT_EQ(info.GetIcmProfile(), QStringLiteral("lab.icc"));

    CPrint& print = GetPrintSettings();
    print.ToScript = PrintToPlugin;
    print.SetPluginInfo(info);
    EXPECT_EQ(print.GetIcmProfile(), QStringLiteral("lab.icc"));
    print.SetIcmProfile(QStringLiteral("other.icc"));
    EXPECT_EQ(RegistryKey(HKEY_CURRENT_USER, StoredKey()).readString(QStringLiteral("ICMProfile")), QStringLiteral("other.icc"));
    print.Save();
    CPrint read;
    read.Load();
    read.ToScript = PrintToPlugin;
    EXPECT_EQ(read.GetIcmProfile(), QStringLiteral("other.icc"));
    GetPrintSettings() = CPrint();
}

TEST_F(RastrelPlugins, DiscoveryListsTheCategorysClassesAndKeepsTheChosenDescriptor)
{
    std::vector<CLSID> many;
    for (int i = 0; i < 18; ++i) {
        GUID id = kOutsider;
        id.Data4[7] = std::uint8_t(0x40 + i);
        many.push_back(id);
        ASSERT_EQ(RegisterClassInCategory(id, CATID_RastrelPlugins), S_OK);
    }
    RastrelPluginInfo chosen(kPlugin);
    const std::vector<RastrelPluginInfo> found = DiscoverRastrelPlugins(chosen);
    EXPECT_EQ(found.size(), 19u) << "more than 16 are all listed";
    EXPECT_EQ(g_created, 0) << "discovery creates no plug-in";
    for (const CLSID& id : many)
        UnregisterClassFromCategory(id, CATID_RastrelPlugins);
}

} // namespace
