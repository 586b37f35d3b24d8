// The archive's typed readers and writers and its exceptions, on top of Read and Write.
#include "core/archive.h"

#include "platform/system/codepage.h"
#include "platform/system/messagetext.h"

#include <QVarLengthArray>
#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <system_error>
#include <vector>

namespace {

// The largest payload a QByteArray or QString can hold, with room for Qt's own header.
constexpr std::uint64_t kMaxPayloadBytes = std::uint64_t(INT_MAX) - 64;
// When the archive cannot tell what remains, payloads are read in steps of this size, so memory
// grows only with bytes that actually arrive.
constexpr std::uint32_t kReadChunk = 1u << 20;
// Short texts are read into the stack before decoding.
constexpr std::uint32_t kStackText = 256;
// An array has at most this many elements; 2^31 is the most any stored array can hold.
constexpr std::uint64_t kMaxArrayElements = std::uint64_t(1) << 31;
// Arrays of element types without data (BSTR, VARIANT, ...) are stored as their shape alone, so
// no byte count bounds them: their element count is capped instead.
constexpr std::uint64_t kMaxShapeOnlyElements = std::uint64_t(1) << 20;

std::string FileName(const char* file)
{
    std::string name = file ? file : "";
    // Our paths use '/', the program's original ones '\'.
    const std::size_t cut = name.find_last_of("\\/");
    if (cut != std::string::npos)
        name.erase(0, cut + 1);
    return name;
}

std::string SiteMessage(const std::string& text, const char* file, int line)
{
    return "Archive Exception [" + text + "]\n" + FileName(file) + "(" + std::to_string(line) + ")";
}

// The code's text as the user reads it: no insert is left that nothing fills.
QString UserText(HRESULT hr)
{
    const QString text = SystemMessageTextFor(hr);
    return text.isEmpty() ? FormatHResultText(hr) : text;
}

// Byte size of the element types whose data an array record carries; 0 for the others.
std::uint32_t DataElementSize(VARTYPE vt)
{
    switch (vt) {
    case VT_I1:
    case VT_UI1:
        return 1;
    case VT_I2:
    case VT_BOOL:
    case VT_UI2:
        return 2;
    case VT_I4:
    case VT_R4:
    case VT_ERROR:
    case VT_UI4:
        return 4;
    case VT_R8:
    case VT_CY:
    case VT_DATE:
        return 8;
    default:
        return 0;
    }
}

// The longest count form: 0xFF, 0xFFFF, then a dword.
constexpr std::uint32_t kMaxCountBytes = 7;

// The stored form of a count at out; answers the end of it.
BYTE* EncodeCount(BYTE* out, std::uint32_t count)
{
    if (count < 0xFF) {
        *out++ = BYTE(count);
    } else if (count < 0xFFFE) {
        *out++ = 0xFF;
        *out++ = BYTE(count);
        *out++ = BYTE(count >> 8);
    } else {
        *out++ = 0xFF;
        *out++ = 0xFF;
        *out++ = 0xFF;
        for (int i = 0; i < 4; ++i)
            *out++ = BYTE(count >> (8 * i));
    }
    return out;
}

// Copies units to out as bytes while they are 7-bit; answers how many were.
std::uint32_t NarrowAscii(const char16_t* units, std::uint32_t n, BYTE* out)
{
    std::uint32_t i = 0;
    for (; i < n && units[i] <= 127; ++i)
        out[i] = BYTE(units[i]);
    return i;
}

bool IsAscii(const char* bytes, std::uint32_t n)
{
    for (std::uint32_t i = 0; i < n; ++i)
        if (static_cast<unsigned char>(bytes[i]) > 127)
            return false;
    return true;
}

QString DecodeAnsi(const char* bytes, std::uint32_t n)
{
    // Windows-1252 agrees with Latin-1 on 7-bit bytes; the fast path covers the program's own files.
    return IsAscii(bytes, n) ? QString::fromLatin1(bytes, int(n)) : AnsiToQString(bytes, int(n));
}

// Steps the index of dimensions 2 and up like an odometer; false when it has run off the last.
bool NextRun(std::vector<LONG>& index, const std::vector<LONG>& lower, const std::vector<DWORD>& count)
{
    for (std::size_t d = 1; d < index.size(); ++d) {
        if (LONGLONG(index[d]) - lower[d] + 1 < LONGLONG(count[d])) {
            ++index[d];
            return true;
        }
        index[d] = lower[d];
    }
    return false;
}

} // namespace

