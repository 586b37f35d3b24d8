// A new job from a school data CD: the class list of INDEX.TXT (one subject per line, one folder
// per grade) with the portrait of each line, and the school's details from README.TXT.
#include "document/thedocument.h"

#include "core/base64.h"
#include "core/myexception.h"
#include "core/progress.h"
#include "core/shellhelpers.h"
#include "core/textconv.h"
#include "document/createdocument.h"
#include "document/documentevents.h"
#include "document/imagebitmaps.h"
#include "document/imagesource.h"
#include "document/sql/databasejobselect.h"
#include "document/sql/documentsql.h"
#include "model/imagesrecord.h"
#include "platform/com/bstr.h"
#include "platform/com/guid.h"
#include "platform/registry/profile.h"
#include "platform/system/codepage.h"
#include "platform/system/messageinserts.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "platform/ui/waitcursor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <iterator>
#include <map>
#include <optional>

namespace {

// Builds a job from a folder holding an index, an optional readme and pictures.
// OnFileNewFromSchoolCD settles the open document and asks for the folder; NewJobFromSchoolCD
// reads both text files, assembles the field lists, makes the document, stores the lists in it and
// then turns index lines into subjects with pictures. Columns are tied to fields by name
// throughout, and a name becomes an id only when a value is set, because in a database the ids
// exist only once the lists are stored and read back.
const StringTableRegistration kDocumentschoolcdStrings{
    {561, "New job"},
    {904, "Importing file ... please wait."},
    {913, "Cannot open bitmap image file %1!s!"},
    {915, "Insert CD with volume name %1!s!"},
    {916, "Insert CD containing bitmap image file %1!s!"},
};

// An entry's place in the table below is its column number less 5, so reordering the table changes
// which column feeds which field. The role lets a database field with another name stand in for
// the entry; DSR_NONE entries are matched by name alone.
struct FixedField {
    const char* name;
    std::int32_t role;
};
// The subject fields of columns 5 to 10.
const FixedField kFixedFields[] = {
    {"Lastname", DSR_LAST_NAME}, {"Firstname", DSR_FIRST_NAME}, {"HomeRoom", DSR_NONE},
    {"Period", DSR_NONE},        {"TeacherName", DSR_NONE},     {"Track", DSR_NONE},
};

// Throws when no GUID can be made, so a field is never added with a failed id.
QString NewFieldId()
{
    GUID guid;
    if (FAILED(CoCreateGuid(&guid)))
        THROW_MYEXCEPTION(E_FAIL);
    return QString::fromLatin1(GuidToKeyText(&guid));
}

// Job files pass withId true and get a fresh id here. For a database the id stays empty until the
// stored list is read back, so it must not be used to set values before that.
CDetailsField TextField(const QString& name, std::int32_t role, bool withId)
{
    CDetailsField field;
    field.scope = DSC_JOB;
    field.id = withId ? CObjectID(NewFieldId()) : CObjectID();
    field.name = name;
    field.type = DFT_TEXT;
    field.special = role;
    return field;
}

// The name itself when free, else with "2", "3", ... appended.
QString FreeName(const CDetailsFields& fields, const QString& name)
{
    QString candidate = name;
    for (int n = 2; fields.ContainsName(candidate); ++n)
        candidate = name + QString::number(n);
    return candidate;
}

// A CD written on another system names its files in any letter case: an entry that is not there
// as written is looked for ignoring case, part by part.
QString FindEntry(const QString& folder, const QString& name)
{
    // The exact name wins, which also saves listing the folder. If no entry matches in any case
    // either, the name comes back unchanged, so the caller fails on it and can show the path as it
    // was written.
    if (QFileInfo::exists(folder + QLatin1Char('/') + name))
        return name;
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    return name;
}

// The file a CD-relative path names, kept inside the CD's folder: empty for an absolute path, a
// drive name or one that climbs out of the folder.
QString ResolveOnCd(const QString& root, const QString& relative)
{
    // Index paths use backslashes; they are turned first so that the checks and the split below
    // need to know only one separator.
    QString path = relative;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.startsWith(QLatin1Char('/')) || (path.size() >= 2 && path.at(1) == QLatin1Char(':')))
        return QString();
    QString resolved = QDir::cleanPath(root);
    // Each part is matched within the folder resolved so far: with "images/001.JPG" on the disk,
    // "IMAGES\001.jpg" becomes root/images and then root/images/001.JPG. Doubled separators vanish
    // through SkipEmptyParts.
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        // Refused wherever it stands, so even "A\..\B", which would end inside the folder, gives
        // an empty result.
        if (part == QLatin1String(".."))
            return QString();
        resolved += QLatin1Char('/') + FindEntry(resolved, part);
    }
    return resolved;
}

