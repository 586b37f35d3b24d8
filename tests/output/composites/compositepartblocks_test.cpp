// The final part of a composite page: block records with their requests, main blocks, boards,
// page bitmaps and the featured and unfeatured name lists, on a job file with stored designs.
#include "output/composites/compositepage.h"

#include "core/myexception.h"
#include "design/designfile.h"
#include "design/designs.h"
#include "design/designtemplate.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "imagelib/imagelibinterfaces.h"
#include "output/composites/compositeelementnames.h"
#include "output/pages/engineops.h"
#include "platform/com/bstr.h"
#include "platform/com/variant.h"
#include "tests/support/compositionlibrarytest.h"
#include "tests/support/testenv.h"
#include "zorimage/engine.h"
#include "zorimage/holderimage.h"
#include "tests/support/regsvr.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace zorImage;

namespace {

// Returns void because a fatal gtest assertion needs that. A failed put_Tag ends only this helper,
// so the calling test runs on with the tag unset and the failure recorded.
void TagCompositepartblocks(IImage* image, const char* name, const QString& text)
{
    BStr key(QString::fromLatin1(name));
    ASSERT_EQ(image->put_Tag(key.Get(), Variant(text)), S_OK);
}

// Creates an image of the given class and adds it to the parent, which must support
// ICompositeImage. It returns the child, so it can only use EXPECT checks; a failure here does not
// stop the caller.
ComPtr<IImage> AddChildCompositepartblocks(IImage* parent, REFCLSID clsid, const TZorFrame& frame, const QString& name = QString())
{
    ComPtr<IImage> child = engine::Create<IImage>(clsid);
    EXPECT_TRUE(child);
    // Stays VT_EMPTY after VariantInit and is passed when no name is given, so the child goes in
    // unnamed. The cast below gives both arms of the conditional the same type, VARIANT.
    VARIANT key;
    VariantInit(&key);
    Variant named(name);
    const TZorPlacement placement{};
    EXPECT_EQ(engine::Query<ICompositeImage>(ComPtr<IImage>(parent))
                  ->Add(name.isEmpty() ? key : static_cast<VARIANT>(named), 0, &frame, &placement, child.Get()),
              S_OK);
    return child;
}

// Gives each test a job file in a folder of its own, with two subjects and one stored block
// design. The tests mostly fill a part record by hand (composition, counts, placed blocks) and
// then run a single step of the page on it, so no page design is needed.
class CompositePartBlocks : public testenv::CompositionLibraryTest {
protected:
    void SetUp() override
    {
        InstallDesignLibrary();
        folder = testenv::NewFolder(QStringLiteral("CompositePartBlocks"));
        GetJobFileOptions().FilesPath = folder + QLatin1Char('/');
        doc = std::make_unique<CTheDocument>(2);
        // A fatal failure during SetUp makes gtest skip the test body, so the tests can use the
        // document and the design without checking them again.
        ASSERT_TRUE(doc->NewDocument(folder + QStringLiteral("/Class.qwf"), 0, JobAttributes(), false));
        CDetailsValues values;
        ann = doc->CreateSubject(CObjectID(), QStringLiteral("Ann"), values, QStringLiteral("K-ANN"));
        bob = doc->CreateSubject(CObjectID(), QStringLiteral("Bob"), values, QStringLiteral("K-BOB"));
        document = DocumentPtr(doc.get());
        // A block design with a plain holder and one asking for the "smile" pose.
        std::shared_ptr<CDesignTemplate> block = NewTemplate(6, false);
        ComPtr<IImage> image = block->GetDefaultImage(false);
        ASSERT_TRUE(image);
        // This holder carries no tag, so its request is the default-constructed image choice. With
        // the tagged holder below, the block yields two distinct requests, the count the first
        // test relies on.
        AddChildCompositepartblocks(image.Get(), CLSID_HolderImage, {Inches, 0.5, 0.5, 1, 1, 0});
        ComPtr<IImage> smile = AddChildCompositepartblocks(image.Get(), CLSID_HolderImage, {Inches, 0.5, 0.5, 0.5, 0.5, 0});
        TagCompositepartblocks(smile.Get(), "poses", QStringLiteral("smile"));
        path = folder + QStringLiteral("/block.oht");
        // The template object ends with SetUp. What remains is the file, registered below under
        // the key "Block"; the path is kept so that a test can register the same file under
        // another key.
        ASSERT_TRUE(block->SaveAsSource(DesignSource::File(path)));
        doc->GetDesigns()->GetSet(8).Insert(QStringLiteral("Block"), DesignSource::File(path), QString(), QString(), QString(),
                                             QString(), QString(), QString(), QString(), 0);
        // Holds the key in the design set, not the file path. Page() applies the version as it
        // stands, so a test that wants another block design has to change this first.
        version.Designs.BlockLayout = CObjectID(QStringLiteral("Block"));
    }
    // Applies the version's designs once, at creation. A design registered or changed later
    // reaches the page only after another ApplyVersionDesigns call.
    std::unique_ptr<CCompositePage> Page()
    {
        auto page = std::make_unique<CCompositePage>(document, CCompositePage::Keys(), QString(), 0);
        page->ApplyVersionDesigns(version);
        return page;
    }
    // An empty composition with a fixed size of 10 by 8 inches. A test puts it into the part
    // record before any placing or naming step, and it starts with no children, so child counts
    // can be compared exactly.
    static ComPtr<ICompositeImage> NewComposition()
    {
        ComPtr<IImage> image = engine::Create<IImage>(CLSID_CompositeImage);
        const TZorFrameSize size{Inches, 10, 8, 0};
        EXPECT_EQ(image->put_Frame(&size), S_OK);
        return engine::Query<ICompositeImage>(image);
    }

