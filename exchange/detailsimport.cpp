// The details import from a text file: line readers, row kinds and the run over the job.
#include "exchange/detailsimport.h"
#include "exchange/itemsdetailsimportsetupdlg.h"
#include "views/files/fileimportopendlg.h"

#include "core/compression.h"
#include "core/myexception.h"
#include "core/progress.h"
#include "core/textconv.h"
#include "document/documentevents.h"
#include "document/fieldtexts.h"
#include "document/thedocument.h"
#include "model/cropscale.h"
#include "model/imagesrecord.h"
#include "document/imagebitmaps.h"
#include "document/imagesource.h"
#include "document/mergerules.h"
#include "document/mergetransaction.h"
#include "platform/system/fileops.h"
#include "platform/system/messageinserts.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "platform/ui/waitcursor.h"
#include "views/common/oledatetime.h"
#include "views/orders/orderssetdlg.h"
#include "views/common/valuetexts.h"
#include "zorimage/bitmapcodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextCodec>
#include <algorithm>
#include <map>

namespace DetailsImport {

namespace {

// Makes "Smith" and "SMITH" equal keys of a NameIndex, so equal_range() spans both. Code that
// needs the exact spelling has to compare the texts again, as ExactEntries() does.
struct CaseLess {
    bool operator()(const QString& a, const QString& b) const { return QString::compare(a, b, Qt::CaseInsensitive) < 0; }
};
// Text to id, ordered without regard to case, equal texts in the order they were entered.
using NameIndex = std::multimap<QString, CObjectID, CaseLess>;

// Each option column with the row member it fills.
template <typename F> void ForEachMember(const SubjectImportOptions& o, ImportRow& r, F f)
{
    // Both row readers fill the row through this list and HasAnyColumn() tests the columns through
    // it. A new option column has to be added here, or it is neither read nor counted as set up.
    f(o.FieldImage, r.Image);
    f(o.FieldItem, r.Item);
    f(o.FieldFolder, r.Folder);
    f(o.FieldFolder2, r.Folder2);
    f(o.FieldFamily, r.Family);
    f(o.FieldLabel, r.Label);
    f(o.FieldPose, r.Pose);
    f(o.FieldPrimary, r.Primary);
    f(o.FieldCropping, r.Cropping);
    f(o.FieldCorrections, r.Corrections);
    f(o.FieldMask, r.Mask);
    f(o.FieldBackground, r.Background);
    f(o.FieldChromakey, r.Chromakey);
    f(o.FieldChromaProtect, r.ChromaProtect);
    f(o.FieldOrder, r.Order);
    f(o.FieldQueueLayout, r.QueueLayout);
    f(o.FieldQueuePlate, r.QueuePlate);
    f(o.FieldQueuePose, r.QueuePose);
    f(o.FieldQueueCopies, r.QueueCopies);
    f(o.FieldRetouch, r.Retouch);
}

// From and To count characters from 1, and From is turned into a zero-based start: columns 5 to 8
// are passed on as 4 and 8.
QString FixedText(const QString& line, const ImportColumn& c) { return SubstringTrimmed(line, c.From - 1, c.To); }

// Puts one detail text into the row as a value of the field's type. The field gets an entry in
// row.Values in every case, an empty one for an empty or unreadable text, so a mapped column
// without text differs from a field that has no column.
void StoreValue(ImportRow& row, const SubjectImportOptions& options, const CDetailsField& field, QString text)
{
    // Done before the conversion, so that the stored value holds real line breaks in place of the
    // file's substitute for them.
    if (!options.FieldLineBreak.isNull())
        text.replace(options.FieldLineBreak, QStringLiteral("\r\n"));
    if (text.isEmpty()) {
        row.Values.SetValue(field.id, Variant());
        return;
    }
    // A text the field's type cannot hold is left out of the row rather than ending the run.
    try {
        row.Values.SetValue(field.id, ConvertDetailsValue(Variant(text), field.type));
    } catch (const CMyException&) {
        row.Values.SetValue(field.id, Variant());
        row.Unread.append(field.name);
    }
}

// Only the end is trimmed: leading blanks must stay because fixed columns are counted from the
// start of the line. Trailing tabs go too, which costs a tab-delimited line nothing but empty
// cells at its end, and those read as empty anyway.
QString TrimmedRight(const QString& line)
{
    int n = line.size();
    while (n > 0 && line.at(n - 1).isSpace())
        --n;
    return line.left(n);
}

// Picks the encoding in order of certainty: a byte order mark, then UTF-8 if the whole file is
// valid as such, else windows-1252. The mark is cut off, since it would otherwise become the first
// character of the first cell.
QString DecodeFile(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QTextCodec* codec = QTextCodec::codecForName(bytes.startsWith("\xFF\xFE") ? "UTF-16LE" : "UTF-16BE");
        return codec->toUnicode(bytes.constData() + 2, bytes.size() - 2);
    }
    QTextCodec::ConverterState state;
    const QString utf8 = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    // One bad byte or a sequence cut off at the end rejects UTF-8 for the whole file. A "ü" stored
    // as the single byte FC does so and sends the file to windows-1252; plain ASCII passes as
    // UTF-8 with the same result.
    if (state.invalidChars == 0 && state.remainingChars == 0)
        return utf8;
    return QTextCodec::codecForName("windows-1252")->toUnicode(bytes);
}

// The one id entered under name without regard to case; empty when none or several are.
CObjectID OnlyEntry(const NameIndex& index, const QString& name)
{
    // The test for an empty range has to come first, since std::next() may not step past the end
    // of the index.
    const auto range = index.equal_range(name);
    if (range.first == range.second || std::next(range.first) != range.second)
        return CObjectID();
    return range.first->second;
}

// Every id entered under exactly name, from the first entry not less than it.
QList<CObjectID> ExactEntries(const NameIndex& index, const QString& name)
{
    QList<CObjectID> ids;
    for (auto it = index.lower_bound(name); it != index.end() && it->first == name; ++it)
        ids.append(it->second);
    return ids;
}

// Beside the imported file, then beside the job file, then in the job's "#images" folder.
const StringTableRegistration kDetailsImportStrings{
    {912, "Cannot find bitmap image file %1!s!"},
    {913, "Cannot open bitmap image file %1!s!"},
};

// Whether path, with its links resolved, lies inside folder: a name from the file that climbs out
// with ".." or a link, or an absolute path elsewhere, names no picture of the job.
bool LiesInside(const QString& path, const QString& folder)
{
    // canonicalFilePath() is empty for a path that does not exist, which counts as outside. The
    // slash added to the root keeps "/job/pics2/a.jpg" from passing as a file inside "/job/pics".
    const QString real = QFileInfo(path).canonicalFilePath();
    const QString root = QFileInfo(folder).canonicalFilePath();
    return !real.isEmpty() && !root.isEmpty() && real.startsWith(root + QLatin1Char('/'));
}

// A name the job's own lookup may be asked for: relative, and not climbing out of where it looks.
bool IsPlainRelativeName(const QString& file)
{
    // The colon test also turns away drive-relative names such as "C:a.jpg", which are not
    // absolute.
    if (file.isEmpty() || QFileInfo(file).isAbsolute() || file.contains(QLatin1Char(':')))
        return false;
    // Whole path parts are compared, so "a..b.jpg" is accepted and "x/../a.jpg" is not. Only
    // forward slashes separate parts here; FindImageFile() converts backslashes beforehand.
    for (const QString& part : file.split(QLatin1Char('/')))
        if (part == QLatin1String(".."))
            return false;
    return true;
}

} // namespace

