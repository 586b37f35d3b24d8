// Whether a composite version's page design, filed in the job's design library, holds a main block
// or a holder among its own items.
#include "design/designfile.h"
#include "design/designs.h"
#include "design/designtemplate.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "imagelib/imagelibinterfaces.h"
#include "platform/com/activation.h"
#include "platform/com/variant.h"
#include "tests/support/compositionlibrarytest.h"
#include "tests/support/testenv.h"
#include "zorimage/engine.h"
#include "zorimage/holderimage.h"
#include "zorimage/labeledimage.h"
#include "zorimage/olerun.h"
#include "zorimage/records.h"
#include "tests/design/compositechildren.h"
#include "tests/support/regsvr.h"

#include <functional>
#include <gtest/gtest.h>

using namespace zorImage;
using namespace compositetest;

namespace {

// Gives each test its own job file with a design library, plus helpers to file designs and to add
// composites that use them. The flow is the same in the tests: file the designs, add a composite
// naming them, then ask the document about a version.
class CompositeMainBlock : public testenv::CompositionLibraryTest {
protected:
    void SetUp() override
    {
        InstallDesignLibrary();
        m_folder = testenv::NewFolder(QStringLiteral("CompositeMainBlock"));
        // The options must point to the new folder before NewDocument creates the job in it.
        GetJobFileOptions().FilesPath = m_folder + QLatin1Char('/');
        ASSERT_TRUE(m_doc.NewDocument(m_folder + QStringLiteral("/Class.qwf"), 0, JobAttributes(), false));
    }
    // Files a composite-page design of that name whose default image the function fills.
    void FileDesign(const QString& name, const std::function<void(IImage*)>& build)
    {
        std::shared_ptr<CDesignTemplate> t = NewTemplate(5, false);
        ComPtr<IImage> image = t->GetDefaultImage(false);
        ASSERT_TRUE(image);
        // The children go into the template's own image, so this has to come before the save that
        // writes the design file.
        build(image.Get());
        const QString path = m_folder + QLatin1Char('/') + name + QStringLiteral(".oht");
        // The library entry made next refers to this file by path, so the file is written first.
        ASSERT_TRUE(t->SaveAsSource(DesignSource::File(path)));
        m_doc.GetDesigns()->GetCompositePageSet().Insert(name, DesignSource::File(path), QString(), QString(), QString(), QString(),
                                                         QString(), QString(), QString(), 0);
    }
    // Header and items stay empty because the answer depends on the page design alone. A design
    // name is taken without a check, so a composite can refer to one that was never filed.
    CObjectID Composite(const QString& defaultDesign, const QString& keyedDesign = QString())
    {
        CCompositeVersions versions;
        versions.Default().Designs.PageLayout = CObjectID(defaultDesign);
        if (!keyedDesign.isEmpty()) {
            CCompositeVersion keyed;
            keyed.Designs.PageLayout = CObjectID(keyedDesign);
            versions.Set(QStringLiteral("K"), keyed);
        }
        return m_doc.AddComposite(CCompositeHeader(), CItemsSet(), versions);
    }

    QString m_folder;
    CTheDocument m_doc{2};
};

} // namespace

// A main block or a holder directly on the page makes the answer true. Block areas, unfeatured
// parts, labels and text do not.
TEST_F(CompositeMainBlock, TheDesignsOwnItemsDecide)
{
    struct Case {
        const char* name;
        // Adds the children to the page; it is run by FileDesign between creating the template and
        // saving it.
        std::function<void(IImage*)> build;
        bool expected;
    };
    const Case cases[] = {
        {"AreasUnfeaturedAndLabels",
         [](IImage* page) {
             AddChild(page, imagelib::CLSID_CompositeBlocksAreaImage);
             AddChild(page, imagelib::CLSID_CompositeUnfeaturedImage);
             AddChild(page, CLSID_LabeledImage);
         },
         false},
        {"MainBlock",
         [](IImage* page) {
             AddChild(page, imagelib::CLSID_CompositeBlocksAreaImage);
             AddChild(page, imagelib::CLSID_CompositeMainBlockImage);
         },
         true},
        {"Holder", [](IImage* page) { AddChild(page, CLSID_HolderImage); }, true},
        {"HolderInsideAnInnerComposite",
         [](IImage* page) {
             ComPtr<IImage> inner = AddChild(page, CLSID_CompositeImage);
             // The holder goes into the inner composite instead of the page. The expected answer
             // is false, so the search must not descend into children.
             AddChild(inner.Get(), CLSID_HolderImage);
         },
         false},
        {"NothingButText", [](IImage* page) { AddChild(page, CLSID_TextImage); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The row's name also serves as the library key and the file name, so names must differ
        // between rows and be valid in a path.
        const QString name = QString::fromLatin1(c.name);
        FileDesign(name, c.build);
        const CObjectID composite = Composite(name);
        EXPECT_EQ(c.expected, m_doc.CompositeVersionHasMainBlock(composite, QString()));
    }
}

// Follows the choice of design for a version: its own if the version exists, otherwise the
// default's. If that name leads to no filed design, the answer is false and not an error.
TEST_F(CompositeMainBlock, AVersionWithoutItsOwnTakesTheDefaultDesignAndAnUnfiledDesignHasNone)
{
    FileDesign(QStringLiteral("WithHolder"), [](IImage* page) { AddChild(page, CLSID_HolderImage); });
    FileDesign(QStringLiteral("Plain"), [](IImage* page) { AddChild(page, CLSID_LabeledImage); });
    // The default design has a holder and K's design has only a label, so a mix-up of the two
    // versions would turn an expected result around.
    const CObjectID composite = Composite(QStringLiteral("WithHolder"), QStringLiteral("Plain"));
    EXPECT_TRUE(m_doc.CompositeVersionHasMainBlock(composite, QStringLiteral("missing"))) << "the default version's design";
    EXPECT_FALSE(m_doc.CompositeVersionHasMainBlock(composite, QStringLiteral("K")));
    EXPECT_FALSE(m_doc.CompositeVersionHasMainBlock(Composite(QStringLiteral("NotFiled")), QString()));
    // An empty design name is treated like one that is not filed.
    EXPECT_FALSE(m_doc.CompositeVersionHasMainBlock(Composite(QString()), QString()));
}
