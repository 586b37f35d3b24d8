// The database back end's pack pages: the one record per page that every question about a page
// is answered from, read with one short statement per table (a join of the member tables would
// repeat every member once per row of the others), and the edits of a page's rows, each of which
// brings the record up to date after its statements succeeded.
#include "document/sql/documentsql.h"

#include "core/textconv.h"
#include "document/orderevents.h"
#include "document/queueevents.h"
#include "document/sql/queuecaches_p.h"
#include "document/thedocument.h"
#include "platform/ui/stringtable.h"
#include "sql/server.h"
#include "sql/statementcache.h"
#include "sql/statements.h"

#include <QDateTime>
#include <stdexcept>

namespace {

// The statements of one member table; Name is also the table of the member objects themselves.
#define ORVANTA_MEMBER_STATEMENTS(Name, Table, Key)                                                                        \
    {"packpages", "Members" Name,                                                                                        \
     "SELECT Sequence," Key ",Pose,View,ImageID,BackgroundID,IsDefault,(SELECT JobID FROM " Name " WHERE " Key "=m." Key \
     ") FROM " Table " AS m WHERE PackPageID=? ORDER BY Sequence",                                                        \
     1},                                                                                                                  \
    {"packpages", "ChangeDefault" Name, "UPDATE " Table " SET " Key "=? WHERE PackPageID=? AND IsDefault=1", 2},          \
    {"packpages", "DeleteDefault" Name, "DELETE FROM " Table " WHERE PackPageID=? AND IsDefault=1", 1},                   \
    {"packpages", "InsertDefault" Name,                                                                                   \
     "INSERT INTO " Table " (PackPageID,IsDefault," Key ",Pose,View,ImageID,BackgroundID) VALUES (?,1,?:5)", 6},           \
    {"packpages", "DeletePlaceholder" Name, "DELETE FROM " Table " WHERE PackPageID=? AND IsDefault=0", 1},               \
    {"packpages", "ReplaceMember" Name, "REPLACE INTO " Table " (PackPageID,Sequence," Key ") VALUES (?:3)", 3},          \
    {"packpages", "DeleteMembers" Name, "DELETE FROM " Table " WHERE PackPageID=? AND (IsDefault IS NULL OR IsDefault<>1)", \
     1},                                                                                                                  \
    {"packpages", "InsertPlaceholder" Name, "INSERT INTO " Table " (PackPageID,IsDefault) VALUES (?,0)", 1},              \
    {"packpages", "Count" Name, "SELECT COUNT(*) FROM " Table " WHERE " Key "=?", 1}

// LoadCachedPackPage reads the columns of these statements by position, so a column added to Page
// anywhere but at its end shifts the numbers there. Page joins with LEFT JOIN throughout, because
// a page may lack an order, a printer page or a digital page; of several digital pages the one
// with the lowest id is taken. MembersImages selects NULL where the other member tables have Pose
// and ImageID, which lets one loop read all four.
const sql::StatementRegistration kDocumentsqlpackpagesStatements{
    {"packpages", "Page",
     "SELECT Pages.QueueID,Pages.Created,Pages.Layout,Pages.Item,Pages.IsHeld,"
     "PrinterPages.PackPageID,PrinterPages.CopiesRequired,PrinterPages.Status,"
     "DigitalPages.PackPageID,DigitalPages.DPI,DigitalPages.Size1,DigitalPages.Size2,DigitalPages.Email,DigitalPages.Status,"
     "Packages.Code,Packages.Name,Products.Code,Products.Description,Products.Target,"
     "Orders.Source,PreOrders.PreOrderID,PreOrderSets.PreOrderSetID,Orders.OrderKey,Orders.CustomerID,Orders.OrderDate,"
     "Orders.DeliveryOptionCode,OrderItems.OrderItemKey,"
     "Owners.CustomerID,Owners.TicketID,Owners.SubjectID,Owners.FamilyID,Owners.FolderID,"
     "Components.OrderComponentID,OrderItems.OrderItemID,"
     "Printers.PrinterID,Printers.Name,PrinterFamilies.PrinterFamilyID,PrinterFamilies.Name "
     "FROM PackPages AS Pages LEFT JOIN PageOwners AS Owners USING (PackPageID) LEFT JOIN PrinterPages USING (PackPageID) "
     "LEFT JOIN DigitalPages USING (PackPageID) "
     "LEFT JOIN OrderComponents AS Components ON Components.OrderComponentID=Pages.OrderComponentID "
     "LEFT JOIN OrderItems ON OrderItems.OrderItemID=Components.OrderItemID "
     "LEFT JOIN Orders ON Orders.OrderID=OrderItems.OrderID "
     "LEFT JOIN PreOrders ON PreOrders.PreOrderID=OrderItems.PreOrderID "
     "LEFT JOIN PreOrderSets ON PreOrderSets.PreOrderSetID=PreOrders.PreOrderSetID "
     "LEFT JOIN Packages ON Packages.PackageID=OrderItems.PackageID "
     "LEFT JOIN Products ON Products.ProductID=Components.ProductID "
     "LEFT JOIN Printers ON Printers.PrinterID=Products.ToPrinterID "
     "LEFT JOIN PrinterFamilies ON PrinterFamilies.PrinterFamilyID=Products.ToPrinterFamilyID "
     "WHERE Pages.PackPageID=? ORDER BY DigitalPages.DigitalPageID LIMIT 1",
     1},
    {"packpages", "ItemComponents", "SELECT OrderComponentID FROM OrderComponents WHERE OrderItemID=? ORDER BY OrderComponentID",
     1},
    {"packpages", "PageTexts", "SELECT Name,Value FROM PackPageText WHERE PackPageID=?", 1},
    {"packpages", "ItemTexts", "SELECT Name,Value FROM OrderItemText WHERE OrderItemID=?", 1},
    ORVANTA_MEMBER_STATEMENTS("Subjects", "PackPageSubjects", "SubjectID"),
    ORVANTA_MEMBER_STATEMENTS("Families", "PackPageFamilies", "FamilyID"),
    ORVANTA_MEMBER_STATEMENTS("Folders", "PackPageFolders", "FolderID"),
    {"packpages", "MembersImages",
     "SELECT Sequence,ImageID,NULL,View,NULL,BackgroundID,IsDefault,(SELECT JobID FROM Images WHERE ImageID=m.ImageID) "
     "FROM PackPageImages AS m WHERE PackPageID=? ORDER BY Sequence",
     1},
    {"packpages", "ChangeDefaultImages", "UPDATE PackPageImages SET ImageID=? WHERE PackPageID=? AND IsDefault=1", 2},
    {"packpages", "DeleteDefaultImages", "DELETE FROM PackPageImages WHERE PackPageID=? AND IsDefault=1", 1},
    {"packpages", "InsertDefaultImages",
     "INSERT INTO PackPageImages (PackPageID,IsDefault,ImageID,View,BackgroundID) VALUES (?,1,?:3)", 4},
    {"packpages", "DeletePlaceholderImages", "DELETE FROM PackPageImages WHERE PackPageID=? AND IsDefault=0", 1},
    {"packpages", "ReplaceMemberImages", "REPLACE INTO PackPageImages (PackPageID,Sequence,ImageID) VALUES (?:3)", 3},
    {"packpages", "DeleteMembersImages",
     "DELETE FROM PackPageImages WHERE PackPageID=? AND (IsDefault IS NULL OR IsDefault<>1)", 1},
    {"packpages", "InsertPlaceholderImages", "INSERT INTO PackPageImages (PackPageID,IsDefault) VALUES (?,0)", 1},
    {"packpages", "CountImages", "SELECT COUNT(*) FROM PackPageImages WHERE ImageID=?", 1},
    {"packpages", "Sheet",
     "SELECT FormNoAcross,FormNoDown,FormLandscape,FormUnits,FormExplicitSize,FormWidth,FormHeight,FormGapVertical,"
     "FormGapHorizontal,FormMarginLeft,FormMarginTop,Flow FROM PackPageSheets WHERE PackPageID=?",
     1},
    {"packpages", "Group", "SELECT GroupPageID,Version,Specialize,SubjectID FROM PackPageGroups WHERE PackPageID=?", 1},
    {"packpages", "Composite",
     "SELECT CompositePageID,Version,Specialize,SubjectID FROM PackPageComposites WHERE PackPageID=?", 1},
    {"packpages", "SetLayout", "UPDATE PackPages SET Layout=?,Item=? WHERE PackPageID=?", 3},
    {"packpages", "UpdateCopies", "UPDATE PrinterPages SET CopiesRequired=? WHERE PackPageID=?", 2},
    {"packpages", "UpsertCopies",
     "INSERT INTO PrinterPages (PackPageID,CopiesRequired,Status) VALUES (?:3) ON DUPLICATE KEY UPDATE "
     "CopiesRequired=VALUES(CopiesRequired)",
     3},
    {"packpages", "SetSheet",
     "UPDATE PackPageSheets SET FormNoAcross=?,FormNoDown=?,FormLandscape=?,FormUnits=?,FormExplicitSize=?,FormWidth=?,"
     "FormHeight=?,FormGapVertical=?,FormGapHorizontal=?,FormMarginLeft=?,FormMarginTop=? WHERE PackPageID=?",
     12},
    {"packpages", "DeletePage", "DELETE FROM PackPages WHERE PackPageID=?", 1},
    {"packpages", "SetHeld", "UPDATE PackPages SET IsHeld=? WHERE PackPageID=?", 2},
    {"packpages", "PrintedPrinter", "UPDATE PrinterPages SET Status=? WHERE PackPageID=?", 2},
    {"packpages", "PrintedDigital", "UPDATE DigitalPages SET Status=? WHERE PackPageID=?", 2},
    {"packpages", "PrintedComponent",
     "UPDATE OrderComponents SET Status=? WHERE OrderComponentID=(SELECT OrderComponentID FROM PackPages WHERE "
     "PackPageID=?)",
     2},
};

#undef ORVANTA_MEMBER_STATEMENTS

const StringTableRegistration kDocumentsqlpackpagesStrings{{783, "unknown layout"}};

sql::Value Column(sql::Result& rows, int column)
{
    sql::Value value;
    rows.GetValue(column, &value);
    return value;
}

// NULL becomes an empty text. BindText goes the other way, so a column that was NULL is written
// back as NULL.
QString TextOf(const sql::Value& value)
{
    return value.IsNull() ? QString() : value.ToQString();
}

CObjectID IdOf(const sql::Value& value)
{
    return CObjectID(TextOf(value));
}

void BindText(sql::PreparedStmt& statement, int index, const QString& text)
{
    statement.BindValue(index, sql::Value(text), !text.isEmpty());
}

// The result 0 stands for no time, whether the column is NULL or doesn't hold a valid date. The
// creation time relies on this to fall back to the order's date.
double OleTime(const sql::Value& value)
{
    if (value.IsNull())
        return 0;
    const QDateTime time = value.ToDateTime();
    return time.isValid() ? DateTimeToVariantTime(time) : 0;
}

// Adds the pair unless a text of the name (in any letter case) is there: the first one wins.
void AddText(CPackPageRecord& record, const QString& name, const QString& value)
{
    for (const auto& text : record.PackPageText) {
        if (text.first.compare(name, Qt::CaseInsensitive) == 0)
            return;
    }
    record.PackPageText.emplace_back(name, value);
}

// Members keep their place: a gap in the stored sequence becomes an empty key; places of 1000 and
// more are dropped.
bool FillTo(QList<CObjectID>& keys, int place)
{
    if (place < 0 || place >= 1000)
        return false;
    // Pads up to the place, and the caller then appends the key itself. With two keys present and
    // place 4, two empty keys are added and the next append lands at index 4. This depends on the
    // rows coming in ascending Sequence; a place already passed adds no padding.
    while (keys.size() < place)
        keys.append(CObjectID());
    return true;
}

// The registered name is the operation plus the member table, such as "Members" and "Subjects" for
// "MembersSubjects". A name put together here must therefore match an entry made by the macro or
// written out for Images.
std::shared_ptr<sql::PreparedStmt> Statement(sql::StatementCache& statements, const char* name, const char* table = "")
{
    const QByteArray full = QByteArray(name) + table;
    return statements.Prepare(sql::FindStatement("packpages", full.constData()));
}

} // namespace