Archive::Exception::Exception(const std::string& message)
    : std::ios_base::failure(message, std::make_error_code(std::io_errc::stream))
{
}

Archive::Exception::Exception(HRESULT hr, const char* file, int line)
    : Exception(SiteMessage(UserText(hr).toStdString(), file, line))
{
}

Archive::Exception::Exception(const char* message, const char* file, int line)
    : Exception(SiteMessage(message, file, line))
{
}

Archive::EndOfFile::EndOfFile() : Exception(std::string("End of file")) {}

Archive::EndOfFile::EndOfFile(const char* file, int line) : Exception("End of file", file, line) {}

Archive::BadSchema::BadSchema(const char* file, int line) : Exception("Bad schema", file, line) {}

Archive::~Archive() = default;

std::uint32_t Archive::Truncate() { return SetLength(Seek(0, 1)); }

std::uint32_t Archive::Empty() { return SetLength(Seek(0, 0)); }

std::uint64_t Archive::Remaining() { return RemainingUnknown; }

namespace {

// One fixed-size value; a short read throws and leaves the value as it was.
template <class T>
void ReadWhole(Archive& ar, T& value)
{
    T v;
    if (ar.Read(&v, sizeof v) != sizeof v)
        throw Archive::EndOfFile();
    value = v;
}

} // namespace

Archive& Archive::ReadFixed(void* value, std::uint32_t size)
{
    // Read into a scratch copy so a short read leaves the value as it was.
    QVarLengthArray<char, 16> scratch(static_cast<int>(size));
    if (Read(scratch.data(), size) != size)
        throw EndOfFile();
    std::memcpy(value, scratch.constData(), size);
    return *this;
}

Archive& Archive::ReadByte(BYTE& value)
{
    ReadWhole(*this, value);
    return *this;
}

Archive& Archive::ReadWord(WORD& value)
{
    ReadWhole(*this, value);
    return *this;
}

Archive& Archive::ReadDword(DWORD& value)
{
    ReadWhole(*this, value);
    return *this;
}

Archive& Archive::ReadQword(QWORD& value)
{
    ReadWhole(*this, value);
    return *this;
}

WORD Archive::ReadSchema()
{
    WORD schema = 0;
    ReadWord(schema);
    return schema;
}

Archive& Archive::WriteSchema(WORD schema)
{
    Put(&schema, 2);
    return *this;
}

std::int32_t Archive::ReadCount()
{
    BYTE b = 0;
    ReadByte(b);
    if (b < 0xFF)
        return b;
    WORD w = 0;
    ReadWord(w);
    if (w == 0xFFFE)
        return -1;
    if (w < 0xFFFF)
        return w;
    DWORD d = 0;
    ReadDword(d);
    return static_cast<std::int32_t>(d);
}

Archive& Archive::WriteCount(std::uint32_t count)
{
    // One write of the whole count: the same bytes, fewer calls.
    BYTE bytes[kMaxCountBytes];
    Put(bytes, std::uint32_t(EncodeCount(bytes, count) - bytes));
    return *this;
}

bool Archive::ReadPayload(QByteArray& bytes, std::uint64_t n)
{
    if (n == 0) {
        bytes.clear();
        return true;
    }
    const std::uint64_t remaining = Remaining();
    QByteArray out;
    if (remaining != RemainingUnknown) {
        if (n > remaining)
            return false;
        if (n > kMaxPayloadBytes)
            throw std::bad_alloc();
        out.resize(int(n));
        if (Read(out.data(), std::uint32_t(n)) != n)
            return false;
    } else {
        // Step by step, so a length that claims more than arrives ends at the first short step.
        std::uint64_t done = 0;
        while (done < n) {
            const std::uint32_t part = std::uint32_t(std::min<std::uint64_t>(n - done, kReadChunk));
            if (done + part > kMaxPayloadBytes)
                throw std::bad_alloc();
            out.resize(int(done + part));
            const std::uint32_t got = Read(out.data() + done, part);
            if (got != part)
                return false;
            done += got;
        }
    }
    bytes.swap(out);
    return true;
}