// Tries the given folder, the job's folder and its "#images" folder in that order, and the first
// existing file that lies inside the folder being tried wins. Only then is the job's own lookup
// asked, and only for a plain relative name. An empty name finds nothing in the folders, as a
// folder does not lie inside itself.
FoundImageFile FindImageFile(const CTheDocument& doc, const QString& folder, const QString& name)
{
    const QString file = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'));
    // An empty folder is the current directory.
    QStringList folders{folder.isEmpty() ? QDir::currentPath() : folder};
    // An untitled job has no path to derive folders from. For "/jobs/Spring.job" the two added are
    // "/jobs" and "/jobs/Spring#images".
    if (!doc.IsUntitled()) {
        const QFileInfo job(doc.GetPathName());
        folders << job.absolutePath() << job.dir().filePath(job.completeBaseName() + QStringLiteral("#images"));
    }
    for (const QString& base : folders) {
        // An absolute name is the same candidate on every pass, yet it is checked against each
        // base, so it is accepted when it lies inside any one of them.
        const QString candidate = QFileInfo(file).isAbsolute() ? file : QDir(base).filePath(file);
        if (QFileInfo::exists(candidate) && LiesInside(candidate, base))
            return FoundImageFile{true, candidate};
    }
    if (IsPlainRelativeName(file)) {
        const QString graphic = doc.FindGraphicFilePath(file);
        if (!graphic.isEmpty())
            return FoundImageFile{true, graphic};
    }
    // The name goes back as it was written, so that the message in LoadImportImage() can show it.
    return FoundImageFile{false, name};
}

ImportImageResult LoadImportImage(const CTheDocument& doc, const QString& folder, const QString& name,
                                  std::unique_ptr<CBusyApp>& busy, bool quiet)
{
    // Each retry searches for the file again, so a picture put in place while the message was open
    // is found.
    for (;;) {
        const FoundImageFile found = FindImageFile(doc, folder, name);
        ComPtr<zorImage::IBitmap> bitmap;
        if (found.found) {
            const QImage picture(found.path);
            if (!picture.isNull())
                bitmap = BitmapFromQImage(picture);
        }
        // In quiet mode a missing or unreadable picture is also reported as ImportImageLoaded,
        // with a null bitmap. Callers must test the bitmap as well as the outcome.
        if (bitmap || quiet)
            return ImportImageResult{ImportImageLoaded, found.path, bitmap};
        // The busy display is taken down before the message appears, and nothing here puts it
        // back, so it stays gone for the rest of the import.
        busy.reset();
        const QString text = FormatMessageInserts(LoadString(found.found ? 913 : 912), {found.path});
        switch (AfxMessageBox(text, MB_ABORTRETRYIGNORE | MB_ICONEXCLAMATION)) {
        case IDRETRY:
            continue;
        case IDIGNORE:
            // Ignore skips this picture; Ignore with Shift held makes the caller quiet for the
            // pictures that follow.
            return ImportImageResult{
                (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) ? ImportImageSkipAll : ImportImageSkip,
                QString(), ComPtr<zorImage::IBitmap>()};
        default:
            return ImportImageResult{ImportImageStop, QString(), ComPtr<zorImage::IBitmap>()};
        }
    }
}

// Reads whitespace-separated integers in groups of five, the form in which the opaque and garbage
// lists of the chroma protection arrive.
QList<ChromaKeySample> ParseFiveIntegerRecords(const QByteArray& text)
{
    QList<QByteArray> tokens = text.simplified().split(' ');
    // Splitting an empty text still yields one empty token, which would otherwise count as a
    // number.
    tokens.removeAll(QByteArray());
    QList<ChromaKeySample> records;
    // A last group is taken with four numbers too, its fifth value then not being filled in here.
    // Nine tokens give two records; eight give one, and the three left over are dropped.
    for (int i = 0; i + 3 < tokens.size(); i += 5) {
        ChromaKeySample record;
        for (int j = 0; j < 5 && i + j < tokens.size(); ++j)
            record.values[std::size_t(j)] = LeadingInt(QString::fromLatin1(tokens.at(i + j)));
        // A record that is no rectangle or ellipse ends the list.
        if (i + 4 < tokens.size() && record.values[0] > 1)
            break;
        records.append(record);
    }
    return records;
}

