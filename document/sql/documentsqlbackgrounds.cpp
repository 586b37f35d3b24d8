// The database back end's backgrounds: each picture once per job under the key of its pixels, a
// reduced copy in the job table and the full picture in the auxiliary store, or found again as
// its file in the job's background folders.
#include "document/sql/backgroundcache_p.h"

#include "core/base64.h"
#include "core/filenameparts.h"
#include "core/myexception.h"
#include "document/imagebitmaps.h"
#include "document/sql/auxiliary.h"
#include "document/sql/documentsqlcaches_p.h"
#include "platform/system/paths.h"
#include "sql/server.h"
#include "sql/statementcache.h"
#include "sql/statements.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

namespace {

// The reduced copy's budget of 24-bit pixels.
constexpr int kStoredBytes = 524288;

// On a duplicate key, "Add" and "Import" change no stored data: assigning
// LAST_INSERT_ID(BackgroundID) to the id makes the following SELECT LAST_INSERT_ID() return the
// existing row's id. Both callers depend on this to get a usable id whether the row is new or old.
const sql::StatementRegistration kDocumentsqlbackgroundsStatements{
    {"backgrounds", "Add",
     "INSERT INTO Backgrounds (BackgroundKey,JobID,Image,Code,Source) VALUES (?:5) ON DUPLICATE KEY UPDATE "
     "BackgroundID=LAST_INSERT_ID(BackgroundID)",
     5},
    {"backgrounds", "Import",
     "INSERT INTO Backgrounds (BackgroundKey,JobID,Image,Code) VALUES (?:4) ON DUPLICATE KEY UPDATE "
     "BackgroundID=LAST_INSERT_ID(BackgroundID)",
     4},
    {"backgrounds", "List", "SELECT BackgroundID FROM Backgrounds WHERE JobID=? ORDER BY Code", 1},
    {"backgrounds", "ByCode", "SELECT BackgroundID FROM Backgrounds WHERE JobID=? AND Code=?", 2},
    {"backgrounds", "ByKey", "SELECT BackgroundID FROM Backgrounds WHERE JobID=? AND BackgroundKey=?", 2},
    {"backgrounds", "Keys", "SELECT BackgroundKey,BackgroundID FROM Backgrounds WHERE JobID=?", 1},
    {"backgrounds", "Delete", "DELETE FROM Backgrounds WHERE BackgroundID=? AND JobID=?", 2},
};

std::shared_ptr<sql::PreparedStmt> Statement(const CTheDocumentSQL& backEnd, const char* name)
{
    return backEnd.Statements().Prepare(sql::FindStatement("backgrounds", name));
}

// NULL gives an empty array. A value with no blob bytes is read as text instead, so picture data
// is found in whichever form the column delivers it.
QByteArray BlobBytes(const sql::Value& v)
{
    if (v.IsNull())
        return QByteArray();
    return v.BlobBytes().isEmpty() ? v.ToCStringA() : v.BlobBytes();
}

// An empty path is refused before it is converted, and a directory does not count as a file.
bool FileExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(ToLocalPath(path)).isFile();
}

// The path lies inside one of the folders (no ".." climbs out of it).
bool IsInsideAny(const QString& path, const SharedFolderList& folders)
{
    // Both sides are made absolute and cleaned before they are compared, so "/bg/../x.jpg" becomes
    // "/x.jpg" and no longer starts with "/bg/".
    const QString file = QDir::cleanPath(QFileInfo(ToLocalPath(path)).absoluteFilePath());
    for (const QString& folder : folders) {
        QString root = QDir::cleanPath(QFileInfo(ToLocalPath(folder)).absoluteFilePath());
        // The closing slash makes the prefix end at a folder boundary. Without it "/bg2/a.jpg"
        // would count as inside "/bg".
        if (!root.endsWith(QLatin1Char('/')))
            root += QLatin1Char('/');
        if (file.startsWith(root))
            return true;
    }
    return false;
}

} // namespace

