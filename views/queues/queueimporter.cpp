// The queue import of one text file: each line's subject or images, pack layouts, plates,
// copies, pose, view and customer become queue entries of the selected queue.
#include "views/queues/queueimporter.h"

#include "core/myexception.h"
#include "core/randomkey.h"
#include "core/textconv.h"
#include "design/designs.h"
#include "document/designlookup.h"
#include "document/fieldtexts.h"
#include "document/packpagerecord.h"
#include "document/queueevents.h"
#include "document/thedocument.h"

#include <QFile>
#include <QHash>
#include <QTextCodec>
#include <algorithm>

namespace {

// Reads a text file line by line and turns each line into pages of the pack queue that is selected
// when the run starts. ImportQueueFile decodes the whole file, maps subjects by the unique field
// and takes one copy of the pack sets. It then cuts the text at newlines, and each line passes
// through customer, item and layout look-ups before its pages are added. Multiple-change events
// bracket the work, and the ids of the added pages are collected so that an abort can delete them.
// The progress object is told of each entry and asked between lines whether to stop.
constexpr int kMaxCopies = 9999;

// Keeps a line's count within 1 to kMaxCopies, so a missing or negative number still gives one
// copy: 0 and -5 become 1, and 12000 becomes 9999.
int ClampLineCopies(int copies)
{
    return copies <= 1 ? 1 : std::min(copies, kMaxCopies);
}

// The next element of a list column: up to the first of the separator characters; the column
// keeps what follows that separator.
QString NextElement(QString& column, const QString& separators)
{
    // Each character of separators counts by itself, not the string as a whole. With ",;" the
    // column "A,B;C" gives "A" and keeps "B;C", then gives "B" and keeps "C", then gives "C" and
    // is left empty. A column already used up gives an empty element.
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
    // The mark is cut off before decoding, as it would otherwise become part of the first line's
    // first field.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        // The codec name carries the byte order, because the two bytes that told it are removed
        // before the conversion.
        QTextCodec* codec = QTextCodec::codecForName(bytes.startsWith("\xFF\xFE") ? "UTF-16LE" : "UTF-16BE");
        return codec->toUnicode(bytes.mid(2));
    }
    return FromMultiByte(bytes, CP_ACP);
}

// Lines are cut at the newline alone, so this also takes off the carriage return of a Windows line
// end. Leading blanks stay, since fixed columns are counted from the start of the line. Tabs count
// as space too, so empty tab-delimited fields at the end are dropped before the line is split.
QString TrimTrailingSpace(const QString& line)
{
    int end = line.size();
    while (end > 0 && line.at(end - 1).isSpace())
        --end;
    return line.left(end);
}

} // namespace

