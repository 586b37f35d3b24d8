// The database back end's package list of the job: its own Offers row (the one whose JobID is the
// job's) with one Packages row per entry, its kind in OldType, and the entry's price in
// PackagePrices. The list is kept apart from the offer the job points to: storing it never
// repoints the job, and emptying it never deletes that offer.
#include "document/sql/documentsql.h"

#include "document/orderevents.h"
#include "document/sql/jobtopic.h"
#include "document/sql/preordercaches_p.h"
#include "platform/com/errorinfo.h"
#include "sql/oleconvert.h"
#include "sql/server.h"
#include "sql/statementcache.h"
#include "sql/statements.h"

namespace {

// The kinds of a package list row.
enum OldType : std::int16_t { PackageEntry = 0, LooseEntry = 1, CompositeGroupEntry = 2, TraditionalGroupEntry = 3 };

// The number that closes an entry is how many values the caller must bind, and ?:4 stands for a
// run of four of them. ListId and EntryId return no rows: they leave their id in @offer_id and
// @package_id, which the upserts and Trim read. Those statements therefore depend on the order
// they are run in and on sharing one connection.
const sql::StatementRegistration kDocumentsqlpackagesStatements{
    // The price is read from the row's own price: the job's price list is the offer it points
    // to, which need not be this list.
    {"packages", "Load",
     "SELECT Offers.Description,OldType,Packages.Code,Packages.Name,(SELECT Price FROM PackagePrices pp WHERE "
     "pp.PackageID=Packages.PackageID AND pp.Quantity=1) FROM Offers LEFT JOIN Packages USING (OfferID) WHERE "
     "Offers.JobID=? ORDER BY Packages.Sequence",
     1},
    // The job's own list row goes unless the job points to it as its offer; then only the list's
    // entries go.
    {"packages", "DeleteList",
     "DELETE FROM Offers WHERE JobID=? AND OfferID NOT IN (SELECT OfferID FROM Jobs WHERE JobID=? AND OfferID IS NOT "
     "NULL)",
     2},
    {"packages", "DeleteListEntries",
     "DELETE Packages FROM Packages INNER JOIN Offers USING (OfferID) WHERE Offers.JobID=? AND Packages.OldType IS "
     "NOT NULL",
     1},
    {"packages", "UpsertList",
     "INSERT INTO Offers (JobID,Description) VALUES (?:2) ON DUPLICATE KEY UPDATE Description=VALUES(Description)", 2},
    {"packages", "ListId", "SELECT OfferID FROM Offers WHERE JobID=? INTO @offer_id", 1},
    {"packages", "UpsertEntry",
     "INSERT INTO Packages (OfferID,PackageKey,Sequence,OldType,Code,Name) VALUES (@offer_id,RandomUserKey(),?:4) ON "
     "DUPLICATE KEY UPDATE OldType=VALUES(OldType),Code=VALUES(Code),Name=VALUES(Name)",
     4},
    {"packages", "EntryId", "SELECT PackageID FROM Packages WHERE OfferID=@offer_id AND Sequence=? INTO @package_id", 1},
    {"packages", "UpsertPrice",
     "INSERT INTO PackagePrices (PackageID,Quantity,Price) VALUES (@package_id,1,?) ON DUPLICATE KEY UPDATE "
     "Quantity=VALUES(Quantity),Price=VALUES(Price)",
     1},
    {"packages", "Trim", "DELETE FROM Packages WHERE OfferID=@offer_id AND Sequence>=?", 1},
    {"packages", "Products",
     "SELECT Products.Type,Products.TemplateKey,PackageProducts.Copies FROM Packages LEFT JOIN PackageProducts USING "
     "(PackageID) LEFT JOIN Products USING (ProductID) WHERE Packages.OfferID=JobOfferID(?) AND Packages.Code=? ORDER "
     "BY PackageProducts.Sequence",
     2},
};

sql::Value Column(sql::Result& rows, int column)
{
    sql::Value value;
    rows.GetValue(column, &value);
    return value;
}

// A stored price as currency: NULL is a valid 0; a decimal goes through its text.
COleCurrency PriceOf(const sql::Value& value)
{
    if (value.IsNull())
        return COleCurrency(0);
    CY cy{};
    // Decimals take their own text conversion, so the amount never passes through a floating-point
    // number on its way to CY.
    const QByteArray text = value.GetType() == sql::Value::Decimal ? sql::DecimalToText(value.AsDecimal())
                                                                    : value.ToNumericText();
    // A price that doesn't convert to a currency ends the load with an error instead of turning
    // into a wrong amount.
    if (!sql::CurrencyFromText(text, &cy))
        throw ComError(DISP_E_OVERFLOW);
    return COleCurrency(cy);
}

// One Packages row still to be written, whichever of the four kinds it comes from. The two flags
// keep an empty text apart from a missing one: a package with an empty name is stored as '', a
// loose price as NULL.
struct Entry {
    std::int16_t type;
    QString code;
    QString name;
    COleCurrency price;
    bool hasCode;
    bool hasName;
};

} // namespace

