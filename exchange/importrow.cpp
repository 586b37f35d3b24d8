// The import's row readers and the identity digest of a family, folder or subject record.
#include "exchange/importrow.h"

#include "core/base64.h"
#include "core/md5.h"
#include "document/fieldtexts.h"
#include "entities/entity.h"
#include "exchange/importcontext.h"
#include "sql/csvmodel.h"
#include "sql/datepatterns.h"

#include <algorithm>

// A negative column gives an empty string, so callers can pass the column of an unmapped field
// without checking it first.
QString cellText(const QAbstractItemModel& model, int row, int column)
{
    if (column < 0)
        return QString();
    // Over the file's own table the text is read from it directly, as its index would give it.
    if (const auto* proxy = qobject_cast<const ImportFileModel*>(&model))
        if (const auto* csv = qobject_cast<const CsvModel*>(proxy->sourceModel()))
            return csv->cell(row, column);
    return model.data(model.index(row, column), Qt::EditRole).toString();
}

// The result holds a key only for a mapped cell that had usable content. Columns are visited in
// ascending order and a later insert replaces an earlier one: with columns 2 and 5 both mapped to
// one field, the text of 5 wins, but a blank 5 leaves the value of 2 in place.
QMap<db_id_t, QVariant> readRowDetails(const ImportFileModel& model, int row, const QMap<int, db_id_t>& fieldByColumn,
                                       const Fields& fields)
{
    QMap<db_id_t, QVariant> details;
    if (fieldByColumn.isEmpty())
        return details;
    const CDetailsFields& definitions = fields.definitions();
    // Over the file's own table each mapped cell is read from it: no list of the row's every field
    // and no proxy index (the texts are the same as the model's data).
    const auto* csv = qobject_cast<const CsvModel*>(model.sourceModel());
    for (auto it = fieldByColumn.begin(); it != fieldByColumn.end(); ++it) {
        QVariant cell;
        if (csv) {
            QString text = csv->cell(row, it.key());
            // A blank cell leaves no key at all, so digest() gives the same result whether the
            // column was blank or not mapped.
            if (text.isEmpty())
                continue;
            cell = std::move(text);
        } else {
            cell = model.data(model.index(row, it.key()), Qt::EditRole);
            if (cell.isNull() || cell.toString().isEmpty())
                continue;
        }
        QVariant value;
        // One lookup by reference: a copy of the definition for every cell costs more than the cell.
        const int index = definitions.IndexOf(it.value());
        // A field id with no definition is read as text. For the number types, text that doesn't
        // convert still stores a value: " 12 " gives 12, while "12a" gives 0.
        switch (index != -1 ? definitions.GetAt(index).type : DFT_TEXT) {
        case DFT_INTEGER:
            value = cell.toString().trimmed().toInt();
            break;
        case DFT_REAL:
            value = cell.toString().trimmed().toDouble();
            break;
        case DFT_DATE:
            value = parseDate(cell.toString(), model.dateOrder());
            // An unreadable date is dropped like a blank cell; the continue goes on to the next
            // column and so skips the insert below the switch.
            if (!value.isValid())
                continue;
            break;
        default:
            value = std::move(cell);
            break;
        }
        details.insert(it.value(), value);
    }
    return details;
}

// The texts keep the order of the columns and may repeat. Blanks are left out, so a text's
// position doesn't tell which column it came from.
QStringList readRowTexts(const ImportFileModel& model, int row, const QList<int>& columns)
{
    QStringList texts;
    for (int column : columns) {
        const QString text = cellText(model, row, column);
        if (!text.isEmpty())
            texts.append(text);
    }
    return texts;
}

CDetailsValues toDetailsValues(const QMap<db_id_t, QVariant>& details)
{
    CDetailsValues values;
    for (auto it = details.begin(); it != details.end(); ++it)
        values.SetValue(it.key(), QVariantToVariant(it.value()));
    return values;
}

// Failure is told by an invalid QVariant, which readRowDetails tests before it stores the value.
QVariant parseDate(const QString& text, int order)
{
    const QDate date = DateFromText(text, order);
    if (!date.isValid())
        return QVariant();
    return date;
}

// Text in any of the given columns sets the order's any flag, even where the column's process is
// none of the five kinds below. Of two columns of the same kind, the later one decides the text.
RowOrder readRowOrder(const ImportFileModel& model, int row, const QList<int>& orderColumns)
{
    RowOrder order;
    for (int column : orderColumns) {
        const QString text = cellText(model, row, column);
        if (!text.isEmpty())
            order.any = true;
        const ImportFileModel::Process p = model.process(column, ImportFileModel::Process());
        if (p.isPaperOrder())
            order.paperOrder = text;
        else if (p.isOrderLayout())
            order.orderLayout = text;
        else if (p.isOrderItem())
            order.orderItem = text;
        else if (p.isOrderPose())
            order.orderPose = text;
        else if (p.isOrderCopies())
            order.orderCopies = text;
    }
    return order;
}

