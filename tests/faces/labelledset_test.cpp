// The calibration of the OpenCV recogniser on the labelled calibration set
// (tests/data/faces/calibration: 28 photographs of 16 people, none of the test set's people or
// occasions): the distance FaceCalibration puts 0.9 at lies in that set's gap between same-person
// and different-person pairs, the 1 % point of different people is where faces/README.md says, and
// 0.1 falls at their median distance. The scale itself and the stored template. The figures are
// measured and held on the other set (labelledsetbothbackends_mysql_test).
#include "document/facesservice.h"
#include "faces/facecalibration.h"
#include "faces/facerecognizer.h"
#include "faces/facesaccess.h"
#include "faces/facesopencv.h"
#include "tests/faces/labelledfaces.h"
#include "tests/support/testenv.h"

#include <QPainter>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr double kThreshold = 0.9;

// The set described once for every test of the file: the distances of every pair of its faces.
class CalibrationSetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_faces = FacesAccess::CreateFacesService();
        if (!s_faces)
            return;
        QList<FaceRecognizer::Template> templates;
        for (const LabelledFace& face : LabelledSet(testenv::DataPath(QStringLiteral("faces/calibration")))) {
            const QList<ImageFace> faces = s_faces->detectFaces(WithMargin(face.picture), FaceSizeLimit{0, 30});
            const QByteArray found = LargestFaceTemplate(faces);
            if (found.isEmpty()) {
                s_faceless << face.name;
                continue;
            }
            s_images << ImageWithFacesPtr(new HeldImageWithFaces(face.name, {faces.first()}));
            s_names << face.name;
            s_persons << face.person;
            templates << FaceRecognizer::Load(found);
        }
        for (int a = 0; a < templates.size(); ++a)
            for (int b = a + 1; b < templates.size(); ++b) {
                const double d = FaceRecognizer::Distance(templates[a], templates[b]);
                if (s_persons[a] == s_persons[b]) {
                    s_same.push_back(d);
                    s_oneShot += s_persons[a] == QLatin1String("franck");
                } else {
                    s_other.push_back(d);
                }
            }
        std::sort(s_same.begin(), s_same.end());
        std::sort(s_other.begin(), s_other.end());
        if (std::getenv("ORVANTA_FACES_FIGURES") && !s_same.empty() && s_other.size() > 4)
            std::printf("calibration set: %d faces, farthest same %.3f, nearest different %.3f %.3f %.3f %.3f, median %.3f\n",
                        int(s_names.size()), s_same.back(), s_other[0], s_other[1], s_other[2], s_other[3], s_other[s_other.size() / 2]);
        if (std::getenv("ORVANTA_FACES_FIGURES"))
            for (const double at : {0.40, 0.44, 0.46, 0.6, 0.64, 0.66, 0.68, 0.70, 0.74, 0.80})
                std::printf("at or under %.2f: same %d of %d, different %d of %d\n", at,
                            int(std::upper_bound(s_same.begin(), s_same.end(), at) - s_same.begin()), int(s_same.size()),
                            int(std::upper_bound(s_other.begin(), s_other.end(), at) - s_other.begin()), int(s_other.size()));
    }
    static void TearDownTestSuite()
    {
        s_images.clear();
        s_faces.reset();
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_faces) << "the engine's data files (opencv-data, libdlib-data, the face descriptor network) are installed";
        GetFaceCheckOptions() = FaceCheckOptions();
        ASSERT_EQ(GetFaceCheckOptions().FaceTemplateSame, kThreshold);
    }

    static FacesPtr s_faces;
    static QStringList s_names, s_persons, s_faceless;
    // Each picture's largest face, for grouping.
    static ImagesWithFaces s_images;
    static std::vector<double> s_same, s_other;
    static int s_oneShot;
};

FacesPtr CalibrationSetTest::s_faces;
QStringList CalibrationSetTest::s_names, CalibrationSetTest::s_persons, CalibrationSetTest::s_faceless;
ImagesWithFaces CalibrationSetTest::s_images;
std::vector<double> CalibrationSetTest::s_same, CalibrationSetTest::s_other;
int CalibrationSetTest::s_oneShot = 0;

TEST_F(CalibrationSetTest, EveryPictureButTheFaceCutAtTheBrowsShowsItsFace)
{
    EXPECT_EQ(s_names.size() + s_faceless.size(), 28);
    // The learnt detector finds other-13 too, cut at the brows.
    EXPECT_EQ(s_faceless.join(QLatin1Char(' ')).toStdString(), "");
    ASSERT_EQ(s_same.size(), 57u);
    ASSERT_EQ(s_other.size(), 321u);
    EXPECT_EQ(s_oneShot, 55) << "the frames of one shot give most same-person pairs";
}

