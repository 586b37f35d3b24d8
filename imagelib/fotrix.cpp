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

// The program's runtime, handed over at load; the library's classes join its stream classes.
ORVANTA_SERVER_EXPORT void OrvantaAttachComRuntime(const ComRuntime* runtime)
{
    AttachHostRuntime(runtime);
    imagelib::AllowImageStreamClasses();
}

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
