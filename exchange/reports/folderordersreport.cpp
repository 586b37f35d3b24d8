// The folder orders reports: their rows, their order and their cells.
#include "exchange/reports/folderordersreport.h"

#include "document/thedocument.h"
#include "exchange/reports/reportsettings.h"
#include "exchange/reports/reporttexts.h"
#include "model/identifyobject.h"
#include "model/packageoptions.h"
#include "platform/ui/stringtable.h"

#include <algorithm>

namespace {

// Produces reports grouped by folder, from two sources. CReportOrders copies order items into
// rows, sorts them with ReportOrderRowLess and walks them with the index m_row; CReportPreOrders
// collects subjects that have a pre-order and leaves grouping and position to m_subjects. In both,
// the constructor gathers and orders the data, and then NextGroup, GetGroupTitle, NextRow and
// GetRow step through it in that order. The helpers before the classes turn order data into texts
// and objects.
const StringTableRegistration kFolderordersreportStrings{
    {1412, "Name"},      {1682, "Checked & Delivered Report"}, {1685, "Folder Orders Report"},
    {1697, "Ordered"},   {1698, "Paid"},                       {1702, "Checked"},
    {1703, "Delivered"},
};

QString IdentifyDescription(const COrderItemRecord& item)
{
    return item.Identify ? item.Identify->GetDescription() : QString();
}

// The customer's last name, then ", " and the first name when there is one.
QString CustomerName(const CCustomer& customer)
{
    if (customer.Firstname.isEmpty())
        return customer.Lastname;
    if (customer.Lastname.isEmpty())
        return customer.Firstname;
    return customer.Lastname + QStringLiteral(", ") + customer.Firstname;
}

} // namespace

// The variant matters only for online orders. An unknown source or variant gives an empty text, so
// the cell stays blank.
QString OrderSourceText(const COrderRecord& order)
{
    switch (OrderSourceKind(order)) {
    case OrderSourcePaper:
        return QStringLiteral("paper");
    case OrderSourceFrontEnd:
        return QStringLiteral("zezuvudu");
    case OrderSourceOnline:
        if (OrderSourceVariant(order) == 1)
            return QStringLiteral("online");
        if (OrderSourceVariant(order) == 2)
            return QStringLiteral("zorediz");
        return QString();
    default:
        return QString();
    }
}

// Picks the object whose pre-order an order belongs to: its own object when that is a subject,
// family or folder, otherwise the shoot object.
CTypedObjectID OrderPreOrderObject(const COrderRecord& order)
{
    const std::int32_t type = order.Object.type;
    if (type == OT_SUBJECT || type == OT_FAMILY || type == OT_FOLDER)
        return order.Object;
    return order.ShootObject;
}

// An item with neither an Identify record nor contact data has nothing to be resolved and counts
// as identified. One that has either must have reached IdentifyDone.
bool IsOrderItemIdentified(const COrderItemRecord& item)
{
    return (!item.Identify && !item.ContactHasData()) || item.IdentifyStatus == IdentifyDone;
}

// The caches are held by shared pointers because the sort copies its comparator: the copies then
// fill and use the same maps, and a label or sequence is not looked up again for each comparison.
ReportOrderRowLess::ReportOrderRowLess(const DocumentPtr& document, const QString& folderFieldId)
    : m_document(document), m_folderFieldId(folderFieldId), m_labels(std::make_shared<std::map<QString, QString>>()),
      m_sequences(std::make_shared<std::map<QString, int>>())
{
}

// Looks the label up once per folder key and keeps it, also when it is empty. The cache is never
// refreshed, so a comparator should not outlive a change to folder names.
QString ReportOrderRowLess::Label(const QString& folder) const
{
    auto found = m_labels->find(folder);
    if (found == m_labels->end())
        found = m_labels->emplace(folder, FormatFolderLabel(*m_document, CObjectID(folder), m_folderFieldId)).first;
    return found->second;
}

int ReportOrderRowLess::Sequence(const QString& package) const
{
    auto found = m_sequences->find(package);
    if (found == m_sequences->end())
        found = m_sequences->emplace(package, m_document->GetPackageSequence(package)).first;
    return found->second;
}

