// A class composite of a job file rendered whole: thirty subjects, each with a picture, in the
// blocks area of the page design with the featured name list under them.
#include "output/composites/compositepage.h"

#include "core/myexception.h"
#include "design/designfile.h"
#include "design/designs.h"
#include "design/designtemplate.h"
#include "document/fieldtexts.h"
#include "document/imagebitmaps.h"
#include "document/imageimport.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "imagelib/imagelibinterfaces.h"
#include "output/composites/compositeelementnames.h"
#include "output/pages/bitmaprendering.h"
#include "output/pages/engineops.h"
#include "platform/com/bstr.h"
#include "platform/com/variant.h"
#include "tests/support/compositionlibrarytest.h"
#include "tests/support/testenv.h"
#include "zorimage/barcodeimage.h"
#include "zorimage/engine.h"
#include "zorimage/holderimage.h"
#include "tests/support/regsvr.h"
#include "tests/output/compositionchild.h"

#include <QImage>
#include <cmath>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace zorImage;

namespace {

using outputtest::AddChild;

// The page has no step left to take: the next asks nothing and says no progress.
void ExpectNoStepLeft(CCompositePage& page)
{
    // Starts at -1, so the check holds if the call leaves the number alone or writes -1, and fails
    // if it reports a member's index.
    int progress = -1;
    EXPECT_FALSE(page.ProcessNextItem(&progress));
    EXPECT_EQ(progress, -1);
    EXPECT_FALSE(page.HasPendingItems());
}

// Makes a design as a library would hold it: a new template whose default image is built up by the
// callback, saved to a file and entered in a design set under its name. Pages use kind 5 and set
// 7, blocks kind 6 and set 8. The returned name serves as the design's id in a composite.
QString StoreDesign(CTheDocument& doc, int kind, int set, const QString& name, const QString& folder,
                    const std::function<void(IImage*)>& build)
{
    std::shared_ptr<CDesignTemplate> t = NewTemplate(kind, false);
    ComPtr<IImage> image = t->GetDefaultImage(false);
    EXPECT_TRUE(image);
    // The callback changes the image that the template itself holds, so it has to run before the
    // save; what it adds later would not reach the file.
    build(image.Get());
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".oht");
    EXPECT_TRUE(t->SaveAsSource(DesignSource::File(path)));
    // The library is given the file, not the template, so the page gets the design as read back
    // from what was saved.
    doc.GetDesigns()->GetSet(set).Insert(name, DesignSource::File(path), QString(), QString(), QString(), QString(), QString(),
                                         QString(), QString(), 0);
    return name;
}

class CompositePageRender : public testenv::CompositionLibraryTest {};

// The whole way from imported pictures to pixels. It checks the name lists first, then the
// stepwise loading of the photos, and last the rendered bitmap.
TEST_F(CompositePageRender, ThirtySubjectsOfAJobFileFillTheirBlocksAndTheNameList)
{
    InstallDesignLibrary();
    const QString folder = testenv::NewFolder(QStringLiteral("CompositePageRender"));
    GetJobFileOptions().FilesPath = folder + QLatin1Char('/');
    CTheDocument doc(2);
    ASSERT_TRUE(doc.NewDocument(folder + QStringLiteral("/Class.qwf"), 0, JobAttributes(), false));
    // Refers to a document on the stack. The page and the images are declared later and so are
    // gone before it.
    DocumentPtr document(&doc);
    // Each subject's picture is a dark face on a light ground.
    const int count = 30;
    // The name lists print the subjects' first names, so the value has to go into the field that
    // the job itself treats as the first name.
    const CObjectID firstName = FindFirstNameField(doc.GetDetailFields().itemFields);
    ASSERT_FALSE(firstName.IsEmpty());
    for (int n = 1; n <= count; ++n) {
        CDetailsValues values;
        values.SetValue(firstName, Variant(QStringLiteral("Pupil%1").arg(n)));
        const CObjectID subject = doc.CreateSubject(CObjectID(), QString(), values, QStringLiteral("K%1").arg(n));
        QImage picture(60, 60, QImage::Format_RGB32);
        // Green runs from 21 to 50 and stays between red and blue, so the lightness is (20 + 60) /
        // 2 = 40 for each picture, well under the limit of 100 used below.
        picture.fill(QColor(20, 20 + n, 60));
        const QString path = folder + QStringLiteral("/face%1.jpg").arg(n);
        ASSERT_TRUE(picture.save(path, "JPG"));
        // The picture is imported under number n, and the next line uses that number to tie it to
        // the subject.
        ImportImageFile(doc, path, false, n);
        doc.MatchImageToSubject(n, subject);
        ASSERT_FALSE(doc.GetSubjectPrimaryImage(subject).IsEmpty());
    }
    // Two without a picture are listed by name only.
    for (int n = 1; n <= 2; ++n) {
        CDetailsValues values;
        values.SetValue(firstName, Variant(QStringLiteral("Absent%1").arg(n)));
        doc.CreateSubject(CObjectID(), QString(), values, QStringLiteral("A%1").arg(n));
    }
    CCompositeVersions versions;
    // A reference into versions, so what is set here reaches the composite when versions is passed
    // to AddComposite.
    CCompositeDesigns& designs = versions.Default().Designs;
    // On the 10 by 8 in. page the blocks area covers the top 7 in., the featured names run from
    // 7.2 to 7.8 and the names without a picture from 7.8 to 8.
    designs.PageLayout = CObjectID(StoreDesign(doc, 5, 7, QStringLiteral("Page"), folder, [](IImage* page) {
        const TZorFrameSize size{Inches, 10, 8, 0};
        ASSERT_EQ(page->put_Frame(&size), S_OK);
        AddChild(page, imagelib::CLSID_CompositeBlocksAreaImage, {Inches, 5, 3.5, 10, 7, 0});
        AddChild(page, imagelib::CLSID_CompositeFeaturedImage, {Inches, 5, 7.5, 10, 0.6, 0});
        AddChild(page, imagelib::CLSID_CompositeUnfeaturedImage, {Inches, 5, 7.9, 10, 0.2, 0});
    }));
    // The holder fills the whole block, so the centre of a block is always a pixel of the member's
    // photo.
    designs.BlockLayout = CObjectID(StoreDesign(doc, 6, 8, QStringLiteral("Block"), folder, [](IImage* block) {
        const TZorFrameSize size{Inches, 1, 1, 0};
        ASSERT_EQ(block->put_Frame(&size), S_OK);
        AddChild(block, CLSID_HolderImage, {Inches, 0.5, 0.5, 1, 1, 0});
    }));
    const CObjectID composite = doc.AddComposite(CCompositeHeader(), CItemsSet(CItemsSet::AllSubjects), versions);

    CCompositePage page(document, {composite.Text(), QString()}, QString(), 0);
    // Asking for the image prepares the page and builds its part; no separate call is needed. A
    // null result leaves its reason in the error text.
    ComPtr<IImage> image = page.GetImage(0);
    ASSERT_TRUE(image) << page.GetErrorText().toStdString();
    ComPtr<ICompositeImage> composition = engine::Query<ICompositeImage>(image);
    ASSERT_TRUE(composition);
    ComPtr<IImage> names;
    ASSERT_EQ(composition->get_Item(Variant(FormatFeaturedElementName(0)), names.ReleaseAndGetAddressOf()), S_OK);
    ComPtr<ITextImage> text = engine::Query<ITextImage>(names);
    ASSERT_TRUE(text);
    // The caller owns the returned string and has to free it. The pointer is used again for the
    // second list.
    BSTR raw = nullptr;
    ASSERT_EQ(text->GetText(0, -1, &raw), S_OK);
    // The names are searched together with the space or comma behind them, because "Pupil1" alone
    // would also be found in "Pupil10".
    const QString list = BstrToQString(raw);
    SysFreeString(raw);
    // Every row's names, with a line between rows.
    for (int n = 1; n <= count; ++n)
        EXPECT_TRUE(list.contains(QStringLiteral("Pupil%1 ").arg(n)) || list.contains(QStringLiteral("Pupil%1,").arg(n))) << n << ": " << list.toStdString();
    // Two line breaks mean that at least three rows of blocks are listed.
    EXPECT_GE(list.count(QStringLiteral("\r\n")), 2) << list.toStdString();

    ComPtr<IImage> absent;
    ASSERT_EQ(composition->get_Item(Variant(FormatUnfeaturedElementName(0)), absent.ReleaseAndGetAddressOf()), S_OK);
    ComPtr<ITextImage> absentText = engine::Query<ITextImage>(absent);
    ASSERT_TRUE(absentText);
    ASSERT_EQ(absentText->GetText(0, -1, &raw), S_OK);
    const QString absentList = BstrToQString(raw);
    SysFreeString(raw);
    EXPECT_TRUE(absentList.contains(QStringLiteral("Absent1")) && absentList.contains(QStringLiteral("Absent2")))
        << absentList.toStdString();
    // The two lists exclude each other: a subject without a picture is not named among the
    // featured ones.
    EXPECT_FALSE(list.contains(QStringLiteral("Absent"))) << list.toStdString();
    // The photos come one member per step; the page shows them once every step was taken.
    EXPECT_TRUE(page.HasPendingItems());
    page.ProcessAllItems();
    EXPECT_FALSE(page.HasPendingItems());
    // The index counts the members already passed, so after the last step it equals the number of
    // members.
    EXPECT_EQ(page.GetNextFeaturedIndex(), count);
    // A 10 by 8 in. page at 1000 by 800 pixels gives 100 pixels per inch, the factor that turns
    // frame positions into pixels below.
    ComPtr<IBitmap> bitmap = RenderImageToBitmap(document, image.Get(), 1000, 800);
    ASSERT_TRUE(bitmap);
    const QImage pixels = BitmapToQImage(bitmap.Get());
    ASSERT_EQ(pixels.width(), 1000);
    int faces = 0;
    for (int k = 0; k < count; ++k) {
        SCOPED_TRACE(k);
        TZorFrame frame;
        ASSERT_EQ(composition->get_ItemFrame(Variant(FormatBlockElementName(-1, k)), &frame), S_OK);
        const QColor centre = pixels.pixelColor(int(frame.cx * 100), int(frame.cy * 100));
        // An empty block would leave the white page at this point. The dark photo stays far below
        // 100 even after JPEG changes its colours a little.
        faces += centre.lightness() < 100;
    }
    EXPECT_EQ(faces, count);
    // Nothing but white between the blocks area and the page's edge on the right.
    EXPECT_EQ(pixels.pixelColor(999, 400).lightness(), 255);
}

