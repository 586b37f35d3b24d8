// Design files: sources, storages, the header and attribute streams, and the template's load,
// new, close and save steps.
#include "design/designfile.h"

#include "core/archivestream.h"
#include "core/bytestreams.h"
#include "core/myexception.h"
#include "core/systemmessage.h"
#include "design/designcutmarks.h"
#include "design/designengine.h"
#include "design/designevents.h"
#include "design/designkinds.h"
#include "platform/com/errorinfo.h"
#include "platform/storage/storage.h"
#include "platform/ui/stringtable.h"
#include "platform/ui/userinterface.h"
#include "platform/ui/waitcursor.h"
#include "sql/server.h"

#include <QFile>
#include <QFileInfo>
#include <cstring>

using namespace zorImage;

namespace {

const char kSource[] = "designfile";
const QString kHeaderStream = QStringLiteral("@Header");
const QString kAttributesStream = QStringLiteral("@Attributes");
// Five characters without a terminating zero, so it is compared with memcmp and written with
// sizeof, never handled as a C string.
const char kMagic[5] = {'@', 'q', 'z', 'd', '@'};
// The reader compares the high byte only, so any schema from 0x0100 to 0x01FF is accepted for the
// attributes.
constexpr WORD kAttributesSchema = 0x0100;

// The file dialogs name what they choose: a template, not a job.
const QString kOpenTitle = QStringLiteral("Open template");
const QString kSaveTitle = QStringLiteral("Save template as");

// Transacted mode holds changes back until CommitRoot. Releasing the storage without a commit
// drops them, which is what keeps the old file intact when a save fails midway.
constexpr DWORD kWritableMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_TRANSACTED;
constexpr DWORD kReadMode = STGM_READ | STGM_SHARE_DENY_WRITE;

} // namespace

// Keeps bytes it owns; compound files from the database, resources and memory open on it.

class CDesignTemplate::ByteArrayLockBytes : public CBytes_ILockBytes {
public:
    // The base is constructed before m_bytes exists, so it starts with nullptr and gets the array
    // in the body. QByteArray shares its data, so keeping this copy is cheap.
    explicit ByteArrayLockBytes(const QByteArray& bytes) : CBytes_ILockBytes(nullptr), m_bytes(bytes) { SetArray(&m_bytes); }

private:
    QByteArray m_bytes;
};

namespace {

// Raises the failure of an open; returns only for a file that is no compound file when quiet.
void RaiseOpenFailure(HRESULT hr, const DesignSource& source, bool strict)
{
    // A missing file can be reported as the storage error, as a wrapped Win32 code or as the bare
    // Win32 code 2. The three get the same message naming the path.
    if (hr == STG_E_FILENOTFOUND || hr == HRESULT_FROM_WIN32(2) || hr == 2) {
        QString text;
        try {
            text = FormatSystemMessage(DWORD(hr), QVariantList{source.path});
        } catch (const CMyException&) {
            // If no system text can be formatted, the path alone becomes the message, so the
            // original hr still reaches the caller.
            text = source.path;
        }
        throw CMyException(hr, text);
    }
    // Opening an existing file that is not a compound file yields STG_E_FILEALREADYEXISTS. Callers
    // that merely probe a file pass strict as false and get a null storage instead of an
    // exception.
    if (hr == STG_E_FILEALREADYEXISTS || hr == STG_E_INVALIDHEADER) {
        if (strict)
            throw CMyException(E_FILE_INVALID, "E_FILE_INVALID", kSource, 707);
        return;
    }
    throw CMyException(hr, "hr", kSource, 712);
}

ComPtr<IStorage> OpenOnBytes(const QByteArray& bytes, const DesignSource& source, bool strict)
{
    // Attach takes over the reference that new created. The opened storage holds its own reference
    // to the lock bytes, so the bytes live as long as the storage does.
    ComPtr<ILockBytes> lockBytes = ComPtr<ILockBytes>::Attach(new CDesignTemplate::ByteArrayLockBytes(bytes));
    ComPtr<IStorage> storage;
    // The mode is fixed to reading, whatever the caller asked for. Load sees this in the storage's
    // Stat and marks such a design read-only.
    const HRESULT hr = StgOpenStorageOnILockBytes(lockBytes.Get(), nullptr, kReadMode, nullptr, 0, storage.ReleaseAndGetAddressOf());
    if (FAILED(hr)) {
        RaiseOpenFailure(hr, source, strict);
        return {};
    }
    return storage;
}

// Picks the lowest schema that still covers the last filled field, testing from the newest field
// back. With SizeCode set and LimitCode and DefaultItem empty the result is 0x0120, and a reader
// then takes PriceCode, even if empty, and SizeCode. A new field needs a higher number tested
// first here and a matching read in ReadDesignHeader.
WORD HeaderSchema(const DesignHeader& header)
{
    if (!header.DefaultItem.isEmpty())
        return 0x0140;
    if (!header.LimitCode.isEmpty())
        return 0x0130;
    if (!header.SizeCode.isEmpty())
        return 0x0120;
    if (!header.PriceCode.isEmpty())
        return 0x0110;
    return 0x0100;
}

// Closes the template's counted storage at the end of a scope.
struct StorageUse {
    // If opening raises, the destructor does not run. That is correct, because OpenStorage raises
    // its count only after a successful open.
    explicit StorageUse(CDesignTemplate& t) : design(t) { design.OpenStorage(); }
    ~StorageUse() { design.CloseStorage(); }
    CDesignTemplate& design;
};

// Needed after each transacted save. Without it the written streams vanish when the storage is
// released.
void CommitRoot(IStorage* root)
{
    const HRESULT hr = root->Commit(STGC_DEFAULT);
    if (FAILED(hr))
        throw CMyException(hr, "hr", kSource, 740);
}

} // namespace

