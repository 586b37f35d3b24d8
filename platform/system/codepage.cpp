// Windows-1252 both ways: the "ANSI code page" of every stored 8-bit text.
#include "platform/system/codepage.h"

#include <QHash>

#include <cstring>

namespace {

// 0x80-0x9F, the only range where the code page differs from Latin-1. The five bytes it leaves
// undefined map to the control character of the same number.
const char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 0x98
};

// The inverse of kHighControls, built on first use and only read afterwards; C++ guarantees that
// one thread builds it while others wait. It maps U+20AC to 0x80, and also holds the undefined
// bytes' own controls, such as U+0081 to 0x81, so those survive a round trip.
const QHash<char16_t, char>& ReverseHigh()
{
    static const QHash<char16_t, char> table = [] {
        QHash<char16_t, char> t;
        for (int i = 0; i < 32; ++i)
            t.insert(kHighControls[i], static_cast<char>(0x80 + i));
        return t;
    }();
    return table;
}

bool AnsiHolds(char16_t u)
{
    // U+0080 to U+009F must not pass by range: U+0080 has no byte, since 0x80 is the euro sign,
    // while U+0081 is found in the table.
    return u < 0x80 || (u >= 0xA0 && u <= 0xFF) || ReverseHigh().contains(u);
}

} // namespace

QString AnsiToQString(const char* bytes, int length)
{
    if (!bytes)
        return QString();
    // A negative length means the text ends at its first zero byte; with a given length, zero
    // bytes inside are kept.
    if (length < 0)
        length = static_cast<int>(std::strlen(bytes));
    QString text(length, Qt::Uninitialized);
    QChar* out = text.data();
    for (int i = 0; i < length; ++i) {
        // char may be signed, and without this cast a high byte would fail the range test below.
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        // Byte 0x93 takes entry 0x13, which is U+201C.
        out[i] = (b >= 0x80 && b < 0xA0) ? QChar(kHighControls[b - 0x80]) : QChar(b);
    }
    return text;
}

QString AnsiToQString(const QByteArray& bytes)
{
    return AnsiToQString(bytes.constData(), bytes.size());
}

QByteArray QStringToAnsi(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    const auto& high = ReverseHigh();
    for (int i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        // In these ranges the code unit equals the byte. The test must stay in step with
        // AnsiHolds, or the two would disagree on what can be stored.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            bytes.append(static_cast<char>(u));
            continue;
        }
        const auto it = high.constFind(u);
        if (it != high.constEnd()) {
            bytes.append(it.value());
            continue;
        }
        // A surrogate pair is one character and becomes one '?'.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        bytes.append('?');
    }
    return bytes;
}

bool AnsiHoldsText(const QString& text)
{
    for (QChar c : text)
        if (!AnsiHolds(c.unicode()))
            return false;
    return true;
}

QString ReplaceNonAnsi(const QString& text, QChar replacement)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (AnsiHolds(c.unicode())) {
            out.append(c);
            continue;
        }
        // Skips the low half, so a pair yields one replacement; an unpaired surrogate gets one of
        // its own.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        out.append(replacement);
    }
    return out;
}
