// The key order and the key records.
#include "model/objectid.h"

#include "core/archive.h"
#include "core/myexception.h"

#include <QStringView>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <new>

namespace {

// Blocks for keys on the heap. Each thread takes and returns blocks of its own list, without a
// lock; a block freed on another thread joins that thread's list (all blocks are alike). A
// thread that ends hands its list to the spare list, which a thread whose list is empty takes
// from first. Blocks are carved from slabs that are kept for the process's life, so at most the
// largest number of keys held at once stays allocated.
struct KeyBlock {
    KeyBlock* next;
};

constexpr std::size_t kKeyBlockSize = sizeof(CObjectID) > sizeof(KeyBlock) ? sizeof(CObjectID) : sizeof(KeyBlock);
constexpr std::size_t kKeyBlocksPerSlab = 2048;

struct ThreadKeyBlocks {
    KeyBlock* free = nullptr;
    char* next = nullptr;
    char* end = nullptr;
    // The thread's hand-over ran: blocks now go to and come from the spare list.
    bool ended = false;
};

thread_local ThreadKeyBlocks t_keyBlocks;

std::mutex& SpareLock()
{
    static std::mutex* lock = new std::mutex;
    return *lock;
}

KeyBlock* g_spare = nullptr;

void GiveSpare(KeyBlock* first, KeyBlock* last)
{
    std::lock_guard<std::mutex> hold(SpareLock());
    last->next = g_spare;
    g_spare = first;
}

struct KeyBlocksHandOver {
    // Set on the thread's first use, so that the thread makes (and at its end destroys) it.
    bool armed = false;
    ~KeyBlocksHandOver()
    {
        ThreadKeyBlocks& own = t_keyBlocks;
        own.ended = true;
        if (!own.free)
            return;
        KeyBlock* last = own.free;
        while (last->next)
            last = last->next;
        GiveSpare(own.free, last);
        own.free = nullptr;
    }
};

thread_local KeyBlocksHandOver t_keyBlocksHandOver;

void* TakeSpareOrCarve(ThreadKeyBlocks& own)
{
    {
        std::lock_guard<std::mutex> hold(SpareLock());
        if (g_spare) {
            KeyBlock* block = g_spare;
            if (own.ended) {
                g_spare = block->next;
                return block;
            }
            // The whole spare list moves to the thread.
            g_spare = nullptr;
            own.free = block->next;
            return block;
        }
    }
    char* slab = static_cast<char*>(std::malloc(kKeyBlockSize * kKeyBlocksPerSlab));
    if (!slab)
        throw std::bad_alloc();
    if (own.ended) {
        // Only at a thread's very end: the rest of the slab goes to the spare list.
        KeyBlock* first = reinterpret_cast<KeyBlock*>(slab + kKeyBlockSize);
        for (std::size_t i = 1; i + 1 < kKeyBlocksPerSlab; ++i)
            reinterpret_cast<KeyBlock*>(slab + i * kKeyBlockSize)->next = reinterpret_cast<KeyBlock*>(slab + (i + 1) * kKeyBlockSize);
        KeyBlock* last = reinterpret_cast<KeyBlock*>(slab + (kKeyBlocksPerSlab - 1) * kKeyBlockSize);
        GiveSpare(first, last);
        return slab;
    }
    own.next = slab + kKeyBlockSize;
    own.end = slab + kKeyBlockSize * kKeyBlocksPerSlab;
    return slab;
}

} // namespace

void* CObjectID::operator new(std::size_t size)
{
    if (size != sizeof(CObjectID))
        return ::operator new(size);
    ThreadKeyBlocks& own = t_keyBlocks;
    if (KeyBlock* block = own.free) {
        own.free = block->next;
        return block;
    }
    if (own.next != own.end) {
        void* block = own.next;
        own.next += kKeyBlockSize;
        return block;
    }
    // The thread's first slab: its list is handed over when the thread ends.
    t_keyBlocksHandOver.armed = true;
    return TakeSpareOrCarve(own);
}

