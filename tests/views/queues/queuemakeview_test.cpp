// The queue make view's page making on a job file: layout combos, collages of legacy packs,
// several objects and the pages a second click changes, typed codes, copies and switched-off
// images.
#include "views/queues/queuemakeview.h"

#include "design/designfile.h"
#include "design/designkinds.h"
#include "design/designlayoutfamilies.h"
#include "design/designs.h"
#include "design/designtemplate.h"
#include "document/imageimport.h"
#include "document/packpagerecord.h"
#include "document/qwf/jobfileoptions.h"
#include "document/thedocument.h"
#include "model/compositerecord.h"
#include "model/compositeversions.h"
#include "model/itemsset.h"
#include "tests/support/testenv.h"
#include "views/controls/gridctrl.h"
#include "views/controls/menulist.h"
#include "zorimage/engine.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

namespace {

class QueueMake : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(zorImage::RegisterEngineClasses(), S_OK);
        InstallDesignLibrary();
        RegisterLayoutFamilies();
        RegisterDesignFamily({QStringLiteral("layered queue designs"),
                              [](const DesignSource& source) -> std::shared_ptr<CDesign> {
                                  std::shared_ptr<CDesignTemplate> t = CreateTemplateOfKind(DesignKindPackLegacy);
                                  t->Load(source, false);
                                  return t;
                              },
                              nullptr});
    }
    static void TearDownTestSuite() { UnregisterDesignFamily(QStringLiteral("layered queue designs")); }

    void SetUp() override
    {
        m_folder = testenv::NewFolder(QStringLiteral("queuemake"));
        testenv::ResetGlobals();
        GetJobFileOptions().FilesPath = m_folder + QLatin1Char('/');
        ASSERT_TRUE(doc.NewDocument(m_folder + QStringLiteral("/Make.qwf"), 0, JobAttributes(), false));
        designs = doc.GetDesigns();
        ASSERT_TRUE(designs);
        room = doc.CreateFolder(CObjectID(), QStringLiteral("Room"), CDetailsValues(), QStringLiteral("R"));
        for (int i = 0; i < 4; ++i)
            subjects.append(doc.CreateSubject(room, QString(), CDetailsValues(), QStringLiteral("S%1").arg(i + 1)));
        FileLayout(QStringLiteral("Legacy"), DesignKindPackLegacy);
        FileLayout(QStringLiteral("Plain"), DesignKindPackLayout);
        FileLayout(QStringLiteral("Other"), DesignKindPackLayout);
        const QString combo = m_folder + QStringLiteral("/Combo.ptc");
        QFile file(combo);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<QuorbisDesign type='LayoutCombo'><LayoutCombo Key='K'><Layout File='a.plt' Copies='1'/>"
                   "<Layout File='b.plt' Copies='2'/><Layout File='c.plt' Copies='1'/></LayoutCombo></QuorbisDesign>");
        file.close();
        designs->GetPackLayoutSet().Insert(QStringLiteral("Combo"), DesignSource::File(combo), QString(), QStringLiteral("Combo"),
                                           QString(), QString(), QString(), QString(), QString(), 0);
        view = std::make_unique<CQueueMakeView>(DocumentPtr(&doc));
        view->SetQueue(doc.GetSelectedPackQueue());
    }

    void FileLayout(const QString& name, int kind)
    {
        const QString path = m_folder + QLatin1Char('/') + name + QStringLiteral(".plt");
        std::shared_ptr<CDesignTemplate> t = NewTemplate(kind, kind == DesignKindPackLegacy);
        ASSERT_TRUE(t);
        ASSERT_TRUE(t->SaveAsSource(DesignSource::File(path)));
        designs->GetPackLayoutSet().Insert(name, DesignSource::File(path), QString(), name, QString(), QString(), QString(),
                                           QString(), QString(), 0);
        designs->GetPacks().AddLayout(CPacks::Layout{path, name, name, QString(), QString(), QString(), QString()});
    }

    CObjectID Picture(int number, const CObjectID& subject)
    {
        QImage image(40, 60, QImage::Format_RGB32);
        image.fill(Qt::green);
        const QString path = m_folder + QStringLiteral("/%1.jpg").arg(number);
        EXPECT_TRUE(image.save(path, "JPG"));
        const CObjectID id = ImportImageFile(doc, path, true);
        if (!subject.IsEmpty())
            doc.MatchImageToSubject(number, subject);
        return id;
    }

    std::vector<CPackPageRecord> Pages()
    {
        std::vector<CPackPageRecord> pages;
        for (const CObjectID& key : doc.GetQueuePages(view->GetQueue())) {
            CPackPageRecord record;
            doc.GetPackPage(key, record);
            pages.push_back(record);
        }
        return pages;
    }

    QString m_folder;
    CTheDocument doc{2};
    CDesigns* designs = nullptr;
    CObjectID room;
    CObjectIDList subjects;
    std::unique_ptr<CQueueMakeView> view;
};