// Returns null only when strict is false and the data is no compound file. Other failures raise,
// and a source kind without a case, such as DesignSourceNone, raises E_UNEXPECTED.
ComPtr<IStorage> OpenDesignStorage(const DesignSource& source, bool writable, bool strict)
{
    switch (source.kind) {
    case DesignSourceFile: {
        ComPtr<IStorage> storage;
        HRESULT hr = E_FAIL;
        if (writable) {
            hr = StgOpenStorage(source.path, nullptr, kWritableMode, nullptr, 0, storage.ReleaseAndGetAddressOf());
            // A file that may not be written is opened for reading instead of failing. The caller
            // learns of it from the storage's mode, not from a return value, and Load turns it
            // into m_readOnly.
            if (hr == STG_E_ACCESSDENIED)
                hr = StgOpenStorage(source.path, nullptr, kReadMode, nullptr, 0, storage.ReleaseAndGetAddressOf());
        } else {
            hr = StgOpenStorage(source.path, nullptr, kReadMode, nullptr, 0, storage.ReleaseAndGetAddressOf());
        }
        if (FAILED(hr)) {
            RaiseOpenFailure(hr, source, strict);
            return {};
        }
        return storage;
    }
    case DesignSourceDatabase: {
        QByteArray bytes;
        // No matching row is reported like a missing file, with the key value as the detail.
        if (!LoadDesignBytes(source, bytes))
            throw CMyException(STG_E_FILENOTFOUND, "STG_E_FILENOTFOUND", kSource, 668, source.condition);
        return OpenOnBytes(bytes, source, strict);
    }
    case DesignSourceResource: {
        // The program's resources: ":/<type>/<name>".
        QFile resource(QStringLiteral(":/%1/%2").arg(source.resourceType, source.resourceName));
        QByteArray bytes;
        if (resource.open(QIODevice::ReadOnly))
            bytes = resource.readAll();
        // A resource that cannot be opened and one that is empty both leave bytes empty and are
        // treated as not found.
        if (bytes.isEmpty())
            throw CMyException(STG_E_FILENOTFOUND, "STG_E_FILENOTFOUND", kSource, 681, source.resourceName);
        return OpenOnBytes(bytes, source, strict);
    }
    case DesignSourceBytes:
        return OpenOnBytes(source.bytes, source, strict);
    default:
        throw CMyException(E_UNEXPECTED, "hr", kSource, 712);
    }
}

ComPtr<IStorage> CreateDesignFile(const QString& path)
{
    ComPtr<IStorage> storage;
    // STGM_CREATE replaces a file already at the path. The storage is transacted, so callers must
    // commit it once their streams are written.
    const HRESULT hr = StgCreateDocfile(path, STGM_CREATE | kWritableMode, 0, storage.ReleaseAndGetAddressOf());
    if (FAILED(hr))
        throw CMyException(hr, "hr", kSource, 730);
    return storage;
}

