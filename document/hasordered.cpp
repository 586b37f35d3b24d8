// The "Has Ordered" options in force and their ignore list.
#include "document/hasordered.h"

#include "core/textconv.h"
#include "document/thedocument.h"
#include "model/orderrecords.h"
#include "model/preorderitem.h"

#include <set>

namespace {

// Decides whether a subject counts as having ordered. The application installs a function that
// returns the options; IsObjectOrdered calls it once per test, works on that copy throughout, and
// asks the document in turn for queue pages, order items and pre-orders, returning at the first
// hit. The ignore list is split into an upper-case set that is kept between calls.
std::function<HasOrderedSettings()>& Provider()
{
    // Built on the first call, so a provider can be installed even while other files' statics are
    // still being constructed.
    static std::function<HasOrderedSettings()> provider;
    return provider;
}

} // namespace

// Installing an empty function brings the defaults back.
HasOrderedSettings GetHasOrderedSettings() { return Provider() ? Provider()() : HasOrderedSettings(); }

void SetHasOrderedSettingsProvider(std::function<HasOrderedSettings()> provider) { Provider() = std::move(provider); }

QSet<QString> HasOrderedIgnoredCodes(const QString& text)
{
    QSet<QString> codes;
    QString rest = text;
    // Each pass takes one field off the front of rest. "ab; ;AB;c" gives the two codes AB and C:
    // the blank field is dropped and the repeated one merges.
    while (!rest.isEmpty()) {
        const QString field = TrimBlanks(SplitDelimitedField(&rest, QLatin1Char(';')));
        if (!field.isEmpty())
            codes.insert(field.toUpper());
    }
    return codes;
}

bool IsObjectOrdered(CTheDocument& document, const CObjectID& subject)
{
    const HasOrderedSettings settings = GetHasOrderedSettings();
    const CTypedObjectID object(OT_SUBJECT, subject);
    if (settings.queue) {
        if (settings.queueAny ? document.CountPackPagesOfObject(object) != 0
                              : !document.FindQueuePagesOfObject(document.GetSelectedPackQueue(), object, CTypedObjectID()).isEmpty())
            return true;
    }
    // No option governs this test: such order items count even with queue and order both off.
    if (document.IsDatabase() && !document.GetOrderItemsOfObject(object, IntList{0, 1}, IntList()).isEmpty())
        return true;
    if (!settings.order)
        return false;
    // Asked per subject over whole jobs: the set is taken apart again only when the text changes.
    static QString builtFrom;
    static QSet<QString> ignoredCodes;
    if (settings.orderPackIgnore != builtFrom) {
        builtFrom = settings.orderPackIgnore;
        ignoredCodes = HasOrderedIgnoredCodes(builtFrom);
    }
    const QSet<QString>& ignored = ignoredCodes;
    // A database job's pre-order counts once an order was made from it: an order item of the
    // subject, of any origin, names it.
    std::set<CObjectID, ObjectIDOrder> madeInto;
    // In other jobs the set stays empty, so the lookup below never hits.
    if (document.IsDatabase())
        for (const COrderItemRecord& made : document.GetOrderItemsOfObject(object, IntList(), IntList()))
            if (!made.PreOrderID.IsEmpty())
                madeInto.insert(made.PreOrderID);
    CPreOrderEntries entries;
    document.GetPreOrderItems(object, entries);
    for (const auto& entry : entries) {
        CPreOrderItemMap orders;
        document.GetPreOrderItem(object, entry.first.customer, entry.first.set, orders);
        for (const auto& order : orders) {
            for (const CPreOrderItem& item : order.second) {
                if (madeInto.count(order.first))
                    return true;
                // The package code of a portrait part; a keyed item carries its package without parts.
                if (settings.orderPack && item.ComponentList.isEmpty() && !item.PackageCode.isEmpty() &&
                    !ignored.contains(item.PackageCode.toUpper()))
                    return true;
                // The sums start again for each item. Composite parts counting 0 and 2 give 2,
                // which is enough with orderComposite set; a single part counting 0 is not. A
                // portrait part returns at once whatever its count, and even without a code, since
                // the ignore set never holds an empty one.
                int composites = 0, groups = 0;
                for (const CPreOrderComponent& part : item.ComponentList) {
                    if (part.Kind == PreOrderPortrait && settings.orderPack &&
                        !ignored.contains(PreOrderCodeField(part, 0).toUpper()))
                        return true;
                    if (part.Kind == PreOrderComposite)
                        composites += part.Count;
                    if (part.Kind == PreOrderGroup)
                        groups += part.Count;
                }
                if ((settings.orderComposite && composites != 0) || (settings.orderGroup && groups != 0))
                    return true;
            }
        }
    }
    return false;
}