TEST_F(QueueMake, ALayoutComboAddsOnePagePerComponentWithItsCountTimesTheCopies)
{
    view->SelectObject(CTypedObjectID(OT_SUBJECT, subjects[0]));
    view->SetPose(QStringLiteral("2"));
    view->ApplyLayout(QStringLiteral("Combo"), true, 3);
    const auto pages = Pages();
    ASSERT_EQ(pages.size(), 3u);
    const char* layouts[] = {"a", "b", "c"};
    const int copies[] = {3, 6, 3};
    for (size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pages[i].PackType, CPackPageRecord::ObjectPack);
        EXPECT_EQ(pages[i].Layout, QString::fromLatin1(layouts[i]));
        EXPECT_EQ(pages[i].Copies, copies[i]);
        EXPECT_EQ(pages[i].PageObject, CTypedObjectID(OT_SUBJECT, subjects[0]));
        EXPECT_EQ(pages[i].Pose, QStringLiteral("2"));
        EXPECT_TRUE(pages[i].Owner.IsEmpty());
        EXPECT_EQ(pages[i].DigitalKind, 0);
    }
}

TEST_F(QueueMake, ALegacyPackQueuesOneCollageOfOneCopy)
{
    // A legacy collage needs the subject's identity: a unique ID field with a value.
    CDetailsFields fields;
    CDetailsField id;
    id.id = CObjectID(QStringLiteral("I"));
    id.name = QStringLiteral("Student ID");
    id.type = DFT_TEXT;
    id.special = DSR_UNIQUE;
    fields.Add(id);
    doc.SetItemDetailFields(fields);
    CDetailsValues values;
    values.SetValue(CObjectID(QStringLiteral("I")), Variant(QStringLiteral("ID-1")));
    subjects[0] = doc.CreateSubject(room, QString(), values, QStringLiteral("S-id"));
    Picture(1, subjects[0]);
    view->SelectObject(CTypedObjectID(OT_SUBJECT, subjects[0]));
    view->ApplyLayout(QStringLiteral("Legacy"), false, 5);
    const auto pages = Pages();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].PackType, CPackPageRecord::Collage);
    EXPECT_EQ(pages[0].Copies, 1);
    EXPECT_EQ(pages[0].Owner, CTypedObjectID(OT_SUBJECT, subjects[0]));
    EXPECT_EQ(pages[0].Layout, QStringLiteral("Legacy"));
    ASSERT_EQ(pages[0].JobObjects.size(), 1);
    EXPECT_EQ(pages[0].JobObjects[0].key, subjects[0]);
}

TEST_F(QueueMake, ASecondClickOnSeveralObjectsChangesThePagesTheFirstAdded)
{
    view->SelectObjects(OT_SUBJECT, subjects);
    view->ApplyLayout(QStringLiteral("Plain"), true, 1);
    EXPECT_EQ(Pages().size(), 4u);
    EXPECT_EQ(view->GetTouchedPages().size(), 4);
    view->ApplyLayout(QStringLiteral("Other"), true, 1);
    auto pages = Pages();
    ASSERT_EQ(pages.size(), 4u);
    for (const CPackPageRecord& page : pages)
        EXPECT_EQ(page.Layout, QStringLiteral("Other"));
    // With Shift (no replace) the click adds four more.
    view->ApplyLayout(QStringLiteral("Plain"), false, 2);
    pages = Pages();
    ASSERT_EQ(pages.size(), 8u);
    for (size_t i = 4; i < 8; ++i) {
        EXPECT_EQ(pages[i].Layout, QStringLiteral("Plain"));
        EXPECT_EQ(pages[i].Copies, 2);
        EXPECT_EQ(pages[i].PageObject, CTypedObjectID(OT_SUBJECT, subjects[int(i - 4)]));
    }
}

