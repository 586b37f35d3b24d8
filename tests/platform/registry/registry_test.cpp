// The registry store: exact value types across processes, names without case, enumeration,
// deletion, handles of deleted keys, and two processes writing at once.
#include "platform/registry/registry.h"

#include "tests/support/testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <thread>

namespace {

constexpr LONG kErrorKeyDeleted = 1018;
constexpr int kWritesPerChild = 200;

// Tests that run in a child process find their role and the parent's registry file here.
constexpr char kRoleVariable[] = "ORVANTA_REGISTRY_CHILD_ROLE";
constexpr char kFileVariable[] = "ORVANTA_REGISTRY_CHILD_FILE";
constexpr char kGoVariable[] = "ORVANTA_REGISTRY_CHILD_GO";

QByteArray Le(ULONGLONG v, int bytes)
{
    QByteArray out(bytes, '\0');
    for (int i = 0; i < bytes; ++i)
        out[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
}

QByteArray MultiBytes(const QStringList& list)
{
    QByteArray out;
    for (const QString& s : list)
        out += RegStringBytes(s);
    return out + QByteArray(2, '\0');
}

struct TypedValue {
    const char* name;
    DWORD type;
    QByteArray data;
};

// One of each kind, including bytes that only their type tells apart.
std::vector<TypedValue> TypedValues()
{
    return {
        {"", REG_SZ, RegStringBytes(QStringLiteral("the default value"))},
        {"Text", REG_SZ, RegStringBytes(QString::fromUtf8("Grüße ✓ 𝄞"))},
        {"Empty text", REG_SZ, RegStringBytes(QString())},
        {"Expandable", REG_EXPAND_SZ, RegStringBytes(QStringLiteral("%HOME%\\Jobs"))},
        {"Multi", REG_MULTI_SZ, MultiBytes({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("drei")})},
        {"Dword", REG_DWORD, Le(0xDEADBEEF, 4)},
        {"Dword-sized binary", REG_BINARY, Le(0xDEADBEEF, 4)},
        {"Qword", REG_QWORD, Le(0x0123456789ABCDEFull, 8)},
        {"Binary", REG_BINARY, QByteArray("\x00\xFF\x00\x7F\x80 bytes", 11)},
        {"Empty binary", REG_BINARY, QByteArray()},
        {"None", REG_NONE, QByteArray("\x01\x02", 2)},
        {"Unknown type", 0x12345, QByteArray("kept", 4)},
    };
}

const QString kTypesKey = QStringLiteral("Software\\Orvanta Tests\\Types");
const QString kConcurrentKey = QStringLiteral("Software\\Orvanta Tests\\Concurrent");

// Runs this test binary on one disabled test, against this process's registry file.
struct ChildResult {
    int exitCode;
    QString output;
    // Ran its one test and passed it (a filter that matches nothing also exits with 0).
    bool passed() const { return exitCode == 0 && output.contains(QLatin1String("[  PASSED  ] 1 test.")); }
};

QProcess* StartChild(const QString& role, const QString& registryFile, const QString& goFile = QString())
{
    auto* child = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kRoleVariable), role);
    env.insert(QString::fromLatin1(kFileVariable), registryFile);
    env.insert(QString::fromLatin1(kGoVariable), goFile);
    child->setProcessEnvironment(env);
    child->setProcessChannelMode(QProcess::MergedChannels);
    child->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=RegChild.DISABLED_Run")});
    return child;
}

ChildResult FinishChild(QProcess* child)
{
    child->waitForFinished(120000);
    ChildResult result{child->exitStatus() == QProcess::NormalExit ? child->exitCode() : -1,
                       QString::fromLocal8Bit(child->readAll())};
    delete child;
    return result;
}

ChildResult RunChild(const QString& role, const QString& registryFile)
{
    return FinishChild(StartChild(role, registryFile));
}

// --- roles played in a child process ---

