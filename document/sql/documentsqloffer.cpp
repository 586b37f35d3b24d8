// The database back end's offer: the job's offer with its packages and products read and written
// as one record, products, the products the job's orders use, and the cached look-ups of an
// offer's description and of one package's code, name, label, sequence and price.
#include "document/sql/documentsql.h"

#include "document/sql/jobtopic.h"
#include "document/sql/ordercaches_p.h"
#include "platform/com/errorinfo.h"
#include "platform/com/variant.h"
#include "sql/oleconvert.h"
#include "sql/server.h"
#include "sql/statementcache.h"
#include "sql/statements.h"

#include <set>

namespace {

// Each entry gives the topic and name that FindStatement looks up, the text, and the number of
// values to bind. A mark such as ?:8 stands for eight marks, so UpsertProduct takes 1 + 8 = 9
// values. Load sorts by package before product position because GetOffer relies on the rows of one
// package lying together. The offer and package upserts pass the existing id through
// LAST_INSERT_ID(...), so that SaveOffer gets the row's id whether the row was inserted or
// updated.
const sql::StatementRegistration kDocumentsqlofferStatements{
    // A price list's loose and group prices are rows of the offer too, but no packages.
    {"offer", "Load",
     "SELECT o.OfferKey,o.Code,o.Description,o.Currency,pk.PackageID,pk.PackageKey,pk.Code,pk.Name,pp.Target,pp.Copies,"
     "pp.DigitalDPI,pr.ProductID,pr.ProductKey,pr.Code,pr.Description,pr.Type,pr.UserType,pr.SubType,pr.VersionCode,"
     "pr.Target,pr.TemplateKey,pr.Specialize FROM Offers o LEFT JOIN Packages pk ON pk.OfferID=o.OfferID AND "
     "IFNULL(pk.OldType,0)=0 LEFT JOIN "
     "PackageProducts pp USING (PackageID) LEFT JOIN Products pr USING (ProductID) WHERE o.OfferID=? ORDER BY "
     "pk.Sequence,pk.PackageID,pp.Sequence",
     1},
    {"offer", "UpsertProduct",
     "INSERT INTO Products (ProductKey,Code,Description,Type,UserType,SubType,VersionCode,Target,TemplateKey,Specialize) "
     "VALUES(?,NULL,?:8) ON DUPLICATE KEY UPDATE Description=VALUES(Description),Type=VALUES(Type),"
     "UserType=VALUES(UserType),SubType=VALUES(SubType),VersionCode=VALUES(VersionCode),TemplateKey=VALUES(TemplateKey),"
     "Specialize=VALUES(Specialize)",
     9},
    // The scope tables key their rows by Code.
    {"offer", "UpsertOffer",
     "INSERT INTO Offers (SeasonID,WorkspaceID,AccountID,OfferKey,Code,Description,Currency) VALUES((SELECT SeasonID "
     "FROM Seasons WHERE Code=?),(SELECT WorkspaceID FROM Workspaces WHERE Code=?),(SELECT AccountID FROM "
     "Accounts WHERE Code=?),?,?,?,(SELECT Code FROM Currencies WHERE Code=?)) ON DUPLICATE KEY UPDATE "
     "OfferID=LAST_INSERT_ID(OfferID),Code=VALUES(Code),Description=VALUES(Description),Currency=VALUES(Currency)",
     7},
    {"offer", "UpsertPackage",
     "INSERT INTO Packages (OfferID,PackageKey,Code,Name) VALUES(@offer_id,?:3) ON DUPLICATE KEY UPDATE "
     "PackageID=LAST_INSERT_ID(PackageID),Code=VALUES(Code),Name=VALUES(Name)",
     3},
    {"offer", "UpsertPackageProduct",
     "INSERT INTO PackageProducts (PackageID,Sequence,ProductID,Target,Copies,DigitalDPI) VALUES(@package_id,?,(SELECT "
     "ProductID FROM Products WHERE ProductKey=?),?,?,?) ON DUPLICATE KEY UPDATE ProductID=VALUES(ProductID),"
     "Target=VALUES(Target),Copies=VALUES(Copies),DigitalDPI=VALUES(DigitalDPI)",
     5},
    {"offer", "TrimPackageProducts", "DELETE FROM PackageProducts WHERE PackageID=@package_id AND Sequence>=?", 1},
    {"offer", "SetJobOffer", "UPDATE Jobs Set OfferID=? WHERE JobID=?", 2},
    {"offer", "Product",
     "SELECT ProductKey,Code,Description,Type,UserType,SubType,VersionCode,Target,TemplateKey,Specialize FROM Products "
     "WHERE ProductKey=?",
     1},
    {"offer", "OrderedProducts",
     "SELECT ProductKey,Code,Description,Type,UserType,SubType,VersionCode,Target,TemplateKey,Specialize FROM OrderItems "
     "LEFT JOIN Orders USING (OrderID) LEFT JOIN OrderComponents USING (OrderItemID) LEFT JOIN Products USING "
     "(ProductID) WHERE Orders.JobID=?",
     1},
    {"offer", "Description", "SELECT Description FROM Offers WHERE OfferKey=?", 1},
    {"offer", "PackageInfo", "SELECT Code,Name,CONCAT(Code, ': ', Name),Sequence FROM Packages WHERE PackageKey=?", 1},
    {"offer", "PackagePrice",
     "SELECT PackageSellPrice((SELECT PackageID FROM Packages WHERE PackageKey=?),JobPriceListID(?),?)", 3},
};

// Turns GetValue's output parameter into a return value, so that a column can be read within an
// expression. Each call starts with a fresh Value, so nothing of the column read before can remain
// in it.
sql::Value Column(sql::Result& rows, int column)
{
    sql::Value value;
    rows.GetValue(column, &value);
    return value;
}

// The ten Products columns from first on.
CProductRecord ProductOf(sql::Result& rows, int first)
{
    // The order here must match the select lists of Product and OrderedProducts, which start at
    // column 0, and of Load, where the same ten columns are 12 to 21. A column added to one of
    // them must be added to all, and here.
    CProductRecord product;
    product.ProductKey = Column(rows, first).ToQString();
    product.Code = Column(rows, first + 1).ToQString();
    product.Description = Column(rows, first + 2).ToQString();
    product.Type = Column(rows, first + 3).ToInt();
    // Narrowed to the signed 16 bits of the field. BindProduct sends the same bits unsigned, so a
    // -1 goes out as 65535 and a 65535 read here becomes -1 again.
    product.UserType = std::int16_t(Column(rows, first + 4).ToInt());
    product.SubType = Column(rows, first + 5).ToQString();
    product.VersionCode = Column(rows, first + 6).ToQString();
    product.Target = Column(rows, first + 7).ToInt();
    product.TemplateKey = Column(rows, first + 8).ToQString();
    product.Specialize = Column(rows, first + 9).ToQString();
    return product;
}

// The last argument of BindValue says whether there is a value at all: with false the mark is
// bound as NULL. An empty text is thus stored as NULL, and in a comparison it matches no row.
void BindTextOrNull(sql::PreparedStmt& statement, int index, const QString& text)
{
    statement.BindValue(index, sql::Value(text), !text.isEmpty());
}

// Fills the nine marks of UpsertProduct in their order. The product's Code has no mark, as the
// statement itself inserts NULL for it, so the indexes from 1 on run Description, Type, UserType
// and so forth. Numbers that are 0 and texts that are empty go in as NULL; only the key is bound
// as it is.
void BindProduct(sql::PreparedStmt& statement, const CProductRecord& product)
{
    statement.BindValue(0, sql::Value(product.ProductKey));
    BindTextOrNull(statement, 1, product.Description);
    statement.BindValue(2, sql::Value(std::int32_t(product.Type)), product.Type != 0);
    statement.BindValue(3, sql::Value(std::uint16_t(product.UserType)), product.UserType != 0);
    BindTextOrNull(statement, 4, product.SubType);
    BindTextOrNull(statement, 5, product.VersionCode);
    statement.BindValue(6, sql::Value(std::int32_t(product.Target)), product.Target != 0);
    BindTextOrNull(statement, 7, product.TemplateKey);
    BindTextOrNull(statement, 8, product.Specialize);
}

// A price as the automation currency: NULL is a valid 0.
COleCurrency CurrencyOf(const sql::Value& value)
{
    if (value.IsNull())
        return COleCurrency(0);
    // The automation conversions know no decimal: a stored DECIMAL goes through its text.
    if (value.GetType() == sql::Value::Decimal) {
        // A CY counts ten-thousandths in a 64-bit integer, so the text 12.34 becomes 123400. A
        // text that cannot be turned into one is reported as an overflow, not as a price of 0.
        CY cy{};
        if (!sql::CurrencyFromText(sql::DecimalToText(value.AsDecimal()), &cy))
            throw ComError(DISP_E_OVERFLOW);
        return COleCurrency(cy);
    }
    // Every other type is converted by automation itself. Both variants are initialised first,
    // since VariantChangeType looks at what the target already holds and frees it.
    VARIANT source;
    VariantInit(&source);
    value.ToVariant(&source);
    VARIANT price;
    VariantInit(&price);
    const HRESULT hr = VariantChangeType(&price, &source, 0, VT_CY);
    // Cleared before the result is tested, so that a string held by the source is freed on the
    // failing path as well.
    VariantClear(&source);
    if (FAILED(hr))
        throw ComError(hr);
    const COleCurrency result(price.cyVal);
    VariantClear(&price);
    return result;
}

} // namespace