// Returns a reference into the cache, so the setters below change the cached record through it.
// The record is loaded into a local first: a load that throws leaves no half-filled entry. A page
// that doesn't exist is cached too, as a record with an empty PageID.
CPackPageRecord& CTheDocumentSQL::GetCachedPackPage(const CObjectID& page) const
{
    auto& pages = m_queueCaches->pages;
    const auto found = pages.find(page);
    if (found != pages.end())
        return found->second;
    CPackPageRecord record;
    LoadCachedPackPage(page, record);
    return pages.emplace(page, record).first->second;
}

// Fills the record in stages, and the order matters because later stages overwrite PackType: the
// joined row, the sheet, the group or composite, the member tables, and last the digital sizes.
// Whatever the record held before is dropped. For an unknown page it stays empty but for the
// zeroed numbers.
void CTheDocumentSQL::LoadCachedPackPage(const CObjectID& page, CPackPageRecord& record) const
{
    // Loading is const for its callers, yet it may raise events, which needs a non-const document.
    auto* self = const_cast<CTheDocumentSQL*>(this);
    QueueCaches& caches = *m_queueCaches;
    record = CPackPageRecord();
    record.Copies = 0;
    record.Size1 = 0;
    record.Size2 = 0;
    auto statement = Statement(*m_statements, "Page");
    statement->BindValue(0, sql::Value(page.Text()));
    auto rows = statement->Execute();
    if (!rows->Next())
        return;
    record.PageID = page;
    record.QueueID = IdOf(Column(*rows, 0));
    // The page id doubles as its sequence number; an id that isn't a number gives 0.
    record.Sequence = page.Text().toInt();
    record.Layout = TextOf(Column(*rows, 2));
    record.Item = TextOf(Column(*rows, 3));
    const sql::Value held = Column(*rows, 4);
    // The joined table's own PackPageID tells whether it has a row for the page: after a left join
    // it is NULL just when there is none. The other columns can't tell, as they may be NULL in an
    // existing row.
    const bool hasPrinterPage = !Column(*rows, 5).IsNull();
    if (hasPrinterPage)
        record.Copies = Column(*rows, 6).ToInt();
    const bool hasDigitalPage = !Column(*rows, 8).IsNull();
    const sql::Value dpi = Column(*rows, 9);
    const sql::Value size1 = Column(*rows, 10);
    const sql::Value size2 = Column(*rows, 11);
    // A resolution makes this digital kind 1. If both sizes are present as well, the block near
    // the end turns it into kind 2 and clears the resolution again.
    if (hasDigitalPage && !dpi.IsNull()) {
        record.DigitalKind = 1;
        record.DigitalResolution = dpi.ToInt();
        record.Email = TextOf(Column(*rows, 12));
    }
    // Read here because the joined result is released before the sizes are dealt with.
    const QString digitalEmail = TextOf(Column(*rows, 12));
    record.PackageCode = TextOf(Column(*rows, 14));
    record.PackageName = TextOf(Column(*rows, 15));
    record.ProductCode = TextOf(Column(*rows, 16));
    record.ProductDescription = TextOf(Column(*rows, 17));
    const std::int32_t target = Column(*rows, 18).ToInt();
    const sql::Value orderCustomer = Column(*rows, 23);
    const sql::Value ownerCustomer = Column(*rows, 27);
    // The order's customer goes before the page owner's. OrderCustomerKey holds the order's
    // customer alone and stays empty for a page without an order.
    record.CustomerKey = !orderCustomer.IsNull() ? TextOf(orderCustomer) : TextOf(ownerCustomer);
    record.OrderCustomerKey = TextOf(orderCustomer);
    // Pairs of a result column and the object type its key has. They are tried in this order and
    // the first filled one wins, so a page with both a ticket and a subject belongs to the ticket.
    static const std::pair<int, std::int32_t> kOwners[] = {{28, 5}, {29, OT_SUBJECT}, {30, OT_FAMILY}, {31, OT_FOLDER}};
    for (const auto& owner : kOwners) {
        const sql::Value key = Column(*rows, owner.first);
        if (!key.IsNull()) {
            record.Owner = CTypedObjectID(owner.second, CObjectID(key.ToQString()));
            break;
        }
    }
    if (!held.IsNull() && held.ToInt() != 0)
        record.Flags |= CPackPageRecord::Held;
    // A printer page decides alone; a digital-only page is printed once it was delivered.
    const sql::Value printerStatus = Column(*rows, 7);
    const sql::Value digitalStatus = Column(*rows, 13);
    // A page whose printer row has status 1 isn't printed even if its digital row has -1, since
    // the digital status is not looked at once a printer row exists.
    if (hasPrinterPage ? (!printerStatus.IsNull() && printerStatus.ToInt() == -1)
                       : (hasDigitalPage && !digitalStatus.IsNull() && digitalStatus.ToInt() == -1))
        record.Flags |= CPackPageRecord::Printed;
    const sql::Value preOrder = Column(*rows, 20);
    const std::int32_t source = Column(*rows, 19).ToInt();
    // A pre-order outweighs the order's own Source. Without one, 1 and 2 mean online, 3 and 4
    // remote, and any other number falls to SourceProgram.
    if (!preOrder.IsNull())
        record.OrderSource = CPackPageRecord::SourcePaper;
    else if (source == 1 || source == 2)
        record.OrderSource = CPackPageRecord::SourceOnline;
    else if (source == 3 || source == 4)
        record.OrderSource = CPackPageRecord::SourceRemote;
    else
        record.OrderSource = CPackPageRecord::SourceProgram;
    if (!preOrder.IsNull())
        record.PreOrderSet = IdOf(Column(*rows, 21));
    record.OrderKey = TextOf(Column(*rows, 22));
    record.DeliveryCode = TextOf(Column(*rows, 25));
    record.OrderItemKey = TextOf(Column(*rows, 26));
    const sql::Value component = Column(*rows, 32);
    const sql::Value orderItem = Column(*rows, 33);
    record.OrderComponentID = IdOf(component);
    const double created = OleTime(Column(*rows, 1));
    // A page without a creation time of its own takes the order's date, or 0 if that is missing
    // too.
    record.CreationTime = created != 0 ? created : OleTime(Column(*rows, 24));
    const CObjectID printer = IdOf(Column(*rows, 34));
    const QString printerName = TextOf(Column(*rows, 35));
    const CObjectID printerFamily = IdOf(Column(*rows, 36));
    const QString printerFamilyName = TextOf(Column(*rows, 37));
    record.PrinterID = printer;
    record.PrinterFamilyID = printerFamily;
    record.PrinterName = printerName;
    record.PrinterFamily = printerFamilyName;
    // Everything needed from the joined row has been copied by now. The result is released before
    // the next statements run, so nothing below may read from it.
    rows.reset();

    // The component's place among its item's components; a page without an order counts as the first.
    record.ComponentIndex = 0;
    if (!orderItem.IsNull()) {
        // Stays -1 if the component isn't found in its item. With the components 11, 12 and 15, a
        // page of component 15 gets index 2.
        record.ComponentIndex = -1;
        auto components = Statement(*m_statements, "ItemComponents");
        components->BindValue(0, sql::Value(orderItem.ToQString()));
        auto list = components->Execute();
        for (int index = 0; list->Next(); ++index) {
            if (Column(*list, 0).ToInt64() == component.ToInt64() && !component.IsNull()) {
                record.ComponentIndex = index;
                break;
            }
        }
    }

    // Delivery codes, printers and printer families seen for the first time are announced.
    if (!record.DeliveryCode.isEmpty() && caches.deliveryCodes.insert(record.DeliveryCode).second) {
        OrderDeliveryCodeEvent event(record.DeliveryCode);
        self->RaiseEvent(event);
    }
    if (!printer.IsEmpty() && caches.printers.emplace(printer, printerName).second) {
        ProductPrinterEvent event(printer, printerName);
        self->RaiseEvent(event);
    }
    if (!printerFamily.IsEmpty() && caches.printerFamilies.emplace(printerFamily, printerFamilyName).second) {
        ProductPrinterFamilyEvent event(printerFamily, printerFamilyName);
        self->RaiseEvent(event);
    }

    // A row in PackPageSheets is what makes the page a sheet. The flag is kept because the member
    // rows further down are read differently for a sheet.
    bool isSheet = false;
    {
        auto sheet = Statement(*m_statements, "Sheet");
        sheet->BindValue(0, sql::Value(page.Text()));
        auto form = sheet->Execute();
        if (form->Next()) {
            isSheet = true;
            CSheetArrangement& arrangement = record.SheetDesign.Arrangement;
            record.SheetDesign.Item = record.Item;
            if (!record.Layout.isEmpty()) {
                arrangement.Layout = record.Layout;
                arrangement.Flags |= CSheetArrangement::LayoutBackground;
            }
            arrangement.FormNoAcross = std::int16_t(Column(*form, 0).ToInt());
            arrangement.FormNoDown = std::int16_t(Column(*form, 1).ToInt());
            arrangement.FormLandscape = Column(*form, 2).ToInt() != 0;
            const int units = Column(*form, 3).ToInt();
            // Memory uses 3 and 4 where the table has 0 and 1. A stored 0 or 3 reads as 3 and
            // anything else as 4; BindSheetForm subtracts 3 again, so 0 and 1 survive a round
            // trip.
            arrangement.FormUnits = (units == 0 || units == 3) ? 3 : 4;
            arrangement.FormExplicitSize = Column(*form, 4).ToInt() != 0;
            arrangement.FormWidth = Column(*form, 5).ToDouble();
            arrangement.FormHeight = Column(*form, 6).ToDouble();
            arrangement.FormGapVertical = Column(*form, 7).ToDouble();
            arrangement.FormGapHorizontal = Column(*form, 8).ToDouble();
            arrangement.FormMarginLeft = Column(*form, 9).ToDouble();
            arrangement.FormMarginTop = Column(*form, 10).ToDouble();
            arrangement.Flow = Column(*form, 11).ToInt();
            record.PackType = CPackPageRecord::Sheet;
            record.PageNumber = 0;
            record.SecondSheetNumber = 1;
        }
    }

    bool shared = false;
    // The group table is asked first, and a hit ends the loop, so a page is never both. Such a
    // page shows the specialized subject as its object, and its member tables aren't read at all.
    for (const char* kind : {"Group", "Composite"}) {
        auto pageOf = Statement(*m_statements, kind);
        pageOf->BindValue(0, sql::Value(page.Text()));
        auto row = pageOf->Execute();
        if (!row->Next())
            continue;
        const bool group = kind[0] == 'G';
        record.PackType = group ? CPackPageRecord::Group : CPackPageRecord::Composite;
        (group ? record.GroupPageID : record.CompositePageID) = IdOf(Column(*row, 0));
        record.Version = TextOf(Column(*row, 1));
        record.Specialize = TextOf(Column(*row, 2));
        record.SpecializedSubject = CTypedObjectID(OT_SUBJECT, IdOf(Column(*row, 3)));
        record.PageObject = record.SpecializedSubject;
        shared = true;
        break;
    }

    if (!shared) {
        // The rows of a member table are told apart by key and Sequence, not by IsDefault. A key
        // without a Sequence is the page's default object, a row with a Sequence is a member at
        // that place, and a row with neither is the placeholder of an empty list.
        for (std::int32_t type : {OT_SUBJECT, OT_FAMILY, OT_FOLDER, OT_IMAGE}) {
            auto members = Statement(*m_statements, "Members", MemberTable(type));
            members->BindValue(0, sql::Value(page.Text()));
            auto row = members->Execute();
            while (row->Next()) {
                const sql::Value sequence = Column(*row, 0);
                const sql::Value key = Column(*row, 1);
                if (!key.IsNull() && sequence.IsNull()) {
                    record.PageObject = CTypedObjectID(type, CObjectID(key.ToQString()));
                    record.Pose = type == OT_IMAGE ? QString() : TextOf(Column(*row, 2));
                    record.View = TextOf(Column(*row, 3));
                    record.BackgroundID = IdOf(Column(*row, 5));
                    const CObjectID image = IdOf(Column(*row, 4));
                    // The stored image is dropped if it no longer belongs to the object: for a
                    // family when the product's target is 5, for a folder when it is anything but
                    // 2. In the other cases it is taken as stored, without a look at the object's
                    // images.
                    if (type == OT_FAMILY && target == 5 && !GetFamilyImages(record.PageObject.key).contains(image))
                        record.ImageID = CObjectID();
                    else if (type == OT_FOLDER && target != 2 && !GetFolderImages(record.PageObject.key).contains(image))
                        record.ImageID = CObjectID();
                    else
                        record.ImageID = image;
                    // A default image decides the pack type here; a default object of another kind
                    // leaves PackType alone. A sheet stays a sheet either way.
                    if (type == OT_IMAGE && !isSheet)
                        record.PackType = CPackPageRecord::ObjectPack;
                    continue;
                }
                if (isSheet) {
                    // The members of a sheet, at their places.
                    record.Members.type = type;
                    // The type is set before the key is checked, so a sheet with nothing but a
                    // placeholder still knows which kind of object it takes.
                    if (!key.IsNull() && FillTo(record.Members.keys, sequence.ToInt()))
                        record.Members.keys.append(CObjectID(key.ToQString()));
                    continue;
                }
                if (type == OT_SUBJECT) {
                    if (sequence.IsNull())
                        continue;
                    record.PackType = CPackPageRecord::Collage;
                    const int place = sequence.ToInt();
                    if (place < 0 || place >= 1000)
                        continue;
                    // The same padding as in FillTo, for entries that carry a job: subjects at
                    // places 0 and 2 leave an empty entry at 1.
                    while (record.JobObjects.size() < place)
                        record.JobObjects.append(JobTypedObjectID());
                    JobTypedObjectID member;
                    const sql::Value job = Column(*row, 7);
                    // The job comes from the subject's own row. It stays an invalid QVariant if
                    // that row is gone or names no job.
                    member.jobId = job.IsNull() ? QVariant() : QVariant(job.ToInt());
                    member.type = OT_SUBJECT;
                    member.key = IdOf(key);
                    record.JobObjects.append(member);
                    continue;
                }
                // An image placeholder goes on and makes the page a Collage with an empty image
                // list. The placeholders of families and folders end here and leave the pack type
                // unchanged.
                if (type != OT_IMAGE && sequence.IsNull())
                    continue;
                record.PackType = CPackPageRecord::Collage;
                record.Members.type = type;
                if (!sequence.IsNull() && !key.IsNull() && FillTo(record.Members.keys, sequence.ToInt()))
                    record.Members.keys.append(CObjectID(key.ToQString()));
            }
        }
    }

    // Comes after the member tables so that it has the last word: a digital page with both sizes
    // is an Image page, whatever its members suggested. One size alone isn't enough.
    if (hasDigitalPage && !size1.IsNull() && !size2.IsNull()) {
        record.PackType = CPackPageRecord::Image;
        record.Email = digitalEmail;
        record.DigitalKind = 2;
        record.DigitalResolution = 0;
        record.Size1 = size1.ToInt();
        record.Size2 = size2.ToInt();
    }

    // Texts of the page hide those of its order item of the same name.
    auto pageTexts = Statement(*m_statements, "PageTexts");
    pageTexts->BindValue(0, sql::Value(page.Text()));
    auto texts = pageTexts->Execute();
    while (texts->Next())
        AddText(record, TextOf(Column(*texts, 0)), TextOf(Column(*texts, 1)));
    // Has to stay behind the page's texts, as AddText keeps the first value of a name. A page text
    // "Title" hides an item text "TITLE".
    if (!orderItem.IsNull()) {
        auto itemTexts = Statement(*m_statements, "ItemTexts");
        itemTexts->BindValue(0, sql::Value(orderItem.ToQString()));
        auto item = itemTexts->Execute();
        while (item->Next())
            AddText(record, TextOf(Column(*item, 0)), TextOf(Column(*item, 1)));
    }
}