// Three pictured subjects on a page whose main block asks for one output page per member.
struct MemberJob {
    // The defaults give three pictured members, one blocks area and a main block. The scatter
    // values matter together with the Randomize flag. grouped adds that many areas labelled "Blue"
    // and gives the label to as many subjects, and pageHolder adds a photo holder to the page
    // design.
    MemberJob(const QString& name, std::uint32_t flags, double scatterX = 0, double scatterY = 0, std::int32_t seed = 0,
              int grouped = 0, bool pageHolder = false)
    {
        InstallDesignLibrary();
        folder = testenv::NewFolder(name);
        // One setting for all jobs of the process: after a second MemberJob is made, it points to
        // the folder of the later one.
        GetJobFileOptions().FilesPath = folder + QLatin1Char('/');
        doc = std::make_unique<CTheDocument>(2);
        // The fatal ASSERT macros can't be used in a constructor, so a failure here is recorded
        // and construction goes on.
        EXPECT_TRUE(doc->NewDocument(folder + QStringLiteral("/Class.qwf"), 0, JobAttributes(), false));
        document = DocumentPtr(doc.get());
        for (int n = 1; n <= 3; ++n) {
            // The labels S1 to S3 and the keys K1 to K3 are relied on by tests that look subjects
            // up by label or print their key.
            const CObjectID subject = doc->CreateSubject(CObjectID(), QStringLiteral("S%1").arg(n), CDetailsValues(),
                                                         QStringLiteral("K%1").arg(n));
            QImage picture(40, 40, QImage::Format_RGB32);
            // Lightness runs from 30 to 60, so each member's photo counts as dark in tests that
            // read pixels.
            picture.fill(QColor(30, 30, 30 * n));
            const QString path = folder + QStringLiteral("/m%1.jpg").arg(n);
            EXPECT_TRUE(picture.save(path, "JPG"));
            ImportImageFile(*doc, path, false, n);
            doc->MatchImageToSubject(n, subject);
            if (n == 1)
                first = subject;
            if (n == 2)
                second = subject;
        }
        CCompositeVersions versions;
        CCompositeDesigns& designs = versions.Default().Designs;
        designs.Flags = flags;
        designs.RandomizeMaxX = scatterX;
        designs.RandomizeMaxY = scatterY;
        versions.Default().RandomizeSeed = seed;
        // The two options are captured by value and read while the design is being built. An
        // assertion that fails inside leaves this callback only.
        designs.PageLayout = CObjectID(StoreDesign(*doc, 5, 7, QStringLiteral("Page"), folder, [grouped, pageHolder](IImage* page) {
            const TZorFrameSize size{Inches, 10, 8, 0};
            ASSERT_EQ(page->put_Frame(&size), S_OK);
            // The area fills the page down to 4 in.; the main block below it covers 3.5 to 6.5 in.
            // across and 4.5 to 7.5 down.
            AddChild(page, imagelib::CLSID_CompositeBlocksAreaImage, {Inches, 5, 2, 10, 4, 0});
            AddChild(page, imagelib::CLSID_CompositeMainBlockImage, {Inches, 5, 6, 3, 3, 0});
            // A photo holder of the page design itself, beside the main block.
            if (pageHolder)
                AddChild(page, CLSID_HolderImage, {Inches, 8.5, 6.5, 2, 2, 0});
            if (!grouped)
                return;
            // One area (or two) for the subjects labelled "Blue", left and right of the main block.
            for (int n = 0; n < grouped; ++n) {
                // Built by hand because the area needs its "Grouping" tag before it is added to
                // the page.
                ComPtr<IImage> blue = engine::Create<IImage>(imagelib::CLSID_CompositeBlocksAreaImage);
                ASSERT_TRUE(blue);
                BStr key(QStringLiteral("Grouping"));
                ASSERT_EQ(blue->put_Tag(key.Get(), Variant(QStringLiteral("Blue"))), S_OK);
                VARIANT none;
                VariantInit(&none);
                const TZorPlacement placement{};
                // The first area covers 0 to 3 in. across and the second 7 to 10, so both stay
                // clear of the main block between 3.5 and 6.5.
                const TZorFrame frame{Inches, n == 0 ? 1.5 : 8.5, 6, 3, 3, 0};
                ASSERT_EQ(engine::Query<ICompositeImage>(ComPtr<IImage>(page))->Add(none, 0, &frame, &placement, blue.Get()),
                          S_OK);
            }
        }));
        // One builder for two designs, which are stored under different names because they go into
        // the same set.
        auto block = [](IImage* b) {
            const TZorFrameSize size{Inches, 1, 1, 0};
            ASSERT_EQ(b->put_Frame(&size), S_OK);
            AddChild(b, CLSID_HolderImage, {Inches, 0.5, 0.5, 1, 1, 0});
        };
        designs.BlockLayout = CObjectID(StoreDesign(*doc, 6, 8, QStringLiteral("Block"), folder, block));
        designs.MainBlockLayout = CObjectID(StoreDesign(*doc, 6, 8, QStringLiteral("Main"), folder, block));
        // The composite takes in all subjects of the job, including those a test adds before it
        // opens its page.
        CItemsSet items(CItemsSet::AllSubjects);
        if (grouped > 0)
            items.SetName(first, QStringLiteral("Blue"));
        if (grouped > 1)
            items.SetName(second, QStringLiteral("Blue"));
        // Added last, when the designs and the names are complete: the id kept here is what the
        // tests open their pages with.
        composite = doc->AddComposite(CCompositeHeader(), items, versions);
    }
    CObjectID FirstSubject() const { return first; }
    CObjectID SecondSubject() const { return second; }
    // Counts the blocks of one group by asking for each name in turn. A name the part lacks may
    // fail or give a null element, and neither counts. Four names are tried for three subjects, so
    // one block too many would show.
    int Blocks(IImage* image, int group) const
    {
        ComPtr<ICompositeImage> composition = engine::Query<ICompositeImage>(ComPtr<IImage>(image));
        int n = 0;
        for (int k = 0; k < 4; ++k) {
            ComPtr<IImage> element;
            if (SUCCEEDED(composition->get_Item(Variant(FormatBlockElementName(group, k)), element.ReleaseAndGetAddressOf()))
                && element)
                ++n;
        }
        return n;
    }
    // The same count for the blocks of no group, named "block/0" to "block/3".
    int Blocks(IImage* image) const
    {
        ComPtr<ICompositeImage> composition = engine::Query<ICompositeImage>(ComPtr<IImage>(image));
        int n = 0;
        for (int k = 0; k < 4; ++k) {
            ComPtr<IImage> element;
            if (SUCCEEDED(composition->get_Item(Variant(FormatBlockElementName(-1, k)), element.ReleaseAndGetAddressOf())) && element)
                ++n;
        }
        return n;
    }
    QString folder;
    // Owns the job. The pointer below refers to it and is destroyed first, so a page must not
    // outlive its MemberJob.
    std::unique_ptr<CTheDocument> doc;
    DocumentPtr document;
    CObjectID composite;
    CObjectID first;
    CObjectID second;
};

// The photo holders of a member's block show nothing until its step loads them.
bool BlockShowsPhoto(IImage* page, int index)
{
    // Goes from the page to the block by name, from the block to its first child and from that
    // holder to the image it shows. A step that finds nothing counts as no photo.
    ComPtr<IImage> block;
    if (FAILED(engine::Query<ICompositeImage>(ComPtr<IImage>(page))
                   ->get_Item(Variant(FormatBlockElementName(-1, index)), block.ReleaseAndGetAddressOf()))
        || !block)
        return false;
    ComPtr<IImage> holder;
    // A number selects a child by position, a text by name. The block design has a single child,
    // the holder, at position 0.
    if (FAILED(engine::Query<ICompositeImage>(block)->get_Item(Variant(LONG(0)), holder.ReleaseAndGetAddressOf())) || !holder)
        return false;
    ComPtr<IImage> shown;
    return SUCCEEDED(engine::Query<IHolderImage>(holder)->get_Image(shown.ReleaseAndGetAddressOf())) && shown;
}

