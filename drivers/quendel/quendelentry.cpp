// The exports of the job-description writer's library.
#include "drivers/quendel/quendelmodule.h"
#include "platform/com/serverentry.h"

ORVANTA_SERVER_RUNTIME_ENTRY()
ORVANTA_SERVER_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    return GetDriverClassObject(QuendelModule(), clsid, iid, object);
}
ORVANTA_SERVER_EXPORT HRESULT DllCanUnloadNow() { return CanUnloadDriverModule(); }
ORVANTA_SERVER_EXPORT HRESULT DllRegisterServer() { return RegisterQuendel(DriverModulePath()); }
ORVANTA_SERVER_EXPORT HRESULT DllUnregisterServer() { return UnregisterQuendel(); }