void CTheDocumentSQL::GetPackPage(const CObjectID& page, CPackPageRecord& record) const
{
    // The caller gets a copy; changes to it reach the cache and the tables through the setters
    // alone.
    record = GetCachedPackPage(page);
}

QString CTheDocumentSQL::GetPackPageOwnerName(const CObjectID& page) const
{
    const CTypedObjectID owner = GetCachedPackPage(page).Owner;
    // The name is empty if no document is attached or the page has no owner.
    return GetDocument() && !owner.IsEmpty() ? GetDocument()->GetObjectDisplayName(owner) : QString();
}

CTypedObjectID CTheDocumentSQL::GetPackPageOwner(const CObjectID& page) const
{
    return GetCachedPackPage(page).Owner;
}

CSheetDesign CTheDocumentSQL::GetPackPageLayout(const CObjectID& page) const
{
    return GetCachedPackPage(page).SheetDesign;
}

QString CTheDocumentSQL::GetPackPageLayoutName(const CObjectID& page) const
{
    // The layout's description is the text the lab gave it; the page keeps only its name.
    const QString layout = GetCachedPackPage(page).Layout;
    // A layout the job's library doesn't have gives the message text instead of a name, and that
    // includes a page with no layout.
    if (!HasPackSet(layout))
        return LoadString(783);
    return const_cast<JobDesignLibrary&>(m_designLibrary).PackLayoutText(layout);
}