void CObjectID::operator delete(void* block, std::size_t size) noexcept
{
    if (!block)
        return;
    if (size != sizeof(CObjectID)) {
        ::operator delete(block);
        return;
    }
    KeyBlock* freed = static_cast<KeyBlock*>(block);
    ThreadKeyBlocks& own = t_keyBlocks;
    if (own.ended) {
        GiveSpare(freed, freed);
        return;
    }
    // A thread that only frees keys hands its list over too.
    if (!own.free)
        t_keyBlocksHandOver.armed = true;
    freed->next = own.free;
    own.free = freed;
}

namespace {

// The white space the C library's conversion skips before a number.
inline bool IsConversionSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

} // namespace

bool ObjectIDNumericValue(const QString& key, std::uint32_t* value)
{
    const int n = key.size();
    if (n < 1 || n > 10)
        return false;
    const char16_t* p = reinterpret_cast<const char16_t*>(key.constData());
    const char16_t* end = p + n;
    while (p < end && IsConversionSpace(*p))
        ++p;
    bool negative = false;
    if (p < end && (*p == u'+' || *p == u'-')) {
        negative = *p == u'-';
        ++p;
    }
    if (p == end)
        return false; // no digit: the conversion consumes nothing
    std::uint64_t v = 0;
    for (; p < end; ++p) {
        if (*p < u'0' || *p > u'9')
            return false; // a trailing character, white space included, makes the key text
        v = v * 10 + std::uint64_t(*p - u'0');
        if (v > 0xFFFFFFFFull)
            return false; // range error
    }
    std::uint32_t result = std::uint32_t(v);
    if (negative)
        result = std::uint32_t(0u - result);
    if (value)
        *value = result;
    return true;
}