// Returns false when no row has the key. A missing connection or a column outside the allow-list
// raises, so false always means that the query ran and found nothing.
bool LoadDesignBytes(const DesignSource& source, QByteArray& bytes)
{
    if (!source.connection)
        throw CMyException(E_POINTER, "E_POINTER", kSource, 660);
    // Table and columns are spelled as the allow-list holds them, never as the caller did; the
    // key is bound.
    StoredDesignColumn allowed;
    if (!FindStoredDesignColumn(source.table, source.column, allowed))
        throw CMyException(E_INVALIDARG, QStringLiteral("Designs are not stored in the column \"%1\" of the table \"%2\".")
                                             .arg(source.column, source.table));
    sql::Server& server = *source.connection;
    const QByteArray statement = "SELECT " + server.QuoteIdentifier(allowed.bytesColumn) + " FROM " +
                                 server.QuoteIdentifier(allowed.table) + " WHERE " +
                                 server.QuoteIdentifier(allowed.keyColumn) + " = ?";
    std::unique_ptr<sql::PreparedStmt> query = server.Prepare(statement, 1);
    // The key travels as a bound value and never becomes part of the statement text, so quotes in
    // it need no escaping.
    query->BindValue(0, sql::Value(source.condition));
    std::unique_ptr<sql::Result> result = query->Execute();
    if (!result || !result->Next())
        return false;
    sql::Value value;
    result->GetValue(0, &value);
    // The column may come back as a blob or as text, depending on its type. Either way the raw
    // bytes are taken.
    bytes = value.GetType() == sql::Value::Blob ? value.BlobBytes() : value.TextBytes();
    return true;
}

DesignHeader ReadDesignHeader(IStorage* storage, bool strict)
{
    if (!storage)
        throw CMyException(E_POINTER, "hr", kSource, 834);
    // The common exit for a damaged header: it raises when strict, otherwise it returns a default
    // header. OpenTemplate then gives up quietly on a kind of -1.
    auto invalid = [strict]() -> DesignHeader {
        if (strict)
            throw CMyException(E_FILE_INVALID, "E_FILE_INVALID", kSource, 832);
        return DesignHeader();
    };
    ComPtr<IStream> stream;
    HRESULT hr = storage->OpenStream(kHeaderStream, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.ReleaseAndGetAddressOf());
    STATSTG stat{};
    if (SUCCEEDED(hr))
        hr = stream->Stat(&stat, STATFLAG_NONAME);
    if (hr == STG_E_FILEALREADYEXISTS || hr == STG_E_INVALIDHEADER)
        return invalid();
    // A storage without the header stream also ends here, so this raises even when strict is
    // false.
    if (FAILED(hr))
        throw CMyException(hr, "hr", kSource, 834);
    // The magic takes five bytes, so a stream of six cannot hold the two-byte schema after it. The
    // check also lets the magic be read outside the try block below.
    if (stat.cbSize.QuadPart <= 6)
        return invalid();
    ArchiveStream archive(stream.Get());
    char magic[5];
    archive.ReadFixed(magic, sizeof magic);
    if (std::memcmp(magic, kMagic, sizeof magic) != 0)
        return invalid();
    // A header cut inside its fields is as invalid as one too short for its magic.
    try {
        const WORD schema = archive.ReadSchema();
        // Schemas above 0x0140 but still within 0x01FF are accepted. The known fields are read and
        // whatever follows them is ignored.
        if (schema < 0x0100 || schema > 0x01FF)
            return invalid();
        DesignHeader header;
        DWORD value = 0;
        archive.ReadDword(value);
        header.kind = std::int32_t(value);
        archive.ReadDword(value);
        header.flags = value;
        archive.ReadFixed(&header.id, sizeof header.id);
        archive.ReadDword(value);
        header.revision = std::int32_t(value);
        archive.ReadString(header.Description);
        archive.ReadString(header.Key);
        // Each string was added with its own schema, and a field newer than the file stays empty.
        // A file of schema 0x0120 fills PriceCode and SizeCode but leaves LimitCode and
        // DefaultItem empty. The order must match WriteDesignHeader.
        if (schema >= 0x0110)
            archive.ReadString(header.PriceCode);
        if (schema >= 0x0120)
            archive.ReadString(header.SizeCode);
        if (schema >= 0x0130)
            archive.ReadString(header.LimitCode);
        if (schema >= 0x0140)
            archive.ReadString(header.DefaultItem);
        return header;
    } catch (const Archive::Exception&) {
        return invalid();
    }
}