namespace {

// The id the job gives the picture a Mask or Background text names, loaded once per text; an
// empty id (tried again on the next line) when the file is missing or does not load.
template <typename Add>
CObjectID PictureId(QHash<QString, CObjectID>& cache, const CTheDocument& doc, const QString& folder,
                    const QString& text, Add add)
{
    // The key is the text as written in the row, so two spellings of one path load the file twice
    // and get two ids. Failures are not entered, which lets a later line try again.
    const auto known = cache.constFind(text);
    if (known != cache.constEnd())
        return known.value();
    const FoundImageFile found = FindImageFile(doc, folder, text);
    if (!found.found)
        return CObjectID();
    const QString path = found.path;
    QImageReader reader(path);
    // A drawing is no picture: the SVG renderer behind the reader opens what it names.
    const QImage picture = zorImage::codec::IsDrawingFormat(reader.format()) ? QImage() : reader.read();
    if (picture.isNull())
        return CObjectID();
    const ComPtr<zorImage::IBitmap> bitmap = BitmapFromQImage(picture);
    if (!bitmap)
        return CObjectID();
    // The caller decides through add whether the picture becomes a mask or a background; this
    // function only finds, reads and remembers it.
    const CObjectID id = add(bitmap.Get(), QFileInfo(path).fileName());
    if (!id.IsEmpty())
        cache.insert(text, id);
    return id;
}

// Two characters a byte: "0" to "9" count their digit, any other character its code minus 87.
QByteArray InflateHexText(const QString& hex)
{
    QByteArray bytes;
    const QString text = hex.toLower();
    // Lower case is needed first, because 87 is taken from a letter's code: "a" is 97 and gives
    // 10, so "1f" becomes 1 * 16 + 15 = 31.
    auto value = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9') ? c.unicode() - '0' : c.unicode() - 87; };
    // An odd last character is left out.
    for (int i = 0; i + 1 < text.size(); i += 2)
        bytes.append(char(value(text.at(i)) * 16 + value(text.at(i + 1))));
    const std::vector<BYTE> inflated = UncompressBytes(bytes.constData(), size_t(bytes.size()));
    return QByteArray(reinterpret_cast<const char*>(inflated.data()), int(inflated.size()));
}

// The text after "word%", or empty when the text does not start so.
QString AfterWord(const QString& text, const char* word)
{
    // The word is compared with regard to case. "pmt%" with nothing behind it also gives an empty
    // text, so callers treat it like a text with another word.
    QString rest = text;
    const QString head = SplitDelimitedField(&rest, QLatin1Char('%'));
    return head == QLatin1String(word) ? rest : QString();
}

// The number made of every decimal digit of a file's title, in order (0 without digits).
int DigitsOfTitle(const QString& path)
{
    QString digits;
    for (const QChar c : QFileInfo(path).completeBaseName())
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    // The last nine digits are kept so that the number fits an int. "IMG_0042.jpg" gives 42, and a
    // title with the digits 1234567890123 gives 567890123.
    return digits.isEmpty() ? 0 : LeadingInt(digits.right(9));
}

// Adds a loaded image file named on a line to the job; its number, or 0.
int AddNamedImage(CTheDocument& doc, const ImportImageResult& loaded)
{
    CImageSource source;
    source.bitmap = loaded.bitmap;
    source.file = loaded.path;
    source.flags = CImageSource::Linked | CImageSource::DefaultProcessing;
    // Where individual images are indexed, the number comes from the file's title. A title without
    // digits, or with zeros only, gives 0 and is inserted like a picture of an unindexed job, its
    // number then asked from the job.
    const int indexed = doc.IsImageTypeIndexed(ImageTypeIndividual) ? DigitsOfTitle(loaded.path) : 0;
    if (indexed != 0) {
        doc.AddIndexedImage(ImageTypeIndividual, source, indexed);
        return indexed;
    }
    return doc.GetImageIndex(doc.InsertImage(ImageTypeIndividual, source, -1));
}

} // namespace

ImportRow ReadDelimitedImportRow(const QString& line, const SubjectImportOptions& options, const CDetailsFields& fields)
{
    // The tab option takes precedence over any delimiter character that is also set.
    const QChar delimiter = options.FieldDelimitedTab ? QChar(QLatin1Char('\t')) : options.FieldDelimiter;
    QStringList cells;
    QString rest = line;
    // As long as text remains: a delimiter that ends the line adds no empty field.
    while (!rest.isEmpty())
        cells.append(SplitDelimitedField(&rest, delimiter));
    // Column numbers count from 1 and 0 means not set. A column beyond the end of a short line
    // reads as empty, so lines may have fewer cells than the layout names.
    auto cell = [&cells](int no) { return no > 0 && no <= cells.size() ? cells.at(no - 1) : QString(); };
    ImportRow row;
    ForEachMember(options, row, [&](const ImportColumn& c, QString& member) { member = cell(c.No); });
    for (int i = 0; i < fields.GetCount(); ++i) {
        const CDetailsField& field = fields.GetAt(i);
        const ImportColumn c = GetImportColumnForField(field.name);
        // Fields without a column get no entry in row.Values at all, while a mapped field with an
        // empty cell gets an empty value.
        if (c.No > 0)
            StoreValue(row, options, field, cell(c.No));
    }
    return row;
}

