// The database back end's digital delivery: the address a page with digital delivery is sent to,
// settled from its order's customer or its pre-order's subject or family, and the delivery queue,
// which the order of such a page joins once, at the end.
#include "document/sql/documentsql.h"

#include "core/shellhelpers.h"
#include "document/jobdetailssetup.h"
#include "document/fieldtexts.h"
#include "document/packpagerecord.h"
#include "document/queueevents.h"
#include "document/sql/jobtopic.h"
#include "document/sql/queuecaches_p.h"
#include "model/customers.h"
#include "sql/server.h"
#include "sql/statementcache.h"

namespace {

const char kPageOrder[] =
    "SELECT o.OrderID,oc.OrderComponentID FROM DigitalPages dp LEFT JOIN PackPages pp USING (PackPageID) LEFT JOIN "
    "OrderComponents oc ON oc.OrderComponentID=pp.OrderComponentID LEFT JOIN OrderItems USING (OrderItemID) LEFT Join "
    "Orders o USING (OrderID) WHERE PackPageID=?";

const char kPageDelivery[] =
    "SELECT dp.DigitalPageID,dp.Email,po.PreOrderID,po.SubjectID,po.FamilyID,o.OrderID,oc.OrderComponentID,c.CustomerID,"
    "c.Username,c.Email FROM DigitalPages dp LEFT JOIN PackPages pp USING (PackPageID) LEFT JOIN OrderComponents oc ON "
    "oc.OrderComponentID=pp.OrderComponentID LEFT JOIN OrderItems USING (OrderItemID) LEFT Join Orders o USING (OrderID) "
    "LEFT Join PreOrders po USING (PreOrderID) LEFT Join Customers c ON o.CustomerID=c.CustomerID WHERE PackPageID=?";

sql::Value Column(sql::Result& rows, int column)
{
    sql::Value value;
    rows.GetValue(column, &value);
    return value;
}

// Texts this part writes are never NULL.
sql::Value Text(const QString& text)
{
    return sql::Value(text.isNull() ? QStringLiteral("") : text);
}

bool IsObjectCustomerName(const QString& username)
{
    return CCustomer::ObjectTypeOfUsername(username, OrderUsernames::Excluded) != 0;
}

} // namespace

void CTheDocumentSQL::RefreshDigitalPageEmails(std::int32_t type, const CObjectID& id)
{
    if (id.IsEmpty())
        return;
    // The condition is one of three fixed texts; the id is bound.
    const char* condition = type == OT_CUSTOMER ? "o.CustomerID=?"
                            : type == OT_SUBJECT ? "po.SubjectID=?"
                            : type == OT_FAMILY  ? "po.FamilyID=?"
                                                 : nullptr;
    if (!condition)
        return;
    auto find = m_statements->Prepare(
        QByteArray("SELECT DISTINCT dp.PackPageID FROM DigitalPages dp JOIN PackPages pp USING (PackPageID) JOIN "
                   "OrderComponents oc ON oc.OrderComponentID=pp.OrderComponentID JOIN OrderItems oi ON "
                   "oi.OrderItemID=oc.OrderItemID JOIN Orders o ON o.OrderID=oi.OrderID LEFT JOIN PreOrders po ON "
                   "po.PreOrderID=oi.PreOrderID WHERE pp.JobID=? AND ")
        + condition + " ORDER BY dp.PackPageID");
    find->BindValue(0, sql::Value(std::int32_t(m_job->Row().jobId)));
    find->BindValue(1, sql::Value(id.Text()));
    CObjectIDList pages;
    for (auto rows = find->Execute(); rows->Next();)
        pages.append(CObjectID(Column(*rows, 0).ToQString()));
    // A page whose new address is no valid one keeps the old; the upload asks again.
    for (const CObjectID& page : pages)
        UpdateDigitalPageEmail(page);
}

