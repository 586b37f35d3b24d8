// The database back end's mask library: each picture once per job under the key of its pixels, a
// reduced one-channel copy in the job database and the full picture in the auxiliary store, read
// back per orientation through two bounded caches.
#include "document/sql/documentsql.h"

#include "core/filenameparts.h"
#include "core/myexception.h"
#include "document/imagebitmaps.h"
#include "document/imagesource.h"
#include "document/sql/auxiliary.h"
#include "document/sql/documentsqlcaches_p.h"
#include "document/sql/imagestopic.h"
#include "sql/server.h"
#include "sql/statementcache.h"

namespace {

// The reduced copy's budget: one 8-bit channel of at most this many bytes.
constexpr int kReducedMaskBytes = 0x20000;

std::shared_ptr<sql::PreparedStmt> MasksStatement(const CTheDocumentSQL& backEnd, const char* name)
{
    return backEnd.Statements().Prepare(sql::FindStatement(CImageRowsTopic::kTopic, name));
}

QByteArray BlobBytes(const sql::Value& v)
{
    if (v.IsNull())
        return QByteArray();
    return v.BlobBytes().isEmpty() ? v.ToCStringA() : v.BlobBytes();
}

// A copy of the picture turned by the orientation code's quarter turns (1-3); other codes and a
// failing turn leave the copy as stored. The held picture is never turned itself.
ComPtr<zorImage::IBitmap> Oriented(zorImage::IBitmap* picture, int code)
{
    if (!picture || code < 1 || code > 3)
        return ComPtr<zorImage::IBitmap>(picture);
    ComPtr<zorImage::IBitmap> copy = MakeBitmap(picture, 0, 1, 0, true);
    if (!copy || FAILED(copy->Rotate(0.25f * float(code))))
        return ComPtr<zorImage::IBitmap>(picture);
    return copy;
}

} // namespace

CObjectID CTheDocumentSQL::AddMask(zorImage::IBitmap* mask, const QString& name)
{
    // No picture has no key: every missing picture would be one mask.
    if (!mask)
        throw CMyException(E_POINTER, "E_POINTER", "documentsql", __LINE__);
    const QString key = GetBitmapKey(mask);
    const std::map<QString, QString> keys = GetMaskKeys();
    const auto known = keys.find(key);
    if (known != keys.end())
        return CObjectID(known->second);

    ComPtr<zorImage::IBitmap> reduced = MakeBitmap8(mask, kReducedMaskBytes, true);
    // A picture that did not encode is stored as NULL, never as an empty blob.
    const QByteArray reducedBytes = SaveImageToBytes(reduced.Get());
    // The store keeps only whole pictures: one that does not encode is refused before any row.
    const bool toStore = UsesAuxiliary();
    const QByteArray fullBytes = toStore ? SaveImageToBytes(mask) : QByteArray();
    if (toStore && fullBytes.isEmpty())
        throw CMyException(E_FAIL, QStringLiteral("The mask picture %1 could not be encoded").arg(name));
    CObjectID id;
    // The store's picture is written inside the row's transaction: a failing store takes the row back.
    sql::RunTransaction(Server(), [&] {
        auto insert = MasksStatement(*this, "AddMask");
        insert->BindValue(0, sql::Value(key));
        insert->BindValue(1, sql::Value(std::int32_t(GetOpenJobID())));
        insert->BindValue(2, sql::Value(reducedBytes), !reducedBytes.isEmpty());
        insert->BindValue(3, sql::Value(name), !name.isEmpty());
        insert->Execute();
        id = CObjectID(Server().Query("SELECT LAST_INSERT_ID()")->GetSingleValue().ToQString());
        if (!toStore)
            return;
        if (std::unique_ptr<Auxiliary> store = CreateAuxiliary(true, false)) {
            auto statement = store->Prepare("REPLACE INTO Masks (ExtMaskID,Filename,Image) VALUES(?,?,?)");
            statement->BindValue(0, sql::Value(id.Text()));
            statement->BindValue(1, sql::Value(GetFileNamePart(name)));
            statement->BindValue(2, sql::Value(fullBytes));
            statement->Execute();
        }
    });

    CMaskLibrary& masks = m_images->masks;
    masks.keys[key] = id.Text();
    // A row that was there already (another workstation's) keeps its own code: its record is read
    // again when asked for.
    masks.records.erase(id.Text());
    return id;
}

std::map<QString, QString> CTheDocumentSQL::GetMaskKeys() const
{
    CMaskLibrary& masks = m_images->masks;
    if (masks.keysStale) {
        masks.keys.clear();
        auto statement = MasksStatement(*this, "MaskKeys");
        statement->BindValue(0, sql::Value(std::int32_t(GetOpenJobID())));
        std::unique_ptr<sql::Result> rows = statement->Execute();
        while (rows->Next()) {
            sql::Value key, id;
            rows->GetValue(0, &key);
            rows->GetValue(1, &id);
            masks.keys[key.ToQString()] = id.ToQString();
        }
        masks.keysStale = false;
    }
    return masks.keys;
}

