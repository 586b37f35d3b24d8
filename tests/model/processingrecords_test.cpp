// The stored records of image corrections: backgrounds, general corrections, knockouts, chroma
// keys with their sample texts, and the new-image defaults, each against its bytes.
#include "model/backgrounds.h"
#include "model/chromakeysettings.h"
#include "model/generalcorrection.h"
#include "model/imageknockouts.h"
#include "model/linktables.h"

#include "core/myexception.h"
#include "platform/com/safearray.h"
#include "tests/model/recordbytes.h"

#include <QFileInfo>
#include <QProcess>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <type_traits>

using namespace recordbytes;

namespace {

// Collects the keys in the order the list's own positions visit them, so the tests can check the
// order as well as the content.
QStringList BackgroundKeys(const CBackgrounds& list)
{
    QStringList keys;
    // The loop ends by comparing with the end position, which refers to no entry. GetAt must not
    // be reached with it: that raises E_HANDLE, as tested below.
    for (CKeyedList::POSITION at = list.GetStartPosition(); at != list.GetEndPosition(); list.GetNextPosition(at)) {
        CObjectID key;
        KeyedListValue value;
        list.GetAt(at, key, value);
        keys << key.Text();
    }
    return keys;
}

// The message of the exception E a call raises ("" for none): it names the source and line.
template <typename E, typename Call> std::string Raised(Call call, HRESULT* code = nullptr)
{
    // Only E is caught. An exception of another type leaves this function and fails the test, so a
    // wrong exception type can't pass unnoticed.
    try {
        call();
    } catch (const E& e) {
        // The choice is made at compile time, because Error() is asked of CMyException alone. For
        // other types, such as Archive::BadSchema, the code is left untouched.
        if constexpr (std::is_same_v<E, CMyException>) {
            if (code)
                *code = e.Error();
        }
        return e.what();
    }
    return std::string();
}

// Passes if the message contains the text anywhere, and prints the message if not. An empty
// message, meaning that nothing was raised, fails too.
#define EXPECT_NAMES(message, where) EXPECT_NE((message).find(where), std::string::npos) << (message)

// Reads one byte of a table made by MakeLUT: k is the curve and j the input value. In these tests
// curve 0 shows the contrast, 1 the red, and 2 and 3 the other two colours.
int CurveEntry(const VARIANT& table, int k, int j)
{
    // The array index is the entry first and the curve second, the reverse of this function's
    // parameters. Swapped, entry 64 would be looked up as a curve.
    const LONG index[2] = {j, k};
    unsigned char value = 0;
    EXPECT_EQ(SafeArrayGetElement(table.parray, index, &value), S_OK);
    return value;
}

} // namespace

TEST(BackgroundsList, EnumeratesInNumberAwareOrderAndGuardsItsKeysAndPositions)
{
    CBackgrounds list;
    EXPECT_FALSE(list.IsDirty());
    EXPECT_FALSE(list.GetStartPosition().IsValid());
    // The keys are added out of order on purpose. Plain text order would put 10 before 9; the
    // expected order compares numbers by value and puts the letter last.
    for (const char* key : {"10", "A", "9"})
        list.SetAt(CObjectID(key), {QString::fromLatin1(key) + "-code", "", 0});
    EXPECT_EQ(BackgroundKeys(list), QStringList({"9", "10", "A"}));
    // Setting a key that exists replaces its value in place, so the count stays at 3.
    list.SetAt(CObjectID("10"), {"ten", "second", 7});
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.Lookup(CObjectID("10")), (KeyedListValue{"ten", "second", 7}));

    // A fresh list is needed here: its dirty flag is still unset, so it can show that a refused
    // remove leaves it so.
    CBackgrounds clean;
    HRESULT code = S_OK;
    EXPECT_NAMES(Raised<CMyException>([&] { clean.Remove(CObjectID("none")); }, &code), "backgrounds(105)");
    EXPECT_EQ(code, E_INVALIDARG);
    EXPECT_FALSE(clean.IsDirty()) << "a refused remove changes nothing";
    EXPECT_NAMES(Raised<CMyException>([&] { clean.Lookup(CObjectID("none")); }), "backgrounds(97)");
    EXPECT_NAMES(Raised<CMyException>([&] {
                     CObjectID key;
                     KeyedListValue value;
                     clean.GetAt(clean.GetEndPosition(), key, value);
                 }, &code),
                 "backgrounds(52)");
    // A position without an entry is reported as E_HANDLE, while an unknown key gives
    // E_INVALIDARG. Callers can tell the two apart by the code.
    EXPECT_EQ(code, E_HANDLE);
}

