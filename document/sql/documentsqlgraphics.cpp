// The database back end's graphics: each picture or drawing once per job under the key of its
// content, a preview-size copy in the job database and, for one that came from no file, the full
// graphic in the auxiliary store; read back through two small caches.
#include "document/sql/graphiccache_p.h"

#include "core/base64.h"
#include "core/filenameparts.h"
#include "core/myexception.h"
#include "document/imagebitmaps.h"
#include "document/sql/auxiliary.h"
#include "document/sql/documentsqlcaches_p.h"
#include "platform/com/bstr.h"
#include "platform/com/errorinfo.h"
#include "platform/com/stream.h"
#include "platform/system/paths.h"
#include "sql/server.h"
#include "sql/statementcache.h"
#include "sql/statements.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include <cstring>

namespace {

// The preview copy's budget of 24-bit pixels.
constexpr int kPreviewBytes = 524288;

const sql::StatementRegistration kDocumentsqlgraphicsStatements{
    {"graphics", "Add",
     "INSERT INTO Graphics (GraphicKey,JobID,Bitmap,Vector,MaskColor,MaskBitmap,Name,Source) VALUES (?:8) ON DUPLICATE KEY "
     "UPDATE GraphicID=LAST_INSERT_ID(GraphicID),Name=VALUES(Name),Source=VALUES(Source)",
     8},
    {"graphics", "Keys", "SELECT GraphicKey FROM Graphics WHERE JobID=?", 1},
    {"graphics", "Ids", "SELECT GraphicKey,GraphicID FROM Graphics WHERE JobID=?", 1},
};

std::shared_ptr<sql::PreparedStmt> Statement(const CTheDocumentSQL& backEnd, const char* name)
{
    return backEnd.Statements().Prepare(sql::FindStatement("graphics", name));
}

QByteArray BlobBytes(const sql::Value& v)
{
    if (v.IsNull())
        return QByteArray();
    return v.BlobBytes().isEmpty() ? v.ToCStringA() : v.BlobBytes();
}

// The digest of a graphic read back: a tag, a zero byte and the text in UTF-16LE.
GraphicDigest TaggedDigest(const char* tag, const QString& text)
{
    QCryptographicHash md5(QCryptographicHash::Md5);
    md5.addData(tag, int(std::strlen(tag)) + 1);
    for (QChar c : text) {
        const char bytes[2] = {char(c.unicode() & 0xFF), char(c.unicode() >> 8)};
        md5.addData(bytes, 2);
    }
    const QByteArray result = md5.result();
    GraphicDigest digest{};
    std::memcpy(digest.data(), result.constData(), digest.size());
    return digest;
}

QByteArray VectorBytes(zorImage::IGraphicObject* vector)
{
    ComPtr<zorImage::IGraphicObject2> persist = ComPtr<zorImage::IGraphicObject>(vector).As<zorImage::IGraphicObject2>();
    if (!persist)
        throw CMyException(0x80040201, "E_CANNOT_CREATE_BITMAP", "documentgraphicssql", __LINE__);
    ComPtr<IStream> memory;
    ThrowIfFailed(CreateMemoryStream(QByteArray(), memory.ReleaseAndGetAddressOf()));
    ThrowIfFailed(persist->SaveToStream(memory.Get(), 0));
    return MemoryStreamBytes(memory.Get());
}

// A colour of -1 with a mask bitmap masks by the bitmap, -1 alone leaves no mask.
Graphic Masked(zorImage::IBitmap* bitmap, std::int32_t colour, zorImage::IBitmap* mask, const GraphicDigest& digest)
{
    if (colour == -1 && mask)
        return Graphic(bitmap, -1, mask, digest);
    if (colour == -1)
        return Graphic(bitmap, digest);
    return Graphic(bitmap, colour, digest);
}

bool FileExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(ToLocalPath(path)).isFile();
}

// The path lies inside the folder (no ".." climbs out of it).
bool IsInside(const QString& path, const QString& folder)
{
    const QString file = QDir::cleanPath(QFileInfo(ToLocalPath(path)).absoluteFilePath());
    QString root = QDir::cleanPath(QFileInfo(ToLocalPath(folder)).absoluteFilePath());
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    return file.startsWith(root);
}

} // namespace

