// The colour profiles of the job's two image kinds: "@ICM" in each kind's storage, read on first use.
#include "document/qwf/documentqwf.h"

#include "document/qwf/colorprofilestopic.h"
#include "core/colordirectory.h"
#include "core/myexception.h"
#include "document/colormanagement.h"
#include "platform/system/fileops.h"
#include "platform/system/lasterror.h"
#include "platform/system/tempfiles.h"

#include <cstring>
#include <vector>

namespace {

const QString kICM = QStringLiteral("@ICM");
// 262144 bytes, the largest piece moved per read when a profile is copied.
constexpr std::uint32_t kChunk = 0x40000;

// A new "~jq" profile file in the private temporary folder, open for reading and writing.
std::unique_ptr<QFile> NewProfileFile(QString& path)
{
    // Up to three tries. A file that was named but could not be opened is deleted before the next
    // one.
    for (int attempt = 0; attempt < 3; ++attempt) {
        path = CreateTempFile(QString(), QStringLiteral("~jq"));
        if (path.isEmpty())
            continue;
        auto file = std::make_unique<QFile>(path);
        if (file->open(QIODevice::ReadWrite))
            return file;
        DeleteFilePath(path);
    }
    const HRESULT hr = GetLastHRESULT();
    throw CMyException(hr, "CreateTempFile", __FILE__, __LINE__);
}

// Reads up to five bytes of an "@ICM" stream: the id and whether profile bytes follow.
int ReadProfileId(IStream* stream, bool* bytesFollow)
{
    // The id takes four bytes; the fifth is read just to learn whether data follows. A stream of
    // exactly 4 bytes gives read = 4 and no data, a longer one gives read = 5. Afterwards the
    // position is past the probe byte, so whoever copies the profile must seek back to offset 4.
    unsigned char head[5] = {};
    ULONG read = 0;
    const HRESULT hr = stream->Read(head, sizeof head, &read);
    if (FAILED(hr))
        throw CMyException(hr, "IStream::Read", __FILE__, __LINE__);
    *bytesFollow = read > 4;
    // Too short to hold an id, which counts as no profile.
    if (read < 4)
        return 0;
    std::int32_t id;
    std::memcpy(&id, head, sizeof id);
    return id;
}

void SeekTo(IStream* stream, std::int64_t offset)
{
    LARGE_INTEGER move;
    move.QuadPart = offset;
    const HRESULT hr = stream->Seek(move, STREAM_SEEK_SET, nullptr);
    if (FAILED(hr))
        throw CMyException(hr, "IStream::Seek", __FILE__, __LINE__);
}

} // namespace

// Takes the profile from the root's own stream. Embedded bytes are copied to a temporary file and
// the entry gets state 2, because GetColorProfileData reads state 1 from the kind's storage, where
// these bytes do not lie.
void CTheDocumentQWF::ReadRootColorProfile(ColorProfileEntry& entry) const
{
    ComPtr<IStream> stream = OpenSubStream(m_root.Get(), kICM, false);
    bool bytesFollow = false;
    int id = ReadProfileId(stream.Get(), &bytesFollow);
    QString path;
    std::unique_ptr<QFile> file;
    if (id == -2) {
        // An id of -2 stands for embedded bytes; with none behind it, it is turned into 0, no
        // profile.
        if (!bytesFollow) {
            id = 0;
        } else {
            file = NewProfileFile(path);
            try {
                SeekTo(stream.Get(), 4);
                std::vector<char> buffer(kChunk);
                for (;;) {
                    ULONG read = 0;
                    const HRESULT hr = stream->Read(buffer.data(), kChunk, &read);
                    if (FAILED(hr))
                        throw CMyException(hr, "IStream::Read", __FILE__, __LINE__);
                    if (read == 0)
                        break;
                    if (file->write(buffer.data(), read) != qint64(read))
                        throw CMyException(HRESULT_FROM_WIN32(ERROR_WRITE_FAULT), "QFile::write", __FILE__, __LINE__);
                }
            } catch (...) {
                // Closed before deletion, since Windows normally refuses to delete a file that is
                // still open.
                file->close();
                DeleteFilePath(path);
                throw;
            }
        }
    }
    // The entry is filled after the copy has succeeded, so a failure leaves it unread and the next
    // request starts over.
    entry.id = id;
    entry.state = 2;
    entry.tempPath = path;
    entry.tempFile = std::move(file);
}

