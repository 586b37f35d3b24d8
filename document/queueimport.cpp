// The queue import's settings (profile section "Queue Import"), the split of a line into its
// columns, the customer column, and the command's handler, which runs the import the views install.
#include "document/queueimport.h"

#include "core/textconv.h"
#include "document/thedocument.h"
#include "platform/registry/profile.h"

namespace {

// Keeps one process-wide set of import settings in step with the profile and turns text into
// column values. GetQueueImportSettings loads the settings on first use, Save writes them back
// under the names Load reads, and SplitQueueImportLine takes a line apart by them, at character
// positions or at separators. ReadQueueImportCustomer parses the text of a customer column and
// needs no settings. The handler only passes the document to a runner installed at run time, so
// this layer does not depend on the code that does the import.
const QString kSection = QStringLiteral("Queue Import");

// The runner is a local static, so it is built at the first call and can be installed even from
// another unit's static initialiser.
QueueImportRunner& InstalledRunner()
{
    static QueueImportRunner runner;
    return runner;
}

} // namespace

// Replaces the runner held so far; an empty function leaves the command with nothing to run.
void SetQueueImportRunner(QueueImportRunner runner)
{
    InstalledRunner() = std::move(runner);
}

void CTheDocument::OnQueueImport()
{
    if (InstalledRunner())
        InstalledRunner()(*this);
}

// The names are part of the stored profile keys, so changing one loses the values saved under it.
// Customer is served by the default branch, so a new column needs its own case or it would share
// Customer's keys.
QString QueueImportSettings::ColumnPrefix(Column column)
{
    switch (column) {
    case Item:
        return QStringLiteral("FieldItem");
    case PackLayout:
        return QStringLiteral("FieldPackLayout");
    case PackPlate:
        return QStringLiteral("FieldPackPlate");
    case Copies:
        return QStringLiteral("FieldCopies");
    case Pose:
        return QStringLiteral("Pose");
    case View:
        return QStringLiteral("View");
    default:
        return QStringLiteral("Customer");
    }
}

void QueueImportSettings::Load()
{
    path = GetProfileString(kSection, QStringLiteral("Path"));
    // Only a stored 1 means delimited columns; any other number, such as 2, becomes 0, fixed
    // positions.
    fileType = int(GetProfileInt(kSection, QStringLiteral("FileType"), 1)) == 1 ? 1 : 0;
    delimitedTab = GetProfileInt(kSection, QStringLiteral("FieldDelimitedTab"), 0) != 0;
    // Keeps the low 16 bits because Separator() makes one UTF-16 unit of the number.
    delimiter = int(GetProfileInt(kSection, QStringLiteral("FieldDelimiter"), ',') & 0xFFFF);
    copiesOn = GetProfileInt(kSection, QStringLiteral("CopiesOn"), 1) != 0;
    uniqueField = GetProfileString(kSection, QStringLiteral("UniqueField"));
    multipleLayoutsOn = GetProfileInt(kSection, QStringLiteral("MultipleLayoutsOn"), 1) != 0;
    multipleLayoutsDelimiter = GetProfileString(kSection, QStringLiteral("MultipleLayoutsDelimiter"), QStringLiteral(" "));
    for (int c = 0; c < ColumnCount; ++c) {
        // Three keys per column, such as FieldItem_From, FieldItem_To and FieldItem_No. A missing
        // one reads as 0, which means unset, since positions and field numbers count from 1.
        const QString prefix = ColumnPrefix(Column(c));
        columns[size_t(c)].from = int(GetProfileInt(kSection, prefix + QStringLiteral("_From"), 0));
        columns[size_t(c)].to = int(GetProfileInt(kSection, prefix + QStringLiteral("_To"), 0));
        columns[size_t(c)].no = int(GetProfileInt(kSection, prefix + QStringLiteral("_No"), 0));
    }
}

// Key names and number forms must stay matched with Load, or a saved setting comes back as its
// default.
void QueueImportSettings::Save() const
{
    WriteProfileString(kSection, QStringLiteral("Path"), path);
    WriteProfileInt(kSection, QStringLiteral("FileType"), fileType);
    WriteProfileInt(kSection, QStringLiteral("FieldDelimitedTab"), delimitedTab ? 1 : 0);
    WriteProfileInt(kSection, QStringLiteral("FieldDelimiter"), delimiter);
    WriteProfileInt(kSection, QStringLiteral("CopiesOn"), copiesOn ? 1 : 0);
    WriteProfileString(kSection, QStringLiteral("UniqueField"), uniqueField);
    WriteProfileInt(kSection, QStringLiteral("MultipleLayoutsOn"), multipleLayoutsOn ? 1 : 0);
    WriteProfileString(kSection, QStringLiteral("MultipleLayoutsDelimiter"), multipleLayoutsDelimiter);
    for (int c = 0; c < ColumnCount; ++c) {
        const QString prefix = ColumnPrefix(Column(c));
        WriteProfileInt(kSection, prefix + QStringLiteral("_From"), columns[size_t(c)].from);
        WriteProfileInt(kSection, prefix + QStringLiteral("_To"), columns[size_t(c)].to);
        WriteProfileInt(kSection, prefix + QStringLiteral("_No"), columns[size_t(c)].no);
    }
}

