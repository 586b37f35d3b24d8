// The details data pages' fixture: a job file with subjects, families and folders in a tree,
// and the Details view over it with its three pages.
#pragma once

#include "views/details/detailschangecasedlg.h"
#include "views/import/detailsfromimagessettings.h"
#include "views/import/detailsfromimagessetupdlg.h"
#include "views/details/detailspopulatedlg.h"
#include "views/details/detailsexportsetupdlg.h"
#include "views/files/fileexportopendlg.h"
#include "views/files/folderselectdlg.h"
#include <QTreeWidget>
#include "views/details/detailscommands.h"
#include "views/details/detailsdatafamiliespage.h"
#include "views/details/detailsdatafolderspage.h"
#include "views/details/detailsdataitemspage.h"
#include "views/details/detailsdataview.h"
#include "views/details/detailsdragdata.h"

#include "document/changefieldscase.h"
#include "document/populatefields.h"
#include "document/detailsexport.h"
#include <QComboBox>
#include <QFile>
#include <QTableWidget>
#include "document/documentevents.h"
#include "document/fieldtexts.h"
#include "views/controls/menulist.h"
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include "document/imageimport.h"
#include "document/imagesource.h"
#include "platform/registry/profile.h"
#include "platform/ui/messagebox.h"
#include "views/setup/customerdlg.h"
#include "views/details/detailscustomerctl.h"
#include "views/details/detailsoptions.h"
#include "views/details/detailsdatacolumnsdlg.h"
#include "views/common/programresources.h"
#include "platform/widgets/dialogunits.h"
#include "views/imagedialogs/graphicdlg.h"
#include "views/common/programinterface.h"
#include "platform/ui/stringtable.h"
#include "platform/ui/userinterface.h"
#include "views/match/matchviewevents.h"
#include "core/events.h"
#include "core/programevents.h"
#include "tests/support/testenv.h"
#include "zorimage/engine.h"
#include "document/thedocument.h"
#include "tests/document/jobfiletestutil.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QAction>
#include <QDialogButtonBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QMap>
#include <functional>
#include <vector>
#include <QSet>
#include <QRegularExpression>
#include <QTabBar>
#include <gtest/gtest.h>

using namespace jobfiletest;

// The id is the literal text passed in, so a test can address the field later with CObjectID("L")
// or ColumnOf("L") and needs no lookup by name. Type and role default to a plain text field
// without a special role, and the scope is the same for each field made here.
inline CDetailsField Named(const char* id, const char* name, int type = DFT_TEXT, int role = DSR_NONE)
{
    CDetailsField field;
    field.id = CObjectID(id);
    field.name = QString::fromLatin1(name);
    field.type = type;
    field.special = role;
    field.scope = 2;
    return field;
}

// The value is stored under the id "L", which must stay equal to the id SetUp gives the Lastname
// field. With another id the name would belong to no declared field and the grid's "L" column
// would have nothing to show for it.
inline CDetailsValues Last(const char* last)
{
    CDetailsValues values;
    values.SetValue(CObjectID("L"), Variant(QString::fromLatin1(last)));
    return values;
}

