// The order item identification dialog on a database job of the private test server: what each
// action stores reaches the item's rows, one new subject serves every item with the same supplied
// data, and a new dialog shows the stored states again.
#include "tests/support/bothbackendstest.h"

#include "document/createdocument.h"
#include "document/sql/documentsql.h"
#include "document/thedocument.h"
#include "model/detailsfields.h"
#include "model/detailsvalues.h"
#include "model/identifyobject.h"
#include "model/orderrecords.h"
#include "platform/com/variant.h"
#include "platform/ui/messagebox.h"
#include "views/orders/ordersitemsidentifydlg.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {

// Runs the identification dialog on a job kept in a database and checks what an action stores from
// several sides: the status row read by SQL, the order read again through the document, and the
// cells of a newly opened dialog. SetUp gives the job its name fields, one folder and the subject
// Ann Berg, in that order, because a subject needs both the fields and the folder. The test then
// confirms, creates and defers in one dialog, drops the document's caches and opens a second one.
// The role below must match the one under which the dialog keeps its icon names.
constexpr int kIconNameRole = Qt::UserRole + 1;

class IdentifyOnADatabaseJob : public testenv::DatabaseJobTest {
protected:
    void SetUp() override
    {
        DatabaseJobTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        document = MakeDocument(BackEndDatabase);
        ASSERT_TRUE(document->NewDocument(QStringLiteral("SQL:Identify"), 0, {}, false));
        CDetailsFields fields;
        // The job is created without attributes, so the two name fields are defined here. Their
        // special roles are what NewSubject later looks them up by.
        for (const auto& role : {std::make_pair(QStringLiteral("Last"), DSR_LAST_NAME),
                                 std::make_pair(QStringLiteral("First"), DSR_FIRST_NAME)}) {
            CDetailsField field;
            field.name = role.first;
            field.special = role.second;
            fields.Add(field);
        }
        document->SetItemDetailFields(fields);
        room = document->CreateFolder(CObjectID(), QStringLiteral("Room 4"), CDetailsValues(), QString());
        ann = NewSubject(QStringLiteral("Berg"), QStringLiteral("Ann"));
    }
    void TearDown() override
    {
        // The document is released before the base class takes down the database it works on.
        document = DocumentPtr();
        DatabaseJobTest::TearDown();
    }
    // Reads the fields back from the document and finds their IDs by role, so it works only after
    // SetItemDetailFields. The new subject lies in the room folder.
    CObjectID NewSubject(const QString& last, const QString& first)
    {
        const CDetailsFields fields = document->GetItemDetailFields();
        EXPECT_TRUE(fields.ContainsSpecial(DSR_LAST_NAME) && fields.ContainsSpecial(DSR_FIRST_NAME));
        CDetailsValues values;
        values.SetValue(fields.GetBySpecial(DSR_LAST_NAME).id, Variant(last));
        values.SetValue(fields.GetBySpecial(DSR_FIRST_NAME).id, Variant(first));
        return document->CreateSubject(room, QString(), values, QString());
    }
    static COrderItemRecord Item(const QString& key, IdentifyObjectPtr identify)
    {
        COrderItemRecord item;
        item.OrderItemKey = key;
        item.Copies = 1;
        item.Identify = std::move(identify);
        return item;
    }
    static IdentifyObjectPtr Subject(const QString& last, const QString& first)
    {
        // The folder text differs from the folder "Room 4" in case only, and the test expects a
        // created subject to land there all the same.
        return std::make_shared<IdentifySubject>(last, first, QString(), QStringLiteral("room 4"));
    }
    // Loads and filters by direct calls, so the dialog need not be shown. Loading comes first
    // because the filter works on the loaded rows.
    std::unique_ptr<OrdersItemsIdentifyDlg> Open()
    {
        auto dialog = std::make_unique<OrdersItemsIdentifyDlg>(document, &caller);
        dialog->loadItems();
        dialog->refilterItems();
        Pump();
        return dialog;
    }
    static void Pump()
    {
        // Repeated rounds let queued work run that itself queues more.
        for (int i = 0; i < 50; ++i)
            QApplication::processEvents();
    }
    static int RowOf(OrdersItemsIdentifyDlg& dialog, const QString& itemKey)
    {
        for (int row = 0; row < dialog.itemsTable()->rowCount(); ++row)
            if (const auto* cell = dynamic_cast<OrdersItemsIdentifyDlg::OrderTableWidgetItem*>(dialog.itemsTable()->item(row, 0)))
                if (cell->itemKey == itemKey)
                    return row;
        return -1;
    }
    // Selects whole rows and makes the first one current. The list must not be empty, since its
    // front element is read.
    static void Select(OrdersItemsIdentifyDlg& dialog, const QList<int>& rows)
    {
        QTableWidget* table = dialog.itemsTable();
        table->clearSelection();
        for (int row : rows)
            table->selectionModel()->select(table->model()->index(row, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // NoUpdate moves the current cell without touching the selection; otherwise a selection of
        // several rows could be lost.
        table->selectionModel()->setCurrentIndex(table->model()->index(rows.front(), 0), QItemSelectionModel::NoUpdate);
        Pump();
    }
    // The item as a fresh read of its order tells it.
    COrderItemRecord Stored(const QString& itemKey)
    {
        COrderRecord order;
        document->GetOrder(CObjectID(QStringLiteral("O1")), order);
        for (const COrderItemRecord& item : order.Items)
            if (item.OrderItemKey == itemKey)
                return item;
        // A missing key fails the test but does not stop it, and the caller goes on with a blank
        // record.
        ADD_FAILURE() << "no item " << itemKey.toStdString();
        return COrderItemRecord();
    }
    // Asks the database directly, past the document and its caches, so a status that was only
    // remembered in memory would not pass.
    QString StatusRow(const char* itemKey)
    {
        return m_db
            ->Query(QByteArray("SELECT s.Status FROM OrderItemIdentifyStatus s JOIN OrderItems i USING (OrderItemID) WHERE "
                               "i.OrderItemKey='")
                    + itemKey + "'")
            ->GetSingleValue()
            .ToQString();
    }

    DocumentPtr document;
    QWidget caller;
    CObjectID room, ann;
};

} // namespace

TEST_F(IdentifyOnADatabaseJob, EveryActionStoresOnTheItemsRowsAndANewDialogShowsThem)
{
    COrderRecord order(OrderSourceOnline, 1, QDateTime(QDate(2026, 3, 1), QTime(9, 0)), QDate(2026, 3, 1),
                       QStringLiteral("O1"), QString(), CTypedObjectID());
    // One item matches Ann, two carry the same unknown person, and the last has a name that fits
    // nobody.
    order.Items = {Item(QStringLiteral("O1-1"), Subject(QStringLiteral("Berg"), QStringLiteral("Ann"))),
                   Item(QStringLiteral("O1-2"), Subject(QStringLiteral("Holm"), QStringLiteral("Nils"))),
                   Item(QStringLiteral("O1-3"), Subject(QStringLiteral("Holm"), QStringLiteral("Nils"))),
                   Item(QStringLiteral("O1-4"), Subject(QStringLiteral("Nobody"), QString()))};
    document->ImportOnlineOrder(order);
    const int subjects = document->GetSubjects().size();
    ScopedMessageBoxResponder yes([](const QString&, const QString&, UINT) { return IDYES; });
    {
        // The block ends the first dialog, so nothing it holds can reach the second one.
        auto dialog = Open();
        ASSERT_EQ(dialog->itemsTable()->rowCount(), 4);
        const int berg = RowOf(*dialog, QStringLiteral("O1-1"));
        ASSERT_TRUE(dialog->identifiedCell(berg)->suggested);

        Select(*dialog, {berg});
        dialog->confirm();
        EXPECT_EQ(StatusRow("O1-1"), QStringLiteral("1"));
        EXPECT_EQ(Stored(QStringLiteral("O1-1")).ObjectKind, OrderItemSubject);
        EXPECT_EQ(document->FindSubjectByKey(Stored(QStringLiteral("O1-1")).ObjectKey), ann);

        // One of two items with the same data: one new subject for both.
        Select(*dialog, {RowOf(*dialog, QStringLiteral("O1-2"))});
        dialog->create();
        EXPECT_EQ(document->GetSubjects().size(), subjects + 1);
        const COrderItemRecord first = Stored(QStringLiteral("O1-2"));
        const COrderItemRecord second = Stored(QStringLiteral("O1-3"));
        EXPECT_EQ(first.IdentifyStatus, 1);
        EXPECT_EQ(second.IdentifyStatus, 1);
        EXPECT_FALSE(first.ObjectKey.isEmpty());
        // Only O1-2 was selected, yet O1-3 gets the same key because its supplied data is equal.
        EXPECT_EQ(first.ObjectKey, second.ObjectKey);
        const CObjectID nils = document->FindSubjectByKey(first.ObjectKey);
        EXPECT_EQ(document->GetSubjectLastName(nils), QStringLiteral("Holm"));
        EXPECT_EQ(document->GetSubjectHomeFolder(nils), room);

        Select(*dialog, {RowOf(*dialog, QStringLiteral("O1-4"))});
        dialog->defer();
        EXPECT_EQ(StatusRow("O1-4"), QStringLiteral("2"));
        EXPECT_EQ(Stored(QStringLiteral("O1-4")).ObjectKind, OrderItemNone);
    }
    // Stored with the document's own caches forgotten: the rows tell.
    document->ResetCaches();
    auto dialog = Open();
    const int berg = RowOf(*dialog, QStringLiteral("O1-1"));
    EXPECT_EQ(dialog->identifiedCell(berg)->status, 1);
    // A state that was loaded from storage shows the Completed icon.
    EXPECT_EQ(dialog->identifiedCell(berg)->data(kIconNameRole).toString(), QStringLiteral("IdentifyCompleted"));
    EXPECT_EQ(dialog->identifiedCell(berg)->text(), document->GetObjectDisplayName(CTypedObjectID(OT_SUBJECT, ann)));
    const int deferred = RowOf(*dialog, QStringLiteral("O1-4"));
    EXPECT_EQ(dialog->identifiedCell(deferred)->status, 2);
    EXPECT_EQ(dialog->identifiedCell(deferred)->data(kIconNameRole).toString(), QStringLiteral("IdentifyDeferred"));

    // Unidentify clears the owner on the row again.
    Select(*dialog, {berg});
    dialog->unidentify();
    // Unidentify keeps the status row and sets it to 0.
    EXPECT_EQ(StatusRow("O1-1"), QStringLiteral("0"));
    EXPECT_EQ(Stored(QStringLiteral("O1-1")).ObjectKind, OrderItemNone);
}
