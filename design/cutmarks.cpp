// Cut marks, their record and their strips.
#include "design/cutmarks.h"

#include "core/archive.h"
#include "design/designunits.h"

namespace {
constexpr WORD kSchema = 0x0100;
constexpr BYTE kHard = 1;
constexpr BYTE kSecond = 2;
// A stored mark: an 8-byte offset and a flags byte.
constexpr std::uint64_t kMarkBytes = 9;
} // namespace

CCutMarks::CCutMarks() { units = DesignDefaultUnits(); }

void CCutMarks::Reset()
{
    direction = true;
    units = DesignDefaultUnits();
    marks.clear();
}

bool CCutMarks::operator==(const CCutMarks& other) const
{
    // The sizes must match before the loop, which indexes both lists by the same i. Offsets are
    // compared exactly, without a tolerance.
    if (direction != other.direction || units != other.units || marks.size() != other.marks.size())
        return false;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const CutMark& a = marks[i];
        const CutMark& b = other.marks[i];
        if (a.offset != b.offset || a.hard != b.hard || a.second != b.second)
            return false;
    }
    return true;
}

// Walks the marks once in list order, without sorting them. With a width of 10, a soft mark at 3
// and a hard one at 4, the first strip runs from 0 to 4 with 3 inside, and the second from 4 to
// 10.
std::vector<CutStrip> CCutMarks::GetPositions(int toUnits, float width, float height) const
{
    std::vector<CutStrip> strips;
    // The page edge is brought into the marks' own units, so offsets compare with it directly.
    // Only the results are converted back to toUnits.
    const float extent = float(ConvertUnits(direction ? width : height, toUnits, units));
    const std::size_t count = marks.size();
    float start = 0;
    std::size_t i = 0;
    for (;;) {
        CutStrip strip;
        strip.direction = direction ? 1 : 2;
        while (i < count && !marks[i].hard && marks[i].offset < extent) {
            strip.inner.push_back(float(ConvertUnits(marks[i].offset - start, units, toUnits)));
            ++i;
        }
        float end = extent;
        // The mark reached here is hard or lies at or past the page edge. A hard one before the
        // edge ends the strip and is used up. One at or past the edge only lends its second flag,
        // and the strip ends at the page edge.
        if (i < count) {
            strip.closing = marks[i].second;
            if (marks[i].offset < extent) {
                end = float(marks[i].offset);
                ++i;
            }
        }
        // A hard mark at 0, or a second one at the same offset, leaves no length between start and
        // end, so no strip is added.
        if (start < end) {
            const float length = end - start;
            const float middle = start + length / 2;
            const double l = ConvertUnits(length, units, toUnits);
            const double m = ConvertUnits(middle, units, toUnits);
            // Only the measure along the cutting axis was converted. The other one comes from the
            // caller already in toUnits, and the strip spans it fully.
            if (direction)
                strip.frame = {toUnits, m, height / 2.0, l, double(height), 0.0};
            else
                strip.frame = {toUnits, width / 2.0, m, double(width), l, 0.0};
            strips.push_back(std::move(strip));
        }
        start = end;
        if (end >= extent)
            break;
    }
    return strips;
}

Archive& ReadArchiveCutMarks(Archive& archive, CCutMarks& marks)
{
    // Only the high byte is compared, so any schema from 0x0100 to 0x01FF is read in the same way.
    if ((archive.ReadSchema() >> 8) != 1)
        throw Archive::BadSchema("cutmarks", 80);
    BYTE direction = 0;
    archive.ReadByte(direction);
    DWORD units = 0;
    archive.ReadDword(units);
    DWORD count = 0;
    archive.ReadDword(count);
    // The target is changed from here on, so if a later read throws, it keeps the new direction
    // and units and the marks read so far.
    marks.direction = direction != 0;
    marks.units = std::int32_t(units);
    marks.marks.clear();
    // As a signed number, a count with its top bit set is negative and reads as no marks.
    const std::int32_t signedCount = std::int32_t(count);
    if (signedCount > 0) {
        const std::uint64_t left = archive.Remaining();
        // Checked before the loop, so a count too large for the data fails before any mark is
        // read. Ten marks need 90 bytes. The 64-bit product cannot overflow, and the test is
        // skipped when the archive cannot tell what is left.
        if (left != Archive::RemainingUnknown && std::uint64_t(signedCount) * kMarkBytes > left)
            throw Archive::EndOfFile("cutmarks", 90);
    }
    for (std::int32_t n = 0; n < signedCount; ++n) {
        CutMark mark;
        archive.ReadFixed(&mark.offset, sizeof mark.offset);
        BYTE flags = 0;
        archive.ReadByte(flags);
        mark.hard = (flags & kHard) != 0;
        mark.second = (flags & kSecond) != 0;
        marks.marks.push_back(mark);
    }
    return archive;
}

// Fields go out in the order and widths ReadArchiveCutMarks expects, so a change to one needs the
// same change in the other.
Archive& WriteArchiveCutMarks(Archive& archive, const CCutMarks& marks)
{
    archive.WriteSchema(kSchema);
    const BYTE direction = marks.direction ? 1 : 0;
    archive.Write(&direction, 1);
    const std::int32_t units = marks.units;
    archive.Write(&units, 4);
    const std::int32_t count = std::int32_t(marks.marks.size());
    archive.Write(&count, 4);
    for (const CutMark& mark : marks.marks) {
        archive.Write(&mark.offset, 8);
        // Both flags share one byte: a mark that is hard and has second set is stored as 3.
        const BYTE flags = BYTE((mark.hard ? kHard : 0) | (mark.second ? kSecond : 0));
        archive.Write(&flags, 1);
    }
    return archive;
}