// page: the pack page with digital delivery. False when it has no digital page, or when the address
// it would take is no valid list of addresses (then nothing is written).
bool CTheDocumentSQL::UpdateDigitalPageEmail(const CObjectID& page)
{
    auto find = m_statements->Prepare(kPageDelivery);
    find->BindValue(0, sql::Value(page.Text()), !page.IsEmpty());
    auto rows = find->Execute();
    if (!rows->Next())
        return false;
    const sql::Value digitalPage = Column(*rows, 0);
    const QString stored = Column(*rows, 1).ToQString();
    const sql::Value preOrder = Column(*rows, 2);
    const sql::Value subject = Column(*rows, 3);
    const sql::Value family = Column(*rows, 4);
    const sql::Value order = Column(*rows, 5);
    const sql::Value customer = Column(*rows, 7);
    const QString customerName = Column(*rows, 8).ToQString();
    const sql::Value customerEmail = Column(*rows, 9);
    rows.reset();

    const CDetailsSetup setup = GetDetailFields();
    QString subjectName, subjectEmail, familyName, familyEmail;
    CDetailsValues subjectDetails;
    if (!subject.IsNull()) {
        const CObjectID id(subject.ToQString());
        subjectName = QStringLiteral("Subject#") + GetSubjectKey(id);
        subjectDetails = GetSubjectDetails(id);
        subjectEmail = GetEmailValue(setup.itemFields, subjectDetails);
    }
    if (!family.IsNull()) {
        const CObjectID id(family.ToQString());
        familyName = QStringLiteral("Family#") + GetFamilyKey(id);
        familyEmail = GetEmailValue(setup.familyFields, GetFamilyDetails(id));
    }
    bool realCustomer = false;
    if (!customer.IsNull()) {
        const CCustomer record = GetCustomer(CObjectID(customer.ToQString()));
        realCustomer = !record.Id.isEmpty() && !IsObjectCustomerName(record.Username);
    }

    // The object's customer of this job takes the address and names; the pre-order and the order
    // point to it. withFirst: a family's customer has no first name.
    auto settleObjectCustomer = [&](const QString& username, const QString& email, const QString& last,
                                    const QString& first, bool withFirst) {
        const sql::Value job(std::int32_t(m_job->Row().jobId));
        ForgetOwnerNames();
        auto insert = m_statements->Prepare(
            withFirst ? "INSERT INTO Customers (CustomerKey,JobID,Username,Email,Lastname,Firstname) SELECT "
                        "RandomUserKey(),?,?,?,?,? FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM Customers WHERE JobID=? AND "
                        "Username=?)"
                      : "INSERT INTO Customers (CustomerKey,JobID,Username,Email,Lastname) SELECT RandomUserKey(),?,?,?,? "
                        "FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM Customers WHERE JobID=? AND Username=?)");
        int i = 0;
        insert->BindValue(i++, job);
        insert->BindValue(i++, Text(username));
        insert->BindValue(i++, Text(email));
        insert->BindValue(i++, Text(last));
        if (withFirst)
            insert->BindValue(i++, Text(first));
        insert->BindValue(i++, job);
        insert->BindValue(i++, Text(username));
        if (insert->Execute()->GetAffectedRows() == 0) {
            auto update = m_statements->Prepare(withFirst ? "UPDATE Customers SET Email=?,Lastname=?,Firstname=? WHERE "
                                                            "JobID=? AND Username=?"
                                                          : "UPDATE Customers SET Email=?,Lastname=? WHERE JobID=? AND "
                                                            "Username=?");
            i = 0;
            update->BindValue(i++, Text(email));
            update->BindValue(i++, Text(last));
            if (withFirst)
                update->BindValue(i++, Text(first));
            update->BindValue(i++, job);
            update->BindValue(i++, Text(username));
            update->Execute();
        }
        const char owner[] = "(SELECT CustomerID FROM Customers WHERE JobID=? AND Username=? ORDER BY CustomerID LIMIT 1)";
        if (!preOrder.IsNull()) {
            auto link = m_statements->Prepare(QByteArray("UPDATE PreOrders SET CustomerID=") + owner + " WHERE PreOrderID=?");
            link->BindValue(0, job);
            link->BindValue(1, Text(username));
            link->BindValue(2, sql::Value(preOrder.ToQString()));
            link->Execute();
        }
        auto link = m_statements->Prepare(QByteArray("UPDATE Orders SET CustomerID=") + owner
                                          + (withFirst ? ",Email=?,Lastname=?,Firstname=? WHERE OrderID=?"
                                                       : ",Email=?,Lastname=? WHERE OrderID=?"));
        i = 0;
        link->BindValue(i++, job);
        link->BindValue(i++, Text(username));
        link->BindValue(i++, Text(email));
        link->BindValue(i++, Text(last));
        if (withFirst)
            link->BindValue(i++, Text(first));
        link->BindValue(i++, sql::Value(order.ToQString()), !order.IsNull());
        link->Execute();
    };

    QString address;
    if (realCustomer) {
        address = !customerEmail.IsNull() ? customerEmail.ToQString() : !subjectEmail.isEmpty() ? subjectEmail : familyEmail;
        if (!IsValidEmailList(address))
            return false;
    } else if (!subjectName.isEmpty() && subjectName == customerName) {
        address = subjectEmail;
        if (!IsValidEmailList(address))
            return false;
        settleObjectCustomer(subjectName, address, GetLastNameValue(setup.itemFields, subjectDetails),
                             GetFirstNameValue(setup.itemFields, subjectDetails), true);
    } else if (!familyName.isEmpty() && familyName == customerName) {
        address = familyEmail;
        if (!IsValidEmailList(address))
            return false;
        settleObjectCustomer(familyName, address, GetFamilyName(CObjectID(family.ToQString())), QString(), false);
    }

    if (address != stored) {
        auto write = m_statements->Prepare("UPDATE DigitalPages SET Email=? WHERE DigitalPageID=?");
        write->BindValue(0, Text(address));
        write->BindValue(1, digitalPage);
        write->Execute();
        CPackPageRecord record;
        GetPackPage(page, record);
        // The next reader loads the new address.
        m_queueCaches->ForgetPage(page);
        QueueChangeEvent event(record.QueueID, page);
        RaiseEvent(event);
    }
    return true;
}

