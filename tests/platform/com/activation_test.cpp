// Activation through the registry and a real server library, built-in classes, ProgIDs,
// component categories and unloading of unused libraries.
#include "platform/com/activation.h"
#include "platform/com/categories.h"
#include "platform/registry/registry.h"
#include "tests/platform/testserver/testserver.h"

#include <QFileInfo>
#include <QtGlobal>
#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

// Canonical, with links and ".." resolved, so that it can be compared with the path the server
// writes into the registry. It would be empty if the library did not exist.
const QString kServerPath = QFileInfo(QStringLiteral(ORVANTA_TESTSERVER_PATH)).canonicalFilePath();

// {5F1E2D3C-4B5A-4968-8776-A5B4C3D2E1F0}
constexpr CLSID CLSID_Unknown = {0x5F1E2D3C, 0x4B5A, 0x4968, {0x87, 0x76, 0xA5, 0xB4, 0xC3, 0xD2, 0xE1, 0xF0}};
// {7A6B5C4D-3E2F-4A1B-9C8D-7E6F5A4B3C2D}
constexpr CLSID CLSID_Scratch = {0x7A6B5C4D, 0x3E2F, 0x4A1B, {0x9C, 0x8D, 0x7E, 0x6F, 0x5A, 0x4B, 0x3C, 0x2D}};
// {1D2C3B4A-5F6E-4D7C-8B9A-0F1E2D3C4B5A}
constexpr CLSID CLSID_Builtin = {0x1D2C3B4A, 0x5F6E, 0x4D7C, {0x8B, 0x9A, 0x0F, 0x1E, 0x2D, 0x3C, 0x4B, 0x5A}};

// Calls one of the server's self-registration entry points, as a setup program would.
HRESULT CallServerEntry(const char* name)
{
    // This handle is separate from any that activation holds, and it is closed again below, so
    // registering does not by itself keep the library loaded. A library that cannot be opened and
    // an entry point that is absent give different codes.
    void* library = dlopen(QFile::encodeName(kServerPath).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return CO_E_DLLNOTFOUND;
    auto entry = reinterpret_cast<HRESULT (*)()>(dlsym(library, name));
    HRESULT hr = entry ? entry() : CO_E_ERRORINDLL;
    dlclose(library);
    return hr;
}

bool ServerLoaded()
{
    // RTLD_NOLOAD yields a handle only if the library is already in the process, so asking does
    // not load it. A handle obtained this way still adds a reference, and without the dlclose()
    // the library could not be unloaded afterwards.
    void* library = dlopen(QFile::encodeName(kServerPath).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (library)
        dlclose(library);
    return library != nullptr;
}

// Gives -1 for a null object or a failed call, so a test sees a wrong number instead of crashing.
LONG Number(ITestNumber* object)
{
    LONG value = 0;
    return object && SUCCEEDED(object->GetNumber(&value)) ? value : -1;
}

// Stands in the tests for a class that lives in the program itself. Its fixed 7 shows whether the
// built-in class or the server library answered an activation.
class BuiltinNumber : public ComObject<ITestNumber> {
public:
    HRESULT GetNumber(LONG* value) override
    {
        *value = 7;
        return S_OK;
    }
};

// Registers the test server through its own entry point before each test and takes the entries
// away afterwards, so that no test depends on the keys left by another.
class Activation : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(CallServerEntry("DllRegisterServer"), S_OK); }
    void TearDown() override
    {
        // Must succeed even when the keys are already gone: ServerWroteTheStandardKeys unregisters
        // the server in its body, and this call then runs a second time.
        EXPECT_EQ(CallServerEntry("DllUnregisterServer"), S_OK);
        RegDeleteTree(HKEY_CLASSES_ROOT, QStringLiteral("CLSID\\") + GuidToString(CLSID_Scratch));
        // The test body's ComPtr locals are released by now, so a library they were holding can be
        // let go here.
        CoFreeUnusedLibraries();
    }
};

