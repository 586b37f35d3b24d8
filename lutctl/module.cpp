// The module: class factories of LUT and LutCtl, lifetime, and the registry entries both write.
#include "lutctl/module.h"

#include "lutctl/interface/lutinterfaces.h"
#include "lutctl/lut.h"
#include "lutctl/lutctl.h"
#include "platform/com/activation.h"
#include "platform/com/classfactory.h"
#include "platform/registry/registry.h"

#include <QFileInfo>
#include <new>

namespace gradix {

namespace {

using Creator = HRESULT (*)(REFIID iid, void** object);

// Asks the new object for the wanted interface, then drops the reference held here. On success the
// caller's reference keeps the object alive; on failure none is left and the object goes away.
template <typename Class> HRESULT Create(REFIID iid, void** object)
{
    Class* made = new Class();
    const HRESULT hr = made->QueryInterface(iid, object);
    made->Release();
    return hr;
}

// Serves both classes, which differ only in the creator function passed in. The constructor and
// destructor hold a module lock between them, so the library counts as in use while a client keeps
// a factory, even before it creates an object.
class ClassFactory final : public ComObject<IClassFactory> {
public:
    explicit ClassFactory(Creator create) : m_create(create) { LockGradixModule(); }
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override
    {
        return CreateUnaggregated(outer, object, [&] { return m_create(iid, object); });
    }
    HRESULT LockServer(BOOL lock) override
    {
        // Each lock needs its own unlock, or CanUnloadNow keeps answering S_FALSE.
        lock ? LockGradixModule() : UnlockGradixModule();
        return S_OK;
    }

private:
    ~ClassFactory() override { UnlockGradixModule(); }
    Creator m_create;
};

// Key paths and values both take their GUIDs from here, so unregistering builds exactly the paths
// that registering wrote.
QString Braced(REFGUID id) { return GuidToString(id).toUpper(); }

// One class to register; control adds the keys that only an ActiveX control has.
struct ClassEntry {
    const CLSID& clsid;
    const char* progId;
    const char* name;
    bool control;
};

const ClassEntry kClasses[] = {
    {CLSID_LutCtl, kLutCtlProgId, kLutCtlName, true},
    {CLSID_LUT, kLutProgId, kLutName, false},
};

// A key that was not there counts as deleted, so a first registration and a repeated
// unregistration both succeed.
bool Deleted(LONG rc) { return rc == ERROR_SUCCESS || rc == LONG(ERROR_FILE_NOT_FOUND); }

// The empty value name addresses the key's default value. Without withValue the key is only
// created and value is ignored, which suits keys such as Programmable whose presence is the whole
// message.
bool WriteKey(const QString& path, const QString& value, bool withValue = true)
{
    RegistryKey key(HKEY_CLASSES_ROOT, path, RegistryKey::Mode::Create);
    return key.isValid() && (!withValue || key.writeString(QString(), value) == ERROR_SUCCESS);
}

bool WriteNamed(const QString& path, const QString& name, const QString& value)
{
    RegistryKey key(HKEY_CLASSES_ROOT, path, RegistryKey::Mode::Create);
    return key.isValid() && key.writeString(name, value) == ERROR_SUCCESS;
}

bool RegisterClassKeys(const ClassEntry& cls, const QString& path)
{
    const QString progId = QString::fromLatin1(cls.progId);
    const QString name = QString::fromLatin1(cls.name);
    const QString classKey = QStringLiteral("CLSID\\") + Braced(cls.clsid);
    // The class key is written anew, so nothing of an older registration stays in it.
    if (!Deleted(RegDeleteTree(HKEY_CLASSES_ROOT, classKey)))
        return false;
    // The chain stops at the first key that cannot be written. Clients go from the ProgID to the
    // CLSID and from there to the path in InprocServer32; the apartment model tells COM to run the
    // objects in a single-threaded apartment.
    bool ok = WriteKey(progId, name) && WriteKey(progId + QStringLiteral("\\CLSID"), Braced(cls.clsid)) &&
              WriteKey(classKey, name) && WriteKey(classKey + QStringLiteral("\\ProgID"), progId) &&
              WriteKey(classKey + QStringLiteral("\\Programmable"), QString(), false) &&
              WriteKey(classKey + QStringLiteral("\\InprocServer32"), path) &&
              WriteNamed(classKey + QStringLiteral("\\InprocServer32"), QStringLiteral("ThreadingModel"),
                         QStringLiteral("Apartment")) &&
              WriteKey(classKey + QStringLiteral("\\TypeLib"), Braced(LIBID_Gradix));
    if (ok && cls.control) {
        ok = WriteKey(classKey + QStringLiteral("\\Control"), QString(), false) &&
             WriteKey(classKey + QStringLiteral("\\Insertable"), QString(), false) &&
             WriteKey(classKey + QStringLiteral("\\ToolboxBitmap32"), path + QStringLiteral(", 101")) &&
             WriteKey(classKey + QStringLiteral("\\MiscStatus"), QStringLiteral("0")) &&
             WriteKey(classKey + QStringLiteral("\\MiscStatus\\1"), QString::number(kControlMiscStatus)) &&
             WriteKey(classKey + QStringLiteral("\\Version"), QStringLiteral("1.0"));
    }
    return ok;
}

bool UnregisterClassKeys(const ClassEntry& cls)
{
    bool ok = Deleted(RegDeleteTree(HKEY_CLASSES_ROOT, QStringLiteral("CLSID\\") + Braced(cls.clsid)));
    // The ProgID goes only while it still names this class.
    const QString progId = QString::fromLatin1(cls.progId);
    RegistryKey progClass(HKEY_CLASSES_ROOT, progId + QStringLiteral("\\CLSID"));
    CLSID named{};
    // A ProgID without a readable CLSID key is removed as well. One that names another class, or
    // holds text that is no GUID, is kept.
    if (!progClass.isValid() || (GuidFromString(progClass.readString(QString()).trimmed(), &named) && named == cls.clsid))
        ok = Deleted(RegDeleteTree(HKEY_CLASSES_ROOT, progId)) && ok;
    return ok;
}

QString TypeLibraryKey() { return QStringLiteral("TypeLib\\") + Braced(LIBID_Gradix); }

} // namespace

HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // The class is settled before a factory is made, so an unknown CLSID costs no object and
    // leaves the caller's pointer null.
    Creator create = nullptr;
    if (clsid == CLSID_LUT)
        create = &Create<CLut>;
    else if (clsid == CLSID_LutCtl)
        create = &Create<CLutCtl>;
    else
        return CLASS_E_CLASSNOTAVAILABLE;
    auto factory = MakeCom<ClassFactory>(create);
    // The caller gets a reference of its own here; the local one ends with the function.
    return factory->QueryInterface(iid, object);
}

