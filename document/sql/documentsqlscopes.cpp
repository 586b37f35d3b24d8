// The database back end's scopes: code lookups, the job's folder templates and folder lists, and
// its auxiliary image store.
#include "document/sql/documentsql.h"

#include "core/filenameparts.h"
#include "core/infosource.h"
#include "core/pathssettings.h"
#include "core/randomkey.h"
#include "document/sql/auxiliary.h"
#include "document/sql/jobtopic.h"
#include "document/scopefilter.h"
#include "platform/system/fileops.h"
#include "platform/system/paths.h"
#include "platform/ui/messagebox.h"
#include "sql/server.h"
#include "sql/sqlite.h"
#include "sql/statementcache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The kind's table and id column come from this fixed list, never from outside.
const char* KindWord(CTheDocumentSQL::CodeKind kind)
{
    // Each word is the singular stem from which GetCodeDescription builds both the table name and
    // the id column, so a new kind needs a table that follows the same pattern.
    switch (kind) {
    case CTheDocumentSQL::CodeKind::Account:
        return "Account";
    case CTheDocumentSQL::CodeKind::Workspace:
        return "Workspace";
    case CTheDocumentSQL::CodeKind::Season:
        return "Season";
    case CTheDocumentSQL::CodeKind::Offer:
        return "Offer";
    }
    // Reached only for a value outside the four enumerators; it keeps the function from running
    // off its end without a result.
    return "Season";
}

// Takes a path in its stored form and converts it before asking the file system. A path that does
// not exist gives false, just as one that names a file does.
bool IsFolder(const QString& stored)
{
    return QFileInfo(ToLocalPath(stored)).isDir();
}

} // namespace

// Answers from one cached entry per kind. The entry does not remember its id, so the id matters
// only while the entry is stale: with season 7 loaded, a call for season 9 still gets the texts of
// 7 until the entry is marked stale. Code that changes one of the job's codes has to mark that
// kind.
QString CTheDocumentSQL::GetCodeDescription(CodeKind kind, quint32 id, bool wantDescription)
{
    CodeEntry& entry = m_codes[kind];
    if (entry.stale) {
        const QByteArray word = KindWord(kind);
        // A kind of Season gives "FROM Seasons WHERE SeasonID=?". Table and column names cannot be
        // bound as parameters, which is why they are joined in; the id itself is bound.
        auto statement = m_statements->Prepare("SELECT Code,Description FROM " + word + "s WHERE " + word + "ID=?", 1);
        statement->BindValue(0, sql::Value(std::uint32_t(id)));
        auto row = statement->Execute();
        QString code, description;
        // An id without a row leaves both texts empty, and that empty answer is cached like a
        // found one.
        if (row->Next()) {
            sql::Value c, d;
            row->GetValue(0, &c);
            row->GetValue(1, &d);
            code = c.ToQString();
            description = d.ToQString();
        }
        // The entry is filled only after the row has been read, so an exception from the query
        // leaves it stale and the next call asks again.
        entry.code = code;
        entry.description = description;
        entry.stale = false;
    }
    return wantDescription ? entry.description : entry.code;
}

QString CTheDocumentSQL::GetSeasonText(bool wantDescription)
{
    return GetCodeDescription(CodeKind::Season, m_job->Row().season, wantDescription);
}

QString CTheDocumentSQL::GetWorkspaceText(bool wantDescription)
{
    return GetCodeDescription(CodeKind::Workspace, m_job->Row().workspace, wantDescription);
}

QString CTheDocumentSQL::GetAccountText(bool wantDescription)
{
    return GetCodeDescription(CodeKind::Account, m_job->Row().account, wantDescription);
}

QString CTheDocumentSQL::GetOfferText(bool wantDescription)
{
    return GetCodeDescription(CodeKind::Offer, m_job->Row().offer, wantDescription);
}

// The job's name in the form LoadJobFolders uses as part of a folder name. ExpandPathTemplate
// hands over the name as stored instead.
QString CTheDocumentSQL::GetSafeJobName() const
{
    return SafeFileName(m_job->Row().name);
}

QString CTheDocumentSQL::JobFieldText(const QString& field) const
{
    // The job's texts the back end answers itself: dates and times, the job's own fields and codes,
    // its numbering.
    Variant value;
    // The three lookups are tried in this order and the first that knows the field ends the
    // search. If its answer is not a string, the result is a null QString and the later lookups
    // are not asked.
    if (!(GetDateTimeInfo(field, &value, IskText) || GetJobInfo(field, &value, IskText)
          || GetJobNumberInfo(field, &value, IskText))
        || value.vt != VT_BSTR)
        return QString();
    return BstrToQString(value.bstrVal);
}

