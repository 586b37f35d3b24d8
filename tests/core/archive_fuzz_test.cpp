// Hostile archive bytes: every reader either reads or throws an archive exception, and stored
// counts never make a reader allocate beyond the bytes that are there.
#include "core/archive.h"
#include "core/archivememory.h"
#include "core/archivestream.h"

#include "platform/com/stream.h"

#include "tests/support/testbytes.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <random>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

using testbytes::Bytes;
using testbytes::Dword;

// An archive that cannot tell how much remains (a pipe, say): readers fall back to reading in
// steps.
class SequentialArchive : public Archive {
public:
    explicit SequentialArchive(const QByteArray& bytes) : m_bytes(bytes) {}
    std::uint32_t Read(void* buffer, std::uint32_t n) override
    {
        // A read never returns more than what is left. With 10 bytes, position 8 and n 4, two
        // bytes are copied, and the next read returns 0. Callers see the end only through such
        // short counts.
        const std::uint32_t left = std::uint32_t(m_bytes.size()) - m_position;
        const std::uint32_t count = std::min(n, left);
        std::memcpy(buffer, m_bytes.constData() + m_position, count);
        m_position += count;
        return count;
    }
    // Only reading is wanted from this archive. Writing and resizing throw the archive's own
    // exception type, so Attempt would class a stray call as Exception rather than Other.
    std::uint32_t Write(const void*, std::uint32_t) override { throw Archive::Exception(std::string("read-only")); }
    // The offset is taken as a position from the start, whatever origin is passed.
    std::uint32_t Seek(std::int32_t offset, std::int32_t) override { return m_position = std::uint32_t(offset); }
    std::uint32_t SetLength(std::uint32_t) override { throw Archive::Exception(std::string("read-only")); }

private:
    QByteArray m_bytes;
    std::uint32_t m_position = 0;
};

// The three kinds of archive a reader meets: memory, a COM stream, and one of unknown size.
struct Media {
    // Calling data() on copy detaches it from the caller's array, so the memory archive works on a
    // buffer that belongs to this object alone.
    explicit Media(const QByteArray& bytes) : copy(bytes), memory(copy.data(), std::uint32_t(copy.size())), sequential(bytes)
    {
        // The stream has to exist before the stream archive is built on it, which is why both are
        // set up here and not in the initialiser list.
        CreateMemoryStream(bytes, stream.ReleaseAndGetAddressOf());
        streamArchive = std::make_unique<ArchiveStream>(stream.Get());
    }
    // The pointers refer to members of this object, so they must not outlive it. All three
    // archives hold the same bytes and start at position 0.
    std::vector<std::pair<const char*, Archive*>> All()
    {
        return {{"memory", &memory}, {"stream", streamArchive.get()}, {"sequential", &sequential}};
    }

    // Declared before memory because members are initialised in declaration order and memory takes
    // the address of these bytes. Changing copy later could move them and leave memory pointing at
    // freed storage.
    QByteArray copy;
    ArchiveMemory memory;
    ComPtr<IStream> stream;
    std::unique_ptr<ArchiveStream> streamArchive;
    SequentialArchive sequential;
};

// One primitive of the archive to try. The value read is thrown away, since only the way the call
// ends matters; the name is also the key that ReaderNamed looks up.
struct Reader {
    const char* name;
    std::function<void(Archive&)> read;
};