// The CD's text files, lines in the system's code page without their line ends.
bool ReadLines(const QString& path, QStringList& lines)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // "a\r\nb\r\n" splits into "a", "b" and an empty rest; the check after the loop drops that
    // rest. An empty file gives no lines but still counts as read.
    for (QByteArray line : file.readAll().split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        lines << AnsiToQString(line);
    }
    // The end of the last line is no line of its own.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return true;
}

// "[key] = value": the key up to "]", blanks and equals signs skipped before the value.
bool ReadmeEntry(QString line, QString& key, QString& value)
{
    int start = 0;
    while (start < line.size() && (line.at(start) == QLatin1Char(' ') || line.at(start) == QLatin1Char('\t')))
        ++start;
    line = line.mid(start);
    if (!line.startsWith(QLatin1Char('[')))
        return false;
    const int close = line.indexOf(QLatin1Char(']'));
    if (close < 0)
        return false;
    // In "[School Name] = Hill" the bracket closes at 12, so the key is the 11 characters from 1
    // on and the value is "Hill". Later equals signs stay in the value. On a false return key and
    // value are left untouched.
    key = line.mid(1, close - 1);
    int at = close + 1;
    while (at < line.size() && (line.at(at) == QLatin1Char(' ') || line.at(at) == QLatin1Char('=')))
        ++at;
    value = line.mid(at).trimmed();
    return true;
}

// Keeps the windows painted between lines.
void KeepResponsive() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

// Skipped and Loaded both let the run go on to the next line; only Aborted ends it.
enum class PictureOutcome { Loaded, Skipped, Aborted };

} // namespace

bool CTheDocument::OnFileNewFromSchoolCD(QWidget* mainWindow)
{
    if (IsOpen() && !SaveModified())
        return false;
    QString folder;
    if (!PickFolder(mainWindow, &folder, GetProfileString(QStringLiteral("Paths"), QStringLiteral("CD")),
                    QStringLiteral("New file from PSPA CD"))
        || folder.isEmpty())
        return false;
    // Remembered as soon as it is chosen, so the next run starts there even if no job comes of
    // this one.
    WriteProfileString(QStringLiteral("Paths"), QStringLiteral("CD"), folder);
    if (IsOpen())
        CloseDocument();
    return NewJobFromSchoolCD(folder, mainWindow);
}

