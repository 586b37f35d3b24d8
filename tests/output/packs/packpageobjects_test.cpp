// The pack pages of a job file's queue entries: a subject's page with its class composite and
// group, the pack sets, shared composites, sheets and what a queue entry queues.
#include "tests/output/packs/packpagejob.h"
#include "tests/support/regsvr.h"

namespace {

// A job whose class has a group picture and a class composite of its pupils; the composite's
// blocks come from the real image library.
class PackEmbeddedJob : public PackGroupJob {
protected:
    // This static function hides the one of the base class, and the test framework calls only this
    // one. The base setup therefore has to be called by hand, and first.
    static void SetUpTestSuite()
    {
        PackGroupJob::SetUpTestSuite();
        // The composite's block area is an image class of the registered library. Without this
        // step StoreDesign could not create it by its class ID.
        ASSERT_TRUE(RegisterWithRegsvr(REGSVR_PATH, FOTRIX_PATH));
    }
    // Builds a one-element design, saves it in the job's folder and files it in the numbered
    // design set. The name comes back so that the caller can use it directly as the layout's ID.
    QString StoreDesign(int kind, int set, const QString& name, const TZorFrameSize& size, REFCLSID child,
                        const TZorFrame& frame)
    {
        std::shared_ptr<CDesignTemplate> t = NewTemplate(kind, false);
        ComPtr<IImage> image = t->GetDefaultImage(false);
        // EXPECT is used here because the fatal ASSERT macros return without a value and so do not
        // compile in a function that returns a string.
        EXPECT_TRUE(image);
        EXPECT_EQ(image->put_Frame(&size), S_OK);
        ComPtr<IImage> element = engine::Create<IImage>(child);
        EXPECT_TRUE(element);
        AddChild(image.Get(), element.Get(), frame);
        const QString path = m_folder + QLatin1Char('/') + name + QStringLiteral(".oht");
        EXPECT_TRUE(t->SaveAsSource(DesignSource::File(path)));
        // The set is keyed by the same name that is returned, which is how the composite's layout
        // ID leads back to the saved file.
        m_designs->GetSet(set).Insert(name, DesignSource::File(path), QString(), QString(), QString(), QString(), QString(),
                                      QString(), QString(), 0);
        return name;
    }
};

// Renders one page with two areas and checks by colour that each area holds its own content. The
// chain runs from the queue entry to the layout, from there to the areas, and from each area to
// the composite or the group.
TEST_F(PackEmbeddedJob, ASubjectPageShowsItsClassCompositeAndItsGroupInItsPageAreas)
{
    CCompositeVersions versions;
    CCompositeDesigns& designs = versions.Default().Designs;
    // Frames are given by their centre: 1.5, 2 with a size of 3 by 4 covers the whole 3 by 4 page.
    // The block's holder at 0.5, 0.5 covers its 1 by 1 design in the same way.
    designs.PageLayout = CObjectID(StoreDesign(5, 7, QStringLiteral("ClassPage"), TZorFrameSize{Inches, 3, 4, 0},
                                               imagelib::CLSID_CompositeBlocksAreaImage, TZorFrame{Inches, 1.5, 2, 3, 4, 0}));
    designs.BlockLayout = CObjectID(StoreDesign(6, 8, QStringLiteral("ClassBlock"), TZorFrameSize{Inches, 1, 1, 0},
                                                CLSID_HolderImage, TZorFrame{Inches, 0.5, 0.5, 1, 1, 0}));
    CCompositeHeader header;
    header.SubType = QStringLiteral("Class");
    m_doc.AddComposite(header, CItemsSet(CItemsSet::AllSubjects), versions);

    // The composite's area on the left, the group's on the right.
    std::shared_ptr<CDesignTemplate> t = NewTemplate(0, false);
    // The size is set twice, on the template and on the root image's frame, so that both describe
    // the same 6 by 4 inches.
    t->SetSize(DesignSize{Inches, 6, 4, 0});
    ComPtr<IImage> root = t->GetDefaultImage(true);
    const TZorFrameSize size{Inches, 6, 4, 0};
    ASSERT_EQ(root->put_Frame(&size), S_OK);
    // Type 1 is the composite's area and type 2 the group's. Each is 2.8 wide around its centre,
    // so they span 0.1 to 2.9 and 3.1 to 5.9 and do not overlap.
    for (const auto& [type, x] : {std::make_pair(LONG(1), 1.5), std::make_pair(LONG(2), 4.5)}) {
        ComPtr<IImage> area = engine::Create<IImage>(CLSID_PageImage);
        ASSERT_TRUE(area);
        ComPtr<IPageImage> pageArea = engine::Query<IPageImage>(area);
        ASSERT_EQ(pageArea->put_Type(Variant(type)), S_OK);
        ASSERT_EQ(pageArea->put_Subtype(Variant(QStringLiteral("Class"))), S_OK);
        AddChild(root.Get(), area.Get(), TZorFrame{Inches, x, 2, 2.8, 3.8, 0});
    }
    const QString path = m_folder + QStringLiteral("/Both.plt");
    ASSERT_TRUE(t->SaveAsSource(DesignSource::File(path)));
    // The design is filed in the layout set and also announced to the packs under the same name,
    // which is the name the queued record gives.
    FileDesign(m_designs->GetPackLayoutSet(), QStringLiteral("Both"), path);
    m_designs->GetPacks().AddLayout(
        CPacks::Layout{path, QStringLiteral("Both"), QStringLiteral("Both"), QString(), QString(), QString(), QString()});

    CPackPage wrapper(m_ptr, Queue(ObjectRecord(OT_SUBJECT, m_pupil, QStringLiteral("Both"))), 0);
    ASSERT_TRUE(wrapper.IsValid()) << wrapper.GetErrorText().toStdString();
    EXPECT_EQ(wrapper.GetContentKinds(), (std::set<int>{1, 2, 3}));
    ComPtr<IImage> image = wrapper.GetImage(0);
    ASSERT_TRUE(image);
    // 600 by 400 pixels for 6 by 4 inches makes 100 pixels an inch, so the positions below are the
    // inch values times 100.
    const QImage pixels = BitmapToQImage(RenderImageToBitmap(m_ptr, image.Get(), 600, 400).Get());
    ASSERT_EQ(pixels.width(), 600);
    // The composite's area shows the pupil's picture in its block, red or yellow, and nothing of
    // the group's.
    int pupil = 0, group = 0;
    // The scan stays within the left area, which reaches from 10 to 290 across and from 10 to 390
    // down. A step of 4 takes 70 by 95 samples.
    for (int y = 10; y < 390; y += 4)
        for (int x = 10; x < 290; x += 4) {
            const QColor c = pixels.pixelColor(x, y);
            // Green is left out of the test, so that both red and yellow count as the pupil's
            // picture.
            if (c.red() > 180 && c.blue() < 90)
                ++pupil;
            // The group's picture is strong in red and blue and weak in green. The blue limit
            // keeps the two counts apart: below 90 for the pupil, above 190 for the group.
            if (c.red() > 190 && c.green() < 70 && c.blue() > 190)
                ++group;
        }
    // Only the presence of the picture is asked for, not its exact area, so a change in the
    // block's placing does not break the test. The group's colour must not occur at all.
    EXPECT_GT(pupil, 20);
    EXPECT_EQ(group, 0);
    // The group's area shows the group picture.
    const QColor shown = pixels.pixelColor(450, 200);
    EXPECT_GT(shown.red(), 190) << shown.name().toStdString();
    EXPECT_LT(shown.green(), 70) << shown.name().toStdString();
    EXPECT_GT(shown.blue(), 190) << shown.name().toStdString();
}

} // namespace

