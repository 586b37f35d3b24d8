// The module of the job-description writer: the JdsControl class with its ProgIDs and type
// library. It is no printer plug-in, so it joins no component category.
#include "drivers/quendel/quendelmodule.h"

#include "drivers/contract/driverclasses.h"
#include "drivers/quendel/jdscontrol.h"
#include "platform/com/activation.h"
#include "platform/registry/registry.h"

namespace {

const DriverStringTable kStrings{
    {100, 0x0409, "JdsControl Class"},
};

const char* const kScript = "%PROGID% = %NAME% [remove]\n"
                            "%PROGID%\\CLSID = %CLSID%\n"
                            "%VIPROGID% = %NAME% [remove]\n"
                            "%VIPROGID%\\CLSID = %CLSID%\n"
                            "%VIPROGID%\\CurVer = %PROGID%\n"
                            "CLSID\\%CLSID% = %NAME% [remove]\n"
                            "CLSID\\%CLSID%\\ProgID = %PROGID%\n"
                            "CLSID\\%CLSID%\\VersionIndependentProgID = %VIPROGID%\n"
                            "CLSID\\%CLSID%\\Programmable = \n"
                            "CLSID\\%CLSID%\\InprocServer32 = %MODULE%\n"
                            "CLSID\\%CLSID%\\InprocServer32 @ThreadingModel = Apartment\n"
                            "CLSID\\%CLSID%\\TypeLib = %LIBID%\n";

HRESULT CreateJdsControl(REFIID iid, void** object)
{
    auto* created = new JdsControl();
    const HRESULT hr = created->QueryInterface(iid, object);
    created->Release();
    return hr;
}

QString Braced(REFGUID guid) { return GuidToString(guid).toUpper(); }

std::vector<std::pair<QString, QString>> Replacements(const QString& modulePath)
{
    return {
        {QStringLiteral("CLSID"), Braced(CLSID_JdsControl)},
        {QStringLiteral("LIBID"), Braced(LIBID_Quendel)},
        {QStringLiteral("NAME"), QStringLiteral("JdsControl Class")},
        {QStringLiteral("VIPROGID"), QStringLiteral("Quendel.JdsControl")},
        {QStringLiteral("PROGID"), QStringLiteral("Quendel.JdsControl.1")},
        {QStringLiteral("MODULE"), modulePath},
    };
}

QString LibraryKey() { return QStringLiteral("TypeLib\\") + Braced(LIBID_Quendel); }

} // namespace

const DriverModule& QuendelModule()
{
    static const DriverModule module{
        {{CLSID_JdsControl, "Quendel.JdsControl.1", 100, &CreateJdsControl}},
        LIBID_Quendel,
        "QUENDELLib",
        &kStrings,
    };
    return module;
}

HRESULT RegisterQuendel(const QString& modulePath)
{
    if (modulePath.isEmpty())
        return SELFREG_E_CLASS;
    const auto replacements = Replacements(modulePath);
    if (FAILED(RunRegistryScript(QString::fromLatin1(kScript), replacements, false))) {
        RunRegistryScript(QString::fromLatin1(kScript), replacements, true);
        return SELFREG_E_CLASS;
    }
    const QString key = LibraryKey() + QStringLiteral("\\1.0");
    RegistryKey lib(HKEY_CLASSES_ROOT, key, RegistryKey::Mode::Create);
    RegistryKey server(HKEY_CLASSES_ROOT, key + QStringLiteral("\\0\\linux"), RegistryKey::Mode::Create);
    if (!lib.isValid() || !server.isValid() ||
        lib.writeString(QString(), QStringLiteral("QUENDELLib")) != ERROR_SUCCESS ||
        server.writeString(QString(), modulePath) != ERROR_SUCCESS)
        return SELFREG_E_CLASS;
    return S_OK;
}

HRESULT UnregisterQuendel()
{
    HRESULT result = RunRegistryScript(QString::fromLatin1(kScript), Replacements(QString()), true);
    if (FAILED(result))
        result = SELFREG_E_CLASS;
    const LONG rc = RegDeleteTree(HKEY_CLASSES_ROOT, LibraryKey() + QStringLiteral("\\1.0"));
    if (rc != ERROR_SUCCESS && rc != LONG(ERROR_FILE_NOT_FOUND))
        result = SELFREG_E_CLASS;
    else if (RegistryKey(HKEY_CLASSES_ROOT, LibraryKey()).subKeyNames().isEmpty())
        RegDeleteKey(HKEY_CLASSES_ROOT, LibraryKey());
    return result;
}