TEST_F(QueueMake, TypedCodesMatchWholeAndUnmatchedLettersAreDropped)
{
    view->SelectObject(CTypedObjectID(OT_SUBJECT, subjects[0]));
    view->LayoutCodes().insert({QStringLiteral("A"), QStringLiteral("Plain")});
    view->LayoutCodes().insert({QStringLiteral("AB"), QStringLiteral("Other")});
    view->OnQueueKey('a', false, 2);
    auto pages = Pages();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].Layout, QStringLiteral("Plain"));
    EXPECT_EQ(pages[0].Copies, 2);
    EXPECT_EQ(view->GetSelectedLayout(), QStringLiteral("Plain"));
    EXPECT_TRUE(view->GetTypedCode().isEmpty());
    EXPECT_EQ(view->GetTypedCopies(), 1);
    view->OnQueueKey('x', false, 1);
    EXPECT_TRUE(view->GetTypedCode().isEmpty());
    EXPECT_EQ(Pages().size(), 1u);
    // A whole text of two codes, each applied whole; without a current page both add.
    view->OnQueueKeys(QStringLiteral("ab a"), false, 1);
    pages = Pages();
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[1].Layout, QStringLiteral("Other"));
    EXPECT_EQ(pages[2].Layout, QStringLiteral("Plain"));
}

TEST_F(QueueMake, CopiesChangeTheMatchingPageAndZeroDeletesIt)
{
    const CTypedObjectID object(OT_SUBJECT, subjects[1]);
    view->SelectObject(object);
    view->SetSelectedLayout(QStringLiteral("Plain"));
    view->ApplyLayout(QStringLiteral("Plain"), false, 1);
    ASSERT_EQ(Pages().size(), 1u);
    view->ChangeCopies(4);
    EXPECT_EQ(Pages()[0].Copies, 4);
    view->ChangeCopies(10000);
    EXPECT_EQ(Pages()[0].Copies, 4);
    view->ChangeCopies(0);
    EXPECT_TRUE(Pages().empty());
}

TEST_F(QueueMake, ASwitchedOffImageGetsNoPage)
{
    const CObjectID image = Picture(7, CObjectID());
    doc.SetImageOff(image, true);
    view->SelectObject(CTypedObjectID(OT_IMAGE, image));
    view->ApplyLayout(QStringLiteral("Plain"), false, 1);
    EXPECT_TRUE(Pages().empty());
}

CCompositeVersion VersionWith(bool page, bool block, const char* code = "")
{
    CCompositeVersion version;
    version.Code = QString::fromLatin1(code);
    if (page)
        version.Designs.PageLayout = CObjectID(QStringLiteral("Page"));
    if (block)
        version.Designs.BlockLayout = CObjectID(QStringLiteral("Block"));
    return version;
}