namespace {

// Makes the lookup of the pack definitions public, so that the test can read what the page works
// with.
class PackSetsPage : public CPackPageImage {
public:
    using CPackPageImage::CPackPageImage;
    using CPackPage_::GetPackDefinitions;
};

// The pack sets are kept as an archive in the job's profile. A page has to read them from there
// when the library does not hold them yet.
TEST_F(PackPageJob, APageTakesThePackSetsTheJobStores)
{
    const CPacks::Layout layout = AddLayout(QStringLiteral("Sets"));
    CPacks stored;
    CPacks::CSet set;
    set.key = QStringLiteral("SCHOOL");
    set.description = QStringLiteral("School packs");
    // The set refers to the layout by name only; the layout itself is not part of what is stored.
    set.AddEntry(layout.name, QStringLiteral("pack"), QStringLiteral("K"));
    stored.AddSet(set);
    ArchiveMemory archive(4000);
    WriteArchivePacks(archive, stored);
    // Only the written length of the archive goes into the profile, not the whole buffer.
    WriteProfileBinary(QStringLiteral("General"), QStringLiteral("Packs"),
                       QByteArray(reinterpret_cast<const char*>(archive.Buffer()), int(archive.Length())));
    const CObjectID entry = Queue(ObjectRecord(OT_IMAGE, m_pose5, layout.name));
    // The library has not read the stored sets yet.
    ASSERT_EQ(m_designs->GetPacks().GetSetCount(), 0);
    PackSetsPage page(m_ptr, entry, 0);
    const CPacks& packs = page.GetPackDefinitions();
    ASSERT_EQ(packs.GetSetCount(), 1);
    EXPECT_EQ(packs.GetSet(0).description, QStringLiteral("School packs"));
    // The layout was added to the library and not to the stored packs, so it has to be available
    // next to the sets that were read.
    EXPECT_TRUE(packs.HasLayout(CPacks::Key(-1, layout.name)));
    EXPECT_TRUE(page.IsValid());
    // Empties the entry again, so that the set does not stay behind in the profile.
    WriteProfileBinary(QStringLiteral("General"), QStringLiteral("Packs"), QByteArray());
}

} // namespace