Graphic LoadGraphicObjectFromStream(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return Graphic();
    ComPtr<zorImage::IGraphicObject> vector = CreateGraphicObject();
    ComPtr<zorImage::IGraphicObject2> persist = vector ? vector.As<zorImage::IGraphicObject2>() : nullptr;
    if (!persist)
        throw CMyException(0x80040201, "E_CANNOT_CREATE_BITMAP", "documentgraphicssql", 48);
    ComPtr<IStream> memory;
    ThrowIfFailed(CreateMemoryStream(bytes, memory.ReleaseAndGetAddressOf()));
    if (FAILED(persist->LoadFromStream(memory.Get(), 0)))
        return Graphic();
    return Graphic(vector.Get(), GraphicDigest{});
}

// The raster rows of a picture or the saved bytes of a drawing, then the mask (its rows, else the
// mask colour's four bytes): the key every workstation makes from the same content.
QString MakeGraphicKey(const Graphic& graphic)
{
    QCryptographicHash md5(QCryptographicHash::Md5);
    if (graphic.GetKind() == Graphic::Raster)
        CalcBitmapKey(graphic.GetBitmap(), &md5);
    else if (graphic.GetKind() == Graphic::Vector)
        md5.addData(VectorBytes(graphic.GetVector()));
    if (graphic.GetMask()) {
        CalcBitmapKey(graphic.GetMask(), &md5);
    } else if (graphic.GetMaskColour() != -1) {
        const std::int32_t colour = graphic.GetMaskColour();
        md5.addData(reinterpret_cast<const char*>(&colour), sizeof colour);
    }
    return QString::fromLatin1(GuidToKeyText(md5.result().constData()));
}

SortedIdList& CTheDocumentSQL::GetGraphicKeyList() const
{
    GraphicCache& cache = *m_graphicCache;
    if (!cache.keys.IsLoaded()) {
        auto s = Statement(*this, "Keys");
        s->BindValue(0, sql::Value(std::int32_t(GetOpenJobID())));
        std::unique_ptr<sql::Result> rows = s->Execute();
        SortedIdList read;
        while (rows->Next()) {
            sql::Value key;
            rows->GetValue(0, &key);
            read.Append(CObjectID(key.ToQString()));
        }
        read.SetLoaded();
        cache.keys = read;
    }
    return cache.keys;
}

const std::map<QString, QString>& CTheDocumentSQL::GetGraphicIdMap() const
{
    GraphicCache& cache = *m_graphicCache;
    if (cache.idsStale) {
        auto s = Statement(*this, "Ids");
        s->BindValue(0, sql::Value(std::int32_t(GetOpenJobID())));
        std::unique_ptr<sql::Result> rows = s->Execute();
        std::map<QString, QString> ids;
        while (rows->Next()) {
            sql::Value key, id;
            rows->GetValue(0, &key);
            rows->GetValue(1, &id);
            ids.emplace(key.ToQString(), id.ToQString());
        }
        cache.ids = ids;
        cache.idsStale = false;
    }
    return cache.ids;
}

CObjectID CTheDocumentSQL::AddGraphic(const Graphic& graphic, const QString& name)
{
    const QString key = MakeGraphicKey(graphic);
    const bool hasSource = !name.isEmpty();
    QByteArray preview;
    QByteArray vector;
    QByteArray mask;
    if (graphic.GetKind() == Graphic::Raster) {
        ComPtr<zorImage::IBitmap> reduced = MakeBitmap24(graphic.GetBitmap(), kPreviewBytes, false);
        preview = SaveImageToBytes(reduced.Get());
    } else if (graphic.GetKind() == Graphic::Vector) {
        vector = VectorBytes(graphic.GetVector());
    }
    if (graphic.GetMask()) {
        ComPtr<zorImage::IBitmap> full = MakeBitmap8(graphic.GetMask(), 0, false);
        mask = SaveImageToBytes(full.Get());
    }
    auto add = Statement(*this, "Add");
    add->BindValue(0, sql::Value(key));
    add->BindValue(1, sql::Value(std::int32_t(GetOpenJobID())));
    add->BindValue(2, sql::Value(preview), !preview.isEmpty());
    add->BindValue(3, sql::Value(vector), !vector.isEmpty());
    add->BindValue(4, sql::Value(std::int32_t(graphic.GetMaskColour())), graphic.GetMaskColour() != -1);
    add->BindValue(5, sql::Value(mask), !mask.isEmpty());
    add->BindValue(6, sql::Value(GetFileTitlePart(name)), hasSource);
    add->BindValue(7, sql::Value(name), hasSource);
    add->Execute();
    const QString id = Server().Query("SELECT LAST_INSERT_ID()")->GetSingleValue().ToQString();

    GetGraphicKeyList().Append(CObjectID(key));
    GetGraphicIdMap();
    m_graphicCache->ids.emplace(key, id);

    if (!hasSource && UsesAuxiliary()) {
        if (std::unique_ptr<Auxiliary> store = CreateAuxiliary(true, false)) {
            const QByteArray bitmap = graphic.GetKind() == Graphic::Raster ? SaveImageToBytes(graphic.GetBitmap()) : QByteArray();
            const QByteArray fullMask = graphic.GetMask() ? SaveImageToBytes(graphic.GetMask()) : QByteArray();
            auto statement = store->Prepare("REPLACE INTO Graphics (ExtGraphicID,Filename,Bitmap,Vector,Mask) VALUES(?,?,?,?,?)");
            statement->BindValue(0, sql::Value(id), !id.isEmpty());
            statement->BindValue(1, sql::Value(GetFileNamePart(name)));
            statement->BindValue(2, sql::Value(bitmap), !bitmap.isEmpty());
            statement->BindValue(3, sql::Value(vector), !vector.isEmpty());
            statement->BindValue(4, sql::Value(fullMask), !fullMask.isEmpty());
            statement->Execute();
        }
    }
    return CObjectID(key);
}

