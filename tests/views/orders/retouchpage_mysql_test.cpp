// The retouch page on a database job of the private test server, beside a second workstation: a
// retouch that workstation holds is listed and is completed over its lock only once the user agrees.
#include "tests/support/bothbackendstest.h"

#include "core/programevents.h"
#include "core/shellhelpers.h"
#include "document/objectselectevents.h"
#include "document/createdocument.h"
#include "document/fieldtexts.h"
#include "document/imageimport.h"
#include "document/sql/documentsql.h"
#include "document/thedocument.h"
#include "platform/com/variant.h"
#include "platform/ui/messagebox.h"
#include "platform/widgets/dialogunits.h"
#include "tests/support/testenv.h"
#include "zorimage/engine.h"
#include "sql/mysql.h"
#include "views/controls/gridctrl.h"
#include "views/exports/imagesexportdlg.h"
#include "views/orders/orderscommandids.h"
#include "views/orders/ordersoptions.h"
#include "views/orders/retouchpage.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QTimer>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QPainter>
#include <map>

namespace {

// Tests the retouch page on a database job while a second document, on a connection of its own,
// plays another workstation. SetUp creates the job, flags the subjects ANN and BO for retouching
// by plain SQL, opens the same job on the second connection, and only then builds, fills and
// activates the page. The tests change data through SQL, either document or the page's commands,
// and compare the grid with what the Retouches table holds. Message boxes are collected in one
// list and answered with the reply the test has set.
class RetouchPageOnADatabaseJob : public testenv::DatabaseJobTest {
protected:
    void SetUp() override
    {
        DatabaseJobTest::SetUp();
        // A skip or fatal failure in the base class ends only its own SetUp, so it has to be asked
        // for here. TearDown runs all the same, and resetting pointers that were never set does
        // nothing.
        if (IsSkipped() || HasFatalFailure())
            return;
        OrdersOptions::Unbind();
        *OrdersOptions::Get().ordersFilter = 0;
        document = MakeDocument(BackEndDatabase);
        ASSERT_TRUE(document->NewDocument(QStringLiteral("SQL:Retouching"), 0, {}, false));
        // The id is kept as text because the tests join it into their statements. Retouch() needs
        // it, so it is read before the first subject is inserted.
        job = QByteArray::number(dynamic_cast<CTheDocumentSQL*>(document->Impl())->GetOpenJobID());
        // The reply is read when a box comes up, not when the responder is made, so a test can
        // change its mind between two commands by assigning answer.
        responder = std::make_unique<ScopedMessageBoxResponder>([this](const QString&, const QString& text, UINT) {
            boxes << text;
            return answer;
        });
        ann = Retouch("ANN");
        bo = Retouch("BO");
        // A lock taken through this connection belongs to another session than the one the page
        // works with.
        other = std::make_shared<sql::MySql>();
        ASSERT_TRUE(other->Connect(m_settings.host, m_settings.port, m_settings.user, m_settings.password, m_database));
        second = std::make_unique<CTheDocumentSQL>(nullptr, other);
        ASSERT_TRUE(second->OpenDocument(document->GetPathName(), 0));
        page = std::make_unique<CRetouchPage>(document);
        ASSERT_TRUE(page->CreatePage(&parent, 3));
        page->resize(600, 400);
        // The retouches were written straight to the tables, past the document, so the page has to
        // be told to read them.
        page->Refresh();
        page->SetActive(true);
    }
    void TearDown() override
    {
        // What uses the documents goes before them, and all of it before the base class takes its
        // own part down.
        page.reset();
        second.reset();
        responder.reset();
        document = DocumentPtr();
        OrdersOptions::Unbind();
        DatabaseJobTest::TearDown();
    }
    // Runs one INSERT and returns the new row's id as text. MySQL keeps LAST_INSERT_ID() for each
    // connection, so both queries must go through m_db, and inserts by the second workstation
    // cannot disturb the result. For an INSERT of several rows it is the id of the first.
    QByteArray Insert(const QByteArray& statement)
    {
        m_db->Query(statement);
        return m_db->Query("SELECT LAST_INSERT_ID()")->GetSingleValue().ToQString().toLatin1();
    }
    // A subject flagged for retouching, without order: its retouch row's id.
    QByteArray Retouch(const char* key)
    {
        const QByteArray subject = Insert("INSERT INTO Subjects (JobID,SubjectKey) VALUES (" + job + ",'" + key + "')");
        // Two ids are in play: this map holds the subject's, while the function returns the
        // retouch's, which is what ann and bo hold.
        subjects[key] = subject;
        return Insert("INSERT INTO Retouches (SubjectID,IsPending,RetouchDate) VALUES (" + subject + ",1,NOW())");
    }
    // A row's key is the order key, a colon and the retouch id. An order's own row ends at the
    // colon, as in O1: and the group without order is a bare colon.
    QStringList Rows() const
    {
        QStringList rows;
        for (int row = 1; row < page->Grid()->GetRowCount(); ++row)
            rows << page->RowKey(row);
        return rows;
    }
    // Reads the table itself, so a check proves what was stored and not merely what the page
    // shows.
    QString Column(const QByteArray& row, const char* column)
    {
        return m_db->Query(QByteArray("SELECT ") + column + " FROM Retouches WHERE RetouchID=" + row)->GetSingleValue().ToQString();
    }
    // Takes off the heading and the one group row, so the number is right only while all retouches
    // listed are in a single group. With an empty list the group row is gone too and the result
    // would be -1; the test of the forced lock then looks at the row count instead.
    int RetouchRows() const { return page->Grid()->GetRowCount() - 2; }
    // Row 1 is the group's own row, and the command run on it covers the retouches below it. A
    // failed ASSERT in here leaves this helper only, not the test that called it.
    void CompleteEverything()
    {
        page->Grid()->SelectRow(1, true);
        ASSERT_TRUE(page->OnCommand(OrdersCmd::RetouchingCompleted));
    }

