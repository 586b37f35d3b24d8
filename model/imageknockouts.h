// The knockout table: per image the request sent to the background-removal service and its state.
#pragma once

#include "model/objectid.h"

#include <QDateTime>
#include <QString>
#include <cstdint>

class Archive;

struct KnockoutEntry {
    enum Status : std::uint16_t { None = 0, Requested = 1, Done = 2, Failed = 3 };

    QString KnockoutKey;
    // Make the alpha rendition the image's default kind when the cut-out arrives.
    bool SetDefault = false;
    QDateTime RequestedAt;
    QString RequestedBy;
    std::uint16_t Status = None;
    QString Message;
};

using ImageKnockoutRecord = KnockoutEntry;
using CImageKnockouts = ObjectIDMap<KnockoutEntry>;

// Schema 0x0100, 16-bit count, then per image its id, the key, the default flag (byte), the
// request time as ISO text, the requester, the status (16-bit) and the message. Reading adds to
// the map (a key read again replaces its record); records read before a failure stay. A map of
// more than 65535 records is refused (E_INVALIDARG) rather than written with a cut count.
Archive& ReadArchiveImageKnockouts(Archive& ar, CImageKnockouts& knockouts);
Archive& WriteArchiveImageKnockouts(Archive& ar, const CImageKnockouts& knockouts);