ImportRow ReadFixedImportRow(const QString& line, const SubjectImportOptions& options, const CDetailsFields& fields)
{
    ImportRow row;
    ForEachMember(options, row, [&](const ImportColumn& c, QString& member) { member = FixedText(line, c); });
    for (int i = 0; i < fields.GetCount(); ++i) {
        const CDetailsField& field = fields.GetAt(i);
        const ImportColumn c = GetImportColumnForField(field.name);
        // A one-character detail column (To equal to From) is not read.
        if (c.From > 0 && c.To > c.From)
            StoreValue(row, options, field, FixedText(line, c));
    }
    return row;
}

// Collects up to count runs of digits and signs, whatever stands between them: "12, -5 x 30" gives
// 12, -5 and 30. A run is not split at a sign inside it, so "10-20" makes one number, and "0.5"
// makes two. The result may be shorter than count, so callers check its size.
QList<int> ReadNumbers(const QString& text, int count)
{
    static const QString kNumberChars = QStringLiteral("+-0123456789");
    QList<int> numbers;
    int i = 0;
    while (numbers.size() < count) {
        while (i < text.size() && !kNumberChars.contains(text.at(i)))
            ++i;
        if (i >= text.size())
            break;
        const int start = i;
        while (i < text.size() && kNumberChars.contains(text.at(i)))
            ++i;
        numbers.append(LeadingInt(text.mid(start, i - start)));
    }
    return numbers;
}