    DocumentPtr document;
    QByteArray job, ann, bo;
    std::map<QByteArray, QByteArray> subjects;
    std::shared_ptr<sql::MySql> other;
    std::unique_ptr<CTheDocumentSQL> second;
    QWidget parent;
    std::unique_ptr<CRetouchPage> page;
    std::unique_ptr<ScopedMessageBoxResponder> responder;
    QStringList boxes;
    int answer = IDNO;
};

} // namespace

TEST_F(RetouchPageOnADatabaseJob, AnotherWorkstationsLockIsForcedOnlyWhenTheUserAgrees)
{
    // The lock returns a code that is needed to release it again; an empty one would mean that no
    // lock was taken.
    const QString code = second->LockRetouch(CObjectID(QString::fromLatin1(bo)), QStringLiteral("bob@two"), false);
    ASSERT_EQ(code.size(), 8);
    page->Refresh();
    EXPECT_EQ(RetouchRows(), 2) << "the locked retouch is listed";

    answer = IDNO;
    CompleteEverything();
    // Two retouches were completed with one question: ANN's was free, so only BO's lock had to be
    // asked about.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("bob@two"))) << qPrintable(boxes[0]);
    const QString me = GetUserAtComputer();
    EXPECT_EQ(Column(ann, "Status"), QStringLiteral("-1")) << "the open retouch is completed at once";
    EXPECT_EQ(Column(ann, "CompletedBy"), me);
    EXPECT_EQ(Column(bo, "Status"), QStringLiteral("1")) << "refused: the lock stays";
    EXPECT_EQ(Column(bo, "LockedBy"), QStringLiteral("bob@two"));
    EXPECT_EQ(RetouchRows(), 1) << "the completed one leaves the list";

    answer = IDYES;
    CompleteEverything();
    // The list still holds the question of the first round, so 2 means that one more was asked.
    EXPECT_EQ(boxes.size(), 2);
    EXPECT_EQ(Column(bo, "Status"), QStringLiteral("-1"));
    EXPECT_EQ(Column(bo, "CompletedBy"), me + QStringLiteral(" (forced over bob@two)")) << "the forcing is kept";
    // The forced completion has ended the other workstation's lock, so releasing with the code
    // from the start is refused.
    EXPECT_FALSE(second->ReleaseRetouch(CObjectID(QString::fromLatin1(bo)), code, false)) << "the old code is void";
    EXPECT_EQ(page->Grid()->GetRowCount(), 1) << "nothing left to list";

    // Shown with the completed ones, both come back in grey.
    *OrdersOptions::Get().ordersShowCompleted = true;
    page->Refresh();
    ASSERT_EQ(RetouchRows(), 2);
    // Row 1 is the group's row, so the retouches start at 2.
    for (int row = 2; row < page->Grid()->GetRowCount(); ++row)
        EXPECT_EQ(page->Grid()->GetItemFgColour(row, 1), COLORREF(0x00808080));
    QAction action;
    // With no row selected the command has nothing to work on and must be disabled.
    page->Grid()->SelectAll(false);
    page->OnUpdateCommand(OrdersCmd::RetouchingCompleted, &action);
    EXPECT_FALSE(action.isEnabled());
}

