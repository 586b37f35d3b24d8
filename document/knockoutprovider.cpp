// The defaults of the knockout provider interface.
#include "document/knockoutprovider.h"

KnockoutImageInfo::~KnockoutImageInfo() = default;

KnockoutProvider::~KnockoutProvider() = default;

// Pure virtual in the header, so a back end must still override it; this body, reached by a
// qualified call, gives empty texts.
KnockoutJobInfo KnockoutProvider::GetJobInfo()
{
    return KnockoutJobInfo();
}

KnockoutImageSizes KnockoutProvider::GetImageSizes(const CObjectID&)
{
    return KnockoutImageSizes();
}

void KnockoutProvider::Remove(const CObjectID&) {}
