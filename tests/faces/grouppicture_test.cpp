// A large group picture (tests/data/faces/group, written by group_picture from the labelled
// photographs: 30 faces of 60 to 250 pixels on 4,000 x 3,000, as a class photograph holds its pupils):
// the learnt detector sees a picture scaled to 512 x 512, where such faces come out at 8 to 32 pixels,
// so the capturer's small-face pass must find them, each at its place, at the documents' 50 pixels.
#include "faces/faceengine.h"
#include "tests/faces/grouppictures.h"
#include "tests/support/testenv.h"

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<GroupFace> ListedFaces()
{
    std::vector<GroupFace> faces;
    QFile file(testenv::DataPath(QStringLiteral("faces/group/faces.txt")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return faces;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList f = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (f.size() == 4)
            faces.push_back({f[0], QPointF(f[1].toDouble(), f[2].toDouble()), f[3].toDouble()});
    }
    return faces;
}

TEST(GroupPictureTest, FindsTheSmallFacesOfALargeClassPhotographAtTheirPlaces)
{
    const std::vector<GroupFace> faces = ListedFaces();
    ASSERT_EQ(faces.size(), 30u);
    const QImage picture(testenv::DataPath(QStringLiteral("faces/group/class.jpg")));
    ASSERT_EQ(picture.size(), QSize(4000, 3000));
    std::shared_ptr<FaceEngineCapturer> capturer;
    try {
        capturer = CreateCapturer();
    } catch (const std::exception& e) {
        FAIL() << "the engine's data files are installed: " << e.what();
    }
    ASSERT_TRUE(capturer);
    ASSERT_EQ(capturer->parameter("learnt_detector"), 1.0);
    capturer->setParameter("min_size", 50);
    const std::vector<FaceEngineSample> samples = CaptureFaces(*capturer, picture);
    for (const GroupFace& f : faces) {
        const bool found = std::any_of(samples.begin(), samples.end(), [&](const FaceEngineSample& s) { return FoundAt(s.rect, f); });
        EXPECT_TRUE(found) << f.name.toStdString() << " (" << f.side << " pixels) is not found at its place";
    }
    const GroupCount count = CountGroupFaces(samples, faces);
    EXPECT_EQ(count.found, 30);
    EXPECT_EQ(count.others, 0) << "no box elsewhere: the cut-outs hold no other face of 50 pixels";
}

} // namespace