TEST_F(Activation, CreatesTheServerClassByClassId)
{
    ComPtr<ITestNumber> number;
    ASSERT_EQ(CoCreateInstance(CLSID_TestNumber, nullptr, CLSCTX_INPROC_SERVER, IID_ITestNumber,
                               reinterpret_cast<void**>(number.ReleaseAndGetAddressOf())),
              S_OK);
    EXPECT_EQ(Number(number.Get()), kTestNumberValue);
    // The same object answers IUnknown and the interface again.
    ComPtr<IUnknown> unknown = number.As<IUnknown>();
    EXPECT_TRUE(unknown);
    EXPECT_EQ(Number(unknown.As<ITestNumber>().Get()), kTestNumberValue);
}

TEST_F(Activation, ServerWroteTheStandardKeys)
{
    const QString classKey = QStringLiteral("CLSID\\") + GuidToString(CLSID_TestNumber);
    RegistryKey server(HKEY_CLASSES_ROOT, classKey + QStringLiteral("\\InprocServer32"));
    // The empty name reads the key's default value, which holds the library path. Both sides are
    // canonical, so a link in the registered path makes no difference.
    EXPECT_EQ(QFileInfo(server.readString(QString())).canonicalFilePath(), kServerPath);
    EXPECT_EQ(server.readString(QStringLiteral("ThreadingModel")), QStringLiteral("Both"));
    EXPECT_EQ(RegistryKey(HKEY_CLASSES_ROOT, classKey).readString(QString()), QStringLiteral("Orvanta test number"));

    CLSID found = GUID_NULL;
    EXPECT_EQ(CLSIDFromProgID(QString::fromLatin1(kTestNumberProgId), &found), S_OK);
    EXPECT_EQ(found, CLSID_TestNumber);
    QString progId;
    EXPECT_EQ(ProgIDFromCLSID(CLSID_TestNumber, &progId), S_OK);
    EXPECT_EQ(progId, QString::fromLatin1(kTestNumberProgId));
    // The two directions fail with different codes: an unknown ProgID is a bad class string,
    // whereas a class id without a ProgID is a class not registered.
    EXPECT_EQ(CLSIDFromProgID(QStringLiteral("Orvanta.NoSuchThing"), &found), CO_E_CLASSSTRING);
    EXPECT_EQ(ProgIDFromCLSID(CLSID_Unknown, &progId), REGDB_E_CLASSNOTREG);

    // Unregistering takes both away again.
    ASSERT_EQ(CallServerEntry("DllUnregisterServer"), S_OK);
    EXPECT_FALSE(RegistryKey(HKEY_CLASSES_ROOT, classKey).isValid());
    EXPECT_FALSE(RegistryKey(HKEY_CLASSES_ROOT, QString::fromLatin1(kTestNumberProgId)).isValid());
    ComPtr<IUnknown> object;
    EXPECT_EQ(CoCreateInstance(CLSID_TestNumber, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(object.ReleaseAndGetAddressOf())),
              REGDB_E_CLASSNOTREG);
}