// A lock under this workstation's own name (a completing that stopped between its lock and its
// release) is no other workstation's: it is completed without asking.
TEST_F(RetouchPageOnADatabaseJob, ALockThisWorkstationLeftIsCompletedWithoutAsking)
{
    const QString me = GetUserAtComputer();
    // The lock is taken through the second connection but under the name this workstation uses, so
    // the name alone must decide whether to ask.
    ASSERT_FALSE(second->LockRetouch(CObjectID(QString::fromLatin1(bo)), me, false).isEmpty());
    page->Refresh();
    // Should a question come up after all, No would leave BO locked and the status check below
    // would fail as well.
    answer = IDNO;
    CompleteEverything();
    EXPECT_TRUE(boxes.isEmpty()) << qPrintable(boxes.join(QLatin1Char('|')));
    EXPECT_EQ(Column(bo, "Status"), QStringLiteral("-1"));
    // The bare name, without the note that a forced completion adds.
    EXPECT_EQ(Column(bo, "CompletedBy"), me);
    EXPECT_EQ(Column(ann, "Status"), QStringLiteral("-1"));
}

TEST_F(RetouchPageOnADatabaseJob, OrdersAreListedOnceEveryRetouchNamesAnObjectAndSortedWithTheirRows)
{
    const QByteArray product =
        Insert("INSERT INTO Products (ProductKey,Code,Description,SubType,Type) VALUES ('PRT','RT1','Skin','soft',5)");
    std::map<QByteArray, QByteArray> orders, retouches;
    // The orders are a day apart, so sorting by date has one right result. O3's retouch gets NULL
    // for its subject and so names no object.
    const struct {
        const char* key;
        const char* created;
        const char* subject;
    } rows[] = {{"O1", "2026-03-04 10:00:00", "ANN"}, {"O2", "2026-03-05 10:00:00", "BO"}, {"O3", "2026-03-06 10:00:00", nullptr}};
    for (const auto& r : rows) {
        orders[r.key] = Insert(QByteArray("INSERT INTO Orders (JobID,OrderKey,Source,OrderCreated) VALUES (") + job + ",'" +
                               r.key + "',1,'" + r.created + "')");
        retouches[r.key] = Insert("INSERT INTO Retouches (OrderID,ProductID,SubjectID,RetouchDate) VALUES (" + orders[r.key] +
                                  "," + product + "," + (r.subject ? subjects[r.subject] : QByteArray("NULL")) + ",'" +
                                  r.created + "')");
    }
    // These two build the expected row keys: key gives O1: for the order's row, and retouch
    // appends the id from the map to it.
    const auto key = [&](const char* order) { return QString::fromLatin1(order) + QLatin1Char(':'); };
    const auto retouch = [&](const char* order) { return key(order) + QString::fromLatin1(retouches[order]); };
    const QString annRow = QStringLiteral(":") + QString::fromLatin1(ann);
    const QString boRow = QStringLiteral(":") + QString::fromLatin1(bo);

    *OrdersOptions::Get().ordersSort = 0;
    *OrdersOptions::Get().ordersSortDescending = false;
    page->Refresh();
    // The order whose retouch names nothing yet waits; the group without order leads.
    const QStringList ascending{QStringLiteral(":"), annRow, boRow, key("O1"), retouch("O1"), key("O2"), retouch("O2")};
    EXPECT_EQ(Rows(), ascending);
    CGridCtrl* grid = page->Grid();
    // The heading takes row 0 and the group without order rows 1 to 3, so O1 is row 4 and its
    // retouch row 5.
    EXPECT_TRUE(grid->GetItemText(4, 1).endsWith(QStringLiteral(" #O1"))) << qPrintable(grid->GetItemText(4, 1));
    // The product is shown as its code, its description and, in brackets, its subtype.
    EXPECT_EQ(grid->GetItemText(5, 1), QStringLiteral("RT1: Skin [soft]"));
    EXPECT_EQ(grid->GetItemText(5, 2), document->GetObjectDisplayName(CTypedObjectID(OT_SUBJECT, CObjectID(QString::fromLatin1(subjects["ANN"])))));
    EXPECT_EQ(grid->GetItemImage(4, 1), 1) << "an online order";
    EXPECT_EQ(grid->GetItemText(1, 1), QStringLiteral("/%R+"));
    EXPECT_EQ(grid->GetItemText(2, 1), QStringLiteral(".."));

    // Newest first, each order row still above its retouch.
    *OrdersOptions::Get().ordersSortDescending = true;
    // The rows already in the grid are put in a new order without reading the job again. The group
    // without order leads in both directions.
    page->SortRows();
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral(":"), annRow, boRow, key("O2"), retouch("O2"), key("O1"), retouch("O1")}));

    // Once its retouch names an object the third order is listed.
    m_db->Query("UPDATE Retouches SET SubjectID=" + subjects["ANN"] + " WHERE RetouchID=" + retouches["O3"]);
    page->Refresh();
    // O3 is now the newest, so it comes right after the three rows of the group: entries 3 and 4
    // of the list, grid rows 4 and 5.
    EXPECT_EQ(Rows().mid(3, 2), (QStringList{key("O3"), retouch("O3")}));
    // Named again (its item identified again): the row names the new object.
    const CObjectID room = document->CreateFolder(CObjectID(), QStringLiteral("Class 9"), CDetailsValues(), QString());
    // The retouch keeps its id and therefore its row key, so the page cannot tell from the key
    // that the row needs a new text.
    m_db->Query("UPDATE Retouches SET SubjectID=NULL,FolderID=" + room.Text().toLatin1() + " WHERE RetouchID=" + retouches["O3"]);
    page->Refresh();
    ASSERT_EQ(page->RowKey(5), retouch("O3"));
    EXPECT_EQ(grid->GetItemText(5, 2), QStringLiteral("Class 9"));

    // The text find takes order keys by their first characters, in the case typed.
    const struct {
        const char* text;
        int found;
    } finds[] = {{"O", 3}, {"O2", 1}, {"o2", 0}, {"X", 0}};
    for (const auto& f : finds) {
        SCOPED_TRACE(f.text);
        // The count is of orders: O finds 3, not the 6 rows that belong to them, and o2 finds none
        // because of its case.
        EXPECT_EQ(int(page->FindRowsByText(QString::fromLatin1(f.text)).size()), f.found);
    }
    EXPECT_TRUE(page->FindOrder(QStringLiteral("O2")));
    ASSERT_EQ(grid->GetSelectedRows().size(), 1u);
    EXPECT_EQ(page->RowKey(*grid->GetSelectedRows().begin()), key("O2"));
    EXPECT_FALSE(page->FindFolder(CObjectID(QStringLiteral("1")))) << "no folder find on this page";

    // A scanned key and an order selection select the order's row; the scan is this page's while
    // the page is current.
    BCKeyEvent scan(QStringLiteral("O1"));
    // The event is given to the page directly, not fired through the document.
    page->OnEvent(nullptr, &scan);
    EXPECT_TRUE(scan.handled);
    ASSERT_EQ(grid->GetSelectedRows().size(), 1u);
    EXPECT_EQ(page->RowKey(*grid->GetSelectedRows().begin()), key("O1"));
    page->SetActive(false);
    BCKeyEvent unseen(QStringLiteral("O3"));
    page->OnEvent(nullptr, &unseen);
    EXPECT_FALSE(unseen.handled);
    // While inactive the page still moves its selection to O3, but it leaves the event unhandled
    // for whoever is current.
    EXPECT_EQ(page->RowKey(*grid->GetSelectedRows().begin()), key("O3"));
    // An order selection, unlike a scan, has no handled mark to check here; it moves the selection
    // even though the page is inactive.
    OrderSelectEvent select(CObjectID(QStringLiteral("O2")), CObjectIDList(), 1);
    page->OnEvent(nullptr, &select);
    ASSERT_EQ(grid->GetSelectedRows().size(), 1u);
    EXPECT_EQ(page->RowKey(*grid->GetSelectedRows().begin()), key("O2"));
}

