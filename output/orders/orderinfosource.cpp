// The order info source.
#include "output/orders/orderinfosource.h"

#include "core/myexception.h"
#include "document/thedocument.h"
#include "model/customers.h"
#include "output/orders/orderiteminfosource.h"
#include "platform/com/bstr.h"

#include <QLocale>

namespace {

// Works on a copy, since replace changes the string in place. The carriage return is the paragraph
// end of the text elements.
QString Lines(const QString& text) { return QString(text).replace(QLatin1Char('\n'), QLatin1Char('\r')); }
// Puts several lines on one: "a\nb" becomes "a, b".
QString OneLine(const QString& text) { return QString(text).replace(QLatin1String("\n"), QLatin1String(", ")); }

// A leading sign and digits, as the C library reads a number; 0 when there are none.
int LeadingNumber(const QString& text)
{
    int i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    // One sign at most is taken: "-12ab" gives -12, while "+-5" stops at the second sign and gives
    // 0.
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        negative = text.at(i++) == QLatin1Char('-');
    long long n = 0;
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i)
        n = std::min(n * 10 + (text.at(i).unicode() - '0'), 1000000000LL);
    return int(negative ? -n : n);
}

// The option's value as text; empty when it is missing or does not convert.
QString OptionText(const InfoSourceParameters& options, const char* name)
{
    // Names are compared without regard to case, so the options are scanned instead of looked up
    // by key. The first match decides, even when its value converts to empty text.
    for (auto it = options.cbegin(); it != options.cend(); ++it) {
        if (!OrderNameIs(it.key(), name))
            continue;
        return OrderVariantText(it.value());
    }
    return QString();
}

// The name and address fields an order and a customer both answer.
template <typename Person>
bool PersonField(const QString& name, const Person& p, QString* text)
{
    // Works for any record with these members. An unknown name returns false and leaves text
    // untouched, so callers can go on to their own fields.
    if (OrderNameIs(name, "firstname"))
        *text = p.Firstname;
    else if (OrderNameIs(name, "lastname"))
        *text = p.Lastname;
    else if (OrderNameIs(name, "name"))
        *text = p.Firstname + QLatin1Char(' ') + p.Lastname;
    else if (OrderNameIs(name, "address"))
        *text = Lines(p.Address);
    else if (OrderNameIs(name, "addressline"))
        *text = OneLine(p.Address);
    else if (OrderNameIs(name, "city"))
        *text = p.City;
    else if (OrderNameIs(name, "state"))
        *text = p.State;
    else if (OrderNameIs(name, "postal") || OrderNameIs(name, "postcode") || OrderNameIs(name, "zip"))
        *text = p.Postal;
    else if (OrderNameIs(name, "country"))
        *text = p.Country;
    else if (OrderNameIs(name, "countrycode"))
        *text = p.CountryCode;
    else
        return false;
    return true;
}

} // namespace

QString OrderVariantText(const VARIANT& value)
{
    if (value.vt == VT_BSTR)
        return BstrToQString(value.bstrVal);
    if (value.vt == VT_EMPTY || value.vt == VT_NULL)
        return QString();
    Variant converted;
    // A value with no text form counts as empty and not as an error.
    if (FAILED(VariantChangeType(&converted, &value, 0, VT_BSTR)))
        return QString();
    return BstrToQString(converted.bstrVal);
}

// The set has already sorted the values and dropped duplicates: b, a, b comes out as "a; b".
QString GatherOrderValues(const std::set<QString>& values)
{
    QStringList list;
    for (const QString& value : values)
        list << value;
    return list.join(QStringLiteral("; "));
}

bool OrderNameIs(const QString& name, const char* text)
{
    return name.compare(QLatin1String(text), Qt::CaseInsensitive) == 0;
}

bool OrderCategoryIs(const QString* category, const char* text)
{
    // A null category matches no name; callers that accept a missing category test for it
    // themselves.
    return category && OrderNameIs(*category, text);
}

