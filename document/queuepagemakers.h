// The queue records of composite and group pages: no object, members, layout, item or images.
#pragma once

#include "document/packpagerecord.h"

CPackPageRecord MakeCompositeQueuePage(const CObjectID& queue, const CTypedObjectID& owner, const CObjectID& composite,
                                       const QString& version, const QString& specialize, const CTypedObjectID& featured,
                                       const QString& pose, const QString& view, int copies, const PackCopiesRule& digital);
CPackPageRecord MakeGroupQueuePage(const CObjectID& queue, const CTypedObjectID& owner, const CObjectID& group,
                                   const QString& version, const QString& specialize, const CTypedObjectID& featured,
                                   const QString& pose, const QString& view, int copies, const PackCopiesRule& digital);