// Orders rows by folder label, identified before unidentified, object type, name, package
// sequence, order key and item index. Each step decides only when the values differ, and otherwise
// passes on to the next. The folder part must agree with groupKey in the rows, or a group would be
// split into pieces.
bool ReportOrderRowLess::operator()(const ReportOrderRow& a, const ReportOrderRow& b) const
{
    if (a.folderKey != b.folderKey) {
        const QString la = Label(a.folderKey), lb = Label(b.folderKey);
        if (la != lb)
            return la < lb;
        // Without a folder field, two folders with the same label are kept apart by their ids.
        // With a field they are meant to form one group, so equal labels go on to the object
        // comparison as if the folder were the same.
        if (m_folderFieldId.isEmpty()) {
            const CObjectID ka(a.folderKey), kb(b.folderKey);
            if (ka < kb)
                return true;
            if (kb < ka)
                return false;
        }
    }
    const CTypedObjectID unidentified = UnidentifiedObject();
    const bool aUnidentified = a.object == unidentified, bUnidentified = b.object == unidentified;
    // Unidentified rows come last among rows of the same folder label.
    if (aUnidentified != bUnidentified)
        return !aUnidentified;
    if (a.object.type != b.object.type)
        return a.object.type < b.object.type;
    if (aUnidentified) {
        // Unidentified rows share one object, so its key cannot separate them; the printed name
        // does, then the order item key.
        const QString na = FormatObjectName(*m_document, a.object, IdentifyDescription(a.item));
        const QString nb = FormatObjectName(*m_document, b.object, IdentifyDescription(b.item));
        if (na != nb)
            return na < nb;
        if (a.item.OrderItemKey != b.item.OrderItemKey)
            return a.item.OrderItemKey < b.item.OrderItemKey;
    } else if (a.object.key != b.object.key) {
        // Two objects with the same sort name are told apart by key, which keeps the rows of each
        // together. The ".." in the name cell relies on that.
        const QString sa = GetObjectSortName(*m_document, a.object), sb = GetObjectSortName(*m_document, b.object);
        if (sa != sb)
            return sa < sb;
        if (a.object.key < b.object.key)
            return true;
        if (b.object.key < a.object.key)
            return false;
    }
    const int qa = Sequence(a.item.PackageKey), qb = Sequence(b.item.PackageKey);
    if (qa != qb)
        return qa < qb;
    // Items of one order with equal package sequence keep the order they have in it.
    if (a.orderKey == b.orderKey)
        return a.itemIndex < b.itemIndex;
    return a.orderKey < b.orderKey;
}

