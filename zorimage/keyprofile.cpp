// The keyer profile's text: one line of fields separated by "|" (it travels inside the export's
// text files), the first the name and version.
#include "zorimage/keyprofile.h"

#include <QStringList>
#include <QVector>

#include <cmath>
#include <set>

namespace zorImage {

namespace {

const QString kHeader = QStringLiteral("chromakey");
// Counted in UTF-16 units and checked before the text is split, so an oversized text costs no
// further work.
constexpr int kMaxTextLength = 64 * 1024;

// Nine significant digits are enough for a float to come back from its text unchanged: 0.1f is
// written as 0.100000001 and reads as the same value. Fewer digits could make a stored profile
// compare unequal to its source.
QString Number(float value) { return QString::number(double(value), 'g', 9); }

QString ColourText(int r, int g, int b) { return QStringLiteral("%1 %2 %3").arg(r).arg(g).arg(b); }

// Both bounds are inclusive, and *value is left alone on failure, so a default already there
// survives.
bool ReadInt(const QString& word, int low, int high, int* value)
{
    bool ok = false;
    const int v = word.toInt(&ok);
    if (!ok || v < low || v > high)
        return false;
    *value = v;
    return true;
}

bool ReadFloat(const QString& word, float low, float high, float* value)
{
    bool ok = false;
    const float v = word.toFloat(&ok);
    // The finite test is needed for NaN, which would pass both range comparisons because each of
    // them is false for it.
    if (!ok || !std::isfinite(v) || v < low || v > high)
        return false;
    *value = v;
    return true;
}

// The entries of a list line: groups of numbers separated by ";".
bool ReadGroups(const QString& rest, int size, QVector<QStringList>* groups, QString* why)
{
    // An empty rest still yields one empty part, which then fails the size test with 0 numbers. A
    // list name without entries, or a trailing ";", is therefore refused rather than read as an
    // empty list.
    const QStringList parts = rest.split(QLatin1Char(';'));
    // The same limit AppendKeyEntry keeps; a longer list is refused here, not shortened.
    if (parts.size() > KeyProfile::kMaxEntries) {
        *why = QStringLiteral("more than %1 entries").arg(KeyProfile::kMaxEntries);
        return false;
    }
    for (const QString& part : parts) {
        // Skipping empty parts absorbs the blank that follows each ";" in the written form.
        const QStringList words = part.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() != size) {
            *why = QStringLiteral("an entry of %1 numbers where %2 belong").arg(words.size()).arg(size);
            return false;
        }
        groups->append(words);
    }
    return true;
}

// Indexes words without a check: callers pass groups whose size ReadGroups has already fixed at
// three or more.
bool ReadColour(const QStringList& words, int* r, int* g, int* b)
{
    return ReadInt(words[0], 0, 255, r) && ReadInt(words[1], 0, 255, g) && ReadInt(words[2], 0, 255, b);
}

// With an extent an entry is four numbers, such as "12 200 30 0.5"; without one it is three and
// extent keeps its default 0. Entries are appended in text order, so the oldest stays first, as
// AppendKeyEntry expects. On failure the list may hold the entries before the bad one.
bool ReadColours(const QString& rest, bool withExtent, QList<KeyColour>* list, QString* why)
{
    QVector<QStringList> groups;
    if (!ReadGroups(rest, withExtent ? 4 : 3, &groups, why))
        return false;
    for (const QStringList& words : groups) {
        KeyColour c;
        if (!ReadColour(words, &c.r, &c.g, &c.b) || (withExtent && !ReadFloat(words[3], 0.0f, 4.0f, &c.extent))) {
            *why = QStringLiteral("a colour out of range");
            return false;
        }
        list->append(c);
    }
    return true;
}

// Six numbers an entry: the colour, then spill, matte and detail, each from -100 to 100.
bool ReadLevels(const QString& rest, QList<KeyLevels>* list, QString* why)
{
    QVector<QStringList> groups;
    if (!ReadGroups(rest, 6, &groups, why))
        return false;
    for (const QStringList& words : groups) {
        KeyLevels l;
        if (!ReadColour(words, &l.r, &l.g, &l.b) || !ReadFloat(words[3], -100.0f, 100.0f, &l.spill) ||
            !ReadFloat(words[4], -100.0f, 100.0f, &l.matte) || !ReadFloat(words[5], -100.0f, 100.0f, &l.detail)) {
            *why = QStringLiteral("a level out of range");
            return false;
        }
        list->append(l);
    }
    return true;
}

// The caller passes the same withExtent that ParseKeyProfile uses for this name; otherwise the
// group size would not match on reading. It also skips empty lists, whose line the parser would
// refuse.
QString ColoursLine(const QString& name, const QList<KeyColour>& list, bool withExtent)
{
    QStringList parts;
    for (const KeyColour& c : list)
        parts << (withExtent ? ColourText(c.r, c.g, c.b) + QLatin1Char(' ') + Number(c.extent) : ColourText(c.r, c.g, c.b));
    return name + QLatin1Char(' ') + parts.join(QStringLiteral("; "));
}

} // namespace