// Equal pixels give equal keys, which is how a picture is recognised as already in the job. An
// empty result means there was nothing to hash, and callers must not store under it.
QString ComputeBackgroundKey(zorImage::IBitmap* picture)
{
    if (!picture)
        return QString();
    QCryptographicHash md5(QCryptographicHash::Md5);
    if (CalcBitmapKey(picture, &md5))
        return QString::fromLatin1(GuidToKeyText(md5.result().constData()));
    // No rows to read: the picture's stored form stands for it.
    const QByteArray stored = CTheDocumentSQL::SaveImageToBytes(picture);
    // The stored bytes are hashed from scratch, so whatever the failed pixel pass may have fed
    // into the first hash does not affect the key.
    if (stored.isEmpty())
        return QString();
    return QString::fromLatin1(GuidToKeyText(QCryptographicHash::hash(stored, QCryptographicHash::Md5).constData()));
}

CObjectID CTheDocumentSQL::AddBackground(const QString& key, const QString& code, const QString& source,
                                         const QByteArray& image)
{
    auto add = Statement(*this, "Add");
    add->BindValue(0, sql::Value(key));
    add->BindValue(1, sql::Value(std::int32_t(GetOpenJobID())));
    add->BindValue(2, sql::Value(image));
    add->BindValue(3, sql::Value(code));
    add->BindValue(4, sql::Value(source));
    add->Execute();
    // MySQL keeps this value per connection, so the query has to follow the insert on the same
    // one, with no other insert between them.
    return CObjectID(Server().Query("SELECT LAST_INSERT_ID()")->GetSingleValue().ToQString());
}

std::map<QString, QString> CTheDocumentSQL::GetBackgroundKeyMap() const
{
    BackgroundCache& cache = *m_backgroundCache;
    // The table is read when the map is marked stale; otherwise the held map answers. The new map
    // is built aside and the flag cleared last, so a failing query leaves the map stale and the
    // next call tries again.
    if (cache.keysStale) {
        auto s = Statement(*this, "Keys");
        s->BindValue(0, sql::Value(std::int32_t(GetOpenJobID())));
        std::unique_ptr<sql::Result> rows = s->Execute();
        std::map<QString, QString> keys;
        while (rows->Next()) {
            sql::Value key, id;
            rows->GetValue(0, &key);
            rows->GetValue(1, &id);
            keys[key.ToQString()] = id.ToQString();
        }
        cache.keys = keys;
        cache.keysStale = false;
    }
    return cache.keys;
}

// The picture is first looked up by key and stored only if the job does not know it. The reduced
// copy goes into the job's row and, where the auxiliary store is in use, the full picture goes
// there under the same id.
CObjectID CTheDocumentSQL::ImportBackground(zorImage::IBitmap* raster, const QString& name, const QString& key)
{
    // A key handed in is used as it stands and spares the hashing, so it has to come from the same
    // calculation as the keys in the table.
    const QString useKey = key.isEmpty() ? ComputeBackgroundKey(raster) : key;
    // Without a key every picture would be one background.
    if (useKey.isEmpty())
        throw CMyException(E_INVALIDARG, QStringLiteral("The background %1 has no picture to store").arg(name));
    const std::map<QString, QString> keys = GetBackgroundKeyMap();
    const auto known = keys.find(useKey);
    // The existing background is returned unchanged: its code stays, even if the name given here
    // is different.
    if (known != keys.end())
        return CObjectID(known->second);

    // At three bytes a pixel the budget of 524288 bytes has room for 174762 pixels, roughly 512 by
    // 341.
    ComPtr<zorImage::IBitmap> reduced = MakeBitmap24(raster, kStoredBytes, true);
    const QByteArray stored = SaveImageToBytes(reduced.Get());
    // Both encodings are made before the transaction starts, so it is not held open during that
    // work. Without the store the full picture is not encoded at all.
    const QByteArray full = UsesAuxiliary() && raster ? SaveImageToBytes(raster) : QByteArray();
    CObjectID id;
    // The store's picture goes in with the row: a failing store takes the row back.
    sql::RunTransaction(Server(), [&] {
        auto insert = Statement(*this, "Import");
        insert->BindValue(0, sql::Value(useKey));
        insert->BindValue(1, sql::Value(std::int32_t(GetOpenJobID())));
        insert->BindValue(2, sql::Value(stored), !stored.isEmpty());
        insert->BindValue(3, sql::Value(name));
        insert->Execute();
        // Read inside the transaction because the store's row below is filed under this id. If
        // another workstation added the same key since the map was read, this is the id of its
        // row.
        id = CObjectID(Server().Query("SELECT LAST_INSERT_ID()")->GetSingleValue().ToQString());
        // Ends the lambda normally, so the job's row is kept without a store entry.
        if (!UsesAuxiliary())
            return;
        if (std::unique_ptr<Auxiliary> store = CreateAuxiliary(true, false)) {
            // REPLACE overwrites a picture already filed under this id, so importing onto an
            // existing row does not fail on the store's side.
            auto statement = store->Prepare("REPLACE INTO Backgrounds (ExtBackgroundID,Filename,Image) VALUES(?,?,?)");
            statement->BindValue(0, sql::Value(id.Text()));
            statement->BindValue(1, sql::Value(GetFileNamePart(name)));
            statement->BindValue(2, sql::Value(full), !full.isEmpty());
            statement->Execute();
        }
    });
    // The caches are filled after the transaction has succeeded. A failure throws past this point,
    // so they do not name a row that was taken back.
    BackgroundCache& cache = *m_backgroundCache;
    cache.keys[useKey] = id.Text();
    cache.records[id] = CBackgroundRecord{reduced, name, useKey};
    return id;
}

