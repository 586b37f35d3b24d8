// The allow-list of classes streams may name.
#include "zorimage/itemclasses.h"

#include <mutex>
#include <set>

namespace zorImage {

namespace {
std::mutex g_lock;
std::set<GUID>& Allowed()
{
    static std::set<GUID> allowed;
    return allowed;
}
} // namespace

void RegisterStreamClass(REFCLSID clsid)
{
    std::lock_guard<std::mutex> lock(g_lock);
    Allowed().insert(clsid);
}

void RevokeStreamClass(REFCLSID clsid)
{
    std::lock_guard<std::mutex> lock(g_lock);
    Allowed().erase(clsid);
}

bool IsStreamClassAllowed(REFCLSID clsid)
{
    std::lock_guard<std::mutex> lock(g_lock);
    return Allowed().count(clsid) != 0;
}

} // namespace zorImage
