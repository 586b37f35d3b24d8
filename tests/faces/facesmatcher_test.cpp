// The faces matcher: whole-image identification with its threshold and face counts, single-face
// matching, recognizing with cancel, and grouping (on the letter engine, and on the OpenCV engine
// with real photographs).
#include "core/progress.h"
#include "document/facesservice.h"
#include "faces/facesaccess.h"
#include "faces/facesmatcher.h"
#include "tests/faces/labelledfaces.h"
#include "tests/faces/letterfaces.h"
#include "tests/support/testenv.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Builds an image straight from letter templates, with no picture and no detection, so a test
// decides which faces it has. An empty list gives an image without faces.
ImageWithFacesPtr Held(const char* key, std::initializer_list<const char*> templates)
{
    return std::make_shared<HeldImageWithFaces>(QString::fromLatin1(key), LetterFaceList(templates));
}

// Cancels at the given call of IsCancelled (1 the first; 0 never) and keeps the texts balanced.
class CancellingProgress : public Progress {
public:
    // Calls are counted from 1 because IsCancelled adds to the count before it compares. With 0 no
    // call matches, as the count is already 1 at the first.
    explicit CancellingProgress(int cancelAt) : m_cancelAt(cancelAt) {}
    // True for one call alone: with cancelAt 2 the answers run false, true, false. An operation
    // that went on after its cancel would therefore run to the end, and its filled result would
    // fail the test.
    bool IsCancelled() override { return ++asked == m_cancelAt; }
    void PushText(const ProgressText& text) override
    {
        texts << text.text();
        ++depth;
    }
    // Back at 0 when pushes and pops are paired, on the cancelled way out as well.
    void PopText() override { --depth; }
    void SetPosition(int position) override { positions << position; }
    int asked = 0;
    int depth = 0;
    QStringList texts;
    QList<int> positions;

private:
    int m_cancelAt;
};

// The options are reached through a reference and outlive a test, so they are put back to their
// defaults on both sides: neither an earlier test nor this one can shift the results of another.
class FacesMatcherTest : public ::testing::Test {
protected:
    void SetUp() override { GetFaceCheckOptions() = FaceCheckOptions(); }
    void TearDown() override { GetFaceCheckOptions() = FaceCheckOptions(); }
    // The matcher gets a pointer to this engine. As a fixture member it outlives the matchers,
    // which are local to the test bodies.
    LetterFaces faces;
};