// Gives the job's offer as a copy, so that a caller's changes do not reach the cache. On a stale
// cache one joined query returns a row for each product of each package, and the loop folds these
// rows back into packages. An offer id that matches no row gives an empty record, and that is
// cached like any other answer.
void CTheDocumentSQL::GetOffer(COfferRecord& offer) const
{
    OfferCache& cache = *m_offerCache;
    if (!cache.stale) {
        offer = cache.offer;
        return;
    }
    auto statement = m_statements->Prepare(sql::FindStatement("offer", "Load"));
    statement->BindValue(0, sql::Value(std::int32_t(m_job->Row().offer)));
    auto rows = statement->Execute();
    // Built aside from the cache: if reading fails halfway, the cache stays stale and the next
    // call loads again.
    COfferRecord loaded;
    // The package being collected. It goes into the offer only when a row of another package turns
    // up or the rows end, since its products arrive one row at a time.
    COfferPackage package;
    bool hasPackage = false;
    qint64 lastPackage = 0;
    bool first = true;
    while (rows->Next()) {
        // The offer's own columns repeat on every row, so the first row is enough.
        if (first) {
            loaded = COfferRecord(Column(*rows, 0).ToQString(), Column(*rows, 1).ToQString(), Column(*rows, 2).ToQString(),
                                  Column(*rows, 3).ToQString());
            first = false;
        }
        // The id is NULL when the offer has no packages, because the outer join still gives one
        // row for the offer. Otherwise a changed id starts a new package: for the ids 7, 7, 9 the
        // first row opens package 7, the second only adds a product, and the third stores package
        // 7 and opens 9.
        const sql::Value packageId = Column(*rows, 4);
        if (!packageId.IsNull() && packageId.ToInt64() != lastPackage) {
            if (hasPackage)
                loaded.AddPackage(package);
            package = COfferPackage();
            package.PackageKey = Column(*rows, 5).ToQString();
            package.Code = Column(*rows, 6).ToQString();
            package.Name = Column(*rows, 7).ToQString();
            hasPackage = true;
            lastPackage = packageId.ToInt64();
        }
        // A package without products comes as a row whose ProductID is NULL; the package is kept
        // with an empty product list.
        if (!Column(*rows, 11).IsNull()) {
            COfferPackageProduct product;
            // Only the product part of the entry is assigned here, from columns 12 to 21. The
            // target, copies and resolution that belong to the product's place in this package
            // come from columns 8 to 10.
            static_cast<CProductRecord&>(product) = ProductOf(*rows, 12);
            product.PackageTarget = std::int16_t(Column(*rows, 8).ToInt());
            product.Copies = std::int16_t(Column(*rows, 9).ToInt());
            product.DigitalDPI = std::int16_t(Column(*rows, 10).ToInt());
            package.Products.append(product);
        }
    }
    // No further row announces the end of the last package, so it is added here.
    if (hasPackage)
        loaded.AddPackage(package);
    // The record is moved into the cache and marked fresh only now that it is complete. The
    // caller's copy must come from the cache, as loaded has been emptied by the move.
    cache.offer = std::move(loaded);
    cache.stale = false;
    offer = cache.offer;
}