std::set<QString> OrderImagePaths(CTheDocument& document, const COrderComponentImages& images)
{
    // Gathering keys first means one lookup per distinct key. The second set merges different keys
    // that lead to the same path.
    std::set<QString> keys, paths;
    for (const COrderComponentImage& entry : images)
        keys.insert(entry.ImageKey);
    for (const QString& key : keys) {
        // A key the job does not know names no file.
        const CObjectID image = key.isEmpty() ? CObjectID() : document.FindImageByKey(key);
        if (!image.IsEmpty())
            paths.insert(document.GetImagePath(image, 0, 0));
    }
    return paths;
}

std::set<QString> OrderBackgroundNames(CTheDocument& document, const COrderComponentImages& images)
{
    std::set<QString> keys, names;
    for (const COrderComponentImage& entry : images)
        keys.insert(entry.BackgroundKey);
    for (const QString& key : keys) {
        const CObjectID background = key.isEmpty() ? CObjectID() : document.FindBackgroundByKey(key);
        if (!background.IsEmpty())
            names.insert(document.GetBackgroundName(background));
    }
    return names;
}

// Only subjects and families have a home folder here. For another kind, an empty or unknown key,
// or an object without a folder, it returns false and name keeps its old value.
bool OrderObjectHomeFolder(CTheDocument& document, std::int32_t kind, const QString& key, QString* name)
{
    CObjectID folder;
    if (kind == OrderItemSubject) {
        const CObjectID subject = key.isEmpty() ? CObjectID() : document.FindSubjectByKey(key);
        if (!subject.IsEmpty())
            folder = document.GetSubjectHomeFolder(subject);
    } else if (kind == OrderItemFamily) {
        const CObjectID family = key.isEmpty() ? CObjectID() : document.FindFamilyByKey(key);
        if (!family.IsEmpty())
            folder = document.GetFamilyFolder(family);
    }
    if (folder.IsEmpty())
        return false;
    *name = document.GetFolderName(folder);
    return true;
}

COrderInfoSource::COrderInfoSource(const DocumentPtr& document, const CObjectID& orderID)
    : m_document(document), m_orderID(orderID)
{
    // Without a document or order the source stays empty, and the lookups test the same condition
    // before they touch the document.
    if (!m_document || m_orderID.IsEmpty())
        return;
    m_orderKey = m_document->GetOrderKey(m_orderID);
    // The order is read once and kept, so order fields and the item list reflect this moment;
    // customer fields are read anew.
    m_document->GetOrder(CObjectID(m_orderKey), m_order);
    // The ids follow the order's item sequence, which gives the position used by the "index"
    // option and by Next.
    for (const COrderItemRecord& item : m_order.Items)
        m_itemIDs.append(m_document->GetOrderItemID(item.OrderItemKey));
    // The end position also means "before the first item": Next wraps from it to 0.
    m_cursor = int(m_itemIDs.size());
}

COrderInfoSource::~COrderInfoSource() = default;

bool COrderInfoSource::GetFieldValue(const InfoSourceParameters& options, const QString* category, const QString& name,
                                     int flags, VARIANT* value, int extra)
{
    if (!m_document || m_orderID.IsEmpty())
        return false;
    // An image asked for without a field name is taken from one of the order's items, picked by
    // the "index" option. Other requests go through FindField, which does not see the options.
    if (extra == kOrderImageLookup && (!category || OrderNameIs(*category, "order")) && name.isEmpty()) {
        QString index = OptionText(options, "index");
        // A missing or empty index means the first item.
        int position = 0;
        if (!index.isEmpty()) {
            if (index.startsWith(QLatin1Char('#')))
                index.remove(0, 1);
            // #1 and 1 both name the first item.
            position = LeadingNumber(index) - 1;
        }
        if (position < 0 || position >= m_itemIDs.size())
            return false;
        // A temporary source answers for the item, so the lookup does not disturb the iteration's
        // current item.
        COrderItemInfoSource item(m_document, m_itemIDs.at(position), QString(), -1);
        return item.FindField(nullptr, QString(), flags, value, kOrderImageLookup);
    }
    return FindField(category, name, flags, value, extra);
}