// Gives -1 for any text that is neither yes nor no, and the import then leaves the retouch flag as
// it is.
int ParseYesNo(const QString& text)
{
    if (text.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1"))
        return 1;
    if (text.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0 || text == QLatin1String("0"))
        return 0;
    return -1;
}

// The whole text must equal one of the words, in any case: "FAMILY" is a family row, but "Family
// Smith" is a subject. Everything unknown, an empty text included, is a subject row.
RowKind KindOfRow(const QString& kindText)
{
    auto is = [&kindText](std::initializer_list<const char*> words) {
        for (const char* word : words)
            if (kindText.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    if (is({"[board]", "folder", "slate", "99"}))
        return BoardRow;
    if (is({"[family]", "family"}))
        return FamilyRow;
    if (is({"[miscellaneous]", "blink"}))
        return MiscellaneousRow;
    if (is({"[group]", "group"}))
        return GroupRow;
    return SubjectRow;
}

bool HasAnyColumn(const SubjectImportOptions& options)
{
    // Matching by line number needs no column, since the position of a line alone says which image
    // it belongs to.
    bool any = !options.FieldMapNames.empty() || (options.ItemMatchImage && options.MatchBy == 0);
    // The row only satisfies ForEachMember(); nothing is read into it.
    ImportRow row;
    ForEachMember(options, row, [&any](const ImportColumn& c, QString&) { any = any || c.Any(); });
    return any;
}

namespace {

// One run of the import, what it found in result; mark is the transaction's mark (on a server list)
// once the COMMIT is sent.
void ImportDetailsTextFileOnce(RunResult& result, QByteArray& mark, CTheDocument& doc, const SubjectImportOptions& o,
                               const QString& path, const CObjectID& preOrderSet, std::unique_ptr<CBusyApp>* busy)
{
    QFile file(path);
    // A pipe would hold the open until some writer came; a folder or device is no details file.
    if (FAILED(CheckFileType(path)) || !file.open(QIODevice::ReadOnly))
        return;
    result.opened = true;
    const QString text = DecodeFile(file.readAll());
    file.close();

    const CDetailsFields fields = doc.GetItemDetailFields();
    // The unique field: "{key}" finds subjects by their key, else a field named so (any case).
    const bool byKey = o.ItemUniqueField == QLatin1String("{key}");
    // Stays empty when no field has the name. Subjects already in the job are then not indexed,
    // and lines can match only subjects made earlier in the same run.
    CObjectID uniqueField;
    if (!byKey && !o.ItemUniqueField.isEmpty())
        for (int i = 0; i < fields.GetCount(); ++i)
            if (fields.GetAt(i).name.compare(o.ItemUniqueField, Qt::CaseInsensitive) == 0) {
                uniqueField = fields.GetAt(i).id;
                break;
            }
    NameIndex subjects, folders, families;
    std::map<CObjectID, int, ObjectIDOrder> memberCounts;
    if (byKey || !uniqueField.IsEmpty()) {
        for (const CObjectID& subject : doc.GetSubjects()) {
            QString value;
            if (byKey) {
                value = doc.GetSubjectKey(subject);
            } else {
                const Variant v = doc.GetSubjectDetail(subject, uniqueField);
                // Subjects without a value are left out of the index, as are empty texts below, so
                // a blank cannot match.
                if (v.vt == VT_EMPTY || v.vt == VT_NULL)
                    continue;
                // A value that has no text leaves the subject out of the index.
                try {
                    value = VariantToText(v);
                } catch (const CMyException&) {
                    continue;
                }
            }
            if (!value.isEmpty())
                subjects.emplace(value, subject);
        }
    }
    for (const CObjectID& folder : doc.GetFolders()) {
        const QString name = doc.GetFolderName(folder);
        if (!name.isEmpty())
            folders.emplace(name, folder);
    }
    for (const CObjectID& family : doc.GetFamiliesInSet(CObjectID())) {
        const QString name = doc.GetFamilyName(family);
        if (name.isEmpty())
            continue;
        families.emplace(name, family);
        // Counts the members a family has before the import. The number is not raised as lines add
        // members, so in mode 2 several lines can fill a family that was empty at the start.
        int count = 0;
        const CFamilyMembers members = doc.GetFamilyMembers(family);
        for (const auto& entry : members.Families())
            count += int(entry.second.size());
        memberCounts[family] = count;
    }

    // Holds the primary image chosen for each object until all lines are read; a later line for
    // the same object replaces the earlier choice.
    std::map<CTypedObjectID, CObjectID> primaries;
    // Masks and backgrounds are remembered apart, because the same file gets a different id in
    // each role.
    QHash<QString, CObjectID> masks, backgrounds;
    const QString importFolder = QFileInfo(path).absolutePath();
    bool quietImages = false;
    // Stands in when the caller passed no busy display, since LoadImportImage() takes a reference.
    std::unique_ptr<CBusyApp> noBusy;
    bool aborted = false;
    QString previousImage;
    int sequence = 0;

    // The file goes in whole or not at all: a database job takes it in one transaction, so a
    // run killed or failing in flight leaves the job as it was, and a second import of the file
    // does not meet half of it.
    MergeTransaction transaction(doc);
    FolderMultipleBeginEvent folderBegin;
    doc.FireEvent(folderBegin);
    ItemMultipleBeginEvent itemBegin;
    doc.FireEvent(itemBegin);

    // Gives the folder's id, making the folder when the name is new and entering it in the index
    // so that later lines find it. When several folders share the name in any case, the id is
    // empty and the line goes without a single folder.
    auto findOrCreateFolder = [&](const QString& name) {
        const auto range = folders.equal_range(name);
        if (range.first == range.second) {
            const CObjectID id = doc.CreateFolder(CObjectID(), name, CDetailsValues(), QString());
            folders.emplace(name, id);
            return id;
        }
        return std::next(range.first) == range.second ? range.first->second : CObjectID();
    };

    // Lines end with LF or CR LF; in a file of CR LF lines a bare line feed belongs to a value (the
    // details export writes it so), so it does not end the line.
    const QStringList lines =
        text.contains(QStringLiteral("\r\n")) ? text.split(QStringLiteral("\r\n")) : text.split(QLatin1Char('\n'));
    for (int lineNo = 0; lineNo < lines.size(); ++lineNo) {
        QString line = lines.at(lineNo);
        // A line end at the close of the file leaves one empty piece after the split, which is no
        // line and must not be counted.
        if (lineNo == lines.size() - 1 && line.isEmpty())
            break; // the end of the last line
        // Counts the skipped heading and blank lines too, so the number agrees with the file's own
        // lines.
        result.lines = lineNo + 1;
        if (lineNo == 0 && o.SkipFirstLine)
            continue;
        line = TrimmedRight(line);
        if (line.isEmpty())
            continue;
        const ImportRow row =
            o.FileType == 1 ? ReadDelimitedImportRow(line, o, fields) : ReadFixedImportRow(line, o, fields);
        for (const QString& field : row.Unread)
            result.unread.append(QStringLiteral("line %1: %2").arg(lineNo + 1).arg(field));
        // Last and first name are joined without a space, so a special row has its word in one of
        // them and the other empty. "Group" with no first name is a group row; "Group" and "Ann"
        // give "GroupAnn", a subject.
        const QString kindText = GetLastNameValue(fields, row.Values) + GetFirstNameValue(fields, row.Values);
        const RowKind kind = KindOfRow(kindText);

        CObjectID folderId, extraFolderId, familyId, subjectId;
        // Folder2 is looked at only when the Folder cell is empty. It ends up as an additional
        // folder of the subject and does not become its home folder.
        if (kind == SubjectRow || kind == BoardRow || kind == GroupRow) {
            if (!row.Folder.isEmpty())
                folderId = findOrCreateFolder(row.Folder);
            else if (!row.Folder2.isEmpty())
                extraFolderId = findOrCreateFolder(row.Folder2);
        }
        // With several families of that name the id stays empty, and images of a family row then
        // go to miscellaneous. The members of a subject row are still added below, through
        // ExactEntries().
        if ((kind == SubjectRow || kind == FamilyRow) && !row.Family.isEmpty()) {
            const auto range = families.equal_range(row.Family);
            if (range.first == range.second) {
                familyId = doc.CreateFamily(CObjectID(), CObjectID(), row.Family, CDetailsValues(), QString());
                families.emplace(row.Family, familyId);
                memberCounts[familyId] = 0;
            } else if (std::next(range.first) == range.second) {
                familyId = range.first->second;
            }
        }

        if (kind == SubjectRow) {
            // One Item text can match several subjects, and each of them is updated. An empty Item
            // matches none, so such a line makes a new subject.
            const QList<CObjectID> matched = row.Item.isEmpty() ? QList<CObjectID>() : ExactEntries(subjects, row.Item);
            for (const CObjectID& subject : matched) {
                // Modes 1 and 3 let the file override the job, so the subject moves from its old
                // home folder to the new one. Its other folders are left alone.
                if (!folderId.IsEmpty() && (o.Different == 1 || o.Different == 3)) {
                    const CObjectID home = doc.GetSubjectHomeFolder(subject);
                    if (home != folderId) {
                        if (!home.IsEmpty())
                            doc.RemoveSubjectFromFolder(subject, home);
                        doc.AddSubjectToFolder(subject, folderId);
                        doc.SetSubjectHomeFolder(subject, folderId);
                    }
                }
                CDetailsValues details = doc.GetSubjectDetails(subject);
                // Details are written back only when the merge reports a change.
                if (MergeDetailsValues(o.Different, fields, details, row.Values))
                    doc.SetSubjectDetails(subject, details);
                if (!row.Family.isEmpty()) {
                    for (const CObjectID& family : ExactEntries(families, row.Family)) {
                        const bool add = o.Different == 1 || o.Different == 3
                                         || (o.Different == 2 && memberCounts[family] == 0);
                        // Tests the present membership first, because a repeated import or a
                        // repeated line would otherwise add the subject a second time.
                        if (add && !doc.GetSubjectFamilies(subject).contains(family))
                            doc.AddFamilyMember(family, subject, QString());
                    }
                }
                if (o.FieldLabel.Any()) {
                    const QString old = doc.GetSubjectName(subject);
                    QString label = old;
                    // With "Ann" in the job and "Bea" in the file, modes 0 and 2 keep Ann while 1
                    // and 3 take Bea. With an empty label in the file, mode 1 clears Ann and mode
                    // 3 keeps it.
                    switch (o.Different) {
                    case 0:
                        if (old.isEmpty())
                            label = row.Label;
                        break;
                    case 1:
                        label = row.Label;
                        break;
                    case 2:
                        if (old.isEmpty() && !row.Label.isEmpty())
                            label = row.Label;
                        break;
                    case 3:
                        if (!row.Label.isEmpty())
                            label = row.Label;
                        break;
                    default:
                        break;
                    }
                    if (label != old)
                        doc.SetSubjectLabels(subject, label);
                }
            }
            if (matched.size() == 1)
                subjectId = matched.first();
            if (matched.isEmpty()) {
                // The folder becomes the subject's home only when its name is unique in any case.
                // For an empty Folder cell the id is empty, as folders without a name are not
                // indexed.
                subjectId = doc.CreateSubject(OnlyEntry(folders, row.Folder), row.Label, row.Values, QString());
                if (!row.Folder.isEmpty())
                    for (const CObjectID& folder : ExactEntries(folders, row.Folder))
                        doc.AddSubjectToFolder(subjectId, folder);
                // No membership test is needed here, the subject being new.
                if (!row.Family.isEmpty())
                    for (const CObjectID& family : ExactEntries(families, row.Family))
                        doc.AddFamilyMember(family, subjectId, QString());
                // Entered at once, so that a later line with the same Item updates this subject
                // instead of making another. In key mode the text is left out, because
                // CreateSubject() is not given it as the key.
                if (!byKey && !row.Item.isEmpty())
                    subjects.emplace(row.Item, subjectId);
            }
            // An ambiguous unique value updates every subject but leaves the line without one.
            if (subjectId.IsEmpty())
                continue;
            if (!extraFolderId.IsEmpty())
                doc.AddSubjectToFolder(subjectId, extraFolderId);
            const CTypedObjectID reference(OT_SUBJECT, subjectId);
            // In mode 1 an empty Order cell is not ignored: it deletes the subject's pre-order in
            // the chosen set.
            if (o.ImportOrder == 1) {
                if (!row.Order.isEmpty())
                    doc.EnterPreOrder(reference, row.Order, CObjectID(), preOrderSet);
                else
                    doc.DeletePreOrder(reference, preOrderSet);
            } else if (o.ImportOrder == 2) {
                // The queue's own pose column comes first; the image's Pose column serves as a
                // substitute only when poses are imported.
                const QString pose = !row.QueuePose.isEmpty() ? row.QueuePose : o.ImportPose ? row.Pose : QString();
                doc.EnterPreOrderLists(reference, row.QueueLayout, row.QueuePlate, pose, row.QueueCopies, preOrderSet);
            }
        }

        // Images, their settings and the retouch flag only when lines are matched with images.
        if (o.ItemMatchImage) {
            // Miscellaneous and group rows refer to no object. A board or family row may also
            // carry an empty key, when its name was missing or ambiguous, so users of the
            // reference test type and key.
            const CTypedObjectID reference = kind == BoardRow    ? CTypedObjectID(OT_FOLDER, folderId)
                                             : kind == FamilyRow ? CTypedObjectID(OT_FAMILY, familyId)
                                             : kind == SubjectRow ? CTypedObjectID(OT_SUBJECT, subjectId)
                                                                  : CTypedObjectID();
            int number = 0;
            // The image number is the line's place in the file, skipped and blank lines included:
            // below a skipped heading the first data line belongs to image 2.
            if (o.MatchBy == 0) {
                number = lineNo + 1;
            } else if (!row.Image.isEmpty()) {
                switch (o.MatchImage) {
                case 0:
                    number = LeadingInt(row.Image);
                    break;
                case 1:
                case 3: {
                    const CObjectIDList found = doc.FindImageByName(row.Image, ImageTypeIndividual);
                    // A name borne by several images matches none of them, and mode 3 loads a file
                    // only when no image has the name.
                    if (found.size() == 1)
                        number = doc.GetImageIndex(found.first());
                    if (o.MatchImage == 3 && found.isEmpty()) {
                        const ImportImageResult loaded =
                            LoadImportImage(doc, importFolder, row.Image, busy ? *busy : noBusy, quietImages);
                        // This only ends the loop over the lines. Primary images, end events,
                        // pre-orders and the commit still follow, so the changes made so far are
                        // kept, this line's subject included.
                        if (loaded.outcome == ImportImageStop)
                            // The lines read so far are finished as after the last one.
                            aborted = true;
                        else if (loaded.outcome == ImportImageSkipAll)
                            quietImages = true;
                        else if (loaded.outcome == ImportImageLoaded && loaded.bitmap)
                            // Quiet, a file that did not load adds no empty picture.
                            number = AddNamedImage(doc, loaded);
                    }
                    break;
                }
                case 2:
                    // Counts changes of the name, not lines: "a", "a", "b" gives 1, none and 2, so
                    // a repeat directly below gets no image. An "a" after "b" counts as new and
                    // gets 3.
                    if (row.Image != previousImage || sequence == 0) {
                        ++sequence;
                        number = sequence;
                        previousImage = row.Image;
                    }
                    break;
                default:
                    break;
                }
            }
            // Stands outside the switch, where a break leaves the loop over the lines.
            if (aborted)
                break;
            if (number != 0 && doc.IsValidImageIndex(ImageTypeIndividual, number)) {
                switch (kind) {
                case BoardRow:
                    if (!folderId.IsEmpty())
                        doc.MatchImageToFolder(number, folderId);
                    else
                        doc.MatchImageToMiscellaneous(number, kindText);
                    break;
                case FamilyRow:
                    if (!familyId.IsEmpty())
                        doc.MatchImageToFamily(number, familyId);
                    else
                        doc.MatchImageToMiscellaneous(number, kindText);
                    break;
                case SubjectRow:
                    // The subject's id is set here, since lines without a single subject were left
                    // above.
                    doc.MatchImageToSubject(number, subjectId);
                    break;
                case MiscellaneousRow:
                    doc.MatchImageToMiscellaneous(number, kindText);
                    break;
                // A group row's image is matched to nothing, but the settings below still apply to
                // it.
                case GroupRow:
                    break;
                }
                // The id is looked up anew at each use, so none is carried across the calls that
                // change the image.
                auto image = [&] { return doc.GetImageAt(ImageTypeIndividual, number); };
                const bool withObject = reference.type != OT_NONE && !reference.key.IsEmpty();
                if (withObject && o.ImportPose && !row.Pose.isEmpty()) {
                    QString rest = row.Pose;
                    while (!rest.isEmpty()) {
                        const QString pose = TrimBlanks(SplitDelimitedField(&rest, QLatin1Char(';')));
                        const CObjectID id = image();
                        if (!pose.isEmpty() && !id.IsEmpty())
                            doc.SetImagePose(id, pose);
                    }
                }
                if (withObject && o.ImportPrimary && !row.Primary.isEmpty() && !image().IsEmpty())
                    primaries[reference] = image();
                if (o.ImportCropping && !row.Cropping.isEmpty() && !image().IsEmpty()) {
                    // Hundredths in the order across, down, zoom, with the sign of the second
                    // turned: "50 20 150" gives 0.5, -0.2 and 1.5. Missing numbers leave 0, 0 and
                    // a zoom of 1.
                    const QList<int> n = ReadNumbers(row.Cropping, 3);
                    const double x = n.size() > 0 ? n[0] / 100.0 : 0.0;
                    const double y = n.size() > 1 ? n[1] / -100.0 : 0.0;
                    const double zoom = n.size() > 2 ? n[2] / 100.0 : 1.0;
                    // The crop keeps values in range rounded to hundredths and limits the others.
                    doc.SetImageCrop(image(), CropScale(x, y, zoom));
                }
                if (o.ImportCorrections && !row.Corrections.isEmpty() && !image().IsEmpty()) {
                    const QList<int> n = ReadNumbers(row.Corrections, 6);
                    // A missing number counts as 0 and one out of range is limited: an intensity
                    // of 55 becomes 40. The positions are fixed, so a correction can be left out
                    // only at the end.
                    auto at = [&n](int i, int low, int high) { return std::clamp(i < n.size() ? n[i] : 0, low, high); };
                    ColorCorrection c;
                    c.intensity = at(0, -40, 40);
                    c.contrast = at(1, -20, 20);
                    c.red = at(2, -40, 40);
                    c.green = at(3, -40, 40);
                    c.blue = at(4, -40, 40);
                    c.saturation = at(5, -20, 40);
                    doc.SetImageColorCorrection(image(), c);
                }
                // Both chroma columns fill this one object, which is set once below. When only one
                // column has a usable text, the other part goes in with its default values.
                CChromaKey chroma;
                bool keyed = false;
                if (o.ImportChromakey && !row.Chromakey.isEmpty()) {
                    const QString rest = AfterWord(row.Chromakey, "pmt");
                    if (!rest.isEmpty()) {
                        keyed = true;
                        chroma.on = 1;
                        chroma.profile = InflateHexText(rest);
                        // An empty profile leaves the mode at its default, although the key is
                        // still switched on.
                        chroma.mode = chroma.profile.isEmpty() ? chroma.mode : 1;
                    }
                }
                if (o.ImportChromaProtect && !row.ChromaProtect.isEmpty()) {
                    QString rest = AfterWord(row.ChromaProtect, "prt");
                    if (!rest.isEmpty()) {
                        keyed = true;
                        // The text has the form "prt%opaque%garbage", both lists as compressed
                        // hex. Taking the first off leaves the second in rest.
                        const QString opaque = SplitDelimitedField(&rest, QLatin1Char('%'));
                        chroma.opaque = ParseFiveIntegerRecords(InflateHexText(opaque));
                        chroma.garbage = ParseFiveIntegerRecords(InflateHexText(rest));
                    }
                }
                if (keyed && !image().IsEmpty())
                    doc.SetImageChromaKey(image(), chroma);
                if (o.ImportMask && !row.Mask.isEmpty() && !image().IsEmpty()) {
                    const CObjectID mask = PictureId(masks, doc, importFolder, row.Mask, [&doc](zorImage::IBitmap* b, const QString& n) {
                        return doc.AddMask(b, n);
                    });
                    // When the picture could not be had, the image keeps the mask and the setting
                    // it has.
                    if (!mask.IsEmpty()) {
                        doc.SetImageMaskID(image(), mask);
                        doc.SetImageMaskOn(image(), true);
                    }
                }
                if (o.ImportBackground && !row.Background.isEmpty() && !image().IsEmpty()) {
                    const CObjectID background =
                        PictureId(backgrounds, doc, importFolder, row.Background, [&doc](zorImage::IBitmap* b, const QString& n) {
                            return doc.ImportBackground(b, n, QString());
                        });
                    if (!background.IsEmpty()) {
                        doc.SetImageBackgroundID(image(), background);
                        doc.SetImageBackgroundOn(image(), true);
                    }
                }
            }
            // Stands outside the test of the image number: the flag belongs to the object, so it
            // is set even when the line has no image.
            if (o.ImportRetouch && !row.Retouch.isEmpty() && reference.type != OT_NONE && !reference.key.IsEmpty()) {
                const int v = ParseYesNo(row.Retouch);
                if (v != -1)
                    doc.SetRetouchPending(reference, v == 1, 0);
            }
        }
        // Windows repaint during a long import; the main window stays disabled.
        QCoreApplication::processEvents();
    }

    // Done after all lines, when the matches exist. Every match of the object loses the mark
    // before the chosen image's match gets it, so a primary from before the import does not remain
    // beside it.
    for (const auto& choice : primaries) {
        for (const CObjectID& match : doc.GetMatchesForObject(choice.first))
            doc.SetMatchPrimary(match, false);
        doc.SetMatchPrimary(doc.GetMatchTableKey(choice.second), true);
    }
    FolderMultipleEndEvent folderEnd;
    doc.FireEvent(folderEnd);
    ItemMultipleEndEvent itemEnd;
    doc.FireEvent(itemEnd);
    // Runs before the commit, so what it changes in the job belongs to the same transaction.
    if (o.ImportOrder != 0)
        doc.ProcessPreOrders(false);
    transaction.Commit(&mark);
}

} // namespace

RunResult ImportDetailsTextFile(CTheDocument& doc, const SubjectImportOptions& o, const QString& path,
                                const CObjectID& preOrderSet, std::unique_ptr<CBusyApp>* busy)
{
    // A database job's import runs whole again after a conflict or a lost session, the failed run
    // rolled back and the job read again first; a COMMIT whose answer was lost is answered by the
    // import's mark, and what that run found is the answer.
    int moves = 0;
    for (int attempt = 1;; ++attempt) {
        // Result and mark start afresh in each attempt, or values listed by a failed run would
        // appear twice. The file is read again as well, and an earlier "skip all" for pictures is
        // forgotten.
        RunResult result;
        QByteArray mark;
        try {
            ImportDetailsTextFileOnce(result, mark, doc, o, path, preOrderSet, busy);
            return result;
        } catch (const std::exception& e) {
            if (!MergeTransaction::RunAgain(doc, e, mark, attempt, moves))
                return result;
        }
    }
}

void OnDetailsItemsImport(CTheDocument& doc, QWidget* parent)
{
    if (!doc.IsOpen())
        return;
    // A reference to the shared options, so what Setup changes in the dialog is what the checks
    // and the import below use.
    SubjectImportOptions& options = TheSubjectImportOptions();
    // The file dialog's Setup edits the layout before the file is read.
    class CDetailsItemsImportOpenDlg : public CFileImportOpenDlg {
    public:
        CDetailsItemsImportOpenDlg(CTheDocument& document, const QString& folder, QWidget* owner)
            : CFileImportOpenDlg(QStringLiteral("Text file to import details"), folder, owner), m_document(document)
        {
        }

    protected:
        void OnSetup() override
        {
            CItemsDetailsImportSetupDlg setup(DocumentPtr(&m_document), this);
            setup.exec();
        }

    private:
        CTheDocument& m_document;
    };
    const QString folder = options.Path;
    CDetailsItemsImportOpenDlg chooser(doc, folder, parent);
    if (chooser.exec() != QDialog::Accepted)
        return;
    const QString path = chooser.ChosenPath();
    if (path.isEmpty())
        return;
    // Tested only after the file dialog has closed, because its Setup button may have filled the
    // layout.
    if (!HasAnyColumn(options)) {
        // Every line would make an empty subject: nothing of the file would be read.
        AfxMessageBox(QStringLiteral("No column of the text file is set up for the details import, so no value of it "
                                     "would be read. Set the columns up first."),
                      MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Stays empty when no orders are imported. Cancelling the set dialog ends the command before
    // the file is read.
    CObjectID set;
    if (options.ImportOrder != 0) {
        COrdersSetDlg dialog(DocumentPtr(&doc), FormatShortDate(COleDateTime::GetCurrentTime()), parent);
        if (dialog.exec() != QDialog::Accepted)
            return;
        if (dialog.GetChoice() == COrdersSetDlg::NewSet)
            set = doc.AddPreOrderSet(dialog.GetNewSetName());
        else if (dialog.GetChoice() == COrdersSetDlg::ExistingSet)
            set = dialog.GetChosenSet();
    }
    if (parent)
        parent->window()->repaint();
    const QFileInfo info(path);
    options.Path = info.absolutePath() + QLatin1Char('/');
    CWaitCursor wait;
    // Held by pointer and passed down by address, so that LoadImportImage() can remove the display
    // before it shows a message.
    auto busy = std::make_unique<CBusyApp>(ProgressText(QStringLiteral("Importing file ... please wait.")));
    // Lasts to the end of the function. The import processes events after its lines, and a
    // disabled main window keeps the user from starting another command in between.
    CMainWndDisabler disabled;
    const RunResult result = ImportDetailsTextFile(doc, options, path, set, &busy);
    if (!result.unread.isEmpty()) {
        // Ten entries at most keep the message box readable; the rest are given as a number.
        QStringList listed = result.unread.mid(0, 10);
        if (result.unread.size() > 10)
            listed.append(QStringLiteral("... and %1 more.").arg(result.unread.size() - 10));
        // File name and list are inserted by one call with two arguments, so a "%3" within the
        // file name is not taken for a place to fill.
        AfxMessageBox(QStringLiteral("%1 value(s) of %2 do not suit their field and were left empty:\n%3")
                          .arg(result.unread.size())
                          .arg(QFileInfo(path).fileName(), listed.join(QLatin1Char('\n'))),
                      MB_OK | MB_ICONEXCLAMATION);
    }
}

} // namespace DetailsImport
