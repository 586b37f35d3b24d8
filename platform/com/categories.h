// Component categories, kept where the Windows registry keeps them so other code can read them:
// HKEY_CLASSES_ROOT\Component Categories\{catid} (value "409", the English description) and
// HKEY_CLASSES_ROOT\CLSID\{clsid}\Implemented Categories\{catid}.
#pragma once

#include "platform/com/guid.h"

#include <QString>
#include <vector>

using REFCATID = const CATID&;

// Registers (or renames) a category; lcid names the language of the description, hex in the
// value name as Windows writes it. E_FAIL when the registry cannot be written.
HRESULT RegisterCategory(REFCATID catid, const QString& description, LCID lcid = 0x409);
// Removes the category's own key; classes keep naming it, as on Windows.
HRESULT UnregisterCategory(REFCATID catid);
// The description in lcid, else the English one, else the first there is; empty when unknown.
QString CategoryDescription(REFCATID catid, LCID lcid = 0x409);

HRESULT RegisterClassInCategory(REFCLSID clsid, REFCATID catid);
// Removes the mark, and the class's "Implemented Categories" key when it is left empty.
HRESULT UnregisterClassFromCategory(REFCLSID clsid, REFCATID catid);

// The classes that implement catid, in the order of their class ids' registry text.
HRESULT EnumClassesOfCategory(REFCATID catid, std::vector<CLSID>* classes);
