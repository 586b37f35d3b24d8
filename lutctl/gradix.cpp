// The entry points of the tone-curve library (Gradix.ocx).
#include "lutctl/install.h"
#include "lutctl/module.h"
#include "platform/com/serverentry.h"

ORVANTA_SERVER_RUNTIME_ENTRY()

ORVANTA_SERVER_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    return gradix::GetClassObject(clsid, iid, object);
}

ORVANTA_SERVER_EXPORT HRESULT DllCanUnloadNow() { return gradix::CanUnloadNow(); }

ORVANTA_SERVER_EXPORT HRESULT DllRegisterServer() { return gradix::RegisterServer(gradix::ModulePath()); }

ORVANTA_SERVER_EXPORT HRESULT DllUnregisterServer() { return gradix::UnregisterServer(); }

ORVANTA_SERVER_EXPORT HRESULT DllInstallServer(BOOL showMessages)
{
    return gradix::InstallSharedControl(showMessages ? gradix::InstallMessages::Show : gradix::InstallMessages::Hide,
                                        gradix::ModulePath());
}
