// Damaged and hostile compound files: every open or read fails with an HRESULT, nothing
// crashes or hangs.
#include "platform/storage/lockbytes.h"
#include "platform/storage/storage.h"
#include "tests/platform/storage/storagetestutil.h"
#include "tests/support/testenv.h"

#include <QFile>
#include <QRandomGenerator>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace storagetest;

namespace {

// Builds the undamaged file in memory. The 9000 and 5000 byte streams reach the 4096-byte cutoff
// and get sectors of their own, while the other three lie in the mini stream, so damage can be
// aimed at either kind. The tests find entries by these names, and ValidStreams repeats the same
// streams, so the two lists must change together.
QByteArray ValidFile()
{
    ComPtr<ILockBytes> bytes;
    EXPECT_EQ(storage::CreateMemoryLockBytes(QByteArray(), bytes.ReleaseAndGetAddressOf()), S_OK);
    {
        // The inner scope ends the root's life before the bytes are taken, so what is returned is
        // the file as the storage left it on release.
        ComPtr<IStorage> root;
        EXPECT_EQ(StgCreateDocfileOnILockBytes(bytes.Get(), kCreate, 0, root.ReleaseAndGetAddressOf()), S_OK);
        Content c;
        c.storages = {"Images", "Images/One", "Empty"};
        c.streams = {{"Header", Pattern(300, 1)},     {"Images/One/Original", Pattern(9000, 2)},
                     {"Images/One/Small", Pattern(700, 3)}, {"Images/Big", Pattern(5000, 4)},
                     {"Tiny", Pattern(5, 5)}};
        WriteContent(root.Get(), c);
    }
    return storage::MemoryLockBytesData(bytes.Get());
}

// Opens the bytes and reads everything; then changes something and commits, and the result
// must open again. The first failure comes back.
HRESULT Probe(const QByteArray& data, bool write)
{
    ComPtr<ILockBytes> bytes;
    storage::CreateMemoryLockBytes(data, bytes.ReleaseAndGetAddressOf());
    ComPtr<IStorage> root;
    HRESULT hr = StgOpenStorageOnILockBytes(bytes.Get(), nullptr, write ? STGM_TRANSACTED | STGM_SHARE_DENY_WRITE | STGM_READWRITE
                                                                  : STGM_READ | STGM_SHARE_DENY_WRITE,
                                            nullptr, 0, root.ReleaseAndGetAddressOf());
    if (FAILED(hr))
        return hr;
    // The walk uses its own stack and remembers no visited storages. It relies on the open or
    // OpenStorage refusing a directory whose storages contain each other; otherwise it could go
    // round without end.
    std::vector<ComPtr<IStorage>> pending{root};
    while (!pending.empty()) {
        ComPtr<IStorage> at = pending.back();
        pending.pop_back();
        ComPtr<IEnumSTATSTG> e;
        if (FAILED(hr = at->EnumElements(0, nullptr, 0, e.ReleaseAndGetAddressOf())))
            return hr;
        STATSTG st;
        ULONG got;
        // Next gives S_OK for each element delivered and another code at the end, which ends the
        // loop without counting as a failure.
        while (e->Next(1, &st, &got) == S_OK) {
            if (st.type == STGTY_STORAGE) {
                ComPtr<IStorage> child;
                if (FAILED(hr = at->OpenStorage(st.pwcsName, nullptr, kOpenR, nullptr, 0, child.ReleaseAndGetAddressOf())))
                    return hr;
                pending.push_back(child);
                continue;
            }
            ComPtr<IStream> s;
            if (FAILED(hr = at->OpenStream(st.pwcsName, nullptr, kOpenR, 0, s.ReleaseAndGetAddressOf())))
                return hr;
            char buffer[4096];
            ULONG n = 0;
            // Reads until a call returns no bytes, so a stream's whole chain is followed. The
            // bytes are not compared here; only the result codes matter.
            do {
                if (FAILED(hr = s->Read(buffer, sizeof buffer, &n)))
                    return hr;
            } while (n);
        }
    }
    // A read-only probe ends here, which also keeps the check at the end of a writing probe to one
    // level of recursion.
    if (!write)
        return S_OK;
    ComPtr<IStream> s;
    if (FAILED(hr = root->CreateStream("Added", kCreate, 0, 0, s.ReleaseAndGetAddressOf())))
        return hr;
    // 6000 bytes is above the mini stream cutoff, so the commit has to allocate ordinary sectors
    // in a file whose tables may have been altered.
    QByteArray more = Pattern(6000, 77);
    ULONG n;
    if (FAILED(hr = s->Write(more.constData(), ULONG(more.size()), &n)))
        return hr;
    s = nullptr;
    // The result is ignored on purpose: in a mutated file the name "Tiny" may no longer exist, and
    // that is no failure of the commit being tested.
    root->DestroyElement("Tiny");
    if (FAILED(hr = root->Commit(STGC_DEFAULT)))
        return hr;
    // The root is released before the bytes are read back, so the second probe sees the file as a
    // later open would.
    root = nullptr;
    QByteArray after = storage::MemoryLockBytesData(bytes.Get());
    // A file that does not reopen is reported as a test failure, not through the returned code, so
    // a caller that accepts errors, such as the mutation test, cannot mistake it for a refusal.
    EXPECT_EQ(Probe(after, false), S_OK) << "a file we committed does not open again";
    return S_OK;
}

// Both helpers take a byte offset and check no bounds: four bytes must exist from there on.
// SetWord goes through the non-const data(), which detaches a shared QByteArray, so editing a copy
// leaves the valid file as it was.
quint32 Word(const QByteArray& d, int at) { return qFromLittleEndian<quint32>(d.constData() + at); }
void SetWord(QByteArray& d, int at, quint32 v) { qToLittleEndian(v, d.data() + at); }

// Where things are in a small version 3 file: sector n starts at (n + 1) * 512, one FAT sector.
struct Layout {
    // Keeps a reference to d, so the bytes must outlive the Layout. fat is set before the loop
    // because FatEntry needs it to follow the directory's chain.
    explicit Layout(const QByteArray& d) : data(d)
    {
        fat = int(Word(d, 0x4C));
        dir = int(Word(d, 0x30));
        // Follows the directory chain from sector to sector; values from 0xFFFFFFFA up are
        // markers, not sectors. Each sector holds four entries: sector 2 starts at 1536 and gives
        // 1536, 1664, 1792 and 1920. The limit of 400 entries ends the loop even if the chain does
        // not.
        for (quint32 s = quint32(dir); s < 0xFFFFFFFA && entries.size() < 400; s = Word(d, FatEntry(s)))
            for (int i = 0; i < 4; ++i)
                entries.push_back(int(s + 1) * 512 + i * 128);
    }
    // Offset of the table word that names the sector after this one. With the FAT in sector 0, the
    // word for sector 5 is at 512 + 20 = 532. It holds only for the 128 sectors that one FAT
    // sector covers.
    int FatEntry(quint32 sector) const { return (fat + 1) * 512 + int(sector) * 4; }
    int Entry(int i) const { return entries[size_t(i)]; }
    // Returns the slot number, not an offset: it is the number that sibling and child fields
    // store, and Entry turns it into an offset. Names are compared exactly, and -1 means there is
    // none.
    int Find(const QString& name) const
    {
        for (size_t i = 0; i < entries.size(); ++i) {
            int at = entries[i];
            // The length field counts bytes including the terminator: "Header" stores 14, and 14 /
            // 2 - 1 = 6 units. An unused entry with length 0 gives -1 and is skipped.
            int units = qFromLittleEndian<quint16>(data.constData() + at + 64) / 2 - 1;
            if (units > 0 && QString::fromUtf16(reinterpret_cast<const ushort*>(data.constData() + at), units) == name)
                return int(i);
        }
        return -1;
    }
    // Offsets of the entries of big streams.
    std::vector<int> BigStreams() const
    {
        // Type 2 is a stream, and a size of 4096 or more means its start field names an ordinary
        // sector instead of a mini one. Results are offsets in directory order, so which stream
        // comes first depends on how the file was written.
        std::vector<int> out;
        for (int at : entries)
            if (data[at + 66] == char(2) && Word(data, at + 120) >= 4096)
                out.push_back(at);
        return out;
    }
    // Refers to the undamaged bytes, so offsets computed while a copy is being damaged still
    // describe the original structure.
    const QByteArray& data;
    int fat, dir;
    std::vector<int> entries;
};

TEST(Hostile, DamagedStructuresFailCleanly)
{
    const QByteArray valid = ValidFile();
    // The untouched file must pass a writing probe first; otherwise the failures below could not
    // be put down to the damage.
    ASSERT_EQ(Probe(valid, true), S_OK);
    Layout layout(valid);
    // The damage functions use these results without checking them: Find's -1 would index outside
    // entries, and front and back must be two different streams for the shared-sector case.
    ASSERT_GE(layout.Find("Header"), 0);
    ASSERT_EQ(layout.BigStreams().size(), 2u);
    // Within a directory entry the cases write to these offsets: 64 name length, 66 type, 68 and
    // 72 the siblings, 76 the child, 116 the start sector, 120 the size.
    struct Case {
        const char* name;
        std::function<void(QByteArray&)> damage;
        // The exact code from Probe, whether the open reports it or a later element or read does.
        HRESULT expected;
    } cases[] = {
        {"empty", [](QByteArray& d) { d.clear(); }, STG_E_FILEALREADYEXISTS},
        {"signature only", [](QByteArray& d) { d.truncate(8); }, STG_E_INVALIDHEADER},
        {"header cut", [](QByteArray& d) { d.truncate(300); }, STG_E_INVALIDHEADER},
        {"file cut in half", [](QByteArray& d) { d.truncate(d.size() / 2); }, STG_E_DOCFILECORRUPT},
        {"last byte missing", [](QByteArray& d) { d.chop(1); }, STG_E_DOCFILECORRUPT},
        {"byte order", [](QByteArray& d) { d[0x1C] = char(0xFF); d[0x1D] = char(0xFE); }, STG_E_INVALIDHEADER},
        {"sector shift", [](QByteArray& d) { d[0x1E] = 10; }, STG_E_INVALIDHEADER},
        {"mini cutoff", [](QByteArray& d) { SetWord(d, 0x38, 512); }, STG_E_INVALIDHEADER},
        {"huge FAT count", [](QByteArray& d) { SetWord(d, 0x2C, 0x7FFFFFFF); }, STG_E_DOCFILECORRUPT},
        {"FAT sector past the end", [](QByteArray& d) { SetWord(d, 0x4C, 0x00FFFFFF); }, STG_E_DOCFILECORRUPT},
        {"DIFAT sector that is a FAT sector",
         [](QByteArray& d) {
             // The header itself lists 109 FAT sectors, so a count of 110 forces the reader on to
             // the DIFAT chain, whose start is then pointed at the FAT sector.
             SetWord(d, 0x2C, 110);
             SetWord(d, 0x44, Word(d, 0x4C));
         },
         STG_E_DOCFILECORRUPT},
        {"directory chain loop", [&](QByteArray& d) { SetWord(d, layout.FatEntry(layout.dir), layout.dir); },
         STG_E_DOCFILECORRUPT},
        {"stream chain loop",
         [&](QByteArray& d) {
             // The inner lookup finds the stream's second sector, whose link is then set back to
             // the first: a chain 3, 4, 5 becomes 3, 4, 3. Both big streams are long enough to
             // have a second sector.
             quint32 start = Word(d, layout.BigStreams().front() + 116);
             SetWord(d, layout.FatEntry(Word(d, layout.FatEntry(start))), start);
         },
         STG_E_DOCFILECORRUPT},
        {"two streams share a sector",
         [&](QByteArray& d) { SetWord(d, layout.BigStreams().back() + 116, Word(d, layout.BigStreams().front() + 116)); },
         STG_E_DOCFILECORRUPT},
        {"stream sector past the end", [&](QByteArray& d) { SetWord(d, layout.BigStreams().front() + 116, 0x00ABCDEF); },
         STG_E_DOCFILECORRUPT},
        {"directory cycle through a sibling",
         [&](QByteArray& d) {
             // The entry's left sibling becomes the entry itself, the shortest cycle a tree can
             // have.
             int i = layout.Find("Header");
             SetWord(d, layout.Entry(i) + 68, quint32(i));
         },
         STG_E_DOCFILECORRUPT},
        {"directory cycle through the root", [&](QByteArray& d) { SetWord(d, layout.Entry(layout.Find("Header")) + 72, 0); },
         STG_E_DOCFILECORRUPT},
        {"child past the directory", [&](QByteArray& d) { SetWord(d, layout.Entry(0) + 76, 5000); }, STG_E_DOCFILECORRUPT},
        {"mini stream shorter than its entries", [&](QByteArray& d) { SetWord(d, layout.Entry(0) + 120, 64); },
         STG_E_DOCFILECORRUPT},
        {"stream longer than its chain",
         [&](QByteArray& d) { SetWord(d, layout.Entry(layout.Find("Header")) + 120, 4000); }, STG_E_DOCFILECORRUPT},
        {"name without terminator room", [&](QByteArray& d) { d[layout.Entry(layout.Find("Header")) + 64] = 66; },
         STG_E_DOCFILECORRUPT},
        {"unknown entry type", [&](QByteArray& d) { d[layout.Entry(layout.Find("Header")) + 66] = 7; },
         STG_E_DOCFILECORRUPT},
        // A slot reached from two storages' trees, with no cycle: each storage would list it.
        {"an entry in two storages' trees",
         [&](QByteArray& d) { SetWord(d, layout.Entry(layout.Find("Empty")) + 76, quint32(layout.Find("Tiny"))); },
         STG_E_DOCFILECORRUPT},
        {"a storage whose child is its parent",
         [&](QByteArray& d) { SetWord(d, layout.Entry(layout.Find("One")) + 76, quint32(layout.Find("Images"))); },
         STG_E_DOCFILECORRUPT},
        {"a zero unit inside a name", [&](QByteArray& d) { d[layout.Entry(layout.Find("Header")) + 2] = 0; },
         STG_E_DOCFILECORRUPT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray damaged = valid;
        c.damage(damaged);
        // Guards against a case whose edit happens to write the value already there, which would
        // test nothing.
        ASSERT_NE(damaged, valid);
        EXPECT_EQ(Probe(damaged, false), c.expected);
        // Same code as for reading: a writing probe walks everything before its first change, so
        // it must stop at the same damage.
        EXPECT_EQ(Probe(damaged, true), c.expected);
    }
}

// Opens the storages along path and reads its stream whole.
HRESULT ReadPath(IStorage* root, const QString& path, QByteArray* out)
{
    // For "Images/One/Small" the loop opens Images, then One, and the stream is Small. A path
    // without a slash leaves no parts, and the stream is opened in the root itself.
    QStringList parts = path.split('/');
    const QString leaf = parts.takeLast();
    ComPtr<IStorage> at(root);
    for (const QString& part : parts) {
        ComPtr<IStorage> child;
        const HRESULT hr = at->OpenStorage(part, nullptr, kOpenR, nullptr, 0, child.ReleaseAndGetAddressOf());
        if (FAILED(hr))
            return hr;
        at = child;
    }
    ComPtr<IStream> stream;
    HRESULT hr = at->OpenStream(leaf, nullptr, kOpenR, 0, stream.ReleaseAndGetAddressOf());
    if (FAILED(hr))
        return hr;
    // Cleared only once the stream is open, and filled piece by piece, so the content is to be
    // used only when S_OK comes back.
    out->clear();
    char buffer[4096];
    ULONG n = 0;
    do {
        if (FAILED(hr = stream->Read(buffer, sizeof buffer, &n)))
            return hr;
        out->append(buffer, int(n));
    } while (n);
    return S_OK;
}

// The streams of ValidFile by full path. It returns a reference to one static map, which callers
// need: their loops take begin() and end() from separate calls, and both must belong to the same
// map.
const QMap<QString, QByteArray>& ValidStreams()
{
    static const QMap<QString, QByteArray> streams = {{"Header", Pattern(300, 1)},     {"Images/One/Original", Pattern(9000, 2)},
                                                      {"Images/One/Small", Pattern(700, 3)}, {"Images/Big", Pattern(5000, 4)},
                                                      {"Tiny", Pattern(5, 5)}};
    return streams;
}

// An entry stores only its own name, so the full path is found by matching the last part: "Big"
// gives "Images/Big". This works because no two streams in the map end in the same name. An
// unmatched name comes back as it is.
QString PathOfEntry(const QByteArray& d, int at)
{
    const int units = qFromLittleEndian<quint16>(d.constData() + at + 64) / 2 - 1;
    const QString name = QString::fromUtf16(reinterpret_cast<const ushort*>(d.constData() + at), units);
    for (auto it = ValidStreams().begin(); it != ValidStreams().end(); ++it)
        if (it.key().endsWith("/" + name) || it.key() == name)
            return it.key();
    return name;
}

// A broken chain costs only its own stream (and one it collides with): the file opens, the
// damage is listed, every other stream reads, and a commit leaves a whole file behind.
TEST(Hostile, DamagedStreamsFailAloneWhenOpened)
{
    const QByteArray valid = ValidFile();
    Layout layout(valid);
    const std::vector<int> big = layout.BigStreams();
    ASSERT_EQ(big.size(), 2u);
    // The paths are looked up from the entries because directory order, not the order of writing,
    // decides which big stream is front and which is back.
    const QString first = PathOfEntry(valid, big.front()), second = PathOfEntry(valid, big.back());
    struct Case {
        const char* name;
        std::function<void(QByteArray&)> damage;
        // Paths of the streams the damage should cost; every other stream must still read in full.
        QStringList damaged;
    } cases[] = {
        {"stream chain loop",
         [&](QByteArray& d) {
             quint32 start = Word(d, big.front() + 116);
             SetWord(d, layout.FatEntry(Word(d, layout.FatEntry(start))), start);
         },
         {first}},
        {"stream sector past the end", [&](QByteArray& d) { SetWord(d, big.front() + 116, 0x00ABCDEF); }, {first}},
        {"stream chain into the directory", [&](QByteArray& d) { SetWord(d, big.back() + 116, quint32(layout.dir)); }, {second}},
        {"two streams share a sector", [&](QByteArray& d) { SetWord(d, big.back() + 116, Word(d, big.front() + 116)); },
         {first, second}},
        {"mini stream longer than its chain",
         [&](QByteArray& d) { SetWord(d, layout.Entry(layout.Find("Header")) + 120, 4000); }, {"Header"}},
        {"mini unit past the mini stream",
         [&](QByteArray& d) { SetWord(d, layout.Entry(layout.Find("Small")) + 116, 5000); }, {"Images/One/Small"}},
    };
    const QString folder = testenv::NewFolder("damaged");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList expected = c.damaged;
        // List comparison depends on order, and first and second follow the directory, so the
        // expected paths are sorted before they are compared with the reported ones.
        expected.sort();
        QByteArray damaged = valid;
        c.damage(damaged);
        // The case's index in the array names its file, so the third case writes 2.cfb and no case
        // reuses another's file.
        const QString path = folder + QStringLiteral("/%1.cfb").arg(&c - cases);
        {
            // The scope closes the file, which flushes the damaged bytes to disk before the
            // storage opens it.
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(damaged);
        }
        for (DWORD mode : {STGM_READ | STGM_SHARE_DENY_WRITE, STGM_TRANSACTED | STGM_SHARE_DENY_WRITE | STGM_READWRITE}) {
            ComPtr<IStorage> root;
            // Unlike damage to the header or the directory, a bad stream chain must not refuse the
            // open, in either mode.
            ASSERT_EQ(StgOpenStorage(path, nullptr, mode, nullptr, 0, root.ReleaseAndGetAddressOf()), S_OK);
            EXPECT_EQ(DamagedStreams(root.Get()), expected);
            for (auto it = ValidStreams().begin(); it != ValidStreams().end(); ++it) {
                QByteArray read;
                if (expected.contains(it.key())) {
                    // ReadPath may fail at OpenStream or at a later Read; either satisfies the
                    // check as long as the code is the corruption one.
                    EXPECT_EQ(ReadPath(root.Get(), it.key(), &read), STG_E_DOCFILECORRUPT) << it.key().toStdString();
                } else {
                    EXPECT_EQ(ReadPath(root.Get(), it.key(), &read), S_OK) << it.key().toStdString();
                    EXPECT_EQ(read, it.value()) << it.key().toStdString();
                }
            }
            // Copies refuse what cannot be read rather than pass it on.
            ComPtr<ILockBytes> bytes;
            storage::CreateMemoryLockBytes(QByteArray(), bytes.ReleaseAndGetAddressOf());
            ComPtr<IStorage> copy;
            ASSERT_EQ(StgCreateDocfileOnILockBytes(bytes.Get(), kCreate, 0, copy.ReleaseAndGetAddressOf()), S_OK);
            // The copy covers the whole root, so a single damaged stream is enough to make it
            // fail.
            EXPECT_EQ(root->CopyTo(0, nullptr, nullptr, copy.Get()), STG_E_DOCFILECORRUPT);
        }
        {
            // A separate session for the commit; leaving the scope releases the file before it is
            // opened again below.
            ComPtr<IStorage> root;
            ASSERT_EQ(StgOpenStorage(path, nullptr, STGM_TRANSACTED | STGM_SHARE_DENY_WRITE | STGM_READWRITE, nullptr, 0,
                                     root.ReleaseAndGetAddressOf()),
                      S_OK);
            WriteStream(root.Get(), "Added", Pattern(6000, 77));
            ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
        }
        // The commit wrote the damaged streams empty and kept every other one.
        Content after;
        // The expected state starts from all valid streams plus the added one, then empties the
        // damaged ones: they must still exist with size 0, not vanish from their storages.
        after.storages = {"Images", "Images/One", "Empty"};
        after.streams = ValidStreams();
        after.streams["Added"] = Pattern(6000, 77);
        for (const QString& p : expected)
            after.streams[p] = QByteArray();
        ComPtr<IStorage> root;
        ASSERT_EQ(StgOpenStorage(path, nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, root.ReleaseAndGetAddressOf()), S_OK);
        // After the commit nothing may be listed as damaged any more, since the emptied streams no
        // longer depend on their broken chains.
        EXPECT_TRUE(DamagedStreams(root.Get()).isEmpty());
        EXPECT_TRUE(ReadContent(root.Get()) == after);
        root = nullptr;
        EXPECT_EQ(CompareWithOle(OleDump(path), after), QString());
    }
}

// Random damage anywhere, over and over: an error or a usable file, never a crash or a hang.
TEST(Hostile, MutatedFilesNeverCrash)
{
    const QByteArray valid = ValidFile();
    // Values at the edges of what the fields can hold: low sector and slot numbers, the markers at
    // the top of the 32-bit range, the sign bit, and both sides of the 4096 cutoff.
    const quint32 interesting[] = {0, 1, 2, 3, 0x7F, 0xFFFFFFFA, 0xFFFFFFFB, 0xFFFFFFFC, 0xFFFFFFFD,
                                   0xFFFFFFFE, 0xFFFFFFFF, 0x80000000, 4095, 4096, 0x10000};
    // The fixed seed makes each run produce the same files, so the round number in a failure's
    // trace is enough to find the file again.
    QRandomGenerator random(4242);
    int opened = 0, refused = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray d = valid;
        int edits = 1 + int(random.bounded(4));
        for (int e = 0; e < edits; ++e) {
            // Half the damage goes to the header, the rest anywhere.
            int limit = random.bounded(2) ? 512 : d.size();
            // Rounds down to a multiple of four, where the format's 32-bit fields lie, and keeps a
            // whole word inside the limit: for the header the draw is 0 to 507, so the last offset
            // is 504.
            int at = int(random.bounded(limit - 4)) & ~3;
            switch (random.bounded(3)) {
            case 0:
                d[at + int(random.bounded(4))] = char(random.bounded(256));
                break;
            case 1:
                SetWord(d, at, interesting[random.bounded(int(std::size(interesting)))]);
                break;
            default:
                // Values from 0 to 63 are plausible sector or slot numbers in so small a file, so
                // they make links that lead to the wrong place instead of obviously out of range.
                SetWord(d, at, random.generate() % 64);
                break;
            }
        }
        // One round in fifty is also cut to a random length, possibly 0. These rounds are all
        // even, so cut files are only probed for reading.
        if (round % 50 == 0)
            d.truncate(int(random.bounded(d.size())));
        SCOPED_TRACE(round);
        // Odd rounds also change and commit the file, so damage that gets past the open must still
        // lead to a result that opens again.
        HRESULT hr = Probe(d, round % 2);
        (SUCCEEDED(hr) ? opened : refused)++;
        if (FAILED(hr)) {
            // Errors must be storage codes: STG_E_DOCFILECORRUPT passes, while a general one such
            // as E_FAIL, whose facility is 0, does not.
            EXPECT_EQ(HRESULT_FACILITY(hr), FACILITY_STORAGE) << std::hex << hr;
        }
    }
    // Both kinds of outcome were reached, so the damage was neither all harmless nor all fatal.
    EXPECT_GT(opened, 100);
    EXPECT_GT(refused, 100);
}

} // namespace