bool Archive::ReadUnits(QString& text, std::uint64_t units)
{
    if (units == 0) {
        text.clear();
        return true;
    }
    const std::uint64_t remaining = Remaining();
    if (remaining != RemainingUnknown) {
        if (units * 2 > remaining)
            return false;
        if (units * 2 > kMaxPayloadBytes)
            throw std::bad_alloc();
        QString out(int(units), Qt::Uninitialized);
        if (Read(out.data(), std::uint32_t(units * 2)) != units * 2)
            return false;
        text.swap(out);
        return true;
    }
    QByteArray bytes;
    if (!ReadPayload(bytes, units * 2))
        return false;
    text = QString(reinterpret_cast<const QChar*>(bytes.constData()), int(units));
    return true;
}

bool Archive::ReadWideText(QString& text)
{
    const std::int32_t count = ReadCount();
    if (count == -1) {
        const std::int32_t units = ReadCount();
        if (units < 0)
            ARCHIVE_THROW_BADSCHEMA();
        return ReadUnits(text, std::uint64_t(units));
    }
    if (count < 0)
        ARCHIVE_THROW_BADSCHEMA();
    const std::uint32_t n = std::uint32_t(count);
    if (n <= kStackText) {
        char bytes[kStackText];
        if (Read(bytes, n) != n)
            return false;
        text = DecodeAnsi(bytes, n);
        return true;
    }
    QByteArray bytes;
    if (!ReadPayload(bytes, n))
        return false;
    text = DecodeAnsi(bytes.constData(), n);
    return true;
}

bool Archive::ReadAnsiText(QByteArray& text)
{
    const std::int32_t count = ReadCount();
    if (count == -1) {
        const std::int32_t units = ReadCount();
        if (units < 0)
            ARCHIVE_THROW_BADSCHEMA();
        QString wide;
        if (!ReadUnits(wide, std::uint64_t(units)))
            return false;
        text = QStringToAnsi(wide);
        return true;
    }
    if (count < 0)
        ARCHIVE_THROW_BADSCHEMA();
    return ReadPayload(text, std::uint32_t(count));
}

Archive& Archive::ReadBlob(QByteArray& blob)
{
    DWORD length = 0;
    ReadDword(length);
    if (!ReadPayload(blob, length))
        throw EndOfFile();
    return *this;
}

Archive& Archive::WriteBlob(const QByteArray& blob)
{
    const DWORD length = DWORD(blob.size());
    Put(&length, 4);
    Put(blob.constData(), length);
    return *this;
}

Archive& Archive::ReadString(QString& text)
{
    if (!ReadWideText(text))
        throw EndOfFile(__FILE__, __LINE__);
    return *this;
}

Archive& Archive::WriteString(const QString& text) { return WriteQString(text); }

Archive& Archive::ReadQString(QString& text)
{
    if (!ReadWideText(text))
        throw EndOfFile();
    return *this;
}

Archive& Archive::WriteQString(const QString& text)
{
    const std::uint32_t n = std::uint32_t(text.size());
    // constData, not utf16: the units are read by count, so no terminator is needed, and the
    // call is saved.
    const char16_t* units = reinterpret_cast<const char16_t*>(text.constData());
    // Count and text are assembled in open room when the 8-bit form fits: most texts are 7-bit.
    if (std::size_t(m_roomEnd - m_room) >= std::size_t(n) + kMaxCountBytes) {
        BYTE* out = EncodeCount(m_room, n);
        if (NarrowAscii(units, n, out) == n) {
            m_room = out + n;
            return *this;
        }
        // Nothing is taken as written until m_room moves: the UTF-16 form starts afresh below.
    } else if (n == 0) {
        const BYTE zero = 0;
        Put(&zero, 1);
        return *this;
    }
    QVarLengthArray<BYTE, kStackText> narrow(int(n) + 1);
    if (NarrowAscii(units, n, narrow.data()) == n) {
        WriteCount(n);
        Put(narrow.constData(), n);
    } else {
        const BYTE marker[3] = {0xFF, 0xFE, 0xFF};
        Put(marker, 3);
        WriteCount(n);
        Put(units, n * 2);
    }
    return *this;
}

Archive& Archive::ReadStringA(QByteArray& text)
{
    if (!ReadAnsiText(text))
        throw EndOfFile(__FILE__, __LINE__);
    return *this;
}

Archive& Archive::WriteStringA(const QByteArray& text)
{
    WriteCount(std::uint32_t(text.size()));
    Put(text.constData(), std::uint32_t(text.size()));
    return *this;
}