TEST_F(FacesMatcherTest, AOneFaceImageIsIdentifiedAtTheThresholdInclusive)
{
    // The pair names the stored template first and the query second.
    faces.scores.insert(qMakePair(QByteArray("at"), QByteArray("query")), 0.9);
    faces.scores.insert(qMakePair(QByteArray("below"), QByteArray("query")), 0.89);
    const struct {
        const char* name;
        const char* known;
        bool identified;
    } cases[] = {{"0.9 is identified", "at", true}, {"0.89 is not", "below", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new matcher for each case. Collected entries add up, so with a shared one "at" would
        // still be in the index for the second case and would identify it.
        FacesMatcher matcher(&faces);
        ObjectImagesMap known;
        known.insert(QStringLiteral("S1"), {Held("img-1", {c.known})});
        ASSERT_TRUE(matcher.CollectMatchedImages(known, nullptr));
        const ImageWithFacesPtr query = Held("q", {"query"});
        const FacesMatcher::Match match = matcher.Identify(*query, 0);
        if (c.identified) {
            EXPECT_EQ(match.key, QVariant(QStringLiteral("S1")));
            EXPECT_DOUBLE_EQ(match.score, 0.9);
            EXPECT_EQ(match.entry, 0);
        } else {
            // A miss does not hand back the near score: 0.89 comes out as 0.0, with a null key and
            // entry -1, so a caller can test either the key or the entry.
            EXPECT_TRUE(match.key.isNull());
            EXPECT_EQ(match.score, 0.0);
            EXPECT_EQ(match.entry, -1);
        }
    }
}

// The known images have one, two and three faces, one image of each kind. A query has to agree in
// the number of faces and then find every one of its faces in the same entry, in whatever order
// they stand.
TEST_F(FacesMatcherTest, WholeImagesMatchOnlyEntriesOfTheirFaceCountWithEveryFaceAlike)
{
    FacesMatcher matcher(&faces);
    ObjectImagesMap known;
    known.insert(QStringLiteral("S1"), {Held("one", {"ann"})});
    known.insert(QStringLiteral("S2"), {Held("two", {"bob", "cy"})});
    ASSERT_TRUE(matcher.CollectMatchedImages(known, nullptr));
    // Entries keep counting across collect calls.
    ObjectImagesMap more;
    more.insert(QStringLiteral("S3"), {Held("three", {"dee", "eve", "fay"})});
    // The second call adds to the first instead of replacing it: S1 and S2 keep entries 0 and 1,
    // and S3 gets 2.
    ASSERT_TRUE(matcher.CollectMatchedImages(more, nullptr));
    const struct {
        const char* name;
        ImageWithFacesPtr image;
        const char* key;
        int entry;
    } cases[] = {
        {"one face", Held("q1", {"ann"}), "S1", 0},
        // ann is in the index, but as a one-face entry.
        {"two faces, one known alone", Held("q2", {"ann", "zed"}), nullptr, -1},
        {"two faces alike", Held("q3", {"cy", "bob"}), "S2", 1},
        // The first finds the two-face entry; the second resembles neither of its faces.
        {"second face unlike", Held("q4", {"bob", "zed"}), nullptr, -1},
        {"three faces", Held("q5", {"fay", "dee", "eve"}), "S3", 2},
        {"no faces", Held("q6", {}), nullptr, -1},
        // Another engine's template is no template of this one.
        {"foreign", std::make_shared<HeldImageWithFaces>(QStringLiteral("q7"), [] {
             // The bytes stay those of ann, whom S1 knows with one face, so the changed type is
             // the one thing that can prevent the match.
             QList<ImageFace> list = LetterFaceList({"ann"});
             list[0].templateType = 2460234;
             return list;
         }()),
         nullptr, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FacesMatcher::Match match = matcher.Identify(*c.image, 0);
        // A null key in the table stands for no match, and must be tested before a string is made
        // of it.
        if (c.key) {
            EXPECT_EQ(match.key.toString(), QString::fromLatin1(c.key));
        } else {
            EXPECT_TRUE(match.key.isNull());
        }
        EXPECT_EQ(match.entry, c.entry);
    }
}

// Here the number of faces plays no part: a query of three faces finds people known from images of
// one and two. Its ann and art each give S1, through different known images, and zed gives
// nothing, so S1 stands twice and there is no empty place for zed.
TEST_F(FacesMatcherTest, MatchFacesGivesOneKeyPerMatchedFace)
{
    FacesMatcher matcher(&faces);
    ObjectImagesMap known;
    known.insert(QStringLiteral("S1"), {Held("one", {"ann"}), Held("one more", {"amy", "art"})});
    known.insert(QStringLiteral("S2"), {Held("two", {"bob"})});
    // MatchFaces needs the index filled by CollectMatchedFaces.
    ASSERT_TRUE(matcher.CollectMatchedFaces(known, nullptr));
    const FacesMatcher::MatchFacesResult result = matcher.MatchFaces({Held("q", {"ann", "art", "zed"})}, nullptr);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.keys, (QList<QVariant>{QStringLiteral("S1"), QStringLiteral("S1")}));
    // The image is listed once although two of its faces matched.
    ASSERT_EQ(result.images.size(), 1);
    EXPECT_EQ(result.images[0]->Key(), QVariant(QStringLiteral("q")));
}

// One matcher goes through all the steps, so their order matters: the two cancelled collects leave
// S1 in the index, and the later recognizing and matching rely on it.
TEST_F(FacesMatcherTest, CancelEndsEachOperationWithNothing)
{
    ObjectImagesMap known;
    known.insert(QStringLiteral("S1"), {Held("one", {"ann"})});
    known.insert(QStringLiteral("S2"), {Held("two", {"bob"})});
    FacesMatcher matcher(&faces);
    {
        // The first question lets S1 in and the second stops the work before S2.
        CancellingProgress progress(2);
        EXPECT_FALSE(matcher.CollectMatchedImages(known, &progress));
        EXPECT_EQ(progress.texts, QStringList{QStringLiteral("collecting matched faces")});
        EXPECT_EQ(progress.depth, 0) << "the text is popped after a cancel too";
    }
    {
        CancellingProgress progress(2);
        EXPECT_FALSE(matcher.CollectMatchedFaces(known, &progress));
    }
    // What was collected before the cancel stays: the first key's image.
    EXPECT_EQ(matcher.Identify(*Held("q", {"ann"}), 0).key, QVariant(QStringLiteral("S1")));
    EXPECT_TRUE(matcher.Identify(*Held("q", {"bob"}), 0).key.isNull());

    // Both images would be identified as S1, so an empty result below comes from the cancel and
    // not from a lack of matches.
    const ImagesWithFaces queries = {Held("a", {"ann"}), Held("b", {"ann"})};
    {
        // Cancelled on the second image: not the first image's result.
        CancellingProgress progress(2);
        const FacesMatcher::RecognizeResult result = matcher.Recognize(queries, &progress);
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.recognized.isEmpty());
        EXPECT_TRUE(result.images.isEmpty());
        EXPECT_EQ(progress.texts, QStringList{QStringLiteral("recognizing faces")});
        EXPECT_EQ(progress.depth, 0);
    }
    {
        // The same matcher works again after a cancelled run; the cancel leaves no mark on it.
        CancellingProgress progress(0);
        const FacesMatcher::RecognizeResult result = matcher.Recognize(queries, &progress);
        EXPECT_TRUE(result.ok);
        // The map's keys are places in the query list, counted from 0, while the positions
        // reported to the progress count finished images from 1.
        EXPECT_EQ(result.recognized, (QMap<int, QVariant>{{0, QStringLiteral("S1")}, {1, QStringLiteral("S1")}}));
        EXPECT_EQ(progress.positions, (QList<int>{1, 2}));
    }
    {
        // S1's face was collected before the cancel above, so the first image alone would have
        // given a key. It is dropped with the rest.
        CancellingProgress progress(2);
        const FacesMatcher::MatchFacesResult result = matcher.MatchFaces(queries, &progress);
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.keys.isEmpty());
    }
    // Grouping: cancelled while collecting its own index, and while grouping.
    for (int at : {1, 3}) {
        SCOPED_TRACE(at);
        // With two images the first question falls into collecting, and the third comes when both
        // are collected and grouping has begun.
        CancellingProgress progress(at);
        const FacesMatcher::GroupResult result = matcher.GroupImages(queries, &progress);
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.groups.isEmpty());
        EXPECT_TRUE(result.images.isEmpty());
        EXPECT_EQ(progress.depth, 0);
    }
    // Nothing to do counts as success, unlike a cancel, and a null progress is accepted.
    const FacesMatcher::RecognizeResult empty = matcher.Recognize({}, nullptr);
    EXPECT_TRUE(empty.ok);
}

