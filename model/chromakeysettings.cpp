// The chroma-key record in archives and as text, and the new-image defaults.
#include "model/chromakeysettings.h"

#include "core/archive.h"
#include "model/recordio.h"

#include <cstdlib>

using namespace recordio;

namespace {

// The integer atoi reads from a word: an optional sign and the leading digits.
std::int32_t LeadingInteger(const QByteArray& word)
{
    qint64 value = 0;
    int i = 0;
    bool negative = false;
    if (i < word.size() && (word[i] == '+' || word[i] == '-'))
        negative = word[i++] == '-';
    // The cap at 2^32 is applied after each digit, so a word of any length cannot overflow the
    // 64-bit value. For "12x" the value goes 1, 12, and the x ends the loop.
    for (; i < word.size() && word[i] >= '0' && word[i] <= '9'; ++i)
        value = std::min<qint64>(value * 10 + (word[i] - '0'), qint64(1) << 32);
    return std::int32_t(negative ? -value : value);
}

} // namespace

QByteArray FormatChromaKeySamples(const QList<ChromaKeySample>& samples)
{
    QByteArray text;
    // Each number brings its own leading blank, so samples join without a separator of their own:
    // 1, 20, 30, 40, 5 gives " 1 20 30 40 5".
    for (const ChromaKeySample& sample : samples)
        for (std::int32_t value : sample.values)
            text += ' ' + QByteArray::number(value);
    return text;
}

QList<ChromaKeySample> ParseChromaKeySamplesText(const QByteArray& text)
{
    QList<QByteArray> words;
    QByteArray word;
    for (char c : text) {
        if (c == '\r' || c == '\n' || c == '\t' || c == ' ') {
            // Runs of separators and the leading blank of the written form would otherwise produce
            // empty words and shift the groups of five.
            if (!word.isEmpty())
                words.append(word);
            word.clear();
        } else {
            word += c;
        }
    }
    // The last word usually has no separator after it, so it is added here.
    if (!word.isEmpty())
        words.append(word);
    QList<ChromaKeySample> samples;
    for (int at = 0; at + 5 <= words.size(); at += 5) {
        ChromaKeySample sample;
        for (int k = 0; k < 5; ++k)
            sample.values[size_t(k)] = LeadingInteger(words[at + k]);
        // The unsigned cast catches negatives too: -1 becomes 4294967295. The break drops all
        // later groups as well, even well-formed ones.
        if (std::uint32_t(sample.values[0]) > 1)
            break;
        samples.append(sample);
    }
    return samples;
}

Archive& ReadArchiveChromaKeySamples(Archive& ar, QList<ChromaKeySample>& samples)
{
    QByteArray text;
    ar.ReadStringA(text);
    samples = ParseChromaKeySamplesText(text);
    return ar;
}

Archive& WriteArchiveChromaKeySamples(Archive& ar, const QList<ChromaKeySample>& samples)
{
    return ar.WriteStringA(FormatChromaKeySamples(samples));
}

Archive& ReadArchiveChromaKeySettings(Archive& ar, ChromaKeySettings& settings)
{
    const WORD version = Major(ar.ReadSchema());
    if (version < 1 || version > 3)
        throw Archive::BadSchema("chromakey", 282);
    settings.mode = version == 1 ? 0 : 1;
    settings.on = ReadByte(ar);
    if (version == 1) {
        settings.value = std::uint32_t(ReadInt32(ar));
        settings.value1 = std::uint16_t(ReadInt16(ar));
        settings.value2 = std::uint16_t(ReadInt16(ar));
        settings.value3 = std::uint16_t(ReadInt16(ar));
        settings.tolerance1 = ReadFloat(ar);
        settings.tolerance2 = ReadFloat(ar);
        return ar;
    }
    ar.ReadStringA(settings.profile);
    if (version == 3) {
        ReadArchiveChromaKeySamples(ar, settings.opaque);
        ReadArchiveChromaKeySamples(ar, settings.garbage);
    }
    return ar;
}

Archive& WriteArchiveChromaKeySettings(Archive& ar, const ChromaKeySettings& settings)
{
    const bool samples = !settings.opaque.isEmpty() || !settings.garbage.isEmpty();
    // Samples outrank the mode: a record of mode 0 with one sample goes out as version 3, without
    // its numeric values, and comes back with mode 1.
    const WORD version = samples ? 3 : settings.mode == 1 ? 2 : 1;
    ar.WriteSchema(WORD(version << 8));
    WriteByte(ar, settings.on);
    if (version == 1) {
        WriteInt32(ar, std::int32_t(settings.value));
        // The signed casts keep the bits: 40000 is written as -25536, and the cast to uint16 on
        // reading gives 40000 again.
        WriteInt16(ar, std::int16_t(settings.value1));
        WriteInt16(ar, std::int16_t(settings.value2));
        WriteInt16(ar, std::int16_t(settings.value3));
        WriteFloat(ar, settings.tolerance1);
        WriteFloat(ar, settings.tolerance2);
        return ar;
    }
    ar.WriteStringA(settings.profile);
    if (version == 3) {
        WriteArchiveChromaKeySamples(ar, settings.opaque);
        WriteArchiveChromaKeySamples(ar, settings.garbage);
    }
    return ar;
}

NewImageDefaults& GetNewImageDefaults()
{
    // Callers get a reference to this one object, so a change made through it is seen by every
    // later call.
    static NewImageDefaults defaults;
    return defaults;
}
