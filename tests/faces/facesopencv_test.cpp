// The OpenCV face service on real photographs (tests/data/faces/ORIGIN): detection and its order,
// the records' template type and landmarks, verify across shift, scale and brightness, search
// ranks, foreign templates, and the engine's start and its missing data files.
#include "document/facedetector.h"
#include "document/facesservice.h"
#include "faces/faceengine.h"
#include "faces/facesaccess.h"
#include "faces/facesopencv.h"
#include "platform/ui/userinterface.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Uses EXPECT because a fatal ASSERT cannot stand in a function that returns a value. After a
// failure the null image still goes back to the test.
QImage FacePhoto(const char* name)
{
    QImage image(testenv::DataPath(QStringLiteral("faces/") + QLatin1String(name)));
    EXPECT_FALSE(image.isNull()) << name;
    return image;
}

// The photograph moved onto a grey frame.
QImage Shifted(const QImage& image, int dx, int dy)
{
    // The extra 17 and 23 pixels leave grey at the right and bottom edges too; a shift of 37 makes
    // the frame 54 wider than the photograph.
    QImage out(image.width() + dx + 17, image.height() + dy + 23, QImage::Format_RGB32);
    out.fill(QColor(120, 120, 120));
    // The painter is a temporary and ends with this statement, so nothing is painting on the image
    // when it is returned.
    QPainter(&out).drawImage(dx, dy, image);
    return out;
}

QImage Scaled(const QImage& image, double factor)
{
    // Each side is cut to whole pixels on its own: 101 at 0.7 is 70.7 and becomes 70. The aspect
    // ratio may thus be off by a fraction of a pixel.
    return image.scaled(int(image.width() * factor), int(image.height() * factor), Qt::IgnoreAspectRatio,
                        Qt::SmoothTransformation);
}

QImage Brightened(const QImage& image, int add)
{
    // After the conversion a pixel is four bytes and can be read as QRgb, whatever format the file
    // had. The caller's image stays as it was.
    QImage out = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        // qRgb keeps the low eight bits of a channel, so the sum has to be bounded first: 230 + 45
        // = 275 would wrap to 19 and turn a bright spot dark. Bounded it is 255, and 20 - 40
        // becomes 0.
        for (int x = 0; x < out.width(); ++x)
            row[x] = qRgb(qBound(0, qRed(row[x]) + add, 255), qBound(0, qGreen(row[x]) + add, 255),
                          qBound(0, qBlue(row[x]) + add, 255));
    }
    return out;
}

// Where the faces of the photographs are (pixels), looked up by eye.
const QRect kAstronautHead(160, 45, 135, 145);
const QRect kBasketballHead(55, 75, 75, 75);
const QRect kMessiHead(212, 80, 70, 70);

class FacesOpenCVTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With data files missing this throws instead of returning null, as the last test of the
        // file shows. Either way the test fails here and its body, which uses m_faces unchecked,
        // does not run.
        m_faces = FacesAccess::CreateFacesService();
        ASSERT_TRUE(m_faces) << "the engine's data files (opencv-data, libdlib-data) are installed";
    }

    // For pictures that must show exactly one face. Another count is recorded as a failure but
    // does not stop the test, and with no face the empty array returned is refused by the engine
    // as a template.
    QByteArray OnlyTemplate(const QImage& image)
    {
        // Mode 0 gives the smallest face in pixels, here 30.
        const QList<ImageFace> faces = m_faces->detectFaces(image, FaceSizeLimit{0, 30});
        EXPECT_EQ(faces.size(), 1);
        return faces.isEmpty() ? QByteArray() : faces.first().templateValue;
    }

    FacesPtr m_faces;
};

