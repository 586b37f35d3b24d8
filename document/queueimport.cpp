// The queue import from a text file: each line's subject or images, pack layouts, plates, copies,
// pose, view and customer become queue entries of the selected queue.
#include "document/queueimport.h"

#include "core/errorreport.h"
#include "core/myexception.h"
#include "core/randomkey.h"
#include "core/textconv.h"
#include "design/designs.h"
#include "document/designlookup.h"
#include "document/fieldtexts.h"
#include "document/packpagerecord.h"
#include "document/queueevents.h"
#include "document/thedocument.h"
#include "platform/registry/profile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTextCodec>
#include <algorithm>

namespace {

const QString kSection = QStringLiteral("Queue Import");
constexpr int kMaxCopies = 9999;

QueueImportUi*& InstalledUi()
{
    static QueueImportUi* ui = nullptr;
    return ui;
}

int ClampLineCopies(int copies)
{
    return copies <= 1 ? 1 : std::min(copies, kMaxCopies);
}

// The next element of a list column: up to the first of the separator characters; the column
// keeps what follows that separator.
QString NextElement(QString& column, const QString& separators)
{
    int at = -1;
    for (int i = 0; i < column.size() && at < 0; ++i)
        if (separators.contains(column.at(i)))
            at = i;
    QString element;
    if (at < 0) {
        element = column;
        column.clear();
    } else {
        element = column.left(at);
        column = column.mid(at + 1);
    }
    return element;
}

// The file's text: Unicode after a byte order mark, else the ANSI code page.
QString DecodeFile(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QTextCodec* codec = QTextCodec::codecForName(bytes.startsWith("\xFF\xFE") ? "UTF-16LE" : "UTF-16BE");
        return codec->toUnicode(bytes.mid(2));
    }
    return FromMultiByte(bytes, CP_ACP);
}

QString TrimTrailingSpace(const QString& line)
{
    int end = line.size();
    while (end > 0 && line.at(end - 1).isSpace())
        --end;
    return line.left(end);
}

} // namespace

void SetQueueImportUi(QueueImportUi* ui)
{
    InstalledUi() = ui;
}

QueueImportUi* GetQueueImportUi()
{
    return InstalledUi();
}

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
    fileType = int(GetProfileInt(kSection, QStringLiteral("FileType"), 1)) == 1 ? 1 : 0;
    delimitedTab = GetProfileInt(kSection, QStringLiteral("FieldDelimitedTab"), 0) != 0;
    delimiter = int(GetProfileInt(kSection, QStringLiteral("FieldDelimiter"), ',') & 0xFFFF);
    copiesOn = GetProfileInt(kSection, QStringLiteral("CopiesOn"), 1) != 0;
    uniqueField = GetProfileString(kSection, QStringLiteral("UniqueField"));
    multipleLayoutsOn = GetProfileInt(kSection, QStringLiteral("MultipleLayoutsOn"), 1) != 0;
    multipleLayoutsDelimiter = GetProfileString(kSection, QStringLiteral("MultipleLayoutsDelimiter"), QStringLiteral(" "));
    for (int c = 0; c < ColumnCount; ++c) {
        const QString prefix = ColumnPrefix(Column(c));
        columns[size_t(c)].from = int(GetProfileInt(kSection, prefix + QStringLiteral("_From"), 0));
        columns[size_t(c)].to = int(GetProfileInt(kSection, prefix + QStringLiteral("_To"), 0));
        columns[size_t(c)].no = int(GetProfileInt(kSection, prefix + QStringLiteral("_No"), 0));
    }
}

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
            if (place.from <= 0 || place.to <= 0 || place.to < place.from)
                continue;
            result[size_t(c)] = SubstringTrimmed(line, place.from - 1, place.to);
        }
        return result;
    }
    // The order in which a field number is looked for among the columns.
    static const S::Column order[] = {S::Item, S::PackLayout, S::PackPlate, S::Pose, S::View, S::Customer, S::Copies};
    QString rest = line;
    const QChar separator = settings.Separator();
    for (int n = 1; !rest.isEmpty(); ++n) {
        const QString field = SplitDelimitedField(&rest, separator);
        for (S::Column column : order) {
            if (column == S::Copies && !settings.copiesOn)
                continue;
            if (settings.columns[size_t(column)].no == n) {
                result[size_t(column)] = field;
                break;
            }
        }
    }
    return result;
}

