// The OpenCV recogniser on the labelled set (tests/data/faces/set): the calibration's scale, the
// stored template, and, at the default threshold 0.9, verification of same-person and
// different-person pairs, search, identification from one reference picture per person and
// grouping, each held to the figures of faces/README.md. The descriptor network learnt on
// photographs of people: the set's different people are told apart on its photographs, not
// between the animated film's two characters (nor its painting), which the figures say apart.
#include "document/facesservice.h"
#include "faces/facecalibration.h"
#include "faces/facerecognizer.h"
#include "faces/facesaccess.h"
#include "faces/facesopencv.h"
#include "tests/faces/labelledfaces.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kThreshold = 0.9;

// The set detected once for every test of the file.
class LabelledSetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_faces = FacesAccess::CreateFacesService();
        if (!s_faces)
            return;
        for (const LabelledFace& face : LabelledSet(testenv::DataPath(QStringLiteral("faces/set")))) {
            const QList<ImageFace> detected = s_faces->detectFaces(face.picture, FaceSizeLimit{0, 30});
            s_names << face.name;
            s_persons << face.person;
            s_templates << LargestFaceTemplate(detected);
            s_images << std::make_shared<HeldImageWithFaces>(face.name, detected.mid(0, 1));
        }
    }
    static void TearDownTestSuite()
    {
        s_images.clear();
        s_faces.reset();
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_faces) << "the engine's data files (opencv-data, libdlib-data) are installed";
        GetFaceCheckOptions() = FaceCheckOptions();
        ASSERT_EQ(GetFaceCheckOptions().FaceTemplateSame, kThreshold);
    }

    static FacesPtr s_faces;
    static QStringList s_names, s_persons;
    static QList<QByteArray> s_templates;
    static ImagesWithFaces s_images;
};

FacesPtr LabelledSetTest::s_faces;
QStringList LabelledSetTest::s_names, LabelledSetTest::s_persons;
QList<QByteArray> LabelledSetTest::s_templates;
ImagesWithFaces LabelledSetTest::s_images;

TEST_F(LabelledSetTest, EveryPictureOfTheSetShowsItsFaceAndSeveralPeopleHaveSeveralPictures)
{
    ASSERT_EQ(s_names.size(), 30);
    for (int i = 0; i < s_names.size(); ++i)
        EXPECT_FALSE(s_templates[i].isEmpty()) << s_names[i].toStdString();
    for (const char* person : {"roxanne", "hal", "basketball"})
        EXPECT_GE(s_persons.count(QString::fromLatin1(person)), 2) << person;
}

TEST_F(LabelledSetTest, AtTheDefaultThresholdEverySamePersonPairVerifiesAndNoPairOfPhotographsOfTwoPeople)
{
    const VerificationFigures figures = Verification(*s_faces, s_persons, s_templates, kThreshold);
    ASSERT_EQ(figures.samePairs, 91);
    ASSERT_EQ(figures.otherPairs, 344);
    EXPECT_GE(figures.SameRate(), 0.95) << figures.sameVerified << " of " << figures.samePairs;
    QList<int> photographs;
    for (int i = 0; i < s_names.size(); ++i)
        if (IsPhotograph(s_names[i]))
            photographs << i;
    ASSERT_EQ(photographs.size(), 9);
    const VerificationFigures photographed =
        Verification(*s_faces, Taken(s_persons, photographs), Taken(s_templates, photographs), kThreshold);
    ASSERT_EQ(photographed.otherPairs, 35);
    EXPECT_EQ(photographed.otherAccepted, 0) << "of " << photographed.otherPairs;
    EXPECT_EQ(photographed.sameVerified, 1) << "the two frames of one man";
    // The nearest two photographs of different people still score well below the threshold.
    EXPECT_LT(*std::max_element(photographed.otherScores.begin(), photographed.otherScores.end()), 0.85);
}

TEST_F(LabelledSetTest, SearchFindsThePersonAmongAllTheOtherPictures)
{
    const RightOfAll figures = SearchAmongTheOthers(*s_faces, s_persons, s_templates, kThreshold);
    EXPECT_EQ(figures.all, 22);
    EXPECT_GE(figures.Rate(), 0.95) << figures.right << " of " << figures.all;
}

TEST_F(LabelledSetTest, OneReferencePicturePerPersonIdentifiesTheirOtherPicturesAndNobodyElse)
{
    const RightOfAll figures = IdentifyFromCollection(*s_faces, s_persons, s_images);
    EXPECT_EQ(figures.all, 27) << "three references, 19 more pictures of them and 8 people without one";
    EXPECT_GE(figures.Rate(), 0.95) << figures.right << " of " << figures.all;
}

TEST_F(LabelledSetTest, GroupImagesPutsThePhotographsWithTheirPersonAndNoTwoPeopleTogether)
{
    QList<QList<int>> groups;
    GroupedWithTheirPerson(*s_faces, s_persons, s_images, &groups);
    int grouped = 0;
    for (const QList<int>& group : groups)
        grouped += group.size();
    EXPECT_EQ(grouped, s_images.size()) << "every picture has a face and so a group";
    QList<int> photographs;
    for (int i = 0; i < s_names.size(); ++i)
        if (IsPhotograph(s_names[i]))
            photographs << i;
    QList<QList<int>> photographGroups;
    const RightOfAll figures =
        GroupedWithTheirPerson(*s_faces, Taken(s_persons, photographs), Taken(s_images, photographs), &photographGroups);
    EXPECT_EQ(figures.all, 9);
    EXPECT_EQ(figures.right, figures.all);
    EXPECT_EQ(photographGroups.size(), 8) << "eight people, the man's two frames together";
}

TEST(FaceCalibrationTest, TheScaleMeetsTheThresholdAtTheMeasuredDistance)
{
    using namespace FaceCalibration;
    ASSERT_LT(kSameDistance, kEvenDistance);
    const struct {
        double distance, similarity;
    } cases[] = {{kSameDistance, 0.9}, {kEvenDistance, 0.5}, {2 * kEvenDistance - kSameDistance, 0.1}};
    for (const auto& c : cases) {
        EXPECT_NEAR(Similarity(c.distance), c.similarity, 1e-6) << c.distance;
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
