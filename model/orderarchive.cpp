// The orders record of a job file: thirteen layout versions read, the lowest that fits written.
#include "model/orderrecords.h"

#include "core/archive.h"
#include "core/textconv.h"
#include "model/recordio.h"

#include <algorithm>

using namespace recordio;

namespace {

// Reads and writes the list of orders as one versioned record: a schema word with the version in
// its high byte, a count, then the orders with their charges, taxes and items. ReadArchiveOrders
// takes versions 1 to 13 and gathers the orders in a vector of its own, so a failed reading adds
// nothing to the list. WriteArchiveOrders writes the version that OrdersLayoutVersion picks, 5 at
// the lowest. The fields carry no tags, so each reader and its writer must keep the same order and
// the same version conditions.
constexpr int kNewestVersion = 13;
// Written for an order without a creation time: far outside the OLE dates that convert, so it
// reads back as no time.
constexpr double kNoCreationTime = -1.0e7;

// The two forms differ only from version 12 on, in the texts that stand just before the notes.
enum class Form { Standard, Alternative };

// The line number goes into the exception and tells which schema check failed.
[[noreturn]] void BadSchema(int line)
{
    throw Archive::BadSchema("order", line);
}

// Nested records carry a schema word of their own; only its major part is checked here.
void ExpectMajor1(Archive& ar, int line)
{
    if (Major(ar.ReadSchema()) != 1)
        BadSchema(line);
}

QString ReadText(Archive& ar)
{
    QString text;
    ar.ReadString(text);
    return text;
}

CObjectID ReadID(Archive& ar)
{
    CObjectID id;
    ReadArchiveObjectID(ar, id);
    return id;
}

// A date that does not convert, such as kNoCreationTime, comes back as a null QDateTime instead of
// failing the reading.
QDateTime ReadCreated(Archive& ar)
{
    const double date = ReadDouble(ar);
    QDateTime created = VariantTimeToDateTime(date, Qt::UTC);
    if (!created.isValid())
        return {};
    // Milliseconds are dropped here as in WriteCreated, so a stored time is a whole second.
    const QTime time = created.time();
    created.setTime(QTime(time.hour(), time.minute(), time.second()));
    return created;
}

void WriteCreated(Archive& ar, const QDateTime& created)
{
    if (!created.isValid()) {
        WriteDouble(ar, kNoCreationTime);
        return;
    }
    // The archive holds no time zone and ReadCreated takes the value as UTC, so a local time must
    // be converted before it is written.
    QDateTime utc = created.toUTC();
    const QTime time = utc.time();
    utc.setTime(QTime(time.hour(), time.minute(), time.second()));
    WriteDouble(ar, DateTimeToVariantTime(utc));
}

// Replaces what images held; line is handed on for the schema check of each entry.
void ReadImages(Archive& ar, COrderComponentImages& images, int line)
{
    images.clear();
    const std::int32_t count = ReadListCount(ar);
    for (std::int32_t i = 0; i < count; ++i) {
        ExpectMajor1(ar, line);
        COrderComponentImage image;
        image.Sequence = ReadInt32(ar);
        image.ImageKey = ReadText(ar);
        image.BackgroundKey = ReadText(ar);
        images.append(image);
    }
}

void WriteImages(Archive& ar, const COrderComponentImages& images)
{
    WriteInt32(ar, std::int32_t(images.size()));
    for (const COrderComponentImage& image : images) {
        ar.WriteSchema(0x0100);
        WriteInt32(ar, image.Sequence);
        ar.WriteString(image.ImageKey);
        ar.WriteString(image.BackgroundKey);
    }
}

// Fills a fresh item: components and texts are appended or added to what is there, and parts
// absent from the record keep their defaults.
void ReadItem(Archive& ar, COrderItemRecord& item, const QString& orderKey, int version)
{
    item.PreOrderID = ReadID(ar);
    item.OrderItemKey = ReadText(ar);
    // The order key is not stored with the item, so it is taken from the order being read.
    item.OrderKey = orderKey;
    item.ObjectKind = ReadInt16(ar);
    item.ObjectKey = ReadText(ar);
    item.PackageKey = ReadText(ar);
    item.PackageCode = ReadText(ar);
    item.PackageName = ReadText(ar);
    item.PackageQualifier = ReadText(ar);
    item.PackageOptions = ReadText(ar);
    item.Copies = ReadInt32(ar);
    item.Cost = ReadDouble(ar);
    const std::int32_t components = ReadListCount(ar);
    for (std::int32_t i = 0; i < components; ++i) {
        ExpectMajor1(ar, 929);
        COrderComponentRecord component;
        component.ProductKey = ReadText(ar);
        component.ProductOptions = ReadText(ar);
        component.TemplateCode = ReadText(ar);
        component.Copies = ReadInt32(ar);
        component.DigitalDPI = ReadInt32(ar);
        if (version >= 7)
            ReadImages(ar, component.Images, 944);
        item.Components.append(component);
    }
    // Before version 7 an item had one image list, stored after its components, so it can be
    // handed out only once they have all been read. An item with three components ends up with
    // three equal lists.
    if (version < 7) {
        COrderComponentImages images;
        ReadImages(ar, images, 966);
        item.SetImagesOfAllComponents(images);
    }
    const std::int32_t texts = ReadListCount(ar);
    for (std::int32_t i = 0; i < texts; ++i) {
        ExpectMajor1(ar, 984);
        // Name and value are read into locals first because C++ does not fix the order in which
        // function arguments are evaluated.
        const QString name = ReadText(ar);
        const QString value = ReadText(ar);
        item.Texts.emplace(name, value); // the first spelling of a name keeps its value
    }
    item.IdentifyStatus = ReadInt16(ar);
    if (ReadInt16(ar) != 0) {
        ExpectMajor1(ar, 999);
        item.ContactName = ReadText(ar);
        item.ContactPhone = ReadText(ar);
        item.ContactEmail = ReadText(ar);
        item.ContactNotes = ReadText(ar);
    }
    ExpectMajor1(ar, 1008);
    const std::int16_t kind = ReadInt16(ar);
    // The kind alone decides how many texts follow, so WriteItem must put out exactly that many or
    // everything after them is read out of place. With a count of 0 the item gets no identify
    // object.
    const int count = IdentifyTextCount(kind);
    if (count > 0) {
        QStringList identifyTexts;
        for (int i = 0; i < count; ++i)
            identifyTexts.append(ReadText(ar));
        item.Identify = MakeIdentifyObject(kind, identifyTexts);
    }
}

void WriteItem(Archive& ar, const COrderItemRecord& item, int version)
{
    WriteArchiveObjectID(ar, item.PreOrderID);
    ar.WriteString(item.OrderItemKey);
    WriteInt16(ar, std::int16_t(item.ObjectKind));
    ar.WriteString(item.ObjectKey);
    ar.WriteString(item.PackageKey);
    ar.WriteString(item.PackageCode);
    ar.WriteString(item.PackageName);
    ar.WriteString(item.PackageQualifier);
    ar.WriteString(item.PackageOptions);
    WriteInt32(ar, item.Copies);
    WriteDouble(ar, item.Cost);
    WriteInt32(ar, std::int32_t(item.Components.size()));
    for (const COrderComponentRecord& component : item.Components) {
        ar.WriteSchema(0x0100);
        ar.WriteString(component.ProductKey);
        ar.WriteString(component.ProductOptions);
        ar.WriteString(component.TemplateCode);
        WriteInt32(ar, component.Copies);
        WriteInt32(ar, component.DigitalDPI);
        if (version >= 7)
            WriteImages(ar, component.Images);
    }
    // One list stands for all components here. OrdersLayoutVersion asks for 7 or more as soon as
    // an item's components differ in their images, so none are lost.
    if (version < 7)
        WriteImages(ar, item.GetCommonImages());
    WriteInt32(ar, std::int32_t(item.Texts.size()));
    for (const auto& text : item.Texts) {
        ar.WriteSchema(0x0100);
        ar.WriteString(text.first);
        ar.WriteString(text.second);
    }
    WriteInt16(ar, std::int16_t(item.IdentifyStatus));
    // The flag tells ReadItem whether a contact block follows; notes on their own are enough to
    // write one.
    const bool contact = item.ContactHasData() || !item.ContactNotes.isEmpty();
    WriteInt16(ar, contact ? 1 : 0);
    if (contact) {
        ar.WriteSchema(0x0100);
        ar.WriteString(item.ContactName);
        ar.WriteString(item.ContactPhone);
        ar.WriteString(item.ContactEmail);
        ar.WriteString(item.ContactNotes);
    }
    ar.WriteSchema(0x0100);
    // Kind 0 stands for an item without an identify object, and no texts follow it.
    const std::int32_t kind = item.Identify ? item.Identify->GetType() : 0;
    WriteInt16(ar, std::int16_t(kind));
    if (item.Identify)
        for (const QString& text : item.Identify->Texts())
            ar.WriteString(text);
}

void ReadCharges(Archive& ar, QVector<COrderCharge>& charges, int line)
{
    const std::int32_t count = ReadListCount(ar);
    for (std::int32_t i = 0; i < count; ++i) {
        ExpectMajor1(ar, line);
        COrderCharge charge;
        charge.Code = ReadText(ar);
        charge.Amount = ReadDouble(ar);
        charges.append(charge);
    }
}

void WriteCharges(Archive& ar, const QVector<COrderCharge>& charges)
{
    WriteInt32(ar, std::int32_t(charges.size()));
    for (const COrderCharge& charge : charges) {
        ar.WriteSchema(0x0100);
        ar.WriteString(charge.Code);
        WriteDouble(ar, charge.Amount);
    }
}

// Reads the part of an order after its two keys. Each condition names the version that brought the
// field in: a version 8 order has OptionsCost and Deductions, but no Language, Surcharge,
// TaxIncluded or Taxes.
void ReadOrder(Archive& ar, COrderRecord& order, int v, Form form)
{
    order.Language = v >= 9 ? ReadText(ar) : QString();
    order.ProductsCost = ReadDouble(ar);
    order.Discount = ReadDouble(ar);
    if (v >= 8) {
        order.OptionsCost = ReadDouble(ar);
        order.Deductions = ReadDouble(ar);
    }
    order.PostageCost = ReadDouble(ar);
    if (v >= 9)
        order.Surcharge = ReadDouble(ar);
    order.Tax = ReadDouble(ar);
    if (v >= 9)
        order.TaxIncluded = ReadDouble(ar);
    // Version 1 has this amount further down, after the notes, and version 2 has none, so there
    // the default stays.
    if (v >= 3)
        order.CcSurcharge = ReadDouble(ar);
    order.Currency = ReadText(ar);
    ReadInt32(ar); // reserved
    if (v >= 2) {
        order.Firstname = ReadText(ar);
        order.Lastname = ReadText(ar);
    }
    order.Address = ReadText(ar);
    order.City = ReadText(ar);
    order.State = ReadText(ar);
    order.Postal = ReadText(ar);
    order.Country = ReadText(ar);
    order.CountryCode = ReadText(ar);
    if (v >= 4)
        order.DeliveryOptionCode = ReadText(ar);
    // Version 12 in standard form has two texts here and version 13 three; the alternative form
    // has the coupon code alone.
    if (form == Form::Standard) {
        if (v >= 12) {
            order.Email = ReadText(ar);
            order.ExtraText = ReadText(ar);
        }
        if (v >= 13)
            order.CouponCode = ReadText(ar);
    } else if (v >= 12) {
        order.CouponCode = ReadText(ar);
    }
    order.Notes = ReadText(ar);
    // Version 1 has seven more values here that are not kept, but they must be read to reach those
    // behind them.
    if (v == 1) {
        ReadText(ar);
        ReadText(ar);
        ReadInt16(ar);
        ReadInt16(ar);
        ReadText(ar);
        ReadText(ar);
        ReadText(ar);
        order.CcSurcharge = ReadDouble(ar);
    }
    // The 16 bits are stored as signed and taken back as unsigned: 40000 is written as -25536 and
    // reads as 40000 again.
    order.Paid = std::uint16_t(ReadInt16(ar));
    order.PmtMethod = ReadText(ar);
    order.PmtReference = ReadText(ar);
    order.PmtCcType = ReadText(ar);
    // Masked on reading too, so a full number in an archive never gets into the record; masking a
    // masked number changes nothing.
    order.PmtCcNumber = MaskCardNumber(ReadText(ar));
    if (v == 1)
        ReadText(ar);
    order.PmtAmount = ReadDouble(ar);
    order.PmtCurrency = ReadText(ar);
    order.PmtFailureReason = ReadText(ar);
    if (v >= 6)
        order.PreOrderSetID = ReadID(ar);
    if (v >= 10)
        order.Existence = std::uint16_t(ReadInt16(ar));
    if (v >= 11)
        ReadCharges(ar, order.Costs, 859);
    if (v >= 9) {
        ReadCharges(ar, order.Surcharges, 875);
        const std::int32_t taxes = ReadListCount(ar);
        for (std::int32_t i = 0; i < taxes; ++i) {
            ExpectMajor1(ar, 889);
            COrderTax tax;
            tax.Type = ReadText(ar);
            tax.TaxRate = ReadDouble(ar);
            tax.ExTaxAmount = ReadDouble(ar);
            tax.TaxAmount = ReadDouble(ar);
            order.Taxes.append(tax);
        }
    }
    if (v >= 5) {
        const std::int32_t items = ReadListCount(ar);
        for (std::int32_t i = 0; i < items; ++i) {
            COrderItemRecord item;
            ReadItem(ar, item, order.OrderKey, v);
            order.Items.append(item);
        }
    }
}

void ReadOrders(Archive& ar, int version, Form form, std::vector<COrderRecord>& read)
{
    const std::int32_t count = ReadListCount(ar);
    for (std::int32_t i = 0; i < count; ++i) {
        // The values are read into locals in archive order, since constructor arguments may be
        // evaluated in any order. The order date and the object are not in the record and stay
        // empty.
        const std::int32_t source = ReadInt32(ar);
        const QDateTime created = ReadCreated(ar);
        const QString orderKey = ReadText(ar);
        const QString customerKey = ReadText(ar);
        COrderRecord order(source, created, QDate(), orderKey, customerKey, CTypedObjectID());
        ReadOrder(ar, order, version, form);
        read.push_back(std::move(order));
    }
}

// Mirrors ReadOrders and ReadOrder in standard form. Fields that came in by version 5 are written
// without a condition, so v must be at least 5.
void WriteOrder(Archive& ar, const COrderRecord& order, int v)
{
    WriteInt32(ar, order.Source);
    WriteCreated(ar, order.OrderCreated);
    ar.WriteString(order.OrderKey);
    ar.WriteString(order.CustomerKey);
    if (v >= 9)
        ar.WriteString(order.Language);
    WriteDouble(ar, order.ProductsCost);
    WriteDouble(ar, order.Discount);
    if (v >= 8) {
        WriteDouble(ar, order.OptionsCost);
        WriteDouble(ar, order.Deductions);
    }
    WriteDouble(ar, order.PostageCost);
    if (v >= 9)
        WriteDouble(ar, order.Surcharge);
    WriteDouble(ar, order.Tax);
    if (v >= 9)
        WriteDouble(ar, order.TaxIncluded);
    WriteDouble(ar, order.CcSurcharge); // the writer never goes below version 5
    ar.WriteString(order.Currency);
    // Fills the reserved place that ReadOrder skips.
    WriteInt32(ar, 0);
    ar.WriteString(order.Firstname);
    ar.WriteString(order.Lastname);
    ar.WriteString(order.Address);
    ar.WriteString(order.City);
    ar.WriteString(order.State);
    ar.WriteString(order.Postal);
    ar.WriteString(order.Country);
    ar.WriteString(order.CountryCode);
    ar.WriteString(order.DeliveryOptionCode);
    if (v >= 12) {
        ar.WriteString(order.Email);
        ar.WriteString(order.ExtraText);
    }
    if (v >= 13)
        ar.WriteString(order.CouponCode);
    ar.WriteString(order.Notes);
    WriteInt16(ar, std::int16_t(order.Paid));
    ar.WriteString(order.PmtMethod);
    ar.WriteString(order.PmtReference);
    ar.WriteString(order.PmtCcType);
    ar.WriteString(MaskCardNumber(order.PmtCcNumber));
    WriteDouble(ar, order.PmtAmount);
    ar.WriteString(order.PmtCurrency);
    ar.WriteString(order.PmtFailureReason);
    if (v >= 6)
        WriteArchiveObjectID(ar, order.PreOrderSetID);
    if (v >= 10)
        WriteInt16(ar, std::int16_t(order.Existence));
    if (v >= 11)
        WriteCharges(ar, order.Costs);
    if (v >= 9) {
        WriteCharges(ar, order.Surcharges);
        WriteInt32(ar, std::int32_t(order.Taxes.size()));
        for (const COrderTax& tax : order.Taxes) {
            ar.WriteSchema(0x0100);
            ar.WriteString(tax.Type);
            WriteDouble(ar, tax.TaxRate);
            WriteDouble(ar, tax.ExTaxAmount);
            WriteDouble(ar, tax.TaxAmount);
        }
    }
    WriteInt32(ar, std::int32_t(order.Items.size()));
    for (const COrderItemRecord& item : order.Items)
        WriteItem(ar, item, v);
}

} // namespace

