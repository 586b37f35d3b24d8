// The database back end's registrations against the private test server: adding again by key,
// the folder and details rows, the readers' caches, and the faces with their stored encodings.
#include "tests/document/databasebackendtest.h"

#include "document/createdocument.h"
#include "document/sql/documentsql.h"
#include "document/thedocument.h"
#include "sql/mysql.h"
#include "sql/server.h"

#include <QProcess>

#include <cmath>
#include <limits>

namespace {

// Point 0 at (0.5, -0.25), every other point NaN (the single points keep NaN as such).
const QByteArray kGoldenLandmarks =
    "71626A7301000000CC01000003000000C80100009503000009004C616E646D61726B7300AC0100001300000088010000"
    "950200000100630034000000050000002C0000009202000001007800000000000000F87F920400000100790000000000"
    "0000F87F0C0000001C000000150A000002006C654C000000030000004800000095020000010070003400000005000000"
    "2C0000009202000001007800000000000000E03F9204000001007900000000000000D0BF0C0000001C0000000C000000"
    "1515000003006C65620000000C00000001000000000000001518000003006C656C00000034000000050000002C000000"
    "9202000001007800000000000000F87F9204000001007900000000000000F87F0C0000001C000000951F000001006D00"
    "0C00000001000000000000001522000001006E000C000000010000000000000095240000020072650C00000001000000"
    "000000009527000003007265620000000C0000000100000000000000952A0000030072656C0000003400000005000000"
    "2C0000009202000001007800000000000000F87F9204000001007900000000000000F87F0C0000001C0000000C000000"
    "480000009C000000B4000000F4000000080100001C01000030010000480100000C000000";

// Each test starts with a job opened by SetUp, writes through m_back and then looks at the tables
// with Count, Text or m_db, so what was stored is checked apart from what the back end reads back.
// Rows changed straight through m_db stay unseen by the back end's caches, and the tests use that
// to tell a cached answer from a fresh one. Where stored values have to be decoded again,
// ResetCaches comes before the read.
class DatabaseRegistrations : public DatabaseBackEndTest {
protected:
    void SetUp() override
    {
        // The base set-up may skip or fail the test, and Google Test's skip and fatal macros leave
        // just the function they stand in. Without the check below, the job would be opened even
        // then.
        DatabaseBackEndTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        OpenDatabaseJob(QStringLiteral("Registrations"));
    }
    // The e-mail and the creation time are fixed because the tests compare them literally. Details
    // are numbered from zero, so 2 gives F0=V0 and F1=V1, and 0 leaves the list empty. Without an
    // object argument the record belongs to nobody.
    static CRegistrationRecord Registration(const char* key, int details, CTypedObjectID object = {})
    {
        CRegistrationRecord record;
        record.Key = QString::fromLatin1(key);
        record.Email = QStringLiteral("ann@example.com");
        record.Created = QDateTime(QDate(2026, 2, 3), QTime(4, 5, 6));
        record.Object = object;
        for (int i = 0; i < details; ++i)
            record.Details.append(RegistrationDetail{QStringLiteral("F%1").arg(i), QStringLiteral("V%1").arg(i)});
        return record;
    }
    // Callers tell faces apart by x, which goes into captureX alone. Point i lies at (i/100,
    // -i/50) with x and y side by side in the array, so point 20 has its x of 0.2 at index 40.
    static ImageFace Face(double x)
    {
        ImageFace face;
        face.captureX = x;
        face.captureY = 0.25;
        face.captureWidth = 0.5;
        face.captureHeight = 0.75;
        for (int i = 0; i < ImageFace::LandmarkCount; ++i) {
            face.landmarks[size_t(2 * i)] = i / 100.0;
            face.landmarks[size_t(2 * i + 1)] = -i / 50.0;
        }
        face.pitch = 0.1;
        face.yaw = -0.2;
        face.roll = 0.3;
        face.leftEye = {1, 0.8};
        face.rightEye = {0, 0.6};
        // The high bit makes this a negative 32-bit number, -268435455, while the column is
        // expected to hold the unsigned 4026531841. A type with the high bit clear would not show
        // a sign mistake on the way in or out.
        face.templateType = std::int32_t(0xF0000001u);
        // The length is given because the value holds a zero byte; without it the array would end
        // after two bytes.
        face.templateValue = QByteArray("\x01\x02\x00\x03", 4);
        return face;
    }
};

TEST_F(DatabaseRegistrations, AddingAgainByKeyKeepsTheRowAndReplacesWhatIsGiven)
{
    const CTypedObjectID family(OT_FAMILY, CObjectID(QStringLiteral("77")));
    CRegistrationRecord first = Registration("R1", 3, family);
    first.FolderId = QStringLiteral("C7");
    first.FolderName = QStringLiteral("Class 7");
    const CObjectID id = m_back->AddRegistration(first, QByteArray("photo-1"));
    ASSERT_FALSE(id.IsEmpty());
    const QByteArray rid = id.Text().toLatin1();
    // One count covers owner, time and job together: a family object fills FamilyID and leaves
    // SubjectID NULL.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Registrations WHERE RegistrationID=" + rid
                    + " AND FamilyID=77 AND SubjectID IS NULL AND Created='2026-02-03 04:05:06' AND JobID=" + m_job),
              1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM RegistrationDetails WHERE RegistrationID=" + rid), 3);

