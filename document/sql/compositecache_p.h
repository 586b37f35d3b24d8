// What the database back end holds of the open job's composite pages: the id list, the loaded
// records, the version tweaks and the arrangement slots.
#pragma once

#include "document/itemframes.h"
#include "document/sql/documentsql.h"
#include "document/sql/relationcaches.h"
#include "model/compositerecord.h"

#include <QString>

#include <map>
#include <utility>

// A version's item frames as text: "name: units cx cy width height rotation " per entry in name
// order, numbers in the classic locale.
QByteArray WriteCompositeTweaks(const CItemFrames& frames);
// Reads entries into frames until the text ends or an entry does not parse; units outside 2 to 4
// raise CMyException E_FAIL with the entries before it left in frames.
void ReadCompositeTweaks(const QByteArray& text, CItemFrames& frames);

struct CTheDocumentSQL::CompositeCache {
    // Most arrangement texts kept at once; the least recently used goes first.
    static constexpr int kArrangementSlots = 512;
    struct ArrangementSlot {
        quint64 lastUse = 0;
        QString text;
    };

    SortedIdList ids;
    ObjectIDMap<CCompositeRecord> records;
    // (page, version key) -> (Static, Rotated).
    std::map<std::pair<CObjectID, QString>, std::pair<CItemFrames, CItemFrames>> tweaks;
    std::map<QString, ArrangementSlot> arrangements;
    quint64 useClock = 0;

    // The key's slot, made empty when missing; a new key first makes room.
    QString& ArrangementSlotOf(const QString& key);
    void Clear()
    {
        ids.Reset();
        records.clear();
        tweaks.clear();
        arrangements.clear();
    }
};