// The loading is split into steps so that a caller can show progress. The test pins what each step
// reports and that one step fills at most one more block.
TEST_F(CompositePageRender, EachStepLoadsOneFeaturedMemberAndPassesOverAMissingPhoto)
{
    MemberJob job(QStringLiteral("CompositeSteps"), 0);
    CCompositePage page(job.document, {job.composite.Text(), QString()}, QString(), 0);
    // The members are known from the preparation alone, before a part is built. Their order here
    // is the order of the steps.
    const CObjectIDList featured = page.GetFeaturedKeys();
    ASSERT_EQ(featured.size(), 3);
    ComPtr<IImage> image = page.GetImage(0);
    ASSERT_TRUE(image) << page.GetErrorText().toStdString();
    EXPECT_TRUE(page.IsArranged());
    EXPECT_FALSE(page.IsMemberPage());
    // No member was selected, so the page as a whole is built even though the design also offers
    // members' pages.
    EXPECT_TRUE(page.IsGroupPage());
    // The finished part keeps no place markers: no blocks area, no main block no member took.
    {
        ComPtr<ICompositeImage> composition = engine::Query<ICompositeImage>(image);
        LONG count = 0;
        ASSERT_EQ(composition->get_Count(&count), S_OK);
        for (LONG i = 0; i < count; ++i) {
            ComPtr<IImage> child;
            ASSERT_EQ(composition->get_Item(Variant(i), child.ReleaseAndGetAddressOf()), S_OK);
            // The query gives null for a child that does not have the interface. The page design
            // holds one element of each of these two kinds, so both must have been taken out.
            EXPECT_FALSE(engine::Query<imagelib::ICompositeBlocksAreaImage>(child));
            EXPECT_FALSE(engine::Query<imagelib::ICompositeMainBlockImage>(child));
        }
    }
    // The second member's photo leaves the job after its block was made.
    job.doc->DeleteImage(job.doc->GetSubjectPrimaryImage(featured[1]));
    EXPECT_TRUE(page.HasPendingItems());
    // The number is the index of the next member to load. The first step announces 0 and loads
    // nothing, the second loads member 0 and says 1, and the third passes over member 1, whose
    // photo was deleted, loads member 2 and says 3.
    const std::vector<int> expected{0, 1, 3};
    for (size_t step = 0; step < expected.size(); ++step) {
        SCOPED_TRACE(step);
        int progress = -1;
        ASSERT_TRUE(page.ProcessNextItem(&progress));
        EXPECT_EQ(progress, expected[step]);
        // The first step loads nothing.
        int shown = 0;
        for (int k = 0; k < 3; ++k)
            shown += BlockShowsPhoto(image.Get(), k);
        // After steps 0, 1 and 2 the blocks with a photo number 0, 1 and 2. The block of the
        // deleted photo stays in place and empty.
        EXPECT_EQ(shown, step == 0 ? 0 : int(step));
    }
    ExpectNoStepLeft(page);
}

// Follows one page object through several selections. A change of page has to drop the built part,
// while choosing the same page again must keep it.
TEST_F(CompositePageRender, PerMemberPagesSelectTheirMemberAndArrangeTheOthers)
{
    MemberJob job(QStringLiteral("CompositeMemberPages"), 0);
    CCompositePage page(job.document, {job.composite.Text(), QString()}, QString(), 0);
    // Chosen before the first preparation: remembered and applied at its end.
    page.SetCurrentPage(1);
    // Still -1, because the number of pages is unknown until the preparation has run.
    EXPECT_EQ(page.GetCurrentPage(), -1);
    // This call prepares the page, and the remembered selection is applied at the end of that.
    ASSERT_TRUE(page.IsValid()) << page.GetErrorText().toStdString();
    ASSERT_TRUE(page.HasPerMemberPages());
    // One page per member. The whole page, selected by -1, is not part of this count.
    EXPECT_EQ(page.GetPageCount(), 3);
    EXPECT_EQ(page.GetCurrentPage(), 1);

    ComPtr<IImage> image = page.GetImage(0);
    ASSERT_TRUE(image) << page.GetErrorText().toStdString();
    // Reads 2 while a built part is held. Selecting another page further down brings it to 1, and
    // the next GetImage builds the part again.
    EXPECT_EQ(page.GetPartState(0), 2);
    // The member stands in the main block; the two others take the blocks.
    EXPECT_EQ(page.CurrentArrangement().GetCount(), 2);
    EXPECT_EQ(job.Blocks(image.Get()), 2);
    ComPtr<IImage> main;
    // The name ends in 0 for the first main block of the design, which is the one this page has.
    ASSERT_EQ(engine::Query<ICompositeImage>(image)->get_Item(Variant(FormatMainBlockElementName(0)), main.ReleaseAndGetAddressOf()),
              S_OK);
    EXPECT_TRUE(main);
    // Selecting the same page again keeps the built part.
    page.SetCurrentPage(1);
    EXPECT_EQ(page.GetPartState(0), 2);
    // A subject reference selects its member's page; a family reference changes nothing.
    const CObjectIDList members = page.GetPageMemberKeys();
    ASSERT_EQ(members.size(), 3);
    page.SelectPageByObject(CTypedObjectID(2, members[2]));
    EXPECT_EQ(page.GetCurrentPage(), 2);
    EXPECT_EQ(page.GetPartState(0), 1);
    // A reference that is not to a subject is ignored; it does not fall back to the whole page,
    // although the id given is that of a member.
    page.SelectPageByObject(CTypedObjectID(4, members[0]));
    EXPECT_EQ(page.GetCurrentPage(), 2);
    // The generic page has every member in a block.
    page.SetCurrentPage(-1);
    ComPtr<IImage> generic = page.GetImage(0);
    ASSERT_TRUE(generic);
    // Without a selected member the main block takes nobody, so the arrangement covers all three.
    EXPECT_EQ(page.CurrentArrangement().GetCount(), 3);
    EXPECT_EQ(job.Blocks(generic.Get()), 3);
    // A block drawn alone at the page's scale: a 1 in block of a 10 in page 1000 pixels wide.
    ComPtr<IBitmap> block = page.RenderBlock(members[0], 1000);
    ASSERT_TRUE(block);
    const QImage pixels = BitmapToQImage(block.Get());
    // At 1000 pixels for 10 in. a 1 in. block should come out near 100 pixels. The check only asks
    // for more than 50 and for a square, which leaves room for rounding.
    EXPECT_GT(pixels.width(), 50);
    EXPECT_EQ(pixels.width(), pixels.height());
    // An id that is not a member gives a null bitmap, not an empty picture.
    EXPECT_FALSE(page.RenderBlock(CObjectID(QStringLiteral("nobody")), 1000));
}

// A photo holder that belongs to the page design itself is there for the selected member, so it
// exists on a member's page and not on the whole page.
TEST_F(CompositePageRender, AMembersPageShowsTheMemberInTheDesignsOwnHolders)
{
    MemberJob job(QStringLiteral("CompositePageHolders"), 0, 0, 0, 0, 0, true);
    CCompositePage page(job.document, {job.composite.Text(), QString()}, QString(), 0);
    ASSERT_TRUE(page.IsValid()) << page.GetErrorText().toStdString();
    page.SelectPageByObject(CTypedObjectID(2, job.FirstSubject()));
    // Confirms that the member was found; with -1 the checks below would run against the whole
    // page.
    ASSERT_NE(page.GetCurrentPage(), -1);
    ComPtr<IImage> image = page.GetImage(0);
    ASSERT_TRUE(image) << page.GetErrorText().toStdString();
    ComPtr<ICompositeImage> composition = engine::Query<ICompositeImage>(image);
    // The design's holder is named by its number and shows the shared holder of its choice.
    ComPtr<IImage> own;
    ASSERT_EQ(composition->get_Item(Variant(QStringLiteral("bitmap/0")), own.ReleaseAndGetAddressOf()), S_OK);
    ComPtr<IImage> shared;
    // With an empty pose and crop the name comes out as "bitmap(,,0)". This shared element is
    // apart from the design's own holder "bitmap/0".
    ASSERT_EQ(composition->get_Item(Variant(FormatBitmapElementName(QString(), QString(), 0)), shared.ReleaseAndGetAddressOf()),
              S_OK);
    ComPtr<IImage> shown;
    ASSERT_EQ(engine::Query<IHolderImage>(own)->get_Image(shown.ReleaseAndGetAddressOf()), S_OK);
    // The same object, not an equal copy: loading the photo into the shared element fills the
    // design's holder with it.
    EXPECT_EQ(shown.Get(), shared.Get());
    // Once the steps have loaded the photos the holder shows the member (a dark picture).
    page.ProcessAllItems();
    ComPtr<IBitmap> bitmap = RenderImageToBitmap(job.document, image.Get(), 1000, 800);
    ASSERT_TRUE(bitmap);
    const QImage pixels = BitmapToQImage(bitmap.Get());
    // The holder's centre at (8.5, 6.5) in. is pixel (850, 650) at 100 pixels per inch. The first
    // member's photo has a lightness of 30.
    EXPECT_LT(pixels.pixelColor(850, 650).lightness(), 100);
    // The whole page has no such holder.
    page.SetCurrentPage(-1);
    ComPtr<IImage> generic = page.GetImage(0);
    ASSERT_TRUE(generic);
    ComPtr<IImage> none;
    EXPECT_FALSE(SUCCEEDED(engine::Query<ICompositeImage>(generic)->get_Item(Variant(QStringLiteral("bitmap/0")),
                                                                             none.ReleaseAndGetAddressOf()))
                 && none);
}

// Runs the same page with and without the option, so the difference in the page count can come
// from nothing else.
TEST_F(CompositePageRender, ThePageDesignsFirstOptionAsksForAPagePerMember)
{
    for (bool option : {false, true}) {
        SCOPED_TRACE(option);
        MemberJob job(option ? QStringLiteral("CompositeOptionOn") : QStringLiteral("CompositeOptionOff"), 0);
        // The same page without its main block: only the option can ask for member pages.
        CCompositeVersions versions = job.doc->GetComposite(job.composite);
        // GetComposite gave a copy. The new layout takes effect in the job once
        // SetCompositeVersions stores it below.
        versions.Default().Designs.PageLayout = CObjectID(StoreDesign(
            *job.doc, 5, 7, QStringLiteral("Plain"), job.folder,
            [](IImage* page) {
                const TZorFrameSize size{Inches, 10, 8, 0};
                ASSERT_EQ(page->put_Frame(&size), S_OK);
                AddChild(page, imagelib::CLSID_CompositeBlocksAreaImage, {Inches, 5, 2, 10, 4, 0});
            }));
        if (option) {
            // The library's copy of the design, as the designer leaves it with its option set.
            auto design = std::dynamic_pointer_cast<CDesignTemplate>(job.doc->GetDesigns()->GetSet(7).GetDesign(QStringLiteral("Plain")));
            ASSERT_TRUE(design);
            // The change is made to the design held by the library in memory and is not saved to
            // the file, so it has to happen before the page is prepared.
            design->SplitVersion(VersionDefault, false);
        }
        job.doc->SetCompositeVersions(job.composite, versions);
        CCompositePage page(job.document, {job.composite.Text(), QString()}, QString(), 0);
        ASSERT_TRUE(page.IsValid()) << page.GetErrorText().toStdString();
        EXPECT_EQ(page.HasPerMemberPages(), option);
        // With the option each of the three members gets a page; without it the whole page is the
        // one page.
        EXPECT_EQ(page.GetPageCount(), option ? 3 : 1);
    }
}