Archive& Archive::ReadVariant(VARIANT& value)
{
    if (value.vt != VT_EMPTY)
        VariantClear(&value);
    // The value is assembled aside and stored whole, so a failure leaves the variant VT_EMPTY
    // rather than typed with a payload it does not own.
    VARIANT read;
    VariantInit(&read);
    WORD vt = 0;
    ReadWord(vt);
    if (vt & VT_ARRAY) {
        SAFEARRAY* array = nullptr;
        ReadSafeArray(&array);
        // The variant's element type must be the array's own: a variant that names another (or
        // no valid type) could not be cleared, and would keep the array for ever.
        VARTYPE arrayType = VT_EMPTY;
        if (FAILED(SafeArrayGetVartype(array, &arrayType))
            || arrayType != VARTYPE(vt & ~(VT_ARRAY | VT_BYREF))) {
            SafeArrayDestroy(array);
            ARCHIVE_THROW_BADSCHEMA();
        }
        // Taken by value: the variant owns the array it was given.
        value.parray = array;
        value.vt = VARTYPE(vt & ~VT_BYREF);
        return *this;
    }
    if (vt & VT_BYREF)
        ARCHIVE_THROW_BADSCHEMA();
    switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
        break;
    case VT_I2:
    case VT_BOOL:
        ReadFixed(&read.iVal, 2);
        break;
    case VT_I4:
    case VT_ERROR:
    case VT_R4:
        ReadFixed(&read.lVal, 4);
        break;
    case VT_R8:
    case VT_CY:
    case VT_DATE:
        ReadFixed(&read.llVal, 8);
        break;
    case VT_UI1:
        ReadByte(read.bVal);
        break;
    case VT_BSTR: {
        DWORD length = 0;
        ReadDword(length);
        read.bstrVal = nullptr;
        if (length > 0) {
            QByteArray bytes;
            if (!ReadPayload(bytes, length))
                throw EndOfFile();
            read.bstrVal = SysAllocStringByteLen(bytes.constData(), length);
            if (!read.bstrVal)
                throw std::bad_alloc();
        }
        break;
    }
    default:
        ARCHIVE_THROW_BADSCHEMA();
    }
    read.vt = vt;
    value = read;
    return *this;
}

Archive& Archive::WriteVariant(const VARIANT& value)
{
    const WORD vt = value.vt;
    Put(&vt, 2);
    if (vt & VT_ARRAY) {
        SAFEARRAY* array = (vt & VT_BYREF) ? (value.pparray ? *value.pparray : nullptr) : value.parray;
        return WriteSafeArray(array);
    }
    if (vt & VT_BYREF)
        ARCHIVE_THROW_BADSCHEMA();
    switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
        break;
    case VT_I2:
    case VT_BOOL:
        Put(&value.iVal, 2);
        break;
    case VT_I4:
    case VT_ERROR:
    case VT_R4:
        Put(&value.lVal, 4);
        break;
    case VT_R8:
    case VT_CY:
    case VT_DATE:
        Put(&value.llVal, 8);
        break;
    case VT_UI1:
        Put(&value.bVal, 1);
        break;
    case VT_BSTR: {
        const DWORD length = SysStringByteLen(value.bstrVal);
        Put(&length, 4);
        if (length > 0)
            Put(value.bstrVal, length);
        break;
    }
    default:
        ARCHIVE_THROW_BADSCHEMA();
    }
    return *this;
}

