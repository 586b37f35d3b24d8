// Activation of classes: the program's built-in classes, then in-process server libraries.
#include "platform/com/activation.h"

#include "platform/com/errorinfo.h"
#include "platform/registry/registry.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtDebug>

#include <dlfcn.h>
#include <map>
#include <mutex>
#include <set>

namespace {

// --- Built-in classes ---------------------------------------------------------------------------

class BuiltinFactory : public ComObject<IClassFactory> {
public:
    explicit BuiltinFactory(BuiltinInstanceCreator create) : m_create(std::move(create)) {}
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        // The creator takes no outer object, so aggregation cannot be passed on and is refused.
        if (outer)
            return CLASS_E_NOAGGREGATION;
        return m_create(iid, object);
    }
    // Nothing to count: built-in classes are part of the running module and are not unloaded by
    // this code.
    HRESULT LockServer(BOOL) override { return S_OK; }

private:
    BuiltinInstanceCreator m_create;
};

// Guards g_builtins. It is not recursive, so getters are called and destroyed outside it.
std::mutex g_builtinMutex;
std::map<CLSID, BuiltinClassObjectGetter> g_builtins;

BuiltinClassObjectGetter FindBuiltin(REFCLSID clsid)
{
    std::lock_guard<std::mutex> lock(g_builtinMutex);
    auto it = g_builtins.find(clsid);
    // Returns a copy, so the getter runs after the lock is released and may itself register or
    // look up classes. An empty function means the class is not built in.
    return it == g_builtins.end() ? BuiltinClassObjectGetter() : it->second;
}

// --- Server libraries ---------------------------------------------------------------------------

struct ServerLibrary {
    void* handle = nullptr;
    DllGetClassObjectFunction getClassObject = nullptr;
    // Null when the library does not export it; CoFreeUnusedLibraries then leaves the library
    // loaded.
    DllCanUnloadNowFunction canUnloadNow = nullptr;
    // Calls into the library under way; it is not unloaded meanwhile.
    int busy = 0;
};

// Guards g_libraries and the busy counts in it. The map is keyed by canonical path where the file
// exists.
std::mutex g_libraryMutex;
std::map<QString, ServerLibrary> g_libraries;

// Set when this copy runs inside a library whose loader attached its runtime. Class lookup and the
// stream class list then forward to it.
const ComRuntime* g_hostRuntime = nullptr;

// What this copy hands to the libraries it loads: its own entries, which forward in turn when
// this copy is itself a library.
const ComRuntime* OwnRuntime()
{
    // A static table keeps one address for the life of this copy: libraries hold on to the
    // pointer, and AttachHostRuntime compares against it.
    static const ComRuntime runtime{&SetErrorInfo, &GetErrorInfo, &CoGetClassObject, &CoAllowStreamClass,
                                    &CoIsStreamClassAllowed};
    return &runtime;
}

// %NAME% references of a REG_EXPAND_SZ path, from the environment.
QString ExpandEnvironment(const QString& text)
{
    static const QRegularExpression reference(QStringLiteral("%([^%]+)%"));
    QString out;
    int last = 0;
    auto it = reference.globalMatch(text);
    while (it.hasNext()) {
        QRegularExpressionMatch m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        const QByteArray name = m.captured(1).toLocal8Bit();
        // An unset variable keeps its reference as written. With DIR=/opt, "%DIR%/%NONE%/a.so"
        // becomes "/opt/%NONE%/a.so" when NONE is not set.
        out += qEnvironmentVariableIsSet(name.constData()) ? qEnvironmentVariable(name.constData()) : m.captured(0);
        last = m.capturedEnd();
    }
    return out + text.mid(last);
}