// Writes products, then the offer, then each package with its product positions, all in one
// transaction, and afterwards points the job at the offer. The order matters: a position finds its
// product by key, and packages and positions take their parent's id from session variables set
// just before. There is no false result; a failure leaves as an exception.
bool CTheDocumentSQL::SaveOffer(const COfferRecord& offer, const QString& season, const QString& workspace,
                                const QString& account)
{
    sql::Server& server = Server();
    sql::Value offerId;
    sql::RunTransaction(server, [&] {
        auto product = m_statements->Prepare(sql::FindStatement("offer", "UpsertProduct"));
        // Made inside the body, so that each run of the body starts with no product counted as
        // written.
        std::set<QString> written;
        for (const COfferPackage& package : offer.Packages())
            for (const COfferPackageProduct& entry : package.Products) {
                // A product used in several packages is written once, with the values of its first
                // entry. If packages A and B both hold product P, the entry in B is skipped here
                // but still gets its own position row below.
                if (!written.insert(entry.ProductKey).second)
                    continue;
                BindProduct(*product, entry);
                product->Execute();
            }
        auto upsert = m_statements->Prepare(sql::FindStatement("offer", "UpsertOffer"));
        // In the order of the statement's marks. Season, workspace, account and currency are codes
        // that the statement looks up in their tables; a code found in none of their rows yields
        // NULL there.
        const QString texts[] = {season, workspace, account, offer.OfferKey, offer.Code, offer.Description, offer.Currency};
        for (int i = 0; i < 7; ++i)
            upsert->BindValue(i, sql::Value(texts[i]));
        upsert->Execute();
        // LAST_INSERT_ID() belongs to the connection and is replaced by the next insert that
        // generates an id. It is therefore saved directly after the offer's upsert, before any
        // package is written.
        server.Query("SET @offer_id:=LAST_INSERT_ID()");
        auto packageUpsert = m_statements->Prepare(sql::FindStatement("offer", "UpsertPackage"));
        auto packageProduct = m_statements->Prepare(sql::FindStatement("offer", "UpsertPackageProduct"));
        auto trim = m_statements->Prepare(sql::FindStatement("offer", "TrimPackageProducts"));
        for (const COfferPackage& package : offer.Packages()) {
            packageUpsert->BindValue(0, sql::Value(package.PackageKey));
            packageUpsert->BindValue(1, sql::Value(package.Code));
            packageUpsert->BindValue(2, sql::Value(package.Name));
            packageUpsert->Execute();
            // The same for the package: its product positions and the trim that follows refer to
            // @package_id, which must be set anew for every package.
            server.Query("SET @package_id:=LAST_INSERT_ID()");
            // Numbers the package's products from 0 in list order. After the loop it equals their
            // count, which is the first position no longer used.
            std::int32_t n = 0;
            for (const COfferPackageProduct& entry : package.Products) {
                packageProduct->BindValue(0, sql::Value(n));
                packageProduct->BindValue(1, sql::Value(entry.ProductKey));
                // A target or resolution of 0 is stored as NULL, while copies are stored as they
                // are, 0 included.
                packageProduct->BindValue(2, sql::Value(std::uint16_t(entry.PackageTarget)), entry.PackageTarget != 0);
                packageProduct->BindValue(3, sql::Value(std::uint16_t(entry.Copies)));
                packageProduct->BindValue(4, sql::Value(std::uint16_t(entry.DigitalDPI)), entry.DigitalDPI != 0);
                packageProduct->Execute();
                ++n;
            }
            // Removes the positions left from a longer list. If five products were stored at 0 to
            // 4 and three are saved now, n is 3 and the rows 3 and 4 go; with no products n is 0
            // and every row of the package goes.
            trim->BindValue(0, sql::Value(n));
            trim->Execute();
        }
        // Read inside: a COMMIT whose answer was lost with its server is found done on the next
        // server, whose session knows no @offer_id.
        offerId = server.Query("SELECT @offer_id")->GetSingleValue();
    });
    // The job is linked once the offer is committed, so it never refers to an offer whose
    // transaction was rolled back.
    auto job = m_statements->Prepare(sql::FindStatement("offer", "SetJobOffer"));
    job->BindValue(0, offerId, !offerId.IsNull());
    job->BindValue(1, sql::Value(std::int32_t(m_job->Row().jobId)));
    job->Execute();
    // GetOffer loads by the id in this row, so the row in memory has to follow the database, and
    // only after the update has succeeded.
    m_job->Row().offer = quint32(offerId.ToInt64());
    // The look-ups of descriptions and packages answer the saved texts, not those read before.
    m_offerCache->Clear();
    return true;
}