TEST_F(RetouchPageOnADatabaseJob, ARetouchOfAFolderShowsTheFoldersNewNameOnceItIsRenamed)
{
    const QByteArray product =
        Insert("INSERT INTO Products (ProductKey,Code,Description,SubType,Type) VALUES ('PRT','RT1','Skin','soft',5)");
    const CObjectID room = document->CreateFolder(CObjectID(), QStringLiteral("Class 9"), CDetailsValues(), QString());
    const CObjectID hall = document->CreateFolder(CObjectID(), QStringLiteral("Hall"), CDetailsValues(), QString());
    // Maps each folder to the key of its retouch row, so that the row can be found wherever
    // sorting puts it.
    std::map<CObjectID, QString> rowOf;
    for (const CObjectID& folder : {room, hall}) {
        // The folder's id in the order key gives each folder an order of its own.
        const QByteArray orderKey = "F" + folder.Text().toLatin1();
        const QByteArray order = Insert("INSERT INTO Orders (JobID,OrderKey,Source,OrderCreated) VALUES (" + job + ",'" +
                                        orderKey + "',1,'2026-03-04 10:00:00')");
        const QByteArray retouch = Insert("INSERT INTO Retouches (OrderID,ProductID,FolderID,RetouchDate) VALUES (" + order + "," +
                                          product + "," + folder.Text().toLatin1() + ",'2026-03-04 10:00:00')");
        rowOf[folder] = QString::fromLatin1(orderKey + ":" + retouch);
    }
    page->Refresh();
    const auto textOf = [&](const CObjectID& folder) {
        for (int row = 1; row < page->Grid()->GetRowCount(); ++row) {
            if (page->RowKey(row) == rowOf[folder])
                return page->Grid()->GetItemText(row, 2).toStdString();
        }
        // A missing row gives this text, so that a failed comparison says what went wrong.
        return std::string("(no row)");
    };
    ASSERT_EQ(textOf(room), "Class 9");
    const QStringList rowsBefore = Rows();
    // No Refresh follows: the page has to learn of the new name from the document and change the
    // text of its row.
    document->SetFolderName(room, QStringLiteral("Class 10"));
    EXPECT_EQ(textOf(room), "Class 10");
    // The other folder's row must keep its text, which shows that the new name went to the right
    // row only.
    EXPECT_EQ(textOf(hall), "Hall");
    EXPECT_EQ(Rows(), rowsBefore) << "the rows stay as they were";
}