// Answers one field of the page's printing (a running number, say).
class RunSource : public CInfoSource {
public:
    // Answers exactly one request: the text field "run" without a category. False for the others
    // lets the search go on to the next source.
    bool FindField(const QString* category, const QString& name, int, VARIANT* value, int kind) override
    {
        if (category || kind != IskText || name != QLatin1String("run"))
            return false;
        SetVariantText(value, QStringLiteral("R7"));
        return true;
    }
};

// The text a code of the page's own design shows once the page is built.
QString CodeText(IImage* image)
{
    // Each way of finding nothing gives its own marker text, so a failed comparison shows whether
    // the composition or the code was lacking.
    ComPtr<ICompositeImage> composition = engine::Query<ICompositeImage>(ComPtr<IImage>(image));
    LONG count = 0;
    if (!composition || FAILED(composition->get_Count(&count)))
        return QStringLiteral("<no composition>");
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IImage> child;
        if (FAILED(composition->get_Item(Variant(i), child.ReleaseAndGetAddressOf())))
            continue;
        // The first child that is a two-dimensional code wins; the page designs used here hold
        // one.
        if (ComPtr<IBarcode2DImage> code = engine::Query<IBarcode2DImage>(child)) {
            BStr text;
            code->get_Text(&text);
            return text.ToQString();
        }
    }
    return QStringLiteral("<no code>");
}

// The fields of the page design itself are filled: from the page and what printing gave it, and on
// a member's page from the member first.
TEST_F(CompositePageRender, ThePageDesignsOwnFieldsAreFilledForThePageAndForAMember)
{
    MemberJob job(QStringLiteral("CompositeOwnFields"), 0);
    CCompositeVersions versions = job.doc->GetComposite(job.composite);
    versions.Default().Designs.PageLayout = CObjectID(StoreDesign(*job.doc, 5, 7, QStringLiteral("Coded"), job.folder, [](IImage* page) {
        const TZorFrameSize size{Inches, 10, 8, 0};
        ASSERT_EQ(page->put_Frame(&size), S_OK);
        AddChild(page, imagelib::CLSID_CompositeBlocksAreaImage, {Inches, 5, 2, 10, 4, 0});
        AddChild(page, imagelib::CLSID_CompositeMainBlockImage, {Inches, 5, 6, 3, 3, 0});
        ComPtr<IBarcode2DImage> code = engine::Create<IBarcode2DImage>(CLSID_Barcode2DImage);
        ASSERT_TRUE(code);
        // Two fields with a slash between them. The slash stays when a field is empty, so the text
        // shows which of the two was filled.
        ASSERT_EQ(code->put_Text(BStr(QStringLiteral("@run/@subjectkey")).Get()), S_OK);
        VARIANT none;
        VariantInit(&none);
        const TZorPlacement placement{};
        const TZorFrame frame{Inches, 8.5, 6.5, 2, 2, 0};
        ASSERT_EQ(engine::Query<ICompositeImage>(ComPtr<IImage>(page))->Add(none, 0, &frame, &placement,
                                                                            engine::Query<IImage>(code).Get()),
                  S_OK);
    }));
    job.doc->SetCompositeVersions(job.composite, versions);
    CCompositePage page(job.document, {job.composite.Text(), QString()}, QString(), 0);
    // Attached before the part is built, because the design's fields are filled during the build.
    page.AddInfoSource(std::make_shared<RunSource>());
    ASSERT_TRUE(page.IsValid()) << page.GetErrorText().toStdString();
    ASSERT_TRUE(page.HasPerMemberPages());
    ComPtr<IImage> whole = page.GetImage(0);
    ASSERT_TRUE(whole) << page.GetErrorText().toStdString();
    // The whole page has no subject, so "@subjectkey" becomes empty and "R7/" remains.
    EXPECT_EQ(CodeText(whole.Get()).toStdString(), "R7/");
    page.SelectPageByObject(CTypedObjectID(OT_SUBJECT, job.SecondSubject()));
    ComPtr<IImage> member = page.GetImage(0);
    ASSERT_TRUE(member) << page.GetErrorText().toStdString();
    // The second subject was created with the key K2. The run number still comes from the attached
    // source, so a member's page asks both.
    EXPECT_EQ(CodeText(member.Get()).toStdString(), "R7/K2");
}

// With this flag the selected member stays among the blocks as well: three are arranged, where an
// ordinary member's page arranges two.
TEST_F(CompositePageRender, KeepingTheMemberWithTheRestArrangesEveryMember)
{
    MemberJob job(QStringLiteral("CompositeMemberKept"), CCompositeDesigns::KeepRotatedWithRest);
    CCompositePage page(job.document, {job.composite.Text(), QString()}, QString(), 0);
    ASSERT_TRUE(page.IsValid()) << page.GetErrorText().toStdString();
    page.SetCurrentPage(0);
    ComPtr<IImage> image = page.GetImage(0);
    ASSERT_TRUE(image) << page.GetErrorText().toStdString();
    EXPECT_EQ(page.CurrentArrangement().GetCount(), 3);
    EXPECT_EQ(job.Blocks(image.Get()), 3);
}

// Builds the page's part and reads the frames of "block/0" to "block/2", so it suits pages with
// three blocks of no group. After a failed build the list is empty, which is why callers check the
// size before indexing.
std::vector<TZorFrame> BlockFrames(CCompositePage& page)
{
    std::vector<TZorFrame> frames;
    ComPtr<IImage> image = page.GetImage(0);
    EXPECT_TRUE(image) << page.GetErrorText().toStdString();
    if (!image)
        return frames;
    ComPtr<ICompositeImage> composition = engine::Query<ICompositeImage>(image);
    for (int k = 0; k < 3; ++k) {
        TZorFrame frame;
        EXPECT_EQ(composition->get_ItemFrame(Variant(FormatBlockElementName(-1, k)), &frame), S_OK);
        frames.push_back(frame);
    }
    return frames;
}

// The scatter moves each block away from its cell by amounts drawn from the version's seed. It has
// to repeat exactly, or two renderings of one page would differ.
TEST_F(CompositePageRender, TheScatterIsTheSameForOneSeedAndStaysWithinItsFactors)
{
    // The same page without the flag gives the cells themselves, from which the offsets are
    // measured.
    MemberJob plain(QStringLiteral("CompositeScatterPlain"), 0);
    CCompositePage still(plain.document, {plain.composite.Text(), QString()}, QString(), 0);
    const std::vector<TZorFrame> cells = BlockFrames(still);
    MemberJob job(QStringLiteral("CompositeScatter"), CCompositeDesigns::Randomize, 0.5, 0.25, 77);
    // Two separate page objects on one job: equal frames show that the draw starts from the stored
    // seed and not from a state the pages share.
    CCompositePage first(job.document, {job.composite.Text(), QString()}, QString(), 0);
    CCompositePage second(job.document, {job.composite.Text(), QString()}, QString(), 0);
    const std::vector<TZorFrame> a = BlockFrames(first);
    const std::vector<TZorFrame> b = BlockFrames(second);
    ASSERT_EQ(a.size(), 3u);
    ASSERT_EQ(cells.size(), 3u);
    // Without this flag a scatter that moved nothing would pass the limits below.
    bool moved = false;
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_DOUBLE_EQ(a[k].cx, b[k].cx);
        EXPECT_DOUBLE_EQ(a[k].cy, b[k].cy);
        // Left by at most the width factor (the draw from 0 to 32767 less a half, over 32766: to the
        // right by no more than half a step), up by at most the height factor (and a step).
        const double step = 1.0 / 32766;
        // For a cell 1 in. wide the centre may go right by about 0.0000076 in. and left by about
        // 0.50001 in. For a cell 1 in. high it may go up by about 0.25001 in. and not down.
        EXPECT_LE(a[k].cx, cells[k].cx + 0.5 * 0.5 * step * cells[k].width + 1e-9);
        EXPECT_GE(a[k].cx, cells[k].cx - 0.5 * (32767 - 0.5) * step * cells[k].width - 1e-9);
        EXPECT_LE(a[k].cy, cells[k].cy + 1e-9);
        EXPECT_GE(a[k].cy, cells[k].cy - 0.25 * 32767 * step * cells[k].height - 1e-9);
        moved = moved || a[k].cx != cells[k].cx || a[k].cy != cells[k].cy;
    }
    EXPECT_TRUE(moved);
    // Neighbouring seeds scatter differently: 76 and 77, 0 and 1.
    auto framesOf = [](std::int32_t seed) {
        MemberJob seeded(QStringLiteral("CompositeScatter%1").arg(seed), CCompositeDesigns::Randomize, 0.5, 0.25, seed);
        CCompositePage page(seeded.document, {seeded.composite.Text(), QString()}, QString(), 0);
        return BlockFrames(page);
    };
    auto differ = [](const std::vector<TZorFrame>& x, const std::vector<TZorFrame>& y) {
        // Lists of different length count as different. A failed build would therefore pass here,
        // but BlockFrames has already recorded it as a failure.
        if (x.size() != y.size())
            return true;
        for (size_t k = 0; k < x.size(); ++k)
            if (x[k].cx != y[k].cx || x[k].cy != y[k].cy)
                return true;
        return false;
    };
    EXPECT_TRUE(differ(framesOf(76), a));
    EXPECT_TRUE(differ(framesOf(0), framesOf(1)));
}