HRESULT ReadServerPath(REFCLSID clsid, QString* path)
{
    HKEY key = nullptr;
    LONG rc = RegOpenKeyEx(HKEY_CLASSES_ROOT, QStringLiteral("CLSID\\%1\\InprocServer32").arg(GuidToString(clsid)), &key);
    // A missing key means the class is not registered; other failures to open it are reported as
    // registry errors.
    if (rc == static_cast<LONG>(ERROR_FILE_NOT_FOUND))
        return REGDB_E_CLASSNOTREG;
    if (rc != ERROR_SUCCESS)
        return REGDB_E_READREGDB;
    DWORD type = REG_NONE;
    QByteArray data;
    rc = RegQueryValueEx(key, QString(), &type, &data);
    RegCloseKey(key);
    if (rc == static_cast<LONG>(ERROR_FILE_NOT_FOUND) || (type != REG_SZ && type != REG_EXPAND_SZ))
        return REGDB_E_CLASSNOTREG;
    if (rc != ERROR_SUCCESS)
        return REGDB_E_READREGDB;
    QString text = RegBytesToString(data).trimmed();
    if (type == REG_EXPAND_SZ)
        text = ExpandEnvironment(text);
    // Quotes go after trimming, so blanks around them do not hide them. The size test keeps a lone
    // quote character from counting as both ends.
    if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
        text = text.mid(1, text.size() - 2);
    if (text.isEmpty())
        return REGDB_E_CLASSNOTREG;
    *path = text;
    return S_OK;
}

// Loads (or finds loaded) the library at path and marks it busy; the caller calls Unbusy().
HRESULT AcquireLibrary(const QString& path, QString* cacheKey, DllGetClassObjectFunction* getClassObject)
{
    const QFileInfo info(path);
    // The canonical path gives links to one file a single entry and a single busy count. A path
    // that does not exist is passed on as it is, so dlopen can still search for a bare library
    // name.
    const QString key = info.exists() ? info.canonicalFilePath() : path;
    // Held across loading, so two threads cannot load and enter the same library twice. The
    // library's initialisers and its attach entry run under this lock and must not call back into
    // activation.
    std::lock_guard<std::mutex> lock(g_libraryMutex);
    auto it = g_libraries.find(key);
    if (it == g_libraries.end()) {
        // RTLD_NOW makes unresolved symbols fail here and not in a later call; RTLD_LOCAL keeps
        // the library's symbols from being used to resolve those of others.
        void* handle = dlopen(QFile::encodeName(key).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            qWarning("activation: cannot load %s: %s", qPrintable(path), why ? why : "unknown error");
            return CO_E_DLLNOTFOUND;
        }
        auto get = reinterpret_cast<DllGetClassObjectFunction>(dlsym(handle, "DllGetClassObject"));
        // The library is closed and not entered in the map, so the next request loads it afresh.
        if (!get) {
            qWarning("activation: %s has no DllGetClassObject", qPrintable(path));
            dlclose(handle);
            return CO_E_ERRORINDLL;
        }
        // Optional for the library. It runs before the first class object is requested, so the
        // library already shares this runtime's error info and class lookup when its code is
        // called.
        if (auto attach = reinterpret_cast<AttachComRuntimeFunction>(dlsym(handle, "OrvantaAttachComRuntime")))
            attach(OwnRuntime());
        ServerLibrary library;
        library.handle = handle;
        library.getClassObject = get;
        library.canUnloadNow = reinterpret_cast<DllCanUnloadNowFunction>(dlsym(handle, "DllCanUnloadNow"));
        it = g_libraries.emplace(key, library).first;
    }
    // Counted under the same lock as the lookup, so CoFreeUnusedLibraries cannot unload the
    // library before the caller uses the function pointer.
    ++it->second.busy;
    *cacheKey = key;
    *getClassObject = it->second.getClassObject;
    return S_OK;
}

// The counterpart of a successful AcquireLibrary, to be called once for each. It only lowers the
// count; unloading is left to CoFreeUnusedLibraries.
void ReleaseLibrary(const QString& cacheKey)
{
    std::lock_guard<std::mutex> lock(g_libraryMutex);
    auto it = g_libraries.find(cacheKey);
    if (it != g_libraries.end())
        --it->second.busy;
}

// Counted per thread, so one thread's initialisation does not affect the result another one gets.
thread_local int t_initCount = 0;

QString ReadDefaultString(HKEY parent, const QString& subKey, LONG* rc)
{
    HKEY key = nullptr;
    *rc = RegOpenKeyEx(parent, subKey, &key);
    if (*rc != ERROR_SUCCESS)
        return QString();
    DWORD type = REG_NONE;
    QByteArray data;
    *rc = RegQueryValueEx(key, QString(), &type, &data);
    RegCloseKey(key);
    // A value that is no string is reported as missing, so callers need to handle only one "not
    // there" case.
    if (*rc == ERROR_SUCCESS && type != REG_SZ && type != REG_EXPAND_SZ)
        *rc = ERROR_FILE_NOT_FOUND;
    return *rc == ERROR_SUCCESS ? RegBytesToString(data) : QString();
}