MaskRecord CTheDocumentSQL::GetMaskRecord(const CObjectID& mask, bool withoutPicture) const
{
    CMaskLibrary& masks = m_images->masks;
    const auto held = masks.records.find(mask.Text());
    if (held != masks.records.end())
        return held->second;
    // Prepared on the connection itself: the picture is read once per mask.
    std::unique_ptr<sql::PreparedStmt> statement =
        Server().Prepare(withoutPicture ? "SELECT NULL,Code,MaskKey FROM Masks WHERE MaskID=?"
                                        : "SELECT Image,Code,MaskKey FROM Masks WHERE MaskID=?",
                         1);
    statement->BindValue(0, sql::Value(mask.Text()), !mask.IsEmpty());
    std::unique_ptr<sql::Result> rows = statement->Execute();
    MaskRecord record;
    if (rows->Next()) {
        sql::Value image, code, key;
        rows->GetValue(0, &image);
        rows->GetValue(1, &code);
        rows->GetValue(2, &key);
        record.code = code.ToQString();
        record.key = key.ToQString();
        if (!withoutPicture) {
            try {
                record.picture = LoadBitmapFromBytes(BlobBytes(image));
            } catch (const std::exception&) {
                record.picture = nullptr;
            }
        }
    }
    if (!withoutPicture)
        masks.records[mask.Text()] = record;
    return record;
}

ComPtr<zorImage::IBitmap> CTheDocumentSQL::GetExternalMaskImage(const CObjectID& mask, int sizeCode, bool full)
{
    CMaskLibrary& masks = m_images->masks;
    CMaskImageCache& cache = full ? masks.external : masks.internal;
    if (cache.Contains(mask.Text(), sizeCode)) {
        ComPtr<IUnknown> cached = ComPtr<IUnknown>::Attach(cache.Get(mask.Text(), sizeCode));
        return cached ? cached.As<zorImage::IBitmap>() : nullptr;
    }
    ComPtr<zorImage::IBitmap> picture;
    if (full) {
        if (UsesAuxiliary()) {
            if (std::unique_ptr<Auxiliary> store = CreateAuxiliary(false, false)) {
                auto statement = store->Prepare("SELECT Image FROM Masks WHERE ExtMaskID=?");
                statement->BindValue(0, sql::Value(mask.Text()), !mask.IsEmpty());
                std::unique_ptr<sql::Result> rows = statement->Execute();
                if (rows->Next()) {
                    sql::Value image;
                    rows->GetValue(0, &image);
                    try {
                        picture = LoadBitmapFromBytes(BlobBytes(image));
                    } catch (const std::exception&) {
                        picture = nullptr;
                    }
                }
            }
        }
    } else {
        picture = GetMaskRecord(mask, false).picture;
    }
    picture = Oriented(picture.Get(), sizeCode);
    // A miss is kept too, until the caches are reset.
    cache.Put(mask.Text(), sizeCode, picture.Get());
    return picture;
}

// The mask leaves the job: its row, its full picture in the store, the images' links to it and
// everything held of it.
void CTheDocumentSQL::DeleteMask(const CObjectID& mask)
{
    if (mask.IsEmpty())
        return;
    const std::int32_t jobId = GetOpenJobID();
    sql::RunTransaction(Server(), [&] {
        auto unlink = MasksStatement(*this, "UnlinkMask");
        unlink->BindValue(0, sql::Value(jobId));
        unlink->BindValue(1, sql::Value(mask.Text()));
        unlink->Execute();
        auto remove = MasksStatement(*this, "DeleteMask");
        remove->BindValue(0, sql::Value(mask.Text()));
        remove->BindValue(1, sql::Value(jobId));
        remove->Execute();
    });
    CMaskLibrary& masks = m_images->masks;
    for (auto it = masks.keys.begin(); it != masks.keys.end();)
        it = it->second == mask.Text() ? masks.keys.erase(it) : std::next(it);
    masks.records.erase(mask.Text());
    for (std::int32_t code = 0; code <= 3; ++code)
        for (CMaskImageCache* cache : {&masks.external, &masks.internal})
            if (cache->Contains(mask.Text(), code))
                cache->Put(mask.Text(), code, nullptr);
    for (auto& entry : m_images->maskIds)
        if (entry.second == mask)
            entry.second = CObjectID();
    if (UsesAuxiliary()) {
        if (std::unique_ptr<Auxiliary> store = CreateAuxiliary(true, false)) {
            auto statement = store->Prepare("DELETE FROM Masks WHERE ExtMaskID=?");
            statement->BindValue(0, sql::Value(mask.Text()));
            statement->Execute();
        }
    }
}

QString CTheDocumentSQL::GetMaskName(const CObjectID& mask) const
{
    return GetMaskRecord(mask, true).code;
}

CObjectIDList CTheDocumentSQL::GetMasks() const
{
    auto statement = MasksStatement(*this, "Masks");
    statement->BindValue(0, sql::Value(std::int32_t(GetOpenJobID())));
    return ReadIdList(*statement);
}

// Option 0 asks for the reduced mask (views), any other the full one (output); the picture comes
// turned by the image's orientation code.
ComPtr<zorImage::IBitmap> CTheDocumentSQL::GetImageMaskBitmap(const CObjectID& image, int option)
{
    if (!IsImageMaskOn(image))
        return nullptr;
    const CObjectID mask = GetImageMaskID(image);
    if (mask.IsEmpty())
        return nullptr;
    CImageProcessing processing;
    GetImageProcessing(image, processing);
    return GetExternalMaskImage(mask, processing.orientation.orientation, option != 0);
}