// State 0 means not yet read, 1 read from the kind's own storage or found absent, 2 held by the
// entry itself. The kind's storage comes first, then the root stream except for ProfileGroup, then
// 0. Though const, the method fills the shared entry.
int CTheDocumentQWF::GetColorProfileID(int kind) const
{
    ColorProfileEntry& entry = m_colorProfiles->Entry(kind);
    if (entry.state != 0)
        return entry.id;
    IStorage* root = m_root.Get();
    const QString storageName = CColorProfilesTopic::StorageName(kind);
    ComPtr<IStorage> storage;
    if (StorageExists(root, storageName))
        storage = OpenSubStorage(root, storageName, false);
    if (storage && StreamExists(storage.Get(), kICM)) {
        ComPtr<IStream> stream = OpenSubStream(storage.Get(), kICM, false);
        bool bytesFollow = false;
        int id = ReadProfileId(stream.Get(), &bytesFollow);
        if (id == -2 && !bytesFollow)
            id = 0;
        entry.id = id;
        entry.state = 1;
    } else if (kind != ProfileGroup && StreamExists(root, kICM)) {
        ReadRootColorProfile(entry);
    } else {
        // Absence is recorded too, so later calls return 0 without searching the storages again.
        entry.id = 0;
        entry.state = 1;
    }
    return entry.id;
}

bool CTheDocumentQWF::SetColorProfileIdInner(int id, int kind, bool setModified)
{
    // 0 is no profile, and -2 needs bytes, which come in through SetColorProfileFromStream.
    if (id == 0 || id == -2)
        return false;
    ColorProfileEntry& entry = m_colorProfiles->Entry(kind);
    // Setting the id already held succeeds without marking the document or sending the signal. An
    // entry not yet read is not compared, so it takes the full path.
    if (entry.state != 0 && entry.id == id)
        return true;
    // The reference taken above is still used after this call, so Reset has to leave the entry in
    // place.
    m_colorProfiles->Reset(kind);
    entry.id = id;
    entry.state = 2;
    if (setModified)
        SetDirty();
    emit icmChanged();
    return true;
}

bool CTheDocumentQWF::SetColorProfileID(int id, int kind)
{
    return SetColorProfileIdInner(id, kind, true);
}

// Copies the profile to a new temporary file and replaces the entry after the whole copy is
// written, so a failure keeps the previous profile. A failed read returns false with the last
// error set; a null stream, an empty one or a failed write throws. With full reads, 300000 bytes
// arrive as 262144, then 37856, then 0, which ends the loop.
bool CTheDocumentQWF::SetColorProfileFromStream(IStream* stream, int kind, bool setModified)
{
    if (!stream)
        throw CMyException(E_POINTER, "SetColorProfileData", __FILE__, __LINE__);
    QString path;
    std::unique_ptr<QFile> file = NewProfileFile(path);
    try {
        std::vector<char> buffer(kChunk);
        bool first = true;
        for (;;) {
            ULONG read = 0;
            const HRESULT hr = stream->Read(buffer.data(), kChunk, &read);
            if (FAILED(hr)) {
                // This return bypasses the catch block, so it cleans up itself. The error is set
                // after the deletion, which could otherwise overwrite it.
                file->close();
                DeleteFilePath(path);
                SetLastError(DWORD(hr));
                return false;
            }
            if (read == 0) {
                // Nothing was read before the end, so the stream holds no profile.
                if (first)
                    throw CMyException(HRESULT_FROM_WIN32(ERROR_INVALID_PROFILE), "SetColorProfileData", __FILE__, __LINE__);
                break;
            }
            first = false;
            if (file->write(buffer.data(), read) != qint64(read))
                throw CMyException(HRESULT_FROM_WIN32(ERROR_WRITE_FAULT), "QFile::write", __FILE__, __LINE__);
        }
        // Buffered data may fail to reach the disk only now, while the old entry is still intact.
        if (!file->flush())
            throw CMyException(HRESULT_FROM_WIN32(ERROR_WRITE_FAULT), "QFile::flush", __FILE__, __LINE__);
    } catch (...) {
        file->close();
        DeleteFilePath(path);
        throw;
    }
    m_colorProfiles->Reset(kind);
    ColorProfileEntry& entry = m_colorProfiles->Entry(kind);
    entry.state = 2;
    // With state 2, -2 directs GetColorProfileData to the temporary file kept here.
    entry.id = -2;
    entry.tempPath = path;
    entry.tempFile = std::move(file);
    if (setModified)
        SetDirty();
    emit icmChanged();
    return true;
}