const std::vector<Reader>& Readers()
{
    // Built once and kept for the whole run, because ReaderNamed hands out references to its
    // elements.
    static const std::vector<Reader> readers = {
        {"ReadByte", [](Archive& a) { BYTE v; a.ReadByte(v); }},
        {"ReadWord", [](Archive& a) { WORD v; a.ReadWord(v); }},
        {"ReadDword", [](Archive& a) { DWORD v; a.ReadDword(v); }},
        {"ReadQword", [](Archive& a) { QWORD v; a.ReadQword(v); }},
        {"ReadFixed", [](Archive& a) { char v[12]; a.ReadFixed(v, sizeof v); }},
        {"ReadSchema", [](Archive& a) { a.ReadSchema(); }},
        {"ReadCount", [](Archive& a) { a.ReadCount(); }},
        {"ReadBlob", [](Archive& a) { QByteArray v; a.ReadBlob(v); }},
        {"ReadString", [](Archive& a) { QString v; a.ReadString(v); }},
        {"ReadQString", [](Archive& a) { QString v; a.ReadQString(v); }},
        {"ReadStringA", [](Archive& a) { QByteArray v; a.ReadStringA(v); }},
        {"ReadVariant", [](Archive& a) { Variant v; a.ReadVariant(v); }},
        {"ReadSafeArray",
         [](Archive& a) {
             // If the read throws, the destroy below is skipped, so this relies on a failing
             // ReadSafeArray to leave no array behind.
             SAFEARRAY* s = nullptr;
             a.ReadSafeArray(&s);
             SafeArrayDestroy(s);
         }},
    };
    return readers;
}

// How one read ended. Exception is an archive failure that is neither of the two named kinds;
// Other is any remaining std::exception, such as std::bad_alloc, and counts as a failure wherever
// it turns up.
enum class Outcome { Read, EndOfFile, BadSchema, Exception, Other };

// EXPECT_EQ on two results compares pointers, not text. That works because both sides come from
// this function, where equal outcomes return the same literal.
const char* Name(Outcome o)
{
    switch (o) {
    case Outcome::Read:
        return "read";
    case Outcome::EndOfFile:
        return "EndOfFile";
    case Outcome::BadSchema:
        return "BadSchema";
    case Outcome::Exception:
        return "Exception";
    default:
        return "other";
    }
}

Outcome Attempt(const std::function<void(Archive&)>& read, Archive& a, std::string* what = nullptr)
{
    // The handlers go from the specific to the general: Archive::Exception is itself a
    // std::exception, so the last handler would swallow the others if it came first. The text is
    // stored only for Other, where the type alone would not explain the failure.
    try {
        read(a);
        return Outcome::Read;
    } catch (const Archive::EndOfFile&) {
        return Outcome::EndOfFile;
    } catch (const Archive::BadSchema&) {
        return Outcome::BadSchema;
    } catch (const Archive::Exception&) {
        return Outcome::Exception;
    } catch (const std::exception& e) {
        if (what)
            *what = e.what();
        return Outcome::Other;
    }
}

// Reads records with one reader until the archive runs out or throws; never anything but the
// archive's own exceptions.
void ExpectOnlyArchiveExceptions(const QByteArray& bytes, const std::string& label)
{
    // New media for each reader, so that every reader starts at the first byte whatever the one
    // before it consumed.
    for (const Reader& r : Readers()) {
        Media media(bytes);
        for (auto [medium, archive] : media.All()) {
            // The cap ends the loop for a reader that keeps succeeding without moving forward. In
            // ordinary input the end comes much sooner: 47 bytes give ReadByte 47 reads and then
            // EndOfFile.
            for (int i = 0; i < 10000; ++i) {
                std::string what;
                const Outcome o = Attempt(r.read, *archive, &what);
                if (o == Outcome::Other) {
                    // The message carries the reader, the medium and the bytes in hex, which is
                    // enough to replay the case. Returning at once avoids repeating it for the
                    // other readers.
                    ADD_FAILURE() << label << ": " << r.name << " over " << medium << " threw " << what
                                  << " for " << bytes.toHex(' ').constData();
                    return;
                }
                // An archive exception is a proper end for this medium; the loop goes on with the
                // next one.
                if (o != Outcome::Read)
                    break;
            }
        }
    }
}

// Valid records, each with the reader that takes it.
struct Record {
    // Must match a name in Readers exactly, otherwise ReaderNamed aborts the run.
    const char* reader;
    std::function<void(Archive&)> write;
};

