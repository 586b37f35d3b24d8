// The binding of the Details mode's options.
#include "views/details/detailsoptions.h"

namespace {

// Readers share one set of pointers, handed out by Get; they start at the three variables here,
// and Bind redirects them member by member.
bool s_ownOpenCustomerEdit = false;
int s_ownOrdersFilter = 0;
QString s_ownOrdersFilterSet;

DetailsOptions& Bound()
{
    static DetailsOptions bound{&s_ownOpenCustomerEdit, &s_ownOrdersFilter, &s_ownOrdersFilterSet};
    return bound;
}

} // namespace

DetailsOptions& DetailsOptions::Get() { return Bound(); }

void DetailsOptions::Bind(const DetailsOptions& places)
{
    Bound().openCustomerEdit = places.openCustomerEdit ? places.openCustomerEdit : &s_ownOpenCustomerEdit;
    Bound().ordersFilter = places.ordersFilter ? places.ordersFilter : &s_ownOrdersFilter;
    Bound().ordersFilterSet = places.ordersFilterSet ? places.ordersFilterSet : &s_ownOrdersFilterSet;
}

void DetailsOptions::Unbind()
{
    s_ownOpenCustomerEdit = false;
    s_ownOrdersFilter = 0;
    s_ownOrdersFilterSet.clear();
    // All three members are null here, so each pointer returns to its reset variable; the places
    // bound before keep their values.
    Bind(DetailsOptions{nullptr});
}