bool CTheDocumentQWF::SetColorProfileData(IStream* stream, int kind)
{
    return SetColorProfileFromStream(stream, kind, true);
}

// An unresolved name or an unreadable path returns false, but an empty file throws, because the
// stream copy rejects it.
bool CTheDocumentQWF::SetColorProfileFromFile(const QString& nameOrPath, int kind, bool setModified)
{
    QString path = nameOrPath;
    if (!MakeColorProfilePath(path))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    ComPtr<IStream> stream;
    const HRESULT hr = CreateMemoryStream(bytes, stream.ReleaseAndGetAddressOf());
    if (FAILED(hr))
        throw CMyException(hr, "CreateMemoryStream", __FILE__, __LINE__);
    return SetColorProfileFromStream(stream.Get(), kind, setModified);
}

bool CTheDocumentQWF::SetColorProfile(const QString& profile, int kind)
{
    return SetColorProfileFromFile(profile, kind, true);
}

bool CTheDocumentQWF::SetDefaultColorProfile(int kind, bool setModified)
{
    const ColorManagementSettings& settings = GetColorManagementSettings();
    // Here -2 means the default is given by path; other values are plain ids, and a default of 0
    // returns false and changes nothing.
    if (settings.defaultProfileId == -2)
        return SetColorProfileFromFile(settings.defaultProfilePath, kind, setModified);
    return SetColorProfileIdInner(settings.defaultProfileId, kind, setModified);
}

bool CTheDocumentQWF::GetColorProfileData(IStream* stream, int kind) const
{
    // This call also loads the entry, so its state is 1 or 2 below. It precedes the null check, so
    // a kind without embedded bytes returns false even for a null stream.
    if (GetColorProfileID(kind) != -2)
        return false;
    if (!stream)
        throw CMyException(E_POINTER, "GetColorProfileData", __FILE__, __LINE__);
    ColorProfileEntry& entry = m_colorProfiles->Entry(kind);
    std::vector<char> buffer(kChunk);
    auto hand = [&](ULONG count) {
        ULONG written = 0;
        // A partial write counts as failure; the target may by then hold earlier pieces.
        return SUCCEEDED(stream->Write(buffer.data(), count, &written)) && written == count;
    };
    if (entry.state == 1) {
        ComPtr<IStorage> storage = OpenSubStorage(m_root.Get(), CColorProfilesTopic::StorageName(kind), false);
        ComPtr<IStream> icm = OpenSubStream(storage.Get(), kICM, false);
        // Skips the id, so the caller receives the profile bytes alone.
        SeekTo(icm.Get(), 4);
        bool any = false;
        for (;;) {
            ULONG read = 0;
            const HRESULT hr = icm->Read(buffer.data(), kChunk, &read);
            if (FAILED(hr))
                throw CMyException(hr, "IStream::Read", __FILE__, __LINE__);
            if (read == 0)
                break;
            any = true;
            if (!hand(read))
                return false;
        }
        return any;
    }
    // The file position is left at the end by the copy that filled it or by an earlier read, so
    // each request rewinds first.
    if (!entry.tempFile || !entry.tempFile->seek(0))
        throw CMyException(HRESULT_FROM_WIN32(ERROR_READ_FAULT), "GetColorProfileData", __FILE__, __LINE__);
    for (;;) {
        const qint64 read = entry.tempFile->read(buffer.data(), kChunk);
        if (read < 0)
            throw CMyException(HRESULT_FROM_WIN32(ERROR_READ_FAULT), "QFile::read", __FILE__, __LINE__);
        if (read == 0)
            break;
        if (!hand(ULONG(read)))
            return false;
    }
    return true;
}
