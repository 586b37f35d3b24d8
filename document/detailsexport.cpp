// The details text export: options in the profile, the writer and the per-kind callbacks.
#include "document/detailsexport.h"
#include "document/detailssectionname.h"

#include "core/compression.h"
#include "core/localeformats.h"
#include "core/myexception.h"
#include "document/chromakeycache.h"
#include "document/fieldtexts.h"
#include "document/packpagerecord.h"
#include "document/thedocument.h"
#include "platform/registry/profile.h"
#include "platform/registry/registry.h"
#include "platform/system/codepage.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <cmath>
#include <map>
#include <stdexcept>

namespace {

// Writes families, folders or subjects to a text file, one cell for each configured column, and
// keeps the options for this per object kind in a static map that is loaded from and saved to the
// profile. ExportFamilies, ExportFolders and ExportItems fetch the options of their kind, make a
// callback object that answers for names, labels and creation data, and pass both to
// WriteDetailsExportFile. The writer first resolves the columns to fields or tokens, then collects
// each object's values, images and orders and builds its lines. Without an earlier load or set, an
// export runs with default options. The UTF-8 switch is shared by all kinds and is loaded and
// saved on its own.
std::map<int, DetailsExportOptions>& Options()
{
    static std::map<int, DetailsExportOptions> options;
    return options;
}

bool& Utf8Setting()
{
    static bool on = false;
    return on;
}

// kItems names the subsection the columns are saved in; the one named by kOlder is read at load
// and emptied at save.
const QString kItems = QStringLiteral("FieldMapItem");
const QString kOlder = QStringLiteral("FieldMap");

// Works on the registry key below the profile's root directly. A section whose key does not open
// is left alone, and the result of the deletion is ignored because a value that is already gone is
// what the callers want.
void DeleteProfileValue(const QString& section, const QString& entry)
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, ProfileRootKey() + QLatin1Char('\\') + section, &key) != ERROR_SUCCESS)
        return;
    RegDeleteValue(key, entry);
    RegCloseKey(key);
}

QList<DetailsExportColumn> ReadColumns(const QString& section)
{
    QList<DetailsExportColumn> columns;
    // Entries are numbered from 1: a count of 2 reads ID1, Name1, Length1 and then ID2, Name2,
    // Length2. A missing count gives an empty list.
    const int count = int(GetProfileInt(section, QStringLiteral("Count"), 0));
    for (int i = 1; i <= count; ++i) {
        DetailsExportColumn column;
        column.id = GetProfileString(section, QStringLiteral("ID%1").arg(i));
        column.name = GetProfileString(section, QStringLiteral("Name%1").arg(i));
        column.length = int(GetProfileInt(section, QStringLiteral("Length%1").arg(i), 0));
        columns.append(column);
    }
    return columns;
}

// Entries 1 to the new count, the count, then the entries an earlier save left above it go.
void WriteColumns(const QString& section, const QList<DetailsExportColumn>& columns)
{
    // Must be read before the new count is stored, because the last loop needs it. With 5 columns
    // before and 3 now, entries 1 to 3 are rewritten, the count becomes 3, and entries 4 and 5 are
    // deleted.
    const int before = int(GetProfileInt(section, QStringLiteral("Count"), 0));
    for (int i = 1; i <= columns.size(); ++i) {
        const DetailsExportColumn& column = columns[i - 1];
        WriteProfileString(section, QStringLiteral("ID%1").arg(i), column.id);
        WriteProfileString(section, QStringLiteral("Name%1").arg(i), column.name);
        // A length of 0 is stored by leaving the value out, which ReadColumns reads back as 0. The
        // deletion matters when an earlier save had a length at this position; it would otherwise
        // come back with the new column.
        if (column.length != 0)
            WriteProfileInt(section, QStringLiteral("Length%1").arg(i), column.length);
        else
            DeleteProfileValue(section, QStringLiteral("Length%1").arg(i));
    }
    WriteProfileInt(section, QStringLiteral("Count"), columns.size());
    for (int i = columns.size() + 1; i <= before; ++i) {
        DeleteProfileValue(section, QStringLiteral("ID%1").arg(i));
        DeleteProfileValue(section, QStringLiteral("Name%1").arg(i));
        DeleteProfileValue(section, QStringLiteral("Length%1").arg(i));
    }
}