std::vector<Record> Records()
{
    // The counts pick different stored lengths: 300 takes a marker byte and a word, three bytes,
    // while 70000 takes a marker byte, a marker word and a dword, seven bytes. Cutting them
    // therefore stops a reader in the middle of each form.
    return {
        {"ReadCount", [](Archive& a) { a.WriteCount(70000); }},
        {"ReadCount", [](Archive& a) { a.WriteCount(300); }},
        {"ReadString", [](Archive& a) { a.WriteString("plain text"); }},
        {"ReadQString", [](Archive& a) { a.WriteQString(QString("wide ") + QChar(0x263A)); }},
        {"ReadStringA", [](Archive& a) { a.WriteStringA("bytes \xE9"); }},
        {"ReadStringA", [](Archive& a) { a.WriteString(QString(QChar(0xE9))); }},
        {"ReadBlob", [](Archive& a) { a.WriteBlob("blob bytes"); }},
        {"ReadVariant", [](Archive& a) { a.WriteVariant(Variant(QString("bstr"))); }},
        {"ReadVariant", [](Archive& a) { a.WriteVariant(Variant(2.5)); }},
        {"ReadSafeArray",
         [](Archive& a) {
             // Each bound is a count and a lower bound. The array has 3 x 2 x 2 = 12 elements, so
             // the cuts fall in the type, the dimension count, the bounds and the elements.
             const SAFEARRAYBOUND bounds[3] = {{3, 0}, {2, -1}, {2, 5}};
             SAFEARRAY* s = SafeArrayCreate(VT_I2, 3, bounds);
             a.WriteSafeArray(s);
             SafeArrayDestroy(s);
         }},
        {"ReadSafeArray",
         [](Archive& a) {
             // The elements of a new array are zeroed, which makes them four VT_EMPTY variants.
             SAFEARRAY* s = SafeArrayCreateVector(VT_VARIANT, 0, 4);
             a.WriteSafeArray(s);
             SafeArrayDestroy(s);
         }},
    };
}

const Reader& ReaderNamed(const char* name)
{
    for (const Reader& r : Readers())
        if (std::strcmp(r.name, name) == 0)
            return r;
    // Only a misspelt name in one of the tables leads here, so the run stops instead of testing
    // the wrong reader.
    std::abort();
}

TEST(ArchiveFuzz, EveryTruncatedRecordThrowsEndOfFile)
{
    for (const Record& rec : Records()) {
        ArchiveMemory w(4000);
        rec.write(w);
        // Copies the written bytes out of the archive, so full stays valid on its own and can be
        // cut to any length.
        const QByteArray full(reinterpret_cast<const char*>(w.Buffer()), int(w.Length()));
        SCOPED_TRACE(full.toHex(' ').constData());
        const Reader& reader = ReaderNamed(rec.reader);
        // The loop includes the full length: every shorter cut must run out of bytes and only the
        // whole record may read. For the count 300 the lengths 0, 1 and 2 throw and 3 reads.
        for (int n = 0; n <= full.size(); ++n) {
            Media media(full.left(n));
            for (auto [medium, archive] : media.All()) {
                const Outcome o = Attempt(reader.read, *archive);
                EXPECT_EQ(Name(o), Name(n == full.size() ? Outcome::Read : Outcome::EndOfFile))
                    << rec.reader << " over " << medium << " of " << n << " bytes";
            }
        }
        // Runs all readers over the valid record, including those it was not written for, which
        // will misread it as their own format.
        ExpectOnlyArchiveExceptions(full, "valid record");
    }
}

TEST(ArchiveFuzz, RandomBytesNeverCrashAReader)
{
    // The fixed seed gives the same sequence on every run, so the index in a failure's label
    // identifies its bytes.
    std::mt19937 random(20240611);
    // Bytes that steer the readers into their long forms, markers and array types.
    const BYTE interesting[] = {0x00, 0x01, 0x02, 0x08, 0x11, 0x20, 0x40, 0x60, 0x7F, 0x80, 0xFE, 0xFF};
    for (int i = 0; i < 4000; ++i) {
        // Lengths run from 0 to 47, so empty input is among the cases.
        const int length = int(random() % 48);
        QByteArray bytes(length, '\0');
        // About one byte in three is drawn from the list above; the rest are uniform over 0 to
        // 255. Purely uniform bytes would seldom line up several markers in a row.
        for (int k = 0; k < length; ++k)
            bytes[k] = char(random() % 3 == 0 ? interesting[random() % sizeof interesting] : random() % 256);
        ExpectOnlyArchiveExceptions(bytes, "random " + std::to_string(i));
        if (HasFailure())
            return;
    }
}

