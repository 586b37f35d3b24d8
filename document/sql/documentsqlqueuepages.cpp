// The database back end's writers of new queue pages: one transaction per page writes its
// PackPages row, its owner, the member rows of its kind and the printer and digital pages that
// say how it is delivered. The page's id travels between the statements in @packpage_id, a
// session variable of the back end's one connection.
#include "document/sql/documentsql.h"

#include "document/queueevents.h"
#include "document/sql/jobtopic.h"
#include "document/sql/queuecaches_p.h"
#include "sql/server.h"
#include "sql/statementcache.h"
#include "sql/statements.h"

#include <map>
#include <stdexcept>

namespace {

// Adjacent string literals join, so Subjects yields OwnerSubjects, DefaultSubjects,
// CollageSubjects and SheetSubjects. Those names must stay equal to a prefix plus the suffix that
// MemberTable returns, because PageWriter::Statement builds its lookup from the two.
#define ORVANTA_WRITER_STATEMENTS(Name, Table, Key)                                                                        \
    {"queuepages", "Owner" Name, "INSERT INTO PageOwners (PackPageID," Key ") VALUES (@packpage_id,?)", 1},              \
    {"queuepages", "Default" Name,                                                                                        \
     "INSERT INTO " Table " (PackPageID,IsDefault," Key ",Pose,View,ImageID,BackgroundID) VALUES (@packpage_id,1,?:5)", 5}, \
    {"queuepages", "Collage" Name, "INSERT INTO " Table " (PackPageID,IsDefault,Sequence," Key ") VALUES (@packpage_id,?:3)", \
     3},                                                                                                                  \
    {"queuepages", "Sheet" Name, "INSERT INTO " Table " (PackPageID,Sequence," Key ") VALUES (@packpage_id,?:2)", 2}

// The last number of an entry is its count of bound parameters, and values are bound by position,
// so a change to a column list here has to be matched by the BindValue indexes in the writers.
// Images have their own entries because their rows carry no Pose and keep the object's key in
// ImageID itself.
const sql::StatementRegistration kDocumentsqlqueuepagesStatements{
    {"queuepages", "Page", "INSERT INTO PackPages (JobID,QueueID,OrderComponentID,Layout,Item) VALUES (?:5)", 5},
    ORVANTA_WRITER_STATEMENTS("Subjects", "PackPageSubjects", "SubjectID"),
    ORVANTA_WRITER_STATEMENTS("Families", "PackPageFamilies", "FamilyID"),
    ORVANTA_WRITER_STATEMENTS("Folders", "PackPageFolders", "FolderID"),
    {"queuepages", "OwnerTickets", "INSERT INTO PageOwners (PackPageID,TicketID) VALUES (@packpage_id,?)", 1},
    {"queuepages", "OwnerCustomers", "INSERT INTO PageOwners (PackPageID,CustomerID) VALUES (@packpage_id,?)", 1},
    {"queuepages", "DefaultImages",
     "INSERT INTO PackPageImages (PackPageID,IsDefault,ImageID,View,BackgroundID) VALUES (@packpage_id,1,?:3)", 3},
    {"queuepages", "CollageImages",
     "INSERT INTO PackPageImages (PackPageID,IsDefault,Sequence,ImageID) VALUES (@packpage_id,?:3)", 3},
    {"queuepages", "SheetImages", "INSERT INTO PackPageImages (PackPageID,Sequence,ImageID) VALUES (@packpage_id,?:2)", 2},
    {"queuepages", "SheetForm",
     "INSERT INTO PackPageSheets (PackPageID,FormNoAcross,FormNoDown,FormLandscape,FormUnits,FormExplicitSize,FormWidth,"
     "FormHeight,FormGapVertical,FormGapHorizontal,FormMarginLeft,FormMarginTop) VALUES (@packpage_id,?:11)",
     11},
    {"queuepages", "Group",
     "INSERT INTO PackPageGroups (PackPageID,GroupPageID,Version,Specialize,SubjectID) VALUES (@packpage_id,?:4)", 4},
    {"queuepages", "Composite",
     "INSERT INTO PackPageComposites (PackPageID,CompositePageID,Version,Specialize,SubjectID) VALUES (@packpage_id,?:4)",
     4},
    {"queuepages", "Text", "INSERT INTO PackPageText (PackPageID,Name,Value) VALUES (@packpage_id,?,?)", 2},
    {"queuepages", "PrinterPage",
     "INSERT INTO PrinterPages (PackPageID,PageNumber,CopiesRequired,Status) VALUES (@packpage_id,?,?,1)", 2},
    {"queuepages", "DigitalPage",
     "INSERT INTO DigitalPages (PackPageID,DPI,Size1,Size2,Email,Status) VALUES (@packpage_id,?,?,?,?,1)", 4},
};

#undef ORVANTA_WRITER_STATEMENTS

// Empty text is bound with the presence flag false, so the column gets NULL and not an empty
// string. Ids pass through here as text too, which makes an empty id a NULL key.
void BindText(sql::PreparedStmt& statement, int index, const QString& text)
{
    statement.BindValue(index, sql::Value(text), !text.isEmpty());
}

// Zero counts as not given and becomes NULL. Use it only for columns where 0 is no real value;
// page numbers and copies are bound directly for that reason.
void BindNumber(sql::PreparedStmt& statement, int index, std::int32_t value)
{
    statement.BindValue(index, sql::Value(value), value != 0);
}

// The statements of one page, on the back end's connection.
class PageWriter {
public:
    // The cache is held by reference and must outlive the writer; AddToQueueByType builds a writer
    // on its stack for a single call.
    PageWriter(sql::StatementCache& statements, std::int32_t job) : m_statements(statements), m_job(job) {}

