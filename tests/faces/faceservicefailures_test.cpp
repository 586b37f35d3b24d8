// The face service when its engine fails: components that cannot be made and what every way in
// says about them, faces left out one by one, the error text in Latin-1, the capture's rounding on
// an odd width, a search whose engine stops early, and the main window around GetFacesService.
#include "faces/faceengine.h"
#include "faces/facerecognizer.h"
#include "faces/facesaccess.h"
#include "faces/facesopencv.h"
#include "platform/ui/userinterface.h"
#include "tests/support/testenv.h"
#include "views/common/busywindow.h"
#include "views/common/programinterface.h"

#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// Faces of the engine's own kind placed where a test wants them; templates of the engine's size.
class PlacedCapturer final : public FaceEngineCapturer {
public:
    // The picture is not looked at, so the tests can pass blank ones. The samples are read at each
    // call and may be changed between calls.
    std::vector<FaceEngineSample> capture(const unsigned char*, int, int) override { return samples; }
    std::vector<FaceEngineSample> samples;
};

// Every landmark starts as NaN, the mark of a point without a position. A test then fills in just
// the points it is about.
FaceEngineSample PlacedSample(const QRect& rect)
{
    FaceEngineSample sample;
    sample.rect = rect;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    sample.points.fill(QPointF(nan, nan));
    return sample;
}

// The engine's own capturer whose landmark fit fails on every face left of a line.
class FailingFitCapturer final : public FaceEngineCapturer {
public:
    FailingFitCapturer(FaceEngineService& service, int failLeftOf) : FaceEngineCapturer(service), m_failLeftOf(failLeftOf) {}

protected:
    // The line is in pixels of the whole picture and is compared with the centre of the face. At 0
    // no face inside the picture fails, so that value gives a run through this same class without
    // failures.
    bool FindLandmarks(FaceEngineSample& sample, const cv::Mat& grey) override
    {
        // Where the face lies in the picture (a levelled face's rectangle is its patch's).
        if (LookingAt().center().x() < m_failLeftOf)
            throw std::runtime_error("the landmark fit fails on this face");
        return FaceEngineCapturer::FindLandmarks(sample, grey);
    }

private:
    int m_failLeftOf;
};

// Makes a template of every face but those at a refused left edge; its search answers hits
// as given.
class ScriptedRecognizer final : public FaceEngineRecognizer {
public:
    // Every accepted face gets the same template, kValues numbers of 0.1, so results can be told
    // apart by their place but not by their template.
    FaceEngineTemplate processing(const FaceEngineSample& sample) const override
    {
        if (sample.rect.left() == refusedLeft)
            throw std::runtime_error("no template for this face");
        return FaceEngineTemplate(size_t(FaceRecognizer::kValues), 0.1f);
    }
    // Ignores the index, the template and the number asked for. What a test sees is therefore how
    // the back end reads the hits, not how they were found.
    std::vector<FaceEngineSearchHit> search(const Index&, const FaceEngineTemplate&, size_t) const override { return hits; }
    // No face in these tests has its left edge at -1, so by default none is refused.
    int refusedLeft = -1;
    std::vector<FaceEngineSearchHit> hits;
};

