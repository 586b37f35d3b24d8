// IStream on an element of a compound file.
#include "platform/storage/storageimpl.h"

#include "platform/com/streamseek.h"

#include <algorithm>

namespace storage {
namespace {

// Serves IStream calls on one stream element by passing reads, writes and resizes to the
// document's shared CompoundFile, while the seek position is kept in the object itself. Calls that
// touch the element go through Check or CheckWrite first, so a reverted token or a missing file
// stops them early. Clones share the document, level, open mark and token and act on the same
// node, but each moves its own position. MakeStream creates the open mark, and the element stays
// counted as open until the last object sharing that mark is gone.
class StreamImpl : public ComObject<IStream> {
public:
    StreamImpl(DocumentPtr doc, std::shared_ptr<Level> level, std::shared_ptr<OpenMark> mark, DWORD mode,
               std::shared_ptr<Token> token)
        : m_doc(std::move(doc)), m_level(std::move(level)), m_mark(std::move(mark)), m_token(std::move(token)),
          m_mode(mode)
    {
    }

    HRESULT Read(void* buffer, ULONG size, ULONG* read) override
    {
        // Cleared before the checks, so an error return still leaves the caller with a count of 0.
        if (read)
            *read = 0;
        if (!buffer && size)
            return STG_E_INVALIDPOINTER;
        HRESULT hr = Check();
        if (FAILED(hr))
            return hr;
        uint32_t got = 0;
        hr = m_doc->file->Read(Data(), m_position, buffer, size, &got);
        // Moves by what the engine reported, even when hr is a failure, so the position and the
        // returned count agree after a partial read.
        m_position += got;
        if (read)
            *read = got;
        return hr;
    }

    HRESULT Write(const void* buffer, ULONG size, ULONG* written) override
    {
        if (written)
            *written = 0;
        if (!buffer && size)
            return STG_E_INVALIDPOINTER;
        HRESULT hr = CheckWrite();
        if (FAILED(hr))
            return hr;
        hr = m_doc->file->Write(Data(), *m_level, m_position, buffer, size);
        if (FAILED(hr))
            return hr;
        // A write of zero bytes succeeds without counting as a change. A failed write has already
        // returned, with the position where it was.
        if (size)
            NoteChange();
        m_position += size;
        if (written)
            *written = size;
        return S_OK;
    }

    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override
    {
        HRESULT hr = Check();
        if (FAILED(hr))
            return hr;
        // The size is read from the shared node at each seek, so the target is worked out from the
        // current length even after a clone has resized the stream.
        hr = SeekTarget(origin, m_position, Data().size, move.QuadPart, &m_position);
        if (FAILED(hr))
            return hr;
        if (newPosition)
            newPosition->QuadPart = m_position;
        return S_OK;
    }

    HRESULT SetSize(ULARGE_INTEGER size) override
    {
        HRESULT hr = CheckWrite();
        if (FAILED(hr))
            return hr;
        // Setting the size it already has is not counted as a change. The position is left alone:
        // shrinking from 100 to 10 bytes keeps a position of 50.
        if (size.QuadPart != Data().size)
            NoteChange();
        return m_doc->file->Resize(Data(), *m_level, size.QuadPart);
    }

