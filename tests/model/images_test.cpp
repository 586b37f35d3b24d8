// Images list: crop/scale normalisation, positions and indexes with twins, copy-on-write, records.
#include "model/generalcorrection.h"
#include "model/imageslist.h"

#include "core/archivememory.h"
#include "core/myexception.h"
#include "model/recordio.h"
#include "tests/model/recordbytes.h"
#include "tests/model/thrownfrom.h"

#include <QCryptographicHash>
#include <algorithm>
#include <atomic>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace recordbytes;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {
// Fields not passed here, such as imageKey, gid and crop, keep what CImageRecord starts with, so a
// test that needs them sets them on the returned record before it enters it.
CImageRecord Image(const char* id, std::int32_t number, const char* file = "", DWORD flags = 0)
{
    CImageRecord r;
    r.id = QString::fromLatin1(id);
    r.number = number;
    r.file = QString::fromLatin1(file);
    r.flags = flags;
    return r;
}

// Tells records apart by file, for lists in which several share an id. It walks InPosition, so the
// order is by position in the default partition, not the order of entry.
QStringList Files(const CImagesList& list)
{
    QStringList files;
    for (const CImageRecord* record : list.InPosition())
        files << record->file;
    return files;
}

// Reads the same position order as Files, but through GetAt, one index at a time.
QStringList Ids(const CImagesList& list)
{
    QStringList ids;
    for (int i = 0; i < list.GetCount(); ++i)
        ids << list.GetAt(i).id;
    return ids;
}
} // namespace

TEST(CropScale, NormalisationTable)
{
    struct Case {
        const char* name;
        double x, y, scale;
        // The expected values show two paths. With all three inputs in range each is rounded to
        // hundredths, halves away from zero: 0.125 gives 0.13. With one out of range, that one is
        // clamped and the rest keep their digits: 0.123 beside -1.6 stays 0.123. The offsets range
        // from -1.5 to 1.5, the scale from 0.15 to 5.
        double ex, ey, escale;
    } cases[] = {
        {"rounded to hundredths", 0.123, -0.456, 1.25, 0.12, -0.46, 1.25},
        {"halves away from zero", 0.125, -0.125, 1.0, 0.13, -0.13, 1.0},
        {"bounds are in range", -1.5, 1.5, 5.0, -1.5, 1.5, 5.0},
        {"offset out of range: clamped, unrounded", 0.5, 2.0, 1.0, 0.5, 1.5, 1.0},
        {"clamped values keep their digits", 0.123, -1.6, 1.0, 0.123, -1.5, 1.0},
        {"scale below range", 0, 0, 0.1, 0, 0, 0.15},
        {"scale above range", 0, 0, 7.0, 0, 0, 5.0},
        {"huge values do not overflow", 1e300, -1e300, 1e300, 1.5, -1.5, 5.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CropScale crop(c.x, c.y, c.scale);
        EXPECT_DOUBLE_EQ(crop.x, c.ex);
        EXPECT_DOUBLE_EQ(crop.y, c.ey);
        EXPECT_DOUBLE_EQ(crop.scale, c.escale);
    }
    CImageRecord r;
    r.crop = CropScale(0.1, 0.2, 2.0);
    r.views[CObjectID("V")] = CropScale(0.05, -0.3, 3.0);
    // No view is stored under an empty id, and the record's own crop comes back unchanged.
    EXPECT_EQ(r.GetViewCrop(CObjectID()), r.crop);
    // The offsets add and the scales multiply: 0.1 + 0.05 = 0.15, 0.2 - 0.3 = -0.1 and 2 * 3 = 6.
    // The result is then held to the same ranges as any crop.
    const CropScale combined = r.GetViewCrop(CObjectID("V"));
    EXPECT_DOUBLE_EQ(combined.x, 0.15);
    EXPECT_DOUBLE_EQ(combined.y, -0.1);
    EXPECT_DOUBLE_EQ(combined.scale, 5.0) << "6.0 clamps to 5";
}

TEST(CropScale, RecordIsStoredAsItStands)
{
    CropScale crop;
    // Plain assignment goes past the normalising constructor, so the crop can hold 2.5 and 9, both
    // out of range, and -0.001, which rounding would take to zero. Neither writer nor reader may
    // correct them.
    crop.x = 2.5;
    crop.y = -0.001;
    crop.scale = 9;
    ArchiveMemory ar(4000);
    WriteArchiveCropScale(ar, crop);
    EXPECT_EQ(Bytes(ar), W(0x0100) + F(2.5) + F(-0.001) + F(9));
    Reader in(Bytes(ar));
    CropScale back;
    ReadArchiveCropScale(in.ar, back);
    EXPECT_EQ(back, crop);
    // The high byte of the schema word is raised from 1 to 2 while the layout stays as before, so
    // the refusal can come from the schema word alone.
    Reader bad(W(0x0200) + F(0) + F(0) + F(1));
    try {
        ReadArchiveCropScale(bad.ar, back);
        // Reached only if nothing was thrown. A try block is used rather than EXPECT_THROW because
        // the text of the error is checked too: it has to say which kind of record was refused.
        FAIL();
    } catch (const Archive::BadSchema& e) {
        EXPECT_THAT(e.what(), HasSubstr("cropscale"));
    }
}

TEST(ImagesList, PositionsFollowNumbersAndTwinsGoFirst)
{
    CImagesList list;
    // Add keeps positions sorted by number and puts a twin before those already there: a gives
    // [a], b gives [b, a], c gives [b, a, c], and d, sharing 5 with a, gives [b, d, a, c].
    // Position order and entry order therefore differ for number 5, which the checks below rely
    // on.
    list.Add(Image("a", 5)).Add(Image("b", 2)).Add(Image("c", 9)).Add(Image("d", 5));
    EXPECT_THAT(Ids(list), ElementsAre("b", "d", "a", "c"));
    // The first entered owns number 5.
    EXPECT_EQ(list.FindByNumber(5).id, "a");
    // Removing the owner hands the number to its twin; removing the twin keeps the owner's entry.
    list.Remove(list.FindByNumber(5));
    // It is a, at position 2, that has gone and not d at position 1, because FindByNumber answers
    // with the first entered and not with the first in position.
    EXPECT_THAT(Ids(list), ElementsAre("b", "d", "c"));
    EXPECT_EQ(list.FindByNumber(5).id, "d");
    // Three records are left, so 3 is the first index past the end.
    EXPECT_THROW(list.GetAt(3), std::out_of_range);
    EXPECT_THROW(list.RemoveAt(-1), std::out_of_range);
    EXPECT_THROW(list.Remove(Image("x", 4)), std::out_of_range) << "a number no record has";
    // A failed search by number is told apart from a bad index or an unknown record: it carries an
    // error code and a source name instead of std::out_of_range.
    ExpectThrownFrom([&] { list.FindByNumber(4); }, E_INVALIDARG, "imageslist");
    EXPECT_TRUE(list.IsDirty());
}

// Each read of a stored list gives the records that share a number in the order written, so
// reading and writing again keeps a job's order rather than turning it round.
TEST(ImagesList, ReadingKeepsTheStoredOrderOfTwins)
{
    CImagesList list;
    for (const char* id : {"IMG0", "IMG1", "IMG2", "IMG4"})
        list.Add(Image(id, 1));
    list.Add(Image("IMG3", 2));
    // Each of the first four went in before its twins, which turned their entry order round. IMG3
    // has the higher number 2 and so stays last.
    const QStringList written{"IMG4", "IMG2", "IMG1", "IMG0", "IMG3"};
    ASSERT_EQ(Ids(list), written);
    CImagesList current = list;
    // The second pass reads what the first one wrote. A reader that entered records by the rule of
    // Add would reverse the four twins on each pass, and two reversals cancel out, so the order is
    // checked after each pass and not only at the end.
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        ArchiveMemory out(4000);
        WriteArchiveImagesList(out, current, false);
        Reader in(Bytes(out));
        CImagesList back;
        ReadArchiveImagesList(in.ar, back, false);
        EXPECT_EQ(Ids(back), written);
        current = back;
    }
    // Entered one by one, a twin still goes before the records of its number.
    current.Add(Image("IMG5", 1));
    EXPECT_EQ(Ids(current).first(), QStringLiteral("IMG5"));
}

