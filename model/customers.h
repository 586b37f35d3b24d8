// Customers: the customer record, the job file's customers list, and their records.
#pragma once

#include <QString>
#include <cstdint>
#include <list>
#include <map>
#include <vector>

class Archive;

// Whether a customer added to a database job belongs to the open job or to none (JobID NULL);
// a job file keeps every customer it holds.
enum class CustomerBinding { None = 0, CurrentJob = 1 };

// Whether "Order#..." counts as an object's user name.
enum class OrderUsernames { Excluded, Included };

// One customer: fifteen texts, in the order of the database columns.
struct CCustomer {
    enum Field {
        FieldId,
        FieldCustomerKey,
        FieldUsername,
        FieldLastname,
        FieldFirstname,
        FieldPassword,
        FieldAddress,
        FieldCity,
        FieldState,
        FieldPostal,
        FieldCountry,
        FieldCountryCode,
        FieldEmail,
        FieldPhone,
        FieldNotes,
        FieldCount,
    };

    QString& operator[](int field);
    const QString& operator[](int field) const;

    // The kind of object a user name "Subject#...", "Family#...", "Folder#..." (and, when
    // allowOrder, "Order#...") names: 2, 4, 1 or 9; 0 otherwise. Prefixes are case-sensitive.
    std::int32_t ObjectTypeFromKey(bool allowOrder) const;
    // The same for any user name. The prefixes compare as the caller's text needs: as written for
    // a customer's own name, without regard to case for a name folded as the database compares it.
    static std::int32_t ObjectTypeOfUsername(const QString& username, OrderUsernames orders,
                                             Qt::CaseSensitivity cs = Qt::CaseSensitive);

    bool operator==(const CCustomer& other) const;
    bool operator!=(const CCustomer& other) const { return !(*this == other); }

    QString Id;
    QString CustomerKey;
    QString Username;
    QString Lastname;
    QString Firstname;
    // Kept only as a salted hash (platform/system/passwordhash.h): nothing needs it back in clear.
    QString Password;
    QString Address;
    QString City;
    QString State;
    QString Postal;
    QString Country;
    QString CountryCode;
    QString Email;
    // Several numbers are joined with "/".
    QString Phone;
    QString Notes;
};

// The customers in insertion order, indexed by Id and by CustomerKey (ordinal text order). For an
// Id or key that several customers share, the one added first answers; removing it hands the
// index to the next, so no customer becomes unreachable.
class CCustomersList {
    using Customers = std::list<CCustomer>;
    using Index = std::multimap<QString, Customers::iterator>;

public:
    enum IteratorKind { InsertionOrder = 0, KeyOrder = 1 };

    class Iterator {
    public:
        bool IsValid() const { return m_valid; }

    private:
        friend class CCustomersList;
        bool m_valid = false;
        int m_kind = InsertionOrder;
        Customers::const_iterator m_node{};
        Index::const_iterator m_key{};
    };

    CCustomersList() = default;
    CCustomersList(const CCustomersList&) = delete;
    CCustomersList& operator=(const CCustomersList&) = delete;

    void Add(const CCustomer& customer);
    bool Exists(const QString& id) const;
    bool ExistsKey(const QString& key) const;
    // CMyException E_INVALIDARG when not held. Id and CustomerKey change only through Replace, or
    // Delete and Add.
    CCustomer& Get(const QString& id);
    const CCustomer& GetByKey(const QString& key) const;
    void Delete(const QString& id);
    // Overwrites the customer held under id in its place, the key included; E_INVALIDARG when
    // not held.
    void Replace(const QString& id, const CCustomer& customer);
    void Clear();
    int GetCount() const { return int(m_customers.size()); }

    // Kind 0 insertion order, 1 CustomerKey order; E_INVALIDARG for another kind.
    Iterator Begin(int kind) const;
    Iterator Next(const Iterator& it) const;
    // E_HANDLE past the end, E_UNEXPECTED for a bad kind.
    const CCustomer& operator*(const Iterator& it) const { return Deref(it); }
    const CCustomer& Deref(const Iterator& it) const;

    bool IsChanged() const { return m_changed; }
    void SetChanged(bool changed) { m_changed = changed; }

private:
    static void EraseEntry(Index& index, const QString& text, Customers::iterator node);

    bool m_changed = false;
    Customers m_customers;
    Index m_byId;
    Index m_byKey;
};

// Schema 0x0200 when CountryCode is set, else 0x0100; then the texts and reserved items. The
// password is written in its stored form; a clear one of an older file is read as it stands
// (clearPassword, when given, is then set), for the holder to hash at its first use or save.
Archive& ReadArchiveCustomer(Archive& ar, CCustomer& customer, bool* clearPassword = nullptr);
Archive& WriteArchiveCustomer(Archive& ar, const CCustomer& customer);
// The record in exactly length bytes: the last reserved text (read and dropped) takes what the
// record does not need. False, with nothing written, when it cannot be that long.
bool WriteArchiveCustomerSized(Archive& ar, const CCustomer& customer, std::uint32_t length);
// Schema 0x0100, 32-bit count, the customers in insertion order; recordLengths, when given, gets
// the bytes each record took.
Archive& ReadArchiveCustomersList(Archive& ar, CCustomersList& list, bool* clearPassword = nullptr,
                                  std::vector<std::uint32_t>* recordLengths = nullptr);
Archive& WriteArchiveCustomersList(Archive& ar, const CCustomersList& list);
