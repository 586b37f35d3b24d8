// Final images of a job file: modes per match kind, the program-wide cache of 8, identity keys
// of image uses and the nesting of mode scopes.
#include "output/pages/finalimages.h"

#include "document/imageimport.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "output/pages/engineops.h"
#include "tests/support/testenv.h"
#include "zorimage/engine.h"

#include <QImage>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

using namespace zorImage;

class FinalImagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(RegisterEngineClasses(), S_OK);
        folder = testenv::NewFolder(QStringLiteral("FinalImages"));
        GetJobFileOptions().FilesPath = folder + QLatin1Char('/');
        doc = std::make_unique<CTheDocument>(2);
        ASSERT_TRUE(doc->NewDocument(folder + QStringLiteral("/Final.qwf"), 0, JobAttributes(), false));
        const CObjectID room = doc->CreateFolder(CObjectID(), QStringLiteral("Room 4"), CDetailsValues(), QString());
        const CObjectID ann = doc->CreateSubject(room, QString(), CDetailsValues(), QStringLiteral("SUBJ0001"));
        for (int n = 1; n <= 2; ++n) {
            QImage picture(20, 10, QImage::Format_RGB32);
            picture.fill(QColor(n * 60, 90, 30));
            const QString path = folder + QStringLiteral("/p%1.jpg").arg(n);
            ASSERT_TRUE(picture.save(path, "JPG"));
            keys << ImportImageFile(*doc, path, false, n).Text();
        }
        doc->MatchImageToSubject(1, ann); // the first image is a subject's, the second matched to nothing
        ASSERT_EQ(doc->GetImageMatchObject(CObjectID(keys[0])).type, OT_SUBJECT);
        document = DocumentPtr(doc.get());
    }

    static ComPtr<IImage> Element() { return engine::Create<IImage>(CLSID_CompositeImage); }

    QString folder;
    std::unique_ptr<CTheDocument> doc;
    DocumentPtr document;
    QStringList keys;
};