    // The second record differs in e-mail, has no object and carries one detail instead of three,
    // so the checks below can tell kept columns from replaced ones. E-mail and family stay as
    // first stored, while the photo and the details are taken from the new record.
    CRegistrationRecord again = Registration("R1", 1);
    again.Email = QStringLiteral("other@example.com");
    EXPECT_EQ(m_back->AddRegistration(again, QByteArray("photo-2")), id) << "the stored key answers its id";
    EXPECT_EQ(Text("SELECT Email FROM Registrations WHERE RegistrationID=" + rid), QStringLiteral("ann@example.com"))
        << "the row keeps its e-mail";
    EXPECT_EQ(Count("SELECT FamilyID FROM Registrations WHERE RegistrationID=" + rid), 77);
    EXPECT_EQ(Text("SELECT Image FROM RegistrationImages WHERE RegistrationID=" + rid), QStringLiteral("photo-2"));
    // Both counts are needed: the first shows that the new detail sits at Sequence 0, the second
    // that rows 1 and 2 of the earlier three are gone.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM RegistrationDetails WHERE RegistrationID=" + rid + " AND Sequence=0"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM RegistrationDetails WHERE RegistrationID=" + rid), 1);
    // An empty detail list and an empty photo mean that nothing was given, not that the stored
    // rows should be cleared.
    m_back->AddRegistration(Registration("R1", 0), QByteArray());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM RegistrationDetails WHERE RegistrationID=" + rid), 1)
        << "no details leave the stored ones";
    EXPECT_EQ(Count("SELECT COUNT(*) FROM RegistrationImages"), 1);

    // Reading the list before the second key is added matters: it is loaded by then, so the last
    // check sees whether AddRegistration extends it in place and in order.
    const CObjectIDList ids = m_back->GetRegistrations();
    ASSERT_EQ(ids.size(), 1) << "listed once";
    const CObjectID second = m_back->AddRegistration(Registration("R2", 0), QByteArray());
    EXPECT_EQ(m_back->GetRegistrations(), (CObjectIDList{id, second})) << "the loaded list takes the new id";
}

TEST_F(DatabaseRegistrations, OneKeyInTwoJobsIsTwoRegistrations)
{
    const CObjectID mine = m_back->AddRegistration(Registration("SHARED", 0), QByteArray());
    // The other job and its registration go in by SQL, since the back end works in the open job.
    m_db->Query("INSERT INTO Jobs (Name,JobKey) VALUES ('Other','OTHERJOB')");
    // LAST_INSERT_ID() belongs to the connection and changes with the next generated id, so it is
    // read before the registration is inserted.
    const QByteArray other = QByteArray::number(Count("SELECT LAST_INSERT_ID()"));
    m_db->Query("INSERT INTO Registrations (RegistrationKey,JobID) VALUES ('SHARED'," + other + ")");
    // The key now exists in two rows, so a lookup by key alone could answer the other job's id,
    // and one that missed the stored row would add a third.
    EXPECT_EQ(m_back->AddRegistration(Registration("SHARED", 1), QByteArray()), mine);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Registrations WHERE RegistrationKey='SHARED'"), 2);
    EXPECT_EQ(m_back->GetRegistrations(), CObjectIDList{mine}) << "only the open job's";
}