// Floats are compared exactly, which holds across a trip through the text because Number keeps
// every bit that matters. List order counts too: the same colours in another order make a
// different profile.
bool KeyProfile::operator==(const KeyProfile& o) const
{
    return algorithm == o.algorithm && background == o.background && cleanBackground == o.cleanBackground &&
           cleanForeground == o.cleanForeground && spillSponge == o.spillSponge && matteSponge == o.matteSponge &&
           transparent == o.transparent && restoreDetail == o.restoreDetail && levels == o.levels &&
           foregroundFactor == o.foregroundFactor && backgroundFactor == o.backgroundFactor && spillMode == o.spillMode &&
           spillColour == o.spillColour;
}

// The result is reset to the defaults first and replaced only after the last field has been
// accepted, so a refused text leaves the caller with a default profile, not a half-read one.
// *error is written on failure alone.
bool ParseKeyProfile(const QString& text, KeyProfile* profile, QString* error)
{
    *profile = KeyProfile();
    if (text.trimmed().isEmpty())
        return true;
    if (text.size() > kMaxTextLength) {
        *error = QStringLiteral("The keyer profile is %1 characters long; a profile holds at most %2.")
                     .arg(text.size())
                     .arg(kMaxTextLength);
        return false;
    }
    QStringList lines = text.split(QLatin1Char('|'));
    for (QString& line : lines)
        line = line.trimmed();
    // The header must be exactly two words, so "chromakey" without a version is refused here.
    const QStringList header = lines.value(0).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (header.size() != 2 || header[0] != kHeader) {
        *error = QStringLiteral("The text is not a keyer profile: its first field is not \"%1\" and a version.").arg(kHeader);
        return false;
    }
    int version = 0;
    // A version that is no number gets the same message as an unsupported one, since the message
    // quotes the word as it stands.
    if (!ReadInt(header[1], 1, 1000000, &version) || version != KeyProfile::kVersion) {
        *error = QStringLiteral("The keyer profile is of version %1; this keyer reads version %2 only.")
                     .arg(header[1])
                     .arg(KeyProfile::kVersion);
        return false;
    }
    // Fields gather here, so values stored before a failure are dropped with it.
    KeyProfile read;
    std::set<QString> seen;
    for (int n = 1; n < lines.size(); ++n) {
        const QString& line = lines[n];
        // Empty fields are allowed, for instance after a trailing "|", but they still count in the
        // field number reported below.
        if (line.isEmpty())
            continue;
        // The first blank ends the name; a field without one has an empty rest, which the readers
        // below refuse.
        const int space = line.indexOf(QLatin1Char(' '));
        const QString name = space < 0 ? line : line.left(space);
        const QString rest = space < 0 ? QString() : line.mid(space + 1);
        QString why;
        // insert reports false for a name already seen. Without this a repeated list would append
        // to the first one and could pass the entry limit.
        bool ok = seen.insert(name).second;
        if (!ok) {
            why = QStringLiteral("\"%1\" is given twice").arg(name);
        } else if (name == QLatin1String("algorithm")) {
            ok = ReadInt(rest.trimmed(), 0, 2, &read.algorithm);
        } else if (name == QLatin1String("background")) {
            ok = ReadColours(rest, true, &read.background, &why);
        } else if (name == QLatin1String("clean-background")) {
            ok = ReadColours(rest, false, &read.cleanBackground, &why);
        } else if (name == QLatin1String("clean-foreground")) {
            ok = ReadColours(rest, false, &read.cleanForeground, &why);
        } else if (name == QLatin1String("spill-sponge")) {
            ok = ReadColours(rest, false, &read.spillSponge, &why);
        } else if (name == QLatin1String("matte-sponge")) {
            ok = ReadColours(rest, true, &read.matteSponge, &why);
        } else if (name == QLatin1String("transparent")) {
            ok = ReadColours(rest, true, &read.transparent, &why);
        } else if (name == QLatin1String("restore-detail")) {
            ok = ReadColours(rest, true, &read.restoreDetail, &why);
        } else if (name == QLatin1String("levels")) {
            ok = ReadLevels(rest, &read.levels, &why);
        } else if (name == QLatin1String("auto")) {
            const QStringList words = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // The word count is tested first, since words[0] and words[1] must exist before they
            // are read.
            ok = words.size() == 2 && ReadFloat(words[0], -1.0f, 1.0f, &read.foregroundFactor) &&
                 ReadFloat(words[1], -1.0f, 1.0f, &read.backgroundFactor);
        } else if (name == QLatin1String("spill")) {
            const QStringList words = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // ReadInt fills an int while spillColour is a long, hence the step through a local.
            // The range runs from -1, the program's own colour, to 0xFFFFFF.
            int colour = 0;
            ok = words.size() == 2 && ReadInt(words[0], 0, 2, &read.spillMode) && ReadInt(words[1], -1, 0xFFFFFF, &colour);
            read.spillColour = colour;
        } else {
            ok = false;
            why = QStringLiteral("\"%1\" is no field of a version %2 profile").arg(name).arg(KeyProfile::kVersion);
        }
        // Readers that give no reason leave why empty and get the general wording. Fields are
        // counted from 1 with the header as the first: in "chromakey 1|algorithm 0|spill 5 -1" the
        // bad spill has n = 2 and is reported as field 3.
        if (!ok) {
            *error = QStringLiteral("The keyer profile's field %1 is not valid: %2.")
                         .arg(n + 1)
                         .arg(why.isEmpty() ? QStringLiteral("a value is missing or out of range") : why);
            return false;
        }
    }
    *profile = read;
    return true;
}

