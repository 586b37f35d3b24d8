// The ICC header and tag walk, and the text tags the program shows.
#include "core/iccread.h"

#include "platform/system/codepage.h"
#include "platform/system/lasterror.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

using namespace Zor;

namespace {

// Walks the header and tag table of an ICC profile and extracts readable text from its description
// tags. iccReadProfile pulls bytes through an iccReader, which either lends a pointer or asks for
// a buffer, and offers each tag to an iccReadFn first without data, then again with it if the
// answer was iccOk. iccReadDesc is such a callback: it filters by header, collects four text tags
// through iccParseText and stops the walk once it has seen them all.
constexpr std::uint32_t kHeaderSize = 128;
constexpr std::uint32_t kMaxTags = 5000;
// Applies only to tags the callback asks to read; a larger one that is skipped does not fail the
// walk.
constexpr std::uint32_t kMaxTagSize = 0x7FFFF;

std::uint32_t Be32(const std::uint8_t* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

std::uint16_t Be16(const std::uint8_t* p)
{
    return std::uint16_t((p[0] << 8) | p[1]);
}

// Reads into owned memory when the reader does not lend its own.
iccErr ReadBlock(iccReader& reader, std::uint32_t offset, std::uint32_t length, std::vector<std::uint8_t>& storage,
                 const std::uint8_t*& data)
{
    data = nullptr;
    iccErr e = reader(offset, data, length);
    if (e == iccNeedBuffer) {
        storage.assign(length, 0);
        data = storage.data();
        e = reader(offset, data, length);
    }
    return e;
}

// Layout: ASCII count at 8, text at 12, then language code and Unicode count, two bytes per unit,
// script code and its count byte. The fixed 12 + 8 + 3 bytes give the 23: with n = 5 and no
// Unicode, the Unicode part starts at 17, the script part at 25, and at least 28 bytes are needed.
iccErr ParseDesc(const std::uint8_t* d, std::uint32_t size, QByteArray& text)
{
    if (size <= 22)
        return iccMalformed;
    const std::uint32_t n = Be32(d + 8);
    if (n > size || std::uint64_t(n) + 23 > size)
        return iccMalformed;
    QByteArray ascii;
    if (n > 0) {
        // The count includes the terminating zero, which must be there and is dropped from the
        // text.
        if (d[12 + n - 1] != 0)
            return iccMalformed;
        ascii = QByteArray(reinterpret_cast<const char*>(d + 12), int(n - 1));
    }
    const std::uint8_t* u = d + 12 + n;
    const std::uint32_t units = Be32(u + 4);
    // The sum is taken in 64 bits so that a huge count cannot wrap and pass.
    if (units >= 0x80000000u || std::uint64_t(n) + 2ull * units + 23 > size)
        return iccMalformed;
    QString unicode;
    if (units > 0) {
        const std::uint8_t* w = u + 8;
        if (w[2 * (units - 1)] != 0 || w[2 * (units - 1) + 1] != 0)
            return iccMalformed;
        unicode = iccUnicodeToWide(w, units - 1);
    }
    const std::uint64_t scriptAt = 12ull + n + 8 + 2ull * units;
    if (scriptAt + 3 <= size) {
        const std::uint8_t count = d[scriptAt + 2];
        if (scriptAt + 3 + count > size)
            return iccMalformed;
    }
    text = !ascii.isEmpty() ? ascii : QStringToAnsi(unicode);
    return iccOk;
}

} // namespace

// ---- readers

iccFileReader::~iccFileReader()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool iccFileReader::open(const QString& path)
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    m_error = m_fd < 0 ? SetLastErrorFromErrno() : 0;
    return m_fd >= 0;
}

iccErr iccFileReader::operator()(std::uint32_t offset, const std::uint8_t*& buffer, std::uint32_t length)
{
    // A file has no memory to lend; ReadBlock answers this by calling again with a buffer.
    if (!buffer)
        return iccNeedBuffer;
    if (m_fd < 0) {
        m_error = ERROR_INVALID_HANDLE;
        return iccReadError;
    }
    std::uint32_t done = 0;
    auto* out = const_cast<std::uint8_t*>(buffer);
    while (done < length) {
        // pread takes its own offset and leaves the file position alone. It may return fewer bytes
        // than asked for, hence the loop.
        const ssize_t n = ::pread(m_fd, out + done, length - done, off_t(offset) + done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            m_error = SetLastErrorFromErrno();
            return iccReadError;
        }
        if (n == 0) {
            m_error = ERROR_HANDLE_EOF;
            return iccEndOfData;
        }
        done += std::uint32_t(n);
    }
    m_error = 0;
    return iccOk;
}

iccErr iccMemoryReader::operator()(std::uint32_t offset, const std::uint8_t*& buffer, std::uint32_t length)
{
    // Summed in 64 bits: offset 0xFFFFFFF0 plus length 0x20 would wrap to 0x10 in 32 bits and
    // pass.
    if (std::uint64_t(offset) + length > std::uint64_t(m_bytes.size()))
        return iccEndOfData;
    const auto* src = reinterpret_cast<const std::uint8_t*>(m_bytes.constData()) + offset;
    // Lends a pointer into m_bytes without copying; it lasts only as long as those bytes do.
    if (!buffer) {
        buffer = src;
        return iccOk;
    }
    std::copy(src, src + length, const_cast<std::uint8_t*>(buffer));
    return iccOk;
}

// ---- description collector

iccReadDesc::iccReadDesc(const std::uint32_t* classes, const std::uint32_t* colorSpaces)
    : m_classes(classes), m_colorSpaces(colorSpaces)
{
}

