// The library module of the tone-curve control: class factories, unloading and registry entries.
#pragma once

#include "platform/com/unknown.h"

#include <QString>

namespace gradix {

constexpr const char* kLutProgId = "Quorbis.LUT";
constexpr const char* kLutName = "Quorbis LUT Object";
constexpr const char* kLutCtlProgId = "Quorbis.LUTCtl";
constexpr const char* kLutCtlName = "Quorbis LUT Control";
constexpr const char* kTypeLibraryHelp = "Quorbis LUT Control 1.0";
// MiscStatus of the control: recompose on resize, cannot link inside, inside-out, activate when
// visible, set client site first.
constexpr DWORD kControlMiscStatus = 131473;

// The factory of LUT or LutCtl, or CLASS_E_CLASSNOTAVAILABLE.
HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** object);
// S_OK when no object and no lock is alive, else S_FALSE.
HRESULT CanUnloadNow();
// Writes the keys of both classes and the type library with libraryPath as the server (each
// class key is removed completely first); SELFREG_E_CLASS when a key cannot be written.
HRESULT RegisterServer(const QString& libraryPath);
// Removes the class keys, the ProgIDs that still name them and the type library.
HRESULT UnregisterServer();

} // namespace gradix
