// The labelled set (tests/data/faces/set) as the pictures of a job file and of a database job whose
// faces an earlier build stored (texture templates of types 1329813041 and 1329813042): the matcher
// has them detected again by the OpenCV engine, the job keeps the new faces, and identification from
// one reference picture per person and the grouping of the photographs reach the figures of
// faces/README.md at the default threshold.
#include "tests/document/jobfilesschematest.h"

#include "document/createdocument.h"
#include "document/documenttypes.h"
#include "document/facesservice.h"
#include "document/imagebitmaps.h"
#include "document/imagesource.h"
#include "document/thedocument.h"
#include "faces/facesaccess.h"
#include "faces/facesopencv.h"
#include "tests/faces/labelledfaces.h"
#include "tests/support/testenv.h"

#include <QStringList>

#include <ostream>

namespace {

enum class SetStore { JobFile, Database };

void PrintTo(SetStore store, std::ostream* os)
{
    *os << (store == SetStore::JobFile ? "job file" : "database");
}

std::string SetStoreName(const ::testing::TestParamInfo<SetStore>& info)
{
    return info.param == SetStore::JobFile ? "JobFile" : "Database";
}

// Texture histograms of earlier builds: not aligned, and aligned by the eyes.
constexpr int kEarlierTemplateTypes[2] = {1329813041, 1329813042};

class LabelledSetBothBackEnds : public JobFilesSchemaTest, public ::testing::WithParamInterface<SetStore> {
protected:
    void SetUp() override
    {
        JobFilesSchemaTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        GetFaceCheckOptions() = FaceCheckOptions();
        m_faces = FacesAccess::CreateFacesService();
        ASSERT_TRUE(m_faces) << "the engine's data files (opencv-data, libdlib-data) are installed";
    }
    void TearDown() override
    {
        if (m_job)
            m_job->CloseDocument();
        m_job = DocumentPtr();
        GetFaceCheckOptions() = FaceCheckOptions();
        JobFilesSchemaTest::TearDown();
    }

    DocumentPtr m_job;
    FacesPtr m_faces;
};

TEST_P(LabelledSetBothBackEnds, EarlierFacesAreDetectedAgainAndThePeopleFoundAcrossTheirPictures)
{
    if (IsSkipped())
        return;
    const bool jobFile = GetParam() == SetStore::JobFile;
    m_job = MakeDocument(jobFile ? BackEndJobFile : BackEndDatabase);
    ASSERT_TRUE(m_job->NewDocument(jobFile ? m_dir.filePath(QStringLiteral("Faces.qwf")) : QStringLiteral("SQL:Faces"), 0,
                                   JobAttributes(), false));
    const QList<LabelledFace> set = LabelledSet(testenv::DataPath(QStringLiteral("faces/set")));
    ASSERT_EQ(set.size(), 30);
    QStringList persons;
    for (const LabelledFace& face : set) {
        CImageSource data;
        data.bitmap = BitmapFromQImage(face.picture);
        m_job->InsertImage(ImageTypeIndividual, data, -1);
        persons << face.person;
    }
    const CObjectIDList images = m_job->GetImages(ImageTypeIndividual);
    ASSERT_EQ(images.size(), set.size());
    // What an earlier build stored: a face where the face is, with a template of its own type.
    for (int i = 0; i < images.size(); ++i) {
        const CObjectID& image = images[i];
        ImageFace earlier;
        earlier.captureX = earlier.captureY = 0.5;
        earlier.captureWidth = earlier.captureHeight = 0.3;
        earlier.templateType = kEarlierTemplateTypes[i % 2];
        earlier.templateValue = QByteArray("OCVF", 4) + QByteArray(1, char(1 + i % 2)) + QByteArray(1, '\0') + QByteArray(64, '\x01');
        m_job->SetImageFaces(image, {earlier});
    }

    const ImagesWithFaces identified = CreateJobImagesWithFaces(m_job, images);
    const RightOfAll identify = IdentifyFromCollection(*m_faces, persons, identified);
    EXPECT_EQ(identify.all, 27);
    // At the documents' 50 pixels basketball-2 has no face and so no person; the other miss is
    // the painting or the astronaut taken for the film's character (faces/README.md).
    EXPECT_GE(identify.right, 25) << identify.right << " of " << identify.all;

    // The job now holds the engine's own faces; a second reading finds them without detecting.
    QStringList faceless;
    for (int i = 0; i < images.size(); ++i) {
        const ImageFaces stored = m_job->GetImageFaces(images[i]);
        for (const ImageFace& face : stored)
            EXPECT_EQ(face.templateType, FacesOpenCV::kTemplateType);
        if (stored.empty())
            faceless << set[i].name;
    }
    EXPECT_EQ(faceless.join(QLatin1Char(' ')).toStdString(), "basketball-1 basketball-2 other-7")
        << "only the faces below the documents' 50 pixels are missing";

    // The photographs with a face at the documents' limit (the animated film's two characters are
    // one group to the network: faces/README.md).
    QList<int> photographs;
    for (int i = 0; i < set.size(); ++i)
        if (IsPhotograph(set[i].name) && !faceless.contains(set[i].name))
            photographs << i;
    ASSERT_EQ(photographs.size(), 6);
    const RightOfAll grouped =
        GroupedWithTheirPerson(*m_faces, Taken(persons, photographs), Taken(CreateJobImagesWithFaces(m_job, images), photographs));
    EXPECT_EQ(grouped.right, grouped.all) << grouped.right << " of " << grouped.all;
}

INSTANTIATE_TEST_SUITE_P(JobFileAndDatabase, LabelledSetBothBackEnds, ::testing::Values(SetStore::JobFile, SetStore::Database),
                         SetStoreName);

} // namespace