// page: the pack page with digital delivery. False when it has no digital page or no order.
bool CTheDocumentSQL::QueueDigitalDelivery(const CObjectID& page)
{
    auto find = m_statements->Prepare(kPageOrder);
    find->BindValue(0, sql::Value(page.Text()), !page.IsEmpty());
    auto rows = find->Execute();
    if (!rows->Next())
        return false;
    const sql::Value order = Column(*rows, 0);
    const sql::Value component = Column(*rows, 1);
    rows.reset();
    // A page made without an order has nothing to queue; the queue's column takes no NULL and
    // would store order 0, and the page would count as uploaded.
    if (order.IsNull())
        return false;

    auto delivered = m_statements->Prepare("DELETE FROM DigitalDeliveryComponents WHERE OrderComponentID=?");
    delivered->BindValue(0, sql::Value(component.ToQString()), !component.IsNull());
    delivered->Execute();
    // The highest place is read under a lock that holds the queue until the insert commits, so two
    // workstations never take the same place; a deadlock between them is tried again.
    sql::RunTransaction(Server(), [&] {
        Server().Query("SELECT @sequence:=IFNULL(MAX(Sequence),0) FROM DigitalDeliveryQueue FOR UPDATE");
        auto queue =
            m_statements->Prepare("INSERT IGNORE INTO DigitalDeliveryQueue (OrderID,Sequence) VALUES(?,@sequence+1)");
        queue->BindValue(0, sql::Value(order.ToQString()), !order.IsNull());
        queue->Execute();
    });
    return true;
}