TEST_F(FacesOpenCVTest, OneFaceIsFoundInsideTheFaceAndNoneWhereThereIsNone)
{
    struct Case {
        const char* photo;
        QRect head;
    };
    const Case cases[] = {{"astronaut.jpg", kAstronautHead}, {"basketball1.jpg", kBasketballHead}, {"messi5.jpg", kMessiHead}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.photo);
        const QImage photo = FacePhoto(c.photo);
        const QList<QRect> rects = m_faces->detectFaceRects(photo, FaceSizeLimit{0, 30});
        ASSERT_EQ(rects.size(), 1);
        // The whole box must lie in the head, not just its middle. The width check below refuses a
        // tiny box on an eye or mouth: the astronaut's head is 135 wide, so the box must be wider
        // than 45.
        EXPECT_TRUE(c.head.contains(rects[0])) << rects[0].x() << "," << rects[0].y() << " " << rects[0].width();
        EXPECT_GT(rects[0].width(), c.head.width() / 3);
        // detectFace gives the smallest face, which with one face is that face.
        EXPECT_EQ(m_faces->detectFace(photo, FaceSizeLimit{0, 30}), rects[0]);
        const QList<ImageFace> faces = m_faces->detectFaces(photo, FaceSizeLimit{0, 30});
        ASSERT_EQ(faces.size(), 1);
        const ImageFace& face = faces[0];
        EXPECT_EQ(face.templateType, FacesOpenCV::kTemplateType);
        EXPECT_FALSE(face.templateValue.isEmpty());
        // The records keep positions as fractions of the picture, so the head is brought to the
        // same scale before the two are compared.
        const QRectF relative(c.head.x() / double(photo.width()), c.head.y() / double(photo.height()),
                              c.head.width() / double(photo.width()), c.head.height() / double(photo.height()));
        EXPECT_TRUE(relative.contains(QPointF(face.captureX, face.captureY)));
        // Rounded to four places as the records keep them.
        EXPECT_DOUBLE_EQ(face.captureWidth, std::round(rects[0].width() / double(photo.width()) * 10000) / 10000);
        // captureX is the middle of the box, not its left edge. A box at 200 and 100 wide in a
        // picture of 512 gives 250 / 512 = 0.48828, kept as 0.4883.
        EXPECT_DOUBLE_EQ(face.captureX,
                         std::round((rects[0].x() + rects[0].width() * 0.5) / photo.width() * 10000) / 10000);
    }
    const QImage none = FacePhoto("coffee.jpg");
    EXPECT_TRUE(m_faces->detectFaceRects(none, FaceSizeLimit()).isEmpty());
    // A single rectangle cannot be an empty list, so no face is told by a default QRect.
    EXPECT_EQ(m_faces->detectFace(none, FaceSizeLimit()), QRect());
    EXPECT_TRUE(m_faces->detectFaces(none, FaceSizeLimit()).isEmpty());
    // A null image is accepted and gives no faces, without an exception.
    EXPECT_TRUE(m_faces->detectFaces(QImage(), FaceSizeLimit()).isEmpty());
}

TEST_F(FacesOpenCVTest, ThreeFacesComeLargestFirstAndDetectFaceGivesTheSmallest)
{
    // Faces of the photographs side by side, the smallest on the left and the largest
    // in the middle, so that neither the engine's order nor the places give the area order.
    struct Part {
        const char* photo;
        QRect crop;
        int side;
        int left;
    };
    // The crops are drawn as squares of 150, 320 and 230 pixels at 20, 200 and 560. They end at
    // 170, 520 and 790, so they do not overlap and all fit on the canvas of 820.
    const Part parts[] = {{"messi5.jpg", QRect(207, 74, 78, 78), 150, 20},
                          {"astronaut.jpg", QRect(130, 20, 200, 200), 320, 200},
                          {"astronaut.jpg", QRect(130, 20, 200, 200), 230, 560}};
    QImage canvas(820, 360, QImage::Format_RGB32);
    canvas.fill(QColor(200, 200, 200));
    {
        // The painter lives in a block of its own and is finished before the canvas goes to the
        // detector.
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        for (const Part& p : parts)
            painter.drawImage(QRect(p.left, 20, p.side, p.side), FacePhoto(p.photo).copy(p.crop));
    }
    const QList<ImageFace> faces = m_faces->detectFaces(canvas, FaceSizeLimit{0, 40});
    // Fatal, because the checks below index three faces.
    ASSERT_EQ(faces.size(), 3);
    for (int i = 1; i < faces.size(); ++i)
        EXPECT_GE(faces[i - 1].captureWidth * faces[i - 1].captureHeight, faces[i].captureWidth * faces[i].captureHeight);
    // The centre of each square as a fraction of the width: about 0.44, 0.82 and 0.12. They lie
    // more than 0.3 apart, so the tolerance of 0.06, some 49 pixels, cannot take one face for
    // another.
    const double middle = (200 + 160) / 820.0, right = (560 + 115) / 820.0, left = (20 + 75) / 820.0;
    EXPECT_NEAR(faces[0].captureX, middle, 0.06);
    EXPECT_NEAR(faces[1].captureX, right, 0.06);
    EXPECT_NEAR(faces[2].captureX, left, 0.06);
    const QRect smallest = m_faces->detectFace(canvas, FaceSizeLimit{0, 40});
    // QRect counts its right edge as x + width - 1, so center() falls short of the true middle. A
    // box at 10 and 3 wide has its center() at 11 and its middle at 11.5, hence the half.
    EXPECT_NEAR((smallest.center().x() + 0.5) / 820.0, left, 0.06);
    // The same faces, the engine's order, any way round.
    EXPECT_EQ(m_faces->detectFaceRects(canvas, FaceSizeLimit{0, 40}).size(), 3);
}

