// A holder of one open registry key with a text reader.
#pragma once

#include "platform/registry/registry.h"

class RegKey {
public:
    RegKey() = default;
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;
    ~RegKey() { Close(); }

    // Closes a key already held, then opens parent\subKey.
    LONG Open(HKEY parent, const QString& subKey);
    void Close();
    HKEY Handle() const { return m_key; }
    // A REG_SZ or REG_EXPAND_SZ value (a null name is the default value) less its terminator;
    // ERROR_INVALID_DATA for other types and odd sizes.
    LONG QueryString(const QString& name, QString* text) const;

private:
    HKEY m_key = nullptr;
};