bool COrderInfoSource::OrderField(const QString& name, QString* text)
{
    const COrderRecord& o = m_order;
    // The order's own name and address are tried first; the names below are reached only when none
    // of those matches.
    if (PersonField(name, o, text))
        return true;
    if (OrderNameIs(name, "key"))
        *text = o.OrderKey;
    else if (OrderNameIs(name, "date"))
        *text = o.OrderDate.isNull() ? QString() : QLocale::system().toString(o.OrderDate, QLocale::ShortFormat);
    else if (OrderNameIs(name, "datetimez"))
        *text = o.OrderDate.isNull() ? QString() : o.OrderDate.toString(QStringLiteral("yyyy-MM-dd"));
    else if (OrderNameIs(name, "cost"))
        *text = QString::asprintf("%.2f", o.GetTotal());
    else if (OrderNameIs(name, "deliverycode"))
        *text = o.DeliveryOptionCode;
    else if (OrderNameIs(name, "notes") || OrderNameIs(name, "comments"))
        *text = Lines(o.Notes);
    else if (OrderNameIs(name, "notesline") || OrderNameIs(name, "commentsline"))
        *text = OneLine(o.Notes);
    else if (OrderNameIs(name, "source")) {
        // A source kind outside these three leaves the field unanswered, not empty, so a lookup
        // without a category can still go on to the document.
        switch (OrderSourceKind(o)) {
        case OrderSourcePaper:
            *text = QStringLiteral("paper");
            break;
        case OrderSourceOnline:
            *text = QStringLiteral("online");
            break;
        case OrderSourceFrontEnd:
            *text = QStringLiteral("zezuvudu");
            break;
        default:
            return false;
        }
    } else if (OrderNameIs(name, "destination")) {
        switch (OrderSourceVariant(o)) {
        case 1:
            *text = QStringLiteral("preorder");
            break;
        case 2:
            *text = QStringLiteral("zorediz");
            break;
        default:
            return false;
        }
    } else if (OrderNameIs(name, "shootkeys")) {
        std::set<QString> keys;
        for (const COrderItemRecord& item : o.Items)
            keys.insert(item.ObjectKey);
        *text = GatherOrderValues(keys);
    } else if (OrderNameIs(name, "homefolders")) {
        std::set<QString> folders;
        // Reused across the items; it is inserted only after a successful call, so an earlier
        // item's folder is not taken for a later one.
        QString folder;
        for (const COrderItemRecord& item : o.Items)
            if (OrderObjectHomeFolder(*m_document, item.ObjectKind, item.ObjectKey, &folder))
                folders.insert(folder);
        *text = GatherOrderValues(folders);
    } else if (OrderNameIs(name, "images") || OrderNameIs(name, "backgrounds")) {
        // Images of all items are joined before the lookup, so a picture used by several items is
        // resolved once.
        COrderComponentImages all;
        for (const COrderItemRecord& item : o.Items)
            all += item.GetAllImages();
        *text = GatherOrderValues(OrderNameIs(name, "images") ? OrderImagePaths(*m_document, all)
                                                              : OrderBackgroundNames(*m_document, all));
    } else
        return false;
    return true;
}

