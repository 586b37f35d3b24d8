// The database back end's digital delivery queue: the order of a page with digital delivery joins
// the queue once, at the end.
#include "document/sql/documentsql.h"

#include "sql/server.h"
#include "sql/statementcache.h"

namespace {

const char kPageOrder[] =
    "SELECT o.OrderID,oc.OrderComponentID FROM DigitalPages dp LEFT JOIN PackPages pp USING (PackPageID) LEFT JOIN "
    "OrderComponents oc ON oc.OrderComponentID=pp.OrderComponentID LEFT JOIN OrderItems USING (OrderItemID) LEFT Join "
    "Orders o USING (OrderID) WHERE PackPageID=?";

sql::Value Column(sql::Result& rows, int column)
{
    sql::Value value;
    rows.GetValue(column, &value);
    return value;
}

} // namespace

// page: the pack page with digital delivery. False when it has no digital page.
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