    HRESULT CopyTo(IStream* target, ULARGE_INTEGER size, ULARGE_INTEGER* read, ULARGE_INTEGER* written) override
    {
        if (read)
            read->QuadPart = 0;
        if (written)
            written->QuadPart = 0;
        if (!target)
            return STG_E_INVALIDPOINTER;
        HRESULT hr = Check();
        if (FAILED(hr))
            return hr;
        // Copies in blocks of at most 65536 bytes; 150000 bytes from a long enough stream go as
        // 65536, 65536 and 18928.
        std::vector<uint8_t> buffer(1 << 16);
        uint64_t left = size.QuadPart, totalRead = 0, totalWritten = 0;
        while (left) {
            ULONG got = 0;
            // Using the object's own Read starts the copy at the current position, moves that
            // position along, and repeats the revert check for each block.
            hr = Read(buffer.data(), ULONG(std::min<uint64_t>(left, buffer.size())), &got);
            // Reading 0 bytes is the end of the stream, not an error: hr is still a success, and
            // the caller sees a total below the size it asked for.
            if (FAILED(hr) || got == 0)
                break;
            totalRead += got;
            ULONG put = 0;
            hr = target->Write(buffer.data(), got, &put);
            totalWritten += put;
            if (FAILED(hr))
                break;
            left -= got;
        }
        // Filled in after a failure too, so the caller can tell how far the copy got.
        if (read)
            read->QuadPart = totalRead;
        if (written)
            written->QuadPart = totalWritten;
        return FAILED(hr) ? hr : S_OK;
    }

    // Streams are never transacted themselves: their storage's transaction holds them.
    HRESULT Commit(DWORD) override { return Check(); }
    HRESULT Revert() override { return Check(); }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }

    HRESULT Stat(STATSTG* stat, DWORD flags) override
    {
        if (!stat)
            return STG_E_INVALIDPOINTER;
        HRESULT hr = Check();
        if (FAILED(hr))
            return hr;
        *stat = STATSTG{};
        if (!(flags & STATFLAG_NONAME))
            stat->pwcsName = Data().name;
        stat->type = STGTY_STREAM;
        stat->cbSize.QuadPart = Data().size;
        stat->grfMode = m_mode;
        return S_OK;
    }

    HRESULT Clone(IStream** clone) override
    {
        if (!clone)
            return STG_E_INVALIDPOINTER;
        *clone = nullptr;
        HRESULT hr = Check();
        if (FAILED(hr))
            return hr;
        // Passing the existing mark leaves the node's openCount unchanged. The clone starts at
        // this object's position and then moves independently.
        auto* c = new StreamImpl(m_doc, m_level, m_mark, m_mode, m_token);
        c->m_position = m_position;
        *clone = c;
        return S_OK;
    }

protected:
    HRESULT QueryOtherInterface(REFIID iid, void** object) override
    {
        if (iid != IID_ISequentialStream)
            return E_NOINTERFACE;
        *object = static_cast<ISequentialStream*>(this);
        // The pointer handed out carries its own reference, which the caller must release.
        AddRef();
        return S_OK;
    }

private:
    Node& Data() const { return *m_mark->node; }
    // The token must not be null, as it is dereferenced here; an empty file pointer is allowed for
    // and answers as reverted.
    HRESULT Check() const { return m_token->reverted || !m_doc->file ? STG_E_REVERTED : S_OK; }
    HRESULT CheckWrite() const
    {
        HRESULT hr = Check();
        if (FAILED(hr))
            return hr;
        // The access mode is a value in the low two bits, not a set of flags: read is 0, write 1,
        // read-write 2. A mode of 0x12 gives 2 and may write; a value of 3 matches neither and is
        // refused.
        DWORD access = m_mode & 3;
        bool canWrite = access == STGM_WRITE || access == STGM_READWRITE;
        return canWrite && m_doc->file->Writable() ? S_OK : STG_E_ACCESSDENIED;
    }

    DocumentPtr m_doc;
    std::shared_ptr<Level> m_level;
    std::shared_ptr<OpenMark> m_mark;
    std::shared_ptr<Token> m_token;
    DWORD m_mode;
    uint64_t m_position = 0;
};

} // namespace

// Each call makes a new OpenMark, so opening the same node twice counts twice, while cloning
// either stream adds nothing.
HRESULT MakeStream(const DocumentPtr& doc, const std::shared_ptr<Level>& level, const NodePtr& node, DWORD mode,
                   const std::shared_ptr<Token>& token, IStream** stream)
{
    *stream = new StreamImpl(doc, level, std::make_shared<OpenMark>(node), mode, token);
    return S_OK;
}

} // namespace storage
