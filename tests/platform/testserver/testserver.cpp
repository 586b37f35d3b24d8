// A test-only in-process server: one class answering a number, with the four library entry points.
#include "tests/platform/testserver/testserver.h"

#include "platform/com/activation.h"
#include "platform/com/categories.h"

#include <QFileInfo>

#include <atomic>
#include <dlfcn.h>

// Serves one COM class from a shared library through the four usual entry points.
// DllGetClassObject hands out a factory, the factory creates the number object, and both kinds of
// object count themselves in g_objects so that DllCanUnloadNow can tell when nothing is in use.
// The macro gives the entry points C names and default visibility, so a loader can find them by
// name.
#define TESTSERVER_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
// Live objects (class factories included) and server locks; the library may unload at zero.
std::atomic<long> g_objects{0};
std::atomic<long> g_locks{0};

class TestNumber : public ComObject<ITestNumber> {
public:
    TestNumber() { ++g_objects; }
    ~TestNumber() override { --g_objects; }
    HRESULT GetNumber(LONG* value) override
    {
        if (!value)
            return E_POINTER;
        *value = kTestNumberValue;
        return S_OK;
    }
};

class TestNumberFactory : public ComObject<IClassFactory> {
public:
    TestNumberFactory() { ++g_objects; }
    ~TestNumberFactory() override { --g_objects; }
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        // The class does not support being part of an outer object; *object is already null at
        // this point.
        if (outer)
            return CLASS_E_NOAGGREGATION;
        auto created = MakeCom<TestNumber>();
        // The interface check is left to QueryInterface, which also takes the caller's reference
        // when it succeeds.
        return created->QueryInterface(iid, object);
    }
    HRESULT LockServer(BOOL lock) override
    {
        lock ? ++g_locks : --g_locks;
        return S_OK;
    }
};

QString OwnPath()
{
    // Looking up the address of a function in this library yields the library's own file, not that
    // of the program that loaded it.
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&OwnPath), &info) || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
}
} // namespace

TESTSERVER_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (clsid != CLSID_TestNumber)
        return CLASS_E_CLASSNOTAVAILABLE;
    auto factory = MakeCom<TestNumberFactory>();
    return factory->QueryInterface(iid, object);
}

TESTSERVER_EXPORT HRESULT DllCanUnloadNow() { return g_objects == 0 && g_locks == 0 ? S_OK : S_FALSE; }

TESTSERVER_EXPORT HRESULT DllRegisterServer()
{
    const QString path = OwnPath();
    if (path.isEmpty())
        return E_UNEXPECTED;
    // The steps stop at the first failure and return its code; what was registered before it
    // stays. The category is registered before the class is put into it.
    HRESULT hr = RegisterInprocServer(CLSID_TestNumber, path, QStringLiteral("Orvanta test number"),
                                      QString::fromLatin1(kTestNumberProgId));
    if (SUCCEEDED(hr))
        hr = RegisterCategory(CATID_TestServers, QStringLiteral("Orvanta test servers"));
    if (SUCCEEDED(hr))
        hr = RegisterClassInCategory(CLSID_TestNumber, CATID_TestServers);
    return hr;
}

TESTSERVER_EXPORT HRESULT DllUnregisterServer()
{
    // Runs in the reverse order of registration, and leaves the category itself registered.
    HRESULT hr = UnregisterClassFromCategory(CLSID_TestNumber, CATID_TestServers);
    if (SUCCEEDED(hr))
        hr = UnregisterInprocServer(CLSID_TestNumber);
    return hr;
}