// Writes all products in one transaction, so that a failure leaves none of the list stored. One
// prepared statement is bound again for each product; where a key occurs twice in the list, the
// later entry overwrites the earlier one.
void CTheDocumentSQL::SaveProduct(const CProductList& products)
{
    sql::RunTransaction(Server(), [&] {
        auto statement = m_statements->Prepare(sql::FindStatement("offer", "UpsertProduct"));
        for (const CProductRecord& product : products) {
            BindProduct(*statement, product);
            statement->Execute();
        }
    });
}

void CTheDocumentSQL::GetProduct(const QString& productKey, CProductRecord& product) const
{
    auto statement = m_statements->Prepare(sql::FindStatement("offer", "Product"));
    // An empty key is bound as NULL, and a comparison with NULL is true for no row. The caller
    // then gets a default record in place of whatever it passed in, just as for an unknown key.
    BindTextOrNull(*statement, 0, productKey);
    auto rows = statement->Execute();
    product = rows->Next() ? ProductOf(*rows, 0) : CProductRecord();
}

// Reads the products through the components of the job's order items. The query does not remove
// duplicates: a product used by three components appears three times in the list.
void CTheDocumentSQL::GetOrderedProducts(CProductList& products) const
{
    auto statement = m_statements->Prepare(sql::FindStatement("offer", "OrderedProducts"));
    statement->BindValue(0, sql::Value(std::int32_t(m_job->Row().jobId)));
    auto rows = statement->Execute();
    // Emptied only after the statement has run, so that a failing query leaves the caller's list
    // as it was.
    products.clear();
    while (rows->Next())
        products.append(ProductOf(*rows, 0));
}