bool COrderInfoSource::CustomerField(const QString& name, QString* text)
{
    // The customer is looked up afresh: it may have been edited since the order was read.
    COrderRecord order;
    m_document->GetOrder(CObjectID(m_orderKey), order);
    const CObjectID id = order.CustomerKey.isEmpty() ? CObjectID() : m_document->FindCustomerByKey(order.CustomerKey);
    // An unknown customer becomes a default record, so a known field name is still answered, with
    // that record's value.
    const CCustomer c = id.IsEmpty() ? CCustomer() : m_document->GetCustomer(id);
    if (PersonField(name, c, text))
        return true;
    if (OrderNameIs(name, "key"))
        *text = c.CustomerKey;
    else if (OrderNameIs(name, "email"))
        *text = c.Email;
    else if (OrderNameIs(name, "phone") || OrderNameIs(name, "contactphone") || OrderNameIs(name, "mobilephone"))
        *text = c.Phone;
    else
        return false; // never the password or the notes
    return true;
}

QString COrderInfoSource::ItemsField(const QString& name)
{
    const QString shoot = QStringLiteral("shoot");
    const QString* category = nullptr;
    QString asked = name;
    // The prefix is split off into a category: "shootname" asks each item for "name" in the
    // category "shoot".
    if (OrderNameIs(name, "shootname") || OrderNameIs(name, "shootkey") || OrderNameIs(name, "shootunique")) {
        category = &shoot;
        asked = name.mid(5);
    }
    std::set<QString> values;
    for (const CObjectID& id : m_itemIDs) {
        // Each item gets a source of its own, which leaves the cursor and the current item alone.
        // Items without an answer add nothing to the list.
        COrderItemInfoSource item(m_document, id, QString(), -1);
        Variant answer;
        if (item.FindField(category, asked, 0, &answer, IskText))
            values.insert(OrderVariantText(answer));
    }
    return GatherOrderValues(values);
}

bool COrderInfoSource::FindField(const QString* category, const QString& name, int flags, VARIANT* value, int extra)
{
    // The flag test comes first, so such a request does not reach the document's lookup at the end
    // either.
    if (!m_document || m_orderID.IsEmpty() || (flags & kOrderNeverAnswered))
        return false;
    QString text;
    bool found = false;
    if (!category || OrderNameIs(*category, "order")) {
        // Order fields exist as text only; another kind of request without a category falls
        // through to the document.
        found = extra == IskText && OrderField(name, &text);
    } else if (OrderNameIs(*category, "items")) {
        if (extra == IskText) {
            text = ItemsField(name);
            // Any name counts as found in this category, and one that no item answers gives empty
            // text.
            found = true;
        }
    } else if (OrderNameIs(*category, "customer")) {
        found = extra == IskText && CustomerField(name, &text);
    } else if (OrderNameIs(*category, "item")) {
        // Answers only while an iteration has a current item. Flags and kind are passed on, so
        // this category is not limited to text.
        return m_current && m_current->FindField(nullptr, name, flags, value, extra);
    } else {
        return false;
    }
    if (found) {
        SetVariantText(value, text);
        return true;
    }
    // Only a request without a category may be answered by the document; a named category that
    // fails ends here.
    if (!category)
        return m_document->FindField(nullptr, name, 0, value, extra);
    return false;
}

// Moves the cursor only. The current item stays until Next replaces it or ReleaseCurrent drops it.
void COrderInfoSource::Reset() { m_cursor = int(m_itemIDs.size()); }

bool COrderInfoSource::Next()
{
    const int end = int(m_itemIDs.size());
    // With two items the cursor goes from 2 to 0, then 1, then back to 2, where the call returns
    // false; a further call starts over at 0. With no items the first call already returns false.
    m_cursor = m_cursor >= end ? 0 : m_cursor + 1;
    if (m_cursor >= end) {
        m_cursor = end;
        m_current.reset();
        return false;
    }
    // The new item is made before the old one goes, so a failure leaves the old one current.
    auto item = std::make_unique<COrderItemInfoSource>(m_document, m_itemIDs.at(m_cursor), QString(), -1);
    m_current = std::move(item);
    return true;
}

// The cursor keeps its place, so Next goes on with the item after the released one.
void COrderInfoSource::ReleaseCurrent() { m_current.reset(); }