const GraphicsCache::ENTRY& CTheDocumentSQL::LoadGraphicRecord(const QString& key) const
{
    GraphicCache& cache = *m_graphicCache;
    const auto held = cache.records.find(key);
    if (held != cache.records.end())
        return held->second;
    std::unique_ptr<sql::PreparedStmt> s =
        Server().Prepare("SELECT  Bitmap,Vector,MaskColor,MaskBitmap,Source FROM Graphics WHERE JobID=? AND GraphicKey=?", 2);
    s->BindValue(0, sql::Value(std::int32_t(GetOpenJobID())));
    s->BindValue(1, sql::Value(key), !key.isEmpty());
    std::unique_ptr<sql::Result> rows = s->Execute();
    Graphic graphic;
    QString source;
    if (rows->Next()) {
        sql::Value v[5];
        for (int i = 0; i < 5; ++i)
            rows->GetValue(i, &v[i]);
        ComPtr<zorImage::IBitmap> mask = v[3].IsNull() ? nullptr : LoadBitmapFromBytes(BlobBytes(v[3]));
        const GraphicDigest digest = TaggedDigest("graphic/", key);
        if (!v[0].IsNull()) {
            ComPtr<zorImage::IBitmap> bitmap = LoadBitmapFromBytes(BlobBytes(v[0]));
            if (!bitmap)
                ThrowIfFailed(E_POINTER);
            graphic = Masked(bitmap.Get(), v[2].IsNull() ? -1 : v[2].ToInt(), mask.Get(), digest);
        } else if (!v[1].IsNull()) {
            const Graphic loaded = LoadGraphicObjectFromStream(BlobBytes(v[1]));
            if (loaded.GetVector())
                graphic = Graphic(loaded.GetVector(), digest);
        }
        source = v[4].ToQString();
    }
    while (rows->Next()) {
    }
    return cache.records[key] = GraphicsCache::ENTRY(graphic, source, QString());
}

Graphic CTheDocumentSQL::LoadAuxiliaryGraphic(const QString& key) const
{
    if (!m_usesAuxiliary)
        return Graphic();
    const std::map<QString, QString>& ids = GetGraphicIdMap();
    const auto found = ids.find(key);
    const QString id = found == ids.end() ? QString() : found->second;
    std::unique_ptr<Auxiliary> store = const_cast<CTheDocumentSQL*>(this)->CreateAuxiliary(false, false);
    if (!store)
        return Graphic();
    auto statement = store->Prepare("SELECT Bitmap,Vector,Mask FROM Graphics WHERE ExtGraphicID=?");
    statement->BindValue(0, sql::Value(id), !id.isEmpty());
    std::unique_ptr<sql::Result> rows = statement->Execute();
    if (!rows->Next())
        return Graphic();
    sql::Value bitmap, vector, mask;
    rows->GetValue(0, &bitmap);
    rows->GetValue(1, &vector);
    rows->GetValue(2, &mask);
    const GraphicDigest digest = TaggedDigest("sql/graphic/aux/", key);
    if (!bitmap.IsNull()) {
        ComPtr<zorImage::IBitmap> picture = LoadBitmapFromBytes(BlobBytes(bitmap));
        if (!picture)
            ThrowIfFailed(E_POINTER);
        const Graphic& record = LoadGraphicRecord(key).graphic;
        if (record.GetMaskColour() != -1)
            return Graphic(picture.Get(), record.GetMaskColour(), digest);
        ComPtr<zorImage::IBitmap> full = mask.IsNull() ? nullptr : LoadBitmapFromBytes(BlobBytes(mask));
        return Masked(picture.Get(), -1, full.Get(), digest);
    }
    if (!vector.IsNull()) {
        const Graphic loaded = LoadGraphicObjectFromStream(BlobBytes(vector));
        return loaded.GetVector() ? Graphic(loaded.GetVector(), digest) : Graphic();
    }
    return Graphic();
}

