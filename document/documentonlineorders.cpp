// The online orders of a job: downloaded from the ordering service, their customers stored, each
// order imported with its offer backgrounds, and the imported ones acknowledged.
#include "document/thedocument.h"

#include "core/errorreport.h"
#include "core/progress.h"
#include "core/textconv.h"
#include "document/orderevents.h"
#include "document/portalclient.h"
#include "document/portalxml.h"
#include "platform/system/codepage.h"
#include "platform/ui/messagebox.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <stdexcept>

namespace {

using portalxml::Element;

// The static is built on the first call, so a provider can be set while other globals are still
// being constructed. It starts empty, which GetPortalSettings tests, and the reference lets the
// setter assign to it.
std::function<PortalSettings()>& PortalSettingsProvider()
{
    static std::function<PortalSettings()> provider;
    return provider;
}

// Phone entries of a customer that are kept: two characters at least, ending in a non-blank.
bool IsUsablePhone(const QString& text)
{
    // "55" and "555 12" pass; "5" is too short and "555 " ends in a blank. The pattern is built
    // once and kept for later calls.
    static const QRegularExpression kPattern(QStringLiteral("\\A(?:[\\S\\s]+[\\S]+)\\z"));
    return kPattern.match(text).hasMatch();
}

// The lines of every "address" child, joined with line feeds, and the other fields of the last.
struct AddressFields {
    QString lines;
    QString city, state, postal, country, countryCode;
};

// Say the first address has lines a and b and the second has line c. With every set, the lines are
// a, b and c, and the city and the rest come from the second address, even where it leaves them
// out. Without it the list is cut to the first address, so lines and city belong together. With no
// address at all, the fields stay empty.
AddressFields ReadAddresses(const Element& parent, bool every)
{
    AddressFields fields;
    QStringList lines;
    std::vector<const Element*> addresses = parent.Every("address");
    if (!every && addresses.size() > 1)
        addresses.resize(1);
    for (const Element* address : addresses) {
        for (const Element* line : address->Every("line"))
            lines << line->text;
        fields.city = address->ChildText("city");
        fields.state = address->ChildText("state");
        fields.postal = address->ChildText("postal");
        fields.country = address->ChildText("country");
        fields.countryCode = address->ChildText("countrycode");
    }
    fields.lines = lines.join(QLatin1Char('\n'));
    return fields;
}

CCustomer ReadCustomer(const Element& e)
{
    CCustomer c;
    c.CustomerKey = e.Attribute("key");
    c.Username = e.Attribute("username");
    c.Lastname = e.ChildText("lastname");
    c.Firstname = e.ChildText("firstname");
    c.Email = e.ChildText("email");
    const AddressFields address = ReadAddresses(e, true);
    c.Address = address.lines;
    c.City = address.city;
    c.State = address.state;
    c.Postal = address.postal;
    c.Country = address.country;
    c.CountryCode = address.countryCode;
    const QString mobile = e.ChildText("mobilephone");
    const QString contact = e.ChildText("contactphone");
    // Mobile "12345" and contact "678" give "12345/678". The plain phone child is read only when
    // both are empty: a mobile of a single character is dropped by the test, yet it still keeps
    // the plain phone from being used.
    if (!mobile.isEmpty() || !contact.isEmpty()) {
        QStringList phones;
        for (const QString& p : {mobile, contact})
            if (IsUsablePhone(p))
                phones << p;
        c.Phone = phones.join(QLatin1Char('/'));
    } else {
        c.Phone = e.ChildText("phone");
    }
    return c;
}

// The money field a charge's type names; null for any other type.
double* ChargeField(COrderRecord& order, const QString& type)
{
    const struct {
        const char* name;
        double COrderRecord::*field;
    } kFields[] = {
        {"products", &COrderRecord::ProductsCost}, {"options", &COrderRecord::OptionsCost},
        {"discount", &COrderRecord::Discount},     {"deductions", &COrderRecord::Deductions},
        {"postage", &COrderRecord::PostageCost},   {"surcharge", &COrderRecord::Surcharge},
        {"tax", &COrderRecord::Tax},               {"tax-included", &COrderRecord::TaxIncluded},
        {"cc-surcharge", &COrderRecord::CcSurcharge},
    };
    for (const auto& f : kFields)
        if (type.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0)
            return &(order.*f.field);
    return nullptr;
}

void ReadCharges(const Element& charges, COrderRecord& order)
{
    order.Currency = charges.Attribute("currency");
    // This comes before the loop, so a charge of type "discount" further down replaces the figure
    // from the attribute.
    order.Discount = portalxml::Decimal(charges.Attribute("discount"));
    for (const Element* charge : charges.Every("charge")) {
        // Attributes in document order: a "value" goes to the field the "type" before it named.
        double* field = nullptr;
        // A type "tax" followed by the value "4.20" sets the tax to 4.2. A value that stands
        // before its type finds no field and is passed over.
        for (const auto& a : charge->attributes) {
            if (a.first.compare(QLatin1String("type"), Qt::CaseInsensitive) == 0) {
                field = ChargeField(order, a.second);
            } else if (a.first.compare(QLatin1String("value"), Qt::CaseInsensitive) == 0 && field) {
                *field = portalxml::Decimal(a.second);
                // The field is used up by its value, so a second value on the same charge cannot
                // overwrite it.
                field = nullptr;
            }
        }
    }
}

QVector<COrderCharge> ReadCosts(const Element* parent, const char* name)
{
    // A null parent gives an empty list, so callers can pass the result of First without testing
    // it.
    QVector<COrderCharge> list;
    if (!parent)
        return list;
    for (const Element* e : parent->Every(name)) {
        COrderCharge c;
        c.Code = e->Attribute("code");
        c.Amount = portalxml::Decimal(e->Attribute("amount"));
        list.append(c);
    }
    return list;
}

COrderComponentImages ReadImages(const Element* images)
{
    // Null is accepted here too, for items and components without an images child. The images keep
    // their order in the reply.
    COrderComponentImages list;
    if (!images)
        return list;
    for (const Element* e : images->Every("image")) {
        COrderComponentImage image;
        image.Sequence = portalxml::Integer(e->Attribute("sequence"));
        image.ImageKey = e->Attribute("image");
        image.BackgroundKey = e->Attribute("background");
        list.append(image);
    }
    return list;
}

// The images are left empty here because ReadItem fills them in two ways, one for components and
// one for products.
COrderComponentRecord ReadComponent(const Element& e)
{
    COrderComponentRecord c;
    c.ProductKey = e.Attribute("product");
    c.ProductOptions = e.Attribute("options");
    c.TemplateCode = e.Attribute("template-code");
    // The default of 1 is for a missing attribute; copies given as 0 stays 0.
    c.Copies = e.HasAttribute("copies") ? portalxml::Integer(e.Attribute("copies")) : 1;
    c.DigitalDPI = e.HasAttribute("digital-dpi") ? portalxml::Integer(e.Attribute("digital-dpi")) : 0;
    return c;
}

// The identify object of an item: a folder wins over a family, a family over a subject.
IdentifyObjectPtr ReadIdentify(const Element& identify, COrderItemRecord& item)
{
    // The contact goes straight into the item and yields no identify object, so an item with
    // contact data alone still counts as unidentified.
    if (const Element* contact = identify.First("contact")) {
        item.ContactName = contact->ChildText("name");
        item.ContactPhone = contact->ChildText("phone");
        item.ContactEmail = contact->ChildText("email");
        item.ContactNotes = contact->ChildText("notes");
    }
    // Each later match replaces the earlier object, which is what gives the folder the last word.
    // With none of the three children the pointer stays null.
    IdentifyObjectPtr object;
    if (const Element* s = identify.First("subject"))
        object = std::make_shared<IdentifySubject>(s->ChildText("lastname"), s->ChildText("firstname"), s->ChildText("id"),
                                                   s->ChildText("folder"), s->ChildText("extra"));
    if (const Element* f = identify.First("family"))
        object = std::make_shared<IdentifyFamily>(f->ChildText("name"), f->ChildText("members"), f->ChildText("id"),
                                                  f->ChildText("folder"), f->ChildText("extra"));
    if (const Element* f = identify.First("folder"))
        object = std::make_shared<IdentifyFolder>(f->ChildText("name"), f->ChildText("id"), f->ChildText("folder"),
                                                  f->ChildText("extra"));
    return object;
}

// The background tables of one order.
struct OrderBackgrounds {
    struct Entry {
        QString code, source, description;
    };
    // What the reply describes, by background key. An image that names a key not found here ends
    // the run.
    QMap<QString, Entry> inReply;
    // Keys the job already holds; a downloaded background is added, so it is not fetched again for
    // this order.
    QSet<QString> inJob;
    // Keys dealt with, whether or not the download worked. A failing background is therefore
    // requested, and reported to the user, once per order.
    QSet<QString> handled;
    // A background of the order failed to arrive: the order is not acknowledged, so that the
    // service offers it, and the background, again.
    bool missing = false;
};

// Downloads and adds a background that an image of the order names, once per order and only when
// the job lacks it; a background the reply does not describe ends the run.
void HandleBackground(CTheDocument& doc, CPortalClient& client, const QString& offerKey, const QString& key,
                      OrderBackgrounds& backgrounds)
{
    if (key.isEmpty() || backgrounds.handled.contains(key))
        return;
    const auto entry = backgrounds.inReply.constFind(key);
    // The exception leaves the whole download command, so no order of this run is acknowledged,
    // including those imported before it.
    if (entry == backgrounds.inReply.constEnd())
        throw std::runtime_error(QStringLiteral("Background [%1] missing from downloaded XML").arg(key).toStdString());
    if (!backgrounds.inJob.contains(key)) {
        QByteArray bytes;
        bool again = false;
        // There are three outcomes: the bytes arrive and are added, the download fails in a way
        // worth repeating and the order is held back as incomplete, or the key cannot be sent and
        // the order goes on as complete without the background.
        if (doc.DownloadOfferBackground(client, offerKey, key, bytes, &again)) {
            doc.AddBackground(key, entry->code, entry->source, bytes);
            backgrounds.inJob.insert(key);
        } else if (again) {
            backgrounds.missing = true;
        }
    }
    backgrounds.handled.insert(key);
}

// Reads the images and sees to the background of each, so that the backgrounds have been dealt
// with before the order is handed to the job.
COrderComponentImages ReadImagesWithBackgrounds(CTheDocument& doc, CPortalClient& client, const Element* images,
                                               const QString& offerKey, OrderBackgrounds& backgrounds)
{
    const COrderComponentImages list = ReadImages(images);
    for (const COrderComponentImage& image : list)
        HandleBackground(doc, client, offerKey, image.BackgroundKey, backgrounds);
    return list;
}

// One item of an order; false when it names no object and carries no identify data.
bool ReadItem(CTheDocument& doc, CPortalClient& client, const Element& e, const QString& orderKey, bool haveOffer,
              OrderBackgrounds& backgrounds, COrderItemRecord& item)
{
    item.OrderItemKey = e.Attribute("key");
    item.OrderKey = orderKey;
    const struct {
        const char* attribute;
        std::int32_t kind;
    } kShoot[] = {{"shoot-subject", OrderItemSubject}, {"shoot-family", OrderItemFamily}, {"shoot-folder", OrderItemFolder}};
    item.ObjectKind = OrderItemNone;
    // The first attribute with a value wins, so an item with both a subject and a folder key
    // becomes a subject item. This is the reverse of the rank in ReadIdentify, where the folder
    // wins.
    for (const auto& s : kShoot) {
        const QString key = e.Attribute(s.attribute);
        if (!key.isEmpty()) {
            item.ObjectKey = key;
            item.ObjectKind = s.kind;
            break;
        }
    }
    IdentifyObjectPtr identify;
    if (const Element* i = e.First("identify"))
        identify = ReadIdentify(*i, item);
    // The test stands before the images are read, so an item that is turned down starts no
    // downloads. It is partly filled by then, and the caller must discard it.
    if (item.ObjectKey.isEmpty() && !identify)
        return false;
    item.OfferKey = e.Attribute("offer");
    item.PackageKey = e.Attribute("package");
    item.PackageCode = e.Attribute("package-code");
    item.PackageName = e.Attribute("package-name");
    item.PackageQualifier = e.Attribute("package-qualifier");
    item.PackageOptions = e.Attribute("package-options");
    item.Copies = e.HasAttribute("copies") ? portalxml::Integer(e.Attribute("copies")) : 1;
    item.Cost = portalxml::Decimal(e.Attribute("cost"));
    // Read even when no products follow, because this also fetches the backgrounds. The list is
    // shared by the products below.
    const COrderComponentImages images = ReadImagesWithBackgrounds(doc, client, e.First("images"), item.OfferKey, backgrounds);
    // When the job has an offer, the code and name it holds for the package key replace the ones
    // just taken from the reply.
    if (haveOffer) {
        item.PackageCode = doc.Impl()->GetPackageCode(item.PackageKey);
        item.PackageName = doc.Impl()->GetPackageName(item.PackageKey);
    }
    item.Identify = identify;
    // Components bring images of their own, whereas the products further down each get a copy of
    // the item's list.
    if (const Element* components = e.First("components")) {
        for (const Element* c : components->Every("component")) {
            COrderComponentRecord component = ReadComponent(*c);
            component.Images = ReadImagesWithBackgrounds(doc, client, c->First("images"), item.OfferKey, backgrounds);
            item.Components.append(component);
        }
    }
    if (const Element* products = e.First("products")) {
        for (const Element* p : products->Every("product")) {
            COrderComponentRecord component = ReadComponent(*p);
            component.Images = images;
            item.Components.append(component);
        }
    }
    if (const Element* texts = e.First("texts"))
        for (const Element* t : texts->Every("text"))
            item.Texts.emplace(t->Attribute("name"), t->Attribute("value"));
    return true;
}

// Builds one order of the reply and imports it; answers its key.
QString ImportDownloadedOrder(CTheDocument& doc, CPortalClient& client, const Element& e, bool* complete)
{
    QDateTime created = portalxml::IsoDateTime(e.Attribute("date"));
    // Date and time are taken over digit for digit and labelled as UTC, not converted: 10:00 in
    // the reply becomes 10:00 UTC, whatever the zone of this machine.
    if (created.isValid())
        created = QDateTime(created.date(), created.time(), Qt::UTC);
    QDate date = portalxml::IsoDateTime(e.Attribute("date-site")).date();
    // The site date is tried as a full date and time first, then as a bare date with midnight
    // appended.
    if (!date.isValid())
        date = portalxml::IsoDateTime(e.Attribute("date-site").trimmed() + QStringLiteral("T00:00:00")).date();
    // The last resort is the creation time as a local date: 23:30 UTC on a machine two hours ahead
    // falls on the next day. If the creation time is invalid too, the date stays invalid.
    if (!date.isValid())
        date = created.toLocalTime().date();
    COrderRecord order(OrderSourceOnline, 1, created, date, e.Attribute("key"), e.Attribute("customer"), CTypedObjectID());
    order.Language = e.Attribute("language");
    if (const Element* charges = e.First("charges"))
        ReadCharges(*charges, order);
    if (const Element* payment = e.First("payment")) {
        order.Paid = std::uint16_t(portalxml::Integer(payment->Attribute("paid")));
        order.PmtMethod = payment->Attribute("pmt-method");
        order.PmtReference = payment->Attribute("pmt-reference");
        order.PmtCcType = payment->Attribute("pmt-cc-type");
        // The card number is masked before it enters the record, so the full number is not passed
        // on to the import.
        order.PmtCcNumber = MaskCardNumber(payment->Attribute("pmt-cc-number"));
        order.PmtAmount = portalxml::Decimal(payment->Attribute("pmt-amount"));
        order.PmtCurrency = payment->Attribute("pmt-currency");
        order.PmtFailureReason = payment->Attribute("pmt-failure-reason");
    }
    if (const Element* delivery = e.First("delivery")) {
        order.Lastname = delivery->ChildText("lastname");
        order.Firstname = delivery->ChildText("firstname");
        order.DeliveryOptionCode = delivery->ChildText("deliveryoptioncode");
        // A delivery goes to one place, so only the first address is read, unlike for a customer.
        const AddressFields address = ReadAddresses(*delivery, false);
        order.Address = address.lines;
        order.City = address.city;
        order.State = address.state;
        order.Postal = address.postal;
        order.Country = address.country;
        order.CountryCode = address.countryCode;
        const Element* firstAddress = delivery->First("address");
        // A lastname or firstname child, even an empty one, means that the delivery brings its own
        // name. Without both, a delivery with an option code or a filled address takes the stored
        // customer's name, which works for new customers because the customers are stored before
        // the orders are read.
        const bool named = delivery->First("lastname") || delivery->First("firstname");
        if (!named && (delivery->First("deliveryoptioncode") || (firstAddress && !firstAddress->children.empty()))) {
            const CObjectID customer = doc.FindCustomerByKey(order.CustomerKey);
            if (!customer.IsEmpty()) {
                const CCustomer stored = doc.GetCustomer(customer);
                order.Lastname = stored.Lastname;
                order.Firstname = stored.Firstname;
            }
        }
    }
    order.Email = e.ChildText("email");
    order.CouponCode = e.ChildText("CouponCode");
    order.Notes = e.ChildText("notes");
    OrderBackgrounds backgrounds;
    if (const Element* list = e.First("backgrounds")) {
        for (const Element* b : list->Every("background"))
            backgrounds.inReply.insert(b->Attribute("key"),
                                       {b->Attribute("code"), b->Attribute("source"), b->Attribute("description")});
        // The job's keys are needed only when the reply lists backgrounds. Without that list,
        // HandleBackground throws on a named background before it looks at them.
        for (const QString& key : doc.GetBackgroundKeys())
            backgrounds.inJob.insert(key);
    }
    order.Costs = ReadCosts(e.First("costs"), "cost");
    order.Surcharges = ReadCosts(e.First("surcharges"), "surcharge");
    if (const Element* taxes = e.First("taxes")) {
        for (const Element* t : taxes->Every("tax")) {
            COrderTax tax;
            tax.Type = t->Attribute("type");
            tax.TaxRate = portalxml::Decimal(t->Attribute("tax-rate"));
            tax.ExTaxAmount = portalxml::Decimal(t->Attribute("ex-tax-amount"));
            tax.TaxAmount = portalxml::Decimal(t->Attribute("tax-amount"));
            order.Taxes.append(tax);
        }
    }
    COfferRecord offer;
    doc.GetOffer(offer);
    // Asked once, before the items, so that all items of the order follow the same rule for
    // package names.
    const bool haveOffer = offer.IsPresent();
    for (const Element* i : e.Every("item")) {
        COrderItemRecord item;
        if (ReadItem(doc, client, *i, order.OrderKey, haveOffer, backgrounds, item))
            order.Items.append(item);
    }
    // The order is handed over whole, after its items and backgrounds. An exception before this
    // point leaves the job without the order, though backgrounds already added remain.
    doc.ImportOnlineOrder(order);
    *complete = !backgrounds.missing;
    // The key is answered for an incomplete order too; the caller must look at complete before
    // acknowledging it.
    return order.OrderKey;
}

} // namespace

