// The archive: the typed little-endian byte format every stored record of the program is built on.
#pragma once

#include "platform/com/hresult.h"
#include "platform/com/safearray.h"
#include "platform/com/variant.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <cstring>
#include <ios>
#include <string>

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "archive values are stored as their in-memory bytes");

// A byte sequence with a position, read and written through four primitive operations, with
// the typed readers and writers on top. Positions and lengths are 32-bit.
class Archive {
public:
    // A failing stream or buffer operation. It carries only its message; HRESULT, file and line
    // are written into the message.
    class Exception : public std::ios_base::failure {
    public:
        // The message as it stands.
        explicit Exception(const std::string& message);
        // "Archive Exception [<text of hr>]\n<file>(<line>)".
        Exception(HRESULT hr, const char* file, int line);
        // "Archive Exception [<message>]\n<file>(<line>)".
        Exception(const char* message, const char* file, int line);
    };
    // A read that found fewer bytes than the value needs.
    class EndOfFile : public Exception {
    public:
        EndOfFile();
        EndOfFile(const char* file, int line);
    };
    // A record's schema major or a variant's type that the reader or writer does not know.
    class BadSchema : public Exception {
    public:
        BadSchema(const char* file, int line);
    };

    // What Remaining() answers when the archive cannot tell.
    static constexpr std::uint64_t RemainingUnknown = ~std::uint64_t(0);

    virtual ~Archive();
    // Copies up to n bytes from the position, advances it and returns how many were copied.
    virtual std::uint32_t Read(void* buffer, std::uint32_t n) = 0;
    // Writes n bytes at the position, advances it, extends the length; returns n.
    virtual std::uint32_t Write(const void* buffer, std::uint32_t n) = 0;
    // What Write does, without a call when the archive has room open for it: the record writers
    // store many small values, and a call per value cost more than the copying.
    void Put(const void* buffer, std::uint32_t n)
    {
        // Nothing to copy: an archive without room open has no buffer to copy into either.
        if (n == 0)
            return;
        if (std::size_t(m_roomEnd - m_room) >= n) {
            std::memcpy(m_room, buffer, n);
            m_room += n;
        } else {
            Write(buffer, n);
        }
    }
    // Origin 0 begin, 1 current position, 2 end; returns the new position.
    virtual std::uint32_t Seek(std::int32_t offset, std::int32_t origin) = 0;
    // Sets the length, leaving the position where it is; returns the length.
    virtual std::uint32_t SetLength(std::uint32_t length) = 0;
    // Cuts the archive at the position.
    virtual std::uint32_t Truncate() final;
    // Rewinds and empties the archive.
    virtual std::uint32_t Empty() final;
    // Bytes from the position to the end, or RemainingUnknown. The readers bound every stored
    // count and length by it, so damaged bytes cannot make them allocate more than is there.
    virtual std::uint64_t Remaining();

    // Fixed-size values; a short read throws EndOfFile.
    Archive& ReadByte(BYTE& value);
    Archive& ReadWord(WORD& value);
    Archive& ReadDword(DWORD& value);
    Archive& ReadQword(QWORD& value);
    // Exactly size bytes into value (a float, a double, a struct of the record); EndOfFile if short.
    Archive& ReadFixed(void* value, std::uint32_t size);

    // The 16-bit word opening every record: major version in the high byte.
    WORD ReadSchema();
    Archive& WriteSchema(WORD schema);

    // 0..254 in one byte, up to 65533 after 0xFF as a word, beyond after 0xFF 0xFFFF as a dword.
    // ReadCount answers -1 for the UTF-16 text marker 0xFF 0xFFFE and the dword form as signed.
    std::int32_t ReadCount();
    Archive& WriteCount(std::uint32_t count);

    // A dword byte length, then the bytes.
    Archive& ReadBlob(QByteArray& blob);
    Archive& WriteBlob(const QByteArray& blob);

    // Archive text: 8-bit form when every unit is 7-bit, UTF-16 form after the marker otherwise.
    // The 8-bit form reads through the ANSI code page.
    Archive& ReadString(QString& text);
    Archive& WriteString(const QString& text);
    Archive& ReadQString(QString& text);
    Archive& WriteQString(const QString& text);

    // 8-bit text: written as count and bytes; a UTF-16 form is read into the ANSI code page.
    Archive& ReadStringA(QByteArray& text);
    Archive& WriteStringA(const QByteArray& text);

    // The type word, then its payload; arrays as array records. Other types throw BadSchema
    // (the writer after the type word). On any failure the read variant is left VT_EMPTY.
    Archive& ReadVariant(VARIANT& value);
    Archive& WriteVariant(const VARIANT& value);

    // Element type, dimension count, bounds per dimension, then the element data of the
    // fixed-size types in runs of dimension 1. *array receives a new array the caller owns.
    Archive& ReadSafeArray(SAFEARRAY** array);
    Archive& WriteSafeArray(SAFEARRAY* array);

protected:
    Archive() = default;
    // A copy has no room open: the room belongs to the bytes of the archive it was taken from.
    Archive(const Archive&) {}
    Archive& operator=(const Archive&) { return *this; }

    // Room at the position that Put may fill straight away, up to m_roomEnd: bytes put there
    // must be exactly what Write would have stored. Only a class whose Write is final opens it;
    // it closes it (both null) before any other operation, taking the bytes put in as written.
    BYTE* m_room = nullptr;
    BYTE* m_roomEnd = nullptr;

private:
    // Read n payload bytes (or UTF-16 units), checked against Remaining() first; false when
    // fewer are there. The targets are only assigned on success.
    bool ReadPayload(QByteArray& bytes, std::uint64_t n);
    bool ReadUnits(QString& text, std::uint64_t units);
    // A whole archive text; false on a short payload, so each caller raises EndOfFile its way.
    bool ReadWideText(QString& text);
    bool ReadAnsiText(QByteArray& text);
};

// Throws Archive::Exception for hr, naming the throw site.
#define ARCHIVE_THROW_HR(hr) throw Archive::Exception((hr), __FILE__, __LINE__)
// Throws Archive::BadSchema naming the throw site: the record reader that refuses the major.
#define ARCHIVE_THROW_BADSCHEMA() throw Archive::BadSchema(__FILE__, __LINE__)
