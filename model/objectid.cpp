// The key order and the key records.
#include "model/objectid.h"

#include "core/archive.h"
#include "core/myexception.h"

#include <QStringView>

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

} // namespace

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
    const NumberDigits digits{std::uint32_t(m_word)};
    QString made(reinterpret_cast<const QChar*>(digits.View().data()), digits.count);
    QString::DataPtr unwritten = QString::Data::sharedNull();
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
    return DigitCount(std::uint32_t(m_word));
}

uint CObjectID::UnwrittenHash(uint seed) const noexcept
{
    return qHash(NumberDigits(std::uint32_t(m_word)).View(), seed);
}

bool CObjectID::SameUnwritten(const CObjectID& a, const CObjectID& b) noexcept
{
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
    // The same number: equal where the other's text is its digits too (the usual case).
    if (a.m_word == b.m_word && a.IsNumeric()) {
        const bool aUnwritten = a.IsUnwritten(), bUnwritten = b.IsUnwritten();
        if ((aUnwritten && bUnwritten) || IsDecimalOf(aUnwritten ? b.m_key : a.m_key, std::uint32_t(a.m_word)))
            return 0;
    }
    const NumberDigits da{a.IsNumeric() ? std::uint32_t(a.m_word) : 0u};
    const NumberDigits db{b.IsNumeric() ? std::uint32_t(b.m_word) : 0u};
    const QStringView va = a.IsUnwritten() ? da.View() : QStringView(a.m_key);
    const QStringView vb = b.IsUnwritten() ? db.View() : QStringView(b.m_key);
    const int c = va.compare(vb, Qt::CaseSensitive);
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
    if (a.HasTextPrefix() && b.HasTextPrefix() && a.TextPrefix() != b.TextPrefix())
        return a.TextPrefix() < b.TextPrefix() ? -1 : 1;
    const int c = QString::compare(a.Text(), b.Text(), Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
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

Archive& WriteArchiveObjectID(Archive& ar, const CObjectID& id)
{
    return WriteArchiveObjectKey(ar, id.Text());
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
    return ar.WriteString(id.key.Text());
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