namespace {

// The decimal digits of a number, in place.
struct NumberDigits {
    char16_t units[10];
    int count = 0;
    explicit NumberDigits(std::uint32_t value) noexcept
    {
        do {
            units[9 - count++] = char16_t(u'0' + value % 10);
            value /= 10;
        } while (value);
    }
    QStringView View() const noexcept { return QStringView(units + 10 - count, count); }
};

int DigitCount(std::uint32_t value) noexcept
{
    int count = 1;
    for (std::uint64_t power = 10; power <= value; power *= 10)
        ++count;
    return count;
}

// Whether the text of a numeric key of that value is the value's decimal digits: its other
// spellings have white space, a sign or a leading zero in front, so a digit first and the digits'
// length tell it without the digits made.
bool IsDecimalOf(const QString& text, std::uint32_t value) noexcept
{
    if (text.size() != DigitCount(value))
        return false;
    const QChar first = text.at(0);
    return first >= QLatin1Char('0') && first <= QLatin1Char('9');
}

// A random GUID's key text (standard base64 of its 16 bytes, no padding, '/' written as '-') in
// 122 bits: each of its 22 units by its rank among the units its place can hold, in the units'
// order, so that the bits order as the texts do. The version nibble and the variant bits fix
// part of places 9 and 10, and the last unit holds 2 bits: those places have 4, 16 and 4 units.
struct GuidKeyAlphabet {
    static constexpr int kUnits = CObjectID::kMostUnitsUnwritten;
    // The unit kinds: any value, place 9 (value & 15 is 4), place 10 (value & 3 is 2), place 21
    // (value & 15 is 0).
    std::int8_t rank[4][128];
    char16_t unit[4][64];
    int bits[4];
    int kindOf[kUnits];
    static constexpr int ValueOf(int u)
    {
        return u >= 'A' && u <= 'Z' ? u - 'A'
             : u >= 'a' && u <= 'z' ? u - 'a' + 26
             : u >= '0' && u <= '9' ? u - '0' + 52
             : u == '+' ? 62
             : u == '-' ? 63 : -1;
    }
    static constexpr bool Allowed(int kind, int value)
    {
        return kind == 0 ? true : kind == 1 ? (value & 15) == 4 : kind == 2 ? (value & 3) == 2 : (value & 15) == 0;
    }
    constexpr GuidKeyAlphabet() : rank{}, unit{}, bits{6, 2, 4, 2}, kindOf{}
    {
        for (int kind = 0; kind < 4; ++kind) {
            int next = 0;
            for (int u = 0; u < 128; ++u) {
                const int value = ValueOf(u);
                if (value >= 0 && Allowed(kind, value)) {
                    rank[kind][u] = std::int8_t(next);
                    unit[kind][next++] = char16_t(u);
                } else {
                    rank[kind][u] = -1;
                }
            }
        }
        for (int place = 0; place < kUnits; ++place)
            kindOf[place] = place == 9 ? 1 : place == 10 ? 2 : place == 21 ? 3 : 0;
    }
};

constexpr GuidKeyAlphabet kGuidKey;
using GuidBits = unsigned __int128;
constexpr std::uint64_t kLow61 = (std::uint64_t(1) << 61) - 1;
const char kBase64Units[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+-";

// The bits of a random GUID's key text, or false for any other text.
bool GuidBitsOfUnits(const char16_t* units, int count, GuidBits* bits) noexcept
{
    if (count != GuidKeyAlphabet::kUnits)
        return false;
    GuidBits packed = 0;
    for (int place = 0; place < count; ++place) {
        const char16_t u = units[place];
        const int kind = kGuidKey.kindOf[place];
        if (u >= 128 || kGuidKey.rank[kind][u] < 0)
            return false;
        packed = (packed << kGuidKey.bits[kind]) | GuidBits(kGuidKey.rank[kind][u]);
    }
    *bits = packed;
    return true;
}

void SpellGuidBits(GuidBits packed, char16_t* units) noexcept
{
    for (int place = GuidKeyAlphabet::kUnits - 1; place >= 0; --place) {
        const int kind = kGuidKey.kindOf[place];
        units[place] = kGuidKey.unit[kind][unsigned(packed & ((1u << kGuidKey.bits[kind]) - 1))];
        packed >>= kGuidKey.bits[kind];
    }
}

} // namespace

CObjectID CObjectID::FromGuid(const void* guid16)
{
    // The key text's units, as GuidToKeyText spells them.
    const unsigned char* b = static_cast<const unsigned char*>(guid16);
    char16_t units[GuidKeyAlphabet::kUnits];
    int n = 0;
    for (int i = 0; i < 15; i += 3) {
        const std::uint32_t group = (std::uint32_t(b[i]) << 16) | (std::uint32_t(b[i + 1]) << 8) | b[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6)
            units[n++] = char16_t(kBase64Units[(group >> shift) & 63]);
    }
    units[n++] = char16_t(kBase64Units[b[15] >> 2]);
    units[n++] = char16_t(kBase64Units[(b[15] & 3) << 4]);
    GuidBits packed = 0;
    if (!GuidBitsOfUnits(units, n, &packed))
        return CObjectID(QString(reinterpret_cast<const QChar*>(units), n));
    CObjectID id;
    id.m_word = kBits | std::uint64_t(packed >> 61);
    id.m_key.data_ptr() = reinterpret_cast<QString::Data*>((std::uintptr_t(packed) & kLow61) << 1 | 1u);
    return id;
}

CObjectID CObjectID::HeldAsGuid(QString text)
{
    GuidBits packed = 0;
    if (!GuidBitsOfUnits(reinterpret_cast<const char16_t*>(text.constData()), text.size(), &packed))
        return CObjectID(std::move(text));
    CObjectID id;
    id.m_word = kBits | std::uint64_t(packed >> 61);
    id.m_key.data_ptr() = reinterpret_cast<QString::Data*>((std::uintptr_t(packed) & kLow61) << 1 | 1u);
    return id;
}

std::uint64_t CObjectID::LowBitsOfText() const noexcept
{
    GuidBits packed = 0;
    GuidBitsOfUnits(reinterpret_cast<const char16_t*>(m_key.constData()), m_key.size(), &packed);
    return std::uint64_t(packed) & kLow61;
}

std::uint64_t CObjectID::BitsPrefix() const noexcept
{
    // The first eight places take any unit, six bits each, from the word's bit 60 down.
    std::uint64_t prefix = 0;
    for (int i = 0; i < 8; ++i)
        prefix |= std::uint64_t(kGuidKey.unit[0][(m_word >> (55 - 6 * i)) & 63]) << (56 - 8 * i);
    return prefix & ~std::uint64_t(1);
}

QStringView CObjectID::Units(char16_t* buffer) const noexcept
{
    const QString::Data* d = LoadData();
    if (IsBitsData(d)) {
        const GuidBits packed = (GuidBits(m_word & kLow61) << 61) | (reinterpret_cast<std::uintptr_t>(d) >> 1);
        SpellGuidBits(packed, buffer);
        return QStringView(buffer, GuidKeyAlphabet::kUnits);
    }
    if (m_word <= kLargestNumber && d == QString::Data::sharedNull()) {
        const NumberDigits digits{std::uint32_t(m_word)};
        std::copy(digits.units + 10 - digits.count, digits.units + 10, buffer);
        return QStringView(buffer, digits.count);
    }
    return QStringView(m_key);
}

CObjectID CObjectID::FromNumber(qint64 number)
{
    if (number < 0 || number > qint64(kLargestNumber))
        return CObjectID(QString::number(number));
    CObjectID id;
    id.m_word = std::uint32_t(number);
    return id;
}

void CObjectID::WriteText() const
{
    char16_t units[kMostUnitsUnwritten];
    QString::DataPtr unwritten = LoadData();
    if (!IsUnwrittenData(unwritten))
        return;
    const QStringView view = Units(units);
    QString made(reinterpret_cast<const QChar*>(view.data()), int(view.size()));
    if (__atomic_compare_exchange_n(&m_key.data_ptr(), &unwritten, made.data_ptr(), false, __ATOMIC_ACQ_REL,
                                    __ATOMIC_ACQUIRE))
        made.data_ptr() = QString::Data::sharedNull(); // the key holds it now
}

bool CObjectID::IsDecimalText() const noexcept
{
    return IsDecimalOf(m_key, std::uint32_t(m_word));
}

int CObjectID::UnwrittenLength() const noexcept
{
    return IsBitsWord(m_word) ? kMostUnitsUnwritten : DigitCount(std::uint32_t(m_word));
}

uint CObjectID::UnwrittenHash(uint seed) const noexcept
{
    char16_t units[kMostUnitsUnwritten];
    return qHash(Units(units), seed);
}

bool CObjectID::SameUnwritten(const CObjectID& a, const CObjectID& b) noexcept
{
    if (a.IsGuidBits() || b.IsGuidBits()) {
        if (a.IsGuidBits() && b.IsGuidBits())
            return CompareGuidBits(a, b) == 0;
        // A GUID's key beside a key of the same text held as a text.
        char16_t ua[kMostUnitsUnwritten], ub[kMostUnitsUnwritten];
        return a.Units(ua) == b.Units(ub);
    }
    // One of them is an unwritten number, whose text only a numeric key of that value can have.
    if (a.m_word != b.m_word)
        return false;
    const bool aText = !a.IsUnwritten();
    if (!aText && b.IsUnwritten())
        return true;
    return IsDecimalOf(aText ? a.m_key : b.m_key, std::uint32_t(a.m_word));
}

int CObjectID::CompareTexts(const CObjectID& a, const CObjectID& b) noexcept
{
    if (Q_LIKELY(!a.IsUnwritten() && !b.IsUnwritten())) {
        const int c = QString::compare(a.m_key, b.m_key, Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if (a.IsGuidBits() && b.IsGuidBits())
        return CompareGuidBits(a, b);
    // The same number: equal where the other's text is its digits too (the usual case).
    if (a.m_word == b.m_word && a.IsNumeric()) {
        const bool aUnwritten = a.IsUnwritten(), bUnwritten = b.IsUnwritten();
        if ((aUnwritten && bUnwritten) || IsDecimalOf(aUnwritten ? b.m_key : a.m_key, std::uint32_t(a.m_word)))
            return 0;
    }
    char16_t ua[kMostUnitsUnwritten], ub[kMostUnitsUnwritten];
    const int c = a.Units(ua).compare(b.Units(ub), Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

void CObjectID::Classify() noexcept
{
    std::uint32_t value = 0;
    if (ObjectIDNumericValue(m_key, &value)) {
        m_word = value;
        return;
    }
    m_word = kNeither;
    const int n = qMin(m_key.size(), 8);
    const char16_t* p = reinterpret_cast<const char16_t*>(m_key.constData());
    std::uint64_t prefix = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] > 0xFF)
            return;
        prefix |= std::uint64_t(p[i]) << (56 - 8 * i);
    }
    m_word = kPrefixed | (prefix >> 1);
}

int CompareObjectIDs(const CObjectID& a, const CObjectID& b)
{
    const std::uint32_t va = a.NumericValue(), vb = b.NumericValue();
    const bool na = a.IsNumeric();
    const bool nb = b.IsNumeric();
    if (na && nb)
        return va < vb ? -1 : (va > vb ? 1 : 0);
    if (na)
        return -1;
    if (nb)
        return 1;
    if (a.IsGuidBits() && b.IsGuidBits())
        return CObjectID::CompareGuidBits(a, b);
    if (a.HasTextPrefix() && b.HasTextPrefix() && a.TextPrefix() != b.TextPrefix())
        return a.TextPrefix() < b.TextPrefix() ? -1 : 1;
    return CObjectID::CompareTexts(a, b);
}

bool CObjectID::operator<(const CObjectID& other) const { return CompareObjectIDs(*this, other) < 0; }

bool ObjectIDOrder::Mixed(const CObjectID& a, const CObjectID& b)
{
    const int c = CompareObjectIDs(a, b);
    if (c != 0)
        return c < 0;
    return CObjectID::CompareTexts(a, b) < 0;
}

Archive& ReadArchiveObjectID(Archive& ar, CObjectID& id)
{
    const WORD schema = ar.ReadSchema();
    if ((schema >> 8) != 1)
        ARCHIVE_THROW_BADSCHEMA();
    QString key;
    ar.ReadString(key);
    id = CObjectID(std::move(key));
    return ar;
}

Archive& ReadArchiveRecordID(Archive& ar, CObjectID& id)
{
    const WORD schema = ar.ReadSchema();
    if ((schema >> 8) != 1)
        ARCHIVE_THROW_BADSCHEMA();
    QString key;
    ar.ReadString(key);
    id = CObjectID::HeldAsGuid(std::move(key));
    return ar;
}

namespace {

// The key's text as WriteString writes it; a GUID's (22 units, each 7-bit) without a text made:
// the 8-bit form, its count in one byte.
void WriteKeyString(Archive& ar, const CObjectID& id)
{
    if (!id.IsGuidBits()) {
        ar.WriteString(id.Text());
        return;
    }
    char16_t units[CObjectID::kMostUnitsUnwritten];
    const QStringView view = id.Units(units);
    char bytes[1 + CObjectID::kMostUnitsUnwritten];
    bytes[0] = char(view.size());
    for (qsizetype i = 0; i < view.size(); ++i)
        bytes[1 + i] = char(view[i].unicode());
    ar.Put(bytes, std::uint32_t(1 + view.size()));
}

} // namespace

Archive& WriteArchiveObjectID(Archive& ar, const CObjectID& id)
{
    ar.WriteSchema(0x0100);
    WriteKeyString(ar, id);
    return ar;
}

Archive& WriteArchiveObjectKey(Archive& ar, const QString& key)
{
    ar.WriteSchema(0x0100);
    return ar.WriteString(key);
}

Archive& ReadArchiveTypedObjectID(Archive& ar, CTypedObjectID& id)
{
    const WORD schema = ar.ReadSchema();
    if ((schema >> 8) != 1)
        ARCHIVE_THROW_BADSCHEMA();
    QString key;
    ar.ReadString(key);
    id.type = std::int32_t(schema & 0xFF);
    id.key = CObjectID(std::move(key));
    return ar;
}

Archive& WriteArchiveTypedObjectID(Archive& ar, const CTypedObjectID& id)
{
    if (id.type < 0 || id.type > 0xFF)
        THROW_MYEXCEPTION(E_INVALIDARG);
    ar.WriteSchema(WORD(0x0100 | id.type));
    WriteKeyString(ar, id.key);
    return ar;
}

Archive& ReadArchiveObjectType(Archive& ar, std::int32_t& type)
{
    DWORD v = 0;
    ar.ReadDword(v);
    type = std::int32_t(v);
    return ar;
}

Archive& WriteArchiveObjectType(Archive& ar, std::int32_t type)
{
    ar.Write(&type, 4);
    return ar;
}

// A key is its text and one word: the job's several million keys are held in lists, records and
// link tables by value.
static_assert(sizeof(void*) != 8 || sizeof(CObjectID) == 16, "a key is a text and one word");