TEST_F(RetouchPageOnADatabaseJob, ExportingAnImageRecordsItAsRetouchedAndItsCellShowsTheBlueTriangle)
{
    // The image classes are registered before anything is imported or drawn.
    zorImage::RegisterEngineClasses();
    const QString pictures = testenv::NewFolder(QStringLiteral("retouch-db-pictures"));
    const QString path = pictures + QStringLiteral("/img_1.jpg");
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(QColor(200, 200, 40));
    ASSERT_TRUE(picture.save(path, "JPG"));
    // The import gives the image the number 1, and by that number the match below finds it.
    const CObjectID image = ImportImageFile(*document, path, true, 1);
    ASSERT_FALSE(image.IsEmpty());
    const CObjectID subject(QString::fromLatin1(subjects["ANN"]));
    document->MatchImageToSubject(1, subject);
    document->CreateImageThumbnails(CObjectIDList{image});
    // A check of the ground first: without a thumbnail or image object the colours compared later
    // would say nothing.
    ASSERT_TRUE(document->GetImageDefaultBitmap(image, 0, ImageObjectRenderDraft) || document->GetImageObject(image, 0, ImageObjectRenderDraft))
        << "the strip has a picture to draw";
    ASSERT_EQ(document->GetObjectImages(CTypedObjectID(OT_SUBJECT, subject)).size(), 1);
    page->Refresh();
    page->Grid()->SelectRow(2, true);
    // Row 2 is ANN's retouch, below the group's row. The handler is called by hand to fill the
    // strip for the selected row.
    page->OnRetouchSelChanged();
    ASSERT_EQ(page->Strip()->GetCellCount(), 1);

    const DialogBaseUnits base = GetDialogBaseUnits();
    // A point just inside the cell's upper left corner, where the triangle is painted. The
    // distance is in dialog units, which depend on the font, so it is converted to pixels.
    const QPoint corner(DialogUnitsToPixelsX(4, base) + 2, DialogUnitsToPixelsY(4, base) + 2);
    // Has the page paint the first cell into an image off the screen and returns the colour at
    // that corner, so no window needs to be shown.
    const auto draw = [&] {
        QImage cell(160, 150, QImage::Format_RGB32);
        QPainter dc(&cell);
        page->OnDrawCell(page->Strip(), dc, 0, cell.rect(), cell.rect(), COwnerCellCtl::DrawNow);
        return cell.pixelColor(corner);
    };
    EXPECT_NE(draw(), QColor(64, 64, 192));
    // Matched after the list was filled: the image is not marked until the user clicks it.
    EXPECT_EQ(page->Strip()->GetSelectedCount(), 0);
    page->OnCellClick(page->Strip(), 0, 0);
    ASSERT_EQ(page->Strip()->GetSelectedCount(), 1);

    // Export images copies the file and records the image as retouched; like Edit image it is
    // offered once an editing program is set.
    const QString editor = DocumentImageEditorOption();
    DocumentImageEditorOption() = QStringLiteral("/bin/true");
    const QString target = testenv::NewFolder(QStringLiteral("retouch-db-export"));
    bool exported = false;
    // The command returns only when the export dialog is closed, so the dialog has to be worked
    // from a timer that is started beforehand and fires while it is open.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<CImagesExportDlg*>(w);
            // Other windows, and a dialog that is not shown yet, are passed over; the next tick
            // looks again.
            if (!dialog || !dialog->isVisible())
                continue;
            // Stopped before the export starts, so that a tick arriving during the copying cannot
            // enter this code a second time.
            poll.stop();
            dialog->PathEdit()->setText(target);
            dialog->OnStart();
            // Read before the exit button closes the dialog, because the dialog may be gone
            // afterwards.
            exported = dialog->AllCopied();
            dialog->ExitButton()->click();
        }
    });
    poll.start(10);
    ASSERT_TRUE(page->OnCommand(OrdersCmd::ExportImages));
    DocumentImageEditorOption() = editor;
    EXPECT_TRUE(exported);
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("/img_1.jpg")));
    EXPECT_TRUE(document->IsImageRetouched(image));
    // The same cell is drawn again without a Refresh and now shows the colour that was absent
    // before the export.
    EXPECT_EQ(draw(), QColor(64, 64, 192));
}