// With withoutPicture the image column is not fetched, which keeps name and key lookups light. A
// record already held answers both kinds of request, and an id with no row gives a record with
// empty fields.
CBackgroundRecord CTheDocumentSQL::GetBackgroundRecord(const CObjectID& background, bool withoutPicture) const
{
    BackgroundCache& cache = *m_backgroundCache;
    const auto held = cache.records.find(background);
    if (held != cache.records.end())
        return held->second;
    // Selecting NULL in place of the image keeps code and key at columns 1 and 2, so one reading
    // path serves both queries.
    std::unique_ptr<sql::PreparedStmt> s =
        Server().Prepare(withoutPicture ? "SELECT NULL,Code,BackgroundKey FROM Backgrounds WHERE BackgroundID=?"
                                        : "SELECT Image,Code,BackgroundKey FROM Backgrounds WHERE BackgroundID=?",
                         1);
    BindId(*s, 0, background);
    std::unique_ptr<sql::Result> rows = s->Execute();
    CBackgroundRecord record;
    if (rows->Next()) {
        sql::Value image, code, key;
        rows->GetValue(0, &image);
        rows->GetValue(1, &code);
        rows->GetValue(2, &key);
        record.code = code.ToQString();
        record.key = key.ToQString();
        if (!withoutPicture)
            record.bitmap = LoadBitmapFromBytes(BlobBytes(image));
    }
    while (rows->Next()) {
    }
    // A record read without its picture is not kept: held here, it would later be returned to a
    // caller that asked for the bitmap.
    if (!withoutPicture)
        cache.records[background] = record;
    return record;
}

// Serves the reduced copy from the job's row; GetBackgroundBitmap is the way to the full picture.
ComPtr<zorImage::IBitmap> CTheDocumentSQL::GetBackgroundDefaultBitmap(const CObjectID& background, int form)
{
    CChromaKeyCache& cache = m_backgroundCache->stored;
    const QString id = background.Text();
    if (!cache.Contains(id)) {
        // A failure to read or decode is dropped here. The id then stays out of the cache, the
        // caller gets null, and the next call tries again.
        try {
            const CBackgroundRecord record = GetBackgroundRecord(background, false);
            if (record.bitmap)
                cache.SetSettings(id, record.bitmap.Get(), ColorCorrection(), CChromaKey(), 0);
        } catch (...) {
        }
    }
    if (!cache.Contains(id))
        return nullptr;
    // The form is looked at after the cache check, so a background without a picture gives null
    // for any form. Once there is a picture, 0 returns the source image, 2 and 4 the cache's
    // processed one, and other values throw.
    if (form == 0)
        return cache.GetSourceImage(id);
    if (form == 2 || form == 4)
        return cache.GetImage(id, false);
    throw CMyException(E_UNEXPECTED, "E_UNEXPECTED", "documentbackgroundssql", 188);
}