// Finds the lowest version that keeps the data of all orders. The tests run from the newest field
// down, so the first that holds gives the order's need: an order with an email and costs needs 12,
// not 11. The list takes the highest need, since one version covers the whole record, and an empty
// list gets 5.
int OrdersLayoutVersion(const COrdersList& list)
{
    int version = 5;
    for (const COrderRecord& o : list.Orders()) {
        int needs = 5;
        if (!o.CouponCode.isEmpty())
            needs = 13;
        else if (!o.Email.isEmpty() || !o.ExtraText.isEmpty())
            needs = 12;
        else if (!o.Costs.isEmpty())
            needs = 11;
        else if (o.Existence > 1)
            needs = 10;
        else if (!o.Language.isEmpty() || o.Surcharge != 0 || o.TaxIncluded != 0 || !o.Surcharges.isEmpty()
                 || !o.Taxes.isEmpty())
            needs = 9;
        else if (o.OptionsCost != 0 || o.Deductions != 0)
            needs = 8;
        else if (std::any_of(o.Items.begin(), o.Items.end(), [](const COrderItemRecord& item) { return !item.HasCommonImages(); }))
            needs = 7;
        else if (!o.PreOrderSetID.IsEmpty())
            needs = 6;
        version = std::max(version, needs);
        // No later order can raise the version above the newest.
        if (version == kNewestVersion)
            break;
    }
    return version;
}