Graphic CTheDocumentSQL::LoadSourceGraphic(const QString& key) const
{
    std::unique_ptr<sql::PreparedStmt> s =
        Server().Prepare("SELECT  Source FROM Graphics WHERE JOBID=? AND GraphicKey=?", 2);
    s->BindValue(0, sql::Value(std::int32_t(GetOpenJobID())));
    s->BindValue(1, sql::Value(key), !key.isEmpty());
    const QString source = s->Execute()->GetSingleValue().ToQString();
    if (source.isEmpty())
        return Graphic();
    const QString path = FindGraphicFile(source);
    if (path.isEmpty())
        return Graphic();
    const GraphicDigest digest = TaggedDigest("graphic/file/", path);
    const Graphic& record = LoadGraphicRecord(key).graphic;
    ComPtr<zorImage::IBitmap> bitmap;
    if (SUCCEEDED(LoadBitmapFile(path, 0, std::addressof(bitmap))) && bitmap)
        return Masked(bitmap.Get(), record.GetMaskColour(), record.GetMask(), digest);
    ComPtr<zorImage::IGraphicObject> vector = CreateGraphicObject();
    BStr bpath(path);
    if (!vector || vector->LoadFile(bpath.Get(), 0) != S_OK)
        return Graphic();
    return Graphic(vector.Get(), digest);
}

Graphic CTheDocumentSQL::GetGraphic(const CObjectID& graphic, int flags)
{
    if (!GetGraphicKeyList().Contains(graphic))
        return CTheDocumentImpl::GetGraphic(graphic, flags);
    const QString key = graphic.Text();
    const bool full = flags != 0;
    GraphicCache& cache = *m_graphicCache;
    GraphicsCache& held = full ? cache.full : cache.preview;
    if (!held.Contains(key)) {
        const GraphicsCache::ENTRY record = LoadGraphicRecord(key);
        if (!full) {
            held.Put(key, record);
        } else {
            Graphic loaded = LoadAuxiliaryGraphic(key);
            if (loaded.GetKind() == Graphic::None)
                loaded = LoadSourceGraphic(key);
            held.Put(key, GraphicsCache::ENTRY(loaded, record.firstText, record.secondText));
        }
    }
    return held.Find(key).graphic;
}

// The rows stay: graphics are kept once per content, and another workstation may have just given
// a field this very graphic.
void CTheDocumentSQL::DeleteGraphic(const CObjectID&) {}

QString CTheDocumentSQL::GetGraphicName(const CObjectID& graphic) const
{
    return LoadGraphicRecord(graphic.Text()).firstText;
}

QString CTheDocumentSQL::GetGraphicFullPath(const CObjectID& graphic) const
{
    return FindGraphicFile(GetGraphicName(graphic));
}

CObjectIDList CTheDocumentSQL::GetGraphics() const
{
    return GetGraphicKeyList().List();
}

// An absolute path counts only inside the job's graphic folders; elsewhere its file name is
// looked for in them, as for any other reference.
QString CTheDocumentSQL::GetGraphicFilePath(const QString& reference) const
{
    if (reference.isEmpty())
        return QString();
    const SharedFolderList& folders = JobFolders(SearchFolderKind::Graphics);
    if (IsAbsolutePath(reference) && FileExists(reference)) {
        for (const QString& folder : folders)
            if (IsInside(reference, folder))
                return ToLocalPath(reference);
    }
    QStringList names{GetFileNamePart(reference)};
    // A relative reference may name a subfolder, but never climb out of the folder.
    if (!IsAbsolutePath(reference) && reference != names.first() && !reference.contains(QLatin1String("..")))
        names.append(reference);
    for (const QString& folder : folders) {
        for (const QString& name : names) {
            if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
                continue;
            const QString candidate = CombinePath(folder, name);
            if (FileExists(candidate))
                return ToLocalPath(candidate);
        }
    }
    return QString();
}

// The job's graphic folders, then the image search by the file name alone.
QString CTheDocumentSQL::FindGraphicFile(const QString& name) const
{
    const QString path = GetGraphicFilePath(name);
    if (!path.isEmpty())
        return path;
    const QString file = GetFileNamePart(name);
    return file.isEmpty() ? QString() : FindImageFile(file);
}