TEST_F(FacesOpenCVTest, LandmarksAreTwentyOnePointsEveryOnePlacedOnAFrontalFace)
{
    const QImage photo = FacePhoto("astronaut.jpg");
    const QList<ImageFace> faces = m_faces->detectFaces(photo, FaceSizeLimit{0, 30});
    ASSERT_EQ(faces.size(), 1);
    const ImageFace& face = faces[0];
    // Twenty-one points as x, y pairs: point n is at 2n and 2n + 1, so point 3 is read from 6 and
    // 7 below. The size is checked fatally before anything is indexed.
    ASSERT_EQ(face.landmarks.size(), size_t(42));
    // The eyes (points 0 and 3) are found, the left one on the picture's left, both above the
    // centre; every other point is placed too (their order: facelandmarks68_test).
    EXPECT_LT(face.landmarks[0], face.landmarks[6]);
    // Coordinates are measured from the centre with y growing downwards, so above the centre is
    // negative.
    EXPECT_LT(face.landmarks[1], 0.0);
    EXPECT_LT(face.landmarks[7], 0.0);
    for (double v : face.landmarks) {
        // Asked first because NaN equals nothing, not even itself, and the rounding check would
        // fail without showing why.
        ASSERT_FALSE(std::isnan(v));
        EXPECT_DOUBLE_EQ(v, std::round(v * 10000) / 10000);
    }
    // Both eyes of the astronaut are open.
    EXPECT_EQ(face.leftEye.flag, 1);
    EXPECT_EQ(face.rightEye.flag, 1);
    EXPECT_GT(face.leftEye.magnitude, 0.0);
    // The roll is kept to three places, one fewer than the landmarks: 1.23456 would be 1.235.
    EXPECT_DOUBLE_EQ(face.roll, std::round(face.roll * 1000) / 1000);
    EXPECT_EQ(face.pitch, 0.0);
}

// Every variant is detected afresh, so the score covers the whole way from picture to template and
// not just the comparison of two stored templates.
TEST_F(FacesOpenCVTest, TheSameFaceVerifiesAboveTheThresholdAndOtherPeopleBelow)
{
    const QImage astronaut = FacePhoto("astronaut.jpg");
    const QByteArray original = OnlyTemplate(astronaut);
    struct Variant {
        const char* name;
        QImage picture;
    };
    const Variant same[] = {{"shifted", Shifted(astronaut, 37, 61)},
                            {"enlarged", Scaled(astronaut, 1.6)},
                            {"reduced", Scaled(astronaut, 0.7)},
                            {"brighter", Brightened(astronaut, 45)},
                            {"darker", Brightened(astronaut, -40)}};
    for (const Variant& v : same) {
        SCOPED_TRACE(v.name);
        const double score = m_faces->verify(original, OnlyTemplate(v.picture));
        // 0.9 itself counts as the same person, so the bound is inclusive here and strict for the
        // different people below.
        EXPECT_GE(score, 0.9);
        EXPECT_LE(score, 1.0);
    }
    EXPECT_DOUBLE_EQ(m_faces->verify(original, original), 1.0);
    const QByteArray basketball = OnlyTemplate(FacePhoto("basketball1.jpg"));
    const QByteArray messi = OnlyTemplate(FacePhoto("messi5.jpg"));
    // The three photographs of different people are compared in all three pairs.
    EXPECT_LT(m_faces->verify(original, basketball), 0.9);
    EXPECT_LT(m_faces->verify(original, messi), 0.9);
    EXPECT_LT(m_faces->verify(basketball, messi), 0.9);
}

