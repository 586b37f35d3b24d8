// The document's order and pre-order operations with logic of their own: entering and checking
// pre-order codes, processing pre-orders, and the texts of pre-orders and order items.
#include "document/thedocument.h"

#include "core/progress.h"
#include "platform/registry/profile.h"
#include "platform/ui/stringtable.h"
#include "platform/ui/waitcursor.h"

#include <algorithm>

namespace {

// Turns typed pre-order codes into stored pre-orders, has orders built from them, and writes them
// back out as text. EnterPreOrderLists builds one code per package and hands it to EnterPreOrder,
// which parses it and either updates a stored pre-order or adds one through AddPreOrder.
// PreOrderCodeForm picks the notation for building and parsing alike, so the two must not diverge.
// Changes raise m_preOrdersChanged, which ProcessPreOrders tests and clears once the orders are
// built and queued. The text methods read pre-orders per customer and set, each writing packages
// and components in its own style.
const StringTableRegistration kDocumentordersStrings{
    {909, "Processing orders ... please wait."},
    {1664, "Composite Group"},
    {1665, "Traditional Group"},
    {1666, "Package"},
    {1667, "Portrait Pack"},
};

// Asks for every set. An empty set id is not the same: it matches only pre-orders stored without a
// set.
const QString kAnySet = QStringLiteral("*");
const QChar kBullet(0x2022);

// The C library's integer reading of a text: blanks, a sign, leading digits.
int LeadingNumber(const QString& text)
{
    // Text without leading digits gives 0, which callers can treat as "no number": "12abc" gives
    // 12 and "abc" gives 0.
    int i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        negative = text[i++] == QLatin1Char('-');
    long long value = 0;
    while (i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) {
        // Clamping after each digit keeps the product far inside a long long and makes an overlong
        // number stop at 2147483647 instead of wrapping.
        value = std::min(value * 10 + (text[i++].unicode() - '0'), 0x7FFFFFFFLL);
    }
    return int(negative ? -value : value);
}

// The next blank-separated entry of a list; the list loses it and the blank after it.
QString TakeEntry(QString& list)
{
    // Just one blank is consumed, so two blanks in a row yield an empty entry between them: "3  5"
    // gives "3", "" and "5". An exhausted list keeps giving empty entries, which lets a short list
    // be read alongside a longer one.
    const int blank = list.indexOf(QLatin1Char(' '));
    if (blank < 0) {
        const QString entry = list;
        list.clear();
        return entry;
    }
    const QString entry = list.left(blank);
    list = list.mid(blank + 1);
    return entry;
}

// The text of a package item's choice for one kind, empty when the item has no options under that
// name. The name must match the key in Options, while only its first letter selects the kind
// constant; anything but 'p' or 'c' is read as a group.
QString Selection(const CPreOrderItem& item, const char* kind)
{
    const auto group = item.Options.find(QString::fromLatin1(kind));
    if (group == item.Options.end())
        return QString();
    return item.GetKindFieldsText(kind[0] == 'p' ? PreOrderPortrait : kind[0] == 'c' ? PreOrderComposite : PreOrderGroup);
}

} // namespace

PreOrderForm CTheDocument::PreOrderCodeForm() const
{
    // The profile setting puts a job that is not in a database on the keyed form too, so the form
    // cannot be told from IsDatabase alone.
    const bool keyed = IsDatabase() || GetProfileInt(QStringLiteral("Settings"), QStringLiteral("JobSentToSQL"), 0) != 0;
    return keyed ? PreOrderForm::Keyed : PreOrderForm::Components;
}

CObjectID CTheDocument::AddPreOrder(const CTypedObjectID& object, const CPreOrderItems& items, const CObjectID& customer,
                                    const CObjectID& set)
{
    // Raised before the write, so the flag stays set if CreatePreOrder throws; the cost is at most
    // a needless pass of ProcessPreOrders.
    m_preOrdersChanged = true;
    return CreatePreOrder(object, items, customer, set);
}

void CTheDocument::SetOrderItemIdentifyStatus(const CObjectID& item, int status, const CTypedObjectID& object)
{
    m_preOrdersChanged = true;
    Impl()->SetOrderItemIdentifyStatus(item, status, object);
}