// Adds to the list it is given and clears nothing, so the caller passes a fresh one. A job without
// an Offers row of its own leaves that list untouched. The rows arrive in Sequence order, the
// order StorePackages wrote them in.
void CTheDocumentSQL::LoadPackages(CPackages& packages, qint32 jobId) const
{
    auto statement = m_statements->Prepare(sql::FindStatement("packages", "Load"));
    statement->BindValue(0, sql::Value(std::uint32_t(jobId)));
    auto rows = statement->Execute();
    while (rows->Next()) {
        // The description belongs to the Offers row, so the join repeats it on every entry and
        // setting it again changes nothing.
        packages.SetDescription(Column(*rows, 0).ToQString());
        const sql::Value type = Column(*rows, 1);
        const QString code = Column(*rows, 2).ToQString();
        const QString name = Column(*rows, 3).ToQString();
        const sql::Value price = Column(*rows, 4);
        if (type.IsNull()) {
            // The left join's row of a list without entries only carries the description.
            if (Column(*rows, 2).IsNull())
                continue;
            // A row without a kind wasn't written by StorePackages, which binds one for each
            // entry. It counts as a package, but yields to an entry of the same code that came
            // earlier in the sequence.
            if (!packages.HasCode(code))
                packages.AddPackage(code, name, PriceOf(price));
            continue;
        }
        // The group kinds carry nothing but a price, so code and name are ignored for them. A kind
        // outside the four is passed over without an error.
        switch (type.ToInt()) {
        case PackageEntry:
            packages.AddPackage(code, name, PriceOf(price));
            break;
        case LooseEntry:
            packages.AddLoosePrice(code, PriceOf(price));
            break;
        case CompositeGroupEntry:
            packages.SetCompositeGroupPrice(PriceOf(price));
            break;
        case TraditionalGroupEntry:
            packages.SetTraditionalGroupPrice(PriceOf(price));
            break;
        default:
            break;
        }
    }
}