TEST(BackgroundsList, RecordBytesReadBackAndBadSchemasAreRefusedWhereTheyStand)
{
    CBackgrounds list;
    list.SetAt(CObjectID("9"), {"Blue", "x", 3});
    list.SetAt(CObjectID("10"), {"Red", "", 0});
    ArchiveMemory out(4000);
    WriteArchiveBackgrounds(out, list);
    // An entry is its key, a schema of its own, two texts, the number and a closing 32-bit zero.
    // The list around it has a separate schema and a 32-bit count.
    const QByteArray entry9 = ID("9") + W(0x0100) + S("Blue") + S("x") + D(3) + D(0);
    const QByteArray entry10 = ID("10") + W(0x0100) + S("Red") + S("") + D(0) + D(0);
    EXPECT_EQ(Bytes(out), W(0x0100) + D(2) + entry9 + entry10);

    Reader in(Bytes(out));
    CBackgrounds back;
    ReadArchiveBackgrounds(in.ar, back);
    // Reading adds entries just as an edit does, so a list that was filled from a record counts as
    // changed.
    EXPECT_TRUE(back.IsDirty());
    EXPECT_EQ(BackgroundKeys(back), QStringList({"9", "10"}));
    EXPECT_EQ(back.Lookup(CObjectID("9")), (KeyedListValue{"Blue", "x", 3}));

    Reader empty(W(0x0100) + D(0));
    CBackgrounds none;
    ReadArchiveBackgrounds(empty.ar, none);
    EXPECT_FALSE(none.IsDirty()) << "an empty record leaves the flag as it was";

    // The list's schema is checked before its count is used, and an entry's schema after its key.
    // The two checks raise at different places, which the two expected messages tell apart.
    Reader badList(W(0x0200) + D(0));
    EXPECT_NAMES(Raised<Archive::BadSchema>([&] { ReadArchiveBackgrounds(badList.ar, none); }), "backgrounds(162)");
    // The count promises two entries. The first is whole, and the second breaks off at a bad
    // schema, right after its key.
    Reader badEntry(W(0x0100) + D(2) + entry9 + ID("10") + W(0x0200));
    CBackgrounds partial;
    EXPECT_NAMES(Raised<Archive::BadSchema>([&] { ReadArchiveBackgrounds(badEntry.ar, partial); }), "backgrounds(134)");
    EXPECT_EQ(BackgroundKeys(partial), QStringList({"9"})) << "entries read before the failure stay";
}