// Each test gets a new job file with the same small set of objects, so expected lists can be
// written out by hand. Tests change the document directly or through a page, then compare the two.
// Adding an object to SetUp changes the expected sets and row counts in many tests.
class DetailsPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zorImage::RegisterEngineClasses();
        // The event source is program-wide while programEvents is a member of this fixture. The
        // previous source is kept so that TearDown can put it back before the member is destroyed.
        previousProgramEvents = SetProgramEventSource(&programEvents);
        // The column layout is also shared between tests. Without a provider or a store, and with
        // a default layout, column positions don't depend on what an earlier test left behind.
        SetDetailsColumnLayoutProvider(nullptr);
        SetDetailsColumnLayoutStore(nullptr);
        SetDetailsColumnLayout(DetailsColumnLayout());
        path = PrepareJobFileFolder() + QStringLiteral("/Details.qwf");
        // A failed ASSERT here leaves SetUp at once and the test body is not run, but TearDown
        // still is. That is why TearDown copes with a null view and a document that isn't open.
        ASSERT_TRUE(doc.NewDocument(path, 0, JobAttributes(), false));
        CDetailsFields subjects;
        subjects.Add(Named("L", "Lastname", DFT_TEXT, DSR_LAST_NAME));
        // The one integer field lets a test check that typed text is converted to a number on its
        // way into the document.
        subjects.Add(Named("N", "Count", DFT_INTEGER));
        doc.SetItemDetailFields(subjects);
        CDetailsFields familyFields;
        familyFields.Add(Named("C", "City"));
        doc.SetFamilyDetailFields(familyFields);
        // An empty parent id puts a folder at the top level. The tree is School > Room > Desk,
        // with Office standing beside School.
        school = doc.CreateFolder(CObjectID(), QStringLiteral("School"), CDetailsValues(), QString());
        room = doc.CreateFolder(school, QStringLiteral("Room"), CDetailsValues(), QString());
        desk = doc.CreateFolder(room, QStringLiteral("Desk"), CDetailsValues(), QString());
        office = doc.CreateFolder(CObjectID(), QStringLiteral("Office"), CDetailsValues(), QString());
        // The four subjects cover the ways of belonging to Room: Ann has her home there, Bob lives
        // in Office and is a member, Cy lives in Office and is only related, and Dee has no folder
        // at all.
        ann = doc.CreateSubject(room, QString(), Last("Ann"), QStringLiteral("S1"));
        bob = doc.CreateSubject(office, QString(), Last("Bob"), QStringLiteral("S2"));
        doc.AddSubjectToFolder(bob, room);
        cy = doc.CreateSubject(office, QString(), Last("Cy"), QStringLiteral("S3"));
        doc.AddSubjectRelationship(cy, room, QString());
        dee = doc.CreateSubject(CObjectID(), QString(), Last("Dee"), QStringLiteral("S4"));
        // This family lies in Room and has Ann and Bob as members. The family made below it has
        // neither a folder nor members, so it is the one to expect in lists of objects without a
        // folder.
        fam = doc.CreateFamily(CObjectID(), room, QStringLiteral("Smiths"), CDetailsValues(), QString());
        doc.AddFamilyMember(fam, ann, QString());
        doc.AddFamilyMember(fam, bob, QString());
        loose = doc.CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Loose"), CDetailsValues(), QString());
        view = std::make_unique<CDetailsDataView>(DocumentPtr(&doc));
        ASSERT_TRUE(view->Create());
        view->SetActive(true);
        // The order is subjects, families, folders, and the tab indexes used by the tests follow
        // it. If a page moved to another place, the cast would give null and the ASSERT below
        // would stop the test before a null page is used.
        itemsPage = dynamic_cast<CDetailsDataItemsPage*>(view->Pages()[0]);
        familiesPage = dynamic_cast<CDetailsDataFamiliesPage*>(view->Pages()[1]);
        foldersPage = dynamic_cast<CDetailsDataFoldersPage*>(view->Pages()[2]);
        ASSERT_TRUE(itemsPage && familiesPage && foldersPage);
    }

    void TearDown() override
    {
        // The view goes first, so it is no longer there to react when the document closes. The
        // three page pointers must not be used after this.
        view.reset();
        // A test may have closed the job itself, and a failed SetUp may never have opened it.
        if (doc.IsOpen())
            doc.CloseDocument();
        SetProgramEventSource(previousProgramEvents);
    }

    // Row 0 is the header, and GetRowCount() without an argument leaves the new-entry row out, so
    // the loop meets just the rows of real objects. The result is a set and says nothing about row
    // order.
    static QSet<CObjectID> Listed(CDetailsDataPage* page)
    {
        QSet<CObjectID> ids;
        for (int row = 1; row < page->Grid()->GetRowCount(); ++row)
            ids.insert(page->RowId(row));
        return ids;
    }

    // The old selection is cleared first, so afterwards the given rows are the whole selection.
    // Each id must be listed at that moment, because FindRow returns -1 for an object without a
    // row; choose the list mode before calling this.
    static void Select(CDetailsDataPage* page, std::initializer_list<CObjectID> ids)
    {
        page->Grid()->SelectAll(false);
        for (const CObjectID& id : ids)
            page->Grid()->SelectRow(page->FindRow(id), true);
    }

    // This asks about the fixture's first family only. The lookup uses find, so a family without
    // an entry gives false, the same answer as a family that lacks the subject.
    bool FamilyHas(const CObjectID& subject) const
    {
        const CFamilyMembers members = doc.GetFamilyMembers(fam);
        const auto it = members.Families().find(fam);
        return it != members.Families().end() && it->second.count(subject) != 0;
    }

    static QString VariantToTextOf(const VARIANT& value) { return VariantToText(value); }

    // Types text into a cell as the in-place editor would leave it.
    static void Type(CDetailsDataPage* page, int row, int col, const QString& text)
    {
        // The result goes straight to the grid's end-of-edit handler, so no editor is opened and
        // no focus is needed. Only the text is marked as valid in the mask. A row equal to
        // GetRowCount() addresses the new-entry row.
        GridItem result;
        result.row = row;
        result.col = col;
        result.mask = GVIF_TEXT;
        result.strText = text;
        page->Grid()->OnEndInPlaceEdit(result);
    }

    EventSource programEvents;
    EventSource* previousProgramEvents = nullptr;
    QString path;
    CTheDocument doc{2};
    // Declared after the document, so that it would also be destroyed before it if TearDown had
    // not released it already.
    std::unique_ptr<CDetailsDataView> view;
    // These three point into the view's own page list and are never deleted by the fixture.
    CDetailsDataItemsPage* itemsPage = nullptr;
    CDetailsDataFamiliesPage* familiesPage = nullptr;
    CDetailsDataFoldersPage* foldersPage = nullptr;
    CObjectID school, room, desk, office, ann, bob, cy, dee, fam, loose;
};

// A picture file of its own for each number, imported linked as the image of that number.
inline CObjectID AddPicture(CTheDocument& doc, int n)
{
    // The number varies the size and the colour, so the pictures differ from each other: n = 1
    // gives 41 x 30 pixels with hue 47, n = 8 gives 48 x 30 with hue 376 % 360 = 16. Tests call
    // this with 1, 2, 3 and so on in order, in a job that starts without images, and then use the
    // same numbers to match the images.
    const QString folder = testenv::NewFolder(QStringLiteral("details-pictures"));
    QImage image(40 + n, 30, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((n * 47) % 360, 180, 120));
    const QString path = folder + QStringLiteral("/pic_%1.jpg").arg(n);
    EXPECT_TRUE(image.save(path, "JPG", 90));
    return ImportImageFile(doc, path, true);
}