// Returns the key of the pre-order added or updated, or an empty id when the code is refused or an
// add code finds nothing to add to. An empty customer is replaced by the object's own, and this
// happens before the code is parsed.
CObjectID CTheDocument::EnterPreOrder(const CTypedObjectID& object, const QString& code, const CObjectID& customer,
                                      const CObjectID& set)
{
    const CObjectID owner = customer.IsEmpty() ? CObjectID(EnsureObjectCustomer(object)) : customer;
    if (IsPreOrderAddCode(code)) {
        CPreOrderItemMap existing;
        GetPreOrderItem(object, owner, set, existing);
        if (existing.empty())
            return CObjectID();
        // An add code applies to the first pre-order in the map's order; further ones of the same
        // customer and set stay as they are.
        const CObjectID key = existing.begin()->first;
        // The parser works on a copy that already holds the present items, so a code that fails
        // halfway leaves the stored pre-order untouched.
        CPreOrderItems items = existing.begin()->second;
        if (!ParsePreOrderCode(items, code, PreOrderCodeForm()))
            return CObjectID();
        m_preOrdersChanged = true;
        UpdatePreOrder(key, items);
        return key;
    }
    CPreOrderItems items;
    if (!ParsePreOrderCode(items, code, PreOrderCodeForm()))
        return CObjectID();
    return AddPreOrder(object, items, owner, set);
}

// The code is parsed before anything is replaced: a refused code returns an empty id, keeps the
// existing pre-orders and does not raise the changed flag.
CObjectID CTheDocument::ReplacePreOrder(const CTypedObjectID& object, const QString& code, const CObjectID& customer,
                                        const CObjectID& set)
{
    const CObjectID owner = customer.IsEmpty() ? CObjectID(EnsureObjectCustomer(object)) : customer;
    CPreOrderItems items;
    if (!ParsePreOrderCode(items, code, PreOrderCodeForm()))
        return CObjectID();
    m_preOrdersChanged = true;
    return ReplacePreOrder(object, items, owner, set);
}

// Walks four blank-separated lists in step, with the packages setting the number of rounds;
// surplus poses, views or copies are not used. Packages "A B", poses "3 4" and copies "2" enter A
// with pose 3 and B with pose 4, two copies of each.
void CTheDocument::EnterPreOrderLists(const CTypedObjectID& object, const QString& packages, const QString& poses,
                                      const QString& views, const QString& copies, const CObjectID& set)
{
    if (packages.isEmpty())
        return;
    // The first number of the copies text serves every package without a usable entry of its own,
    // held within 1 to 9999. For three packages, "2 5" gives 2, 5 and 2, while empty text gives 1
    // throughout.
    const int defaultCopies = std::min(std::max(LeadingNumber(copies), 1), 9999);
    const bool keyed = PreOrderCodeForm() == PreOrderForm::Keyed;
    QString packageList = packages;
    QString poseList = poses;
    QString viewList = views;
    QString copiesList = copies;
    while (!packageList.isEmpty()) {
        const QString package = TakeEntry(packageList);
        QString pose = TakeEntry(poseList);
        QString view = TakeEntry(viewList);
        int n = LeadingNumber(TakeEntry(copiesList));
        // A missing entry falls back to the whole text as passed in, not to its last entry, so a
        // single pose or view applies to every package.
        if (pose.isEmpty())
            pose = poses;
        if (view.isEmpty())
            view = views;
        if (n <= 0)
            n = defaultCopies;
        n = std::min(n, 9999);
        QString selection;
        if (!pose.isEmpty() || !view.isEmpty()) {
            // The first percent sign is written even when there is no pose, because it marks the
            // position: view 2 alone becomes "%%2", whereas "%2" would be pose 2.
            selection = QStringLiteral("%") + pose;
            if (!view.isEmpty())
                selection += QLatin1Char('%') + view;
        }
        QString code;
        // The two forms place the copies differently. Package A with pose 3, view 2 and 4 copies
        // becomes "A.4/P%3%2" when keyed and "/PA%3%2.4" otherwise. One copy is left unwritten in
        // both.
        if (keyed) {
            code = package;
            if (n != 1)
                code += QLatin1Char('.') + QString::number(n);
            if (!selection.isEmpty())
                code += QStringLiteral("/P") + selection;
        } else {
            code = QStringLiteral("/P") + package + selection;
            if (n != 1)
                code += QLatin1Char('.') + QString::number(n);
        }
        // The result is not looked at, so a refused code does not keep the remaining packages from
        // being entered. The empty customer makes EnterPreOrder use the object's own.
        EnterPreOrder(object, code, CObjectID(), set);
    }
}

bool CTheDocument::IsValidPreOrderCode(const QString& code)
{
    // These codes pass on their form alone, without parsing or a look at the offer. True is
    // therefore no promise that EnterPreOrder will succeed: an add code still needs an existing
    // pre-order.
    if (IsPreOrderAddCode(code) || IsPreOrderDollarCode(code))
        return true;
    CPreOrderItems items;
    if (!ParsePreOrderCode(items, code, PreOrderCodeForm()))
        return false;
    return ArePreOrderItemsInOffer(items);
}