CCustomer ReadQueueImportCustomer(const QString& text)
{
    CCustomer customer;
    QString rest = text;
    for (;;) {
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

bool CTheDocument::ImportQueueFile(const QString& path, const QueueImportSettings& settings, QueueImportProgress& progress,
                                   const DesignLookup& designs)
{
    using S = QueueImportSettings;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString text = DecodeFile(file.readAll());
    file.close();

    {
        QueueMultipleBeginEvent begin;
        FireEvent(begin);
    }
    try {
        progress.SetPath(path);

        // Subjects by the value of the unique field.
        QHash<QString, CObjectID> subjects;
        if (!settings.uniqueField.isEmpty()) {
            const CDetailsFields fields = GetItemDetailFields();
            CObjectID field;
            for (int i = 0; i < fields.GetCount(); ++i) {
                if (fields.GetAt(i).name.compare(settings.uniqueField, Qt::CaseInsensitive) == 0) {
                    field = fields.GetAt(i).id;
                    break;
                }
            }
            if (!field.IsEmpty()) {
                for (const CObjectID& subject : GetSubjects()) {
                    QString value;
                    try {
                        value = VariantToText(GetSubjectDetail(subject, field));
                    } catch (const CMyException&) {
                        continue;
                    }
                    if (!value.isEmpty() && !subjects.contains(value))
                        subjects.insert(value, subject);
                }
            }
        }

        CPacks packs;
        GetPackSets(packs);
        CDesigns* library = GetDesigns();
        CDesignSet* layoutSet = library ? &library->GetPackLayoutSet() : nullptr;
        const CObjectID queue = GetSelectedPackQueue();
        const QString separators = settings.multipleLayoutsDelimiter;
        const bool combined = settings.fileType == 1 && settings.copiesOn &&
                              settings.columns[S::Copies].no == settings.columns[S::PackLayout].no;

        const auto importLine = [&](const QString& line) {
            if (line.isEmpty())
                return;
            auto columns = SplitQueueImportLine(line, settings);

            // Customer.
            CTypedObjectID customerRef;
            if (!columns[S::Customer].isEmpty()) {
                CCustomer customer = ReadQueueImportCustomer(columns[S::Customer]);
                if (customer.CustomerKey.isEmpty()) {
                    customer.CustomerKey = MakeRandomKey();
                    AddCustomer(customer);
                } else if (FindCustomerByKey(customer.CustomerKey).IsEmpty()) {
                    AddCustomer(customer);
                }
                customerRef = CTypedObjectID(OT_CUSTOMER, FindCustomerByKey(customer.CustomerKey));
            }

            // Item: a subject by its unique value, else images by name.
            const QString itemText = columns[S::Item];
            CTypedObjectID owner;
            CTypedKeyList images;
            if (subjects.contains(itemText)) {
                owner = CTypedObjectID(OT_SUBJECT, subjects.value(itemText));
            } else {
                for (const QString& name : itemText.split(QLatin1Char('|'))) {
                    const CObjectIDList found = FindImageByName(name, -2);
                    if (found.size() == 1)
                        images.keys.append(found.first());
                }
            }
            if (owner.IsEmpty() && images.keys.isEmpty())
                return;

            const int lineCopies = ClampLineCopies(LeadingInt(columns[S::Copies]));
            QString layoutColumn = columns[S::PackLayout];
            QString plateColumn = columns[S::PackPlate];
            QString poseColumn = columns[S::Pose];
            QString viewColumn = columns[S::View];
            QString copiesColumn = columns[S::Copies];
            const QString plateWhole = plateColumn, poseWhole = poseColumn, viewWhole = viewColumn;

            while (!layoutColumn.isEmpty()) {
                const QString entryStart = layoutColumn;
                QString layoutName, plate, pose, view;
                int copies = lineCopies;
                if (settings.multipleLayoutsOn) {
                    layoutName = NextElement(layoutColumn, separators);
                    plate = NextElement(plateColumn, separators);
                    if (plate.isEmpty())
                        plate = plateWhole;
                    pose = NextElement(poseColumn, separators);
                    if (pose.isEmpty())
                        pose = poseWhole;
                    view = NextElement(viewColumn, separators);
                    if (view.isEmpty())
                        view = viewWhole;
                    const int listed = LeadingInt(NextElement(copiesColumn, separators));
                    copies = listed < 1 ? lineCopies : std::min(listed, kMaxCopies);
                } else {
                    layoutName = layoutColumn;
                    plate = plateColumn;
                    pose = poseColumn;
                    view = viewColumn;
                    layoutColumn.clear();
                    plateColumn.clear();
                    poseColumn.clear();
                    viewColumn.clear();
                }
                QString layoutKey = designs.FindLayout(layoutName);
                if (layoutKey.isEmpty() && combined) {
                    const int semicolon = entryStart.indexOf(QLatin1Char(';'));
                    const QString first = semicolon < 0 ? entryStart : entryStart.left(semicolon);
                    const int dash = first.indexOf(QLatin1Char('-'));
                    const QString name = dash < 0 ? first : first.left(dash);
                    const QString count = dash < 0 ? QString() : first.mid(dash + 1);
                    if (!name.isEmpty() && !count.isEmpty()) {
                        const int listed = LeadingInt(count);
                        copies = listed < 1 ? lineCopies : std::min(listed, kMaxCopies);
                        plate = plateColumn;
                        layoutKey = designs.FindLayout(TrimBlanks(name));
                        layoutColumn = semicolon < 0 ? QString() : entryStart.mid(semicolon + 1);
                    }
                }
                QString plateKey = designs.FindPlate(plate);
                if (layoutKey.isEmpty())
                    continue;

                const CPacks::Layout layoutEntry = packs.HasLayout(CPacks::Key(layoutKey)) ? packs.GetLayout(CPacks::Key(layoutKey))
                                                                                         : CPacks::Layout();
                if (plateKey.isEmpty() && !layoutEntry.defaultItem.isEmpty()) {
                    if (packs.IsValidPlateKey(CPacks::Key(layoutEntry.defaultItem)))
                        plateKey = packs.GetPlate(CPacks::Key(layoutEntry.defaultItem)).name;
                    else
                        plateKey = designs.FindPlate(layoutEntry.defaultItem);
                }

                CPackPageRecord record(CPackPageRecord::ObjectPack, queue, owner, images, QList<CObjectID>(), customerRef,
                                       copies, PackCopiesRule());
                record.Pose = pose;
                record.View = view;
                record.ViewCode = 0;
                record.Layout = layoutKey;
                record.Item = plateKey;
                progress.ShowEntry(itemText, layoutEntry.description, record);

                if (layoutSet && layoutSet->Contains(layoutKey) && layoutSet->IsLayoutCombo(layoutKey)) {
                    for (const auto& [component, count] : layoutSet->GetComboLayouts(layoutKey)) {
                        CPackPageRecord part = record;
                        part.Sequence = std::int32_t(NextPackPageStamp());
                        part.Copies = count * copies;
                        part.Layout = component;
                        AddToQueue(part);
                    }
                } else {
                    AddToQueue(record);
                }
            }
        };

        int position = 0;
        while (position < text.size() && !progress.IsStopped()) {
            int end = text.indexOf(QLatin1Char('\n'), position);
            if (end < 0)
                end = text.size();
            progress.SetPosition(int(qint64(position) * 100 / std::max(1, int(text.size()))));
            const QString line = TrimTrailingSpace(text.mid(position, end - position));
            position = end + 1;
            importLine(line);
            progress.ProcessEvents();
        }
    } catch (...) {
        QueueMultipleEndEvent end;
        FireEvent(end);
        throw;
    }
    QueueMultipleEndEvent end;
    FireEvent(end);
    return true;
}