// Group 1 holds one subject and no group holds two. Leaving the selected member out must shorten
// the right list and leave the other alone.
TEST_F(CompositePageRender, AGroupedMembersPageUsesItsGroupsArrangement)
{
    MemberJob job(QStringLiteral("CompositeMemberGroups"), 0, 0, 0, 0, 1);
    CCompositePage page(job.document, {job.composite.Text(), QString()}, QString(), 0);
    ASSERT_TRUE(page.IsValid()) << page.GetErrorText().toStdString();
    ASSERT_TRUE(page.HasPerMemberPages());
    // The generic page: the labelled subject in its group's area (group 1), the two others in the first
    // area, of no group.
    ComPtr<IImage> generic = page.GetImage(0);
    ASSERT_TRUE(generic) << page.GetErrorText().toStdString();
    // The blocks of each group are numbered from 0 in their own series, so the counts are taken
    // per group.
    EXPECT_EQ(job.Blocks(generic.Get(), -1), 2);
    EXPECT_EQ(job.Blocks(generic.Get(), 1), 1);
    // The labelled member's page: its group is one short, the others keep their area.
    page.SelectPageByObject(CTypedObjectID(2, job.FirstSubject()));
    ASSERT_NE(page.GetCurrentPage(), -1);
    ComPtr<IImage> own = page.GetImage(0);
    ASSERT_TRUE(own) << page.GetErrorText().toStdString();
    // The count covers all groups together: none left in the labelled group and two without a
    // group.
    EXPECT_EQ(page.CurrentArrangement().GetCount(), 2);
    EXPECT_EQ(job.Blocks(own.Get(), -1), 2);
    // With its only subject in the main block the group's area stays empty; the others do not move
    // into it.
    EXPECT_EQ(job.Blocks(own.Get(), 1), 0);
    // Another member's page: the group keeps its subject, the first area one less.
    for (int i = 0; i < page.GetPageCount(); ++i)
        if (page.GetPageMemberKeys()[i] != job.FirstSubject()) {
            // The pages follow the version's sort order, so the labelled member's place is not
            // assumed. The first page of another member will do.
            page.SetCurrentPage(i);
            break;
        }
    ComPtr<IImage> other = page.GetImage(0);
    ASSERT_TRUE(other) << page.GetErrorText().toStdString();
    EXPECT_EQ(job.Blocks(other.Get(), -1), 1);
    EXPECT_EQ(job.Blocks(other.Get(), 1), 1);
}

TEST_F(CompositePageRender, TwoAreasOfOneGroupContinueOneNumbering)
{
    // The first two subjects carry the label and the design has two areas for it.
    MemberJob job(QStringLiteral("CompositeTwoBlueAreas"), 0, 0, 0, 0, 2);
    CCompositePage page(job.document, {job.composite.Text(), QString()}, QString(), 0);
    ASSERT_TRUE(page.IsValid()) << page.GetErrorText().toStdString();
    ComPtr<IImage> generic = page.GetImage(0);
    ASSERT_TRUE(generic) << page.GetErrorText().toStdString();
    // The group's two subjects, one in each of its areas, are its blocks 0 and 1; the third
    // subject, of no group, is block 0 of the ungrouped numbering.
    EXPECT_EQ(job.Blocks(generic.Get(), 1), 2);
    EXPECT_EQ(job.Blocks(generic.Get(), -1), 1);
    ComPtr<ICompositeImage> composition = engine::Query<ICompositeImage>(generic);
    TZorFrame left, right;
    // A number that started again in the second area would give "block1/0" twice, and one of the
    // two blocks could not be found by its name.
    ASSERT_EQ(composition->get_ItemFrame(Variant(FormatBlockElementName(1, 0)), &left), S_OK);
    ASSERT_EQ(composition->get_ItemFrame(Variant(FormatBlockElementName(1, 1)), &right), S_OK);
    // The left area ends at 3 in. and the right one starts at 7, so a centre beyond these limits
    // tells which area the block is in.
    EXPECT_LT(left.cx, 3.5);
    EXPECT_GT(right.cx, 6.5);
}

// An arrangement is kept in the job under a key made from its input. The test covers a hit, a miss
// and a stored text that can't be used.
TEST_F(CompositePageRender, AnUnchangedPageTakesItsArrangementFromTheJob)
{
    MemberJob job(QStringLiteral("CompositeStoredArrangement"), 0);
    CCompositePage first(job.document, {job.composite.Text(), QString()}, QString(), 0);
    // This builds the part. The arrangement can be asked for its key and results only after that.
    const std::vector<TZorFrame> searched = BlockFrames(first);
    ASSERT_EQ(searched.size(), 3u);
    EXPECT_TRUE(first.CurrentArrangement().Computed());
    const QString key = first.CurrentArrangement().GetKey();
    const QString stored = job.doc->GetCompositeArrangement(key);
    // The stored text is exactly the serialized result, which the parsing further down depends on.
    EXPECT_EQ(CCompositePage::ARRANGEMENT::SerializeArrangement(first.CurrentArrangement().GetResults()), stored);

    // A second page of the same composite starts no search and places the blocks alike.
    CCompositePage second(job.document, {job.composite.Text(), QString()}, QString(), 0);
    const std::vector<TZorFrame> found = BlockFrames(second);
    ASSERT_EQ(found.size(), 3u);
    // False means that the cells came from the job and no search was run.
    EXPECT_FALSE(second.CurrentArrangement().Computed());
    EXPECT_EQ(key, second.CurrentArrangement().GetKey());
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_DOUBLE_EQ(searched[k].cx, found[k].cx);
        EXPECT_DOUBLE_EQ(searched[k].cy, found[k].cy);
    }

    // A stored text whose cells do not make the count is searched again, and stays stored.
    MemberJob other(QStringLiteral("CompositeShortArrangement"), 0);
    std::vector<CCompositePage::ARRANGEMENT::PART_RESULT> shorter = CCompositePage::ARRANGEMENT::ParseArrangement(stored);
    ASSERT_FALSE(shorter.empty());
    // One cell fewer than the three members need. The order list is emptied with it, so no entry
    // can refer to the cell taken away.
    shorter[0].cells.pop_back();
    shorter[0].order.clear();
    const QString wrong = CCompositePage::ARRANGEMENT::SerializeArrangement(shorter);
    // Stored before the page is built, so that the page finds this text first.
    other.doc->AddCompositeArrangement(key, wrong);
    CCompositePage third(other.document, {other.composite.Text(), QString()}, QString(), 0);
    EXPECT_EQ(BlockFrames(third).size(), 3u);
    // The key is the same in another job, so it depends on the arrangement's input and not on the
    // job.
    EXPECT_EQ(key, third.CurrentArrangement().GetKey());
    EXPECT_TRUE(third.CurrentArrangement().Computed());
    EXPECT_EQ(other.Blocks(third.GetImage(0).Get()), 3);
    // Neither the rejected reading nor the new search replaces the entry, so the stored text is
    // still the short one afterwards.
    EXPECT_EQ(wrong, other.doc->GetCompositeArrangement(key));
}

// A failed arrangement is remembered by the page. Asking again answers null at once with the same
// state and does not leave a half-built part behind.
TEST_F(CompositePageRender, APartWhoseArrangementFailedAnswersNullWhileItsRecordLives)
{
    InstallDesignLibrary();
    const QString folder = testenv::NewFolder(QStringLiteral("CompositeArrangementFails"));
    GetJobFileOptions().FilesPath = folder + QLatin1Char('/');
    CTheDocument doc(2);
    ASSERT_TRUE(doc.NewDocument(folder + QStringLiteral("/Class.qwf"), 0, JobAttributes(), false));
    for (int n = 1; n <= 3; ++n) {
        const CObjectID subject = doc.CreateSubject(CObjectID(), QString(), CDetailsValues(), QStringLiteral("K%1").arg(n));
        QImage picture(20, 20, QImage::Format_RGB32);
        picture.fill(Qt::gray);
        const QString path = folder + QStringLiteral("/f%1.jpg").arg(n);
        ASSERT_TRUE(picture.save(path, "JPG"));
        ImportImageFile(doc, path, false, n);
        doc.MatchImageToSubject(n, subject);
    }
    CCompositeVersions versions;
    CCompositeDesigns& designs = versions.Default().Designs;
    // An area far too small for a block of more than 20 square millimetres.
    designs.PageLayout = CObjectID(StoreDesign(doc, 5, 7, QStringLiteral("Page"), folder, [](IImage* page) {
        const TZorFrameSize size{Inches, 10, 8, 0};
        ASSERT_EQ(page->put_Frame(&size), S_OK);
        // The area is 0.2 in. or 5.08 mm square. Three equal squares fit at a side of 2.54 mm,
        // which is about 6.5 square millimetres each and well below the limit.
        AddChild(page, imagelib::CLSID_CompositeBlocksAreaImage, {Inches, 5, 4, 0.2, 0.2, 0});
    }));
    designs.BlockLayout = CObjectID(StoreDesign(doc, 6, 8, QStringLiteral("Block"), folder, [](IImage* block) {
        const TZorFrameSize size{Inches, 1, 1, 0};
        ASSERT_EQ(block->put_Frame(&size), S_OK);
    }));
    const CObjectID composite = doc.AddComposite(CCompositeHeader(), CItemsSet(CItemsSet::AllSubjects), versions);
    CCompositePage page(DocumentPtr(&doc), {composite.Text(), QString()}, QString(), 0);
    // The designs are in order, so the preparation succeeds; the failure appears only when the
    // part is built.
    ASSERT_TRUE(page.IsValid()) << page.GetErrorText().toStdString();
    EXPECT_FALSE(page.GetImage(0));
    // -1 marks a part that failed, as opposed to 2 for a built one.
    EXPECT_EQ(page.GetPartState(0), -1);
    EXPECT_EQ(page.GetErrorText(), QStringLiteral("Could not get valid block size"));
    EXPECT_FALSE(page.GetImage(0));
    EXPECT_EQ(page.GetPartState(0), -1);
}

} // namespace

