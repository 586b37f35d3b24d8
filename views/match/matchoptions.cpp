// The bindings of the Find and Match options.
#include "views/match/matchoptions.h"

namespace {

int s_ownFilter = 0;
bool s_ownCheckPreOrders = false;

// A function-local static is built on first use, so a caller need not care about initialisation
// order.
MatchOptions& Bound()
{
    static MatchOptions bound{&s_ownFilter, &s_ownCheckPreOrders};
    return bound;
}

} // namespace

MatchOptions& MatchOptions::Get() { return Bound(); }

void MatchOptions::Bind(const MatchOptions& places)
{
    Bound().matchFilter = places.matchFilter ? places.matchFilter : &s_ownFilter;
    Bound().checkPreOrders = places.checkPreOrders ? places.checkPreOrders : &s_ownCheckPreOrders;
}

// Resets the fallback values before rebinding, so a value set while unbound does not survive.
void MatchOptions::Unbind()
{
    s_ownFilter = 0;
    s_ownCheckPreOrders = false;
    Bind(MatchOptions{nullptr, nullptr});
}
