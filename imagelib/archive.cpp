// The image library's archive: counts, strings and values in the main program's encodings.
#include "imagelib/archive.h"

#include "core/archivememory.h"
#include "platform/com/bstr.h"
#include "platform/com/errorinfo.h"
#include "platform/com/safearray.h"
#include "platform/system/codepage.h"
#include "platform/system/messagetext.h"

#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <vector>

namespace {
// Moves the library's binary records through the Read, Write and Seek that a derived class
// supplies, and words the failures. Fixed-size values go through ReadBlock and WriteBlock; counts,
// strings and variants build on those, so a short read deep inside a variant still ends in the
// same EndOfFile exception. Readers and writers are paired by byte layout, so a change to one
// needs the matching change to the other. Null arrays and arrays with an empty dimension are
// encoded here, other arrays by ArchiveMemory. CZorArchiveStream supplies the transfers over a COM
// stream.
constexpr ULONG kReadStep = 65536;

template <typename T> T FromLittle(const BYTE* bytes)
{
    T value;
    std::memcpy(&value, bytes, sizeof value); // the machines we run on are little-endian
    return value;
}

// The safe array record of an array with no elements, which the main program's array record
// cannot hold: the element type, the dimensions and their bounds, and no data. A null array is
// written as an empty record.
QByteArray EmptyArrayRecord(SAFEARRAY* array)
{
    QByteArray record;
    if (!array)
        return record;
    VARTYPE vt = 0;
    SafeArrayGetVartype(array, &vt);
    const DWORD dims = SafeArrayGetDim(array);
    // The record is 2 bytes of element type, 4 of dimension count and 8 for each dimension,
    // dimension 1 first. A VT_I4 array with bounds 0 to -1 makes 03 00, 01 00 00 00 and eight zero
    // bytes, 14 in all.
    record.append(reinterpret_cast<const char*>(&vt), 2);
    record.append(reinterpret_cast<const char*>(&dims), 4);
    for (UINT d = 1; d <= dims; ++d) {
        LONG lower = 0, upper = -1;
        SafeArrayGetLBound(array, d, &lower);
        SafeArrayGetUBound(array, d, &upper);
        // Widened to 64 bits because upper minus lower can overflow a LONG. Bounds 0 to -1 give 0,
        // bounds 1 to 3 give 3.
        const DWORD count = DWORD(LONGLONG(upper) - lower + 1);
        record.append(reinterpret_cast<const char*>(&lower), 4);
        record.append(reinterpret_cast<const char*>(&count), 4);
    }
    return record;
}

bool HasNoElements(SAFEARRAY* array)
{
    if (!array)
        return true;
    for (UINT d = 1; d <= SafeArrayGetDim(array); ++d) {
        LONG lower = 0, upper = 0;
        if (SUCCEEDED(SafeArrayGetLBound(array, d, &lower)) && SUCCEEDED(SafeArrayGetUBound(array, d, &upper)) &&
            LONGLONG(upper) < LONGLONG(lower))
            return true;
    }
    return false;
}

// An array record with an empty dimension read back: the array of that shape, or false when
// the record has no empty dimension (the main program's reader takes it then).
bool ReadEmptyArrayRecord(const QByteArray& record, SAFEARRAY** array)
{
    if (record.size() < 6)
        return false;
    VARTYPE vt = 0;
    DWORD dims = 0;
    std::memcpy(&vt, record.constData(), 2);
    std::memcpy(&dims, record.constData() + 2, 4);
    // Tested before the bounds are allocated, so a damaged count cannot ask for more entries than
    // the record holds. The sum is taken in 64 bits so that it cannot wrap: one dimension needs 14
    // bytes, two need 22.
    if (dims == 0 || dims > 0xFFFF || qint64(record.size()) != 6 + qint64(dims) * 8)
        return false;
    std::vector<SAFEARRAYBOUND> bounds(dims);
    bool empty = false;
    for (DWORD d = 0; d < dims; ++d) {
        std::memcpy(&bounds[d].lLbound, record.constData() + 6 + d * 8, 4);
        std::memcpy(&bounds[d].cElements, record.constData() + 10 + d * 8, 4);
        empty = empty || bounds[d].cElements == 0;
    }
    if (!empty)
        return false;
    *array = SafeArrayCreate(vt, UINT(dims), bounds.data());
    return *array != nullptr;
}
} // namespace

// --- Exceptions ---------------------------------------------------------------------------------

CZorException::CZorException(const char* file, int line, LONG code)
    : m_file(QString::fromLocal8Bit(file ? file : "").left(259)), m_line(line), m_code(code)
{
}