// Gives "+5", "0" and "-5".
QString Signed(int value) { return value > 0 ? QStringLiteral("+%1").arg(value) : QString::number(value); }

// "+" above 0, a space at 0, the minus below.
QString SignedOrSpace(int value) { return value == 0 ? QStringLiteral(" 0") : Signed(value); }

// Takes the values 5, 0, -3, 0, 0, 0 to "I+5C0R-3G0B0S0" in format 1 and to "+5 0-3 0 0 0" in
// format 2. Format 3 puts the delimiter between the bare numbers and format 4 a slash; any other
// format gives "I+5/C0/R-3/G0/B0/S0".
QString CorrectionsText(const ColorCorrection& c, int format, QChar delimiter)
{
    // Values and letters are parallel arrays: an entry moved in one must move in the other, and
    // their order is the order of the output.
    const int values[] = {c.intensity, c.contrast, c.red, c.green, c.blue, c.saturation};
    const char letters[] = {'I', 'C', 'R', 'G', 'B', 'S'};
    QStringList parts;
    for (int i = 0; i < 6; ++i) {
        switch (format) {
        case 1:
            parts << QLatin1Char(letters[i]) + Signed(values[i]);
            break;
        case 2:
            parts << SignedOrSpace(values[i]);
            break;
        case 3:
        case 4:
            parts << Signed(values[i]);
            break;
        default:
            parts << QLatin1Char(letters[i]) + Signed(values[i]);
            break;
        }
    }
    // No separator is needed here, since a letter, a sign or a space begins each value.
    if (format == 1 || format == 2)
        return parts.join(QString());
    if (format == 3)
        return parts.join(delimiter);
    return parts.join(QLatin1Char('/'));
}

QString CroppingText(const CropScale& crop, int format, QChar delimiter)
{
    // Scales to hundredths and cuts toward zero, so 0.129 gives 12 and -0.129 gives -12. The
    // vertical offset also changes its sign: a crop.y of 0.25 is written as -25.
    const int x = int(std::trunc(crop.x * 100.0));
    const int y = int(std::trunc(crop.y * -100.0));
    const int zoom = int(std::trunc(crop.scale * 100.0));
    switch (format) {
    case 1:
        // The two texts are filled in together and zoom then takes the place marker that is left.
        // For x 12, y -25 and zoom 150 this gives "X+12Y-25S150", format 2 gives "+12-25 150", and
        // the default form is "X+12/Y-25/S150".
        return QStringLiteral("X%1Y%2S%3").arg(Signed(x), Signed(y)).arg(zoom);
    case 2:
        return SignedOrSpace(x) + SignedOrSpace(y) + QLatin1Char(' ') + QString::number(zoom);
    case 3:
        return QStringList{Signed(x), Signed(y), QString::number(zoom)}.join(delimiter);
    case 4:
        return QStringList{Signed(x), Signed(y), QString::number(zoom)}.join(QLatin1Char('/'));
    default:
        return QStringLiteral("X%1/Y%2/S%3").arg(Signed(x), Signed(y)).arg(zoom);
    }
}

QString CorrectionsPlaceholder(int format, QChar delimiter)
{
    if (format == 1 || format == 2)
        return QString();
    // Five separators stand between six empty values, as many as CorrectionsText writes, so that a
    // line without an image has the same number of parts in format 3 as one with an image.
    return format == 3 ? QString(5, delimiter) : QStringLiteral("/////");
}

QString CroppingPlaceholder(int format, QChar delimiter)
{
    if (format == 1 || format == 2)
        return QString();
    // Two separators for the three values of CroppingText.
    return format == 3 ? QString(2, delimiter) : QStringLiteral("//");
}

QString HexCompressed(const QByteArray& bytes)
{
    const std::vector<BYTE> packed = CompressBytes(bytes.constData(), size_t(bytes.size()), -1);
    QString text;
    // Pads each byte to two digits, so a byte of 10 becomes "0a" and the text can be split into
    // pairs again.
    for (BYTE b : packed)
        text += QStringLiteral("%1").arg(uint(b), 2, 16, QLatin1Char('0'));
    return text;
}

QString ChromaKeyText(const CChromaKey& key)
{
    // A key that is switched off gives an empty cell even if it has a profile.
    return key.on ? QStringLiteral("pmt%") + HexCompressed(key.profile) : QString();
}