CTypedKeyList CTheDocumentSQL::GetPackPageObjects(const CObjectID& page) const
{
    // For a collage of subjects read from the tables this list is empty, since its members are in
    // JobObjects.
    return GetCachedPackPage(page).Members;
}

// Despite its name it answers yes or no: 1 if the object is on some page, 0 if not. It asks the
// table and not the cache, so pages that were never loaded count too. Default objects and members
// are both found. An empty key is bound as NULL, which matches nothing and gives 0.
int CTheDocumentSQL::CountPackPagesOfObject(const CTypedObjectID& object) const
{
    const char* table = MemberTable(object.type);
    if (!table)
        throw std::invalid_argument("CTheDocumentSQL::CountPackPagesOfObject object_id.type");
    auto statement = Statement(*m_statements, "Count", table);
    BindText(*statement, 0, object.key.Text());
    return statement->Execute()->GetSingleValue().ToInt64() != 0 ? 1 : 0;
}

bool CTheDocumentSQL::IsPackPageHeld(const CObjectID& page) const
{
    return GetCachedPackPage(page).IsHeld();
}

bool CTheDocumentSQL::IsPackPagePrinted(const CObjectID& page) const
{
    return GetCachedPackPage(page).IsPrinted();
}

namespace {

// The default object's row of the page: changed in place when the kind stays, else moved to the
// table of the new kind with the page's pose, view, image and background. No transaction here.
void WriteDefaultObject(sql::StatementCache& statements, const CObjectID& page, const CPackPageRecord& record,
                        const CTypedObjectID& object)
{
    const char* table = MemberTable(object.type);
    if (!table)
        throw std::invalid_argument("CTheDocumentSQL::ChangeInQueueObject object_id.type");
    // With the kind unchanged a single update of the key is enough, and the row keeps its pose,
    // view, image and background as they are.
    if (record.PageObject.type == object.type) {
        auto change = Statement(statements, "ChangeDefault", table);
        BindText(*change, 0, object.key.Text());
        change->BindValue(1, sql::Value(page.Text()));
        change->Execute();
        return;
    }
    // The old row has to go from its table, or the page would have a default object in two tables.
    // A page that had no object of a known kind has nothing to delete.
    if (const char* old = MemberTable(record.PageObject.type)) {
        auto remove = Statement(statements, "DeleteDefault", old);
        remove->BindValue(0, sql::Value(page.Text()));
        remove->Execute();
    }
    auto insert = Statement(statements, "InsertDefault", table);
    insert->BindValue(0, sql::Value(page.Text()));
    BindText(*insert, 1, object.key.Text());
    // The image table has neither a pose nor a separate image column, so its insert takes four
    // values where the others take six. The indexes must follow the column order of the matching
    // InsertDefault statement.
    if (object.type == OT_IMAGE) {
        BindText(*insert, 2, record.View);
        BindText(*insert, 3, record.BackgroundID.Text());
    } else {
        BindText(*insert, 2, record.Pose);
        BindText(*insert, 3, record.View);
        BindText(*insert, 4, record.ImageID.Text());
        BindText(*insert, 5, record.BackgroundID.Text());
    }
    insert->Execute();
}

// Replaces the members of the page (the default object's row stays); an empty list leaves the
// placeholder of a page without members. No transaction here.
void WriteMembers(sql::StatementCache& statements, const CObjectID& page, std::int32_t currentType,
                  const CTypedKeyList& members)
{
    const char* table = MemberTable(members.type);
    if (!table)
        throw std::invalid_argument("CTheDocumentSQL::SetPackPageObjects members.type");
    // Both the old and the new table are cleared, because a change of kind moves the members to
    // another table. If the kind is the same, the second pass finds nothing left. DeleteMembers
    // tests IsDefault for NULL explicitly: ReplaceMember doesn't set that column, and NULL<>1
    // isn't true in SQL.
    for (const char* old : {MemberTable(currentType), table}) {
        if (!old)
            continue;
        auto remove = Statement(statements, "DeleteMembers", old);
        remove->BindValue(0, sql::Value(page.Text()));
        remove->Execute();
    }
    if (members.keys.isEmpty()) {
        auto placeholder = Statement(statements, "InsertPlaceholder", table);
        placeholder->BindValue(0, sql::Value(page.Text()));
        placeholder->Execute();
        return;
    }
    auto replace = Statement(statements, "ReplaceMember", table);
    for (int i = 0; i < members.keys.size(); ++i) {
        // An empty key is a gap: no row is written, but its index still counts. The keys A, empty,
        // B are stored at the places 0 and 2, and the load puts the gap back. Empty keys at the
        // end leave no trace.
        if (members.keys.at(i).IsEmpty())
            continue;
        replace->BindValue(0, sql::Value(page.Text()));
        replace->BindValue(1, sql::Value(std::int32_t(i)));
        replace->BindValue(2, sql::Value(members.keys.at(i).Text()));
        replace->Execute();
    }
}

// A collage of subjects keeps its members with their jobs, not in the typed key list.
bool IsSubjectCollage(const CPackPageRecord& record)
{
    return record.Members.type == OT_NONE && !record.JobObjects.isEmpty();
}

// The table the page's members are in now.
std::int32_t CurrentMemberType(const CPackPageRecord& record)
{
    // Without this case the writers would look for the old rows of a subject collage under OT_NONE
    // and leave them beside the new members.
    return IsSubjectCollage(record) ? OT_SUBJECT : record.Members.type;
}

// Binds the first eleven values in the column order of SetSheet; the caller adds the page id at
// index 11. Flow is read by the load but isn't among the columns written here.
void BindSheetForm(sql::PreparedStmt& statement, const CSheetArrangement& form)
{
    statement.BindValue(0, sql::Value(std::int16_t(form.FormNoAcross)));
    statement.BindValue(1, sql::Value(std::int16_t(form.FormNoDown)));
    statement.BindValue(2, sql::Value(std::int16_t(form.FormLandscape ? 1 : 0)));
    statement.BindValue(3, sql::Value(std::int16_t(form.FormUnits - 3)));
    statement.BindValue(4, sql::Value(std::int16_t(form.FormExplicitSize ? 1 : 0)));
    statement.BindValue(5, sql::Value(form.FormWidth));
    statement.BindValue(6, sql::Value(form.FormHeight));
    statement.BindValue(7, sql::Value(form.FormGapVertical));
    statement.BindValue(8, sql::Value(form.FormGapHorizontal));
    statement.BindValue(9, sql::Value(form.FormMarginLeft));
    statement.BindValue(10, sql::Value(form.FormMarginTop));
}

} // namespace