namespace {

// A shared page that keeps the member last selected on it.
class SelectingPage : public CPage {
public:
    // Nothing is drawn here. The page only notes the last selection, which lets the test see which
    // member was active after each call.
    void SelectPageByObject(const CTypedObjectID& object) override { selected = object; }
    void ClearPageObject() override { selected = CTypedObjectID(); }
    CTypedObjectID selected;
};

// A shared page can have just one member selected at a time. Each entry therefore keeps its own
// member and selects it again before it passes a call on, or it would show the member of the entry
// used last.
TEST_F(PackPageJob, ASharedCompositePageShowsEachEntrysOwnMember)
{
    const CObjectID second = m_doc.CreateSubject(m_class, QString(), CDetailsValues(), QStringLiteral("P2"));
    const CObjectID composite = m_doc.AddComposite(CCompositeHeader(), CItemsSet(CItemsSet::AllSubjects), CCompositeVersions());
    CPackPageRecord record;
    record.PackType = CPackPageRecord::Composite;
    record.CompositePageID = composite;
    record.PageObject = CTypedObjectID(OT_SUBJECT, m_pupil);
    CPackPageRecord other = record;
    other.PageObject = CTypedObjectID(OT_SUBJECT, second);
    CPackPage::PageCache cache(10);
    auto shared = std::make_shared<SelectingPage>();
    // The page is filed under the key that both entries work out from their records, so they pick
    // it up and make no composite page. The cache owns the allocated pointer, while the local
    // variable keeps its own share for the checks.
    cache.insert(CompositePageCacheKey(composite.Text(), QString(), QString()), new std::shared_ptr<CPage>(shared), 1);
    CPackPage first(m_ptr, &cache, Queue(record), 0);
    CPackPage next(m_ptr, &cache, Queue(other), 0);
    ASSERT_EQ(first.GetPage(), next.GetPage());
    // Building an entry already selects its member, so after the second one the page stands on the
    // second subject.
    ASSERT_EQ(shared->selected, other.PageObject);
    // The cases alternate between the two entries. Each one finds the other's member selected, so
    // a call that did not select again would be caught. Their order matters: the first entry goes
    // first because the second was built last.
    const struct {
        const char* name;
        // The entries are held by reference, so the cases work on the same two objects and not on
        // copies.
        CPackPage& entry;
        void (*use)(CPackPage&);
        CTypedObjectID shown;
    } cases[] = {
        {"the first entry's image", first, [](CPackPage& p) { p.GetImage(0); }, record.PageObject},
        {"the next entry's description", next, [](CPackPage& p) { p.GetDescription(); }, other.PageObject},
        {"the first entry's cache key", first, [](CPackPage& p) { p.GetCacheKey(); }, record.PageObject},
        {"the next entry's fields", next, [](CPackPage& p) {
             Variant value;
             p.FindField(nullptr, QStringLiteral("x"), 0, &value, 0);
         },
         other.PageObject},
        {"the first entry's references", first, [](CPackPage& p) {
             std::set<QString> references;
             std::set<CPage*> visited;
             p.CollectReferences(references, visited);
         },
         record.PageObject},
        {"the next entry's loading", next, [](CPackPage& p) { p.ProcessNextItem(); }, other.PageObject},
        {"the first entry's object", first, [](CPackPage& p) { p.GetPageObject(); }, record.PageObject},
        {"the next entry's size", next, [](CPackPage& p) { p.GetPageSize(); }, other.PageObject},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.use(c.entry);
        EXPECT_EQ(shared->selected, c.shown);
    }
    // An entry whose member was cleared shows the generic page, also after another entry chose
    // its member on the shared page.
    first.ClearPageObject();
    first.GetImage(0);
    EXPECT_EQ(shared->selected, CTypedObjectID());
    next.GetImage(0);
    EXPECT_EQ(shared->selected, other.PageObject);
    first.GetDescription();
    EXPECT_EQ(shared->selected, CTypedObjectID());
    // A member chosen again through the entry is kept for it from then on.
    first.SelectPageByObject(record.PageObject);
    // The other entry is used first, so the page stands on the second subject and the first entry
    // has to bring back its own member.
    next.GetImage(0);
    first.GetImage(0);
    EXPECT_EQ(shared->selected, record.PageObject);
}

} // namespace