// The name is pasted into key paths, where a backslash would lead to a deeper key than the one
// meant.
bool IsPlainKeyName(const QString& name) { return !name.isEmpty() && !name.contains(QLatin1Char('\\')); }

} // namespace

const ComRuntime* HostRuntime() { return g_hostRuntime; }

namespace {
std::mutex g_streamClassMutex;
std::set<GUID> g_streamClasses;
} // namespace

void CoAllowStreamClass(REFCLSID clsid, BOOL allow)
{
    // Inside a library the host's list is used, so that host and library agree on which classes
    // are allowed.
    if (g_hostRuntime) {
        g_hostRuntime->allowStreamClass(clsid, allow);
        return;
    }
    std::lock_guard<std::mutex> lock(g_streamClassMutex);
    if (allow)
        g_streamClasses.insert(clsid);
    else
        g_streamClasses.erase(clsid);
}

BOOL CoIsStreamClassAllowed(REFCLSID clsid)
{
    if (g_hostRuntime)
        return g_hostRuntime->isStreamClassAllowed(clsid);
    std::lock_guard<std::mutex> lock(g_streamClassMutex);
    return g_streamClasses.count(clsid) != 0;
}

// Without the comparison, a copy given its own table would forward each call to itself without
// end.
void AttachHostRuntime(const ComRuntime* runtime)
{
    // A loader never hands a library its own runtime back; a null one detaches.
    g_hostRuntime = runtime == OwnRuntime() ? nullptr : runtime;
}

HRESULT CallServerRegistration(const QString& libraryPath, ServerRegistration what)
{
    QString cacheKey;
    DllGetClassObjectFunction getClassObject = nullptr;
    HRESULT hr = AcquireLibrary(libraryPath, &cacheKey, &getClassObject);
    if (FAILED(hr))
        return hr;
    void* handle = nullptr;
    {
        // The lock covers only the lookup and is gone before the entry point runs, as registration
        // code may call back into activation. The entry cannot vanish meanwhile, because it is
        // marked busy.
        std::lock_guard<std::mutex> lock(g_libraryMutex);
        handle = g_libraries[cacheKey].handle;
    }
    const char* name = what == ServerRegistration::Register ? "DllRegisterServer" : "DllUnregisterServer";
    auto entry = reinterpret_cast<DllRegisterServerFunction>(dlsym(handle, name));
    hr = entry ? entry() : CO_E_ERRORINDLL;
    ReleaseLibrary(cacheKey);
    return hr;
}

