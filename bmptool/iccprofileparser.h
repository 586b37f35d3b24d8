// The walk over an ICC profile: its header, its tag table and the tags a visitor asks for.
#pragma once

#include <cstdint>
#include <vector>

namespace diffel {

class IccFile;

constexpr std::uint32_t IccSig(const char (&s)[5])
{
    return (std::uint32_t(std::uint8_t(s[0])) << 24) | (std::uint32_t(std::uint8_t(s[1])) << 16)
        | (std::uint32_t(std::uint8_t(s[2])) << 8) | std::uint32_t(std::uint8_t(s[3]));
}

inline std::uint32_t ReadBigEndian32(const std::uint8_t* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// Answers of VisitTag.
enum IccVisit : int { IccVisitWantData = 0, IccVisitStop = 1, IccVisitSkip = 2 };

class IccTagVisitor {
public:
    virtual ~IccTagVisitor() = default;
    // The 128 header bytes as stored; 0 goes on, anything else ends the walk with that value.
    virtual int CheckHeader(const std::uint8_t* header) = 0;
    // First without data (0 asks for it, 2 skips the tag, anything else stops), then with it
    // (0 or 2 go on, anything else stops).
    virtual int VisitTag(std::uint32_t signature, const std::uint8_t* data, std::uint32_t size) = 0;
};

// Results of ParseIccProfile besides a visitor's stop value.
enum IccResult : int {
    IccComplete = 0,
    IccReadFailed = -1,
    IccReadShort = -2,
    IccNotProfile = -3,
    IccMalformed = -4,
    IccTypeNotSupported = -5,
};

// The limits checked before anything is allocated.
constexpr std::uint32_t kIccMaxTagCount = 5000;
constexpr std::uint32_t kIccMaxTagSize = 0x80000;

// size bytes at offset into a new buffer (std::bad_alloc when it cannot be had); the read's
// result, the buffer emptied on failure.
int ReadIccBlock(IccFile& file, std::uint32_t offset, std::uint32_t size, std::vector<std::uint8_t>& buffer);

// 0 every tag walked, a visitor's stop value, -1/-2 a read failed or fell short, -3 not an ICC
// profile, -4 a malformed tag table or tag.
int ParseIccProfile(IccFile& file, IccTagVisitor& visitor);

} // namespace diffel