// The first member tells whether the expansion was complete, the second holds the text. The
// leading :: is needed to reach the free function of the same name; without it the call would look
// for this member.
std::pair<bool, QString> CTheDocumentSQL::ExpandPathTemplate(const QString& pathTemplate) const
{
    const ExpandedPath expanded = ::ExpandPathTemplate(pathTemplate, m_job->Row().name,
                                                       [this](const QString& field) { return JobFieldText(field); });
    return {expanded.complete, expanded.text};
}

// Reads the folder rows that apply to the job, sorts the existing folders into one list per kind,
// then stores, publishes and hands on the lists. Rows arrive by Type and Sequence, and folders are
// appended in that order, so Sequence decides which folder comes earlier within a kind.
void CTheDocumentSQL::LoadJobFolders(bool loadDesigns)
{
    const QString name = GetSafeJobName();
    SharedFolderList images, graphics, backgrounds, designs;
    const DatabaseJobRow& job = m_job->Row();
    const QByteArray condition = BuildScopeFilter(qint32(job.season), qint32(job.workspace), qint32(job.account), 0);
    auto statement = m_statements->Prepare("SELECT Type,Path FROM Paths WHERE " + condition
                                           + " AND (Used=0 OR Used=1) ORDER BY Type,Sequence");
    auto rows = statement->Execute();
    // For the derived folders, which are optional: one that is missing is left out without any
    // message.
    auto addIfThere = [](SharedFolderList& list, const QString& folder) {
        if (IsFolder(folder))
            list.append(folder);
    };
    while (rows->Next()) {
        sql::Value typeValue, pathValue;
        rows->GetValue(0, &typeValue);
        rows->GetValue(1, &pathValue);
        QString path = pathValue.ToQString();
        if (path.isEmpty())
            continue;
        // Both flags are taken from the path as stored, before a leading @ is removed or a
        // placeholder is replaced, since afterwards the markers may be gone. The design case below
        // still needs to know whether the job's name was part of the path.
        const bool namePlaceholder = path.contains(QLatin1String("@+")) || path.contains(QLatin1String("@<jobname>"));
        const bool fieldPlaceholder = path.contains(QLatin1String("@<"));
        // A leading @ marks a path to be taken literally: only that one character goes and nothing
        // is expanded. "@D:\Pics" becomes "D:\Pics", and "@D:\Pics@+" becomes "D:\Pics@+".
        if (path.startsWith(QLatin1Char('@'))) {
            path.remove(0, 1);
        } else if (namePlaceholder || fieldPlaceholder) {
            // A template with a field that could not be filled in would point to a wrong folder,
            // so its row is passed over.
            const std::pair<bool, QString> expanded = ExpandPathTemplate(path);
            if (!expanded.first)
                continue;
            path = expanded.second;
        }
        // The suffixes below are appended directly to the path. With the separator left on,
        // "D:\Pics\" would give "D:\Pics\#images", a folder inside, instead of the neighbour
        // "D:\Pics#images".
        path = RemoveTrailingSeparator(path);
        // When the base folder does not exist, its derived folders are not looked for either.
        if (!IsFolder(path))
            continue;
        // Serves only as a stem: for "D:\Pics" and a job named Smith, the folder tested for images
        // is "D:\Pics\Smith#images", while "D:\Pics\Smith" itself is not added.
        const QString own = CombinePath(path, name);
        switch (typeValue.ToInt()) {
        case 1:
            images.append(path);
            addIfThere(images, path + QStringLiteral("#images"));
            addIfThere(images, own + QStringLiteral("#images"));
            break;
        // Graphics are looked for in the image folders too, but those come after the folders meant
        // for graphics.
        case 2:
            graphics.append(path);
            addIfThere(graphics, path + QStringLiteral("#graphics"));
            addIfThere(graphics, own + QStringLiteral("#graphics"));
            addIfThere(graphics, path + QStringLiteral("#images"));
            addIfThere(graphics, own + QStringLiteral("#images"));
            break;
        // Backgrounds follow the pattern of graphics, with the image folders last.
        case 4:
            backgrounds.append(path);
            addIfThere(backgrounds, path + QStringLiteral("#backgrounds"));
            addIfThere(backgrounds, own + QStringLiteral("#backgrounds"));
            addIfThere(backgrounds, path + QStringLiteral("#images"));
            addIfThere(backgrounds, own + QStringLiteral("#images"));
            break;
        // The neighbouring #templates folder counts only when the stored path contained the job's
        // name.
        case 3:
            if (loadDesigns) {
                designs.append(path);
                if (namePlaceholder)
                    addIfThere(designs, path + QStringLiteral("#templates"));
            }
            break;
        // Other types are ignored here; type 0 belongs to FindAuxiliaryFile.
        default:
            break;
        }
    }
    // The array is indexed by the numeric value of SearchFolderKind. A list that compares equal to
    // the new one is left as it is.
    SharedFolderList* mine = m_folders;
    if (mine[int(SearchFolderKind::Images)] != images)
        mine[int(SearchFolderKind::Images)] = images;
    if (mine[int(SearchFolderKind::Graphics)] != graphics)
        mine[int(SearchFolderKind::Graphics)] = graphics;
    if (mine[int(SearchFolderKind::Backgrounds)] != backgrounds)
        mine[int(SearchFolderKind::Backgrounds)] = backgrounds;
    mine[int(SearchFolderKind::Designs)] = designs;
    PublishSearchFolders(SearchFolderKind::Images, mine[int(SearchFolderKind::Images)], 1);
    PublishSearchFolders(SearchFolderKind::Graphics, mine[int(SearchFolderKind::Graphics)], 1);
    PublishSearchFolders(SearchFolderKind::Backgrounds, mine[int(SearchFolderKind::Backgrounds)], 1);
    SetJobPathsList(PathsList::Images, images);
    SetJobPathsList(PathsList::Graphics, graphics);
    SetJobPathsList(PathsList::Backgrounds, backgrounds);
    if (loadDesigns) {
        PublishSearchFolders(SearchFolderKind::Designs, mine[int(SearchFolderKind::Designs)], 1);
        // The library reads the job's design list.
        SetJobPathsList(PathsList::Designs, designs);
        m_designLibrary.UseOptionFolders();
    }
}