// The components a test's engine makes: the engine's own, a scripted one, or none.
class TestComponents final : public FaceEngineComponents {
public:
    // The order matters: a refusal wins over everything, then the failing fit, then a placed
    // capturer, and only then the engine's own.
    std::shared_ptr<FaceEngineCapturer> MakeCapturer(FaceEngineService& service) override
    {
        if (refuseCapturer)
            return nullptr;
        if (failFitLeftOf >= 0)
            return std::make_shared<FailingFitCapturer>(service, failFitLeftOf);
        return capturer ? capturer : FaceEngineComponents::MakeCapturer(service);
    }
    std::shared_ptr<FaceEngineRecognizer> MakeRecognizer(FaceEngineService& service) override
    {
        // Fails by an exception where the capturer and the estimator fail by a null pointer, so
        // both ways of failing are covered. The text thrown here does not appear in the message
        // the tests expect.
        if (refuseRecognizer)
            throw std::runtime_error("the recognizer's data are damaged");
        return recognizer ? recognizer : FaceEngineComponents::MakeRecognizer(service);
    }
    std::shared_ptr<FaceEngineAttributesEstimator> MakeAttributesEstimator(FaceEngineService& service) override
    {
        // Counted before the refusal, so that requests answered with nothing are counted too.
        ++estimatorsAsked;
        if (refuseEstimator)
            return nullptr;
        return FaceEngineComponents::MakeAttributesEstimator(service);
    }
    bool refuseCapturer = false, refuseRecognizer = false, refuseEstimator = false;
    // Negative means that the failing capturer is not used at all. 0 uses it with no face failing.
    int failFitLeftOf = -1;
    // Shared with the back end, so a test can still change the samples or the hits after the back
    // end has taken the component.
    std::shared_ptr<PlacedCapturer> capturer;
    std::shared_ptr<ScriptedRecognizer> recognizer;
    int estimatorsAsked = 0;
};

// The program's interface with a main window, its message boxes recorded.
class FailuresUi final : public ProgramUserInterface {
public:
    int MessageBox(const QString&, const QString& text, UINT) override
    {
        // The text is only noted and an answer given at once, so no test waits for a user.
        texts << text;
        return 1;
    }
    QStringList texts;
};

// Replaces three things that belong to the whole program: the engine's components, the user
// interface and the main window. Each test therefore has to run between SetUp and TearDown, which
// puts them back.
class FaceServiceFailures : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_components = std::make_shared<TestComponents>();
        SetFaceEngineComponents(m_components);
        m_previous = SetUserInterface(&m_ui);
        m_window.show();
        SetProgressMainWindow(&m_window);
    }
    void TearDown() override
    {
        // The window and the interface are members of the fixture and are destroyed after this.
        // Pointers left registered would refer to objects that are gone.
        SetProgressMainWindow(nullptr);
        SetUserInterface(m_previous);
        SetFaceEngineComponents(nullptr);
        // An empty creator brings back the usual way of making the service, in case a test ended
        // before it could do so itself.
        FacesAccess::SetFacesServiceCreator({});
    }
    // A back end that obtains its components when it first needs them.
    static std::unique_ptr<FacesOpenCV> Bare() { return std::make_unique<FacesOpenCV>(); }
    // Turns the outcome of a call into text that can be compared: the exception's message, read as
    // Latin-1 because the back end writes it so, or "no failure". An exception that is not a
    // std::exception passes through.
    static QString Failure(const std::function<void()>& call)
    {
        try {
            call();
        } catch (const std::exception& e) {
            return QString::fromLatin1(e.what());
        }
        return QStringLiteral("no failure");
    }

    std::shared_ptr<TestComponents> m_components;
    FailuresUi m_ui;
    UserInterface* m_previous = nullptr;
    QMainWindow m_window;
};