    // Joins the two parts into the registered name, for example Collage and Folders into
    // CollageFolders. With the default empty table the name is used as it is, as for Page or Text.
    std::shared_ptr<sql::PreparedStmt> Statement(const char* name, const char* table = "")
    {
        return m_statements.Prepare(sql::FindStatement("queuepages", (QByteArray(name) + table).constData()));
    }

    // Has to run before the other inserts of a page: it sets @packpage_id, which their SQL reads
    // in place of a bound id. Without it they would attach their rows to the page last written on
    // this connection, or to NULL.
    void InsertQueuePage(sql::Server& server, const CObjectID& component, const CObjectID& queue,
                         const CTypedObjectID& owner, const QString& layout, const QString& item)
    {
        auto page = Statement("Page");
        page->BindValue(0, sql::Value(m_job));
        BindText(*page, 1, queue.Text());
        BindText(*page, 2, component.Text());
        BindText(*page, 3, layout);
        BindText(*page, 4, item);
        page->Execute();
        // LAST_INSERT_ID() is taken at once, since a later insert into a table with an
        // auto-increment column would replace it. The session variable keeps the page's id steady
        // through the owner, member and delivery rows.
        server.Query("SET @packpage_id:=LAST_INSERT_ID()");
        // A page without an owner is valid: its PackPages row stays and no PageOwners row is
        // written. A type without a key counts as no owner as well.
        if (owner.type == OT_NONE || owner.key.IsEmpty())
            return;
        const char* table = nullptr;
        // Only kinds with an Owner statement are accepted. An image has a member table but no
        // OwnerImages entry, so it falls to the default branch and throws.
        switch (owner.type) {
        case OT_FOLDER:
        case OT_SUBJECT:
        case OT_FAMILY:
            table = MemberTable(owner.type);
            break;
        case 5:
            table = "Tickets";
            break;
        case OT_CUSTOMER:
            table = "Customers";
            break;
        default:
            throw std::invalid_argument("CTheDocumentSQL::InsertQueuePage owner_id.type");
        }
        auto statement = Statement("Owner", table);
        statement->BindValue(0, sql::Value(owner.key.Text()));
        statement->Execute();
    }