TEST_F(CalibrationSetTest, ThePointOfTheThresholdLiesInTheGapBetweenOnePersonAndTwo)
{
    ASSERT_FALSE(s_same.empty());
    ASSERT_FALSE(s_other.empty());
    // Measured: the farthest same-person pair 0.432, the nearest different-person pair 0.631.
    EXPECT_LT(s_same.back(), FaceCalibration::kSameDistance - 0.1);
    EXPECT_GT(s_other.front(), FaceCalibration::kSameDistance + 0.03);
    int verified = 0, accepted = 0;
    for (double d : s_same)
        verified += FaceCalibration::Similarity(d) >= kThreshold;
    for (double d : s_other)
        accepted += FaceCalibration::Similarity(d) >= kThreshold;
    EXPECT_EQ(verified, int(s_same.size()));
    EXPECT_EQ(accepted, 0);
    // The most that keeps different people at or under 1 % (3 of 321) is just under the fourth
    // nearest different-person pair, 0.649: three pairs decide it, too few to move the point there.
    const double onePercent = s_other[s_other.size() / 100];
    EXPECT_GT(onePercent, 0.63);
    EXPECT_LT(onePercent, 0.67);
}

TEST_F(CalibrationSetTest, TwoDifferentPeopleAtTheirMedianDistanceScoreOneTenth)
{
    ASSERT_FALSE(s_other.empty());
    const double median = s_other[s_other.size() / 2];
    EXPECT_NEAR(FaceCalibration::Similarity(median), 0.1, 0.01) << median;
    EXPECT_NEAR(FaceCalibration::Distance(0.1), 0.81, 1e-6) << "the scaling to 1 at distance 0 moves it by about 2e-8";
}

// GroupImages at the default threshold keeps each of the set's 16 people whole and apart (so would
// any join in its gap: faces/README.md gives the stricter joins measured on both sets).
TEST_F(CalibrationSetTest, GroupImagesKeepsEveryPersonWholeAndApart)
{
    ASSERT_EQ(s_images.size(), 28);
    const GroupFigures grouped = GroupedWithTheirPerson(*s_faces, s_persons, s_images);
    EXPECT_EQ(grouped.grouped.right, 28);
    EXPECT_EQ(grouped.mixedGroups, 0);
    EXPECT_EQ(QSet<QString>(s_persons.begin(), s_persons.end()).size(), 16);
    EXPECT_EQ(grouped.groups.size(), 16);
}

TEST(FaceCalibrationTest, TheScaleMeetsTheThresholdAtTheMeasuredDistance)
{
    using namespace FaceCalibration;
    ASSERT_LT(kSameDistance, kEvenDistance);
    const struct {
        double distance, similarity;
    } cases[] = {{kSameDistance, 0.9}, {kEvenDistance, 0.5}, {2 * kEvenDistance - kSameDistance, 0.1}};
    for (const auto& c : cases) {
        // The scaling to 1 at distance 0 moves the points by about 1e-6.
        EXPECT_NEAR(Similarity(c.distance), c.similarity, 2e-6) << c.distance;
        EXPECT_NEAR(Distance(Similarity(c.distance)), c.distance, 1e-9) << c.similarity;
    }
    EXPECT_EQ(Similarity(0.0), 1.0) << "equal templates";
    EXPECT_LT(Similarity(2.0), 0.001);
    for (double d = 0.0; d < 2.0; d += 0.01)
        EXPECT_GT(Similarity(d), Similarity(d + 0.01)) << d;
}

TEST(FaceRecognizerTest, TheStoredFormReadsBackAndRefusesTheEarlierVersionsAndDamage)
{
    FaceRecognizer::Template values(size_t(FaceRecognizer::kValues), 0.0f);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = float(i % 17) * 0.013f - 0.1f;
    const QByteArray bytes = FaceRecognizer::Save(values);
    EXPECT_EQ(bytes.size(), 8 + 128 * 4);
    EXPECT_EQ(FaceRecognizer::Load(bytes), values);
    EXPECT_DOUBLE_EQ(FaceRecognizer::Distance(values, values), 0.0);
    FaceRecognizer::Template moved = values;
    moved[3] += 0.3f;
    moved[90] -= 0.4f;
    EXPECT_NEAR(FaceRecognizer::Distance(values, moved), 0.5, 1e-6) << "Euclidean";
    QByteArray first = bytes, second = bytes;
    first[4] = 1;
    second[4] = 2;
    QByteArray damaged = bytes;
    damaged[100] = char(0xFF);
    damaged[101] = char(0xFF);
    damaged[102] = char(0xFF);
    damaged[103] = char(0x7F);
    QByteArray huge = bytes;
    huge[8 + 4 * 5 + 3] = char(0x47); // 3.2e4 or so
    for (const QByteArray& bad : {first, second, damaged, huge, bytes.left(bytes.size() - 1), QByteArray("OCVF")})
        EXPECT_THROW(FaceRecognizer::Load(bad), std::runtime_error) << bad.size();
    EXPECT_THROW(FaceRecognizer::Distance(values, FaceRecognizer::Template(59, 0.0f)), std::invalid_argument);
}

} // namespace
