// The key of a pack layout, asked by the back ends' FindPackSet: the pack definitions belong to the
// design library above this layer, which installs the lookup.
#pragma once

#include <QString>

class CPacks;

using PackLayoutKeyLookup = bool (*)(const CPacks* packs, const QString& name, QString* key);

void SetPackLayoutKeyLookup(PackLayoutKeyLookup lookup);
// The pack layout of that name (none for an empty name); its key into key. False without a lookup.
bool FindPackLayoutKey(const CPacks* packs, const QString& name, QString* key);