namespace {

class PackSheetJob : public PackPageJob {
protected:
    void SetUp() override
    {
        // The base setup comes first, because the folder and the designs used below are taken from
        // it.
        PackPageJob::SetUp();
        const QString path = m_folder + QStringLiteral("/Cell.pit");
        SaveDesign(2, path, {Hole{}}, DesignSize{Inches, 2, 3, 0}, {});
        // The design is filed under the name that SheetRecord puts into the sheet's Item; a
        // different name here would leave the sheet without its cell.
        FileDesign(m_designs->GetPlateKindSet(true), QStringLiteral("Cell"), path);
    }
    // Describes a sheet of three cells side by side in one row, filled with the given images.
    CPackPageRecord SheetRecord(const QList<CObjectID>& images)
    {
        CPackPageRecord record;
        record.PackType = CPackPageRecord::Sheet;
        record.Members.type = OT_IMAGE;
        record.Members.keys = images;
        record.SheetDesign.Item = QStringLiteral("Cell");
        record.SheetDesign.Arrangement.FormNoAcross = 3;
        record.SheetDesign.Arrangement.FormNoDown = 1;
        record.SheetDesign.Arrangement.FormLandscape = false;
        return record;
    }
    // Gives a text of its own when the field is not found, so that an unknown field can be told
    // from one with an empty answer.
    static QString Field(CPage& page, const QString* category, const char* name)
    {
        Variant value;
        if (!page.FindField(category, QString::fromLatin1(name), 0, &value, 0))
            return QStringLiteral("<none>");
        return TextPackpageobjects(value);
    }
};

TEST_F(PackSheetJob, ASheetEntryNamesItsPagesAndAnswersItsPageNumbers)
{
    CPackPageRecord record = SheetRecord({m_pose2, m_pose5});
    // The page number counts from 0 and is shown from 1, so page 0 of 3 reads "1/3" and the field
    // answers 1. GetCurrentPage returns the stored 0.
    record.PageNumber = 0;
    record.SecondSheetNumber = 3;
    record.CollageNumber = 10;
    CPacksPageSheet sheet(m_ptr, Queue(record));
    EXPECT_EQ(sheet.GetDescription(), QStringLiteral("SheetA: 1/3"));
    EXPECT_EQ(sheet.GetCurrentPage(), 0);
    EXPECT_EQ(Field(sheet, nullptr, "pagenumber"), QStringLiteral("1"));
    // The total answers under two names, and the capitals in "PageCount" do not matter.
    EXPECT_EQ(Field(sheet, nullptr, "PageCount"), QStringLiteral("3"));
    EXPECT_EQ(Field(sheet, nullptr, "pagetotal"), QStringLiteral("3"));
    // With a category the sheet base answers, and it has no page numbers.
    const QString category = QStringLiteral("sheet");
    EXPECT_EQ(Field(sheet, &category, "pagenumber"), QStringLiteral("<none>"));

    // A page number of -1 goes through the same step of adding 1 and is shown as 0. The total
    // stays 3.
    record.PageNumber = -1;
    CPacksPageSheet unnumbered(m_ptr, Queue(record));
    EXPECT_EQ(Field(unnumbered, nullptr, "pageno"), QStringLiteral("0"));
    EXPECT_EQ(unnumbered.GetDescription(), QStringLiteral("SheetA: 0/3"));
}

TEST_F(PackSheetJob, ASheetEntryPrintsItsImagesInJobOrderInTheCells)
{
    // Listed out of job order: the cells follow the job's order.
    CPackPage page(m_ptr, Queue(SheetRecord({m_pose5, m_classImage, m_pose2})), 0);
    ASSERT_TRUE(page.IsValid()) << page.GetErrorText().toStdString();
    EXPECT_EQ(page.GetPageCount(), 1);
    const DesignSize size = page.GetPageSize();
    // Three cells of 2 inches make a width of 6, and one row of 3 inches makes the height.
    EXPECT_DOUBLE_EQ(size.width, 6);
    EXPECT_DOUBLE_EQ(size.height, 3);
    ComPtr<IImage> image = page.GetImage(1);
    ASSERT_TRUE(image);
    ComPtr<IBitmap> bitmap = RenderImageToBitmap(m_ptr, image.Get(), 600, 300);
    ASSERT_TRUE(bitmap);
    const QImage pixels = BitmapToQImage(bitmap.Get());
    // At 100 pixels an inch the cells are 200 pixels wide and start at 0, 200 and 400. Each point
    // lies 50 pixels inside its cell.
    const struct {
        const char* name;
        int x;
        QColor colour;
    } cells[] = {{"class picture", 50, Qt::blue}, {"pose 2", 250, Qt::red}, {"pose 5", 450, Qt::yellow}};
    for (const auto& cell : cells) {
        SCOPED_TRACE(cell.name);
        ExpectColourAt(pixels, QPoint(cell.x, 100), cell.colour);
    }
}

} // namespace

