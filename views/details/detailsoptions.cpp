// The binding of the Details mode's option.
#include "views/details/detailsoptions.h"

namespace {

bool s_ownOpenCustomerEdit = false;

DetailsOptions& Bound()
{
    static DetailsOptions bound{&s_ownOpenCustomerEdit};
    return bound;
}

} // namespace

DetailsOptions& DetailsOptions::Get() { return Bound(); }

void DetailsOptions::Bind(const DetailsOptions& places)
{
    Bound().openCustomerEdit = places.openCustomerEdit ? places.openCustomerEdit : &s_ownOpenCustomerEdit;
}

void DetailsOptions::Unbind()
{
    s_ownOpenCustomerEdit = false;
    Bind(DetailsOptions{nullptr});
}