void ChildReadsTypes()
{
    RegistryKey key(HKEY_CURRENT_USER, kTypesKey);
    ASSERT_TRUE(key.isValid());
    for (const TypedValue& v : TypedValues()) {
        SCOPED_TRACE(v.name);
        DWORD type = REG_NONE;
        QByteArray data("stale");
        ASSERT_EQ(RegQueryValueEx(key.handle(), QString::fromUtf8(v.name), &type, &data), ERROR_SUCCESS);
        EXPECT_EQ(type, v.type);
        EXPECT_EQ(data.toHex(), v.data.toHex());
    }
    // The typed readers dispatch on the stored type.
    EXPECT_EQ(key.readDword(QStringLiteral("Dword")), 0xDEADBEEFu);
    EXPECT_EQ(key.readDword(QStringLiteral("Dword-sized binary"), 7), 7u);
    EXPECT_EQ(key.readString(QStringLiteral("Text")), QString::fromUtf8("Grüße ✓ 𝄞"));
    EXPECT_EQ(key.readString(QStringLiteral("Binary"), QStringLiteral("fallback")), QStringLiteral("fallback"));
    EXPECT_EQ(key.readMultiString(QStringLiteral("Multi")),
              (QStringList{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("drei")}));
    EXPECT_EQ(key.readString(QStringLiteral("Qword")), QStringLiteral("81985529216486895"));
}