QString ChromaProtectText(const CChromaKey& key)
{
    if (key.opaque.isEmpty() && key.garbage.isEmpty())
        return QString();
    // The opaque part is written even when it is empty and just the garbage samples exist. The
    // text after the first percent sign is thus always the opaque part, and a second percent sign
    // introduces the garbage part.
    QString text = QStringLiteral("prt%") + HexCompressed(FormatChromaKeySamples(key.opaque));
    if (!key.garbage.isEmpty())
        text += QLatin1Char('%') + HexCompressed(FormatChromaKeySamples(key.garbage));
    return text;
}

QString JoinedSet(const TextSet& set, QChar separator)
{
    QStringList parts;
    for (const QString& s : set)
        parts << s;
    return parts.join(separator);
}

// The writer looks here to learn whether a column needs the order data at all. A token must also
// be a key of the map the writer fills, or its cell stays empty.
const QStringList& OrderTokens()
{
    static const QStringList tokens = {QStringLiteral("{order:code}"), QStringLiteral("{order:set}"),
                                       QStringLiteral("{order:decoded}"), QStringLiteral("{order:cost}"),
                                       QStringLiteral("{order:paid}"), QStringLiteral("{order:comment}")};
    return tokens;
}

bool IsToken(const QString& id, const char* token) { return id == QLatin1String(token); }

// Answers for families. Each method assigns to the caller's variable and returns a reference to
// it, so nothing of the callback object is handed out. The name serves as name key too, and height
// and family id are empty.
class FamilyDetailsExportCB : public DetailsExportCB {
public:
    explicit FamilyDetailsExportCB(CTheDocument& doc) : m_document(&doc) {}
    QString& GetName(QString& out, const CObjectID& id) override { return out = m_document->GetFamilyName(id); }
    QString& GetNameKey(QString& out, const CObjectID& id) override { return out = m_document->GetFamilyName(id); }
    QString& GetLabel(QString& out, const CObjectID& id) override { return out = m_document->GetFamilyLabels(id); }
    QDateTime& GetCreatedAt(QDateTime& out, const CObjectID& id) override
    {
        const CreationInfo c = m_document->GetFamily(id).creation;
        // A missing creation record becomes an invalid date, which the writer turns into an empty
        // cell.
        return out = c.IsNull() ? QDateTime() : c.created;
    }
    QString& GetCreatedBy(QString& out, const CObjectID& id) override
    {
        const CreationInfo c = m_document->GetFamily(id).creation;
        return out = c.IsNull() ? QString() : c.creator;
    }
    QString& GetHeight(QString& out, const CObjectID&) override { return out = QString(); }
    QString& GetFamilyId(QString& out, const CObjectID&) override { return out = QString(); }

private:
    DocumentPtr m_document;
};

// Answers for folders in the same way as the family callbacks, but the label is empty as well.
class FolderDetailsExportCB : public DetailsExportCB {
public:
    explicit FolderDetailsExportCB(CTheDocument& doc) : m_document(&doc) {}
    QString& GetName(QString& out, const CObjectID& id) override { return out = m_document->GetFolderName(id); }
    QString& GetNameKey(QString& out, const CObjectID& id) override { return out = m_document->GetFolderName(id); }
    QString& GetLabel(QString& out, const CObjectID&) override { return out = QString(); }
    QDateTime& GetCreatedAt(QDateTime& out, const CObjectID& id) override
    {
        const CreationInfo c = m_document->GetFolder(id).creation;
        return out = c.IsNull() ? QDateTime() : c.created;
    }
    QString& GetCreatedBy(QString& out, const CObjectID& id) override
    {
        const CreationInfo c = m_document->GetFolder(id).creation;
        return out = c.IsNull() ? QString() : c.creator;
    }
    QString& GetHeight(QString& out, const CObjectID&) override { return out = QString(); }
    QString& GetFamilyId(QString& out, const CObjectID&) override { return out = QString(); }

private:
    DocumentPtr m_document;
};