void CTheDocument::ProcessPreOrders(bool force)
{
    if (!IsOpen())
        return;
    // Forcing overrides only the changed flag; a job outside a database is left alone either way.
    if (!(m_preOrdersChanged || force) || !IsDatabase())
        return;
    COfferRecord offer;
    GetOffer(offer);
    // Returning here leaves the changed flag set, so a later call with an offer present still
    // processes the changes.
    if (!offer.IsPresent())
        return;
    CWaitCursor wait;
    CBusyApp busy(LoadString(909));
    BuildOrdersFromPreOrders(CObjectID(kAnySet));
    QueueAllOrders();
    // Cleared last, so that an exception while building or queueing leaves the work due for the
    // next call.
    m_preOrdersChanged = false;
}

CObjectIDList CTheDocument::GetPreOrderObjectsOfKind(int kind, const CObjectID& set)
{
    CTypedObjectIDList objects;
    GetPreOrderObjects(set, objects);
    CObjectIDList ids;
    for (const CTypedObjectID& object : objects)
        if (object.type == kind)
            ids.append(object.key);
    return ids;
}

ObjectIDSet CTheDocument::GetRetouchImages(int status) const
{
    ObjectIDSet images;
    // The 0x80 bit is masked out before the lookup, so passing it makes no difference to which
    // retouches are found.
    for (const auto& retouch : GetRetouches(status & ~0x80)) {
        const CTypedObjectID& object = retouch.second.Object;
        if (object.type == OT_IMAGE) {
            images.insert(object.key);
            continue;
        }
        // A retouch on anything other than an image counts for all images of that object. The set
        // folds an image reached both directly and through such an object into one.
        for (const CObjectID& image : GetObjectImages(object))
            images.insert(image);
    }
    return images;
}

// The item lists of the object's pre-orders in the set ("*" every set), table by table in key order.
QList<CPreOrderItems> CTheDocument::PreOrderListsOf(const CTypedObjectID& object, const CObjectID& set)
{
    CPreOrderEntries entries;
    GetPreOrderItems(object, entries);
    QList<CPreOrderItems> lists;
    for (const auto& entry : entries) {
        // Sets are compared by their text, so an empty set id selects the entries without a set
        // rather than all of them.
        if (set.Text() != kAnySet && entry.first.set.Text() != set.Text())
            continue;
        CPreOrderItemMap orders;
        // The entries serve here only for their customer and set; the items themselves are read
        // again for each such pair.
        GetPreOrderItem(object, entry.first.customer, entry.first.set, orders);
        for (const auto& order : orders)
            lists.append(order.second);
    }
    return lists;
}

// Writes all items in one line, joined by "//" across items and pre-orders alike, so the borders
// between pre-orders are not visible in the result. A package A with 2 copies and portrait text X
// reads "A.2/PX". Any exception gives empty text, the same as an object without pre-orders.
QString CTheDocument::GetPreOrderCode(const CTypedObjectID& object, const CObjectID& set)
{
    try {
        QString text;
        bool first = true;
        for (const CPreOrderItems& items : PreOrderListsOf(object, set)) {
            for (const CPreOrderItem& item : items) {
                if (!first)
                    text += QStringLiteral("//");
                first = false;
                if (!item.PackageCode.isEmpty()) {
                    text += item.PackageCode;
                    if (item.Copies != 1)
                        text += QLatin1Char('.') + QString::number(item.Copies);
                    const QString portrait = Selection(item, "portrait");
                    const QString composite = Selection(item, "composite");
                    const QString group = Selection(item, "group");
                    if (!portrait.isEmpty())
                        text += QStringLiteral("/P") + portrait;
                    if (!composite.isEmpty())
                        text += QStringLiteral("/C") + composite;
                    if (!group.isEmpty())
                        text += QStringLiteral("/G") + group;
                }
                // Components carry the count behind their own part, unlike packages. Only
                // portraits write their field; a composite counted 3 is just "/C.3".
                for (const CPreOrderComponent& component : item.ComponentList) {
                    if (component.Kind == PreOrderPortrait)
                        text += QStringLiteral("/P") + PreOrderCodeField(component, -1);
                    else if (component.Kind == PreOrderComposite)
                        text += QStringLiteral("/C");
                    else if (component.Kind == PreOrderGroup)
                        text += QStringLiteral("/G");
                    if (component.Count != 1)
                        text += QLatin1Char('.') + QString::number(component.Count);
                }
            }
        }
        return text;
    } catch (...) {
        return QString();
    }
}