// S_FALSE is also a success code, so callers must compare with S_OK and not test with SUCCEEDED.
HRESULT CanUnloadNow() { return GradixModuleLocks() == 0 ? S_OK : S_FALSE; }

HRESULT RegisterServer(const QString& libraryPath)
{
    // Windows keeps module paths below 260 characters.
    if (libraryPath.isEmpty() || libraryPath.size() > 259)
        return SELFREG_E_CLASS;
    // The classes come first and the type library last; a class that fails ends the registration
    // at once.
    for (const ClassEntry& cls : kClasses) {
        if (!RegisterClassKeys(cls, libraryPath))
            return SELFREG_E_CLASS;
    }
    const QString version = TypeLibraryKey() + QStringLiteral("\\1.0");
    // The library path stands below the version by locale and then platform. HELPDIR takes the
    // folder alone, so /opt/lut/lut.so gives /opt/lut.
    const bool ok = WriteKey(version, QString::fromLatin1(kTypeLibraryHelp)) &&
                    WriteKey(version + QStringLiteral("\\409\\linux"), libraryPath) &&
                    WriteKey(version + QStringLiteral("\\FLAGS"), QStringLiteral("0")) &&
                    WriteKey(version + QStringLiteral("\\HELPDIR"), QFileInfo(libraryPath).absolutePath());
    return ok ? S_OK : SELFREG_E_CLASS;
}

HRESULT UnregisterServer()
{
    bool ok = true;
    // Unlike registering, this goes on after a failure to remove as much as it can, and reports
    // the failure at the end.
    for (const ClassEntry& cls : kClasses)
        ok = UnregisterClassKeys(cls) && ok;
    ok = Deleted(RegDeleteTree(HKEY_CLASSES_ROOT, TypeLibraryKey() + QStringLiteral("\\1.0"))) && ok;
    // The library's key goes with its last version.
    if (RegistryKey(HKEY_CLASSES_ROOT, TypeLibraryKey()).isValid() &&
        RegistryKey(HKEY_CLASSES_ROOT, TypeLibraryKey()).subKeyNames().isEmpty())
        RegDeleteKey(HKEY_CLASSES_ROOT, TypeLibraryKey());
    return ok ? S_OK : SELFREG_E_CLASS;
}

} // namespace gradix
