// The chroma keyer's profile: what the user's samples and adjustments taught it, and its text.
#pragma once

#include <QList>
#include <QString>

namespace zorImage {

// A colour the user sampled, with the spread of its sample (background) or the reach around it
// (sponges, transparent and detail colours) in the keyer's chroma units.
struct KeyColour {
    int r = 0, g = 0, b = 0;
    float extent = 0.0f;
    bool operator==(const KeyColour& o) const { return r == o.r && g == o.g && b == o.b && extent == o.extent; }
};

// The three adjust levels at a colour: spill kept, matte density and edge detail, in steps of 0.1
// from the plus and minus operations and in fractions from fine tune.
struct KeyLevels {
    int r = 0, g = 0, b = 0;
    float spill = 0.0f, matte = 0.0f, detail = 0.0f;
    bool operator==(const KeyLevels& o) const
    {
        return r == o.r && g == o.g && b == o.b && spill == o.spill && matte == o.matte && detail == o.detail;
    }
};

enum KeySpillMode { SpillComplement = 0, SpillSolid = 1, SpillDefocus = 2 };

struct KeyProfile {
    static constexpr int kVersion = 1;
    // No list grows past this: the oldest entry goes first.
    static constexpr int kMaxEntries = 32;

    int algorithm = 0;
    QList<KeyColour> background;
    QList<KeyColour> cleanBackground;
    QList<KeyColour> cleanForeground;
    QList<KeyColour> spillSponge;
    QList<KeyColour> matteSponge;
    QList<KeyColour> transparent;
    QList<KeyColour> restoreDetail;
    QList<KeyLevels> levels;
    float foregroundFactor = 0.0f;
    float backgroundFactor = 0.0f;
    int spillMode = SpillSolid;
    // 0x00BBGGRR, or -1 for the program's spill suppression colour.
    long spillColour = -1;

    bool operator==(const KeyProfile& o) const;
    bool operator!=(const KeyProfile& o) const { return !(*this == o); }
};

// The text form. The empty text is the default profile. Anything but a profile of a known version
// with every line well formed is refused with the reason (line number and what is wrong).
bool ParseKeyProfile(const QString& text, KeyProfile* profile, QString* error);
QString FormatKeyProfile(const KeyProfile& profile);

// Appends an entry, dropping the oldest one when the list is full.
template <typename T> void AppendKeyEntry(QList<T>& list, const T& entry)
{
    if (list.size() >= KeyProfile::kMaxEntries)
        list.removeFirst();
    list.append(entry);
}

} // namespace zorImage