// An order's retouch on a subject: the strip shows the subject's images with those the order's
// items use first, each with the codes of the packages that use it.
TEST_F(RetouchPageOnADatabaseJob, TheImagesAnOrderUsesLeadTheStripWithTheirPackageCodes)
{
    zorImage::RegisterEngineClasses();
    const QString pictures = testenv::NewFolder(QStringLiteral("retouch-db-strip"));
    const CObjectID subject(QString::fromLatin1(subjects["ANN"]));
    // Without the subjects' own flags, whose first image would be marked too (marks only grow).
    m_db->Query("DELETE FROM Retouches WHERE OrderID IS NULL");
    // With the flagged retouches deleted the list starts empty, so the rows found later come from
    // the order.
    page->Refresh();
    CObjectIDList images;
    for (int n = 1; n <= 3; ++n) {
        const QString path = pictures + QStringLiteral("/img_%1.jpg").arg(n);
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(QColor(60 * n, 90, 40));
        ASSERT_TRUE(picture.save(path, "JPG"));
        // The number n ties file, image and match together, and images[n - 1] is the image with
        // number n.
        images << ImportImageFile(*document, path, true, n);
        document->MatchImageToSubject(n, subject);
    }
    ASSERT_EQ(document->GetObjectImages(CTypedObjectID(OT_SUBJECT, subject)).size(), 3);
    // The packages have to be in the tables before the import: the order's items name them by key,
    // PK1 and PK2, and the strip shows their codes, P1 and P2.
    const QByteArray offer = Insert("INSERT INTO Offers (Code) VALUES ('OF')");
    Insert("INSERT INTO Packages (OfferID,PackageKey,Code,Name) VALUES (" + offer + ",'PK1','P1','One'),(" + offer +
           ",'PK2','P2','Two')");
    Insert("INSERT INTO Products (ProductKey,Code,Type) VALUES ('RT','RT1',5),('PR','PR1',1)");
    // The third image is used by both packages, the second by the first only.
    const auto component = [](const char* product, const CObjectID& image, CTheDocument& doc) {
        COrderComponentRecord c;
        c.ProductKey = QString::fromLatin1(product);
        c.Copies = 1;
        // An order refers to an image by its key, not by its id. An empty id gives a component
        // without an image, as the retouching product needs.
        if (!image.IsEmpty())
            c.Images.append(COrderComponentImage{0, doc.GetImageKey(image), QString()});
        return c;
    };
    COrderRecord order;
    order.Source = 1;
    order.OrderKey = QStringLiteral("O1");
    order.OrderCreated = QDateTime(QDate(2026, 4, 1), QTime(8, 0, 0));
    order.OrderDate = QDate(2026, 4, 1);
    // One item for each package: PK1 gets the third image, the second image and the retouching
    // product, PK2 the third image alone. The first image is in neither.
    for (const char* package : {"PK1", "PK2"}) {
        COrderItemRecord item;
        item.OrderItemKey = QStringLiteral("O1-") + QString::fromLatin1(package);
        item.ObjectKind = OrderItemSubject;
        item.ObjectKey = QStringLiteral("ANN");
        item.PackageKey = QString::fromLatin1(package);
        item.Copies = 1;
        item.Components.append(component("PR", images[2], *document));
        if (QByteArray(package) == "PK1") {
            item.Components.append(component("PR", images[1], *document));
            item.Components.append(component("RT", CObjectID(), *document));
        }
        order.Items.append(item);
    }
    document->ImportOnlineOrder(order);
    // Retouches are made from orders that are already in the job, so this has to follow the
    // import.
    document->CreateRetouches();
    page->Refresh();
    // The order's row is looked up by its key instead of a fixed position, and the check after the
    // loop prints all rows if it is missing.
    int orderRow = -1;
    for (int row = 1; row < page->Grid()->GetRowCount(); ++row)
        if (page->RowKey(row) == QStringLiteral("O1:"))
            orderRow = row;
    ASSERT_GT(orderRow, 0) << qPrintable(Rows().join(QLatin1Char(' ')));
    page->Grid()->SelectAll(false);
    page->Grid()->SelectRow(orderRow, true);
    page->OnRetouchSelChanged();
    COwnerCellCtl* strip = page->Strip();
    ASSERT_EQ(strip->GetCellCount(), 3);
    QStringList cells;
    for (int i = 0; i < 3; ++i)
        cells << VariantToText(strip->GetCellValue(COwnerCellCtl::CellRef::Index(i)));
    const QString tab = QStringLiteral("\t");
    // PK1 names the third image before the second, yet the second leads here, because the used
    // images keep their order in the job. The unused first image comes last and has no code.
    EXPECT_EQ(cells, (QStringList{images[1].Text() + tab + QStringLiteral("P1"),
                                  images[2].Text() + tab + QStringLiteral("P1") + tab + QStringLiteral("P2"),
                                  images[0].Text()}))
        << "the used images first, by their place in the job, with their codes";
    // The images the order uses are marked; the unused one is not.
    EXPECT_EQ(strip->GetSelectedCount(), 2);
    // Cell 2 is the first image, the one that no item uses.
    EXPECT_FALSE(strip->IsSelected(COwnerCellCtl::CellRef::Index(2)));
}
