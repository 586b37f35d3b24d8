// Application profile settings: sections are keys and entries values under the program's key.
#include "platform/registry/profile.h"

#include "platform/registry/registry.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex g_nameMutex;
QString g_applicationName = QStringLiteral("OrvantaProfessional");

QString SectionPath(const QString& section)
{
    return section.isEmpty() ? ProfileRootKey() : ProfileRootKey() + QLatin1Char('\\') + section;
}

// Reads an entry; false when the section or entry is missing.
bool ReadEntry(const QString& section, const QString& entry, DWORD* type, QByteArray* data)
{
    RegistryKey key(HKEY_CURRENT_USER, SectionPath(section), RegistryKey::Mode::Open);
    return key.isValid() && RegQueryValueEx(key.handle(), entry, type, data) == ERROR_SUCCESS;
}

bool WriteEntry(const QString& section, const QString& entry, DWORD type, const QByteArray& data)
{
    RegistryKey key(HKEY_CURRENT_USER, SectionPath(section), RegistryKey::Mode::Create);
    return key.isValid() && RegSetValueEx(key.handle(), entry, type, data) == ERROR_SUCCESS;
}

// The leading decimal number of a text as the C library's atol reads it; 0 when there is none.
long long LeadingNumber(const QString& text)
{
    int i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i) {
        if (value < (1ll << 40))
            value = value * 10 + (text.at(i).unicode() - '0');
    }
    return negative ? -value : value;
}
} // namespace

void SetProfileApplicationName(const QString& name)
{
    QMutexLocker lock(&g_nameMutex);
    g_applicationName = name;
}

QString ProfileApplicationName()
{
    QMutexLocker lock(&g_nameMutex);
    return g_applicationName;
}

QString ProfileRootKey() { return QStringLiteral("Software\\Quorbis\\") + ProfileApplicationName(); }

bool AdoptEarlierProfile(const QString& earlierName)
{
    const QString brand = QStringLiteral("Software\\Quorbis");
    if (earlierName.isEmpty() || earlierName.compare(ProfileApplicationName(), Qt::CaseInsensitive) == 0)
        return false;
    // The program's own key, once it exists, is never overwritten: the copy happens at most once.
    if (RegistryKey(HKEY_CURRENT_USER, ProfileRootKey()).isValid())
        return false;
    const RegistryKey earlier(HKEY_CURRENT_USER, brand + QLatin1Char('\\') + earlierName);
    if (!earlier.isValid())
        return false;
    // Of two programs starting at once, only the one that made the key copies into it.
    HKEY root = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, ProfileRootKey(), &root, &disposition) != ERROR_SUCCESS)
        return false;
    const LONG copied = disposition == REG_CREATED_NEW_KEY ? RegCopyTree(earlier.handle(), QString(), root)
                                                           : static_cast<LONG>(ERROR_ALREADY_EXISTS);
    RegCloseKey(root);
    if (copied == ERROR_SUCCESS)
        return true;
    if (disposition != REG_CREATED_NEW_KEY)
        return false;
    // A copy that failed leaves the program's key empty; it goes, so the next start tries again.
    RegDeleteTree(HKEY_CURRENT_USER, ProfileRootKey());
    return false;
}

UINT GetProfileInt(const QString& section, const QString& entry, int defaultValue)
{
    DWORD type = REG_NONE;
    QByteArray data;
    if (!ReadEntry(section, entry, &type, &data))
        return static_cast<UINT>(defaultValue);
    if (type == REG_DWORD && data.size() == 4) {
        const auto* p = reinterpret_cast<const unsigned char*>(data.constData());
        return static_cast<UINT>(p[0]) | (static_cast<UINT>(p[1]) << 8) | (static_cast<UINT>(p[2]) << 16) |
               (static_cast<UINT>(p[3]) << 24);
    }
    if (type == REG_SZ || type == REG_EXPAND_SZ)
        return static_cast<UINT>(LeadingNumber(RegBytesToString(data)));
    return static_cast<UINT>(defaultValue);
}

QString GetProfileString(const QString& section, const QString& entry, const QString& defaultValue)
{
    DWORD type = REG_NONE;
    QByteArray data;
    if (!ReadEntry(section, entry, &type, &data) || (type != REG_SZ && type != REG_EXPAND_SZ))
        return defaultValue;
    return RegBytesToString(data);
}

bool GetProfileBinary(const QString& section, const QString& entry, QByteArray* data)
{
    if (!data)
        return false;
    DWORD type = REG_NONE;
    QByteArray bytes;
    if (!ReadEntry(section, entry, &type, &bytes) || type != REG_BINARY) {
        data->clear();
        return false;
    }
    *data = bytes;
    return true;
}

bool WriteProfileInt(const QString& section, const QString& entry, int value)
{
    const DWORD v = static_cast<DWORD>(value);
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return WriteEntry(section, entry, REG_DWORD, bytes);
}

bool WriteProfileString(const QString& section, const QString& entry, const QString& value)
{
    if (!value.isEmpty())
        return WriteEntry(section, entry, REG_SZ, RegStringBytes(value));
    // Removing what is not there leaves the profile as asked, so that succeeds too.
    HKEY key = nullptr;
    LONG rc = RegOpenKeyEx(HKEY_CURRENT_USER, SectionPath(section), &key);
    if (rc == ERROR_SUCCESS) {
        rc = RegDeleteValue(key, entry);
        RegCloseKey(key);
    }
    return rc == ERROR_SUCCESS || rc == static_cast<LONG>(ERROR_FILE_NOT_FOUND);
}

bool WriteProfileBinary(const QString& section, const QString& entry, const QByteArray& data)
{
    return WriteEntry(section, entry, REG_BINARY, data);
}