// The first digest made from data is kept, so later changes to unique, name or details no longer
// alter it. The empty digest of an element without data isn't kept, and one filled afterwards
// still gets its own.
ImportDigest ImportElement::digest()
{
    if (m_digest)
        return *m_digest;
    if (!hasData())
        return ImportDigest();
    CMD5 md5;
    auto feed = [&md5](const QString& text) {
        const QByteArray bytes = text.toUtf8();
        md5.Update(bytes.constData(), size_t(bytes.size()));
    };
    // A unique text decides the identity alone: two rows with the same one match even if their
    // names and details differ. Labels never take part.
    if (!unique.isEmpty()) {
        feed(unique);
    } else {
        feed(name.isEmpty() ? QStringLiteral("*") : name);
        // The map runs in key order, so the order of the columns in the file doesn't affect the
        // digest.
        for (auto it = details.begin(); it != details.end(); ++it) {
            feed(it.key());
            feed(it.value().toString());
        }
    }
    BYTE bytes[16];
    md5.Final(bytes);
    ImportDigest digest;
    // The first eight bytes go to high and the last eight to low, the earliest byte highest: 0x12
    // followed by 0x34 makes 0x1234 after two rounds.
    for (int i = 0; i < 8; ++i) {
        digest.high = digest.high << 8 | bytes[i];
        digest.low = digest.low << 8 | bytes[8 + i];
    }
    // An MD5 of all zeros stands for no data; one of data is taken one step off it.
    if (digest.isEmpty())
        digest.low = 1;
    m_digest = digest;
    return digest;
}

// Nothing is read yet; the readers below fetch their cells on first use and keep them. The model
// is held by reference and must outlive the row.
ImportRow::ImportRow(const ImportFileModel& model, int row, const ImportContext& context)
    : m_model(model), m_row(row), m_context(context)
{
}

// Without a column only ConditionAlways can hold, so a missing column doesn't count as blank.
// ConditionContains compares the whole cell, ignoring case: "team a" meets the rule text "Team A",
// "Team A1" doesn't.
bool ImportRow::matchesRule(const ImportFileModel::RowRule& rule) const
{
    if (!rule.enabled)
        return false;
    const bool hasCell = rule.column != -1;
    const QString cell = hasCell ? cellText(m_model, m_row, rule.column) : QString();
    switch (rule.condition) {
    case ImportFileModel::ConditionAlways:
        return true;
    case ImportFileModel::ConditionIsBlank:
        return hasCell && cell.isEmpty();
    case ImportFileModel::ConditionIsNotBlank:
        return hasCell && !cell.isEmpty();
    case ImportFileModel::ConditionContains:
        return hasCell && cell.compare(rule.text, Qt::CaseInsensitive) == 0;
    default:
        return false;
    }
}

