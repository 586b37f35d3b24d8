// Retouch entries compared as the retouch page compares them to tell changed ones.
#include "model/retouchrecord.h"

#include <gtest/gtest.h>

namespace {

// Compares dates and whole retouch entries as equal or changed, with a tolerance for times but
// none for texts. Dates are counted in days, so one second is 1/86400, and the offsets of 0.4 and
// 0.6 seconds fall on either side of the half-second limit. The entry test builds on the same Date
// helper and changes one field at a time.
constexpr double kSecond = 1.0 / 86400.0;

COleDateValue Date(double value, COleDateValue::Status state = COleDateValue::Valid)
{
    COleDateValue date;
    date.Value = value;
    date.State = state;
    return date;
}

} // namespace

TEST(RetouchRecord, DatesWithinHalfASecondAreEqual)
{
    const double day = 45000.5;
    // The state is compared before the value counts: two null dates are equal although they hold 1
    // and 2, two invalid dates differ although they hold the same day, and a null 0 differs from a
    // valid 0.
    const struct {
        const char* name;
        COleDateValue a;
        COleDateValue b;
        bool equal;
    } cases[] = {
        {"0.4 s later", Date(day), Date(day + 0.4 * kSecond), true},
        {"0.4 s earlier", Date(day), Date(day - 0.4 * kSecond), true},
        {"0.6 s later", Date(day), Date(day + 0.6 * kSecond), false},
        {"0.6 s earlier", Date(day), Date(day - 0.6 * kSecond), false},
        {"both null", Date(1, COleDateValue::Null), Date(2, COleDateValue::Null), true},
        {"both invalid", Date(day, COleDateValue::Invalid), Date(day, COleDateValue::Invalid), false},
        {"null and valid", Date(0, COleDateValue::Null), Date(0), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OleDateEqual(c.a, c.b), c.equal);
    }
}

TEST(RetouchRecord, EveryFieldCounts)
{
    CRetouchRecord base;
    base.RetouchID = QStringLiteral("R1");
    base.RetouchDate = Date(45000.25);
    base.OrderKey = QStringLiteral("O1");
    base.Status = 1;
    base.Object = CTypedObjectID(OT_SUBJECT, CObjectID(QStringLiteral("7")));
    base.LockedBy = QStringLiteral("ann@desk");
    base.LockedAt = Date(45000.3);
    base.CompletedAt = Date(0, COleDateValue::Null);
    CRetouchRecord near = base;
    // The tolerance must also hold inside a whole entry, so a lock time 0.4 seconds later is no
    // change.
    near.LockedAt.Value += 0.4 * kSecond;
    EXPECT_TRUE(RetouchEntryEqual(base, near));
    // Texts are compared with letter case, so R1 and r1 differ. The last two changes touch only a
    // date's state: the stored number stays the same, but valid becomes null or null becomes
    // valid.
    const struct {
        const char* name;
        void (*change)(CRetouchRecord&);
    } changes[] = {
        {"id letter case", [](CRetouchRecord& r) { r.RetouchID = QStringLiteral("r1"); }},
        {"order", [](CRetouchRecord& r) { r.OrderKey.clear(); }},
        {"product", [](CRetouchRecord& r) { r.ProductKey = QStringLiteral("P"); }},
        {"status", [](CRetouchRecord& r) { r.Status = -1; }},
        {"object kind", [](CRetouchRecord& r) { r.Object.type = OT_FAMILY; }},
        {"object key", [](CRetouchRecord& r) { r.Object.key = CObjectID(QStringLiteral("8")); }},
        {"locked by", [](CRetouchRecord& r) { r.LockedBy = QStringLiteral("Ann@desk"); }},
        {"completed by", [](CRetouchRecord& r) { r.CompletedBy = QStringLiteral("x"); }},
        {"retouch date", [](CRetouchRecord& r) { r.RetouchDate.Value += 0.6 * kSecond; }},
        {"locked at", [](CRetouchRecord& r) { r.LockedAt.State = COleDateValue::Null; }},
        {"completed at", [](CRetouchRecord& r) { r.CompletedAt = Date(0); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case keeps earlier changes out, so a failure points at one field.
        CRetouchRecord changed = base;
        c.change(changed);
        EXPECT_FALSE(RetouchEntryEqual(base, changed));
    }
}
