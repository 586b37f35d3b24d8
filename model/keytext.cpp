// Key texts held in a word.
#include "model/keytext.h"

#include "core/archive.h"

#include <QHash>

void CKeyText::Take(QString&& text) noexcept
{
    const int n = text.size();
    if (n >= 1 && n <= kMostHeldUnits) {
        const char16_t* units = reinterpret_cast<const char16_t*>(text.constData());
        std::uintptr_t word = 1u | (std::uintptr_t(n) << 1);
        bool held = true;
        for (int i = 0; i < n && held; ++i) {
            held = units[i] < 0x80;
            word |= std::uintptr_t(units[i] & 0x7F) << (8 + 7 * i);
        }
        if (held) {
            m_word = word;
            return;
        }
    }
    // The QString's reference moves into the word.
    m_word = reinterpret_cast<std::uintptr_t>(text.data_ptr());
    text.data_ptr() = QString::Data::sharedNull();
}

void CKeyText::Release() noexcept
{
    if (!IsHeldWord(m_word))
        QString dropped(QStringDataPtr{DataOf(m_word)});
}

QStringView CKeyText::UnitsOf(std::uintptr_t w, char16_t* buffer) noexcept
{
    if (!IsHeldWord(w))
        return QStringView(reinterpret_cast<const char16_t*>(DataOf(w)->data()), DataOf(w)->size);
    const int n = HeldCountOf(w);
    for (int i = 0; i < n; ++i)
        buffer[i] = HeldUnitOf(w, i);
    return QStringView(buffer, n);
}

QString CKeyText::Text() const
{
    std::uintptr_t w = Word();
    if (IsHeldWord(w)) {
        char16_t units[kMostHeldUnits];
        QString made = UnitsOf(w, units).toString();
        // The key's own reference, taken before another thread can see the text.
        made.data_ptr()->ref.ref();
        const std::uintptr_t text = reinterpret_cast<std::uintptr_t>(made.data_ptr());
        if (__atomic_compare_exchange_n(&m_word, &w, text, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
            return made;
        // Another thread put its text in place first: its text answers, this one is dropped.
        made.data_ptr()->ref.deref();
    }
    DataOf(w)->ref.ref();
    return QString(QStringDataPtr{DataOf(w)});
}

QStringView CKeyText::Units(char16_t* buffer) const noexcept { return UnitsOf(Word(), buffer); }

QString CKeyText::TextCopy() const
{
    char16_t units[kMostHeldUnits];
    const std::uintptr_t w = Word();
    return IsHeldWord(w) ? UnitsOf(w, units).toString() : Text();
}

bool operator==(const CKeyText& a, const CKeyText& b) noexcept
{
    const std::uintptr_t wa = a.Word(), wb = b.Word();
    if (wa == wb)
        return true;
    // Two held texts are equal only in the same word; a held one and a made one compare units.
    if (CKeyText::IsHeldWord(wa) && CKeyText::IsHeldWord(wb))
        return false;
    char16_t ua[CKeyText::kMostHeldUnits], ub[CKeyText::kMostHeldUnits];
    return CKeyText::UnitsOf(wa, ua) == CKeyText::UnitsOf(wb, ub);
}

bool operator==(const CKeyText& a, const QString& b) noexcept
{
    char16_t units[CKeyText::kMostHeldUnits];
    return a.Units(units) == QStringView(b);
}

uint CKeyText::Hash(uint seed) const noexcept
{
    char16_t units[kMostHeldUnits];
    return qHash(Units(units), seed);
}

uint CKeyText::FoldedHash() const
{
    const std::uintptr_t w = Word();
    if (!IsHeldWord(w))
        return qHash(Text().toCaseFolded());
    // A 7-bit unit folds to itself but for the capitals.
    char16_t units[kMostHeldUnits];
    const int n = HeldCountOf(w);
    for (int i = 0; i < n; ++i) {
        const char16_t c = HeldUnitOf(w, i);
        units[i] = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    }
    return qHash(QStringView(units, n));
}

uint CKeyText::NoCaseHash() const noexcept
{
    char16_t buffer[kMostHeldUnits];
    uint hash = 2166136261u;
    for (const QChar unit : Units(buffer)) {
        const ushort folded = unit.isSurrogate() ? ushort(0xD800) : unit.toCaseFolded().unicode();
        hash = (hash ^ folded) * 16777619u;
    }
    return hash;
}

int CKeyText::Compare(QStringView other, Qt::CaseSensitivity cs) const noexcept
{
    char16_t units[kMostHeldUnits];
    return Units(units).compare(other, cs);
}

void CKeyText::squeeze()
{
    if (IsHeldWord(m_word) || DataOf(m_word)->ref.isStatic())
        return;
    QString text = Text();
    clear();
    text.squeeze();
    Take(std::move(text));
}

void WriteArchiveKeyText(Archive& ar, const CKeyText& text)
{
    const std::uintptr_t w = text.Word();
    if (!CKeyText::IsHeldWord(w)) {
        ar.WriteString(text.Text());
        return;
    }
    // Every unit is 7-bit: the archive's 8-bit form, as WriteString gives it, the count (below
    // 255) in its one byte, all in one put.
    const int n = CKeyText::HeldCountOf(w);
    char bytes[1 + CKeyText::kMostHeldUnits];
    bytes[0] = char(n);
    for (int i = 0; i < n; ++i)
        bytes[1 + i] = char(CKeyText::HeldUnitOf(w, i));
    ar.Put(bytes, std::uint32_t(1 + n));
}

static_assert(sizeof(CKeyText) == sizeof(QString), "a key text takes a QString's room");