TEST_F(QueueMake, CompositeRowsShowTheirReadinessForTheChosenVersion)
{
    CCompositeHeader ready, noBlock;
    ready.Description = QStringLiteral("Class photo");
    noBlock.Description = QStringLiteral("Alpha board");
    noBlock.SubType = QStringLiteral("A4");
    CCompositeVersions readyVersions;
    readyVersions.Default() = VersionWith(true, true);
    CCompositeVersions otherVersions;
    otherVersions.Default() = VersionWith(true, false);
    otherVersions.Set(QStringLiteral("Big"), VersionWith(true, true, "B"));
    CItemsSet objects(CItemsSet::AllSubjects);
    objects.extraCopies = 2;
    const CObjectID first = doc.AddComposite(ready, objects, readyVersions);
    const CObjectID second = doc.AddComposite(noBlock, CItemsSet(CItemsSet::AllSubjects), otherVersions);
    view->FillCompositeVersions();
    view->FillComposites();
    CGridCtrl* grid = view->CompositesGrid();
    ASSERT_EQ(grid->GetRowCount(), 3);
    // Rows by name without case: "Alpha board [A4]" first.
    EXPECT_EQ(grid->GetItemText(1, CQueueMakeView::NameColumn), QStringLiteral("Alpha board [A4]"));
    EXPECT_EQ(view->GetRowPage(grid, 1), second);
    EXPECT_EQ(view->GetRowPage(grid, 2), first);
    // "[default]": the composite without a block layout is not ready, its columns read-only.
    EXPECT_EQ(view->GetRowState(grid, 1), 0);
    EXPECT_TRUE(grid->IsItemReadOnly(1, CQueueMakeView::ObjectColumn));
    EXPECT_TRUE(grid->IsItemReadOnly(1, CQueueMakeView::ExtrasCountColumn));
    EXPECT_EQ(view->GetRowState(grid, 2), 2);
    EXPECT_EQ(grid->GetItemData(2, CQueueMakeView::ReadyColumn), 1u);
    // Version "Big": the second composite has it (ready, 2); the first has not and is ready
    // through its default settings (1), its columns usable.
    ASSERT_TRUE(view->CompositeVersions()->isEnabled());
    view->CompositeVersions()->SetIntValue(1);
    view->UpdateCompositeStates();
    EXPECT_EQ(view->GetRowState(grid, 1), 2);
    EXPECT_EQ(view->GetRowVersion(grid, 1), QStringLiteral("Big"));
    EXPECT_EQ(view->GetRowState(grid, 2), 1);
    EXPECT_FALSE(grid->IsItemReadOnly(2, CQueueMakeView::ObjectColumn));
    EXPECT_FALSE(grid->IsItemReadOnly(2, CQueueMakeView::ExtrasCountColumn));

    // A click in the object column with three subjects queues one page per subject.
    CObjectIDList three = subjects.mid(0, 3);
    view->SelectObjects(OT_SUBJECT, three);
    view->OnGridClick(grid, 2, CQueueMakeView::ObjectColumn);
    auto pages = Pages();
    ASSERT_EQ(pages.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pages[size_t(i)].PackType, CPackPageRecord::Composite);
        EXPECT_EQ(pages[size_t(i)].CompositePageID, first);
        EXPECT_EQ(pages[size_t(i)].Owner, CTypedObjectID(OT_SUBJECT, three[i]));
        EXPECT_TRUE(pages[size_t(i)].SpecializedSubject.IsEmpty());
        EXPECT_EQ(pages[size_t(i)].Copies, 1);
    }
    // The Extras header: 2 for the composite with stored copies 2, empty for the other; Add
    // Extras queues that page alone with 2 copies and empties the cell.
    view->OnGridDblClick(grid, 0, CQueueMakeView::ExtrasCountColumn);
    EXPECT_EQ(grid->GetItemText(2, CQueueMakeView::ExtrasCountColumn), QStringLiteral("2"));
    EXPECT_TRUE(grid->GetItemText(1, CQueueMakeView::ExtrasCountColumn).isEmpty());
    view->SetCurrentTab(CQueueMakeView::CompositesTab);
    view->OnAddExtras();
    pages = Pages();
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_EQ(pages[3].CompositePageID, first);
    EXPECT_EQ(pages[3].Copies, 2);
    EXPECT_TRUE(pages[3].Owner.IsEmpty());
    EXPECT_TRUE(grid->GetItemText(2, CQueueMakeView::ExtrasCountColumn).isEmpty());
}

TEST_F(QueueMake, AnEmptyJobLeavesBothGridsAndVersionListsDisabled)
{
    view->FillCompositeVersions();
    view->FillGroupVersions();
    view->FillComposites();
    view->FillGroups();
    for (CMenuList* list : {view->CompositeVersions(), view->GroupVersions()}) {
        EXPECT_FALSE(list->isEnabled());
        ASSERT_EQ(list->Items().size(), 1u);
        EXPECT_EQ(list->SelectedText(), QStringLiteral("[default]"));
    }
    EXPECT_FALSE(view->CompositesGrid()->isEnabled());
    EXPECT_FALSE(view->GroupsGrid()->isEnabled());
}

} // namespace
