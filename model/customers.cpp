// Customers: record fields, the list with its two indexes, and the records.
#include "model/customers.h"

#include "core/archive.h"
#include "core/archivememory.h"
#include "core/myexception.h"
#include "model/recordio.h"
#include "platform/system/passwordhash.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// The name the program's messages give the list.
constexpr const char* kSource = "customerslist.cpp";

// Being noreturn, it lets a function such as Deref end in a call to it without returning a value.
// The line passed is that of the caller.
[[noreturn]] void Fail(HRESULT hr, const char* text, int line) { throw CMyException(hr, text, kSource, line); }

// The order must match enum Field, since operator[] uses the field number as the position here. A
// member left out would also be skipped by operator==.
QString CCustomer::*const kFields[CCustomer::FieldCount] = {
    &CCustomer::Id,       &CCustomer::CustomerKey, &CCustomer::Username, &CCustomer::Lastname, &CCustomer::Firstname,
    &CCustomer::Password, &CCustomer::Address,     &CCustomer::City,     &CCustomer::State,    &CCustomer::Postal,
    &CCustomer::Country,  &CCustomer::CountryCode, &CCustomer::Email,    &CCustomer::Phone,    &CCustomer::Notes,
};

// A phone part counts when a character after its first is not white space.
bool IsPhonePart(const QString& part)
{
    // The pattern is unanchored and needs one character of any kind followed by one that is not
    // white space: "55" and " 5" match, "5" and "5 " do not.
    static const QRegularExpression pattern(QStringLiteral("[\\S\\s]+[\\S]+"));
    return pattern.match(part).hasMatch();
}

void WriteWord(Archive& ar, WORD v) { ar.Write(&v, 2); }

void WriteByte(Archive& ar, BYTE v) { ar.Write(&v, 1); }

} // namespace

QString& CCustomer::operator[](int field)
{
    if (field < 0 || field >= FieldCount)
        Fail(E_INVALIDARG, "E_INVALIDARG", __LINE__);
    return this->*kFields[field];
}

const QString& CCustomer::operator[](int field) const
{
    if (field < 0 || field >= FieldCount)
        Fail(E_INVALIDARG, "E_INVALIDARG", __LINE__);
    return this->*kFields[field];
}

std::int32_t CCustomer::ObjectTypeFromKey(bool allowOrder) const
{
    // The user name decides here; CustomerKey is not looked at.
    return ObjectTypeOfUsername(Username, allowOrder ? OrderUsernames::Included : OrderUsernames::Excluded);
}

std::int32_t CCustomer::ObjectTypeOfUsername(const QString& username, OrderUsernames orders, Qt::CaseSensitivity cs)
{
    // Only the prefix is tested, so "Subject#" with nothing after it also gives 2. "SUBJECT#12"
    // gives 2 when cs is case-insensitive and 0 by default.
    if (username.startsWith(QLatin1String("Subject#"), cs))
        return 2;
    if (username.startsWith(QLatin1String("Family#"), cs))
        return 4;
    if (username.startsWith(QLatin1String("Folder#"), cs))
        return 1;
    if (orders == OrderUsernames::Included && username.startsWith(QLatin1String("Order#"), cs))
        return 9;
    return 0;
}

bool CCustomer::operator==(const CCustomer& other) const
{
    for (int i = 0; i < FieldCount; ++i)
        if ((*this)[i] != other[i])
            return false;
    return true;
}

void CCustomersList::Add(const CCustomer& customer)
{
    m_customers.push_back(customer);
    // The indexes keep list iterators, which stay valid while other customers are added or
    // removed. Equal ids or keys are filed behind those already in the index.
    const auto node = std::prev(m_customers.end());
    m_byId.emplace(node->Id, node);
    m_byKey.emplace(node->CustomerKey, node);
    m_changed = true;
}

bool CCustomersList::Exists(const QString& id) const { return m_byId.count(id) != 0; }

bool CCustomersList::ExistsKey(const QString& key) const { return m_byKey.count(key) != 0; }

CCustomer& CCustomersList::Get(const QString& id)
{
    const auto it = m_byId.find(id);
    if (it == m_byId.end())
        Fail(E_INVALIDARG, "E_INVALIDARG", __LINE__);
    // The reference gives direct access to the held customer, so changes made through it neither
    // update the indexes nor set the changed flag.
    return *it->second;
}

const CCustomer& CCustomersList::GetByKey(const QString& key) const
{
    const auto it = m_byKey.find(key);
    if (it == m_byKey.end())
        Fail(E_INVALIDARG, "E_INVALIDARG", __LINE__);
    return *it->second;
}

// Several customers can share a text, so the entry is found by its node; erasing by text would
// drop the others too. The text must be the one the node is filed under.
void CCustomersList::EraseEntry(Index& index, const QString& text, Customers::iterator node)
{
    const auto range = index.equal_range(text);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second == node) {
            index.erase(it);
            return;
        }
}