// Brings the stored rows in line with the list by position: row n is inserted or overwritten, and
// what lies beyond the last entry is trimmed. An overwritten row keeps its PackageKey, as the
// update part of UpsertEntry doesn't name it. A list with neither entries nor description is
// removed instead.
void CTheDocumentSQL::StorePackages(const CPackages& packages, qint32 jobId)
{
    const sql::Value job{std::uint32_t(jobId)};
    if (packages.IsEmpty() && packages.GetDescription().isEmpty()) {
        sql::RunTransaction(Server(), [&] {
            // The entries need a statement of their own because DeleteList spares an Offers row
            // the job points to. Rows without an OldType stay, being entries of that offer and not
            // of this list.
            auto entries = m_statements->Prepare(sql::FindStatement("packages", "DeleteListEntries"));
            // A job id of 0 is bound as NULL. JobID=NULL matches no row, so nothing is deleted
            // then.
            entries->BindValue(0, job, jobId != 0);
            entries->Execute();
            // The job is bound twice, for the owner of the row and for the subselect. The
            // subselect leaves out NULL because NOT IN over a set with a NULL is never true, and a
            // job without an offer would then keep its list.
            auto list = m_statements->Prepare(sql::FindStatement("packages", "DeleteList"));
            list->BindValue(0, job, jobId != 0);
            list->BindValue(1, job, jobId != 0);
            list->Execute();
        });
        return;
    }

    // The order of these four steps becomes the stored Sequence: packages, loose prices, composite
    // group price, traditional group price. Two packages, one loose price and a composite price
    // take the places 0 to 3.
    std::vector<Entry> entries;
    for (auto p = packages.GetFirstPackage(); p.IsValid(); p = packages.GetNextPackage(p))
        entries.push_back({PackageEntry, p.GetCode(), packages.GetName(p.GetCode()), packages.GetPrice(p.GetCode()), true,
                           true});
    for (auto p = packages.GetFirstLoosePrice(); p.IsValid(); p = packages.GetNextLoosePrice(p))
        entries.push_back({LooseEntry, p.GetCode(), QString(), packages.GetLoosePrice(p.GetCode()), true, false});
    // A group price that isn't valid gets no row, and without a row LoadPackages doesn't set that
    // price at all.
    if (packages.GetCompositeGroupPrice().m_status == COleCurrency::valid)
        entries.push_back({CompositeGroupEntry, QString(), QString(), packages.GetCompositeGroupPrice(), false, false});
    if (packages.GetTraditionalGroupPrice().m_status == COleCurrency::valid)
        entries.push_back(
            {TraditionalGroupEntry, QString(), QString(), packages.GetTraditionalGroupPrice(), false, false});

    sql::RunTransaction(Server(), [&] {
        auto list = m_statements->Prepare(sql::FindStatement("packages", "UpsertList"));
        list->BindValue(0, job, jobId != 0);
        list->BindValue(1, sql::Value(packages.GetDescription()), !packages.GetDescription().isEmpty());
        list->Execute();
        // Runs after the upsert, because the list's row may just have been created, and before the
        // statements below that read @offer_id.
        auto listId = m_statements->Prepare(sql::FindStatement("packages", "ListId"));
        listId->BindValue(0, job, jobId != 0);
        listId->Execute();
        auto upsert = m_statements->Prepare(sql::FindStatement("packages", "UpsertEntry"));
        auto entryId = m_statements->Prepare(sql::FindStatement("packages", "EntryId"));
        auto price = m_statements->Prepare(sql::FindStatement("packages", "UpsertPrice"));
        std::int16_t n = 0;
        for (const Entry& entry : entries) {
            upsert->BindValue(0, sql::Value(n));
            upsert->BindValue(1, sql::Value(entry.type));
            // An empty code or name stays an empty text; the kinds without one bind NULL.
            upsert->BindValue(2, sql::Value(entry.code), entry.hasCode);
            upsert->BindValue(3, sql::Value(entry.name), entry.hasName);
            upsert->Execute();
            // The id is looked up by position, which works for a new row and an overwritten one
            // alike. UpsertPrice takes it from @package_id, so it has to follow directly for the
            // same entry.
            entryId->BindValue(0, sql::Value(n));
            entryId->Execute();
            // A price that isn't valid is stored as NULL, which PriceOf turns into a valid 0 on
            // the next load.
            price->BindValue(0, sql::Value(entry.price.m_cur), entry.price.m_status == COleCurrency::valid);
            price->Execute();
            ++n;
        }
        // By now n is the number of entries written. After three entries at 0 to 2, rows from 3 on
        // are deleted; a list with just a description has n = 0 and loses every entry row.
        auto trim = m_statements->Prepare(sql::FindStatement("packages", "Trim"));
        trim->BindValue(0, sql::Value(n));
        trim->Execute();
    });
}