// Records claiming far more than they hold, with the exception each must give at once.
struct Hostile {
    const char* name;
    const char* reader;
    QByteArray bytes;
    // EndOfFile is for a claim larger than the bytes present and BadSchema for one that is invalid
    // in itself, such as a negative count. The two rows with Exception have no dimensions or an
    // unknown element type.
    Outcome expected;
};

std::vector<Hostile> HostileRecords()
{
    // The type word of a byte array, low byte first. The dimension count follows, then a lower
    // bound and an element count for each dimension.
    const QByteArray array = Bytes({0x11, 0x00});
    // The array rows are built around products and sums. 0x8000 x 0x8000 is 2^30 one-byte
    // elements. 0x4000 x 0x8000 longs of four bytes make 2^31 bytes. Three dimensions of 0x10000
    // multiply to 2^48, beyond 32 bits. A lower bound of 0x7FFFFFFF with two elements would need
    // the upper bound 0x80000000, beyond a LONG.
    return {
        {"blob of 2 GiB", "ReadBlob", Dword(0x80000000u) + "abcd", Outcome::EndOfFile},
        {"blob of 4 GiB", "ReadBlob", Dword(0xFFFFFFF0u) + "abcd", Outcome::EndOfFile},
        {"text of 2^31-1 bytes", "ReadString", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}),
         Outcome::EndOfFile},
        {"8-bit text of 2^31-1 bytes", "ReadStringA", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}),
         Outcome::EndOfFile},
        {"UTF-16 text of 2^31-1 units", "ReadQString",
         Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a', 0}), Outcome::EndOfFile},
        {"UTF-16 text of 2^30 units", "ReadStringA",
         Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x40, 'a', 0}), Outcome::EndOfFile},
        {"text count of 2^31 is negative", "ReadString", Bytes({0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80, 'a'}),
         Outcome::BadSchema},
        {"UTF-16 count that is a marker", "ReadQString", Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFE, 0xFF, 'a', 0}),
         Outcome::BadSchema},
        {"BSTR past the end", "ReadVariant", Bytes({8, 0}) + Dword(0xFFFFFFF0u) + "ab", Outcome::EndOfFile},
        {"BSTR of 2 GiB", "ReadVariant", Bytes({8, 0}) + Dword(0x80000000u) + "ab", Outcome::EndOfFile},
        {"array of 2^32-1 dimensions", "ReadSafeArray", array + Dword(0xFFFFFFFFu) + Dword(0) + Dword(1),
         Outcome::BadSchema},
        {"array of 65535 dimensions, bounds missing", "ReadSafeArray", array + Dword(0xFFFF) + Dword(0) + Dword(1),
         Outcome::EndOfFile},
        {"array without dimensions", "ReadSafeArray", array + Dword(0), Outcome::Exception},
        {"upper bound overflows", "ReadSafeArray", array + Dword(1) + Dword(0x7FFFFFFF) + Dword(2) + "ab",
         Outcome::BadSchema},
        {"element count overflows", "ReadSafeArray",
         array + Dword(3) + Dword(0) + Dword(0x10000) + Dword(0) + Dword(0x10000) + Dword(0) + Dword(0x10000) + "ab",
         Outcome::BadSchema},
        {"byte array of 1 GiB", "ReadSafeArray", array + Dword(2) + Dword(0) + Dword(0x8000) + Dword(0) + Dword(0x8000) + "ab",
         Outcome::EndOfFile},
        {"long array of 2 GiB", "ReadSafeArray",
         Bytes({0x03, 0x00}) + Dword(2) + Dword(0) + Dword(0x4000) + Dword(0) + Dword(0x8000) + "ab", Outcome::EndOfFile},
        {"variant array of 2^31 elements", "ReadVariant",
         Bytes({0x0C, 0x20, 0x0C, 0x00}) + Dword(1) + Dword(0) + Dword(0x80000000u), Outcome::BadSchema},
        {"BSTR array of 2^20+1 elements", "ReadSafeArray", Bytes({0x08, 0x00}) + Dword(1) + Dword(0) + Dword(0x100001),
         Outcome::BadSchema},
        {"array of an unknown element type", "ReadSafeArray", Bytes({0xFF, 0x0F}) + Dword(1) + Dword(0) + Dword(1),
         Outcome::Exception},
    };
}