// The answer comes from this object, then from the context's list shared by row number, and only
// then from the rules and name words. Zero means undecided in both places.
int ImportRow::type()
{
    if (m_type)
        return m_type;
    if (m_row < m_context.rowTypes.size() && m_context.rowTypes[m_row]) {
        m_type = m_context.rowTypes[m_row];
        return m_type;
    }
    // Only the name fields say whether a row is a board, family or job row.
    const CDetailsValues values =
        toDetailsValues(readRowDetails(m_model, m_row, m_context.subjectNameFieldByColumn, *m_context.subjectFields));
    const CDetailsFields& fields = m_context.subjectFields->definitions();
    // The two names are joined without a space and must equal a word entirely: "Folder" in either
    // name field with the other blank matches, "Folder" with "Smith" doesn't.
    const QString name = GetLastNameValue(fields, values) + GetFirstNameValue(fields, values);
    auto is = [&name](std::initializer_list<const char*> words) {
        for (const char* word : words)
            if (name.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    // The order settles rows that fit several kinds: folder comes before family, family before
    // job, and whatever fits none is a subject.
    if (matchesFolderRule() || is({"[board]", "folder", "slate", "99"}))
        m_type = RowFolder;
    else if (matchesFamilyRule() || is({"[family]", "family"}))
        m_type = RowFamily;
    else if (matchesJobRule() || is({"[job]", "job"}))
        m_type = RowJob;
    else
        m_type = RowSubject;
    // The list stores a qint8, so the row type values must fit in one.
    if (m_row < m_context.rowTypes.size())
        m_context.rowTypes[m_row] = qint8(m_type);
    return m_type;
}

// The caller gets the kept element itself, so a change made through the reference is seen by every
// later call. The same holds for family() and folder().
ImportElement& ImportRow::subject()
{
    if (!m_subject) {
        ImportElement e;
        if (m_context.subjectUniqueColumn != -1)
            e.unique = cellText(m_model, m_row, m_context.subjectUniqueColumn);
        e.details = readRowDetails(m_model, m_row, m_context.subjectFieldByColumn, *m_context.subjectFields);
        e.labels = readRowTexts(m_model, m_row, m_context.subjectLabelColumns);
        m_subject = e;
    }
    return *m_subject;
}

ImportElement& ImportRow::family()
{
    if (!m_family) {
        ImportElement e;
        // The key becomes the unique text, so a family with a key is identified by it alone, and
        // one without by its name and details.
        e.unique = cellText(m_model, m_row, m_context.familyKeyColumn);
        e.name = cellText(m_model, m_row, m_context.familyNameColumn);
        e.details = readRowDetails(m_model, m_row, m_context.familyFieldByColumn, *m_context.familyFields);
        e.labels = readRowTexts(m_model, m_row, m_context.familyLabelColumns);
        m_family = e;
    }
    return *m_family;
}

ImportElement& ImportRow::folder()
{
    if (!m_folder) {
        ImportElement e;
        e.unique = cellText(m_model, m_row, m_context.folderKeyColumn);
        e.name = cellText(m_model, m_row, m_context.folderNameColumn);
        e.details = readRowDetails(m_model, m_row, m_context.folderFieldByColumn, *m_context.folderFields);
        e.labels = readRowTexts(m_model, m_row, m_context.folderTagColumns);
        if (m_context.folderExtraColumn != -1) {
            const QString extra = cellText(m_model, m_row, m_context.folderExtraColumn);
            if (!extra.isEmpty()) {
                e.extra = true;
                // The extra text only stands in for a missing name; as the name, it also enters
                // the digest when the folder has no key.
                if (e.name.isEmpty())
                    e.name = extra;
            }
        }
        m_folder = e;
    }
    return *m_folder;
}

// A blank cell is kept as well, so it isn't read again.
QString ImportRow::backgroundCell()
{
    if (!m_backgroundCell)
        m_backgroundCell = cellText(m_model, m_row, m_context.backgroundColumn);
    return *m_backgroundCell;
}

// Each filled file column gives one image, a copy of the values shared by the row. A job row with
// "a.jpg", a blank and "b.jpg" puts two images in the job list and leaves the others empty; a row
// without files gives no images, whatever its other image cells hold.
RowImages ImportRow::images()
{
    if (m_images)
        return *m_images;
    RowImage base;
    base.row = m_row;
    base.details = readRowDetails(m_model, m_row, m_context.imageFieldByColumn, *m_context.imageFields);
    // Poses are gathered over all the pose columns, and repeats that differ only in case are
    // dropped, the first spelling staying: "Left ;Right ;left" gives "Left" and "Right".
    for (int column : m_context.imagePoseColumns) {
        // Poses are parted by " ;" only: a lone semicolon may belong to a pose's text.
        const QStringList parts = cellText(m_model, m_row, column).split(QStringLiteral(" ;"), Qt::SkipEmptyParts);
        for (const QString& pose : parts)
            if (!base.poses.contains(pose, Qt::CaseInsensitive))
                base.poses.append(pose);
    }
    // Any text other than white space in one of these columns marks the images as primary; what it
    // says isn't looked at.
    for (int column : m_context.imagePrimaryColumns)
        base.primary = base.primary || !cellText(m_model, m_row, column).trimmed().isEmpty();
    const QString background = backgroundCell();
    if (!background.isEmpty())
        base.background = m_context.backgroundFileByCell.value(background);
    if (m_context.imageDescriptionColumn != -1)
        base.description = cellText(m_model, m_row, m_context.imageDescriptionColumn);
    RowImages images;
    const int t = type();
    QList<RowImage>& list = t == RowJob ? images.job : t == RowFolder ? images.folder : t == RowFamily ? images.family : images.subject;
    for (int column : m_context.imageFileColumns) {
        const QString file = cellText(m_model, m_row, column);
        if (file.isEmpty())
            continue;
        RowImage image = base;
        image.file = file;
        list.append(image);
    }
    m_images = images;
    return images;
}