CDesigns* CTheDocumentSQL::GetDesigns()
{
    return m_designLibrary.Get();
}

const SharedFolderList& CTheDocumentSQL::JobFolders(SearchFolderKind kind) const
{
    return m_folders[int(kind)];
}

// The auxiliary store.

std::unique_ptr<CTheDocumentSQL::Auxiliary> CTheDocumentSQL::CreateAuxiliary(bool writable, bool createIfMissing)
{
    // A null result means that the job has no auxiliary store, so callers must test for it.
    if (!m_usesAuxiliary)
        return nullptr;
    // An empty store name selects the shared store on the server. The two flags have a meaning
    // only for a store file.
    if (m_auxiliaryName.isEmpty())
        return std::make_unique<MysqlAuxiliary>(m_statements->GetServer(), AuxiliaryDatabaseName(DatabaseName()));
    return OpenAuxiliaryFile(ToLocalPath(m_auxiliaryPath), writable, createIfMissing);
}

// Sets up a new store for the job: the shared one when the name is empty, otherwise a file at the
// path. False means that the user declined, the old file could not be moved or the new one could
// not be opened. The caller must then look at m_replacedAuxiliary, because the old file may
// already have been moved aside.
bool CTheDocumentSQL::InitAuxiliary(const QString& name, const QString& path, quint32 subSample)
{
    std::unique_ptr<Auxiliary> store;
    if (name.isEmpty()) {
        store = std::make_unique<MysqlAuxiliary>(m_statements->GetServer(), AuxiliaryDatabaseName(DatabaseName()));
    } else {
        const QString local = ToLocalPath(path);
        // The parent folders must exist before the store file can be created in them.
        QDir().mkpath(QFileInfo(local).absolutePath());
        // Another job's store may be there: it goes only when the user says so, and only once the
        // new job stands, so it is moved aside for now.
        if (QFileInfo::exists(local)) {
            // Consent counts only for exactly the path it was given for. If AskToReplaceAuxiliary
            // has already asked about this path, the user is not asked a second time.
            if (path != m_agreedReplacement && !AskToReplaceAuxiliary(path))
                return false;
            // Consent is used up by one replacement.
            m_agreedReplacement.clear();
            // The random key keeps the name from meeting an earlier leftover, as QFile::rename
            // refuses to overwrite an existing file. "a.db" becomes "a.db.", the key and
            // ".replaced", in the same folder.
            const QString aside = local + QStringLiteral(".%1.replaced").arg(MakeRandomKey());
            if (!QFile::rename(local, aside))
                return false;
            // Both names are recorded only once the move has succeeded, so that they describe a
            // file that can be moved back.
            m_replacedAuxiliary = aside;
            m_replacedAuxiliaryFrom = local;
        }
        store = OpenAuxiliaryFile(local, true, true);
        if (!store)
            return false;
    }
    try {
        // Type -2 takes the sizes of the chosen subsample, type -1 passes 0 and so gets the
        // default set of its own type. A subSample of 0 gives -2 its default as well.
        SetTypeImageSizes(*store, -2, subSample);
        SetTypeImageSizes(*store, -1, 0);
    } catch (...) {
        // A store file made here and never set up is no job's: it goes (one moved aside comes
        // back through the caller).
        if (!name.isEmpty()) {
            // The store has to let go of its file first; Windows normally refuses to delete a file
            // that is open.
            store.reset();
            DeleteFilePath(ToLocalPath(path));
        }
        throw;
    }
    // The members change only after everything has worked, so until then the document still names
    // its previous store.
    m_auxiliaryName = name;
    m_auxiliaryPath = path;
    m_usesAuxiliary = true;
    return true;
}