void WriteDesignHeader(IStorage* storage, const DesignHeader& header)
{
    if (!storage)
        throw CMyException(E_POINTER, "hr", kSource, 758);
    ComPtr<IStream> stream;
    HRESULT hr = storage->OpenStream(kHeaderStream, nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, stream.ReleaseAndGetAddressOf());
    if (hr == STG_E_FILENOTFOUND)
        hr = storage->CreateStream(kHeaderStream, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                   stream.ReleaseAndGetAddressOf());
    if (FAILED(hr))
        throw CMyException(hr, "hr", kSource, 758);
    ArchiveStream archive(stream.Get());
    // An existing stream is emptied first, otherwise a shorter header would leave the tail of the
    // old one behind it.
    archive.SetLength(0);
    archive.Write(kMagic, sizeof kMagic);
    archive.WriteSchema(HeaderSchema(header));
    // Numbers are copied into variables of fixed width, so that exactly four bytes are written
    // whatever type the struct member has.
    const std::int32_t kind = header.kind;
    archive.Write(&kind, 4);
    const std::uint32_t flags = header.flags;
    archive.Write(&flags, 4);
    archive.Write(&header.id, sizeof header.id);
    const std::int32_t revision = header.revision;
    archive.Write(&revision, 4);
    // All six strings are written whatever the schema says. Those beyond it are empty by the
    // choice made in HeaderSchema, so a reader that stops early loses nothing.
    archive.WriteString(header.Description);
    archive.WriteString(header.Key);
    archive.WriteString(header.PriceCode);
    archive.WriteString(header.SizeCode);
    archive.WriteString(header.LimitCode);
    archive.WriteString(header.DefaultItem);
}

void WriteDesignAttributes(CDesignTemplate& design, IStorage* storage)
{
    if (!storage)
        throw CMyException(E_POINTER, "hr", kSource, 876);
    ComPtr<IStream> stream;
    HRESULT hr = storage->OpenStream(kAttributesStream, nullptr,
                                     (design.IsReadOnly() ? STGM_READ : STGM_READWRITE) | STGM_SHARE_EXCLUSIVE, 0,
                                     stream.ReleaseAndGetAddressOf());
    // A newly created target has no such stream yet. It is then created for writing even if the
    // design is read-only, which is what allows a read-only design to be saved as a copy.
    if (hr == STG_E_FILENOTFOUND)
        hr = storage->CreateStream(kAttributesStream, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                   stream.ReleaseAndGetAddressOf());
    if (FAILED(hr))
        throw CMyException(hr, "hr", kSource, 876);
    ArchiveStream archive(stream.Get());
    archive.SetLength(0);
    archive.WriteSchema(kAttributesSchema);
    // Only a layered design stores its size here, as four bytes of units and eight each for width
    // and height, 20 in total. ReadDesignAttributes asks the same question, so both must get the
    // same answer for a file.
    if (design.IsLayered()) {
        const DesignSize size = design.GetSize();
        const std::int32_t units = size.units;
        archive.Write(&units, 4);
        archive.Write(&size.width, 8);
        archive.Write(&size.height, 8);
    }
}

