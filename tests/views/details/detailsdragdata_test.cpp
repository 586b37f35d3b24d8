// The drag records of the details pages: their bytes, read back for each kind, and malformed
// records refused.
#include "views/details/detailsdragdata.h"

#include "core/archivememory.h"

#include <QMimeData>
#include <gtest/gtest.h>
#include <memory>

namespace {
// Checks the records that carry dragged details objects between views: a round trip through mime
// data, a comparison with bytes written by hand, and the refusal of damaged bytes. The helper runs
// a writer on a memory archive and copies out the bytes written, so a test can lay down a record
// field by field. The kind is not among those fields but is passed beside the bytes, and it
// decides which layout the reader expects.
QByteArray Bytes(const std::function<void(Archive&)>& write)
{
    ArchiveMemory ar(4000);
    write(ar);
    return QByteArray(reinterpret_cast<const char*>(ar.Buffer()), int(ar.Length()));
}
} // namespace

TEST(DetailsDragData, RecordsOfEachKindReadBack)
{
    struct {
        const char* name;
        int kind;
        const char* folder;
        const char* single;
    } cases[] = {
        {"subjects in a folder", OT_SUBJECT, "F1", ""},
        {"subjects of a family", OT_SUBJECT, "", "FAM"},
        {"families", OT_FAMILY, "F2", ""},
        {"folders", OT_FOLDER, "F3", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DetailsDragData data;
        data.kind = c.kind;
        data.sourceFolder = CObjectID(c.folder);
        data.single = CObjectID(c.single);
        // The second id has a letter outside ASCII, so the round trip covers such text too.
        data.ids = {CObjectID("a"), CObjectID("Zoë")};
        std::unique_ptr<QMimeData> mime(MakeDetailsDragMime(data));
        EXPECT_EQ(DetailsDragKind(mime.get()), c.kind);
        DetailsDragData read;
        ASSERT_TRUE(ReadDetailsDragMime(mime.get(), &read));
        EXPECT_EQ(read.kind, c.kind);
        EXPECT_EQ(read.sourceFolder, data.sourceFolder);
        EXPECT_EQ(read.single, c.kind == OT_FOLDER ? CObjectID() : data.single);
        EXPECT_EQ(read.ids, data.ids);
    }
}

TEST(DetailsDragData, TheLayoutIsTheArchiveOfObjectIds)
{
    // Folder id, single id, a 32-bit count, the ids; folders have no single id.
    const QByteArray subjects = Bytes([](Archive& ar) {
        WriteArchiveObjectID(ar, CObjectID("F"));
        WriteArchiveObjectID(ar, CObjectID());
        const DWORD count = 1;
        // The count takes exactly four bytes, the size of a DWORD; another width would shift the
        // ids behind it.
        ar.Write(&count, 4);
        WriteArchiveObjectID(ar, CObjectID("S1"));
    });
    DetailsDragData data;
    data.kind = OT_SUBJECT;
    data.sourceFolder = CObjectID("F");
    data.ids = {CObjectID("S1")};
    EXPECT_EQ(WriteDetailsDragData(data), subjects);
    const QByteArray folders = Bytes([](Archive& ar) {
        WriteArchiveObjectID(ar, CObjectID("P"));
        const DWORD count = 1;
        ar.Write(&count, 4);
        WriteArchiveObjectID(ar, CObjectID("F1"));
    });
    // The same data object is used again as a folders record, whose layout goes from the source
    // folder straight to the count.
    data.kind = OT_FOLDER;
    data.sourceFolder = CObjectID("P");
    data.ids = {CObjectID("F1")};
    EXPECT_EQ(WriteDetailsDragData(data), folders);
}

TEST(DetailsDragData, MalformedRecordsAreRefused)
{
    DetailsDragData good;
    good.kind = OT_FAMILY;
    good.ids = {CObjectID("f1"), CObjectID("f2")};
    const QByteArray bytes = WriteDetailsDragData(good);
    QByteArray badSchema = bytes;
    // Changes one byte inside the leading id and leaves the length alone, so the refusal cannot
    // come from missing or extra bytes.
    badSchema[1] = char(2);
    QByteArray hugeCount = Bytes([](Archive& ar) {
        WriteArchiveObjectID(ar, CObjectID());
        WriteArchiveObjectID(ar, CObjectID());
        // Claims 2147483647 ids with none behind the count, so the reader has to measure the count
        // against the bytes that remain.
        const DWORD count = 0x7FFFFFFF;
        ar.Write(&count, 4);
    });
    struct {
        const char* name;
        int kind;
        QByteArray bytes;
    } cases[] = {
        {"empty", OT_FAMILY, QByteArray()},
        {"cut short", OT_FAMILY, bytes.left(bytes.size() - 1)},
        {"bytes left over", OT_FAMILY, bytes + QByteArray(1, 'x')},
        {"bad schema word", OT_FAMILY, badSchema},
        {"count beyond the bytes", OT_FAMILY, hugeCount},
        {"unknown kind", 3, bytes},
        // Read as folders the same bytes have a second id where the count should be.
        {"another kind's layout", OT_FOLDER, bytes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DetailsDragData read;
        // A mark that is no kind used here: if a refused read had written the kind, 99 would be
        // gone.
        read.kind = 99;
        EXPECT_FALSE(ReadDetailsDragData(c.kind, c.bytes, &read));
        EXPECT_EQ(read.kind, 99) << "the target stays untouched";
    }
    // Plain text from elsewhere carries no details record; its kind is 0 and reading it fails.
    QMimeData none;
    none.setText(QStringLiteral("S1"));
    DetailsDragData read;
    EXPECT_EQ(DetailsDragKind(&none), 0);
    EXPECT_FALSE(ReadDetailsDragMime(&none, &read));
}