TEST_F(Activation, FailuresGiveTheirCodes)
{
    Dl_info qtCore{};
    // Looking up the address of qVersion finds the file of the loaded QtCore library. It serves as
    // a library that opens properly but has no class object entry point, which must be told apart
    // from one that cannot be opened.
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&qVersion), &qtCore), 0);
    struct Case {
        const char* name;
        CLSID clsid;
        QString serverPath; // written for CLSID_Scratch when not null
        IUnknown* outer;
        IID iid;
        DWORD context;
        HRESULT expected;
    };
    // Not a real object: the calls have to refuse aggregation before using the outer pointer, and
    // one that touched it would crash.
    IUnknown* someOuter = reinterpret_cast<IUnknown*>(0x1);
    // The CLSID_Scratch rows share one registry key, and each writes its path over the one before.
    // The two aggregation rows expect the same code for different reasons: the first asks for an
    // interface other than IUnknown, the second asks correctly but the class refuses.
    const Case cases[] = {
        {"unknown class", CLSID_Unknown, QString(), nullptr, IID_IUnknown, CLSCTX_INPROC_SERVER, REGDB_E_CLASSNOTREG},
        {"library missing", CLSID_Scratch, QStringLiteral("/nonexistent/libnothing.so"), nullptr, IID_IUnknown,
         CLSCTX_INPROC_SERVER, CO_E_DLLNOTFOUND},
        {"library without entry point", CLSID_Scratch, QString::fromLocal8Bit(qtCore.dli_fname), nullptr, IID_IUnknown,
         CLSCTX_INPROC_SERVER, CO_E_ERRORINDLL},
        {"empty server path", CLSID_Scratch, QStringLiteral(""), nullptr, IID_IUnknown, CLSCTX_INPROC_SERVER,
         REGDB_E_CLASSNOTREG},
        {"aggregation needs IUnknown", CLSID_TestNumber, QString(), someOuter, IID_ITestNumber, CLSCTX_INPROC_SERVER,
         CLASS_E_NOAGGREGATION},
        {"class refuses aggregation", CLSID_TestNumber, QString(), someOuter, IID_IUnknown, CLSCTX_INPROC_SERVER,
         CLASS_E_NOAGGREGATION},
        {"interface not implemented", CLSID_TestNumber, QString(), nullptr, CLSID_Unknown, CLSCTX_INPROC_SERVER,
         E_NOINTERFACE},
        {"only out-of-process asked", CLSID_TestNumber, QString(), nullptr, IID_IUnknown, CLSCTX_LOCAL_SERVER,
         REGDB_E_CLASSNOTREG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Null and empty differ here. QString() writes nothing, while QStringLiteral("") is not
        // null and so stores an empty path, which must count as a class that is not registered.
        if (!c.serverPath.isNull()) {
            RegistryKey server(HKEY_CLASSES_ROOT,
                               QStringLiteral("CLSID\\%1\\InprocServer32").arg(GuidToString(CLSID_Scratch)),
                               RegistryKey::Mode::Create);
            ASSERT_EQ(server.writeString(QString(), c.serverPath), ERROR_SUCCESS);
        }
        // Starts as a non-null junk value, so that the null check below proves that a failed call
        // clears the result.
        void* object = reinterpret_cast<void*>(0x2);
        EXPECT_EQ(CoCreateInstance(c.clsid, c.outer, c.context, c.iid, &object), c.expected);
        EXPECT_EQ(object, nullptr);
    }
    EXPECT_EQ(CoCreateInstance(CLSID_TestNumber, nullptr, CLSCTX_ALL, IID_IUnknown, nullptr), E_POINTER);
}