// Steps are stored as factors. Colours and intensity use 1 + steps/20 above zero and 1 + steps/80
// below: 40 gives 3.0 and -37 gives 0.5375. Contrast and saturation use steps/50, so 20 gives 0.4.
// The sixth float, and with it schema 0x0200, is written only when saturation is not 0.
TEST(GeneralCorrectionRecord, VersionFollowsSaturationAndFactorsReadBackAsSteps)
{
    struct Case {
        const char* name;
        GeneralCorrection values;
        QByteArray bytes;
    } cases[] = {
        {"no saturation: five floats", GeneralCorrection(40, 0, -40, -37, 20, 0),
         W(0x0100) + F32(3.0f) + F32(1.0f) + F32(0.5f) + F32(0.5375f) + F32(0.4f)},
        {"saturation: six floats", GeneralCorrection(0, 0, 0, 0, -20, 40),
         W(0x0200) + F32(1.0f) + F32(1.0f) + F32(1.0f) + F32(1.0f) + F32(-0.4f) + F32(0.8f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArchiveMemory out(4000);
        WriteArchiveGeneralCorrection(out, c.values);
        EXPECT_EQ(Bytes(out), c.bytes);
        Reader in(c.bytes);
        GeneralCorrection back;
        // The 9 is a mark that neither record contains. It survives the five-float record and must
        // be overwritten by the six-float one.
        back.saturation = 9;
        ReadArchiveGeneralCorrection(in.ar, back);
        EXPECT_EQ(back.red, c.values.red);
        EXPECT_EQ(back.green, c.values.green);
        EXPECT_EQ(back.blue, c.values.blue);
        EXPECT_EQ(back.intensity, c.values.intensity);
        EXPECT_EQ(back.contrast, c.values.contrast);
        EXPECT_EQ(back.saturation, c.values.saturation == 0 ? 9 : c.values.saturation) << "0x0100 leaves saturation alone";
    }
    // Goes through the whole slider range, because factors such as 0.5375 are rounded as floats
    // and still have to come back as the same whole step.
    for (int steps = -40; steps <= 40; ++steps) {
        SCOPED_TRACE(steps);
        ArchiveMemory out(4000);
        // Contrast gets half the step to stay within -20 to 20, and saturation is held at -20 from
        // below. At step 0 no saturation is stored, and the 0 expected then comes from the new
        // GeneralCorrection itself.
        WriteArchiveGeneralCorrection(out, GeneralCorrection(steps, -steps, steps / 2, steps, steps / 2, steps < -20 ? -20 : steps));
        Reader in(Bytes(out));
        GeneralCorrection back;
        ReadArchiveGeneralCorrection(in.ar, back);
        EXPECT_EQ(back.red, steps);
        EXPECT_EQ(back.green, -steps);
        EXPECT_EQ(back.intensity, steps);
        EXPECT_EQ(back.contrast, steps / 2);
        EXPECT_EQ(back.saturation, steps < -20 ? -20 : steps);
    }
    Reader bad(W(0x0300) + F32(1) + F32(1) + F32(1) + F32(1) + F32(0));
    GeneralCorrection refused;
    EXPECT_NAMES(Raised<Archive::BadSchema>([&] { ReadArchiveGeneralCorrection(bad.ar, refused); }), "general(349)");
    // The record stops after the first of its five floats. That must raise EndOfFile and not fill
    // the rest with made-up values.
    Reader cut(W(0x0100) + F32(1));
    EXPECT_THROW(ReadArchiveGeneralCorrection(cut.ar, refused), Archive::EndOfFile);
}

TEST(GeneralCorrectionValues, FactorsBothWaysAndTheBalancedCurves)
{
    // Three floats are taken as factors and turned into steps: (4.0 - 1) * 20 = 60, limited to 40;
    // 0.1 * 50 = 5; -0.2 * 50 = -10.
    const GeneralCorrection fromFactors(4.0f, 0.1f, -0.2f);
    EXPECT_EQ(fromFactors.intensity, 40) << "60 steps kept in range";
    EXPECT_EQ(fromFactors.contrast, 5);
    EXPECT_EQ(fromFactors.saturation, -10);
    EXPECT_EQ(fromFactors.red, 0);
    EXPECT_EQ(GeneralCorrection(0.5f, 0.0f, 0.0f).intensity, -40);
    // Both limits apply here: a contrast factor of 1.0 would be 50 steps and is held at 20, and a
    // saturation factor of 2.0 would be 100 and is held at 40.
    EXPECT_EQ(GeneralCorrection(1.0f, 1.0f, 2.0f).contrast, 20);
    EXPECT_EQ(GeneralCorrection(1.0f, 1.0f, 2.0f).saturation, 40);

    float r = 0, g = 0, b = 0, gamma = 0, contrast = 0, saturation = 0;
    // GetFactors balances the colours against each other first. Red 40 alone becomes 20 for red
    // and -10 for green and blue, which gives 1 + 20/20 = 2.0 and 1 - 10/80 = 0.875. The record
    // stores the unbalanced 3.0 for the same red.
    GeneralCorrection(40, 0, 0, -40, 20, 40).GetFactors(&r, &g, &b, &gamma, &contrast, &saturation);
    EXPECT_FLOAT_EQ(r, 2.0f) << "red' = 20";
    EXPECT_FLOAT_EQ(g, 0.875f) << "green' = -10";
    EXPECT_FLOAT_EQ(b, 0.875f);
    EXPECT_FLOAT_EQ(gamma, 0.5f);
    EXPECT_FLOAT_EQ(contrast, 0.4f);
    EXPECT_FLOAT_EQ(saturation, 0.8f);

    Variant table;
    GeneralCorrection(40, 0, 0, 0, 0, 0).MakeLUT(&table);
    // The red gamma is 2.0, so entry 64 is 255 * (64/255)^(1/2) = 127.7, rounded to 128.
    EXPECT_EQ(CurveEntry(table, 1, 64), 128);
    // Green and blue have gamma 0.875: 255 * (128/255)^(1/0.875) is 116, a little darker than the
    // input.
    EXPECT_EQ(CurveEntry(table, 2, 128), 116);
    EXPECT_EQ(CurveEntry(table, 3, 128), 116);
    Variant flatter;
    GeneralCorrection(0, 0, 0, 0, -20, 0).MakeLUT(&flatter);
    // Contrast -20 is C = -0.4 and squeezes the output towards the middle: black rises by 51 and
    // white drops by 51 to 204.
    EXPECT_EQ(CurveEntry(flatter, 0, 0), 51);
    EXPECT_EQ(CurveEntry(flatter, 0, 255), 204);
    // Contrast +20: C = 0.4, h = 51; steeper, clipping both ends.
    Variant steeper;
    GeneralCorrection(0, 0, 0, 0, 20, 0).MakeLUT(&steeper);
    for (int i : {0, 25, 51})
        EXPECT_EQ(CurveEntry(steeper, 0, i), 0) << i;
    for (int i : {204, 230, 255})
        EXPECT_EQ(CurveEntry(steeper, 0, i), 255) << i;
    // Between the two clipped ends the curve is a line: (128 - 51) * 255 / 153 = 128.3, so the
    // middle hardly moves.
    EXPECT_EQ(CurveEntry(steeper, 0, 128), 128);
}

TEST(GeneralCorrectionValues, StoredValuesOutsideTheSliderRangesRenderAsStored)
{
    // Red 60: red' = 30, gamma 2.5, entry 64 = (64/255)^(1/2.5) * 255 rounded.
    const GeneralCorrection stored(60, 0, 0, 0, 0, 0);
    // The constructor that takes steps keeps them as they are, unlike the one that takes factors.
    // Limiting them here would change how a stored record looks.
    EXPECT_EQ(stored.red, 60);
    Variant table;
    stored.MakeLUT(&table);
    // Adding 0.5 before the cut to int rounds to the nearest value: 146.7 becomes 147.
    EXPECT_EQ(CurveEntry(table, 1, 64), int(std::pow(64 / 255.0, 1 / 2.5) * 255 + 0.5));
    const GeneralCorrection wide(-200, 90, 0, 0, 0, 0);
    EXPECT_EQ(wide.red, -200);
    EXPECT_EQ(wide.green, 90);
    // Red -200 turns the red gamma negative: the curve still holds bytes only.
    Variant far;
    wide.MakeLUT(&far);
    // Zero raised to a negative power is infinite, so the result must be limited to 255 before it
    // is turned into a byte.
    EXPECT_EQ(CurveEntry(far, 1, 0), 255);
}

// The count is 16 bits: a map of 65535 records is written whole, a larger one is refused before
// anything is written (a cut count would leave records the reader takes for the next field).
TEST(ImageKnockoutRecords, MoreThanTheCountHoldsIsRefused)
{
    CImageKnockouts full;
    // Naming a key creates a default record, which fills the map with exactly 65535 entries.
    for (int i = 0; i < 0xFFFF; ++i)
        full[CObjectID(QString::number(i))];
    ArchiveMemory written(4000);
    WriteArchiveImageKnockouts(written, full);
    // The count follows the two schema bytes and has all 16 bits set, the highest number it can
    // hold.
    EXPECT_EQ(Bytes(written).mid(2, 2), W(0xFFFF));
    // One more makes 65536, which would be cut to a count of 0 in 16 bits.
    full[CObjectID(QStringLiteral("one more"))];
    ArchiveMemory refused(4000);
    EXPECT_THROW(WriteArchiveImageKnockouts(refused, full), CMyException);
    // Not even the schema may have been written, so a refusal leaves the archive as it was.
    EXPECT_EQ(refused.Length(), 0u);
}

TEST(ImageKnockoutRecords, BytesMergeIntoTheMapAndBadSchemasAreRefused)
{
    CImageKnockouts empty;
    ArchiveMemory none(4000);
    WriteArchiveImageKnockouts(none, empty);
    // Low byte first: the schema 0x0100 is 00 01, and a count of 0 follows in two more bytes.
    EXPECT_EQ(Bytes(none).toHex(), "00010000");

    CImageKnockouts knockouts;
    ImageKnockoutRecord& record = knockouts[CObjectID("7")];
    record.KnockoutKey = "K1";
    record.SetDefault = true;
    record.RequestedAt = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7));
    record.RequestedBy = "ann";
    record.Status = KnockoutEntry::Failed;
    record.Message = "no subject";
    ArchiveMemory out(4000);
    WriteArchiveImageKnockouts(out, knockouts);
    // The request time is stored as ISO text and the status as a 16-bit number, where Failed is 3.
    // Changing the number of a status would change the meaning of stored records.
    const QByteArray bytes =
        W(0x0100) + W(1) + ID("7") + S("K1") + B(1) + S("2026-03-04T05:06:07") + S("ann") + W(3) + S("no subject");
    EXPECT_EQ(Bytes(out), bytes);

    // The map already holds the key that is in the record and one that is not, to show the
    // difference between replacing and keeping.
    CImageKnockouts map;
    map[CObjectID("7")].Message = "old";
    map[CObjectID("8")].KnockoutKey = "kept";
    Reader in(bytes);
    ReadArchiveImageKnockouts(in.ar, map);
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ(map[CObjectID("7")].Message, "no subject");
    EXPECT_EQ(map[CObjectID("7")].RequestedAt, record.RequestedAt);
    EXPECT_EQ(map[CObjectID("8")].KnockoutKey, "kept") << "records under other keys stay";

    // A date that can't be read gives an invalid time but doesn't stop the reader. The second
    // record then checks that reading went on at the right place.
    Reader badDate(W(0x0100) + W(2) + ID("1") + S("") + B(0) + S("yesterday") + S("") + W(1) + S("") + ID("2") + S("k") + B(0) +
                   S("") + S("") + W(2) + S(""));
    CImageKnockouts dated;
    ReadArchiveImageKnockouts(badDate.ar, dated);
    ASSERT_EQ(dated.size(), 2u);
    EXPECT_FALSE(dated[CObjectID("1")].RequestedAt.isValid());
    EXPECT_EQ(dated[CObjectID("2")].Status, 2);

    Reader bad(W(0x0200) + W(0));
    EXPECT_NAMES(Raised<Archive::BadSchema>([&] { ReadArchiveImageKnockouts(bad.ar, dated); }), "imageknockout(30)");
    // Two records are announced and one is there. The reader raises EndOfFile at the second, and
    // the first stays in the map.
    Reader cut(W(0x0100) + W(2) + ID("3") + S("") + B(0) + S("") + S("") + W(1) + S(""));
    CImageKnockouts partial;
    EXPECT_THROW(ReadArchiveImageKnockouts(cut.ar, partial), Archive::EndOfFile);
    EXPECT_EQ(partial.size(), 1u);
}