TEST_F(FaceServiceFailures, AComponentThatCannotBeMadeIsNamedByEveryWayIn)
{
    const QImage picture(80, 60, QImage::Format_RGB32);
    const QString capturer = QStringLiteral("Faces Error: Failed to create capturer\n\n");
    const QString recognizer = QStringLiteral("Faces Error: Failed to create recognizer\n\n");

    m_components->refuseCapturer = true;
    // A new back end for each call, so each way in has to ask for the component itself and cannot
    // profit from an earlier call.
    EXPECT_EQ(Failure([&] { Bare()->detectFaceRects(picture, FaceSizeLimit()); }), capturer);
    EXPECT_EQ(Failure([&] { Bare()->detectFace(picture, FaceSizeLimit()); }), capturer);
    EXPECT_EQ(Failure([&] { Bare()->detectFaces(picture, FaceSizeLimit()); }), capturer);
    // The creator shows nothing; the command's way in tells the user and gives no service.
    EXPECT_TRUE(FacesAccess::CreateFacesService().isNull());
    EXPECT_TRUE(m_ui.texts.isEmpty());
    EXPECT_TRUE(FacesAccess::GetFacesService().isNull());
    // One box and no more, with the same text that the exception carries.
    EXPECT_EQ(m_ui.texts, QStringList{capturer});

    m_components->refuseCapturer = false;
    m_components->refuseRecognizer = true;
    m_ui.texts.clear();
    // "a" and "b" are not templates, but that does not matter: the recognizer is asked for first
    // and its failure is what is reported.
    EXPECT_EQ(Failure([&] { Bare()->verify("a", "b"); }), recognizer);
    EXPECT_EQ(Failure([&] { Bare()->createTemplateIndex(); }), recognizer);
    EXPECT_EQ(Failure([&] {
                  // Built directly, because createTemplateIndex would already fail for want of a
                  // recognizer and search would never be reached.
                  FacesOpenCV::TemplateIndexImpl index(nullptr);
                  Bare()->search(&index, "a", 0);
              }),
              recognizer);
    // In detectFaces every face is left out instead.
    m_components->capturer = std::make_shared<PlacedCapturer>();
    // One face to work on, so the empty result below means that it was left out, not that there
    // was nothing to find.
    m_components->capturer->samples = {PlacedSample(QRect(10, 10, 30, 30))};
    EXPECT_TRUE(Bare()->detectFaces(picture, FaceSizeLimit()).isEmpty());
    // The capturer can be made by now, so this shows that making the service needs the recognizer
    // as well.
    EXPECT_TRUE(FacesAccess::GetFacesService().isNull());
    EXPECT_EQ(m_ui.texts, QStringList{recognizer});
    EXPECT_TRUE(m_window.isEnabled());
}

TEST_F(FaceServiceFailures, AFaceWhoseProcessingFailsIsLeftOutAndTheOthersStay)
{
    const QImage picture(200, 100, QImage::Format_RGB32);
    m_components->capturer = std::make_shared<PlacedCapturer>();
    // In a picture 200 pixels wide these faces have widths of 0.2, 0.15 and 0.1. The middle one
    // starts at 100, the left edge refused below, which leaves 0.2 and 0.1.
    m_components->capturer->samples = {PlacedSample(QRect(10, 10, 40, 40)), PlacedSample(QRect(100, 10, 30, 30)),
                                       PlacedSample(QRect(150, 10, 20, 20))};
    m_components->recognizer = std::make_shared<ScriptedRecognizer>();
    m_components->recognizer->refusedLeft = 100;
    const QList<ImageFace> faces = Bare()->detectFaces(picture, FaceSizeLimit());
    ASSERT_EQ(faces.size(), 2);
    EXPECT_DOUBLE_EQ(faces[0].captureWidth, 0.2) << "the largest first";
    EXPECT_DOUBLE_EQ(faces[1].captureWidth, 0.1);

    // An estimator that cannot be made leaves every face out, and is asked for again per face.
    m_components->recognizer->refusedLeft = -1;
    m_components->refuseEstimator = true;
    // Set back so that only the requests of the next call are counted.
    m_components->estimatorsAsked = 0;
    EXPECT_TRUE(Bare()->detectFaces(picture, FaceSizeLimit()).isEmpty());
    EXPECT_EQ(m_components->estimatorsAsked, 3);
}