// Groups hold places in the input list. An image without faces keeps its place but joins no group:
// in the second case A, C and D are 0, 2 and 3, and 1 is missing from {{0, 2}, {3}}.
TEST_F(FacesMatcherTest, GroupImagesClustersByPersonAndLeavesOutImagesWithoutFaces)
{
    // Shared by all the cases, so an entry left behind by one of them would be found by the
    // Identify at the end.
    FacesMatcher matcher(&faces);
    const struct {
        const char* name;
        ImagesWithFaces images;
        QList<QList<int>> groups;
    } cases[] = {
        {"A and C one person", {Held("A", {"ann"}), Held("B", {"bob"}), Held("C", {"ann"})}, {{0, 2}, {1}}},
        {"one without faces", {Held("A", {"ann"}), Held("none", {}), Held("C", {"ann"}), Held("D", {"dee"})}, {{0, 2}, {3}}},
        {"two faces each", {Held("A", {"ann", "bob"}), Held("B", {"bob", "ann"}), Held("C", {"cy"})}, {{0, 1}, {2}}},
        {"nobody twice", {Held("A", {"ann"}), Held("B", {"bob"})}, {{0}, {1}}},
        {"empty", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CancellingProgress progress(0);
        const FacesMatcher::GroupResult result = matcher.GroupImages(c.images, &progress);
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(result.groups, c.groups);
        // The images come back in full, the one without faces too: four images in the second case,
        // three of them in groups.
        EXPECT_EQ(result.images.size(), c.images.size());
    }
    // Grouping uses indexes of its own: the matcher's stay empty.
    EXPECT_TRUE(matcher.Identify(*Held("q", {"ann"}), 0).key.isNull());
}

QImage MatcherPhoto(const char* name)
{
    return QImage(testenv::DataPath(QStringLiteral("faces/") + QLatin1String(name)));
}

TEST(FacesMatcherOnOpenCV, GroupImagesOfRealPhotographs)
{
    // A plain TEST has no fixture to reset the options, so the defaults are set here.
    GetFaceCheckOptions() = FaceCheckOptions();
    const FacesPtr engine = FacesAccess::CreateFacesService();
    ASSERT_TRUE(engine);
    const QImage astronaut = MatcherPhoto("astronaut.jpg");
    // The frame is larger than the photograph by 60 and 40 pixels, so the picture reduced to 0.9
    // fits whole at (50, 30). Place and size of the face both change, and grouping has to rest on
    // likeness, not on equal pixels.
    QImage moved(astronaut.width() + 60, astronaut.height() + 40, QImage::Format_RGB32);
    moved.fill(Qt::darkGray);
    QPainter(&moved).drawImage(50, 30, astronaut.scaled(astronaut.size() * 0.9, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // The order fixes the numbers expected below: astronaut 0, basketball 1, moved astronaut 2,
    // coffee 3.
    const QImage pictures[] = {astronaut, MatcherPhoto("basketball1.jpg"), moved, MatcherPhoto("coffee.jpg")};
    ImagesWithFaces images;
    int n = 0;
    for (const QImage& picture : pictures)
        images << std::make_shared<HeldImageWithFaces>(QString::number(n++), engine->detectFaces(picture, FaceSizeLimit{0, 30}));
    // The matcher works on a raw pointer, so the engine must live longer. Being declared earlier,
    // it is destroyed later.
    FacesMatcher matcher(engine.data());
    const FacesMatcher::GroupResult result = matcher.GroupImages(images, nullptr);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.groups, (QList<QList<int>>{{0, 2}, {1}})) << "the coffee has no face and is in no group";
}

} // namespace
