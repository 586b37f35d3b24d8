// Test helper: ICC profiles laid out byte by byte, with tags placed where a case needs them.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QVector>
#include <cstdint>

namespace iccbytes {

inline void Put32(QByteArray& b, int at, std::uint32_t v)
{
    if (b.size() < at + 4)
        b.resize(at + 4);
    b[at] = char(v >> 24);
    b[at + 1] = char(v >> 16);
    b[at + 2] = char(v >> 8);
    b[at + 3] = char(v);
}

inline std::uint32_t Sig(const char (&s)[5])
{
    return (std::uint32_t(std::uint8_t(s[0])) << 24) | (std::uint32_t(std::uint8_t(s[1])) << 16)
        | (std::uint32_t(std::uint8_t(s[2])) << 8) | std::uint32_t(std::uint8_t(s[3]));
}

struct Tag {
    std::uint32_t signature;
    QByteArray data;
    // Overrides of the table entry (0xFFFFFFFF: as laid out).
    std::uint32_t offset = 0xFFFFFFFF;
    std::uint32_t size = 0xFFFFFFFF;
};

struct Profile {
    std::uint32_t deviceClass = Sig("mntr");
    std::uint32_t colorSpace = Sig("RGB ");
    QVector<Tag> tags;
    // A declared size other than the bytes (0: the bytes' own).
    std::uint32_t declaredSize = 0;
    // A declared tag count other than the tags (0xFFFFFFFF: their number).
    std::uint32_t declaredCount = 0xFFFFFFFF;

    QByteArray Bytes() const
    {
        QByteArray b(128, '\0');
        Put32(b, 4, Sig("lcms"));
        Put32(b, 8, 0x02100000);
        Put32(b, 12, deviceClass);
        Put32(b, 16, colorSpace);
        Put32(b, 20, Sig("XYZ "));
        Put32(b, 36, Sig("acsp"));
        Put32(b, 128, declaredCount == 0xFFFFFFFF ? std::uint32_t(tags.size()) : declaredCount);
        const int tableEnd = 132 + 12 * tags.size();
        b.resize(tableEnd);
        int at = tableEnd;
        for (int i = 0; i < tags.size(); ++i) {
            while (at % 4)
                ++at;
            const Tag& t = tags[i];
            b.resize(at);
            b += t.data;
            Put32(b, 132 + 12 * i, t.signature);
            Put32(b, 136 + 12 * i, t.offset == 0xFFFFFFFF ? std::uint32_t(at) : t.offset);
            Put32(b, 140 + 12 * i, t.size == 0xFFFFFFFF ? std::uint32_t(t.data.size()) : t.size);
            at += t.data.size();
        }
        while (b.size() % 4)
            b += '\0';
        Put32(b, 0, declaredSize ? declaredSize : std::uint32_t(b.size()));
        return b;
    }
};

// textDescriptionType: the ASCII text (NUL added unless asciiCount says otherwise), the UTF-16
// characters as given (big-endian unless they carry a mark), and a ScriptCode count.
inline QByteArray Description(const QByteArray& ascii, const QByteArray& unicodeBytes = QByteArray(),
                              std::uint32_t unicodeCount = 0, int asciiCount = -1, bool asciiNul = true)
{
    QByteArray d;
    Put32(d, 0, Sig("desc"));
    Put32(d, 4, 0);
    const std::uint32_t n = asciiCount >= 0 ? std::uint32_t(asciiCount) : std::uint32_t(ascii.size() + (asciiNul ? 1 : 0));
    Put32(d, 8, n);
    d += ascii;
    if (asciiNul && asciiCount < 0)
        d += '\0';
    d.resize(int(12 + n));
    Put32(d, d.size(), 0);          // language
    Put32(d, d.size(), unicodeCount);
    d += unicodeBytes;
    d += QByteArray(3, '\0');       // ScriptCode code and count 0
    d += QByteArray(67, '\0');      // the ScriptCode field as profiles store it
    return d;
}

// Big-endian UTF-16 with a terminating NUL.
inline QByteArray Utf16Be(const QString& text)
{
    QByteArray b;
    for (QChar c : text) {
        b += char(c.unicode() >> 8);
        b += char(c.unicode() & 0xFF);
    }
    b += QByteArray(2, '\0');
    return b;
}

inline QByteArray PlainText(const QByteArray& text)
{
    QByteArray d;
    Put32(d, 0, Sig("text"));
    Put32(d, 4, 0);
    return d + text + '\0';
}

inline QByteArray Mluc(const QString& text)
{
    QByteArray d;
    Put32(d, 0, Sig("mluc"));
    Put32(d, 4, 0);
    Put32(d, 8, 1);
    Put32(d, 12, 12);
    d += "enUS";
    const QByteArray units = Utf16Be(text).chopped(2);
    Put32(d, 20, std::uint32_t(units.size()));
    Put32(d, 24, 28);
    return d + units;
}

inline QString Write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
    return path;
}

} // namespace iccbytes
