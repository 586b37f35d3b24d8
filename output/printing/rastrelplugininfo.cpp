// Plug-in descriptors, the creation of a registered plug-in and its stored settings.
#include "output/printing/rastrelplugininfo.h"

#include "core/propertybagreg.h"
#include "output/printing/print.h"
#include "output/printing/rastrelinterfaces.h"
#include "platform/com/activation.h"
#include "platform/com/bstr.h"
#include "platform/com/categories.h"
#include "platform/com/errorinfo.h"
#include "platform/registry/profile.h"
#include "platform/registry/registry.h"
#include "platform/ui/messagebox.h"
#include "zorimage/olerun.h"

#include <algorithm>

namespace {

// Describes, creates and configures printer-driver plug-ins, which are COM classes listed in one
// component category. Reading or changing a colour profile takes the same path: create the
// plug-in, load its stored property bag, then ask for its settings interface; a change also saves
// the bag again. No instance is kept between calls, so a setting lasts only through the registry.
// A missing settings or persistence interface is an ordinary outcome, while other failures to get
// one are thrown as ComError.
bool InPluginCategory(REFCLSID clsid)
{
    std::vector<CLSID> classes;
    if (FAILED(EnumClassesOfCategory(CATID_RastrelPlugins, &classes)))
        return false;
    return std::find(classes.begin(), classes.end(), clsid) != classes.end();
}

} // namespace

RastrelPluginInfo::RastrelPluginInfo(REFCLSID clsid) : m_valid(true), m_clsid(clsid)
{
    // The descriptor is already valid here and stays so when the class has no registry key; it
    // then merely lacks its texts. Whether the class is really listed is a separate question,
    // answered by IsRegisteredPlugin.
    const RegistryKey key(HKEY_CLASSES_ROOT, QStringLiteral("CLSID\\") + GuidToString(clsid));
    if (!key.isValid())
        return;
    m_name = key.readString(QString());
    const RegistryKey progId(key.handle(), QStringLiteral("ProgID"));
    if (progId.isValid())
        m_progId = progId.readString(QString());
}

QString RastrelPluginInfo::Label() const { return m_name.isEmpty() ? m_progId : m_name; }

bool RastrelPluginInfo::IsRegisteredPlugin() const { return m_valid && InPluginCategory(m_clsid); }

QString RastrelPluginInfo::GetIcmProfile() const
{
    if (!m_valid)
        return QString();
    ComPtr<IRastrel> plugin = CreateRastrelPlugin(m_clsid);
    if (!plugin)
        return QString();
    // The result is ignored on purpose of the fallback: with nothing stored, the plug-in answers
    // with the profile it starts with.
    LoadDriverSettings(RastrelSection(), plugin.Get());
    ComPtr<IRastrelSettings> settings = QueryDriverSettings(plugin.Get());
    if (!settings)
        return QString();
    BStr profile;
    if (FAILED(settings->get_ICMProfile(&profile)))
        return QString();
    return profile.ToQString();
}

void RastrelPluginInfo::SetIcmProfile(const QString& text) const
{
    if (!m_valid)
        return;
    ComPtr<IRastrel> plugin = CreateRastrelPlugin(m_clsid);
    if (!plugin)
        return;
    // Loading must come before the change. The save below writes all properties, so without it the
    // other stored settings would be overwritten by those of a fresh instance.
    LoadDriverSettings(RastrelSection(), plugin.Get());
    ComPtr<IRastrelSettings> settings = QueryDriverSettings(plugin.Get());
    if (!settings)
        return;
    const BStr profile(text);
    settings->put_ICMProfile(profile.Get());
    SaveDriverSettings(RastrelSection(), plugin.Get());
}

