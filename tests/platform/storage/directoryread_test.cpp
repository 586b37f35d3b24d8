// The directory as an open reads it: every element's name, place in the name order, kind, size,
// class id and times as python3-olefile reads the same file, for files of many storages with
// awkward names, and for directories whose trees a writer left out of order.
#include "platform/storage/compoundfile.h"
#include "platform/storage/lockbytes.h"
#include "platform/storage/storage.h"
#include "tests/platform/storage/storagetestutil.h"
#include "tests/support/testenv.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

using namespace storagetest;

namespace {

QString GuidText(const GUID& g)
{
    if (g == GUID_NULL)
        return QString();
    QString s = QString::asprintf("%08X-%04X-%04X-", unsigned(g.Data1), unsigned(g.Data2), unsigned(g.Data3));
    for (int i = 0; i < 8; ++i) {
        s += QString::asprintf("%02X", unsigned(g.Data4[i]));
        if (i == 1)
            s += '-';
    }
    return s;
}

QString Time(const FILETIME& t) { return QString::number((quint64(t.dwHighDateTime) << 32) | t.dwLowDateTime); }

// One line an element, parents first, each storage's children in its map's order.
QStringList OurTree(const QString& path, HRESULT* opened)
{
    ComPtr<ILockBytes> bytes;
    std::unique_ptr<storage::CompoundFile> file;
    *opened = storage::CreateFileLockBytes(path, false, storage::FileOpen::Existing, bytes.ReleaseAndGetAddressOf());
    if (SUCCEEDED(*opened))
        *opened = storage::CompoundFile::Open(bytes.Get(), false, &file);
    QStringList lines;
    if (FAILED(*opened))
        return lines;
    std::vector<std::pair<const storage::Node*, QString>> pending{{file->Root().get(), QString()}};
    while (!pending.empty()) {
        auto [n, at] = pending.back();
        pending.pop_back();
        QJsonObject o{{"path", at},
                      {"name", n->name},
                      {"type", int(n->type)},
                      {"size", QString::number(n->size)},
                      {"clsid", GuidText(n->clsid)},
                      {"created", Time(n->created)},
                      {"modified", Time(n->modified)},
                      {"children", int(n->children.size())}};
        lines << QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
        std::vector<std::pair<const storage::Node*, QString>> kids;
        for (const auto& [name, child] : n->children)
            kids.emplace_back(child.get(), at + "/" + name);
        pending.insert(pending.end(), kids.rbegin(), kids.rend());
    }
    return lines;
}

QStringList OleTree(const QString& path)
{
    QProcess p;
    p.start(testenv::Python(), {QStringLiteral(ORVANTA_SOURCE_DIR "/tests/platform/storage/oletree.py"), path});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        ADD_FAILURE() << "olefile: " << p.readAllStandardError().toStdString();
        return {};
    }
    QStringList lines;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
        if (!line.isEmpty())
            lines << QString::fromUtf8(QJsonDocument(QJsonDocument::fromJson(line).object()).toJson(QJsonDocument::Compact));
    return lines;
}

// Empty when both readers list the same elements in the same order; else the first difference.
QString Difference(const QStringList& ours, const QStringList& theirs)
{
    for (int i = 0; i < std::min(ours.size(), theirs.size()); ++i)
        if (ours[i] != theirs[i])
            return QString("line %1: ours %2, olefile %3").arg(i).arg(ours[i], theirs[i]);
    if (ours.size() != theirs.size())
        return QString("ours %1 lines, olefile %2").arg(ours.size()).arg(theirs.size());
    return QString();
}

// Names of one storage's children: pairs that differ only where the order's upper-casing does
// not reach (ß and ẞ, letters outside the basic plane), letters it folds (é, µ, ı, ω), and
// names of 31 units.
QString AwkwardName(int i)
{
    const int j = i / 8;
    switch (i % 8) {
    case 0:
        return QString("Image %1 ").arg(j).leftJustified(31, QChar('x'));
    case 1:
        return QString::fromUtf8("Maß %1").arg(j);
    case 2:
        return QString::fromUtf8("MAẞ %1").arg(j);
    case 3:
        return QString::fromUtf8("\xF0\x90\x90\x80 %1").arg(j); // DESERET CAPITAL LONG I
    case 4:
        return QString::fromUtf8("\xF0\x90\x90\xA8 %1").arg(j); // its small letter
    case 5:
        return QString::fromUtf8("élève µ %1").arg(j);
    case 6:
        return QString::fromUtf8("ıSTANBUL ω %1").arg(j);
    default:
        return QString::fromUtf8("Ä%1").arg(j).leftJustified(31, QChar(0x00E4));
    }
}

