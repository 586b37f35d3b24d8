// IStorage and IStream behaviour: the HRESULTs callers test, element operations, stream edges.
#include "platform/storage/directory.h"
#include "platform/storage/lockbytes.h"
#include "platform/storage/storage.h"
#include "tests/platform/storage/storagetestutil.h"
#include "tests/support/testenv.h"

#include <QFile>
#include <cstdint>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

using namespace storagetest;

namespace {

// The local reference to the bytes goes on return, so the root has to keep them alive itself.
// Passing 0 for extra gives a direct root, the default a transacted one.
ComPtr<IStorage> NewMemoryRoot(DWORD extra = STGM_TRANSACTED)
{
    ComPtr<ILockBytes> bytes;
    EXPECT_EQ(storage::CreateMemoryLockBytes(QByteArray(), bytes.ReleaseAndGetAddressOf()), S_OK);
    ComPtr<IStorage> root;
    EXPECT_EQ(StgCreateDocfileOnILockBytes(bytes.Get(), kCreate | extra, 0, root.ReleaseAndGetAddressOf()), S_OK);
    return root;
}

TEST(Storage, ErrorCodesCallersTest)
{
    QString folder = testenv::NewFolder("codes");
    QString path = folder + "/job.cfb";
    {
        // The block ends before the file is opened again below: both storages are then released
        // and the file is free.
        ComPtr<IStorage> root;
        ASSERT_EQ(StgCreateDocfile(path, kCreate, 0, root.ReleaseAndGetAddressOf()), S_OK);
        WriteStream(root.Get(), "Stream", "abc");
        ComPtr<IStorage> sub;
        ASSERT_EQ(root->CreateStorage("Sub", kCreate, 0, 0, sub.ReleaseAndGetAddressOf()), S_OK);
    }
    QFile plain(folder + "/plain.txt");
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("not a compound file, but long enough to hold a header of one");
    plain.close();

    ComPtr<IStorage> ro;
    ASSERT_EQ(StgOpenStorage(path, nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, ro.ReleaseAndGetAddressOf()), S_OK);
    // Rows that must be able to write use this root in memory; the file behind ro is only read.
    ComPtr<IStorage> rw = NewMemoryRoot();
    WriteStream(rw.Get(), "Stream", "abc");
    ComPtr<IStream> s;
    ComPtr<IStorage> st;
    ComPtr<IStorage> other;

    // The rows run in order and share both roots, so some rest on earlier ones: "rename onto
    // existing" renames the stream of 31 units that an earlier row made. Names meet without regard
    // to case, so "stream" clashes with "Stream". The limit lies between the rows of 31 and 32
    // units.
    struct Case {
        const char* name;
        std::function<HRESULT()> call;
        HRESULT expected;
    } cases[] = {
        {"missing stream", [&] { return ro->OpenStream("Nope", nullptr, kOpenR, 0, s.ReleaseAndGetAddressOf()); }, STG_E_FILENOTFOUND},
        {"missing storage", [&] { return ro->OpenStorage("Nope", nullptr, kOpenR, nullptr, 0, st.ReleaseAndGetAddressOf()); }, STG_E_FILENOTFOUND},
        {"stream opened as storage", [&] { return ro->OpenStorage("Stream", nullptr, kOpenR, nullptr, 0, st.ReleaseAndGetAddressOf()); },
         STG_E_FILENOTFOUND},
        {"names ignore case", [&] { return ro->OpenStream("STREAM", nullptr, kOpenR, 0, s.ReleaseAndGetAddressOf()); }, S_OK},
        {"existing without create", [&] { return rw->CreateStream("stream", kOpenRW, 0, 0, s.ReleaseAndGetAddressOf()); }, STG_E_FILEALREADYEXISTS},
        {"existing file without create", [&] { return StgCreateDocfile(path, kOpenRW, 0, other.ReleaseAndGetAddressOf()); },
         STG_E_FILEALREADYEXISTS},
        {"write into read-only", [&] { return ro->CreateStream("New", kCreate, 0, 0, s.ReleaseAndGetAddressOf()); }, STG_E_ACCESSDENIED},
        {"open for writing in read-only", [&] { return ro->OpenStream("Stream", nullptr, kOpenRW, 0, s.ReleaseAndGetAddressOf()); },
         STG_E_ACCESSDENIED},
        {"destroy in read-only", [&] { return ro->DestroyElement("Stream"); }, STG_E_ACCESSDENIED},
        {"name of 32 units", [&] { return rw->CreateStream(QString(32, 'n'), kCreate, 0, 0, s.ReleaseAndGetAddressOf()); }, STG_E_INVALIDNAME},
        {"name of 31 units", [&] { return rw->CreateStream(QString(31, 'n'), kCreate, 0, 0, s.ReleaseAndGetAddressOf()); }, S_OK},
        {"name with a slash", [&] { return rw->CreateStorage("a/b", kCreate, 0, 0, st.ReleaseAndGetAddressOf()); }, STG_E_INVALIDNAME},
        {"child without exclusive share", [&] { return rw->OpenStream("Stream", nullptr, STGM_READ, 0, s.ReleaseAndGetAddressOf()); },
         STG_E_INVALIDFLAG},
        {"missing file", [&] { return StgOpenStorage(folder + "/none.cfb", nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, other.ReleaseAndGetAddressOf()); },
         STG_E_FILENOTFOUND},
        {"not a compound file", [&] { return StgOpenStorage(folder + "/plain.txt", nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, other.ReleaseAndGetAddressOf()); },
         STG_E_FILEALREADYEXISTS},
        {"is storage file", [&] { return StgIsStorageFile(path); }, S_OK},
        {"is not storage file", [&] { return StgIsStorageFile(folder + "/plain.txt"); }, S_FALSE},
        {"is storage file, missing", [&] { return StgIsStorageFile(folder + "/none.cfb"); }, STG_E_FILENOTFOUND},
        {"direct shared writer", [&] { return StgCreateDocfile(folder + "/d.cfb", STGM_CREATE | STGM_READWRITE | STGM_SHARE_DENY_WRITE, 0, other.ReleaseAndGetAddressOf()); },
         STG_E_INVALIDFLAG},
        {"rename onto existing", [&] { return rw->RenameElement(QString(31, 'n'), "Stream"); }, STG_E_FILEALREADYEXISTS},
        {"rename missing", [&] { return rw->RenameElement("Nope", "Other"); }, STG_E_FILENOTFOUND},
        {"bad move flag", [&] { return rw->MoveElementTo("Stream", rw.Get(), "Copy", 7); }, STG_E_INVALIDFLAG},
        {"move onto itself", [&] { return rw->MoveElementTo("Stream", rw.Get(), "stream", STGMOVE_MOVE); }, STG_E_ACCESSDENIED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lets go of what the last row opened. An element still open answers a rename with
        // STG_E_ACCESSDENIED, which would hide the code the row is after.
        s = nullptr;
        st = nullptr;
        other = nullptr;
        EXPECT_EQ(c.call(), c.expected);
    }
}

TEST(Storage, OpenElementsAreExclusiveAndGoWithTheirParent)
{
    ComPtr<IStorage> root = NewMemoryRoot();
    ComPtr<IStorage> sub, again;
    // Transacted, unlike the storage "Direct" further down; that mode decides whether streams
    // opened on a storage outlive it.
    ASSERT_EQ(root->CreateStorage("Sub", kCreate | STGM_TRANSACTED, 0, 0, sub.ReleaseAndGetAddressOf()), S_OK);
    // A second open is refused even for reading, since the first one is exclusive.
    EXPECT_EQ(root->OpenStorage("Sub", nullptr, kOpenR, nullptr, 0, again.ReleaseAndGetAddressOf()), STG_E_ACCESSDENIED);
    ComPtr<IStream> s, s2;
    ASSERT_EQ(sub->CreateStream("Data", kCreate, 0, 0, s.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(sub->OpenStream("Data", nullptr, kOpenR, 0, s2.ReleaseAndGetAddressOf()), STG_E_ACCESSDENIED);
    // An open element can't be renamed, though it can be destroyed, as shown below.
    EXPECT_EQ(root->RenameElement("Sub", "Other"), STG_E_ACCESSDENIED);
    // The transacted parent goes: what was opened on it is reverted.
    sub = nullptr;
    ULONG n = 0;
    EXPECT_EQ(s->Write("x", 1, &n), STG_E_REVERTED);
    STATSTG stat;
    // Even asking for the stat without the name is refused, so a reverted stream answers nothing
    // but the error for these calls.
    EXPECT_EQ(s->Stat(&stat, STATFLAG_NONAME), STG_E_REVERTED);
    // Destroying an open element reverts it too.
    ComPtr<IStream> t;
    ASSERT_EQ(root->CreateStream("T", kCreate, 0, 0, t.ReleaseAndGetAddressOf()), S_OK);
    ASSERT_EQ(root->DestroyElement("T"), S_OK);
    EXPECT_EQ(t->Write("x", 1, &n), STG_E_REVERTED);
    // Below a direct storage things go on after it is released.
    ComPtr<IStorage> direct;
    ASSERT_EQ(root->CreateStorage("Direct", kCreate, 0, 0, direct.ReleaseAndGetAddressOf()), S_OK);
    ComPtr<IStream> d;
    ASSERT_EQ(direct->CreateStream("D", kCreate, 0, 0, d.ReleaseAndGetAddressOf()), S_OK);
    direct = nullptr;
    // The storage is gone but its stream still takes bytes, in contrast to the one below the
    // transacted storage.
    EXPECT_EQ(d->Write("abc", 3, &n), S_OK);
}

TEST(Storage, ElementOperations)
{
    ComPtr<IStorage> root = NewMemoryRoot();
    // A model of the tree, changed by hand alongside each operation on the root and compared with
    // the whole tree afterwards, so a change in an unrelated element shows too.
    Content c;
    c.storages = {"A", "A/B", "Keep"};
    c.streams = {{"A/One", Pattern(5000, 1)}, {"A/B/Two", Pattern(70, 2)}, {"Top", Pattern(10, 3)},
                 {"Keep/Three", Pattern(9000, 4)}};
    WriteContent(root.Get(), c);

    ASSERT_EQ(root->RenameElement("Top", "Renamed"), S_OK);
    c.streams["Renamed"] = c.streams.take("Top");
    // Copying a storage takes everything below it along, so the model gains the nested storage and
    // both streams.
    ASSERT_EQ(root->MoveElementTo("A", root.Get(), "ACopy", STGMOVE_COPY), S_OK);
    c.storages += {"ACopy", "ACopy/B"};
    c.streams["ACopy/One"] = c.streams["A/One"];
    c.streams["ACopy/B/Two"] = c.streams["A/B/Two"];
    ComPtr<IStorage> keep;
    ASSERT_EQ(root->OpenStorage("Keep", nullptr, kOpenRW, nullptr, 0, keep.ReleaseAndGetAddressOf()), S_OK);
    ASSERT_EQ(root->MoveElementTo("Renamed", keep.Get(), "Moved", STGMOVE_MOVE), S_OK);
    c.streams["Keep/Moved"] = c.streams.take("Renamed");
    // The clash is by name alone: "A" is a storage and the "Moved" already there is a stream.
    EXPECT_EQ(root->MoveElementTo("A", keep.Get(), "Moved", STGMOVE_COPY), STG_E_FILEALREADYEXISTS);
    // An element held open can't be opened a second time, so this goes before the tree is read
    // back.
    keep = nullptr;
    ASSERT_EQ(root->DestroyElement("A"), S_OK);
    c.storages -= QSet<QString>{"A", "A/B"};
    c.streams.remove("A/One");
    c.streams.remove("A/B/Two");
    EXPECT_EQ(root->DestroyElement("A"), STG_E_FILENOTFOUND);
    EXPECT_TRUE(ReadContent(root.Get()) == c);

    // CopyTo merges, less the names and kinds excluded.
    ComPtr<IStorage> target = NewMemoryRoot();
    WriteStream(target.Get(), "Already", "here");
    // Spelled in lower case on purpose: the exclusion has to find "Keep" in any case, and leaves
    // out its streams with it.
    SNB exclude{"keep"};
    ASSERT_EQ(root->CopyTo(0, nullptr, &exclude, target.Get()), S_OK);
    Content expected = c;
    expected.storages -= QSet<QString>{"Keep"};
    expected.streams.remove("Keep/Three");
    expected.streams.remove("Keep/Moved");
    // The target had this stream before the copy, and it must survive it.
    expected.streams["Already"] = "here";
    EXPECT_TRUE(ReadContent(target.Get()) == expected);
    ComPtr<IStorage> streamsOnly = NewMemoryRoot();
    // Excluding storages leaves only the streams directly in the root, and there are none by now:
    // "Top" became "Renamed" and then moved into "Keep". The result is therefore empty.
    ASSERT_EQ(root->CopyTo(1, &IID_IStorage, nullptr, streamsOnly.Get()), S_OK);
    EXPECT_TRUE(ReadContent(streamsOnly.Get()) == Content());
    ComPtr<IStorage> acopy;
    ASSERT_EQ(root->OpenStorage("ACopy", nullptr, kOpenRW, nullptr, 0, acopy.ReleaseAndGetAddressOf()), S_OK);
    // The target lies inside the source, so the copy would have to take in its own output; it is
    // refused.
    EXPECT_EQ(root->CopyTo(0, nullptr, nullptr, acopy.Get()), STG_E_ACCESSDENIED);
}

TEST(Storage, EnumerationInNameOrder)
{
    ComPtr<IStorage> root = NewMemoryRoot();
    // Created out of order, each holding its own name as data, so that the sizes can be checked as
    // well as the order.
    for (const char* name : {"bb", "a", "C", "ccc", "B"}) {
        ComPtr<IStream> s;
        ASSERT_EQ(root->CreateStream(name, kCreate, 0, 0, s.ReleaseAndGetAddressOf()), S_OK);
        ULONG n;
        s->Write(name, ULONG(strlen(name)), &n);
    }
    ComPtr<IEnumSTATSTG> e;
    ASSERT_EQ(root->EnumElements(0, nullptr, 0, e.ReleaseAndGetAddressOf()), S_OK);
    STATSTG items[10];
    ULONG got = 0;
    // Ten are asked for and five exist: S_FALSE reports the shortage, while the count and the
    // items delivered are still good.
    EXPECT_EQ(e->Next(10, items, &got), S_FALSE);
    ASSERT_EQ(got, 5u);
    QStringList names;
    for (ULONG i = 0; i < got; ++i)
        names << items[i].pwcsName;
    // Shorter names first, then without regard to case.
    EXPECT_EQ(names, QStringList({"a", "B", "C", "bb", "ccc"}));
    // The last item is "ccc", whose three letters are its content.
    EXPECT_EQ(items[4].cbSize.QuadPart, 3u);
    EXPECT_EQ(items[4].type, STGTY_STREAM);
    ASSERT_EQ(e->Reset(), S_OK);
    // Passes "a", "B" and "C", so the next item is "bb".
    ASSERT_EQ(e->Skip(3), S_OK);
    ComPtr<IEnumSTATSTG> clone;
    // The clone starts where the original stands, not at the beginning.
    ASSERT_EQ(e->Clone(clone.ReleaseAndGetAddressOf()), S_OK);
    ASSERT_EQ(clone->Next(1, items, &got), S_OK);
    EXPECT_EQ(items[0].pwcsName, QString("bb"));
    // The original still stands at the fourth of five items, so two are left and skipping five
    // runs out.
    EXPECT_EQ(e->Skip(5), S_FALSE);
}

// The name order: length first, then each unit's simple upper-case form (ASCII and beyond alike),
// both ways round.
TEST(Storage, NameOrderComparesUpperCaseUnits)
{
    // The order is the sign expected for a against b. "zz" comes before "aaa" because length
    // decides first. In "a_" against "az" the underscore, 0x5F, meets Z, 0x5A, and so comes later;
    // compared in lower case it would come earlier. Accented and Greek letters are folded too, so
    // two spellings of one word compare equal.
    struct Case {
        const char* name;
        QString a, b;
        int order;
    } cases[] = {
        {"equal", "Image7", "Image7", 0},
        {"case of ASCII letters", "image7", "IMAGE7", 0},
        {"shorter first", "zz", "aaa", -1},
        {"letters by their upper case", "apple", "Bread", -1},
        {"underscore after the letters' upper case", "a_", "az", 1},
        {"signs by their own units", "_", "`", -1},
        {"digits before letters", "9", "a", -1},
        {"accented letters by their upper case", QString::fromUtf8("\xc3\xa9t\xc3\xa9"), QString::fromUtf8("\xc3\x89T\xc3\x89"), 0},
        {"beyond ASCII after it", QString::fromUtf8("\xc3\xa9"), "z", 1},
        {"Greek by its upper case", QString::fromUtf8("\xce\xb1"), QString::fromUtf8("\xce\x91"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the sign of the comparison counts, not its size.
        const auto sign = [](int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; };
        EXPECT_EQ(sign(storage::CompareNames(c.a, c.b)), c.order);
        // Swapping the names must turn the sign round, as a sorted tree of names relies on an
        // order that agrees both ways.
        EXPECT_EQ(sign(storage::CompareNames(c.b, c.a)), -c.order);
    }
}

// A storage's children found by name below and above the count from which a hash of the folded
// names finds them: every spelling that names equal finds the child, near misses find none, and
// copies, moves and removals keep the finding right.
TEST(Storage, ChildrenFoundByAnySpellingOfTheirNameBelowAndAboveTheHash)
{
    // The stored name goes in first and is then looked up as asked; found says whether the two
    // count as one name.
    struct Spelling {
        const char* name;
        QString stored, asked;
        bool found;
    } spellings[] = {
        {"same", "Image", "Image", true},
        {"ASCII case", "image", "IMAGE", true},
        {"accented letters", QString::fromUtf8("\xc3\xa9t\xc3\xa9"), QString::fromUtf8("\xc3\x89T\xc3\x89"), true},
        {"Greek", QString::fromUtf8("\xce\xb1\xce\xb2"), QString::fromUtf8("\xce\x91\xce\x92"), true},
        {"Cyrillic", QString::fromUtf8("\xd0\xb4\xd0\xb0"), QString::fromUtf8("\xd0\x94\xd0\x90"), true},
        {"an accent is a letter of its own", QString::fromUtf8("ete"), QString::fromUtf8("\xc3\xa9t\xc3\xa9"), false},
        {"a longer name", "Image", "Image ", false},
        {"a unit apart", "Image1", "Image2", false},
        {"underscore and backquote", "a_", "a`", false},
    };
    // Three sizes: almost nothing else, just under the hash, and well above it. In the middle one
    // the stored child brings the count to kHashedFrom - 1. A row whose names differ adds another
    // and reaches kHashedFrom, and erasing that one goes back below it.
    for (const size_t others : {size_t(0), size_t(storage::NodeChildren::kHashedFrom - 2), size_t(200)}) {
        for (const Spelling& c : spellings) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << others << " other children");
            storage::NodeChildren children;
            for (size_t i = 0; i < others; ++i)
                ASSERT_TRUE(children.emplace(QStringLiteral("E%1").arg(i), std::make_shared<storage::Node>()).second);
            // Kept apart so that a lookup can be checked for the very node entered, not just for
            // some node.
            auto node = std::make_shared<storage::Node>();
            ASSERT_TRUE(children.emplace(c.stored, node).second);
            // A second name that folds alike is the same name.
            EXPECT_EQ(children.emplace(c.asked, std::make_shared<storage::Node>()).second, !c.found);
            // There is a hit in either case: the stored child if the names are equal, otherwise
            // the one just added under the asked name.
            const auto it = children.find(c.asked);
            ASSERT_EQ(it != children.end(), true) << "what was just entered is there";
            EXPECT_EQ(it->second == node, c.found);
            if (!c.found) {
                // Taking out the near miss must not take the stored child with it.
                children.erase(it);
                EXPECT_TRUE(children.find(c.asked) == children.end());
            }
            EXPECT_TRUE(children.find(c.stored)->second == node);
            // The copy is searched on its own, so whatever it uses to find names must lead to its
            // own entries and not to those of the source.
            const storage::NodeChildren copy = children;
            // Reads as: if nothing is found, the names had to differ; if something is found, it
            // must be the stored node.
            EXPECT_TRUE(copy.find(c.asked) == copy.end() ? !c.found : copy.find(c.asked)->second == node);
            storage::NodeChildren moved = std::move(children);
            EXPECT_TRUE(moved.find(c.stored)->second == node);
            // After the move the source must be empty for lookups too; a leftover index would
            // still find names in it.
            EXPECT_TRUE(children.empty());
            EXPECT_TRUE(children.find(c.stored) == children.end());
            // Every other child by its upper-case spelling, and gone once erased.
            for (size_t i = 0; i < others; ++i) {
                // They were entered with a capital E and are asked for with a small one.
                auto other = moved.find(QStringLiteral("e%1").arg(i));
                ASSERT_TRUE(other != moved.end());
                // Every odd one goes while the others are still being looked up, so lookups and
                // removals are interleaved.
                if (i % 2)
                    moved.erase(other);
            }
            for (size_t i = 0; i < others; ++i)
                EXPECT_EQ(moved.find(QStringLiteral("E%1").arg(i)) != moved.end(), i % 2 == 0) << i;
            // Of 200 others the 100 odd ones are gone; the 100 left and the stored child make 101.
            EXPECT_EQ(moved.size(), others - others / 2 + 1);
            EXPECT_TRUE(moved.find(c.asked) == moved.end() ? !c.found : moved.find(c.asked)->second == node);
            moved.clear();
            // Clearing has to empty the index along with the entries.
            EXPECT_TRUE(moved.find(c.stored) == moved.end());
        }
    }
}

// The same through a file: a storage of many elements reopened finds each by another spelling,
// after a rename and a removal too.
TEST(Storage, ManyElementsOpenByNamesThatFoldAlike)
{
    const QString path = testenv::NewFolder("foldednames") + "/many.cfb";
    // Enough children to be past the small sizes; the test with 200 others covers the same lookup
    // without a file.
    const int count = 300;
    const QString accented = QString::fromUtf8("\xc3\xa9l\xc3\xa8ve");
    {
        ComPtr<IStorage> root;
        ASSERT_EQ(StgCreateDocfile(path, kCreate, 0, root.ReleaseAndGetAddressOf()), S_OK);
        ComPtr<IStorage> images;
        ASSERT_EQ(root->CreateStorage("Images", kCreate, 0, 0, images.ReleaseAndGetAddressOf()), S_OK);
        for (int i = 0; i < count; ++i) {
            // Released at the end of each round, so that img7 and img8 are not open when they are
            // renamed and destroyed.
            ComPtr<IStorage> one;
            ASSERT_EQ(images->CreateStorage(QStringLiteral("img%1").arg(i), kCreate, 0, 0, one.ReleaseAndGetAddressOf()), S_OK);
        }
        WriteStream(images.Get(), accented, "accented");
        ASSERT_EQ(images->RenameElement("img7", "Renamed"), S_OK);
        // Found although it was created as "img8"; the removal looks names up like an open does.
        ASSERT_EQ(images->DestroyElement("IMG8"), S_OK);
        ASSERT_EQ(images->Commit(0), S_OK);
        ASSERT_EQ(root->Commit(0), S_OK);
    }
    ComPtr<IStorage> root;
    ASSERT_EQ(StgOpenStorage(path, nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, root.ReleaseAndGetAddressOf()), S_OK);
    ComPtr<IStorage> images;
    ASSERT_EQ(root->OpenStorage("IMAGES", nullptr, kOpenR, nullptr, 0, images.ReleaseAndGetAddressOf()), S_OK);
    for (int i = 0; i < count; ++i) {
        ComPtr<IStorage> one;
        // 7 now goes by another name and 8 was destroyed; their neighbours must still be found.
        const HRESULT expected = i == 7 || i == 8 ? STG_E_FILENOTFOUND : S_OK;
        EXPECT_EQ(images->OpenStorage(QStringLiteral("IMG%1").arg(i), nullptr, kOpenR, nullptr, 0, one.ReleaseAndGetAddressOf()), expected) << i;
    }
    ComPtr<IStorage> renamed;
    EXPECT_EQ(images->OpenStorage("rEnAmEd", nullptr, kOpenR, nullptr, 0, renamed.ReleaseAndGetAddressOf()), S_OK);
    ComPtr<IStream> s;
    ASSERT_EQ(images->OpenStream(accented.toUpper(), nullptr, kOpenR, 0, s.ReleaseAndGetAddressOf()), S_OK);
    // Folding changes case only and keeps accents, so the plain letters name a different stream.
    EXPECT_EQ(images->OpenStream(QString::fromUtf8("eleve"), nullptr, kOpenR, 0, s.ReleaseAndGetAddressOf()), STG_E_FILENOTFOUND);
}

// Reads the whole stream by seeking to its end for the size and then back to the start. The seek
// position is left at the end of the data, so a caller that goes on with the stream must seek
// first. The result is cut to what was really read, so a short read shows as a wrong length. An
// empty stream must read as S_OK with no bytes.
QByteArray All(IStream* s)
{
    LARGE_INTEGER zero{};
    ULARGE_INTEGER end;
    EXPECT_EQ(s->Seek(zero, STREAM_SEEK_END, &end), S_OK);
    EXPECT_EQ(s->Seek(zero, STREAM_SEEK_SET, nullptr), S_OK);
    QByteArray data(int(end.QuadPart), 0);
    ULONG got = 0;
    EXPECT_EQ(s->Read(data.data(), ULONG(data.size()), &got), S_OK);
    data.resize(int(got));
    return data;
}

// A stream crosses the mini stream cutoff both ways and keeps its bytes; gaps read as zeros.
TEST(Stream, SizesAcrossTheCutoff)
{
    for (DWORD mode : {DWORD(STGM_TRANSACTED), DWORD(0)}) {
        SCOPED_TRACE(mode ? "transacted" : "direct");
        ComPtr<IStorage> root = NewMemoryRoot(mode);
        ComPtr<IStream> s;
        ASSERT_EQ(root->CreateStream("S", kCreate, 0, 0, s.ReleaseAndGetAddressOf()), S_OK);
        // What the stream should hold, kept beside it and changed by the same steps.
        QByteArray model = Pattern(100, 1);
        ULONG n;
        ASSERT_EQ(s->Write(model.constData(), 100, &n), S_OK);
        // Each step seeks, writes its data if it has some, then sets the size if one is given. The
        // cutoff is 4096 bytes. From 100 bytes the first step writes at 6000 and ends at 6050, and
        // the second cuts back to 4000. Then come exactly 4096, 4110 by a write across the cutoff,
        // 65, 9000, 0, and finally 4 bytes, of which the first three are a gap.
        struct Step {
            qint64 seek;
            QByteArray data;
            qint64 size; // -1: no SetSize
        } steps[] = {{6000, Pattern(50, 2), -1}, {10, Pattern(10, 3), 4000}, {0, QByteArray(), 4096},
                     {4090, Pattern(20, 4), -1},  {0, QByteArray(), 65},    {64, Pattern(3000, 5), 9000},
                     {0, QByteArray(), 0},        {3, Pattern(1, 6), -1}};
        for (const Step& st : steps) {
            LARGE_INTEGER at;
            at.QuadPart = st.seek;
            // A position past the end is allowed; the stream grows only once something is written
            // there.
            ASSERT_EQ(s->Seek(at, STREAM_SEEK_SET, nullptr), S_OK);
            if (!st.data.isEmpty()) {
                ASSERT_EQ(s->Write(st.data.constData(), ULONG(st.data.size()), &n), S_OK);
                if (model.size() < st.seek)
                    model.append(QByteArray(int(st.seek - model.size()), 0));
                // By now the model reaches at least to the seek position, because a gap before it
                // was filled with zeros.
                model.replace(int(st.seek), st.data.size(), st.data);
                if (model.size() < st.seek + st.data.size())
                    model.resize(int(st.seek + st.data.size()));
            }
            if (st.size >= 0) {
                ULARGE_INTEGER size;
                size.QuadPart = quint64(st.size);
                ASSERT_EQ(s->SetSize(size), S_OK);
                // Taken before the resize: QByteArray leaves the bytes it adds undefined, so
                // everything from the old size on is set to zero afterwards.
                int old = model.size();
                model.resize(int(st.size));
                if (st.size > old)
                    model.replace(old, int(st.size - old), QByteArray(int(st.size - old), 0));
            }
            // Compared after every step and with an assertion, since the later steps build on this
            // content. The next step seeks anew, so the position this leaves behind doesn't
            // matter.
            ASSERT_EQ(All(s.Get()), model);
        }
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
        // The stream is exclusive and must be let go before it can be opened by name again.
        s = nullptr;
        EXPECT_EQ(ReadStream(root.Get(), "S"), model);
    }
}

TEST(Stream, SeekCloneCopyAndInterfaces)
{
    ComPtr<IStorage> root = NewMemoryRoot();
    ComPtr<IStream> s;
    ASSERT_EQ(root->CreateStream("S", kCreate, 0, 0, s.ReleaseAndGetAddressOf()), S_OK);
    ULONG n;
    ASSERT_EQ(s->Write("0123456789", 10, &n), S_OK);
    LARGE_INTEGER back;
    back.QuadPart = -4;
    ULARGE_INTEGER pos;
    ASSERT_EQ(s->Seek(back, STREAM_SEEK_CUR, &pos), S_OK);
    // Four back from 10, where the write ended.
    EXPECT_EQ(pos.QuadPart, 6u);
    back.QuadPart = -11;
    // Eleven back from the end of ten bytes would be position -1.
    EXPECT_EQ(s->Seek(back, STREAM_SEEK_END, &pos), STG_E_INVALIDFUNCTION);
    // The origins are 0, 1 and 2, so 3 is none of them.
    EXPECT_EQ(s->Seek(back, 3, &pos), STG_E_INVALIDFUNCTION);
    ComPtr<IStream> clone;
    // The clone takes over the position, still 6 after the two refused seeks, and so reads "6789".
    ASSERT_EQ(s->Clone(clone.ReleaseAndGetAddressOf()), S_OK);
    char buf[4] = {};
    ASSERT_EQ(clone->Read(buf, 4, &n), S_OK);
    EXPECT_EQ(QByteArray(buf, int(n)), QByteArray("6789"));
    ASSERT_EQ(clone->Write("X", 1, &n), S_OK);
    // The clone had read to the end, so its write appended the "X". The original sees it: the two
    // share their bytes and differ only in position.
    EXPECT_EQ(All(s.Get()), QByteArray("0123456789X"));

    ComPtr<IStream> target;
    ASSERT_EQ(root->CreateStream("T", kCreate, 0, 0, target.ReleaseAndGetAddressOf()), S_OK);
    LARGE_INTEGER two;
    two.QuadPart = 2;
    // Reading everything left the position at the end, from where there would be nothing to copy.
    s->Seek(two, STREAM_SEEK_SET, nullptr);
    ULARGE_INTEGER want, read, written;
    want.QuadPart = 5;
    // Copies from the current position, so five bytes from 2 on are "23456".
    ASSERT_EQ(s->CopyTo(target.Get(), want, &read, &written), S_OK);
    EXPECT_EQ(read.QuadPart, 5u);
    EXPECT_EQ(All(target.Get()), QByteArray("23456"));

    ComPtr<ISequentialStream> seq;
    EXPECT_EQ(s->QueryInterface(IID_ISequentialStream, reinterpret_cast<void**>(seq.ReleaseAndGetAddressOf())), S_OK);
    ComPtr<IStorage> notStorage;
    // A stream must not pass itself off as a storage.
    EXPECT_EQ(s->QueryInterface(IID_IStorage, reinterpret_cast<void**>(notStorage.ReleaseAndGetAddressOf())), E_NOINTERFACE);
    STATSTG st;
    ASSERT_EQ(s->Stat(&st, STATFLAG_DEFAULT), S_OK);
    EXPECT_EQ(st.pwcsName, QString("S"));
    // The ten digits and the "X" written through the clone.
    EXPECT_EQ(st.cbSize.QuadPart, 11u);
    EXPECT_EQ(st.type, STGTY_STREAM);
}

TEST(Storage, InterfaceIds)
{
    // These are the identifiers Windows gives the two interfaces, written in braces with
    // upper-case digits.
    EXPECT_EQ(GuidToString(IID_IStorage), QString("{0000000B-0000-0000-C000-000000000046}"));
    EXPECT_EQ(GuidToString(IID_IEnumSTATSTG), QString("{0000000D-0000-0000-C000-000000000046}"));
    ComPtr<IStorage> root = NewMemoryRoot();
    ComPtr<IUnknown> unknown;
    EXPECT_EQ(root->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(unknown.ReleaseAndGetAddressOf())), S_OK);
    ComPtr<IStorage> same;
    EXPECT_EQ(root->QueryInterface(IID_IStorage, reinterpret_cast<void**>(same.ReleaseAndGetAddressOf())), S_OK);
}

} // namespace

// Reads the counter before and after each piece of work and asks only whether it moved, not by how
// much. The rows depend on their order: the stream made in one is renamed in a later one and then
// destroyed, and the class and state bits are set on the storage made just before.
TEST(Storage, EveryChangeIsCountedAndReadingIsNot)
{
    ComPtr<IStorage> root = NewMemoryRoot();
    WriteStream(root.Get(), "Kept", "abcdef");
    ComPtr<IStream> kept;
    ASSERT_EQ(root->OpenStream("Kept", nullptr, STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, kept.ReleaseAndGetAddressOf()), S_OK);
    ComPtr<IStream> made;
    ComPtr<IStorage> sub;
    // Each row works through the shared pointers above by reference, so what it opens or releases
    // is there for the next.
    const struct Case {
        const char* name;
        std::function<HRESULT()> work;
        bool changes;
    } cases[] = {
        {"read", [&] {
             char buffer[4];
             ULONG read = 0;
             return kept->Read(buffer, sizeof buffer, &read);
         }, false},
        {"stat and seek", [&] {
             STATSTG stat;
             LARGE_INTEGER to{};
             const HRESULT hr = kept->Stat(&stat, STATFLAG_NONAME);
             return FAILED(hr) ? hr : kept->Seek(to, STREAM_SEEK_SET, nullptr);
         }, false},
        {"open an existing stream", [&] {
             ComPtr<IStream> again;
             // The stream is exclusive, so the old pointer has to go before the second open can
             // succeed.
             kept = nullptr;
             const HRESULT hr = root->OpenStream("Kept", nullptr, STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, again.ReleaseAndGetAddressOf());
             kept = again;
             return hr;
         }, false},
        {"write nothing", [&] { return kept->Write("", 0, nullptr); }, false},
        {"resize to the same size", [&] {
             ULARGE_INTEGER size;
             // The length of "abcdef", which nothing has changed so far.
             size.QuadPart = 6;
             return kept->SetSize(size);
         }, false},
        {"write", [&] { return kept->Write("x", 1, nullptr); }, true},
        {"resize", [&] {
             ULARGE_INTEGER size;
             // Less than the six bytes there, so this one does change the stream.
             size.QuadPart = 2;
             return kept->SetSize(size);
         }, true},
        {"create a stream", [&] { return root->CreateStream("Made", kCreate, 0, 0, made.ReleaseAndGetAddressOf()); }, true},
        {"create a storage", [&] { return root->CreateStorage("Sub", kCreate, 0, 0, sub.ReleaseAndGetAddressOf()); }, true},
        {"set a class", [&] { return sub->SetClass(GUID{}); }, true},
        {"set state bits", [&] { return sub->SetStateBits(1, 1); }, true},
        {"rename", [&] {
             // An open element can't be renamed.
             made = nullptr;
             return root->RenameElement("Made", "Renamed");
         }, true},
        {"destroy", [&] { return root->DestroyElement("Renamed"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter takes no storage as argument, so it is read right before the work to leave
        // other changes out.
        const std::uint64_t before = StgChangeCount();
        ASSERT_EQ(c.work(), S_OK);
        EXPECT_EQ(StgChangeCount() != before, c.changes);
    }
}

TEST(Storage, RenameCanChangeOnlyTheCaseOfAName)
{
    QString path = testenv::NewFolder("rename") + "/case.cfb";
    {
        ComPtr<IStorage> root;
        ASSERT_EQ(StgCreateDocfile(path, kCreate, 0, root.ReleaseAndGetAddressOf()), S_OK);
        Content c;
        c.storages = {"Folder"};
        c.streams = {{"Folder/Inside", Pattern(40, 1)}, {"photo", Pattern(6000, 2)}, {"Other", Pattern(10, 3)}};
        WriteContent(root.Get(), c);
        // Each row starts from the names the last one left. The stream goes from "photo" to
        // "PHOTO", refuses the very same name, and becomes "Photo". Finding the element itself
        // under the new name must not count as a clash, whereas "other" meets a different stream,
        // "Other", and does.
        struct Case {
            const char* from;
            const char* to;
            HRESULT hr;
        } cases[] = {
            {"photo", "PHOTO", S_OK},
            {"PHOTO", "PHOTO", STG_E_FILEALREADYEXISTS}, // no change at all
            {"photo", "Photo", S_OK},                    // found in any case, named as asked
            {"folder", "FOLDER", S_OK},
            {"Photo", "other", STG_E_FILEALREADYEXISTS},
        };
        for (const Case& k : cases) {
            SCOPED_TRACE(testing::Message() << k.from << " -> " << k.to);
            EXPECT_EQ(root->RenameElement(k.from, k.to), k.hr);
        }
    }
    // Written with the last accepted spellings; the refused rename must have left both streams
    // alone.
    Content expected;
    expected.storages = {"FOLDER"};
    expected.streams = {{"FOLDER/Inside", Pattern(40, 1)}, {"Photo", Pattern(6000, 2)}, {"Other", Pattern(10, 3)}};
    ComPtr<IStorage> root;
    ASSERT_EQ(StgOpenStorage(path, nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, root.ReleaseAndGetAddressOf()), S_OK);
    // Reopened from the file, so the new spelling has to have been stored and not just shown by
    // the open root.
    EXPECT_TRUE(ReadContent(root.Get()) == expected);
    EXPECT_EQ(CompareWithOle(OleDump(path), expected), QString());
}

TEST(Storage, CreationRefusesTheNestingTheReaderRefuses)
{
    QString path = testenv::NewFolder("depth") + "/deep.cfb";
    // The number of storages allowed below the root, one inside the other.
    constexpr int kDeepest = 1000;
    {
        ComPtr<IStorage> root;
        ASSERT_EQ(StgCreateDocfile(path, kCreate | STGM_TRANSACTED, 0, root.ReleaseAndGetAddressOf()), S_OK);
        // Element 0 is the root and element d the storage at depth d, all held open, so back() is
        // the one at depth 1000.
        std::vector<ComPtr<IStorage>> chain{root};
        for (int depth = 1; depth <= kDeepest; ++depth) {
            ComPtr<IStorage> child;
            ASSERT_EQ(chain.back()->CreateStorage("D", kCreate, 0, 0, child.ReleaseAndGetAddressOf()), S_OK) << depth;
            chain.push_back(child);
        }
        // Storages and streams alike, directly and through a copy into the deepest storage.
        ComPtr<IStorage> tooDeep;
        // Would be at depth 1001, one too many.
        EXPECT_EQ(chain.back()->CreateStorage("E", kCreate, 0, 0, tooDeep.ReleaseAndGetAddressOf()), STG_E_INVALIDFUNCTION);
        ComPtr<IStream> stream;
        EXPECT_EQ(chain.back()->CreateStream("S", kCreate, 0, 0, stream.ReleaseAndGetAddressOf()), STG_E_INVALIDFUNCTION);
        // One storage higher up: the stream lands at depth 1000, which is still allowed.
        EXPECT_EQ(chain[kDeepest - 1]->CreateStream("S", kCreate, 0, 0, stream.ReleaseAndGetAddressOf()), S_OK);
        // Let go first, because an open element is exclusive and the copy below needs to read it.
        stream = nullptr;
        // The same stream would sit at depth 1001 in the deepest storage, so copying can't get
        // round the limit.
        EXPECT_EQ(chain[kDeepest - 1]->MoveElementTo("S", chain.back().Get(), "S", STGMOVE_COPY), STG_E_INVALIDFUNCTION);
        // Releases from the deepest storage upwards, each child before its parent, and keeps the
        // root for the commit.
        while (chain.size() > 1)
            chain.pop_back();
        // The root is transacted, so without this nothing of the chain would reach the file.
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    // What could be made opens again, down to the deepest storage.
    ComPtr<IStorage> at;
    ASSERT_EQ(StgOpenStorage(path, nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, at.ReleaseAndGetAddressOf()), S_OK);
    int depth = 0;
    for (;;) {
        ComPtr<IStorage> child;
        // Any failure ends the walk, not only the missing child at the bottom; the count below
        // tells an early stop from a full descent.
        if (at->OpenStorage("D", nullptr, kOpenR, nullptr, 0, child.ReleaseAndGetAddressOf()) != S_OK)
            break;
        // Drops the parent and goes on from the child alone, which works because these opens are
        // direct.
        at = child;
        ++depth;
    }
    EXPECT_EQ(depth, kDeepest);
}

// The commit encodes each node straight into its directory slot: the bytes are those of the
// entry record made from the node, for every kind of node.
TEST(StorageDirectory, NodeEntriesEncodeAsTheirRecords)
{
    using namespace storage;
    // Nearly every field gets a value of its own, so that one left out or written in another's
    // place changes the bytes.
    auto node = [](EntryType type, const QString& name) {
        Node n;
        n.type = type;
        n.name = name;
        n.clsid = {0x12345678, 0x9abc, 0xdef0, {1, 2, 3, 4, 5, 6, 7, 8}};
        n.stateBits = 0x55;
        n.created = {0x11111111, 0x22222222};
        n.modified = {0x33333333, 0x44444444};
        // More than 32 bits, 0x300001234, so that losing the upper half would show.
        n.size = (std::uint64_t(3) << 32) | 0x1234;
        n.left = 7;
        n.right = 9;
        n.childRoot = 11;
        n.color = 0;
        return n;
    };
    // The one node here with units in its chain; the other streams have an empty one, which covers
    // both ways of filling in the start.
    Node withChain = node(EntryType::Stream, QStringLiteral("@List"));
    withChain.chain = {42, 43, 44};
    const struct {
        const char* name;
        Node node;
    } cases[] = {
        {"root", node(EntryType::Root, QStringLiteral("Root Entry"))},
        {"storage", node(EntryType::Storage, QStringLiteral("@Details"))},
        {"stream without units", node(EntryType::Stream, QStringLiteral("@Header"))},
        {"stream with units", withChain},
        {"name past 31 units", node(EntryType::Stream, QString(40, QLatin1Char('x')))},
        {"empty", node(EntryType::Empty, QString())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::uint8_t expected[kEntrySize];
        std::uint8_t encoded[kEntrySize];
        EncodeEntry(EntryOf(c.node, 0xFFFFFFFE), expected);
        // Stands for whatever an old slot may hold: a byte the encoder fails to write keeps 0xAB
        // and differs from the record, unless that has the same value there.
        std::memset(encoded, 0xAB, sizeof encoded);
        EncodeNodeEntry(c.node, 0xFFFFFFFE, encoded);
        // Compares the whole entry, including the part of the name field that a short name leaves
        // unused.
        EXPECT_EQ(std::memcmp(encoded, expected, kEntrySize), 0);
    }
}
