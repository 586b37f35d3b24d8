// Face landmarks in their JSON and point-list forms, their geometry, the estimated head box, and
// the stored form of face templates.
#include "core/bytescrambler.h"
#include "core/md5.h"
#include "model/facelandmarks.h"
#include "model/facetemplate.h"
#include "model/imagesrecord.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

bool Absent(const FaceLandmarks& landmarks, int index)
{
    return std::isnan(landmarks[size_t(2 * index)]) && std::isnan(landmarks[size_t(2 * index + 1)]);
}

QByteArray CompactJson(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

TEST(FaceLandmarksTest, AnEmptyRecordIsTwentyOneQuietNaNs)
{
    const FaceLandmarks empty;
    ASSERT_EQ(empty.size(), size_t(42));
    for (double v : empty) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, 8);
        EXPECT_EQ(bits, 0x7FF8000000000000ull);
    }
    // Every key written; the one-point keys with their coordinates as they are (NaN is no JSON
    // number and writes as null), the three-point keys without members.
    EXPECT_EQ(CompactJson(empty.ToJson()),
              QByteArray(R"({"c":{"x":null,"y":null},"le":{},"leb":{},"lel":{"x":null,"y":null},"m":{},"n":{},)"
                         R"("re":{},"reb":{},"rel":{"x":null,"y":null}})"));
}

TEST(FaceLandmarksTest, JsonWritesWhatIsPresentAndReadsItBack)
{
    FaceLandmarks landmarks;
    landmarks.SetPoint(0, QPointF(-0.05, -0.1));
    landmarks.SetPoint(4, QPointF(0.06, -0.09));
    landmarks.SetPoint(12, QPointF(-0.12, 0));
    landmarks.SetPoint(20, QPointF(0, 0.15));
    EXPECT_EQ(CompactJson(landmarks.ToJson()),
              QByteArray(R"({"c":{"x":0,"y":0.15},"le":{"p":{"x":-0.05,"y":-0.1}},"leb":{},"lel":{"x":-0.12,"y":0},)"
                         R"("m":{},"n":{},"re":{"p1":{"x":0.06,"y":-0.09}},"reb":{},"rel":{"x":null,"y":null}})"));
    // Through the binary form the database keeps, NaN stays NaN; through text it is null, which
    // reads as no number: 0.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    const QJsonDocument binary = QJsonDocument::fromBinaryData(QJsonDocument(landmarks.ToJson()).toBinaryData());
    QT_WARNING_POP
    const FaceLandmarks back = FaceLandmarks::FromJson(binary.object());
    const FaceLandmarks text = FaceLandmarks::FromJson(QJsonDocument::fromJson(CompactJson(landmarks.ToJson())).object());
    EXPECT_EQ(text.Point(13), QPointF(0, 0));
    EXPECT_TRUE(Absent(text, 1));
    for (int i = 0; i < FaceLandmarks::PointCount; ++i) {
        if (Absent(landmarks, i))
            EXPECT_TRUE(Absent(back, i)) << i;
        else
            EXPECT_EQ(back.Point(i), landmarks.Point(i)) << i;
    }
}