    QString folder;
    QString path;
    std::unique_ptr<CTheDocument> doc;
    // Declared after doc and so destroyed before it, while the document it was made from still
    // exists.
    DocumentPtr document;
    CObjectID ann, bob;
    CCompositeVersion version;
};

TEST_F(CompositePartBlocks, ABlockRecordKeepsItsRequestsAndIsBuiltOncePerSubject)
{
    auto page = Page();
    CCompositePage::PartRecord& part = page->GetPartRecord(0);
    // Held by reference, because the check further down compares addresses: a second request for
    // the same subject must return this very record, not an equal one.
    CCompositePage::BlockRecord& record = page->GetBlockRecord(part, ann);
    ASSERT_TRUE(record.block);
    // Both holders ask for a page bitmap: the plain one with the empty choice.
    ASSERT_EQ(record.pageBitmaps.size(), 2u);
    EXPECT_EQ(record.pageBitmaps.count(CCompositeImageChoice()), 1u);
    CCompositeImageChoice smile;
    smile.Pose = QStringLiteral("smile");
    EXPECT_EQ(record.pageBitmaps.count(smile), 1u);
    EXPECT_TRUE(record.bitmapAreas.empty());
    // Without a main block no main block image is made.
    EXPECT_FALSE(record.mainBlock);
    EXPECT_TRUE(record.mainBitmaps.empty());
    // The part collects the requests as well, next to the copy in the subject's record. Building
    // the block for one subject is enough to fill both.
    EXPECT_EQ(part.pageBitmapRequests.size(), 2u);
    // Served from the part's cache; another subject gets a block of its own.
    EXPECT_EQ(&page->GetBlockRecord(part, ann), &record);
    // The first record is still read after one for the other subject has been created, so adding a
    // record must leave references to existing ones valid.
    EXPECT_NE(page->GetBlockRecord(part, bob).block.Get(), record.block.Get());
}

TEST_F(CompositePartBlocks, BlocksAreNamedByGroupAndRunningIndexAndOnlyMainBlockSubjectsGetTheDefaultFrame)
{
    auto page = Page();
    CCompositePage::PartRecord& part = page->GetPartRecord(0);
    part.composition = NewComposition();
    const CObjectID cid = doc->CreateSubject(CObjectID(), QStringLiteral("Cid"), CDetailsValues(), QStringLiteral("K-CID"));
    // Two areas of group 3 continue one numbering; a subject of no group in no area.
    page->PlaceBlock(part, ann, 0, 3, 0, {Inches, 2, 2, 1, 1, 0});
    // The last number before the frame is the running index. It goes on from 0 to 1 although the
    // area changes from 0 to 1, which gives "block3/1" rather than a second "block3/0".
    page->PlaceBlock(part, bob, 1, 3, 1, {Inches, 3, 2, 1, 1, 0});
    // A group of -1 leaves the number out of the name, so index 0 becomes "block/0" and cannot
    // collide with "block3/0".
    page->PlaceBlock(part, cid, -1, -1, 0, {Inches, 0, 0, 1, 1, 0});
    for (const char* name : {"block3/0", "block3/1", "block/0"}) {
        SCOPED_TRACE(name);
        ComPtr<IImage> found;
        EXPECT_EQ(part.composition->get_Item(Variant(QString::fromLatin1(name)), found.ReleaseAndGetAddressOf()), S_OK);
        EXPECT_TRUE(found);
    }
    EXPECT_EQ(part.placement[cid], std::make_pair(0, -1));
    // Placed for the main block only.
    page->PlaceMainBlocks(part, bob);
    // This subject was placed above with index 1 in area 1. Placing him for the main block
    // replaces that entry with -1 for both values.
    EXPECT_EQ(part.placement[bob], std::make_pair(-1, -1));
    const TZorFrame frame = page->GetBlockFrame(bob);
    // The width is 1 in the earlier inch frame too, so it proves little alone. The centre at 0
    // instead of 3 and the Parent units show that the default frame is returned.
    EXPECT_EQ(frame.width, 1);
    EXPECT_EQ(frame.cx, 0);
    EXPECT_EQ(frame.units, Parent);
}

TEST_F(CompositePartBlocks, APageBitmapShowsWhatTheBlocksHolderShows)
{
    auto page = Page();
    CCompositePage::PartRecord& part = page->GetPartRecord(1);
    part.composition = NewComposition();
    // The holder's name comes from the same kind of choice as the block's request: pose "smile",
    // an empty second part and index 0. FillPageBitmaps can match the two only if the name is
    // formatted this way.
    ComPtr<IImage> pageBitmap = AddChildCompositepartblocks(engine::Query<IImage>(part.composition).Get(), CLSID_HolderImage,
                                         {Inches, 5, 4, 2, 2, 0}, FormatBitmapElementName(QStringLiteral("smile"), QString(), 0));
    page->FillPageBitmaps(part, ann);
    CCompositeImageChoice smile;
    smile.Pose = QStringLiteral("smile");
    ComPtr<IImage> shown;
    ASSERT_EQ(engine::Query<IHolderImage>(pageBitmap)->get_Image(shown.ReleaseAndGetAddressOf()), S_OK);
    // Compares the image object itself, so a copy with the same look would fail. The map's at()
    // throws if the block has no "smile" request, which also fails the test.
    EXPECT_EQ(shown.Get(), engine::Query<IImage>(page->GetBlockRecord(part, ann).pageBitmaps.at(smile)).Get());
}

TEST_F(CompositePartBlocks, MarkersTakeTheirElementNamesAndTheFeaturedListHoldsTheRows)
{
    auto page = Page();
    CCompositePage::PartRecord& part = page->GetPartRecord(0);
    part.composition = NewComposition();
    IImage* root = engine::Query<IImage>(part.composition).Get();
    AddChildCompositepartblocks(root, imagelib::CLSID_CompositeFeaturedImage, {Inches, 5, 7, 8, 1, 0});
    AddChildCompositepartblocks(root, imagelib::CLSID_CompositeUnfeaturedImage, {Inches, 5, 7.5, 8, 0.5, 0});
    AddChildCompositepartblocks(root, imagelib::CLSID_CompositeMainBlockImage, {Inches, 1, 1, 1, 1, 0});
    // The markers were added without names. This step counts them by class and names them, and it
    // has to run before PlaceFeaturedNames, whose result is looked up by element name.
    page->NameMarkerElements(part);
    EXPECT_EQ(part.featuredCount, 1);
    EXPECT_EQ(part.unfeaturedCount, 1);
    EXPECT_EQ(part.mainBlockCount, 1);
    const CObjectID cid = doc->CreateSubject(CObjectID(), QStringLiteral("Cid"), CDetailsValues(), QStringLiteral("K-CID"));
    page->PlaceBlock(part, ann, 0, -1, 0, {Inches, 2, 2, 1, 1, 0});
    page->PlaceBlock(part, bob, 0, -1, 1, {Inches, 3, 2, 1, 1, 0});
    // Rows follow the vertical centre: the first two blocks lie at 2 inches and this one at 3.
    // That makes two rows, and the list separates them with a null id: ann, bob, null, cid.
    page->PlaceBlock(part, cid, 0, -1, 2, {Inches, 2, 3, 1, 1, 0});
    int rows = 0;
    const CObjectIDList lines = page->FeaturedNameLines(part, &rows);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(lines, (CObjectIDList{ann, bob, CObjectID(), cid}));

    CCompositePage::ARRANGEMENT pass;
    CCompositePage::ARRANGEMENT::INPUT input;
    CCompositePage::ARRANGEMENT::PART_SPEC area;
    area.frame = {Inches, 2, 2, 1, 1, 0};
    // One area is enough for a pass with parts, in contrast to the default-constructed pass at the
    // end of this test.
    input.parts.push_back(area);
    pass.Start(input, {Inches, 1, 1, 0}, 1, 0, 0, 0, {Inches, 1, 1, 0});
    // The outcome may be read only after Wait returns; Succeeded is asserted before the pass is
    // handed on.
    pass.Wait();
    ASSERT_TRUE(pass.Succeeded());
    page->PlaceFeaturedNames(pass, part);
    ComPtr<IImage> featured;
    ASSERT_EQ(part.composition->get_Item(Variant(FormatFeaturedElementName(0)), featured.ReleaseAndGetAddressOf()), S_OK);
    ComPtr<ITextImage3> text = engine::Query<ITextImage3>(featured);
    ASSERT_TRUE(text);
    // Starts with the opposite of the expected value, so a getter that returns S_OK without
    // writing would be noticed. The scale of 0 and the count of -1 below serve the same end.
    VARIANT_BOOL fits = VARIANT_TRUE;
    ASSERT_EQ(text->get_FitToFrame(&fits), S_OK);
    EXPECT_EQ(fits, VARIANT_FALSE);
    double scale = 0;
    ASSERT_EQ(text->GetScale(&scale), S_OK);
    EXPECT_DOUBLE_EQ(scale, 0.85);
    // The pass without parts places nothing.
    CCompositePage::PartRecord& other = page->GetPartRecord(1);
    other.composition = NewComposition();
    other.featuredCount = 1;
    // The count claims one featured element, but the composition holds none. A pass that was never
    // started must return before any lookup by name and add nothing.
    page->PlaceFeaturedNames(CCompositePage::ARRANGEMENT(), other);
    LONG count = -1;
    ASSERT_EQ(other.composition->get_Count(&count), S_OK);
    EXPECT_EQ(count, 0);
}

TEST_F(CompositePartBlocks, BoardsWithoutTheirDesignFail)
{
    auto page = Page();
    CCompositePage::PartRecord& part = page->GetPartRecord(0);
    part.composition = NewComposition();
    // Set by hand to make the page want a board although the version names no board design. With a
    // count of 0 there would be nothing to place.
    part.boardCount = 1;
    try {
        page->PlaceBoards(part, page.get());
        FAIL() << "no failure";
    } catch (const CMyException& e) {
        // Checks only the number within the message, so the wording around it can change without
        // breaking the test.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("2790"))) << e.Message().toStdString();
    }
}

TEST_F(CompositePartBlocks, AFailedPreparationIsKeptUntilTheDesignsChangeAndPreparingDiscardsTheParts)
{
    // Nothing is registered under this key yet, so the page created next fails when it prepares.
    version.Designs.BlockLayout = CObjectID(QStringLiteral("Late"));
    auto page = Page();
    EXPECT_FALSE(page->IsValid());
    const QString failure = page->GetErrorText();
    EXPECT_FALSE(failure.isEmpty());
    // The design arrives: the kept failure still answers until the version is applied again.
    doc->GetDesigns()->GetSet(8).Insert(QStringLiteral("Late"), DesignSource::File(path), QString(), QString(), QString(),
                                         QString(), QString(), QString(), QString(), 0);
    EXPECT_FALSE(page->IsValid());
    // Asking a failed page for an image gives null and does not replace the stored error text, as
    // the next check shows.
    EXPECT_FALSE(page->GetImage(0));
    EXPECT_EQ(page->GetErrorText(), failure);
    // Applied again, the page prepares anew and meets its next want: the page design.
    page->ApplyVersionDesigns(version);
    EXPECT_FALSE(page->IsValid());
    EXPECT_NE(page->GetErrorText(), failure);
    EXPECT_TRUE(page->GetErrorText().contains(QStringLiteral("1220"))) << page->GetErrorText().toStdString();
    // Any preparation forgets the part records, a failed part among them.
    page->GetPartRecord(0).state = -1;
    EXPECT_EQ(page->GetPartState(0), -1);
    // The page design is still absent, so this preparation cannot succeed either. The state set by
    // hand goes back to 0 all the same: the parts are dropped whatever the outcome.
    page->Prepare();
    EXPECT_EQ(page->GetPartState(0), 0);
}

} // namespace