bool CTheDocumentSQL::AskToReplaceAuxiliary(const QString& path)
{
    // An earlier consent must not outlive a new question, whatever its answer.
    m_agreedReplacement.clear();
    // With no file in the way there is nothing to agree to, and no consent is recorded. Should a
    // file turn up before InitAuxiliary runs, the user is asked then.
    if (!QFileInfo::exists(ToLocalPath(path)))
        return true;
    // The second button, No, is the default, so pressing Enter by habit does not replace a file.
    if (AfxMessageBox(QStringLiteral("The auxiliary file %1 exists already.\n\nDo you want to replace it?").arg(path),
                      MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2)
        != IDYES)
        return false;
    m_agreedReplacement = path;
    return true;
}

// Attaches the job to an existing store and loads its image sizes. A store file is opened without
// write access and is not created; if it cannot be opened, the result is false and the sizes and
// names loaded before remain.
bool CTheDocumentSQL::OpenAuxiliary(const QString& name, const QString& path)
{
    std::unique_ptr<Auxiliary> store;
    if (name.isEmpty())
        store = std::make_unique<MysqlAuxiliary>(m_statements->GetServer(), AuxiliaryDatabaseName(DatabaseName()));
    else
        store = OpenAuxiliaryFile(ToLocalPath(path), false, false);
    if (!store)
        return false;
    m_imageSizes.clear();
    for (int type : {-2, -1}) {
        // A shared pointer can hold both kinds of statement: the one made by the file store, owned
        // here alone, and the one shared with the cache.
        std::shared_ptr<sql::PreparedStmt> statement;
        // The file's table is queried without a job id, while the shared table holds the rows of
        // many jobs and must be narrowed to this one.
        if (store->IsFile()) {
            statement = store->Prepare("SELECT Size,Quality FROM ImageSizes WHERE Type=?             ORDER By Size");
            statement->BindValue(0, sql::Value(std::int16_t(type)));
        } else {
            // The shared store is on the job's connection: its statement stays in the back end's
            // cache for the next open.
            statement = m_statements->Prepare(static_cast<MysqlAuxiliary&>(*store).StatementText(
                "SELECT Size,Quality FROM ImageSizes WHERE Type=? AND JobID=? ORDER By Size"), 2);
            statement->BindValue(0, sql::Value(std::int16_t(type)));
            statement->BindValue(1, sql::Value(std::int32_t(m_job->Row().jobId)));
        }
        auto rows = statement->Execute();
        // Indexing creates the list even when no row follows, so GetTypeImageSizes then finds an
        // empty list.
        QList<QPair<int, int>>& sizes = m_imageSizes[type];
        while (rows->Next()) {
            sql::Value size, quality;
            rows->GetValue(0, &size);
            rows->GetValue(1, &quality);
            sizes.append({size.ToInt(), quality.ToInt()});
        }
    }
    m_auxiliaryName = name;
    m_auxiliaryPath = path;
    m_usesAuxiliary = true;
    return true;
}

