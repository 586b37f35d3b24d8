// The database back end's customers: adding, finding, searching, reading, changing and deleting
// rows of Customers, with the key and record caches.
#include "document/sql/documentsql.h"

#include "core/myexception.h"
#include "core/textconv.h"
#include "document/jobfileevents.h"
#include "document/sql/documentsqlcaches_p.h"
#include "document/sql/documentsqlcustomers_p.h"
#include "platform/system/passwordhash.h"
#include "sql/likepattern.h"
#include "sql/mysql.h"
#include "sql/server.h"
#include "sql/statementcache.h"
#include "sql/statements.h"

namespace {

const sql::StatementRegistration kDocumentsqlcustomersStatements{
    {"customers", "Insert",
     "INSERT INTO Customers (CustomerKey,JobID,Username,Lastname,Firstname,Password,Address,City,State,Postal,Country,"
     "CountryCode,Email,Phone,Notes) VALUES(?:15)",
     15},
    {"customers", "Exists", "SELECT COUNT(*) FROM Customers WHERE CustomerKey=?", 1},
    {"customers", "FindByKey", "SELECT CustomerID FROM Customers WHERE CustomerKey=?", 1},
    {"customers", "FindByUsername", "SELECT CustomerID FROM Customers WHERE JobID=? AND Username=?", 2},
    {"customers", "Search",
     "SELECT DISTINCT CustomerID FROM Orders INNER JOIN Customers USING (CustomerID) WHERE Orders.JobID=? AND "
     "(CustomerKey LIKE ? OR (Customers.Lastname LIKE ? AND Customers.Firstname LIKE ?) OR (Customers.Firstname LIKE ? "
     "AND Customers.Lastname LIKE ?)) "
     "ORDER BY Customers.Lastname,Customers.Firstname",
     6},
    {"customers", "List",
     "SELECT DISTINCT CustomerID FROM Orders INNER JOIN Customers USING (CustomerID) WHERE Orders.JobID=? ORDER BY "
     "Customers.Lastname,Customers.Firstname",
     1},
    // The password is not read back: a record in the client never carries it.
    {"customers", "Record",
     "SELECT CustomerKey,Username,Lastname,Firstname,Address,City,State,Postal,Country,CountryCode,Email,Phone,Notes "
     "FROM Customers WHERE CustomerID=?",
     1},
    {"customers", "Update",
     "UPDATE Customers SET CustomerKey=?,Username=?,Lastname=?,Firstname=?,Address=?,City=?,State=?,Postal=?,"
     "Country=?,CountryCode=?,Email=?,Phone=?,Notes=? WHERE CustomerID=?",
     14},
    {"customers", "SetPassword", "UPDATE Customers SET Password=? WHERE CustomerID=?", 2},
    {"customers", "StoredPassword", "SELECT Password FROM Customers WHERE CustomerID=?", 1},
    // Passwords of the job that are not hashes yet (an older build kept them in clear), read under
    // their rows' locks: a password another workstation writes meanwhile is not put back. Compared
    // as bytes: the column's collation ignores case, accents and trailing spaces, and so took
    // "$PBKDF2-SHA256$..." for a hash and a password of spaces for none. Only the exact form
    // HashPassword writes is passed over (a count of 1 to 10,000,000, a 16-byte salt, a 32-byte
    // digest, each unpadded with its unused bits zero), so a clear text merely shaped like it is
    // read; what this lets through is told apart again as IsPasswordHash tells it.
    {"customers", "ClearPasswords",
     "SELECT CustomerID,Password FROM Customers WHERE JobID=? AND Password IS NOT NULL AND LENGTH(Password)>0 "
     "AND NOT CAST(Password AS BINARY) REGEXP '^[$]pbkdf2-sha256[$]([1-9][0-9]{0,6}|10000000)"
     "[$][A-Za-z0-9+/]{21}[AQgw][$][A-Za-z0-9+/]{42}[AEIMQUYcgkosw048]$' "
     "FOR UPDATE",
     1},
    {"customers", "ClearOrders", "UPDATE Orders SET CustomerID=NULL WHERE CustomerID=?", 1},
    {"customers", "Delete", "DELETE FROM Customers WHERE CustomerID=?", 1},
};

// An empty text is stored as NULL.
void BindText(sql::PreparedStmt& statement, int index, const QString& text)
{
    statement.BindValue(index, sql::Value(text), !text.isEmpty());
}

QString KeyIndex(const QString& key)
{
    return key.toCaseFolded();
}

} // namespace

