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
    if (!IsHeld())
        QString dropped(QStringDataPtr{Data()});
}

QString CKeyText::Text() const
{
    if (!IsHeld()) {
        Data()->ref.ref();
        return QString(QStringDataPtr{Data()});
    }
    // The texts this thread made last, by word: a view or a back end asks for the same few
    // hundred keys again and again, and each would otherwise allocate its text anew. Two ways a
    // set, so that two keys of one set do not take turns; bounded at 1,024 texts of at most
    // eight units a thread.
    struct Made {
        std::uintptr_t word = 0;
        QString text;
    };
    struct Set {
        Made way[2];
        bool second = false;
    };
    static thread_local Set sets[512];
    Set& set = sets[(std::uint64_t(m_word) * 0x9E3779B97F4A7C15ull) >> 55];
    if (set.way[0].word == m_word)
        return set.way[0].text;
    if (set.way[1].word == m_word)
        return set.way[1].text;
    Made& slot = set.way[set.second ? 1 : 0];
    set.second = !set.second;
    char16_t units[kMostHeldUnits];
    slot.text = Units(units).toString();
    slot.word = m_word;
    return slot.text;
}

QStringView CKeyText::Units(char16_t* buffer) const noexcept
{
    if (!IsHeld())
        return QStringView(reinterpret_cast<const char16_t*>(Data()->data()), Data()->size);
    const int n = HeldCount();
    for (int i = 0; i < n; ++i)
        buffer[i] = HeldUnit(i);
    return QStringView(buffer, n);
}

bool operator==(const CKeyText& a, const CKeyText& b) noexcept
{
    if (a.m_word == b.m_word)
        return true;
    // A held text is never also a QString's: a held one equals only the same word.
    if (a.IsHeld() || b.IsHeld())
        return false;
    return QStringView(reinterpret_cast<const char16_t*>(a.Data()->data()), a.Data()->size)
        == QStringView(reinterpret_cast<const char16_t*>(b.Data()->data()), b.Data()->size);
}

bool operator==(const CKeyText& a, const QString& b) noexcept
{
    if (!a.IsHeld())
        return QStringView(reinterpret_cast<const char16_t*>(a.Data()->data()), a.Data()->size) == QStringView(b);
    const int n = a.HeldCount();
    if (b.size() != n)
        return false;
    const char16_t* units = reinterpret_cast<const char16_t*>(b.constData());
    for (int i = 0; i < n; ++i)
        if (units[i] != a.HeldUnit(i))
            return false;
    return true;
}

uint CKeyText::Hash(uint seed) const noexcept
{
    char16_t units[kMostHeldUnits];
    return qHash(Units(units), seed);
}

uint CKeyText::FoldedHash() const
{
    if (!IsHeld())
        return qHash(Text().toCaseFolded());
    // A 7-bit unit folds to itself but for the capitals.
    char16_t units[kMostHeldUnits];
    const int n = HeldCount();
    for (int i = 0; i < n; ++i) {
        const char16_t c = HeldUnit(i);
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
    if (IsHeld() || Data()->ref.isStatic())
        return;
    QString text = Text();
    clear();
    text.squeeze();
    Take(std::move(text));
}

void WriteArchiveKeyText(Archive& ar, const CKeyText& text)
{
    if (!text.IsHeld()) {
        ar.WriteString(text.Text());
        return;
    }
    // Every unit is 7-bit: the archive's 8-bit form, as WriteString gives it, the count (below
    // 255) in its one byte, all in one put.
    const int n = text.HeldCount();
    char bytes[1 + CKeyText::kMostHeldUnits];
    bytes[0] = char(n);
    for (int i = 0; i < n; ++i)
        bytes[1 + i] = char(text.HeldUnit(i));
    ar.Put(bytes, std::uint32_t(1 + n));
}

static_assert(sizeof(CKeyText) == sizeof(QString), "a key text takes a QString's room");