TEST_F(DatabaseRegistrations, GetRegistrationReadsFolderOnceAndDetailsInOrderAndCaches)
{
    CRegistrationRecord stored = Registration("R1", 2, CTypedObjectID(OT_SUBJECT, CObjectID(QStringLiteral("5"))));
    // FolderId stays unset on purpose: a folder known by name alone must come back with its name
    // and an empty id.
    stored.FolderName = QStringLiteral("Class 7");
    const CObjectID id = m_back->AddRegistration(stored, QByteArray());
    const CRegistrationRecord read = m_back->GetRegistration(id);
    EXPECT_EQ(read.Key, QStringLiteral("R1"));
    EXPECT_EQ(read.Email, QStringLiteral("ann@example.com"));
    EXPECT_EQ(read.Created, stored.Created);
    EXPECT_EQ(read.Object, stored.Object);
    EXPECT_TRUE(read.FolderId.isEmpty());
    EXPECT_EQ(read.FolderName, QStringLiteral("Class 7"));
    ASSERT_EQ(read.Details.size(), 2);
    EXPECT_EQ(read.Details[0].FieldName, QStringLiteral("F0"));
    EXPECT_EQ(read.Details[1].Value, QStringLiteral("V1"));

    // With no folder, details or object, the registration must still be found and read with those
    // parts empty, which a query that insists on matching folder or detail rows would fail to do.
    const CObjectID bare = m_back->AddRegistration(Registration("R2", 0), QByteArray());
    const CRegistrationRecord empty = m_back->GetRegistration(bare);
    EXPECT_TRUE(empty.FolderName.isEmpty());
    EXPECT_TRUE(empty.Details.isEmpty());
    EXPECT_EQ(empty.Object.type, OT_NONE);

    // The row changes behind the back end, so the old e-mail in the next check can only come from
    // the cache; after the reset the same call must show the new one.
    m_db->Query("UPDATE Registrations SET Email='changed' WHERE RegistrationID=" + id.Text().toLatin1());
    EXPECT_EQ(m_back->GetRegistration(id).Email, QStringLiteral("ann@example.com")) << "kept until the reset";
    m_back->ResetCaches();
    EXPECT_EQ(m_back->GetRegistration(id).Email, QStringLiteral("changed"));
    // An unknown id answers a record with an empty key instead of throwing.
    EXPECT_TRUE(m_back->GetRegistration(CObjectID(QStringLiteral("999"))).Key.isEmpty());
}

TEST_F(DatabaseRegistrations, FacesRoundTripWithTheirEncodingsAndShrink)
{
    const CObjectID id = m_back->AddRegistration(Registration("R1", 0), QByteArray());
    const QByteArray rid = id.Text().toLatin1();
    ImageFace one = Face(0.1);
    // Just the x of point 1 becomes NaN and its y stays -0.02, yet both are expected back as NaN:
    // a point is stored whole or not at all.
    one.landmarks[2] = std::numeric_limits<double>::quiet_NaN(); // p1 of "le"
    ImageFace two = Face(0.2);
    // The flag travels as the sign of the estimate: 1 with 0.8 is stored as 0.8, and 0 with 0.6 as
    // -0.6. Zero has no usable sign, so flag 1 with 0.0 comes back as -1, and a flag of -1 is
    // stored as NULL whatever its magnitude, here 0.4.
    two.leftEye = {1, 0.0};
    two.rightEye = {-1, 0.4};
    m_back->SetRegistrationFaces(id, {one, two});
    EXPECT_EQ(Count("SELECT COUNT(*) FROM RegistrationImageFaces WHERE RegistrationID=" + rid), 2);
    EXPECT_EQ(Text("SELECT RightEyeEstimate FROM RegistrationImageFaces WHERE FaceIndex=0"), QStringLiteral("-0.6"));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM RegistrationImageFaces WHERE FaceIndex=1 AND RightEyeEstimate IS NULL"), 1);
    EXPECT_EQ(Count("SELECT TemplateType FROM RegistrationImageFaces WHERE FaceIndex=0"), qint64(0xF0000001u));

    // SetRegistrationFaces leaves its list in the cache, so without the reset the checks below
    // would compare the faces with themselves and not with the decoded columns.
    m_back->ResetCaches();
    const ImageFaces read = m_back->GetRegistrationFaces(id);
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[0].leftEye.flag, 1);
    EXPECT_DOUBLE_EQ(read[0].leftEye.magnitude, 0.8);
    EXPECT_EQ(read[0].rightEye.flag, 0);
    EXPECT_DOUBLE_EQ(read[0].rightEye.magnitude, 0.6);
    EXPECT_EQ(read[1].leftEye.flag, -1) << "state 1 with 0 reads as none";
    EXPECT_EQ(read[1].rightEye.flag, -1);
    EXPECT_TRUE(std::isnan(read[0].landmarks[2]) && std::isnan(read[0].landmarks[3])) << "the whole point";
    EXPECT_DOUBLE_EQ(read[0].landmarks[4], one.landmarks[4]);
    EXPECT_DOUBLE_EQ(read[0].landmarks[5], one.landmarks[5]);
    EXPECT_DOUBLE_EQ(read[0].landmarks[40], 0.2);
    EXPECT_DOUBLE_EQ(read[0].captureHeight, 0.75);
    EXPECT_DOUBLE_EQ(read[0].yaw, -0.2);
    EXPECT_EQ(read[0].templateType, one.templateType);
    EXPECT_EQ(read[0].templateValue, one.templateValue);

    // A shorter list must also remove the row with FaceIndex 1, not merely overwrite the row with
    // index 0.
    m_back->SetRegistrationFaces(id, {Face(0.3)});
    EXPECT_EQ(Count("SELECT COUNT(*) FROM RegistrationImageFaces WHERE RegistrationID=" + rid), 1);
    // With the table empty, the face that is still answered can only come from the cache filled by
    // the store.
    m_db->Query("DELETE FROM RegistrationImageFaces");
    ASSERT_EQ(m_back->GetRegistrationFaces(id).size(), 1) << "the stored list is cached";
    EXPECT_DOUBLE_EQ(m_back->GetRegistrationFaces(id)[0].captureX, 0.3);

    m_db->Query("INSERT INTO RegistrationImageFaces (RegistrationID,FaceIndex,Landmarks) VALUES (" + rid + ",0,'')");
    m_back->ResetCaches();
    const ImageFaces bare = m_back->GetRegistrationFaces(id);
    ASSERT_EQ(bare.size(), 1);
    for (double coordinate : bare[0].landmarks)
        EXPECT_TRUE(std::isnan(coordinate));
}

