// A small reader of the ICC profile format: header, tag table and the description texts.
#pragma once

#include "platform/com/types.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Zor {

enum iccErr : int {
    iccOk = 0,          // from tag() without data: the data are wanted
    iccStop = 1,        // stop reading now; counts as success
    iccSkip = 2,        // from tag(): skip this tag
    iccNeedBuffer = 3,  // from a reader: no buffer was given and it lends none
    iccReadError = -1,  // the reader keeps the system error
    iccEndOfData = -2,  // fewer bytes than asked
    iccNotProfile = -3, // header unreadable or no "acsp"
    iccMalformed = -4,  // malformed profile or tag
    iccUnsupportedText = -5,
};

// Reads length bytes at offset. With a null buffer it may lend memory of its own (and answer
// iccOk) or answer iccNeedBuffer; otherwise it copies into the buffer.
class iccReader {
public:
    virtual ~iccReader() = default;
    virtual iccErr operator()(std::uint32_t offset, const std::uint8_t*& buffer, std::uint32_t length) = 0;
};

class iccReadFn {
public:
    virtual ~iccReadFn() = default;
    virtual iccErr check(const std::uint8_t* header) = 0;
    // Called first with data null (size only), then with the tag's bytes.
    virtual iccErr tag(std::uint32_t signature, const std::uint8_t* data, std::uint32_t size) = 0;
};

constexpr std::uint32_t IccSignature(const char (&s)[5])
{
    return (std::uint32_t(std::uint8_t(s[0])) << 24) | (std::uint32_t(std::uint8_t(s[1])) << 16)
        | (std::uint32_t(std::uint8_t(s[2])) << 8) | std::uint32_t(std::uint8_t(s[3]));
}

} // namespace Zor

// Reads a file through a descriptor; a short read is iccEndOfData with ERROR_HANDLE_EOF kept.
class iccFileReader : public Zor::iccReader {
public:
    iccFileReader() = default;
    ~iccFileReader() override;
    bool open(const QString& path);
    DWORD lastError() const { return m_error; }
    Zor::iccErr operator()(std::uint32_t offset, const std::uint8_t*& buffer, std::uint32_t length) override;

private:
    int m_fd = -1;
    DWORD m_error = 0;
};

// Reads profile bytes held in memory, lending them without a copy.
class iccMemoryReader : public Zor::iccReader {
public:
    explicit iccMemoryReader(const QByteArray& bytes) : m_bytes(bytes) {}
    Zor::iccErr operator()(std::uint32_t offset, const std::uint8_t*& buffer, std::uint32_t length) override;

private:
    QByteArray m_bytes;
};

// Collects "desc", "dmnd", "dmdd" and "cprt", optionally only of some classes and colour spaces
// (zero-terminated signature lists, or null for any).
class iccReadDesc : public Zor::iccReadFn {
public:
    iccReadDesc(const std::uint32_t* classes = nullptr, const std::uint32_t* colorSpaces = nullptr);
    Zor::iccErr check(const std::uint8_t* header) override;
    Zor::iccErr tag(std::uint32_t signature, const std::uint8_t* data, std::uint32_t size) override;

    enum Text { Description, Manufacturer, Model, Rights, TextCount };
    bool seen(Text t) const { return m_seen[t]; }
    QByteArray text(Text t) const { return m_texts[t]; }

private:
    const std::uint32_t* m_classes;
    const std::uint32_t* m_colorSpaces;
    bool m_seen[TextCount] = {false, false, false, false};
    QByteArray m_texts[TextCount];
};

Zor::iccErr iccReadProfile(Zor::iccReader& reader, Zor::iccReadFn& callback);
// The text of a "text" or "desc" tag as 8-bit text; mluc and other types are iccUnsupportedText.
Zor::iccErr iccParseText(const std::uint8_t* data, std::uint32_t size, QByteArray& text);
// UTF-16 bytes, big-endian unless they start with the FF FE mark.
QString iccUnicodeToWide(const std::uint8_t* data, std::size_t units);
