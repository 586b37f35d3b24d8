// The report settings and their profile values.
#include "exchange/reports/reportsettings.h"

#include "document/thedocument.h"
#include "model/detailsfields.h"
#include "platform/registry/profile.h"

namespace {

// Holds the options of each report kind in maps keyed by kind number and moves them to and from
// the profile, where a value's name is the kind's name plus a suffix. Load fills the maps, the
// getters read them with a default for a missing kind, and Save writes them back. Load has to run
// before Save, or the stored texts give way to empty ones. A folder field is held by name and
// turned into an id only for a given document.
const QString kSection = QStringLiteral("Report");
const QString kPrinterSection = QStringLiteral("Report\\Printer");

// Reads without inserting, unlike the map's operator[]. An entry added by a mere read would make
// HoldsPageBreak true and have Save write a flag that was never set.
template <typename Map, typename Value>
Value Lookup(const Map& map, int report, Value fallback)
{
    const auto found = map.find(report);
    return found == map.end() ? fallback : found->second;
}

} // namespace

const QStringList& ReportKindNames()
{
    // The position is the ReportKind number and the text is part of the stored value names: kind 1
    // uses "OrdersExtra" and "OrdersPageBreak". Changing the order or a name cuts off the values
    // already saved.
    static const QStringList names{
        QStringLiteral("OrderStatistics"), QStringLiteral("Orders"),     QStringLiteral("OrdersPackage"),
        QStringLiteral("Comments"),        QStringLiteral("GroupCount"), QStringLiteral("GroupNames"),
        QStringLiteral("GroupNamesCheck"), QStringLiteral("CheckedDelivered"), QStringLiteral("FolderOrders"),
        QStringLiteral("Unphotographed"),
    };
    return names;
}

QString CReportSettings::GetExtraText(int report) const { return Lookup(m_extraTexts, report, QString()); }
QString CReportSettings::GetFolderField(int report) const { return Lookup(m_folderFields, report, QString()); }
bool CReportSettings::GetPageBreak(int report) const { return Lookup(m_pageBreaks, report, false); }
bool CReportSettings::GetIncludeComments(int report) const { return Lookup(m_includeComments, report, false); }

void CReportSettings::Load()
{
    m_printer.Load(kPrinterSection);
    m_extraTexts.clear();
    m_folderFields.clear();
    m_pageBreaks.clear();
    m_includeComments.clear();
    const QStringList& names = ReportKindNames();
    for (int report = 0; report < names.size(); ++report) {
        const QString& name = names.at(report);
        m_extraTexts[report] = GetProfileString(kSection, name + QStringLiteral("Extra"));
        m_folderFields[report] = GetProfileString(kSection, name + QStringLiteral("FolderField"));
        // Only a value that is there is held: a flag not held is not written back.
        const int pageBreak = int(GetProfileInt(kSection, name + QStringLiteral("PageBreak"), -1));
        // -1 stands for a missing value; 1 is on, and another number such as 0 or 2 is held as
        // off.
        if (pageBreak != -1)
            m_pageBreaks[report] = pageBreak == 1;
        const int comments = int(GetProfileInt(kSection, name + QStringLiteral("IncludeComments"), -1));
        if (comments != -1)
            m_includeComments[report] = comments == 1;
    }
    // This kind has page breaks on unless the profile says otherwise: a stored 0 stays off. The
    // default is then held like a loaded flag, so the next Save writes it as 1.
    if (!HoldsPageBreak(ReportCheckedDelivered))
        m_pageBreaks[ReportCheckedDelivered] = true;
}

void CReportSettings::Save() const
{
    m_printer.Save(kPrinterSection);
    const QStringList& names = ReportKindNames();
    for (int report = 0; report < names.size(); ++report) {
        const QString& name = names.at(report);
        // An empty text removes the value.
        WriteProfileString(kSection, name + QStringLiteral("Extra"), GetExtraText(report));
        WriteProfileString(kSection, name + QStringLiteral("FolderField"), GetFolderField(report));
        if (HoldsPageBreak(report))
            WriteProfileInt(kSection, name + QStringLiteral("PageBreak"), GetPageBreak(report) ? 1 : 0);
        if (HoldsIncludeComments(report))
            WriteProfileInt(kSection, name + QStringLiteral("IncludeComments"), GetIncludeComments(report) ? 1 : 0);
    }
}

CReportSettings& GetReportSettings()
{
    static CReportSettings settings;
    return settings;
}

QString GetReportFolderFieldId(const CTheDocument& document, int report)
{
    const QString name = GetReportSettings().GetFolderField(report);
    if (name.isEmpty())
        return QString();
    const CDetailsFields fields = document.GetFolderDetailFields();
    // The name was saved without regard to the document, so it is checked before GetByName is
    // asked for it.
    if (!fields.ContainsName(name))
        return QString();
    return fields.GetByName(name).id;
}