// From here on the tests stand outside the unnamed namespace. Its helpers and the fixture remain
// visible to the end of the file.
TEST_F(CompositePageRender, TheCacheKeyNamesTheCompositeItsSelectedMemberAndWhatIsDrawn)
{
    MemberJob job(QStringLiteral("CompositeKey"), 0);
    CCompositePage page(job.document, {job.composite.Text(), QString()}, QString(), 0);
    ASSERT_TRUE(page.IsValid()) << page.GetErrorText().toStdString();
    // The length is 15 where the text has 14 characters, so the terminating null is part of the
    // prefix.
    QByteArray prefix("compositepage/", 15);
    // The id follows as 16-bit units with the low byte first: the digit 1 becomes the bytes 31 00
    // in hexadecimal.
    for (QChar c : job.composite.Text())
        prefix.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    // Three commas, four FF bytes and a comma make the 8 bytes. The four bytes are a 32-bit -1,
    // the current page while no member is selected. The length is given because the text is
    // handled as bytes.
    prefix.append(",,,\xFF\xFF\xFF\xFF,", 8);
    EXPECT_TRUE(page.CacheKeyInput().startsWith(prefix));
    // The whole page belongs to no object. A member's page below names its subject with type 2.
    EXPECT_EQ(page.GetOwner().type, 0);
    const QString name = job.doc->GetCompositeHeader(job.composite).Description;
    EXPECT_EQ(page.GetDescription(), name);

    CCompositePage same(job.document, {job.composite.Text(), QString()}, QString(), 0);
    ASSERT_TRUE(same.IsValid());
    // Two page objects with the same input must share a key, or a cached picture would never be
    // found again.
    EXPECT_EQ(page.GetCacheKey(), same.GetCacheKey());
    same.SetCurrentPage(1);
    EXPECT_NE(page.GetCacheKey(), same.GetCacheKey());
    const CObjectID member = same.GetPageMemberKeys()[1];
    EXPECT_EQ(same.GetOwner().type, 2);
    EXPECT_EQ(same.GetOwner().key, member);
    EXPECT_EQ(same.GetDescription(), name + QStringLiteral(" - ") + job.doc->GetSubjectDisplayName(member));
    EXPECT_TRUE(same.IsMemberPage());
    EXPECT_FALSE(same.IsGroupPage());

    // A member shown without its photo is another page.
    const CPage::CacheKey before = page.GetCacheKey();
    // The same page object answers a new key after the deletion, so the key follows the job's
    // present photos and is not frozen when the page is prepared.
    job.doc->DeleteImage(job.doc->GetSubjectPrimaryImage(job.FirstSubject()));
    EXPECT_NE(page.GetCacheKey(), before);

    // So is a page of a version with other settings: overlaps, poses, seed.
    auto keyOfANewPage = [&job] {
        CCompositePage fresh(job.document, {job.composite.Text(), QString()}, QString(), 0);
        EXPECT_TRUE(fresh.IsValid()) << fresh.GetErrorText().toStdString();
        return fresh.GetCacheKey();
    };
    // Taken after the photo was deleted, so it is the base for the changes below and differs from
    // the key kept earlier.
    const CPage::CacheKey plain = keyOfANewPage();
    const CCompositeVersions stored = job.doc->GetComposite(job.composite);
    const std::vector<std::function<void(CCompositeVersion&)>> changes = {
        [](CCompositeVersion& v) { v.OverlapX = 0.25; },
        [](CCompositeVersion& v) { v.MainChoice.Pose = QStringLiteral("smile"); },
        [](CCompositeVersion& v) { v.RandomizeSeed = 7; },
        [](CCompositeVersion& v) { v.Designs.RandomizeMaxX = 0.5; },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        // Starts from the stored version each time, so one setting differs per round and a setting
        // left out of the key is named by its index.
        CCompositeVersions changed = stored;
        changes[i](changed.Default());
        job.doc->SetCompositeVersions(job.composite, changed);
        EXPECT_NE(keyOfANewPage(), plain);
    }
    job.doc->SetCompositeVersions(job.composite, stored);
    // With the settings put back the key returns, so it depends on the values and not on how often
    // the composite was written.
    EXPECT_EQ(keyOfANewPage(), plain);
}

// The test first builds the page to learn the name its text element gets, then stores an
// adjustment under that name and builds the page again.
TEST_F(CompositePageRender, ThePartTakesTheVersionsStoredAdjustmentsByElementName)
{
    MemberJob job(QStringLiteral("CompositeTweaks"), 0);
    // The whole page: no main block asks for members' pages.
    CCompositeVersions versions = job.doc->GetComposite(job.composite);
    const QString folder = job.folder;
    versions.Default().Designs.PageLayout = CObjectID(StoreDesign(*job.doc, 5, 7, QStringLiteral("Plain"), folder, [](IImage* page) {
        const TZorFrameSize size{Inches, 10, 8, 0};
        ASSERT_EQ(page->put_Frame(&size), S_OK);
        AddChild(page, imagelib::CLSID_CompositeBlocksAreaImage, {Inches, 5, 2, 10, 4, 0});
        AddChild(page, CLSID_TextImage, {Inches, 5, 6, 4, 1, 0});
    }));
    // A second composite in the same job, so the one MemberJob made keeps its design.
    const CObjectID composite = job.doc->AddComposite(CCompositeHeader(), CItemsSet(CItemsSet::AllSubjects), versions);
    QString title;
    {
        // The first page ends with this block. The adjustment is stored afterwards and read by a
        // new page, not by one already prepared.
        CCompositePage page(job.document, {composite.Text(), QString()}, QString(), 0);
        ComPtr<IImage> image = page.GetImage(0);
        ASSERT_TRUE(image) << page.GetErrorText().toStdString();
        // This interface also gives each child's value, which is where the element name is kept.
        ComPtr<ICompositeImage2> named = engine::Query<ICompositeImage2>(image);
        LONG count = 0;
        ASSERT_EQ(named->get_Count(&count), S_OK);
        for (LONG i = 0; i < count; ++i) {
            ComPtr<IImage> child;
            ASSERT_EQ(named->get_Item(Variant(i), child.ReleaseAndGetAddressOf()), S_OK);
            Variant value;
            ASSERT_EQ(named->get_Value(Variant(i), &value), S_OK);
            // The blocks and other parts are children too, so the text is picked by its interface,
            // and its name is taken only if it is a string.
            if (engine::Query<ITextImage>(child) && value.vt == VT_BSTR)
                title = BstrToQString(value.bstrVal);
        }
    }
    // The trailing 0 marks the first element of its kind. An empty name would fail here, before it
    // could match nothing below.
    ASSERT_TRUE(title.endsWith(QStringLiteral("/0"))) << title.toStdString();
    // The stored adjustment moves the text by its name.
    auto design = [&title](double cx) {
        ComPtr<IImage> image = engine::Create<IImage>(CLSID_CompositeImage);
        const TZorFrameSize size{Inches, 10, 8, 0};
        EXPECT_EQ(image->put_Frame(&size), S_OK);
        VARIANT none;
        VariantInit(&none);
        const TZorPlacement placement{};
        const TZorFrame frame{Inches, cx, 6, 4, 1, 0};
        ComPtr<ICompositeImage2> children = engine::Query<ICompositeImage2>(image);
        EXPECT_EQ(children->Add(none, 0, &frame, &placement, engine::Create<IImage>(CLSID_TextImage).Get()), S_OK);
        EXPECT_EQ(children->put_Value(Variant(LONG(0)), Variant(title)), S_OK);
        return image;
    };
    // The first design has the text at 5 in., where the page design puts it, and the second at 3
    // in. The page built from them has the text at 3.
    job.doc->SetCompositeVersionTweaks(composite, QString(), design(5).Get(), design(3).Get(), nullptr, nullptr);
    CCompositePage page(job.document, {composite.Text(), QString()}, QString(), 0);
    ComPtr<IImage> image = page.GetImage(0);
    ASSERT_TRUE(image) << page.GetErrorText().toStdString();
    TZorFrame moved;
    ASSERT_EQ(engine::Query<ICompositeImage>(image)->get_ItemFrame(Variant(title), &moved), S_OK);
    EXPECT_DOUBLE_EQ(moved.cx, 3);
}