    // Writes the page's own object as the row with IsDefault 1. The caller passes the exception
    // text so that the error names the writer that was given an unsupported type.
    void InsertDefaultObject(const CPackPageRecord& record, const char* message)
    {
        const char* table = MemberTable(record.PageObject.type);
        if (!table)
            throw std::invalid_argument(message);
        auto statement = Statement("Default", table);
        BindText(*statement, 0, record.PageObject.key.Text());
        // DefaultImages takes three values and the other Default statements five. For an image the
        // object's key already fills ImageID, so record.ImageID and record.Pose are not written.
        if (record.PageObject.type == OT_IMAGE) {
            BindText(*statement, 1, record.View);
            BindText(*statement, 2, record.BackgroundID.Text());
        } else {
            BindText(*statement, 1, record.Pose);
            BindText(*statement, 2, record.View);
            BindText(*statement, 3, record.ImageID.Text());
            BindText(*statement, 4, record.BackgroundID.Text());
        }
        statement->Execute();
    }

    // A page number of -1 means none and is stored as NULL, while 0 is stored as a real number.
    // Copies are stored as given, including 0.
    void InsertPrinterPage(std::int32_t copies, std::int32_t pageNumber)
    {
        auto statement = Statement("PrinterPage");
        statement->BindValue(0, sql::Value(pageNumber), pageNumber != -1);
        statement->BindValue(1, sql::Value(copies));
        statement->Execute();
    }

    void InsertDigitalPage(std::int32_t dpi, std::int32_t size1, std::int32_t size2, const QString& email)
    {
        auto statement = Statement("DigitalPage");
        BindNumber(*statement, 0, dpi);
        BindNumber(*statement, 1, size1);
        BindNumber(*statement, 2, size2);
        BindText(*statement, 3, email);
        statement->Execute();
    }

    // The rows that close every writer but the sheet's.
    void InsertDeliveryRows(const CPackPageRecord& record, std::int32_t copies)
    {
        // The two tests are independent: a record with 2 copies and digital delivery gets a
        // printer row and a digital row on the same page, and one with neither gets no delivery
        // row.
        if (copies != 0)
            InsertPrinterPage(copies, -1);
        if (record.IsDigitalDelivery())
            InsertDigitalPage(record.DigitalResolution, record.Size1, record.Size2, record.Email);
    }

private:
    sql::StatementCache& m_statements;
    std::int32_t m_job;
};

// Gives an empty id when the session has no @packpage_id. AddToQueueByType takes an empty id as no
// page to announce.
CObjectID InsertedPageId(sql::Server& server)
{
    const sql::Value id = server.Query("SELECT @packpage_id")->GetSingleValue();
    return id.IsNull() ? CObjectID() : CObjectID(id.ToQString());
}

} // namespace

// A page queued this way belongs to no order component; the empty id ends up as NULL in
// OrderComponentID.
CObjectID CTheDocumentSQL::AddToQueue(const CPackPageRecord& page)
{
    return AddToQueueByType(CObjectID(), page);
}

