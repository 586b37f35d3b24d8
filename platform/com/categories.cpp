// Component categories in the registry.
#include "platform/com/categories.h"

#include "platform/registry/registry.h"

namespace {
const QString kCategoriesKey = QStringLiteral("Component Categories");
const QString kImplementedKey = QStringLiteral("Implemented Categories");

QString CategoryKey(REFCATID catid) { return kCategoriesKey + QLatin1Char('\\') + GuidToString(catid); }
QString ImplementedKey(REFCLSID clsid)
{
    return QStringLiteral("CLSID\\") + GuidToString(clsid) + QLatin1Char('\\') + kImplementedKey;
}
QString LcidName(LCID lcid) { return QString::number(lcid, 16); }

bool Missing(LONG rc) { return rc == static_cast<LONG>(ERROR_FILE_NOT_FOUND); }
} // namespace

HRESULT RegisterCategory(REFCATID catid, const QString& description, LCID lcid)
{
    RegistryKey key(HKEY_CLASSES_ROOT, CategoryKey(catid), RegistryKey::Mode::Create);
    return key.isValid() && key.writeString(LcidName(lcid), description) == ERROR_SUCCESS ? S_OK : E_FAIL;
}

HRESULT UnregisterCategory(REFCATID catid)
{
    LONG rc = RegDeleteTree(HKEY_CLASSES_ROOT, CategoryKey(catid));
    return rc == ERROR_SUCCESS || Missing(rc) ? S_OK : E_FAIL;
}

QString CategoryDescription(REFCATID catid, LCID lcid)
{
    RegistryKey key(HKEY_CLASSES_ROOT, CategoryKey(catid));
    for (const QString& name : {LcidName(lcid), LcidName(0x409)}) {
        if (key.hasValue(name))
            return key.readString(name);
    }
    const QStringList names = key.valueNames();
    return names.isEmpty() ? QString() : key.readString(names.first());
}

HRESULT RegisterClassInCategory(REFCLSID clsid, REFCATID catid)
{
    RegistryKey key(HKEY_CLASSES_ROOT, ImplementedKey(clsid) + QLatin1Char('\\') + GuidToString(catid),
                    RegistryKey::Mode::Create);
    return key.isValid() ? S_OK : E_FAIL;
}

HRESULT UnregisterClassFromCategory(REFCLSID clsid, REFCATID catid)
{
    LONG rc = RegDeleteTree(HKEY_CLASSES_ROOT, ImplementedKey(clsid) + QLatin1Char('\\') + GuidToString(catid));
    if (rc != ERROR_SUCCESS && !Missing(rc))
        return E_FAIL;
    // RegDeleteKey refuses a key that still has sub-keys, which is the test for "empty" here.
    rc = RegDeleteKey(HKEY_CLASSES_ROOT, ImplementedKey(clsid));
    return rc == ERROR_SUCCESS || Missing(rc) || rc == static_cast<LONG>(ERROR_ACCESS_DENIED) ? S_OK : E_FAIL;
}

HRESULT EnumClassesOfCategory(REFCATID catid, std::vector<CLSID>* classes)
{
    if (!classes)
        return E_POINTER;
    classes->clear();
    HKEY root = nullptr;
    LONG rc = RegOpenKeyEx(HKEY_CLASSES_ROOT, QStringLiteral("CLSID"), &root);
    if (Missing(rc))
        return S_OK;
    if (rc != ERROR_SUCCESS)
        return E_FAIL;
    const QString mark = kImplementedKey + QLatin1Char('\\') + GuidToString(catid);
    QString name;
    for (DWORD index = 0; (rc = RegEnumKeyEx(root, index, &name)) == ERROR_SUCCESS; ++index) {
        CLSID clsid;
        if (!GuidFromString(name, &clsid))
            continue;
        HKEY implemented = nullptr;
        if (RegOpenKeyEx(root, name + QLatin1Char('\\') + mark, &implemented) == ERROR_SUCCESS) {
            RegCloseKey(implemented);
            classes->push_back(clsid);
        }
    }
    RegCloseKey(root);
    return rc == static_cast<LONG>(ERROR_NO_MORE_ITEMS) ? S_OK : E_FAIL;
}
