// The document's offer, package and job-property operations with logic of their own: what an
// object has ordered by product type, the packages dialog, the properties command and the
// end-of-print notice.
#include "document/thedocument.h"

#include "document/documentevents.h"

namespace {
// The product types of what an object orders.
enum OrderedProductType { OrderedPortraitPacks = 1, OrderedComposites = 2, OrderedGroups = 3 };
} // namespace

void CTheDocument::GetOrderItemTemplates(const CTypedObjectID& object, COrderItemTemplates& templates) const
{
    GetOrderItemTemplates(object, OrderedPortraitPacks, templates);
}

void CTheDocument::GetOrderedCompositeOptions(const CTypedObjectID& object, COrderItemProductOptions& options) const
{
    GetOrderItemProductOptions(object, OrderedComposites, options);
}

void CTheDocument::GetOrderedGroupOptions(const CTypedObjectID& object, COrderItemProductOptions& options) const
{
    GetOrderItemProductOptions(object, OrderedGroups, options);
}

// A database job's packages come from its offer, which has no dialog here.
bool CTheDocument::EditPackages(QWidget* parent)
{
    if (IsDatabase())
        return false;
    return Impl()->EditPackages(parent);
}

void CTheDocument::OnFileProperties(QWidget* mainWindow)
{
    EditProperties(mainWindow);
}

void CTheDocument::FirePrePrintEvent()
{
    PrePrintEvent event;
    FireEvent(event);
}

void CTheDocument::FirePostPrintEvent()
{
    PostPrintEvent event;
    FireEvent(event);
}