TEST_F(FaceServiceFailures, AFaceWhoseLandmarkFitFailsIsLeftOutAndTheOthersStay)
{
    ASSERT_TRUE(FacesAccess::IsFacesServiceAvailable()) << "the engine's data files (opencv-data, libdlib-data) are installed";
    // Two photographs side by side: the fit fails on the faces of the left one.
    const QImage left(testenv::DataPath(QStringLiteral("faces/astronaut.jpg")));
    const QImage right(testenv::DataPath(QStringLiteral("faces/messi5.jpg")));
    ASSERT_FALSE(left.isNull());
    ASSERT_FALSE(right.isNull());
    // As high as the higher of the two photographs. The grey fill covers what the lower one leaves
    // free, as a new QImage has undefined contents.
    QImage both(left.width() + right.width(), std::max(left.height(), right.height()), QImage::Format_RGB32);
    both.fill(Qt::gray);
    {
        QPainter painter(&both);
        painter.drawImage(0, 0, left);
        painter.drawImage(left.width(), 0, right);
    }
    const FaceSizeLimit limit{0, 30};
    // The same border as left.width(), but as a fraction of the whole width, because captureX is
    // given as a fraction.
    const double line = double(left.width()) / both.width();
    const auto onRight = [&](const QList<ImageFace>& faces) {
        return int(std::count_if(faces.begin(), faces.end(), [&](const ImageFace& f) { return f.captureX > line; }));
    };
    // The reference run goes through the failing capturer too, with the line at 0. The later runs
    // then differ from it in nothing but the line.
    m_components->failFitLeftOf = 0;
    const QList<ImageFace> all = Bare()->detectFaces(both, limit);
    const int rightFaces = onRight(all);
    // Both sides need at least one face. Otherwise leaving out the left ones, or keeping the right
    // ones, would prove nothing.
    ASSERT_GE(rightFaces, 1);
    ASSERT_GE(all.size() - rightFaces, 1);

    m_components->failFitLeftOf = left.width();
    QList<ImageFace> kept;
    EXPECT_EQ(Failure([&] { kept = Bare()->detectFaces(both, limit); }).toStdString(), "no failure");
    EXPECT_EQ(kept.size(), rightFaces);
    // Together with the size above: as many faces in all as on the right means that none of the
    // left ones stayed.
    EXPECT_EQ(onRight(kept), rightFaces);
    QList<QRect> rects;
    // The rectangles come by another way in, which has to leave out the same faces. They are in
    // pixels and so are compared with left.width() and not with the fraction.
    EXPECT_EQ(Failure([&] { rects = Bare()->detectFaceRects(both, limit); }).toStdString(), "no failure");
    EXPECT_EQ(rects.size(), rightFaces);
    for (const QRect& r : rects)
        EXPECT_GE(r.center().x(), left.width());

    // Every face failing leaves none, and still no error.
    m_components->failFitLeftOf = both.width() + 1;
    EXPECT_EQ(Failure([&] { kept = Bare()->detectFaces(both, limit); }).toStdString(), "no failure");
    EXPECT_TRUE(kept.isEmpty());
}

TEST_F(FaceServiceFailures, AnOddWidthPutsTheLandmarkCentreHalfAPixelLeft)
{
    // 101 pixels wide, the face over the whole width: the capture centre is 50.5 (0.5 of the
    // width), the landmarks' centre the integer 50.
    const QImage picture(101, 120, QImage::Format_RGB32);
    // The rectangle is 101 wide from 0, so its true centre is 50.5, while 101 / 2 in whole numbers
    // gives 50. Only an odd width brings out this half pixel.
    FaceEngineSample sample = PlacedSample(QRect(0, 10, 101, 61));
    sample.points[0] = QPointF(50, 40);
    sample.points[3] = QPointF(50.5, 40);
    m_components->capturer = std::make_shared<PlacedCapturer>();
    m_components->capturer->samples = {sample};
    m_components->recognizer = std::make_shared<ScriptedRecognizer>();
    const QList<ImageFace> faces = Bare()->detectFaces(picture, FaceSizeLimit());
    ASSERT_EQ(faces.size(), 1);
    EXPECT_DOUBLE_EQ(faces[0].captureX, 0.5);
    EXPECT_DOUBLE_EQ(faces[0].captureWidth, 1.0);
    EXPECT_EQ(faces[0].landmarks.Point(0).x(), 0.0) << "x 50 is the landmarks' centre";
    // The point lies half a pixel right of the centre 50: 0.5 / 101 is about 0.00495, which
    // rounded to four places is 0.005.
    EXPECT_DOUBLE_EQ(faces[0].landmarks.Point(3).x(), std::round(0.5 / 101 * 10000) / 10000);
    // y: centre 10 + 61 / 2 = 40 in whole pixels.
    EXPECT_EQ(faces[0].landmarks.Point(0).y(), 0.0);
    // A point never set stays NaN through the shift and the rounding and does not turn into a
    // number.
    EXPECT_TRUE(std::isnan(faces[0].landmarks.Point(20).x()));
}

