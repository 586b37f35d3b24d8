// Whether and how strongly a bitmap is sharpened when it is produced, with its profile and
// stored forms.
#pragma once

#include <QString>
#include <cstdint>

class Archive;

struct CSharpenValues {
    bool on = false;
    // 3, 5 or 7.
    std::int16_t kernel = 3;
    std::int16_t strength = 100;

    bool operator==(const CSharpenValues& o) const { return on == o.on && kernel == o.kernel && strength == o.strength; }
    bool operator!=(const CSharpenValues& o) const { return !(*this == o); }
};

// The profile section "Sharpen\<section>" ("Print", "ImportFromDisk", "ImportFromHot",
// "ImageExport"): "On" (default 0), "Kernel" (default 3; anything but 3, 5 or 7 reads as 3) and
// "Strength" (default 50). Missing values give their defaults.
void LoadSharpenValues(const QString& section, CSharpenValues& values);
// Whether the profile holds any of the three values under "Sharpen\<section>".
bool HasSharpenValues(const QString& section);
void SaveSharpenValues(const QString& section, const CSharpenValues& values);

// The marker byte '*', schema 0x0100, on (byte), kernel and strength (16-bit). A wrong marker or
// another major is BadSchema "sharpenvalues"; a short read EndOfFile.
Archive& ReadArchiveSharpenValues(Archive& ar, CSharpenValues& values);
Archive& WriteArchiveSharpenValues(Archive& ar, const CSharpenValues& values);
