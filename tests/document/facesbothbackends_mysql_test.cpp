// The faces of an image stored by the job file and by the database job, read back by a second
// document: landmarks with their absent points, templates of any type, and the byte layout each
// store keeps them in (the job file's face record as olefile reads it; the database's landmark
// document and digest-led cipher text).
#include "tests/support/bothbackendstest.h"

#include "document/createdocument.h"
#include "document/facedetector.h"
#include "document/facesservice.h"
#include "document/documenttypes.h"
#include "document/imagebitmaps.h"
#include "document/imagesource.h"
#include "document/thedocument.h"
#include "core/archivememory.h"
#include "core/md5.h"
#include "model/facetemplate.h"
#include "sql/server.h"
#include "tests/document/jobfiletestutil.h"

#include <QImage>
#include <QJsonDocument>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>

namespace {

// Two faces: the first with a template of the OpenCV engine's type, the second of another
// engine's (negative, as signed as it is stored); points 1 to 19 of the first are absent.
ImageFaces StoredFaces()
{
    ImageFaces faces;
    ImageFace first;
    first.captureX = 0.4375;
    first.captureY = 0.25;
    first.captureWidth = 0.1797;
    first.captureHeight = 0.1797;
    first.landmarks.SetPoint(0, QPointF(-0.0371, -0.0293));
    first.landmarks.SetPoint(20, QPointF(0.0039, 0.0781));
    first.pitch = 0.012;
    first.yaw = -0.034;
    first.roll = 0.005;
    first.leftEye = {1, 0.8421};
    first.rightEye = {0, 0.5};
    first.templateType = 1329813041;
    first.templateValue = QByteArray("OCVF\x01\x00\x06\x00", 8) + QByteArray(64, '\x3f');
    faces << first;
    ImageFace second;
    second.captureX = 0.8;
    second.captureWidth = 0.05;
    second.captureHeight = 0.06;
    second.landmarks.SetPoint(3, QPointF(0.01, -0.02));
    second.leftEye = {1, 0.25};
    second.rightEye = {1, 0.75};
    second.templateType = -2460234;
    second.templateValue = QByteArray("another engine's template");
    faces << second;
    return faces;
}

QByteArray LittleEndianDouble(double v)
{
    QByteArray bytes(8, '\0');
    qToLittleEndian(v, bytes.data());
    return bytes;
}

// The face record as the job file's image record writes it, built here byte by byte.
QByteArray JobFileFaceBytes(const ImageFace& face)
{
    QByteArray bytes;
    for (double v : {face.captureX, face.captureY, face.captureWidth, face.captureHeight})
        bytes += LittleEndianDouble(v);
    QByteArray word(4, '\0');
    qToLittleEndian(face.templateType, word.data());
    bytes += word;
    qToLittleEndian(std::uint32_t(face.templateValue.size()), word.data());
    bytes += word + face.templateValue;
    bytes += QByteArray("\x15\x00", 2);
    for (double v : face.landmarks)
        bytes += LittleEndianDouble(v);
    for (double v : {face.pitch, face.yaw, face.roll})
        bytes += LittleEndianDouble(v);
    for (const ImageFace::Estimate& eye : {face.leftEye, face.rightEye})
        bytes += LittleEndianDouble(eye.flag == 1 ? eye.magnitude : eye.flag == 0 ? -eye.magnitude : 0.0);
    return bytes;
}

void ExpectSameFace(const ImageFace& back, const ImageFace& face)
{
    EXPECT_EQ(back.templateType, face.templateType);
    EXPECT_EQ(back.templateValue, face.templateValue);
    EXPECT_EQ(back.captureX, face.captureX);
    EXPECT_EQ(back.captureY, face.captureY);
    EXPECT_EQ(back.captureWidth, face.captureWidth);
    EXPECT_EQ(back.captureHeight, face.captureHeight);
    for (int i = 0; i < FaceLandmarks::PointCount; ++i) {
        if (face.landmarks.IsPresent(i)) {
            EXPECT_EQ(back.landmarks.Point(i), face.landmarks.Point(i)) << i;
        } else {
            EXPECT_FALSE(back.landmarks.IsPresent(i)) << i;
        }
    }
    EXPECT_EQ(back.pitch, face.pitch);
    EXPECT_EQ(back.yaw, face.yaw);
    EXPECT_EQ(back.roll, face.roll);
    EXPECT_EQ(back.leftEye.flag, face.leftEye.flag);
    EXPECT_EQ(back.leftEye.magnitude, face.leftEye.magnitude);
    EXPECT_EQ(back.rightEye.flag, face.rightEye.flag);
    EXPECT_EQ(back.rightEye.magnitude, face.rightEye.magnitude);
}

class FacesBothBackEnds : public testenv::BothBackEndsTest {
protected:
    void SetUp() override
    {
        BothBackEndsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_path = JobPath(QStringLiteral("Faces"));
        NewJob(QStringLiteral("Faces"));
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(qRgb(90, 120, 150));
        CImageSource data;
        data.bitmap = BitmapFromQImage(picture);
        m_document->InsertImage(ImageTypeIndividual, data, -1);
        m_image = m_document->GetImages(ImageTypeIndividual).last();
    }
    bool JobFile() const { return !Database(); }
    // A second document over the same job.
    DocumentPtr Reopened()
    {
        if (JobFile()) {
            EXPECT_TRUE(m_document->SaveDocument());
            EXPECT_TRUE(m_document->CloseDocument());
            m_document = DocumentPtr();
        }
        DocumentPtr back = MakeDocument(GetParam());
        EXPECT_TRUE(back->OpenDocument(JobFile() ? m_path : m_document->GetPathName(), 0));
        return back;
    }
    // The stored columns of face number index.
    sql::Value Column(const char* column, int index)
    {
        auto rows = m_db->Query(QByteArray("SELECT ") + column + " FROM ImageFaces WHERE FaceIndex=" + QByteArray::number(index) +
                                " ORDER BY ImageID DESC LIMIT 1");
        sql::Value v;
        if (rows->Next())
            rows->GetValue(0, &v);
        return v;
    }