bool CZorException::GetErrorMessage(QString* text) const
{
    *text = QStringLiteral("Unexpected exception: %1(%2)").arg(m_file).arg(m_line);
    return true;
}

// Gets the text through the virtual overload, so a derived class's message is the one that is cut.
// With max 10, at most 9 units are copied before the terminator. Without a buffer nothing is
// copied, and the answer still tells whether there is a message.
bool CZorException::GetErrorMessage(OLECHAR* buffer, UINT max, UINT* helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    QString text;
    const bool made = GetErrorMessage(&text);
    if (!buffer || max == 0)
        return made;
    const int units = std::min<int>(text.size(), int(max) - 1);
    std::memcpy(buffer, text.utf16(), size_t(units) * sizeof(OLECHAR));
    buffer[units] = 0;
    return made;
}

QString CZorException::Message() const
{
    QString text;
    GetErrorMessage(&text);
    return text;
}

// A code without system text gives an empty string and false. Otherwise the raw text past the
// length of SystemMessageText is appended.
bool CZorOleException::GetErrorMessage(QString* text) const
{
    // With its line end, as the system gives it; an insert the code alone cannot fill is left out.
    const QString raw = SystemMessageTextRaw(GetHResult());
    *text = raw.isEmpty() ? raw : SystemMessageTextFor(GetHResult()) + raw.mid(SystemMessageText(GetHResult()).size());
    return !text->isEmpty();
}

bool CZorArchive::Exception::GetErrorMessage(QString* text) const
{
    switch (Code()) {
    case EndOfFile:
        *text = QStringLiteral("EndOfFile");
        break;
    case BadSchema:
        *text = QStringLiteral("BadSchema");
        break;
    default:
        *text = QStringLiteral("<Unknown>");
        break;
    }
    return true;
}

// --- Primitives ---------------------------------------------------------------------------------

void CZorArchive::ReadBlock(void* buffer, ULONG count)
{
    // A stream may report success with fewer bytes at its end, so the count decides. Bytes that
    // did arrive stay consumed; the position is not moved back before the throw.
    if (Read(buffer, count) != count)
        throw Exception(__FILE__, __LINE__, Exception::EndOfFile);
}

BYTE CZorArchive::ReadByte()
{
    BYTE b[1];
    ReadBlock(b, 1);
    return b[0];
}

WORD CZorArchive::ReadWord()
{
    BYTE b[2];
    ReadBlock(b, 2);
    return FromLittle<WORD>(b);
}

LONG CZorArchive::ReadLong()
{
    BYTE b[4];
    ReadBlock(b, 4);
    return FromLittle<LONG>(b);
}

float CZorArchive::ReadFloat()
{
    BYTE b[4];
    ReadBlock(b, 4);
    return FromLittle<float>(b);
}

double CZorArchive::ReadDouble()
{
    BYTE b[8];
    ReadBlock(b, 8);
    return FromLittle<double>(b);
}

LONGLONG CZorArchive::ReadLongLong()
{
    BYTE b[8];
    ReadBlock(b, 8);
    return FromLittle<LONGLONG>(b);
}

void CZorArchive::WriteBlock(const void* buffer, ULONG count)
{
    // A stream that takes fewer bytes than given fails in its own Write, which raised already.
    Write(buffer, count);
}

// The typed writers send the value's bytes as they lie in memory, so they share FromLittle's need
// for a little-endian machine. WriteWord(0x0102) stores 02 01.
void CZorArchive::WriteByte(BYTE value) { WriteBlock(&value, 1); }
void CZorArchive::WriteWord(WORD value) { WriteBlock(&value, 2); }
void CZorArchive::WriteLong(LONG value) { WriteBlock(&value, 4); }
void CZorArchive::WriteFloat(float value) { WriteBlock(&value, 4); }
void CZorArchive::WriteDouble(double value) { WriteBlock(&value, 8); }
void CZorArchive::WriteLongLong(LONGLONG value) { WriteBlock(&value, 8); }

QByteArray CZorArchive::ReadBytes(ULONG count)
{
    QByteArray bytes;
    // Each step has to be filled before the next is allocated. A count of 150000 is read as 65536,
    // 65536 and 18928 bytes.
    while (ULONG(bytes.size()) < count) {
        const ULONG step = std::min(kReadStep, count - ULONG(bytes.size()));
        const int at = bytes.size();
        bytes.resize(at + int(step));
        ReadBlock(bytes.data() + at, step);
    }
    return bytes;
}

// --- Counts and strings -------------------------------------------------------------------------

