// ProfileDescriptions: the visitor that collects a profile's four texts and checks its header.
#pragma once

#include "bmptool/iccprofileparser.h"

#include <QByteArray>

namespace diffel {

struct TextTagContent;

class ProfileDescriptions : public IccTagVisitor {
public:
    enum Text { Description, Manufacturer, Model, Notice, TextCount };

    // Zero-terminated signature lists, or null to accept any class or colour space.
    explicit ProfileDescriptions(const std::uint32_t* deviceClasses = nullptr,
                                 const std::uint32_t* colorSpaces = nullptr);

    int CheckHeader(const std::uint8_t* header) override;
    int VisitTag(std::uint32_t signature, const std::uint8_t* data, std::uint32_t size) override;

    bool Met(Text t) const { return m_met[t]; }
    // In the ANSI code page.
    const QByteArray& TextOf(Text t) const { return m_texts[t]; }

    // The ASCII text, else the Unicode text in the ANSI code page; without either, text stays.
    static void TakeText(const TextTagContent& content, QByteArray& text);

private:
    bool m_met[TextCount] = {false, false, false, false};
    QByteArray m_texts[TextCount];
    const std::uint32_t* m_deviceClasses;
    const std::uint32_t* m_colorSpaces;
};

} // namespace diffel
