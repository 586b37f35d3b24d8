// Customers: the record's layout and the list's indexes and iterators.
#include "model/customers.h"

#include "core/archive.h"
#include "core/archivememory.h"
#include "core/myexception.h"
#include "platform/system/passwordhash.h"

#include "tests/support/testbytes.h"
#include "tests/support/thrownhr.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <functional>
#include <initializer_list>

namespace {

using testbytes::Bytes;
using testbytes::Str;
using testbytes::Contents;

// The stored form of the password "pw" (Python's hashlib.pbkdf2_hmac, salt "fedcba9876543210").
const char kStoredPw[] = "$pbkdf2-sha256$1000$ZmVkY2JhOTg3NjU0MzIxMA$PYGwI8LN8ZCyRFbB4Iv2oxHoF/2q4nBpM5uExN7PU6I";

// A customer with each field filled, so a field lost or swapped in the record shows up. The
// password is already in hashed form, which the writer stores unchanged; a clear one would make
// the golden bytes impossible to write down.
CCustomer Full()
{
    CCustomer c;
    // The values stand in the order of the customer's field index, which differs from the
    // record's: here the last name precedes the first name, in the record it follows.
    const char* values[CCustomer::FieldCount] = {"1", "K", "Subject#9", "Last", "First", kStoredPw, "Street", "Town",
                                                 "ST", "12345", "Land", "LD", "a@b.c", "555-1/555-2", "note"};
    for (int i = 0; i < CCustomer::FieldCount; ++i)
        c[i] = QString::fromLatin1(values[i]);
    return c;
}

TEST(Customer, GoldenRecordsBySchema)
{
    CCustomer c = Full();
    // The phone is stored twice, whole each time and followed by an empty string where a second
    // part could stand; the email lies between the two. The note is stored twice as well.
    const QByteArray tail = Str("555-1/555-2") + Bytes({0}) + Str("a@b.c") + Str("555-1/555-2") + Bytes({0}) + Str("note") +
                            Bytes({0, 0, 0, 0, 0}) + Bytes({0}) + Str("note");
    const QByteArray head = Str("1") + Str("K") + Str("Subject#9") + Str("First") + Str("Last") + Str(kStoredPw) + Str("Street") +
                            Str("Town") + Str("ST") + Str("12345") + Str("Land");
    struct Case {
        const char* name;
        QString countryCode;
        QByteArray bytes;
    };
    // The writer picks the schema by content: major 2 when there is a country code, placed right
    // after the country, and major 1 without that field when it is empty.
    const Case cases[] = {
        {"with country code", "LD", Bytes({0x00, 0x02}) + head + Str("LD") + tail},
        {"without country code", QString(), Bytes({0x00, 0x01}) + head + tail},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c.CountryCode = k.countryCode;
        ArchiveMemory out(4000);
        WriteArchiveCustomer(out, c);
        EXPECT_EQ(Contents(out).toHex(), k.bytes.toHex());
        out.Seek(0, 0);
        CCustomer back;
        ReadArchiveCustomer(out, back);
        EXPECT_EQ(back, c);
        // The reader must use up the record exactly, since in a list the next customer starts at
        // the following byte.
        EXPECT_EQ(out.Remaining(), 0u);
    }
    QByteArray bad = cases[0].bytes;
    bad[1] = 0x03;
    ArchiveMemory in(bad.data(), std::uint32_t(bad.size()));
    // Both failing reads go into this one customer, which must still equal a new one afterwards: a
    // reader may not leave a half-read record in its target.
    CCustomer kept;
    EXPECT_THROW(ReadArchiveCustomer(in, kept), Archive::BadSchema);
    // One byte short cuts into the closing note, so the failure comes only after nearly the whole
    // record has been read.
    ArchiveMemory shortRead(const_cast<char*>(cases[0].bytes.constData()), std::uint32_t(cases[0].bytes.size() - 1));
    EXPECT_THROW(ReadArchiveCustomer(shortRead, kept), Archive::EndOfFile);
    EXPECT_EQ(kept, CCustomer());
}

TEST(Customer, APasswordIsWrittenHashedAndAClearOneOfAnOlderFileIsHashedWhenWritten)
{
    CCustomer c = Full();
    c.Password = QStringLiteral("pw");
    ArchiveMemory out(4000);
    WriteArchiveCustomer(out, c);
    const QByteArray written = Contents(out);
    // The password is looked for in the form a stored string has, not as two bare letters, which
    // could turn up in a hash by chance.
    EXPECT_FALSE(written.contains(Str("pw"))) << "never in clear";
    out.Seek(0, 0);
    CCustomer back;
    // The optional third argument reports whether the password read was in clear. It is false for
    // the record just written and true for the older one below.
    bool clear = false;
    ReadArchiveCustomer(out, back, &clear);
    EXPECT_FALSE(clear);
    EXPECT_TRUE(IsPasswordHash(back.Password)) << back.Password.toStdString();
    EXPECT_TRUE(VerifyPassword(QStringLiteral("pw"), back.Password));
    // Written again, the hash is kept as it is.
    ArchiveMemory again(4000);
    WriteArchiveCustomer(again, back);
    // Equal bytes show that the writer recognises a hash and does not hash it again; a second
    // hashing would make the password "pw" fail against the stored value.
    EXPECT_EQ(Contents(again).toHex(), written.toHex());

    // The record of an older file with the password in clear.
    QByteArray older = Bytes({0x00, 0x01}) + Str("1") + Str("K") + Str("u") + Str("F") + Str("L") + Str("old secret")
        + QByteArray(5, '\0') + Bytes({0, 0}) + Str("a@b") + Bytes({0, 0, 0}) + Bytes({0, 0, 0, 0, 0}) + Bytes({0, 0});
    ArchiveMemory in(older.data(), std::uint32_t(older.size()));
    CCustomer legacy;
    ReadArchiveCustomer(in, legacy, &clear);
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_TRUE(clear);
    EXPECT_EQ(legacy.Email, "a@b");
    // Hashing costs a tenth of a second: the read leaves it to the record's holder.
    EXPECT_EQ(legacy.Password, QStringLiteral("old secret")) << "not hashed on the read";
    // Writing is the step that turns the clear password into a hash, so the older record is
    // upgraded as soon as it is saved.
    ArchiveMemory rewritten(4000);
    WriteArchiveCustomer(rewritten, legacy);
    EXPECT_FALSE(Contents(rewritten).contains(Str("old secret"))) << "never written in clear";
    rewritten.Seek(0, 0);
    CCustomer hashed;
    ReadArchiveCustomer(rewritten, hashed, &clear);
    EXPECT_TRUE(IsPasswordHash(hashed.Password)) << hashed.Password.toStdString();
    EXPECT_TRUE(VerifyPassword(QStringLiteral("old secret"), hashed.Password));
}

TEST(Customer, PhonePartsRebuilt)
{
    struct Case {
        const char* name;
        const char* phone;
        const char* expected;
    };
    // Trailing blanks are cut first, and what is then shorter than two characters is dropped: "5
    // " becomes "5" and then nothing. A leading blank counts as a character, so " 5" has two and
    // is kept as it is.
    const Case cases[] = {
        {"single character", "5", ""},
        {"blanks after the first", "5   ", ""},
        {"two characters", "55", "55"},
        {"blank first", " 5", " 5"},
        {"joined numbers", "1/2", "1/2"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CCustomer c;
        c.Phone = k.phone;
        ArchiveMemory out(4000);
        WriteArchiveCustomer(out, c);
        out.Seek(0, 0);
        CCustomer back;
        ReadArchiveCustomer(out, back);
        EXPECT_EQ(back.Phone, QString::fromLatin1(k.expected));
    }
    // Both stored parts: the second comes first.
    QByteArray twoParts = Bytes({0x00, 0x01}) + QByteArray(11, '\0') + Bytes({0, 0}) + Str("a@b") + Str("111") + Str("222") + Bytes({0}) +
                          Bytes({0, 0, 0, 0, 0}) + Bytes({0, 0});
    // The eleven zero bytes are the empty strings from Id to country, and major 1 has no country
    // code after them. With "111" and "222" as the parts, the phone reads "222/111".
    ArchiveMemory in(twoParts.data(), std::uint32_t(twoParts.size()));
    CCustomer back;
    ReadArchiveCustomer(in, back);
    EXPECT_EQ(back.Phone, "222/111");
    EXPECT_EQ(back.Email, "a@b");
}

TEST(Customer, ObjectTypeFromKey)
{
    struct Case {
        const char* user;
        bool allowOrder;
        std::int32_t kind;
    };
    // The kind follows from the prefix up to and including the "#": "Family#" with nothing after
    // it still gives 4. The flag matters only for "Order#", which gives 9 with it and 0 without. 0
    // means that the name belongs to no object.
    const Case cases[] = {
        {"Subject#123", false, 2}, {"Family#", false, 4},  {"Folder#F1", true, 1}, {"subject#123", false, 0},
        {"Order#7", true, 9},      {"Order#7", false, 0}, {"Someone", true, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.user);
        CCustomer c;
        c.Username = k.user;
        EXPECT_EQ(c.ObjectTypeFromKey(k.allowOrder), k.kind);
    }
}

// One rule for every check of an object's user name: as written for a customer's own name, any
// case for a name folded as the database compares it; "Order#" only where asked for.
TEST(Customer, ObjectTypeOfAnyUsername)
{
    struct Case {
        const char* user;
        OrderUsernames orders;
        Qt::CaseSensitivity cs;
        std::int32_t kind;
    };
    // The prefix has to start the name and include its "#", so " Subject#1" and "Subject" give 0
    // even when case is ignored. Ignoring case does not let orders in: "ORDER#7" stays 0 while
    // they are excluded.
    const Case cases[] = {
        {"Subject#123", OrderUsernames::Excluded, Qt::CaseSensitive, 2},
        {"subject#123", OrderUsernames::Excluded, Qt::CaseSensitive, 0},
        {"SUBJECT#123", OrderUsernames::Excluded, Qt::CaseInsensitive, 2},
        {"FAMILY#K", OrderUsernames::Excluded, Qt::CaseInsensitive, 4},
        {"FAMILY#K", OrderUsernames::Excluded, Qt::CaseSensitive, 0},
        {"folder#", OrderUsernames::Excluded, Qt::CaseInsensitive, 1},
        {"Folder#F1", OrderUsernames::Included, Qt::CaseSensitive, 1},
        {"ORDER#7", OrderUsernames::Excluded, Qt::CaseInsensitive, 0},
        {"ORDER#7", OrderUsernames::Included, Qt::CaseInsensitive, 9},
        {"Order#7", OrderUsernames::Included, Qt::CaseSensitive, 9},
        {" Subject#1", OrderUsernames::Excluded, Qt::CaseInsensitive, 0},
        {"Subject", OrderUsernames::Excluded, Qt::CaseInsensitive, 0},
        {"", OrderUsernames::Included, Qt::CaseInsensitive, 0},
    };
    for (const Case& k : cases) {
        // The trace names the case rule because "FAMILY#K" occurs under both, with 4 for any case
        // and 0 as written.
        SCOPED_TRACE(std::string(k.user) + (k.cs == Qt::CaseSensitive ? " as written" : " any case"));
        EXPECT_EQ(CCustomer::ObjectTypeOfUsername(QString::fromUtf8(k.user), k.orders, k.cs), k.kind);
        // ObjectTypeFromKey takes no case argument and matches as written, so only those rows can
        // be checked through both calls; for "SUBJECT#123" the two would rightly differ.
        if (k.cs == Qt::CaseSensitive) {
            CCustomer c;
            c.Username = QString::fromUtf8(k.user);
            EXPECT_EQ(c.ObjectTypeFromKey(k.orders == OrderUsernames::Included), k.kind);
        }
    }
}

// Neither Id nor customer key is unique in a list. A lookup gives the customer added first, and a
// delete takes out that one alone, after which both indexes must lead to the next holder of the
// same value.
TEST(CustomersList, SharedKeysAndDuplicateIds)
{
    CCustomersList list;
    CCustomer a, b, c;
    a.Id = "1";
    a.CustomerKey = "K";
    b.Id = "2";
    b.CustomerKey = "K";
    c.Id = "1";
    c.CustomerKey = "Z";
    c.Lastname = "twin";
    list.Add(a);
    list.Add(b);
    list.Add(c);
    EXPECT_TRUE(list.IsChanged());
    EXPECT_EQ(list.GetByKey("K").Id, "1");
    EXPECT_EQ(list.Get("1").Lastname, "");
    // This removes a only. Key "K" then has to lead to b, and Id "1" to c, which was hidden behind
    // a until now.
    list.Delete("1");
    EXPECT_EQ(list.GetByKey("K").Id, "2");
    // The later customer of the same Id is not lost with the first.
    EXPECT_EQ(list.Get("1").Lastname, "twin");
    // The second delete of the same Id reaches c and must clear its key "Z" too, leaving b as the
    // one customer.
    list.Delete("1");
    EXPECT_FALSE(list.Exists("1"));
    EXPECT_FALSE(list.ExistsKey("Z"));
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(ThrownHr([&] { list.Get("nope"); }), E_INVALIDARG);
    EXPECT_EQ(ThrownHr([&] { list.GetByKey("nope"); }), E_INVALIDARG);
    // A delete of an unknown Id throws and changes nothing, as the count after it shows.
    EXPECT_EQ(ThrownHr([&] { list.Delete("nope"); }), E_INVALIDARG);
    EXPECT_EQ(list.GetCount(), 1);
}

TEST(CustomersList, IteratorsAndRecord)
{
    CCustomersList list;
    // The keys are added out of order so that insertion order (b, a, c) and key order (a, b, c)
    // can be told apart.
    for (const char* key : {"b", "a", "c"}) {
        CCustomer c;
        c.Id = QString("id-") + key;
        c.CustomerKey = key;
        list.Add(c);
    }
    QStringList inserted, byKey;
    // The argument of Begin picks the order, 0 for insertion and 1 for customer key; other values
    // such as 2 are refused with an exception.
    for (auto it = list.Begin(0); it.IsValid(); it = list.Next(it))
        inserted << list.Deref(it).CustomerKey;
    for (auto it = list.Begin(1); it.IsValid(); it = list.Next(it))
        byKey << list.Deref(it).CustomerKey;
    EXPECT_EQ(inserted, QStringList({"b", "a", "c"}));
    EXPECT_EQ(byKey, QStringList({"a", "b", "c"}));
    EXPECT_EQ(ThrownHr([&] { list.Begin(2); }), E_INVALIDARG);
    auto end = list.Begin(0);
    // Three steps over three customers lead just past the last one. Such an iterator may be held,
    // but Deref throws on it, so loops test IsValid first.
    end = list.Next(list.Next(list.Next(end)));
    EXPECT_EQ(ThrownHr([&] { list.Deref(end); }), E_HANDLE);

    ArchiveMemory out(4000);
    WriteArchiveCustomersList(out, list);
    ArchiveMemory one(4000);
    WriteArchiveCustomer(one, list.Get("id-b"));
    // The list's record opens with six bytes, two of version and four of count, low byte first.
    // The customers follow in insertion order, so "id-b" comes first although "a" sorts before it.
    EXPECT_EQ(Contents(out).left(6 + int(one.Length())), Bytes({0x00, 0x01, 3, 0, 0, 0}) + Contents(one));
    out.Seek(0, 0);
    CCustomersList back;
    ReadArchiveCustomersList(out, back);
    // A list that has only been read also reports itself changed, so the flag alone does not tell
    // an edit from a load.
    EXPECT_TRUE(back.IsChanged());
    ASSERT_EQ(back.GetCount(), 3);
    EXPECT_EQ(back.GetByKey("c").Id, "id-c");

    QByteArray newer = Contents(out);
    newer[1] = 0x02;
    ArchiveMemory in(newer.data(), std::uint32_t(newer.size()));
    // The target already holds three customers from the read above, and they must survive: the
    // version has to be checked before the old content is given up.
    EXPECT_THROW(ReadArchiveCustomersList(in, back), Archive::BadSchema);
    EXPECT_EQ(back.GetCount(), 3);
}

} // namespace