TEST(ArchiveFuzz, HostileCountsThrowAtOnce)
{
    for (const Hostile& h : HostileRecords()) {
        SCOPED_TRACE(h.name);
        Media media(h.bytes);
        // The outcome must be the same on all three media, including the sequential one, which
        // cannot compare a claim with the bytes remaining.
        for (auto [medium, archive] : media.All())
            EXPECT_EQ(Name(Attempt(ReaderNamed(h.reader).read, *archive)), Name(h.expected)) << medium;
        ExpectOnlyArchiveExceptions(h.bytes, h.name);
    }
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The feature test sits in an #if of its own because a preprocessor without __has_feature could
// not parse the call, even behind a defined() check on the same line.
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// With an address-space limit far below what the hostile records claim, an allocation of their
// size would fail with std::bad_alloc; each must give its archive exception instead. Under
// AddressSanitizer the address space holds its shadow, so the limit is the sanitizer's own cap on
// one allocation, set for the child process by the test below.
int HostileUnderMemoryLimit()
{
    // The result becomes the child's exit code: 0 for success, 1 for a wrong outcome, and 10 to 12
    // when the limit could not be set up or has no effect.
    if (!kAddressSanitizer) {
        QFile statm("/proc/self/statm");
        if (!statm.open(QIODevice::ReadOnly))
            return 10;
        // The first field of statm is the size of the process's address space in pages.
        const unsigned long long pages = statm.readAll().split(' ').value(0).toULongLong();
        // Allows what is mapped already plus 256 MiB. With 50000 pages that is 204800000 +
        // 268435456 = 473235456 bytes, so a request for 1 GiB cannot be met.
        const rlim_t limit = rlim_t(pages) * 4096 + (rlim_t(256) << 20);
        const rlimit rl{limit, limit};
        // The hard limit is lowered too, and an ordinary process cannot raise it again. This must
        // therefore run in a child and not in the test process itself.
        if (setrlimit(RLIMIT_AS, &rl) != 0)
            return 11;
    }
    // The volatile pointer keeps the compiler from removing the allocation together with its free,
    // which would make the probe meaningless.
    void* volatile probe = std::malloc(std::size_t(1) << 30);
    if (probe) { // the limit does not bite: the check would prove nothing
        std::free(probe);
        return 12;
    }
    // Mismatches are counted and printed rather than ending the loop, so one run of the child
    // reports all of them on stderr.
    int failures = 0;
    for (const Hostile& h : HostileRecords()) {
        Media media(h.bytes);
        for (auto [medium, archive] : media.All()) {
            std::string what;
            const Outcome o = Attempt(ReaderNamed(h.reader).read, *archive, &what);
            if (o != h.expected) {
                std::fprintf(stderr, "%s over %s: %s %s\n", h.name, medium, Name(o), what.c_str());
                ++failures;
            }
        }
    }
    return failures == 0 ? 0 : 1;
}

TEST(ArchiveFuzz, HostileCountsAllocateNothingLikeTheirClaims)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The threadsafe style runs the check in a fresh process, which reads the sanitizer's options
    // from the environment it inherits.
    const QByteArray options = qgetenv("ASAN_OPTIONS");
    // The settings are appended so the options already there stay in force. An oversized malloc
    // then returns null instead of ending the process, and the 256 MB cap lies below the 1 GiB
    // probe.
    if (kAddressSanitizer)
        qputenv("ASAN_OPTIONS", options + ":allocator_may_return_null=1:max_allocation_size_mb=256");
    // Only the exit code decides; the empty pattern accepts whatever the child prints.
    EXPECT_EXIT(std::exit(HostileUnderMemoryLimit()), ::testing::ExitedWithCode(0), "");
    // Puts the former options back, so children started by later tests do not inherit the cap.
    if (kAddressSanitizer)
        qputenv("ASAN_OPTIONS", options);
}

} // namespace