namespace FolderOrdersReport {

namespace {

QString ReportName(int report) { return LoadString(report == ReportCheckedDelivered ? 1682 : 1685); }

} // namespace

// Makes one row per usable item, sorts the rows and declares the columns. A row holds copies of
// the item and the customer, while the order itself is read again in GetRow.
CReportOrders::CReportOrders(const DocumentPtr& document, int report, const QString& folderFieldId)
    : CReportGenerator(true, GetReportSettings().GetPageBreak(report), GetReportSettings().GetIncludeComments(report),
                       false, false),
      m_document(document), m_report(report), m_folderFieldId(folderFieldId)
{
    CTheDocument& doc = *m_document;
    for (const CObjectID& key : doc.GetOrders()) {
        COrderRecord order;
        doc.GetOrder(key, order);
        // An order without a customer key gets an empty customer, so its name, phone and email
        // cells stay blank.
        const CCustomer customer =
            order.CustomerKey.isEmpty() ? CCustomer() : doc.GetCustomer(doc.FindCustomerByKey(order.CustomerKey));
        // Fulfil orders give no rows.
        if (OrderSourceVariant(order) != 1)
            continue;
        for (int i = 0; i < order.Items.size(); ++i) {
            const COrderItemRecord& item = order.Items.at(i);
            ReportOrderRow row;
            // The comment belongs to the order, not to an item, so just one row takes it: in an
            // order of three items, the one with i = 2. A paper order takes it from the pre-order,
            // an online order from its notes.
            if (i == order.Items.size() - 1) {
                if (OrderSourceKind(order) == OrderSourcePaper)
                    row.comment = doc.GetPreOrderComment(OrderPreOrderObject(order), order.PreOrderSetID);
                else if (OrderSourceKind(order) == OrderSourceOnline)
                    row.comment = order.Notes;
            }
            if (IsOrderItemIdentified(item)) {
                if (item.ObjectKind == OrderItemSubject) {
                    row.object = CTypedObjectID(OT_SUBJECT, doc.FindSubjectByKey(item.ObjectKey));
                    row.folderKey = doc.GetSubjectHomeFolder(row.object.key);
                } else if (item.ObjectKind == OrderItemFamily) {
                    row.object = CTypedObjectID(OT_FAMILY, doc.FindFamilyByKey(item.ObjectKey));
                    row.folderKey = doc.GetFamilyFolder(row.object.key);
                } else {
                    // An identified item that is neither for a subject nor for a family has no
                    // folder to be listed under and gives no row.
                    continue;
                }
                // Without a folder field each folder is its own group. With one, the label is the
                // group: two folders that both show 5B share a heading.
                row.groupKey = m_folderFieldId.isEmpty()
                                   ? row.folderKey
                                   : FormatFolderLabel(doc, CObjectID(row.folderKey), m_folderFieldId);
            } else {
                // The fixed object and folder key bring the unidentified items together under one
                // heading.
                row.object = UnidentifiedObject();
                row.folderKey = kUnidentifiedFolder;
                row.groupKey = FormatFolderLabel(doc, CObjectID(kUnidentifiedFolder), m_folderFieldId);
            }
            row.orderKey = order.OrderKey;
            row.itemIndex = i;
            row.item = item;
            row.customer = customer;
            m_rows.push_back(row);
        }
    }
    // The rows must be sorted before the report is walked, because NextRow ends a group at the
    // first row with another group key.
    std::stable_sort(m_rows.begin(), m_rows.end(), ReportOrderRowLess(m_document, m_folderFieldId));
    SetTitle(doc.GetTitle() + QStringLiteral(" - ") + ReportName(report));
    SetExtraText(GetReportSettings().GetExtraText(report));
    AddColumn(LoadString(1412), 5, VT_BSTR);
    AddColumn(QStringLiteral("Package"), 5, VT_BSTR);
    // GetRow branches on the same report number and fills by index, so both places have to change
    // together: nine columns here, eight in the other branch.
    if (report == ReportCheckedDelivered) {
        AddColumn(QStringLiteral("Copies"), 1, VT_I4);
        AddColumn(QStringLiteral("Options"), 3, VT_BSTR);
        AddColumn(QStringLiteral("Source"), 1, VT_BSTR);
        AddColumn(QStringLiteral("Order Key"), 2, VT_BSTR);
        AddColumn(LoadString(1698), 1, VT_BOOL);
        AddColumn(LoadString(1702), 1, VT_BOOL);
        AddColumn(LoadString(1703), 1, VT_BOOL);
    } else {
        AddColumn(QStringLiteral("Options"), 3, VT_BSTR);
        AddColumn(QStringLiteral("Source"), 1, VT_BSTR);
        AddColumn(QStringLiteral("Order Key"), 2, VT_BSTR);
        AddColumn(QStringLiteral("Customer Name"), 5, VT_BSTR);
        AddColumn(QStringLiteral("Customer Phone"), 3, VT_BSTR);
        AddColumn(QStringLiteral("Customer Email"), 3, VT_BSTR);
    }
}

// Groups are not counted beforehand. As long as a row is left, the row at m_row begins the next
// group.
bool CReportOrders::NextGroup() { return m_row < m_rows.size(); }

// Remembers the group key of the coming row, which NextRow compares against, so it has to run
// before the rows of a group are asked for. It does not move m_row.
bool CReportOrders::GetGroupTitle(QString& title)
{
    const ReportOrderRow& row = m_rows.at(m_row);
    m_groupKey = row.groupKey;
    title = FormatFolderLabel(*m_document, CObjectID(row.folderKey), m_folderFieldId);
    return true;
}

bool CReportOrders::NextRow() { return m_row < m_rows.size() && m_rows.at(m_row).groupKey == m_groupKey; }

// Fills the cells for the row at m_row and steps on. NextRow must have returned true for this row.
bool CReportOrders::GetRow(std::vector<Variant>& values, QString& note)
{
    CTheDocument& doc = *m_document;
    const ReportOrderRow& row = m_rows.at(m_row);
    COrderRecord order;
    doc.GetOrder(CObjectID(row.orderKey), order);
    const QString package = doc.GetPackageLabel(row.item.PackageKey);
    const QString options = FormatPreOrderOptions(row.item.PackageOptions);
    const QString source = OrderSourceText(order);
    const CTypedObjectID unidentified = UnidentifiedObject();
    bool paid = false;
    // The paid state is looked up only for paper orders with a known object, in the default set.
    // Other rows show unpaid.
    if (OrderSourceKind(order) == OrderSourcePaper && row.object != unidentified)
        paid = doc.HasPreOrderPaid(row.object, CObjectID());
    const QString name = FormatObjectName(doc, row.object, IdentifyDescription(row.item));
    // A repeated name is shortened to "..": three items of one subject in a row print the name
    // once and ".." twice. Unidentified rows are excepted, since they share one object although
    // they may stand for different people.
    const QString nameCell = row.object != unidentified && row.object == m_previous ? QStringLiteral("..") : name;
    values[0] = Variant(nameCell);
    values[1] = Variant(package);
    if (m_report == ReportCheckedDelivered) {
        values[2] = Variant(LONG(row.item.Copies));
        values[3] = Variant(options);
        values[4] = Variant(source);
        values[5] = Variant(order.OrderKey);
        values[6] = Variant(paid);
        // Checked and delivered are false in each row; no state is read for them.
        values[7] = Variant(false);
        values[8] = Variant(false);
        note = row.comment;
    } else {
        values[2] = Variant(options);
        values[3] = Variant(source);
        values[4] = Variant(order.OrderKey);
        values[5] = Variant(CustomerName(row.customer));
        values[6] = Variant(row.customer.Phone);
        values[7] = Variant(row.customer.Email);
    }
    m_previous = row.object;
    m_previousFolder = row.folderKey;
    ++m_row;
    return true;
}

// Takes subjects that have a pre-order in the default set, not orders. The report number still
// selects the page break, comment and extra text settings, though it has no influence on title or
// columns.
CReportPreOrders::CReportPreOrders(const DocumentPtr& document, int report, const QString& folderFieldId)
    : CReportGenerator(true, GetReportSettings().GetPageBreak(report), GetReportSettings().GetIncludeComments(report),
                       false, false),
      m_document(document), m_report(report), m_folderFieldId(folderFieldId)
{
    const CTheDocument& doc = *m_document;
    for (const CObjectID& subject : doc.GetSubjects()) {
        if (doc.HasPreOrder(CTypedObjectID(OT_SUBJECT, subject), CObjectID()))
            m_subjects.Add(doc, subject);
    }
    // Grouping comes after the last Add. It is given the same label function that GetGroupTitle
    // prints, so headings and groups follow one text.
    m_subjects.MakeGroups(doc, [&](const CObjectID& folder) { return FormatFolderLabel(doc, folder, m_folderFieldId); });
    // Both reports of a job file carry the checked and delivered name.
    SetTitle(doc.GetTitle() + QStringLiteral(" - ") + LoadString(1682));
    SetExtraText(GetReportSettings().GetExtraText(report));
    AddColumn(LoadString(1412), 5, VT_BSTR);
    AddColumn(LoadString(1697), 3, VT_BSTR);
    AddColumn(LoadString(1698), 1, VT_BOOL);
    AddColumn(LoadString(1702), 1, VT_BOOL);
    AddColumn(LoadString(1703), 1, VT_BOOL);
}

bool CReportPreOrders::NextGroup() { return m_subjects.HasGroup(); }

bool CReportPreOrders::GetGroupTitle(QString& title)
{
    // Opens the group in m_subjects and gives the folder for its heading, so it comes before the
    // group's rows are taken.
    const CObjectID folder = m_subjects.StartGroup();
    title = FormatFolderLabel(*m_document, folder, m_folderFieldId);
    return true;
}

bool CReportPreOrders::NextRow() { return m_subjects.HasRow(); }

bool CReportPreOrders::GetRow(std::vector<Variant>& values, QString&)
{
    // The position is kept inside m_subjects, so this is called once per row and its result is
    // used for the cells below.
    const CObjectID subject = m_subjects.TakeSubject();
    const CTypedObjectID object(OT_SUBJECT, subject);
    values[0] = Variant(FormatSubjectName(*m_document, subject));
    values[1] = Variant(m_document->GetPreOrderDescription(object, CObjectID()));
    values[2] = Variant(m_document->HasPreOrderPaid(object, CObjectID()));
    values[3] = Variant(false);
    values[4] = Variant(false);
    return true;
}

} // namespace FolderOrdersReport
