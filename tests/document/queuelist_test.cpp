// The print queue's records and lists: entry record bytes of every version, the list record, the
// two indexes through every change, copy on write, and the named queue list.
#include "core/myexception.h"
#include "core/textconv.h"
#include "document/queuelist.h"
#include "document/queuerecordsreader.h"
#include "document/queues.h"
#include "tests/model/recordbytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>
#include <stdexcept>

using namespace recordbytes;

namespace {

// Gives the bytes of one entry record. The list type is passed along because the older layouts
// store a kind number whose meaning depends on it: the same page is kind 1 on a subject list and
// kind 0 on an image list.
QByteArray Write(const CPackPageRecord& entry, std::int32_t listType = OT_SUBJECT)
{
    ArchiveMemory memory(4000);
    QueueArchive ar(memory, CObjectID(QStringLiteral("Q")), listType);
    WriteArchiveQueueEntry(ar, entry);
    return Bytes(memory);
}

// The list type must be the one the bytes were written for, or an old kind number would unfold to
// another object type. The check on the remaining bytes catches a reader that stops early even
// when the fields a test looks at came out right.
CPackPageRecord Read(const QByteArray& bytes, std::int32_t listType = OT_SUBJECT)
{
    Reader reader(bytes);
    QueueArchive ar(reader.ar, CObjectID(QStringLiteral("Q")), listType);
    CPackPageRecord entry;
    ReadArchiveQueueEntry(ar, entry);
    EXPECT_EQ(reader.ar.Remaining(), 0u) << "the record was not read to its end";
    return entry;
}

// A typed key record: the kind in the schema's low byte.
QByteArray TID(std::uint8_t type, const char* key)
{
    // The high byte stays the record's version, 1, so a type of 6 gives the schema 0x0106.
    return W(std::uint16_t(0x0100 | type)) + S(key);
}

// The pack-copies record of layout "L", item "I", 3 copies and the held flag.
QByteArray PackCopies()
{
    // Spells the same layout, item, copies and flag that Pack() sets. The two must change
    // together, since tests compare the written form of one with the bytes of the other.
    return W(0x0100) + ID("L") + ID("I") + NoValues() + D(3) + D(1);
}

// The plain entry that the tests start from. It fits version 1, so a test that changes one field
// sees the effect of that field alone.
CPackPageRecord Pack(const char* page, const char* subject)
{
    CPackPageRecord entry;
    entry.PageID = CObjectID(QString::fromLatin1(page));
    entry.PageObject = CTypedObjectID(OT_SUBJECT, CObjectID(QString::fromLatin1(subject)));
    entry.Layout = QStringLiteral("L");
    entry.Item = QStringLiteral("I");
    entry.Copies = 3;
    entry.Flags = CPackPageRecord::Held;
    return entry;
}

CTypedObjectID Subject(const char* key)
{
    return CTypedObjectID(OT_SUBJECT, CObjectID(QString::fromLatin1(key)));
}

CTypedObjectID Image(const char* key)
{
    return CTypedObjectID(OT_IMAGE, CObjectID(QString::fromLatin1(key)));
}

// Gives the page keys in the order the list returns them, so comparisons with it also check the
// order of the object index.
QStringList Keys(const CQueueList& list, const CTypedObjectID& object)
{
    return Texts(list.GetKeysOfObject(object));
}

} // namespace

TEST(QueueEntryRecord, PlainPackPageIsVersionOneWithItsKindUnfolded)
{
    // The parts are the version word, the page key, the kind, the object's key without a type, and
    // the pack-copies record.
    const QByteArray expected = W(0x0100) + ID("P1") + D(1) + ID("S1") + PackCopies();
    EXPECT_EQ(Write(Pack("P1", "S1")), expected);
    // Of an image list the same page is kind 0, and an image list's entry reads back typed 6.
    CPackPageRecord image = Pack("P1", "S1");
    image.PageObject = Image("S1");
    EXPECT_EQ(Write(image, OT_IMAGE), W(0x0100) + ID("P1") + D(0) + ID("S1") + PackCopies());

    const CPackPageRecord back = Read(expected);
    EXPECT_EQ(back.PackType, CPackPageRecord::ObjectPack);
    // The bytes hold just kind 1 and the key "S1"; the subject type is worked out from the kind.
    EXPECT_EQ(back.PageObject, Subject("S1"));
    EXPECT_EQ(back.Layout, QStringLiteral("L"));
    EXPECT_EQ(back.Item, QStringLiteral("I"));
    EXPECT_EQ(back.Copies, 3);
    EXPECT_TRUE(back.IsHeld());
    EXPECT_FALSE(back.IsPrinted());
}