// Separators tell the levels apart: " | " between pre-orders, " / " between items and a blank
// between components. Exceptions pass through, and the public callers turn them into empty text.
QString CTheDocument::PreOrdersTextOfSet(const CTypedObjectID& object, const CObjectID& set)
{
    CPreOrderEntries entries;
    GetPreOrderItems(object, entries);
    QString text;
    for (const auto& entry : entries) {
        if (entry.first.set.Text() != set.Text())
            continue;
        const CCustomer customer = entry.first.customer.IsEmpty() ? CCustomer() : GetCustomer(entry.first.customer);
        const bool hasData = !customer.CustomerKey.isEmpty() || !customer.Username.isEmpty() || !customer.Lastname.isEmpty()
            || !customer.Firstname.isEmpty() || !customer.Address.isEmpty() || !customer.City.isEmpty()
            || !customer.State.isEmpty() || !customer.Postal.isEmpty() || !customer.Country.isEmpty()
            || !customer.CountryCode.isEmpty() || !customer.Notes.isEmpty();
        // Only user names of the form "Order#123" give a label, here "123", which is then put
        // before each item as "#123 ". Other customers' pre-orders are written without one.
        const QString label = hasData && customer.Username.startsWith(QLatin1String("Order#"))
            ? customer.Username.mid(customer.Username.indexOf(QLatin1Char('#')) + 1)
            : QString();
        CPreOrderItemMap orders;
        GetPreOrderItem(object, entry.first.customer, entry.first.set, orders);
        for (const auto& order : orders) {
            const CPreOrderItems& items = order.second;
            // A pre-order without items adds no bar, which would otherwise stand with nothing
            // behind it.
            if (!text.isEmpty() && !items.isEmpty())
                text += QStringLiteral(" | ");
            for (int i = 0; i < items.size(); ++i) {
                const CPreOrderItem& item = items[i];
                if (i > 0)
                    text += QStringLiteral(" / ");
                if (!label.isEmpty())
                    text += QLatin1Char('#') + label + QLatin1Char(' ');
                if (!item.PackageCode.isEmpty()) {
                    QString part = QLatin1Char('[') + item.PackageCode + QLatin1Char(']');
                    if (item.Copies != 1)
                        part += QLatin1Char('.') + QString::number(item.Copies);
                    const QString portrait = Selection(item, "portrait");
                    const QString composite = Selection(item, "composite");
                    const QString group = Selection(item, "group");
                    if (!portrait.isEmpty())
                        part += QStringLiteral(" pp(") + portrait + QLatin1Char(')');
                    if (!composite.isEmpty())
                        part += QStringLiteral(" cmp(") + composite + QLatin1Char(')');
                    if (!group.isEmpty())
                        part += QStringLiteral(" grp(") + group + QLatin1Char(')');
                    part.replace(QLatin1Char('%'), kBullet);
                    // Outside a database the package part ends in a blank, which stays in the text
                    // even when nothing follows.
                    if (!IsDatabase())
                        part += QLatin1Char(' ');
                    text += part;
                }
                for (int j = 0; j < item.ComponentList.size(); ++j) {
                    const CPreOrderComponent& component = item.ComponentList[j];
                    if (j > 0)
                        text += QLatin1Char(' ');
                    const QString code = PreOrderCodeField(component, -1);
                    if (component.Kind == PreOrderPortrait)
                        text += QStringLiteral("pp(") + code + QLatin1Char(')');
                    else if (component.Kind == PreOrderComposite || component.Kind == PreOrderGroup)
                        text += (component.Kind == PreOrderComposite ? QStringLiteral("cmp") : QStringLiteral("grp"))
                            + (code.isEmpty() ? QString() : QLatin1Char('(') + code + QLatin1Char(')'));
                    // Runs over the whole text gathered so far, not just this component, so
                    // percent signs in a label are turned into bullets as well.
                    text.replace(QLatin1Char('%'), kBullet);
                    if (component.Count != 1)
                        text += QLatin1Char('.') + QString::number(component.Count);
                }
            }
        }
    }
    return text;
}

QString CTheDocument::GetPreOrdersText(const CTypedObjectID& object, const CObjectID& set)
{
    try {
        if (set.Text() != kAnySet)
            return PreOrdersTextOfSet(object, set);
        // Pre-orders without a set come first and bare; each named set follows under its name and
        // is skipped when it has no text. With A in no set and B in a set named Spring, a database
        // job gives "[A] Spring: [B]".
        QString text = PreOrdersTextOfSet(object, CObjectID());
        for (const CObjectID& id : GetPreOrderSets()) {
            const QString setText = PreOrdersTextOfSet(object, id);
            if (setText.isEmpty())
                continue;
            if (!text.isEmpty())
                text += QLatin1Char(' ');
            text += GetPreOrderSetName(id) + QStringLiteral(": ") + setText;
        }
        return text;
    } catch (...) {
        return QString();
    }
}

