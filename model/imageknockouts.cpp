// The knockout table's record.
#include "model/imageknockouts.h"

#include "core/archive.h"
#include "core/myexception.h"
#include "model/recordio.h"

// Stores the knockout map in an archive and loads it back, one record per image. The writer puts
// out a schema word, a count and the records in the map's order; the reader checks the schema's
// major number, then takes the same fields in the same sequence. No field carries a name or tag,
// so both functions must change together whenever the layout does.
Archive& ReadArchiveImageKnockouts(Archive& ar, CImageKnockouts& knockouts)
{
    // Records under other keys stay: the map is not emptied first.
    if (recordio::Major(ar.ReadSchema()) != 1)
        throw Archive::BadSchema("imageknockout", 30);
    std::uint16_t count = 0;
    ar.ReadFixed(&count, sizeof count);
    for (std::uint16_t i = 0; i < count; ++i) {
        CObjectID id;
        ReadArchiveObjectID(ar, id);
        KnockoutEntry entry;
        ar.ReadString(entry.KnockoutKey);
        BYTE setDefault = 0;
        ar.ReadFixed(&setDefault, sizeof setDefault);
        entry.SetDefault = setDefault != 0;
        QString at;
        ar.ReadString(at);
        // An empty text stands for no time. The writer puts one out for an invalid date, so that
        // state survives a round trip.
        entry.RequestedAt = at.isEmpty() ? QDateTime() : QDateTime::fromString(at, Qt::ISODate);
        ar.ReadString(entry.RequestedBy);
        ar.ReadFixed(&entry.Status, sizeof entry.Status);
        ar.ReadString(entry.Message);
        knockouts[id] = entry;
    }
    return ar;
}

Archive& WriteArchiveImageKnockouts(Archive& ar, const CImageKnockouts& knockouts)
{
    // The count has 16 bits: 65536 records would be stored as 0. Checking before WriteSchema means
    // that a refused map leaves nothing in the archive.
    if (knockouts.size() > 0xFFFF)
        THROW_MYEXCEPTION(E_INVALIDARG);
    ar.WriteSchema(0x0100);
    const std::uint16_t count = std::uint16_t(knockouts.size());
    ar.Write(&count, sizeof count);
    for (const auto& knockout : knockouts) {
        WriteArchiveObjectID(ar, knockout.first);
        const KnockoutEntry& entry = knockout.second;
        ar.WriteString(entry.KnockoutKey);
        const BYTE setDefault = entry.SetDefault ? 1 : 0;
        ar.Write(&setDefault, sizeof setDefault);
        // Date and time of day to the second, joined by T, without a zone.
        ar.WriteString(entry.RequestedAt.isValid() ? entry.RequestedAt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) : QString());
        ar.WriteString(entry.RequestedBy);
        ar.Write(&entry.Status, sizeof entry.Status);
        ar.WriteString(entry.Message);
    }
    return ar;
}