// Null covers several cases alike: no auxiliary store in use, none opened, no row for the id, or a
// row without an image. GetBackgroundBitmap answers each of them by turning to the file.
ComPtr<zorImage::IBitmap> CTheDocumentSQL::LoadBackgroundFromAuxiliary(const CObjectID& background)
{
    if (!UsesAuxiliary())
        return nullptr;
    // Reading passes false first, where the import and the deletion, which write, pass true.
    std::unique_ptr<Auxiliary> store = CreateAuxiliary(false, false);
    if (!store)
        return nullptr;
    auto statement = store->Prepare("SELECT Image FROM Backgrounds WHERE ExtBackgroundID=?");
    statement->BindValue(0, sql::Value(background.Text()));
    std::unique_ptr<sql::Result> rows = statement->Execute();
    ComPtr<zorImage::IBitmap> picture;
    if (rows->Next()) {
        sql::Value image;
        rows->GetValue(0, &image);
        if (!image.IsNull())
            picture = LoadBitmapFromBytes(BlobBytes(image));
    }
    while (rows->Next()) {
    }
    return picture;
}

// An absolute source that exists inside a background folder is taken as it is; otherwise its file name (the code's when it
// has none) is looked for in the background folders, and the first file there is the one.
ComPtr<zorImage::IBitmap> CTheDocumentSQL::LoadBackgroundFromFile(const CObjectID& background)
{
    std::unique_ptr<sql::PreparedStmt> s = Server().Prepare("SELECT  Code,Source FROM Backgrounds WHERE BackgroundID=?", 1);
    BindId(*s, 0, background);
    std::unique_ptr<sql::Result> rows = s->Execute();
    if (!rows->Next())
        throw CMyException(E_CANNOT_FIND_IMAGE_FILE, "E_CANNOT_FIND_IMAGE_FILE", "documentbackgroundssql", 230);
    sql::Value code, source;
    rows->GetValue(0, &code);
    rows->GetValue(1, &source);
    while (rows->Next()) {
    }
    const QString from = source.ToQString();
    const SharedFolderList& folders = JobFolders(SearchFolderKind::Backgrounds);
    ComPtr<zorImage::IBitmap> bitmap;
    // A stored absolute path counts only inside the job's background folders.
    if (IsAbsolutePath(from) && FileExists(from) && IsInsideAny(from, folders)
        && SUCCEEDED(LoadBitmapFile(ToLocalPath(from), 0, std::addressof(bitmap))) && bitmap)
        return bitmap;
    // The folders are searched by bare file name: a source of "pictures/sky.jpg" is looked for as
    // "sky.jpg" in each folder. A path that failed the check above comes through here too.
    const QString name = GetFileNamePart(from.isEmpty() ? code.ToQString() : from);
    if (!name.isEmpty()) {
        for (const QString& folder : folders) {
            const QString candidate = CombinePath(folder, name);
            if (!FileExists(candidate))
                continue;
            if (SUCCEEDED(LoadBitmapFile(ToLocalPath(candidate), 0, std::addressof(bitmap))) && bitmap)
                return bitmap;
            // The first file of that name decides. If it cannot be decoded, the search stops with
            // its own error and does not go on to a same-named file in a later folder.
            throw CMyException(E_CANNOT_OPEN_IMAGE_FILE, "E_CANNOT_OPEN_IMAGE_FILE", "documentbackgroundssql", 251);
        }
    }
    // Reached when no folder holds the file, and also when neither source nor code yields a name.
    throw CMyException(E_CANNOT_FIND_IMAGE_FILE, "E_CANNOT_FIND_IMAGE_FILE", "documentbackgroundssql", 257);
}

// The auxiliary store is asked first and the background folders second. The file search throws
// when it finds nothing, and that exception passes through to the caller.
ComPtr<zorImage::IBitmap> CTheDocumentSQL::GetBackgroundBitmap(const CObjectID& background, BackgroundErrorHandler*)
{
    CChromaKeyCache& cache = m_backgroundCache->full;
    const QString id = background.Text();
    if (!cache.Contains(id)) {
        ComPtr<zorImage::IBitmap> picture = LoadBackgroundFromAuxiliary(background);
        if (!picture)
            picture = LoadBackgroundFromFile(background);
        if (!picture)
            return nullptr;
        picture->SetPersistOptions(0, 0);
        // Cached once a picture has loaded, so a failed attempt is not remembered and a file that
        // turns up later is found on the next call.
        cache.SetSettings(id, picture.Get(), ColorCorrection(), CChromaKey(), 0);
    }
    return cache.GetImage(id, false);
}

