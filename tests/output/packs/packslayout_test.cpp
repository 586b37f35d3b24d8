// Pack layout and plate compositions: holes bound to the shared holders by their fill tag, labeled
// images left alone, version fall-backs, sizes in inches and the default cut marks.
#include "output/packs/packslayout.h"

#include "core/myexception.h"
#include "design/designfile.h"
#include "design/designs.h"
#include "design/designsource.h"
#include "design/designtemplate.h"
#include "output/pages/engineops.h"
#include "platform/com/bstr.h"
#include "platform/com/variant.h"
#include "tests/output/packs/packtestdesigns.h"
#include "tests/support/testenv.h"
#include "tests/support/thrownhr.h"
#include "zorimage/engine.h"
#include "zorimage/holderimage.h"
#include "zorimage/labeledimage.h"

#include <gtest/gtest.h>

using namespace zorImage;
using namespace packtest;

namespace {

// Gives each test its own folder and design library, so designs filed under the same name in
// different tests do not meet.
class PacksLayout : public ::testing::Test {
protected:
    // The engine classes are registered once for the suite, before any test creates an image by
    // its class identifier.
    static void SetUpTestSuite() { ASSERT_EQ(RegisterEngineClasses(), S_OK); }
    void SetUp() override
    {
        m_folder = testenv::NewFolder(QStringLiteral("packslayout"));
        m_designs = CDesigns::Create();
        m_packs = CPacks(m_designs.get());
    }
    // A pack layout of the given holes (tags per hole; "labeled" makes a labeled image).
    void FileLayout(const QString& name, const std::vector<Hole>& holes, const DesignSize& size = DesignSize{Inches, 6, 4, 0},
                    std::initializer_list<int> versions = {})
    {
        const QString path = m_folder + QLatin1Char('/') + name + QStringLiteral(".plt");
        SaveDesign(0, path, holes, size, versions);
        FileDesign(m_designs->GetPackLayoutSet(), name, path);
    }
    // The counterpart for the plate set: always 2 by 3 inches and with the default version only.
    void FilePlate(const QString& name, const std::vector<Hole>& holes)
    {
        const QString path = m_folder + QLatin1Char('/') + name + QStringLiteral(".pit");
        SaveDesign(1, path, holes, DesignSize{Inches, 2, 3, 0}, {});
        FileDesign(m_designs->GetPlateSet(), name, path);
    }

