// The module of a driver deliverable: its class table, class factories, object count and its
// registration (the classes' keys from the registry script, the type library, the category).
#pragma once

#include "drivers/skeleton/stringtable.h"
#include "platform/com/categories.h"
#include "platform/com/guid.h"
#include "platform/com/unknown.h"

#include <QString>
#include <functional>
#include <vector>

struct DriverClass {
    CLSID clsid;
    const char* progId;
    UINT nameId; // the class's description in the string table (100, or 103 and 104)
    // Makes a new object with one reference and answers iid on it.
    std::function<HRESULT(REFIID iid, void** object)> create;
};

struct DriverModule {
    std::vector<DriverClass> classes;
    GUID libid;
    const char* libraryName; // the type library's name, "Generic" for "Generic 1.0 Type Library"
    const DriverStringTable* strings;
};

constexpr UINT IDS_CATEGORY = 101;

// Live objects and server locks of the module.
void LockDriverModule();
void UnlockDriverModule();
HRESULT CanUnloadDriverModule();

HRESULT GetDriverClassObject(const DriverModule& module, REFCLSID clsid, REFIID iid, void** object);

// The registry script of a class, with %PROGID%, %NAME%, %CLSID%, %LIBID% and %MODULE%.
extern const char* const kDriverRegistryScript;
// Runs the script with the replacements: register writes every key, unregister removes the
// keys the script marks for removal. E_INVALIDARG for a replacement that would change a key's path.
HRESULT RunRegistryScript(const QString& script, const std::vector<std::pair<QString, QString>>& replacements,
                          bool unregister);

// Registers the category's description in every language the string table has string id in;
// a text above 127 characters fails it.
HRESULT RegisterCategoryDescriptions(const DriverModule& module, REFCATID catid, UINT id);
// One class in or out: the steps of its registration; SELFREG_E_CLASS when any fails.
HRESULT UpdateRegistry(const DriverModule& module, const DriverClass& cls, const QString& modulePath, bool reg);
// Every class (stopping at the first that fails), then the type library.
HRESULT RegisterDriverModule(const DriverModule& module, const QString& modulePath);
HRESULT UnregisterDriverModule(const DriverModule& module);

// The path of the library holding the caller.
QString DriverModulePath();

// The four entry points of a driver deliverable, and the runtime hand-over every server library
// of this program exports.
#define ORVANTA_DRIVER_ENTRY_POINTS(module)                                                                       \
    ORVANTA_SERVER_RUNTIME_ENTRY()                                                                          \
    ORVANTA_SERVER_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)             \
    {                                                                                                       \
        return GetDriverClassObject(module(), clsid, iid, object);                                 \
    }                                                                                                       \
    ORVANTA_SERVER_EXPORT HRESULT DllCanUnloadNow() { return CanUnloadDriverModule(); }                     \
    ORVANTA_SERVER_EXPORT HRESULT DllRegisterServer()                                                       \
    {                                                                                                       \
        return RegisterDriverModule(module(), DriverModulePath());                                 \
    }                                                                                                       \
    ORVANTA_SERVER_EXPORT HRESULT DllUnregisterServer() { return UnregisterDriverModule(module()); }
