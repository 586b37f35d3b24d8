// Retouch entries: telling a changed one from a stored one.
#include "model/retouchrecord.h"

#include <cmath>

namespace {

constexpr double kHalfSecond = 5.787037037037037e-6; // of a day

} // namespace

bool OleDateEqual(const COleDateValue& a, const COleDateValue& b)
{
    if (a.State != b.State)
        return false;
    if (a.State == COleDateValue::Null)
        return true;
    if (a.State == COleDateValue::Invalid)
        return false;
    return std::fabs(a.Value - b.Value) < kHalfSecond;
}

bool RetouchEntryEqual(const CRetouchRecord& a, const CRetouchRecord& b)
{
    return a.RetouchID == b.RetouchID && a.OrderKey == b.OrderKey && a.ProductKey == b.ProductKey
        && a.LockedBy == b.LockedBy && a.CompletedBy == b.CompletedBy && a.Status == b.Status && a.Object == b.Object
        && OleDateEqual(a.RetouchDate, b.RetouchDate) && OleDateEqual(a.LockedAt, b.LockedAt)
        && OleDateEqual(a.CompletedAt, b.CompletedAt);
}