void CTheDocumentSQL::SetPackPageLayout(const CObjectID& page, const CPackPageRecord& record)
{
    // A copy and not a reference: its old types are needed while the rows are written, and its
    // page and queue ids afterwards, when the cache entry is about to be replaced.
    const CPackPageRecord stored = GetCachedPackPage(page);
    {
        // One transaction: the page's layout, copies and objects change together or not at all.
        sql::RunTransaction(Server(), [&] {
            auto layout = Statement(*m_statements, "SetLayout");
            BindText(*layout, 0, record.Layout);
            BindText(*layout, 1, record.Item);
            layout->BindValue(2, sql::Value(page.Text()));
            layout->Execute();
            auto copies = Statement(*m_statements, "UpdateCopies");
            copies->BindValue(0, sql::Value(std::int32_t(record.Copies)));
            copies->BindValue(1, sql::Value(page.Text()));
            copies->Execute();
            // What is written beyond layout and copies depends on the pack type. Groups,
            // composites and image pages change nothing else. A collage whose Members has no type,
            // as one of subjects has, keeps its stored member rows.
            if (record.PackType == CPackPageRecord::ObjectPack) {
                // The stored record is passed as the present state: its object type tells which
                // table the old row is in, and its pose, view, image and background go into a new
                // row.
                WriteDefaultObject(*m_statements, page, stored, record.PageObject);
            } else if (record.PackType == CPackPageRecord::Collage && record.Members.type != OT_NONE) {
                WriteMembers(*m_statements, page, CurrentMemberType(stored), record.Members);
            } else if (record.PackType == CPackPageRecord::Sheet) {
                auto sheet = Statement(*m_statements, "SetSheet");
                BindSheetForm(*sheet, record.SheetDesign.Arrangement);
                sheet->BindValue(11, sql::Value(page.Text()));
                sheet->Execute();
                // A sheet record without a member type leaves the stored members alone. To empty
                // them it must name a type and carry no keys.
                if (record.Members.type != OT_NONE)
                    WriteMembers(*m_statements, page, CurrentMemberType(stored), record.Members);
            }
        });
    }
    CPackPageRecord changed(record);
    // The page keeps its id and its queue whatever the record names.
    changed.PageID = stored.PageID.IsEmpty() ? page : stored.PageID;
    changed.QueueID = stored.QueueID;
    // Reached only after the transaction went through, so a failure leaves the cached record as it
    // was. The event comes last, and listeners that ask for the page get the new record.
    m_queueCaches->SetPage(page, changed);
    QueueChangeEvent event(changed.QueueID, page);
    RaiseEvent(event);
}