TEST_F(FaceServiceFailures, ASearchTakesTheEnginesHitsUpToTheFirstNegativePosition)
{
    m_components->recognizer = std::make_shared<ScriptedRecognizer>();
    // The engine's answer: position 1, then a stop, then a better hit that no longer counts.
    m_components->recognizer->hits = {{1, 0.7}, {-1, 0.0}, {0, 0.99}};
    const auto faces = Bare();
    // The three entries can share the same bytes, since the scripted search never compares them.
    // They differ by their labels only.
    const QByteArray bytes = FaceEngineRecognizer().saveTemplate(FaceEngineTemplate(size_t(FaceRecognizer::kValues), 0.1f));
    QSharedPointer<Faces::TemplateIndex> index = faces->createTemplateIndex();
    ASSERT_TRUE(index->add(QStringLiteral("first"), bytes));
    ASSERT_TRUE(index->add(QStringLiteral("second"), bytes));
    ASSERT_TRUE(index->add(QStringLiteral("third"), bytes));
    // Rank 0 is the first hit. Its position 1 counts from zero in the order of adding, hence
    // "second". The 0.99 after the stop must not win.
    const FaceSearchResult best = faces->search(index.data(), bytes, 0);
    EXPECT_EQ(best.label.toString(), QStringLiteral("second"));
    EXPECT_DOUBLE_EQ(best.score, 0.7);
    const FaceSearchResult past = faces->search(index.data(), bytes, 1);
    EXPECT_FALSE(past.label.isValid()) << "rank 1 lies beyond the real results";
    EXPECT_EQ(past.score, 0.0);
    // A position outside the labels is the engine's failure.
    m_components->recognizer->hits = {{7, 0.5}};
    EXPECT_TRUE(Failure([&] { faces->search(index.data(), bytes, 0); }).startsWith(QStringLiteral("Faces Error: Failed to search\n\n")));
}

TEST_F(FaceServiceFailures, TheErrorTextIsLatin1WithQuestionMarksForTheRest)
{
    // The details are given as UTF-8. The accented letter takes two bytes there and one, E9, in
    // Latin-1. The two other characters do not exist in Latin-1, and each becomes a single
    // question mark, however many bytes it had.
    const FacesOpenCV::error error(QStringLiteral("Failed to capture"), QString::fromUtf8("caf\xC3\xA9 \xE2\x9C\x93 \xE6\x97\xA5"));
    EXPECT_EQ(QByteArray(error.what()), QByteArray("Faces Error: Failed to capture\n\ncaf\xE9 ? ?"));
}

