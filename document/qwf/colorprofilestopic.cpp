// Saving and forgetting the job's colour profiles.
#include "document/qwf/colorprofilestopic.h"

#include "core/myexception.h"
#include "document/qwf/documentqwf.h"
#include "platform/system/fileops.h"

#include <vector>

namespace {

// Writes the changed colour profiles of the two image kinds into the job file and drops the
// temporary files that hold embedded ones. Each kind has an entry whose state drives the work:
// Save takes the entries at 2 and sets them to 1 once stored, while Reset puts an entry back to 0.
// An "@ICM" stream is a 32-bit id, followed by profile bytes only when that id is -2.
const QString kICM = QStringLiteral("@ICM");
constexpr std::uint32_t kChunk = 0x40000;

} // namespace

ColorProfileEntry& CColorProfilesTopic::Entry(int kind)
{
    return m_entries[kind == CTheDocumentQWF::ProfileGroup ? 1 : 0];
}

QString CColorProfilesTopic::StorageName(int kind)
{
    return kind == CTheDocumentQWF::ProfileGroup ? QStringLiteral("@Images-Group") : QStringLiteral("@Images-Individual");
}

void CColorProfilesTopic::Reset(int kind)
{
    ColorProfileEntry& entry = Entry(kind);
    if (entry.tempFile) {
        // Closed before its path is deleted, since Windows normally refuses to delete a file that
        // is still open.
        entry.tempFile->close();
        entry.tempFile.reset();
    }
    if (!entry.tempPath.isEmpty())
        DeleteFilePath(entry.tempPath);
    entry.tempPath.clear();
    entry.state = 0;
    entry.id = 0;
}

void CColorProfilesTopic::Clear()
{
    Reset(CTheDocumentQWF::ProfileIndividual);
    Reset(CTheDocumentQWF::ProfileGroup);
}

void CColorProfilesTopic::Save(IStorage* root)
{
    CTheDocumentQWF& document = Document();
    for (int kind : {int(CTheDocumentQWF::ProfileIndividual), int(CTheDocumentQWF::ProfileGroup)}) {
        ColorProfileEntry& entry = Entry(kind);
        if (entry.state != 2)
            continue;
        ComPtr<IStorage> storage = document.OpenSubStorage(root, StorageName(kind), true);
        try {
            ComPtr<IStream> icm = document.OpenSubStream(storage.Get(), kICM, true);
            LARGE_INTEGER start;
            start.QuadPart = 0;
            HRESULT hr = icm->Seek(start, STREAM_SEEK_SET, nullptr);
            if (FAILED(hr))
                throw CMyException(hr, "IStream::Seek", __FILE__, __LINE__);
            // An id of -2 promises profile bytes after it; without a temporary file to take them
            // from, 0 is written and the copy below is skipped.
            const std::int32_t id = (entry.id == -2 && !entry.tempFile) ? 0 : entry.id;
            ULONG written = 0;
            hr = icm->Write(&id, sizeof id, &written);
            if (FAILED(hr))
                throw CMyException(hr, "IStream::Write", __FILE__, __LINE__);
            std::uint64_t size = sizeof id;
            if (id == -2) {
                if (!entry.tempFile->seek(0))
                    throw CMyException(HRESULT_FROM_WIN32(ERROR_READ_FAULT), "QFile::seek", __FILE__, __LINE__);
                std::vector<char> buffer(kChunk);
                for (;;) {
                    const qint64 read = entry.tempFile->read(buffer.data(), kChunk);
                    if (read < 0)
                        throw CMyException(HRESULT_FROM_WIN32(ERROR_READ_FAULT), "QFile::read", __FILE__, __LINE__);
                    if (read == 0)
                        break;
                    hr = icm->Write(buffer.data(), ULONG(read), &written);
                    if (FAILED(hr))
                        throw CMyException(hr, "IStream::Write", __FILE__, __LINE__);
                    size += std::uint64_t(read);
                }
            }
            // The stream is overwritten in place, so a longer old profile would keep its tail
            // without this cut. A 600000-byte profile goes in pieces of 262144, 262144 and 75712
            // bytes and gives a length of 600004 with the id.
            ULARGE_INTEGER length;
            length.QuadPart = size;
            hr = icm->SetSize(length);
            if (FAILED(hr))
                throw CMyException(hr, "IStream::SetSize", __FILE__, __LINE__);
        } catch (...) {
            // A partly written stream is not left behind, and the state stays 2, so the kind still
            // counts as changed.
            CTheDocumentQWF::DeleteStorageElement(storage.Get(), kICM);
            throw;
        }
        // A profile of an older file's root moved into the individual images with this save.
        if (kind == CTheDocumentQWF::ProfileIndividual && CTheDocumentQWF::StreamExists(root, kICM))
            CTheDocumentQWF::DeleteStorageElement(root, kICM);
        entry.state = 1;
    }
}