TEST_F(DatabaseRegistrations, AFailedFaceStoreIsReportedAndKeepsTheCache)
{
    const CObjectID id = m_back->AddRegistration(Registration("R1", 0), QByteArray());
    m_back->SetRegistrationFaces(id, {Face(0.1), Face(0.2)});
    // Renaming the table away makes the store fail inside the database.
    m_db->Query("RENAME TABLE RegistrationImageFaces TO RegistrationImageFacesAway");
    // EXPECT rather than ASSERT lets the test go on when nothing is thrown, so the table still
    // gets its name back.
    EXPECT_ANY_THROW(m_back->SetRegistrationFaces(id, {Face(0.3)}));
    m_db->Query("RENAME TABLE RegistrationImageFacesAway TO RegistrationImageFaces");
    // A cache updated ahead of the failed write would answer one face with captureX 0.3 here.
    const ImageFaces cached = m_back->GetRegistrationFaces(id);
    ASSERT_EQ(cached.size(), 2) << "the cache keeps the stored list";
    EXPECT_DOUBLE_EQ(cached[0].captureX, 0.1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM RegistrationImageFaces"), 2);
}

// The landmark column's bytes are Qt 5's binary JSON; a stored face written by another version
// must read the same, so the bytes of a fixed face are pinned.
TEST_F(DatabaseRegistrations, TheLandmarkBlobKeepsItsBinaryForm)
{
    const CObjectID id = m_back->AddRegistration(Registration("R1", 0), QByteArray());
    ImageFace face;
    face.landmarks.fill(std::numeric_limits<double>::quiet_NaN());
    // Both coordinates are exact in binary, so their bytes do not depend on rounding.
    face.landmarks[0] = 0.5;
    face.landmarks[1] = -0.25;
    m_back->SetRegistrationFaces(id, {face});
    // HEX turns the blob into plain upper-case digits, which pass through the string conversion
    // unharmed and compare directly with the constant.
    const QByteArray blob =
        m_db->Query("SELECT HEX(Landmarks) FROM RegistrationImageFaces WHERE RegistrationID=" + id.Text().toLatin1())
            ->GetSingleValue()
            .ToCStringA();
    ASSERT_TRUE(blob.startsWith("71626A7301000000")) << "the \"qbjs\" tag and version 1";
    EXPECT_EQ(blob, kGoldenLandmarks);
}

// The other columns of a stored face, pinned byte by byte: the template as its MD5 digest (the
// first 16 bytes, from Python's hashlib over the plain bytes) and the cipher text after it, the type
// as given, the capture values and the eye estimates as the signed doubles they are.
TEST_F(DatabaseRegistrations, TheStoredFaceKeepsItsTemplateAndValuesByteForByte)
{
    const CObjectID id = m_back->AddRegistration(Registration("R1", 0), QByteArray());
    ImageFace face;
    face.captureX = 0.4375;
    face.captureY = 0.25;
    face.captureWidth = 0.1797;
    face.captureHeight = 0.5;
    face.pitch = 0.012;
    // Flag 0 makes the estimate negative, hence the -0.25 in the joined text below; the right
    // eye's -1 becomes NULL.
    face.leftEye = {0, 0.25};
    face.rightEye = {-1, 0.0};
    face.templateType = 1329813041;
    // The explicit length of 16 carries the value past its embedded zero bytes.
    face.templateValue = QByteArray("OCVF\x01\x00\x06\x00template", 16);
    m_back->SetRegistrationFaces(id, {face});
    const auto hex = [&](const char* column) {
        return m_db->Query(QByteArray("SELECT HEX(") + column + ") FROM RegistrationImageFaces WHERE RegistrationID=" +
                           id.Text().toLatin1())
            ->GetSingleValue()
            .ToCStringA();
    };
    // Only the start and the length can be pinned: the random byte heads a chained body, so the
    // bytes after it differ from one store to the next.
    const QByteArray stored = hex("TemplateValue");
    // The digest of the plain bytes (hashlib), then the cipher text: version 3, the checksum flag,
    // and the chained body whose random byte and checksum come before the plain bytes. Python
    // takes the body apart under the key made from the digest and the type.
    EXPECT_TRUE(stored.startsWith("763102A8E0947FF771189076B15377C7" "0302")) << stored.constData();
    // The sum is digest, version with flag, random byte, checksum and plain bytes: 37 bytes,
    // doubled to 74 because each takes two hex digits.
    EXPECT_EQ(stored.size(), (16 + 2 + 1 + 2 + 16) * 2);
    // The reader hashes the digest with 32-bit FNV-1a and mixes in the type. It then shifts in
    // each digest byte, sign-extended to 32 bits as a signed char would be, so 0xE0 enters as
    // 0xFFFFFFE0. The 64-bit result, lowest byte first, is the repeating 8-byte key. Each body
    // byte is XORed with its key byte and the cipher byte before it, starting from 0. Slicing at
    // 18 skips digest, version and flag; slicing at 3 drops the random byte and the checksum.
    static const char kReader[] = R"(
import sys
data = bytes.fromhex(sys.argv[1]); kind = int(sys.argv[2])
digest = data[:16]
h = 2166136261
for c in digest:
    h = ((h ^ c) * 16777619) & 0xFFFFFFFF
v = h ^ (kind & 0xFFFFFFFF)
for c in digest:
    v = (v << 8) & 0xFFFFFFFFFFFFFFFF
    v = (v & 0xFFFFFFFF00000000) | ((v & 0xFFFFFFFF) ^ ((c - 256 if c > 127 else c) & 0xFFFFFFFF))
key = [(v >> (8 * j)) & 0xFF for j in range(8)]
previous = 0; plain = []
for i, c in enumerate(data[18:]):
    plain.append(c ^ key[i % 8] ^ previous); previous = c
sys.stdout.write(bytes(plain[3:]).hex())
)";
    QProcess python;
    // The type is passed in decimal and must equal templateType, since the key depends on it.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromLatin1(kReader), QString::fromLatin1(stored), QStringLiteral("1329813041")});
    // This is also false when the interpreter cannot be started, so the test stops here before
    // comparing empty output.
    ASSERT_TRUE(python.waitForFinished(30000));
    // The script writes no newline, and both sides use lower-case hex, so the raw output can be
    // compared as it is.
    EXPECT_EQ(python.readAllStandardOutput(), face.templateValue.toHex());
    // The condition ends with the id so that a further AND can be appended to it.
    const QByteArray where = " FROM RegistrationImageFaces WHERE RegistrationID=" + id.Text().toLatin1();
    EXPECT_EQ(Text("SELECT TemplateType" + where), QStringLiteral("1329813041"));
    // CONCAT_WS leaves out NULL arguments, so a missing value would shorten the text and fail the
    // comparison; that is also why the NULL right eye is checked on its own.
    EXPECT_EQ(Text("SELECT CONCAT_WS(' ',CaptureX,CaptureY,CaptureCX,CaptureCY,PitchAngle,LeftEyeEstimate)" + where),
              QStringLiteral("0.4375 0.25 0.1797 0.5 0.012 -0.25"));
    EXPECT_EQ(Count("SELECT COUNT(*)" + where + " AND RightEyeEstimate IS NULL"), 1) << "an unknown eye is NULL";
    // The reset makes the back end decrypt the stored template itself, which closes the round trip
    // that the script checked from outside.
    m_back->ResetCaches();
    const ImageFaces read = m_back->GetRegistrationFaces(id);
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0].templateType, face.templateType);
    EXPECT_EQ(read[0].templateValue, face.templateValue);
    EXPECT_EQ(read[0].leftEye.flag, 0);
    EXPECT_EQ(read[0].rightEye.flag, -1);
}

} // namespace