void WaitForFile(const QString& path)
{
    for (int i = 0; i < 3000 && !QFile::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void ChildWrites(const QString& tag, const QString& goFile)
{
    WaitForFile(goFile);
    for (int i = 0; i < kWritesPerChild; ++i) {
        // Both writers create the same keys and overwrite one shared value all the while.
        RegistryKey key(HKEY_CURRENT_USER, kConcurrentKey + QStringLiteral("\\Slot%1").arg(i % 10), RegistryKey::Mode::Create);
        ASSERT_TRUE(key.isValid()) << i;
        ASSERT_EQ(key.writeDword(QStringLiteral("%1-%2").arg(tag).arg(i), static_cast<DWORD>(i)), ERROR_SUCCESS) << i;
        ASSERT_EQ(key.writeString(QStringLiteral("Last writer"), QStringLiteral("%1 wrote %2").arg(tag).arg(i)), ERROR_SUCCESS);
    }
}

void ChildCannotOpen()
{
    // Every call reports an error; nothing crashes.
    HKEY key = nullptr;
    EXPECT_NE(RegCreateKeyEx(HKEY_CURRENT_USER, QStringLiteral("Software"), &key), ERROR_SUCCESS);
    EXPECT_EQ(key, nullptr);
    EXPECT_NE(RegSetValueEx(HKEY_CURRENT_USER, QStringLiteral("x"), REG_DWORD, Le(1, 4)), ERROR_SUCCESS);
    EXPECT_NE(RegQueryValueEx(HKEY_CURRENT_USER, QStringLiteral("x"), nullptr, nullptr), ERROR_SUCCESS);
    RegistryKey wrapped(HKEY_CURRENT_USER, QStringLiteral("Software"), RegistryKey::Mode::Create);
    EXPECT_FALSE(wrapped.isValid());
    EXPECT_EQ(wrapped.readString(QStringLiteral("x"), QStringLiteral("fallback")), QStringLiteral("fallback"));
}

TEST(RegChild, DISABLED_Run)
{
    const QString role = qEnvironmentVariable(kRoleVariable);
    if (role.isEmpty())
        GTEST_SKIP() << "runs only as a child of another test";
    // Before the first registry call of this process, so the connection opens the parent's file.
    qputenv("ORVANTA_REGISTRY", qgetenv(kFileVariable));
    if (role == QLatin1String("read-types"))
        ChildReadsTypes();
    else if (role.startsWith(QLatin1String("write:")))
        ChildWrites(role.mid(6), qEnvironmentVariable(kGoVariable));
    else if (role == QLatin1String("cannot-open"))
        ChildCannotOpen();
    else
        FAIL() << "unknown role " << role.toStdString();
}

// --- tests ---

TEST(RegTypes, KeptExactlyAcrossReopen)
{
    RegistryKey key(HKEY_CURRENT_USER, kTypesKey, RegistryKey::Mode::Create);
    ASSERT_TRUE(key.isValid());
    for (const TypedValue& v : TypedValues())
        ASSERT_EQ(RegSetValueEx(key.handle(), QString::fromUtf8(v.name), v.type, v.data), ERROR_SUCCESS) << v.name;

    // A fresh process opens the file anew and must read every value back as written.
    ChildResult child = RunChild(QStringLiteral("read-types"), RegistryFilePath());
    EXPECT_TRUE(child.passed()) << child.output.toStdString();
}

TEST(RegTypes, TypedWritersStoreTheWindowsBytes)
{
    RegistryKey key(HKEY_CURRENT_USER, QStringLiteral("Software\\Orvanta Tests\\Writers"), RegistryKey::Mode::Create);
    ASSERT_EQ(key.writeString(QStringLiteral("s"), QStringLiteral("ab")), ERROR_SUCCESS);
    ASSERT_EQ(key.writeString(QStringLiteral("e"), QStringLiteral("%X%"), REG_EXPAND_SZ), ERROR_SUCCESS);
    ASSERT_EQ(key.writeDword(QStringLiteral("d"), 0x01020304), ERROR_SUCCESS);
    ASSERT_EQ(key.writeQword(QStringLiteral("q"), 0x0102030405060708ull), ERROR_SUCCESS);
    ASSERT_EQ(key.writeMultiString(QStringLiteral("m"), {QStringLiteral("a"), QStringLiteral("b")}), ERROR_SUCCESS);
    ASSERT_EQ(key.writeBinary(QStringLiteral("b"), QByteArray("\0\1", 2)), ERROR_SUCCESS);
    struct Expected {
        const char* name;
        DWORD type;
        const char* hex;
    } expected[] = {
        {"s", REG_SZ, "610062000000"},
        {"e", REG_EXPAND_SZ, "2500580025000000"},
        {"d", REG_DWORD, "04030201"},
        {"q", REG_QWORD, "0807060504030201"},
        {"m", REG_MULTI_SZ, "6100000062000000" "0000"},
        {"b", REG_BINARY, "0001"},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        DWORD type = REG_NONE;
        QByteArray data;
        ASSERT_EQ(RegQueryValueEx(key.handle(), QString::fromLatin1(e.name), &type, &data), ERROR_SUCCESS);
        EXPECT_EQ(type, e.type);
        EXPECT_EQ(data.toHex(), QByteArray(e.hex));
    }
    // Members that would end the list early when read back are refused.
    EXPECT_EQ(key.writeMultiString(QStringLiteral("m"), {QStringLiteral("a"), QString(), QStringLiteral("b")}),
              static_cast<LONG>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(key.writeString(QStringLiteral("s"), QStringLiteral("x"), REG_DWORD), static_cast<LONG>(ERROR_INVALID_PARAMETER));
}

TEST(RegNames, CompareWithoutCaseForAllLetters)
{
    struct Pair {
        const char* stored;
        const char* asked;
        bool same;
    } pairs[] = {
        {"Software", "SOFTWARE", true},
        {"ærøskøbing", "ÆRØSKØBING", true},
        {"Фотография", "ФОТОГРАФИЯ", true},
        {"Πλάτος", "ΠΛΆΤΟΣ", true},
        {"Straße", "STRASSE", false},
        {"Job1", "Job2", false},
    };
    const QString base = QStringLiteral("Software\\Orvanta Tests\\Names");
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.stored);
        const QString stored = QString::fromUtf8(p.stored);
        const QString asked = QString::fromUtf8(p.asked);
        // Each direction: created under one spelling, looked up under the other.
        for (const auto& [first, second] : {std::pair{stored, asked}, std::pair{asked, stored}}) {
            RegDeleteTree(HKEY_CURRENT_USER, base);
            RegistryKey parent(HKEY_CURRENT_USER, base, RegistryKey::Mode::Create);
            DWORD disposition = 0;
            HKEY created = nullptr;
            ASSERT_EQ(RegCreateKeyEx(parent.handle(), first, &created, &disposition), ERROR_SUCCESS);
            EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
            RegCloseKey(created);
            ASSERT_EQ(RegCreateKeyEx(parent.handle(), second, &created, &disposition), ERROR_SUCCESS);
            EXPECT_EQ(disposition, p.same ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY);
            RegCloseKey(created);
            // The stored spelling is what enumeration shows.
            EXPECT_EQ(parent.subKeyNames().size(), p.same ? 1 : 2);
            EXPECT_TRUE(parent.subKeyNames().contains(first));

            ASSERT_EQ(parent.writeDword(first, 1), ERROR_SUCCESS);
            EXPECT_EQ(parent.hasValue(second), p.same);
            ASSERT_EQ(parent.writeDword(second, 2), ERROR_SUCCESS);
            EXPECT_EQ(parent.readDword(first), p.same ? 2u : 1u);
            EXPECT_EQ(parent.valueNames().size(), p.same ? 1 : 2);
            EXPECT_TRUE(parent.valueNames().contains(first));
        }
    }
}

TEST(RegEnum, SubKeysAndValuesInNameOrder)
{
    const QString path = QStringLiteral("Software\\Orvanta Tests\\Enum");
    RegistryKey key(HKEY_CURRENT_USER, path, RegistryKey::Mode::Create);
    for (const char* name : {"delta", "Bravo", "alpha", "Charlie"}) {
        RegistryKey(key.handle(), QString::fromLatin1(name), RegistryKey::Mode::Create);
        key.writeDword(QString::fromLatin1(name), 1);
    }
    const QStringList expected = {QStringLiteral("alpha"), QStringLiteral("Bravo"), QStringLiteral("Charlie"),
                                  QStringLiteral("delta")};
    QStringList keys;
    QStringList values;
    QString name;
    DWORD type = 0;
    QByteArray data;
    DWORD i = 0;
    for (; RegEnumKeyEx(key.handle(), i, &name) == ERROR_SUCCESS; ++i)
        keys << name;
    EXPECT_EQ(RegEnumKeyEx(key.handle(), i, &name), static_cast<LONG>(ERROR_NO_MORE_ITEMS));
    for (i = 0; RegEnumValue(key.handle(), i, &name, &type, &data) == ERROR_SUCCESS; ++i) {
        values << name;
        EXPECT_EQ(type, REG_DWORD);
        EXPECT_EQ(data.toHex(), QByteArray("01000000"));
    }
    EXPECT_EQ(RegEnumValue(key.handle(), i, &name, &type, &data), static_cast<LONG>(ERROR_NO_MORE_ITEMS));
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(values, expected);
    EXPECT_EQ(key.subKeyNames(), expected);
    EXPECT_EQ(key.valueNames(), expected);
}

TEST(RegDelete, TreeGoesWithEverythingBelowIt)
{
    const QString base = QStringLiteral("Software\\Orvanta Tests\\Delete");
    for (const char* path : {"Tree\\A\\One", "Tree\\A\\Two\\Deep", "Tree\\B", "Sibling"}) {
        RegistryKey key(HKEY_CURRENT_USER, base + QLatin1Char('\\') + QString::fromLatin1(path), RegistryKey::Mode::Create);
        ASSERT_EQ(key.writeString(QStringLiteral("v"), QString::fromLatin1(path)), ERROR_SUCCESS);
    }
    RegistryKey base_(HKEY_CURRENT_USER, base);
    // A key with sub-keys only goes as a tree.
    EXPECT_EQ(RegDeleteKey(base_.handle(), QStringLiteral("Tree\\A")), static_cast<LONG>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(RegDeleteKey(base_.handle(), QStringLiteral("Tree\\B")), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(base_.handle(), QStringLiteral("Tree\\B")), static_cast<LONG>(ERROR_FILE_NOT_FOUND));

    HKEY deep = nullptr;
    ASSERT_EQ(RegOpenKeyEx(base_.handle(), QStringLiteral("tree\\a\\two\\deep"), &deep), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteTree(base_.handle(), QStringLiteral("TREE")), ERROR_SUCCESS);
    EXPECT_EQ(base_.subKeyNames(), QStringList{QStringLiteral("Sibling")});
    EXPECT_EQ(RegistryKey(base_.handle(), QStringLiteral("Sibling")).readString(QStringLiteral("v")), QStringLiteral("Sibling"));
    EXPECT_FALSE(RegistryKey(base_.handle(), QStringLiteral("Tree\\A\\One")).isValid());

    // A handle into the deleted tree answers that its key is gone, for every use.
    HKEY child = nullptr;
    QString name;
    EXPECT_EQ(RegQueryValueEx(deep, QStringLiteral("v"), nullptr, nullptr), kErrorKeyDeleted);
    EXPECT_EQ(RegSetValueEx(deep, QStringLiteral("v"), REG_DWORD, Le(1, 4)), kErrorKeyDeleted);
    EXPECT_EQ(RegEnumKeyEx(deep, 0, &name), kErrorKeyDeleted);
    EXPECT_EQ(RegCreateKeyEx(deep, QStringLiteral("new"), &child), kErrorKeyDeleted);
    EXPECT_EQ(child, nullptr);
    // A key made again under the same name is a new key, not the old handle's.
    RegistryKey again(base_.handle(), QStringLiteral("Tree\\A\\Two\\Deep"), RegistryKey::Mode::Create);
    EXPECT_TRUE(again.isValid());
    EXPECT_EQ(RegQueryValueEx(deep, QStringLiteral("v"), nullptr, nullptr), kErrorKeyDeleted);
    EXPECT_EQ(RegCloseKey(deep), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(deep), static_cast<LONG>(ERROR_INVALID_HANDLE));

    // Without a sub-key, the key stays and loses its content.
    ASSERT_EQ(RegDeleteTree(base_.handle(), QString()), ERROR_SUCCESS);
    EXPECT_TRUE(base_.subKeyNames().isEmpty());
    EXPECT_TRUE(RegistryKey(HKEY_CURRENT_USER, base).isValid());
    // Hives are never deleted.
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, QString()), static_cast<LONG>(ERROR_ACCESS_DENIED));
}

