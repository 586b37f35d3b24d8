// The queue records of composite and group pages.
#include "document/queuepagemakers.h"

namespace {

CPackPageRecord MakeSharedPage(std::int32_t kind, const CObjectID& queue, const CTypedObjectID& owner, const QString& version,
                               const QString& specialize, const CTypedObjectID& featured, const QString& pose,
                               const QString& view, int copies, const PackCopiesRule& digital)
{
    CPackPageRecord page(kind, queue, CTypedObjectID(), CTypedKeyList(), QList<CObjectID>(), owner, copies, digital);
    page.Version = version;
    page.Specialize = specialize;
    page.Featured = featured;
    page.Pose = pose;
    page.View = view;
    return page;
}

} // namespace

CPackPageRecord MakeCompositeQueuePage(const CObjectID& queue, const CTypedObjectID& owner, const CObjectID& composite,
                                       const QString& version, const QString& specialize, const CTypedObjectID& featured,
                                       const QString& pose, const QString& view, int copies, const PackCopiesRule& digital)
{
    CPackPageRecord page = MakeSharedPage(CPackPageRecord::Composite, queue, owner, version, specialize, featured, pose, view,
                                          copies, digital);
    page.CompositePageID = composite;
    return page;
}

CPackPageRecord MakeGroupQueuePage(const CObjectID& queue, const CTypedObjectID& owner, const CObjectID& group,
                                   const QString& version, const QString& specialize, const CTypedObjectID& featured,
                                   const QString& pose, const QString& view, int copies, const PackCopiesRule& digital)
{
    CPackPageRecord page = MakeSharedPage(CPackPageRecord::Group, queue, owner, version, specialize, featured, pose, view,
                                          copies, digital);
    page.GroupPageID = group;
    return page;
}