TEST(ImagesList, IndexesStayConsistentWithDuplicateIdsKeysAndGids)
{
    CImagesList list;
    // This record and the next share id, key and GID, and their file names differ only in case, so
    // each lookup has two candidates and has to settle on one.
    CImageRecord first = Image("7", 1, "IMG.JPG");
    first.imageKey = "K";
    first.gid = "G";
    CImageRecord twin = Image("7", 2, "img.jpg");
    twin.imageKey = "K";
    twin.gid = "G";
    CImageRecord spelling = Image("07", 3);
    list.Add(first).Add(twin).Add(spelling);
    EXPECT_EQ(list.FindById(CObjectID("7")).number, 1);
    EXPECT_EQ(list.FindByKey("K").number, 1);
    EXPECT_EQ(list.FindByGID("G").number, 1);
    // Another spelling of the number is its own key: neither finds nor removes the other.
    EXPECT_EQ(list.FindById(CObjectID("07")).number, 3);
    // The answer holds one id for each matching record, so two records with the same id give it
    // twice. The case of the letters plays no part.
    EXPECT_THAT(list.FindByName("img.jpg"), ElementsAre("7", "7"));

    // One call takes out one record, the first entered, not every record with that id. The second
    // then has to take over in the id, key, GID and name lookups alike; a lookup left behind would
    // still lead to the removed record.
    list.RemoveById(CObjectID("7"));
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.FindById(CObjectID("7")).number, 2);
    EXPECT_EQ(list.FindByKey("K").number, 2);
    EXPECT_EQ(list.FindByGID("G").number, 2);
    EXPECT_THAT(list.FindByName("IMG.jpg"), ElementsAre("7"));
    EXPECT_TRUE(list.ContainsId(CObjectID("07")));

    // Replace re-keys: the old key goes, the new one comes.
    CImageRecord changed = list.FindById(CObjectID("7"));
    // The variable is a copy, so this assignment leaves the list alone until Replace hands the
    // record over. Position 0 is where number 2 stands once number 1 has gone.
    changed.imageKey = "L";
    list.Replace(0, changed);
    EXPECT_FALSE(list.ContainsKey("K"));
    EXPECT_EQ(list.FindByKey("L").number, 2);
    list.RemoveById(CObjectID("7"));
    list.RemoveById(CObjectID("07"));
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_FALSE(list.ContainsGID("G"));
    EXPECT_FALSE(list.ContainsKey(""));
    EXPECT_THROW(list.RemoveById(CObjectID("7")), CMyException);
}