// Reads more than the attribute stream: the contents and the cut marks are loaded here as well.
// Load has to set the layered state, the read-only state and the empty version map before calling
// it.
void ReadDesignAttributes(CDesignTemplate& design, IStorage* storage)
{
    CWaitCursor wait;
    if (!storage)
        throw CMyException(E_POINTER, "hr", kSource, 892);
    {
        // The stream is opened exclusively. The block closes it before the contents are loaded
        // from the same storage.
        ComPtr<IStream> stream;
        const HRESULT hr = storage->OpenStream(kAttributesStream, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                                               stream.ReleaseAndGetAddressOf());
        if (FAILED(hr))
            throw CMyException(hr, "hr", kSource, 892);
        ArchiveStream archive(stream.Get());
        // A record cut short (or past its own end) is an invalid file, as a damaged header is, and
        // never escapes as a read error of the archive.
        try {
            if ((archive.ReadSchema() >> 8) != 1)
                throw CMyException(E_FILE_INVALID, "E_FILE_INVALID", kSource, 896);
            if (design.IsLayered()) {
                // Starts from the current size, so members that the record does not carry keep
                // their values.
                DesignSize size = design.GetSize();
                DWORD units = 0;
                archive.ReadDword(units);
                size.units = std::int32_t(units);
                archive.ReadFixed(&size.width, 8);
                archive.ReadFixed(&size.height, 8);
                design.SetSizeMember(size);
            }
        } catch (const Archive::Exception&) {
            throw CMyException(E_FILE_INVALID, "E_FILE_INVALID", kSource, __LINE__);
        }
    }
    try {
        design.LoadContents(storage);
        ReadDesignCutMarks(storage, design.GetCutMarks());
    } catch (const Archive::Exception&) {
        throw CMyException(E_FILE_INVALID, "E_FILE_INVALID", kSource, __LINE__);
    }
}

// Opens the source twice: first to learn the kind from the header, then through Load on an object
// of that kind. With strict false, data that is no template gives null, but errors met in Load
// still raise.
std::shared_ptr<CDesignTemplate> OpenTemplate(const DesignSource& source, bool editable, bool strict)
{
    DesignHeader header;
    {
        // This storage must be released before Load runs. A writable open is exclusive, so a
        // second open of the same file would otherwise fail.
        ComPtr<IStorage> storage = OpenDesignStorage(source, editable, strict);
        if (!storage)
            return nullptr;
        header = ReadDesignHeader(storage.Get(), strict);
    }
    if (header.kind == -1)
        return nullptr;
    // Layered designs are refused on this path. OpenTemplateOfKindWithDialog goes straight to Load
    // and does not make this check.
    if (header.flags & DesignHeaderLayered) {
        if (strict)
            throw CMyException(E_FILE_INVALID, "E_FILE_INVALID", kSource, 475);
        return nullptr;
    }
    std::shared_ptr<CDesignTemplate> design = CreateTemplateOfKind(header.kind);
    if (!design) {
        if (strict)
            throw CMyException(E_FILE_INVALID, "E_FILE_INVALID", kSource, 832);
        return nullptr;
    }
    design->Load(source, editable);
    return design;
}

// Returns null for a kind that CreateTemplateOfKind does not know.
std::shared_ptr<CDesignTemplate> NewTemplate(int kind, bool layered)
{
    std::shared_ptr<CDesignTemplate> design = CreateTemplateOfKind(kind);
    if (design)
        design->New(layered);
    return design;
}

void CDesignTemplate::Load(const DesignSource& source, bool editable)
{
    CWaitCursor wait;
    // Always strict, so storage is never null below. It is released at the end of Load, and later
    // access goes through OpenStorage with the remembered source.
    ComPtr<IStorage> storage = OpenDesignStorage(source, editable, true);
    const DesignHeader header = ReadDesignHeader(storage.Get(), true);
    Description = header.Description;
    Key = header.Key;
    PriceCode = header.PriceCode;
    SizeCode = header.SizeCode;
    LimitCode = header.LimitCode;
    DefaultItem = header.DefaultItem;
    m_component = (header.flags & DesignHeaderComponent) != 0;
    m_id = header.id;
    m_revision = header.revision;
    STATSTG stat{};
    const HRESULT hr = storage->Stat(&stat, STATFLAG_NONAME);
    if (FAILED(hr))
        throw CMyException(hr, "hr", kSource, 514);
    // Set before ReadDesignAttributes, which asks IsLayered to decide whether a size record
    // follows in the stream.
    m_layered = (header.flags & DesignHeaderLayered) != 0;
    m_editable = editable;
    // Taken from the mode actually granted. A file asked for as editable but opened through the
    // access-denied fallback has m_editable true and m_readOnly true.
    m_readOnly = !(stat.grfMode & (STGM_WRITE | STGM_READWRITE));
    m_versions.clear();
    m_readCompositions.clear();
    ReadDesignAttributes(*this, storage.Get());
    // This can be asked only now, because the versions come from the contents just loaded. The
    // header flag and the contents must agree in both directions, otherwise the file is invalid.
    const bool split = IsVersionSplit(VersionDefault);
    if ((header.flags & DesignHeaderSplit) && !split)
        throw CMyException(E_FILE_INVALID, "E_FILE_INVALID", kSource, 529);
    if (!(header.flags & DesignHeaderSplit) && split)
        throw CMyException(E_FILE_INVALID, "E_FILE_INVALID", kSource, 525);
    // The template takes the source and counts as open only after the checks above have passed.
    m_source = source;
    m_open = true;
    m_newDesign = false;
    // Cleared after loading, so that changes made by the loading steps do not leave the design
    // marked as modified.
    SetDirty(false);
    DesignFileOpenEvent event;
    FireEvent(&event);
}