TEST_F(CompositePartBlocks, TheUsageTagKeepsAnElementForThePartKindsThatShowIt)
{
    // The page has no members, so none is listed by name only.
    auto page = Page();
    // Each row gives a usage tag and whether part kinds 0, 1 and 2 keep the element. After a
    // leading 0, kind 0 keeps it and the second number decides the rest: "0/1" drops it for kind
    // 1, "0/0" for kind 2, "0/7" for neither. "1/0" drops it everywhere, while leading values such
    // as 2 or x keep it everywhere.
    const struct Case {
        const char* usage;
        bool whole, member, group;
    } cases[] = {
        {"0/0", true, true, false}, {"0/1", true, false, true}, {"0/7", true, true, true}, {"1/0", false, false, false},
        {"1/1", true, true, true},  {"2/0", true, true, true},  {"x/1", true, true, true}, {"", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.usage);
        ComPtr<IImage> element = engine::Create<IImage>(CLSID_HolderImage);
        // The empty row leaves the tag unset, so it tests an element without any usage tag rather
        // than one with an empty tag.
        if (*c.usage)
            TagCompositepartblocks(element.Get(), "usage", QString::fromLatin1(c.usage));
        EXPECT_EQ(page->IsElementUsed(element.Get(), 0), c.whole);
        EXPECT_EQ(page->IsElementUsed(element.Get(), 1), c.member);
        EXPECT_EQ(page->IsElementUsed(element.Get(), 2), c.group);
    }
}