// The top group is filled by label S1 and the bottom group by S2. The second subject answers to
// both, which shows which group wins.
TEST_F(CompositePageRender, MemberGroupsSplitTheMembersAndTheSecondGroupsLabelComesFirst)
{
    MemberJob job(QStringLiteral("CompositeSplit"), 0);
    CCompositeVersions versions = job.doc->GetComposite(job.composite);
    CCompositeVersion& version = versions.Default();
    // Without a main block design the page needs no members' pages, and the checks below concern
    // the whole page.
    version.Designs.MainBlockLayout = CObjectID(); // the whole page
    version.TopRow.Group = QStringLiteral("S1");
    version.BottomRow.Group = QStringLiteral("S2");
    CObjectIDList subjects;
    // Each label is expected to find one subject. The size check would catch a label that finds
    // none or two.
    for (int n = 1; n <= 3; ++n)
        subjects << job.doc->FindSubjectsByLabel(QStringLiteral("S%1").arg(n));
    ASSERT_EQ(subjects.size(), 3);
    // The second subject is named "S1" by the composite and "S2" by its own label.
    CItemsSet items(CItemsSet::AllSubjects);
    items.SetName(subjects[1], QStringLiteral("S1"));
    const CObjectID composite = job.doc->AddComposite(CCompositeHeader(), items, versions);
    CCompositePage page(job.document, {composite.Text(), QString()}, QString(), 0);
    const ObjectIDSet all(subjects.begin(), subjects.end());
    // A label is matched against the composite's own name for a subject as well as the subject's
    // label, so S1 finds the first two subjects.
    EXPECT_EQ(page.FindLabelSubjects(all, QStringLiteral("S1")), (ObjectIDSet{subjects[0], subjects[1]}));
    // The three lists are the top group, the bottom group and the rest. The second subject fits
    // both groups and goes to the bottom one, so no member is placed twice.
    const auto lists = page.SplitMembers(all);
    ASSERT_EQ(lists[0].size(), 1u);
    ASSERT_EQ(lists[1].size(), 1u);
    ASSERT_EQ(lists[2].size(), 1u);
    EXPECT_EQ(lists[0][0].key, subjects[0]);
    EXPECT_EQ(lists[1][0].key, subjects[1]);
    EXPECT_EQ(lists[2][0].key, subjects[2]);
    // The first group heads the page, the second ends it.
    EXPECT_EQ(page.GetFeaturedKeys(), (CObjectIDList{subjects[0], subjects[2], subjects[1]}));
    // The members' own pages follow the version's sort order, not the groups.
    EXPECT_EQ(page.GetPageMemberKeys(), job.doc->SortItems(all, version.Sort, nullptr));

    // Members are numbered from the composite's seed, the same on every load.
    CCompositePage again(job.document, {composite.Text(), QString()}, QString(), 0);
    // Equal numbers from two page objects show that they come from the stored seed and not from
    // the state of a running generator.
    EXPECT_EQ(page.GetMemberNumbers(), again.GetMemberNumbers());
    EXPECT_EQ(page.GetMemberNumbers().size(), 3u);
    // RAND_MAX itself is a possible number, so code that scales these values has to allow for the
    // upper end.
    for (const auto& [key, number] : page.GetMemberNumbers())
        EXPECT_TRUE(number >= 0 && number <= RAND_MAX);
    // Another seed numbers them otherwise.
    CCompositeVersions reseeded = job.doc->GetComposite(composite);
    // A far larger seed rather than the next one; the comparison then asks only for some
    // difference among the three numbers.
    reseeded.Default().RandomizeSeed += 1000;
    job.doc->SetCompositeVersions(composite, reseeded);
    CCompositePage other(job.document, {composite.Text(), QString()}, QString(), 0);
    EXPECT_EQ(other.GetMemberNumbers().size(), 3u);
    EXPECT_NE(page.GetMemberNumbers(), other.GetMemberNumbers());
}

// The rule decides about members without a usable photo: 0 lists them by name, 1 gives them a
// block without a photo and 2 leaves them out of both lists.
TEST_F(CompositePageRender, TheNoPhotoRuleListsPlacesOrLeavesOutMembersWithoutAPicture)
{
    MemberJob job(QStringLiteral("CompositeNoPhoto"), 0);
    // Created without importing a picture. The composites below take in all subjects, so this one
    // is a member of each.
    const CObjectID absent = job.doc->CreateSubject(CObjectID(), QStringLiteral("S9"), CDetailsValues(), QStringLiteral("K9"));
    const struct Case {
        std::int32_t rule;
        bool listed, placed;
    } cases[] = {{0, true, false}, {1, false, true}, {2, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        CCompositeVersions versions = job.doc->GetComposite(job.composite);
        versions.Default().Sort.UnmatchedWhat = c.rule;
        // A new composite per rule, so the rounds do not change one another's settings.
        const CObjectID composite = job.doc->AddComposite(CCompositeHeader(), CItemsSet(CItemsSet::AllSubjects), versions);
        CCompositePage page(job.document, {composite.Text(), QString()}, QString(), 0);
        EXPECT_EQ(page.GetNameOnlyKeys().contains(absent), c.listed);
        EXPECT_EQ(page.GetFeaturedKeys().contains(absent), c.placed);
        // Three pictured members are placed under each rule; the fourth place can only be the
        // absent one's.
        EXPECT_EQ(page.GetFeaturedKeys().size(), c.placed ? 4 : 3);
    }
}

TEST_F(CompositePageRender, APartWhoseBlocksAreasDoNotMatchItsArrangementFails)
{
    // The arrangement is made for every blocks area of the design; the part drops an area its
    // "usage" keeps from the whole page ("1/0"), and then no longer matches the arrangement.
    const struct {
        // One entry per blocks area of the design; an empty text means an area without the tag.
        std::vector<const char*> usages;
        // The number expected in brackets in the exception's message, which tells the two failures
        // apart: no area left gives 2014, one of two left gives 2072.
        int line; // 0: the part is built
    } cases[] = {
        {{"", ""}, 0},
        {{"0/0", ""}, 0},
        {{"1/0"}, 2014},
        {{"", "1/0"}, 2072},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        InstallDesignLibrary();
        const QString folder = testenv::NewFolder(QStringLiteral("CompositeAreasCount"));
        GetJobFileOptions().FilesPath = folder + QLatin1Char('/');
        CTheDocument doc(2);
        ASSERT_TRUE(doc.NewDocument(folder + QStringLiteral("/Class.qwf"), 0, JobAttributes(), false));
        DocumentPtr document(&doc);
        for (int n = 1; n <= 4; ++n) {
            const CObjectID subject = doc.CreateSubject(CObjectID(), QString(), CDetailsValues(), QStringLiteral("K%1").arg(n));
            QImage picture(40, 40, QImage::Format_RGB32);
            picture.fill(QColor(20, 20 * n, 60));
            const QString path = folder + QStringLiteral("/face%1.jpg").arg(n);
            ASSERT_TRUE(picture.save(path, "JPG"));
            ImportImageFile(doc, path, false, n);
            doc.MatchImageToSubject(n, subject);
        }
        CCompositeVersions versions;
        CCompositeDesigns& designs = versions.Default().Designs;
        const std::vector<const char*> usages = c.usages;
        // Captured by reference, which works because StoreDesign runs the callback before it
        // returns.
        designs.PageLayout = CObjectID(StoreDesign(doc, 5, 7, QStringLiteral("Page"), folder, [&usages](IImage* page) {
            const TZorFrameSize size{Inches, 10, 8, 0};
            ASSERT_EQ(page->put_Frame(&size), S_OK);
            for (size_t n = 0; n < usages.size(); ++n) {
                ComPtr<IImage> area = engine::Create<IImage>(imagelib::CLSID_CompositeBlocksAreaImage);
                ASSERT_TRUE(area);
                // For an empty usage no tag is set at all, so the case covers an area that never
                // had one.
                if (*usages[n]) {
                    BStr key(QStringLiteral("usage"));
                    ASSERT_EQ(area->put_Tag(key.Get(), Variant(QString::fromLatin1(usages[n]))), S_OK);
                }
                VARIANT none;
                VariantInit(&none);
                const TZorPlacement placement{};
                // Each area is 5 in. wide with centres at 2.5 and 7.5, so two of them cover the
                // left and the right half of the page.
                const TZorFrame frame{Inches, 2.5 + 5.0 * double(n), 4, 5, 8, 0};
                ASSERT_EQ(engine::Query<ICompositeImage>(ComPtr<IImage>(page))->Add(none, 0, &frame, &placement, area.Get()),
                          S_OK);
            }
        }));
        designs.BlockLayout = CObjectID(StoreDesign(doc, 6, 8, QStringLiteral("Block"), folder, [](IImage* block) {
            const TZorFrameSize size{Inches, 1, 1, 0};
            ASSERT_EQ(block->put_Frame(&size), S_OK);
            AddChild(block, CLSID_HolderImage, {Inches, 0.5, 0.5, 1, 1, 0});
        }));
        const CObjectID composite = doc.AddComposite(CCompositeHeader(), CItemsSet(CItemsSet::AllSubjects), versions);
        CCompositePage page(document, {composite.Text(), QString()}, QString(), 0);
        if (c.line == 0) {
            ComPtr<IImage> image = page.GetImage(0);
            EXPECT_TRUE(image) << page.GetErrorText().toStdString();
            continue;
        }
        // This failure arrives as an exception, whereas an arrangement without a valid block size
        // gives a null image. Callers of GetImage have to handle both.
        try {
            page.GetImage(0);
            // Without this line a part that was built after all would pass the test unnoticed.
            ADD_FAILURE() << "the part was built";
        } catch (const CMyException& e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("(%1)").arg(c.line))) << e.Message().toStdString();
            // The two cases also differ in their error code, so both the place and the code are
            // pinned.
            EXPECT_EQ(e.Error(), c.line == 2014 ? E_FAIL : E_UNEXPECTED);
        }
    }
}