namespace {

// The frame every writer shares: one transaction for the page's rows and its texts, and the id
// of the page from @packpage_id read inside it: a COMMIT whose answer was lost with its server is
// found done on the next server, whose session knows no @packpage_id.
template <typename Rows>
CObjectID WritePage(PageWriter& writer, sql::Server& server, const CPackPageRecord& record, Rows rows)
{
    CObjectID id;
    {
        sql::RunTransaction(server, [&] {
            // The writer's rows come first because they include InsertQueuePage, which sets the
            // @packpage_id that the text rows below refer to.
            rows();
            if (!record.PackPageText.empty()) {
                auto text = writer.Statement("Text");
                for (const auto& pair : record.PackPageText) {
                    text->BindValue(0, sql::Value(pair.first));
                    // A text with an empty value still gets its row, with the name kept and the
                    // value NULL.
                    BindText(*text, 1, pair.second);
                    text->Execute();
                }
            }
            id = InsertedPageId(server);
        });
    }
    return id;
}

// A pack, and the image page (pack type 6), which has no image, layout, item or printed copies.
CObjectID AddToQueuePack(PageWriter& writer, sql::Server& server, const CObjectID& component, const CPackPageRecord& record)
{
    return WritePage(writer, server, record, [&] {
        const bool image = record.PackType == CPackPageRecord::Image;
        // The record is const and shared with the caller, so the fields an image page lacks are
        // cleared on a copy. Cleared fields then reach the database as NULL through BindText.
        CPackPageRecord pack(record);
        if (image) {
            pack.ImageID = CObjectID();
            pack.Layout.clear();
            pack.Item.clear();
        }
        writer.InsertQueuePage(server, component, pack.QueueID, pack.Owner, pack.Layout, pack.Item);
        writer.InsertDefaultObject(pack, "CTheDocumentSQL::AddToQueuePack object_id.type");
        // Passing 0 keeps an image page from getting a printer row even if its record says 3
        // copies; a digital row is still written when the record asks for one.
        writer.InsertDeliveryRows(pack, image ? 0 : pack.Copies);
    });
}

// Members come from one of two places: Members, a list of keys sharing one type, or, when that has
// no type, a list of objects that each carry their own. The page object, if there is one, is added
// as a default row after them.
CObjectID AddToQueueCollage(PageWriter& writer, sql::Server& server, const CObjectID& component,
                            const CPackPageRecord& record)
{
    return WritePage(writer, server, record, [&] {
        writer.InsertQueuePage(server, component, record.QueueID, record.Owner, record.Layout, record.Item);
        const char* collageError = "Invalid PackPage{Object} type in CTheDocumentSQL::AddToQueueCollage()";
        if (record.Members.type != OT_NONE) {
            const char* table = MemberTable(record.Members.type);
            if (!table)
                throw std::invalid_argument(collageError);
            // IsDefault tells three kinds of collage row apart: 1 is the page object, 0 the
            // placeholder for an empty list, and NULL an ordinary member.
            auto member = writer.Statement("Collage", table);
            if (record.Members.keys.isEmpty()) {
                // The placeholder of a page whose member list is empty.
                member->BindValue(0, sql::Value(std::int32_t(0)));
                member->BindValue(1, sql::Value(), false);
                member->BindValue(2, sql::Value(), false);
                member->Execute();
            }
            // Sequence is the index in the list and not a running count, so empty keys leave
            // holes: A, empty, C is stored as A at 0 and C at 2.
            for (int i = 0; i < record.Members.keys.size(); ++i) {
                if (record.Members.keys.at(i).IsEmpty())
                    continue;
                member->BindValue(0, sql::Value(), false);
                member->BindValue(1, sql::Value(std::int32_t(i)));
                member->BindValue(2, sql::Value(record.Members.keys.at(i).Text()));
                member->Execute();
            }
        } else {
            // A record read back holds its subjects with their jobs; one made by the views, typed objects.
            QList<CTypedObjectID> list = record.MemberList;
            // MemberList wins when it has entries, and JobObjects is used only if it is empty.
            // Just type and key are carried over; the object's job is not part of the member row.
            if (list.isEmpty()) {
                for (const JobTypedObjectID& object : record.JobObjects)
                    list.append(CTypedObjectID(object.type, object.key));
            }
            // A mixed list needs one statement per type, prepared when the type first turns up.
            // Sequence runs across the types: subject, image, subject gives two subject rows at 0
            // and 2 and an image row at 1.
            std::map<std::int32_t, std::shared_ptr<sql::PreparedStmt>> members;
            for (int i = 0; i < list.size(); ++i) {
                const CTypedObjectID& object = list.at(i);
                // A gap keeps its place and writes nothing.
                if (object.type == OT_NONE && object.key.IsEmpty())
                    continue;
                const char* table = MemberTable(object.type);
                if (!table)
                    throw std::invalid_argument(collageError);
                // The reference points into the map, so filling the null pointer that operator[]
                // created also stores the statement for the next object of this type.
                auto& member = members[object.type];
                if (!member)
                    member = writer.Statement("Collage", table);
                member->BindValue(0, sql::Value(), false);
                member->BindValue(1, sql::Value(std::int32_t(i)));
                // Unlike the single-type branch above, an object with a type but no key is still
                // written, with a NULL key at its place.
                BindText(*member, 2, object.key.Text());
                member->Execute();
            }
        }
        if (!record.PageObject.key.IsEmpty())
            writer.InsertDefaultObject(record, "CTheDocumentSQL::AddToQueueCollage object_id.type");
        writer.InsertDeliveryRows(record, record.Copies);
    });
}

CObjectID AddToQueueSheet(PageWriter& writer, sql::Server& server, const CObjectID& component, const CPackPageRecord& record)
{
    return WritePage(writer, server, record, [&] {
        const CSheetArrangement& form = record.SheetDesign.Arrangement;
        // The layout is stored only when the arrangement's LayoutBackground flag is set; otherwise
        // the column is NULL, even if form.Layout holds a name.
        const QString layout = (form.Flags & CSheetArrangement::LayoutBackground) ? form.Layout : QString();
        writer.InsertQueuePage(server, component, record.QueueID, record.Owner, layout, record.SheetDesign.Item);
        // A sheet needs a member type that has a table, even with no keys; OT_NONE gets no
        // separate path here as it does in a collage. An empty key list writes no placeholder row.
        const char* table = MemberTable(record.Members.type);
        if (!table)
            throw std::invalid_argument("CTheDocumentSQL::AddToQueueSheet members.type");
        auto member = writer.Statement("Sheet", table);
        for (int i = 0; i < record.Members.keys.size(); ++i) {
            if (record.Members.keys.at(i).IsEmpty())
                continue;
            member->BindValue(0, sql::Value(std::int32_t(i)));
            member->BindValue(1, sql::Value(record.Members.keys.at(i).Text()));
            member->Execute();
        }
        // The eleven indexes follow the column order of SheetForm, where FormGapVertical comes
        // before FormGapHorizontal. Counts, flags and units are narrowed to 16 bits.
        auto sheet = writer.Statement("SheetForm");
        sheet->BindValue(0, sql::Value(std::int16_t(form.FormNoAcross)));
        sheet->BindValue(1, sql::Value(std::int16_t(form.FormNoDown)));
        sheet->BindValue(2, sql::Value(std::int16_t(form.FormLandscape ? 1 : 0)));
        // Units are stored shifted down by 3, so a FormUnits of 5 is written as 2, and reading the
        // column back takes the opposite shift.
        sheet->BindValue(3, sql::Value(std::int16_t(form.FormUnits - 3)));
        sheet->BindValue(4, sql::Value(std::int16_t(form.FormExplicitSize ? 1 : 0)));
        sheet->BindValue(5, sql::Value(form.FormWidth));
        sheet->BindValue(6, sql::Value(form.FormHeight));
        sheet->BindValue(7, sql::Value(form.FormGapVertical));
        sheet->BindValue(8, sql::Value(form.FormGapHorizontal));
        sheet->BindValue(9, sql::Value(form.FormMarginLeft));
        sheet->BindValue(10, sql::Value(form.FormMarginTop));
        sheet->Execute();
        // The printer row is written without a test on Copies, and it is the one place where a
        // record's PageNumber is passed on; the other writers pass -1.
        writer.InsertPrinterPage(record.Copies, record.PageNumber);
    });
}

// Groups and composites differ only in their table and page key.
CObjectID AddToQueueShared(PageWriter& writer, sql::Server& server, const CObjectID& component,
                           const CPackPageRecord& record, bool group)
{
    // Checked before WritePage, so a wrong type throws before a transaction is opened. An empty
    // subject is allowed and is stored as NULL.
    if (!record.SpecializedSubject.IsEmpty() && record.SpecializedSubject.type != OT_SUBJECT)
        throw std::invalid_argument(group ? "CTheDocumentSQL::AddToQueueGroup featured_id"
                                          : "CTheDocumentSQL::AddToQueueComposite featured_id");
    return WritePage(writer, server, record, [&] {
        writer.InsertQueuePage(server, component, record.QueueID, record.Owner, QString(), QString());
        auto page = writer.Statement(group ? "Group" : "Composite");
        // The page key is bound without the empty test, while the version, specialize and subject
        // values after it turn to NULL when empty.
        page->BindValue(0, sql::Value((group ? record.GroupPageID : record.CompositePageID).Text()));
        BindText(*page, 1, record.Version);
        BindText(*page, 2, record.Specialize);
        BindText(*page, 3, record.SpecializedSubject.key.Text());
        page->Execute();
        writer.InsertDeliveryRows(record, record.Copies);
    });
}

CObjectID AddToQueueGroup(PageWriter& writer, sql::Server& server, const CObjectID& component, const CPackPageRecord& record)
{
    return AddToQueueShared(writer, server, component, record, true);
}

CObjectID AddToQueueComposite(PageWriter& writer, sql::Server& server, const CObjectID& component,
                              const CPackPageRecord& record)
{
    return AddToQueueShared(writer, server, component, record, false);
}

} // namespace