// Asks the database once per offer key and answers from the map after that. An entry stays until
// the offer cache is cleared, as SaveOffer does.
QString CTheDocumentSQL::GetOfferDescription(const QString& offerKey) const
{
    auto& descriptions = m_offerCache->descriptions;
    auto found = descriptions.find(offerKey);
    if (found == descriptions.end()) {
        auto statement = m_statements->Prepare(sql::FindStatement("offer", "Description"));
        statement->BindValue(0, sql::Value(offerKey));
        found = descriptions.emplace(offerKey, statement->Execute()->GetSingleValue().ToQString()).first;
    }
    return found->second;
}

// The storage interface asks for the description of the job's own offer.
QString CTheDocumentSQL::GetOfferDescription() const
{
    // The record serves only to find the offer's key; the text itself comes from the look-up by
    // key. A job without an offer gives a null string and no query for a description.
    COfferRecord offer;
    GetOffer(offer);
    return offer.IsPresent() ? GetOfferDescription(offer.OfferKey) : QString();
}

// Reads all four values of a package in one query and keeps them under its key. A key without a
// row gets an entry too, so it is not asked for again. The result refers into the cache: it must
// not be held across a SaveOffer, which clears that cache.
const CTheDocumentSQL::PackageInfo& CTheDocumentSQL::GetPackageInfo(const QString& packageKey) const
{
    auto& packages = m_offerCache->packages;
    auto found = packages.find(packageKey);
    if (found == packages.end()) {
        auto statement = m_statements->Prepare(sql::FindStatement("offer", "PackageInfo"));
        statement->BindValue(0, sql::Value(packageKey));
        auto rows = statement->Execute();
        PackageInfo info;
        if (rows->Next()) {
            info.code = Column(*rows, 0).ToQString();
            info.name = Column(*rows, 1).ToQString();
            // Put together by the server as code, colon and name: code A and name Basic give "A:
            // Basic". CONCAT yields NULL as soon as either part is NULL.
            info.label = Column(*rows, 2).ToQString();
            info.sequence = Column(*rows, 3).ToInt();
        }
        found = packages.emplace(packageKey, info).first;
    }
    return found->second;
}

