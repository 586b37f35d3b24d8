// The library module: its class table, the class factories and the registry entries.
#pragma once

#include "platform/com/unknown.h"

#include <QString>
#include <functional>
#include <vector>

namespace imagelib {

struct ImageClass {
    CLSID clsid;
    const char* progId;
    // Makes a new object with one reference and answers iid on it.
    std::function<HRESULT(REFIID iid, void** object)> create;
};

// The classes this build of the library holds.
const std::vector<ImageClass>& ImageClasses();

// The factory of a class, or CLASS_E_CLASSNOTAVAILABLE.
HRESULT GetImageClassObject(REFCLSID clsid, REFIID iid, void** object);
// S_OK when no object lives and no factory is locked.
HRESULT CanUnloadLibrary();
// Writes (or removes) the entries of every class; the first class that fails gives the result
// (SELFREG_E_CLASS), the others are still done. libraryPath is written as the server.
HRESULT RegisterImageClasses(const QString& libraryPath);
HRESULT UnregisterImageClasses();
// Puts the classes on the list of classes a stored stream may name.
void AllowImageStreamClasses();
// Also makes the classes creatable in-process without a library (built-in classes).
void RegisterImageClassesBuiltin();

} // namespace imagelib