TEST(RegCopy, TreeArrivesWithEveryLevelAndExactTypes)
{
    const QString base = QStringLiteral("Software\\Orvanta Tests\\Copy");
    RegDeleteTree(HKEY_CURRENT_USER, base);
    struct Value {
        const char* path;
        const char* name;
        DWORD type;
        QByteArray data;
    };
    const Value values[] = {
        {"From", "Top", REG_DWORD, Le(7, 4)},
        {"From\\Settings", "Host", REG_SZ, RegStringBytes(QStringLiteral("db1"))},
        {"From\\Settings", "Blob", REG_BINARY, QByteArray("\x00\x01\xff", 3)},
        {"From\\Print\\Rastrel\\{0E5B}", "Big", REG_QWORD, Le(0x0123456789ABCDEFull, 8)},
        {"From\\Print\\Rastrel\\{0E5B}", "", REG_EXPAND_SZ, RegStringBytes(QStringLiteral("%HOME%"))},
        {"From\\Empty", nullptr, REG_NONE, QByteArray()},
    };
    for (const Value& v : values) {
        RegistryKey key(HKEY_CURRENT_USER, base + QLatin1Char('\\') + QString::fromLatin1(v.path), RegistryKey::Mode::Create);
        ASSERT_TRUE(key.isValid());
        if (v.name) {
            ASSERT_EQ(RegSetValueEx(key.handle(), QString::fromLatin1(v.name), v.type, v.data), ERROR_SUCCESS);
        }
    }
    RegistryKey into(HKEY_CURRENT_USER, base + QStringLiteral("\\To"), RegistryKey::Mode::Create);
    // A value the destination holds already is replaced; one the source lacks stays.
    ASSERT_EQ(into.writeDword(QStringLiteral("top"), 1), ERROR_SUCCESS);
    ASSERT_EQ(into.writeDword(QStringLiteral("Own"), 2), ERROR_SUCCESS);
    RegistryKey base_(HKEY_CURRENT_USER, base);
    ASSERT_EQ(RegCopyTree(base_.handle(), QStringLiteral("from"), into.handle()), ERROR_SUCCESS);

    for (const Value& v : values) {
        SCOPED_TRACE(v.path);
        const QString path = base + QStringLiteral("\\To") + QString::fromLatin1(v.path).mid(4);
        RegistryKey copied(HKEY_CURRENT_USER, path);
        ASSERT_TRUE(copied.isValid());
        if (!v.name)
            continue;
        DWORD type = REG_NONE;
        QByteArray data;
        ASSERT_EQ(RegQueryValueEx(copied.handle(), QString::fromLatin1(v.name), &type, &data), ERROR_SUCCESS);
        EXPECT_EQ(type, v.type);
        EXPECT_EQ(data, v.data);
    }
    EXPECT_EQ(into.readDword(QStringLiteral("Top")), 7u);
    EXPECT_EQ(into.readDword(QStringLiteral("Own")), 2u);
    EXPECT_EQ(into.subKeyNames(), (QStringList{QStringLiteral("Empty"), QStringLiteral("Print"), QStringLiteral("Settings")}));
    // The source is left as it was.
    EXPECT_EQ(RegistryKey(base_.handle(), QStringLiteral("From\\Settings")).readString(QStringLiteral("Host")),
              QStringLiteral("db1"));

    // Into itself or below itself is refused and copies nothing; a missing source is not found.
    RegistryKey inside(base_.handle(), QStringLiteral("From\\Settings"));
    EXPECT_EQ(RegCopyTree(base_.handle(), QStringLiteral("From"), inside.handle()), static_cast<LONG>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(inside.subKeyNames(), QStringList());
    RegistryKey from(base_.handle(), QStringLiteral("From"));
    EXPECT_EQ(RegCopyTree(from.handle(), QString(), from.handle()), static_cast<LONG>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(RegCopyTree(base_.handle(), QStringLiteral("Missing"), into.handle()), static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    RegDeleteTree(HKEY_CURRENT_USER, base);
}

TEST(RegHandles, BadHandlesAndMissingItemsAnswerErrors)
{
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyEx(nullptr, QStringLiteral("x"), &key), static_cast<LONG>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(RegCloseKey(nullptr), static_cast<LONG>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, QStringLiteral("No\\Such\\Key"), &key), static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(key, nullptr);
    EXPECT_EQ(RegQueryValueEx(HKEY_LOCAL_MACHINE, QStringLiteral("no such value"), nullptr, nullptr),
              static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(RegDeleteValue(HKEY_LOCAL_MACHINE, QStringLiteral("no such value")), static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, QString(256, QLatin1Char('k')), &key),
              static_cast<LONG>(ERROR_INVALID_PARAMETER));
    // The hives are fixed handles: closing them changes nothing.
    EXPECT_EQ(RegCloseKey(HKEY_CLASSES_ROOT), ERROR_SUCCESS);
    EXPECT_EQ(RegCreateKeyEx(HKEY_CLASSES_ROOT, QStringLiteral("Orvanta Tests"), &key), ERROR_SUCCESS);
    RegCloseKey(key);

}

TEST(RegUnusableFile, EveryCallAnswersAnError)
{
    const QString folder = testenv::NewFolder(QStringLiteral("unusable"));
    const QString plainFile = folder + QStringLiteral("/plain");
    QFile plain(plainFile);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write(QByteArray(4096, 'x'));
    plain.close();

    // Written by the newer program this one must not change.
    const QString newer = folder + QStringLiteral("/newer.db");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(newer).constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE settings(name TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                           "INSERT INTO settings VALUES('schemaVersion', 3), ('compatibleVersion', 2);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    struct Case {
        const char* name;
        QString path;
    } cases[] = {
        {"below a plain file", plainFile + QStringLiteral("/registry.db")},
        {"not a database", plainFile},
        {"layout of a newer program", newer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChildResult child = RunChild(QStringLiteral("cannot-open"), c.path);
        EXPECT_TRUE(child.passed()) << child.output.toStdString();
    }
}

TEST(RegFile, LayoutReadByAnotherReader)
{
    RegistryKey key(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Orvanta Tests\\Layout"), RegistryKey::Mode::Create);
    ASSERT_EQ(key.writeQword(QStringLiteral("Größe"), 5), ERROR_SUCCESS);
    // The typed row as SQLite itself reads it, with the folded name beside the stored one.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(RegistryFilePath()).constData(), &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT v.name, v.folded, v.type, hex(v.data) FROM vals v JOIN keys k ON k.id = v.key"
                                 " WHERE k.name = 'Layout'",
                                 -1, &st, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "Größe");
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)), "größe");
    EXPECT_EQ(sqlite3_column_int(st, 2), static_cast<int>(REG_QWORD));
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)), "0500000000000000");
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