LONG CZorArchive::ReadCount()
{
    // A byte up to 254 is the count itself, 0xFF leads to a word, and the word 0xFFFF leads to a
    // long. The long keeps its sign, so callers have to test for negative counts.
    const BYTE b = ReadByte();
    if (b != 0xFF)
        return b;
    const WORD w = ReadWord();
    if (w == 0xFFFE)
        return -1;
    if (w != 0xFFFF)
        return w;
    return ReadLong();
}

// The word form stops at 0xFFFD, since the reader takes 0xFFFE for the UTF-16 marker and 0xFFFF
// for the escape to a long. So 254 is FE, 255 is FF FF 00, and 65534 is FF FF FF FE FF 00 00.
void CZorArchive::WriteCount(ULONG count)
{
    if (count < 255) {
        WriteByte(BYTE(count));
    } else if (count < 0xFFFE) {
        WriteByte(0xFF);
        WriteWord(WORD(count));
    } else {
        WriteByte(0xFF);
        WriteWord(0xFFFF);
        WriteLong(LONG(count));
    }
}

QString CZorArchive::ReadString()
{
    const LONG n = ReadCount();
    if (n == -1) {
        // The marker is followed by a second count, in UTF-16 units and not bytes: 3 units mean 6
        // bytes. A second marker here is negative and is rejected.
        const LONG units = ReadCount();
        if (units < 0)
            throw Exception(__FILE__, __LINE__, Exception::BadSchema);
        const QByteArray bytes = ReadBytes(ULONG(units) * 2);
        return QString(reinterpret_cast<const QChar*>(bytes.constData()), units);
    }
    if (n == 0)
        return QString();
    if (n < 0)
        throw Exception(__FILE__, __LINE__, Exception::BadSchema);
    return AnsiToQString(ReadBytes(ULONG(n)));
}

std::u16string CZorArchive::ReadStdString()
{
    const QString text = ReadString();
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
}

void CZorArchive::WriteString(const QString& text)
{
    if (text.isEmpty()) {
        WriteByte(0);
        return;
    }
    QByteArray narrow;
    narrow.reserve(text.size());
    for (QChar c : text) {
        // One character above 127 turns the whole text to UTF-16, so the narrow form holds nothing
        // but ASCII. Nothing has been written yet at this point, as the narrow bytes are still in
        // their buffer. "Cat" is stored as 03 43 61 74, and a lone U+00E9 as FF FE FF 01 E9 00.
        if (c.unicode() > 127) {
            WriteByte(0xFF);
            WriteWord(0xFFFE);
            WriteCount(ULONG(text.size()));
            WriteBlock(text.utf16(), ULONG(text.size()) * 2);
            return;
        }
        narrow.append(char(c.unicode()));
    }
    WriteCount(ULONG(narrow.size()));
    WriteBlock(narrow.constData(), ULONG(narrow.size()));
}

void CZorArchive::WriteStdString(const std::u16string& text)
{
    WriteString(QString::fromUtf16(text.data(), int(text.size())));
}

// --- Values -------------------------------------------------------------------------------------

void CZorArchive::ReadVariant(VARIANT* value)
{
    // The destination must be an initialized variant, as its old type decides whether it is
    // cleared. In the cases below vt is set after the payload has been read, so a read that throws
    // leaves the value VT_EMPTY and not a type with half a payload.
    if (value->vt != VT_EMPTY)
        VariantClear(value);
    const VARTYPE vt = ReadWord();
    // Tested before VT_ARRAY, as in WriteVariant: an array by reference is stored as its type word
    // alone.
    if (vt & VT_BYREF)
        return; // no payload is stored; the value stays empty
    if (vt & VT_ARRAY) {
        // Kept with its payload: a length, then the main program's safe array record.
        const ULONG length = ULONG(ReadLong());
        QByteArray bytes = ReadBytes(length);
        SAFEARRAY* array = nullptr;
        // An empty record is a null array; one with an empty dimension is read here.
        if (length > 0 && !ReadEmptyArrayRecord(bytes, &array)) {
            ArchiveMemory memory(bytes.data(), length);
            try {
                memory.ReadSafeArray(&array);
            } catch (const Archive::Exception&) {
                throw Exception(__FILE__, __LINE__, Exception::BadSchema);
            }
        }
        value->vt = vt;
        value->parray = array;
        return;
    }
    switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
        value->vt = vt;
        break;
    case VT_I2:
    case VT_BOOL:
        value->iVal = SHORT(ReadWord());
        value->vt = vt;
        break;
    case VT_I4:
    case VT_ERROR:
        value->lVal = ReadLong();
        value->vt = vt;
        break;
    case VT_R4:
        value->fltVal = ReadFloat();
        value->vt = vt;
        break;
    case VT_R8:
    case VT_DATE:
        value->dblVal = ReadDouble();
        value->vt = vt;
        break;
    case VT_CY:
        // Low half first, which makes the pair one little-endian 64-bit number. A currency of 1 is
        // held as 10000 and stored as 10 27 and six zero bytes.
        value->cyVal.s.Lo = DWORD(ReadLong());
        value->cyVal.s.Hi = ReadLong();
        value->vt = vt;
        break;
    case VT_BSTR: {
        const ULONG length = ULONG(ReadLong());
        // The length counts bytes, not characters. A null BSTR and an empty one are both written
        // with length 0, so both read back as null.
        if (length == 0) {
            value->bstrVal = nullptr;
        } else {
            const QByteArray bytes = ReadBytes(length);
            value->bstrVal = SysAllocStringByteLen(bytes.constData(), length);
            if (!value->bstrVal)
                throw std::bad_alloc();
        }
        value->vt = VT_BSTR;
        break;
    }
    case VT_UI1:
        value->bVal = ReadByte();
        value->vt = vt;
        break;
    default:
        // A type without a stored form reads back empty.
        break;
    }
}