class ItemDetailsExportCB : public DetailsExportCB {
public:
    explicit ItemDetailsExportCB(CTheDocument& doc) : m_document(&doc) {}
    QString& GetName(QString& out, const CObjectID& id) override
    {
        const QString first = m_document->GetSubjectFirstName(id);
        // The space is added only after a first name, so "Ann" and "Lee" give "Ann Lee", while a
        // subject with just a last name gives "Lee" without a leading space.
        out = first.isEmpty() ? QString() : first + QLatin1Char(' ');
        return out += m_document->GetSubjectLastName(id);
    }
    QString& GetNameKey(QString& out, const CObjectID& id) override { return out = m_document->GetSubjectNameKey(id); }
    QString& GetLabel(QString& out, const CObjectID& id) override { return out = m_document->GetSubjectName(id); }
    QDateTime& GetCreatedAt(QDateTime& out, const CObjectID& id) override
    {
        const CreationInfo c = m_document->GetSubject(id).creation;
        return out = c.IsNull() ? QDateTime() : c.created;
    }
    QString& GetCreatedBy(QString& out, const CObjectID& id) override
    {
        const CreationInfo c = m_document->GetSubject(id).creation;
        return out = c.IsNull() ? QString() : c.creator;
    }
    QString& GetHeight(QString& out, const CObjectID& id) override { return out = m_document->GetSubjectHeight(id); }
    // Hands over the family's id as text, not its name; the writer turns it back into an id to ask
    // the document for the name.
    QString& GetFamilyId(QString& out, const CObjectID& id) override { return out = m_document->GetSubjectFamily(id).Text(); }

private:
    DocumentPtr m_document;
};

} // namespace

DetailsExportOptions GetDetailsExportOptions(int kind)
{
    // Uses find, because operator[] would add an entry for a kind that was merely asked about, and
    // SaveDetailsExportOptions writes every entry of the map that has a section.
    const auto it = Options().find(kind);
    return it == Options().end() ? DetailsExportOptions() : it->second;
}

void SetDetailsExportOptions(int kind, const DetailsExportOptions& options) { Options()[kind] = options; }

QString DetailsExportSectionName(int kind) { return DetailsSectionName(QStringLiteral("Details Export"), kind); }

// Replaces the options in memory for the three kinds. A value missing from the profile takes its
// default, so a first run without any stored section works as well.
void LoadDetailsExportOptions()
{
    for (int kind : {OT_SUBJECT, OT_FAMILY, OT_FOLDER}) {
        const QString section = DetailsExportSectionName(kind);
        const DetailsExportOptions d;
        DetailsExportOptions o;
        o.path = GetProfileString(section, QStringLiteral("Path"), d.path);
        o.fileType = int(GetProfileInt(section, QStringLiteral("FileType"), d.fileType));
        // The file type is 0 or 1; a stored 7, for example, is read as 0.
        if (o.fileType < 0 || o.fileType > 1)
            o.fileType = 0;
        o.byTab = GetProfileInt(section, QStringLiteral("FieldDelimitedTab"), d.byTab ? 1 : 0) != 0;
        // The delimiter is kept in the profile as a character code, not as text.
        o.delimiter = ushort(GetProfileInt(section, QStringLiteral("FieldDelimiter"), d.delimiter));
        o.columns = ReadColumns(section + QLatin1Char('\\') + kItems);
        // Columns of the older subsection follow the current ones. This is done once in effect,
        // because the next save stores the joined list under kItems and empties the older one.
        o.columns += ReadColumns(section + QLatin1Char('\\') + kOlder);
        o.how = int(GetProfileInt(section, QStringLiteral("How"), d.how));
        if (o.how < 0 || o.how > 1)
            o.how = 0;
        o.includeUnmatched = GetProfileInt(section, QStringLiteral("IncludeUnmatched"), 1) != 0;
        o.sortField = GetProfileString(section, QStringLiteral("SortField"), d.sortField);
        // The two format numbers are taken as they are. Only 1 to 4 have a form of their own; any
        // other number ends in the default branch of the text functions.
        o.imageCorrectionsFormat = int(GetProfileInt(section, QStringLiteral("ImageCorrectionsFormat"), d.imageCorrectionsFormat));
        o.imageCroppingFormat = int(GetProfileInt(section, QStringLiteral("ImageCroppingFormat"), d.imageCroppingFormat));
        SetDetailsExportOptions(kind, o);
    }
}