TEST(RegConcurrency, TwoProcessesWritingLoseNothing)
{
    const QString goFile = testenv::NewFolder(QStringLiteral("go")) + QStringLiteral("/go");
    QProcess* first = StartChild(QStringLiteral("write:first"), RegistryFilePath(), goFile);
    QProcess* second = StartChild(QStringLiteral("write:second"), RegistryFilePath(), goFile);
    ASSERT_TRUE(first->waitForStarted());
    ASSERT_TRUE(second->waitForStarted());
    // Both wait for this file, so their writes overlap.
    QFile go(goFile);
    ASSERT_TRUE(go.open(QIODevice::WriteOnly));
    go.close();
    ChildResult a = FinishChild(first);
    ChildResult b = FinishChild(second);
    ASSERT_TRUE(a.passed()) << a.output.toStdString();
    ASSERT_TRUE(b.passed()) << b.output.toStdString();

    RegistryKey root(HKEY_CURRENT_USER, kConcurrentKey);
    ASSERT_EQ(root.subKeyNames().size(), 10);
    int found = 0;
    for (int i = 0; i < kWritesPerChild; ++i) {
        RegistryKey slot(root.handle(), QStringLiteral("Slot%1").arg(i % 10));
        for (const char* tag : {"first", "second"}) {
            const QString name = QStringLiteral("%1-%2").arg(QLatin1String(tag)).arg(i);
            EXPECT_EQ(slot.readDword(name, 0xFFFFFFFF), static_cast<DWORD>(i)) << name.toStdString();
            found += slot.hasValue(name) ? 1 : 0;
        }
    }
    EXPECT_EQ(found, 2 * kWritesPerChild);
    // The shared value holds one whole write of one of them.
    const QString last = RegistryKey(root.handle(), QStringLiteral("Slot9")).readString(QStringLiteral("Last writer"));
    EXPECT_TRUE(last == QStringLiteral("first wrote 199") || last == QStringLiteral("second wrote 199")) << last.toStdString();
}