// A load that fails leaves the cache to load again on its next use.
const CPackages& CTheDocumentSQL::GetCachedPackages() const
{
    PreOrderCaches& caches = PreOrders();
    if (!caches.packagesMustLoad)
        return caches.packages;
    CPackages loaded;
    LoadPackages(loaded, m_job->Row().jobId);
    // Assignment leaves a list's description as it was: it is taken over by hand.
    caches.packages = loaded;
    caches.packages.SetDescription(loaded.GetDescription());
    caches.packagesMustLoad = false;
    return caches.packages;
}

void CTheDocumentSQL::GetPackages(CPackages& packages) const
{
    const CPackages& cached = GetCachedPackages();
    packages = cached;
    // As in GetCachedPackages, the assignment doesn't bring the description along.
    packages.SetDescription(cached.GetDescription());
}

// Another job's list merged into this one becomes the job's list, in the database too.
void CTheDocumentSQL::ResetPackages(const CPackages& packages)
{
    // The database comes first: if storing throws, the cache still holds the list that is in the
    // tables.
    StorePackages(packages, m_job->Row().jobId);
    PreOrders().packages = packages;
    PreOrders().packages.SetDescription(packages.GetDescription());
    PreOrders().packagesMustLoad = false;
}

bool CTheDocumentSQL::EditPackages(QWidget* parent)
{
    // The dialog works on a copy, so cancelling leaves cache and database as they were.
    // GetCachedPackages has also cleared packagesMustLoad by then, which is why it isn't reset
    // after the store.
    CPackages edited = GetCachedPackages();
    edited.SetDescription(GetCachedPackages().GetDescription());
    if (!edited.Edit(parent))
        return false;
    StorePackages(edited, m_job->Row().jobId);
    PreOrders().packages = edited;
    PreOrders().packages.SetDescription(edited.GetDescription());
    PackagesChangeEvent event;
    RaiseEvent(event);
    return true;
}

// Turns items that merely name a package into items with components, taken from the package's
// products. Items that already have components pass through unchanged. The products are looked up
// in the offer JobOfferID gives for the job, not in the package list above.
CPreOrderItems CTheDocumentSQL::GetPackageProductItems(const CPreOrderItems& items) const
{
    CPreOrderItems result;
    for (const CPreOrderItem& item : items) {
        if (!item.ComponentList.isEmpty()) {
            result.append(item);
            continue;
        }
        auto statement = m_statements->Prepare(sql::FindStatement("packages", "Products"));
        statement->BindValue(0, sql::Value(std::int32_t(m_job->Row().jobId)));
        statement->BindValue(1, sql::Value(item.PackageCode));
        CPreOrderItem expanded;
        expanded.PackageCode = item.PackageCode;
        // The item's copies are multiplied into the component counts instead. With 3 copies of a
        // package that holds a product twice, the component gets a Count of 6 and the item stays
        // at 1.
        expanded.Copies = 1;
        for (auto rows = statement->Execute(); rows->Next();) {
            const sql::Value type = Column(*rows, 0);
            CPreOrderComponent component;
            component.Count = item.Copies * Column(*rows, 2).ToInt();
            // The left joins give a package without products one row of NULLs. It is skipped, so
            // the item is still returned, with an empty component list.
            if (type.IsNull())
                continue;
            switch (type.ToInt()) {
            case PreOrderPortrait:
                component.Kind = PreOrderPortrait;
                // A portrait's text is the product's template key followed by the item's own
                // fields for portraits; composites and groups have the fields alone.
                component.Text = Column(*rows, 1).ToQString() + item.GetKindFieldsText(PreOrderPortrait);
                break;
            case PreOrderComposite:
            case PreOrderGroup:
                component.Kind = type.ToInt();
                component.Text = item.GetKindFieldsText(component.Kind);
                break;
            // Products of other types add no component.
            default:
                continue;
            }
            expanded.ComponentList.append(component);
        }
        result.append(expanded);
    }
    return result;
}
