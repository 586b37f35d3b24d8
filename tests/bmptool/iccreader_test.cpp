// The viewer's ICC reader: header checks, the tag walk and its limits, the text tag decoders,
// on profiles laid out byte by byte, made by LittleCMS and shipped by Debian.
#include "bmptool/iccfile.h"
#include "bmptool/iccprofileparser.h"
#include "bmptool/icctexttag.h"
#include "bmptool/profiledescriptions.h"
#include "tests/bmptool/iccbytes.h"
#include "tests/support/iccprofiles.h"
#include "tests/support/testenv.h"

#include "platform/com/hresult.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace diffel;
using iccbytes::Sig;

namespace {

// Both lists end with a 0, which the header check needs to find their end. The output class "prtr"
// is not among the classes, so printer profiles are refused.
const std::uint32_t kImageClasses[] = {IccSig("scnr"), IccSig("spac"), IccSig("mntr"), 0};
const std::uint32_t kRgb[] = {IccSig("RGB "), 0};

// What is left of a reading. The visitor and the file are local to Read(), so texts and flags are
// copied out here.
struct Walk {
    int result = 0;
    QByteArray texts[ProfileDescriptions::TextCount];
    // Set when the tag was met, even if its text could not be decoded. An empty text alone does
    // not tell a missing tag from an unreadable one.
    bool met[ProfileDescriptions::TextCount] = {};
};

// Opens and walks one file. A null list puts no limit on the class or the colour space.
Walk Read(const QString& path, const std::uint32_t* classes = nullptr, const std::uint32_t* spaces = nullptr)
{
    Walk w;
    ProfileDescriptions visitor(classes, spaces);
    IccFile file;
    if (!file.Open(path)) {
        // Stands for a file that did not open. The parser is not run then, so the texts stay empty
        // and the flags false.
        w.result = -100;
        return w;
    }
    w.result = ParseIccProfile(file, visitor);
    for (int t = 0; t < ProfileDescriptions::TextCount; ++t) {
        w.texts[t] = visitor.TextOf(ProfileDescriptions::Text(t));
        w.met[t] = visitor.Met(ProfileDescriptions::Text(t));
    }
    return w;
}

// The folder is made once, at the first call, and shared by the tests of this run. A name used
// again overwrites the earlier file, so read one before writing the next of the same name.
QString Written(const QString& name, const QByteArray& bytes)
{
    static const QString folder = testenv::NewFolder("icc");
    return iccbytes::Write(folder + "/" + name, bytes);
}

// All the texts the visitor collects, so a walk over this profile stops after the fourth. It mixes
// both kinds of text tag that can be decoded.
iccbytes::Profile FourTexts()
{
    iccbytes::Profile p;
    p.tags = {{Sig("desc"), iccbytes::Description("Studio RGB")},
              {Sig("dmnd"), iccbytes::PlainText("Maker")},
              {Sig("dmdd"), iccbytes::Description("Model 7")},
              {Sig("cprt"), iccbytes::PlainText("No rights reserved")}};
    return p;
}

// Counts what the walk hands over.
struct Recorder : IccTagVisitor {
    int headers = 0;
    QVector<std::uint32_t> asked, read;
    // Counts the call and returns 0, which lets the walk go on.
    int CheckHeader(const std::uint8_t*) override { return ++headers, 0; }
    // A wanted tag comes here twice: first without data, as a question, then with its bytes. The
    // null pointer tells the two calls apart.
    int VisitTag(std::uint32_t signature, const std::uint8_t* data, std::uint32_t) override
    {
        (data ? read : asked).push_back(signature);
        // Refuses the data of "skip" and asks for that of any other tag.
        return signature == Sig("skip") ? IccVisitSkip : IccVisitWantData;
    }
};

} // namespace

