// RegKey: scoped registry key with the text query the program's lookups use.
#include "core/regkey.h"

// Reads registry texts through one owned handle: opening first releases the key held before, and a
// query returns either the registry's own error code or the decoded UTF-16 text, writing its
// output only on success.
LONG RegKey::Open(HKEY parent, const QString& subKey)
{
    Close();
    return RegOpenKeyEx(parent, subKey, &m_key);
}

void RegKey::Close()
{
    if (m_key)
        RegCloseKey(m_key);
    m_key = nullptr;
}

LONG RegKey::QueryString(const QString& name, QString* text) const
{
    DWORD type = REG_NONE;
    QByteArray data;
    const LONG result = RegQueryValueEx(m_key, name, &type, &data);
    if (result != ERROR_SUCCESS)
        return result;
    if ((type != REG_SZ && type != REG_EXPAND_SZ) || data.size() % 2 != 0)
        return static_cast<LONG>(ERROR_INVALID_DATA);
    int units = data.size() / 2;
    // At most one terminator is dropped: the bytes 41 00 00 00 make two units and leave "A".
    if (units > 0 && data.at(2 * units - 2) == '\0' && data.at(2 * units - 1) == '\0')
        --units;
    QString value(units, Qt::Uninitialized);
    for (int i = 0; i < units; ++i)
        value[i] = QChar(static_cast<ushort>(static_cast<unsigned char>(data[2 * i]) | static_cast<unsigned char>(data[2 * i + 1]) << 8));
    *text = value;
    return ERROR_SUCCESS;
}
