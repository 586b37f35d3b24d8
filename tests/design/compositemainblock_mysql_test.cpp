// Whether a composite version's page design holds a main block or a holder, asked of a job file
// and of a database job with the same designs filed in the job's library; and the composite images
// handed to the job, which neither back end keeps.
#include "tests/sql/mysqltestenv.h"
#include "tests/design/compositechildren.h"
#include "tests/support/testenv.h"

#include "design/designfile.h"
#include "design/designs.h"
#include "design/designtemplate.h"
#include "document/createdocument.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "imagelib/imagelibinterfaces.h"
#include "platform/com/activation.h"
#include "zorimage/engine.h"
#include "zorimage/holderimage.h"
#include "zorimage/labeledimage.h"
#include "zorimage/olerun.h"
#include "zorimage/records.h"
#include "tests/support/regsvr.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace zorImage;
using namespace compositetest;

namespace {

// Release returns the count left after it, so the pair changes nothing and yields the number of
// references held by others. The object must not be null.
ULONG References(IUnknown* object)
{
    object->AddRef();
    return object->Release();
}

// Runs each test once per back end. The schema test base applies to the job file runs as well, so
// when it skips, both variants are skipped.
class CompositeBothBackEnds : public sqltest::SchemaTest, public ::testing::WithParamInterface<BackEndType> {
protected:
    // Once for the whole suite and before any test, because the children and images are created
    // through the class factory by their class ids.
    static void SetUpTestSuite()
    {
        ASSERT_EQ(RegisterEngineClasses(), S_OK);
        ASSERT_TRUE(RegisterWithRegsvr(REGSVR_PATH, FOTRIX_PATH));
    }
    void SetUp() override
    {
        SchemaTest::SetUp();
        // A skip or fatal failure in the base class only leaves that function, so it has to be
        // checked here before the connection is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(ConnectShared());
        ASSERT_TRUE(m_dir.isValid());
        InstallDesignLibrary();
        // Set before the document is made, so that the job file options already point to the
        // temporary folder when the job is created.
        GetJobFileOptions().FilesPath = m_dir.path() + QLatin1Char('/');
        m_doc = MakeDocument(GetParam());
        ASSERT_TRUE(m_doc);
        // The parameter decides between a database name and a file path. The test bodies then use
        // the same calls for both.
        ASSERT_TRUE(m_doc->NewDocument(GetParam() == BackEndDatabase ? QStringLiteral("SQL:Class")
                                                                     : m_dir.filePath(QStringLiteral("Class.qwf")),
                                       0, JobAttributes(), false));
        ASSERT_NE(m_doc->GetDesigns(), nullptr);
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even when SetUp stopped early, so there may be no document. It
        // is closed and released before the base class takes down its own part.
        if (m_doc)
            m_doc->CloseDocument();
        m_doc = DocumentPtr();
        SchemaTest::TearDown();
    }
    // Files a composite-page design of that name whose default image the function fills.
    void FileDesign(const QString& name, const std::function<void(IImage*)>& build)
    {
        std::shared_ptr<CDesignTemplate> t = NewTemplate(5, false);
        ComPtr<IImage> image = t->GetDefaultImage(false);
        // A fatal assertion ends only this helper; the calling test goes on and fails later at its
        // own checks.
        ASSERT_TRUE(image);
        // The image belongs to the template's default, so it must be filled before the template is
        // saved, or the file would lack the children.
        build(image.Get());
        const QString path = m_dir.filePath(name + QStringLiteral(".oht"));
        ASSERT_TRUE(t->SaveAsSource(DesignSource::File(path)));
        m_doc->GetDesigns()->GetCompositePageSet().Insert(name, DesignSource::File(path), QString(), QString(), QString(),
                                                          QString(), QString(), QString(), QString(), 0);
    }
    // Adds a composite whose versions refer to their page designs by name. Nothing here checks
    // that the name is filed, which the NotFiled case relies on. The version K exists only when a
    // second design is given.
    CObjectID Composite(const QString& defaultDesign, const QString& keyedDesign = QString())
    {
        CCompositeVersions versions;
        versions.Default().Designs.PageLayout = CObjectID(defaultDesign);
        if (!keyedDesign.isEmpty()) {
            CCompositeVersion keyed;
            keyed.Designs.PageLayout = CObjectID(keyedDesign);
            versions.Set(QStringLiteral("K"), keyed);
        }
        return m_doc->AddComposite(CCompositeHeader(), CItemsSet(), versions);
    }