TEST(IccReader, RefusesFilesThatAreNoProfile)
{
    QByteArray noSignature(128, '\0');
    // The declared size matches the 128 bytes, so the refusal is not about the size: the "acsp"
    // mark of the header is missing.
    iccbytes::Put32(noSignature, 0, 128);
    // Below the 128 bytes of an ICC header.
    EXPECT_EQ(Read(Written("short.icc", QByteArray(100, 'x'))).result, IccNotProfile);
    EXPECT_EQ(Read(Written("nosig.icc", noSignature)).result, IccNotProfile);
    EXPECT_EQ(Read(Written("empty.icc", QByteArray())).result, IccNotProfile);
    IccFile missing;
    EXPECT_FALSE(missing.Open(testenv::Root() + "/no such profile.icc"));
    // A failure to open is reported by the file object as a Windows error code, not by the parser.
    EXPECT_EQ(missing.LastError(), ERROR_FILE_NOT_FOUND);
}

// A named pipe in place of a profile (nothing writes to it) is refused at once instead of
// holding up the dialog that reads it.
TEST(IccReader, ANamedPipeIsRefusedWithoutWaiting)
{
    const QString pipe = testenv::NewFolder("pipe") + "/waiting.icc";
    // Opening a pipe for reading in the ordinary way waits until somebody writes to it, so a wrong
    // reader would hang here and not merely fail.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const Walk w = Read(pipe);
    EXPECT_EQ(w.result, IccReadFailed);
}

TEST(IccReader, CollectsTheFourTextsAndStopsAfterThem)
{
    iccbytes::Profile p = FourTexts();
    // Entries after the fourth text are never looked at, not even a malformed one.
    p.tags.push_back({Sig("bad "), QByteArray(12, 'z'), 3, 12});
    const Walk w = Read(Written("four.icc", p.Bytes()));
    // The extra tag has the unaligned offset 3, which would give IccMalformed if the walk reached
    // it.
    EXPECT_EQ(w.result, IccVisitStop);
    EXPECT_EQ(w.texts[ProfileDescriptions::Description], "Studio RGB");
    EXPECT_EQ(w.texts[ProfileDescriptions::Manufacturer], "Maker");
    EXPECT_EQ(w.texts[ProfileDescriptions::Model], "Model 7");
    EXPECT_EQ(w.texts[ProfileDescriptions::Notice], "No rights reserved");
}

TEST(IccReader, HeaderChecksRefuseOtherClassesAndSpaces)
{
    iccbytes::Profile p = FourTexts();
    p.deviceClass = Sig("prtr");
    p.colorSpace = Sig("CMYK");
    const QString path = Written("cmyk.icc", p.Bytes());
    const Walk refused = Read(path, kImageClasses, kRgb);
    // The result alone does not prove the refusal: the full walk below also ends with 1, as it
    // stops after its fourth text. What tells them apart is whether the description was met.
    EXPECT_EQ(refused.result, 1);
    EXPECT_FALSE(refused.met[ProfileDescriptions::Description]);
    // The same file without lists is walked.
    const Walk any = Read(path);
    EXPECT_EQ(any.result, 1);
    EXPECT_EQ(any.texts[ProfileDescriptions::Description], "Studio RGB");
    // A display profile of grey data passes the class list but not the colour space list.
    p.deviceClass = Sig("mntr");
    p.colorSpace = Sig("GRAY");
    EXPECT_EQ(Read(Written("grey.icc", p.Bytes()), kImageClasses, kRgb).result, 1);
    // Again 1, this time because the walk collected its four texts. The next line confirms it by
    // the description.
    EXPECT_EQ(Read(Written("grey2.icc", p.Bytes()), kImageClasses, nullptr).result, 1);
    EXPECT_TRUE(Read(Written("grey3.icc", p.Bytes()), kImageClasses, nullptr).met[ProfileDescriptions::Description]);
}