TEST_F(CompositePartBlocks, APartDropsWhatItsKindDoesNotUseAndNamesTheRest)
{
    auto page = Page();
    CCompositePage::PartRecord& part = page->GetPartRecord(0);
    part.composition = NewComposition();
    IImage* root = engine::Query<IImage>(part.composition).Get();
    // Without members neither name list stays, whatever its usage.
    ComPtr<IImage> featured = AddChildCompositepartblocks(root, imagelib::CLSID_CompositeFeaturedImage, {Inches, 5, 7, 8, 1, 0});
    TagCompositepartblocks(featured.Get(), "usage", QStringLiteral("0/1"));
    AddChildCompositepartblocks(root, imagelib::CLSID_CompositeUnfeaturedImage, {Inches, 5, 7.5, 8, 0.5, 0});
    ComPtr<IImage> groupOnly = AddChildCompositepartblocks(root, CLSID_HolderImage, {Inches, 1, 1, 1, 1, 0});
    TagCompositepartblocks(groupOnly.Get(), "usage", QStringLiteral("0/1"));
    ComPtr<IImage> nested = AddChildCompositepartblocks(root, CLSID_CompositeImage, {Inches, 8, 1, 2, 2, 0});
    ComPtr<IImage> inner = AddChildCompositepartblocks(nested.Get(), CLSID_HolderImage, {Inches, 1, 1, 1, 1, 0});
    TagCompositepartblocks(inner.Get(), "usage", QStringLiteral("0/1"));
    AddChildCompositepartblocks(nested.Get(), CLSID_HolderImage, {Inches, 1, 1, 1, 1, 0});
    AddChildCompositepartblocks(root, imagelib::CLSID_SpacerImage, {Inches, 2, 2, 1, 1, 0});
    AddChildCompositepartblocks(root, CLSID_HolderImage, {Inches, 3, 3, 1, 1, 0});
    AddChildCompositepartblocks(root, CLSID_TextImage, {Inches, 4, 4, 1, 1, 0});
    AddChildCompositepartblocks(root, CLSID_HolderImage, {Inches, 5, 5, 1, 1, 0}, QStringLiteral("kept"));
    // Runs for kind 1, which "0/1" excludes. Of eight children, both name lists and the tagged
    // holder go, leaving the nested composite, spacer, holder, text and the named holder: five.
    page->RemoveUnusedElements(part, 1);
    LONG count = 0;
    ASSERT_EQ(part.composition->get_Count(&count), S_OK);
    EXPECT_EQ(count, 5);
    LONG innerCount = 0;
    ASSERT_EQ(engine::Query<ICompositeImage>(nested)->get_Count(&innerCount), S_OK);
    // The removal descends into nested composites: the tagged inner holder is gone and its
    // untagged neighbour stays.
    EXPECT_EQ(innerCount, 1);

    page->NameElements(part);
    ASSERT_EQ(part.composition->get_Count(&count), S_OK);
    ASSERT_EQ(count, 4); // the spacer is gone
    ComPtr<ICompositeImage2> named = engine::Query<ICompositeImage2>(part.composition);
    QStringList names;
    for (LONG i = 0; i < count; ++i) {
        Variant value;
        ASSERT_EQ(named->get_Value(Variant(i), &value), S_OK);
        // A value that is not a string is recorded as an empty name, so positions in the list
        // still match the child positions: composite, holder, text, named holder.
        names << (value.vt == VT_BSTR ? BstrToQString(value.bstrVal) : QString());
    }
    // Generated names have 32 upper-case hex digits, a slash and a number. The checks below show
    // that the first part differs between classes.
    const QRegularExpression byClass(QStringLiteral("^([0-9A-F]{32})/(\\d+)$"));
    const QRegularExpressionMatch composite = byClass.match(names[0]);
    const QRegularExpressionMatch holder = byClass.match(names[1]);
    const QRegularExpressionMatch text = byClass.match(names[2]);
    ASSERT_TRUE(composite.hasMatch() && holder.hasMatch() && text.hasMatch()) << names.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(holder.captured(2), QStringLiteral("0"));
    // Numbering starts again for each class: the text is number 0 although a holder with number 0
    // precedes it. The holder is also 0 although the composite before it still contains one.
    EXPECT_EQ(text.captured(2), QStringLiteral("0"));
    EXPECT_NE(holder.captured(1), text.captured(1));
    EXPECT_NE(holder.captured(1), composite.captured(1));
    // A child put in under a name is found by it already.
    EXPECT_TRUE(names[3].isEmpty());
    ComPtr<IImage> kept;
    EXPECT_EQ(part.composition->get_Item(Variant(QStringLiteral("kept")), kept.ReleaseAndGetAddressOf()), S_OK);
}
