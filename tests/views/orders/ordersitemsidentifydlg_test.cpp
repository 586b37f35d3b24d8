// The order item identification dialog over a real job file: the listed rows, the suggestions,
// the identify states and what each action stores, Create's one entity per supplied data, the
// filters and the search.
#include "views/orders/ordersitemsidentifydlg.h"

#include "views/orders/orderscommandids.h"
#include "views/orders/ordersoptions.h"
#include "views/orders/orderspage.h"

#include "document/thedocument.h"
#include "model/detailsfields.h"
#include "model/detailsvalues.h"
#include "platform/com/variant.h"
#include "platform/ui/messagebox.h"
#include "tests/document/jobfiletestutil.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Drives the identification dialog through its own methods and key events, over a job file with
// the folder "Room 4" and the subject Ann Berg. Tests import orders, open the dialog, select rows,
// run an action and then compare two views of the result: the order read again from the document
// and the dialog's cell. An action works on the selected rows, so a selection precedes it, and the
// event loop is pumped after selecting. The statuses seen here are -1 for nothing stored, 0
// unidentified, 1 identified, 2 deferred and 3 voided.
constexpr int kJobFileOrdersitemsidentifydlg = 2;
constexpr int kIconNameRoleOrdersitemsidentifydlg = Qt::UserRole + 1;
// All orders share this day, so the order key and then the item index decide how the rows are
// sorted.
const QDate kDay(2026, 3, 1);

// An item with neither identify data nor a contact name is left out of the dialog, so a test that
// passes null and no contact makes an unlisted item on purpose.
COrderItemRecord ItemOrdersitemsidentifydlg(const QString& key, IdentifyObjectPtr identify, const QString& contact = QString(), int copies = 1)
{
    COrderItemRecord item;
    item.OrderItemKey = key;
    item.PackageKey = QStringLiteral("PA");
    item.Copies = copies;
    item.Identify = std::move(identify);
    item.ContactName = contact;
    return item;
}

IdentifyObjectPtr SubjectOrdersitemsidentifydlg(const QString& last, const QString& first, const QString& folder = QString())
{
    return std::make_shared<IdentifySubject>(last, first, QString(), folder);
}

// Tests declare the job before the dialog, so the dialog is destroyed first and never outlives the
// document or the caller widget.
struct IdentifyJob {
    CTheDocument doc{kJobFileOrdersitemsidentifydlg};
    QWidget caller;
    CObjectID room;
    CObjectID ann;

    IdentifyJob()
    {
        const QString path = jobfiletest::PrepareJobFileFolder() + QStringLiteral("/identify.qwf");
        // The same file name serves each test, so the file of an earlier run is removed before a
        // new job is created there.
        QFile::remove(path);
        EXPECT_TRUE(doc.NewDocument(path, 0, JobAttributes(), false));
        room = doc.CreateFolder(CObjectID(), QStringLiteral("Room 4"), CDetailsValues(), QString());
        ann = NewSubject(room, QStringLiteral("Berg"), QStringLiteral("Ann"));
    }
    ~IdentifyJob() { doc.CloseDocument(); }

    // Unlike the database fixture, this one adds no fields: the new job file must already have
    // first and last name fields, and the expectation reports it if it does not.
    CObjectID NewSubject(const CObjectID& folder, const QString& last, const QString& first)
    {
        const CDetailsFields fields = doc.GetItemDetailFields();
        EXPECT_TRUE(fields.ContainsSpecial(DSR_LAST_NAME) && fields.ContainsSpecial(DSR_FIRST_NAME));
        CDetailsValues values;
        values.SetValue(fields.GetBySpecial(DSR_LAST_NAME).id, Variant(last));
        values.SetValue(fields.GetBySpecial(DSR_FIRST_NAME).id, Variant(first));
        return doc.CreateSubject(folder, QString(), values, QString());
    }
    void Import(const QString& key, const QVector<COrderItemRecord>& items)
    {
        COrderRecord order(OrderSourceOnline, 1, QDateTime(), kDay, key, QString(), CTypedObjectID());
        order.Items = items;
        doc.ImportOnlineOrder(order);
    }
    // Goes from the item key to its ID, then to the order and back to the item, so it works for
    // whichever order holds it. It reads the document and not the dialog, which proves that an
    // action has stored its result.
    COrderItemRecord Stored(const QString& itemKey) const
    {
        COrderRecord order;
        doc.GetOrder(doc.GetOrderKeyOfItem(doc.GetOrderItemID(itemKey)), order);
        for (const COrderItemRecord& item : order.Items)
            if (item.OrderItemKey == itemKey)
                return item;
        ADD_FAILURE() << "no item " << itemKey.toStdString();
        return COrderItemRecord();
    }
    // Does by hand what the tests need of opening: loads the rows, applies the filter boxes, then
    // lets queued work finish. The dialog stays hidden, which is enough except where real keyboard
    // focus matters.
    std::unique_ptr<OrdersItemsIdentifyDlg> Open()
    {
        auto dialog = std::make_unique<OrdersItemsIdentifyDlg>(DocumentPtr(&doc), &caller);
        dialog->loadItems();
        dialog->refilterItems();
        Pump();
        return dialog;
    }
    static void Pump()
    {
        for (int i = 0; i < 50; ++i)
            QApplication::processEvents();
    }
};