// Looks through the job's type 0 folders for the file and returns the first hit, or a null string.
// Higher account ids and then higher season ids come first, and since MySQL sorts NULL last in
// descending order, folders without an account or season follow those that have one.
QString CTheDocumentSQL::FindAuxiliaryFile(const QString& fileName)
{
    const DatabaseJobRow& job = m_job->Row();
    const QByteArray condition = BuildScopeFilter(qint32(job.season), qint32(job.workspace), qint32(job.account), 0);
    auto statement = m_statements->GetServer().Prepare(
        "SELECT Path FROM Paths WHERE Type=0 AND (" + condition + ") ORDER BY AccountID DESC,SeasonID DESC,Sequence", -1);
    auto rows = statement->Execute();
    // The file name is ours (the job's store name and extension); it must not climb either.
    if (fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')) || fileName.startsWith(QLatin1Char('.')))
        return QString();
    while (rows->Next()) {
        sql::Value path;
        rows->GetValue(0, &path);
        const QString folder = AddTrailingBackslash(ExpandPathTemplate(path.ToQString()).second);
        const QString candidate = folder + fileName;
        // The path is converted only for the test. The result keeps its stored form, which suits
        // OpenAuxiliary and InitAuxiliary, as they convert it themselves.
        if (QFileInfo(ToLocalPath(candidate)).isFile())
            return candidate;
    }
    return QString();
}

// Replaces the sizes of one type, both in the store and in m_imageSizes, with a set read from the
// server. The source is the server's SubSampleSizes even when the store is a file.
void CTheDocumentSQL::SetTypeImageSizes(Auxiliary& store, int type, quint32 subSample)
{
    QList<QPair<int, int>>& sizes = m_imageSizes[type];
    sizes.clear();
    const sql::Value typeValue = sql::Value(std::int16_t(type));
    const sql::Value job = sql::Value(std::int32_t(m_job->Row().jobId));
    std::unique_ptr<sql::PreparedStmt> clear = store.IsFile()
        ? store.Prepare("DELETE FROM ImageSizes WHERE Type=?")
        : store.Prepare("DELETE FROM ImageSizes WHERE Type=? AND JobID=?");
    clear->BindValue(0, typeValue);
    if (!store.IsFile())
        clear->BindValue(1, job);
    // The old rows go before new ones are written, otherwise sizes missing from the new set would
    // remain in the store.
    clear->Execute();

    std::unique_ptr<sql::PreparedStmt> read;
    if (subSample) {
        read = m_statements->GetServer().Prepare("SELECT Size,Quality FROM SubSampleSizes WHERE SubSampleID=? ORDER BY Size", 1);
        read->BindValue(0, sql::Value(std::uint32_t(subSample)));
    } else {
        // Without a chosen subsample, the type's default is used, and the lowest id if none is
        // marked. With subsamples 3 (not default) and 5 (default) the query takes 5; with neither
        // marked it takes 3.
        read = m_statements->GetServer().Prepare(
            "SELECT Size,Quality FROM SubSampleSizes WHERE SubSampleID=(SELECT SubSampleID FROM SubSamples WHERE Type=? "
            "ORDER BY IsDefault DESC,SubSampleID LIMIT 1) ORDER BY Size",
            1);
        read->BindValue(0, typeValue);
    }
    auto rows = read->Execute();
    std::unique_ptr<sql::PreparedStmt> insert = store.IsFile()
        ? store.Prepare("INSERT INTO ImageSizes (      Type,Size,Quality) VALUES (  ?,?,?)")
        : store.Prepare("INSERT INTO ImageSizes (JobID,Type,Size,Quality) VALUES (?,?,?,?)");
    while (rows->Next()) {
        sql::Value size, quality;
        rows->GetValue(0, &size);
        rows->GetValue(1, &quality);
        // The running index makes up for the extra leading column: the shared store binds job,
        // type, size and quality at 0 to 3, the file binds type, size and quality at 0 to 2.
        int i = 0;
        if (!store.IsFile())
            insert->BindValue(i++, job);
        insert->BindValue(i++, typeValue);
        insert->BindValue(i++, size);
        insert->BindValue(i++, quality);
        insert->Execute();
        // The list in memory follows the order of the query, ascending by size, which is also the
        // order OpenAuxiliary reads back.
        sizes.append({size.ToInt(), quality.ToInt()});
    }
}

QList<QPair<int, int>> CTheDocumentSQL::GetTypeImageSizes(int type) const
{
    // A lookup by index would insert an entry, which a const method cannot do; a type that was not
    // loaded gives an empty list.
    auto it = m_imageSizes.find(type);
    return it == m_imageSizes.end() ? QList<QPair<int, int>>() : it->second;
}
