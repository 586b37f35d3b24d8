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

QString ObjectRetouchID(const CTypedObjectID& object)
{
    return QStringLiteral("~%1/%2").arg(object.type).arg(object.key.Text());
}

CTypedObjectID ObjectOfRetouchID(const QString& id)
{
    const int slash = id.indexOf(QLatin1Char('/'));
    if (!id.startsWith(QLatin1Char('~')) || slash < 2 || slash + 1 >= id.size())
        return CTypedObjectID();
    bool ok = false;
    const int type = id.mid(1, slash - 1).toInt(&ok);
    if (!ok || type <= 0)
        return CTypedObjectID();
    return CTypedObjectID(type, CObjectID(id.mid(slash + 1)));
}
