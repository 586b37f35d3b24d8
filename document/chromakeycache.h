// The processed forms of images and backgrounds, per id: the unprocessed source with its
// correction, chroma key and rotation, and the turned and keyed bitmaps made from them on demand.
#pragma once

#include "model/chromakeysettings.h"
#include "model/imagesrecord.h"
#include "platform/com/unknown.h"
#include "zorimage/bitmapinterfaces.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <map>

// What a keyer that cannot be made or started gives: white, or its COM error.
enum class KeyerMissing { White, Raise };
// The backdrop colour of a profile key, as the keyer reports it (0x00BBGGRR); white for any other
// key or a profile without a backdrop. A keyer that refuses the profile or the question raises its
// COM error (ComError).
COLORREF KeyerBackgroundColour(const CChromaKey& key, KeyerMissing missing);
// Turns the picture by rotation (3600 to a full turn); false when the engine refuses.
bool TurnStoredImage(zorImage::IBitmap* picture, std::int32_t rotation, const CChromaKey& key);
// Keys the picture as the settings say: 1 keyed, 0 nothing to key (key off, no key colour, or a
// profile key the engine cannot apply), -1 the engine failed.
int KeyStoredImage(zorImage::IBitmap* picture, const CChromaKey& key, std::int32_t rotation);

// Applies the correction's tone curves and saturation; true when there is none or the engine took
// them, false when the engine failed.
bool CorrectStoredImage(zorImage::IBitmap* picture, const ColorCorrection& correction);

class CChromaKeyCache {
public:
    explicit CChromaKeyCache(std::uint32_t capacity);

    // Stores the inputs of an id; the source is shared, not copied.
    void SetSettings(const QString& id, zorImage::IBitmap* source, const ColorCorrection& correction,
                     const CChromaKey& settings, std::int32_t rotation);
    // Unkeyed: the turned image; otherwise the keyed one, or the turned one when nothing was keyed.
    // Null for an id without an entry or when processing failed.
    ComPtr<zorImage::IBitmap> GetImage(const QString& id, bool unkeyed);
    ComPtr<zorImage::IBitmap> GetSourceImage(const QString& id) const;
    bool Contains(const QString& id) const;
    // The entry was stored with exactly these inputs.
    bool HoldsSettings(const QString& id, const ColorCorrection& correction, const CChromaKey& settings,
                       std::int32_t rotation) const;
    void UpdateChromaKey(const QString& id, const CChromaKey& settings);
    void UpdateCorrection(const QString& id, const ColorCorrection& correction);
    void UpdateRotation(const QString& id, std::int32_t rotation);
    void Remove(const QString& id);
    void RemoveAll();
    void DropResults();
    std::uint32_t UsedBytes() const { return m_used; }

private:
    struct Entry {
        ComPtr<zorImage::IBitmap> source;
        ComPtr<zorImage::IBitmap> result;
        ComPtr<zorImage::IBitmap> keyed;
        ColorCorrection correction;
        CChromaKey settings;
        std::int32_t rotation = 0;
        std::uint64_t lastUse = 0;
        std::uint32_t sourceBytes = 0;
        std::uint32_t resultBytes = 0;
        // The program's spill colour a profile key was made with: a change of the setting makes
        // the keyed result stale.
        COLORREF keyedSpill = 0;
    };

    void DropResults(Entry& entry);
    bool Compute(Entry& entry);
    void RemoveOldest();
    void Trim();

    std::uint32_t m_budget = 0x2000000;
    std::uint32_t m_used = 0;
    std::uint32_t m_capacity;
    std::uint64_t m_clock = 0;
    std::map<QString, Entry> m_entries;
};
