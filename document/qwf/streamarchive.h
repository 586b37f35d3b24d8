// Archives over whole job-file streams: a stream is read into memory in one call and parsed
// there, and written from memory in one call, so a record of many small values costs one storage
// call instead of one per value.
#pragma once

#include "core/archivememory.h"
#include "platform/com/stream.h"

#include <QByteArray>
#include <cstdint>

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

// The whole content of a stream.
QByteArray ReadWholeStream(IStream* stream);