// The writer chooses the version. Kind 0 without samples gets version 1 with its numeric values, a
// profile without samples version 2, and settings with samples version 3. Versions 2 and 3 hold no
// kind number, and the reader sets kind 1 for both.
TEST(ChromaKeyRecord, VersionFollowsKindAndSamples)
{
    ChromaKeySettings numeric;
    ChromaKeySettings profile;
    profile.mode = 1;
    profile.on = 1;
    profile.profile = "P:1";
    ChromaKeySettings sampled;
    // The kind stays 0 here, so the sample alone must lead to version 3. It is the one case whose
    // kind changes on the way, from 0 to 1.
    sampled.opaque.append(ChromaKeySample{{1, 10, 20, 30, 40}});
    struct Case {
        const char* name;
        // A reference, so the three settings above have to live as long as the table.
        const ChromaKeySettings& settings;
        QByteArray bytes;
        std::int32_t kindRead;
    } cases[] = {
        {"default: version 1", numeric, W(0x0100) + B(0) + D(0) + W(0) + W(10) + W(3) + F32(0.05f) + F32(0.2f), 0},
        {"profile without samples: version 2", profile, W(0x0200) + B(1) + S("P:1"), 1},
        {"kind 0 with a sample: version 3", sampled, W(0x0300) + B(0) + S("") + S(" 1 10 20 30 40") + S(""), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArchiveMemory out(4000);
        WriteArchiveChromaKeySettings(out, c.settings);
        EXPECT_EQ(Bytes(out), c.bytes);
        Reader in(c.bytes);
        ChromaKeySettings back;
        // A kind that no case expects shows that the reader sets it for each version.
        back.mode = 7;
        ReadArchiveChromaKeySettings(in.ar, back);
        // Nothing may be left over: bytes that stay unread would be taken for the next field of a
        // larger record.
        EXPECT_EQ(in.ar.Remaining(), 0u);
        EXPECT_EQ(back.mode, c.kindRead);
        EXPECT_EQ(back.on, c.settings.on);
        EXPECT_EQ(back.profile, c.settings.profile);
        EXPECT_EQ(back.opaque, c.settings.opaque);
    }
    ChromaKeySettings kept;
    // Version 2 has no numeric values, so a value other than the default 10 shows whether the
    // reader leaves them alone.
    kept.value2 = 77;
    Reader profileOnly(W(0x0200) + B(1) + S("x"));
    ReadArchiveChromaKeySettings(profileOnly.ar, kept);
    EXPECT_EQ(kept.value2, 77) << "fields a version lacks keep their values";

    Reader bad(W(0x0400) + B(0));
    EXPECT_NAMES(Raised<Archive::BadSchema>([&] { ReadArchiveChromaKeySettings(bad.ar, kept); }), "chromakey(282)");
}

// Samples are stored as text, five numbers each. A group starting with 2 or -1 ends the list
// there, so the valid zeros after the "2 1 1 1 1" group are not read and the count is 1.
TEST(ChromaKeySamplesText, FormatAndTheRulesThatEndAList)
{
    const QList<ChromaKeySample> two = {ChromaKeySample{{1, 10, 20, 30, 40}}, ChromaKeySample{{0, -5, 6, 7, 8}}};
    // Each number has a space before it, the first one included, so the text of a list that isn't
    // empty starts with a space.
    EXPECT_EQ(FormatChromaKeySamples(two), " 1 10 20 30 40 0 -5 6 7 8");
    EXPECT_EQ(FormatChromaKeySamples({}), "");
    ArchiveMemory out(4000);
    WriteArchiveChromaKeySamples(out, two);
    Reader in(Bytes(out));
    // One sample is put in beforehand. It must be gone afterwards, as reading replaces the list
    // and doesn't append to it.
    QList<ChromaKeySample> back = {ChromaKeySample{}};
    ReadArchiveChromaKeySamples(in.ar, back);
    EXPECT_EQ(back, two);

    struct Case {
        const char* name;
        const char* text;
        int count;
    } cases[] = {
        {"a group starting with 2 ends the list", "1 2 3 4 5 2 1 1 1 1 0 0 0 0 0", 1},
        {"seven numbers on lines", "1\n2\n3\n4\n5\n6\n7", 1},
        {"nine numbers", "1 2 3 4 5 6 7 8 9", 1},
        {"tabs and carriage returns", "0\t1\r\n2 3 4", 1},
        {"a negative first number", "-1 2 3 4 5", 0},
        {"words read as their leading digits or 0", "1 12px x 3 4 0 0 0 0 0", 2},
        {"empty", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<ChromaKeySample> samples = ParseChromaKeySamplesText(c.text);
        EXPECT_EQ(samples.size(), c.count);
    }
    const QList<ChromaKeySample> words = ParseChromaKeySamplesText("1 12px x 3 4");
    ASSERT_EQ(words.size(), 1);
    // A word counts as a number and keeps its place in the group: 12px is read as 12 and x as 0.
    // Dropping x would leave four numbers and shift the ones after it.
    EXPECT_EQ(words[0].values, (std::array<std::int32_t, 5>{1, 12, 0, 3, 4}));
}

TEST(NewImageDefaultsRecord, StartsNeutralAndIsOneRecordForTheRun)
{
    NewImageDefaults& defaults = GetNewImageDefaults();
    // The same address means one shared object: a change made through one call is seen by later
    // ones. The checks below therefore need a program in which no earlier test has changed the
    // defaults.
    EXPECT_EQ(&defaults, &GetNewImageDefaults());
    EXPECT_EQ(defaults.crop, CropScale());
    EXPECT_EQ(defaults.crop.scale, 1.0);
    EXPECT_EQ(defaults.colour.intensity, 0);
    EXPECT_EQ(defaults.chromaKey, ChromaKeySettings());
    EXPECT_EQ(defaults.chromaKey.value2, 10);
    EXPECT_EQ(defaults.chromaKey.value3, 3);
}

// The backgrounds settings are the program's, not a member type of the list.
template <typename T, typename = void>
struct HasNestedBackgroundsSettings : std::false_type {};
// Chosen when T has a member type of that name. Otherwise void_t makes the match fail without an
// error, and the general template above answers false.
template <typename T>
struct HasNestedBackgroundsSettings<T, std::void_t<typename T::BackgroundsSettings>> : std::true_type {};
static_assert(!HasNestedBackgroundsSettings<CBackgrounds>::value, "one BackgroundsSettings, outside the list");
static_assert(std::is_same<decltype(GetBackgroundsSettings().path), QString>::value, "the program-wide settings");

// The numeric fields with the widths of the record.
static_assert(std::is_same<decltype(ChromaKeySettings::mode), std::uint32_t>::value, "kind is 32 bits unsigned");
// is_same asks for the exact type, so a change of width or sign stops the build before it can
// alter how values are stored.
static_assert(std::is_same<decltype(ChromaKeySettings::value), std::uint32_t>::value, "numeric value 1 is 32 bits unsigned");
static_assert(std::is_same<decltype(ChromaKeySettings::value1), std::uint16_t>::value, "numeric value 2 is 16 bits unsigned");
static_assert(std::is_same<decltype(ChromaKeySettings::value3), std::uint16_t>::value, "numeric value 4 is 16 bits unsigned");

// Run in a program of their own by the test below: one run changes the defaults and ends, the
// next one starts with them.
TEST(NewImageDefaultsRun, DISABLED_ApplyHalfScaleToNew)
{
    // Changes the shared defaults for the rest of this process. The DISABLED_ prefix keeps it out
    // of an ordinary run, where the other tests on the defaults would see the changed values.
    GetNewImageDefaults().crop = CropScale(0.1, 0.2, 0.5);
    GetNewImageDefaults().colour.intensity = 12;
    GetNewImageDefaults().chromaKey.on = 1;
    EXPECT_EQ(GetNewImageDefaults().crop.scale, 0.5);
}

// Proves something only in a process of its own, started after the one that changed the defaults:
// a value saved on exit would show up here.
TEST(NewImageDefaultsRun, DISABLED_StartWithTheInitialValues)
{
    EXPECT_EQ(GetNewImageDefaults().crop, CropScale());
    EXPECT_EQ(GetNewImageDefaults().colour.intensity, 0);
    EXPECT_EQ(GetNewImageDefaults().chromaKey, ChromaKeySettings());
}

TEST(NewImageDefaultsRecord, BackToTheInitialValuesWhenTheProgramStartsAgain)
{
    // Starts this same test program again with a single test chosen. The link /proc/self/exe, as
    // Linux provides it, is resolved to the real file first.
    const auto run = [](const char* test) {
        QProcess program;
        program.start(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(),
                      {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=NewImageDefaultsRun.") + test});
        EXPECT_TRUE(program.waitForFinished(60000));
        const QByteArray out = program.readAllStandardOutput();
        EXPECT_EQ(program.exitCode(), 0) << out.toStdString();
        // An exit code of 0 is not enough, since a filter that matches no test also ends with
        // success. The text "1 test" shows that the chosen one really ran, even after a rename.
        EXPECT_TRUE(out.contains("1 test")) << out.toStdString();
    };
    // The order matters: the first run changes the defaults and ends, and only then can the second
    // show that nothing was carried over.
    run("DISABLED_ApplyHalfScaleToNew");
    run("DISABLED_StartWithTheInitialValues");
}

TEST(KeyLinks, LinkedBackGivesEveryFirstOfASecond)
{
    CKeyLinksManyMany links;
    links.Link(CObjectID("a"), CObjectID("b"));
    links.Link(CObjectID("c"), CObjectID("b"));
    // Two firsts, a and c, were linked to the same second, so both have to come back.
    EXPECT_EQ(Texts(links.GetLinkedBack(CObjectID("b"))), QStringList({"a", "c"}));
    // Despite its name, this one goes from a first to its seconds: a leads to b.
    EXPECT_EQ(Texts(links.GetLinkedReverse(CObjectID("a"))), QStringList({"b"}));
    // Nothing was linked to a as a second, so the result is an empty list and not b.
    EXPECT_TRUE(links.GetLinkedBack(CObjectID("a")).isEmpty());
}