void CDesignTemplate::New(bool layered)
{
    if (m_open)
        Close();
    m_size = GetDesignSize(GetType());
    ClearLayers();
    m_versions.clear();
    m_readCompositions.clear();
    DesignVersionEntry entry;
    entry.main = designengine::Create<IImage>(zorImage::CLSID_CompositeImage, kSource, 302);
    const TZorFrameSize frame = m_size.ToFrameSize();
    // The main composition gets the frame of the kind's standard size, so m_size has to be set
    // before this point.
    ThrowIfFailed(entry.main->put_Frame(&frame));
    m_versions[VersionDefault] = entry;
    m_source = DesignSource();
    m_layered = layered;
    Description.clear();
    Key.clear();
    PriceCode.clear();
    SizeCode.clear();
    LimitCode.clear();
    DefaultItem.clear();
    m_component = false;
    m_cutMarks.Reset();
    m_open = true;
    m_newDesign = true;
    m_editable = true;
    m_readOnly = false;
    CoCreateGuid(&m_id);
    // WriteHeader raises the revision before storing it, so the first save writes 1.
    m_revision = 0;
    m_storage = nullptr;
    m_storageUses = 0;
    DesignFileCloseEvent closed;
    FireEvent(&closed);
    DesignFileNewEvent made;
    FireEvent(&made);
    // A kind that is always layered starts with its first layer too.
    if (IsLayered()) {
        const QString first = AppendLayer(QStringLiteral("Main"), QString(), QString());
        SetEditLayer(first);
    }
    // Comes last, because appending the first layer belongs to the initial state and must not
    // count as an edit.
    SetDirty(false);
}

// May be called again on a closed template, in which case no event is fired. The event goes out
// before the source is reset, so listeners can still ask where the design came from.
void CDesignTemplate::Close()
{
    if (m_open) {
        DesignFileCloseEvent event;
        FireEvent(&event);
    }
    m_source = DesignSource();
    m_open = false;
    m_imageCache.clear();
    m_readCompositions.clear();
}

// Uses nest: the first one opens the storage and later ones share it. Each successful call needs
// one CloseStorage, which StorageUse takes care of. If the open raises, the count stays at 0.
void CDesignTemplate::OpenStorage()
{
    if (m_storageUses == 0)
        m_storage = OpenDesignStorage(m_source, !m_readOnly, true);
    ++m_storageUses;
}

void CDesignTemplate::CloseStorage()
{
    // A surplus call is ignored, so the count never drops below zero.
    if (m_storageUses > 0 && --m_storageUses == 0)
        m_storage = nullptr;
}

// Not a plain getter: each call raises m_revision. With m_revision at 4 the header carries 5, and
// SaveTo and SaveCopyTo set the member back to 4 if one of their steps raises.
DesignHeader CDesignTemplate::WriteHeader()
{
    DesignHeader header;
    header.kind = GetType();
    // The split flag is written only for a design that is not layered.
    header.flags = IsLayered() ? std::uint32_t(DesignHeaderLayered) : (IsVersionSplit(VersionDefault) ? std::uint32_t(DesignHeaderSplit) : 0u);
    if (m_component)
        header.flags |= DesignHeaderComponent;
    header.id = m_id;
    header.revision = ++m_revision;
    header.Description = Description;
    header.Key = Key;
    header.PriceCode = PriceCode;
    header.SizeCode = SizeCode;
    header.LimitCode = LimitCode;
    header.DefaultItem = DefaultItem;
    return header;
}

