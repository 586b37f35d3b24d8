// Class factories, lifetime and registration of a driver module.
#include "drivers/skeleton/drivermodule.h"

#include "drivers/contract/rastrel.h"
#include "platform/com/activation.h"
#include "platform/com/classfactory.h"
#include "platform/com/categories.h"
#include "platform/registry/registry.h"

#include <QFileInfo>
#include <QStringList>
#include <atomic>
#include <dlfcn.h>

namespace {

std::atomic<long> g_locks{0};

class DriverClassFactory final : public ComObject<IClassFactory> {
public:
    explicit DriverClassFactory(const DriverClass& cls) : m_class(cls) {}
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override
    {
        return CreateUnaggregated(outer, object, [&] { return m_class.create(iid, object); });
    }
    HRESULT LockServer(BOOL lock) override
    {
        lock ? LockDriverModule() : UnlockDriverModule();
        return S_OK;
    }

private:
    const DriverClass& m_class;
};

QString Braced(REFGUID guid) { return GuidToString(guid).toUpper(); }

bool Deleted(LONG rc) { return rc == ERROR_SUCCESS || rc == LONG(ERROR_FILE_NOT_FOUND); }

// A replacement may not add a level to a key: no backslash, no empty ProgID.
bool PlainKeyText(const QString& text) { return !text.isEmpty() && !text.contains(QLatin1Char('\\')); }

} // namespace

const char* const kDriverRegistryScript =
    "%PROGID% = %NAME% [remove]\n"
    "%PROGID%\\CLSID = %CLSID%\n"
    "CLSID\\%CLSID% = %NAME% [remove]\n"
    "CLSID\\%CLSID%\\ProgID = %PROGID%\n"
    "CLSID\\%CLSID%\\InprocServer32 = %MODULE%\n"
    "CLSID\\%CLSID%\\InprocServer32 @ThreadingModel = Apartment\n"
    "CLSID\\%CLSID%\\TypeLib = %LIBID%\n";

void LockDriverModule() { ++g_locks; }
void UnlockDriverModule() { --g_locks; }
HRESULT CanUnloadDriverModule() { return g_locks.load() == 0 ? S_OK : S_FALSE; }