TEST_F(Activation, BuiltinClassesComeFirst)
{
    // CLSID_Builtin has no registry entry in this test, so the creation below can succeed only
    // through this registration.
    ASSERT_EQ(CoRegisterBuiltinClass(CLSID_Builtin, BuiltinCreatorOf<BuiltinNumber>()), S_OK);
    ComPtr<ITestNumber> number;
    ASSERT_EQ(CoCreateInstance(CLSID_Builtin, nullptr, CLSCTX_INPROC_SERVER, IID_ITestNumber,
                               reinterpret_cast<void**>(number.ReleaseAndGetAddressOf())),
              S_OK);
    EXPECT_EQ(Number(number.Get()), 7);
    ComPtr<IUnknown> aggregated;
    EXPECT_EQ(CoCreateInstance(CLSID_Builtin, reinterpret_cast<IUnknown*>(0x1), CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(aggregated.ReleaseAndGetAddressOf())),
              CLASS_E_NOAGGREGATION);

    // A built-in class hides a registered server of the same class id until it is revoked.
    ASSERT_EQ(CoRegisterBuiltinClass(CLSID_TestNumber, BuiltinCreatorOf<BuiltinNumber>()), S_OK);
    ASSERT_EQ(CoCreateInstance(CLSID_TestNumber, nullptr, CLSCTX_INPROC_SERVER, IID_ITestNumber,
                               reinterpret_cast<void**>(number.ReleaseAndGetAddressOf())),
              S_OK);
    EXPECT_EQ(Number(number.Get()), 7);
    // Revoking removes just the built-in entry. The server's registry keys were left alone, so the
    // next creation reaches the library again.
    EXPECT_EQ(CoRevokeBuiltinClass(CLSID_TestNumber), S_OK);
    ASSERT_EQ(CoCreateInstance(CLSID_TestNumber, nullptr, CLSCTX_INPROC_SERVER, IID_ITestNumber,
                               reinterpret_cast<void**>(number.ReleaseAndGetAddressOf())),
              S_OK);
    EXPECT_EQ(Number(number.Get()), kTestNumberValue);

    EXPECT_EQ(CoRevokeBuiltinClass(CLSID_Builtin), S_OK);
    // A second revoke finds nothing and says so, and creation fails as well because no registered
    // server stands behind this class id.
    EXPECT_EQ(CoRevokeBuiltinClass(CLSID_Builtin), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(CoCreateInstance(CLSID_Builtin, nullptr, CLSCTX_INPROC_SERVER, IID_ITestNumber,
                               reinterpret_cast<void**>(number.ReleaseAndGetAddressOf())),
              REGDB_E_CLASSNOTREG);
}

TEST_F(Activation, UnusedLibraryIsUnloaded)
{
    // SetUp() has already had the library open, and an earlier test may have left it loaded. The
    // checks below mean something only if the library is out at the start.
    CoFreeUnusedLibraries();
    ASSERT_FALSE(ServerLoaded());
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(CoGetClassObject(CLSID_TestNumber, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                               reinterpret_cast<void**>(factory.ReleaseAndGetAddressOf())),
              S_OK);
    ComPtr<ITestNumber> number;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_ITestNumber, reinterpret_cast<void**>(number.ReleaseAndGetAddressOf())), S_OK);
    // The lock is taken through the factory but outlives it. Once the factory is released, the
    // library is held by two things: the object in number and this lock.
    factory->LockServer(TRUE);
    factory = nullptr;
    EXPECT_TRUE(ServerLoaded());

    // Each of an object and a server lock keeps the library in.
    CoFreeUnusedLibraries();
    EXPECT_TRUE(ServerLoaded());
    EXPECT_EQ(Number(number.Get()), kTestNumberValue);
    // With the object gone, the lock alone must keep the library in through the next call.
    number = nullptr;
    CoFreeUnusedLibraries();
    EXPECT_TRUE(ServerLoaded());

    // A new factory is needed to undo the lock, since the first was released. Any factory of the
    // library will do, as the lock is counted for the library and not for the factory that took
    // it.
    ASSERT_EQ(CoGetClassObject(CLSID_TestNumber, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                               reinterpret_cast<void**>(factory.ReleaseAndGetAddressOf())),
              S_OK);
    factory->LockServer(FALSE);
    // The factory must be released before unused libraries are freed, because it is itself an
    // object of the library whose code would be unloaded.
    factory = nullptr;
    CoFreeUnusedLibraries();
    EXPECT_FALSE(ServerLoaded());

    // And it loads again when next asked for.
    ASSERT_EQ(CoCreateInstance(CLSID_TestNumber, nullptr, CLSCTX_INPROC_SERVER, IID_ITestNumber,
                               reinterpret_cast<void**>(number.ReleaseAndGetAddressOf())),
              S_OK);
    EXPECT_EQ(Number(number.Get()), kTestNumberValue);
}

TEST_F(Activation, InitializeCountsPerThread)
{
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    // S_FALSE means already initialized on this thread. It is still a success that counts, so it
    // needs its own CoUninitialize(). The count goes 1, 2, 1, 0, and the next CoInitialize() gives
    // S_OK again; with one call left open it would give S_FALSE.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);
    CoUninitialize();
    CoUninitialize();
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    CoUninitialize();
}

using Categories = Activation;

