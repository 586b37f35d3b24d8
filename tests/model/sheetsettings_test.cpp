// The item sheet settings record (its schema word carries the image choice, page break and order
// filter) and the sheet defaults in the profile section "Sheet Defaults".
#include "core/archivememory.h"
#include "model/sheetsettings.h"
#include "platform/registry/profile.h"
#include "tests/model/recordbytes.h"

#include <gtest/gtest.h>

using namespace recordbytes;

namespace {

// Writes sheet settings to a memory archive and compares the bytes with a record assembled by
// hand, then reads them back. The defaults are tested through one shared object that loading fills
// and saving stores in three profile entries, so the fixture must reset both the object and the
// entries. Damaged or repeated stored data is built with the same archive writers and byte
// helpers.
QByteArray Written(const CSheetSettings& settings)
{
    ArchiveMemory out(4000);
    WriteArchiveSheetSettings(out, settings);
    return Bytes(out);
}

// Writes only the sort part of the settings, so the expected record can include it without
// spelling out its layout.
QByteArray SortBytes(const CSheetSettings& settings)
{
    ArchiveMemory out(4000);
    WriteArchiveObjectsSort(out, settings);
    return Bytes(out);
}

class SheetDefaults : public ::testing::Test {
protected:
    // Both places must be cleared: entries left in the profile would be loaded by the next test,
    // and the shared object would keep values that a load does not replace.
    void SetUp() override
    {
        for (const char* entry : {"Settings", "Designs", "Arrange"})
            WriteProfileBinary(QStringLiteral("Sheet Defaults"), QString::fromLatin1(entry), QByteArray());
        GetSheetDefaults() = CSheetDefaults();
    }
    // Puts the shared object back for tests outside this fixture; the profile entries stay until
    // the next SetUp.
    void TearDown() override { GetSheetDefaults() = CSheetDefaults(); }
};

} // namespace