CObjectID CTheDocumentSQL::AddCustomer(const CCustomer& customer, CustomerBinding binding)
{
    ForgetOwnerNames();
    auto statement = m_statements->Prepare(sql::FindStatement("customers", "Insert"));
    BindText(*statement, 0, customer.CustomerKey);
    statement->BindValue(1, sql::Value(std::int32_t(GetOpenJobID())), binding == CustomerBinding::CurrentJob);
    for (int field = CCustomer::FieldUsername; field < CCustomer::FieldCount; ++field)
        BindText(*statement, field, field == CCustomer::FieldPassword ? StoredPasswordForm(customer.Password) : customer[field]);
    statement->Execute();
    const CObjectID id(m_statements->GetLastInsertIdText());
    m_customerCache->ids[KeyIndex(customer.CustomerKey)] = id;
    return id;
}

bool CTheDocumentSQL::CustomerExists(const CObjectID& key) const
{
    auto statement = m_statements->Prepare(sql::FindStatement("customers", "Exists"));
    statement->BindValue(0, sql::Value(key.Text()));
    return statement->Execute()->GetSingleValue().ToInt64() != 0;
}

CObjectID CTheDocumentSQL::FindCustomerByKey(const QString& key) const
{
    auto& ids = m_customerCache->ids;
    auto found = ids.find(KeyIndex(key));
    if (found != ids.end())
        return found->second;
    auto statement = m_statements->Prepare(sql::FindStatement("customers", "FindByKey"));
    statement->BindValue(0, sql::Value(key));
    auto rows = statement->Execute();
    CObjectID id;
    if (rows->Next()) {
        sql::Value value;
        rows->GetValue(0, &value);
        id = CObjectID(value.ToQString());
    }
    ids[KeyIndex(key)] = id;
    return id;
}

// Every customer of the open job with the user name; empty for an empty name.
CObjectIDList CTheDocumentSQL::FindCustomerByUsername(const QString& username) const
{
    if (username.isEmpty())
        return CObjectIDList();
    auto statement = m_statements->Prepare(sql::FindStatement("customers", "FindByUsername"));
    statement->BindValue(0, sql::Value(std::int32_t(GetOpenJobID())));
    statement->BindValue(1, sql::Value(username));
    return ReadIdList(*statement);
}

CObjectIDList CTheDocumentSQL::SearchCustomers(const QString& text) const
{
    if (text.isEmpty())
        return CObjectIDList();
    // A one-character text looks for the keys made of a hyphen and that character's kind.
    // "%" and "_" typed into the search keep their LIKE meaning.
    const QString keyPattern = text.size() >= 2 ? sql::WildcardPrefix(text) : QStringLiteral("-%");
    QString rest = text;
    const QString first = SplitDelimitedField(&rest, QLatin1Char(' '));
    const QString firstPattern = sql::WildcardPrefix(first);
    const QString restPattern = sql::WildcardPrefix(rest);
    auto statement = m_statements->Prepare(sql::FindStatement("customers", "Search"));
    statement->BindValue(0, sql::Value(std::int32_t(GetOpenJobID())));
    statement->BindValue(1, sql::Value(keyPattern));
    statement->BindValue(2, sql::Value(firstPattern));
    statement->BindValue(3, sql::Value(restPattern));
    statement->BindValue(4, sql::Value(firstPattern));
    statement->BindValue(5, sql::Value(restPattern));
    return ReadIdList(*statement);
}

CObjectIDList CTheDocumentSQL::GetCustomers() const
{
    auto statement = m_statements->Prepare(sql::FindStatement("customers", "List"));
    statement->BindValue(0, sql::Value(std::int32_t(GetOpenJobID())));
    return ReadIdList(*statement);
}

bool CTheDocumentSQL::HashClearPasswords()
{
    const sql::Value job{std::int32_t(GetOpenJobID())};
    try {
        bool changed = false;
        sql::RunTransaction(Server(), [&] {
            auto clear = m_statements->Prepare(sql::FindStatement("customers", "ClearPasswords"));
            clear->BindValue(0, job);
            auto rows = clear->Execute();
            std::vector<std::pair<sql::Value, QString>> found;
            while (rows->Next()) {
                sql::Value id, password;
                rows->GetValue(0, &id);
                rows->GetValue(1, &password);
                found.emplace_back(id, password.ToQString());
            }
            rows.reset();
            if (found.empty())
                return;
            auto setPassword = m_statements->Prepare(sql::FindStatement("customers", "SetPassword"));
            for (const auto& row : found) {
                if (IsPasswordHash(row.second))
                    continue;
                const QString hashed = StoredPasswordForm(row.second);
                // No random salt: the row stays as it is rather than lose its password.
                if (hashed.isEmpty())
                    throw CMyException(E_FAIL, QStringLiteral("A customer password of the job cannot be hashed: no random salt could be had."));
                BindText(*setPassword, 0, hashed);
                setPassword->BindValue(1, row.first);
                setPassword->Execute();
                changed = true;
            }
        });
        return changed;
    } catch (const sql::MySql::Error& e) {
        // A login that may only read the job (UPDATE denied, a read-only server) opens it as it is.
        if (e.Number() == 1142 || e.Number() == 1143 || e.Number() == 1290 || e.Number() == 1792)
            return false;
        throw;
    }
}

