// The queue records of composite and group pages: no object, members, layout, item or images.
#pragma once

#include "document/packpagerecord.h"

// The digital delivery of a page: kind (1 by resolution, 2 by size), resolution, the two sizes
// and the address it goes to.
struct DigitalSettings {
    std::int32_t kind = 0;
    std::int32_t dpi = 0;
    std::int32_t size1 = 0;
    std::int32_t size2 = 0;
    QString email;
};

CPackPageRecord MakeCompositeQueuePage(const CObjectID& queue, const CTypedObjectID& owner, const CObjectID& composite,
                                       const QString& version, const QString& specialize, const CTypedObjectID& featured,
                                       const QString& pose, const QString& view, int copies, const DigitalSettings& digital);
CPackPageRecord MakeGroupQueuePage(const CObjectID& queue, const CTypedObjectID& owner, const CObjectID& group,
                                   const QString& version, const QString& specialize, const CTypedObjectID& featured,
                                   const QString& pose, const QString& view, int copies, const DigitalSettings& digital);
