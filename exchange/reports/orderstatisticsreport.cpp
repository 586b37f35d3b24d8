// The order statistics report: counting, the package groups and the valued folder rows.
#include "exchange/reports/orderstatisticsreport.h"

#include "document/packages.h"
#include "document/thedocument.h"
#include "exchange/reports/folderordersreport.h"
#include "model/preorderitem.h"
#include "model/preorderrecords.h"
#include "platform/ui/stringtable.h"

namespace OrderStatisticsReport {

namespace {

// Adds up copies per package and folder when a report object is built, then serves them as groups
// of folder rows valued at the group's unit price. CReportOrders works from order items and has
// one kind of group; CReportPreOrders works from pre-order lines and goes through packages,
// portrait packs, composites and traditional groups in turn. In both, GetGroupTitle loads m_rows,
// m_row and m_price for the current group and moves on to the next, so it must follow a NextGroup
// that returned true and come before NextRow and GetRow.
const StringTableRegistration kOrderstatisticsreportStrings{
    {1664, "Composite Group"}, {1665, "Traditional Group"}, {1666, "Package"},  {1667, "Portrait Pack"},
    {1680, "Order Statistics Report"}, {1696, "Folder"},    {1697, "Ordered"}, {1698, "Paid"},
    {1699, "Value"},           {1700, "Received"},
};

void Count(ReportFolderTable& table, const CObjectID& folder, std::int32_t copies, bool paid, bool paper)
{
    // Each copy goes to either paper or online and also to ordered, so ordered stays the sum of
    // the two. Paper 2 and online 3 give ordered 5, with paid somewhere from 0 to 5.
    ReportCounts& counts = table[folder];
    (paper ? counts.paper : counts.online) += copies;
    counts.ordered += copies;
    if (paid)
        counts.paid += copies;
}

Variant Amount(const COleCurrency& price, std::int32_t count)
{
    Variant value;
    value.vt = VT_CY;
    // A VT_CY value is an integer in ten-thousandths, so multiplying the scaled price stays exact,
    // with no rounding: 12.50 is 125000, and three copies give 375000, which is 37.50.
    value.cyVal.int64 = price.Scaled() * count;
    return value;
}

QString PackageFolderTitle() { return LoadString(1666) + QLatin1Char('/') + LoadString(1696); }

// Marks a group without a known price; FillCountRow tests the status, so this differs from a valid
// price of zero, which would show amounts of 0.
COleCurrency NullPrice() { return COleCurrency(0, COleCurrency::null); }

} // namespace

// Writes up to four neighbouring cells from first on: ordered, paid, value and received. The
// caller must have that many columns left: first is 3 in the seven-column orders report and 1 in
// the five-column pre-orders report.
void FillCountRow(std::vector<Variant>& values, int first, const ReportCounts& counts, const COleCurrency& price)
{
    values[first] = Variant(LONG(counts.ordered));
    values[first + 1] = Variant(LONG(counts.paid));
    // Without a valid price the two money cells are left untouched, so the copies still show but
    // no amount does.
    if (price.m_status == COleCurrency::valid) {
        values[first + 2] = Amount(price, counts.ordered);
        values[first + 3] = Amount(price, counts.paid);
    }
}

CReportOrders::CReportOrders(const DocumentPtr& document, const QString& folderFieldId)
    : CReportGenerator(true, false, false, true, true), m_document(document), m_folderFieldId(folderFieldId)
{
    const CTheDocument& doc = *m_document;
    for (const CObjectID& key : doc.GetOrders()) {
        COrderRecord order;
        doc.GetOrder(key, order);
        // Fulfil orders are not counted.
        if (OrderSourceVariant(order) != 1)
            continue;
        const bool paper = OrderSourceKind(order) == OrderSourcePaper;
        for (const COrderItemRecord& item : order.Items) {
            // Stays true for online orders, for unidentified items and for objects that are
            // neither subject nor family; just a paper order's identified subject or family is
            // looked up.
            bool paid = true;
            CObjectID folder;
            if (IsOrderItemIdentified(item)) {
                if (item.ObjectKind == OrderItemSubject) {
                    const CObjectID subject = doc.FindSubjectByKey(item.ObjectKey);
                    folder = doc.GetSubjectHomeFolder(subject);
                    if (paper)
                        paid = doc.HasPreOrderPaid(CTypedObjectID(OT_SUBJECT, subject), CObjectID());
                } else if (item.ObjectKind == OrderItemFamily) {
                    const CObjectID family = doc.FindFamilyByKey(item.ObjectKey);
                    folder = doc.GetFamilyFolder(family);
                    if (paper)
                        paid = doc.HasPreOrderPaid(CTypedObjectID(OT_FAMILY, family), CObjectID());
                }
            } else {
                // Unidentified items share this one made-up key, which keeps them apart from
                // identified items whose folder key is empty.
                folder = CObjectID(QStringLiteral("?"));
            }
            // The sequence comes first in the key to give the print order; the package key after
            // it keeps two packages with the same sequence as separate groups.
            ReportFolderTable& folders = m_packages[{doc.GetPackageSequence(item.PackageKey), item.PackageKey}];
            Count(folders, folder, item.Copies, paid, paper);
        }
    }
    m_package = m_packages.end();
    m_row = m_rows.end();
    SetTitle(doc.GetTitle() + QStringLiteral(" - ") + LoadString(1680));
    AddColumn(PackageFolderTitle(), 6, VT_BSTR);
    AddColumn(QStringLiteral("Paper"), 1, VT_I4);
    AddColumn(QStringLiteral("Online"), 1, VT_I4);
    AddColumn(LoadString(1697), 1, VT_I4);
    AddColumn(LoadString(1698), 1, VT_I4);
    AddColumn(LoadString(1699), 2, VT_CY);
    AddColumn(LoadString(1700), 2, VT_CY);
}

bool CReportOrders::NextGroup()
{
    // The walk starts here and not in the constructor, which leaves m_package at the end.
    if (m_state == 0) {
        m_package = m_packages.begin();
        m_state = 1;
    }
    if (m_state == 1) {
        if (m_package != m_packages.end())
            return true;
        m_state = 2;
    }
    return false;
}

bool CReportOrders::GetGroupTitle(QString& title)
{
    // Guards the dereference below: before the first NextGroup, or after the last package, there
    // is no group to title.
    if (m_state != 1 || m_package == m_packages.end())
        return false;
    const QString& key = m_package->first.second;
    title = m_document->GetPackageLabel(key);
    m_price = m_document->GetPackageSellPrice(key, 1);
    m_rows = MakeFolderRows(*m_document, m_package->second, m_folderFieldId);
    m_row = m_rows.begin();
    // From here m_package is already the next group, while m_rows and m_price still belong to the
    // one being printed; GetRow must use those two and not m_package.
    ++m_package;
    return true;
}

bool CReportOrders::NextRow() { return m_row != m_rows.end(); }

bool CReportOrders::GetRow(std::vector<Variant>& values, QString&)
{
    const ReportCounts& counts = m_row->second;
    values[0] = Variant(m_row->first);
    // A dash stands for none; it adds nothing to the totals.
    values[1] = counts.paper ? Variant(LONG(counts.paper)) : Variant(QStringLiteral("-"));
    values[2] = counts.online ? Variant(LONG(counts.online)) : Variant(QStringLiteral("-"));
    // Fills cells 3 to 6, after the folder, paper and online cells.
    FillCountRow(values, 3, counts, m_price);
    ++m_row;
    return true;
}

CReportPreOrders::CReportPreOrders(const DocumentPtr& document, const QString& folderFieldId)
    : CReportGenerator(true, false, false, true, true), m_document(document), m_folderFieldId(folderFieldId)
{
    const CTheDocument& doc = *m_document;
    // The folder and the paid state are found once per subject and apply to each of its lines,
    // whichever customer or set they belong to.
    for (const CObjectID& subject : doc.GetSubjects()) {
        const CTypedObjectID object(OT_SUBJECT, subject);
        const CObjectID folder = doc.GetSubjectHomeFolder(subject);
        // Paid is always that of the default set, whichever set a pre-order is in.
        const bool paid = doc.HasPreOrderPaid(object, CObjectID());
        CPreOrderEntries entries;
        doc.GetPreOrderItems(object, entries);
        for (const auto& entry : entries) {
            CPreOrderItemMap preOrders;
            doc.GetPreOrderItem(object, entry.first.customer, entry.first.set, preOrders);
            for (const auto& preOrder : preOrders) {
                for (const CPreOrderItem& line : preOrder.second) {
                    if (!line.PackageCode.isEmpty()) {
                        // A line with a package code but zero copies still counts as one.
                        const std::int32_t copies = line.Copies ? line.Copies : 1;
                        Count(m_packages[line.PackageCode], folder, copies, paid, true);
                        // A package line is counted as a whole; going on to its components would
                        // count the same line again in the other tables.
                        continue;
                    }
                    for (const CPreOrderComponent& part : line.ComponentList) {
                        // Portrait parts are grouped by their first code field, while composites
                        // and groups each go into a single table. The paper flag is passed as true
                        // throughout, but this report has no column that shows it.
                        if (part.Kind == PreOrderPortrait)
                            Count(m_portraitPacks[PreOrderCodeField(part, 0)], folder, part.Count, paid, true);
                        else if (part.Kind == PreOrderComposite)
                            Count(m_composites, folder, part.Count, paid, true);
                        else if (part.Kind == PreOrderGroup)
                            Count(m_groups, folder, part.Count, paid, true);
                    }
                }
            }
        }
    }
    m_code = m_packages.end();
    m_row = m_rows.end();
    SetTitle(doc.GetTitle() + QStringLiteral(" - ") + LoadString(1680));
    AddColumn(PackageFolderTitle(), 6, VT_BSTR);
    AddColumn(LoadString(1697), 2, VT_I4);
    AddColumn(LoadString(1698), 2, VT_I4);
    AddColumn(LoadString(1699), 3, VT_CY);
    AddColumn(LoadString(1700), 3, VT_CY);
}

void CReportPreOrders::AddFolderRows(const ReportFolderTable& table, const COleCurrency& price)
{
    // Rows, position and price are replaced together, so GetRow cannot value one group's copies at
    // another group's price.
    m_rows = MakeFolderRows(*m_document, table, m_folderFieldId);
    m_row = m_rows.begin();
    m_price = price;
}

bool CReportPreOrders::NextGroup()
{
    for (;;) {
        switch (m_state) {
        case 0:
            // m_code walks two maps in turn: m_packages in state 1 and m_portraitPacks in state 2.
            // It may only be compared with the end of the map that matches the state, so it is
            // moved together with the state.
            m_code = m_packages.begin();
            m_state = 1;
            break;
        case 1:
            if (m_code != m_packages.end())
                return true;
            // Reached once the packages are used up, or at once when there are none; the loop then
            // tests the portrait packs in the same call.
            m_code = m_portraitPacks.begin();
            m_state = 2;
            break;
        case 2:
            if (m_code != m_portraitPacks.end())
                return true;
            m_state = 3;
            break;
        case 3:
            if (!m_composites.empty())
                return true;
            m_state = 4;
            break;
        case 4:
            if (!m_groups.empty())
                return true;
            m_state = 5;
            break;
        default:
            return false;
        }
    }
}

bool CReportPreOrders::GetGroupTitle(QString& title)
{
    // The price list is fetched again for each group title.
    CPackages packages;
    m_document->GetPackages(packages);
    switch (m_state) {
    case 1: {
        const QString& code = m_code->first;
        // A code missing from the price list still gets its group: B7 is titled "Package B7" and
        // shows copies without amounts. The code is spelled as in the first line counted, since
        // the map ignores case and keeps its first key.
        if (packages.HasCode(code)) {
            title = packages.GetName(code);
            AddFolderRows(m_code->second, packages.GetPrice(code));
        } else {
            title = LoadString(1666) + QLatin1Char(' ') + code;
            AddFolderRows(m_code->second, NullPrice());
        }
        // Unlike CReportOrders, there is no end check before m_code is used, so this relies on
        // NextGroup having just returned true. The state stays at 1, and NextGroup leaves it when
        // the map runs out.
        ++m_code;
        return true;
    }
    case 2: {
        const QString& code = m_code->first;
        title = LoadString(1667) + QLatin1Char(' ') + code;
        AddFolderRows(m_code->second, packages.HasLooseCode(code) ? packages.GetLoosePrice(code) : NullPrice());
        ++m_code;
        return true;
    }
    case 3:
        title = LoadString(1664);
        AddFolderRows(m_composites, packages.GetCompositeGroupPrice());
        // These two groups have one table each, so the state itself must advance here or NextGroup
        // would offer the same group forever.
        m_state = 4;
        return true;
    case 4:
        title = LoadString(1665);
        AddFolderRows(m_groups, packages.GetTraditionalGroupPrice());
        m_state = 5;
        return true;
    default:
        return false;
    }
}

bool CReportPreOrders::NextRow() { return m_row != m_rows.end(); }

bool CReportPreOrders::GetRow(std::vector<Variant>& values, QString&)
{
    values[0] = Variant(m_row->first);
    FillCountRow(values, 1, m_row->second, m_price);
    ++m_row;
    return true;
}

} // namespace OrderStatisticsReport
