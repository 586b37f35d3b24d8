// The installed face-service provider and the face-check options.
#include "document/facesservice.h"

namespace {
std::function<FacesServicePtr()>& Provider()
{
    static std::function<FacesServicePtr()> provider;
    return provider;
}

std::function<bool()>& Probe()
{
    static std::function<bool()> probe;
    return probe;
}
} // namespace

FacesServicePtr GetFacesService()
{
    return Provider() ? Provider()() : nullptr;
}

void SetFacesServiceProvider(std::function<FacesServicePtr()> provider)
{
    Provider() = std::move(provider);
}

bool IsFacesServiceInstalled()
{
    return Probe() ? Probe()() : GetFacesService() != nullptr;
}

void SetFacesServiceProbe(std::function<bool()> probe)
{
    Probe() = std::move(probe);
}

FaceCheckOptions& GetFaceCheckOptions()
{
    static FaceCheckOptions options;
    return options;
}
