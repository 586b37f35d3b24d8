// The texts of "desc", "dmnd", "dmdd" and "cprt"; the walk stops once all four are read.
#include "bmptool/profiledescriptions.h"

#include "bmptool/icctexttag.h"

namespace diffel {

namespace {

// The zero at the end is the only bound of the walk, so each list must carry it.
bool Listed(const std::uint32_t* list, std::uint32_t signature)
{
    for (; *list; ++list)
        if (*list == signature)
            return true;
    return false;
}

int WantedIndex(std::uint32_t signature)
{
    if (signature == IccSig("desc"))
        return ProfileDescriptions::Description;
    if (signature == IccSig("dmnd"))
        return ProfileDescriptions::Manufacturer;
    if (signature == IccSig("dmdd"))
        return ProfileDescriptions::Model;
    if (signature == IccSig("cprt"))
        return ProfileDescriptions::Notice;
    return -1;
}

} // namespace

ProfileDescriptions::ProfileDescriptions(const std::uint32_t* deviceClasses, const std::uint32_t* colorSpaces)
    : m_deviceClasses(deviceClasses)
    , m_colorSpaces(colorSpaces)
{
}

int ProfileDescriptions::CheckHeader(const std::uint8_t* header)
{
    // Bytes 12 to 15 of an ICC header hold the device class and bytes 16 to 19 the colour space,
    // both big-endian. A null list skips its check, and a non-zero return refuses the header.
    if (m_deviceClasses && !Listed(m_deviceClasses, ReadBigEndian32(header + 12)))
        return 1;
    if (m_colorSpaces && !Listed(m_colorSpaces, ReadBigEndian32(header + 16)))
        return 1;
    return 0;
}

int ProfileDescriptions::VisitTag(std::uint32_t signature, const std::uint8_t* data, std::uint32_t size)
{
    const int wanted = WantedIndex(signature);
    if (wanted >= 0) {
        // Marked on sight, before the text is decoded, so a tag with unreadable text still counts
        // towards the four and does not keep the walk going.
        m_met[wanted] = true;
        // A null pointer means the tag's bytes are not at hand yet; the return value asks for
        // them.
        if (!data)
            return IccVisitWantData;
        TextTagContent content;
        // A text that does not decode stays as it was; the profile is not the worse for it.
        if (DecodeTextTag(data, size, content) != 0)
            return IccVisitWantData;
        TakeText(content, m_texts[wanted]);
    }
    // Unwanted tags come here too. With "dmdd" still unmet the answer is to skip on; once the last
    // of the four is met it is to stop.
    for (bool met : m_met)
        if (!met)
            return IccVisitSkip;
    return IccVisitStop;
}

void ProfileDescriptions::TakeText(const TextTagContent& content, QByteArray& text)
{
    // ASCII wins when both forms exist. Otherwise only the first Unicode record is used, whichever
    // language it is in.
    if (content.asciiLength > 0) {
        // The byte array copies the characters, so the text does not depend on the tag data
        // staying in memory.
        text = QByteArray(content.ascii, int(content.asciiLength));
    } else if (!content.unicode.empty()) {
        const TextTagContent::UnicodeRecord& record = content.unicode.front();
        WideToAnsi(BigEndianUtf16ToWide(record.text, record.length), text);
    }
}

} // namespace diffel