HRESULT GetDriverClassObject(const DriverModule& module, REFCLSID clsid, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    for (const DriverClass& cls : module.classes) {
        if (cls.clsid == clsid) {
            auto factory = MakeCom<DriverClassFactory>(cls);
            return factory->QueryInterface(iid, object);
        }
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT RunRegistryScript(const QString& script, const std::vector<std::pair<QString, QString>>& replacements,
                          bool unregister)
{
    for (const auto& r : replacements)
        if (r.first != QLatin1String("MODULE") && r.first != QLatin1String("NAME") && !PlainKeyText(r.second))
            return E_INVALIDARG;
    const auto expand = [&](QString text) {
        for (const auto& r : replacements)
            text.replace(QLatin1Char('%') + r.first + QLatin1Char('%'), r.second);
        return text;
    };
    bool ok = true;
    for (const QString& line : script.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const int eq = line.indexOf(QLatin1String(" = "));
        if (eq < 0)
            return E_INVALIDARG;
        QString key = line.left(eq);
        QString value = line.mid(eq + 3);
        QString valueName;
        const int at = key.indexOf(QLatin1String(" @"));
        if (at >= 0) {
            valueName = key.mid(at + 2);
            key = key.left(at);
        }
        const bool remove = value.endsWith(QLatin1String(" [remove]"));
        if (remove)
            value.chop(9);
        key = expand(key);
        if (unregister) {
            if (remove)
                ok = Deleted(RegDeleteTree(HKEY_CLASSES_ROOT, key)) && ok;
            continue;
        }
        RegistryKey k(HKEY_CLASSES_ROOT, key, RegistryKey::Mode::Create);
        ok = k.isValid() && k.writeString(valueName, expand(value)) == ERROR_SUCCESS && ok;
    }
    return ok ? S_OK : E_FAIL;
}

HRESULT RegisterCategoryDescriptions(const DriverModule& module, REFCATID catid, UINT id)
{
    HRESULT result = S_OK;
    int registered = 0;
    for (const DriverString& entry : *module.strings) {
        if (entry.id != id || !entry.text || !*entry.text)
            continue;
        const QString text = QString::fromUtf8(entry.text);
        if (text.size() > 127)
            return E_FAIL;
        const HRESULT hr = RegisterCategory(catid, text, entry.language);
        if (FAILED(hr) && SUCCEEDED(result))
            result = hr;
        ++registered;
    }
    return registered ? result : E_FAIL;
}

HRESULT UpdateRegistry(const DriverModule& module, const DriverClass& cls, const QString& modulePath, bool reg)
{
    try {
        QString name;
        if (!FindStringResource(*module.strings, cls.nameId, ThreadLanguage(), &name))
            return SELFREG_E_CLASS;
        const std::vector<std::pair<QString, QString>> replacements{
            {QStringLiteral("CLSID"), Braced(cls.clsid)},
            {QStringLiteral("LIBID"), Braced(module.libid)},
            {QStringLiteral("NAME"), name},
            {QStringLiteral("PROGID"), QString::fromLatin1(cls.progId)},
            {QStringLiteral("MODULE"), modulePath},
        };
        const QString script = QString::fromLatin1(kDriverRegistryScript);
        if (!reg) {
            const bool out = SUCCEEDED(UnregisterClassFromCategory(cls.clsid, CATID_RastrelPlugins));
            return out && SUCCEEDED(RunRegistryScript(script, replacements, true)) ? S_OK : SELFREG_E_CLASS;
        }
        if (modulePath.isEmpty())
            return SELFREG_E_CLASS;
        // A class whose registration fails leaves no keys behind, so nothing lists it half-made.
        const HRESULT described = RegisterCategoryDescriptions(module, CATID_RastrelPlugins, IDS_CATEGORY);
        if (FAILED(described))
            return SELFREG_E_CLASS;
        const HRESULT written = RunRegistryScript(script, replacements, false);
        const HRESULT marked = RegisterClassInCategory(cls.clsid, CATID_RastrelPlugins);
        if (FAILED(marked))
            RunRegistryScript(script, replacements, true);
        return SUCCEEDED(written) && SUCCEEDED(marked) ? S_OK : SELFREG_E_CLASS;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

HRESULT RegisterDriverModule(const DriverModule& module, const QString& modulePath)
{
    for (const DriverClass& cls : module.classes) {
        const HRESULT hr = UpdateRegistry(module, cls, modulePath, true);
        if (FAILED(hr))
            return hr;
    }
    // The type library: its version key with its help text and the module that carries it.
    const QString key = QStringLiteral("TypeLib\\") + Braced(module.libid) + QStringLiteral("\\1.0");
    RegistryKey lib(HKEY_CLASSES_ROOT, key, RegistryKey::Mode::Create);
    RegistryKey server(HKEY_CLASSES_ROOT, key + QStringLiteral("\\0\\linux"), RegistryKey::Mode::Create);
    if (!lib.isValid() || !server.isValid() ||
        lib.writeString(QString(), QString::fromLatin1(module.libraryName) + QStringLiteral(" 1.0 Type Library")) !=
            ERROR_SUCCESS ||
        server.writeString(QString(), modulePath) != ERROR_SUCCESS)
        return SELFREG_E_CLASS;
    return S_OK;
}

HRESULT UnregisterDriverModule(const DriverModule& module)
{
    HRESULT result = S_OK;
    for (const DriverClass& cls : module.classes) {
        const HRESULT hr = UpdateRegistry(module, cls, QString(), false);
        if (FAILED(hr) && SUCCEEDED(result))
            result = hr;
    }
    const QString library = QStringLiteral("TypeLib\\") + Braced(module.libid);
    if (!Deleted(RegDeleteTree(HKEY_CLASSES_ROOT, library + QStringLiteral("\\1.0"))))
        result = SELFREG_E_CLASS;
    // The library's key goes with its last version (another module may carry the same library).
    else if (RegistryKey(HKEY_CLASSES_ROOT, library).subKeyNames().isEmpty())
        RegDeleteKey(HKEY_CLASSES_ROOT, library);
    return result;
}

QString DriverModulePath()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&DriverModulePath), &info) || !info.dli_fname)
        return QString();
    const QString path = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
    // Windows keeps module paths below 260 characters.
    return path.size() > 259 ? QString() : path;
}
