// The legacy page creator on a job file: which layouts it accepts, objects without identity or
// picture, the legacy pack's own name and entries, and the item it settles.
#include "output/pages/legacypagecreator.h"

#include "design/designfile.h"
#include "design/designkinds.h"
#include "design/designlayoutfamilies.h"
#include "design/designs.h"
#include "design/designtemplate.h"
#include "document/imageimport.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "model/detailsfields.h"
#include "model/detailsvalues.h"
#include "platform/com/variant.h"
#include "tests/output/packs/packtestdesigns.h"
#include "tests/support/testenv.h"
#include "zorimage/engine.h"
#include "tests/support/layereddesignfamily.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <stdexcept>

namespace {

// Tests CLegacyPageCreator on a job file with four filed layouts and one plate named "Frame".
// Suite setup registers the engine classes and the design families once; SetUp then builds a new
// document, its identity field, a room folder and the layouts for each test. A test makes a
// subject with Subject, hands it to Creator with a layout and an optional item, and reads IsValid
// and GetResult. A layout that is not accepted shows as an exception from the constructor, while
// an unusable item or object shows as an invalid creator.
class LegacyPageCreator : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(zorImage::RegisterEngineClasses(), S_OK);
        InstallDesignLibrary();
        RegisterLayoutFamilies();
        testenv::RegisterLayeredPackFamily(QStringLiteral("layered test designs"));
    }
    // Takes back the family registered by name in SetUpTestSuite, so it does not stay registered
    // for suites that run later in the same process.
    static void TearDownTestSuite() { UnregisterDesignFamily(QStringLiteral("layered test designs")); }
    void SetUp() override
    {
        m_folder = testenv::NewFolder(QStringLiteral("legacy"));
        GetJobFileOptions().FilesPath = m_folder + QLatin1Char('/');
        ASSERT_TRUE(m_doc.NewDocument(m_folder + QStringLiteral("/Legacy.qwf"), 0, JobAttributes(), false));
        m_designs = m_doc.GetDesigns();
        ASSERT_TRUE(m_designs);
        // The subjects get their identity through this field: Subject writes its text to field
        // "I", which is marked DSR_UNIQUE here. A subject without that value is the nameless one
        // of the last test.
        CDetailsFields fields;
        CDetailsField id;
        id.id = CObjectID(QStringLiteral("I"));
        id.name = QStringLiteral("Student ID");
        id.type = DFT_TEXT;
        id.special = DSR_UNIQUE;
        fields.Add(id);
        m_doc.SetItemDetailFields(fields);
        m_room = m_doc.CreateFolder(CObjectID(), QStringLiteral("Room"), CDetailsValues(), QString());
        FileLayout(QStringLiteral("Legacy"), DesignKindPackLegacy, QString());
        FileLayout(QStringLiteral("Plain"), DesignKindPackLayout, QString());
        FileLayout(QStringLiteral("WithItem"), DesignKindPackLegacy, QStringLiteral("Frame"));
        // The item names a plate that is not filed, unlike "Frame", which is added just below.
        // This gives the case of a default item that cannot be found.
        FileLayout(QStringLiteral("BadItem"), DesignKindPackLegacy, QStringLiteral("NoSuchPlate"));
        m_designs->GetPacks().AddPlate(CPacks::Plate{QString(), QStringLiteral("Frame"), QString(), QString(), QString(), QString()});
    }
    // Saves a template of the given kind as a .plt file and files it twice: in the layout set
    // under its name, and in the pack definitions under its path. Both entries carry the same
    // default item. m_folder and m_designs must be set before. A failing ASSERT leaves only this
    // helper, so SetUp goes on, but the test is still marked as failed.
    void FileLayout(const QString& name, int kind, const QString& defaultItem)
    {
        const QString path = m_folder + QLatin1Char('/') + name + QStringLiteral(".plt");
        std::shared_ptr<CDesignTemplate> t = NewTemplate(kind, kind == DesignKindPackLegacy);
        ASSERT_TRUE(t);
        ASSERT_TRUE(t->SaveAsSource(DesignSource::File(path)));
        m_designs->GetPackLayoutSet().Insert(name, DesignSource::File(path), QString(), name, QString(), QString(), QString(),
                                             QString(), defaultItem, 0);
        m_designs->GetPacks().AddLayout(CPacks::Layout{path, name, name, QString(), QString(), QString(), defaultItem});
    }
    // A subject with the identity text (none when empty) and, when asked, a picture.
    CTypedObjectID Subject(const char* identity, bool withPicture)
    {
        CDetailsValues values;
        // For an empty identity no value is set at all, which is not the same as storing an empty
        // text.
        if (*identity)
            values.SetValue(CObjectID(QStringLiteral("I")), Variant(QString::fromLatin1(identity)));
        const CObjectID subject = m_doc.CreateSubject(m_room, QString(), values, QString::fromLatin1(identity) + QStringLiteral("-k"));
        if (withPicture) {
            QImage image(40, 60, QImage::Format_RGB32);
            image.fill(Qt::green);
            // The counter names the file and then picks the image to match, so the first picture
            // is 1.jpg and is matched as number 1. This holds only while each picture is imported
            // right after it is counted.
            const QString path = m_folder + QStringLiteral("/%1.jpg").arg(++m_pictures);
            // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
            // returns void.
            EXPECT_TRUE(image.save(path, "JPG"));
            EXPECT_FALSE(ImportImageFile(m_doc, path, true).IsEmpty());
            m_doc.MatchImageToSubject(m_pictures, subject);
        }
        return CTypedObjectID(OT_SUBJECT, subject);
    }
    // An empty item means that none is given, so the layout's default can apply. An exception from
    // the constructor passes through to the caller, which the first test relies on.
    CLegacyPageCreator Creator(const CTypedObjectID& object, const char* layout, const char* item = "")
    {
        return CLegacyPageCreator(DocumentPtr(&m_doc), object, CLegacyPageCreator::kDistance, m_designs,
                                  QString::fromLatin1(layout), QString::fromLatin1(item));
    }

    QString m_folder;
    CTheDocument m_doc{2};
    // Borrowed from m_doc in SetUp and not deleted here; it must not be used after the document is
    // gone.
    CDesigns* m_designs = nullptr;
    CObjectID m_room;
    int m_pictures = 0;
};