void CTheDocumentSQL::SetPackPageCopies(const CObjectID& page, int copies)
{
    CPackPageRecord& record = GetCachedPackPage(page);
    // A page without a printer page gets one: the copies would be lost otherwise.
    auto statement = Statement(*m_statements, "UpsertCopies");
    statement->BindValue(0, sql::Value(page.Text()));
    statement->BindValue(1, sql::Value(std::int32_t(copies)));
    // Used only when the row is inserted; the update part of the statement changes the copies and
    // nothing else. A digital-only page that was delivered gets -1, because from now on the
    // printer row alone decides whether the page is printed, and a status of 1 would make it
    // unprinted at the next load.
    statement->BindValue(2, sql::Value(std::int32_t(record.IsPrinted() ? -1 : 1)));
    statement->Execute();
    record.Copies = copies;
    QueueChangeEvent event(record.QueueID, page);
    RaiseEvent(event);
}

void CTheDocumentSQL::ChangeInQueueObject(const CObjectID& page, const CTypedObjectID& object)
{
    CPackPageRecord& record = GetCachedPackPage(page);
    // Checked before the transaction starts, so a type without a member table touches neither the
    // tables nor the cache.
    if (!MemberTable(object.type))
        throw std::invalid_argument("CTheDocumentSQL::ChangeInQueueObject object_id.type");
    {
        sql::RunTransaction(Server(), [&] {
            // The record must still hold the old object here, as its type decides between an
            // update in place and a move to another table. It is changed once the transaction is
            // done.
            WriteDefaultObject(*m_statements, page, record, object);
        });
    }
    record.PageObject = object;
    QueueChangeEvent event(record.QueueID, page);
    RaiseEvent(event);
}

