// Compound files we write read back in python3-olefile, and files of other writers open in ours.
#include "platform/storage/compoundfile.h"
#include "platform/storage/lockbytes.h"
#include "platform/storage/storage.h"
#include "platform/storage/storageimpl.h"
#include "tests/platform/storage/storagetestutil.h"
#include "tests/support/testenv.h"
#include "tests/support/namedcase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace storagetest;

namespace {

Content SizesCase()
{
    Content c;
    const int sizes[] = {0, 1, 63, 64, 65, 511, 512, 4095, 4096, 4097, 65536, 200 * 1024, 1 << 20};
    for (int i = 0; i < int(std::size(sizes)); ++i)
        c.streams.insert(QString("Stream %1").arg(sizes[i]), Pattern(sizes[i], quint32(i + 1)));
    return c;
}

Content DeepCase()
{
    Content c;
    QString path;
    for (int depth = 0; depth < 40; ++depth) {
        path += (depth ? "/" : "") + QString("Level%1").arg(depth);
        c.storages.insert(path);
        c.streams.insert(path + "/Data", Pattern(100 + depth * 150, quint32(depth)));
    }
    return c;
}

Content NamesCase()
{
    Content c;
    const QString names[] = {
        QString::fromUtf8("Über-Größe"), QString::fromUtf8("Ωμέγα"), QString::fromUtf8("写真のフォルダ"),
        QString::fromUtf8("\xF0\x9F\x93\xB7 camera"), QString(31, QChar('x')), QString::fromUtf8("\x05SummaryInformation"),
        QString::fromUtf8("@Images-Individual"), QString::fromUtf8("ÄÖÜ mixed Case")};
    for (int i = 0; i < int(std::size(names)); ++i) {
        c.storages.insert(names[i]);
        c.streams.insert(names[i] + "/" + names[(i + 1) % std::size(names)], Pattern(i * 900, quint32(i)));
    }
    return c;
}

Content ThousandCase()
{
    Content c;
    c.storages.insert("Many");
    for (int i = 0; i < 1000; ++i) {
        if (i % 10 == 0)
            c.storages.insert(QString("Many/Folder %1").arg(i));
        else
            c.streams.insert(QString("Many/Item %1").arg(i), Pattern((i * 37) % 6000, quint32(i)));
    }
    return c;
}

// Thousands of storages of one stream each, like a job's images, enough for a commit to share
// its work out over threads (grouped, so that olefile's lookups by path stay quick).
QString ImageStorage(int i) { return QString("Group %1/Image %2").arg(i / 64).arg(i); }
Content ManyStoragesCase()
{
    Content c;
    for (int i = 0; i < 64 * 66; ++i) {
        const QString name = ImageStorage(i);
        c.storages.insert(name.section('/', 0, 0));
        c.storages.insert(name);
        c.streams.insert(name + "/Draft", Pattern(300 + (i * 13) % 900, quint32(i)));
    }
    return c;
}

struct WriteCase {
    const char* name;
    Content (*content)();
    DWORD mode;
};
void PrintTo(const WriteCase& c, std::ostream* os) { testcase::PrintName(c, os); }

class WrittenByUs : public ::testing::TestWithParam<WriteCase> {};

// Every storage, stream, size and byte arrives in olefile, and in our own reader again.
TEST_P(WrittenByUs, OlefileAndOurReaderSeeWhatWasWritten)
{
    const WriteCase& wc = GetParam();
    Content content = wc.content();
    QString path = testenv::NewFolder("interchange") + "/out.cfb";
    {
        ComPtr<IStorage> root;
        ASSERT_EQ(StgCreateDocfile(path, wc.mode, 0, root.ReleaseAndGetAddressOf()), S_OK);
        WriteContent(root.Get(), content);
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    QJsonObject dump = OleDump(path);
    ASSERT_FALSE(dump.isEmpty());
    EXPECT_EQ(dump.value("version").toInt(), 3);
    EXPECT_EQ(CompareWithOle(dump, content), QString());

    ASSERT_NO_FATAL_FAILURE(ExpectReopenedContent(path, content));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WrittenByUs,
    ::testing::Values(WriteCase{"Empty", [] { return Content(); }, kCreate | STGM_TRANSACTED},
                      WriteCase{"SmallAndLargeStreams", SizesCase, kCreate | STGM_TRANSACTED},
                      WriteCase{"SmallAndLargeStreamsDirect", SizesCase, kCreate},
                      WriteCase{"DeepTree", DeepCase, kCreate | STGM_TRANSACTED},
                      WriteCase{"NonAsciiNames", NamesCase, kCreate | STGM_TRANSACTED},
                      WriteCase{"ThousandElements", ThousandCase, kCreate},
                      WriteCase{"ManyStorages", ManyStoragesCase, kCreate | STGM_TRANSACTED}),
    testcase::Name<WriteCase>);

// A second commit over thousands of stored storages, some gone, some new and the rest grown,
// relinks each storage's tree from what the file holds.
TEST(Interchange, ManyStoragesChangedAndCommittedAgain)
{
    Content content = ManyStoragesCase();
    QString path = testenv::NewFolder("interchange") + "/again.cfb";
    ComPtr<IStorage> root;
    ASSERT_EQ(StgCreateDocfile(path, kCreate | STGM_TRANSACTED, 0, root.ReleaseAndGetAddressOf()), S_OK);
    WriteContent(root.Get(), content);
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    for (int i = 0; i < 64 * 66; i += 7) {
        const QString name = ImageStorage(i);
        ComPtr<IStorage> group;
        ASSERT_EQ(root->OpenStorage(name.section('/', 0, 0), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                    group.ReleaseAndGetAddressOf()),
                  S_OK);
        ASSERT_EQ(group->DestroyElement(name.section('/', 1, 1)), S_OK);
        content.storages.remove(name);
        content.streams.remove(name + "/Draft");
    }
    Content added;
    // Every stored image gains a stream, so every stored storage relinks from the file's tree.
    for (int i = 0; i < 64 * 66; ++i) {
        if (i % 7 != 0)
            added.streams.insert(ImageStorage(i) + "/Final", Pattern(5000 + i % 300, quint32(i + 9)));
    }
    for (int i = 64 * 66; i < 64 * 70; ++i) {
        const QString name = ImageStorage(i);
        added.storages.insert(name.section('/', 0, 0));
        added.storages.insert(name);
        added.streams.insert(name + "/Draft", Pattern(100 + i % 500, quint32(i)));
    }
    WriteContent(root.Get(), added);
    content.storages.unite(added.storages);
    for (auto it = added.streams.begin(); it != added.streams.end(); ++it)
        content.streams.insert(it.key(), it.value());
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    root.Release();
    EXPECT_EQ(CompareWithOle(OleDump(path), content), QString());
    ASSERT_NO_FATAL_FAILURE(ExpectReopenedContent(path, content));
}

// One storage holding thousands of elements, whose subtrees a commit walks on several threads:
// every element and stream comes back, before and after a second commit that renames and adds.
TEST(Interchange, OneStorageOfThousandsOfElementsKeepsThemAll)
{
    Content content;
    content.storages.insert("Images");
    for (int i = 0; i < 9000; ++i) {
        const QString name = QString("Images/Image %1").arg(i);
        content.storages.insert(name);
        content.streams.insert(name + "/Draft", Pattern(40 + i % 200, quint32(i)));
    }
    QString path = testenv::NewFolder("interchange") + "/flat.cfb";
    ComPtr<IStorage> root;
    ASSERT_EQ(StgCreateDocfile(path, kCreate | STGM_TRANSACTED, 0, root.ReleaseAndGetAddressOf()), S_OK);
    WriteContent(root.Get(), content);
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    {
        ComPtr<IStorage> images;
        ASSERT_EQ(root->OpenStorage("Images", nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, images.ReleaseAndGetAddressOf()), S_OK);
        for (int i = 0; i < 9000; i += 11) {
            const QString from = QString("Image %1").arg(i), to = QString("Renamed %1").arg(i);
            ASSERT_EQ(images->RenameElement(from, to), S_OK);
            content.storages.remove("Images/" + from);
            content.storages.insert("Images/" + to);
            content.streams.insert("Images/" + to + "/Draft", content.streams.take("Images/" + from + "/Draft"));
        }
    }
    Content added;
    for (int i = 9000; i < 9300; ++i) {
        const QString name = QString("Images/Image %1").arg(i);
        added.storages.insert(name);
        added.streams.insert(name + "/Draft", Pattern(64, quint32(i)));
    }
    WriteContent(root.Get(), added);
    content.storages.unite(added.storages);
    for (auto it = added.streams.begin(); it != added.streams.end(); ++it)
        content.streams.insert(it.key(), it.value());
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    root.Release();
    ASSERT_NO_FATAL_FAILURE(ExpectReopenedContent(path, content));
}

// Version 4 (4096-byte sectors) is written and read the same way.
TEST(Interchange, Version4FilesReadInOlefile)
{
    Content content = SizesCase();
    content.storages.insert("Sub");
    content.streams.insert("Sub/Inner", Pattern(10000, 99));
    ComPtr<ILockBytes> bytes;
    ASSERT_EQ(storage::CreateMemoryLockBytes(QByteArray(), bytes.ReleaseAndGetAddressOf()), S_OK);
    {
        ComPtr<IStorage> root;
        ASSERT_EQ(storage::CreateDocfileOnILockBytes(bytes.Get(), kCreate | STGM_TRANSACTED, 4, root.ReleaseAndGetAddressOf()), S_OK);
        WriteContent(root.Get(), content);
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    QString path = testenv::NewFolder("v4") + "/v4.cfb";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(storage::MemoryLockBytesData(bytes.Get()));
    f.close();
    QJsonObject dump = OleDump(path);
    EXPECT_EQ(dump.value("version").toInt(), 4);
    EXPECT_EQ(dump.value("sector").toInt(), 4096);
    EXPECT_EQ(CompareWithOle(dump, content), QString());
    ASSERT_NO_FATAL_FAILURE(ExpectReopenedContent(path, content));
}

// Class ids and state bits of storages reach olefile; they survive a reopen.
TEST(Interchange, ClassIdsAndStateBitsAreKept)
{
    QString path = testenv::NewFolder("clsid") + "/c.cfb";
    const CLSID rootClass = MakeGuid("{12345678-9ABC-DEF0-1122-334455667788}");
    const CLSID childClass = MakeGuid("{0000000B-0000-0000-C000-000000000046}");
    {
        ComPtr<IStorage> root, child;
        ASSERT_EQ(StgCreateDocfile(path, kCreate, 0, root.ReleaseAndGetAddressOf()), S_OK);
        ASSERT_EQ(root->SetClass(rootClass), S_OK);
        ASSERT_EQ(root->CreateStorage("Child", kCreate, 0, 0, child.ReleaseAndGetAddressOf()), S_OK);
        ASSERT_EQ(child->SetClass(childClass), S_OK);
        ASSERT_EQ(child->SetStateBits(0x00F0, 0x00FF), S_OK);
    }
    QJsonObject dump = OleDump(path);
    EXPECT_EQ(dump.value("root_clsid").toString(), GuidToString(rootClass).mid(1, 36));
    ComPtr<IStorage> root, child;
    ASSERT_EQ(StgOpenStorage(path, nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, root.ReleaseAndGetAddressOf()), S_OK);
    STATSTG st;
    ASSERT_EQ(root->Stat(&st, STATFLAG_DEFAULT), S_OK);
    EXPECT_EQ(st.clsid, rootClass);
    EXPECT_EQ(st.pwcsName, path);
    ASSERT_EQ(root->OpenStorage("child", nullptr, kOpenR, nullptr, 0, child.ReleaseAndGetAddressOf()), S_OK);
    ASSERT_EQ(child->Stat(&st, STATFLAG_DEFAULT), S_OK);
    EXPECT_EQ(st.clsid, childClass);
    EXPECT_EQ(st.grfStateBits, 0x00F0u);
    EXPECT_EQ(st.pwcsName, QString("Child"));
    EXPECT_NE(st.ctime.dwHighDateTime, 0u);
}

Content FromFolder(const QString& folder)
{
    Content c;
    QDir dir(folder);
    for (const QFileInfo& fi : dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (fi.isDir()) {
            c.storages.insert(fi.fileName());
            Content inner = FromFolder(fi.absoluteFilePath());
            for (auto it = inner.streams.begin(); it != inner.streams.end(); ++it)
                c.streams.insert(fi.fileName() + "/" + it.key(), it.value());
            for (const QString& s : inner.storages)
                c.storages.insert(fi.fileName() + "/" + s);
        } else {
            QFile f(fi.absoluteFilePath());
            f.open(QIODevice::ReadOnly);
            c.streams.insert(fi.fileName(), f.readAll());
        }
    }
    return c;
}

// A file that libgsf wrote at test time opens in ours with the same content.
TEST(Interchange, FilesWrittenByGsfOpen)
{
    QString folder = testenv::NewFolder("gsf");
    QDir(folder).mkpath("tree/Images/Deeper");
    auto put = [&](const QString& rel, const QByteArray& data) {
        QFile f(folder + "/tree/" + rel);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    };
    put("Header", Pattern(40, 1));
    put("Images/Large", Pattern(300 * 1024, 2));
    put("Images/Small", Pattern(4095, 3));
    put("Images/Deeper/Edge", Pattern(4096, 4));
    put("Images/Deeper/Empty", QByteArray());
    QString file = folder + "/gsf.cfb";
    QStringList args{"createole", file};
    for (const QString& e : QDir(folder + "/tree").entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
        args << folder + "/tree/" + e;
    QProcess gsf;
    gsf.start("gsf", args);
    ASSERT_TRUE(gsf.waitForFinished(60000));
    ASSERT_EQ(gsf.exitCode(), 0) << gsf.readAllStandardError().toStdString();

    ComPtr<IStorage> root;
    ASSERT_EQ(StgOpenStorage(file, nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, root.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_TRUE(ReadContent(root.Get()) == FromFolder(folder + "/tree"));

    // And it can be changed by us and still read by olefile.
    root = nullptr;
    ASSERT_EQ(StgOpenStorage(file, nullptr, STGM_TRANSACTED | STGM_SHARE_DENY_WRITE | STGM_READWRITE, nullptr, 0, root.ReleaseAndGetAddressOf()),
              S_OK);
    Content changed = FromFolder(folder + "/tree");
    changed.streams["Images/Small"] = Pattern(5000, 9);
    changed.streams["Added"] = Pattern(77, 8);
    ComPtr<IStorage> images;
    ASSERT_EQ(root->OpenStorage("Images", nullptr, kOpenRW, nullptr, 0, images.ReleaseAndGetAddressOf()), S_OK);
    WriteStream(images.Get(), "Small", changed.streams["Images/Small"]);
    images = nullptr;
    WriteStream(root.Get(), "Added", changed.streams["Added"]);
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    root = nullptr;
    EXPECT_EQ(CompareWithOle(OleDump(file), changed), QString());
}

// The fixture of another writer kept beside the tests.
TEST(Interchange, FixtureOfAnotherWriterOpens)
{
    ComPtr<IStorage> root;
    ASSERT_EQ(StgIsStorageFile(testenv::DataPath("storage/gsf-written.cfb")), S_OK);
    ASSERT_EQ(StgOpenStorage(testenv::DataPath("storage/gsf-written.cfb"), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE,
                             nullptr, 0, root.ReleaseAndGetAddressOf()),
              S_OK);
    Content expected;
    expected.storages.insert("Images");
    expected.streams.insert("Greeting", QByteArray("Hello, compound world.\n"));
    QByteArray picture(10000, 0), small(300, 0);
    for (int i = 0; i < picture.size(); ++i)
        picture[i] = char((i * 7) % 251);
    for (int i = 0; i < small.size(); ++i)
        small[i] = char((i * 13) % 256);
    expected.streams.insert("Images/Picture", picture);
    expected.streams.insert("Images/Small", small);
    EXPECT_TRUE(ReadContent(root.Get()) == expected);
}

} // namespace

namespace {

// Bytes this process handed to write calls so far (/proc/self/io "wchar").
qint64 BytesWritten()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("wchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

} // namespace

// A file that grows past the version 3 limit (lowered here from 2 GiB) is committed once as
// version 4 in its own bytes: the stream data is not written a second time, olefile reads the
// result, and the file goes on taking commits.
TEST(Interchange, FilesPassingTheVersion3LimitBecomeVersion4WritingTheirDataOnce)
{
    const Version3Limit limit(4 << 20);
    const QString path = testenv::NewFolder(QStringLiteral("past-limit")) + QStringLiteral("/big.cfb");
    Content first;
    first.storages.insert(QStringLiteral("Sub"));
    for (int i = 0; i < 10; ++i)
        first.streams.insert(QStringLiteral("Small %1").arg(i), Pattern(100 + 370 * i, quint32(i)));
    first.streams.insert(QStringLiteral("Sub/Middle"), Pattern(50000, 77));
    first.streams.insert(QStringLiteral("Grows"), Pattern(5000, 78));
    Content all = first;
    for (int i = 0; i < 24; ++i)
        all.streams.insert(QStringLiteral("Image %1").arg(i), Pattern(200 * 1000 + 13 * i, quint32(100 + i)));
    all.streams.insert(QStringLiteral("Sub/Small"), Pattern(900, 79));
    all.streams[QStringLiteral("Grows")] = Pattern(70000, 80);
    qint64 total = 0;
    for (const QByteArray& data : all.streams)
        total += data.size();
    {
        ComPtr<IStorage> root;
        ASSERT_EQ(StgCreateDocfile(path, kCreate | STGM_TRANSACTED, 0, root.ReleaseAndGetAddressOf()), S_OK);
        WriteContent(root.Get(), first);
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
        ASSERT_EQ(OleDump(path).value("version").toInt(), 3);

        // Every stream written again, one of them larger, and the rest: past the limit.
        const qint64 before = BytesWritten();
        ASSERT_GE(before, 0);
        WriteContent(root.Get(), all);
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
        const qint64 written = BytesWritten() - before;
        // The data once plus the tables: far below the two copies a rewrite makes.
        EXPECT_LT(written, total + total / 5 + (256 << 10)) << written << " for " << total;
        EXPECT_TRUE(ReadContent(root.Get()) == all);
    }
    QJsonObject dump = OleDump(path);
    EXPECT_EQ(dump.value("version").toInt(), 4);
    EXPECT_EQ(dump.value("sector").toInt(), 4096);
    EXPECT_EQ(CompareWithOle(dump, all), QString());

    // Open for work, change a stream, commit: the version 4 file stays sound.
    {
        ComPtr<IStorage> root;
        ASSERT_EQ(StgOpenStorage(path, nullptr, STGM_TRANSACTED | STGM_READWRITE | STGM_SHARE_DENY_WRITE, nullptr, 0,
                                 root.ReleaseAndGetAddressOf()),
                  S_OK);
        EXPECT_TRUE(ReadContent(root.Get()) == all);
        all.streams[QStringLiteral("Image 3")] = Pattern(123456, 5);
        all.streams.remove(QStringLiteral("Small 4"));
        WriteStream(root.Get(), QStringLiteral("Image 3"), all.streams.value(QStringLiteral("Image 3")));
        ASSERT_EQ(root->DestroyElement(QStringLiteral("Small 4")), S_OK);
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    dump = OleDump(path);
    EXPECT_EQ(dump.value("version").toInt(), 4);
    EXPECT_EQ(CompareWithOle(dump, all), QString());
    ASSERT_NO_FATAL_FAILURE(ExpectReopenedContent(path, all));
}

// A mini stream whose first sectors lie in a whole group and whose later ones do not (the
// directory took the rest of its group between commits) is copied whole at the change to
// version 4: its chain holds the sectors its size needs and no more, and the content stays.
TEST(Interchange, APartlyAlignedMiniStreamIsCopiedWholeIntoVersion4)
{
    const Version3Limit limit(4 << 20);
    const QString path = testenv::NewFolder(QStringLiteral("mini-v4")) + QStringLiteral("/mini.cfb");
    Content all;
    ComPtr<IStorage> root;
    ASSERT_EQ(StgCreateDocfile(path, kCreate | STGM_TRANSACTED, 0, root.ReleaseAndGetAddressOf()), S_OK);
    // Ten mini sectors: one whole group and two of the next.
    Content step;
    for (int i = 0; i < 12; ++i)
        step.streams.insert(QStringLiteral("Mini %1").arg(i), Pattern(400, quint32(i)));
    WriteContent(root.Get(), step);
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    all.streams.insert(step.streams);
    // Many storages: the directory grows into the free sectors after the mini stream's.
    step = Content();
    for (int i = 0; i < 40; ++i)
        step.storages.insert(QStringLiteral("Folder %1").arg(i));
    WriteContent(root.Get(), step);
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    all.storages.unite(step.storages);
    // More mini data, then enough for version 4.
    step = Content();
    for (int i = 12; i < 40; ++i)
        step.streams.insert(QStringLiteral("Mini %1").arg(i), Pattern(400, quint32(i)));
    WriteContent(root.Get(), step);
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    all.streams.insert(step.streams);
    ASSERT_EQ(OleDump(path).value("version").toInt(), 3);
    step = Content();
    step.streams.insert(QStringLiteral("Big"), Pattern(5 << 20, 99));
    WriteContent(root.Get(), step);
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    all.streams.insert(step.streams);
    EXPECT_TRUE(ReadContent(root.Get()) == all);
    root.Release();

    const QJsonObject dump = OleDump(path);
    EXPECT_EQ(dump.value("version").toInt(), 4);
    EXPECT_EQ(CompareWithOle(dump, all), QString());
    const qint64 rootSize = dump.value("root_size").toVariant().toLongLong();
    EXPECT_EQ(dump.value("root_sectors").toInt(), (rootSize + 4095) / 4096) << rootSize;
}

// A root emptied in its working view and then given a copy larger than the version 3 limit
// keeps the content it last committed: released without a commit, the file holds it still.
TEST(Interchange, ACopyIntoAnEmptiedRootKeepsTheCommittedContent)
{
    const Version3Limit limit(4 << 20);
    const QString folder = testenv::NewFolder(QStringLiteral("prepare-v4"));
    Content old;
    old.streams.insert(QStringLiteral("Old"), Pattern(30000, 1));
    Content big;
    big.streams.insert(QStringLiteral("Big"), Pattern(5 << 20, 2));
    const QString path = folder + QStringLiteral("/kept.cfb");
    const QString source = folder + QStringLiteral("/source.cfb");
    {
        ComPtr<IStorage> root;
        ASSERT_EQ(StgCreateDocfile(path, kCreate, 0, root.ReleaseAndGetAddressOf()), S_OK);
        WriteContent(root.Get(), old);
        ComPtr<IStorage> from;
        ASSERT_EQ(StgCreateDocfile(source, kCreate, 0, from.ReleaseAndGetAddressOf()), S_OK);
        WriteContent(from.Get(), big);
    }
    {
        ComPtr<IStorage> root, from;
        ASSERT_EQ(StgOpenStorage(path, nullptr, STGM_TRANSACTED | STGM_READWRITE | STGM_SHARE_DENY_WRITE, nullptr, 0,
                                 root.ReleaseAndGetAddressOf()),
                  S_OK);
        ASSERT_EQ(root->DestroyElement(QStringLiteral("Old")), S_OK);
        ASSERT_EQ(StgOpenStorage(source, nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, from.ReleaseAndGetAddressOf()), S_OK);
        ASSERT_EQ(from->CopyTo(0, nullptr, nullptr, root.Get()), S_OK);
        EXPECT_TRUE(ReadContent(root.Get()) == big);
    }
    ASSERT_NO_FATAL_FAILURE(ExpectReopenedContent(path, old));
    EXPECT_EQ(CompareWithOle(OleDump(path), old), QString());
}