iccErr iccReadDesc::check(const std::uint8_t* header)
{
    auto listed = [](const std::uint32_t* list, std::uint32_t value) {
        for (; *list; ++list) {
            if (*list == value)
                return true;
        }
        return false;
    };
    if (m_classes && !listed(m_classes, Be32(header + 12)))
        return iccStop;
    if (m_colorSpaces && !listed(m_colorSpaces, Be32(header + 16)))
        return iccStop;
    return iccOk;
}

iccErr iccReadDesc::tag(std::uint32_t signature, const std::uint8_t* data, std::uint32_t size)
{
    int which = -1;
    if (signature == IccSignature("desc"))
        which = Description;
    else if (signature == IccSignature("dmnd"))
        which = Manufacturer;
    else if (signature == IccSignature("dmdd"))
        which = Model;
    else if (signature == IccSignature("cprt"))
        which = Rights;
    if (which >= 0) {
        // First offer: the tag is marked seen before its text is parsed, so an unreadable text
        // still counts towards stopping.
        if (!data) {
            m_seen[which] = true;
            return iccOk;
        }
        QByteArray text;
        if (iccParseText(data, size, text) == iccOk)
            m_texts[which] = text;
    }
    const bool all = m_seen[0] && m_seen[1] && m_seen[2] && m_seen[3];
    if (which >= 0 && data && !all)
        return iccOk;
    // iccReadProfile returns this iccStop unchanged to its caller; tags of no interest give
    // iccSkip, so their data is not read.
    return all ? iccStop : iccSkip;
}

// ---- the walk

iccErr iccReadProfile(iccReader& reader, iccReadFn& callback)
{
    std::vector<std::uint8_t> headerStore;
    const std::uint8_t* header = nullptr;
    iccErr e = ReadBlock(reader, 0, kHeaderSize, headerStore, header);
    if (e == iccEndOfData)
        return iccNotProfile;
    if (e != iccOk)
        return e;
    // Copy: a lent buffer need not outlive the next read.
    std::vector<std::uint8_t> head(header, header + kHeaderSize);
    const std::uint32_t profileSize = Be32(head.data());
    if (Be32(head.data() + 36) != IccSignature("acsp"))
        return iccNotProfile;
    e = callback.check(head.data());
    if (e != iccOk)
        return e;

    std::vector<std::uint8_t> countStore;
    const std::uint8_t* countBytes = nullptr;
    e = ReadBlock(reader, kHeaderSize, 4, countStore, countBytes);
    if (e != iccOk)
        return e;
    const std::uint32_t count = Be32(countBytes);
    // Keeps count * 12 at 60000 bytes or less, so the product cannot overflow and the table stays
    // small.
    if (count > kMaxTags)
        return iccMalformed;
    std::vector<std::uint8_t> tableStore;
    const std::uint8_t* tableBytes = nullptr;
    if (count > 0) {
        e = ReadBlock(reader, kHeaderSize + 4, count * 12, tableStore, tableBytes);
        if (e != iccOk)
            return e;
    }
    const std::vector<std::uint8_t> table(tableBytes, tableBytes + count * 12);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t signature = Be32(&table[i * 12]);
        const std::uint32_t offset = Be32(&table[i * 12 + 4]);
        const std::uint32_t size = Be32(&table[i * 12 + 8]);
        // offset is tested first so that the subtraction cannot wrap. With profileSize 1000 and
        // offset 900, a size of 120 exceeds the remaining 100 and is malformed. Eight bytes hold
        // the type signature and the reserved field that open a tag's data.
        if (offset >= profileSize || size > profileSize - offset || offset % 4 != 0 || size < 8)
            return iccMalformed;
        e = callback.tag(signature, nullptr, size);
        if (e == iccSkip)
            continue;
        if (e != iccOk)
            return e;
        if (size > kMaxTagSize)
            return iccMalformed;
        std::vector<std::uint8_t> tagStore;
        const std::uint8_t* data = nullptr;
        e = ReadBlock(reader, offset, size, tagStore, data);
        if (e != iccOk)
            return e;
        e = callback.tag(signature, data, size);
        if (e != iccOk && e != iccSkip)
            return e;
    }
    return iccOk;
}

// The format is chosen by the type at the start of the data, not by the tag's signature in the
// table.
iccErr iccParseText(const std::uint8_t* data, std::uint32_t size, QByteArray& text)
{
    if (size < 8)
        return iccMalformed;
    const std::uint32_t type = Be32(data);
    if (type == IccSignature("text")) {
        std::uint32_t end = size;
        // Drops one trailing zero if present: 13 bytes ending in a zero give end 12 and a text of
        // 4.
        if (end > 8 && data[end - 1] == 0)
            --end;
        text = QByteArray(reinterpret_cast<const char*>(data + 8), int(end - 8));
        return iccOk;
    }
    if (type == IccSignature("desc"))
        return ParseDesc(data, size, text);
    return iccUnsupportedText;
}

QString iccUnicodeToWide(const std::uint8_t* data, std::size_t units)
{
    bool little = false;
    // units counts 16-bit units, byte-order mark included. Without a mark big-endian is assumed,
    // so 00 41 is 'A'; after FF FE it is 41 00.
    if (units > 0 && data[0] == 0xFF && data[1] == 0xFE) {
        little = true;
        data += 2;
        --units;
    } else if (units > 0 && data[0] == 0xFE && data[1] == 0xFF) {
        data += 2;
        --units;
    }
    QString out;
    out.reserve(int(units));
    for (std::size_t i = 0; i < units; ++i) {
        const std::uint8_t* p = data + 2 * i;
        out.append(QChar(char16_t(little ? (p[0] | (p[1] << 8)) : Be16(p))));
    }
    return out;
}
