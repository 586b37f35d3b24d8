// Export downloaded orders: the orders that a job file's subjects hold through their pre-orders,
// grouped by order with each order's customer, as one XML file.
#include "document/thedocument.h"

#include "core/errorreport.h"
#include "core/myexception.h"
#include "core/textconv.h"
#include "platform/registry/profile.h"
#include "platform/ui/stringtable.h"
#include "platform/ui/userinterface.h"

#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <map>

namespace {

// Gathers the items of each subject's pre-orders that have neither customer nor set, groups them
// by pre-order key and uses that key to fetch the order and its customer. ExportOrdersXml is the
// way in: it checks the job, asks for a path, remembers the folder and runs WriteOrdersXml, which
// builds the whole text in memory before saving it.
const StringTableRegistration kDocumentordersxmlStrings{
    {576, "All Files"},
    {658, "Text file to export details"},
};

const QString kSection = QStringLiteral("Orders");
const QString kExportPath = QStringLiteral("ExportPath");

// Holds the subject's id only; its key and display name are looked up when the item is written.
struct ExportEntry {
    CObjectID subject;
    QString packageCode;
    std::uint32_t copies = 0;
};

// An attribute value: the ampersand, the less-than sign and the double quote as entities, every
// other character as it is.
QByteArray Quoted(const QString& text)
{
    // A single pass over the source text keeps the ampersands of inserted entities from being
    // escaped again. The result brings its own surrounding quotes, so callers add none.
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar ch : text) {
        if (ch == QLatin1Char('&'))
            escaped += QLatin1String("&amp;");
        else if (ch == QLatin1Char('<'))
            escaped += QLatin1String("&lt;");
        else if (ch == QLatin1Char('"'))
            escaped += QLatin1String("&quot;");
        else
            escaped += ch;
    }
    return '"' + escaped.toUtf8() + '"';
}

// A name inside a comment: no "--" and no final "-", which would end or break the comment.
QByteArray CommentText(const QString& text)
{
    QString out;
    for (const QChar ch : text)
        if (ch.unicode() >= 32 || ch == QLatin1Char('\t'))
            out += ch;
    // One pass is not enough for an odd run: "---" first becomes "- --", and only the second pass
    // gives "- - -".
    while (out.contains(QLatin1String("--")))
        out.replace(QLatin1String("--"), QLatin1String("- -"));
    if (out.endsWith(QLatin1Char('-')))
        out += QLatin1Char(' ');
    return out.toUtf8();
}

} // namespace

// Flattens the map into pairs, repeating the key for each item: a pre-order K with items a and b
// gives (K, a) and (K, b).
PreOrderItemList CTheDocument::GetPreOrderItemList(const CTypedObjectID& object, const CObjectID& customer,
                                                   const CObjectID& set) const
{
    CPreOrderItemMap items;
    Impl()->GetPreOrderItem(object, customer, set, items);
    PreOrderItemList list;
    for (const auto& entry : items)
        for (const CPreOrderItem& item : entry.second)
            list.append(qMakePair(entry.first, item));
    return list;
}

void CTheDocument::WriteOrdersXml(const QString& path)
{
    const CObjectIDList subjects = Impl()->GetSubjects();
    const CObjectIDList sorted = SortItems(ObjectIDSet(subjects.begin(), subjects.end()), CItemsSort(), nullptr);
    // Orders come out by key as text, so "10" precedes "9". Within an order the subjects keep
    // their sorted order, since entries are appended as the subjects are walked.
    std::map<QString, QVector<ExportEntry>> table;
    for (const CObjectID& subject : sorted)
        for (const auto& item : GetPreOrderItemList(CTypedObjectID(OT_SUBJECT, subject), CObjectID(), CObjectID()))
            table[item.first.Text()].append({subject, item.second.PackageCode, std::uint32_t(item.second.Copies)});

    // Everything is gathered before the file is touched, and the file replaces the old one whole.
    const QByteArray eol = "\r\n";
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>" + eol;
    out += "<JobOrders job=" + Quoted(Impl()->GetTitle()) + ">" + eol;
    for (const auto& order : table) {
        COrderRecord record;
        Impl()->GetOrder(CObjectID(order.first), record);
        CCustomer customer;
        // An order without a customer key, or with one that is not found, still gets its Customer
        // element, filled from a default customer.
        const CObjectID customerId = record.CustomerKey.isEmpty() ? CObjectID() : Impl()->FindCustomerByKey(record.CustomerKey);
        if (!customerId.IsEmpty())
            customer = Impl()->GetCustomer(customerId);
        out += "\t<Order key=" + Quoted(order.first) + " date="
               + Quoted(QLocale::system().toString(record.OrderDate, QLocale::ShortFormat)) + " cost="
               + Quoted(QString::asprintf("%.2f", record.GetTotal())) + ">" + eol;
        out += "\t\t<Customer key=" + Quoted(customer.CustomerKey) + " username=" + Quoted(customer.Username)
               + " name=" + Quoted(customer.Lastname + QStringLiteral(", ") + customer.Firstname) + "/>" + eol;
        for (const ExportEntry& entry : order.second) {
            out += "\t\t<!-- Subject: " + CommentText(GetSubjectDisplayName(entry.subject)) + " -->" + eol;
            out += "\t\t<Item subject=" + Quoted(Impl()->GetSubjectKey(entry.subject)) + " package="
                   + Quoted(entry.packageCode) + " copies=\"" + QByteArray::number(entry.copies) + "\"/>" + eol;
        }
        out += "\t</Order>" + eol;
    }
    out += "</JobOrders>" + eol;

    // QSaveFile writes to a temporary file and puts it in place on commit. A failed open, a short
    // write or a failed commit throws, and the uncommitted data is discarded.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.commit())
        throw CMyException(E_FAIL, QStringLiteral("Unable to write \"%1\": %2").arg(path, file.errorString()));
}

void CTheDocument::ExportOrdersXml(QWidget* parent)
{
    // Without an open job on a back end of type 2 the command returns silently.
    if (!HasBackEnd() || GetBackEndType() != 2 || !IsOpen())
        return;
    FileChoice choice;
    choice.mode = FileChoiceMode::Save;
    choice.title = LoadString(658);
    choice.nameFilters = QStringList{QStringLiteral("XML files (*.xml)"), LoadString(576) + QStringLiteral(" (*.*)")};
    choice.defaultSuffix = QStringLiteral("txt");
    choice.folder = GetProfileString(kSection, kExportPath);
    const QStringList chosen = GetUserInterface().ChooseFiles(choice, parent);
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return;
    const QString path = chosen.first();
    QString folder = QFileInfo(path).absolutePath();
    // A root folder already ends in a slash, so "C:/" stays as it is while "C:/out" becomes
    // "C:/out/".
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    // Stored before the export runs, so the chosen folder is remembered even if writing fails; a
    // cancelled dialog leaves the old one.
    WriteProfileString(kSection, kExportPath, folder);
    RunCommand([&] { WriteOrdersXml(path); });
}