// The row whose order cell names the item.
int RowOf(OrdersItemsIdentifyDlg& dialog, const QString& itemKey)
{
    for (int row = 0; row < dialog.itemsTable()->rowCount(); ++row)
        if (const auto* cell = dynamic_cast<OrdersItemsIdentifyDlg::OrderTableWidgetItem*>(dialog.itemsTable()->item(row, 0)))
            if (cell->itemKey == itemKey)
                return row;
    // Callers use the row without a check, so an item that is not listed shows up as a failure
    // further on. Hidden rows are found too, since filtering hides rows and does not remove them.
    return -1;
}

// Replaces the selection with these rows and makes the first current. The list must hold at least
// one row.
void SelectOrdersitemsidentifydlg(OrdersItemsIdentifyDlg& dialog, const QList<int>& rows)
{
    QTableWidget* table = dialog.itemsTable();
    table->clearSelection();
    for (int row : rows)
        table->selectionModel()->select(table->model()->index(row, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Moving the current cell with NoUpdate keeps the rows selected above. The pump afterwards
    // lets the dialog follow the new selection before an action runs.
    table->selectionModel()->setCurrentIndex(table->model()->index(rows.front(), 0), QItemSelectionModel::NoUpdate);
    IdentifyJob::Pump();
}

QString IconOf(OrdersItemsIdentifyDlg& dialog, int row) { return dialog.identifiedCell(row)->data(kIconNameRoleOrdersitemsidentifydlg).toString(); }

} // namespace

TEST(OrdersItemsIdentify, ListsItemsWithDataAndTheirPositionsInTheOrder)
{
    IdentifyJob job;
    // Three kinds of item: one with identify data, one with nothing to go by, and one with only a
    // contact name and two copies.
    job.Import(QStringLiteral("O1"), {ItemOrdersitemsidentifydlg(QStringLiteral("O1-1"), SubjectOrdersitemsidentifydlg(QStringLiteral("Holm"), QStringLiteral("Eva"))),
                                      ItemOrdersitemsidentifydlg(QStringLiteral("O1-2"), nullptr),
                                      ItemOrdersitemsidentifydlg(QStringLiteral("O1-3"), nullptr, QStringLiteral("Jo Holm"), 2)});
    job.Import(QStringLiteral("O2"), {ItemOrdersitemsidentifydlg(QStringLiteral("O2-1"), nullptr, QStringLiteral("Kim"))});
    auto dialog = job.Open();
    ASSERT_EQ(dialog->itemsTable()->rowCount(), 3) << "an item without identify data or contact is not listed";
    const QString first = dialog->itemsTable()->item(RowOf(*dialog, QStringLiteral("O1-1")), 0)->text();
    const QString third = dialog->itemsTable()->item(RowOf(*dialog, QStringLiteral("O1-3")), 0)->text();
    const QString single = dialog->itemsTable()->item(RowOf(*dialog, QStringLiteral("O2-1")), 0)->text();
    // The position counts the items of the order, not the listed rows: O1-2 is missing from the
    // table, yet its neighbours read 1 of 3 and 3 of 3.
    EXPECT_TRUE(first.contains(QStringLiteral("O1: (1 of 3) "))) << first.toStdString();
    // A single copy is not mentioned; only the two copies of O1-3 give a suffix.
    EXPECT_FALSE(first.endsWith(QStringLiteral(" x1")));
    EXPECT_TRUE(third.contains(QStringLiteral("O1: (3 of 3) "))) << third.toStdString();
    EXPECT_TRUE(third.endsWith(QStringLiteral(" x2"))) << third.toStdString();
    // An order with one item shows no position at all.
    EXPECT_FALSE(single.contains(QStringLiteral(" of "))) << single.toStdString();
    // Sorted by date, order key and index.
    EXPECT_EQ(RowOf(*dialog, QStringLiteral("O1-1")), 0);
    EXPECT_EQ(RowOf(*dialog, QStringLiteral("O1-3")), 1);
    // Without identify data the second column falls back on the contact name.
    EXPECT_EQ(dialog->itemsTable()->item(1, 1)->text(), QStringLiteral("Jo Holm"));
}

TEST(OrdersItemsIdentify, SuggestionsConfirmDeferAndStatusesReload)
{
    IdentifyJob job;
    // The second item has Ann's first and last name exchanged, and the third fits nobody.
    job.Import(QStringLiteral("O1"), {ItemOrdersitemsidentifydlg(QStringLiteral("O1-1"), SubjectOrdersitemsidentifydlg(QStringLiteral("Berg"), QStringLiteral("Ann"))),
                                      ItemOrdersitemsidentifydlg(QStringLiteral("O1-2"), SubjectOrdersitemsidentifydlg(QStringLiteral("Ann"), QStringLiteral("Berg"))),
                                      ItemOrdersitemsidentifydlg(QStringLiteral("O1-3"), SubjectOrdersitemsidentifydlg(QStringLiteral("Nobody"), QString()))});
    {
        auto dialog = job.Open();
        const int direct = RowOf(*dialog, QStringLiteral("O1-1"));
        const int swapped = RowOf(*dialog, QStringLiteral("O1-2"));
        const int none = RowOf(*dialog, QStringLiteral("O1-3"));
        for (int row : {direct, swapped}) {
            EXPECT_TRUE(dialog->identifiedCell(row)->suggested) << "names in place or swapped suggest the subject";
            EXPECT_EQ(dialog->identifiedCell(row)->object, CTypedObjectID(OT_SUBJECT, job.ann));
            EXPECT_EQ(IconOf(*dialog, row), QStringLiteral("IdentifySuggested"));
        }
        EXPECT_FALSE(dialog->identifiedCell(none)->suggested);
        // Showing a suggestion is no decision, so the item still reads -1 until an action runs.
        EXPECT_EQ(job.Stored(QStringLiteral("O1-1")).IdentifyStatus, -1) << "a suggestion stores nothing";

        // Confirm over three rows stores only the suggested ones.
        SelectOrdersitemsidentifydlg(*dialog, {direct, none});
        // One suggested row in the selection is enough to enable the button.
        EXPECT_TRUE(dialog->button(QStringLiteral("Confirm"))->isEnabled());
        dialog->confirm();
        EXPECT_EQ(job.Stored(QStringLiteral("O1-1")).IdentifyStatus, 1);
        EXPECT_EQ(job.Stored(QStringLiteral("O1-1")).ObjectKey, job.doc.GetObjectKey(CTypedObjectID(OT_SUBJECT, job.ann)));
        EXPECT_EQ(job.Stored(QStringLiteral("O1-3")).IdentifyStatus, -1);
        // In the dialog that made the decision the icon is Identified. After a reload the same
        // stored status 1 shows Completed, as checked below.
        EXPECT_EQ(IconOf(*dialog, direct), QStringLiteral("IdentifyIdentified"));
        // The next unidentified row became the selection.
        EXPECT_EQ(dialog->itemsTable()->currentRow(), swapped);

        SelectOrdersitemsidentifydlg(*dialog, {none});
        dialog->defer();
        EXPECT_EQ(job.Stored(QStringLiteral("O1-3")).IdentifyStatus, 2);
        SelectOrdersitemsidentifydlg(*dialog, {swapped});
        dialog->voided();
        EXPECT_EQ(job.Stored(QStringLiteral("O1-2")).IdentifyStatus, 3);
    }
    // A second dialog starts from what was stored, so its icons tell a reloaded state from a fresh
    // one.
    auto dialog = job.Open();
    EXPECT_EQ(IconOf(*dialog, RowOf(*dialog, QStringLiteral("O1-1"))), QStringLiteral("IdentifyCompleted"));
    EXPECT_EQ(dialog->identifiedCell(RowOf(*dialog, QStringLiteral("O1-1")))->text(),
              job.doc.GetObjectDisplayName(CTypedObjectID(OT_SUBJECT, job.ann)));
    EXPECT_EQ(IconOf(*dialog, RowOf(*dialog, QStringLiteral("O1-3"))), QStringLiteral("IdentifyDeferred"));
    // The voided row's data still matches: the suggestion replaces the voided icon until stored.
    EXPECT_EQ(IconOf(*dialog, RowOf(*dialog, QStringLiteral("O1-2"))), QStringLiteral("IdentifySuggested"));
}

TEST(OrdersItemsIdentify, ConfirmAllSkipsDeferredRowsAndConfirmsVoidedSuggestions)
{
    IdentifyJob job;
    // Both items carry Ann's data, so both rows have a suggestion and only their status can make
    // Confirm All treat them differently.
    job.Import(QStringLiteral("O1"), {ItemOrdersitemsidentifydlg(QStringLiteral("O1-1"), SubjectOrdersitemsidentifydlg(QStringLiteral("Berg"), QStringLiteral("Ann"))),
                                      ItemOrdersitemsidentifydlg(QStringLiteral("O1-2"), SubjectOrdersitemsidentifydlg(QStringLiteral("Berg"), QStringLiteral("Ann")))});
    auto dialog = job.Open();
    SelectOrdersitemsidentifydlg(*dialog, {0});
    dialog->defer();
    SelectOrdersitemsidentifydlg(*dialog, {1});
    dialog->voided();
    EXPECT_EQ(IconOf(*dialog, 0), QStringLiteral("IdentifyDeferred"));
    // The deferred row still displays Ann as its suggestion, although nothing of her is stored
    // with the item.
    EXPECT_EQ(dialog->identifiedCell(0)->text(), job.doc.GetObjectDisplayName(CTypedObjectID(OT_SUBJECT, job.ann)));
    EXPECT_EQ(job.Stored(QStringLiteral("O1-1")).ObjectKey, QString()) << "defer stores the empty reference";

    // The prompt is captured and compared outside the block, once the responder that answers No is
    // gone.
    QStringList asked;
    {
        ScopedMessageBoxResponder no([&](const QString&, const QString& text, UINT) {
            asked << text;
            return IDNO;
        });
        dialog->confirmAll();
    }
    EXPECT_EQ(asked, QStringList{QStringLiteral("Are you sure you want to confirm all?")});
    EXPECT_EQ(job.Stored(QStringLiteral("O1-2")).IdentifyStatus, 3) << "No ends the action";
    {
        ScopedMessageBoxResponder yes([](const QString&, const QString&, UINT) { return IDYES; });
        dialog->confirmAll();
    }
    // The deferred row keeps its 2, while the voided one goes from 3 to 1.
    EXPECT_EQ(job.Stored(QStringLiteral("O1-1")).IdentifyStatus, 2);
    EXPECT_EQ(job.Stored(QStringLiteral("O1-2")).IdentifyStatus, 1);
    // Confirm on the deferred row still takes its suggestion.
    dialog->filterBox(1)->setChecked(true);
    // Row 0 has to be selected again, because Confirm works on the selection and the last one was
    // row 1.
    SelectOrdersitemsidentifydlg(*dialog, {0});
    dialog->confirm();
    EXPECT_EQ(job.Stored(QStringLiteral("O1-1")).IdentifyStatus, 1);

    // Unidentify stores 0 and suggests again at once.
    SelectOrdersitemsidentifydlg(*dialog, {0});
    dialog->unidentify();
    // The status becomes 0 and not -1, so an item that was once decided can be told from one never
    // touched.
    EXPECT_EQ(job.Stored(QStringLiteral("O1-1")).IdentifyStatus, 0);
    EXPECT_TRUE(dialog->identifiedCell(0)->suggested);
}

TEST(OrdersItemsIdentify, CreateBindsEqualSuppliedDataToOneEntity)
{
    IdentifyJob job;
    // The pair is equal in each field, folder text included, and that text has spaces around it
    // and another case than "Room 4". The families test trimming of the name and an entry without
    // members.
    job.Import(QStringLiteral("O1"), {ItemOrdersitemsidentifydlg(QStringLiteral("O1-1"), SubjectOrdersitemsidentifydlg(QStringLiteral("Holm"), QStringLiteral("Nils"), QStringLiteral(" room 4 "))),
                                      ItemOrdersitemsidentifydlg(QStringLiteral("O1-2"), SubjectOrdersitemsidentifydlg(QStringLiteral("Holm"), QStringLiteral("Nils"), QStringLiteral(" room 4 "))),
                                      ItemOrdersitemsidentifydlg(QStringLiteral("O1-3"), std::make_shared<IdentifyFamily>(QStringLiteral(" Lund "), QStringLiteral("Al, Bo"), QString(), QString(), QString())),
                                      ItemOrdersitemsidentifydlg(QStringLiteral("O1-4"), std::make_shared<IdentifyFamily>(QStringLiteral("Ek"), QString(), QString(), QString(), QString()))});
    const int subjectsBefore = job.doc.GetSubjects().size();
    auto dialog = job.Open();
    QStringList asked;
    // Each prompt is answered with Yes and its text kept, so the test can also prove that no
    // question was asked.
    ScopedMessageBoxResponder yes([&](const QString&, const QString& text, UINT) {
        asked << text;
        return IDYES;
    });
    SelectOrdersitemsidentifydlg(*dialog, {RowOf(*dialog, QStringLiteral("O1-1")), RowOf(*dialog, QStringLiteral("O1-2"))});
    dialog->create();
    // Two selected rows bring one question for the whole selection, not one for each row.
    EXPECT_EQ(asked, QStringList{QStringLiteral("Are you sure you want to create for all selected?")});
    ASSERT_EQ(job.doc.GetSubjects().size(), subjectsBefore + 1) << "one subject for the pair";
    const COrderItemRecord a = job.Stored(QStringLiteral("O1-1"));
    const COrderItemRecord b = job.Stored(QStringLiteral("O1-2"));
    EXPECT_EQ(a.IdentifyStatus, 1);
    EXPECT_EQ(b.IdentifyStatus, 1);
    // Equal keys show that the second item was tied to the subject made for the first.
    EXPECT_EQ(a.ObjectKey, b.ObjectKey);
    const CObjectID made = job.doc.FindSubjectByKey(a.ObjectKey);
    EXPECT_EQ(job.doc.GetSubjectLastName(made), QStringLiteral("Holm"));
    EXPECT_EQ(job.doc.GetSubjectFirstName(made), QStringLiteral("Nils"));
    EXPECT_EQ(job.doc.GetSubjectHomeFolder(made), job.room) << "the folder text matches one folder without case";

    asked.clear();
    // The rows are created one at a time, which must go through without a question.
    for (const char* key : {"O1-3", "O1-4"}) {
        SelectOrdersitemsidentifydlg(*dialog, {RowOf(*dialog, QString::fromLatin1(key))});
        dialog->create();
    }
    EXPECT_TRUE(asked.isEmpty()) << "one row is created without asking";
    // " Lund " loses its outer spaces and the members follow in brackets.
    EXPECT_EQ(job.doc.GetObjectDisplayName(CTypedObjectID(OT_FAMILY, job.doc.FindFamilyByKey(job.Stored(QStringLiteral("O1-3")).ObjectKey))),
              QStringLiteral("Lund (Al, Bo)"));
    EXPECT_EQ(job.doc.GetFamilyName(job.doc.FindFamilyByKey(job.Stored(QStringLiteral("O1-4")).ObjectKey)), QStringLiteral("Ek"));
}

TEST(OrdersItemsIdentify, AFolderNameOfTwoFoldersGivesNone)
{
    IdentifyJob job;
    // "ROOM 4" and the fixture's "Room 4" are the same name when case is ignored, so the text fits
    // two folders.
    job.doc.CreateFolder(CObjectID(), QStringLiteral("ROOM 4"), CDetailsValues(), QString());
    job.Import(QStringLiteral("O1"), {ItemOrdersitemsidentifydlg(QStringLiteral("O1-1"), SubjectOrdersitemsidentifydlg(QStringLiteral("Holm"), QStringLiteral("Nils"), QStringLiteral("room 4")))});
    auto dialog = job.Open();
    EXPECT_TRUE(dialog->findFolderByName(QStringLiteral("room 4")).IsEmpty());
    // A text of spaces alone counts as no name and finds nothing.
    EXPECT_TRUE(dialog->findFolderByName(QStringLiteral("  ")).IsEmpty());
    SelectOrdersitemsidentifydlg(*dialog, {0});
    dialog->create();
    const CObjectID made = job.doc.FindSubjectByKey(job.Stored(QStringLiteral("O1-1")).ObjectKey);
    ASSERT_FALSE(made.IsEmpty());
    // Without a clear folder Create still makes the subject, but leaves it with no home folder
    // instead of picking one of the two.
    EXPECT_TRUE(job.doc.GetSubjectHomeFolder(made).IsEmpty());
}

TEST(OrdersItemsIdentify, FiltersSearchAndDefaults)
{
    IdentifyJob job;
    // Row 0 is a subject and row 1 a folder, so a kind box has to hide one of them.
    job.Import(QStringLiteral("O1"), {ItemOrdersitemsidentifydlg(QStringLiteral("O1-1"), SubjectOrdersitemsidentifydlg(QStringLiteral("Berg"), QStringLiteral("Ann"))),
                                      ItemOrdersitemsidentifydlg(QStringLiteral("O1-2"), std::make_shared<IdentifyFolder>(QStringLiteral("Room 9"), QString(), QString(), QString()))});
    auto dialog = job.Open();
    // The boxes 0 to 3 go by state and start checked; 4 to 6 go by kind and start clear, which
    // means no limit.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(dialog->filterBox(i)->isChecked());
    for (int i = 4; i < 7; ++i)
        EXPECT_FALSE(dialog->filterBox(i)->isChecked()) << "no kind box hides items by default";
    for (int f = 0; f < 9; ++f)
        EXPECT_TRUE(dialog->findBox(f)->isChecked());
    EXPECT_FALSE(dialog->itemsTable()->isRowHidden(0));
    EXPECT_FALSE(dialog->itemsTable()->isRowHidden(1));

    // Box 4 keeps subjects and hides the folder row.
    dialog->filterBox(4)->setChecked(true);
    EXPECT_FALSE(dialog->itemsTable()->isRowHidden(RowOf(*dialog, QStringLiteral("O1-1"))));
    EXPECT_TRUE(dialog->itemsTable()->isRowHidden(RowOf(*dialog, QStringLiteral("O1-2"))));
    dialog->filterBox(5)->setChecked(true);
    EXPECT_FALSE(dialog->filterBox(4)->isChecked()) << "kind boxes exclude each other";
    // Clearing the last kind box lifts the limit, so the checks below depend on the state boxes
    // alone.
    dialog->filterBox(5)->setChecked(false);

    // Deferred rows show under both Unidentified and Deferred.
    SelectOrdersitemsidentifydlg(*dialog, {0});
    dialog->defer();
    // With box 0 off the deferred row stays because box 1 is on. It disappears only when both are
    // off, and box 0 alone brings it back.
    dialog->filterBox(0)->setChecked(false);
    EXPECT_FALSE(dialog->itemsTable()->isRowHidden(0));
    dialog->filterBox(1)->setChecked(false);
    EXPECT_TRUE(dialog->itemsTable()->isRowHidden(0));
    dialog->filterBox(0)->setChecked(true);
    EXPECT_FALSE(dialog->itemsTable()->isRowHidden(0));

    // Voided rows hide without the Voided box, but a search shows every matching row.
    dialog->filterBox(2)->setChecked(false);
    SelectOrdersitemsidentifydlg(*dialog, {1});
    dialog->voided();
    // The row was voided while box 2 was off, so it hides at once, without another filter call.
    EXPECT_TRUE(dialog->itemsTable()->isRowHidden(1));
    dialog->searchEdit()->setText(QStringLiteral("room"));
    // The search is started by a direct call after the text is set, so the test does not depend on
    // how typing triggers it.
    dialog->searchItems(QStringLiteral("room"));
    // The filter boxes are disabled while a search runs, since the search decides which rows show:
    // "room" is in the folder's name but not in Ann Berg's data.
    EXPECT_FALSE(dialog->filterBox(0)->isEnabled());
    EXPECT_FALSE(dialog->itemsTable()->isRowHidden(1));
    EXPECT_TRUE(dialog->itemsTable()->isRowHidden(0));
    dialog->searchEdit()->clear();
    dialog->searchItemsClear();
    EXPECT_TRUE(dialog->filterBox(0)->isEnabled());
    // Ending the search puts the filter back in force, and the voided row hides again.
    EXPECT_TRUE(dialog->itemsTable()->isRowHidden(1));
}

TEST(OrdersItemsIdentify, EnterWithAFoundRowOtherThanTheSuggestionOnlyTellsSo)
{
    IdentifyJob job;
    // A second Berg gives the find something other than the suggested Ann to land on.
    const CObjectID bo = job.NewSubject(job.room, QStringLiteral("Berg"), QStringLiteral("Bo"));
    job.Import(QStringLiteral("O1"), {ItemOrdersitemsidentifydlg(QStringLiteral("O1-1"), SubjectOrdersitemsidentifydlg(QStringLiteral("Berg"), QStringLiteral("Ann")))});
    auto dialog = job.Open();
    SelectOrdersitemsidentifydlg(*dialog, {0});
    ASSERT_TRUE(dialog->identifiedCell(0)->suggested);
    // Widen the find to both Bergs.
    dialog->findEdit(1)->clear();
    // Clearing field 1 removes the first name, and the direct call followed by a pump completes
    // the new search before its rows are counted.
    dialog->findChanged();
    IdentifyJob::Pump();
    ASSERT_EQ(dialog->foundTable()->rowCount(), 2);
    int boRow = -1;
    // The order of the found rows is not taken for granted, so Bo's row is looked up by key. The
    // cast relies on the first column holding FoundTableWidgetItem cells.
    for (int r = 0; r < 2; ++r)
        if (static_cast<OrdersItemsIdentifyDlg::FoundTableWidgetItem*>(dialog->foundTable()->item(r, 0))->object.key == bo)
            boRow = r;
    ASSERT_GE(boRow, 0);
    // Bo becomes the current found row while the item still suggests Ann, which is the conflict
    // under test.
    dialog->foundTable()->setCurrentCell(boRow, 0);
    QStringList told;
    ScopedMessageBoxResponder ok([&](const QString&, const QString& text, UINT) {
        told << text;
        return IDOK;
    });
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // The event goes straight to the filter with the item table as its target, so no shown window
    // or focus is needed.
    dialog->eventFilter(dialog->itemsTable(), &enter);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("The entity you have found does not match what has been selected.")));
    // The message is all that happens: the item is neither given Ann nor Bo.
    EXPECT_EQ(job.Stored(QStringLiteral("O1-1")).IdentifyStatus, -1);
    // Accept takes the found subject.
    dialog->accept();
    // Accept is an explicit choice of the found row, so it goes through although the suggestion
    // names someone else.
    EXPECT_EQ(job.Stored(QStringLiteral("O1-1")).ObjectKey, job.doc.GetObjectKey(CTypedObjectID(OT_SUBJECT, bo)));
    EXPECT_EQ(job.Stored(QStringLiteral("O1-1")).IdentifyStatus, 1);
}