TEST(SheetSettings, TheSchemaWordCarriesTheImageChoicePageBreakAndOrderFilter)
{
    struct Case {
        const char* name;
        std::int32_t whatImages, pageBreak;
        bool filtered, value;
        QString order;
        std::uint16_t schema;
    };
    // In the low byte, bits 0-1 hold the image choice, bit 3 the filter's value, bits 4-5 the page
    // break and bit 7 whether the filter is on. For all images, folder break and ordered that is
    // 0x01 + 0x08 + 0x20 + 0x80 = 0xA9. The high byte is 2 when an order text follows and 1 when
    // none does.
    const Case cases[] = {
        {"defaults", 0, 0, false, false, QString(), 0x0100},
        {"posed images, identifier break, not ordered", 2, 1, true, false, QString(), 0x0192},
        {"the default set", 2, 1, true, false, QStringLiteral("\t"), 0x0292},
        {"all images, folder break, ordered", 1, 2, true, true, QString(), 0x01A9},
        {"a set without the filter", 0, 0, false, false, QStringLiteral("Spring"), 0x0200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSheetSettings settings;
        settings.WhatImages = c.whatImages;
        settings.PageBreak = c.pageBreak;
        settings.FilterOrdered = c.filtered;
        settings.FilterOrderedValue = c.value;
        settings.FilterOrder = c.order;
        settings.UnmatchedWhat = 1;
        settings.keys[1].type = CObjectsSort::Folder;
        settings.keys[1].field = QStringLiteral("Room");
        const QByteArray bytes = Written(settings);
        QByteArray expected = W(c.schema) + SortBytes(settings) + D(1) + B(0);
        // The order text is stored only when it is not empty, which the major number in the schema
        // word tells the reader.
        if (!c.order.isEmpty())
            expected += S(c.order.toLatin1().constData());
        EXPECT_EQ(bytes.toHex(), expected.toHex());
        Reader in(bytes);
        CSheetSettings back;
        // A record without an order text must clear the old one, so the target starts with a text
        // that would show up if it were kept.
        back.FilterOrder = QStringLiteral("left over");
        ReadArchiveSheetSettings(in.ar, back);
        EXPECT_EQ(back, settings);
        EXPECT_EQ(in.ar.Remaining(), 0u);
    }
}

TEST(SheetSettings, TwoBitsHoldingThreeReadAsNoneAndOtherMajorsAreRefused)
{
    CSheetSettings settings;
    QByteArray bytes = Written(settings);
    // The low byte comes first, and 0x33 sets both two-bit fields to 3, a value neither of them
    // uses. The targets start at 1 and 2, so the zeros show that the read replaced them.
    bytes[0] = char(0x33);
    Reader in(bytes);
    CSheetSettings back;
    back.WhatImages = 1;
    back.PageBreak = 2;
    ReadArchiveSheetSettings(in.ar, back);
    EXPECT_EQ(back.WhatImages, 0);
    EXPECT_EQ(back.PageBreak, 0);

    // The second byte is the major number: 1 and 2 are accepted, 3 is not.
    bytes[1] = char(3);
    Reader bad(bytes);
    EXPECT_THROW(ReadArchiveSheetSettings(bad.ar, back), Archive::BadSchema);
    Reader shortRead(W(0x0100));
    EXPECT_THROW(ReadArchiveSheetSettings(shortRead.ar, back), Archive::EndOfFile);
}

TEST_F(SheetDefaults, AMissingSectionKeepsTheBuiltInDefaults)
{
    LoadSheetDefaults();
    const CSheetDefaults& d = GetSheetDefaults();
    EXPECT_EQ(d.Settings.keys[0].type, int(CObjectsSort::Subject));
    EXPECT_TRUE(d.Settings.keys[0].field.isEmpty()) << "by name";
    EXPECT_TRUE(d.Settings.keys[0].ascending);
    EXPECT_EQ(d.Settings.keys[1].type, int(CObjectsSort::None));
    EXPECT_EQ(d.Design.Arrangement.FormNoAcross, 1);
    EXPECT_EQ(d.Design.Arrangement.FormNoDown, 1);
    EXPECT_TRUE(d.Design.Arrangement.FormLandscape);
    EXPECT_EQ(d.Design.Arrangement.DuplicateCount, 1);
    EXPECT_TRUE(d.Arrangements.empty());
}

TEST_F(SheetDefaults, TheDefaultsSurviveASaveAndALoad)
{
    CSheetDefaults& d = GetSheetDefaults();
    d.Settings.PageBreak = CSheetSettings::FolderBreak;
    d.Settings.FilterOrder = QStringLiteral("\t");
    d.Design.Item = QStringLiteral("Wallet");
    d.Design.Arrangement.FormNoAcross = 4;
    CSheetArrangement two;
    two.FormNoDown = 2;
    d.Arrangements[CObjectID(QStringLiteral("Wallet"))] = two;
    d.Arrangements[CObjectID(QStringLiteral("8x10"))] = CSheetArrangement();
    // A copy, not a reference: d refers to the shared object, which is reset below so that the
    // values compared can only come from the profile.
    const CSheetDefaults saved = d;
    SaveSheetDefaults();
    d = CSheetDefaults();
    LoadSheetDefaults();
    EXPECT_EQ(d.Settings, saved.Settings);
    EXPECT_EQ(d.Design, saved.Design);
    EXPECT_EQ(d.Arrangements, saved.Arrangements);
}

TEST_F(SheetDefaults, ANameArrangedTwiceKeepsTheLaterAndADamagedValueKeepsWhatWasRead)
{
    CSheetArrangement first, later;
    first.FormNoAcross = 2;
    later.FormNoAcross = 5;
    ArchiveMemory arrange(4000);
    // The entry starts with a four-byte count, followed by that many pairs of name and
    // arrangement.
    arrange.Write(D(2).constData(), 4);
    WriteArchiveObjectID(arrange, CObjectID(QStringLiteral("Wallet")));
    WriteArchiveSheetArrangement(arrange, first);
    WriteArchiveObjectID(arrange, CObjectID(QStringLiteral("Wallet")));
    WriteArchiveSheetArrangement(arrange, later);
    WriteProfileBinary(QStringLiteral("Sheet Defaults"), QStringLiteral("Arrange"), Bytes(arrange));
    // A design cut short after its reserved value and item.
    WriteProfileBinary(QStringLiteral("Sheet Defaults"), QStringLiteral("Designs"), W(0x0100) + D(7) + ID("Wallet"));
    // The cut-short design must not make loading throw or undo the fields already read, and the
    // arrangements must still be loaded.
    LoadSheetDefaults();
    const CSheetDefaults& d = GetSheetDefaults();
    // Stops the test unless there is exactly one arrangement, since the next line reads the first
    // element.
    ASSERT_EQ(d.Arrangements.size(), 1u);
    EXPECT_EQ(d.Arrangements.begin()->second, later);
    EXPECT_EQ(d.Design.Reserved, 7);
    EXPECT_EQ(d.Design.Item, QStringLiteral("Wallet"));
    EXPECT_EQ(d.Design.Arrangement, CSheetArrangement()) << "the arrangement was never read";
}