// Categories is another name for the Activation fixture, so SetUp() runs here too, and it is the
// server's own registration that creates the category and puts the class in it.
TEST_F(Categories, ServerClassIsFoundThroughItsCategory)
{
    EXPECT_EQ(CategoryDescription(CATID_TestServers), QStringLiteral("Orvanta test servers"));
    std::vector<CLSID> classes;
    ASSERT_EQ(EnumClassesOfCategory(CATID_TestServers, &classes), S_OK);
    ASSERT_EQ(classes.size(), 1u);
    ComPtr<ITestNumber> number;
    ASSERT_EQ(CoCreateInstance(classes[0], nullptr, CLSCTX_INPROC_SERVER, IID_ITestNumber,
                               reinterpret_cast<void**>(number.ReleaseAndGetAddressOf())),
              S_OK);
    EXPECT_EQ(Number(number.Get()), kTestNumberValue);
    // The layout other readers expect.
    EXPECT_TRUE(RegistryKey(HKEY_CLASSES_ROOT, QStringLiteral("CLSID\\%1\\Implemented Categories\\%2")
                                                   .arg(GuidToString(CLSID_TestNumber), GuidToString(CATID_TestServers)))
                    .isValid());
    // The description is stored as a value named after the locale id in hex digits, without a 0x
    // prefix.
    EXPECT_EQ(RegistryKey(HKEY_CLASSES_ROOT, QStringLiteral("Component Categories\\") + GuidToString(CATID_TestServers))
                  .readString(QStringLiteral("409")),
              QStringLiteral("Orvanta test servers"));
}

TEST_F(Categories, MembershipIsPerCategory)
{
    // {2B3C4D5E-6F70-4182-93A4-B5C6D7E8F901}
    constexpr CATID other = {0x2B3C4D5E, 0x6F70, 0x4182, {0x93, 0xA4, 0xB5, 0xC6, 0xD7, 0xE8, 0xF9, 0x01}};
    ASSERT_EQ(RegisterCategory(other, QStringLiteral("Another"), 0x407), S_OK);
    EXPECT_EQ(CategoryDescription(other, 0x407), QStringLiteral("Another"));
    // The description was registered for 0x407 alone. Asking without a locale still finds it, so a
    // text in another language is preferred to none.
    EXPECT_EQ(CategoryDescription(other), QStringLiteral("Another"));
    // Membership is a mark in the registry and needs no working class: neither CLSID_Builtin nor
    // CLSID_Scratch has a server registered here.
    ASSERT_EQ(RegisterClassInCategory(CLSID_Builtin, other), S_OK);
    ASSERT_EQ(RegisterClassInCategory(CLSID_Scratch, other), S_OK);
    ASSERT_EQ(RegisterClassInCategory(CLSID_Scratch, CATID_TestServers), S_OK);

    std::vector<CLSID> classes;
    ASSERT_EQ(EnumClassesOfCategory(other, &classes), S_OK);
    EXPECT_EQ(classes, (std::vector<CLSID>{CLSID_Builtin, CLSID_Scratch}));
    // The vector is used again without being cleared, and two entries are expected, not four: the
    // call replaces the old contents. The comparisons also depend on the order in which the
    // classes are listed.
    ASSERT_EQ(EnumClassesOfCategory(CATID_TestServers, &classes), S_OK);
    EXPECT_EQ(classes, (std::vector<CLSID>{CLSID_TestNumber, CLSID_Scratch}));

    // CLSID_Scratch is in two categories. Leaving this one must not affect its mark in
    // CATID_TestServers, which is removed separately below.
    ASSERT_EQ(UnregisterClassFromCategory(CLSID_Scratch, other), S_OK);
    ASSERT_EQ(EnumClassesOfCategory(other, &classes), S_OK);
    EXPECT_EQ(classes, std::vector<CLSID>{CLSID_Builtin});
    ASSERT_EQ(UnregisterClassFromCategory(CLSID_Scratch, CATID_TestServers), S_OK);
    // The last mark gone, the class's category key goes too.
    EXPECT_FALSE(RegistryKey(HKEY_CLASSES_ROOT,
                             QStringLiteral("CLSID\\%1\\Implemented Categories").arg(GuidToString(CLSID_Scratch)))
                     .isValid());
    ASSERT_EQ(EnumClassesOfCategory(CATID_TestServers, &classes), S_OK);
    EXPECT_EQ(classes, std::vector<CLSID>{CLSID_TestNumber});

    EXPECT_EQ(UnregisterCategory(other), S_OK);
    EXPECT_TRUE(CategoryDescription(other).isEmpty());
    // TearDown() deletes the key of CLSID_Scratch but not that of CLSID_Builtin, so the key made
    // by the category mark is removed here.
    RegDeleteTree(HKEY_CLASSES_ROOT, QStringLiteral("CLSID\\") + GuidToString(CLSID_Builtin));
}

} // namespace