HRESULT CoInitialize(void* reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

// Only counts. The first call on a thread gives S_OK and nested ones S_FALSE, which is also a
// success and needs its own CoUninitialize.
HRESULT CoInitializeEx(void*, DWORD) { return t_initCount++ == 0 ? S_OK : S_FALSE; }

void CoUninitialize()
{
    // Surplus calls are ignored; a negative count would keep the next initialisation from
    // returning S_OK.
    if (t_initCount > 0)
        --t_initCount;
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD clsContext, COSERVERINFO* serverInfo, REFIID iid, void** object)
{
    // Forwarded before anything is checked, so the host's built-in classes and loaded libraries
    // serve this copy as well.
    if (g_hostRuntime)
        return g_hostRuntime->getClassObject(clsid, clsContext, serverInfo, iid, object);
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (serverInfo)
        return E_INVALIDARG;
    // One in-process bit is enough: a context that also names other servers passes, one without
    // any in-process bit finds no class.
    if ((clsContext & CLSCTX_INPROC) == 0)
        return REGDB_E_CLASSNOTREG;
    // Built-in classes come before the registry, so a registered server with the same CLSID does
    // not replace them.
    if (BuiltinClassObjectGetter builtin = FindBuiltin(clsid))
        return builtin(iid, object);

    QString path;
    HRESULT hr = ReadServerPath(clsid, &path);
    if (FAILED(hr))
        return hr;
    QString cacheKey;
    DllGetClassObjectFunction getClassObject = nullptr;
    hr = AcquireLibrary(path, &cacheKey, &getClassObject);
    if (FAILED(hr))
        return hr;
    // Called without the lock but with the library busy, so the server may activate further
    // classes from here. Once released, the library stays loaded only as long as its own
    // DllCanUnloadNow objects to unloading.
    hr = getClassObject(clsid, iid, object);
    ReleaseLibrary(cacheKey);
    if (FAILED(hr))
        *object = nullptr;
    return hr;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD clsContext, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // An aggregated object must first be asked for its IUnknown, by which the outer object
    // controls it.
    if (outer && iid != IID_IUnknown)
        return CLASS_E_NOAGGREGATION;
    ComPtr<IClassFactory> factory;
    HRESULT hr = CoGetClassObject(clsid, clsContext, nullptr, IID_IClassFactory, reinterpret_cast<void**>(factory.ReleaseAndGetAddressOf()));
    if (FAILED(hr))
        return hr;
    // Covers a server that reports success but hands back no factory.
    if (!factory)
        return E_UNEXPECTED;
    hr = factory->CreateInstance(outer, iid, object);
    // A failing factory may have left something in the pointer; the caller gets null with each
    // failure.
    if (FAILED(hr))
        *object = nullptr;
    return hr;
}

void CoFreeUnusedLibraries()
{
    std::lock_guard<std::mutex> lock(g_libraryMutex);
    for (auto it = g_libraries.begin(); it != g_libraries.end();) {
        ServerLibrary& library = it->second;
        // A library without DllCanUnloadNow cannot say it is unused, so it stays.
        if (library.busy == 0 && library.canUnloadNow && library.canUnloadNow() == S_OK) {
            // Closed before the erase, because library refers to the map entry and ends with it.
            // The iterator returned by erase goes on with the next entry.
            dlclose(library.handle);
            it = g_libraries.erase(it);
        } else {
            ++it;
        }
    }
}

HRESULT CoRegisterBuiltinClass(REFCLSID clsid, BuiltinInstanceCreator creator)
{
    if (!creator)
        return E_INVALIDARG;
    // One factory serves every request for the class. The lambda holds a reference, so it lives
    // until the class is revoked or registered anew, and longer if a client still holds it.
    ComPtr<BuiltinFactory> factory = MakeCom<BuiltinFactory>(std::move(creator));
    return CoRegisterBuiltinClassObject(clsid, [factory](REFIID iid, void** object) {
        return factory->QueryInterface(iid, object);
    });
}

HRESULT CoRegisterBuiltinClassObject(REFCLSID clsid, BuiltinClassObjectGetter getter)
{
    if (!getter)
        return E_INVALIDARG;
    std::lock_guard<std::mutex> lock(g_builtinMutex);
    // Registering a CLSID again replaces the earlier getter.
    g_builtins[clsid] = std::move(getter);
    return S_OK;
}

HRESULT CoRevokeBuiltinClass(REFCLSID clsid)
{
    BuiltinClassObjectGetter removed;
    {
        std::lock_guard<std::mutex> lock(g_builtinMutex);
        auto it = g_builtins.find(clsid);
        if (it == g_builtins.end())
            return REGDB_E_CLASSNOTREG;
        // Moved out so that it is destroyed after the lock is gone: releasing a factory may run
        // code that comes back to this registry.
        removed = std::move(it->second);
        g_builtins.erase(it);
    }
    // The getter (and the factory it holds) goes away outside the lock.
    return S_OK;
}

HRESULT CLSIDFromProgID(const QString& progId, CLSID* clsid)
{
    if (!clsid)
        return E_INVALIDARG;
    *clsid = GUID_NULL;
    if (!IsPlainKeyName(progId))
        return CO_E_CLASSSTRING;
    LONG rc = ERROR_SUCCESS;
    QString text = ReadDefaultString(HKEY_CLASSES_ROOT, progId + QStringLiteral("\\CLSID"), &rc);
    // If "Lib.Thing" has no CLSID but its CurVer is "Lib.Thing.2", the CLSID of "Lib.Thing.2" is
    // read. Just one such step is taken. An unusable CurVer leaves text empty, which ends as
    // CO_E_CLASSSTRING below.
    if (rc == static_cast<LONG>(ERROR_FILE_NOT_FOUND)) {
        // A version-independent ProgID names its current version.
        const QString current = ReadDefaultString(HKEY_CLASSES_ROOT, progId + QStringLiteral("\\CurVer"), &rc);
        if (rc == ERROR_SUCCESS && IsPlainKeyName(current))
            text = ReadDefaultString(HKEY_CLASSES_ROOT, current + QStringLiteral("\\CLSID"), &rc);
    }
    if (rc == static_cast<LONG>(ERROR_FILE_NOT_FOUND))
        return CO_E_CLASSSTRING;
    if (rc != ERROR_SUCCESS)
        return REGDB_E_READREGDB;
    return GuidFromString(text.trimmed(), clsid) ? S_OK : CO_E_CLASSSTRING;
}

HRESULT ProgIDFromCLSID(REFCLSID clsid, QString* progId)
{
    if (!progId)
        return E_INVALIDARG;
    progId->clear();
    LONG rc = ERROR_SUCCESS;
    const QString text =
        ReadDefaultString(HKEY_CLASSES_ROOT, QStringLiteral("CLSID\\%1\\ProgID").arg(GuidToString(clsid)), &rc);
    // An empty ProgID counts as none, so a caller that gets S_OK can rely on a name.
    if (rc == static_cast<LONG>(ERROR_FILE_NOT_FOUND) || (rc == ERROR_SUCCESS && text.isEmpty()))
        return REGDB_E_CLASSNOTREG;
    if (rc != ERROR_SUCCESS)
        return REGDB_E_READREGDB;
    *progId = text;
    return S_OK;
}

HRESULT RegisterInprocServer(REFCLSID clsid, const QString& libraryPath, const QString& friendlyName,
                             const QString& progId)
{
    // The ProgID is optional, but a given one must be a single key name, as it becomes a key
    // directly under the classes root.
    if (libraryPath.isEmpty() || (!progId.isEmpty() && !IsPlainKeyName(progId)))
        return E_INVALIDARG;
    const QString classKey = QStringLiteral("CLSID\\") + GuidToString(clsid);
    RegistryKey cls(HKEY_CLASSES_ROOT, classKey, RegistryKey::Mode::Create);
    RegistryKey server(HKEY_CLASSES_ROOT, classKey + QStringLiteral("\\InprocServer32"), RegistryKey::Mode::Create);
    if (!cls.isValid() || !server.isValid())
        return SELFREG_E_CLASS;
    bool ok = cls.writeString(QString(), friendlyName) == ERROR_SUCCESS &&
              server.writeString(QString(), libraryPath) == ERROR_SUCCESS &&
              server.writeString(QStringLiteral("ThreadingModel"), QStringLiteral("Both")) == ERROR_SUCCESS;
    if (ok && !progId.isEmpty()) {
        // The link is written in both directions: ProgIDFromCLSID reads it from the class key,
        // CLSIDFromProgID from the ProgID's own key.
        RegistryKey classProgId(cls.handle(), QStringLiteral("ProgID"), RegistryKey::Mode::Create);
        RegistryKey prog(HKEY_CLASSES_ROOT, progId, RegistryKey::Mode::Create);
        RegistryKey progClsid(HKEY_CLASSES_ROOT, progId + QStringLiteral("\\CLSID"), RegistryKey::Mode::Create);
        ok = classProgId.writeString(QString(), progId) == ERROR_SUCCESS &&
             prog.writeString(QString(), friendlyName) == ERROR_SUCCESS &&
             progClsid.writeString(QString(), GuidToString(clsid)) == ERROR_SUCCESS;
    }
    return ok ? S_OK : SELFREG_E_CLASS;
}

HRESULT UnregisterInprocServer(REFCLSID clsid)
{
    // The ProgID is dealt with first, since it is read from the class key that is deleted at the
    // end.
    QString progId;
    CLSID pointsAt = GUID_NULL;
    // Only a ProgID that still names this class goes; another server may have taken it over.
    if (SUCCEEDED(ProgIDFromCLSID(clsid, &progId)) && SUCCEEDED(CLSIDFromProgID(progId, &pointsAt)) &&
        pointsAt == clsid) {
        LONG rc = RegDeleteTree(HKEY_CLASSES_ROOT, progId);
        if (rc != ERROR_SUCCESS && rc != static_cast<LONG>(ERROR_FILE_NOT_FOUND))
            return SELFREG_E_CLASS;
    }
    LONG rc = RegDeleteTree(HKEY_CLASSES_ROOT, QStringLiteral("CLSID\\") + GuidToString(clsid));
    // A key that is already gone counts as success, so unregistering twice does no harm.
    return rc == ERROR_SUCCESS || rc == static_cast<LONG>(ERROR_FILE_NOT_FOUND) ? S_OK : SELFREG_E_CLASS;
}
