// GUID text forms.
#include "platform/com/guid.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <stdexcept>
#include <unordered_set>

namespace {

// Checks GUIDs as text, as fresh random values and as keys that can be compared and hashed. One
// sample value is formatted, parsed in several spellings and compared, so the parsing functions
// are held to the same answer. New GUIDs are gathered in hash sets, where a failed insertion
// reveals a duplicate, and this is repeated across fork() to show that parent and child draw
// different values.
const GUID kSample = {0x0C733A30, 0x2A1C, 0x11CE, {0xAD, 0xE5, 0x00, 0xAA, 0x00, 0x44, 0x77, 0x3D}};

// QString already stores UTF-16, so the units are copied unchanged. The result owns its buffer, so
// its c_str() stays valid after a temporary argument is gone.
std::u16string U16(const QString& s) { return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), size_t(s.size())); }

TEST(Guid, FormatsUpperCaseWithBraces)
{
    EXPECT_EQ(GuidToString(kSample), QStringLiteral("{0C733A30-2A1C-11CE-ADE5-00AA0044773D}"));
    EXPECT_EQ(GuidToString(GUID_NULL), QStringLiteral("{00000000-0000-0000-0000-000000000000}"));
}

TEST(Guid, ParsesAcceptedForms)
{
    // The flag marks where the parsers differ: GuidFromString takes text with or without braces,
    // while CLSIDFromString refuses the bare form.
    struct Case {
        const char* name;
        const char* text;
        bool braced;
    } cases[] = {
        {"upper braced", "{0C733A30-2A1C-11CE-ADE5-00AA0044773D}", true},
        {"lower braced", "{0c733a30-2a1c-11ce-ade5-00aa0044773d}", true},
        {"mixed case", "{0C733a30-2A1c-11cE-aDE5-00Aa0044773D}", true},
        {"bare", "0C733A30-2A1C-11CE-ADE5-00AA0044773D", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GUID g{};
        ASSERT_TRUE(GuidFromString(QString::fromLatin1(c.text), &g));
        EXPECT_EQ(g, kSample);
        const std::u16string wide = U16(QString::fromLatin1(c.text));
        CLSID clsid{};
        EXPECT_EQ(CLSIDFromString(wide.c_str(), &clsid), c.braced ? S_OK : CO_E_CLASSSTRING);
        if (c.braced) {
            EXPECT_EQ(clsid, kSample);
            IID iid{};
            EXPECT_EQ(IIDFromString(wide.c_str(), &iid), S_OK);
            EXPECT_EQ(iid, kSample);
        }
    }
}

TEST(Guid, RefusesMalformedText)
{
    const char* cases[] = {
        "",
        "{}",
        "{0C733A30-2A1C-11CE-ADE5-00AA0044773}",   // one digit short
        "{0C733A30-2A1C-11CE-ADE5-00AA0044773DD}", // one digit long
        "{0C733A30-2A1C-11CE-ADE5-00AA0044773G}",  // not hex
        "{0C733A30+2A1C-11CE-ADE5-00AA0044773D}",  // wrong separator
        "{0C733A302A1C-11CE-ADE5-00AA0044773D-}",  // separator moved
        "(0C733A30-2A1C-11CE-ADE5-00AA0044773D)",  // wrong brackets
        "{0C733A30-2A1C-11CE-ADE5-00AA0044773D",   // open brace only
        "0C733A30-2A1C-11CE-ADE5-00AA0044773D}",   // close brace only
        " {0C733A30-2A1C-11CE-ADE5-00AA0044773D}", // leading space
        "{0C733A30-2A1C-11CE-ADE5-00AA0044773D} ", // trailing space
        "Some.ProgId.1",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        // Starts from a known value rather than zeros, so that any partial write by a failed parse
        // would show.
        GUID g = kSample;
        EXPECT_FALSE(GuidFromString(QString::fromLatin1(text), &g));
        EXPECT_EQ(g, kSample) << "a refused text leaves the output alone";
        const std::u16string wide = U16(QString::fromLatin1(text));
        CLSID clsid{};
        EXPECT_EQ(CLSIDFromString(wide.c_str(), &clsid), CO_E_CLASSSTRING);
        EXPECT_EQ(IIDFromString(wide.c_str(), &clsid), CO_E_CLASSSTRING);
    }
    // MakeGuid returns the GUID itself and so reports bad text by throwing.
    EXPECT_THROW(MakeGuid("{not-a-guid}"), std::invalid_argument);
}

TEST(Guid, StringFromGuid2WritesTerminatedText)
{
    // 32 hex digits, 4 dashes and 2 braces make 38 characters, and the terminator makes 39. The
    // returned count includes the terminator.
    OLECHAR buffer[39];
    EXPECT_EQ(StringFromGUID2(kSample, buffer, 39), 39);
    EXPECT_EQ(std::u16string(buffer), u"{0C733A30-2A1C-11CE-ADE5-00AA0044773D}");
    // Room for the characters but not for the terminator; the result is 0 rather than truncated
    // text.
    OLECHAR shortBuffer[38];
    EXPECT_EQ(StringFromGUID2(kSample, shortBuffer, 38), 0);
    CLSID back{};
    EXPECT_EQ(CLSIDFromString(buffer, &back), S_OK);
    EXPECT_EQ(back, kSample);
}

TEST(Guid, NewGuidsAreRandomVersion4AndRoundTrip)
{
    std::unordered_set<GUID, GuidHash> seen;
    for (int i = 0; i < 200; ++i) {
        GUID g{};
        ASSERT_EQ(CoCreateGuid(&g), S_OK);
        // The version sits in the top four bits of Data3, so a version 4 value there reads 0x4000
        // to 0x4FFF.
        EXPECT_EQ(g.Data3 >> 12, 4);
        // The variant is the top two bits of this byte, which must be binary 10, so the byte lies
        // between 0x80 and 0xBF.
        EXPECT_EQ(g.Data4[0] & 0xC0, 0x80);
        GUID back{};
        ASSERT_TRUE(GuidFromString(GuidToString(g), &back));
        EXPECT_EQ(back, g);
        EXPECT_EQ(MakeGuid(GuidToString(g).toLatin1().constData()), g);
        seen.insert(g);
    }
    EXPECT_EQ(seen.size(), 200u);
}

// GUIDs come from a pool of random bytes: a child of fork() does not make the GUIDs its parent
// makes next (the pool is emptied in the child), and every GUID past the pool's refills is new.
TEST(Guid, AForkedChildMakesOtherGuidsThanItsParent)
{
    // Kept across the rounds, so a value is also compared with those of earlier forks.
    std::unordered_set<GUID, GuidHash> seen;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        GUID first{};
        // Making one GUID first fills the pool, so the child starts with a copy of random bytes
        // the parent has yet to use. Without it the fork could happen with nothing to share.
        ASSERT_EQ(CoCreateGuid(&first), S_OK);
        seen.insert(first);
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            GUID made{};
            const bool ok = CoCreateGuid(&made) == S_OK && write(pipeEnds[1], &made, sizeof made) == ssize_t(sizeof made);
            // _exit ends the child without running the exit handlers or flushing the stdio buffers
            // it inherited from the test process.
            _exit(ok ? 0 : 1);
        }
        // With the parent's write end closed, a child that dies before writing makes the read
        // below return 0 instead of blocking forever.
        close(pipeEnds[1]);
        GUID childs{};
        const ssize_t got = read(pipeEnds[0], &childs, sizeof childs);
        close(pipeEnds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        ASSERT_EQ(got, ssize_t(sizeof childs));
        GUID parents{};
        // Made after the fork: this is the value the child would have repeated had it gone on
        // using its copy of the pool.
        ASSERT_EQ(CoCreateGuid(&parents), S_OK);
        EXPECT_NE(childs, parents);
        EXPECT_EQ(childs.Data3 >> 12, 4);
        EXPECT_TRUE(seen.insert(childs).second);
        EXPECT_TRUE(seen.insert(parents).second);
        // Past a few refills of the pool.
        for (int i = 0; i < 100; ++i) {
            GUID g{};
            ASSERT_EQ(CoCreateGuid(&g), S_OK);
            ASSERT_TRUE(seen.insert(g).second);
        }
    }
}

TEST(Guid, ComparesByAllBytes)
{
    GUID other = kSample;
    // Flips the lowest bit of the last byte, which a comparison that stopped early would miss.
    other.Data4[7] ^= 1;
    EXPECT_NE(other, kSample);
    EXPECT_TRUE(other < kSample || kSample < other);
    EXPECT_NE(GuidHash()(other), GuidHash()(kSample));
}

} // namespace
