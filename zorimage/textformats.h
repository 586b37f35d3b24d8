// The records the text interfaces exchange: the 96-byte character format, the 16-byte paragraph
// format and the size-units record, with the attribute values the styled text keeps.
#pragma once

#include "zorimage/gditypes.h"

#include <QString>
#include <cstdint>

namespace zorImage {

// Character format, little-endian, 96 bytes. In a request the mask says which members are meant;
// in a reply which members hold one value over the whole range.
struct TZorCharFormat {
    std::int32_t size = 96;
    std::uint32_t mask = 0;
    double height = 0;           // a multiple of the size basis (TZorSizeUnits)
    std::uint32_t effects = 0;   // CharEffect bits
    COLORREF colour = 0;
    std::uint16_t codePage = 0;
    std::uint16_t reserved26 = 0;
    std::uint16_t flags = 0;     // bit 0: a section break (a break after this character is preferred)
    std::uint16_t opacity = 0;   // 0 transparent to 255 opaque
    char16_t face[32] = {};      // NUL-terminated
};
static_assert(sizeof(TZorCharFormat) == 96, "the character format is a 96-byte record");

// Paragraph format, 16 bytes.
struct TZorParaFormat {
    std::int32_t size = 16;
    std::uint32_t mask = 0;
    std::int32_t alignment = 0; // ParagraphAlignment
    std::int32_t reserved = 0;
};
static_assert(sizeof(TZorParaFormat) == 16, "the paragraph format is a 16-byte record");

// The size basis of a text: a character of size s is s x value in these units (ZorUnits: 0 and
// 1 the frame's own units, 2 a fraction of the frame's height, 3 inches, 4 millimetres, 5 twips).
struct TZorSizeUnits {
    std::int32_t units = 2;
    double value = 1.0;
};
static_assert(sizeof(TZorSizeUnits) == 16, "the size-units record is 16 bytes");

// A run of characters as the run enumerators hand it out.
struct TZorTextRun {
    std::int32_t start = 0;
    std::int32_t length = 0;
    bool operator==(const TZorTextRun& o) const { return start == o.start && length == o.length; }
};

// Mask bits of the character format.
enum CharFormatMask : std::uint32_t {
    CFM_HEIGHT = 0x1,
    CFM_BOLD = 0x2,
    CFM_ITALIC = 0x4,
    CFM_UNDERLINE = 0x8,
    CFM_STRIKEOUT = 0x10,
    CFM_COLOUR = 0x20,
    CFM_CODEPAGE = 0x40,
    CFM_FACE = 0x100,
    CFM_SECTIONBREAK = 0x200,
    CFM_OPACITY = 0x400,
    CFM_ALL = 0x77F,
};
enum CharEffect : std::uint32_t { CFE_BOLD = 1, CFE_ITALIC = 2, CFE_UNDERLINE = 4, CFE_STRIKEOUT = 8 };
enum ParaFormatMask : std::uint32_t { PFM_ALIGNMENT = 0x1 };
enum ParagraphAlignment : std::int32_t { AlignLeft = 0, AlignCentre = 1, AlignRight = 2 };
enum VerticalAlignment : std::int32_t { AlignTop = 0, AlignMiddle = 1, AlignBottom = 2 };

constexpr char16_t kParagraphEnd = u'\r';

// What one character carries.
struct CharAttributes {
    double height = 1.0;
    std::uint32_t effects = 0;
    COLORREF colour = 0;
    std::uint16_t codePage = 0;
    std::uint16_t flags = 0;
    std::uint16_t opacity = 255;
    QString face = QStringLiteral("Arial");

    bool operator==(const CharAttributes& o) const
    {
        return height == o.height && effects == o.effects && colour == o.colour && codePage == o.codePage
            && flags == o.flags && opacity == o.opacity && face == o.face;
    }
    bool operator!=(const CharAttributes& o) const { return !(*this == o); }

    // The members the mask names take the record's values.
    void Apply(const TZorCharFormat& format);
    // The full record (every mask bit set).
    TZorCharFormat ToFormat() const;
    // The mask bits of the members in which this and another differ.
    std::uint32_t Differences(const CharAttributes& o) const;
};

} // namespace zorImage
