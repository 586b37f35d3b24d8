// The ICC reader on hand-built profiles: the tag walk's limits and the text tags.
#include "core/iccread.h"

#include <QtEndian>
#include <vector>
#include <gtest/gtest.h>

namespace {

// One tag for Build(). The last two fields alter only what the tag table says; the data itself is
// written unchanged.
struct Tag {
    const char* signature;
    QByteArray data;
    int offsetShift = 0;     // moves the stored offset
    qint64 sizeOverride = -1; // stores another size
};

// Overwrites four bytes in place, so b must already reach at + 4.
void PutBe32(QByteArray& b, int at, quint32 v)
{
    qToBigEndian(v, reinterpret_cast<uchar*>(b.data() + at));
}

QByteArray Be32(quint32 v)
{
    QByteArray b(4, '\0');
    PutBe32(b, 0, v);
    return b;
}

// Lays out a 128-byte header, a 4-byte count, 12 bytes per table entry and then the data. With one
// tag the data starts at 144. countOverride changes only the stored count, so the table may
// promise more entries than exist.
QByteArray Build(const std::vector<Tag>& tags, qint64 countOverride = -1)
{
    const int count = int(tags.size());
    QByteArray b(128 + 4 + 12 * count, '\0');
    b.replace(12, 4, "mntr");
    b.replace(16, 4, "RGB ");
    b.replace(36, 4, "acsp");
    PutBe32(b, 128, quint32(countOverride >= 0 ? countOverride : count));
    for (int i = 0; i < count; ++i) {
        // Data starts at a multiple of four, so an odd offset arises only through offsetShift.
        while (b.size() % 4)
            b.append('\0');
        const int offset = b.size();
        b.append(tags[i].data);
        b.replace(132 + 12 * i, 4, tags[i].signature);
        PutBe32(b, 132 + 12 * i + 4, quint32(offset + tags[i].offsetShift));
        PutBe32(b, 132 + 12 * i + 8, quint32(tags[i].sizeOverride >= 0 ? tags[i].sizeOverride : tags[i].data.size()));
    }
    while (b.size() % 4)
        b.append('\0');
    // Written last, because the stored size includes all data and padding.
    PutBe32(b, 0, quint32(b.size()));
    return b;
}

QByteArray TextTag(const QByteArray& text)
{
    return "text" + QByteArray(4, '\0') + text + '\0';
}

// textDescriptionType: ASCII count and text, Unicode language and count and text, script part.
QByteArray DescTag(const QByteArray& ascii, const QString& unicode = QString(), bool asciiNul = true)
{
    QByteArray b = "desc" + QByteArray(4, '\0');
    // The stored count includes the NUL when there is one: "Studio RGB" is stored as 11.
    const QByteArray a = asciiNul ? ascii + '\0' : ascii;
    b += Be32(quint32(a.size())) + a;
    b += Be32(0);
    if (unicode.isEmpty()) {
        b += Be32(0);
    } else {
        // Counts 16-bit units with the closing zero, not bytes: four letters are stored as 5.
        b += Be32(quint32(unicode.size() + 1));
        for (QChar c : unicode) {
            b += char(c.unicode() >> 8);
            b += char(c.unicode() & 0xFF);
        }
        b += QByteArray(2, '\0');
    }
    b += QByteArray(3, '\0');
    return b;
}

QByteArray MlucTag()
{
    // One record of 12 bytes. Its text is 4 bytes long and starts at 28, right after the 16 bytes
    // before the record and the record itself.
    return "mluc" + QByteArray(4, '\0') + Be32(1) + Be32(12) + "enUS" + Be32(4) + Be32(28) + QByteArray("\0A\0B", 4);
}

struct Result {
    Zor::iccErr err;
    QByteArray desc, dmnd, cprt;
};

// The texts are fetched whatever the result code is, so tests can check both.
Result Read(const QByteArray& bytes)
{
    iccMemoryReader reader(bytes);
    iccReadDesc desc;
    Result r;
    r.err = iccReadProfile(reader, desc);
    r.desc = desc.text(iccReadDesc::Description);
    r.dmnd = desc.text(iccReadDesc::Manufacturer);
    r.cprt = desc.text(iccReadDesc::Rights);
    return r;
}

TEST(IccRead, ReadsTheTextTags)
{
    const QByteArray p = Build({{"wtpt", QByteArray(20, '\1')},
                                {"desc", DescTag("Studio RGB")},
                                {"dmnd", DescTag("", QStringLiteral("Gr\u00fcn"))},
                                {"cprt", TextTag("No copyright")}});
    const Result r = Read(p);
    // Success is any code that is not negative, so the test does not ask for zero.
    EXPECT_GE(r.err, 0);
    EXPECT_EQ(r.desc, "Studio RGB");
    EXPECT_EQ(r.dmnd, "Gr\xfcn"); // the Unicode record in the ANSI code page
    EXPECT_EQ(r.cprt, "No copyright");
}

TEST(IccRead, TextTagFailuresLeaveTheTextEmpty)
{
    // A text tag that cannot be read does not fail the profile: its text stays empty and the tag
    // after it is still read. The direct iccParseText() calls below show the code behind each
    // failure.
    const QByteArray p = Build({{"desc", DescTag("No NUL", QString(), false)}, {"cprt", MlucTag()}, {"dmnd", TextTag("ok")}});
    const Result r = Read(p);
    EXPECT_GE(r.err, 0);
    EXPECT_EQ(r.desc, "");
    EXPECT_EQ(r.cprt, "");
    EXPECT_EQ(r.dmnd, "ok");
    QByteArray text;
    const QByteArray mluc = MlucTag();
    EXPECT_EQ(iccParseText(reinterpret_cast<const std::uint8_t*>(mluc.constData()), quint32(mluc.size()), text),
              Zor::iccUnsupportedText);
    // The full tag has 25 bytes; the cut at 20 falls inside the Unicode count.
    const QByteArray shortDesc = DescTag("x").left(20);
    EXPECT_EQ(iccParseText(reinterpret_cast<const std::uint8_t*>(shortDesc.constData()), 20, text), Zor::iccMalformed);
    QByteArray lying = DescTag("abc");
    // Byte 8 is where the ASCII count lies, after the signature and four zero bytes.
    PutBe32(lying, 8, 0xFFFFFFF0u); // an ASCII count that overflows
    EXPECT_EQ(iccParseText(reinterpret_cast<const std::uint8_t*>(lying.constData()), quint32(lying.size()), text),
              Zor::iccMalformed);
}

TEST(IccRead, MalformedProfiles)
{
    const QByteArray good = Build({{"desc", DescTag("x")}});
    QByteArray noAcsp = good;
    noAcsp.replace(36, 4, "acsq");
    // In the rows the third value of a tag shifts its offset and the fourth replaces its size. A
    // shift of 2 turns 144 into 146, no multiple of four. The 600000-byte tag has all its data, so
    // its size alone must be refused.
    struct Case {
        const char* name;
        QByteArray bytes;
        Zor::iccErr err;
    } cases[] = {
        {"5001 tags", Build({}, 5001), Zor::iccMalformed},
        {"odd offset", Build({{"desc", DescTag("x"), 2}}), Zor::iccMalformed},
        {"7-byte tag", Build({{"desc", DescTag("x"), 0, 7}}), Zor::iccMalformed},
        {"600000-byte tag", Build({{"desc", QByteArray(600000, 'd')}}), Zor::iccMalformed},
        {"tag past the end", Build({{"desc", DescTag("x"), 0, 4000}}), Zor::iccMalformed},
        {"offset past the end", Build({{"desc", DescTag("x"), 4000}}), Zor::iccMalformed},
        {"no acsp", noAcsp, Zor::iccNotProfile},
        {"short header", good.left(127), Zor::iccNotProfile},
        {"cut tag table", Build({}, 3), Zor::iccEndOfData},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Read(c.bytes).err, c.err);
    }
}