// Writes into root without committing, which is left to the caller. Header, attributes, contents
// and cut marks belong together, so a failure in any of them raises.
void CDesignTemplate::SaveTo(IStorage* root)
{
    CWaitCursor wait;
    // What the storage holds changes with the save.
    m_readCompositions.clear();
    const std::int32_t revision = m_revision;
    try {
        WriteDesignHeader(root, WriteHeader());
        WriteDesignAttributes(*this, root);
        SaveContents(root);
        WriteDesignCutMarks(root, m_cutMarks, false, m_readOnly);
    } catch (...) {
        m_revision = revision;
        throw;
    }
}

// Unlike SaveTo, this has two storages, and SaveContentsTo receives the old one as well. The
// source must therefore stay open for the whole copy.
void CDesignTemplate::SaveCopyTo(IStorage* target, IStorage* source)
{
    CWaitCursor wait;
    m_readCompositions.clear();
    const std::int32_t revision = m_revision;
    try {
        WriteDesignHeader(target, WriteHeader());
        WriteDesignAttributes(*this, target);
        SaveContentsTo(target, source);
        // Passing true for saveAs forces the marks out even when unchanged, since the new file
        // does not have them yet.
        WriteDesignCutMarks(target, m_cutMarks, true, false);
    } catch (...) {
        m_revision = revision;
        throw;
    }
}

bool CDesignTemplate::Save()
{
    if (!m_open)
        return false;
    // A design made by New has no place to be written to, so the user is asked for one. Cancelling
    // that dialog makes Save return false.
    if (m_source.kind == DesignSourceNone)
        return SaveAs(nullptr);
    {
        StorageUse use(*this);
        SaveTo(m_storage.Get());
        // Transacted: until this commit the file on disk is the last saved one.
        CommitRoot(m_storage.Get());
    }
    // Reached only after the commit. If saving raises, the design stays dirty and no save event is
    // fired.
    SetDirty(false);
    DesignFileSaveEvent event;
    FireEvent(&event);
    return true;
}

bool CDesignTemplate::SaveAs(QWidget* parent)
{
    if (!m_open)
        return false;
    DesignSource target;
    if (!ChooseDesignFile(parent, kSaveTitle, GetType(), true, target))
        return false;
    return SaveAsSource(target);
}

// Handles three cases: the same place is saved over, a design from another place is copied, and a
// design without a source is written out in full. Only target.path is used to create a file, so
// the target must be a file source.
bool CDesignTemplate::SaveAsSource(const DesignSource& target)
{
    if (!m_open)
        return false;
    if (m_source.kind != DesignSourceNone && m_source.SamePlace(target)) {
        StorageUse use(*this);
        SaveTo(m_storage.Get());
        CommitRoot(m_storage.Get());
    } else if (m_source.kind != DesignSourceNone) {
        ComPtr<IStorage> created = CreateDesignFile(target.path);
        // Opens the old source, so m_source must not change until the copy is finished.
        StorageUse use(*this);
        SaveCopyTo(created.Get(), m_storage.Get());
        CommitRoot(created.Get());
        // The new file becomes the open storage; the closing use releases it.
        m_storage = created;
        m_readOnly = false;
        m_source = target;
    } else {
        ComPtr<IStorage> created = CreateDesignFile(target.path);
        const bool readOnly = m_readOnly;
        // The attribute and cut mark writers ask for the read-only state, and the new file is
        // writable. The former value returns if the save raises.
        m_readOnly = false;
        try {
            SaveTo(created.Get());
            CommitRoot(created.Get());
        } catch (...) {
            m_readOnly = readOnly;
            throw;
        }
        m_source = target;
    }
    SetDirty(false);
    DesignFileSaveEvent event;
    FireEvent(&event);
    return true;
}

// An empty result also serves as the sign of an unknown kind, and DesignFileFilters relies on
// that.
QString DesignFileExtension(int kind)
{
    switch (kind) {
    case DesignKindPackLayout:
        return QStringLiteral("plt");
    case DesignKindPackPlate:
    case DesignKindPackPlateSized:
        return QStringLiteral("pit");
    case DesignKindSheetLayout:
        return QStringLiteral("pst");
    case DesignKindOrderItemStrip:
        return QStringLiteral("oit");
    case DesignKindOrderHeader:
        return QStringLiteral("oht");
    case DesignKindPackage:
        return QStringLiteral("pkg");
    case DesignKindPackLegacy:
        return QStringLiteral("lmlt");
    default:
        return {};
    }
}