    QString m_path;
    CObjectID m_image;
};

TEST_P(FacesBothBackEnds, LandmarksAndTemplatesRoundTripInTheirStoredLayout)
{
    if (IsSkipped())
        return;
    const ImageFaces faces = StoredFaces();
    m_document->SetImageFaces(m_image, faces);
    if (JobFile()) {
        ASSERT_TRUE(m_document->SaveDocument());
        // olefile's view of the file holds each face record exactly as laid out.
        QByteArray all;
        for (const QString& line : jobfiletest::OleListing(m_path)) {
            const QString name = line.section(QLatin1Char(' '), 0, 0);
            if (!name.endsWith(QLatin1Char('/')))
                all += jobfiletest::OleStream(m_path, name);
        }
        for (const ImageFace& face : faces)
            EXPECT_NE(all.indexOf(JobFileFaceBytes(face)), -1);
    } else {
        // The landmark document: Qt's binary JSON under "Landmarks", the absent points left out
        // of their three-point keys.
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        const QJsonDocument landmarks = QJsonDocument::fromBinaryData(Column("Landmarks", 0).BlobBytes());
        QT_WARNING_POP
        EXPECT_EQ(QJsonDocument(landmarks.object().value(QStringLiteral("Landmarks")).toObject()).toJson(QJsonDocument::Compact),
                  QByteArray(R"({"c":{"x":0.0039,"y":0.0781},"le":{"p":{"x":-0.0371,"y":-0.0293}},"leb":{},)"
                             R"("lel":{"x":null,"y":null},"m":{},"n":{},"re":{},"reb":{},"rel":{"x":null,"y":null}})"));
        // The template: the MD5 digest of the plain bytes, then the cipher text (version 3),
        // beside the type as it was given.
        for (int i = 0; i < faces.size(); ++i) {
            const QByteArray stored = Column("TemplateValue", i).BlobBytes();
            BYTE digest[16];
            MD5Digest(digest, faces[i].templateValue.constData(), size_t(faces[i].templateValue.size()));
            ASSERT_GT(stored.size(), 17);
            EXPECT_EQ(stored.left(16), QByteArray(reinterpret_cast<const char*>(digest), 16));
            EXPECT_EQ(stored.at(16), '\x03');
            EXPECT_EQ(stored.indexOf(faces[i].templateValue), -1) << "never in clear";
            EXPECT_EQ(DecodeFaceTemplate(faces[i].templateType, stored).second, faces[i].templateValue);
            EXPECT_EQ(Column("TemplateType", i).ToInt(), faces[i].templateType);
        }
    }
    const DocumentPtr back = Reopened();
    const CObjectIDList images = back->GetImages(ImageTypeIndividual);
    ASSERT_EQ(images.size(), 1);
    const ImageFaces read = back->GetImageFaces(images.first());
    ASSERT_EQ(read.size(), faces.size());
    for (int i = 0; i < faces.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectSameFace(read[i], faces[i]);
    }
    back->CloseDocument();
}

// Each eye state as the engine gives it, and how each store reads it back: the sign carries the
// state, so a score of 0 (open or unknown) reads back unknown on both.
TEST_P(FacesBothBackEnds, EyeStatesReadBackAlikeOnBothStores)
{
    if (IsSkipped())
        return;
    const struct {
        ImageFace::Estimate given;
        ImageFace::Estimate read;
    } eyes[] = {{{1, 0.8}, {1, 0.8}}, {{0, 0.8}, {0, 0.8}}, {{-1, 0.0}, {-1, 0.0}}, {{1, 0.0}, {-1, 0.0}}};
    ImageFaces faces;
    for (const auto& eye : eyes) {
        ImageFace face;
        face.captureWidth = face.captureHeight = 0.1;
        face.leftEye = eye.given;
        face.rightEye = eye.given;
        faces << face;
    }
    m_document->SetImageFaces(m_image, faces);
    const DocumentPtr back = Reopened();
    const ImageFaces read = back->GetImageFaces(back->GetImages(ImageTypeIndividual).first());
    ASSERT_EQ(read.size(), faces.size());
    for (int i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(i);
        for (const ImageFace::Estimate* eye : {&read[i].leftEye, &read[i].rightEye}) {
            EXPECT_EQ(eye->flag, eyes[i].read.flag);
            EXPECT_EQ(eye->magnitude, eyes[i].read.magnitude);
        }
    }
    back->CloseDocument();
}

// A matcher of one engine's templates (type 7): texts of one first letter are one person; it
// fails the test when given a template of another type.
class TypedLetterMatcher final : public FaceMatcher {
public:
    double Similarity(const QByteArray& first, const QByteArray& second) override
    {
        if (first.startsWith('!') || second.startsWith('!'))
            ADD_FAILURE() << "another engine's template was compared";
        ++calls;
        return first.left(1) == second.left(1) ? 1.0 : 0.0;
    }
    int TemplateType() const override { return 7; }
    int calls = 0;
};

// Detects one face of type 7 on whatever it is shown.
class TypedDetector final : public FaceDetector {
public:
    bool Detect(ImageFaces& faces, const QImage& image, double) override
    {
        ++detected;
        shown = image.size();
        ImageFace face;
        face.captureX = face.captureY = 0.5;
        face.captureWidth = face.captureHeight = 0.3;
        face.templateType = 7;
        face.templateValue = "A again";
        faces = {face};
        return true;
    }
    int TemplateType() const override { return 7; }
    int detected = 0;
    QSize shown;
};

ImageFace TypedFace(int type, const char* bytes)
{
    ImageFace face;
    face.captureWidth = face.captureHeight = 0.2;
    face.templateType = type;
    face.templateValue = QByteArray(bytes);
    return face;
}

TEST_P(FacesBothBackEnds, AnotherEnginesTemplatesAreNeverComparedAndAreDetectedAgain)
{
    if (IsSkipped())
        return;
    GetFaceCheckOptions() = FaceCheckOptions();
    // Three images of one subject: two of this engine, alike; one stored by another engine.
    CImageSource data;
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(qRgb(20, 40, 60));
    data.bitmap = BitmapFromQImage(picture);
    m_document->InsertImage(ImageTypeIndividual, data, -1);
    m_document->InsertImage(ImageTypeIndividual, data, -1);
    const CObjectIDList images = m_document->GetImages(ImageTypeIndividual);
    ASSERT_EQ(images.size(), 3);
    const CObjectID subject = m_document->CreateSubject(CObjectID(), QStringLiteral("Ann"), CDetailsValues(), QStringLiteral("S-1"));
    for (int n = 1; n <= 3; ++n)
        m_document->MatchImageToSubject(n, subject);
    const CObjectIDList keys = m_document->GetSubjectMatchImages(subject);
    ASSERT_EQ(keys.size(), 3);
    m_document->SetImageFaces(images[0], {TypedFace(7, "A1")});
    m_document->SetImageFaces(images[1], {TypedFace(7, "A2")});
    m_document->SetImageFaces(images[2], {TypedFace(2460234, "!their bytes")});
    m_document->SetMatchPrimary(keys[0], true);

    TypedLetterMatcher matcher;
    EXPECT_FALSE(m_document->IsFaceUnlikeSubject(keys[0], &matcher)) << "the foreign image is passed over";
    EXPECT_FALSE(m_document->IsFaceUnlikeSubject(keys[2], &matcher)) << "a foreign image is never unlike";
    const CTypedObjectID object(OT_SUBJECT, subject);
    EXPECT_FALSE(m_document->HasImageUnlikePrimary(object, &matcher));
    EXPECT_GT(matcher.calls, 0) << "the engine's own templates were compared";
    // A face of this engine that is unlike still counts.
    m_document->SetImageFaces(images[1], {TypedFace(7, "B1")});
    EXPECT_TRUE(m_document->HasImageUnlikePrimary(object, &matcher));

    // Read through the detecting path, the foreign faces are detected again and stored.
    TypedDetector detector;
    const ImageFaces again = m_document->GetImageFacesDetecting(images[2], &detector, CropScale());
    EXPECT_EQ(detector.detected, 1);
    EXPECT_EQ(detector.shown, QSize(64, 48));
    ASSERT_EQ(again.size(), 1);
    EXPECT_EQ(again[0].templateType, 7);
    EXPECT_EQ(m_document->GetImageFaces(images[2]).first().templateValue, QByteArray("A again"));
    // This engine's faces are read as they are stored.
    m_document->GetImageFacesDetecting(images[0], &detector, CropScale());
    EXPECT_EQ(detector.detected, 1);
    // Detected again, the image takes part: it is unlike the subject's B face.
    EXPECT_TRUE(m_document->IsFaceUnlikeSubject(keys[2], &matcher));
}

INSTANTIATE_TEST_SUITE_P(JobFileAndDatabase, FacesBothBackEnds, testenv::BothBackEndsTest::BackEnds(testenv::BothBackEndsTest::Printed::Words),
                         testenv::BothBackEndsTest::Name);

} // namespace
