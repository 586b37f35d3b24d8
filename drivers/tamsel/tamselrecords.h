// The records of the order host's interface, kept as their declared byte layouts (natural
// alignment, little-endian), with the sizes and alignments NDR sends them by.
#pragma once

#include <QByteArray>
#include <cstdint>

struct TamselRecord {
    int size;      // as declared
    int wireSize;  // without trailing padding, as NDR sends it
    int alignment;
};

constexpr TamselRecord kClientId{96, 96, 4};
constexpr TamselRecord kNameInfo{64, 64, 4};
constexpr TamselRecord kMagazineRecord{68, 66, 4};
constexpr TamselRecord kPrinterState{216, 210, 8};
constexpr TamselRecord kFileInfo{320, 320, 8};
constexpr TamselRecord kOrderInfo{64, 64, 8};
constexpr TamselRecord kErrorEntry{544, 544, 2};

inline QByteArray EmptyRecord(const TamselRecord& r) { return QByteArray(r.size, '\0'); }

// Image format codes, as bits of the printer state and as the value of a file's record.
constexpr std::uint32_t kFormatJpeg = 0x0001;
constexpr std::uint32_t kFormatBmp = 0x0002;
constexpr std::uint32_t kFormatPcx = 0x0400;
constexpr std::uint32_t kFormatPng = 0x2000;
constexpr std::uint32_t kFormatTga = 0x8000;

// One paper magazine as the client reads it.
struct TamselMagazine {
    std::uint16_t width;   // 0.1 mm
    std::uint16_t dpiX10;
    std::int16_t surface;
};
TamselMagazine MagazineFromLayout(const QByteArray& layout);
