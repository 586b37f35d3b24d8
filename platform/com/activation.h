// Object activation: classes built into the program and in-process servers found in the registry.
#pragma once

#include "platform/com/unknown.h"

#include <QString>
#include <functional>

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
constexpr DWORD CLSCTX_REMOTE_SERVER = 0x10;
constexpr DWORD CLSCTX_INPROC = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER;
constexpr DWORD CLSCTX_SERVER = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;
constexpr DWORD CLSCTX_ALL = CLSCTX_INPROC | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;

constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;
constexpr DWORD COINIT_MULTITHREADED = 0x0;

// Only in-process activation exists here; the server information must be null.
struct COSERVERINFO;

// What an in-process server library exports.
using DllGetClassObjectFunction = HRESULT (*)(REFCLSID clsid, REFIID iid, void** object);
using DllCanUnloadNowFunction = HRESULT (*)();
using DllRegisterServerFunction = HRESULT (*)();

struct IErrorInfo;

// One COM runtime per process. The program and every server library share this layer through
// the one shared runtime; a library built with a copy of its own would keep the thread's error
// information and the lookup of classes (the program's built-in ones above all) on its side. So
// the loader still hands its runtime to a library that exports OrvantaAttachComRuntime
// (ORVANTA_SERVER_RUNTIME_ENTRY in serverentry.h) right after loading it; a copy forwards these
// calls to the loader from then on, and the shared runtime, handed its own, keeps them.
struct ComRuntime {
    HRESULT (*setErrorInfo)(ULONG reserved, IErrorInfo* info);
    HRESULT (*getErrorInfo)(ULONG reserved, IErrorInfo** info);
    HRESULT (*getClassObject)(REFCLSID clsid, DWORD clsContext, COSERVERINFO* serverInfo, REFIID iid, void** object);
    void (*allowStreamClass)(REFCLSID clsid, BOOL allow);
    BOOL (*isStreamClassAllowed)(REFCLSID clsid);
};
using AttachComRuntimeFunction = void (*)(const ComRuntime* runtime);
// The runtime of the program that loaded this copy, or null in the program itself.
const ComRuntime* HostRuntime();
void AttachHostRuntime(const ComRuntime* runtime);

// Per-thread counters, kept so start-up and shut-down code reads as it always has: the first call
// on a thread answers S_OK, later ones S_FALSE. Activation does not depend on them.
HRESULT CoInitialize(void* reserved);
HRESULT CoInitializeEx(void* reserved, DWORD coInit);
void CoUninitialize();

// The class object (usually its IClassFactory) of clsid: a built-in class first, then the
// library named by HKEY_CLASSES_ROOT\CLSID\{clsid}\InprocServer32. REGDB_E_CLASSNOTREG for an
// unknown class, CO_E_DLLNOTFOUND when the library does not load, CO_E_ERRORINDLL when it lacks
// DllGetClassObject.
HRESULT CoGetClassObject(REFCLSID clsid, DWORD clsContext, COSERVERINFO* serverInfo, REFIID iid, void** object);
// Creates an object of clsid through its class factory. A non-null outer asks for aggregation,
// which needs iid to be IID_IUnknown and a class that supports it (CLASS_E_NOAGGREGATION).
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD clsContext, REFIID iid, void** object);

// The classes a stored stream may name (items, layer effects): one list per process, so the
// lookups of a server library are those of the program that loaded it.
void CoAllowStreamClass(REFCLSID clsid, BOOL allow);
BOOL CoIsStreamClassAllowed(REFCLSID clsid);

// Loads the server library at path (as activation does, handing it this runtime) and calls its
// DllRegisterServer, or DllUnregisterServer when unregister is set. CO_E_DLLNOTFOUND when it
// does not load, CO_E_ERRORINDLL when it lacks the entry; otherwise the entry's own result.
enum class ServerRegistration { Register, Unregister };
HRESULT CallServerRegistration(const QString& libraryPath, ServerRegistration what);

// Calls DllCanUnloadNow of every loaded server library and unloads those answering S_OK.
void CoFreeUnusedLibraries();

// Built-in classes of the program, found before the registry. A creator makes one new object and
// answers iid on it; classes made this way refuse aggregation. A class-object getter hands out
// the class object itself, as a library's DllGetClassObject would. Registering again replaces.
using BuiltinInstanceCreator = std::function<HRESULT(REFIID iid, void** object)>;
using BuiltinClassObjectGetter = std::function<HRESULT(REFIID iid, void** object)>;
HRESULT CoRegisterBuiltinClass(REFCLSID clsid, BuiltinInstanceCreator creator);
HRESULT CoRegisterBuiltinClassObject(REFCLSID clsid, BuiltinClassObjectGetter getter);
// S_OK, or REGDB_E_CLASSNOTREG when clsid was not registered in-process.
HRESULT CoRevokeBuiltinClass(REFCLSID clsid);

// A creator for an implementation class with a default constructor.
template <typename Impl> BuiltinInstanceCreator BuiltinCreatorOf()
{
    return [](REFIID iid, void** object) {
        Impl* created = new Impl();
        HRESULT hr = created->QueryInterface(iid, object);
        created->Release();
        return hr;
    };
}

// ProgIDs: HKEY_CLASSES_ROOT\<ProgID>\CLSID and HKEY_CLASSES_ROOT\CLSID\{clsid}\ProgID.
// CO_E_CLASSSTRING for an unknown ProgID; REGDB_E_CLASSNOTREG for a class without one.
HRESULT CLSIDFromProgID(const QString& progId, CLSID* clsid);
HRESULT ProgIDFromCLSID(REFCLSID clsid, QString* progId);

// What a server's DllRegisterServer/DllUnregisterServer write: HKEY_CLASSES_ROOT\CLSID\{clsid}
// (default value the friendly name) with InprocServer32 (default value the library path,
// ThreadingModel "Both") and, when progId is not empty, the ProgID keys both ways.
// E_INVALIDARG for a ProgID that is not a plain key name; SELFREG_E_CLASS when writing fails.
constexpr HRESULT SELFREG_E_CLASS = ORVANTA_HR(0x80040201);
HRESULT RegisterInprocServer(REFCLSID clsid, const QString& libraryPath, const QString& friendlyName,
                             const QString& progId = QString());
// Removes the class key and the ProgID key that points at this class; S_OK when none was there.
HRESULT UnregisterInprocServer(REFCLSID clsid);