TEST(IccRead, FiltersByClassAndColourSpace)
{
    const QByteArray p = Build({{"desc", DescTag("Monitor")}});
    // The lists end with a zero, and a null pointer means no filter.
    const std::uint32_t printers[] = {Zor::IccSignature("prtr"), 0};
    const std::uint32_t displays[] = {Zor::IccSignature("scnr"), Zor::IccSignature("mntr"), 0};
    const std::uint32_t rgb[] = {Zor::IccSignature("RGB "), 0};
    struct Case {
        const char* name;
        const std::uint32_t* classes;
        const std::uint32_t* spaces;
        QByteArray desc;
    } cases[] = {
        {"no lists", nullptr, nullptr, "Monitor"},
        {"other class", printers, nullptr, ""},
        {"listed class", displays, rgb, "Monitor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        iccMemoryReader reader(p);
        iccReadDesc desc(c.classes, c.spaces);
        // A profile outside the lists is no error: the read succeeds and the text stays empty.
        EXPECT_GE(iccReadProfile(reader, desc), 0);
        EXPECT_EQ(desc.text(iccReadDesc::Description), c.desc);
    }
}

TEST(IccRead, UnicodeByteOrder)
{
    const std::uint8_t big[] = {0x00, 0x41, 0x00, 0xE9};
    const std::uint8_t little[] = {0xFF, 0xFE, 0x41, 0x00, 0xE9, 0x00};
    const std::uint8_t marked[] = {0xFE, 0xFF, 0x00, 0x41};
    // The second argument counts 16-bit units, including a byte order mark. Without a mark the
    // bytes are read as big-endian, and the mark itself does not appear in the result.
    EXPECT_EQ(iccUnicodeToWide(big, 2), QStringLiteral("A\u00e9"));
    EXPECT_EQ(iccUnicodeToWide(little, 3), QStringLiteral("A\u00e9"));
    EXPECT_EQ(iccUnicodeToWide(marked, 2), QStringLiteral("A"));
}

} // namespace