    QTemporaryDir m_dir;
    DocumentPtr m_doc;
};

// GoogleTest allows only letters, digits and underscores in these names, so the parameter is
// turned into a plain word.
std::string BackEndName(const ::testing::TestParamInfo<BackEndType>& info)
{
    return info.param == BackEndDatabase ? "Database" : "JobFile";
}

} // namespace

TEST_P(CompositeBothBackEnds, TheVersionsPageDesignDecidesWhetherItHasAMainBlock)
{
    if (IsSkipped())
        return;
    FileDesign(QStringLiteral("Areas"), [](IImage* page) {
        AddChild(page, imagelib::CLSID_CompositeBlocksAreaImage);
        AddChild(page, imagelib::CLSID_CompositeUnfeaturedImage);
        AddChild(page, CLSID_LabeledImage);
    });
    FileDesign(QStringLiteral("MainBlock"), [](IImage* page) {
        AddChild(page, imagelib::CLSID_CompositeBlocksAreaImage);
        AddChild(page, imagelib::CLSID_CompositeMainBlockImage);
    });
    FileDesign(QStringLiteral("Holder"), [](IImage* page) { AddChild(page, CLSID_HolderImage); });

    const CObjectID areas = Composite(QStringLiteral("Areas"));
    const CObjectID main = Composite(QStringLiteral("MainBlock"));
    // The default version has a holder and K has none, so the two give opposite answers and the
    // result shows which version's design was consulted.
    const CObjectID keyed = Composite(QStringLiteral("Holder"), QStringLiteral("Areas"));
    const CObjectID unfiled = Composite(QStringLiteral("NotFiled"));
    if (GetParam() == BackEndDatabase) {
        EXPECT_NE(m_doc->GetCompositeKey(main), main.Text()) << "a database keeps ids and keys apart";
    }
    // An empty version text asks for the default version. The row with the unknown version missing
    // must get the default's answer, true, while K must answer from its own design, false.
    const struct {
        const char* name;
        CObjectID composite;
        const char* version;
        bool expected;
    } cases[] = {
        {"areas, unfeatured and labels only", areas, "", false},
        {"a main block", main, "", true},
        {"a holder in the default version", keyed, "", true},
        {"a version without its own takes the default design", keyed, "missing", true},
        {"a keyed version's own design", keyed, "K", false},
        {"a design the library does not file", unfiled, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(m_doc->CompositeVersionHasMainBlock(c.composite, QString::fromLatin1(c.version)), c.expected);
    }
    // Read again from storage, the versions still name their designs.
    if (GetParam() == BackEndDatabase) {
        // A second document opened on the same path has to load the versions from the database, so
        // a design name held only in the first document's memory would not pass. The first one is
        // still open meanwhile.
        const DocumentPtr reader = MakeDocument(BackEndDatabase);
        ASSERT_TRUE(reader->OpenDocument(m_doc->GetPathName(), OpenToWork));
        ASSERT_NE(reader->GetDesigns(), nullptr);
        EXPECT_EQ(reader->GetComposite(keyed).Default().Designs.PageLayout, CObjectID(QStringLiteral("Holder")));
        reader->CloseDocument();
    }
}

TEST_P(CompositeBothBackEnds, CompositeImagesAreHeldForTheCallAndKeptByNeitherBackEnd)
{
    if (IsSkipped())
        return;
    const CObjectID composite = Composite(QStringLiteral("Any"));
    ComPtr<IImage> first = MakeRunning(CLSID_CompositeImage);
    ComPtr<IImage> second = MakeRunning(CLSID_CompositeImage);
    ASSERT_TRUE(first && second);
    // Only the difference counts, so the number is taken after the image has been created and is
    // not assumed to be 1.
    const ULONG before = References(first.Get());
    m_doc->SetCompositeImages(composite, first.Get(), second.Get());
    EXPECT_EQ(References(first.Get()), before) << "the reference taken for the call is given back";
    EXPECT_FALSE(m_doc->HasCompositeImages(composite));
    // Either image may be missing, and so may both. The calls must leave no images recorded for
    // the composite.
    m_doc->SetCompositeImages(composite, nullptr, second.Get());
    m_doc->SetCompositeImages(composite, nullptr, nullptr);
    EXPECT_FALSE(m_doc->HasCompositeImages(composite));
    // Handing over images must not disturb the versions stored with the composite.
    EXPECT_EQ(m_doc->GetComposite(composite).Default().Designs.PageLayout, CObjectID(QStringLiteral("Any")));
}

// Instantiates every test of the fixture for both back ends, with names that end in JobFile or
// Database.
INSTANTIATE_TEST_SUITE_P(JobFileAndDatabase, CompositeBothBackEnds, ::testing::Values(BackEndJobFile, BackEndDatabase),
                         BackEndName);