TEST(OrdersItemsIdentify, TheOrdersPageOffersTheCommandWhileAJobIsOpen)
{
    OrdersOptions::Unbind();
    CTheDocument doc(kJobFileOrdersitemsidentifydlg);
    QWidget parent;
    COrdersPage page{DocumentPtr(&doc)};
    ASSERT_TRUE(page.CreatePage(&parent, 2));
    page.SetActive(true);
    QAction action;
    // The return value says that the active page handles the command; whether it can be run is
    // told by the action's enabled state. Without a job the two differ.
    EXPECT_TRUE(page.OnUpdateCommand(OrdersCmd::IdentifyOrderEntities, &action));
    EXPECT_FALSE(action.isEnabled()) << "no job open";
    const QString path = jobfiletest::PrepareJobFileFolder() + QStringLiteral("/identifycmd.qwf");
    QFile::remove(path);
    ASSERT_TRUE(doc.NewDocument(path, 0, JobAttributes(), false));
    // The action keeps its state from the earlier call, so it has to be updated again once the job
    // is open.
    page.OnUpdateCommand(OrdersCmd::IdentifyOrderEntities, &action);
    EXPECT_TRUE(action.isEnabled());
    page.SetActive(false);
    // An inactive page declines the command, even with the job still open.
    EXPECT_FALSE(page.OnUpdateCommand(OrdersCmd::IdentifyOrderEntities, &action));
    doc.CloseDocument();
    OrdersOptions::Unbind();
}