TEST_F(FacesOpenCVTest, SearchRanksBestFirstAndARankPastTheEndIsNoMatch)
{
    const QImage astronaut = FacePhoto("astronaut.jpg");
    const QByteArray query = OnlyTemplate(astronaut);
    const QByteArray shifted = OnlyTemplate(Shifted(astronaut, 20, 30));
    const QByteArray basketball = OnlyTemplate(FacePhoto("basketball1.jpg"));
    const QByteArray messi = OnlyTemplate(FacePhoto("messi5.jpg"));

    QSharedPointer<Faces::TemplateIndex> index = m_faces->createTemplateIndex();
    // Finding nothing is told by an invalid label, not by an exception.
    EXPECT_FALSE(m_faces->search(index.data(), query, 0).label.isValid()) << "an empty index";
    ASSERT_TRUE(index->add(QStringLiteral("basketball"), basketball));
    // A rank past the end of an index of one template.
    const FaceSearchResult past = m_faces->search(index.data(), query, 1);
    EXPECT_FALSE(past.label.isValid());
    EXPECT_EQ(past.score, 0.0);
    // The shifted photograph's template is stored, not the query's own, so the first rank has to
    // be won by likeness.
    ASSERT_TRUE(index->add(QStringLiteral("astronaut"), shifted));
    ASSERT_TRUE(index->add(QStringLiteral("messi"), messi));

    const FaceSearchResult best = m_faces->search(index.data(), query, 0);
    EXPECT_EQ(best.label.toString(), QStringLiteral("astronaut"));
    // Search and verify give the same score for the same two templates, so one threshold can serve
    // both.
    EXPECT_DOUBLE_EQ(best.score, m_faces->verify(query, shifted));
    const FaceSearchResult second = m_faces->search(index.data(), query, 1);
    const FaceSearchResult third = m_faces->search(index.data(), query, 2);
    EXPECT_TRUE(second.label.isValid());
    EXPECT_TRUE(third.label.isValid());
    // Which of the two strangers comes second is left open; they must differ and their scores must
    // not rise.
    EXPECT_NE(second.label, third.label);
    EXPECT_GE(best.score, second.score);
    EXPECT_GE(second.score, third.score);
    EXPECT_FALSE(m_faces->search(index.data(), query, 3).label.isValid());

    // Adding after a search: the next search sees the new template.
    ASSERT_TRUE(index->add(QStringLiteral("again"), query));
    // The query's own template is now in the index and scores 1.0, which puts it ahead of the
    // shifted one that led before.
    const FaceSearchResult now = m_faces->search(index.data(), query, 0);
    EXPECT_EQ(now.label.toString(), QStringLiteral("again"));
    EXPECT_DOUBLE_EQ(now.score, 1.0);
}

TEST_F(FacesOpenCVTest, AForeignTemplateIsNeverReadAsOurs)
{
    const QByteArray ours = OnlyTemplate(FacePhoto("astronaut.jpg"));
    // Another engine's bytes, and ours under another magic: both are no template of this engine.
    QByteArray renamed = ours;
    // Writing to the copy detaches it, so ours keeps its first byte.
    renamed[0] = 'X';
    // Four ways to be wrong: unrelated text, the right length with another first byte, the right
    // start but four bytes short, and nothing at all.
    const QByteArray foreign[] = {QByteArray("3DiVi template bytes"), renamed, ours.left(ours.size() - 4), QByteArray()};
    QSharedPointer<Faces::TemplateIndex> index = m_faces->createTemplateIndex();
    for (const QByteArray& bytes : foreign) {
        // The index refuses such bytes by returning false, while verify throws on the same bytes:
        // a score of 0 would look like an honest "not alike".
        EXPECT_FALSE(index->add(QStringLiteral("foreign"), bytes));
        try {
            m_faces->verify(ours, bytes);
            ADD_FAILURE() << "verify read a foreign template";
        } catch (const FacesOpenCV::error& e) {
            // The message has several lines, and the first names the operation that failed. The
            // comparison stops there and leaves the rest open.
            EXPECT_EQ(QString::fromLatin1(e.what()).section(QLatin1Char('\n'), 0, 0), QStringLiteral("Faces Error: Failed to verify"));
        }
    }
    // Nothing was added: a rank 0 search finds nothing.
    EXPECT_FALSE(m_faces->search(index.data(), ours, 0).label.isValid());
    // The refusals have not harmed the index: it still takes a proper template and finds it.
    EXPECT_TRUE(index->add(QStringLiteral("ours"), ours));
    EXPECT_EQ(m_faces->search(index.data(), ours, 0).label.toString(), QStringLiteral("ours"));
    try {
        // A foreign query throws, which keeps it apart from the invalid label of a search without
        // a match.
        m_faces->search(index.data(), foreign[0], 0);
        ADD_FAILURE() << "search read a foreign query";
    } catch (const FacesOpenCV::error& e) {
        EXPECT_TRUE(QString::fromLatin1(e.what()).startsWith(QStringLiteral("Faces Error: Failed to search\n\n")));
    }
    EXPECT_EQ(m_faces->engineName(), QStringLiteral("OpenCV"));
    EXPECT_EQ(m_faces->templateType(), FacesOpenCV::kTemplateType);
}