namespace {

QString FilterText(int kind)
{
    switch (kind) {
    case DesignKindPackLayout:
        return QStringLiteral("Pack layout templates");
    case DesignKindPackPlate:
    case DesignKindPackPlateSized:
        return QStringLiteral("Item templates");
    case DesignKindSheetLayout:
        return QStringLiteral("Item sheet layout templates");
    case DesignKindOrderItemStrip:
        return QStringLiteral("Order item strip templates");
    case DesignKindOrderHeader:
        return QStringLiteral("Order header templates");
    case DesignKindPackage:
        return QStringLiteral("Package templates");
    case DesignKindPackLegacy:
        return QStringLiteral("Legacy template");
    default:
        return {};
    }
}

// Shared by the open and save dialogs for the life of the process. It starts empty.
QString& LastDesignFolder()
{
    static QString folder;
    return folder;
}

} // namespace

// For -1 the list begins with a combined filter over seven extensions, followed by six single
// ones. The legacy extension appears only in the combined filter. For DesignKindPackLayout the
// result is "Pack layout templates (*.plt)" and then all files.
QStringList DesignFileFilters(int kind)
{
    QStringList filters;
    auto add = [&filters](int k) {
        filters << QStringLiteral("%1 (*.%2)").arg(FilterText(k), DesignFileExtension(k));
    };
    if (kind == -1) {
        const int listed[] = {DesignKindPackLayout, DesignKindSheetLayout, DesignKindPackPlate,
                              DesignKindOrderItemStrip, DesignKindOrderHeader, DesignKindPackage};
        QStringList all;
        for (int k : {DesignKindPackLayout, DesignKindPackPlate, DesignKindSheetLayout, DesignKindOrderItemStrip,
                      DesignKindOrderHeader, DesignKindPackage, DesignKindPackLegacy})
            all << QStringLiteral("*.") + DesignFileExtension(k);
        filters << QStringLiteral("All templates (%1)").arg(all.join(QLatin1Char(' ')));
        for (int k : listed)
            add(k);
    } else if (!DesignFileExtension(kind).isEmpty()) {
        add(kind);
    }
    filters << QStringLiteral("All Files (*.*)");
    return filters;
}

// Returns false when the user cancels, leaving source and the remembered folder untouched.
bool ChooseDesignFile(QWidget* parent, const QString& title, int kind, bool save, DesignSource& source)
{
    FileChoice choice;
    choice.mode = save ? FileChoiceMode::Save : FileChoiceMode::Open;
    choice.title = title;
    choice.nameFilters = DesignFileFilters(kind);
    choice.folder = LastDesignFolder();
    choice.defaultSuffix = DesignFileExtension(kind == -1 ? DesignKindPackLayout : kind);
    // With any kind allowed there is no single extension to add to a typed name.
    if (kind == -1)
        choice.defaultSuffix.clear();
    choice.flags = save ? 0u : unsigned(FileChoiceNoOverwriteQuestion);
    const QStringList chosen = GetUserInterface().ChooseFiles(choice, parent);
    if (chosen.isEmpty())
        return false;
    const QString path = QFileInfo(chosen.first()).absoluteFilePath();
    LastDesignFolder() = QFileInfo(path).absolutePath();
    source = DesignSource::File(path);
    return true;
}

std::shared_ptr<CDesignTemplate> OpenTemplateWithDialog(QWidget* parent, bool editable)
{
    DesignSource source;
    if (!ChooseDesignFile(parent, kOpenTitle, -1, false, source))
        return nullptr;
    // The user picked this file, so a wrong one raises an error. Null is left for a cancelled
    // dialog, apart from a header with kind -1.
    return OpenTemplate(source, editable, true);
}

// Null means an unknown kind or a cancelled dialog. The object is created before the dialog, so an
// unknown kind never asks the user for a file.
std::shared_ptr<CDesignTemplate> OpenTemplateOfKindWithDialog(int kind, QWidget* parent, bool editable)
{
    std::shared_ptr<CDesignTemplate> design = CreateTemplateOfKind(kind);
    if (!design)
        return nullptr;
    DesignSource source;
    if (!ChooseDesignFile(parent, kOpenTitle, kind, false, source))
        return nullptr;
    if (design->IsOpen())
        design->Close();
    design->Load(source, editable);
    return design;
}
