// The group count report: a database job counts its orders' components, a job file its subjects'
// ordered composite and group options.
#include "exchange/reports/groupcountreport.h"

#include "document/thedocument.h"
#include "exchange/reports/folderordersreport.h"
#include "model/offer.h"
#include "model/ordereditems.h"
#include "model/preorderrecords.h"
#include "platform/ui/stringtable.h"

namespace GroupCountReport {

namespace {

// Counts copies in the constructor into two tables keyed by folder, one for composites and one for
// traditional groups, then hands them out a group at a time. CountOrders or CountPreOrders fills
// the tables, depending on the kind of job, and they do not change afterwards. m_state says whose
// turn it is: NextGroup steps over an empty table, GetGroupTitle turns the current one into rows
// and moves on, and NextRow and GetRow walk those rows. GetGroupTitle therefore has to run after
// NextGroup and before the group's first NextRow.
const StringTableRegistration kGroupcountreportStrings{
    {1664, "Composite Group"}, {1665, "Traditional Group"}, {1683, "Group Count Report"}, {1696, "Folder"},
    {1697, "Ordered"},         {1698, "Paid"},              {1701, "Comments"},           {1704, "Extra"},
};

// Compared with the stored CProductRecord::Type, so the numbers must match the stored values; a
// component of another type is passed over.
enum ProductType : std::int32_t { ProductComposite = 2, ProductGroup = 3 };

void Count(ReportFolderTable& table, const CObjectID& folder, std::int32_t copies, bool paid)
{
    // Indexing creates the folder's entry at its first count. Three unpaid copies and then two
    // paid ones leave ordered 5 and paid 2: paid is a part of ordered, not a separate amount.
    ReportCounts& counts = table[folder];
    counts.ordered += copies;
    if (paid)
        counts.paid += copies;
}

std::int32_t SumCopies(const COrderItemProductOptions& options)
{
    // {A: {x: 2, y: 1}, B: {x: 3}} gives 6; an empty map gives 0, which CountPreOrders takes as
    // nothing to count.
    std::int32_t sum = 0;
    for (const auto& option : options)
        for (const auto& variant : option.second)
            sum += variant.second;
    return sum;
}

} // namespace

CTheReport::CTheReport(const DocumentPtr& document, const QString& folderFieldId)
    : CReportGenerator(true, false, false, true, true), m_document(document), m_folderFieldId(folderFieldId)
{
    if (m_document->IsDatabase())
        CountOrders();
    else
        CountPreOrders();
    // m_rows is still empty, so NextRow answers false until GetGroupTitle has loaded a group.
    m_row = m_rows.end();
    SetTitle(m_document->GetTitle() + QStringLiteral(" - ") + LoadString(1683));
    AddColumn(LoadString(1696), 3, VT_BSTR);
    AddColumn(LoadString(1697), 1, VT_I4);
    AddColumn(LoadString(1698), 1, VT_I4);
    // Left blank on every row, for entries by hand.
    AddColumn(LoadString(1704), 1, VT_I4);
    AddColumn(LoadString(1701), 4, VT_BSTR);
}

// Every order, whatever its destination: each composite or group component counts once.
void CTheReport::CountOrders()
{
    const CTheDocument& doc = *m_document;
    for (const CObjectID& key : doc.GetOrders()) {
        COrderRecord order;
        doc.GetOrder(key, order);
        // An order counts as paid unless it is a paper order made from a subject's pre-order; then
        // that subject's paid state decides for the whole order.
        bool paid = true;
        const CTypedObjectID preOrdered = OrderPreOrderObject(order);
        if (OrderSourceKind(order) == OrderSourcePaper && preOrdered.type == OT_SUBJECT)
            paid = doc.HasPreOrderPaid(preOrdered, CObjectID());
        for (const COrderItemRecord& item : order.Items) {
            // An item for something other than a subject keeps the empty folder key, and its
            // copies are counted under that key.
            CObjectID folder;
            if (item.ObjectKind == OrderItemSubject)
                folder = doc.GetSubjectHomeFolder(doc.FindSubjectByKey(item.ObjectKey));
            for (const COrderComponentRecord& component : item.Components) {
                CProductRecord product;
                doc.GetProduct(component.ProductKey, product);
                if (product.Type == ProductComposite)
                    Count(m_composites, folder, component.Copies, paid);
                else if (product.Type == ProductGroup)
                    Count(m_groups, folder, component.Copies, paid);
            }
        }
    }
}

// A subject with pre-order lines counts its ordered composite and group options once: they
// already gather every line, so counting them per line would count the same copies again.
void CTheReport::CountPreOrders()
{
    CTheDocument& doc = *m_document;
    for (const CObjectID& subject : doc.GetSubjects()) {
        const CTypedObjectID object(OT_SUBJECT, subject);
        CPreOrderEntries entries;
        doc.GetPreOrderItems(object, entries);
        // An entry may hold only empty lists, so its presence is not enough; one non-empty list
        // under any customer and set will do.
        bool hasLines = false;
        for (const auto& entry : entries) {
            CPreOrderItemMap items;
            doc.GetPreOrderItem(object, entry.first.customer, entry.first.set, items);
            for (const auto& preOrder : items)
                hasLines = hasLines || !preOrder.second.isEmpty();
        }
        if (!hasLines)
            continue;
        const CObjectID folder = doc.GetSubjectHomeFolder(subject);
        const bool paid = doc.HasPreOrderPaid(object, CObjectID());
        COrderItemProductOptions composites, groups;
        doc.GetOrderedCompositeOptions(object, composites);
        doc.GetOrderedGroupOptions(object, groups);
        // A zero sum is skipped because Count would otherwise create a folder row with nothing in
        // it.
        if (const std::int32_t copies = SumCopies(composites))
            Count(m_composites, folder, copies, paid);
        if (const std::int32_t copies = SumCopies(groups))
            Count(m_groups, folder, copies, paid);
    }
}

void CTheReport::AddFolderRows(const ReportFolderTable& table)
{
    // Assigning m_rows invalidates m_row, so the two are always set together.
    m_rows = MakeFolderRows(*m_document, table, m_folderFieldId);
    m_row = m_rows.begin();
}

bool CTheReport::NextGroup()
{
    for (;;) {
        switch (m_state) {
        case 0:
            m_state = 1;
            break;
        case 1:
            // The state stays as it is here and GetGroupTitle advances it, so asking again before
            // the title is fetched gives the same group.
            if (!m_composites.empty())
                return true;
            m_state = 2;
            break;
        case 2:
            if (!m_groups.empty())
                return true;
            m_state = 3;
            break;
        default:
            return false;
        }
    }
}

bool CTheReport::GetGroupTitle(QString& title)
{
    if (m_state == 1) {
        title = LoadString(1664);
        AddFolderRows(m_composites);
        m_state = 2;
        return true;
    }
    if (m_state == 2) {
        title = LoadString(1665);
        AddFolderRows(m_groups);
        m_state = 3;
        return true;
    }
    return false;
}

bool CTheReport::NextRow() { return m_row != m_rows.end(); }

bool CTheReport::GetRow(std::vector<Variant>& values, QString&)
{
    // Indexes follow the AddColumn order in the constructor; cells 3 and 4 are not filled.
    values[0] = Variant(m_row->first);
    values[1] = Variant(LONG(m_row->second.ordered));
    values[2] = Variant(LONG(m_row->second.paid));
    ++m_row;
    return true;
}

} // namespace GroupCountReport