// Picks the writer by pack type and returns the new page's id. Each call is its own transaction
// for a single page.
CObjectID CTheDocumentSQL::AddToQueueByType(const CObjectID& component, const CPackPageRecord& record)
{
    PageWriter writer(*m_statements, std::int32_t(m_job->Row().jobId));
    sql::Server& server = Server();
    CObjectID id;
    switch (record.PackType) {
    case CPackPageRecord::ObjectPack:
    case CPackPageRecord::Image:
        id = AddToQueuePack(writer, server, component, record);
        break;
    case CPackPageRecord::Collage:
        id = AddToQueueCollage(writer, server, component, record);
        break;
    case CPackPageRecord::Sheet:
        id = AddToQueueSheet(writer, server, component, record);
        break;
    case CPackPageRecord::Group:
        id = AddToQueueGroup(writer, server, component, record);
        break;
    case CPackPageRecord::Composite:
        id = AddToQueueComposite(writer, server, component, record);
        break;
    default:
        // An unknown pack type is not an error: nothing is written, no event is raised, and the
        // caller sees an empty id.
        return CObjectID();
    }
    // The event is raised after WritePage has returned, outside the transaction, so handlers do
    // not run between the page's inserts.
    if (!id.IsEmpty()) {
        QueueAddEvent event(record.QueueID, id);
        RaiseEvent(event);
    }
    return id;
}

// Splits one record into a page per way of delivery. With 2 copies and digital delivery it queues
// a printed page and then a digital one, each with its own id, transaction and event; if the
// second throws, the first is already done. With neither, nothing is queued.
void CTheDocumentSQL::AddOrderComponentToQueue(const CObjectID& component, const CPackPageRecord& record)
{
    if (record.Copies != 0) {
        CPackPageRecord printed(record);
        // The digital fields are cleared so that InsertDeliveryRows adds no digital row to the
        // printed page, which the second page below is there to carry.
        printed.DigitalKind = 0;
        printed.DigitalResolution = 0;
        printed.Size1 = 0;
        printed.Size2 = 0;
        printed.Email.clear();
        AddToQueueByType(component, printed);
    }
    if (record.IsDigitalDelivery()) {
        CPackPageRecord digital(record);
        // With Copies at 0, InsertDeliveryRows skips the printer row, so the copies are not queued
        // a second time.
        digital.Copies = 0;
        AddToQueueByType(component, digital);
    }
}
