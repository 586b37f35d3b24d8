// The installed face-service provider and the face-check options.
#include "document/facesservice.h"

namespace {
std::function<FacesServicePtr()>& Provider()
{
    static std::function<FacesServicePtr()> provider;
    return provider;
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

FaceCheckOptions& GetFaceCheckOptions()
{
    static FaceCheckOptions options;
    return options;
}