// Three records under one id, key and GID: the first entered answers, whichever is removed the
// next entered takes its place, and a copy's removals leave the original as it was.
TEST(ImagesList, RecordsSharingAnIdAnswerInEntryOrderThroughEveryRemoval)
{
    struct Case {
        const char* name;
        std::vector<std::int32_t> removeNumbers; // each removed by its record, in turn
        std::vector<std::int32_t> answers;       // the number FindById gives after each (0: none)
    };
    // Each answer is the earliest of 5, 2, 8 not yet removed. In the second case removing 2 leaves
    // 5 answering, removing 5 hands on to 8, and removing 8 leaves none.
    const Case cases[] = {
        {"first, then the next", {5, 2, 8}, {2, 8, 0}},
        {"a later twin, then the first", {2, 5, 8}, {5, 8, 0}},
        {"the last twin first", {8, 5, 2}, {5, 2, 0}},
        {"the middle of three, then the last", {2, 8, 5}, {5, 5, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CImagesList list;
        const auto twin = [](std::int32_t number) {
            CImageRecord r = Image("9", number);
            r.imageKey = QStringLiteral("K9");
            r.gid = "G9";
            return r;
        };
        // Entry order 5, 2, 8; position order 2, 5, 8.
        list.Add(twin(5)).Add(Image("09", 4)).Add(twin(2)).Add(twin(8));
        EXPECT_EQ(list.FindById(CObjectID("9")).number, 5);
        // Taken before the first removal, so it must go on answering 5 with four records whatever
        // happens to the list it was copied from.
        const CImagesList original = list;
        for (size_t i = 0; i < c.removeNumbers.size(); ++i) {
            list.Remove(list.FindByNumber(c.removeNumbers[i]));
            // The null result lets the state after the last removal be checked without an
            // exception. Zero can stand for none because no record in this test has the number 0.
            const CImageRecord* found = list.FindIdOrNull(CObjectID("9"));
            EXPECT_EQ(found ? found->number : 0, c.answers[i]) << "after removing " << c.removeNumbers[i];
            EXPECT_EQ(list.ContainsId(CObjectID("9")), c.answers[i] != 0);
            EXPECT_EQ(list.ContainsKey(QStringLiteral("K9")), c.answers[i] != 0);
            EXPECT_EQ(list.ContainsGID("G9"), c.answers[i] != 0);
            if (c.answers[i] != 0) {
                EXPECT_EQ(list.FindByKey(QStringLiteral("K9")).number, c.answers[i]);
                EXPECT_EQ(list.FindByGID("G9").number, c.answers[i]);
            }
            EXPECT_EQ(list.FindById(CObjectID("09")).number, 4) << "another spelling of the number is its own id";
        }
        EXPECT_EQ(original.FindById(CObjectID("9")).number, 5);
        EXPECT_EQ(original.GetCount(), 4);
        // The copy's own twins hand on in the same order.
        CImagesList copy = original;
        // Removing by id takes the first entered, so the copy goes from 5 to 2 and then to 8,
        // though the positions run 2, 5, 8.
        copy.RemoveById(CObjectID("9"));
        EXPECT_EQ(copy.FindById(CObjectID("9")).number, 2);
        copy.RemoveById(CObjectID("9"));
        EXPECT_EQ(copy.FindById(CObjectID("9")).number, 8);
        EXPECT_EQ(copy.FindByKey(QStringLiteral("K9")).number, 8);
        EXPECT_EQ(copy.FindByGID("G9").number, 8);
        EXPECT_EQ(original.FindById(CObjectID("9")).number, 5);
        EXPECT_EQ(original.FindByKey(QStringLiteral("K9")).number, 5);
    }
}

// A list as read makes its file-name lookups only when first asked; they answer as those of the
// same records entered one by one, in the order read, through removals, renames and later
// records, whichever comes first, and in copies made before the first lookup.
TEST(ImagesList, NameLookupsOfAReadListAnswerAsThoseOfTheListEnteredOneByOne)
{
    // File order: a twin of a number, a number below the ones before (it goes in mid-list), and
    // names that equal without regard to case.
    const std::vector<CImageRecord> records{
        Image("a", 1, "C:\\s\\IMG_1.JPG", ImageFlagFileIsPath), Image("b", 2, "img_1.jpg"),
        Image("c", 2, "C:\\t\\img_1.JPG", ImageFlagFileIsPath), Image("d", 3, "IMG_1"),
        Image("e", 5, "C:\\s\\Other.jpg", ImageFlagFileIsPath)};
    // Its number is below all the others although it is entered last, so it has to move to the
    // front: f, a, b, c, d, e.
    const CImageRecord early = Image("f", 0, "C:\\u\\IMG_1.jpg", ImageFlagFileIsPath);
    // The names are asked with and without extension and in mixed case. The last one matches no
    // record in any step, so an empty answer is compared too.
    const QStringList asked{"img_1.jpg", "IMG_1", "other.JPG", "OTHER", "none"};
    struct Step {
        const char* name;
        std::function<void(CImagesList&)> apply;
    };
    const Step steps[] = {
        {"nothing", [](CImagesList&) {}},
        {"a removal", [](CImagesList& l) { l.RemoveById(CObjectID("c")); }},
        {"the first removed", [](CImagesList& l) { l.RemoveById(CObjectID("a")); }},
        {"a rename", [](CImagesList& l) { l.SetFiles(CObjectID("b"), QStringLiteral("OTHER.jpg")); }},
        {"a record added", [](CImagesList& l) { l.Add(Image("g", 4, "Img_1.jpg")); }},
        {"a record appended", [](CImagesList& l) { l.Append(Image("h", 9, "C:\\v\\img_1.jpg", ImageFlagFileIsPath)); }},
        {"a record replaced", [](CImagesList& l) {
             CImageRecord r = l.FindById(CObjectID("d"));
             r.file = QStringLiteral("other.jpg");
             // The record put in has the id of another one. Without the early record position 2
             // holds c, so c goes and two records with id d and number 3 remain, one under its old
             // name and one under the new. With the early record position 2 holds b.
             l.Replace(2, r);
         }},
    };
    // Read from a file (in position order), or entered as read in file order with a record that
    // goes in before the others (a file not in number order).
    for (const bool withEarly : {false, true}) {
        std::vector<CImageRecord> order = records;
        if (withEarly)
            order.push_back(early);
        // As before: the records through Append, in the order read.
        CImagesList entered;
        // Add would put c before its twin b. Append keeps the two in the order of the vector,
        // which is the order a read list has to show.
        for (const CImageRecord& r : order)
            entered.Append(r);
        ArchiveMemory out(8000);
        WriteArchiveImagesList(out, entered, false);
        const auto readList = [&] {
            CImagesList read;
            // The writer puts records out in position order, so a file made here would have the
            // early record first. To get it in after higher numbers, the records are handed to
            // AppendAsRead directly.
            if (withEarly) {
                // Taken by value on purpose: each record is moved into the list, and the vector
                // has to stay whole because this function runs again for every step.
                for (CImageRecord r : order)
                    read.AppendAsRead(std::move(r));
            } else {
                Reader in(Bytes(out));
                ReadArchiveImagesList(in.ar, read, false);
            }
            return read;
        };
        for (const Step& step : steps) {
            // Without the early question, the step changes a list whose lookups do not exist yet
            // and the first question comes afterwards. With it, the lookups exist and the step has
            // to keep them up to date. Both ways must end in the same answers.
            for (const bool askFirst : {false, true}) {
                SCOPED_TRACE(testing::Message() << step.name << (askFirst ? ", asked first" : "") << (withEarly ? ", early record" : ""));
                CImagesList expected = entered;
                CImagesList read = readList();
                ASSERT_EQ(Ids(read), Ids(expected));
                // The answer does not matter here; asking is what makes the lookups.
                if (askFirst)
                    read.FindByName(QStringLiteral("x"));
                // Made after the optional question and before the step, so the copy begins either
                // with lookups already made or with none. The step on the other list must not
                // reach it, and so it is measured against the unchanged list.
                const CImagesList copy = read;
                step.apply(expected);
                step.apply(read);
                // The name answers are only worth comparing if the step left both lists with the
                // same records in the same order, hence a check that stops the test.
                ASSERT_EQ(Ids(read), Ids(expected));
                for (const QString& name : asked) {
                    EXPECT_EQ(read.FindByName(name), expected.FindByName(name)) << name.toStdString();
                    EXPECT_EQ(copy.FindByName(name), entered.FindByName(name)) << name.toStdString();
                }
            }
        }
    }
}

// A list as read makes its key and GID lookups only when first asked, as its names; they answer
// as those of the same records entered one by one, through removals, twins added before the
// others and records read into another partition, whichever comes first, and in copies.
TEST(ImagesList, KeyAndGidLookupsOfAReadListAnswerAsThoseOfTheListEnteredOneByOne)
{
    // The GID is not stored: a record read has the GID of its id, whose twins share it.
    const auto keyed = [](const char* id, std::int32_t number, const char* key, const char* file) {
        CImageRecord r = Image(id, number, file);
        r.imageKey = QString::fromLatin1(key);
        return r;
    };
    // Twins of key K1 and of id (and so GID) A, told apart by their file.
    const std::vector<CImageRecord> records = {keyed("A", 1, "K1", "a"), keyed("B", 2, "K2", "b"), keyed("A", 3, "K1", "c"),
                                               keyed("D", 3, "", "d"), keyed("A", 5, "K5", "e")};
    // K9 belongs to no record in any step, and the empty text is asked because record d has no
    // key. Both lists must agree on these as well.
    const QStringList keys{"K1", "K2", "K5", "K9", ""};
    std::vector<QByteArray> gids{"G9"};
    for (const char* id : {"A", "B", "D", "F", "H", "I"})
        gids.push_back(GIDTextFromID(QString::fromLatin1(id)));
    struct Step {
        const char* name;
        std::function<void(CImagesList&)> apply;
    };
    const Step steps[] = {
        {"nothing", [](CImagesList&) {}},
        {"the first twin removed", [](CImagesList& l) { l.RemoveAt(0); }},
        {"a later twin removed", [](CImagesList& l) { l.RemoveAt(2); }},
        {"a twin added before the others", [&](CImagesList& l) { l.Add(keyed("A", 3, "K1", "f")); }},
        {"a twin appended", [&](CImagesList& l) { l.Append(keyed("D", 9, "K5", "g")); }},
        {"a twin read into another partition", [&](CImagesList& l) { l.AppendAsRead(keyed("B", 0, "K2", "h"), 1); }},
        {"a record replaced", [&](CImagesList& l) { l.Replace(0, keyed("I", 1, "K2", "i")); }},
    };
    CImagesList entered;
    for (const CImageRecord& r : records)
        entered.Append(r);
    ArchiveMemory out(8000);
    WriteArchiveImagesList(out, entered, false);
    for (const Step& step : steps) {
        for (const bool askFirst : {false, true}) {
            SCOPED_TRACE(testing::Message() << step.name << (askFirst ? ", asked first" : ""));
            CImagesList read;
            Reader in(Bytes(out));
            ReadArchiveImagesList(in.ar, read, false);
            // Files are compared and not ids, since three of the five records have the id A.
            ASSERT_EQ(Files(read), Files(entered));
            // Filling the list and walking it by position, as the comparison just above does, must
            // not count as a lookup.
            EXPECT_FALSE(read.LookupsMade()) << "a list as read makes them when first asked";
            if (askFirst) {
                read.ContainsKey(QStringLiteral("x"));
                EXPECT_TRUE(read.LookupsMade());
            }
            const CImagesList copy = read;
            CImagesList expected = entered;
            step.apply(expected);
            step.apply(read);
            ASSERT_EQ(Files(read), Files(expected));
            // The cast gives both pointers one type, without which the braced list could not be
            // deduced. It also makes every question below go through a const list, for which
            // asking is reading only.
            for (const CImagesList* list : {static_cast<const CImagesList*>(&read), &copy}) {
                // The changed list is held against the reference that went through the same step,
                // the copy against the one that did not.
                const CImagesList& reference = list == &read ? expected : entered;
                for (const QString& key : keys) {
                    ASSERT_EQ(list->ContainsKey(key), reference.ContainsKey(key)) << key.toStdString();
                    if (reference.ContainsKey(key)) {
                        EXPECT_EQ(list->FindByKey(key).file, reference.FindByKey(key).file) << key.toStdString();
                    }
                }
                for (const QByteArray& gid : gids) {
                    ASSERT_EQ(list->ContainsGID(gid), reference.ContainsGID(gid)) << gid.toStdString();
                    if (reference.ContainsGID(gid)) {
                        EXPECT_EQ(list->FindByGID(gid).file, reference.FindByGID(gid).file) << gid.toStdString();
                    }
                }
            }
        }
    }
}

// Keys and GIDs answer across partitions with the first entered, whichever partition a reader
// fills first; a list emptied and read again waits for the first lookup again.
TEST(ImagesList, ReadPartitionsAnswerKeysAndGidsInEntryOrder)
{
    for (const std::int32_t firstPartition : {0, 1}) {
        SCOPED_TRACE(firstPartition);
        const std::int32_t secondPartition = 1 - firstPartition;
        CImagesList list;
        for (int pass = 0; pass < 2; ++pass) {
            // In the second pass the lookups of the first are still there. Emptying the list has
            // to drop them along with the records, or the check after the first append would find
            // them made.
            list.RemoveAll();
            list.Reserve(2, firstPartition);
            // The first entered has the higher number, 4 against 2, and in one of the two rounds
            // it also stands in the higher partition. An answer chosen by number or by partition
            // would therefore give the wrong record.
            CImageRecord first = Image("first", 4);
            first.imageKey = QStringLiteral("K");
            first.gid = "G";
            CImageRecord second = Image("second", 2);
            second.imageKey = QStringLiteral("K");
            second.gid = "G";
            list.AppendAsRead(std::move(first), firstPartition);
            EXPECT_FALSE(list.LookupsMade()) << "pass " << pass;
            list.AppendAsRead(std::move(second), secondPartition);
            EXPECT_EQ(list.FindByKey(QStringLiteral("K")).id, QStringLiteral("first"));
            EXPECT_EQ(list.FindByGID("G").id, QStringLiteral("first"));
            // By now the lookups exist, so this removal has to hand key and GID over to a record
            // in the other partition.
            list.RemoveAt(0, firstPartition);
            EXPECT_EQ(list.FindByKey(QStringLiteral("K")).id, QStringLiteral("second"));
            EXPECT_EQ(list.FindByGID("G").id, QStringLiteral("second"));
        }
    }
}

// Readers of one list as read, on several threads at once, each make or wait for the lookups
// the first of them makes, and every one gets the answers of the list entered one by one.
TEST(ImagesList, ReadersOnSeveralThreadsShareTheLookupsOfAListAsRead)
{
    CImagesList entered;
    // The divisions make twins of every kind. Records 4 and 5 share key K2, records 4 to 7 share
    // id I1, and records 3 to 5 share the file IMG_1.JPG. Asking for the key of record 5 must
    // therefore give number 4.
    for (int i = 0; i < 3000; ++i) {
        CImageRecord r = Image("", i, "");
        r.file = QStringLiteral("IMG_%1.JPG").arg(i / 3);
        r.imageKey = QStringLiteral("K%1").arg(i / 2);
        r.id = QStringLiteral("I%1").arg(i / 4);
        entered.Append(r);
    }
    ArchiveMemory out(1 << 20);
    WriteArchiveImagesList(out, entered, false);
    // Lookups are made once for a list, so threads can meet over making them only on a list not
    // yet asked. Each round reads a fresh one, and many rounds give the threads many chances to
    // meet in a different order.
    for (int round = 0; round < 20; ++round) {
        CImagesList read;
        Reader in(Bytes(out));
        ReadArchiveImagesList(in.ar, read, false);
        ASSERT_FALSE(read.LookupsMade());
        const CImagesList& shared = read;
        // The threads only count wrong answers; the count is judged on the main thread after all
        // of them have been joined.
        std::atomic<int> wrong{0};
        std::atomic<int> waiting{0};
        std::vector<std::thread> readers;
        for (int t = 0; t < 4; ++t) {
            // The counter t is captured by value because the loop changes it, and may have ended,
            // before the thread reads it. Everything else is captured by reference and outlives
            // the threads, which are joined within the round.
            readers.emplace_back([&, t] {
                // All ask at once, so that the first lookups of several meet.
                ++waiting;
                // Each thread raises the count first and then waits for all four, so none starts
                // asking while another has yet to be started.
                while (waiting.load() < 4)
                    std::this_thread::yield();
                // The starting point differs by thread: the first asks for records 0, 97, 194, the
                // second for 1, 98, 195. They mix the same lookups without asking for the same
                // records at the same moment.
                for (int i = t; i < 3000; i += 97) {
                    const QString key = QStringLiteral("K%1").arg(i / 2);
                    // The GID is not written to the file, so it is worked out from the id, as it
                    // is for a record that has been read.
                    const QByteArray gid = GIDTextFromID(QStringLiteral("I%1").arg(i / 4));
                    const QString name = QStringLiteral("img_%1.jpg").arg(i / 3);
                    if (shared.FindByKey(key).number != entered.FindByKey(key).number
                        || shared.FindByGID(gid).number != entered.FindByGID(gid).number
                        || shared.FindByName(name) != entered.FindByName(name))
                        ++wrong;
                }
            });
        }
        // Joining must come before the count is read and before the list goes out of scope, as the
        // threads hold references to both.
        for (std::thread& reader : readers)
            reader.join();
        EXPECT_EQ(wrong.load(), 0) << "round " << round;
    }
}

TEST(ImagesList, FindByNameUsesFileNamesThenTitles)
{
    CImagesList list;
    // With the path flag a record is found by the last part of its path, IMG_0001.JPG, and by that
    // part without its extension. Without the flag the text is taken whole, so only the full path
    // finds it. Case is ignored either way.
    list.Add(Image("p", 1, "C:\\shots\\IMG_0001.JPG", ImageFlagFileIsPath));
    list.Add(Image("n", 2, "C:\\shots\\IMG_0002.JPG"));
    EXPECT_THAT(list.FindByName("img_0001.jpg"), ElementsAre("p"));
    EXPECT_THAT(list.FindByName("IMG_0001"), ElementsAre("p"));
    EXPECT_TRUE(list.FindByName("IMG_0002.JPG").isEmpty()) << "without the path flag only the whole text";
    EXPECT_THAT(list.FindByName("c:\\shots\\img_0002.jpg"), ElementsAre("n"));
}

// The derived GID is the key text of the MD5 of the id's 8-bit text (worked out here apart from
// the model's code); a GID the record already holds is kept as it was stored.
TEST(ImagesRecord, GidTextComesFromTheIdsEightBitText)
{
    struct Case {
        const char* name;
        QString id;
        QByteArray stored;
        // An MD5 sum has 16 bytes, which base64 writes as 24 characters, two of them padding.
        // Without the padding 22 remain, and a slash becomes a hyphen. An id that already has that
        // length is taken over unhashed, and an empty id gives an empty GID and not the hash of an
        // empty text.
        QByteArray expected;
    } cases[] = {
        {"a decimal id", QStringLiteral("1234"), {},
         QCryptographicHash::hash("1234", QCryptographicHash::Md5).toBase64(QByteArray::OmitTrailingEquals).replace('/', '-')},
        {"an accented id in the ANSI code page", QString::fromUtf8("caf\xc3\xa9"), {},
         QCryptographicHash::hash("caf\xe9", QCryptographicHash::Md5).toBase64(QByteArray::OmitTrailingEquals).replace('/', '-')},
        {"a 22-character id as it stands", QStringLiteral("abcdefghijklmnopqrstuv"), {}, "abcdefghijklmnopqrstuv"},
        {"a GID stored by an earlier rule stays as stored", QStringLiteral("1234"), "zWHHOEfCb4zKfRPbiU4pSA", "zWHHOEfCb4zKfRPbiU4pSA"},
        {"an empty id", QString(), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CImageRecord record;
        record.id = c.id;
        record.gid = c.stored;
        // The call both returns the GID and leaves it in the record, so the two are checked
        // separately.
        EXPECT_EQ(EnsureGIDText(record), c.expected);
        EXPECT_EQ(record.gid, c.expected);
        // GIDTextFromID is given nothing but the id, so it can agree with the expected text only
        // where no stored GID takes precedence.
        if (c.stored.isEmpty()) {
            EXPECT_EQ(GIDTextFromID(c.id), c.expected);
        }
    }
}

TEST(ImagesList, GidIsDerivedFromTheId)
{
    CImagesList list;
    list.Add(Image("abcdefghijklmnopqrstuv", 1)).Add(Image("short", 2));
    EXPECT_TRUE(list.ContainsGID("abcdefghijklmnopqrstuv"));
    // The record was entered without a GID, so the text found here was filled in on entry. Five
    // characters are too few to pass as a GID, which is why the id is hashed.
    const QByteArray gid = list.GetAt(1).gid;
    EXPECT_EQ(gid.size(), 22);
    EXPECT_FALSE(gid.contains('/'));
    EXPECT_EQ(list.FindByGID(gid).id, "short");
}

TEST(ImagesList, CopiesStayIsolated)
{
    CImagesList original;
    CImageRecord r = Image("a", 1, "a.jpg");
    r.imageKey = "KA";
    original.Add(r).Add(Image("b", 2, "b.jpg"));
    CImagesList copy = original;
    EXPECT_TRUE(copy.IsSharedWith(original));
    // Reading does not copy.
    EXPECT_EQ(static_cast<const CImagesList&>(copy).FindById(CObjectID("a")).file, "a.jpg");
    EXPECT_TRUE(copy.IsSharedWith(original));

    // Written through the list itself, with no call to say so. The other list must keep a.jpg, so
    // the record reached here has to be the copy's own.
    copy.FindById(CObjectID("a")).file = "changed.jpg";
    copy.RemoveById(CObjectID("b"));
    // Number 0 places c in front of a, which gives the order c, a expected below.
    copy.Add(Image("c", 0));
    EXPECT_FALSE(copy.IsSharedWith(original));
    EXPECT_THAT(Ids(original), ElementsAre("a", "b"));
    EXPECT_EQ(static_cast<const CImagesList&>(original).FindById(CObjectID("a")).file, "a.jpg");
    EXPECT_TRUE(original.ContainsId(CObjectID("b")));
    EXPECT_FALSE(original.ContainsId(CObjectID("c")));
    EXPECT_EQ(static_cast<const CImagesList&>(original).FindByKey("KA").id, "a");
    EXPECT_THAT(Ids(copy), ElementsAre("c", "a"));
    EXPECT_EQ(static_cast<const CImagesList&>(copy).FindByKey("KA").file, "changed.jpg");

    CImagesList third = copy;
    // Emptying a list that was only just copied must not empty the one it came from.
    third.RemoveAll();
    EXPECT_EQ(copy.GetCount(), 2);
    EXPECT_EQ(third.GetCount(), 0);
}

namespace {
// The oldest record form: schema 0x0100 with nothing past the extras.
QByteArray MinimalRecord(WORD schema, const char* id)
{
    // The correction steps 1 to 5 (red, green, blue, intensity, contrast) as their factors.
    return W(schema) + ID(id) + D(0) + D(4) + S("a.jpg") + W(0x0100) + F(0.5) + F(0) + F(1) + W(0x0100) +
           F32(GeneralCorrection::Gamma(1)) + F32(GeneralCorrection::Gamma(2)) + F32(GeneralCorrection::Gamma(3)) +
           F32(GeneralCorrection::Gamma(4)) + F32(GeneralCorrection::ContrastFactor(5)) + D(0) + D(0) + NoValues() + NoDetails();
}
} // namespace

TEST(ImageRecord, OldestFormReadsWithDefaults)
{
    // The low byte 5 is a form the writer does not produce, yet the record is accepted and read
    // like 0x0100.
    Reader in(MinimalRecord(0x0105, "A|B"));
    CImageRecord r;
    // Set beforehand to a value the record does not carry. The reader has to put such fields back
    // to their defaults, or a reused record would keep data from its last use.
    r.rotation = 9;
    ReadArchiveImageRecord(in.ar, r, false);
    EXPECT_EQ(in.ar.Remaining(), 0u);
    // Reading turns the vertical bar in the id into a slash.
    EXPECT_EQ(r.id, "A/B");
    EXPECT_EQ(r.number, 4);
    EXPECT_EQ(r.file, "a.jpg");
    EXPECT_EQ(r.crop.x, 0.5);
    // What is stored is the factor Gamma(1); the reader works back from it to step 1. In the same
    // way the contrast factor returns to step 5.
    EXPECT_EQ(r.correction.red, 1);
    EXPECT_EQ(r.correction.contrast, 5);
    EXPECT_EQ(r.chromaKey, CChromaKey());
    EXPECT_EQ(r.rotation, 0);
    EXPECT_TRUE(r.imageKey.isEmpty());
    EXPECT_TRUE(r.views.empty());
    EXPECT_FALSE(r.head.hasValue);
    EXPECT_EQ(r.head.value, -1.0);
    EXPECT_EQ(r.maskWhite, 255);
    EXPECT_EQ(r.maskScale, 1.0);
    EXPECT_TRUE(r.creation.IsNull());
    // An old record says nothing about faces, so detection counts as still to be done. That
    // differs from a record that was searched without a find, which holds false here and needs a
    // newer schema.
    EXPECT_TRUE(r.facesPending);
    EXPECT_EQ(r.knockoutStatus, 0);
    EXPECT_EQ(r.alphaPresent, 0);
    EXPECT_EQ(r.defaultKind, 1);

    // With nothing beyond what the oldest form holds, the writer goes back to it.
    r.id = "A|B";
    // The id has just been set back to the text with the bar, as the bytes are compared with a
    // record built from it. The low byte of 0x0105 is not kept: the schema is worked out afresh
    // from the content.
    EXPECT_EQ(ImageRecordSchema(r), 0x0100);
    ArchiveMemory out(4000);
    WriteArchiveImageRecord(out, r, false);
    EXPECT_EQ(Bytes(out), MinimalRecord(0x0100, "A|B"));
}

TEST(ImageRecord, SchemaWordsRefusedAndAccepted)
{
    // Two of these differ from a known schema only in a low byte of 1, which is refused for high
    // bytes 2 and 0x0B, although the test above reads 0x0105. 0x0C00 lies past 0x0B00, the highest
    // the writer uses in these tests.
    for (WORD schema : {WORD(0x0201), WORD(0x0C00), WORD(0x0000), WORD(0x0B01)}) {
        SCOPED_TRACE(schema);
        Reader in(MinimalRecord(schema, "x"));
        CImageRecord r;
        try {
            ReadArchiveImageRecord(in.ar, r, false);
            FAIL();
        } catch (const Archive::BadSchema& e) {
            EXPECT_THAT(e.what(), HasSubstr("imageslist"));
        }
    }
}

TEST(ImageRecord, LowestSchemaTable)
{
    struct Case {
        const char* name;
        // A plain function pointer is enough because none of the lambdas captures anything; one
        // that did would not convert to it.
        void (*change)(CImageRecord&);
        // The lowest schema that can hold the changed field, so that a file stays readable for as
        // many older readers as possible. A chroma key switched on needs 0x0200, but with mode 1
        // and no profile it counts as the default, even when on, and the record stays at 0x0100.
        WORD schema;
    } cases[] = {
        {"nothing", [](CImageRecord&) {}, 0x0100},
        {"chroma key", [](CImageRecord& r) { r.chromaKey.on = 1; }, 0x0200},
        {"mode 1 without profile counts as default", [](CImageRecord& r) { r.chromaKey.mode = 1; r.chromaKey.on = 1; }, 0x0100},
        {"rotation", [](CImageRecord& r) { r.rotation = 90; }, 0x0300},
        {"key", [](CImageRecord& r) { r.imageKey = "k"; }, 0x0400},
        {"view", [](CImageRecord& r) { r.views[CObjectID("v")] = CropScale(); }, 0x0500},
        {"mark", [](CImageRecord& r) { r.navel.hasValue = true; }, 0x0600},
        {"mask", [](CImageRecord& r) { r.maskFile = "m.png"; }, 0x0700},
        {"stamp", [](CImageRecord& r) { r.creation = CreationInfo(QDateTime(), "me"); }, 0x0900},
        {"faces", [](CImageRecord& r) { r.faces.append(ImageFace()); }, 0x0A00},
        {"detected, no face", [](CImageRecord& r) { r.facesPending = false; }, 0x0A00},
        {"alpha", [](CImageRecord& r) { r.alphaPresent = 1; }, 0x0B00},
        {"knockout", [](CImageRecord& r) { r.knockoutStatus = 3; }, 0x0B00},
        {"knockout key", [](CImageRecord& r) { r.knockoutKeyPresent = 1; }, 0x0B00},
        {"knockout message", [](CImageRecord& r) { r.knockoutMessage = "m"; }, 0x0B00},
        {"alpha file", [](CImageRecord& r) { r.alphaFile = "a.png"; }, 0x0B00},
        {"alpha orientation", [](CImageRecord& r) { r.alphaExifOrientation = 6; }, 0x0B00},
        {"default kind 0", [](CImageRecord& r) { r.defaultKind = 0; }, 0x0B00},
        {"default kind 2", [](CImageRecord& r) { r.defaultKind = 2; }, 0x0B00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CImageRecord r;
        c.change(r);
        EXPECT_EQ(ImageRecordSchema(r), c.schema);
        ArchiveMemory out(4000);
        WriteArchiveImageRecord(out, r, true);
        // The word is stored low byte first, so 0x0300 stands in the buffer as 00 03. The shift
        // binds tighter than the bar, which makes the second byte the high one. This checks that
        // the writer uses the schema that was worked out.
        EXPECT_EQ(WORD(out.Buffer()[0] | out.Buffer()[1] << 8), c.schema);
    }
    EXPECT_EQ(ImageRecordSchema(CImageRecord()), 0x0100) << "an older reader assumes what a new record holds";
}

TEST(ImageRecord, NewestFieldsRoundTripOneByOne)
{
    struct Case {
        const char* name;
        void (*change)(CImageRecord&);
    } cases[] = {
        {"default kind 0", [](CImageRecord& r) { r.defaultKind = 0; }},
        {"default kind 2", [](CImageRecord& r) { r.defaultKind = 2; }},
        {"knockout key", [](CImageRecord& r) { r.knockoutKeyPresent = 1; }},
        {"knockout message", [](CImageRecord& r) { r.knockoutMessage = "no key found"; }},
        {"alpha file", [](CImageRecord& r) { r.alphaFile = "cut.png"; }},
        {"alpha orientation", [](CImageRecord& r) { r.alphaExifOrientation = 8; }},
        {"detected, no face", [](CImageRecord& r) { r.facesPending = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One field at a time is moved off its default, so that field alone has to raise the
        // schema. If several were set together, one of them could carry another that the choice of
        // schema had missed.
        CImageRecord r = Image("one", 1, "a.jpg");
        c.change(r);
        ArchiveMemory out(4000);
        WriteArchiveImageRecord(out, r, false);
        Reader in(Bytes(out));
        CImageRecord back;
        ReadArchiveImageRecord(in.ar, back, false);
        EXPECT_EQ(in.ar.Remaining(), 0u);
        // All the fields are compared in every case, not just the changed one, so a value that
        // lands in a neighbouring field shows up as well.
        EXPECT_EQ(back.defaultKind, r.defaultKind);
        EXPECT_EQ(back.knockoutKeyPresent, r.knockoutKeyPresent);
        EXPECT_EQ(back.knockoutMessage, r.knockoutMessage);
        EXPECT_EQ(back.alphaFile, r.alphaFile);
        EXPECT_EQ(back.alphaExifOrientation, r.alphaExifOrientation);
        EXPECT_EQ(back.facesPending, r.facesPending);
    }
}

TEST(ImageRecord, NewestFormKeepsEveryField)
{
    CImageRecord r;
    r.id = "id1";
    r.number = 12;
    r.file = QStringLiteral("C:\\Fotos\\Jürgen.jpg");
    r.flags = ImageFlagFileIsPath | ImageFlagImageProcessing | 0x4;
    r.crop = CropScale(0.1, 0.2, 1.5);
    r.correction = {1, -2, 3, -4, 5, 6};
    r.groupText = "group";
    r.orientation = {3, 1, 0};
    // The length is given because the text has a zero byte in it: 3 + 1 + 5 = 9. Without the
    // length the array would end after the first three bytes.
    r.lutBlob = QByteArray("lut\0bytes", 9);
    r.sharpenBlob = "sh";
    // Mode 1 only counts as a key of its own together with a profile, so the profile on the next
    // line is needed for the key to be stored.
    r.chromaKey.mode = 1;
    r.chromaKey.profile = "Profile";
    r.chromaKey.opaque.append(ChromaKeySample{{1, 2, 3, 4, 5}});
    r.chromaKey.garbage.append(ChromaKeySample{{0, -2, -3, -4, -5}});
    r.rotation = 270;
    r.imageKey = "KEY";
    r.views[CObjectID("v1")] = CropScale(-0.5, 0.5, 2);
    r.head = {true, 0.25};
    r.feet = {true, 0.75};
    r.maskFile = "mask.png";
    r.maskAuto = 1;
    r.maskBlack = 2;
    r.maskWhite = 200;
    r.maskCropX = 0.1;
    r.maskBlur = 3;
    r.creation = CreationInfo(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC), "station");
    ImageFace face;
    face.captureX = 0.5;
    face.templateType = 7;
    face.templateValue = "tmpl";
    // The last of the 42 landmark values, so that a reader or writer stopping one short is
    // noticed.
    face.landmarks[41] = 0.9;
    face.yaw = 0.1;
    face.leftEye = {1, 0.3};
    face.rightEye = {0, 0.4};
    r.faces.append(face);
    r.facesPending = false;
    r.knockoutStatus = 2;
    r.knockoutKeyPresent = 1;
    r.knockoutMessage = "msg";
    r.alphaPresent = 1;
    r.alphaFile = "alpha.png";
    r.alphaExifOrientation = 6;
    r.defaultKind = 2;

    ArchiveMemory out(4000);
    WriteArchiveImageRecord(out, r, true);
    Reader in(Bytes(out));
    CImageRecord back;
    ReadArchiveImageRecord(in.ar, back, true);
    EXPECT_EQ(in.ar.Remaining(), 0u);
    EXPECT_EQ(back.id, r.id);
    EXPECT_EQ(back.number, 12);
    EXPECT_EQ(back.file, r.file);
    EXPECT_EQ(back.flags, r.flags);
    EXPECT_EQ(back.crop, r.crop);
    EXPECT_EQ(back.correction, r.correction);
    EXPECT_EQ(back.groupText, "group");
    EXPECT_EQ(back.orientation, r.orientation);
    EXPECT_EQ(back.lutBlob, r.lutBlob);
    EXPECT_EQ(back.sharpenBlob, "sh");
    EXPECT_EQ(back.chromaKey, r.chromaKey);
    EXPECT_EQ(back.rotation, 270);
    EXPECT_EQ(back.imageKey, "KEY");
    ASSERT_EQ(back.views.size(), 1u);
    EXPECT_EQ(back.views.begin()->second, r.views.begin()->second);
    EXPECT_TRUE(back.head.hasValue);
    EXPECT_EQ(back.feet.value, 0.75);
    EXPECT_FALSE(back.navel.hasValue);
    EXPECT_EQ(back.maskFile, "mask.png");
    EXPECT_EQ(back.maskWhite, 200);
    EXPECT_EQ(back.maskCropX, 0.1);
    EXPECT_EQ(back.maskBlur, 3);
    EXPECT_EQ(back.creation, r.creation);
    ASSERT_EQ(back.faces.size(), 1);
    EXPECT_EQ(back.faces[0].templateValue, "tmpl");
    EXPECT_EQ(back.faces[0].landmarks[41], 0.9);
    EXPECT_EQ(back.faces[0].leftEye.flag, 1);
    EXPECT_EQ(back.faces[0].rightEye.flag, 0);
    EXPECT_EQ(back.faces[0].rightEye.magnitude, 0.4);
    EXPECT_FALSE(back.facesPending);
    EXPECT_EQ(back.knockoutMessage, "msg");
    EXPECT_EQ(back.knockoutKeyPresent, 1);
    EXPECT_EQ(back.alphaFile, "alpha.png");
    EXPECT_EQ(back.alphaExifOrientation, 6);
    EXPECT_EQ(back.defaultKind, 2);

    // Writing the record read back and comparing the bytes covers the fields not compared one by
    // one above, such as maskAuto, knockoutStatus, alphaPresent and the yaw of the face.
    ArchiveMemory again(4000);
    WriteArchiveImageRecord(again, back, true);
    EXPECT_EQ(Bytes(again), Bytes(out));
}

TEST(ImageRecord, FaceWithAnotherLandmarkCountIsRefused)
{
    ImageFace face;
    ArchiveMemory out(4000);
    WriteArchiveImageFace(out, face);
    QByteArray bytes = Bytes(out);
    // The sum is 32 + 4 + 4 + 2 + 336 + 40 = 418 bytes. The two bytes in the middle are the
    // landmark count and the 42 * 8 after them the landmarks.
    EXPECT_EQ(bytes.size(), 4 * 8 + 4 + 4 + 2 + 42 * 8 + 5 * 8);
    // The count stands at offset 32 + 4 + 4 = 40. Only its two bytes are exchanged, 42 for 20, and
    // the length stays the same. The reader has to refuse this, since going on after 20 values
    // would take landmarks for the fields that follow.
    bytes.replace(4 * 8 + 4 + 4, 2, W(20));
    Reader in(bytes);
    EXPECT_THROW(ReadArchiveImageFace(in.ar, face), Archive::BadSchema);
}

TEST(ImagesListRecord, GoldenBytesAndUnknownMajors)
{
    CImagesList list;
    CImageRecord r = Image("x", 3, "a.jpg");
    r.crop = CropScale(0.5, 0, 1);
    r.correction = {1, 2, 3, 4, 5, 0};
    // Replaces the 3 given above, because the record in the expected bytes has number 4. Crop,
    // correction and file match it for the same reason.
    r.number = 4;
    list.Add(r);
    ArchiveMemory out(4000);
    WriteArchiveImagesStream(out, list, false);
    // The stream has a schema word of its own, 0x0100, ahead of the word of the list, 0x0101. Two
    // zeros and the count of one record come before the record itself.
    EXPECT_EQ(Bytes(out), W(0x0100) + W(0x0101) + D(0) + D(0) + D(1) + MinimalRecord(0x0100, "x"));

    Reader in(Bytes(out));
    CImagesList back;
    // Reading replaces what a list holds and does not add to it, so this record has to be gone
    // afterwards.
    back.Add(Image("old", 1));
    ReadArchiveImagesStream(in.ar, back, false);
    EXPECT_THAT(Ids(back), ElementsAre("x"));
    EXPECT_TRUE(back.IsDirty());

    // A newer file must not open empty (the next save would erase it): refuse instead.
    for (const QByteArray& bytes : {W(0x0200) + W(0x0100) + D(0) + D(0) + D(0), W(0x0100) + W(0x0200) + D(0) + D(0) + D(0)}) {
        Reader newer(bytes);
        CImagesList kept;
        // The record must survive the refusal, so the schema words have to be checked before the
        // list is emptied. The first set of bytes has the unknown major in the stream's word, the
        // second in the list's.
        kept.Add(Image("keep", 1));
        EXPECT_THROW(ReadArchiveImagesStream(newer.ar, kept, false), Archive::BadSchema);
        EXPECT_EQ(kept.GetCount(), 1);
    }
    // The header promises five records and none follows. That has to end in an error and not in a
    // list that is shorter than stated.
    Reader shortStream(W(0x0100) + W(0x0100) + D(0) + D(0) + D(5));
    EXPECT_THROW(ReadArchiveImagesStream(shortStream.ar, back, false), Archive::EndOfFile);
}

namespace {
// A record as earlier builds wrote it: the correction steps 1 to 5 as plain floats and, from
// schema 0x0200, the chroma key with its mode, every numeric field, the profile and counted lists.
QByteArray EarlierRecord(WORD schema, const QByteArray& key)
{
    // Apart from the plain steps this is laid out like MinimalRecord, down to the schema word
    // ahead of the correction, so that word does not tell the two kinds of value apart.
    return W(schema) + ID("old") + D(0) + D(4) + S("a.jpg") + W(0x0100) + F(0.5) + F(0) + F(1) + W(0x0100) + F32(1) + F32(2) + F32(3) +
           F32(4) + F32(5) + D(0) + D(0) + NoValues() + NoDetails() + key;
}
} // namespace

TEST(ImagesListRecord, ListsOfEarlierBuildsReadAsBefore)
{
    // The two lists at the end have a count of one each, followed by five values. 1 to 5 read back
    // as the opaque sample, whose values[4] is 5; 0, -6, 7, 8, 9 read back as the garbage sample,
    // whose values[1] is -6.
    const QByteArray earlierKey = W(0x0100) + D(1) + B(1) + D(7) + W(8) + W(10) + W(3) + F32(0.05f) + F32(0.2f) + S("Profile") +
                                  D(1) + D(1) + D(2) + D(3) + D(4) + D(5) + D(1) + D(0) + D(-6) + D(7) + D(8) + D(9);
    const struct {
        const char* what;
        QByteArray record;
    } cases[] = {{"oldest record", EarlierRecord(0x0100, QByteArray())}, {"with a chroma key", EarlierRecord(0x0200, earlierKey)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The word of the list is 0x0100 here, where the current writer puts 0x0101.
        Reader in(W(0x0100) + W(0x0100) + D(0) + D(0) + D(1) + c.record);
        CImagesList back;
        ReadArchiveImagesStream(in.ar, back, false);
        // Nothing may be left over: a part of the key read with the wrong length would either
        // leave bytes here or run past the end.
        EXPECT_EQ(in.ar.Remaining(), 0u);
        ASSERT_EQ(back.GetCount(), 1);
        const CImageRecord& r = back.GetAt(0);
        EXPECT_EQ(r.correction, (ColorCorrection{1, 2, 3, 4, 5, 0}));
        // The case with a key is recognised by its record being longer than the plain one, so no
        // separate mark is needed in the table.
        if (c.record.size() > EarlierRecord(0x0100, QByteArray()).size()) {
            EXPECT_EQ(r.chromaKey.mode, 1u);
            EXPECT_EQ(r.chromaKey.on, 1);
            EXPECT_EQ(r.chromaKey.value, 7u);
            EXPECT_EQ(r.chromaKey.value1, 8);
            EXPECT_EQ(r.chromaKey.profile, "Profile");
            ASSERT_EQ(r.chromaKey.opaque.size(), 1);
            EXPECT_EQ(r.chromaKey.opaque[0].values[4], 5);
            ASSERT_EQ(r.chromaKey.garbage.size(), 1);
            EXPECT_EQ(r.chromaKey.garbage[0].values[1], -6);
        } else {
            EXPECT_EQ(r.chromaKey, CChromaKey());
        }
        // Written again, the list takes the current forms and reads back the same.
        ArchiveMemory out(4000);
        WriteArchiveImagesStream(out, back, false);
        Reader again(Bytes(out));
        CImagesList twice;
        ReadArchiveImagesStream(again.ar, twice, false);
        ASSERT_EQ(twice.GetCount(), 1);
        // The steps were read as plain numbers and written as factors, so equality here means that
        // the way through the factors gives back the same whole steps.
        EXPECT_EQ(twice.GetAt(0).correction, r.correction);
        EXPECT_EQ(twice.GetAt(0).chromaKey.profile, r.chromaKey.profile);
        EXPECT_EQ(twice.GetAt(0).chromaKey.opaque, r.chromaKey.opaque);
    }
}

TEST(ImagesListRecord, LongListWritesTheBytesOfItsRecordsInTurnAndReadsBack)
{
    // Long enough to be written in shares; records of every schema, so their lengths differ.
    CImagesList list;
    // The remainders vary the schema: n = 1 stays at 0x0100, n = 5 has a rotation and takes
    // 0x0300, n = 3 a key and 0x0400, n = 7 a mask and 0x0700, n = 11 a message and 0x0B00.
    for (int n = 1; n <= 9000; ++n) {
        CImageRecord r;
        r.id = QStringLiteral("id%1").arg(n);
        r.number = n;
        r.file = QStringLiteral("IMG_%1.JPG").arg(n);
        if (n % 3 == 0)
            r.imageKey = QStringLiteral("key%1").arg(n);
        if (n % 5 == 0)
            r.rotation = 90;
        if (n % 7 == 0)
            r.maskFile = QStringLiteral("mask%1.png").arg(n);
        if (n % 11 == 0)
            r.knockoutMessage = QStringLiteral("no key");
        list.Add(r);
    }
    ArchiveMemory whole(4000);
    WriteArchiveImagesList(whole, list, true);
    ArchiveMemory inTurn(4000);
    // The list header is put together by hand and the records follow through the writer for a
    // single record, so the expected bytes do not depend on how the list writer divides its work.
    inTurn.WriteSchema(0x0101);
    recordio::WriteInt32(inTurn, 0);
    recordio::WriteInt32(inTurn, 0);
    recordio::WriteInt32(inTurn, list.GetCount());
    for (int i = 0; i < list.GetCount(); ++i)
        WriteArchiveImageRecord(inTurn, list.GetAt(i), true);
    EXPECT_EQ(Bytes(whole), Bytes(inTurn));

    Reader in(Bytes(whole));
    CImagesList back;
    ReadArchiveImagesList(in.ar, back, true);
    ASSERT_EQ(back.GetCount(), 9000);
    // Besides the first and last index these are the pairs on either side of 2048 and of the
    // halfway point 4500, so a record lost or doubled where two shares meet would show. Index i
    // holds the record with number i + 1.
    for (int i : {0, 2047, 2048, 4499, 4500, 8999}) {
        EXPECT_EQ(back.GetAt(i).id, list.GetAt(i).id);
        EXPECT_EQ(back.GetAt(i).imageKey, list.GetAt(i).imageKey);
        EXPECT_EQ(back.GetAt(i).maskFile, list.GetAt(i).maskFile);
    }
}

// Of the records that share a number the first entered answers, in lists as read and appended,
// after twins added before the others, after removals, in copies; each partition on its own. The
// expected answers come from the entry order kept beside the list.
TEST(ImagesList, NumbersAnswerWithTheFirstEnteredThroughEveryChange)
{
    struct Entry {
        std::int32_t partition;
        std::int32_t number;
        QString id;
    };
    std::vector<Entry> entries; // in entry order
    CImagesList list;
    const auto enter = [&](const CImageRecord& r, std::int32_t partition) { entries.push_back({partition, r.number, r.id}); };
    // Erases the first entry with this id. The ids a to e occur in both partitions, but those of
    // partition 0 are entered first and every removal below is made there, so the first match is
    // the right one. The id has to be present, as erasing at the end is undefined.
    const auto forget = [&](const QString& id) {
        entries.erase(std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.id == id; }));
    };
    const auto add = [&](const char* id, std::int32_t number, std::int32_t partition = 0) {
        list.Add(Image(id, number), partition);
        enter(Image(id, number), partition);
    };
    const auto append = [&](const char* id, std::int32_t number, std::int32_t partition = 0) {
        list.Append(Image(id, number), partition);
        enter(Image(id, number), partition);
    };
    const auto removeAt = [&](int index, std::int32_t partition = 0) {
        const QString id = list.GetAt(index, partition).id;
        // Copied before the removal, because the record it is read from is gone afterwards.
        list.RemoveAt(index, partition);
        forget(id);
    };
    const auto check = [&](const CImagesList& l, const std::vector<Entry>& expected, const std::string& when) {
        for (const std::int32_t partition : {0, 1}) {
            // The range takes in numbers that no record has, such as 0 and 9, so the refusal is
            // checked in every state too.
            for (std::int32_t number = 0; number <= 9; ++number) {
                SCOPED_TRACE(testing::Message() << when << ": partition " << partition << ", number " << number);
                // The entries stand in the order they were entered, so the first match is the
                // record the list has to answer with, wherever its position is.
                const auto first = std::find_if(expected.begin(), expected.end(),
                                                [&](const Entry& e) { return e.partition == partition && e.number == number; });
                ASSERT_EQ(l.ContainsNumber(number, partition), first != expected.end());
                if (first != expected.end()) {
                    EXPECT_EQ(l.FindByNumber(number, partition).id, first->id);
                } else {
                    ExpectThrownFrom([&] { l.FindByNumber(number, partition); }, E_INVALIDARG, "imageslist");
                }
            }
        }
    };
    // Read from a file: the twins of 3 in the order written (c was added before b).
    CImagesList written;
    written.Add(Image("a", 1)).Add(Image("b", 3)).Add(Image("c", 3)).Add(Image("d", 3)).Add(Image("e", 8));
    ASSERT_EQ(Ids(written), (QStringList{"a", "d", "c", "b", "e"}));
    ArchiveMemory out(4000);
    WriteArchiveImagesList(out, written, false);
    for (const std::int32_t partition : {0, 1}) {
        Reader in(Bytes(out));
        CImagesList part;
        ReadArchiveImagesList(in.ar, part, false);
        for (int i = 0; i < part.GetCount(); ++i) {
            CImageRecord r = part.GetAt(i);
            // Must come before the next statement, which moves the record away and leaves its
            // number and id unreliable.
            enter(r, partition);
            list.AppendAsRead(std::move(r), partition);
        }
    }
    check(list, entries, "as read");
    // The steps build on one another and their order matters. After the first three, partition 0
    // holds a, c, b, f, g, e; h then goes in before c, yet c goes on answering for number 3 as the
    // one entered earlier.
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"a twin appended", [&] { append("f", 3); }},
        {"the first of 3 removed", [&] { removeAt(1); }},
        {"a new number added", [&] { add("g", 6); }},
        {"a twin added before the others", [&] { add("h", 3); }},
        {"the same in the other partition", [&] { add("i", 3, 1); }},
        {"a twin appended after that", [&] { append("j", 3); }},
        {"the first of 3 removed by its record", [&] {
             // At this point it is c, which stands behind h in position. Afterwards b answers, the
             // next in entry order.
             const QString id = list.FindByNumber(3).id;
             list.Remove(list.FindByNumber(3));
             forget(id);
         }},
        {"the position of the twin added first removed", [&] { removeAt(1); }},
        {"the last position removed", [&] { removeAt(list.GetCount() - 1); }},
        {"a twin of 1 added before it", [&] { add("k", 1); }},
        {"a record replaced by a twin of 3", [&] {
             // Position 0 holds k, the twin of 1 added one step before. With it gone a still
             // answers for 1, and l, counted as entered last, leaves b answering for 3.
             const QString id = list.GetAt(0).id;
             list.Replace(0, Image("l", 3));
             forget(id);
             enter(Image("l", 3), 0);
         }},
    };
    for (const auto& [name, apply] : steps) {
        // The list and its expected entries are copied together before the step, so the copy can
        // be checked against the state it was made from.
        const CImagesList before = list;
        const std::vector<Entry> entriesBefore = entries;
        apply();
        check(list, entries, name);
        check(before, entriesBefore, std::string(name) + ", the copy made before");
    }
}

TEST(ImagesList, InPositionGivesEachPartitionsRecordsInOrder)
{
    CImagesList list;
    EXPECT_TRUE(list.InPosition().empty());
    // The second argument of Add is the partition. Numbers are sorted within each one, so d with 1
    // comes before c with 9 in partition 3 and does not show up in the default partition.
    list.Add(Image("a", 5)).Add(Image("b", 2)).Add(Image("c", 9), 3).Add(Image("d", 1), 3);
    QStringList ids;
    for (const CImageRecord* record : list.InPosition())
        ids << record->id;
    EXPECT_THAT(ids, ElementsAre("b", "a"));
    ids.clear();
    for (const CImageRecord* record : list.InPosition(3))
        ids << record->id;
    EXPECT_THAT(ids, ElementsAre("d", "c"));
    // A partition that was never filled gives an empty result and not an error.
    EXPECT_TRUE(list.InPosition(7).empty());
    EXPECT_EQ(list.InPosition(3)[1], &list.GetAt(1, 3)) << "the list's own records, not copies";
}

TEST(ImagesListRecord, ListBytesAreTheRecordsOneAfterAnother)
{
    // Counts below, at and past how far ahead the writer reads, in both list forms.
    for (int count : {0, 1, 4, 8, 9, 16, 17, 40}) {
        for (bool group : {false, true}) {
            SCOPED_TRACE("count " + std::to_string(count) + (group ? ", group" : ""));
            CImagesList list;
            for (int n = 1; n <= count; ++n) {
                // The temporary byte arrays live until the end of the whole expression, by which
                // time Image has turned their text into strings, so the pointers stay valid for as
                // long as they are used.
                CImageRecord r = Image(QByteArray("id" + QByteArray::number(n)).constData(), n,
                                       QByteArray("/photos/IMG_" + QByteArray::number(n) + ".JPG").constData());
                r.groupText = group ? QStringLiteral("Group %1").arg(n) : QString();
                r.imageKey = n % 3 == 0 ? QStringLiteral("key%1").arg(n) : QString();
                // The remainder plus one keeps the day between 1 and 28, so the date is valid for
                // every n: 28 gives day 1 and 40 gives day 13. Odd records have no stamp, which
                // makes the lengths differ.
                r.creation = n % 2 == 0 ? CreationInfo(QDateTime(QDate(2024, 5, n % 28 + 1), QTime(9, 30), Qt::UTC), "me")
                                        : CreationInfo();
                // The records go into partition 2, so the writer must use the partition it is
                // given: the default one is empty and would yield a count of 0.
                list.Add(r, 2);
            }
            ArchiveMemory written(4000);
            WriteArchiveImagesList(written, list, group, 2);
            ArchiveMemory expected(4000);
            expected.WriteSchema(0x0101);
            // These are the two zeros and the count that stand ahead of the records, four bytes
            // each. With a count of 0 the header is all that is expected.
            for (std::int32_t v : {0, 0, count})
                expected.Write(&v, 4);
            for (int i = 0; i < count; ++i)
                WriteArchiveImageRecord(expected, list.GetAt(i, 2), group);
            EXPECT_EQ(Bytes(written), Bytes(expected));
        }
    }
}