// The provider is asked on each call, so changed settings apply from the next call on. Without a
// provider the answer is a default PortalSettings.
PortalSettings GetPortalSettings()
{
    const auto& provider = PortalSettingsProvider();
    return provider ? provider() : PortalSettings();
}

void SetPortalSettingsProvider(std::function<PortalSettings()> provider)
{
    PortalSettingsProvider() = std::move(provider);
}

std::unique_ptr<CPortalClient> MakePortalClient(std::int32_t mode)
{
    // The settings are read once, so that host, name and password come from the same answer.
    const PortalSettings settings = GetPortalSettings();
    auto client = std::make_unique<CPortalClient>(mode, settings.host,
                                                  mode == CPortalClient::AccountMode ? settings.account : settings.userName,
                                                  settings.password);
    // The certificates and the time limit are set before the client is handed out, so they apply
    // from its first request.
    client->AddCaCertificates(settings.caCertificates);
    client->SetNoProgressTimeout(settings.noProgressTimeoutMs);
    return client;
}

// True comes with the bytes. False with again set means that the server or the connection failed
// and a later run may succeed; false without it means that the key cannot be sent. The user has
// been told in both cases. A cancel leaves as an exception and ends the run.
bool CTheDocument::DownloadOfferBackground(CPortalClient& client, const QString& offerKey, const QString& backgroundKey,
                                           QByteArray& bytes, bool* again)
{
    if (again)
        *again = false;
    // A key that cannot be sent fails this background only; the order goes on.
    QString path;
    try {
        const QString name = PercentEncode(QStringToAnsi(backgroundKey));
        // An empty name would address the whole collection, and "." or ".." would be read as a
        // step in the path instead of a key. In the message a null character is written out, so
        // that the key can be read in full.
        if (backgroundKey.contains(QChar(0)) || name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
            throw CMyException(E_INVALIDARG, QStringLiteral("The background key \"%1\" cannot be sent to the server.")
                                                 .arg(QString(backgroundKey).replace(QChar(0), QStringLiteral("\\0"))));
        path = QStringLiteral("zep/offers/") + PortalPathSegment(offerKey) + QStringLiteral("/backgrounds/") + name;
    } catch (const CMyException& e) {
        AfxMessageBox(QStringLiteral("Unable to read a background of the offer; the order goes on without it.\n\n")
                          + e.Message(),
                      MB_ICONWARNING);
        return false;
    }
    try {
        const PortalResponse reply = client.Get(path);
        // Anything but 200 counts as a failure, as no other status is taken to carry the
        // background's bytes.
        if (reply.status != 200) {
            if (again)
                *again = true;
            AfxMessageBox(QStringLiteral("Unable to read background from the server.\n\n") + PortalResponseText(reply),
                          MB_ICONERROR);
            return false;
        }
        bytes = reply.body;
        return true;
    } catch (const CPortalCancelled&) {
        // The user stopped the download: the run ends rather than going on without backgrounds.
        throw;
    } catch (const CInternetException& e) {
        // A cut reply or a time-out is said, with the background it lost.
        if (again)
            *again = true;
        AfxMessageBox(QStringLiteral("Unable to read background \"%1\" of the offer from the server; the order that "
                                     "names it is not marked processed, so that it is offered again.\n\n%2")
                          .arg(backgroundKey, e.GetErrorText()),
                      MB_ICONERROR);
        return false;
    }
}

// Posts the keys in one document. The client's mode decides between marking as downloaded and
// marking as processed, so basePath must have been built for that same mode.
PortalResponse CTheDocument::AcknowledgeOnlineOrders(CPortalClient& client, const QString& basePath,
                                                     const QStringList& orderKeys)
{
    // With nothing to acknowledge no request is sent; the made-up 200 lets the caller treat this
    // as success.
    if (orderKeys.isEmpty()) {
        PortalResponse ok;
        ok.status = 200;
        return ok;
    }
    PortalContent content;
    content.contentType = "text/xml";
    content.data = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><ZEPOrders>";
    // Keys come from the reply and may hold characters that mean something in XML, so they are
    // escaped before they go into the attribute.
    for (const QString& key : orderKeys)
        content.data += "<Order key=\"" + XmlEscapeUtf8(key) + "\"/>";
    content.data += "</ZEPOrders>";
    const bool accountMode = client.GetMode() == CPortalClient::AccountMode;
    return client.Post(basePath + (accountMode ? QStringLiteral("?setDownloaded") : QStringLiteral("?setProcessed")), content);
}

// Runs in two commands that share the client and the list of imported keys: the first downloads
// and imports, the second saves, acknowledges and processes the pre-orders. The second is entered
// only after a complete first, so the service is not told of orders that the job may have lost.
void CTheDocument::DownloadOnlineOrders()
{
    if (!HasBackEnd() || !IsOpen())
        return;
    const PortalSettings settings = GetPortalSettings();
    const bool accountMode = settings.mode == CPortalClient::AccountMode;
    std::unique_ptr<CPortalClient> client = MakePortalClient(settings.mode);
    QStringList imported;
    // Set as the last step of the download block, so an early return or an exception leaves it
    // false.
    bool completed = false;
    // True while a begin event is out and its end event is still owed.
    bool began = false;
    RunCommand([&] {
        const QString basePath =
            (accountMode ? QStringLiteral("quorbis/orders/") : QStringLiteral("zep/orders/")) + PortalPathSegment(GetJobKey());
        // The base path goes in as the argument, not as the pattern, so percent signs from its
        // encoding are not taken for place markers. The state asked for here matches the one that
        // AcknowledgeOnlineOrders sets later in the same mode.
        const QString downloadPath = QStringLiteral("%1?processing=1&paid=0,1,3").arg(basePath)
                                     + (accountMode ? QStringLiteral("&downloaded=0") : QStringLiteral("&processed=0,2"));
        DownloadOrdersBeginEvent begin;
        FireEvent(begin);
        began = true;
        {
            CBusyApp busy(QStringLiteral("Downloading ... please wait."));
            CMainWndDisabler disabler;
            // The backgrounds are fetched within this scope too, so one cancel stops them all.
            PortalProgressScope cancellable(*client, busy);
            const PortalResponse reply = client->Get(downloadPath);
            if (!reply.IsSuccess()) {
                // Cleared before the end event is fired, so that a listener that throws does not
                // cause a second end event after the command.
                began = false;
                DownloadOrdersEndEvent end;
                FireEvent(end);
                AfxMessageBox(QStringLiteral("Unable to read orders from the server.\n\n") + PortalResponseText(reply),
                              MB_ICONERROR);
                // Leaves the command only; the method itself ends below, because completed is
                // still false.
                return;
            }
            GetOrders();
            const Element root = portalxml::Parse(reply.body, "orders");
            if (root.Is("zeporders")) {
                // The customers must be stored before the orders, since a delivery without a name
                // looks its customer up in the job.
                if (const Element* customers = root.First("customers")) {
                    for (const Element* e : customers->Every("customer")) {
                        const CCustomer customer = ReadCustomer(*e);
                        if (CustomerExists(customer.CustomerKey))
                            UpdateCustomer(FindCustomerByKey(customer.CustomerKey), customer);
                        else
                            AddCustomer(customer, CustomerBinding::None);
                    }
                }
                if (const Element* orders = root.First("orders"))
                    for (const Element* e : orders->Every("order")) {
                        bool complete = true;
                        const QString key = ImportDownloadedOrder(*this, *client, *e, &complete);
                        // An order with a missing background is in the job by now but stays out of
                        // the list, so the service will offer it again.
                        if (complete)
                            imported.append(key);
                    }
            }
            completed = true;
        }
        began = false;
        DownloadOrdersEndEvent end;
        FireEvent(end);
    });
    // Reached with the flag set when the command broke off on an exception; the end event still
    // goes out, and listeners are not left waiting.
    if (began) {
        DownloadOrdersEndEvent end;
        FireEvent(end);
    }
    // After a run that broke off, the orders imported up to that point are not acknowledged
    // either, so the service keeps offering them.
    if (!completed)
        return;
    RunCommand([&] {
        // Saving comes before acknowledging: an order marked at the service but lost from an
        // unsaved job would not be offered again. If the save fails, both the acknowledgement and
        // the pre-orders are skipped.
        if (IsModified() && !SaveDocument())
            return;
        AfxMessageBox(QStringLiteral("Download completed"), MB_OK);
        // Asked again after the save and the message, so that orders are acknowledged only while
        // the job has no unsaved changes.
        if (!IsModified()) {
            const QString basePath = (accountMode ? QStringLiteral("quorbis/orders/") : QStringLiteral("zep/orders/"))
                                     + PortalPathSegment(GetJobKey());
            AcknowledgeWithProgress(*client, QStringLiteral("Marking the orders processed ... please wait."),
                                    [&] { return AcknowledgeOnlineOrders(*client, basePath, imported); });
        }
        // Runs whether or not the acknowledgement took place, as the imported orders are in the
        // job either way.
        ProcessPreOrders(false);
    });
}
