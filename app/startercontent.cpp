// The starter set's installation into the profile, through the program's own settings functions.
#include "app/startercontent.h"

#include "core/pathssettings.h"
#include "core/programlayout.h"
#include "core/shellhelpers.h"
#include "design/startertemplates.h"
#include "document/packages.h"
#include "model/offer.h"
#include "platform/registry/profile.h"
#include "sql/server.h"

#include <QDir>
#include <QFileInfo>

namespace {
// Installs the starter set into two stores, the profile and a job database, through two overloads
// of one function. Each overload tests the folder and a marker entry before it changes anything,
// and writes the marker last, so that a second call does nothing. The profile overload works on
// the path list and the default packages. The database overload puts its writes into one
// transaction and leaves the offer's rows to WriteStarterOffer. The small SQL helpers bind their
// values by position, so the order of the values must follow the question marks in the text.
const char* const kSection = "Settings";
const char* const kEntry = "StarterTemplates";

// The type of the template folders' rows in Paths.
constexpr std::int32_t kDesignPaths = 3;
// The kinds of a price list's rows in Packages (OldType).
constexpr std::int16_t kPackageRow = 0;
constexpr std::int16_t kLooseRow = 1;
constexpr std::int16_t kCompositeGroupRow = 2;
constexpr std::int16_t kTraditionalGroupRow = 3;

// Returns the one value the query yields. Callers also use it as an existence test, reading
// IsNull() as "no such row".
sql::Value SingleValue(sql::Server& server, const QByteArray& text, const std::vector<sql::Value>& values)
{
    auto statement = server.Prepare(text, int(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        statement->BindValue(int(i), values[i]);
    return statement->Execute()->GetSingleValue();
}

void Execute(sql::Server& server, const QByteArray& text, const std::vector<sql::Value>& values)
{
    auto statement = server.Prepare(text, int(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        statement->BindValue(int(i), values[i]);
    statement->Execute();
}

// The id is asked for directly after the insert on the same server object; a statement run in
// between could change the answer.
qint64 InsertedId(sql::Server& server, const QByteArray& text, const std::vector<sql::Value>& values)
{
    Execute(server, text, values);
    return server.GetLastInsertId();
}

// Writes the offer's row, then its packages with their products, then the loose prices and the
// group prices. An offer whose OfferKey is already stored is left as it is, with all its rows. The
// caller supplies the transaction.
void WriteStarterOffer(sql::Server& server, const COfferRecord& offer, const CPackages& prices)
{
    if (!SingleValue(server, "SELECT OfferID FROM Offers WHERE OfferKey=?", {sql::Value(offer.OfferKey)}).IsNull())
        return;
    // The starter offer becomes the default only in a database that has no offer of its own yet: a
    // lab's database whose offers name no default keeps choosing its own.
    const bool fresh = SingleValue(server, "SELECT COUNT(*) FROM Offers", {}).ToInt64() == 0;
    // The count of offers has to be taken before this insert: afterwards it is at least 1, and
    // IsDefault would come out as 0 in a new database too.
    const qint64 offerId = InsertedId(server, "INSERT INTO Offers (OfferKey,Code,Description,IsDefault,IsActive) VALUES (?,?,?,?,1)",
                                      {sql::Value(offer.OfferKey), sql::Value(offer.Code), sql::Value(offer.Description),
                                       sql::Value(std::int16_t(fresh ? 1 : 0))});
    // The rows are kinds of the price list as the job database reads them: packages, loose
    // prices by layout code, then the group prices, each with its price for one.
    std::int32_t sequence = 0;
    // Adds one row to the price list and returns its id. The sequence is captured by reference and
    // runs on through all kinds of rows: after three packages numbered 0 to 2, the first loose
    // price gets 3. A null key is replaced by RandomUserKey() within the statement.
    const auto addRow = [&](std::int16_t type, const sql::Value& key, const sql::Value& code, const sql::Value& name,
                            const COleCurrency& price) {
        const qint64 packageId =
            InsertedId(server, "INSERT INTO Packages (OfferID,PackageKey,Sequence,OldType,Code,Name) VALUES (?,IFNULL(?,RandomUserKey()),?,?,?,?)",
                       {sql::Value(offerId), key, sql::Value(sequence++), sql::Value(type), code, name});
        // A row without a valid price is still stored; it just gets no PackagePrices row.
        if (price.m_status == COleCurrency::valid)
            Execute(server, "INSERT INTO PackagePrices (PackageID,Quantity,Price) VALUES (?,1,?)",
                    {sql::Value(packageId), sql::Value(price.m_cur)});
        return packageId;
    };
    for (const COfferPackage& package : offer.Packages()) {
        COleCurrency price;
        // Stays null when the price list knows the code neither as a package nor as a loose
        // layout, so that addRow writes no price.
        price.m_status = COleCurrency::null;
        // A package of one loose layout sells at that layout's loose price.
        if (prices.HasCode(package.Code))
            price = prices.GetPrice(package.Code);
        else if (prices.HasLooseCode(package.Code))
            price = prices.GetLoosePrice(package.Code);
        const qint64 packageId = addRow(kPackageRow, sql::Value(package.PackageKey), sql::Value(package.Code),
                                        sql::Value(package.Name), price);
        // Starts at 0 again for each package, unlike the row sequence, because it orders the
        // products within one package.
        std::int32_t product = 0;
        // Packages that share a product share its Products row. On a duplicate,
        // LAST_INSERT_ID(ProductID) makes the existing row's id the one InsertedId returns, so the
        // link below points at that row; its code and description are not updated.
        for (const COfferPackageProduct& item : package.Products) {
            // A product the database has already keeps its row: its key names it.
            const qint64 productId = InsertedId(
                server,
                "INSERT INTO Products (ProductKey,Code,Description,Type,TemplateKey) VALUES (?,?,?,?,?) ON DUPLICATE KEY "
                "UPDATE ProductID=LAST_INSERT_ID(ProductID)",
                {sql::Value(item.ProductKey), sql::Value(item.Code), sql::Value(item.Description),
                 sql::Value(item.Type), sql::Value(item.TemplateKey)});
            Execute(server, "INSERT INTO PackageProducts (PackageID,Sequence,ProductID,Copies) VALUES (?,?,?,?)",
                    {sql::Value(packageId), sql::Value(product++), sql::Value(productId),
                     sql::Value(std::uint16_t(item.Copies))});
        }
    }
    // Bound where a row has nothing to store: loose rows have a code but no key or name, group
    // rows have none of the three.
    const sql::Value none;
    for (auto p = prices.GetFirstLoosePrice(); p.IsValid(); p = prices.GetNextLoosePrice(p))
        addRow(kLooseRow, none, sql::Value(p.GetCode()), none, prices.GetLoosePrice(p.GetCode()));
    // A group row carries nothing but its price, so without a valid price no row is written,
    // whereas a package is kept.
    if (prices.GetCompositeGroupPrice().m_status == COleCurrency::valid)
        addRow(kCompositeGroupRow, none, none, none, prices.GetCompositeGroupPrice());
    if (prices.GetTraditionalGroupPrice().m_status == COleCurrency::valid)
        addRow(kTraditionalGroupRow, none, none, none, prices.GetTraditionalGroupPrice());
}

} // namespace

QString StarterTemplatesFolder()
{
    return GetProgramLayout().data + QStringLiteral("/Templates");
}

bool InstallStarterContent(const QString& folder)
{
    const QString section = QString::fromLatin1(kSection);
    const QString entry = QString::fromLatin1(kEntry);
    // The marker's text is not compared with folder: once any folder is recorded, a call with a
    // different one returns false as well.
    if (folder.isEmpty() || !QFileInfo(folder).isDir() || !GetProfileString(section, entry).isEmpty())
        return false;
    LoadPathList(PathsList::Designs);
    QStringList designs = GetPathsList(PathsList::Designs);
    bool listed = false;
    // The stored path is cleaned and case is ignored, so "D:/Set/" and "d:/set" both match a
    // folder given as "D:/Set". The folder itself is compared as passed in.
    for (const QString& path : designs)
        listed = listed || QDir::cleanPath(path).compare(folder, Qt::CaseInsensitive) == 0;
    if (!listed) {
        designs << folder;
        SetPathsList(PathsList::Designs, designs);
        SavePathList(PathsList::Designs);
    }
    CPackages defaults;
    defaults.ReadProfile();
    CPackages starter;
    // The price list is read only when the profile has no default packages, so packages already
    // there are never replaced.
    if (defaults.IsEmpty() && ReadStarterPriceList(folder, &starter)) {
        starter.WriteProfile();
        // The defaults already read in this process follow the profile.
        CPackages::LoadDefaults() = starter;
    }
    // Reached also when the folder was already listed or no price list could be read; the
    // installation counts as done then too.
    WriteProfileString(section, entry, folder);
    return true;
}

bool InstallStarterContent(sql::Server& server, const QString& folder)
{
    CPackages prices;
    // Here a readable price list is required, unlike in the profile overload, and it is read
    // before the database is asked anything.
    if (folder.isEmpty() || !QFileInfo(folder).isDir() || !ReadStarterPriceList(folder, &prices))
        return false;
    const QString entry = QStringLiteral("StarterContent");
    if (!SingleValue(server, "SELECT KeyName FROM Settings WHERE KeyName=?", {sql::Value(entry)}).IsNull())
        return false;
    // The path, the offer and the marker row are committed together, so a failure midway leaves no
    // marker that would block a later attempt.
    sql::RunTransaction(server, [&] {
        // Appends the folder after the last path of its type: with sequences 0 to 4 present it
        // gets 5, and in an empty list 0. Only rows without a JobID count as already listed, so
        // the same path stored for a single job does not prevent the shared row.
        Execute(server,
                "INSERT INTO Paths (Type,Path,Sequence) SELECT ?,?,(SELECT IFNULL(MAX(p.Sequence)+1,0) FROM Paths p WHERE "
                "p.Type=?) FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM Paths WHERE Type=? AND Path=? AND JobID IS NULL)",
                {sql::Value(kDesignPaths), sql::Value(folder), sql::Value(kDesignPaths), sql::Value(kDesignPaths),
                 sql::Value(folder)});
        WriteStarterOffer(server, StarterOffer(), prices);
        Execute(server, "INSERT INTO Settings (KeyName,TextValue) VALUES (?,?)", {sql::Value(entry), sql::Value(folder)});
    });
    return true;
}