TEST_F(FaceServiceFailures, GetFacesServiceGivesTheMainWindowBackAsItWasAndANewServiceEachTime)
{
    struct Case {
        const char* name;
        bool enabledBefore;
        bool made;
    };
    const Case cases[] = {
        {"an enabled window, a service", true, true},
        {"an enabled window, no service", true, false},
        {"a disabled window stays disabled", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_window.setEnabled(c.enabledBefore);
        // Starts as true, so the check below also fails if the creator was never called.
        bool enabledDuring = true;
        const bool made = c.made;
        // Writes to a variable of this round of the loop, so it must not be called after the round
        // ends. The next round replaces it, and after the last one it is cleared.
        FacesAccess::SetFacesServiceCreator([&, made]() -> FacesPtr {
            enabledDuring = m_window.isEnabled();
            // The exception must not leave GetFacesService: the caller gets a null service, and
            // the window has to be given back on this path too.
            if (!made)
                throw FacesOpenCV::error(QStringLiteral("Failed to create capturer"), QString());
            // The creator makes the service directly. GetFacesService would call this same creator
            // again.
            return FacesAccess::CreateFacesService();
        });
        const FacesPtr service = FacesAccess::GetFacesService();
        EXPECT_EQ(!service.isNull(), c.made);
        EXPECT_FALSE(enabledDuring) << "disabled while the service is made";
        // Compared with the state before and not simply with enabled: a window that was disabled
        // by others has to stay so.
        EXPECT_EQ(m_window.isEnabled(), c.enabledBefore);
    }
    m_window.setEnabled(true);
    FacesAccess::SetFacesServiceCreator({});
    // The round without a service left its message here, which would spoil the check for an empty
    // list below.
    m_ui.texts.clear();
    // Two calls, two back ends on the one engine service; both work.
    const FacesPtr first = FacesAccess::GetFacesService();
    const FacesPtr second = FacesAccess::GetFacesService();
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_NE(first.data(), second.data());
    EXPECT_TRUE(m_ui.texts.isEmpty());
    EXPECT_TRUE(m_window.isEnabled());
    const QImage astronaut(testenv::DataPath(QStringLiteral("faces/astronaut.jpg")));
    const QList<ImageFace> a = first->detectFaces(astronaut, FaceSizeLimit{0, 30});
    const QList<ImageFace> b = second->detectFaces(astronaut, FaceSizeLimit{0, 30});
    ASSERT_EQ(a.size(), 1);
    ASSERT_EQ(b.size(), 1);
    // Templates made by two different back ends of the same picture agree fully, so a template
    // does not depend on the service that made it.
    EXPECT_DOUBLE_EQ(first->verify(a[0].templateValue, b[0].templateValue), 1.0);
}

// Does without the fixture, so that the engine's own components are used and the real data files
// are read.
TEST(FaceEngineStart, DamagedDataFilesStopTheStartWithThePackageToInstall)
{
    // A copy of the data folder whose face cascade is no cascade: the start reads every file.
    const QString folder = testenv::NewFolder(QStringLiteral("damaged-face-data"));
    const QString original = FaceEngineDataFolder();
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/haarcascades")));
    // All the cascades are copied, so the one spoiled below is the only difference from the
    // original folder.
    for (const QString& name : QDir(original + QStringLiteral("/haarcascades")).entryList(QDir::Files))
        QFile::copy(original + QStringLiteral("/haarcascades/") + name, folder + QStringLiteral("/haarcascades/") + name);
    const QString face = folder + QStringLiteral("/haarcascades/haarcascade_frontalface_alt2.xml");
    // QFile::copy also copies the permissions, and installed data may be read-only. Removing the
    // copy and writing a new file avoids a failure to open it.
    QFile::remove(face);
    QFile damaged(face);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("<?xml version=\"1.0\"?><opencv_storage><cascade>broken");
    damaged.close();
    const QByteArray before = qgetenv("ORVANTA_FACE_DATA");
    qputenv("ORVANTA_FACE_DATA", folder.toLocal8Bit());
    // A running service has already read its data. It has to be stopped before the changed folder
    // can have an effect.
    StopFaceEngineService();
    EXPECT_FALSE(FacesAccess::IsFacesServiceAvailable());
    try {
        CreateRecognizer();
        // Reached only if no exception came. Without it, a start that succeeds would pass
        // unnoticed.
        ADD_FAILURE() << "the engine started on a damaged cascade";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(),
                     "Failed to create face detector/recognizer service. You may need to install the package opencv-data.");
    }
    // qgetenv gives an empty array both for a variable that is not set and for an empty one, so
    // either case ends as not set.
    if (before.isEmpty())
        qunsetenv("ORVANTA_FACE_DATA");
    else
        qputenv("ORVANTA_FACE_DATA", before);
    // Comes after the variable is put back, so that the next start reads the real folder. The
    // check after it shows that a failed start does not last and leaves a working engine to the
    // tests that follow.
    StopFaceEngineService();
    EXPECT_TRUE(FacesAccess::IsFacesServiceAvailable());
}

} // namespace