TEST(FaceLandmarksTest, FromJsonOfOddValues)
{
    struct Case {
        const char* name;
        QJsonValue value;
        int present;
    };
    const QJsonObject onlyC{{"c", QJsonObject{{"x", 0.25}, {"y", 0.5}}}};
    const QJsonObject noY{{"le", QJsonObject{{"p", QJsonObject{{"x", 0.3}}}}}};
    const QJsonObject notObjects{{"le", QJsonArray{1, 2}}, {"re", QJsonObject{{"p", 3}}}, {"c", QJsonObject{{"x", "a"}}}};
    const Case cases[] = {{"an array", QJsonArray{1, 2}, 0},
                          {"null", QJsonValue(), 0},
                          {"only c", onlyC, 1},
                          {"no y", noY, 1},
                          {"members that are no objects", notObjects, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FaceLandmarks read = FaceLandmarks::FromJson(c.value);
        int present = 0;
        for (int i = 0; i < FaceLandmarks::PointCount; ++i)
            present += !Absent(read, i);
        EXPECT_EQ(present, c.present);
    }
    EXPECT_EQ(FaceLandmarks::FromJson(onlyC).PointC(), QPointF(0.25, 0.5));
    EXPECT_EQ(FaceLandmarks::FromJson(noY).Point(0), QPointF(0.3, 0.0)) << "a missing y reads as 0, not absent";
    EXPECT_EQ(FaceLandmarks::FromJson(notObjects).PointC(), QPointF(0.0, 0.0)) << "a text x reads as 0";
}

TEST(FaceLandmarksTest, PointListsFillFromTheFront)
{
    QList<QPointF> fourteen;
    for (int i = 0; i < 14; ++i)
        fourteen << QPointF(i, -i);
    const QList<QPointF> kept = fourteen;
    const FaceLandmarks landmarks = FaceLandmarks::FromPoints(fourteen);
    EXPECT_EQ(fourteen, kept);
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(landmarks.Point(i), QPointF(i, -i));
    for (int i = 14; i < 21; ++i)
        EXPECT_TRUE(Absent(landmarks, i)) << i;
    QList<QPointF> out{QPointF(9, 9)};
    landmarks.ToPoints(out);
    ASSERT_EQ(out.size(), 22) << "appended";
    EXPECT_EQ(out[1], QPointF(0, 0));
    EXPECT_EQ(out[14], QPointF(13, -13));
}

TEST(FaceLandmarksTest, TheGeometryOfTheEyesAndPointC)
{
    FaceLandmarks landmarks;
    landmarks.SetPoint(0, QPointF(-0.1, -0.2));
    landmarks.SetPoint(3, QPointF(0.1, -0.2));
    landmarks.SetPoint(20, QPointF(0.0, 0.2));
    EXPECT_EQ(landmarks.MidpointLeRe(), QPointF(0.0, -0.2));
    // Angle 0: twice as far from C as the midpoint, on the same line.
    const QPointF straight = landmarks.ProjectFromC(0);
    EXPECT_DOUBLE_EQ(straight.x(), 0.0);
    EXPECT_DOUBLE_EQ(straight.y(), -0.6);
    // A sixth of a turn: cos 60 degrees is 0.5, so four times as far.
    EXPECT_NEAR(landmarks.ProjectFromC(1.0 / 6).y(), 0.2 - 0.4 * 4, 1e-12);

    ImageFace face;
    face.landmarks = landmarks;
    face.landmarks.SetPoint(12, QPointF(-0.15, 0));
    face.landmarks.SetPoint(13, QPointF(0.15, 0));
    face.captureX = 0.5;
    face.captureY = 0.4;
    const ImageFace::Box box = face.EstimateBox();
    // top = 0.2 - (0.2 + 0.2) x 1.3 = -0.32.
    EXPECT_DOUBLE_EQ(box.x, 0.5);
    EXPECT_DOUBLE_EQ(box.y, 0.4 + (-0.32) + (0.2 + 0.32) * 0.5);
    EXPECT_DOUBLE_EQ(box.width, 1.3 * 0.3);
    EXPECT_DOUBLE_EQ(box.height, 0.52 * 1.2);
}

TEST(FaceTemplateTest, StoredTemplatesAreTheDigestAndTheCipherText)
{
    const QByteArray plain("a face template of some engine \x01\x02\x80\xff", 36);
    const std::int32_t type = 1329813041;
    const auto [storedType, stored] = EncodeFaceTemplate(type, plain);
    EXPECT_EQ(storedType, type);
    BYTE digest[16];
    MD5Digest(digest, plain.constData(), size_t(plain.size()));
    ASSERT_GT(stored.size(), 17);
    EXPECT_EQ(stored.left(16), QByteArray(reinterpret_cast<const char*>(digest), 16));
    EXPECT_EQ(stored[16], char(3)) << "the small cipher's version byte";
    EXPECT_EQ(stored.mid(16).indexOf(plain.left(8)), -1) << "no plain bytes in the cipher text";
    // The cipher text is the core's, under the key of digest and type.
    EXPECT_EQ(ByteScrambler(FaceTemplateKey(stored.left(16), type)).decrypt(stored.mid(16)), plain);

    EXPECT_EQ(DecodeFaceTemplate(type, stored), std::make_pair(type, plain));
    // The hash of the digest and the type is shifted out of the key by the sixteen digest bytes:
    // the key is made of the digest's last eight, and the type travels beside the bytes.
    EXPECT_EQ(FaceTemplateKey(stored.left(16), type), FaceTemplateKey(stored.left(16), type + 1));
    EXPECT_EQ(DecodeFaceTemplate(type + 1, stored), std::make_pair(type + 1, plain));
    EXPECT_EQ(DecodeFaceTemplate(type, QByteArray(10, 'x')), std::make_pair(0, QByteArray()));
    EXPECT_EQ(DecodeFaceTemplate(-1, EncodeFaceTemplate(-1, QByteArray()).second), std::make_pair(-1, QByteArray()));
}

TEST(FaceTemplateTest, TheKeyShiftsTheDigestBytesIntoTheHash)
{
    // A digest of zeros leaves the hash's low word shifted out byte by byte: after 16 shifts of
    // 8 bits nothing of it is left, and the zero bytes add nothing.
    EXPECT_EQ(FaceTemplateKey(QByteArray(16, '\0'), 5), 0u);
    // A last byte of 0x80 is widened with its sign: the low word becomes 0xFFFFFF80.
    QByteArray last(16, '\0');
    last[15] = char(0x80);
    EXPECT_EQ(FaceTemplateKey(last, 0), 0xFFFFFF80ull);
    // Before it, 0x01 then is shifted up by 8.
    QByteArray two(16, '\0');
    two[14] = 1;
    two[15] = 2;
    EXPECT_EQ(FaceTemplateKey(two, 0), 0x0102ull);
}

} // namespace