void CZorArchive::WriteVariant(const VARIANT& value)
{
    const VARTYPE vt = value.vt;
    WriteWord(vt);
    if (vt & VT_BYREF)
        return;
    if (vt & VT_ARRAY) {
        if (HasNoElements(value.parray)) {
            const QByteArray record = EmptyArrayRecord(value.parray);
            WriteLong(LONG(record.size()));
            WriteBlock(record.constData(), UINT(record.size()));
            return;
        }
        // Elements of a type without a fixed size (strings, variants) are not stored by the
        // array record: such an array reads back with its shape and empty elements.
        ArchiveMemory memory(4000);
        // Built in memory first, because the record's length has to be written in front of it.
        memory.WriteSafeArray(value.parray);
        WriteLong(LONG(memory.Length()));
        WriteBlock(memory.Buffer(), memory.Length());
        return;
    }
    switch (vt) {
    case VT_I2:
    case VT_BOOL:
        WriteWord(WORD(value.iVal));
        break;
    case VT_I4:
    case VT_ERROR:
        WriteLong(value.lVal);
        break;
    case VT_R4:
        WriteFloat(value.fltVal);
        break;
    case VT_R8:
    case VT_DATE:
        WriteDouble(value.dblVal);
        break;
    case VT_CY:
        WriteLong(LONG(value.cyVal.s.Lo));
        WriteLong(value.cyVal.s.Hi);
        break;
    case VT_BSTR: {
        const UINT length = SysStringByteLen(value.bstrVal);
        WriteLong(LONG(length));
        WriteBlock(value.bstrVal, length);
        break;
    }
    case VT_UI1:
        WriteByte(value.bVal);
        break;
    // The type word is already out and no payload follows. VT_NULL reads back as itself; a type
    // that ReadVariant does not list reads back as VT_EMPTY.
    default:
        break;
    }
}

// --- Over a stream ------------------------------------------------------------------------------

CZorArchiveStream::CZorArchiveStream(IStream* stream) : m_stream(stream)
{
    if (m_stream)
        m_stream->AddRef();
}

CZorArchiveStream::~CZorArchiveStream()
{
    if (m_stream)
        m_stream->Release();
}

ULONG CZorArchiveStream::Read(void* buffer, ULONG count)
{
    if (!m_stream)
        ZOR_THROW_OLE(E_NOINTERFACE);
    ULONG done = 0;
    // Reaching the end is a success code with done below count, so it is not raised here;
    // ReadBlock compares the counts and throws EndOfFile.
    const HRESULT hr = m_stream->Read(buffer, count, &done);
    if (FAILED(hr))
        ZOR_THROW_OLE(hr);
    return done;
}

ULONG CZorArchiveStream::Write(const void* buffer, ULONG count)
{
    if (!m_stream)
        ZOR_THROW_OLE(E_NOINTERFACE);
    ULONG done = 0;
    const HRESULT hr = m_stream->Write(buffer, count, &done);
    if (FAILED(hr))
        ZOR_THROW_OLE(hr);
    return done;
}

ULONG CZorArchiveStream::Seek(LONG offset, DWORD origin)
{
    // Raises ComError, where Read and Write raise CZorOleException, so a caller has to be ready
    // for both.
    if (!m_stream)
        throw ComError(E_POINTER);
    LARGE_INTEGER move{};
    move.QuadPart = offset;
    ULARGE_INTEGER position{};
    const HRESULT hr = m_stream->Seek(move, origin, &position);
    if (FAILED(hr))
        ZOR_THROW_OLE(hr);
    return ULONG(position.QuadPart & 0xFFFFFFFFu);
}