// The identify states: from each state an action leads to its state and stores it at once.
TEST(OrdersItemsIdentify, EachActionLeadsFromItsStateToTheNextAndStoresIt)
{
    using Action = std::function<void(OrdersItemsIdentifyDlg&)>;
    const Action none = [](OrdersItemsIdentifyDlg&) {};
    const Action confirm = [](OrdersItemsIdentifyDlg& d) { d.confirm(); };
    const Action confirmAll = [](OrdersItemsIdentifyDlg& d) { d.confirmAll(); };
    const Action defer = [](OrdersItemsIdentifyDlg& d) { d.defer(); };
    const Action voided = [](OrdersItemsIdentifyDlg& d) { d.voided(); };
    const Action unidentify = [](OrdersItemsIdentifyDlg& d) { d.unidentify(); };
    const Action accept = [](OrdersItemsIdentifyDlg& d) { d.accept(); };
    const Action create = [](OrdersItemsIdentifyDlg& d) { d.create(); };
    const Action identify = [](OrdersItemsIdentifyDlg& d) { d.identify(); };
    // Each case runs reach to get into the starting state and then action. For "deferred: Create
    // ties a new subject", defer stores 2, then create stores 1 with a new subject: the key is not
    // Ann's and the subject count grows by 1.
    const struct {
        const char* name;
        Action reach;
        Action action;
        int status;
        bool identifiesAnn;
        // Confirm clears the suggestion flag, while Accept, Identify and Create store status 1 and
        // leave it set.
        bool suggestedAfter;
        int newSubjects;
    } cases[] = {
        {"new, suggested: Confirm", none, confirm, 1, true, false, 0},
        {"new, suggested: Confirm All", none, confirmAll, 1, true, false, 0},
        {"identified: Defer", confirm, defer, 2, false, false, 0},
        {"identified: Void", confirm, voided, 3, false, false, 0},
        {"identified: Unidentify, suggested again", confirm, unidentify, 0, false, true, 0},
        {"identified: Create makes nothing", confirm, create, 1, true, false, 0},
        {"deferred: Confirm All skips it", defer, confirmAll, 2, false, true, 0},
        {"deferred: Confirm takes the suggestion", defer, confirm, 1, true, false, 0},
        {"voided: Confirm All confirms it", voided, confirmAll, 1, true, false, 0},
        {"voided: Accept with the found subject", voided, accept, 1, true, true, 0},
        {"new, suggested: Enter with the same found subject", none, identify, 1, true, true, 0},
        {"deferred: Unidentify, suggested again", defer, unidentify, 0, false, true, 0},
        {"deferred: Create ties a new subject", defer, create, 1, false, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new job for each case keeps the stored states and subject counts apart.
        IdentifyJob job;
        job.Import(QStringLiteral("O1"), {ItemOrdersitemsidentifydlg(QStringLiteral("O1-1"), SubjectOrdersitemsidentifydlg(QStringLiteral("Berg"), QStringLiteral("Ann")))});
        const int subjects = job.doc.GetSubjects().size();
        // Confirm All asks first, so a Yes has to be ready before any action runs.
        ScopedMessageBoxResponder yes([](const QString&, const QString&, UINT) { return IDYES; });
        auto dialog = job.Open();
        SelectOrdersitemsidentifydlg(*dialog, {0});
        c.reach(*dialog);
        // The starting action may have changed the selection, so the row is selected again and the
        // find follows it.
        SelectOrdersitemsidentifydlg(*dialog, {0});
        ASSERT_GT(dialog->foundTable()->rowCount(), 0) << "the find names Ann";
        // Accept and Identify work with the current found row, so it is set to the first one in
        // each case.
        dialog->foundTable()->setCurrentCell(0, 0);
        c.action(*dialog);
        const COrderItemRecord stored = job.Stored(QStringLiteral("O1-1"));
        EXPECT_EQ(stored.IdentifyStatus, c.status);
        // The cell must agree with the stored status without a reload.
        EXPECT_EQ(dialog->identifiedCell(0)->status, c.status);
        // Comparing the outcome with a flag also checks the cases where the item must not point to
        // Ann.
        EXPECT_EQ(stored.ObjectKey == job.doc.GetObjectKey(CTypedObjectID(OT_SUBJECT, job.ann)), c.identifiesAnn);
        if (c.status != 1) {
            EXPECT_TRUE(stored.ObjectKey.isEmpty()) << "only an identified item stores its object";
        }
        EXPECT_EQ(dialog->identifiedCell(0)->suggested, c.suggestedAfter);
        EXPECT_EQ(job.doc.GetSubjects().size(), subjects + c.newSubjects);
    }
}

// The keys act wherever the focus is: on a button (the dialog opens with it on "Confirm All",
// and clicking a row does not move it) as in the lists.
TEST(OrdersItemsIdentify, TheKeysWorkWhileAButtonHasTheFocus)
{
    IdentifyJob job;
    job.Import(QStringLiteral("O1"), {ItemOrdersitemsidentifydlg(QStringLiteral("O1-1"), SubjectOrdersitemsidentifydlg(QStringLiteral("Berg"), QStringLiteral("Ann"))),
                                      ItemOrdersitemsidentifydlg(QStringLiteral("O1-2"), SubjectOrdersitemsidentifydlg(QStringLiteral("Nobody"), QString()))});
    auto dialog = job.Open();
    // The keys are sent to this button directly, so until the last part the dialog is neither
    // shown nor given real focus.
    QPushButton* focused = dialog->button(QStringLiteral("Confirm All"));
    const int berg = RowOf(*dialog, QStringLiteral("O1-1"));
    const int nobody = RowOf(*dialog, QStringLiteral("O1-2"));
    SelectOrdersitemsidentifydlg(*dialog, {berg});
    QTest::keyClick(focused, Qt::Key_F5);
    EXPECT_EQ(job.Stored(QStringLiteral("O1-1")).IdentifyStatus, 1) << "F5 confirms";
    EXPECT_EQ(dialog->itemsTable()->currentRow(), nobody) << "and selects the next unidentified row";
    // Another button is used here to show that the key does not depend on which one receives it.
    QTest::keyClick(dialog->button(QStringLiteral("Done")), Qt::Key_F7);
    EXPECT_EQ(job.Stored(QStringLiteral("O1-2")).IdentifyStatus, 2) << "F7 defers";
    SelectOrdersitemsidentifydlg(*dialog, {berg});
    // The same key without Shift defers, so the modifier alone makes the difference between 2 and
    // 0.
    QTest::keyClick(focused, Qt::Key_F7, Qt::ShiftModifier);
    EXPECT_EQ(job.Stored(QStringLiteral("O1-1")).IdentifyStatus, 0) << "Shift+F7 unidentifies";
    SelectOrdersitemsidentifydlg(*dialog, {nobody});
    QTest::keyClick(focused, Qt::Key_F8);
    EXPECT_EQ(job.Stored(QStringLiteral("O1-2")).IdentifyStatus, 3) << "F8 voids";
    // Return that no button takes identifies with the suggestion as in the lists.
    SelectOrdersitemsidentifydlg(*dialog, {berg});
    IdentifyJob::Pump();
    // With no current found row, Return can only go by the suggestion, which came back when the
    // item was unidentified.
    dialog->foundTable()->setCurrentCell(-1, -1);
    QTest::keyClick(focused, Qt::Key_Return);
    EXPECT_EQ(job.Stored(QStringLiteral("O1-1")).IdentifyStatus, 1) << "Return confirms the suggestion";
    // On the focused Create button Return presses it (on the voided row, shown).
    dialog->filterBox(2)->setChecked(true);
    // The voided row is hidden while its box is off, so the box is checked before the row is
    // selected for Create.
    SelectOrdersitemsidentifydlg(*dialog, {nobody});
    QPushButton* create = dialog->button(QStringLiteral("Create"));
    dialog->show();
    // Real focus needs a shown and active window, so the test waits for it and then checks that
    // Create has the focus before pressing Return.
    QApplication::setActiveWindow(dialog.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    create->setFocus();
    ASSERT_EQ(dialog->focusWidget(), create);
    const int subjects = job.doc.GetSubjects().size();
    QTest::keyClick(create, Qt::Key_Return);
    // Here Return presses the button instead of identifying: one new subject is made from the last
    // name alone and the voided item goes from 3 to 1.
    EXPECT_EQ(job.doc.GetSubjects().size(), subjects + 1);
    EXPECT_EQ(job.Stored(QStringLiteral("O1-2")).IdentifyStatus, 1);
}

// The navigation keys: F3 past the last unidentified row keeps the selection, Tab in a find field
// moves the focus as usual, Up and Down leave the found list alone while two rows are selected, and
// a find with one candidate makes it current so that Accept can take it.
TEST(OrdersItemsIdentify, NavigationKeysAndTheFoundList)
{
    IdentifyJob job;
    // Bo is needed only for the second half, where a find by last name must give two rows.
    job.NewSubject(job.room, QStringLiteral("Berg"), QStringLiteral("Bo"));
    job.Import(QStringLiteral("O1"), {ItemOrdersitemsidentifydlg(QStringLiteral("O1-1"), SubjectOrdersitemsidentifydlg(QStringLiteral("Berg"), QStringLiteral("Ann"))),
                                      ItemOrdersitemsidentifydlg(QStringLiteral("O1-2"), SubjectOrdersitemsidentifydlg(QStringLiteral("Nobody"), QString()))});
    auto dialog = job.Open();
    const int last = RowOf(*dialog, QStringLiteral("O1-2"));
    SelectOrdersitemsidentifydlg(*dialog, {last});
    dialog->itemsTable()->setCurrentCell(last, 0);
    QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
    // True means the dialog took the key, even though there was no further row to go to.
    EXPECT_TRUE(dialog->eventFilter(dialog->itemsTable(), &f3));
    EXPECT_EQ(dialog->itemsTable()->currentRow(), last) << "nothing after the last row: the selection stays";

    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    // False leaves the key to Qt, which moves the focus from one find field to the next.
    EXPECT_FALSE(dialog->eventFilter(dialog->findEdit(0), &tab)) << "Tab in a find field is the usual Tab";
    EXPECT_TRUE(dialog->eventFilter(dialog->searchEdit(), &tab)) << "elsewhere it goes to the next row";

    // Ann's row finds Ann alone: the one candidate is current and Accept is enabled.
    const int ann = RowOf(*dialog, QStringLiteral("O1-1"));
    SelectOrdersitemsidentifydlg(*dialog, {ann});
    dialog->itemsTable()->setCurrentCell(ann, 0);
    IdentifyJob::Pump();
    // Bo shares the last name, so it is Ann's first name that narrows the find to one row.
    ASSERT_EQ(dialog->foundTable()->rowCount(), 1);
    EXPECT_EQ(dialog->foundTable()->currentRow(), 0);
    EXPECT_TRUE(dialog->button(QStringLiteral("Accept"))->isEnabled());

    // Widened to both Bergs, Down moves through the found rows, but not with two item rows selected.
    dialog->findEdit(1)->clear();
    // Without the first name both Bergs match, which gives Down a second row to move to.
    dialog->findChanged();
    IdentifyJob::Pump();
    ASSERT_EQ(dialog->foundTable()->rowCount(), 2);
    dialog->foundTable()->setCurrentCell(0, 0);
    // The event only describes a key press, so the same object can be sent twice.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    dialog->eventFilter(dialog->itemsTable(), &down);
    EXPECT_EQ(dialog->foundTable()->currentRow(), 1);
    dialog->eventFilter(dialog->itemsTable(), &down);
    // Down stops at the last found row and does not wrap to the first.
    EXPECT_EQ(dialog->foundTable()->currentRow(), 1) << "the end of the list";
    SelectOrdersitemsidentifydlg(*dialog, {ann, last});
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    EXPECT_TRUE(dialog->eventFilter(dialog->itemsTable(), &up));
    // Row 1 is where Down left it, so a working Up would have shown as 0.
    EXPECT_EQ(dialog->foundTable()->currentRow(), 1) << "two rows selected: Up is taken and does nothing";
}
