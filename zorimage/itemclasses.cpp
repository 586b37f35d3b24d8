// The allow-list of classes streams may name, kept by the COM layer once per process.
#include "zorimage/itemclasses.h"

#include "platform/com/activation.h"
#include "platform/registry/registry.h"

namespace zorImage {

void RegisterStreamClass(REFCLSID clsid) { CoAllowStreamClass(clsid, TRUE); }

void RevokeStreamClass(REFCLSID clsid) { CoAllowStreamClass(clsid, FALSE); }

// {4E6F3B2A-8C1D-4F57-B3A0-6D2E9C71F5A4}
const GUID CATID_ImageItemClass = {0x4E6F3B2A, 0x8C1D, 0x4F57, {0xB3, 0xA0, 0x6D, 0x2E, 0x9C, 0x71, 0xF5, 0xA4}};

QString ImageItemCategoryKey(REFCLSID clsid)
{
    return QStringLiteral("CLSID\\") + GuidToString(clsid).toUpper() + QStringLiteral("\\Implemented Categories\\") +
           GuidToString(CATID_ImageItemClass).toUpper();
}

bool IsStreamClassAllowed(REFCLSID clsid)
{
    if (CoIsStreamClassAllowed(clsid))
        return true;
    // A class a server of ours registered before it was loaded: its registration (not the
    // stream) put it in the category of image item classes, beside its in-process server.
    const QString classKey = QStringLiteral("CLSID\\") + GuidToString(clsid).toUpper();
    const RegistryKey server(HKEY_CLASSES_ROOT, classKey + QStringLiteral("\\InprocServer32"));
    if (!server.isValid() || server.readString(QString()).isEmpty())
        return false;
    if (!RegistryKey(HKEY_CLASSES_ROOT, ImageItemCategoryKey(clsid)).isValid())
        return false;
    CoAllowStreamClass(clsid, TRUE);
    return true;
}

} // namespace zorImage