bool CTheDocument::NewJobFromSchoolCD(const QString& folder, QWidget* mainWindow)
{
    if (IsBusy())
        return false;
    const QString root = QDir::cleanPath(folder);
    const QString indexPath = root + QLatin1Char('/') + FindEntry(root, QStringLiteral("INDEX.TXT"));
    QStringList index;
    // The index is required and is read before anything is closed or created here; the readme
    // further down may be missing.
    if (!ReadLines(indexPath, index)) {
        AfxMessageBox(QStringLiteral("%1 file missing or invalid").arg(QDir::toNativeSeparators(indexPath)), MB_OK);
        return false;
    }

    // The fields are identified the way the job that is made keeps them: by name in the
    // database (which gives the ids), by new ids in a job file.
    const int type = GetPreferredBackEndType();
    const bool database = type != BackEndJobFile;
    CDetailsFields jobFields, folderFields, subjectFields, familyFields;
    if (database) {
        const CDetailsSetup defaults = CTheDocumentSQL::GetDefaultDetailsSetup();
        jobFields = defaults.fileFields;
        folderFields = defaults.folderFields;
        subjectFields = defaults.itemFields;
        familyFields = defaults.familyFields;
    }
    // Column (0 for column 5) -> the name of its subject field.
    std::map<int, QString> columns;
    // Three cases: a default field of that name is used, else one with the same role, else a new
    // field is added. If the database calls its DSR_LAST_NAME field "Surname", column 5 maps to
    // "Surname". A job file starts with an empty list, so all the entries are added.
    for (int c = 0; c < int(std::size(kFixedFields)); ++c) {
        const QString name = QString::fromLatin1(kFixedFields[c].name);
        const std::int32_t role = kFixedFields[c].role;
        if (database && subjectFields.ContainsName(name)) {
            columns[c] = subjectFields.GetByName(name).name;
        } else if (database && role != DSR_NONE && subjectFields.ContainsSpecial(role)) {
            columns[c] = subjectFields.GetBySpecial(role).name;
        } else {
            subjectFields.Add(TextField(name, role, !database));
            columns[c] = name;
        }
    }

    QString schoolName;
    std::map<QString, QString> jobValues;
    QStringList readme;
    if (ReadLines(root + QLatin1Char('/') + FindEntry(root, QStringLiteral("README.TXT")), readme)) {
        const QString definition = QStringLiteral("Field Definition #");
        for (const QString& line : readme) {
            QString key, value;
            if (!ReadmeEntry(line, key, value))
                continue;
            // Skipped so that it does not become a job field.
            if (key.compare(QLatin1String("# Fields"), Qt::CaseInsensitive) == 0)
                continue;
            if (key.startsWith(definition, Qt::CaseInsensitive)) {
                if (value.isEmpty())
                    continue;
                // Definition numbers count index columns from 1 and the first four are not subject
                // fields, so "#11" gives 6. Numbers 5 to 10 are held by the fixed fields already,
                // and a repeated number keeps its first definition.
                const int c = LeadingInt(key.mid(definition.size())) - 5;
                if (c < 0 || columns.count(c))
                    continue;
                // Names must stay unique because columns are looked up by name: a definition
                // called "Period" becomes "Period2" when "Period" is taken.
                const QString name = FreeName(subjectFields, value);
                subjectFields.Add(TextField(name, DSR_NONE, !database));
                columns[c] = name;
                continue;
            }
            // There is no continue here: the school name also goes on to become a job field with
            // its value.
            if (key.compare(QLatin1String("School Name"), Qt::CaseInsensitive) == 0)
                schoolName = value;
            if (!jobFields.ContainsName(key))
                jobFields.Add(TextField(key, DSR_NONE, !database));
            // When a key repeats, the last value that is not empty stands.
            if (!value.isEmpty())
                jobValues[key] = value;
        }
    }

    QString path = schoolName;
    JobAttributes attributes;
    // Asked before the open document is closed below, so cancelling the selection ends the run
    // without closing it here.
    if (type == BackEndDatabase
        && !SelectDatabaseJob(mainWindow, LoadString(561), DatabaseJobKind::New, path, &attributes))
        return false;
    if (IsOpen())
        CloseDocument();
    if (!SetBackEnd(type))
        return false;
    // A database job is created inactive and switched to active at the very end, after the lines
    // have been worked through. A job file gets no attributes.
    attributes[QStringLiteral("Active")] = false;
    const bool made = type == BackEndDatabase ? NewDocument(path, 3, attributes, true)
                                              : NewDocument(QString(), 0, JobAttributes(), true);
    if (!made)
        return false;

    CWaitCursor wait;
    // Held in an optional so that the busy state can be ended for a prompt and begun again
    // afterwards.
    std::optional<CBusyApp> busy;
    busy.emplace(ProgressText(904));
    // KeepResponsive handles pending events during the loop; with the main window disabled, the
    // user cannot start another command there in the middle of the import.
    CMainWndDisabler disabled;

    if (jobFields != GetFileDetailFields()) {
        SetFileDetailFields(jobFields);
        DetailFileFieldsChangedEvent changed;
        FireEvent(changed);
        // Read back so that the job values below are stored under the ids the document really
        // holds.
        jobFields = GetFileDetailFields();
    }
    if (folderFields != GetFolderDetailFields()) {
        SetFolderDetailFields(folderFields);
        DetailFoldersFieldsChangedEvent changed;
        FireEvent(changed);
    }
    // Used again whenever a line brings a column without a field. Reading the list back is
    // essential: values are set by id, and in a database a newly added field has none until then.
    auto storeSubjectFields = [&] {
        SetItemDetailFields(subjectFields);
        DetailItemsFieldsChangedEvent changed;
        FireEvent(changed);
        subjectFields = GetItemDetailFields();
    };
    if (subjectFields != GetItemDetailFields())
        storeSubjectFields();
    else
        subjectFields = GetItemDetailFields();
    if (familyFields != GetFamilyDetailFields()) {
        SetFamilyDetailFields(familyFields);
        DetailFamiliesFieldsChangedEvent changed;
        FireEvent(changed);
    }
    if (!jobValues.empty()) {
        CDetailsValues details;
        // A value whose field is not in the list read back is left out.
        for (const auto& entry : jobValues)
            if (jobFields.ContainsName(entry.first))
                details.SetValue(jobFields.GetByName(entry.first).id, Variant(entry.second));
        SetJobDetails(details);
    }

    // The views hear of the lines as one change, also when a failure ends the run.
    struct Bracket {
        // Declared after the busy and disabling objects, so it is destroyed before them: the end
        // events go out while the main window is still disabled.
        CTheDocument& doc;
        explicit Bracket(CTheDocument& d) : doc(d)
        {
            FolderMultipleBeginEvent folders;
            doc.FireEvent(folders);
            ItemMultipleBeginEvent items;
            doc.FireEvent(items);
            ImageMultipleBeginEvent images;
            doc.FireEvent(images);
        }
        ~Bracket()
        {
            FolderMultipleEndEvent folders;
            doc.FireEvent(folders);
            ItemMultipleEndEvent items;
            doc.FireEvent(items);
            ImageMultipleEndEvent images;
            doc.FireEvent(images);
        }
    } bracket(*this);

    // A prompt is shown outside the busy state; the answer decides whether the run goes on.
    auto ask = [&](const QString& text, UINT buttons) {
        // After a prompt the busy state stays off; a caller that carries on must call resume,
        // while one that breaks out need not.
        busy.reset();
        const int answer = AfxMessageBox(text, buttons | MB_ICONWARNING);
        return answer;
    };
    auto resume = [&] {
        busy.emplace(ProgressText(904));
        wait.Restore();
    };

    std::map<QString, CObjectID> grades;
    QString volume;
    bool first = true;
    // The line is a copy because SplitDelimitedField takes each field off its front, so the order
    // of the calls below is the column order.
    for (QString line : index) {
        KeepResponsive();
        // A blank line (as editors leave at the end) is no subject.
        if (line.trimmed().isEmpty())
            continue;
        const QString lineVolume = SplitDelimitedField(&line, QLatin1Char('\t'));
        const QString pictureFolder = SplitDelimitedField(&line, QLatin1Char('\t'));
        const QString pictureName = SplitDelimitedField(&line, QLatin1Char('\t'));
        const QString grade = SplitDelimitedField(&line, QLatin1Char('\t'));
        CObjectID gradeFolder;
        if (!grade.isEmpty()) {
            // One folder per distinct grade text, compared exactly: "7a" and "7A" make two. A line
            // without a grade passes an empty folder id to CreateSubject.
            auto found = grades.find(grade);
            if (found == grades.end())
                found = grades.emplace(grade, CreateFolder(CObjectID(), grade, CDetailsValues(), QString())).first;
            gradeFolder = found->second;
        }

        CDetailsValues values;
        // c counts from column 5 and advances over empty fields too, so a gap does not shift the
        // values after it.
        for (int c = 0; !line.isEmpty(); ++c) {
            const QString text = SplitDelimitedField(&line, QLatin1Char('\t'));
            if (!columns.count(c)) {
                QString name;
                // The number starts at c + 1: c = 6 tries "Field7", then "Field8" if that is
                // taken. The empty name at the start forces the first pass.
                for (int n = c + 1; name.isEmpty() || subjectFields.ContainsName(name); ++n)
                    name = QStringLiteral("Field") + QString::number(n);
                subjectFields.Add(TextField(name, DSR_NONE, !database));
                columns[c] = name;
                // Stored at once, before the value is set, since the lookup below needs the
                // field's id. Later lines find the column in the map and reuse the field.
                storeSubjectFields();
            }
            if (!text.isEmpty() && subjectFields.ContainsName(columns[c]))
                values.SetValue(subjectFields.GetByName(columns[c]).id, Variant(text));
        }
        // Made before any prompt, so a subject stays in the job without a picture when the user
        // cancels, aborts or ignores.
        const CObjectID subject = CreateSubject(gradeFolder, QString(), values, QString());

        // The first subject line only sets the volume, as the chosen folder is taken to hold it.
        // Volumes A, A, B ask once, at the third line; going back to A asks again.
        if (lineVolume != volume) {
            if (!first) {
                const QString text = FormatMessageInserts(LoadString(915), {lineVolume});
                if (ask(text, MB_OKCANCEL) != IDOK)
                    break;
                resume();
            }
            volume = lineVolume;
        }
        first = false;

        QString relative = pictureFolder;
        if (!relative.isEmpty() && !relative.endsWith(QLatin1Char('\\')))
            relative += QLatin1Char('\\');
        relative += pictureName;
        PictureOutcome outcome = PictureOutcome::Skipped;
        for (;;) {
            // Resolved anew on each try, because a disc put in meanwhile may spell its names in
            // another case.
            const QString file = ResolveOnCd(root, relative);
            const QString shown = file.isEmpty() ? relative : QDir::toNativeSeparators(file);
            ComPtr<zorImage::IBitmap> bitmap = MakeBitmap();
            UINT failure = 0;
            if (file.isEmpty())
                failure = 913;
            else if (!QFileInfo(file).isFile())
                failure = 916;
            else if (FAILED(bitmap->Destroy()) || FAILED(bitmap->LoadFile(BStr(file).Get(), 24)))
                failure = 913;
            if (failure == 0) {
                CImageSource source;
                source.bitmap = bitmap;
                source.file = file;
                source.flags = CImageSource::Linked;
                const CObjectID image = InsertImage(ImageTypeIndividual, source, -1);
                // Matching takes the image's index, so the image must be inserted first.
                MatchImageToSubject(GetImageIndex(image), subject);
                outcome = PictureOutcome::Loaded;
                break;
            }
            const int answer = ask(FormatMessageInserts(LoadString(failure), {shown}), MB_ABORTRETRYIGNORE);
            if (answer == IDABORT) {
                outcome = PictureOutcome::Aborted;
                break;
            }
            resume();
            // Retry goes round again; Ignore leaves the outcome at Skipped.
            if (answer != IDRETRY)
                break;
        }
        if (outcome == PictureOutcome::Aborted)
            break;
    }

    // Reached after a cancelled or aborted prompt as well: the job is kept with the subjects made
    // so far, and the call still returns true.
    Impl()->SetActive(true);
    return true;
}
