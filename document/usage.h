// The usage record of a job file: which program wrote it, where, for whom and when.
#pragma once

#include "platform/com/types.h"

#include <QByteArray>
#include <QString>
#include <array>

class Archive;

struct UsageRecord {
    UsageRecord() { Clear(); }

    // Empty texts, zero values and date, the empty flag set.
    void Clear();
    // For the running program on this machine now; clears the empty flag.
    void Fill();
    // Schema 0x0100, application, version, 4 raw bytes, user, computer, the date as 8 raw bytes,
    // 16 raw bytes. Read takes major 1 (else Archive::BadSchema) and clears the empty flag.
    void Read(Archive& ar);
    void Write(Archive& ar) const;

    bool operator==(const UsageRecord& other) const;
    bool operator!=(const UsageRecord& other) const { return !(*this == other); }

    QString application;
    QString version;
    std::array<BYTE, 4> valueA{};
    QString user;
    QString computer;
    // Local time as an OLE automation date.
    DATE when = 0;
    std::array<BYTE, 16> valueB{};
    bool empty = true;
};