// Takes the set literally: unlike in GetPreOrdersText, "*" is not expanded here but compared with
// the stored set ids.
QString CTheDocument::GetObjectPreOrdersInSet(const CTypedObjectID& object, const CObjectID& set)
{
    if (!IsDatabase())
        return QString();
    try {
        return PreOrdersTextOfSet(object, set);
    } catch (...) {
        return QString();
    }
}

QString CTheDocument::GetPreOrderDescription(const CTypedObjectID& object, const CObjectID& set)
{
    try {
        CPackages packages;
        GetPackages(packages);
        QString text;
        bool first = true;
        for (const CPreOrderItems& items : PreOrderListsOf(object, set)) {
            for (const CPreOrderItem& item : items) {
                if (!first)
                    text += QStringLiteral(" / ");
                first = false;
                if (!item.PackageCode.isEmpty()) {
                    // A package code that the package list lacks is shown as the word for package
                    // followed by the code, so the item does not vanish from the description.
                    text += packages.HasCode(item.PackageCode) ? packages.GetName(item.PackageCode)
                                                               : LoadString(1666) + QLatin1Char(' ') + item.PackageCode;
                    // A package item is described by its name alone; its copies and any components
                    // are not written.
                    continue;
                }
                for (int j = 0; j < item.ComponentList.size(); ++j) {
                    const CPreOrderComponent& component = item.ComponentList[j];
                    if (j > 0)
                        text += QStringLiteral(" / ");
                    if (component.Kind == PreOrderPortrait) {
                        text += LoadString(1667) + QLatin1Char(' ') + PreOrderCodeField(component, -1);
                        text.replace(QLatin1Char('%'), kBullet);
                    } else if (component.Kind == PreOrderComposite) {
                        text += LoadString(1664);
                    } else if (component.Kind == PreOrderGroup) {
                        text += LoadString(1665);
                    }
                    if (component.Count != 1)
                        text += QStringLiteral(" x ") + QString::number(component.Count);
                }
            }
        }
        return text;
    } catch (...) {
        return QString();
    }
}

// Gives for example "#1001 [A] x 2 [B] / #1002 [C]", with single copies left unmarked.
QString CTheDocument::GetObjectOrderItemsDescription(const CTypedObjectID& object, const IntList& kinds,
                                                     const IntList& variants)
{
    COfferRecord offer;
    GetOffer(offer);
    QString text;
    QString previousOrder;
    for (const COrderItemRecord& item : GetOrderItemsOfObject(object, kinds, variants)) {
        // With an offer present the code is looked up through the item's package key; otherwise
        // the code stored in the item is used.
        const QString name = offer.IsPresent() ? GetPackageCode(item.PackageKey) : item.PackageCode;
        // Only neighbouring items are compared, so an order whose items do not follow each other
        // in the list is headed again each time it recurs.
        if (item.OrderKey != previousOrder) {
            if (!text.isEmpty())
                text += QStringLiteral(" / ");
            text += QLatin1Char('#') + item.OrderKey;
            previousOrder = item.OrderKey;
        }
        text += QStringLiteral(" [") + name + QLatin1Char(']');
        if (item.Copies != 1)
            text += QStringLiteral(" x %1").arg(item.Copies);
    }
    return text;
}

bool CTheDocument::SetDefaultPackages(const CPackages& packages)
{
    // LoadDefaults returns a reference, so the assignment changes the defaults object itself
    // before the profile is written. A false result means the write failed, not that the old
    // defaults are back.
    CPackages& defaults = CPackages::LoadDefaults();
    defaults = packages;
    return defaults.WriteProfile();
}

bool CTheDocument::EditDefaultPackages(QWidget* parent)
{
    CPackages& defaults = CPackages::LoadDefaults();
    // False covers both an edit that was not accepted, where nothing is written, and a failed
    // write.
    if (!defaults.Edit(parent))
        return false;
    return defaults.WriteProfile();
}

QString CTheDocument::GetOrderText(const QString& orderKey) const
{
    // A page can outlive its order: the database would refuse the key, the job file describes none.
    const CObjectID order(orderKey);
    // The list is fetched on every call rather than kept, so an order removed between two calls is
    // noticed.
    const CObjectIDList orders = GetOrders();
    if (std::find(orders.begin(), orders.end(), order) == orders.end())
        return QString();
    return GetOrderItemsText(order);
}