// The background leaves the job: its row, its full picture in the store and everything held of
// it. Images that name it show none from then on.
void CTheDocumentSQL::DeleteBackground(const CObjectID& background)
{
    if (background.IsEmpty())
        return;
    const CBackgroundRecord record = GetBackgroundRecord(background, true);
    // The job is part of the condition, so an id that belongs to another job deletes no row.
    auto remove = Statement(*this, "Delete");
    BindId(*remove, 0, background);
    remove->BindValue(1, sql::Value(std::int32_t(GetOpenJobID())));
    remove->Execute();
    if (UsesAuxiliary()) {
        if (std::unique_ptr<Auxiliary> store = CreateAuxiliary(true, false)) {
            auto statement = store->Prepare("DELETE FROM Backgrounds WHERE ExtBackgroundID=?");
            statement->BindValue(0, sql::Value(background.Text()));
            statement->Execute();
        }
    }
    BackgroundCache& cache = *m_backgroundCache;
    // The map is ordered by key, not by id, so the entry has to be found by its value. erase
    // returns the following iterator, which keeps the loop valid while it removes. If the key
    // stayed, importing the same picture again would return the deleted id.
    for (auto it = cache.keys.begin(); it != cache.keys.end();)
        it = it->second == background.Text() ? cache.keys.erase(it) : std::next(it);
    cache.records.erase(background);
    // The reduced and the full picture are cached separately under the same id, so both have to
    // go.
    cache.stored.Remove(background.Text());
    cache.full.Remove(background.Text());
}

QString CTheDocumentSQL::GetBackgroundName(const CObjectID& background) const
{
    // The name is the row's Code, which ImportBackground fills with the name it was given.
    return GetBackgroundRecord(background, true).code;
}

QString CTheDocumentSQL::GetBackgroundKey(const CObjectID& background) const
{
    return GetBackgroundRecord(background, true).key;
}

CObjectIDList CTheDocumentSQL::GetBackgrounds() const
{
    // The ids come back in the order of their codes.
    auto s = Statement(*this, "List");
    s->BindValue(0, sql::Value(std::int32_t(GetOpenJobID())));
    return ReadIdList(*s);
}

CObjectID CTheDocumentSQL::FindBackgroundByCode(const QString& code) const
{
    auto s = Statement(*this, "ByCode");
    s->BindValue(0, sql::Value(std::int32_t(GetOpenJobID())));
    s->BindValue(1, sql::Value(code));
    return FirstId(*s);
}

CObjectID CTheDocumentSQL::FindBackgroundByKey(const QString& key) const
{
    // Asks the table directly and not the held key map, so the answer does not depend on whether
    // that map is stale.
    auto s = Statement(*this, "ByKey");
    s->BindValue(0, sql::Value(std::int32_t(GetOpenJobID())));
    s->BindValue(1, sql::Value(key));
    return FirstId(*s);
}

// Read afresh: another workstation's backgrounds count too.
QStringList CTheDocumentSQL::GetBackgroundKeys() const
{
    // The cached map and its stale flag are neither used nor changed, so GetBackgroundKeyMap may
    // still answer from an earlier reading.
    auto s = Statement(*this, "Keys");
    s->BindValue(0, sql::Value(std::int32_t(GetOpenJobID())));
    std::unique_ptr<sql::Result> rows = s->Execute();
    // The map folds equal keys into one and sorts them, so the list comes out in key order
    // although the query asks for none.
    std::map<QString, QString> keys;
    while (rows->Next()) {
        sql::Value key, id;
        rows->GetValue(0, &key);
        rows->GetValue(1, &id);
        keys[key.ToQString()] = id.ToQString();
    }
    QStringList list;
    for (const auto& entry : keys)
        list.append(entry.first);
    return list;
}