void CTheDocumentSQL::SetPackPageExtraObjects(const CObjectID& page, const CTypedObjectID& object)
{
    CPackPageRecord& record = GetCachedPackPage(page);
    // The new member is added to a copy, and the record takes it over at the end. A failed
    // statement thus leaves the cached list unchanged.
    CTypedKeyList members = record.Members;
    const char* table = MemberTable(object.type);
    if (!table)
        throw std::invalid_argument("CTheDocumentSQL::SetPackPageExtraObjects object_id.type");
    // A subject collage holds its members with their jobs: the new one goes after them, not over
    // the first (a member's place is unique on its page).
    const bool subjectCollage = IsSubjectCollage(record) && object.type == OT_SUBJECT;
    // The next free place is the length of the list, gaps included: with keys at 0 and 2 the list
    // has three entries and the new one goes to 3.
    const int place = subjectCollage ? record.JobObjects.size() : members.keys.size();
    {
        sql::RunTransaction(Server(), [&] {
            // The placeholder stands for an empty list and has to go once the page gets a member.
            // The default object's row has IsDefault=1 and isn't touched.
            auto placeholder = Statement(*m_statements, "DeletePlaceholder", table);
            placeholder->BindValue(0, sql::Value(page.Text()));
            placeholder->Execute();
            auto replace = Statement(*m_statements, "ReplaceMember", table);
            replace->BindValue(0, sql::Value(page.Text()));
            replace->BindValue(1, sql::Value(std::int32_t(place)));
            BindText(*replace, 2, object.key.Text());
            replace->Execute();
        });
    }
    if (subjectCollage) {
        // The new subject is entered with the job that is open now; the next load takes the job
        // from the subject's own row.
        record.JobObjects.append(JobTypedObjectID{QVariant(GetOpenJobID()), OT_SUBJECT, object.key});
        QueueChangeEvent event(record.QueueID, page);
        RaiseEvent(event);
        return;
    }
    // The first member gives the list its type. A type that is already set stays.
    if (members.type == OT_NONE)
        members.type = object.type;
    members.keys.append(object.key);
    record.Members = members;
    QueueChangeEvent event(record.QueueID, page);
    RaiseEvent(event);
}