    QString m_folder;
    // Owns the library whose bare pointer m_packs is given. Members are destroyed in reverse order
    // of declaration, so m_packs goes first and this order has to be kept.
    std::unique_ptr<CDesigns> m_designs;
    CPacks m_packs;
};

TEST_F(PacksLayout, HolesShowTheBitmapHolderForFillOneAndTheDefaultOtherwise)
{
    // The indices used below follow this list: 0 to 2 are plain holes, 3 is a labeled image and 4
    // is a composition with a hole inside it.
    FileLayout(QStringLiteral("Three"), {Hole{{{"fill", "1"}}}, Hole{{{"fill", "0"}}}, Hole{}, Hole{{}, true},
                                         Hole{{{"fill", "1"}}, false, true}});
    // Filed as "Three" and asked for as "three": the name is found whatever its case.
    ComPtr<IImage> bound = GetLayoutImage(m_packs, QStringLiteral("three"), false, true);
    ASSERT_TRUE(bound);
    ComPtr<IImage> fallback = Named(bound.Get(), "default");
    ComPtr<IImage> bitmap = Named(bound.Get(), "bitmap");
    ASSERT_TRUE(fallback);
    ASSERT_TRUE(bitmap);
    // With one holder for both, the table below could not tell the two bindings apart.
    EXPECT_NE(fallback.Get(), bitmap.Get());
    const struct {
        const char* name;
        LONG index;
        // Null stands for an element that holds no image.
        IImage* shows;
    } cases[] = {
        {"fill 1", 0, bitmap.Get()},
        {"fill 0", 1, fallback.Get()},
        {"no fill tag", 2, fallback.Get()},
        {"labeled image stays", 3, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Held(Child(bound.Get(), c.index).Get()).Get(), c.shows);
    }
    // A hole inside a nested composition is bound in its own parent.
    EXPECT_EQ(Held(Child(Child(bound.Get(), 4).Get(), 0).Get()).Get(), bitmap.Get());
    // The library's own composition keeps its holes empty.
    ComPtr<IImage> again = GetLayoutImage(m_packs, QStringLiteral("Three"), false, true);
    // Each call returns a composition with its own holders. The first one is still held here, so
    // the addresses can be compared.
    EXPECT_NE(Named(again.Get(), "default").Get(), fallback.Get());
}

TEST_F(PacksLayout, VersionsFallBackToCustomerThenDefault)
{
    FileLayout(QStringLiteral("V0"), {Hole{}});
    FileLayout(QStringLiteral("V02"), {Hole{}}, DesignSize{Inches, 6, 4, 0}, {2});
    FileLayout(QStringLiteral("V0123"), {Hole{}}, DesignSize{Inches, 6, 4, 0}, {1, 2, 3});
    using Get = ComPtr<IImage> (*)(const CPacks&, const QString&, bool, bool);
    // Customize looks for version 3, then 2, then 0, so V02 gives 2 and V0 gives 0. Preview looks
    // for version 1 and then 0; it does not take the 2 of V02.
    const struct {
        const char* name;
        const char* layout;
        Get get;
        const char* version;
    } cases[] = {
        {"customize of 0 and 2", "V02", &GetLayoutCustomizeImage, "2"},
        {"customize of 0 only", "V0", &GetLayoutCustomizeImage, "0"},
        {"customize of all", "V0123", &GetLayoutCustomizeImage, "3"},
        {"customer of 0 and 2", "V02", &GetLayoutCustomerImage, "2"},
        {"preview of 0 and 2", "V02", &GetLayoutPreviewImage, "0"},
        {"preview of all", "V0123", &GetLayoutPreviewImage, "1"},
        {"default of all", "V0123", &GetLayoutImage, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IImage> image = c.get(m_packs, QString::fromLatin1(c.layout), false, true);
        ASSERT_TRUE(image);
        // The tag identifies which stored version was returned.
        EXPECT_EQ(TagText(image.Get(), "version"), QString::fromLatin1(c.version));
        EXPECT_TRUE(Named(image.Get(), "default"));
    }
    EXPECT_TRUE(LayoutHasVersion(m_packs, QStringLiteral("V0"), 0));
    // Version 7 is answered with true although this layout has only the default version, whereas a
    // missing version 3 is answered with false.
    EXPECT_TRUE(LayoutHasVersion(m_packs, QStringLiteral("V0"), 7));
    EXPECT_FALSE(LayoutHasVersion(m_packs, QStringLiteral("V0"), 3));
    EXPECT_TRUE(LayoutHasVersion(m_packs, QStringLiteral("V02"), 2));
    EXPECT_FALSE(LayoutHasVersion(m_packs, QStringLiteral("V02"), 1));
    EXPECT_FALSE(HasLayoutOrientations(m_packs, QStringLiteral("V02"), 0));
    // Unknown names: null compositions; the queries raise the library's error.
    EXPECT_FALSE(GetLayoutCustomizeImage(m_packs, QStringLiteral("none"), false, true));
    EXPECT_EQ(ThrownHr([&] { LayoutHasVersion(m_packs, QStringLiteral("none"), 1); }), E_INVALIDARG);
    EXPECT_EQ(ThrownHr([&] { HasLayoutOrientations(m_packs, QStringLiteral("none"), 0); }), E_INVALIDARG);
}

TEST_F(PacksLayout, SizesAreInInchesWhateverTheUnitsAndUnknownNamesLeaveThemAlone)
{
    // At 25.4 millimetres to the inch, 254 by 127 becomes 10 by 5.
    FileLayout(QStringLiteral("Metric"), {Hole{}}, DesignSize{Millimetres, 254, 127, 0});
    FileLayout(QStringLiteral("Imperial"), {Hole{}}, DesignSize{Inches, 8, 10, 0}, {3});
    const struct {
        const char* name;
        const char* layout;
        int version;
        float width, height;
    } cases[] = {
        {"millimetres", "Metric", 0, 10, 5},
        {"millimetres customize falls back", "Metric", 3, 10, 5},
        {"inches", "Imperial", 0, 8, 10},
        {"inches customize", "Imperial", 3, 8, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled with values that differ from the expected ones, so a member left unwritten is
        // noticed.
        PackLayoutSize size{1, 2, 3, 4};
        GetLayoutVersionSize(m_packs, QString::fromLatin1(c.layout), c.version, false, size);
        EXPECT_EQ(size.x, 0);
        EXPECT_EQ(size.y, 0);
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
    }
    // An unknown name raises no error here. The caller's values stay as they were, so the caller
    // has to set them beforehand.
    PackLayoutSize untouched{1, 2, 3, 4};
    GetLayoutSize(m_packs, QStringLiteral("none"), true, untouched);
    GetLayoutCustomerSize(m_packs, QStringLiteral("none"), true, untouched);
    EXPECT_EQ(untouched.width, 3);
    EXPECT_EQ(untouched.x, 1);

    // Units other than inches and millimetres give 0 by 0.
    for (int units : {Raw0, Raw1, Parent, Twips}) {
        SCOPED_TRACE(units);
        ComPtr<IImage> composite = engine::Create<IImage>(CLSID_CompositeImage);
        // 1440 twips make one inch, so a conversion would give 1 by 0.5 in that case instead of 0
        // by 0.
        const TZorFrameSize frame{units, 1440, 720, 0};
        ASSERT_EQ(composite->put_Frame(&frame), S_OK);
        PackLayoutSize size{1, 2, 3, 4};
        GetImageSizeInches(composite.Get(), size);
        EXPECT_EQ(size.width, 0);
        EXPECT_EQ(size.height, 0);
        EXPECT_EQ(size.x, 0);
    }
    PackLayoutSize none;
    // A null image is an error, unlike an image in units that are not converted.
    EXPECT_THROW(GetImageSizeInches(nullptr, none), _com_error);
}

// A plate has a single holder, named "image", and the fill tag makes no difference: the hole with
// fill 1 and the one without a tag show the same object. The labeled image is left empty, as in a
// layout.
TEST_F(PacksLayout, PlatesBindEveryHoleToTheirImageHolder)
{
    FilePlate(QStringLiteral("Frame"), {Hole{{{"fill", "1"}}}, Hole{}, Hole{{}, true}});
    FileLayout(QStringLiteral("Layout"), {Hole{}});
    ComPtr<IImage> plate = GetPlateImage(m_packs, QStringLiteral("frame"), false, true);
    ASSERT_TRUE(plate);
    ComPtr<IImage> image = Named(plate.Get(), "image");
    ASSERT_TRUE(image);
    EXPECT_FALSE(Named(plate.Get(), "bitmap"));
    EXPECT_EQ(Held(Child(plate.Get(), 0).Get()).Get(), image.Get());
    EXPECT_EQ(Held(Child(plate.Get(), 1).Get()).Get(), image.Get());
    EXPECT_EQ(Held(Child(plate.Get(), 2).Get()).Get(), nullptr);
    EXPECT_FALSE(HasPlateOrientations(m_packs, QStringLiteral("Frame")));
    // A pack layout is no plate, and a plate no pack layout.
    EXPECT_FALSE(GetPlateImage(m_packs, QStringLiteral("Layout"), false, true));
    // Plates and pack layouts are looked up in separate sets, so the same name could be used in
    // both.
    EXPECT_FALSE(GetLayoutImage(m_packs, QStringLiteral("Frame"), false, true));
}

TEST_F(PacksLayout, CutMarksOfAnUnknownLayoutAreTheDefaults)
{
    FileLayout(QStringLiteral("Marked"), {Hole{}});
    // A reference into the library's own data: the mark added through it is seen by the query
    // below without any saving.
    CCutMarks& marks = m_designs->GetPackLayoutSet().GetCutMarks(QStringLiteral("Marked"));
    marks.marks.push_back(CutMark{1.5, true, false});
    EXPECT_EQ(GetLayoutCutMarks(m_packs, QStringLiteral("Marked")).marks.size(), 1u);
    EXPECT_TRUE(GetLayoutCutMarks(m_packs, QStringLiteral("none")) == CCutMarks());
    // A CPacks without a library gives the defaults too, even for a name that is filed in the
    // library of this test.
    EXPECT_TRUE(GetLayoutCutMarks(CPacks(), QStringLiteral("Marked")) == CCutMarks());
}

} // namespace
