// The item sheet page on both back ends: in a job file a subject's id and key are the same text,
// in a database job they differ. Which subjects a sheet takes (the selection, the sort, the order
// filter, the home folders of the page breaks), the holders of a cell by their tags, and the
// page's field answers (labels, the folder chain, the order fields, the folder of a sheet).
#include "tests/support/jobstoreparam.h"
#include "tests/sql/mysqltestenv.h"
#include "tests/support/schemajobtest.h"

#include "design/designs.h"
#include "document/createdocument.h"
#include "document/hasordered.h"
#include "document/imagebitmaps.h"
#include "document/imageimport.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "model/preorderitem.h"
#include "output/pages/bitmaprendering.h"
#include "output/pages/engineops.h"
#include "output/pages/pageoptions.h"
#include "output/sheets/sheetpagefolders.h"
#include "output/sheets/sheetpageitems.h"
#include "platform/com/variant.h"
#include "platform/ui/stringtable.h"
#include "tests/output/packs/packtestdesigns.h"
#include "tests/support/testenv.h"
#include "zorimage/effectinterfaces.h"
#include "zorimage/engine.h"
#include "zorimage/holderimage.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cstring>
#include <functional>
#include <ostream>

using namespace zorImage;

namespace {

using ItemsBackEnd = testenv::JobKind;

// Reaches the cell entries the page builds.
class ItemsPageProbe : public CSheetPageItems {
public:
    using CSheetPageItems::CSheetPageItems;
    // Opens the page's protected cell builder. The entry comes back by reference and stays the
    // page's own, so use it while the page lives.
    CellEntry& Entry(int part, const CellPair& cell) { return BuildCellEntry(part, cell); }
};

bool SameGuid(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Each test of this fixture runs once per back end. Expectations are therefore written in subject
// keys, names or ids read back from the document, and not in fixed ids.
class ItemSheetBackEnds : public testenv::SchemaJobSetUp, public ::testing::WithParamInterface<ItemsBackEnd> {
protected:
    // Runs once for the suite: the engine classes must be registered before a test creates holders
    // or effects by class id.
    static void SetUpTestSuite()
    {
        ASSERT_EQ(RegisterEngineClasses(), S_OK);
        InstallDesignLibrary();
    }
    bool Database() const { return GetParam() == ItemsBackEnd::Database; }
    void SetUp() override
    {
        // Global state is reset first, then the page options, so that nothing set by an earlier
        // test reaches this one. The settings made below would be lost if the reset came later.
        testenv::ResetGlobals();
        GetPageOptions() = PageOptions();
        // Pre-orders count as having ordered.
        SetHasOrderedSettingsProvider([] {
            // The order filter tests depend on this: a subject's pre-order has to make it count as
            // ordered. The provider is global, which is why TearDown removes it.
            HasOrderedSettings settings;
            settings.order = true;
            return settings;
        });
        m_folder = testenv::NewFolder(QStringLiteral("itemsheetsdb"));
        GetJobFileOptions().FilesPath = m_folder + QLatin1Char('/');
        if (Database()) {
            SetUpDatabaseJob(doc, QStringLiteral("SQL:Item sheets"));
            // The database set-up may skip the test or fail it, and either one only leaves that
            // function. Without this check the code below would go on with a document that is not
            // ready.
            if (IsSkipped() || HasFatalFailure())
                return;
            ASSERT_TRUE(doc->IsDatabase());
        } else {
            doc = MakeDocument(BackEndJobFile);
            // The job file branch makes and opens its own document; from here on both back ends
            // are filled in the same way through doc.
            ASSERT_TRUE(doc->NewDocument(m_folder + QStringLiteral("/Items.qwf"), 0, JobAttributes(), false));
        }
        CDesigns* designs = doc->GetDesigns();
        ASSERT_TRUE(designs);
        packtest::FileItemDesign(*designs, m_folder);
        // Holes by their tags: none, a pose, the same pose in another case, a single TAB, a
        // second pose that the subject holds, a single-TAB view.
        const QString tagged = m_folder + QStringLiteral("/Tagged.pit");
        // Six holes numbered 0 to 5 in this order; the holder test addresses them by that index.
        // The plate is 7 inches wide to give them room.
        packtest::SaveDesign(2, tagged,
                             {packtest::Hole{}, packtest::Hole{{{"poses", "Front"}}},
                              packtest::Hole{{{"poses", "front\tSide"}}}, packtest::Hole{{{"poses", "\t"}}},
                              packtest::Hole{{{"poses", "Back\tSide"}}}, packtest::Hole{{{"views", "\t"}}}},
                             DesignSize{Inches, 7, 3, 0}, {});
        packtest::FileDesign(designs->GetPlateKindSet(true), QStringLiteral("Tagged"), tagged);
        CDetailsFields folderFields;
        CDetailsField teacher;
        teacher.id = CObjectID("T");
        teacher.name = QStringLiteral("Teacher");
        folderFields.Add(teacher);
        doc->SetFolderDetailFields(folderFields);
        // The id is read back from the document and not taken as "T", so the values below are
        // stored under the id that the document really uses.
        const CObjectID teacherId = doc->GetFolderDetailFields().GetAt(0).id;
        CDetailsValues school;
        school.SetValue(teacherId, Variant(QStringLiteral("Ms Head")));
        // The school has the teacher value and Class A lies below it without one, so a lookup can
        // climb from Class A to the school. Class B stands at the top level and has no teacher to
        // find.
        m_school = doc->CreateFolder(CObjectID(), QStringLiteral("School"), school, QStringLiteral("SCH"));
        m_classA = doc->CreateFolder(m_school, QStringLiteral("Class A"), CDetailsValues(), QStringLiteral("A"));
        m_classB = doc->CreateFolder(CObjectID(), QStringLiteral("Class B"), CDetailsValues(), QStringLiteral("B"));
    }
    void TearDown() override
    {
        // Takes the global provider away so that it does not outlive this test.
        SetHasOrderedSettingsProvider(nullptr);
        // The document is released before the base class tears down, so that a database job no
        // longer uses the schema when that is cleared.
        doc.reset();
        SchemaTest::TearDown();
    }
    CObjectID Picture(const CObjectID& subject, const char* pose, QColor colour)
    {
        QImage picture(40, 60, QImage::Format_RGB32);
        picture.fill(colour);
        // The counter rises here, before the import uses it, so the file name and the picture
        // number agree and no two pictures of a test share either.
        const QString path = m_folder + QStringLiteral("/p%1.jpg").arg(++m_pictures);
        // EXPECT and not ASSERT, because ASSERT can only be used in functions that return nothing.
        EXPECT_TRUE(picture.save(path, "JPG"));
        const CObjectID image = ImportImageFile(*doc, path, false, m_pictures);
        EXPECT_FALSE(image.IsEmpty());
        // The subject is matched by image index, while the pose goes by image id. A null or empty
        // pose leaves the picture without one.
        doc->MatchImageToSubject(doc->GetImageIndex(image), subject);
        if (pose && *pose)
            doc->SetImagePose(image, QString::fromLatin1(pose));
        return image;
    }
    // A subject of the folder with a picture of that pose (none when pose is null).
    CObjectID Subject(const CObjectID& folder, const char* key, const char* pose, const char* label = "")
    {
        const CObjectID subject =
            doc->CreateSubject(folder, QString::fromLatin1(label), CDetailsValues(), QString::fromLatin1(key));
        // Null and empty differ here: null gives a subject without a picture, and an empty string
        // gives it a picture that has no pose.
        if (pose)
            Picture(subject, pose, Qt::red);
        return subject;
    }
    // A portrait grid like that of a plain sheet, with the plate chosen by name. The plate must be
    // filed under that name before a page is built from the design.
    static CSheetDesign Grid(int across, int down, const char* item = "Item")
    {
        CSheetDesign design;
        design.Item = QString::fromLatin1(item);
        design.Arrangement.FormNoAcross = std::int16_t(across);
        design.Arrangement.FormNoDown = std::int16_t(down);
        design.Arrangement.FormLandscape = false;
        return design;
    }
    // Stores the sheet in the document and returns its id. Pages are built from this id, so
    // design, settings, pose and objects must be complete before the call.
    CObjectID Sheet(const CSheetDesign& design, const CSheetSettings& settings, const QString& pose = QString(),
                    const CItemsSet& objects = CItemsSet(CItemsSet::AllSubjects))
    {
        CItemSheetDescription description;
        description.Description = QStringLiteral("Sheet");
        description.ImagePose = pose;
        return doc->AddItemSheet(description, objects, design, settings);
    }
    // The subjects' keys of each sheet's cells; "-" for a cell without an image.
    std::string Layout(CSheetPageItems& page)
    {
        // Two sheets come out as "[S1,S2][S5-]". Cells hold subject ids, which differ between the
        // back ends, so each is turned into its key to let one expected string serve both.
        QStringList all;
        for (const CSheetPage::CellPairs& sheet : page.GetSheets()) {
            QStringList cells;
            for (const CSheetPage::CellPair& cell : sheet)
                cells << doc->GetSubjectKey(CObjectID(cell.first)) + (cell.second.isEmpty() ? QStringLiteral("-") : QString());
            all << QLatin1Char('[') + cells.join(QLatin1Char(',')) + QLatin1Char(']');
        }
        return all.join(QString()).toStdString();
    }
    // Returns an empty string when there is no answer, when the value is not text and when the
    // text is empty. A test that has to tell these apart must call FindField itself.
    static QString Text(CInfoSource& source, const QString* category, const char* name, int flags = 0)
    {
        Variant value;
        return source.FindField(category, QString::fromLatin1(name), flags, &value, 0) && value.vt == VT_BSTR
            ? BstrToQString(value.bstrVal)
            : QString();
    }
    // Gives the subject a pre-order of one package. An empty set id files it in the default set,
    // which an order filter addresses with a TAB.
    void PreOrder(const CObjectID& subject, const CObjectID& set, const char* package)
    {
        doc->CreatePreOrder(CTypedObjectID(OT_SUBJECT, subject),
                            CPreOrderItems{CPreOrderItem(QString(), QString::fromLatin1(package), QString(), 1)},
                            CObjectID(), set);
    }

    QString m_folder;
    DocumentPtr doc;
    CObjectID m_school, m_classA, m_classB;
    // Source of the file names and picture numbers; it must rise with each import.
    int m_pictures = 0;
};

TEST_P(ItemSheetBackEnds, SubjectsAndCellsFollowTheSheetsSettings)
{
    // S1, S2 in class A, S3, S4 in class B, S5 in class B without a picture.
    const CObjectID s1 = Subject(m_classA, "S1", "1", "S1"), s2 = Subject(m_classA, "S2", "2", "S2");
    Subject(m_classB, "S3", "1", "S3");
    const CObjectID s4 = Subject(m_classB, "S4", "1", "S4");
    Subject(m_classB, "S5", nullptr, "S5");
    const CObjectID spring = doc->AddPreOrderSet(QStringLiteral("Spring"));
    // S1 is ordered in the default set and S2 in Spring; the others have no order. The filter
    // cases rest on this split.
    PreOrder(s1, CObjectID(), "P1");
    PreOrder(s2, spring, "P2");
    CItemsSet classB;
    classB.includedFolders.push_back(m_classB);
    classB.excludedSubjects.push_back(s4);
    // A case changes the default sheet through its function. A null sheets pointer selects the
    // looser check further down, and breaks lists the zero-based sheets that follow a page break.
    struct Case {
        const char* name;
        std::function<void(CSheetDesign&, CSheetSettings&, QString& pose, CItemsSet&)> change;
        const char* sheets;
        std::set<int> breaks;
    };
    const Case cases[] = {
        {"every subject", [](CSheetDesign&, CSheetSettings&, QString&, CItemsSet&) {}, "[S1,S2][S3,S4][S5-]", {}},
        {"one folder less an excluded subject", [&](CSheetDesign&, CSheetSettings&, QString&, CItemsSet& o) { o = classB; },
         "[S3,S5-]", {}},
        {"sorted by folder descending, a page break on the folder",
         [](CSheetDesign& d, CSheetSettings& s, QString&, CItemsSet&) {
             // Sorting on the folder itself needs no field name. Descending puts Class B before
             // Class A, and three cells across let its three subjects fill exactly one sheet. The
             // order within a folder is not fixed, hence no expected string.
             s.keys[0].type = CObjectsSort::Folder;
             s.keys[0].field.clear();
             s.keys[0].ascending = false;
             s.PageBreak = CSheetSettings::FolderBreak;
             d.Arrangement.FormNoAcross = 3;
         },
         nullptr, {1}},
        {"unmatched with a pose left out",
         [](CSheetDesign&, CSheetSettings& s, QString& pose, CItemsSet&) {
             // Keeps the subjects with a picture of the pose. S2 has pose 2 and S5 has no picture,
             // so S1, S3 and S4 remain, without an empty cell for the other two.
             s.UnmatchedWhat = 1;
             pose = QStringLiteral("1");
         },
         "[S1,S3][S4]", {}},
        {"order filter TAB: a pre-order in the default set",
         [](CSheetDesign&, CSheetSettings& s, QString&, CItemsSet&) {
             // With the filter value true, ordered subjects are kept. S2 is ordered too, but in
             // Spring and not in the default set, so it drops out.
             s.FilterOrdered = s.FilterOrderedValue = true;
             s.FilterOrder = QStringLiteral("\t");
         },
         "[S1]", {}},
        {"order filter by name", [](CSheetDesign&, CSheetSettings& s, QString&, CItemsSet&) {
             // The set was added as "Spring", so this also shows that the name is matched without
             // regard to letter case.
             s.FilterOrdered = s.FilterOrderedValue = true;
             s.FilterOrder = QStringLiteral("SPRING");
         },
         "[S2]", {}},
        {"empty order filter: ordered at all",
         [](CSheetDesign&, CSheetSettings& s, QString&, CItemsSet&) { s.FilterOrdered = s.FilterOrderedValue = true; },
         "[S1,S2]", {}},
        {"an order filter naming no set: ordered at all",
         [](CSheetDesign&, CSheetSettings& s, QString&, CItemsSet&) {
             // The value false turns the filter round and keeps those who have not ordered. As no
             // set is called Autumn, an order in any set counts, which removes S1 and S2 and
             // leaves three subjects.
             s.FilterOrdered = true;
             s.FilterOrderedValue = false;
             s.FilterOrder = QStringLiteral("Autumn");
         },
         "[S3,S4][S5-]", {}},
        {"page break on the home folder",
         [](CSheetDesign&, CSheetSettings& s, QString&, CItemsSet&) { s.PageBreak = CSheetSettings::FolderBreak; },
         "[S1,S2][S3,S4][S5-]", {1}},
        {"all images: a subject without images takes no cell but its break counts",
         [](CSheetDesign& d, CSheetSettings& s, QString&, CItemsSet& o) {
             // Three across would put S1, S2 and S3 on one sheet, so the split after S2 comes from
             // the folder break. S5 has no image to show and gets no cell.
             s.PageBreak = CSheetSettings::FolderBreak;
             s.WhatImages = CSheetSettings::AllImages;
             d.Arrangement.FormNoAcross = 3;
             o = CItemsSet(CItemsSet::AllSubjects);
         },
         "[S1,S2][S3,S4]", {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Design, settings, pose and objects start afresh for each case, so a change made by one
        // case cannot reach the next.
        CSheetDesign design = Grid(2, 1);
        CSheetSettings settings;
        QString pose;
        CItemsSet objects(CItemsSet::AllSubjects);
        c.change(design, settings, pose, objects);
        const CObjectID sheet = Sheet(design, settings, pose, objects);
        CSheetPageItems page(doc, sheet);
        ASSERT_TRUE(page.IsLaidOut());
        if (c.sheets) {
            EXPECT_EQ(Layout(page), std::string(c.sheets));
        } else {
            // Class B's three subjects first, on a sheet of their own, then class A's two.
            ASSERT_EQ(page.GetSheets().size(), 2u);
            EXPECT_EQ(page.GetSheets()[0].size(), 3u);
            for (const CSheetPage::CellPair& cell : page.GetSheets()[0])
                EXPECT_EQ(doc->GetSubjectHomeFolder(CObjectID(cell.first)), m_classB);
            EXPECT_EQ(page.GetSheets()[1].size(), 2u);
        }
        // Checks each sheet, also those where no break is expected. In "[S1,S2][S3,S4][S5-]" sheet
        // 1 starts a new folder, while sheet 2 merely takes what did not fit on sheet 1.
        for (int i = 0; i < page.GetPageCount(); ++i)
            EXPECT_EQ(page.IsPageAfterBreak(i), c.breaks.count(i) != 0) << "sheet " << i;
        // Removes the sheet so that the cases do not pile up in the shared document.
        doc->DeleteItemSheet(sheet);
    }
}

TEST_P(ItemSheetBackEnds, APageBreakOnTheIdentifierNeedsAnIdentifierField)
{
    CDetailsFields fields;
    CDetailsField id;
    id.id = CObjectID("U");
    // The field name "id" is what makes the document report an identifier field, as checked below;
    // the break on the identifier depends on it.
    id.name = QStringLiteral("id");
    fields.Add(id);
    doc->SetItemDetailFields(fields);
    const CObjectID idField = doc->GetItemDetailFields().GetAt(0).id;
    // S1 and S2 share the identifier X and S3 has Y, all in one folder, so the folder cannot be
    // the cause of a break.
    for (const auto& [key, value] : {std::make_pair("S1", "X"), std::make_pair("S2", "X"), std::make_pair("S3", "Y")}) {
        CDetailsValues values;
        values.SetValue(idField, Variant(QString::fromLatin1(value)));
        Picture(doc->CreateSubject(m_classA, QString(), values, QString::fromLatin1(key)), "", Qt::red);
    }
    ASSERT_TRUE(doc->HasSubjectIdField());
    CSheetSettings settings;
    settings.PageBreak = CSheetSettings::IdentifierBreak;
    // Four cells across have room for all three subjects. The second sheet therefore comes from
    // the change from X to Y alone.
    CSheetPageItems page(doc, Sheet(Grid(4, 1), settings));
    EXPECT_EQ(Layout(page), "[S1,S2][S3]");
    EXPECT_TRUE(page.IsPageAfterBreak(1));
}

// Holders of a cell by their tags; the copies carry the key of the page, subject, pose, view and
// use; holders that come to one key share one image.
TEST_P(ItemSheetBackEnds, HoldersFollowTheirTagsAndShareByKey)
{
    const CObjectID subject = doc->CreateSubject(m_classA, QString(), CDetailsValues(), QStringLiteral("T"));
    const CObjectID front = Picture(subject, "Front", Qt::red);
    const CObjectID side = Picture(subject, "Side", Qt::blue);
    // Read from the document, so the test need not assume which of the two pictures became the
    // primary one.
    const QString primary = doc->GetSubjectPrimaryImage(subject).Text();
    ASSERT_FALSE(primary.isEmpty());
    struct Case {
        const char* name;
        QString pose;
        // The key each hole comes to, in hole order, and the image each key shows.
        std::vector<CSheetPageItems::HolderKey> keys;
        std::vector<QString> shown;
    };
    const QString tab = QStringLiteral("\t");
    // Expected keys for the six holes of the Tagged plate. "front\tSide" comes to "front", the
    // first pose that the subject holds, and "Back\tSide" to "Side", as there is no Back. The TAB
    // pose finds no image, while the TAB view still shows the primary one. A pose set on the sheet
    // replaces the pose tags but leaves the view in the key.
    const Case cases[] = {
        {"by the tags",
         QString(),
         {{QString(), QString(), 0},
          {QStringLiteral("Front"), QString(), 0},
          {QStringLiteral("front"), QString(), 0},
          {tab, QString(), 0},
          {QStringLiteral("Side"), QString(), 0},
          {QString(), tab, 0}},
         {primary, front.Text(), front.Text(), QString(), side.Text(), primary}},
        {"the sheet's pose over the tags",
         QStringLiteral("Side"),
         {{QStringLiteral("Side"), QString(), 0},
          {QStringLiteral("Side"), QString(), 0},
          {QStringLiteral("Side"), QString(), 0},
          {QStringLiteral("Side"), QString(), 0},
          {QStringLiteral("Side"), QString(), 0},
          {QStringLiteral("Side"), tab, 0}},
         {side.Text(), side.Text(), side.Text(), side.Text(), side.Text(), side.Text()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemsPageProbe page(doc, Sheet(Grid(1, 1, "Tagged"), CSheetSettings(), c.pose));
        ASSERT_EQ(page.GetPageCount(), 1);
        // One subject on a one-cell sheet, so the first cell of the first sheet is the one to
        // build.
        const CSheetPage::CellPair cell = page.GetSheets()[0][0];
        CSheetPage::CellEntry& entry = page.Entry(1, cell);
        // Counts keys without regard to letter case. The first case has five: none, front, TAB,
        // side and the TAB view. The second has two: side without and with the TAB view. The entry
        // must hold exactly that many holders.
        std::set<QString> distinct;
        for (const auto& key : c.keys)
            distinct.insert(key.pose.toLower() + QLatin1Char('|') + key.view.toLower());
        EXPECT_EQ(entry.holders.size(), distinct.size());
        for (size_t i = 0; i < c.keys.size(); ++i) {
            SCOPED_TRACE(i);
            // Walks the chain for one hole: the plate's child is a keyed copy, the copy holds the
            // shared holder, and the shared holder holds the picture.
            ComPtr<IImage> copy = packtest::Child(entry.composition.Get(), LONG(i));
            ASSERT_TRUE(copy);
            EXPECT_TRUE(SameGuid(engine::GetId(copy.Get()),
                                 CSheetPageItems::HolderCopyKey(page.GetCacheKey(), subject.Text(), c.keys[i])));
            ComPtr<IImage> shared = packtest::Held(copy.Get());
            ASSERT_TRUE(shared);
            ComPtr<IImage> shown = packtest::Held(shared.Get());
            // An empty expected id means that the holder exists but stays empty. Its copy and
            // shared holder were still checked above.
            if (c.shown[i].isEmpty()) {
                EXPECT_FALSE(shown) << "no image carries the pose";
                continue;
            }
            ASSERT_TRUE(shown);
            EXPECT_TRUE(SameGuid(engine::GetId(shown.Get()), CSheetPageItems::FieldImageKey(c.shown[i], QString(), true, false)));
        }
        // The two holes of one pose in two letter cases hold the very same holder.
        if (c.pose.isEmpty()) {
            // Compares the pointers, not the keys: filling the one holder must show in both holes.
            EXPECT_EQ(packtest::Held(packtest::Child(entry.composition.Get(), 1).Get()).Get(),
                      packtest::Held(packtest::Child(entry.composition.Get(), 2).Get()).Get());
        }
    }
}

// Part 0 is drawn before its holders are filled and again after: the keyed copies show what
// their holders hold by then.
TEST_P(ItemSheetBackEnds, KeyedCopiesShowTheImagesLoadedAfterTheFirstDrawing)
{
    // The picture has no pose and is plain red; the colour checks below tell it from the empty
    // sheet.
    Subject(m_classA, "S1", "");
    CSheetPageItems page(doc, Sheet(Grid(1, 1), CSheetSettings()));
    page.SetCurrentPage(0);
    ComPtr<IImage> sheet = page.GetImage(0);
    ASSERT_TRUE(sheet);
    // Renders the same sheet object on each call. The sheet is 2 x 3 inches, so at 200 x 300
    // pixels the point (50, 100) lies half an inch in and one inch down. If rendering fails, the
    // invalid colour has zero for its components and fails the checks for blue before and red
    // after.
    const auto centre = [&] {
        ComPtr<IBitmap> bitmap = RenderImageToBitmap(doc, sheet.Get(), 200, 300);
        return bitmap ? BitmapToQImage(bitmap.Get()).pixelColor(50, 100) : QColor();
    };
    const QColor before = centre();
    // Blue tells the two states apart: an empty sheet is bright in blue and the red picture is
    // not. Red would be high in both.
    EXPECT_GT(before.blue(), 200) << "nothing loaded yet: " << before.name().toStdString();
    // Fills the holders without getting the sheet again. If the copies had kept their first, empty
    // state, the second rendering would look like the first.
    page.ProcessAllItems();
    const QColor after = centre();
    // Limits in place of exact values, since the picture went through JPEG compression.
    EXPECT_GT(after.red(), 150) << after.name().toStdString();
    EXPECT_LT(after.blue(), 100) << after.name().toStdString();
}

// A plate whose hole carries a layer effect prints it: a black drop shadow 0.2 inch down and to
// the right of the subject's picture, and nothing above or left of it.
TEST_P(ItemSheetBackEnds, AHolesDropShadowIsPrintedOnTheSheet)
{
    Subject(m_classA, "S1", "");
    QImage pages[2];
    // Builds the same plate twice, first without and then with the effect, so that each difference
    // between the two renderings comes from the shadow.
    for (bool shadow : {false, true}) {
        SCOPED_TRACE(shadow);
        std::shared_ptr<CDesignTemplate> t = NewTemplate(2, false);
        t->SetSize(DesignSize{Inches, 2, 3, 0});
        ComPtr<IImage> root = t->GetDefaultImage(true);
        const TZorFrameSize size{Inches, 2, 3, 0};
        ASSERT_EQ(root->put_Frame(&size), S_OK);
        ComPtr<IImage> hole = engine::Create<IImage>(CLSID_HolderImage);
        ASSERT_TRUE(hole);
        if (shadow) {
            ComPtr<IDropShadowEffect> effect = engine::Create<IDropShadowEffect>(CLSID_DropShadowEffect);
            ASSERT_TRUE(effect);
            ASSERT_EQ(effect->put_Opacity(1.0f), S_OK);
            ASSERT_EQ(effect->put_Angle(-0.125f), S_OK);
            ASSERT_EQ(effect->put_Color(0x00000000), S_OK);
            ASSERT_EQ(effect->put_Units(Inches), S_OK);
            // At 100 pixels to the inch, 0.2 inch moves the shadow 20 pixels along its direction.
            ASSERT_EQ(effect->put_Distance(0.2f), S_OK);
            // No blur and no spread, so the shadow has a hard edge and cannot spill above or left
            // of the picture. The last check needs this.
            ASSERT_EQ(effect->put_Size(0), S_OK);
            ASSERT_EQ(effect->put_Spread(0), S_OK);
            ASSERT_EQ(engine::Query<IImageEffectible>(hole)->Add(effect.Get()), S_OK);
        }
        // The hole is 1 x 1.5 inches in the middle of the plate. The 40 x 60 picture has the same
        // proportions and leaves paper on all sides for the shadow to fall on.
        packtest::AddChild(root.Get(), hole.Get(), TZorFrame{Inches, 1, 1.5, 1, 1.5, 0});
        const QString name = shadow ? QStringLiteral("Shadowed") : QStringLiteral("Plain");
        const QString path = m_folder + QLatin1Char('/') + name + QStringLiteral(".pit");
        ASSERT_TRUE(t->SaveAsSource(DesignSource::File(path)));
        packtest::FileDesign(doc->GetDesigns()->GetPlateKindSet(true), name, path);
        // Keeps the bytes of the name alive, because Grid takes a plain char pointer.
        const QByteArray item = name.toLatin1();
        CSheetPageItems page(doc, Sheet(Grid(1, 1, item.constData()), CSheetSettings()));
        page.SetCurrentPage(0);
        ComPtr<IImage> sheet = page.GetImage(0);
        ASSERT_TRUE(sheet);
        page.ProcessAllItems();
        ComPtr<IBitmap> bitmap = RenderImageToBitmap(doc, sheet.Get(), 200, 300);
        ASSERT_TRUE(bitmap);
        // The flag serves as index: 0 is the plain sheet and 1 the one with the shadow.
        pages[shadow] = BitmapToQImage(bitmap.Get());
    }
    // The loops below read both images at the same coordinates, so the sizes must agree.
    ASSERT_EQ(pages[0].size(), pages[1].size());
    // The picture (red) where the plain sheet shows it.
    QRect picture;
    // Grows a rectangle around each clearly red pixel of the plain sheet. Finding the picture this
    // way spares the test fixed coordinates.
    for (int y = 0; y < pages[0].height(); ++y)
        for (int x = 0; x < pages[0].width(); ++x) {
            const QColor c = pages[0].pixelColor(x, y);
            if (c.red() > 150 && c.green() < 100 && c.blue() < 100)
                picture |= QRect(x, y, 1, 1);
        }
    ASSERT_FALSE(picture.isEmpty());
    int dark = 0, elsewhere = 0;
    for (int y = 0; y < pages[0].height(); ++y)
        for (int x = 0; x < pages[0].width(); ++x) {
            // Right of or below the picture by more than 2 pixels, and at least 6 in from its left
            // and top edges, because the shadow is shifted both ways. The tolerances keep edge
            // pixels out of the count; differences inside the picture's rectangle count for
            // neither total.
            const bool beyond = (x > picture.right() + 2 || y > picture.bottom() + 2) && x >= picture.left() + 6 && y >= picture.top() + 6;
            if (pages[0].pixel(x, y) == pages[1].pixel(x, y))
                continue;
            if (beyond)
                ++dark;
            else if (x < picture.left() - 1 || y < picture.top() - 1)
                ++elsewhere;
        }
    // Four pixels under the middle of the lower edge is paper on the plain sheet and must now be
    // dark. White would sum to 765 against the limit of 180.
    const QColor below = pages[1].pixelColor(picture.center().x(), picture.bottom() + 4);
    EXPECT_LT(below.red() + below.green() + below.blue(), 180) << below.name().toStdString();
    EXPECT_GT(dark, 50) << "the shadow beyond the picture's right and lower edges";
    EXPECT_EQ(elsewhere, 0) << "nothing above or left of the picture";
}

TEST_P(ItemSheetBackEnds, LabelsFoldersAndOrderFieldsAnswerAsTheSheetHasThem)
{
    // One label that is unique on the sheet and one shared by two subjects, so the label lookup
    // can be tried with and without a clear answer.
    const CObjectID s1 = Subject(m_classA, "S1", "", "Head");
    const CObjectID s2 = Subject(m_classA, "S2", "", "Twin");
    const CObjectID s3 = Subject(m_classA, "S3", "", "Twin");
    Subject(m_classB, "S4", "");
    // The subject holds only the second of two poses.
    const CObjectID smile = Picture(s1, "Smile", Qt::blue);
    const CObjectID spring = doc->AddPreOrderSet(QStringLiteral("Spring"));
    PreOrder(s1, CObjectID(), "PA");
    CSheetSettings settings;
    settings.PageBreak = CSheetSettings::FolderBreak;
    // The filter is named but not switched on, so no subject is left out. The sets it names still
    // decide the order texts of the cells.
    settings.FilterOrder = QStringLiteral("\t");
    CItemsSet both;
    both.includedFolders.push_back(m_classA);
    both.includedFolders.push_back(m_classB);
    CSheetPageItems page(doc, Sheet(Grid(3, 1), settings, QString(), both));
    // The three subjects of Class A fill the first sheet, and the folder break puts S4 of Class B
    // on the second.
    ASSERT_EQ(page.GetPageCount(), 2);
    page.SetCurrentPage(0);
    // A label of one subject of the sheet answers with that subject's field, also a field it
    // does not know; a label of two subjects is not the label lookup's.
    const QString head = QStringLiteral("Head"), twin = QStringLiteral("Twin");
    EXPECT_EQ(Text(page, &head, "key"), QStringLiteral("S1"));
    Variant unknown;
    // A known label ends the search: a field its subject does not have is reported as not found.
    EXPECT_FALSE(page.FindField(&head, QStringLiteral("no such field"), 0, &unknown, 0));
    EXPECT_TRUE(Text(page, &twin, "key").isEmpty());
    // The folder of a sheet is the home folder of its first subject with a folder break.
    EXPECT_EQ(page.GetCurrentFolder(), m_classA.Text());
    EXPECT_EQ(Text(page, nullptr, "folder"), QStringLiteral("Class A"));
    // The folder chain climbs to the nearest folder with a value.
    const QString folders = QStringLiteral("folders"), folder = QStringLiteral("folder");
    // Category "folders" climbs from Class A to the school, where the teacher is stored. Category
    // "folder" asks Class A alone and finds nothing.
    EXPECT_EQ(Text(page, &folders, "Teacher"), QStringLiteral("Ms Head"));
    EXPECT_TRUE(Text(page, &folder, "Teacher").isEmpty()) << "the folder itself has no teacher";
    // Flags 0x2 skip the sheet's own names.
    EXPECT_TRUE(Text(page, nullptr, "pagenumber", 0x2).isEmpty());
    // Page numbers count from 1, while SetCurrentPage counts from 0.
    EXPECT_EQ(Text(page, nullptr, "pagenumber"), QStringLiteral("1"));
    page.SetCurrentPage(1);
    EXPECT_EQ(Text(page, nullptr, "folder"), QStringLiteral("Class B"));

    // The cell's source: the order filter's set names and the pre-orders in its sets.
    CSheetPageItems::CPageItemInfoSource cellOfS1(page, doc, s1.Text(), smile.Text());
    EXPECT_EQ(Text(cellOfS1, nullptr, "ordersetname"), LoadString(1418));
    // The two back ends read the expected text through different calls. It must not be empty,
    // because Text also returns an empty string for a field without an answer and the comparisons
    // would then prove nothing.
    const QString inDefault = Database() ? doc->GetObjectPreOrdersInSet(CTypedObjectID(OT_SUBJECT, s1), CObjectID())
                                         : doc->GetPreOrdersText(CTypedObjectID(OT_SUBJECT, s1), CObjectID());
    ASSERT_FALSE(inDefault.isEmpty());
    EXPECT_EQ(Text(cellOfS1, nullptr, "order-thisset"), inDefault);
    EXPECT_EQ(Text(cellOfS1, nullptr, "order-defaultset"), inDefault);
    (void)s3;
    (void)spring;

    // An image field with "poses" of which the subject has only the second.
    InfoSourceParameters poses;
    poses.insert(QStringLiteral("poses"), Variant(QStringLiteral("Frown\tSmile")));
    Variant image;
    // The last argument asks for an image and not for text. Frown is tried first and not found, so
    // the picture with Smile is the answer.
    ASSERT_TRUE(page.GetSubjectField(s1.Text(), poses, QString(), 0, &image, 1));
    ASSERT_EQ(image.vt, VT_UNKNOWN);
    ComPtr<IImage> element = engine::Query<IImage>(image.punkVal);
    ASSERT_TRUE(element);
    EXPECT_TRUE(SameGuid(engine::GetId(element.Get()), CSheetPageItems::FieldImageKey(smile.Text(), QString(), false, false)));
    InfoSourceParameters neither;
    neither.insert(QStringLiteral("poses"), Variant(QStringLiteral("Frown\tWink")));
    Variant none;
    // The second subject does have a picture, but without a pose. Asking for poses it lacks must
    // fail and not fall back to that picture.
    EXPECT_FALSE(page.GetSubjectField(s2.Text(), neither, QString(), 0, &none, 1));
}

// "order-thisset" joins the pre-orders of every set of the order filter, an empty one too.
TEST_P(ItemSheetBackEnds, OrderThisSetJoinsEverySetOfTheFilter)
{
    const CObjectID s1 = Subject(m_classA, "S1", "");
    // Two sets whose names differ in letter case only. The filter matches both, and just the first
    // receives a pre-order.
    const CObjectID a = doc->AddPreOrderSet(QStringLiteral("Same"));
    const CObjectID b = doc->AddPreOrderSet(QStringLiteral("same"));
    PreOrder(s1, a, "PA");
    CSheetSettings settings;
    settings.FilterOrder = QStringLiteral("Same");
    CSheetPageItems page(doc, Sheet(Grid(1, 1), settings));
    ASSERT_EQ(page.GetOrderFilterSets().size(), 2u);
    page.SetCurrentPage(0);
    CSheetPageItems::CPageItemInfoSource cell(page, doc, s1.Text(), QString());
    QStringList parts;
    // Builds the expected text in the page's own order of sets, reading each set in the way of the
    // back end.
    for (const QString& set : page.GetOrderFilterSets())
        parts << (Database() ? doc->GetObjectPreOrdersInSet(CTypedObjectID(OT_SUBJECT, s1), CObjectID(set))
                             : doc->GetPreOrdersText(CTypedObjectID(OT_SUBJECT, s1), CObjectID(set)));
    // Makes sure that the case of an empty set really occurs. Its empty part still adds a "; " to
    // the joined text.
    ASSERT_TRUE(parts.contains(QString())) << "one set holds nothing";
    EXPECT_EQ(Text(cell, nullptr, "order-thisset"), parts.join(QStringLiteral("; ")));
    EXPECT_EQ(Text(cell, nullptr, "ordersetname"), QStringLiteral("Same; same"));
    (void)b;
}

// "pagetotal" counts the duplex backs; a sheet stacked over two folders has no folder.
TEST_P(ItemSheetBackEnds, PageTotalCountsDuplexBacksAndAStackedSheetHasNoFolder)
{
    Subject(m_classA, "S1", "");
    Subject(m_classB, "S2", "");
    CSheetDesign duplex = Grid(1, 1);
    // Two subjects at one cell a sheet give two fronts. With this flag each gets a back, so the
    // total is 4 and not 2.
    duplex.Arrangement.Flags = CSheetArrangement::CutLeftRight;
    CSheetPageItems backs(doc, Sheet(duplex, CSheetSettings()));
    backs.SetCurrentPage(0);
    EXPECT_EQ(Text(backs, nullptr, "pagetotal"), QStringLiteral("4"));
    CSheetDesign stacked = Grid(2, 1);
    // Stacking lets the first sheet carry subjects of both classes in spite of the folder break.
    // With two folders on it, neither the current folder nor the "folder" field has an answer.
    stacked.Arrangement.Flags = CSheetArrangement::Stacked;
    CSheetSettings settings;
    settings.PageBreak = CSheetSettings::FolderBreak;
    CItemsSet both;
    both.includedFolders.push_back(m_classA);
    both.includedFolders.push_back(m_classB);
    CSheetPageItems page(doc, Sheet(stacked, settings, QString(), both));
    page.SetCurrentPage(0);
    EXPECT_TRUE(page.GetCurrentFolder().isEmpty());
    EXPECT_TRUE(Text(page, nullptr, "folder").isEmpty());
}

// Folder sheets: a folder without a primary image still takes its cell; the description names
// one folder when the sheet starts and ends with it; a duplex back repeats its front.
TEST_P(ItemSheetBackEnds, FolderSheetsKeepFoldersWithoutImagesAndRepeatTheFrontOnTheBack)
{
    QImage picture(40, 60, QImage::Format_RGB32);
    picture.fill(Qt::green);
    const QString path = m_folder + QStringLiteral("/folder.jpg");
    ASSERT_TRUE(picture.save(path, "JPG"));
    // Uses the fixture's counter, so that the number does not clash with pictures imported by its
    // helper.
    const CObjectID image = ImportImageFile(*doc, path, false, ++m_pictures);
    doc->MatchImageToFolder(doc->GetImageIndex(image), m_classA);
    // Confirms the starting point: Class A has a picture and Class B has none.
    ASSERT_TRUE(doc->GetFolderPrimaryImage(m_classB).IsEmpty());
    // Copies the cells into plain pairs of folder id and image id, which can be compared as whole
    // sheets.
    const auto pairsOf = [](CSheetPageFolders& page) {
        std::vector<std::vector<std::pair<QString, QString>>> all;
        for (const CSheetPage::CellPairs& sheet : page.GetSheets()) {
            all.emplace_back();
            for (const CSheetPage::CellPair& cell : sheet)
                all.back().emplace_back(cell.first, cell.second);
        }
        return all;
    };
    const QString a = m_classA.Text(), b = m_classB.Text(), picked = image.Text();
    {
        SCOPED_TRACE("main image only, one sheet of two cells");
        CSheetPageFolders page(doc, QStringLiteral("Classes"), {m_classA, m_classB}, Grid(2, 1), CSheetSettings());
        // A folder page is told to build its sheets explicitly here, and the result is checked
        // before the sheets are read.
        ASSERT_TRUE(page.BuildSheets());
        const auto sheets = pairsOf(page);
        ASSERT_EQ(sheets.size(), 1u);
        ASSERT_EQ(sheets[0].size(), 2u);
        // The order of the two folders is not assumed: the index picks the cell that belongs to
        // Class B. Its empty second half means that there is no image.
        EXPECT_EQ(sheets[0][size_t(sheets[0][0].first == b ? 0 : 1)], std::make_pair(b, QString()))
            << "the folder without a primary image keeps its cell and its texts";
        page.SetCurrentPage(0);
        EXPECT_TRUE(page.GetDescription().contains(doc->GetFolderDisplayName(m_classB)));
        CSheetPageFolders::CPageObjectInfoSource cell(page, doc, b);
        EXPECT_EQ(Text(cell, nullptr, "sheet"), QStringLiteral("Classes")) << "its cell's texts are answered";
    }
    {
        SCOPED_TRACE("the same folder first and last");
        CSheetDesign design = Grid(2, 1);
        // Two copies of one folder fill both cells, so the first and last cell name the same
        // folder and the description gives its name once.
        design.Arrangement.DuplicateCount = 2;
        CSheetPageFolders page(doc, QStringLiteral("Classes"), {m_classA}, design, CSheetSettings());
        ASSERT_TRUE(page.BuildSheets());
        const auto sheets = pairsOf(page);
        ASSERT_EQ(sheets.size(), 1u);
        EXPECT_EQ(sheets[0], (std::vector<std::pair<QString, QString>>{{a, picked}, {a, picked}}));
        page.SetCurrentPage(0);
        EXPECT_EQ(page.GetDescription(), doc->GetFolderDisplayName(m_classA)) << "no \" ... \" for one folder";
    }
    {
        SCOPED_TRACE("duplex");
        CSheetDesign design = Grid(1, 1);
        design.Arrangement.Flags = CSheetArrangement::CutLeftRight;
        CSheetPageFolders page(doc, QStringLiteral("Classes"), {m_classA, m_classB}, design, CSheetSettings());
        ASSERT_TRUE(page.BuildSheets());
        const auto sheets = pairsOf(page);
        // Two folders at one cell a sheet make two fronts. Each is followed by its back, so the
        // fronts are sheets 0 and 2 and the backs 1 and 3.
        ASSERT_EQ(sheets.size(), 4u);
        for (size_t front = 0; front < sheets.size(); front += 2)
            EXPECT_EQ(sheets[front + 1], sheets[front]) << "sheet " << front + 1 << " is the back of " << front;
        // Without this check, four equal sheets would pass the loop above.
        EXPECT_NE(sheets[0], sheets[2]);
        Variant total;
        // The field is asked for as "PageTotal", while the item sheet test writes "pagetotal";
        // both spellings must be answered.
        ASSERT_TRUE(page.FindField(nullptr, QStringLiteral("PageTotal"), 0, &total, 0));
        EXPECT_EQ(BstrToQString(total.bstrVal), QStringLiteral("4"));
    }
}

// The page's "sheet" with an empty name goes on to the job details; a folder cell answers its own
// field before a job details field of the same name, and leaves other names to the page.
TEST_P(ItemSheetBackEnds, FolderSheetFieldsFallThroughAndTheFolderComesFirst)
{
    CDetailsFields job;
    // Job fields that share their names with a field of the page and one of the folder. Which
    // value comes back shows who was asked first.
    for (const char* name : {"Sheet", "Teacher"}) {
        CDetailsField field;
        field.id = CObjectID(QStringLiteral("J") + QString::fromLatin1(name));
        field.name = QString::fromLatin1(name);
        job.Add(field);
    }
    doc->SetFileDetailFields(job);
    // Read back to get the ids under which the document stores the fields. Index 0 is taken as
    // Sheet and 1 as Teacher, hence the check of the count.
    const CDetailsFields stored = doc->GetFileDetailFields();
    ASSERT_EQ(stored.GetCount(), 2);
    CDetailsValues values;
    values.SetValue(stored.GetAt(0).id, Variant(QStringLiteral("Job sheet")));
    values.SetValue(stored.GetAt(1).id, Variant(QStringLiteral("Job teacher")));
    doc->SetJobDetailsValues(values);

    CSheetPageFolders unnamed(doc, QString(), {m_school}, Grid(1, 1), CSheetSettings());
    EXPECT_EQ(Text(unnamed, nullptr, "sheet"), QStringLiteral("Job sheet")) << "an empty name is no answer";
    CSheetPageFolders named(doc, QStringLiteral("Classes"), {m_school}, Grid(1, 1), CSheetSettings());
    // A page with a name answers itself, whatever the letter case, and hides the job field called
    // Sheet.
    EXPECT_EQ(Text(named, nullptr, "SHEET"), QStringLiteral("Classes"));
    EXPECT_EQ(Text(named, nullptr, "Teacher"), QStringLiteral("Job teacher")) << "the page knows the job's teacher";
    // The source of the school's own cell. It asks the folder first and then the page, so Teacher
    // gives the folder's value here, although the page alone gives the job's.
    CSheetPageFolders::CPageObjectInfoSource cell(named, doc, m_school.Text());
    EXPECT_EQ(Text(cell, nullptr, "Teacher"), QStringLiteral("Ms Head")) << "the folder's own field first";
    EXPECT_EQ(Text(cell, nullptr, "PageCount"), QStringLiteral("1")) << "the page answers what the folder does not";
}

// Runs each test above for both back ends, with the kind of job in the test name. A new TEST_P of
// this fixture is picked up without a change here.
INSTANTIATE_TEST_SUITE_P(BothBackEnds, ItemSheetBackEnds, ::testing::Values(ItemsBackEnd::JobFile, ItemsBackEnd::Database),
                         testenv::JobKindName);

} // namespace
