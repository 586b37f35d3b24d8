// The registry: hives of keys with typed values, kept in one SQLite file shared by processes.
#pragma once

#include "platform/com/types.h"
#include "platform/com/hresult.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

struct RegKeyHandle;
using HKEY = RegKeyHandle*;

// The predefined hives: fixed handles that need no opening or closing.
extern const HKEY HKEY_CLASSES_ROOT;
extern const HKEY HKEY_CURRENT_USER;
extern const HKEY HKEY_LOCAL_MACHINE;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;

// Values keep the bytes Windows would store: texts as UTF-16LE with their terminator
// (REG_MULTI_SZ with the extra final one), REG_DWORD as 4 and REG_QWORD as 8 little-endian bytes.
// Key and value names compare without regard to case; the empty value name is the default value.
// Functions return Win32 error numbers: ERROR_SUCCESS, ERROR_FILE_NOT_FOUND for a missing key or
// value, ERROR_MORE_DATA, ERROR_NO_MORE_ITEMS at the end of an enumeration, ERROR_INVALID_HANDLE.
LONG RegCreateKeyEx(HKEY parent, const QString& subKey, HKEY* result, DWORD* disposition = nullptr);
LONG RegOpenKeyEx(HKEY parent, const QString& subKey, HKEY* result);
LONG RegCloseKey(HKEY key);
// Deletes a key without sub-keys (ERROR_ACCESS_DENIED when it has some), or with RegDeleteTree
// the key and everything under it.
LONG RegDeleteKey(HKEY parent, const QString& subKey);
LONG RegDeleteTree(HKEY parent, const QString& subKey);
// Copies the values and sub-keys of source\subKey (all levels) into destination, in one step:
// a failure copies nothing. Existing values of the same name are replaced; a destination that is
// the source or lies under it is refused with ERROR_INVALID_PARAMETER.
LONG RegCopyTree(HKEY source, const QString& subKey, HKEY destination);
LONG RegSetValueEx(HKEY key, const QString& name, DWORD type, const QByteArray& data);
LONG RegQueryValueEx(HKEY key, const QString& name, DWORD* type, QByteArray* data);
LONG RegDeleteValue(HKEY key, const QString& name);
LONG RegEnumKeyEx(HKEY key, DWORD index, QString* name);
LONG RegEnumValue(HKEY key, DWORD index, QString* name, DWORD* type, QByteArray* data);

constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// The file behind the store: $ORVANTA_REGISTRY, else $XDG_CONFIG_HOME/Quorbis/registry.db.
QString RegistryFilePath();

// A scoped key with typed helpers; an invalid key answers every read with its default.
class RegistryKey {
public:
    RegistryKey() = default;
    // Opens (Open) or creates (Create) parent\subKey.
    enum class Mode { Open, Create };
    RegistryKey(HKEY parent, const QString& subKey, Mode mode = Mode::Open);
    RegistryKey(RegistryKey&& other) noexcept;
    RegistryKey& operator=(RegistryKey&& other) noexcept;
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;
    ~RegistryKey();

    bool isValid() const { return m_key != nullptr; }
    HKEY handle() const { return m_key; }

    QString readString(const QString& name, const QString& fallback = QString()) const;
    DWORD readDword(const QString& name, DWORD fallback = 0) const;
    QByteArray readBinary(const QString& name) const;
    QStringList readMultiString(const QString& name) const;
    bool hasValue(const QString& name) const;

    LONG writeString(const QString& name, const QString& value, DWORD type = REG_SZ);
    LONG writeDword(const QString& name, DWORD value);
    LONG writeQword(const QString& name, ULONGLONG value);
    LONG writeBinary(const QString& name, const QByteArray& value);
    LONG writeMultiString(const QString& name, const QStringList& value);
    LONG deleteValue(const QString& name);

    QStringList subKeyNames() const;
    QStringList valueNames() const;

private:
    HKEY m_key = nullptr;
};

// Byte forms of the typed values, for callers that go through RegSetValueEx directly.
QByteArray RegStringBytes(const QString& text);
QString RegBytesToString(const QByteArray& bytes);