TEST(IccReader, MalformedTablesAndTags)
{
    struct Case {
        const char* name;
        iccbytes::Profile profile;
        int expected;
    };
    // A profile with a single tag, whose table entry a case can falsify by giving its own offset
    // or size.
    auto withTag = [](iccbytes::Tag tag) {
        iccbytes::Profile p;
        p.tags = {tag};
        return p;
    };
    iccbytes::Profile tooMany;
    // One more than the walk accepts. It is refused for the count itself.
    tooMany.declaredCount = 5001;
    iccbytes::Profile beyondFile;
    beyondFile.tags = {{Sig("desc"), iccbytes::Description("Far")}};
    beyondFile.tags[0].offset = 4096;
    // The tag at 4096 is inside the declared 8192 bytes, so the bounds check passes. The real file
    // is far shorter, and only the read finds that out.
    beyondFile.declaredSize = 8192;
    iccbytes::Profile tableCut;
    // A table of 40 entries would reach to 132 + 12 * 40 = 612 bytes, but without tags the file
    // has 132.
    tableCut.declaredCount = 40;
    const QByteArray big(600000, '\0');
    // Offset, alignment and least size are checked for every entry, wanted or not. The limit on
    // large tags applies only to those that are to be read: 600000 bytes are fine in a tag that is
    // skipped. 0xFFFFFFFF leaves a value as laid out, so that just one thing is wrong in a case. A
    // tag of 20 bytes starts at 144 and ends the profile at 164, well below the false 100000.
    Case cases[] = {
        {"count above 5000", tooMany, IccMalformed},
        {"unaligned offset of an unwanted tag", withTag({Sig("wtpt"), QByteArray(20, 'x'), 130, 20}), IccMalformed},
        {"offset at the profile's end", withTag({Sig("desc"), QByteArray(20, 'x'), 100000, 20}), IccMalformed},
        {"size past the profile's end", withTag({Sig("desc"), QByteArray(20, 'x'), 0xFFFFFFFF, 100000}), IccMalformed},
        {"size below 8", withTag({Sig("wtpt"), QByteArray(4, 'x'), 0xFFFFFFFF, 4}), IccMalformed},
        {"wanted tag of 600000 bytes", withTag({Sig("desc"), big}), IccMalformed},
        {"unwanted tag of 600000 bytes", withTag({Sig("A2B0"), big}), IccComplete},
        {"tag inside the size but past the file", beyondFile, IccReadShort},
        {"tag table past the file", tableCut, IccReadShort},
        {"no tags", iccbytes::Profile(), IccComplete},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Read(Written("case.icc", c.profile.Bytes())).result, c.expected);
    }
}

TEST(IccReader, WalkAsksBeforeReadingAndSkipsWhatIsNotWanted)
{
    iccbytes::Profile p;
    p.tags = {{Sig("skip"), QByteArray(16, 'a')}, {Sig("keep"), QByteArray(16, 'b')}};
    IccFile file;
    ASSERT_TRUE(file.Open(Written("walk.icc", p.Bytes())));
    Recorder recorder;
    EXPECT_EQ(ParseIccProfile(file, recorder), IccComplete);
    EXPECT_EQ(recorder.headers, 1);
    // Asked in the order of the table, each tag once.
    EXPECT_EQ(recorder.asked, (QVector<std::uint32_t>{Sig("skip"), Sig("keep")}));
    // The bytes of the unwanted tag were never handed over.
    EXPECT_EQ(recorder.read, QVector<std::uint32_t>{Sig("keep")});
}

