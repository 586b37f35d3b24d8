// The images of a queued page: its render page's parts, cache key and image references.
#include "output/packs/queuedpagereader.h"

#include "design/designtemplate.h"
#include "document/queuecommands.h"
#include "output/packs/packpage.h"

#include <algorithm>

void InstallQueuedPageReader()
{
    SetQueuedPageReader([](const DocumentPtr& document, const CObjectID& page, bool render, QueuedPageImages* images) {
        CPackPage pack(document, page, VersionDefault);
        // The first part composed, and let go at once.
        if (render)
            pack.GetImage(0);
        if (pack.GetContentKinds().count(1) == 0)
            return false;
        const CPage::CacheKey key = pack.GetCacheKey();
        std::copy(key.begin(), key.end(), images->cacheKey.begin());
        images->images = pack.GetReferences();
        return true;
    });
}
