// The queue records of composite and group pages.
#include "document/queuepagemakers.h"

namespace {

// Builds the queue records of pages that refer to a composite or a group instead of showing an
// object of their own. Both public makers pass their arguments through one shared helper, which
// fills everything the two kinds have in common. Each maker then sets the single page ID that
// belongs to its kind, so kind and ID have to be chosen together.
CPackPageRecord MakeSharedPage(std::int32_t kind, const CObjectID& queue, const CTypedObjectID& owner, const QString& version,
                               const QString& specialize, const CTypedObjectID& featured, const QString& pose,
                               const QString& view, int copies, const DigitalSettings& digital)
{
    // The three default-constructed arguments stay empty because the page content is reached
    // through the composite or group ID. The digital settings are passed one by one in the order
    // the constructor takes them.
    CPackPageRecord page(kind, queue, CTypedObjectID(), CTypedKeyList(), QList<CTypedObjectID>(), owner, copies, digital.kind,
                         digital.dpi, digital.size1, digital.size2, digital.email);
    page.Version = version;
    page.Specialize = specialize;
    page.SpecializedSubject = featured;
    page.Pose = pose;
    page.View = view;
    return page;
}

} // namespace

CPackPageRecord MakeCompositeQueuePage(const CObjectID& queue, const CTypedObjectID& owner, const CObjectID& composite,
                                       const QString& version, const QString& specialize, const CTypedObjectID& featured,
                                       const QString& pose, const QString& view, int copies, const DigitalSettings& digital)
{
    CPackPageRecord page = MakeSharedPage(CPackPageRecord::Composite, queue, owner, version, specialize, featured, pose, view,
                                          copies, digital);
    // Only this ID is set here; GroupPageID keeps what the constructor gave it.
    page.CompositePageID = composite;
    return page;
}

CPackPageRecord MakeGroupQueuePage(const CObjectID& queue, const CTypedObjectID& owner, const CObjectID& group,
                                   const QString& version, const QString& specialize, const CTypedObjectID& featured,
                                   const QString& pose, const QString& view, int copies, const DigitalSettings& digital)
{
    CPackPageRecord page = MakeSharedPage(CPackPageRecord::Group, queue, owner, version, specialize, featured, pose, view,
                                          copies, digital);
    page.GroupPageID = group;
    return page;
}