TEST_F(LegacyPageCreator, OnlyLegacyPacksAndMultiLayoutsOfThePackDefinitionsAreAccepted)
{
    const CTypedObjectID ann = Subject("A1", true);
    // "Plain" is filed like the legacy layouts and differs in its kind, "Missing" is not filed at
    // all, and the last name is empty. All three end in the same message.
    for (const char* layout : {"Plain", "Missing", ""}) {
        SCOPED_TRACE(layout);
        try {
            Creator(ann, layout);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Invalid legacy layout ID in CLegacyPageCreator()");
        }
    }
}

TEST_F(LegacyPageCreator, ALegacyPackKeepsItsNameAndTheEntriesAndSettlesTheItem)
{
    const CTypedObjectID ann = Subject("A1", true);
    // A given item wins over the layout's default, and the default is used when none is given. An
    // item that is no plate makes the creator invalid but still stands in the result, as "Nothing"
    // and "NoSuchPlate" show. No item at all is valid.
    const struct {
        const char* name;
        const char* layout;
        const char* item;
        bool valid;
        const char* settled;
    } cases[] = {
        {"no item at all", "Legacy", "", true, ""},
        {"the given plate", "Legacy", "Frame", true, "Frame"},
        {"a given item that is no plate", "Legacy", "Nothing", false, "Nothing"},
        {"the layout's default item", "WithItem", "", true, "Frame"},
        {"a default item that is no plate", "BadItem", "", false, "NoSuchPlate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CLegacyPageCreator creator = Creator(ann, c.layout, c.item);
        EXPECT_EQ(creator.IsValid(), c.valid);
        const LegacyPageSpec result = creator.GetResult();
        EXPECT_EQ(result.layout, QString::fromLatin1(c.layout));
        EXPECT_EQ(result.item, QString::fromLatin1(c.settled));
        // The object does not go into the result's own type and key, which stay 0 and empty; it is
        // named by the single job entry checked below.
        EXPECT_EQ(result.objectType, 0);
        EXPECT_TRUE(result.objectKey.isEmpty());
        ASSERT_EQ(result.jobs.size(), 1);
        EXPECT_EQ(result.jobs[0].jobId, m_doc.GetJobID());
        EXPECT_EQ(result.jobs[0].type, OT_SUBJECT);
        EXPECT_EQ(result.jobs[0].key, ann.key.Text());
    }
}

TEST_F(LegacyPageCreator, AMultiLayoutThatChoosesNothingMakesNoPage)
{
    const CTypedObjectID ann = Subject("A1", true);
    // A fatal failure inside the helper would only leave the helper; this wrapper ends the test
    // too, before it looks for a layout that was not filed.
    ASSERT_NO_FATAL_FAILURE(packtest::FileEmptyMultiLayout(*m_designs, m_folder));
    ASSERT_TRUE(m_designs->GetPackLayoutSet().IsMultiLayout(QStringLiteral("Multi")));
    const CLegacyPageCreator creator = Creator(ann, "Multi");
    // Unlike an unknown plate, which keeps its layout name and entry, a multi layout without a
    // choice leaves the result empty.
    EXPECT_FALSE(creator.IsValid());
    EXPECT_TRUE(creator.GetResult().layout.isEmpty());
    EXPECT_TRUE(creator.GetResult().jobs.isEmpty());
}

TEST_F(LegacyPageCreator, ObjectsWithoutIdentityAreInvalidAndWithoutPictureHaveNoEntry)
{
    // The subject has a picture, so the missing identity alone makes the creator invalid.
    const CLegacyPageCreator nameless = Creator(Subject("", true), "Legacy");
    EXPECT_FALSE(nameless.IsValid());
    EXPECT_TRUE(nameless.GetResult().layout.isEmpty());

    // A job file has no earlier jobs: a subject without a picture here has none at all.
    const CLegacyPageCreator unpictured = Creator(Subject("B2", false), "Legacy");
    EXPECT_TRUE(unpictured.IsValid());
    EXPECT_TRUE(unpictured.GetResult().jobs.isEmpty());
}

} // namespace