FILETIME TimeOf(int i) { return FILETIME{DWORD(0x9A3B0000u + DWORD(i) * 7919u), DWORD(0x01D9F000u + DWORD(i))}; }

void WriteAwkwardFile(const QString& path, int storages)
{
    ComPtr<IStorage> root, images;
    ASSERT_EQ(StgCreateDocfile(path, kCreate | STGM_TRANSACTED, 0, root.ReleaseAndGetAddressOf()), S_OK);
    ASSERT_EQ(root->CreateStorage("@Images", kCreate, 0, 0, images.ReleaseAndGetAddressOf()), S_OK);
    for (int i = 0; i < storages; ++i) {
        const QString name = AwkwardName(i);
        ComPtr<IStorage> one;
        ASSERT_EQ(images->CreateStorage(name, kCreate, 0, 0, one.ReleaseAndGetAddressOf()), S_OK) << name.toStdString();
        GUID clsid{DWORD(0x12340000u + DWORD(i)), WORD(i), WORD(0xBEEF), {1, 2, 3, 4, 5, 6, uint8_t(i), uint8_t(i >> 8)}};
        if (i % 3) {
            ASSERT_EQ(one->SetClass(clsid), S_OK);
        }
        const FILETIME created = TimeOf(i), modified = TimeOf(i + 100000);
        ASSERT_EQ(images->SetElementTimes(name, &created, nullptr, &modified), S_OK);
        WriteStream(one.Get(), "Original", Pattern(i % 50 == 0 ? 5000 : 100 + i % 300, quint32(i)));
        if (i % 4 == 0)
            WriteStream(one.Get(), QString::fromUtf8("Vorschau größe"), Pattern(i % 70, quint32(i + 1)));
    }
    // A few levels of storages, and streams beside them at the root.
    ComPtr<IStorage> level;
    ASSERT_EQ(root->CreateStorage("Folders", kCreate, 0, 0, level.ReleaseAndGetAddressOf()), S_OK);
    for (int depth = 0; depth < 6; ++depth) {
        WriteStream(level.Get(), QString("Notes %1").arg(depth), Pattern(depth * 40, quint32(depth)));
        ComPtr<IStorage> deeper;
        ASSERT_EQ(level->CreateStorage(QString::fromUtf8("Ebene Ü%1").arg(depth), kCreate, 0, 0, deeper.ReleaseAndGetAddressOf()), S_OK);
        level = deeper;
    }
    level = nullptr;
    WriteStream(root.Get(), "Header", Pattern(300, 9));
    WriteStream(root.Get(), QString::fromUtf8("\x05SummaryInformation"), Pattern(200, 10));
    images = nullptr;
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
}

TEST(DirectoryRead, ManyStoragesWithAwkwardNamesReadAsOlefileReadsThem)
{
    for (int storages : {40, 2600}) {
        SCOPED_TRACE(storages);
        const QString path = testenv::NewFolder("directoryread") + "/awkward.cfb";
        ASSERT_NO_FATAL_FAILURE(WriteAwkwardFile(path, storages));
        HRESULT hr = E_FAIL;
        const QStringList ours = OurTree(path, &hr);
        ASSERT_EQ(hr, S_OK);
        const QStringList theirs = OleTree(path);
        ASSERT_FALSE(theirs.isEmpty());
        // Root, @Images, its storages and their streams, Folders' levels, the root's streams.
        EXPECT_GT(ours.size(), storages * 2);
        EXPECT_EQ(Difference(ours, theirs), QString());
    }
}

// The slot whose entry holds name (its name field starts the 128-byte entry).
qsizetype SlotOf(const QByteArray& file, const QString& name)
{
    QByteArray wanted(reinterpret_cast<const char*>(name.utf16()), name.size() * 2);
    wanted.append(2, '\0');
    for (qsizetype at = file.indexOf(wanted); at >= 0; at = file.indexOf(wanted, at + 1))
        if (at % 128 == 0)
            return at;
    return -1;
}