TEST(IccReader, TextDescriptionsAndTheirBounds)
{
    // Takes the tag by value, so the change stays in the copy. Position 8 holds the count of ASCII
    // characters.
    auto Patched = [](QByteArray tag, int at, std::uint32_t value) {
        iccbytes::Put32(tag, at, value);
        return tag;
    };
    struct Case {
        const char* name;
        QByteArray tag;
        int expected;
        QByteArray text;
    };
    const QString unicode = QString::fromUtf8("Caf\u00e9 \u00fcber");
    // The length is given because the text goes on as raw bytes: the mark first, then each
    // character with its low byte ahead.
    QByteArray littleEndian("\xFF\xFE", 2);
    for (QChar ch : unicode) {
        littleEndian += char(ch.unicode() & 0xFF);
        littleEndian += char(ch.unicode() >> 8);
    }
    littleEndian += QByteArray(2, '\0');
    const QByteArray bigEndianMarked = QByteArray("\xFE\xFF", 2) + iccbytes::Utf16Be(unicode);
    QByteArray truncated = iccbytes::Description("Cut");
    // One byte below the smallest size accepted for a text description.
    truncated.truncate(22);
    // The ASCII text is used if there is one, otherwise the Unicode text, converted to one byte
    // per character, with "?" for what the code page lacks. The Unicode count includes the NUL and
    // a byte order mark: 9 characters give 10, or 11 with a mark. Counts must not be added
    // carelessly: 0xFFFFFFF0 + 23 wraps to 7 in 32 bits and would seem to fit. The literal is
    // split after \xfc because the "b" and "e" would be read as further hex digits.
    Case cases[] = {
        {"ASCII text", iccbytes::Description("Plain"), 0, "Plain"},
        {"Unicode only", iccbytes::Description("", iccbytes::Utf16Be(unicode), uint(unicode.size() + 1), 0), 0,
         "Caf\xe9 \xfc" "ber"},
        {"little-endian mark", iccbytes::Description("", littleEndian, uint(unicode.size() + 2), 0), 0,
         "Caf\xe9 \xfc" "ber"},
        {"big-endian mark", iccbytes::Description("", bigEndianMarked, uint(unicode.size() + 2), 0), 0,
         "Caf\xe9 \xfc" "ber"},
        {"character outside the code page", iccbytes::Description("", iccbytes::Utf16Be("a\u4e2d"), 3, 0), 0, "a?"},
        {"ASCII without its NUL", iccbytes::Description("Open", QByteArray(), 0, -1, false), IccMalformed, "kept"},
        {"ASCII count past the tag", Patched(iccbytes::Description("Long"), 8, 5000), IccMalformed, "kept"},
        {"ASCII count that would wrap", Patched(iccbytes::Description("Long"), 8, 0xFFFFFFF0u), IccMalformed, "kept"},
        {"Unicode count past the tag", iccbytes::Description("A", QByteArray(), 9000), IccMalformed, "kept"},
        {"Unicode without its NUL", iccbytes::Description("", iccbytes::Utf16Be("ab").chopped(2) + "cd", 3, 0),
         IccMalformed, "kept"},
        {"below 23 bytes", truncated, IccMalformed, "kept"},
        {"plain text", iccbytes::PlainText("Notice"), 0, "Notice"},
        {"plain text without NUL", iccbytes::PlainText("Notice").chopped(1), 0, "Notice"},
        // No text at all leaves the one held before.
        {"empty plain text", iccbytes::PlainText("").chopped(1), 0, "kept"},
        {"multi-localized text", iccbytes::Mluc("Version 4"), IccTypeNotSupported, "kept"},
        {"below 8 bytes", QByteArray("desc", 4), IccMalformed, "kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextTagContent content;
        const int result = DecodeTextTag(reinterpret_cast<const std::uint8_t*>(c.tag.constData()),
                                         std::uint32_t(c.tag.size()), content);
        EXPECT_EQ(result, c.expected);
        // A text from before, to show whether the tag replaces it. It is offered only after a
        // successful decoding, so a malformed tag leaves it alone.
        QByteArray text = "kept";
        if (result == 0)
            ProfileDescriptions::TakeText(content, text);
        EXPECT_EQ(text, c.text);
    }
}

TEST(IccReader, UndecodableTextStaysEmptyWithoutSpoilingTheProfile)
{
    iccbytes::Profile p;
    // One tag of a type that is not supported and one without its NUL. Both are valid entries of
    // the table, so only their texts are lost and the walk goes on to "dmnd".
    p.tags = {{Sig("desc"), iccbytes::Mluc("Version 4")}, {Sig("cprt"), iccbytes::Description("Open", {}, 0, -1, false)},
              {Sig("dmnd"), iccbytes::PlainText("Maker")}};
    const Walk w = Read(Written("v4.icc", p.Bytes()));
    // Three tags do not make up the four texts, so the walk runs to the end of the table and does
    // not stop early.
    EXPECT_EQ(w.result, IccComplete);
    EXPECT_TRUE(w.met[ProfileDescriptions::Description]);
    EXPECT_TRUE(w.texts[ProfileDescriptions::Description].isEmpty());
    EXPECT_TRUE(w.texts[ProfileDescriptions::Notice].isEmpty());
    EXPECT_EQ(w.texts[ProfileDescriptions::Manufacturer], "Maker");
}

TEST(IccReader, ReadsProfilesOfLittleCms)
{
    // LittleCMS writes version 4 profiles with multi-localized texts, and version 2 ones with
    // text descriptions.
    cmsHPROFILE v2 = cmsCreate_sRGBProfile();
    // Has to be set before saving, as the version decides which type of text is written.
    cmsSetProfileVersion(v2, 2.1);
    const Walk old = Read(Written("lcms2.icc", testicc::Save(v2)), kImageClasses, kRgb);
    // Any result from 0 up will do, since it depends on how many of the texts LittleCMS writes. A
    // refusal by the header would give 1 and pass as well, so the description has to be met too.
    EXPECT_GE(old.result, 0);
    EXPECT_TRUE(old.met[ProfileDescriptions::Description]);
    EXPECT_FALSE(old.texts[ProfileDescriptions::Description].isEmpty());
    const Walk v4 = Read(Written("lcms4.icc", testicc::StandardRgb()), kImageClasses, kRgb);
    EXPECT_GE(v4.result, 0);
    EXPECT_TRUE(v4.met[ProfileDescriptions::Description]);
    // Met but empty: the profile is accepted although its multi-localized description is not
    // decoded.
    EXPECT_TRUE(v4.texts[ProfileDescriptions::Description].isEmpty());
    // An output profile is refused by the image list's classes.
    EXPECT_EQ(Read(Written("printer.icc", testicc::PrinterProfile(1.8, 0.64)), kImageClasses, kRgb).result, 1);
}

TEST(IccReader, ReadsTheProfilesDebianShips)
{
    const QString folder = "/usr/share/color/icc/ghostscript/";
    // These files belong to the system and not to the tests, so the test is skipped where they are
    // not installed.
    if (!QFileInfo::exists(folder + "srgb.icc"))
        GTEST_SKIP() << "no ghostscript colour profiles installed";
    const Walk srgb = Read(folder + "srgb.icc", kImageClasses, kRgb);
    EXPECT_GE(srgb.result, 0);
    EXPECT_FALSE(srgb.texts[ProfileDescriptions::Description].isEmpty());
    // Both texts are only checked for being there; their wording is up to the installed package.
    EXPECT_FALSE(srgb.texts[ProfileDescriptions::Notice].isEmpty());
    // A CMYK output profile: refused for images, read when nothing is asked of its header.
    EXPECT_EQ(Read(folder + "default_cmyk.icc", kImageClasses, kRgb).result, 1);
    const Walk cmyk = Read(folder + "default_cmyk.icc");
    EXPECT_GE(cmyk.result, 0);
    EXPECT_FALSE(cmyk.texts[ProfileDescriptions::Description].isEmpty());
    // Version 4 with multi-localized texts: walked whole, the description empty.
    const Walk v4 = Read(folder + "ps_rgb.icc", kImageClasses, kRgb);
    EXPECT_EQ(v4.result, IccComplete);
    EXPECT_TRUE(v4.texts[ProfileDescriptions::Description].isEmpty());
}