void CCustomersList::Delete(const QString& id)
{
    const auto it = m_byId.find(id);
    if (it == m_byId.end())
        Fail(E_INVALIDARG, "E_INVALIDARG", __LINE__);
    const auto node = it->second;
    m_byId.erase(it);
    // The key is read from the node, so this has to come before the node is erased from the list.
    EraseEntry(m_byKey, node->CustomerKey, node);
    m_customers.erase(node);
    m_changed = true;
}

void CCustomersList::Replace(const QString& id, const CCustomer& customer)
{
    const auto it = m_byId.find(id);
    if (it == m_byId.end())
        Fail(E_INVALIDARG, "E_INVALIDARG", __LINE__);
    const auto node = it->second;
    // This must precede the overwrite: the entry is filed under the old key, which the assignment
    // replaces.
    EraseEntry(m_byKey, node->CustomerKey, node);
    *node = customer;
    // The id index still files this node under id, so a different Id in customer is discarded to
    // keep the two in step.
    node->Id = id;
    m_byKey.emplace(node->CustomerKey, node);
    m_changed = true;
}

void CCustomersList::Clear()
{
    // The indexes go first, so that they never hold iterators to customers already freed.
    m_byId.clear();
    m_byKey.clear();
    m_customers.clear();
    m_changed = true;
}

CCustomersList::Iterator CCustomersList::Begin(int kind) const
{
    Iterator it;
    it.m_kind = kind;
    if (kind == InsertionOrder) {
        it.m_node = m_customers.begin();
        // On an empty list the iterator is invalid from the start, so a loop testing IsValid does
        // not run.
        it.m_valid = it.m_node != m_customers.end();
    } else if (kind == KeyOrder) {
        it.m_key = m_byKey.begin();
        it.m_valid = it.m_key != m_byKey.end();
    } else {
        Fail(E_INVALIDARG, "E_INVALIDARG", __LINE__);
    }
    return it;
}

CCustomersList::Iterator CCustomersList::Next(const Iterator& current) const
{
    if (current.m_kind != InsertionOrder && current.m_kind != KeyOrder)
        Fail(E_INVALIDARG, "E_INVALIDARG", __LINE__);
    // An invalid iterator may stand at the end, and stepping past that is undefined. A
    // default-constructed one also stops here, as its kind is InsertionOrder.
    if (!current.m_valid)
        Fail(E_HANDLE, "E_HANDLE", __LINE__);
    Iterator it = current;
    if (it.m_kind == InsertionOrder) {
        ++it.m_node;
        it.m_valid = it.m_node != m_customers.end();
    } else {
        ++it.m_key;
        it.m_valid = it.m_key != m_byKey.end();
    }
    return it;
}

const CCustomer& CCustomersList::Deref(const Iterator& it) const
{
    // Validity is tested before the kind because the stored position cannot be dereferenced when
    // the iterator is invalid.
    if (!it.m_valid)
        Fail(E_HANDLE, "E_HANDLE", __LINE__);
    if (it.m_kind == InsertionOrder)
        return *it.m_node;
    if (it.m_kind == KeyOrder)
        return *it.m_key->second;
    Fail(E_UNEXPECTED, "E_UNEXPECTED", __LINE__);
}

Archive& ReadArchiveCustomer(Archive& ar, CCustomer& customer, bool* clearPassword)
{
    const WORD major = WORD(ar.ReadSchema() >> 8);
    if (major != 1 && major != 2)
        ARCHIVE_THROW_BADSCHEMA();
    // The record is read into a local and assigned at the end, so a read that throws leaves the
    // caller's customer as it was.
    CCustomer c;
    QString unused, phone1, phone2;
    ar.ReadString(c.Id);
    ar.ReadString(c.CustomerKey);
    ar.ReadString(c.Username);
    // The record has the first name before the last name, the reverse of enum Field.
    ar.ReadString(c.Firstname);
    ar.ReadString(c.Lastname);
    ar.ReadString(c.Password);
    // A password of an older file, kept in clear, is left so here: hashing costs a tenth of a
    // second each, which an open of thousands of customers must not pay. Written, it is hashed.
    if (clearPassword && !c.Password.isEmpty() && !IsPasswordHash(c.Password))
        *clearPassword = true;
    ar.ReadString(c.Address);
    ar.ReadString(c.City);
    ar.ReadString(c.State);
    ar.ReadString(c.Postal);
    ar.ReadString(c.Country);
    if (major == 2)
        ar.ReadString(c.CountryCode);
    ar.ReadString(unused); // older phone position
    ar.ReadString(unused);
    ar.ReadString(c.Email);
    ar.ReadString(phone1);
    ar.ReadString(phone2);
    ar.ReadString(unused); // older notes position
    // The two words, the byte and the text after them are read only to reach the notes. That text
    // can be long filler from WriteArchiveCustomerSized.
    WORD w = 0;
    BYTE b = 0;
    ar.ReadWord(w);
    ar.ReadWord(w);
    ar.ReadByte(b);
    ar.ReadString(unused);
    ar.ReadString(c.Notes);
    QStringList phones;
    // The second number goes first: "555" and "777" are joined as "777/555". WriteArchiveCustomer
    // leaves the second one empty, so its phone text gets no slash when read back.
    for (const QString& part : {phone2, phone1})
        if (IsPhonePart(part))
            phones << part;
    c.Phone = phones.join(QLatin1Char('/'));
    customer = c;
    return ar;
}