void Rename(QByteArray& file, qsizetype slot, const QString& name)
{
    ASSERT_GE(slot, 0);
    std::memcpy(file.data() + slot, name.utf16(), size_t(name.size()) * 2);
}

QByteArray ItemsFile(const QString& path)
{
    ComPtr<IStorage> root, items;
    EXPECT_EQ(StgCreateDocfile(path, kCreate, 0, root.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(root->CreateStorage("Items", kCreate, 0, 0, items.ReleaseAndGetAddressOf()), S_OK);
    for (int i = 10; i < 50; ++i)
        WriteStream(items.Get(), QString("Item %1").arg(i), Pattern(i * 20, quint32(i)));
    items = nullptr;
    EXPECT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    root = nullptr;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

void Save(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(data), data.size());
}

// Entries renamed in place leave a storage's tree out of the name order: the children still
// come in the name order, each once, as olefile lists them.
TEST(DirectoryRead, SiblingsOutOfOrderReadInTheNameOrder)
{
    const QString folder = testenv::NewFolder("directoryread");
    QByteArray data = ItemsFile(folder + "/items.cfb");
    const qsizetype first = SlotOf(data, "Item 10"), last = SlotOf(data, "Item 49"), middle = SlotOf(data, "Item 30");
    ASSERT_NO_FATAL_FAILURE(Rename(data, first, "Item 49"));
    ASSERT_NO_FATAL_FAILURE(Rename(data, last, "Item 10"));
    ASSERT_NO_FATAL_FAILURE(Rename(data, middle, "Item 3X"));
    const QString path = folder + "/swapped.cfb";
    ASSERT_NO_FATAL_FAILURE(Save(path, data));
    HRESULT hr = E_FAIL;
    const QStringList ours = OurTree(path, &hr);
    ASSERT_EQ(hr, S_OK);
    EXPECT_EQ(ours.size(), 2 + 40);
    EXPECT_EQ(Difference(ours, OleTree(path)), QString());

    // And the elements open under their names as read.
    ComPtr<IStorage> root, items;
    ASSERT_EQ(StgOpenStorage(path, nullptr, kOpenR, nullptr, 0, root.ReleaseAndGetAddressOf()), S_OK);
    ASSERT_EQ(root->OpenStorage("Items", nullptr, kOpenR, nullptr, 0, items.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(ReadStream(items.Get(), "Item 3X"), Pattern(30 * 20, 30));
    EXPECT_EQ(ReadStream(items.Get(), "Item 10"), Pattern(49 * 20, 49));
    EXPECT_EQ(ReadStream(items.Get(), "item 49"), Pattern(10 * 20, 10));
}

// Two children whose names the order holds equal refuse the file, next to each other in the
// tree or far apart, in the name order or not.
TEST(DirectoryRead, ChildrenOfEqualNamesRefuseTheFile)
{
    struct Case {
        const char* renamed;
        const char* to;
    };
    const Case cases[] = {
        {"Item 11", "ITEM 10"}, // the next in the order: the tree stays ordered
        {"Item 40", "item 10"}, // far apart, out of order
        {"Item 12", "Item 12"}, // unchanged: the file opens
    };
    const QString folder = testenv::NewFolder("directoryread");
    const QByteArray valid = ItemsFile(folder + "/items.cfb");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        QByteArray data = valid;
        ASSERT_NO_FATAL_FAILURE(Rename(data, SlotOf(data, c.renamed), c.to));
        const QString path = folder + "/equal.cfb";
        ASSERT_NO_FATAL_FAILURE(Save(path, data));
        const HRESULT expected = QString(c.renamed) == c.to ? S_OK : STG_E_DOCFILECORRUPT;
        HRESULT hr = E_FAIL;
        OurTree(path, &hr);
        EXPECT_EQ(hr, expected);
        ComPtr<IStorage> root;
        EXPECT_EQ(StgOpenStorage(path, nullptr, kOpenR, nullptr, 0, root.ReleaseAndGetAddressOf()), expected);
    }
}

} // namespace
