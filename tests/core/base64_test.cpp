// Base64 in both alphabets, lenient decoding, and the GUID key texts stored as record keys.
#include "core/base64.h"
#include "platform/com/guid.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::uint8_t> Bytes(const std::string& s)
{
    return std::vector<std::uint8_t>(s.begin(), s.end());
}

TEST(Base64, EncodesBothAlphabetsWithPadding)
{
    const std::string data = "\xfb\xff\xfe" "Ma" "M";
    EXPECT_EQ(Base64Encode(data.data(), data.size()), "+//+TWFN");
    EXPECT_EQ(Base64Encode(data.data(), data.size(), Base64Alphabet::UrlSafe), "-__-TWFN");
    EXPECT_EQ(Base64Encode("M", 1), "TQ==");
    EXPECT_EQ(Base64Encode("Ma", 2), "TWE=");
    EXPECT_EQ(Base64Encode("", 0), "");
}

TEST(Base64, DecodesLeniently)
{
    struct Case {
        const char* name;
        std::string text;
        bool ok;
        std::string bytes;
    } cases[] = {
        {"empty", "", true, ""},
        {"only padding", "==", false, ""},
        {"one character", "T", false, ""},
        {"five characters", "TWFuT", false, ""},
        {"no padding", "TWE", true, "Ma"},
        {"short padding", "TWE=", true, "Ma"},
        {"long padding", "TQ=====", true, "M"},
        {"blank inside", "TW E", false, ""},
        {"line break", "TWFu\nTWE=", false, ""},
        {"standard alphabet", "+//+", true, "\xfb\xff\xfe"},
        {"url-safe alphabet", "-__-", true, "\xfb\xff\xfe"},
        {"mixed alphabets", "+_/-", true, "\xfb\xff\xfe"},
        {"inner equals is zero", "A=A=AAAA", true, std::string("\0\0\0\0\0\0", 6)},
        {"unused low bits ignored", "TWF", true, "Ma"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> out{1, 2, 3};
        EXPECT_EQ(Base64Decode(c.text, out), c.ok);
        if (c.ok) {
            EXPECT_EQ(out, Bytes(c.bytes));
        }
    }
}

TEST(Base64, RoundTripsEveryLength)
{
    std::string data;
    for (int n = 0; n < 40; ++n) {
        SCOPED_TRACE(n);
        std::vector<std::uint8_t> out;
        for (auto alphabet : {Base64Alphabet::Standard, Base64Alphabet::UrlSafe}) {
            ASSERT_TRUE(Base64Decode(Base64Encode(data.data(), data.size(), alphabet), out));
            EXPECT_EQ(out, Bytes(data));
        }
        data += char(n * 37 + 250);
    }
}

TEST(GuidKey, KnownGuidsGiveTheirKeys)
{
    struct Case {
        const char* name;
        GUID guid;
        const char* key;
        const char* keyText;
    } cases[] = {
        {"counting bytes", MakeGuid("{03020100-0504-0706-0809-0A0B0C0D0E0F}"), "AAECAwQFBgcICQoLDA0ODw", "AAECAwQFBgcICQoLDA0ODw"},
        {"property bag", MakeGuid("{55272A00-42CB-11CE-8135-00AA004BB851}"), "AConVctCzhGBNQCqAEu4UQ", "AConVctCzhGBNQCqAEu4UQ"},
        // Values 62 and 63 everywhere: the two key forms differ and neither maps to the other.
        {"high sextets", MakeGuid("{fffbfffb-fffb-fffb-fbff-fbfffbfffbff}"), "-__7__v_-__7__v_-__7_w", "+--7--v-+--7--v-+--7-w"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray key = GuidToKey(&c.guid);
        const QByteArray text = GuidToKeyText(&c.guid);
        EXPECT_EQ(key, QByteArray(c.key));
        EXPECT_EQ(text, QByteArray(c.keyText));
        EXPECT_EQ(key.size(), 22);
        EXPECT_FALSE(key.contains('=') || key.contains('+') || key.contains('/'));
        EXPECT_FALSE(text.contains('=') || text.contains('_') || text.contains('/'));
        std::vector<std::uint8_t> back;
        ASSERT_TRUE(Base64Decode(key.toStdString(), back));
        EXPECT_EQ(back, std::vector<std::uint8_t>(reinterpret_cast<const std::uint8_t*>(&c.guid),
                                                  reinterpret_cast<const std::uint8_t*>(&c.guid) + 16));
    }
}

} // namespace