// This and the three look-ups below share one entry, so whichever is called first for a package
// pays for the query. Each copies its value out and hands out no reference into the cache.
QString CTheDocumentSQL::GetPackageCode(const QString& package) const
{
    return GetPackageInfo(package).code;
}

QString CTheDocumentSQL::GetPackageName(const QString& package) const
{
    return GetPackageInfo(package).name;
}

QString CTheDocumentSQL::GetPackageLabel(const QString& package) const
{
    return GetPackageInfo(package).label;
}

int CTheDocumentSQL::GetPackageSequence(const QString& package) const
{
    return GetPackageInfo(package).sequence;
}

// The server function works out the price from the package, the job's price list and the number of
// copies. Nothing is cached, so each call sees the prices as they stand. A missing price comes
// back as 0 and cannot be told from a price of 0; GetPackageSellPrice keeps the two apart.
COleCurrency CTheDocumentSQL::GetPackagePrice(const QString& package, int copies) const
{
    auto statement = m_statements->Prepare(sql::FindStatement("offer", "PackagePrice"));
    statement->BindValue(0, sql::Value(package));
    statement->BindValue(1, sql::Value(std::int32_t(m_job->Row().jobId)));
    statement->BindValue(2, sql::Value(std::int32_t(copies)));
    return CurrencyOf(statement->Execute()->GetSingleValue());
}

// The same price, but null where the job's price list has none (a report leaves its value blank).
COleCurrency CTheDocumentSQL::GetPackageSellPrice(const QString& package, int copies) const
{
    auto statement = m_statements->Prepare(sql::FindStatement("offer", "PackagePrice"));
    statement->BindValue(0, sql::Value(package));
    statement->BindValue(1, sql::Value(std::int32_t(m_job->Row().jobId)));
    statement->BindValue(2, sql::Value(std::int32_t(copies)));
    const sql::Value price = statement->Execute()->GetSingleValue();
    // The NULL test must come before CurrencyOf, which would turn a missing price into a valid 0.
    // A stored price of 0 still passes through it and stays a valid 0.
    return price.IsNull() ? COleCurrency(0, COleCurrency::null) : CurrencyOf(price);
}