// The queued images are collected page by page over all queues of the job and returned as a set,
// so an image used on several pages appears once.
TEST_F(PackPageJob, TheQueuedImagesAreThoseOfEveryQueuedPage)
{
    InstallQueuedPageReader();
    const CPacks::Layout layout = AddLayout(QStringLiteral("Queued"));
    EXPECT_TRUE(m_doc.GetQueuedImages(false).empty());
    const CObjectID queue = m_doc.GetSelectedPackQueue();
    // The second queue is not the selected one, which shows that the collection does not stop at
    // the selected queue.
    const CObjectID other = m_doc.AddPackQueue(QStringLiteral("Lab"), QString());
    CPackPageRecord pupil = ObjectRecord(OT_SUBJECT, m_pupil, layout.name);
    pupil.QueueID = queue;
    Queue(pupil);
    // The same page twice composes to one cache key: its images are taken once.
    Queue(pupil);
    CPackPageRecord room = ObjectRecord(OT_FOLDER, m_class, layout.name);
    room.QueueID = other;
    Queue(room);
    // A page that is in no queue of the job is not asked.
    CPackPageRecord loose = ObjectRecord(OT_FAMILY, m_family, layout.name);
    // No queue is set in this record. The family's picture must therefore be missing from the
    // result, although the entry itself is stored.
    Queue(loose);
    const ObjectIDSet expected{m_doc.GetSubjectPrimaryImage(m_pupil), m_classImage};
    EXPECT_EQ(m_doc.GetQueuedImages(false), expected);
    // The flag makes no difference for these entries; both calls must give the same two images.
    EXPECT_EQ(m_doc.GetQueuedImages(true), expected);
}

namespace {

// Two pre-orders are accepted, but only the plain one leads to a page. The multi layout finds
// nothing to make, and its order must be passed over without an empty page or a loss of the other
// one.
TEST_F(PackPageJob, APreOrderedMultiLayoutWithoutAFamilyPageQueuesNothing)
{
    InstallFamilyPageMaker();
    AddLayout(QStringLiteral("Plain"));
    // A multi layout that chooses no layout for any family.
    ASSERT_NO_FATAL_FAILURE(FileEmptyMultiLayout(*m_designs, m_folder));
    // Plain is filed under its key "Plain-key", Multi under its name.
    for (const char* code : {"/PMulti%%front", "/PPlain-key%%front"})
        ASSERT_FALSE(m_doc.EnterPreOrder(CTypedObjectID(OT_SUBJECT, m_pupil), QString::fromLatin1(code), CObjectID(), CObjectID())
                         .IsEmpty())
            << code;
    // The pre-orders become queue pages only at this call, so the queue is read afterwards.
    m_doc.QueueAllOrders();
    const CObjectIDList pages = m_doc.GetQueuePages(m_doc.GetSelectedPackQueue());
    ASSERT_EQ(pages.size(), 1);
    CPackPageRecord page;
    m_doc.GetPackPage(pages[0], page);
    // The order named the layout by its key "Plain-key", while the queued record holds its name.
    EXPECT_EQ(page.Layout, QStringLiteral("Plain"));
    EXPECT_EQ(page.PageObject, CTypedObjectID(OT_SUBJECT, m_pupil));
}

} // namespace