Archive& Archive::ReadSafeArray(SAFEARRAY** array)
{
    if (!array)
        ARCHIVE_THROW_HR(E_POINTER);
    WORD vt = 0;
    ReadWord(vt);
    DWORD dims = 0;
    ReadDword(dims);
    // Each dimension stores 8 bytes of bounds; the array API counts dimensions in 16 bits.
    if (dims > 0xFFFF)
        ARCHIVE_THROW_BADSCHEMA();
    const std::uint64_t remaining = Remaining();
    if (remaining != RemainingUnknown && std::uint64_t(dims) * 8 > remaining)
        throw EndOfFile();
    std::vector<SAFEARRAYBOUND> bounds(dims);
    for (SAFEARRAYBOUND& bound : bounds) {
        ReadFixed(&bound.lLbound, 4);
        ReadDword(bound.cElements);
        if (LONGLONG(bound.lLbound) + LONGLONG(bound.cElements) - 1 > LONGLONG(INT32_MAX))
            ARCHIVE_THROW_BADSCHEMA();
    }
    if (dims == 0)
        ARCHIVE_THROW_HR(E_INVALIDARG); // the API creates no array without dimensions
    std::uint64_t elements = 1;
    for (const SAFEARRAYBOUND& bound : bounds) {
        if (bound.cElements == 0)
            ARCHIVE_THROW_HR(DISP_E_BADINDEX);
        elements *= bound.cElements;
        if (elements > kMaxArrayElements)
            ARCHIVE_THROW_BADSCHEMA();
    }
    const std::uint32_t elementSize = DataElementSize(vt);
    QByteArray data;
    if (elementSize > 0) {
        if (!ReadPayload(data, elements * elementSize))
            throw EndOfFile();
    } else if (elements > kMaxShapeOnlyElements) {
        ARCHIVE_THROW_BADSCHEMA();
    }

    SAFEARRAY* created = SafeArrayCreate(vt, dims, bounds.data());
    HRESULT hr = SafeArrayLock(created);
    if (FAILED(hr)) {
        SafeArrayDestroy(created);
        ARCHIVE_THROW_HR(hr);
    }
    if (elementSize > 0) {
        if (SafeArrayGetElemsize(created) != elementSize) {
            SafeArrayUnlock(created);
            SafeArrayDestroy(created);
            ARCHIVE_THROW_HR(E_UNEXPECTED);
        }
        std::vector<LONG> lower(dims), index(dims);
        std::vector<DWORD> count(dims);
        for (DWORD d = 0; d < dims; ++d) {
            lower[d] = index[d] = bounds[d].lLbound;
            count[d] = bounds[d].cElements;
        }
        const std::size_t run = std::size_t(elementSize) * count[0];
        std::size_t offset = 0;
        do {
            void* element = nullptr;
            hr = SafeArrayPtrOfIndex(created, index.data(), &element);
            if (FAILED(hr)) {
                SafeArrayUnlock(created);
                SafeArrayDestroy(created);
                ARCHIVE_THROW_HR(hr);
            }
            std::memcpy(element, data.constData() + offset, run);
            offset += run;
        } while (NextRun(index, lower, count));
    }
    SafeArrayUnlock(created);
    *array = created;
    return *this;
}

Archive& Archive::WriteSafeArray(SAFEARRAY* array)
{
    VARTYPE vt = 0;
    HRESULT hr = SafeArrayGetVartype(array, &vt);
    if (FAILED(hr))
        ARCHIVE_THROW_HR(hr);
    Write(&vt, 2);
    const DWORD dims = SafeArrayGetDim(array);
    Write(&dims, 4);
    std::vector<LONG> lower(dims), index(dims);
    std::vector<DWORD> count(dims);
    for (DWORD d = 0; d < dims; ++d) {
        LONG upper = 0;
        hr = SafeArrayGetLBound(array, d + 1, &lower[d]);
        if (SUCCEEDED(hr))
            hr = SafeArrayGetUBound(array, d + 1, &upper);
        if (FAILED(hr))
            ARCHIVE_THROW_HR(hr);
        count[d] = DWORD(LONGLONG(upper) - lower[d] + 1);
        Write(&lower[d], 4);
        Write(&count[d], 4);
        index[d] = lower[d];
    }
    // No element exists to address in an empty dimension.
    for (DWORD c : count)
        if (c == 0)
            ARCHIVE_THROW_HR(DISP_E_BADINDEX);
    if (DataElementSize(vt) == 0 || dims == 0)
        return *this;
    hr = SafeArrayLock(array);
    if (FAILED(hr))
        ARCHIVE_THROW_HR(hr);
    struct Unlock {
        SAFEARRAY* array;
        ~Unlock() { SafeArrayUnlock(array); }
    } unlock{array};
    const std::uint64_t run = std::uint64_t(SafeArrayGetElemsize(array)) * count[0];
    do {
        void* element = nullptr;
        hr = SafeArrayPtrOfIndex(array, index.data(), &element);
        if (FAILED(hr))
            ARCHIVE_THROW_HR(hr);
        const char* bytes = static_cast<const char*>(element);
        for (std::uint64_t done = 0; done < run;) {
            const std::uint32_t part = std::uint32_t(std::min<std::uint64_t>(run - done, 1u << 30));
            Write(bytes + done, part);
            done += part;
        }
    } while (NextRun(index, lower, count));
    return *this;
}