TEST_F(FinalImagesTest, ModesOfATableDecideWhatIsCached)
{
    struct Case {
        const char* name;
        QMap<int, int> modes;
        bool subjectCached, unmatchedCached;
    } cases[] = {
        {"no table", {}, false, false},
        {"{0:2} caches every kind", {{0, 2}}, true, true},
        {"{0:1} caches none", {{0, 1}}, false, false},
        {"a kind of its own over kind 0", {{0, 1}, {OT_SUBJECT, 2}}, true, false},
        {"neither the kind nor kind 0", {{OT_FOLDER, 2}}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FinalImageModeScope scope(document, c.modes);
        QSharedPointer<FinalImages> images = FinalImages::Get(document);
        for (int i = 0; i < 2; ++i) {
            const PageImageRef ref{keys[i], QString(), 0};
            ComPtr<IImage> element = Element();
            images->Store(ref, QString(), element.Get());
            ComPtr<IImage> found;
            const bool cached = images->Lookup(ref, QString(), found);
            EXPECT_EQ(cached, i == 0 ? c.subjectCached : c.unmatchedCached) << keys[i].toStdString();
            EXPECT_EQ(found.Get(), cached ? element.Get() : nullptr);
        }
    }
    EXPECT_TRUE(FinalImages::Get(document)->IsObjectMode(OT_SUBJECT) == false);
}

TEST_F(FinalImagesTest, TheCacheKeepsTheEightMostRecentlyUsed)
{
    FinalImageModeScope scope = FinalImageModeScope::Make(document, FinalImageRasterCached);
    QSharedPointer<FinalImages> images = FinalImages::Get(document);
    auto ref = [&](int n) { return PageImageRef{keys[0], QStringLiteral("view%1").arg(n), 0}; };
    std::vector<ComPtr<IImage>> elements;
    for (int n = 0; n < 8; ++n) {
        elements.push_back(Element());
        images->Store(ref(n), QString(), elements.back().Get());
    }
    ComPtr<IImage> found;
    ASSERT_TRUE(images->Lookup(ref(0), QString(), found)); // now the most recently used
    elements.push_back(Element());
    images->Store(ref(8), QString(), elements.back().Get()); // the ninth evicts view1
    EXPECT_TRUE(images->Lookup(ref(0), QString(), found));
    EXPECT_FALSE(images->Lookup(ref(1), QString(), found));
    EXPECT_FALSE(found);
    for (int n = 2; n <= 8; ++n)
        EXPECT_TRUE(images->Lookup(ref(n), QString(), found)) << n;

    // A missing source is cached as an empty entry.
    const PageImageRef missing{keys[1], QString(), 0};
    images->Store(missing, QStringLiteral("-"), nullptr);
    found = Element();
    EXPECT_TRUE(images->Lookup(missing, QStringLiteral("-"), found));
    EXPECT_FALSE(found);
    // Another background is another entry.
    EXPECT_FALSE(images->Lookup(missing, QString(), found));
}

TEST_F(FinalImagesTest, NestedScopesRestoreTheirTablesAndFlushOnce)
{
    QSharedPointer<FinalImages> images = FinalImages::Get(document);
    const PageImageRef ref{keys[0], QString(), 0};
    ComPtr<IImage> element = Element(), found;
    {
        FinalImageModeScope outer = FinalImageModeScope::Make(document, FinalImageRasterCached);
        images->Store(ref, QString(), element.Get());
        {
            FinalImageModeScope inner(document, {{0, FinalImageRasterCached}, {OT_FOLDER, FinalImageObject}});
            FinalImageModeScope copy = inner; // copies share the one scope
            EXPECT_EQ(images->ScopeCount(), 2);
            EXPECT_EQ(images->GetMode(OT_FOLDER), FinalImageObject);
        }
        EXPECT_EQ(images->ScopeCount(), 1);
        EXPECT_EQ(images->GetMode(OT_FOLDER), FinalImageRasterCached);
        EXPECT_TRUE(images->Lookup(ref, QString(), found)) << "the inner scope's end flushes nothing";
        EXPECT_TRUE(images->HasCachedEntries());
        {
            FinalImageModeScope zero = FinalImageModeScope::Make(document, FinalImageRaster);
            EXPECT_EQ(images->ScopeCount(), 1) << "a table of zeros is not active";
        }
        EXPECT_TRUE(images->Lookup(ref, QString(), found));
    }
    EXPECT_EQ(images->ScopeCount(), 0);
    EXPECT_TRUE(images->Modes().isEmpty());
    EXPECT_FALSE(images->HasCachedEntries());
    FinalImageModeScope again = FinalImageModeScope::Make(document, FinalImageRasterCached);
    EXPECT_FALSE(images->Lookup(ref, QString(), found)) << "the outer scope's end flushed the document";
}

TEST_F(FinalImagesTest, TheFirstIdentityKeyOfAnImageUseWins)
{
    QSharedPointer<FinalImages> images = FinalImages::Get(document);
    const PageImageRef ref{keys[0], QStringLiteral("crop"), 1};
    ComPtr<IImage> first = Element(), second = Element(), other = Element();
    GUID a{}, b{}, c{};
    a.Data1 = 1;
    b.Data1 = 2;
    c.Data1 = 3;
    ASSERT_TRUE(engine::PutId(first.Get(), a));
    ASSERT_TRUE(engine::PutId(second.Get(), b));
    ASSERT_TRUE(engine::PutId(other.Get(), c));
    images->UnifyKey(ref, first.Get());
    images->UnifyKey(ref, second.Get()); // the same use with another background, say
    images->UnifyKey(PageImageRef{keys[0], QStringLiteral("crop"), 2}, other.Get());
    EXPECT_EQ(engine::GetId(second.Get()), a);
    EXPECT_EQ(engine::GetId(other.Get()), c);
}

TEST_F(FinalImagesTest, OneObjectPerDocumentWhileItIsHeld)
{
    QSharedPointer<FinalImages> a = FinalImages::Get(document);
    EXPECT_EQ(FinalImages::Get(DocumentPtr(doc.get())), a);
    QPointer<FinalImages> watch(a.data());
    a.reset();
    EXPECT_TRUE(watch.isNull());
    EXPECT_FALSE(FinalImages::Get(document).isNull());
}

} // namespace
