// The entry points of the image-composition library (fotrix).
#include "imagelib/module.h"
#include "platform/com/serverentry.h"

#include <QFileInfo>
#include <dlfcn.h>

namespace {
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
    return imagelib::GetImageClassObject(clsid, iid, object);
}

ORVANTA_SERVER_EXPORT HRESULT DllCanUnloadNow() { return imagelib::CanUnloadLibrary(); }

ORVANTA_SERVER_EXPORT HRESULT DllRegisterServer()
{
    const QString path = OwnPath();
    return path.isEmpty() ? SELFREG_E_CLASS : imagelib::RegisterImageClasses(path);
}

ORVANTA_SERVER_EXPORT HRESULT DllUnregisterServer() { return imagelib::UnregisterImageClasses(); }
