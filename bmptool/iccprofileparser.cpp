// The ICC header and tag table walk; only wanted tags are read, each below a size limit.
#include "bmptool/iccprofileparser.h"

#include "bmptool/iccfile.h"

namespace diffel {

namespace {
constexpr std::uint32_t kHeaderSize = 128;
constexpr std::uint32_t kTagEntrySize = 12;
} // namespace

int ReadIccBlock(IccFile& file, std::uint32_t offset, std::uint32_t size, std::vector<std::uint8_t>& buffer)
{
    buffer.assign(size, 0);
    const int result = file.ReadAt(offset, size, buffer.data());
    if (result != 0) {
        buffer.clear();
        buffer.shrink_to_fit();
    }
    return result;
}

int ParseIccProfile(IccFile& file, IccTagVisitor& visitor)
{
    std::uint8_t header[kHeaderSize];
    int result = file.ReadAt(0, kHeaderSize, header);
    // A file shorter than 128 bytes counts as no profile at all, while a short read further on is
    // returned as -2.
    if (result == IccReadShort)
        return IccNotProfile;
    if (result != 0)
        return IccReadFailed;
    const std::uint32_t profileSize = ReadBigEndian32(header);
    if (ReadBigEndian32(header + 36) != IccSig("acsp"))
        return IccNotProfile;
    result = visitor.CheckHeader(header);
    if (result != 0)
        return result;

    std::uint8_t countBytes[4];
    result = file.ReadAt(kHeaderSize, 4, countBytes);
    if (result != 0)
        return result;
    const std::uint32_t count = ReadBigEndian32(countBytes);
    // The limit also keeps the table size below from wrapping: 5000 entries of 12 bytes are 60000.
    if (count > kIccMaxTagCount)
        return IccMalformed;
    std::vector<std::uint8_t> table;
    result = ReadIccBlock(file, kHeaderSize + 4, count * kTagEntrySize, table);
    if (result != 0)
        return result;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = table.data() + i * kTagEntrySize;
        const std::uint32_t signature = ReadBigEndian32(entry);
        const std::uint32_t offset = ReadBigEndian32(entry + 4);
        const std::uint32_t size = ReadBigEndian32(entry + 8);
        // Comparing with the space left avoids a sum that could wrap. With a profile size of 1000
        // and an offset of 900, a size of 100 passes and 101 fails. The profile size is the
        // header's claim, so a truncated file shows up only as a short read.
        if (offset >= profileSize || profileSize - offset < size || offset % 4 != 0 || size < 8)
            return IccMalformed;
        result = visitor.VisitTag(signature, nullptr, size);
        if (result == IccVisitSkip)
            continue;
        if (result != IccVisitWantData)
            return result;
        // Checked only for tags the visitor wants, so a large tag that it skips does not end the
        // walk.
        if (size >= kIccMaxTagSize)
            return IccMalformed;
        // The buffer lasts for this one tag; a visitor that keeps any of the data must copy it
        // before VisitTag returns.
        std::vector<std::uint8_t> data;
        result = ReadIccBlock(file, offset, size, data);
        if (result != 0)
            return result;
        result = visitor.VisitTag(signature, data.data(), size);
        if (result != IccVisitWantData && result != IccVisitSkip)
            return result;
    }
    return IccComplete;
}

} // namespace diffel