ComPtr<IRastrel> CreateRastrelPlugin(REFCLSID clsid, HRESULT* result)
{
    HRESULT ignored = S_OK;
    // Bound to the caller's variable or to a local, so every step below can record its code
    // without a null test.
    HRESULT& hr = result ? *result : ignored;
    // Only a class the plug-in category lists is created: nothing is ever loaded from a path.
    if (!InPluginCategory(clsid)) {
        hr = REGDB_E_CLASSNOTREG;
        return nullptr;
    }
    ComPtr<IUnknown> object;
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(object.ReleaseAndGetAddressOf()));
    // A success code without an object is turned into a failure, since the next step uses the
    // pointer. The IRastrel request below gets the same treatment.
    if (SUCCEEDED(hr) && !object)
        hr = E_NOINTERFACE;
    if (SUCCEEDED(hr))
        hr = OleRun(object.Get());
    if (FAILED(hr))
        return nullptr;
    ComPtr<IRastrel> plugin;
    hr = object->QueryInterface(IID_IRastrel, reinterpret_cast<void**>(plugin.ReleaseAndGetAddressOf()));
    if (SUCCEEDED(hr) && !plugin)
        hr = E_NOINTERFACE;
    return SUCCEEDED(hr) ? plugin : nullptr;
}

ComPtr<IRastrelSettings> QueryDriverSettings(IRastrel* plugin)
{
    ComPtr<IRastrelSettings> settings;
    if (!plugin)
        return settings;
    const HRESULT hr = plugin->QueryInterface(IID_IRastrelSettings, reinterpret_cast<void**>(settings.ReleaseAndGetAddressOf()));
    // Only a missing interface gives null, which callers take as a plug-in without settings. Any
    // other failure throws, and the profile getter and setter let it pass through to their
    // callers.
    if (hr == E_NOINTERFACE)
        return nullptr;
    if (FAILED(hr))
        throw ComError(hr);
    return settings;
}

bool PersistObjectInRegistry(const QString& section, IUnknown* object, bool save)
{
    if (!object)
        return false;
    ComPtr<IPersistPropertyBag> persist;
    const HRESULT hr = object->QueryInterface(IID_IPersistPropertyBag, reinterpret_cast<void**>(persist.ReleaseAndGetAddressOf()));
    if (hr == E_NOINTERFACE)
        return false;
    if (FAILED(hr))
        throw ComError(hr);
    CLSID clsid{};
    if (FAILED(persist->GetClassID(&clsid)))
        return false;
    // The last part of the path comes from the object itself, so each class has its own key:
    // section "Print\Rastrel" leads to the profile root, then Print\Rastrel\{class id}.
    const QString path = ProfileRootKey() + QLatin1Char('\\') + section + QLatin1Char('\\') + GuidToString(clsid);
    ComPtr<Zor::PropertyBagReg> bag = MakeCom<Zor::PropertyBagReg>();
    // The key is opened with just the right the direction needs. When loading, a plug-in that was
    // never saved has no key and ends here with false.
    if (FAILED(bag->Open(HKEY_CURRENT_USER, path, save ? Zor::KeySetValue : Zor::KeyQueryValue)))
        return false;
    // The two TRUE arguments clear the object's dirty state and write all properties, not just
    // changed ones. Loading passes no error log.
    const HRESULT done = save ? persist->Save(bag.Get(), TRUE, TRUE) : persist->Load(bag.Get(), nullptr);
    return SUCCEEDED(done);
}

bool LoadDriverSettings(const QString& section, IUnknown* object) { return PersistObjectInRegistry(section, object, false); }

bool SaveDriverSettings(const QString& section, IUnknown* object) { return PersistObjectInRegistry(section, object, true); }

std::vector<RastrelPluginInfo> DiscoverRastrelPlugins(const RastrelPluginInfo& chosen)
{
    std::vector<RastrelPluginInfo> plugins;
    std::vector<CLSID> classes;
    if (FAILED(EnumClassesOfCategory(CATID_RastrelPlugins, &classes))) {
        AfxMessageBox(QStringLiteral("Can't create Component Categories Manager"), MB_OK);
        return plugins;
    }
    // The chosen plug-in's descriptor is copied with the texts it already has; the others are read
    // from the registry. A chosen class that has left the category is not added.
    for (const CLSID& clsid : classes)
        plugins.push_back(chosen.IsValid() && chosen.Clsid() == clsid ? chosen : RastrelPluginInfo(clsid));
    return plugins;
}