namespace {

// The record up to its last reserved text (items 1 to 22).
void WriteCustomerHead(Archive& ar, const CCustomer& c)
{
    // One test picks both the schema and whether the country code is written; they must agree, or
    // the reader would take every later text from the wrong position.
    const bool hasCountryCode = !c.CountryCode.isEmpty();
    ar.WriteSchema(hasCountryCode ? 0x0200 : 0x0100);
    ar.WriteString(c.Id);
    ar.WriteString(c.CustomerKey);
    ar.WriteString(c.Username);
    ar.WriteString(c.Firstname);
    ar.WriteString(c.Lastname);
    ar.WriteString(StoredPasswordForm(c.Password));
    ar.WriteString(c.Address);
    ar.WriteString(c.City);
    ar.WriteString(c.State);
    ar.WriteString(c.Postal);
    ar.WriteString(c.Country);
    if (hasCountryCode)
        ar.WriteString(c.CountryCode);
    // The phone goes into the older position as well as the one the reader uses below; the notes
    // are likewise written twice.
    ar.WriteString(c.Phone);
    ar.WriteString(QString());
    ar.WriteString(c.Email);
    ar.WriteString(c.Phone);
    ar.WriteString(QString());
    ar.WriteString(c.Notes);
    WriteWord(ar, 0);
    WriteWord(ar, 0);
    WriteByte(ar, 0);
}

} // namespace

Archive& WriteArchiveCustomer(Archive& ar, const CCustomer& c)
{
    WriteCustomerHead(ar, c);
    // This is the last reserved text, empty here; WriteArchiveCustomerSized puts its filler in the
    // same place.
    ar.WriteString(QString());
    return ar.WriteString(c.Notes);
}

bool WriteArchiveCustomerSized(Archive& ar, const CCustomer& c, std::uint32_t length)
{
    // Both parts are built in memory first, so their length is known before anything goes to ar.
    ArchiveMemory head(512), tail(64);
    WriteCustomerHead(head, c);
    tail.WriteString(c.Notes);
    const std::uint64_t fixed = std::uint64_t(head.Length()) + tail.Length();
    // The first test also keeps the subtraction from wrapping. If the parts take 300 bytes, a
    // length of 400 leaves 100 for the filler text, while 300 leaves no room for it and is
    // refused.
    if (fixed >= length || !recordio::FillerTextFits(length - fixed))
        return false;
    ar.Write(head.Buffer(), head.Length());
    recordio::WriteFillerText(ar, length - fixed);
    ar.Write(tail.Buffer(), tail.Length());
    return true;
}

Archive& ReadArchiveCustomersList(Archive& ar, CCustomersList& list, bool* clearPassword,
                                  std::vector<std::uint32_t>* recordLengths)
{
    if ((ar.ReadSchema() >> 8) != 1)
        ARCHIVE_THROW_BADSCHEMA();
    // A bad schema leaves the list untouched, but a failure after this point leaves it with just
    // the customers read so far.
    list.Clear();
    if (recordLengths)
        recordLengths->clear();
    DWORD count = 0;
    ar.ReadDword(count);
    // A count with the top bit set would read as negative and give an empty list that the next
    // save writes over the stored one: refused as a count past the stream's end is.
    if (count >= 0x80000000u)
        throw Archive::EndOfFile(__FILE__, __LINE__);
    for (std::int32_t i = 0; i < std::int32_t(count); ++i) {
        CCustomer c;
        // The difference between the stream positions before and after the record is its length in
        // bytes.
        const std::uint32_t start = recordLengths ? ar.Seek(0, 1) : 0;
        ReadArchiveCustomer(ar, c, clearPassword);
        if (recordLengths)
            recordLengths->push_back(ar.Seek(0, 1) - start);
        list.Add(c);
    }
    // Clear and Add have set the changed flag, so a caller for whom a list just read counts as
    // unchanged has to reset it.
    return ar;
}

Archive& WriteArchiveCustomersList(Archive& ar, const CCustomersList& list)
{
    ar.WriteSchema(0x0100);
    // Four bytes are written from this variable's address, so its type must stay 32 bits wide.
    const std::int32_t count = list.GetCount();
    ar.Write(&count, 4);
    // Insertion order matters here: the reader adds customers as they come, which restores the
    // same order.
    for (auto it = list.Begin(CCustomersList::InsertionOrder); it.IsValid(); it = list.Next(it))
        WriteArchiveCustomer(ar, list.Deref(it));
    return ar;
}