// The version's pose is a list separated by tabs. A member counts as pictured if its photo has one
// of the poses; empty entries are ignored.
TEST_F(CompositePageRender, WithAPoseForPicturesOnlyAPhotoInThatPosePicturesAMember)
{
    // The first member's photo is in pose "Smile", the second's in pose "1", the third's in none.
    const struct {
        // For example "\tSmile\t\t1\t" names Smile and 1, so the first two members are featured
        // and the third is not.
        const char* poses;
        bool first, second, third;
    } cases[] = {
        {"Smile", true, false, false},
        {"1", false, true, false},
        {"1\tSmile", true, true, false},
        {"\tSmile\t\t1\t", true, true, false},
        {"Frown\tSmile", true, false, false},
        {"Frown", false, false, false},
        {"", true, true, true},
        {"\t", true, true, true}, // a list that names no pose asks for none
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.poses);
        MemberJob job(QStringLiteral("CompositePicturesPose"), 0);
        CCompositeVersions versions = job.doc->GetComposite(job.composite);
        // The poses and the rule are stored before the page is made, and the photos get their
        // poses before its members are first asked for.
        versions.Default().MainChoice.Pose = QString::fromUtf8(c.poses);
        // Rule 0 puts the members who fail the pose into the list of names, where the test can
        // count them.
        versions.Default().Sort.UnmatchedWhat = 0;
        job.doc->SetCompositeVersions(job.composite, versions);
        job.doc->SetImagePose(job.doc->GetSubjectPrimaryImage(job.FirstSubject()), QStringLiteral("Smile"));
        job.doc->SetImagePose(job.doc->GetSubjectPrimaryImage(job.SecondSubject()), QStringLiteral("1"));
        CCompositePage page(job.document, {job.composite.Text(), QString()}, QString(), 0);
        const CObjectIDList featured = page.GetFeaturedKeys();
        EXPECT_EQ(featured.contains(job.FirstSubject()), c.first);
        EXPECT_EQ(featured.contains(job.SecondSubject()), c.second);
        // With the list "1" just the second member is featured, so the name list has to hold the
        // other two.
        EXPECT_EQ(featured.size(), int(c.first) + int(c.second) + int(c.third));
        // The others have photos, but none in a pose of the list: they are listed by name.
        EXPECT_EQ(page.GetNameOnlyKeys().size(), 3 - featured.size());
        for (const CObjectID& name : page.GetNameOnlyKeys())
            EXPECT_FALSE(featured.contains(name));
    }
}

// The image form of the field "folder" gives a picture element whose id is derived from the image
// and the quality, so that equal requests can be recognized as one.
TEST_F(CompositePageRender, TheFolderPictureFieldIsAnElementKeyedByItsImage)
{
    MemberJob job(QStringLiteral("CompositeFolderPicture"), 0);
    const CObjectID folder = job.doc->CreateFolder(CObjectID(), QStringLiteral("Class 4"), CDetailsValues(), QStringLiteral("F4"));
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    const QString path = job.folder + QStringLiteral("/group.jpg");
    ASSERT_TRUE(picture.save(path, "JPG"));
    // Number 4, because MemberJob has already imported the members' pictures under 1 to 3.
    ImportImageFile(*job.doc, path, false, 4);
    job.doc->MatchImageToFolder(4, folder);
    const CObjectID image = job.doc->GetFolderPrimaryImage(folder);
    ASSERT_FALSE(image.IsEmpty());
    CItemsSet items;
    // The only folder of the composite. With two the field would have no single folder to answer
    // for.
    items.includedFolders << folder;
    const CObjectID composite = job.doc->AddComposite(CCompositeHeader(), items, job.doc->GetComposite(job.composite));
    CCompositePage page(job.document, {composite.Text(), QString()}, QString(), 0);
    Variant value;
    // The kind decides the form of the answer: asked for as text the same field gives the folder's
    // name, asked for as an image it gives an element.
    ASSERT_TRUE(page.FindField(nullptr, QStringLiteral("folder"), 0, &value, IskImage));
    ASSERT_EQ(value.vt, VT_UNKNOWN);
    ComPtr<IImage> element = engine::Query<IImage>(value.punkVal);
    ASSERT_TRUE(element);
    Variant transform;
    ASSERT_EQ(element->get_Tag(BStr(QStringLiteral("_Corvel_IcmTransform")).Get(), &transform), S_OK);
    EXPECT_EQ(transform.vt, VT_I4);
    // The lookup records the image among the page's references, so this check has to come after
    // it.
    EXPECT_TRUE(page.GetOwnReferences().count(image.Text()));
    // The same image gives the same key; the quality is part of it.
    Variant again, high;
    ASSERT_TRUE(page.FindField(nullptr, QStringLiteral("folder"), 0, &again, IskImage));
    // Ids are compared and not pointers; a second lookup may give another object as long as it
    // stands for the same picture.
    EXPECT_EQ(engine::GetId(element.Get()), engine::GetId(engine::Query<IImage>(again.punkVal).Get()));
    ASSERT_TRUE(page.LoadFieldImage(image.Text(), 1, false, &high));
    EXPECT_NE(engine::GetId(element.Get()), engine::GetId(engine::Query<IImage>(high.punkVal).Get()));
    Variant none;
    // An empty image id is answered with false.
    EXPECT_FALSE(page.LoadFieldImage(QString(), 0, false, &none));
}

// A page with nobody to place must not report pending work, or a caller that loops until the steps
// run out would begin for nothing.
TEST_F(CompositePageRender, APageWithoutFeaturedMembersHasNoStepToTake)
{
    MemberJob job(QStringLiteral("CompositeNoFeatured"), 0);
    const CObjectID absent = job.doc->CreateSubject(CObjectID(), QStringLiteral("S9"), CDetailsValues(), QStringLiteral("K9"));
    CCompositeVersions versions = job.doc->GetComposite(job.composite);
    versions.Default().Sort.UnmatchedWhat = 0;
    CItemsSet items;
    // The composite lists this one subject, who has no photo, so under rule 0 it ends up in the
    // list of names.
    items.includedSubjects << absent;
    const CObjectID composite = job.doc->AddComposite(CCompositeHeader(), items, versions);
    CCompositePage page(job.document, {composite.Text(), QString()}, QString(), 0);
    ASSERT_EQ(page.GetNameOnlyKeys(), CObjectIDList{absent});
    EXPECT_TRUE(page.GetFeaturedKeys().isEmpty());
    ExpectNoStepLeft(page);
}

// Being placed and having a page are separate: the subject in this list stands in the blocks with
// the others, but only two of the three members have pages.
TEST_F(CompositePageRender, AMemberOfTheFurtherObjectListsIsPlacedButGetsNoPageOfItsOwn)
{
    MemberJob job(QStringLiteral("CompositeFurther"), 0);
    CItemsSet items(CItemsSet::AllSubjects);
    items.subjectsWithoutCopy.Insert(job.FirstSubject());
    const CObjectID composite = job.doc->AddComposite(CCompositeHeader(), items, job.doc->GetComposite(job.composite));
    CCompositePage page(job.document, {composite.Text(), QString()}, QString(), 0);
    EXPECT_EQ(page.GetFeaturedKeys().size(), 3);
    EXPECT_TRUE(page.GetFeaturedKeys().contains(job.FirstSubject()));
    EXPECT_EQ(page.GetPageMemberKeys().size(), 2);
    EXPECT_FALSE(page.GetPageMemberKeys().contains(job.FirstSubject()));
}

// A member without a photo gets a page of its own as every other member does, whatever the no-photo
// rule does with it; its page shows every pictured member in the blocks and none in the main block.
TEST_F(CompositePageRender, AMemberWithoutAPhotoGetsAPageShowingEveryPicturedMember)
{
    MemberJob job(QStringLiteral("CompositeNoPhotoPage"), 0);
    const CObjectID absent = job.doc->CreateSubject(CObjectID(), QStringLiteral("S9"), CDetailsValues(), QStringLiteral("K9"));
    // Rules 0 and 2 differ on whether the member is listed by name. Both keep it out of the
    // blocks, and neither may take its page away.
    for (const std::int32_t rule : {0, 2}) {
        SCOPED_TRACE(rule);
        CCompositeVersions versions = job.doc->GetComposite(job.composite);
        versions.Default().Sort.UnmatchedWhat = rule;
        const CObjectID composite = job.doc->AddComposite(CCompositeHeader(), CItemsSet(CItemsSet::AllSubjects), versions);
        CCompositePage page(job.document, {composite.Text(), QString()}, QString(), 0);
        ASSERT_TRUE(page.IsValid()) << page.GetErrorText().toStdString();
        ASSERT_TRUE(page.HasPerMemberPages());
        EXPECT_EQ(page.GetFeaturedKeys().size(), 3);
        // Three pictured members and the one without a photo.
        EXPECT_EQ(page.GetPageCount(), 4);
        ASSERT_TRUE(page.GetPageMemberKeys().contains(absent));
        page.SelectPageByObject(CTypedObjectID(2, absent));
        // A page's number is the member's position in the list of page members, not in the list of
        // featured ones, where this member does not appear.
        EXPECT_EQ(page.GetCurrentPage(), page.GetPageMemberKeys().indexOf(absent));
        EXPECT_TRUE(page.IsMemberSelected());
        ComPtr<IImage> image = page.GetImage(0);
        ASSERT_TRUE(image) << page.GetErrorText().toStdString();
        // The selected member takes no block, so leaving it out changes nothing and all three
        // pictured members are arranged.
        EXPECT_EQ(page.CurrentArrangement().GetCount(), 3);
        EXPECT_EQ(job.Blocks(image.Get()), 3);
        ComPtr<IImage> main;
        // The element may be lacking or null; either counts as nobody standing in the main block.
        EXPECT_FALSE(SUCCEEDED(engine::Query<ICompositeImage>(image)->get_Item(Variant(FormatMainBlockElementName(0)),
                                                                               main.ReleaseAndGetAddressOf()))
                     && main);
        // A pictured member's page still has that member in the main block and the others in blocks.
        page.SelectPageByObject(CTypedObjectID(2, job.FirstSubject()));
        ComPtr<IImage> own = page.GetImage(0);
        ASSERT_TRUE(own) << page.GetErrorText().toStdString();
        EXPECT_EQ(page.CurrentArrangement().GetCount(), 2);
        EXPECT_EQ(job.Blocks(own.Get()), 2);
    }
}