void CTheDocumentSQL::SetPackPageObjects(const CObjectID& page, const CTypedKeyList& members)
{
    CPackPageRecord& record = GetCachedPackPage(page);
    {
        sql::RunTransaction(Server(), [&] {
            // The old member type is worked out from the record before it changes, so the rows of
            // the previous kind are found and deleted.
            WriteMembers(*m_statements, page, CurrentMemberType(record), members);
        });
    }
    record.Members = members;
    // The rows behind these entries were deleted with the old members, and the typed list now
    // describes the page alone.
    record.JobObjects.clear();
    QueueChangeEvent event(record.QueueID, page);
    RaiseEvent(event);
}

void CTheDocumentSQL::ClearPackPageObjects(const CObjectID& page)
{
    CPackPageRecord& record = GetCachedPackPage(page);
    const char* table = MemberTable(CurrentMemberType(record));
    // A page with no kind of member has nothing to clear: no statement runs and no event is
    // raised.
    if (!table)
        return;
    {
        sql::RunTransaction(Server(), [&] {
            auto remove = Statement(*m_statements, "DeleteMembers", table);
            remove->BindValue(0, sql::Value(page.Text()));
            remove->Execute();
            // Keeps a row in the same table after the members are gone, as WriteMembers does for
            // an empty list. SetPackPageExtraObjects removes it when a member is added.
            auto placeholder = Statement(*m_statements, "InsertPlaceholder", table);
            placeholder->BindValue(0, sql::Value(page.Text()));
            placeholder->Execute();
        });
    }
    // Only the keys go. The type stays in the record and matches the table the placeholder is in.
    record.Members.keys.clear();
    record.JobObjects.clear();
    QueueChangeEvent event(record.QueueID, page);
    RaiseEvent(event);
}

void CTheDocumentSQL::DeletePackPage(const CObjectID& page)
{
    // Copied before ForgetPage drops the cached record, because the event still has to name the
    // queue.
    const CObjectID queue = GetCachedPackPage(page).QueueID;
    // The page's member, owner, delivery and text rows go with it (the schema's cascades).
    auto statement = Statement(*m_statements, "DeletePage");
    statement->BindValue(0, sql::Value(page.Text()));
    statement->Execute();
    m_queueCaches->ForgetPage(page);
    QueueRemoveEvent event(queue, page);
    RaiseEvent(event);
}

void CTheDocumentSQL::SetPackPageHeld(const CObjectID& page, bool held)
{
    CPackPageRecord& record = GetCachedPackPage(page);
    // Changes the one bit and leaves Printed as it is. If the flags come out the same, the method
    // ends without a statement or an event.
    const std::uint32_t flags = held ? record.Flags | CPackPageRecord::Held : record.Flags & ~std::uint32_t(CPackPageRecord::Held);
    if (flags == record.Flags)
        return;
    auto statement = Statement(*m_statements, "SetHeld");
    statement->BindValue(0, sql::Value(std::int16_t(held ? 1 : 0)));
    statement->BindValue(1, sql::Value(page.Text()));
    statement->Execute();
    record.Flags = flags;
    QueueStatusEvent event(record.QueueID, page);
    RaiseEvent(event);
}

void CTheDocumentSQL::SetPackPagePrinted(const CObjectID& page, bool printed)
{
    CPackPageRecord& record = GetCachedPackPage(page);
    const std::uint32_t flags =
        printed ? record.Flags | CPackPageRecord::Printed : record.Flags & ~std::uint32_t(CPackPageRecord::Printed);
    if (flags == record.Flags)
        return;
    // -1 is the value the load takes for printed; 1 is also what SetPackPageCopies gives a new
    // printer page that isn't printed.
    const std::int16_t status = printed ? -1 : 1;
    {
        // The three rows tell one state: all of them change, or none.
        sql::RunTransaction(Server(), [&] {
            // The three statements take their values in the same order, status and then page,
            // which is what lets one loop bind them. An update for a row the page doesn't have,
            // such as a missing digital page, changes nothing and isn't an error.
            for (const char* name : {"PrintedPrinter", "PrintedDigital", "PrintedComponent"}) {
                auto statement = Statement(*m_statements, name);
                statement->BindValue(0, sql::Value(status));
                statement->BindValue(1, sql::Value(page.Text()));
                statement->Execute();
            }
        });
    }
    // Set after the transaction, so a failed update leaves the page with its old state and a
    // second call tries again instead of stopping at the comparison above.
    record.Flags = flags;
    QueueStatusEvent event(record.QueueID, page);
    RaiseEvent(event);
}