TEST(FaceSizeLimitTest, TheSmallestFaceInPixels)
{
    struct Case {
        FaceSizeLimit limit;
        int width;
        int pixels;
    };
    // Mode 0 is in pixels, cut to a whole number and raised to at least 20: 33.9 gives 33, 5 gives
    // 20. Mode 1 is a share of the picture's width with the same floor: 0.01 of 1000 is 10 and
    // becomes 20, 0.0999 of 1001 is 99.9999 and becomes 99. The other modes here, 2 and -1, give
    // 50 whatever the value and width.
    const Case cases[] = {
        {{0, 33.9}, 500, 33}, {{0, 5}, 500, 20},     {{1, 0.01}, 1000, 20}, {{1, 0.05}, 1000, 50},
        {{1, 0.0999}, 1001, 99}, {{2, 300}, 1000, 50}, {{-1, 0}, 10, 50},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.limit.MinimumPixels(c.width), c.pixels) << c.limit.mode << " " << c.limit.value;
}

TEST_F(FacesOpenCVTest, TheCapturerGetsTheMinimumSizeAndTheScoreThreshold)
{
    // The cast goes behind the Faces interface to the capturer, whose parameters show what
    // detection has set.
    auto* back = dynamic_cast<FacesOpenCV*>(m_faces.data());
    ASSERT_TRUE(back);
    ASSERT_TRUE(back->capturer);
    EXPECT_DOUBLE_EQ(back->capturer->parameter("score_threshold"), 0.6);
    const QImage wide(1000, 40, QImage::Format_RGB32);
    // Detection works out min_size anew from the limit and the picture's width, and it can be read
    // back afterwards: 0.01 of 1000 is 10, raised to 20. Mode 2 then replaces it with 50.
    back->detectFaceRects(wide, FaceSizeLimit{1, 0.01});
    EXPECT_DOUBLE_EQ(back->capturer->parameter("min_size"), 20.0);
    back->detectFaceRects(wide, FaceSizeLimit{2, 0.01});
    EXPECT_DOUBLE_EQ(back->capturer->parameter("min_size"), 50.0);
    EXPECT_EQ(GetFaceEngineService(), GetFaceEngineService()) << "one engine service per process";
    // Two back ends on the one service, each with components of its own.
    const FacesPtr other = FacesAccess::CreateFacesService();
    ASSERT_TRUE(other);
    EXPECT_NE(other.data(), m_faces.data());
    // Detection writes min_size into the capturer, so a shared one would carry one back end's size
    // over to the other.
    EXPECT_NE(dynamic_cast<FacesOpenCV*>(other.data())->capturer, back->capturer);
}

// Records the error boxes and the main-window locks.
class FacesRecordingUi : public UserInterface {
public:
    // Answers at once with 1, so no box waits for a user. Just the text is kept; the title and the
    // flags are dropped.
    int MessageBox(const QString&, const QString& text, UINT) override
    {
        texts << text;
        return 1;
    }
    QStringList texts;
};