TEST(QueueEntryRecord, OlderVersionsReadAsTheirLayoutsSay)
{
    // One sheet design record. Its neighbouring sizes and counts differ, so a reader that takes
    // two fields in the wrong order gives a wrong value: across 2 and down 3, units 4, and 0.25 as
    // the fourth of the six measures, which is the horizontal gap.
    const QByteArray sheet = W(0x0100) + D(0) + ID("ITEM") + W(0x0100) + D(1) + ID("BACK") + W(2) + W(3) + B(0) + D(4)
        + B(1) + F(8) + F(10) + F(0.5) + F(0.25) + F(1) + F(2) + D(1) + W(2) + D(1);
    struct Case {
        const char* name;
        QByteArray bytes;
        std::int32_t listType;
        std::function<void(const CPackPageRecord&)> check;
    };
    // The bytes are put together by hand, not by the writer, so a mistake made alike in writer and
    // reader would still show. Each check looks at what its version adds; the loop below tests
    // what the cases have in common.
    const Case cases[] = {
        {"v2 pose", W(0x0200) + ID("P") + D(1) + ID("S1") + S("3") + PackCopies(), OT_SUBJECT,
         [](const CPackPageRecord& e) {
             EXPECT_EQ(e.Pose, QStringLiteral("3"));
             // Version 2 has no owner field, so the owner must stay at its empty default.
             EXPECT_TRUE(e.Owner.IsEmpty());
         }},
        {"v3 empty owner text", W(0x0300) + ID("P") + D(1) + ID("S1") + S("") + S("") + PackCopies(), OT_SUBJECT,
         [](const CPackPageRecord& e) {
             // An empty owner text means no owner at all, not a text owner with an empty key; type
             // and key are tested apart for that reason.
             EXPECT_EQ(e.Owner.type, OT_NONE);
             EXPECT_TRUE(e.Owner.key.IsEmpty());
         }},
        {"v3 owner text", W(0x0300) + ID("P") + D(1) + ID("S1") + S("") + S("Smith") + PackCopies(), OT_SUBJECT,
         [](const CPackPageRecord& e) { EXPECT_EQ(e.Owner, CTypedObjectID(OT_MISC, CObjectID(QStringLiteral("Smith")))); }},
        {"v4 image list, kind 0", W(0x0400) + ID("P") + D(0) + ID("IM1") + S("") + S("") + D(2) + ID("IM2") + ID("IM3") + PackCopies(),
         OT_IMAGE,
         [](const CPackPageRecord& e) {
             EXPECT_EQ(e.PackType, CPackPageRecord::ObjectPack);
             EXPECT_EQ(e.PageObject, Image("IM1"));
             // Version 4 stores a count and bare keys for the members, with no type before them,
             // so the image type comes from the reader.
             EXPECT_EQ(e.Members.type, OT_IMAGE);
             EXPECT_EQ(Texts(e.Members.keys), (QStringList{QStringLiteral("IM2"), QStringLiteral("IM3")}));
         }},
        {"v5 sheet page", W(0x0500) + ID("P") + D(3) + ID("S1") + S("") + S("") + D(0) + sheet + D(7) + D(2) + PackCopies(),
         OT_SUBJECT,
         [](const CPackPageRecord& e) {
             // Kind 3 is the sheet page. Its design record follows the member count, and after
             // that come the page number 7 and the second sheet number 2.
             EXPECT_EQ(e.PackType, CPackPageRecord::Sheet);
             EXPECT_EQ(e.SheetDesign.Item, QStringLiteral("ITEM"));
             EXPECT_EQ(e.SheetDesign.Arrangement.Layout, QStringLiteral("BACK"));
             EXPECT_EQ(e.SheetDesign.Arrangement.FormNoAcross, 2);
             EXPECT_EQ(e.SheetDesign.Arrangement.FormNoDown, 3);
             EXPECT_FALSE(e.SheetDesign.Arrangement.FormLandscape);
             EXPECT_EQ(e.SheetDesign.Arrangement.FormUnits, 4);
             EXPECT_DOUBLE_EQ(e.SheetDesign.Arrangement.FormGapHorizontal, 0.25);
             EXPECT_EQ(e.SheetDesign.Arrangement.DuplicateCount, 2);
             EXPECT_EQ(e.PageNumber, 7);
             EXPECT_EQ(e.SecondSheetNumber, 2);
         }},
        {"v6 typed", W(0x0600) + ID("P") + D(-1) + TID(OT_FAMILY, "F1") + S("") + TID(OT_SUBJECT, "S9") + D(OT_SUBJECT) + D(1)
             + ID("S2") + PackCopies(),
         OT_SUBJECT,
         [](const CPackPageRecord& e) {
             // From version 6 on the object carries its own type, so a family can stand on a
             // subject list. The owner is typed as well, and the members get a type number ahead
             // of their count.
             EXPECT_EQ(e.PageObject, CTypedObjectID(OT_FAMILY, CObjectID(QStringLiteral("F1"))));
             EXPECT_EQ(e.Owner, Subject("S9"));
             EXPECT_EQ(e.Members.type, OT_SUBJECT);
             EXPECT_EQ(Texts(e.Members.keys), QStringList{QStringLiteral("S2")});
             EXPECT_TRUE(e.CompositePageID.IsEmpty());
         }},
        {"v7 composite and digital", W(0x0700) + ID("P") + D(5) + TID(OT_SUBJECT, "S1") + S("") + TID(0, "") + D(0) + D(0)
             + PackCopies() + ID("C1") + ID("") + TID(OT_SUBJECT, "S4") + D(300) + S("a@b.c"),
         OT_SUBJECT,
         [](const CPackPageRecord& e) {
             // The fields new in version 7 come after the pack copies: composite page, group page,
             // specialised subject, resolution and e-mail.
             EXPECT_EQ(e.PackType, CPackPageRecord::Composite);
             EXPECT_EQ(e.CompositePageID, CObjectID(QStringLiteral("C1")));
             EXPECT_EQ(e.SpecializedSubject, Subject("S4"));
             EXPECT_EQ(e.DigitalResolution, 300);
             EXPECT_EQ(e.Email, QStringLiteral("a@b.c"));
             // No version before 9 keeps the mode or the sizes.
             EXPECT_EQ(e.DigitalKind, 0);
             EXPECT_EQ(e.Size1, -1);
             EXPECT_TRUE(e.View.isEmpty());
         }},
        {"v8 view", W(0x0800) + ID("P") + D(-1) + TID(OT_SUBJECT, "S1") + S("") + TID(0, "") + D(0) + D(0) + PackCopies()
             + ID("") + ID("") + TID(0, "") + D(0) + S("") + S("side"),
         OT_SUBJECT, [](const CPackPageRecord& e) { EXPECT_EQ(e.View, QStringLiteral("side")); }},
        {"v9 digital mode and sizes", W(0x0900) + ID("P") + D(-1) + TID(OT_SUBJECT, "S1") + S("") + TID(0, "") + D(0) + D(0)
             + PackCopies() + ID("") + ID("") + TID(0, "") + D(300) + S("a@b.c") + S("") + D(1) + D(4) + D(6) + S("") + S("") + D(0)
             + D(0),
         OT_SUBJECT,
         [](const CPackPageRecord& e) {
             // The mode and the two sizes follow the view text, here 1, 4 and 6. The two empty
             // texts and two zero counts after them are the rest of version 9, and Read() fails if
             // they are left over.
             EXPECT_EQ(e.DigitalKind, 1);
             EXPECT_EQ(e.DigitalResolution, 300);
             EXPECT_EQ(e.Size1, 4);
             EXPECT_EQ(e.Size2, 6);
             EXPECT_TRUE(e.IsDigitalDelivery());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CPackPageRecord e = Read(c.bytes, c.listType);
        EXPECT_EQ(e.PageID, CObjectID(QStringLiteral("P")));
        EXPECT_EQ(e.Copies, 3);
        c.check(e);
        // Written again, the entry takes the lowest version that holds it and reads back equal.
        const CPackPageRecord again = Read(Write(e, c.listType), c.listType);
        // Fields are compared, not bytes, because the version can drop on rewriting: the version 3
        // entry with an empty owner has nothing that needs more than version 1.
        EXPECT_EQ(again.PageObject, e.PageObject);
        EXPECT_EQ(again.Owner, e.Owner);
        EXPECT_EQ(Texts(again.Members.keys), Texts(e.Members.keys));
        EXPECT_EQ(again.SheetDesign, e.SheetDesign);
        EXPECT_EQ(again.DigitalKind, e.DigitalKind);
        EXPECT_EQ(again.DigitalResolution, e.DigitalResolution);
        EXPECT_EQ(again.Email, e.Email);
        EXPECT_EQ(again.View, e.View);
    }
}

TEST(QueueEntryRecord, WriterTakesTheLowestVersionThatHoldsTheEntry)
{
    struct Case {
        const char* name;
        std::function<void(CPackPageRecord&)> change;
        int version;
    };
    // Each change is made to a fresh plain page, so the number is the version that this one
    // feature calls for. Some pairs mark a boundary: image members fit version 4 while subject
    // members need the typed list of 6, and a collage goes from 4 to 6 once it has a page object.
    // A resolution without a digital mode does not raise the version.
    const Case cases[] = {
        {"plain", [](CPackPageRecord&) {}, 1},
        {"pose", [](CPackPageRecord& e) { e.Pose = QStringLiteral("2"); }, 2},
        {"text owner", [](CPackPageRecord& e) { e.Owner = CTypedObjectID(OT_MISC, CObjectID(QStringLiteral("x"))); }, 3},
        {"image members", [](CPackPageRecord& e) { e.Members = CTypedKeyList{OT_IMAGE, {CObjectID(QStringLiteral("I1"))}}; }, 4},
        {"collage without object", [](CPackPageRecord& e) {
             e.PackType = CPackPageRecord::Collage;
             e.PageObject = CTypedObjectID();
         }, 4},
        {"sheet", [](CPackPageRecord& e) { e.PackType = CPackPageRecord::Sheet; }, 5},
        {"family on a subject list", [](CPackPageRecord& e) { e.PageObject = CTypedObjectID(OT_FAMILY, CObjectID(QStringLiteral("F"))); }, 6},
        {"subject members", [](CPackPageRecord& e) { e.Members = CTypedKeyList{OT_SUBJECT, {CObjectID(QStringLiteral("S2"))}}; }, 6},
        {"collage with object", [](CPackPageRecord& e) { e.PackType = CPackPageRecord::Collage; }, 6},
        {"subject owner", [](CPackPageRecord& e) { e.Owner = Subject("S3"); }, 6},
        {"group page", [](CPackPageRecord& e) { e.GroupPageID = CObjectID(QStringLiteral("G")); }, 7},
        {"specialised", [](CPackPageRecord& e) { e.SpecializedSubject = Subject("S5"); }, 7},
        {"resolution without a mode", [](CPackPageRecord& e) { e.DigitalResolution = 300; }, 1},
        {"view", [](CPackPageRecord& e) { e.View = QStringLiteral("side"); }, 8},
        {"digital mode 1 at 300", [](CPackPageRecord& e) {
             e.DigitalKind = 1;
             e.DigitalResolution = 300;
         }, 9},
        {"sizes", [](CPackPageRecord& e) {
             e.Size1 = 4;
             e.Size2 = 6;
         }, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPackPageRecord e = Pack("P", "S1");
        c.change(e);
        EXPECT_EQ(QueueEntryVersion(e, OT_SUBJECT), c.version);
        // The schema word is stored low byte first, so the version is the second byte: 0x0900 is
        // written as 00 09. Checking it beside QueueEntryVersion keeps the computed version and
        // the written one in step.
        EXPECT_EQ(std::uint8_t(Write(e).at(1)), c.version);
    }
    // A sheet page carries its sheet design; another kind has none of its bytes.
    CPackPageRecord sheet = Pack("P", "S1");
    // The six bytes are one for the empty pose, one for the empty owner and four for the count.
    // With two four-byte numbers and the design, the record grows by 100 bytes.
    sheet.PackType = CPackPageRecord::Sheet;
    // Version 5 adds pose, owner and member count (6 bytes); the sheet design record is 86 bytes
    // with empty texts, then the two numbers.
    EXPECT_EQ(Write(sheet).size() - Write(Pack("P", "S1")).size(), 6 + 86 + 8);
    // A pack page of the old layout has no kind to unfold to on a list of folders.
    CPackPageRecord folder = Pack("P", "F1");
    folder.PageObject.type = OT_FOLDER;
    // A subject page on a folder list can still be written, because version 6 stores the object's
    // type with its key.
    EXPECT_EQ(QueueEntryVersion(Pack("P", "S1"), OT_FOLDER), 6);
    EXPECT_THROW(Write(folder, OT_FOLDER), std::invalid_argument);
}

TEST(QueueEntryRecord, VersionNineKeepsWhatThePagesPrint)
{
    CPackPageRecord e = Pack("P", "S1");
    e.PackType = CPackPageRecord::Composite;
    e.Version = QStringLiteral("V2");
    e.Specialize = QStringLiteral("Smith");
    e.MemberList = {Subject("S2")};
    // One object without a job id and one with it, to cover both forms of the stored flag: a 0
    // byte goes straight on to the typed key, a 1 byte is followed by the job's text first.
    JobTypedObjectID here;
    here.type = OT_SUBJECT;
    here.key = CObjectID(QStringLiteral("S3"));
    JobTypedObjectID elsewhere;
    elsewhere.jobId = QStringLiteral("77");
    elsewhere.type = OT_FAMILY;
    elsewhere.key = CObjectID(QStringLiteral("F9"));
    e.JobObjects = {here, elsewhere};
    // After the pack copies come the version 7 and 8 fields in their empty form, then mode 0 and
    // the sizes at their unset value of -1, the two texts, one member, and two job objects.
    const QByteArray expected = W(0x0900) + ID("P") + D(5) + TID(OT_SUBJECT, "S1") + S("") + TID(0, "") + D(0) + D(0) + PackCopies()
        + ID("") + ID("") + TID(0, "") + D(0) + S("") + S("") + D(0) + D(-1) + D(-1) + S("V2") + S("Smith") + D(1)
        + TID(OT_SUBJECT, "S2") + D(2) + B(0) + TID(OT_SUBJECT, "S3") + B(1) + S("77") + TID(OT_FAMILY, "F9");
    EXPECT_EQ(Write(e), expected);
    const CPackPageRecord back = Read(expected);
    EXPECT_EQ(back.Version, QStringLiteral("V2"));
    EXPECT_EQ(back.Specialize, QStringLiteral("Smith"));
    EXPECT_EQ(back.MemberList, QList<CTypedObjectID>{Subject("S2")});
    ASSERT_EQ(back.JobObjects.size(), 2);
    // The absent job id must come back null, not as an empty text, because the 0 flag says that
    // there was none.
    EXPECT_TRUE(back.JobObjects[0].jobId.isNull());
    EXPECT_EQ(back.JobObjects[0].key, CObjectID(QStringLiteral("S3")));
    EXPECT_EQ(back.JobObjects[1].jobId.toString(), QStringLiteral("77"));
    EXPECT_EQ(back.JobObjects[1].type, OT_FAMILY);
    EXPECT_EQ(back.JobObjects[1].key, CObjectID(QStringLiteral("F9")));
    // Versions before 9 hold none of them.
    CPackPageRecord plain = Pack("P", "S1");
    EXPECT_EQ(QueueEntryVersion(plain, OT_SUBJECT), 1);
    // One field that only version 9 can hold takes the entry from version 1 straight to 9.
    plain.Version = QStringLiteral("V2");
    EXPECT_EQ(QueueEntryVersion(plain, OT_SUBJECT), 9);
}

TEST(QueueEntryRecord, RefusesUnknownSchemas)
{
    // 0x0A00 is version 10, one above the highest the reader knows.
    Reader entry(W(0x0A00) + ID("P"));
    QueueArchive ar(entry.ar, CObjectID(), OT_SUBJECT);
    CPackPageRecord e;
    EXPECT_THROW(ReadArchiveQueueEntry(ar, e), Archive::BadSchema);
    // The entry itself is a good version 1, but the pack-copies record inside it has its own
    // version word, and that one says 2.
    Reader copies(W(0x0100) + ID("P") + D(1) + ID("S") + W(0x0200));
    QueueArchive ar2(copies.ar, CObjectID(), OT_SUBJECT);
    EXPECT_THROW(ReadArchiveQueueEntry(ar2, e), Archive::BadSchema);
    // The record ends after two of the four bytes of the kind, which must be reported as the end
    // of the data and not as a bad schema.
    Reader shortRead(W(0x0100) + ID("P") + W(1));
    QueueArchive ar3(shortRead.ar, CObjectID(), OT_SUBJECT);
    EXPECT_THROW(ReadArchiveQueueEntry(ar3, e), Archive::EndOfFile);
}

TEST(QueueListRecord, GivesPagesTheQueueAndTheirPlaces)
{
    CQueueList empty;
    ArchiveMemory memory(4000);
    QueueArchive out(memory, CObjectID(QStringLiteral("Q7")), OT_SUBJECT);
    WriteArchiveQueueList(out, empty);
    // An empty list is still a whole record: the version word and a count of zero.
    EXPECT_EQ(Bytes(memory), W(0x0100) + D(0));

    Reader reader(W(0x0100) + D(3) + Write(Pack("A", "S1")) + Write(Pack("B", "S2")) + Write(Pack("C", "S1")));
    QueueArchive in(reader.ar, CObjectID(QStringLiteral("Q7")), OT_SUBJECT);
    CQueueList list;
    // An entry already in the list, which must be gone afterwards: reading replaces the contents
    // and does not add to them.
    list.Add(Pack("OLD", "S0"));
    ReadArchiveQueueList(in, list);
    EXPECT_EQ(Texts(list.GetKeys()), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    int sequence = 0;
    for (const CPackPageRecord& page : list.GetEntries()) {
        // The entry bytes hold neither a place nor a queue. The reader numbers the pages from 1 in
        // stored order and takes the queue's key from the archive it was given.
        EXPECT_EQ(page.Sequence, ++sequence);
        EXPECT_EQ(page.QueueID, CObjectID(QStringLiteral("Q7")));
    }
    // Reading must fill the object index too, and pages of one object must keep their queue order.
    EXPECT_EQ(Keys(list, Subject("S1")), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));

    Reader bad(W(0x0200) + D(0));
    QueueArchive badAr(bad.ar, CObjectID(), OT_SUBJECT);
    EXPECT_THROW(ReadArchiveQueueList(badAr, list), Archive::BadSchema);
}

TEST(QueueListRecord, RefusesAPageKeyStoredTwice)
{
    // The two entries differ in their subject, so the clash lies in the page key alone.
    Reader reader(W(0x0100) + D(2) + Write(Pack("A", "S1")) + Write(Pack("A", "S2")));
    QueueArchive in(reader.ar, CObjectID(), OT_SUBJECT);
    CQueueList list;
    try {
        ReadArchiveQueueList(in, list);
        FAIL() << "a repeated page key was taken";
    } catch (const CMyException& e) {
        EXPECT_EQ(e.Error(), E_INVALIDARG);
    }
}

TEST(QueueList, IndexesFollowUpdateRemoveAndRemoveEntriesOfObject)
{
    CQueueList list;
    CPackPageRecord a = Pack("A", "S1");
    // A names two images besides its main subject, and C below names S1 as an extra subject. A
    // lookup by object has to find pages by either role, which is why S1 leads to both A and C.
    a.Members = CTypedKeyList{OT_IMAGE, {CObjectID(QStringLiteral("I1")), CObjectID(QStringLiteral("I2"))}};
    list.Add(a);
    list.Add(Pack("B", "S2"));
    CPackPageRecord c = Pack("C", "S3");
    c.Members = CTypedKeyList{OT_SUBJECT, {CObjectID(QStringLiteral("S1"))}};
    list.Add(c);
    EXPECT_EQ(Keys(list, Subject("S1")), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));

    // Copies alone: the object rows stay, in their order.
    CPackPageRecord copies = list.GetEntry(CObjectID(QStringLiteral("A")));
    // GetEntry's result is held here as a separate record, so the change reaches the list, and its
    // indexes, through Update.
    copies.Copies = 9;
    list.Update(copies.PageID, copies);
    EXPECT_EQ(list.GetEntry(copies.PageID).Copies, 9);
    EXPECT_EQ(Keys(list, Subject("S1")), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
    EXPECT_EQ(Keys(list, Image("I2")), QStringList{QStringLiteral("A")});

    // New extra objects: only the removed and the added rows move.
    CPackPageRecord extras = list.GetEntry(CObjectID(QStringLiteral("A")));
    // I1 goes, I2 stays and I3 comes, so one update covers a removed, a kept and an added row.
    extras.Members.keys = {CObjectID(QStringLiteral("I2")), CObjectID(QStringLiteral("I3"))};
    list.Update(extras.PageID, extras);
    EXPECT_TRUE(Keys(list, Image("I1")).isEmpty());
    EXPECT_EQ(Keys(list, Image("I2")), QStringList{QStringLiteral("A")});
    EXPECT_EQ(Keys(list, Image("I3")), QStringList{QStringLiteral("A")});

    // A new main object moves its row.
    CPackPageRecord moved = list.GetEntry(CObjectID(QStringLiteral("B")));
    // The old object had no other page, so its row must vanish altogether while the new one
    // appears.
    moved.PageObject = Subject("S9");
    list.Update(moved.PageID, moved);
    EXPECT_TRUE(Keys(list, Subject("S2")).isEmpty());
    EXPECT_EQ(Keys(list, Subject("S9")), QStringList{QStringLiteral("B")});

    list.Remove(CObjectID(QStringLiteral("B")));
    EXPECT_FALSE(list.ContainsObject(Subject("S9")));
    EXPECT_EQ(list.GetCount(), 2);

    // S1 is A's main object and C's extra object: both go.
    list.RemoveEntriesOfObject(Subject("S1"));
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_TRUE(list.GetObjects().isEmpty());
    EXPECT_FALSE(list.ContainsObject(Image("I3")));
}

TEST(QueueList, RefusesUnknownKeysAndLeavesTheListAsItWas)
{
    CQueueList list;
    list.Add(Pack("A", "S1"));
    const CObjectID missing(QStringLiteral("Z"));
    struct Case {
        const char* name;
        std::function<void()> call;
    };
    // The cases share one list. That works because each refused call must leave it unchanged, so
    // the next case starts from the same single page.
    const Case cases[] = {
        {"GetEntry", [&] { list.GetEntry(missing); }},
        {"Update", [&] { list.Update(missing, Pack("Z", "S2")); }},
        {"Remove", [&] { list.Remove(missing); }},
        {"Add of a key it holds", [&] { list.Add(Pack("A", "S3")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.call();
            ADD_FAILURE() << "no error";
        } catch (const CMyException& e) {
            EXPECT_EQ(e.Error(), E_INVALIDARG);
        }
        // Both indexes are looked at after each refusal. The repeated Add brings the new subject
        // S3, so a row entered before the key was checked would show up among the objects.
        EXPECT_EQ(Texts(list.GetKeys()), QStringList{QStringLiteral("A")});
        EXPECT_EQ(list.GetObjects(), QList<CTypedObjectID>{Subject("S1")});
    }
}

TEST(QueueList, ObjectsIncludeAnEmptyMainObject)
{
    CQueueList list;
    CPackPageRecord page = Pack("A", "");
    // The key is empty but the type is set. Such an object is still listed with its type, not
    // passed over as if the page had none.
    page.PageObject = CTypedObjectID(OT_FOLDER, CObjectID());
    list.Add(page);
    EXPECT_EQ(list.GetObjects(), QList<CTypedObjectID>{CTypedObjectID(OT_FOLDER, CObjectID())});
}

TEST(QueueList, CopiesAreIsolatedOnWrite)
{
    CQueueList original;
    original.Add(Pack("A", "S1"));
    original.Add(Pack("B", "S2"));
    CQueueList copy = original;
    // Copying a list shares its data; the first change to either one splits them.
    EXPECT_TRUE(copy.SharesDataWith(original));

    // The copy goes through an update, a removal and an addition, since each of them must split
    // off or keep to its own data before it writes.
    CPackPageRecord changed = copy.GetEntry(CObjectID(QStringLiteral("A")));
    changed.PageObject = Subject("S7");
    changed.Copies = 5;
    copy.Update(changed.PageID, changed);
    copy.Remove(CObjectID(QStringLiteral("B")));
    copy.Add(Pack("C", "S1"));
    EXPECT_FALSE(copy.SharesDataWith(original));

    // The original must show the state before the three changes in its entries and in its object
    // index, as either could have been left shared.
    EXPECT_EQ(Texts(original.GetKeys()), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(original.GetEntry(CObjectID(QStringLiteral("A"))).Copies, 3);
    EXPECT_EQ(Keys(original, Subject("S1")), QStringList{QStringLiteral("A")});
    EXPECT_EQ(Keys(original, Subject("S2")), QStringList{QStringLiteral("B")});

    // The copy's indexes lead to its own entries.
    EXPECT_EQ(Texts(copy.GetKeys()), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
    // An index that still led to the original's entries would give 3 copies here instead of 5.
    EXPECT_EQ(copy.GetEntry(CObjectID(QStringLiteral("A"))).Copies, 5);
    EXPECT_EQ(Keys(copy, Subject("S7")), QStringList{QStringLiteral("A")});
    EXPECT_EQ(Keys(copy, Subject("S1")), QStringList{QStringLiteral("C")});

    // A change to the original after the split leaves the copy alone too.
    original.RemoveEntriesOfObject(Subject("S1"));
    EXPECT_EQ(copy.GetCount(), 2);
    EXPECT_EQ(original.GetCount(), 1);
}

TEST(Queues, RecordAndLookups)
{
    CQueues none;
    Reader empty(W(0x0100) + D(0));
    ReadArchiveQueues(empty.ar, none);
    EXPECT_EQ(none.GetCount(), 0u);
    // A position out of range raises the standard exception, while an unknown key given to Find
    // raises CMyException with E_INVALIDARG.
    EXPECT_THROW(none.GetAt(0), std::out_of_range);

    // Each queue in the record has its own version word, followed by key, description and pack
    // set. The second has an empty pack set, which is a valid value.
    const QByteArray two = W(0x0100) + D(2) + W(0x0100) + ID("K1") + S("First") + ID("SET") + W(0x0100) + ID("K2") + S("Second") + ID("");
    Reader reader(two);
    CQueues queues;
    ReadArchiveQueues(reader.ar, queues);
    ASSERT_EQ(queues.GetCount(), 2u);
    EXPECT_EQ(queues.GetAt(0).key, CObjectID(QStringLiteral("K1")));
    EXPECT_EQ(queues.Find(CObjectID(QStringLiteral("K1"))).packSet, CObjectID(QStringLiteral("SET")));
    EXPECT_EQ(queues.Find(CObjectID(QStringLiteral("K2"))).description, QStringLiteral("Second"));
    EXPECT_TRUE(queues.Find(CObjectID(QStringLiteral("K2"))).packSet.IsEmpty());
    try {
        queues.Find(CObjectID(QStringLiteral("K3")));
        ADD_FAILURE() << "an unknown key was found";
    } catch (const CMyException& e) {
        EXPECT_EQ(e.Error(), E_INVALIDARG);
    }

    ArchiveMemory memory(4000);
    WriteArchiveQueues(memory, queues);
    // Writing gives back the very bytes that were read, so neither the order nor an empty field is
    // lost.
    EXPECT_EQ(Bytes(memory), two);

    CQueues copy = queues;
    // Adding to the copy must not be seen through the list it was copied from.
    copy.Add(CQueues::Queue{CObjectID(QStringLiteral("K3")), QStringLiteral("Third"), CObjectID()});
    EXPECT_EQ(copy.GetCount(), 3u);
    EXPECT_EQ(queues.GetCount(), 2u);
    EXPECT_FALSE(queues.Contains(CObjectID(QStringLiteral("K3"))));
}

TEST(Queues, RefusesUnknownSchemasKeepingWhatWasRead)
{
    CQueues queues;
    // An unknown version of the outer record is refused before a queue has been taken in.
    Reader outer(W(0x0200) + D(0));
    EXPECT_THROW(ReadArchiveQueues(outer.ar, queues), Archive::BadSchema);
    // The count promises two queues. The first is whole and the second fails at its version word,
    // so K1 stays in the list: a failed read is not rolled back, and a caller may be left with
    // part of the queues.
    Reader inner(W(0x0100) + D(2) + W(0x0100) + ID("K1") + S("First") + ID("") + W(0x0300));
    EXPECT_THROW(ReadArchiveQueues(inner.ar, queues), Archive::BadSchema);
    EXPECT_EQ(queues.GetCount(), 1u);
}

TEST(QueueList, RepeatedExtraKeysKeepOneRowEachAndThePageIsListedOnce)
{
    CQueueList list;
    CPackPageRecord twice = Pack("A", "S1");
    // The same image twice on one page gives two index rows with the same object and page, yet a
    // lookup must name the page once.
    twice.Members = CTypedKeyList{OT_IMAGE, {CObjectID(QStringLiteral("I1")), CObjectID(QStringLiteral("I1"))}};
    list.Add(twice);
    CPackPageRecord self = Pack("B", "S2");
    // Here the page's main object is also its own extra object, which again makes two rows for one
    // page.
    self.Members = CTypedKeyList{OT_SUBJECT, {CObjectID(QStringLiteral("S2"))}};
    list.Add(self);
    EXPECT_EQ(Keys(list, Image("I1")), QStringList{QStringLiteral("A")});
    EXPECT_EQ(Keys(list, Subject("S2")), QStringList{QStringLiteral("B")});

    // One of the two goes: the other row still finds the page.
    CPackPageRecord once = list.GetEntry(CObjectID(QStringLiteral("A")));
    // Going from two equal keys to one must drop one row. An update that removed the rows by value
    // would lose both, and the page could no longer be found through I1.
    once.Members.keys = {CObjectID(QStringLiteral("I1"))};
    list.Update(once.PageID, once);
    EXPECT_EQ(Keys(list, Image("I1")), QStringList{QStringLiteral("A")});
    // Both go, then the page: no row is left pointing at it.
    twice.Members.keys.clear();
    list.Update(twice.PageID, twice);
    EXPECT_FALSE(list.ContainsObject(Image("I1")));
    // The pair is put back so that Remove has to clear two equal rows, not just the first it
    // meets.
    twice.Members.keys = {CObjectID(QStringLiteral("I1")), CObjectID(QStringLiteral("I1"))};
    list.Update(twice.PageID, twice);
    list.Remove(twice.PageID);
    EXPECT_FALSE(list.ContainsObject(Image("I1")));
    EXPECT_TRUE(Keys(list, Image("I1")).isEmpty());
    // B is reached through two rows of S2 but can be removed only once; a second attempt would hit
    // a key that the list no longer holds.
    list.RemoveEntriesOfObject(Subject("S2"));
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_TRUE(list.GetObjects().isEmpty());
}

TEST(QueueRecords, SchemaFailuresNameTheirSourceAndLine)
{
    // The last line of the archive message: "file(line): " and the stream library text.
    const auto where = [](const std::function<void()>& read) {
        try {
            read();
        } catch (const Archive::BadSchema& e) {
            const QString text = QString::fromLatin1(e.what());
            // Without a line break lastIndexOf gives -1, and the text is then taken from position
            // 0, that is, whole.
            return text.mid(text.lastIndexOf(QLatin1Char('\n')) + 1);
        }
        // Reached when the read raised nothing. The text matches none of the expected places, so
        // the check fails and prints it.
        return QStringLiteral("nothing raised");
    };
    // The expected places are fixed texts within the message. They have to stay as they are even
    // when code in the readers moves.
    const struct {
        const char* name;
        QByteArray bytes;
        int reader; // 0 entry, 1 list, 2 queues
        const char* where;
    } cases[] = {
        {"entry", W(0x0A00) + ID("P"), 0, "queuelist(320)"},
        {"pack copies", W(0x0100) + ID("P") + D(1) + ID("S") + W(0x0200), 0, "packcopies(58)"},
        {"list", W(0x0200) + D(0), 1, "queuelist(406)"},
        {"queue list", W(0x0200) + D(0), 2, "queues(144)"},
        {"queue", W(0x0100) + D(1) + W(0x0300), 2, "queues(124)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reader reader(c.bytes);
        QueueArchive ar(reader.ar, CObjectID(), OT_SUBJECT);
        const QString found = where([&] {
            // A fresh target of each kind per case, so nothing read in an earlier case can affect
            // this one.
            CPackPageRecord entry;
            CQueueList list;
            CQueues queues;
            if (c.reader == 0)
                ReadArchiveQueueEntry(ar, entry);
            else if (c.reader == 1)
                ReadArchiveQueueList(ar, list);
            else
                ReadArchiveQueues(ar, queues);
        });
        // The colon closes the place, and what follows it is left free because that part is the
        // stream library's own wording.
        EXPECT_TRUE(found.startsWith(QString::fromLatin1(c.where) + QLatin1Char(':'))) << found.toStdString();
    }
}

namespace {

// A plain page with the fields the sort cards are made from: page key, order key, component key
// and sequence.
CPackPageRecord OrderPage(const QString& page, const QString& order, const QString& component, int sequence)
{
    CPackPageRecord entry = Pack("P", "S1");
    entry.PageID = CObjectID(page);
    entry.OrderKey = order;
    entry.OrderItemKey = component;
    entry.Sequence = sequence;
    return entry;
}

// The cards the sort reads are those of the entries in queue order, with what each record holds.
void ExpectCardsFollowEntries(const CQueueList& list)
{
    // A card whose record is null belongs to no entry; removals can leave such cards between the
    // live ones, so they are skipped.
    std::vector<const QueueSortCard*> live;
    for (const QueueSortCard& card : list.SortCards())
        if (card.record)
            live.push_back(&card);
    // An ASSERT, because the loop below takes one card per entry and would run past the end of
    // live if there were fewer.
    ASSERT_EQ(int(live.size()), list.GetCount());
    std::size_t i = 0;
    for (const CPackPageRecord& entry : list.GetEntries()) {
        SCOPED_TRACE(entry.PageID.Text().toStdString());
        const QueueSortCard& card = *live[i++];
        // The card must point at the entry inside this very list. After a split of shared data, a
        // card that still pointed into the other list would be caught here.
        EXPECT_EQ(card.record, &entry);
        // The card borrows the key's text without copying it, so the addresses must be equal.
        // data_ptr() is a non-const member, hence the cast, but unlike data() it does not detach
        // the string, so the address compared is the stored one.
        EXPECT_EQ(card.pageText, const_cast<QString&>(entry.PageID.Text()).data_ptr());
        EXPECT_EQ(card.leading, LeadingInt(entry.PageID.Text()));
        std::uint64_t word = 0;
        // This call fills word, so it must come before the comparison of the word itself.
        EXPECT_EQ(card.hasWord, QueueKeyWord(entry.PageID, &word));
        EXPECT_EQ(card.word, word);
        EXPECT_EQ(card.stamp, std::uint32_t(entry.Sequence));
        EXPECT_EQ(card.orderHash,
                  QueueOrderKeyHash(reinterpret_cast<const ushort*>(entry.OrderKey.constData()), entry.OrderKey.size()));
        const auto held = [](std::uint8_t length, const ushort* units, const QString& text, int room) {
            // A card has a fixed room for each key. A text that just fills it is still stored; one
            // unit more and the length becomes kLong, which says that the text must be read from
            // the record.
            if (text.size() > room)
                return length == QueueSortCard::kLong;
            return length == text.size() && QString(reinterpret_cast<const QChar*>(units), length) == text;
        };
        EXPECT_TRUE(held(card.orderLength, card.order, entry.OrderKey, QueueSortCard::kOrderUnits));
        EXPECT_TRUE(held(card.componentLength, card.component, entry.OrderItemKey, QueueSortCard::kComponentUnits));
        EXPECT_NE(card.written, 0u);
    }
}

// Notes each page's write number under its key, not its position, because cards can move when they
// are packed. Comparing two such maps shows which cards were written again in between.
std::map<QString, std::uint64_t> WrittenOf(const CQueueList& list)
{
    std::map<QString, std::uint64_t> written;
    for (const QueueSortCard& card : list.SortCards())
        if (card.record)
            written[card.record->PageID.Text()] = card.written;
    return written;
}

} // namespace

TEST(QueueList, SortCardsFollowEveryChangeOfTheEntries)
{
    CQueueList list;
    for (int i = 0; i < 100; ++i) {
        // Mixes the key forms: every third order key is too long for a card, and every fourth page
        // key starts with letters instead of being a number. So i = 0 gives "Page0" with a long
        // order key, and i = 1 gives page "2" in order "O1" with component "O1-1".
        const QString order = i % 3 == 0 ? QStringLiteral("AnOrderKeyLongerThanACard%1").arg(i % 7) : QStringLiteral("O%1").arg(i % 7);
        list.Add(OrderPage(i % 4 == 0 ? QStringLiteral("Page%1").arg(i) : QString::number(i + 1), order,
                           order + QStringLiteral("-%1").arg(i % 5), i % 6));
    }
    ExpectCardsFollowEntries(list);
    // Taken before the first change, so the whole run of changes works against data that was
    // shared at its start.
    CQueueList copy = list;
    const std::map<QString, std::uint64_t> before = WrittenOf(list);
    // Names the pages whose write number must change; "*" stands for all of them. Removed pages
    // need no mention, as just the pages still present are compared.
    struct Change {
        const char* name;
        // The pages whose cards are written again (all: the list is read again).
        QStringList rewritten;
        std::function<void()> make;
    };
    // The changes run in this order on the same list, each starting from what the one before left.
    // A case put in between or moved can take away a page that a later one asks for.
    const std::vector<Change> changes = {
        {"an entry changed", {QStringLiteral("2")},
         [&] {
             CPackPageRecord entry = list.GetEntry(CObjectID(QStringLiteral("2")));
             entry.Sequence = 9;
             entry.OrderItemKey = entry.OrderKey + QStringLiteral("-4");
             list.Update(entry.PageID, entry);
         }},
        {"a page moved to another order, one with a long key", {QStringLiteral("3")},
         [&] {
             CPackPageRecord entry = list.GetEntry(CObjectID(QStringLiteral("3")));
             // Page "3" had the short order key "O2", so its card must go from holding the text to
             // marking it as too long.
             entry.OrderKey = QStringLiteral("AnotherOrderKeyLongerThanACard");
             entry.OrderItemKey = QStringLiteral("AnotherOrderKeyLongerThanACard-0");
             list.Update(entry.PageID, entry);
         }},
        {"a page moved out of its order", {QStringLiteral("6")}, [&] {
             CPackPageRecord entry = list.GetEntry(CObjectID(QStringLiteral("6")));
             // Empty keys must give a card with lengths of zero, with nothing left of the earlier
             // "O5".
             entry.OrderKey.clear();
             entry.OrderItemKey.clear();
             list.Update(entry.PageID, entry);
         }},
        {"entries removed", {}, [&] {
             // Multiples of four are passed over because those pages are named "Page12" and so on,
             // not by number. Eight of the hundred go, which leaves 92.
             for (int i = 10; i < 20; ++i)
                 if (i % 4 != 0)
                     list.Remove(CObjectID(QString::number(i + 1)));
         }},
        {"most entries removed, the cards packed", {}, [&] {
             // Takes 52 more pages and leaves 40, so most cards are empty and get packed. A card
             // that merely moves must keep its write number, which is why no page is named as
             // rewritten.
             for (int i = 20; i < 90; ++i)
                 if (i % 4 != 0)
                     list.Remove(CObjectID(QString::number(i + 1)));
         }},
        {"the entries of an object removed", {QStringLiteral("92")}, [&] {
             CPackPageRecord entry = list.GetEntry(CObjectID(QStringLiteral("92")));
             // The other pages belong to S1, so moving this one to S9 first makes the removal by
             // object take this page alone.
             entry.PageObject = Subject("S9");
             list.Update(entry.PageID, entry);
             list.RemoveEntriesOfObject(Subject("S9"));
         }},
        {"entries added after the removals", {}, [&] {
             // The keys 200 to 229 are above the earlier ones, so no Add meets a key the list
             // already holds. Adding must not touch the cards already there.
             for (int i = 200; i < 230; ++i)
                 list.Add(OrderPage(QString::number(i), QStringLiteral("O%1").arg(i % 7), QStringLiteral("O%1-1").arg(i % 7), 1));
         }},
        {"read again from its record", {QStringLiteral("*")}, [&] {
             ArchiveMemory memory(4000);
             QueueArchive out(memory, CObjectID(QStringLiteral("Q")), OT_SUBJECT);
             WriteArchiveQueueList(out, list);
             Reader reader(Bytes(memory));
             QueueArchive in(reader.ar, CObjectID(QStringLiteral("Q")), OT_SUBJECT);
             // The entries are built anew in another list that then takes the place of the old
             // one. Its cards must still have numbers other than those the same pages had before.
             CQueueList read;
             ReadArchiveQueueList(in, read);
             list = read;
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        // Taken right before each change, so the comparison covers that change and not the ones
        // before it.
        const std::map<QString, std::uint64_t> was = WrittenOf(list);
        change.make();
        ExpectCardsFollowEntries(list);
        // A card is written again exactly when its entry is: the others keep their numbers.
        for (const auto& [page, written] : WrittenOf(list)) {
            const auto found = was.find(page);
            // A page added by this change has no earlier number to compare with.
            if (found == was.end())
                continue;
            const bool rewritten = change.rewritten.contains(page) || change.rewritten.contains(QStringLiteral("*"));
            // Works both ways: a changed entry whose card kept its number fails, and so does an
            // untouched entry whose card was written again.
            EXPECT_EQ(found->second != written, rewritten) << page.toStdString();
        }
    }
    // The copy made first kept its own entries and cards.
    ExpectCardsFollowEntries(copy);
    // Equal numbers show that splitting the shared data did not write the copy's cards again, and
    // the check above that they lead to the copy's own entries.
    EXPECT_EQ(WrittenOf(copy), before);
    EXPECT_EQ(copy.GetCount(), 100);
}