void SaveDetailsExportOptions()
{
    // Covers the kinds present in the map, so nothing is written when no options have been loaded
    // or set.
    for (const auto& entry : Options()) {
        const QString section = DetailsExportSectionName(entry.first);
        // An empty section name means that the kind has no place in the profile.
        if (section.isEmpty())
            continue;
        const DetailsExportOptions& o = entry.second;
        WriteProfileString(section, QStringLiteral("Path"), o.path);
        WriteProfileInt(section, QStringLiteral("FileType"), o.fileType);
        WriteProfileInt(section, QStringLiteral("FieldDelimitedTab"), o.byTab ? 1 : 0);
        WriteProfileInt(section, QStringLiteral("FieldDelimiter"), o.delimiter);
        WriteColumns(section + QLatin1Char('\\') + kItems, o.columns);
        // The older columns were taken over at load; emptied so they are not appended again.
        WriteColumns(section + QLatin1Char('\\') + kOlder, {});
        WriteProfileInt(section, QStringLiteral("How"), o.how);
        WriteProfileInt(section, QStringLiteral("IncludeUnmatched"), o.includeUnmatched ? 1 : 0);
        WriteProfileString(section, QStringLiteral("SortField"), o.sortField);
    }
}

bool GetUtf8TextFiles() { return Utf8Setting(); }
void SetUtf8TextFiles(bool on) { Utf8Setting() = on; }

void LoadUtf8TextFiles()
{
    Utf8Setting() = GetProfileInt(QStringLiteral("Export"), QStringLiteral("Utf8TextFiles"), 0) != 0;
}

void SaveUtf8TextFiles()
{
    WriteProfileInt(QStringLiteral("Export"), QStringLiteral("Utf8TextFiles"), Utf8Setting() ? 1 : 0);
}

// The tokens that can stand in a column's id, each with its number. The spelling has to agree
// exactly with the comparisons in WriteDetailsExportFile, which respect letter case; an id that
// matches none of them gives an empty cell.
const QList<DetailsExportSpecial>& DetailsExportSpecials()
{
    static const QList<DetailsExportSpecial> specials = {
        {"{name}", 1361},
        {"{folder}", 1366},
        {"{key}", 1422},
        {"{label}", 1421},
        {"{family}", 1423},
        {"{image:no}", 1367},
        {"{image:tag}", 1368},
        {"{image:filename}", 1369},
        {"{image:pathfilename}", 1372},
        {"{image:corrections}", 1370},
        {"{image:cropping}", 1371},
        {"{image:pose}", 1749},
        {"{image:mask_on}", 1751},
        {"{image:mask}", 1752},
        {"{image:background_on}", 1753},
        {"{image:background}", 1754},
        {"{image:chromakey}", 1755},
        {"{image:chromaprotect}", 1757},
        {"{order:code}", 1744},
        {"{order:decoded}", 1745},
        {"{order:cost}", 1746},
        {"{order:paid}", 1747},
        {"{order:comment}", 1748},
        {"{order:set}", 1758},
        {"{retouch}", 1756},
        {"{queue:packs}", 1750},
        {"{created-at}", 1952},
        {"{created-by}", 1953},
    };
    return specials;
}

