// Archives over whole job-file streams: a stream is read into memory in one call and parsed
// there, and written from memory in one call, so a record of many small values costs one storage
// call instead of one per value.
#pragma once

#include "core/archivememory.h"
#include "platform/com/stream.h"

#include <QByteArray>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace streamarchive_detail {
struct Bytes {
    QByteArray bytes;
};
} // namespace streamarchive_detail

// Reads the whole stream from its start; a stream that cannot be read throws CMyException with
// the stream's HRESULT.
class StreamIn : private streamarchive_detail::Bytes, public ArchiveMemory {
public:
    explicit StreamIn(IStream* stream);
    // The bytes that remain after the position.
    QByteArray Rest() const;
};

// Collects a stream's new content; Commit puts it at the stream's start and cuts the stream
// after it (the stream is left unchanged until then). Only the bytes from the first that differs
// to the last that differs are written; a stream that already holds the content is not written,
// and Commit answers false.
class StreamOut : public ArchiveMemory {
public:
    explicit StreamOut(IStream* stream);
    bool Commit();
    // The same for bytes already in memory (a copy of another stream's new content), with no
    // buffer of their own.
    static bool CommitBytes(IStream* stream, const BYTE* bytes, std::uint32_t length);
    // How many commits of this process have written a stream.
    static std::uint64_t WrittenCount();

private:
    ComPtr<IStream> m_stream;
};

// Writes new content into one stream, or several that take the same bytes, as it is made: each
// chunk that fills is compared with what each stream holds at its place and only the bytes that
// differ are written, so a list of any length needs two chunks of memory, not a copy of itself.
// Commit writes the last chunk and cuts each stream after the content; a stream that already
// held it is not written. The same bytes as StreamOut; unlike it, the streams change before
// Commit, so it serves the save alone, whose root is committed only when every topic is written
// (a writer that fails midway leaves the file's committed content as it was).
// Only the position where the content ends can be sought.
class ChunkedStreamOut final : public Archive {
public:
    static constexpr std::uint32_t kDefaultChunk = 1u << 20;

    explicit ChunkedStreamOut(IStream* stream, std::uint32_t chunk = kDefaultChunk);
    ChunkedStreamOut(std::initializer_list<IStream*> streams, std::uint32_t chunk = kDefaultChunk);
    ~ChunkedStreamOut() override;
    ChunkedStreamOut(const ChunkedStreamOut&) = delete;
    ChunkedStreamOut& operator=(const ChunkedStreamOut&) = delete;

    // True when any stream was written (each written one counts in StreamOut::WrittenCount).
    bool Commit();

    std::uint32_t Read(void* buffer, std::uint32_t n) override;
    std::uint32_t Write(const void* buffer, std::uint32_t n) final;
    std::uint32_t Seek(std::int32_t offset, std::int32_t origin) override;
    std::uint32_t SetLength(std::uint32_t length) override;
    std::uint64_t Remaining() override { return 0; }

    // Tests: every later one holds its whole content and commits it as StreamOut does, so that a
    // save the buffered way can be compared with the chunked one.
    static void SetWholeForTests(bool whole);

private:
    struct Target {
        ComPtr<IStream> stream;
        std::uint64_t oldSize = 0;
        bool written = false;
    };
    void CloseRoom();
    void OpenRoom();
    // Compares the chunk with each stream at its place and writes what differs.
    void Flush();
    std::uint64_t Length() const { return m_flushed + m_filled; }

    std::vector<Target> m_targets;
    std::vector<BYTE> m_chunk;
    std::vector<char> m_old; // a stream's bytes where the chunk goes
    bool m_committed = false;
    std::uint32_t m_filled = 0;
    std::uint64_t m_flushed = 0;
    bool m_whole = false;
};

// The whole content of a stream.
QByteArray ReadWholeStream(IStream* stream);