TEST(RegConcurrency, ThreadsShareTheConnection)
{
    const QString path = QStringLiteral("Software\\Orvanta Tests\\Threads");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, path] {
            for (int i = 0; i < 50; ++i) {
                RegistryKey key(HKEY_CURRENT_USER, path + QStringLiteral("\\T%1").arg(t), RegistryKey::Mode::Create);
                key.writeDword(QStringLiteral("v%1").arg(i), static_cast<DWORD>(t * 1000 + i));
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < 4; ++t) {
        RegistryKey key(HKEY_CURRENT_USER, path + QStringLiteral("\\T%1").arg(t));
        EXPECT_EQ(key.valueNames().size(), 50);
        EXPECT_EQ(key.readDword(QStringLiteral("v49")), static_cast<DWORD>(t * 1000 + 49));
    }
}

TEST(RegStrings, BytesRoundTrip)
{
    struct Case {
        const char* name;
        QString text;
    } cases[] = {
        {"empty", QString()},
        {"ascii", QStringLiteral("Jobs")},
        {"beyond latin-1", QString::fromUtf8("Ωmega ✓")},
        {"surrogate pair", QString::fromUtf8("𝄞")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = RegStringBytes(c.text);
        EXPECT_EQ(bytes.size(), (c.text.size() + 1) * 2);
        EXPECT_EQ(bytes.right(2), QByteArray(2, '\0'));
        EXPECT_EQ(RegBytesToString(bytes), c.text);
    }
    // Reading stops at the first terminator and ignores an odd last byte.
    EXPECT_EQ(RegBytesToString(QByteArray("a\0\0\0b\0", 6)), QStringLiteral("a"));
    EXPECT_EQ(RegBytesToString(QByteArray("a\0b", 3)), QStringLiteral("a"));
}

} // namespace