// Reads the whole record in standard form and, if that throws, once more from the start in the
// alternative form. An exception from the second reading goes on to the caller.
void ReadArchiveOrders(Archive& ar, COrdersList& list)
{
    const std::uint32_t start = ar.Seek(0, 1);
    const WORD schema = ar.ReadSchema();
    const int version = Major(schema);
    // Version 1 may have any low byte in its schema word; later versions must have 0 there.
    if (version < 1 || version > kNewestVersion || (version > 1 && (schema & 0xFF) != 0))
        BadSchema(764);
    std::vector<COrderRecord> read;
    try {
        ReadOrders(ar, version, Form::Standard, read);
    } catch (...) {
        // Whatever stopped the first reading, version 12 was also written with the coupon code alone in place of the two texts.
        read.clear();
        // The first reading stopped at an unknown place, so the archive goes back to the schema
        // word, which is read again only to step over it.
        ar.Seek(std::int32_t(start), 0);
        ar.ReadSchema();
        ReadOrders(ar, version, Form::Alternative, read);
    }
    // Orders already in the list stay, and equal keys are not merged.
    for (const COrderRecord& order : read)
        list.Add(order);
}

void WriteArchiveOrders(Archive& ar, COrdersList& list)
{
    // Puts the orders into CompareOrders order, so they are written sorted by key.
    list.EnsureSorted();
    const int version = OrdersLayoutVersion(list);
    // The version goes into the high byte: 12 gives 0x0C00.
    ar.WriteSchema(WORD(version << 8));
    const auto& orders = list.Orders();
    // Orders whose Existence is 1 are left out. The count must use the same test as the loop
    // below, or the reader would expect more orders than follow.
    WriteInt32(ar, std::int32_t(std::count_if(orders.begin(), orders.end(),
                                              [](const COrderRecord& order) { return order.Existence != 1; })));
    for (const COrderRecord& order : orders)
        if (order.Existence != 1)
            WriteOrder(ar, order, version);
}