CCustomer& CTheDocumentSQL::GetCustomerRecord(const CObjectID& customer) const
{
    auto& records = m_customerCache->records;
    auto found = records.find(customer);
    if (found != records.end())
        return found->second;
    auto statement = m_statements->Prepare(sql::FindStatement("customers", "Record"));
    statement->BindValue(0, sql::Value(customer.Text()));
    auto rows = statement->Execute();
    CCustomer record;
    if (rows->Next()) {
        record.Id = customer.Text();
        int column = 0;
        for (int field = CCustomer::FieldCustomerKey; field < CCustomer::FieldCount; ++field) {
            if (field == CCustomer::FieldPassword)
                continue;
            sql::Value value;
            rows->GetValue(column++, &value);
            record[field] = value.ToQString();
        }
    }
    return records.emplace(customer, record).first->second;
}

CCustomer CTheDocumentSQL::GetCustomer(const CObjectID& customer) const
{
    return GetCustomerRecord(customer);
}

void CTheDocumentSQL::UpdateCustomer(const CObjectID& id, const CCustomer& customer)
{
    ForgetOwnerNames();
    sql::RunTransaction(Server(), [&] {
        auto statement = m_statements->Prepare(sql::FindStatement("customers", "Update"));
        int index = 0;
        for (int field = CCustomer::FieldCustomerKey; field < CCustomer::FieldCount; ++field)
            if (field != CCustomer::FieldPassword)
                BindText(*statement, index++, customer[field]);
        statement->BindValue(index, sql::Value(id.Text()));
        statement->Execute();
        // Records read here never carry the password, so an empty one keeps the stored one; a
        // stored one of an older row, kept in clear, is hashed now.
        QString password = customer.Password;
        if (password.isEmpty()) {
            auto stored = m_statements->Prepare(sql::FindStatement("customers", "StoredPassword"));
            stored->BindValue(0, sql::Value(id.Text()));
            auto rows = stored->Execute();
            if (rows->Next()) {
                sql::Value value;
                rows->GetValue(0, &value);
                const QString text = value.ToQString();
                if (!IsPasswordHash(text))
                    password = text;
            }
        }
        if (!password.isEmpty()) {
            auto setPassword = m_statements->Prepare(sql::FindStatement("customers", "SetPassword"));
            BindText(*setPassword, 0, StoredPasswordForm(password));
            setPassword->BindValue(1, sql::Value(id.Text()));
            setPassword->Execute();
        }
    });
    CCustomer& cached = GetCustomerRecord(id);
    cached = customer;
    cached.Id = id.Text();
    cached.Password.clear();
    auto& ids = m_customerCache->ids;
    for (auto it = ids.begin(); it != ids.end();)
        it = it->second == id ? ids.erase(it) : std::next(it);
    ids[KeyIndex(customer.CustomerKey)] = id;
    CustomerChangeEvent event(id, customer.CustomerKey);
    RaiseEvent(event);
    RefreshDigitalPageEmails(OT_CUSTOMER, id);
}

void CTheDocumentSQL::DeleteCustomer(const CObjectID& customer)
{
    const QString key = GetCustomerRecord(customer).CustomerKey;
    sql::RunTransaction(Server(), [&] {
        // The orders keep no reference to a customer that is gone.
        auto orders = m_statements->Prepare(sql::FindStatement("customers", "ClearOrders"));
        orders->BindValue(0, sql::Value(customer.Text()));
        orders->Execute();
        auto statement = m_statements->Prepare(sql::FindStatement("customers", "Delete"));
        statement->BindValue(0, sql::Value(customer.Text()));
        statement->Execute();
    });
    m_customerCache->ids.erase(KeyIndex(key));
    m_customerCache->records.erase(customer);
    CustomerChangeEvent event(customer, key);
    RaiseEvent(event);
}