// Returns false when opening, writing or the final commit fails, and throws for a kind it does not
// handle. That check sits inside the loop over the ids, so an empty list never reaches it. If an
// exception passes through, the save file is destroyed without a commit and the earlier file
// stays; a target written in place keeps what was already sent.
bool WriteDetailsExportFile(CTheDocument& doc, int kind, const QList<CObjectID>& ids, const DetailsExportOptions& options,
                            const QString& path, const CDetailsFields& fields, DetailsExportCB& callbacks)
{
    // Written under a temporary name and renamed when whole: a failed write (a full disk) is told
    // and leaves the file that was there. A device or a pipe is written in place: a rename would
    // replace it.
    const QFileInfo target(path);
    // A path that does not exist yet is not in place and goes through the save file.
    const bool inPlace = target.exists() && !target.isFile();
    QSaveFile whole(path);
    QFile direct(path);
    // Both file objects exist but just the chosen one is opened; constructing the other does not
    // touch the disk.
    QFileDevice& file = inPlace ? static_cast<QFileDevice&>(direct) : whole;
    if (!file.open(QIODevice::WriteOnly))
        return false;
    bool written = true;
    // After the first short or failed write, written stays false and && skips the later ones, so a
    // single test after the loop is enough.
    const auto put = [&file, &written](const QByteArray& bytes) {
        written = written && file.write(bytes) == bytes.size();
    };
    // Read once, so that the byte order mark and all lines agree on the encoding.
    const bool utf8 = GetUtf8TextFiles();
    if (utf8)
        put(QByteArrayLiteral("\xEF\xBB\xBF"));
    // Still needed when the columns are separated by tabs: format 3 of the corrections and the
    // cropping joins its inner numbers with this character.
    const QChar delimiter(options.delimiter);
    const QChar separator = options.byTab ? QChar('\t') : delimiter;
    const bool delimited = options.fileType == 1;

    // The field of each column, and whether it is numeric in a fixed file.
    QList<CObjectID> fieldOf;
    QList<bool> numeric;
    bool orders = false;
    for (const DetailsExportColumn& column : options.columns) {
        // A column whose name is a known field is that field, whatever its id says. Otherwise
        // fieldOf gets an empty id and the column's id is read as a token.
        const bool known = !column.name.isEmpty() && fields.ContainsName(column.name);
        const CDetailsField field = known ? fields.GetByName(column.name) : CDetailsField();
        fieldOf << (known ? field.id : CObjectID());
        // The test takes in every type numbered from DFT_INTEGER to DFT_YESNO, so it depends on
        // the order of these constants. The list runs parallel to options.columns and matters for
        // fixed-width files only.
        numeric << ((known && field.type >= DFT_INTEGER && field.type <= DFT_YESNO) ||
                    (!known && column.id == QLatin1String("{image:no}")));
        // Stays false when no column shows an order token, and the order queries for each object
        // are then skipped.
        orders = orders || (!known && OrderTokens().contains(column.id));
    }
    QList<CObjectID> sets;
    if (orders) {
        // The empty set id comes first, before the document's own sets, so an order cell has one
        // part more than there are sets: with two sets, three parts.
        sets << CObjectID();
        sets += doc.GetPreOrderSets();
    }

    for (const CObjectID& id : ids) {
        // A kind the writer has no line form for is refused as the document refuses it.
        if (kind != OT_FOLDER && kind != OT_SUBJECT && kind != OT_FAMILY)
            throw std::invalid_argument("Invalid object type in GetObjectValues()");
        const CDetailsValues values = doc.GetObjectValues(CTypedObjectID(kind, id));
        const CTypedObjectID object(kind, id);
        const CObjectID main = doc.GetObjectImage(object);
        const CObjectIDList images = doc.GetObjectImages(object);
        QMap<QString, QString> orderTexts;
        if (orders) {
            QStringList code, set, decoded, cost, paid, comment;
            // All six lists get one entry per set, so the same position in each order cell belongs
            // to the same set.
            for (const CObjectID& s : sets) {
                code << doc.GetPreOrderCode(object, s);
                set << doc.GetPreOrderSetName(s);
                decoded << doc.GetPreOrderDescription(object, s);
                // Without an order, cost and paid stay empty instead of showing a zero. An object
                // with an order in the second of two positions gets "|1" or "|0" as its paid cell.
                const bool has = doc.HasPreOrder(object, s);
                cost << (has ? FormatCurrency(doc.GetPreOrderPrice(object, s)) : QString());
                paid << (has ? (doc.HasPreOrderPaid(object, s) ? QStringLiteral("1") : QStringLiteral("0")) : QString());
                comment << doc.GetPreOrderComment(object, s);
            }
            const QChar bar('|');
            orderTexts.insert(QStringLiteral("{order:code}"), code.join(bar));
            orderTexts.insert(QStringLiteral("{order:set}"), set.join(bar));
            orderTexts.insert(QStringLiteral("{order:decoded}"), decoded.join(bar));
            orderTexts.insert(QStringLiteral("{order:cost}"), cost.join(bar));
            orderTexts.insert(QStringLiteral("{order:paid}"), paid.join(bar));
            orderTexts.insert(QStringLiteral("{order:comment}"), comment.join(bar));
        }
        // The main image alone decides whether an object counts as unmatched, also when all images
        // are to be listed.
        if (main.IsEmpty() && !options.includeUnmatched)
            continue;
        QList<CObjectID> lines;
        // Writes one line per image with the main image last: images A, B, C with B as the main
        // one give the lines A, C, B. With any other setting there is one line, for the main
        // image.
        if (options.how == 1) {
            for (const CObjectID& image : images)
                if (image != main)
                    lines << image;
            if (!main.IsEmpty())
                lines << main;
            // An object without images still gets one line, with an empty image id. It comes this
            // far only when includeUnmatched is set.
            if (lines.isEmpty())
                lines << CObjectID();
        } else {
            lines << main;
        }
        for (const CObjectID& image : lines) {
            const bool hasImage = !image.IsEmpty();
            QStringList cells;
            for (int c = 0; c < options.columns.size(); ++c) {
                const DetailsExportColumn& column = options.columns[c];
                const QString& t = column.id;
                QString value;
                // Marks a cell that may hold the delimiter on purpose, so the clean-up below
                // leaves it alone.
                bool raw = false;
                // The field test has to come first, since a column resolved to a field may carry a
                // token in its id as well.
                if (!fieldOf[c].IsEmpty()) {
                    value = VariantToText(values.GetValue(fieldOf[c]));
                } else if (IsToken(t, "{name}")) {
                    callbacks.GetName(value, id);
                } else if (IsToken(t, "{folder}")) {
                    const CObjectID folder = doc.GetObjectFolder(object);
                    value = folder.IsEmpty() ? QString() : doc.GetFolderName(folder);
                } else if (IsToken(t, "{label}")) {
                    callbacks.GetLabel(value, id);
                } else if (IsToken(t, "{height}")) {
                    callbacks.GetHeight(value, id);
                } else if (IsToken(t, "{key}")) {
                    value = doc.GetObjectKey(object);
                } else if (IsToken(t, "{family}")) {
                    QString family;
                    // Goes through the callback because the answer depends on the kind: only
                    // subjects give an id here, and for families and folders the cell is empty.
                    callbacks.GetFamilyId(family, id);
                    value = family.isEmpty() ? QString() : doc.GetFamilyName(CObjectID(family));
                } else if (orderTexts.contains(t)) {
                    // The map is filled only when an order token was found among the columns, so
                    // the texts are ready by now and are repeated on each image line of the
                    // object.
                    value = orderTexts.value(t);
                } else if (IsToken(t, "{retouch}")) {
                    value = doc.IsRetouchPending(object) ? QStringLiteral("1") : QStringLiteral("0");
                } else if (IsToken(t, "{queue:packs}")) {
                    value = doc.GetQueuePacksText(object);
                } else if (IsToken(t, "{created-at}")) {
                    QDateTime when;
                    callbacks.GetCreatedAt(when, id);
                    // Converted to local time before the date is taken, or the day could be wrong
                    // near midnight: 23:00 UTC is already the next day at UTC+2.
                    value = when.isValid() ? FormatUserShortDate(when.toLocalTime().date()) : QString();
                } else if (IsToken(t, "{created-by}")) {
                    callbacks.GetCreatedBy(value, id);
                } else if (IsToken(t, "{image:corrections}")) {
                    const int format = options.imageCorrectionsFormat;
                    // The placeholder for a line without an image keeps the separators, so in a
                    // delimited file with format 3 the columns behind it do not shift.
                    value = hasImage ? CorrectionsText(doc.GetImageColorCorrection(image), format, delimiter)
                                     : CorrectionsPlaceholder(format, delimiter);
                    // In format 3 the six numbers are meant to be cells of their own; replacing
                    // the delimiter would fuse them into one. Format 4 keeps its slashes even if
                    // the slash is the delimiter.
                    raw = format == 3 || format == 4;
                } else if (IsToken(t, "{image:cropping}")) {
                    const int format = options.imageCroppingFormat;
                    value = hasImage ? CroppingText(doc.GetImageViewCombined(image, CObjectID()), format, delimiter)
                                     : CroppingPlaceholder(format, delimiter);
                    raw = format == 3 || format == 4;
                } else if (hasImage) {
                    // These tokens need an image. On a line without one, value stays empty, as it
                    // does for an unknown token.
                    if (IsToken(t, "{image:no}"))
                        value = QString::number(doc.GetImageIndex(image));
                    else if (IsToken(t, "{image:tag}"))
                        value = doc.GetImagePath(image, 0);
                    else if (IsToken(t, "{image:filename}"))
                        value = doc.GetImagePath(image, 1);
                    else if (IsToken(t, "{image:pathfilename}"))
                        value = doc.GetImageFile(image);
                    else if (IsToken(t, "{image:pose}"))
                        value = JoinedSet(doc.GetImagePose(image), QLatin1Char(';'));
                    else if (IsToken(t, "{image:mask_on}"))
                        value = doc.IsImageMaskOn(image) ? QStringLiteral("1") : QStringLiteral("0");
                    else if (IsToken(t, "{image:mask}")) {
                        const CObjectID mask = doc.GetImageMaskID(image);
                        // The name is asked for only when the image has a mask; the background
                        // below is treated the same way.
                        value = mask.IsEmpty() ? QString() : doc.GetMaskName(mask);
                    } else if (IsToken(t, "{image:background_on}"))
                        value = doc.IsImageBackgroundOn(image) ? QStringLiteral("1") : QStringLiteral("0");
                    else if (IsToken(t, "{image:background}")) {
                        const CObjectID background = doc.GetImageBackgroundID(image);
                        value = background.IsEmpty() ? QString() : doc.GetBackgroundName(background);
                    } else if (IsToken(t, "{image:chromakey}"))
                        value = ChromaKeyText(doc.GetImageChromaKey(image));
                    else if (IsToken(t, "{image:chromaprotect}"))
                        value = ChromaProtectText(doc.GetImageChromaKey(image));
                }
                value.replace(QLatin1Char('\r'), QLatin1Char('_'));
                if (delimited) {
                    // A delimiter inside a value would start a new cell, so with ";" the text
                    // "a;b" becomes "a_b".
                    if (!options.byTab && !raw)
                        value.replace(delimiter, QLatin1Char('_'));
                } else if (column.length <= 0) {
                    // In a fixed-width file a column without a width takes no room at all.
                    value.clear();
                } else if (value.size() > column.length) {
                    // Keeps the first characters, for numbers too: "12345" in a column of 3
                    // becomes "123".
                    value.truncate(column.length);
                } else if (numeric[c]) {
                    // Numbers are padded on the left and texts on the right: in a column of 6, 42
                    // becomes four spaces and "42", and "Lee" is followed by three spaces.
                    value = value.rightJustified(column.length, QLatin1Char(' '));
                } else {
                    value = value.leftJustified(column.length, QLatin1Char(' '));
                }
                cells << value;
            }
            // Fixed-width cells are joined without a separator, since the padding alone marks
            // where each begins. Every line, the last one included, ends with CR LF.
            const QString line = cells.join(delimited ? QString(separator) : QString()) + QStringLiteral("\r\n");
            put(utf8 ? line.toUtf8() : QStringToAnsi(line));
        }
    }
    // Flushing here brings an error in the buffered rest into the result; left to the destructor
    // it would go unnoticed.
    if (inPlace)
        return written && direct.flush();
    if (!written) {
        // Drops the temporary file, so the target keeps its earlier content.
        whole.cancelWriting();
        return false;
    }
    // The file appears under its real name only here, so a failed rename also makes the export
    // fail.
    return whole.commit();
}