// Writes what ParseKeyProfile reads, in a fixed order, so equal profiles give equal texts. Fields
// left out are those whose absence reads back as the default. A default profile becomes "chromakey
// 1|algorithm 0|spill 1 -1", not the empty text, though both parse to the same profile.
QString FormatKeyProfile(const KeyProfile& p)
{
    QStringList lines;
    lines << kHeader + QLatin1Char(' ') + QString::number(KeyProfile::kVersion);
    lines << QStringLiteral("algorithm %1").arg(p.algorithm);
    if (!p.background.isEmpty())
        lines << ColoursLine(QStringLiteral("background"), p.background, true);
    if (!p.cleanBackground.isEmpty())
        lines << ColoursLine(QStringLiteral("clean-background"), p.cleanBackground, false);
    if (!p.cleanForeground.isEmpty())
        lines << ColoursLine(QStringLiteral("clean-foreground"), p.cleanForeground, false);
    if (!p.spillSponge.isEmpty())
        lines << ColoursLine(QStringLiteral("spill-sponge"), p.spillSponge, false);
    if (!p.matteSponge.isEmpty())
        lines << ColoursLine(QStringLiteral("matte-sponge"), p.matteSponge, true);
    if (!p.transparent.isEmpty())
        lines << ColoursLine(QStringLiteral("transparent"), p.transparent, true);
    if (!p.restoreDetail.isEmpty())
        lines << ColoursLine(QStringLiteral("restore-detail"), p.restoreDetail, true);
    if (!p.levels.isEmpty()) {
        QStringList parts;
        // The order spill, matte, detail must match the word positions in ReadLevels.
        for (const KeyLevels& l : p.levels)
            parts << ColourText(l.r, l.g, l.b) + QLatin1Char(' ') + Number(l.spill) + QLatin1Char(' ') + Number(l.matte) +
                         QLatin1Char(' ') + Number(l.detail);
        lines << QStringLiteral("levels ") + parts.join(QStringLiteral("; "));
    }
    // One factor other than 0 is enough to write both, because the reader insists on two numbers.
    if (p.foregroundFactor != 0.0f || p.backgroundFactor != 0.0f)
        lines << QStringLiteral("auto ") + Number(p.foregroundFactor) + QLatin1Char(' ') + Number(p.backgroundFactor);
    lines << QStringLiteral("spill %1 %2").arg(p.spillMode).arg(p.spillColour);
    return lines.join(QLatin1Char('|'));
}

} // namespace zorImage