// The ways in report missing files differently: the probes return false, the creators throw, and
// the getters return null after one error box. The test runs them without the files, brings the
// files back and runs on with the working engine.
TEST(FacesEngineData, MissingDataFilesNameThePackageAndEveryWayInSaysSo)
{
    // Kept for putting back later. An unset variable reads as empty, which is why an empty value
    // is restored by unsetting.
    const QByteArray before = qgetenv("ORVANTA_FACE_DATA");
    const QString empty = testenv::NewFolder(QStringLiteral("no-face-data"));
    qputenv("ORVANTA_FACE_DATA", empty.toLocal8Bit());
    // The engine service is one per process. Started by an earlier test, it would go on working
    // and never look into the empty folder.
    StopFaceEngineService();
    const char expected[] =
        "Failed to create face detector/recognizer service. You may need to install the package opencv-data.";
    FacesRecordingUi ui;
    {
        // From here to the end of the block the error boxes go to the recorder.
        ScopedUserInterface scope(&ui);
        EXPECT_FALSE(FacesAccess::IsFacesServiceAvailable());
        EXPECT_FALSE(FacesAvailable());
        // Asked twice, because a failed start must not pass for a started engine: the second call
        // fails with the same text.
        for (int i = 0; i < 2; ++i) {
            try {
                CreateCapturer();
                ADD_FAILURE() << "a capturer without data files";
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), expected);
            }
        }
        EXPECT_THROW(FacesAccess::CreateFacesService(), std::runtime_error);
        EXPECT_TRUE(ui.texts.isEmpty()) << "the probe and the creator show nothing";
        // This getter catches the failure itself: null for the caller and one box for the user.
        EXPECT_TRUE(FacesAccess::GetFacesService().isNull());
        ASSERT_EQ(ui.texts.size(), 1);
        EXPECT_EQ(ui.texts[0], QLatin1String(expected));
        // The document's face checks and commands go the same way.
        FacesAccess::InstallDocumentFacesService();
        // Asking whether the service is installed shows no box, while the getter on the next line
        // shows the second one.
        EXPECT_FALSE(IsFacesServiceInstalled());
        // The leading :: picks the document's own getter, not the one in FacesAccess.
        EXPECT_FALSE(::GetFacesService());
        ASSERT_EQ(ui.texts.size(), 2);
        EXPECT_EQ(ui.texts[1], QLatin1String(expected));
        // The files come: the next call starts the engine.
        if (before.isEmpty())
            qunsetenv("ORVANTA_FACE_DATA");
        else
            qputenv("ORVANTA_FACE_DATA", before);
        // No stop is needed before this call: the failed starts have left nothing behind that
        // keeps the files from being found.
        EXPECT_TRUE(FacesAccess::IsFacesServiceAvailable());
        EXPECT_FALSE(FacesAccess::GetFacesService().isNull());
        const FacesServicePtr bridged = ::GetFacesService();
        ASSERT_TRUE(bridged);
        ASSERT_TRUE(bridged->Detector());
        ImageFaces found;
        EXPECT_TRUE(bridged->Detector()->Detect(found, FacePhoto("astronaut.jpg"), 30));
        // Fatal, because found[0] is used below.
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(bridged->Detector()->TemplateType(), FacesOpenCV::kTemplateType);
        EXPECT_DOUBLE_EQ(bridged->Matcher()->Similarity(found[0].templateValue, found[0].templateValue), 1.0);
        // The engine's failure reaches the command instead of passing for "not alike".
        try {
            bridged->Matcher()->Similarity(found[0].templateValue, QByteArray("foreign"));
            ADD_FAILURE() << "a foreign template compared";
        } catch (const FacesOpenCV::error& e) {
            EXPECT_TRUE(QString::fromLatin1(e.what()).startsWith(QStringLiteral("Faces Error: Failed to verify\n\n")));
        }
        EXPECT_EQ(bridged->Matcher()->TemplateType(), FacesOpenCV::kTemplateType);
        // Still the two boxes from before: neither the successful start nor the thrown comparison
        // error has shown one.
        EXPECT_EQ(ui.texts.size(), 2);
        // The provider and the probe stay registered beyond this test, so both are cleared for the
        // tests that follow.
        SetFacesServiceProvider(nullptr);
        SetFacesServiceProbe(nullptr);
    }
}

} // namespace