bool ImportQueueFile(CTheDocument& doc, const QString& path, const QueueImportSettings& settings, QueueImportProgress& progress,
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
        doc.FireEvent(begin);
    }
    // The pages this run added: an abort removes them again (customers stay).
    std::vector<CObjectID> added;
    // From here on an exception must still pass through the end event, or listeners would be left
    // inside the begin event. The handler fires it and throws on; the normal path fires its own
    // after the block.
    try {
        progress.SetPath(path);

        // Subjects by the value of the unique field.
        QHash<QString, CObjectID> subjects;
        // Without a unique field, or when the document has no field of that name, the map stays
        // empty and each item text is looked up as image names instead.
        if (!settings.uniqueField.isEmpty()) {
            const CDetailsFields fields = doc.GetItemDetailFields();
            CObjectID field;
            for (int i = 0; i < fields.GetCount(); ++i) {
                if (fields.GetAt(i).name.compare(settings.uniqueField, Qt::CaseInsensitive) == 0) {
                    field = fields.GetAt(i).id;
                    break;
                }
            }
            if (!field.IsEmpty()) {
                for (const CObjectID& subject : doc.GetSubjects()) {
                    QString value;
                    try {
                        // A subject whose detail cannot be read is left out of the map and does
                        // not stop the import.
                        value = VariantToText(doc.GetSubjectDetail(subject, field));
                    } catch (const CMyException&) {
                        continue;
                    }
                    // The first subject with a value keeps it, so later subjects with the same
                    // value are never matched. The values are compared exactly, unlike the field
                    // name above.
                    if (!value.isEmpty() && !subjects.contains(value))
                        subjects.insert(value, subject);
                }
            }
        }

        CPacks packs;
        doc.GetPackSets(packs);
        CDesigns* library = doc.GetDesigns();
        CDesignSet* layoutSet = library ? &library->GetPackLayoutSet() : nullptr;
        // Read once before the first line, so the whole file goes into the same queue even if the
        // selection changes while events are processed.
        const CObjectID queue = doc.GetSelectedPackQueue();
        const QString separators = settings.multipleLayoutsDelimiter;
        // True when a delimited file names the same field for the layout and the copies, so that
        // one field can hold text such as "A-2;B-3".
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
                CObjectID found;
                // A customer without a key cannot be looked up, so it gets a random key and is
                // added as a new one.
                if (customer.CustomerKey.isEmpty()) {
                    customer.CustomerKey = MakeRandomKey();
                } else {
                    // The job file's look-up throws for an unknown key.
                    try {
                        found = doc.FindCustomerByKey(customer.CustomerKey);
                    } catch (const CMyException&) {
                        found = CObjectID();
                    }
                }
                if (found.IsEmpty())
                    found = doc.AddCustomer(customer, CustomerBinding::None);
                customerRef = CTypedObjectID(OT_CUSTOMER, found);
            }

            // Item: a subject by its unique value, else images by name.
            const QString itemText = columns[S::Item];
            CTypedObjectID owner;
            CTypedKeyList images;
            images.type = OT_IMAGE;
            if (subjects.contains(itemText)) {
                owner = CTypedObjectID(OT_SUBJECT, subjects.value(itemText));
            } else {
                // Several images can be named with "|" between them. A name counts only if exactly
                // one image matches: for "a|b|c" with two images called b, the entry holds a and
                // c.
                for (const QString& name : itemText.split(QLatin1Char('|'))) {
                    const CObjectIDList found = doc.FindImageByName(name, -2);
                    if (found.size() == 1)
                        images.keys.append(found.first());
                }
            }
            // A line that matches neither a subject nor an image makes no queue entry and raises
            // no error.
            if (owner.IsEmpty() && images.keys.isEmpty())
                return;

            const int lineCopies = ClampLineCopies(LeadingInt(columns[S::Copies]));
            QString layoutColumn = columns[S::PackLayout];
            QString plateColumn = columns[S::PackPlate];
            QString poseColumn = columns[S::Pose];
            QString viewColumn = columns[S::View];
            QString copiesColumn = columns[S::Copies];
            // The uncut columns are kept because NextElement shortens the working copies; they
            // serve the layouts for which a list has no element left.
            const QString plateWhole = plateColumn, poseWhole = poseColumn, viewWhole = viewColumn;

            // One pass makes the entry of one layout. Each pass leaves layoutColumn shorter than
            // it was, which ends the loop, and a line without a layout makes no entry.
            while (!layoutColumn.isEmpty()) {
                const QString entryStart = layoutColumn;
                QString layoutName, plate, pose, view;
                int copies = lineCopies;
                if (settings.multipleLayoutsOn) {
                    // The lists are read in step with the layouts. For layouts "A,B" and plate
                    // "P", A takes the element "P", then the plate list is empty and B falls back
                    // to the whole column, again "P".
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
                    // A listed count below 1 falls back to the line's own count, and a higher one
                    // is capped at kMaxCopies.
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
                // The name as a whole is tried first, so a layout whose own name holds a dash is
                // still found. Only then is the text read as name-count: "A-2;B-3" gives layout A
                // with 2 copies and puts "B-3" back into layoutColumn for the next pass.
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
                // An unknown layout drops only this element; the line's remaining layouts are
                // still tried.
                if (layoutKey.isEmpty())
                    continue;

                const CPacks::Layout layoutEntry = packs.HasLayout(CPacks::Key(layoutKey)) ? packs.GetLayout(CPacks::Key(layoutKey))
                                                                                         : CPacks::Layout();
                // With no plate found, the layout's default is used. It is taken as a plate key
                // first and otherwise looked up like a plate text from the file. The entry is
                // queued even if the plate stays empty.
                if (plateKey.isEmpty() && !layoutEntry.defaultItem.isEmpty()) {
                    if (packs.IsValidPlateKey(CPacks::Key(layoutEntry.defaultItem)))
                        plateKey = packs.GetPlate(CPacks::Key(layoutEntry.defaultItem)).name;
                    else
                        plateKey = designs.FindPlate(layoutEntry.defaultItem);
                }

                CPackPageRecord record(CPackPageRecord::ObjectPack, queue, owner, images, QList<CTypedObjectID>(), customerRef,
                                       copies);
                record.CustomerKey = customerRef.key.Text();
                record.Pose = pose;
                record.View = view;
                record.ViewCode = 0;
                record.Layout = layoutKey;
                record.Item = plateKey;
                const CPacks::Plate plateEntry =
                    packs.FindPlate(CPacks::Key(plateKey)) != -1 ? packs.GetPlate(CPacks::Key(plateKey)) : CPacks::Plate();
                progress.ShowEntry(itemText, layoutEntry, plateEntry, record);

                // A combo layout is queued as its components, one page for each. With component
                // counts 2 and 1 and 3 copies asked for, the pages get 6 and 3 copies. The preview
                // above was shown once, for the combo itself.
                if (layoutSet && layoutSet->Contains(layoutKey) && layoutSet->IsLayoutCombo(layoutKey)) {
                    for (const auto& [component, count] : layoutSet->GetComboLayouts(layoutKey)) {
                        CPackPageRecord part = record;
                        part.Copies = count * copies;
                        part.Layout = component;
                        added.push_back(doc.AddToQueue(part));
                    }
                } else {
                    added.push_back(doc.AddToQueue(record));
                }
            }
        };

        int position = 0;
        while (position < text.size() && !progress.IsStopped()) {
            int end = text.indexOf(QLatin1Char('\n'), position);
            if (end < 0)
                end = text.size();
            // The share of characters read so far: position 500 of 2000 gives 25. The product is
            // formed in 64 bits because it would overflow an int for a text of more than about 21
            // million characters.
            progress.SetPosition(int(qint64(position) * 100 / std::max(1, int(text.size()))));
            const QString line = TrimTrailingSpace(text.mid(position, end - position));
            // Steps over the newline. For a last line without one, this lands past the end of the
            // text and ends the loop.
            position = end + 1;
            importLine(line);
            progress.ProcessEvents();
        }
        // Asked again after the loop, since the abort may come in the ProcessEvents call after the
        // last line. The pages are deleted before the end event is fired.
        if (progress.IsStopped()) {
            for (const CObjectID& page : added)
                doc.DeletePackPage(page);
        }
    } catch (...) {
        QueueMultipleEndEvent end;
        doc.FireEvent(end);
        throw;
    }
    QueueMultipleEndEvent end;
    doc.FireEvent(end);
    return true;
}
