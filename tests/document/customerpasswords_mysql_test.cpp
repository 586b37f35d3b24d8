// Customer passwords at rest, in a job file and in a database job: stored only as salted hashes,
// never given back in clear, and an older clear one hashed on the next write.
#include "tests/support/bothbackendstest.h"
#include "tests/document/jobfiletestutil.h"

#include "document/createdocument.h"
#include "document/sql/documentsql.h"
#include "document/thedocument.h"
#include "model/customers.h"
#include "platform/system/passwordhash.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <iterator>
#include <thread>

namespace {

// An ASCII text: an archive keeps it as bytes, and a wide copy is looked for too.
const QString kClear = QStringLiteral("Clear-Pass-7");

QByteArray Wide(const QString& text)
{
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

class CustomerPasswords : public testenv::BothBackEndsTest {
protected:
    void SetUp() override
    {
        BothBackEndsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_path = JobPath(BackEndJobFile, QStringLiteral("Customers"));
        NewJob(QStringLiteral("Customers"));
        if (auto* database = dynamic_cast<CTheDocumentSQL*>(m_document->Impl()))
            m_job = QByteArray::number(database->GetOpenJobID());
    }
    static CCustomer Customer(const QString& password)
    {
        CCustomer c;
        c.CustomerKey = QStringLiteral("K-1");
        c.Username = QStringLiteral("Order#1");
        c.Lastname = QStringLiteral("Lee");
        c.Password = password;
        return c;
    }
    // What the store holds of the customers' passwords: the job file's customers stream as
    // olefile reads it after a save, or the Password column of every row.
    QByteArray Stored()
    {
        if (!Database()) {
            EXPECT_TRUE(m_document->SaveDocument());
            return jobfiletest::OleStream(m_path, QStringLiteral("@Customers2/@List"));
        }
        QByteArray all;
        auto rows = m_db->Query("SELECT Password FROM Customers WHERE Password IS NOT NULL");
        while (rows->Next()) {
            sql::Value v;
            rows->GetValue(0, &v);
            all += v.ToQString().toUtf8() + '\n';
        }
        return all;
    }
    // The one stored hash: the job file's is the text the record holds (found in the stream),
    // the database's the column.
    QString StoredHash(const CObjectID& id)
    {
        const QByteArray stored = Stored();
        EXPECT_FALSE(stored.contains(kClear.toUtf8())) << "in clear: " << stored.toStdString();
        EXPECT_FALSE(stored.contains(Wide(kClear))) << "in clear, wide";
        if (Database())
            return QString::fromUtf8(stored).trimmed();
        const QString held = m_document->GetCustomer(id).Password;
        EXPECT_TRUE(stored.contains(held.toLatin1())) << held.toStdString();
        return held;
    }

    // The job file's customers list as an older program wrote it (the topic's schema, the
    // list's, the customers, each password in clear), in place of the saved one.
    void WriteOlderList(int customers) { WriteOlderList(QStringList(QVector<QString>(customers, kClear).toList())); }
    // The same with the passwords given, customer C-1 the first.
    void WriteOlderList(const QStringList& passwords)
    {
        const int customers = passwords.size();
        auto str = [](const QString& text) { return QByteArray(1, char(text.size())) + text.toLatin1(); };
        QByteArray older = QByteArray::fromHex("0001" "0001") + QByteArray(1, char(customers)) + QByteArray(3, '\0');
        for (int i = 1; i <= customers; ++i)
            older += QByteArray::fromHex("0001") + str(QStringLiteral("C-%1").arg(i)) + str(QStringLiteral("K-%1").arg(i))
                + str(QStringLiteral("Order#%1").arg(i)) + str(QString()) + str(QStringLiteral("Lee")) + str(passwords[i - 1])
                + QByteArray(5, '\0') + QByteArray(2, '\0') + str(QStringLiteral("a@b")) + QByteArray(3, '\0')
                + QByteArray(5, '\0') + QByteArray(2, '\0');
        ASSERT_TRUE(jobfiletest::ReplaceStream(m_path, QStringLiteral("@Customers2/@List"), older));
    }
    // Rows as an older build left them: clear passwords, each customer with an order.
    void InsertOlderRows(int customers)
    {
        for (int i = 1; i <= customers; ++i)
            m_db->Query("INSERT INTO Customers (CustomerKey,JobID,Username,Lastname,Password) VALUES ('K-"
                        + QByteArray::number(i) + "'," + m_job + ",'Order#" + QByteArray::number(i) + "','Lee','"
                        + kClear.toUtf8() + "')");
        for (int i = 1; i <= customers; ++i)
            m_db->Query("INSERT INTO Orders (JobID,OrderKey,CustomerID) SELECT " + m_job + ",'O-" + QByteArray::number(i)
                        + "',CustomerID FROM Customers WHERE CustomerKey='K-" + QByteArray::number(i) + "'");
    }
    static bool HoldsClear(const QByteArray& bytes) { return bytes.contains(kClear.toUtf8()) || bytes.contains(Wide(kClear)); }
    QByteArray FileBytes() const
    {
        QFile file(m_path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString m_path;
    QByteArray m_job;
};

TEST_P(CustomerPasswords, AreStoredAsSaltedHashesAndNeverGivenBackInClear)
{
    const CObjectID id = m_document->AddCustomer(Customer(kClear));
    ASSERT_FALSE(id.IsEmpty());
    const QString hash = StoredHash(id);
    EXPECT_TRUE(IsPasswordHash(hash)) << hash.toStdString();
    EXPECT_TRUE(VerifyPassword(kClear, hash));
    EXPECT_NE(m_document->GetCustomer(id).Password, kClear);

    // A change of another field through the record as read keeps the same hash, not a hash of it.
    CCustomer changed = m_document->GetCustomer(id);
    changed.City = QStringLiteral("Bern");
    m_document->UpdateCustomer(id, changed);
    EXPECT_EQ(StoredHash(id), hash);
    EXPECT_EQ(m_document->GetCustomer(id).City, QStringLiteral("Bern"));

    // A new password given in clear replaces it, hashed.
    changed.Password = QStringLiteral("Other-Pass-8");
    m_document->UpdateCustomer(id, changed);
    const QString replaced = StoredHash(id);
    EXPECT_TRUE(VerifyPassword(QStringLiteral("Other-Pass-8"), replaced));
    EXPECT_FALSE(VerifyPassword(kClear, replaced));
}

// An older job file or row keeps its passwords in clear, each costing a tenth of a second to hash:
// opening the job (read-only or not) and listing its customers hash none of them; the next write
// hashes each once, and a later write none again.
TEST_P(CustomerPasswords, AnOlderClearPasswordIsHashedOnlyWhenWritten)
{
    constexpr int kCustomers = 3;
    const auto listAll = [&] {
        int listed = 0;
        for (const CObjectID& customer : m_document->GetCustomers()) {
            EXPECT_EQ(m_document->GetCustomer(customer).Lastname, QStringLiteral("Lee"));
            ++listed;
        }
        return listed;
    };
    CObjectID id;
    std::uint64_t before = 0;
    if (!Database()) {
        m_document->AddCustomer(Customer(QString()));
        m_document->CreateFolder(CObjectID(), QStringLiteral("Room"), CDetailsValues(), QString());
        ASSERT_TRUE(m_document->SaveDocument());
        ASSERT_TRUE(m_document->CloseDocument());
        ASSERT_NO_FATAL_FAILURE(WriteOlderList(kCustomers));
        id = CObjectID(QStringLiteral("C-1"));

        before = PasswordHashesMade();
        {
            DocumentPtr reader = MakeDocument(BackEndJobFile);
            ASSERT_TRUE(reader->OpenDocument(m_path, OpenReadOnly));
            EXPECT_EQ(reader->GetCustomers().size(), kCustomers);
            for (const CObjectID& customer : reader->GetCustomers())
                EXPECT_EQ(reader->GetCustomer(customer).Email, QStringLiteral("a@b"));
            reader->CloseDocument();
        }
        EXPECT_EQ(PasswordHashesMade(), before) << "a read-only open and its list hash nothing";
        m_document = MakeDocument(BackEndJobFile);
        ASSERT_TRUE(m_document->OpenDocument(m_path, 0));
        EXPECT_EQ(listAll(), kCustomers);
        EXPECT_EQ(PasswordHashesMade(), before) << "an open and its list hash nothing";
        // The next save that writes anything writes the list too: here only the folders changed.
        ASSERT_FALSE(m_document->GetFolders().isEmpty());
        m_document->SetFolderKey(m_document->GetFolders().first(), QStringLiteral("F-2"));
    } else {
        for (int i = 1; i <= kCustomers; ++i)
            m_db->Query("INSERT INTO Customers (CustomerKey,JobID,Username,Lastname,Password) VALUES ('K-"
                        + QByteArray::number(i) + "'," + m_job + ",'Order#" + QByteArray::number(i) + "','Lee','"
                        + kClear.toUtf8() + "')");
        // Only customers with orders are listed.
        for (int i = 1; i <= kCustomers; ++i)
            m_db->Query("INSERT INTO Orders (JobID,OrderKey,CustomerID) SELECT " + m_job + ",'O-" + QByteArray::number(i)
                        + "',CustomerID FROM Customers WHERE CustomerKey='K-" + QByteArray::number(i) + "'");
        id = m_document->FindCustomerByKey(QStringLiteral("K-1"));
        ASSERT_FALSE(id.IsEmpty());
        before = PasswordHashesMade();
        EXPECT_EQ(listAll(), kCustomers);
        EXPECT_EQ(PasswordHashesMade(), before) << "listing hashes nothing";
        EXPECT_TRUE(m_document->GetCustomer(id).Password.isEmpty()) << "never read into the record";
        // Here a row is written when its customer is: each one is.
        for (const CObjectID& customer : m_document->GetCustomers()) {
            CCustomer changed = m_document->GetCustomer(customer);
            changed.City = QStringLiteral("Bern");
            m_document->UpdateCustomer(customer, changed);
        }
    }
    const QByteArray stored = Stored();
    EXPECT_EQ(PasswordHashesMade(), before + kCustomers) << "each hashed once, when written";
    EXPECT_FALSE(stored.contains(kClear.toUtf8())) << "in clear: " << stored.toStdString();
    EXPECT_FALSE(stored.contains(Wide(kClear))) << "in clear, wide";
    const QRegularExpression hashForm(QStringLiteral("\\$pbkdf2-sha256\\$[0-9]+\\$[A-Za-z0-9+/]+\\$[A-Za-z0-9+/]+"));
    int hashes = 0;
    for (auto match = hashForm.globalMatch(QString::fromLatin1(stored.constData(), stored.size())); match.hasNext(); ++hashes)
        EXPECT_TRUE(VerifyPassword(kClear, match.next().captured()));
    EXPECT_EQ(hashes, kCustomers);
    if (!Database()) {
        // A later save writes the hashes it holds, not new ones.
        m_document->SetFolderKey(m_document->GetFolders().first(), QStringLiteral("F-3"));
        EXPECT_EQ(Stored(), stored);
    }
    EXPECT_EQ(PasswordHashesMade(), before + kCustomers) << "a hash is written again as it is";
}

// The job file an older build wrote: its converting save leaves no byte of a clear password in
// the file (not in a freed sector either), nor does a later save; each password is hashed once and
// the hash kept, so the later save, which writes the list again, hashes nothing. The database
// job's rows are converted when a login that may write opens the job, in one transaction; a
// read-only open leaves them.
TEST_P(CustomerPasswords, AnOlderJobsClearPasswordsAreConvertedOnceAndLeaveNoTrace)
{
    constexpr int kCustomers = 4;
    if (!Database()) {
        m_document->AddCustomer(Customer(QString()));
        m_document->CreateFolder(CObjectID(), QStringLiteral("Room"), CDetailsValues(), QString());
        ASSERT_TRUE(m_document->SaveDocument());
        ASSERT_TRUE(m_document->CloseDocument());
        WriteOlderList(kCustomers);
        ASSERT_TRUE(HoldsClear(FileBytes())) << "the older file holds them in clear";
        m_document = MakeDocument(BackEndJobFile);
        ASSERT_TRUE(m_document->OpenDocument(m_path, 0));
        const std::uint64_t before = PasswordHashesMade();
        m_document->SetFolderKey(m_document->GetFolders().first(), QStringLiteral("F-2"));
        ASSERT_TRUE(m_document->SaveDocument());
        EXPECT_EQ(PasswordHashesMade(), before + kCustomers) << "each hashed once by the converting save";
        EXPECT_FALSE(HoldsClear(FileBytes())) << "a clear password is left in the file after the converting save";
        // A later save that writes the list again keeps the hashes it made.
        const CObjectID first(QStringLiteral("C-1"));
        CCustomer changed = m_document->GetCustomer(first);
        const QString hash = changed.Password;
        EXPECT_TRUE(VerifyPassword(kClear, hash));
        changed.City = QStringLiteral("Bern");
        m_document->UpdateCustomer(first, changed);
        ASSERT_TRUE(m_document->SaveDocument());
        EXPECT_EQ(PasswordHashesMade(), before + kCustomers) << "a later save hashes nothing";
        EXPECT_FALSE(HoldsClear(FileBytes())) << "a clear password is in the file after a further save";
        EXPECT_EQ(m_document->GetCustomer(first).Password, hash);
        EXPECT_EQ(m_document->GetCustomer(first).City, QStringLiteral("Bern"));
        // What was converted is what opens.
        ASSERT_TRUE(m_document->CloseDocument());
        m_document = MakeDocument(BackEndJobFile);
        ASSERT_TRUE(m_document->OpenDocument(m_path, 0));
        EXPECT_EQ(m_document->GetCustomers().size(), kCustomers);
        for (const CObjectID& customer : m_document->GetCustomers()) {
            EXPECT_TRUE(VerifyPassword(kClear, m_document->GetCustomer(customer).Password));
            EXPECT_EQ(m_document->GetCustomer(customer).Email, QStringLiteral("a@b"));
        }
        EXPECT_EQ(m_document->GetCustomer(first).City, QStringLiteral("Bern"));
        ASSERT_TRUE(m_document->SaveDocument());
        EXPECT_EQ(PasswordHashesMade(), before + kCustomers);
        return;
    }
    InsertOlderRows(kCustomers);
    const QByteArray clearRows = "SELECT COUNT(*) FROM Customers WHERE JobID=" + m_job + " AND Password='" + kClear.toUtf8() + "'";
    ASSERT_EQ(Count(clearRows), kCustomers);
    const QString path = m_document->GetPathName();
    ASSERT_TRUE(m_document->CloseDocument());
    std::uint64_t before = PasswordHashesMade();
    {
        DocumentPtr reader = MakeDocument(BackEndDatabase);
        ASSERT_TRUE(reader->OpenDocument(path, OpenReadOnly));
        reader->CloseDocument();
    }
    EXPECT_EQ(PasswordHashesMade(), before) << "a read-only open converts nothing";
    EXPECT_EQ(Count(clearRows), kCustomers);
    ASSERT_TRUE(m_document->OpenDocument(path, OpenToWork));
    EXPECT_EQ(PasswordHashesMade(), before + kCustomers) << "the open that may write hashes each once";
    EXPECT_EQ(Count(clearRows), 0);
    auto rows = m_db->Query("SELECT Password FROM Customers WHERE JobID=" + m_job);
    int hashes = 0;
    while (rows->Next()) {
        sql::Value v;
        rows->GetValue(0, &v);
        EXPECT_TRUE(VerifyPassword(kClear, v.ToQString())) << v.ToQString().toStdString();
        ++hashes;
    }
    EXPECT_EQ(hashes, kCustomers);
    // Converted once: the next open finds nothing to hash.
    before = PasswordHashesMade();
    ASSERT_TRUE(m_document->CloseDocument());
    ASSERT_TRUE(m_document->OpenDocument(path, OpenToWork));
    EXPECT_EQ(PasswordHashesMade(), before);
}

// A conversion that fails part way (here: a password the column refuses as it is hashed, being
// made too long for it) changes no row: it is one transaction.
TEST_P(CustomerPasswords, AFailedConversionOfAnOlderJobChangesNoRow)
{
    if (!Database())
        GTEST_SKIP() << "a job file converts at its save, which is all or nothing by itself";
    InsertOlderRows(3);
    const QString path = m_document->GetPathName();
    ASSERT_TRUE(m_document->CloseDocument());
    // The last row's hash is refused: a trigger stands in for a failure in mid-conversion.
    m_db->Query("CREATE TRIGGER RefuseLastHash BEFORE UPDATE ON Customers FOR EACH ROW "
                "BEGIN IF NEW.CustomerKey='K-3' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='refused'; END IF; END");
    bool failed = false;
    try {
        failed = !m_document->OpenDocument(path, OpenToWork);
    } catch (const std::exception&) {
        failed = true;
    }
    m_db->Query("DROP TRIGGER RefuseLastHash");
    EXPECT_TRUE(failed);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Customers WHERE JobID=" + m_job + " AND Password='" + kClear.toUtf8() + "'"), 3)
        << "a conversion that failed part way changed rows";
}

// Another workstation that gives a customer a new password while the open converts the job's clear
// ones keeps it: the conversion reads the rows it hashes under their locks, so it waits for that
// write and then leaves the row, no longer clear, as it was written (hashing the clear password it
// read before the write would have put the old password back).
TEST_P(CustomerPasswords, AConversionDoesNotWriteOverAPasswordGivenMeanwhile)
{
    if (!Database())
        GTEST_SKIP() << "a job file is one workstation's";
    InsertOlderRows(2);
    const QString path = m_document->GetPathName();
    ASSERT_TRUE(m_document->CloseDocument());
    const QString newer = HashPassword(QStringLiteral("Newer-Pass-8"));
    ASSERT_FALSE(newer.isEmpty());
    // The other workstation's write, not committed until the open waits on its row.
    m_db->Query("START TRANSACTION");
    m_db->Query("UPDATE Customers SET Password='" + newer.toUtf8() + "' WHERE JobID=" + m_job + " AND CustomerKey='K-1'");
    std::atomic<bool> waited{false};
    std::thread other([&] {
        // The open's statement on the customers' passwords, seen twice 50 ms apart: held by the lock.
        int seen = 0;
        for (int i = 0; i < 600 && !waited; ++i) {
            const qint64 statements =
                m_db->Query("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID<>CONNECTION_ID() AND "
                            "INFO LIKE '%Customers%' AND (INFO LIKE '%FOR UPDATE%' OR INFO LIKE 'UPDATE Customers SET Password%')")
                    ->GetSingleValue()
                    .ToInt64();
            seen = statements > 0 ? seen + 1 : 0;
            waited = seen >= 2;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        m_db->Query("COMMIT");
    });
    bool opened = false;
    try {
        opened = m_document->OpenDocument(path, OpenToWork);
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
    }
    other.join();
    ASSERT_TRUE(opened);
    EXPECT_TRUE(waited) << "the open never waited on the other workstation's row";
    EXPECT_TRUE(VerifyPassword(QStringLiteral("Newer-Pass-8"),
                               Text("SELECT Password FROM Customers WHERE JobID=" + m_job + " AND CustomerKey='K-1'")))
        << "the conversion wrote the old password over the new one";
    EXPECT_TRUE(VerifyPassword(kClear, Text("SELECT Password FROM Customers WHERE JobID=" + m_job + " AND CustomerKey='K-2'")));
}

// The open converts every password that is not a hash, as a save of the customer would: also one
// of spaces only, and one that begins like a hash in other letters or with other accents, or begins
// so and is none (the server's own comparison, without case and with trailing spaces ignored, took
// those for empty or hashed and left them in clear), or has a hash's whole outward shape and is
// none (the server's pattern took any count, salt and digest). A job file's save the same way.
TEST_P(CustomerPasswords, AnOlderJobsClearPasswordsOfAnyFormAreConverted)
{
    const QString clear[] = {
        QStringLiteral("   "),
        QStringLiteral("$PBKDF2-SHA256$Secret-1"),
        QStringLiteral("$pbkdf2-sha256$not-a-hash"),
        QStringLiteral("$pbkdf2-sh\u00e4256$Secret-2"),
        QStringLiteral("Plain secret "),
        // The outward shape of a hash, and none: a salt and a digest too short, a count out of
        // range or not as written, a salt or digest padded or with its unused bits set.
        QStringLiteral("$pbkdf2-sha256$1$AAAA$BBBB"),
        QStringLiteral("$pbkdf2-sha256$0$MDEyMzQ1Njc4OWFiY2RlZg$Kfxd4gVEVJAUWyEM9/KuB1B0aQFq+qVyrFi44QnyZ4k"),
        QStringLiteral("$pbkdf2-sha256$10000001$MDEyMzQ1Njc4OWFiY2RlZg$Kfxd4gVEVJAUWyEM9/KuB1B0aQFq+qVyrFi44QnyZ4k"),
        QStringLiteral("$pbkdf2-sha256$01000$MDEyMzQ1Njc4OWFiY2RlZg$Kfxd4gVEVJAUWyEM9/KuB1B0aQFq+qVyrFi44QnyZ4k"),
        QStringLiteral("$pbkdf2-sha256$1000$MDEyMzQ1Njc4OWFiY2RlZh$Kfxd4gVEVJAUWyEM9/KuB1B0aQFq+qVyrFi44QnyZ4k"),
        QStringLiteral("$pbkdf2-sha256$1000$MDEyMzQ1Njc4OWFiY2RlZg$Kfxd4gVEVJAUWyEM9/KuB1B0aQFq+qVyrFi44QnyZ4l"),
        QStringLiteral("$pbkdf2-sha256$1000$MDEyMzQ1Njc4OWFiY2RlZg$Kfxd4gVEVJAUWyEM9/KuB1B0aQFq+qVyrFi44QnyZ4"),
    };
    // Real hashes, of other counts too, are kept as they are.
    const QString hashes[] = {
        HashPassword(QStringLiteral("Kept-1")),
        QStringLiteral("$pbkdf2-sha256$1000$MDEyMzQ1Njc4OWFiY2RlZg$Kfxd4gVEVJAUWyEM9/KuB1B0aQFq+qVyrFi44QnyZ4k"),
    };
    if (!Database()) {
        // The older file's list with these passwords, converted by the next save.
        QStringList passwords(std::begin(clear), std::end(clear));
        passwords += QStringList(std::begin(hashes), std::end(hashes));
        m_document->AddCustomer(Customer(QString()));
        m_document->CreateFolder(CObjectID(), QStringLiteral("Room"), CDetailsValues(), QString());
        ASSERT_TRUE(m_document->SaveDocument());
        ASSERT_TRUE(m_document->CloseDocument());
        ASSERT_NO_FATAL_FAILURE(WriteOlderList(passwords));
        m_document = MakeDocument(BackEndJobFile);
        ASSERT_TRUE(m_document->OpenDocument(m_path, 0));
        const std::uint64_t saving = PasswordHashesMade();
        m_document->SetFolderKey(m_document->GetFolders().first(), QStringLiteral("F-2"));
        ASSERT_TRUE(m_document->SaveDocument());
        EXPECT_EQ(PasswordHashesMade() - saving, std::size(clear)) << "each clear text hashed once, no hash again";
        ASSERT_TRUE(m_document->CloseDocument());
        m_document = MakeDocument(BackEndJobFile);
        ASSERT_TRUE(m_document->OpenDocument(m_path, 0));
        for (int i = 0; i < passwords.size(); ++i) {
            SCOPED_TRACE(passwords[i].toStdString());
            const QString now = m_document->GetCustomer(CObjectID(QStringLiteral("C-%1").arg(i + 1))).Password;
            if (i < int(std::size(clear))) {
                EXPECT_TRUE(IsPasswordHash(now)) << "left as it was: " << now.toStdString();
                EXPECT_TRUE(VerifyPassword(passwords[i], now));
            } else {
                EXPECT_EQ(now, passwords[i]) << "a hash is not hashed again";
            }
        }
        return;
    }
    int n = 0;
    const auto insert = [&](const QString& password) {
        ++n;
        m_db->Query("INSERT INTO Customers (CustomerKey,JobID,Username,Lastname,Password) VALUES ('K-" + QByteArray::number(n)
                    + "'," + m_job + ",'Order#" + QByteArray::number(n) + "','Lee','" + password.toUtf8() + "')");
    };
    for (const QString& password : clear)
        insert(password);
    for (const QString& hash : hashes) {
        ASSERT_TRUE(IsPasswordHash(hash)) << hash.toStdString();
        insert(hash);
    }
    const QString path = m_document->GetPathName();
    ASSERT_TRUE(m_document->CloseDocument());
    const std::uint64_t opening = PasswordHashesMade();
    ASSERT_TRUE(m_document->OpenDocument(path, OpenToWork));
    EXPECT_EQ(PasswordHashesMade() - opening, std::size(clear)) << "each clear text hashed once, no hash again";
    n = 0;
    const auto stored = [&] {
        ++n;
        return Text("SELECT Password FROM Customers WHERE JobID=" + m_job + " AND CustomerKey='K-" + QByteArray::number(n) + "'");
    };
    for (const QString& password : clear) {
        SCOPED_TRACE(password.toStdString());
        const QString now = stored();
        EXPECT_TRUE(IsPasswordHash(now)) << "left as it was: " << now.toStdString();
        EXPECT_TRUE(VerifyPassword(password, now));
    }
    for (const QString& hash : hashes)
        EXPECT_EQ(stored(), hash) << "a hash is not hashed again";
    // A hash is left as it is, and the next open hashes nothing.
    const std::uint64_t before = PasswordHashesMade();
    ASSERT_TRUE(m_document->CloseDocument());
    ASSERT_TRUE(m_document->OpenDocument(path, OpenToWork));
    EXPECT_EQ(PasswordHashesMade(), before);
}

INSTANTIATE_TEST_SUITE_P(BothStores, CustomerPasswords, testenv::BothBackEndsTest::BackEnds(testenv::BothBackEndsTest::Printed::Words),
                         testenv::BothBackEndsTest::Name);

} // namespace