QueueImportSettings& GetQueueImportSettings()
{
    // The initialiser runs once. Callers share the one object, so a change is seen by all of them
    // at once but reaches the profile only through Save.
    static QueueImportSettings settings = [] {
        QueueImportSettings s;
        s.Load();
        return s;
    }();
    return settings;
}

std::array<QString, QueueImportSettings::ColumnCount> SplitQueueImportLine(const QString& line,
                                                                            const QueueImportSettings& settings)
{
    using S = QueueImportSettings;
    std::array<QString, S::ColumnCount> result;
    if (settings.fileType == 0) {
        for (int c = 0; c < S::ColumnCount; ++c) {
            const S::Place& place = settings.columns[size_t(c)];
            // An unset or reversed place leaves its column empty.
            if (place.from <= 0 || place.to <= 0 || place.to < place.from)
                continue;
            // The stored start counts from 1, so a start of 3 becomes index 2.
            result[size_t(c)] = SubstringTrimmed(line, place.from - 1, place.to);
        }
        return result;
    }
    // The order in which a field number is looked for among the columns.
    static const S::Column order[] = {S::Item, S::PackLayout, S::PackPlate, S::Pose, S::View, S::Customer, S::Copies};
    QString rest = line;
    const QChar separator = settings.Separator();
    // Each pass takes one field off the front of rest, and n is that field's number from 1. An
    // empty line gives seven empty columns.
    for (int n = 1; !rest.isEmpty(); ++n) {
        const QString field = SplitDelimitedField(&rest, separator);
        for (S::Column column : order) {
            if (column == S::Copies && !settings.copiesOn)
                continue;
            // A field goes to one column only, the first in the order with its number. If Item and
            // View both have 2, Item gets field 2 and View stays empty.
            if (settings.columns[size_t(column)].no == n) {
                result[size_t(column)] = field;
                break;
            }
        }
    }
    return result;
}

// "Key:42|City:Rome" sets CustomerKey to 42 and City to Rome; fields that are not named keep their
// defaults. When a name comes twice, the later value wins, also across spellings such as "zip" and
// "postal". In an address each ", " becomes a line break.
CCustomer ReadQueueImportCustomer(const QString& text)
{
    CCustomer customer;
    QString rest = text;
    for (;;) {
        // Only the first colon ends the name, so a value may hold colons itself. Text left without
        // a colon ends the reading.
        const int colon = rest.indexOf(QLatin1Char(':'));
        if (colon < 0)
            break;
        const QString name = rest.left(colon).toLower();
        rest = rest.mid(colon + 1);
        const QString value = SplitDelimitedField(&rest, QLatin1Char('|'));
        if (name == QLatin1String("key"))
            customer.CustomerKey = value;
        else if (name == QLatin1String("firstname"))
            customer.Firstname = value;
        else if (name == QLatin1String("lastname"))
            customer.Lastname = value;
        else if (name == QLatin1String("username"))
            customer.Username = value;
        else if (name == QLatin1String("address"))
            customer.Address = QString(value).replace(QStringLiteral(", "), QStringLiteral("\n"));
        else if (name == QLatin1String("city"))
            customer.City = value;
        else if (name == QLatin1String("state"))
            customer.State = value;
        else if (name == QLatin1String("postal") || name == QLatin1String("postcode") || name == QLatin1String("zip"))
            customer.Postal = value;
        else if (name == QLatin1String("country"))
            customer.Country = value;
        else if (name == QLatin1String("countrycode"))
            customer.CountryCode = value;
        else if (name == QLatin1String("email"))
            customer.Email = value;
        else if (name == QLatin1String("phone") || name == QLatin1String("mobile") || name == QLatin1String("cell"))
            customer.Phone = value;
        // "password" and unknown names are not taken: a queue file is no place for passwords.
        if (rest.isEmpty())
            break;
    }
    return customer;
}
