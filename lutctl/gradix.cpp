// The entry points of the tone-curve library (Gradix.ocx).
#include "lutctl/install.h"
#include "lutctl/module.h"
#include "platform/com/serverentry.h"

#include <QFileInfo>
#include <dlfcn.h>

namespace {
// The library's own file. The address asked about is this file's own function, which lies in
// the library whatever the host exports.
QString OwnPath()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&OwnPath), &info) || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
}
} // namespace

ORVANTA_SERVER_RUNTIME_ENTRY()

ORVANTA_SERVER_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    return gradix::GetClassObject(clsid, iid, object);
}

ORVANTA_SERVER_EXPORT HRESULT DllCanUnloadNow() { return gradix::CanUnloadNow(); }

ORVANTA_SERVER_EXPORT HRESULT DllRegisterServer() { return gradix::RegisterServer(OwnPath()); }

ORVANTA_SERVER_EXPORT HRESULT DllUnregisterServer() { return gradix::UnregisterServer(); }

ORVANTA_SERVER_EXPORT HRESULT DllInstallServer(BOOL showMessages)
{
    return gradix::InstallSharedControl(showMessages ? gradix::InstallMessages::Show : gradix::InstallMessages::Hide,
                                        OwnPath());
}
