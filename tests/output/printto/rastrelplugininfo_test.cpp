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

#include <gtest/gtest.h>

namespace {

const CLSID kPlugin = MakeGuid("{6E1A0C11-7F2B-4C3D-9E4F-5A6B7C8D9E01}");
const CLSID kOutsider = MakeGuid("{6E1A0C11-7F2B-4C3D-9E4F-5A6B7C8D9E02}");

int g_created = 0;

// A plug-in that keeps one setting, its colour profile, in its property bag.
class FakePlugin : public ComObject<IRastrel, IRastrelSettings, IPersistPropertyBag> {
public:
    FakePlugin() { ++g_created; }
    HRESULT get_Description(BSTR* description) override
    {
        *description = SysAllocQString(QStringLiteral("Fake"));
        return S_OK;
    }
    HRESULT get_FileFormat(RastrelFileFormat* format) override
    {
        *format = RastrelFileFormat{10, 300, 90};
        return S_OK;
    }
    HRESULT StartJob(BSTR, BSTR) override { return S_OK; }
    HRESULT StartOrder(BSTR, int) override { return S_OK; }
    HRESULT NewPage(BSTR, BSTR, BSTR, float, float, int, BSTR*) override { return E_NOTIMPL_PLUGIN; }
    HRESULT FinishedPage(BSTR, VARIANT_BOOL) override { return S_OK; }
    HRESULT EndOrder(VARIANT_BOOL) override { return S_OK; }
    HRESULT EndJob(VARIANT_BOOL) override { return S_OK; }

    HRESULT DoSettingsDialog(unsigned long) override { return S_FALSE; }
    HRESULT get_ICMProfile(BSTR* profile) override
    {
        *profile = SysAllocQString(m_profile);
        return S_OK;
    }
    HRESULT put_ICMProfile(BSTR profile) override
    {
        m_profile = BstrToQString(profile);
        return S_OK;
    }
    HRESULT get_LUT(VARIANT*) override { return S_FALSE; }
    HRESULT get_Sharpen(RastrelSharpen* sharpen) override
    {
        *sharpen = RastrelSharpen{0, 3, 100};
        return S_FALSE;
    }

    HRESULT GetClassID(CLSID* clsid) override
    {
        *clsid = kPlugin;
        return S_OK;
    }
    HRESULT InitNew() override { return S_OK; }
    HRESULT Load(IPropertyBag* bag, IErrorLog* log) override
    {
        Variant value;
        value.vt = VT_BSTR;
        const HRESULT hr = bag->Read(u"ICMProfile", &value, log);
        if (SUCCEEDED(hr) && value.vt == VT_BSTR)
            m_profile = BstrToQString(value.bstrVal);
        return S_OK;
    }
    HRESULT Save(IPropertyBag* bag, BOOL, BOOL) override
    {
        Variant value(m_profile);
        return bag->Write(u"ICMProfile", &value);
    }

protected:
    HRESULT QueryOtherInterface(REFIID iid, void** object) override
    {
        if (iid != IID_IPersist)
            return E_NOINTERFACE;
        *object = static_cast<IPersist*>(static_cast<IPersistPropertyBag*>(this));
        AddRef();
        return S_OK;
    }

private:
    // The plug-in's own failure, outside the system's codes.
    static constexpr HRESULT E_NOTIMPL_PLUGIN = ORVANTA_HR(0x80040201);
    QString m_profile = QStringLiteral("factory.icc");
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