bool ExportFamilies(CTheDocument& doc, const QString& path, const QList<CObjectID>& ids)
{
    FamilyDetailsExportCB callbacks(doc);
    // The options are a copy taken at the call, so a change to the stored options during the
    // export does not affect it.
    return WriteDetailsExportFile(doc, OT_FAMILY, ids, GetDetailsExportOptions(OT_FAMILY), path,
                                  doc.GetFamilyDetailFields(), callbacks);
}

bool ExportFolders(CTheDocument& doc, const QString& path, const QList<CObjectID>& ids)
{
    FolderDetailsExportCB callbacks(doc);
    return WriteDetailsExportFile(doc, OT_FOLDER, ids, GetDetailsExportOptions(OT_FOLDER), path,
                                  doc.GetFolderDetailFields(), callbacks);
}

bool ExportItems(CTheDocument& doc, const QString& path, const QList<CObjectID>& ids)
{
    ItemDetailsExportCB callbacks(doc);
    // Items are the subjects: options, object kind and field list must all belong to the same
    // kind, because the writer looks up column names in these fields and reads the values from
    // objects of that kind.
    return WriteDetailsExportFile(doc, OT_SUBJECT, ids, GetDetailsExportOptions(OT_SUBJECT), path,
                                  doc.GetItemDetailFields(), callbacks);
}
