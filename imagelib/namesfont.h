// Pieces the column-names and row-names layouts share: their default font, the fit search's
// limits and tolerance, the separator's line-end form, a font selected at its em height, the
// drawing of their two fonts and the record of their titled lists of names.
#pragma once

#include "imagelib/textmeasure.h"
#include "platform/com/olefont.h"
#include "platform/gdi/gdi.h"

#include <QString>

#include <cmath>
#include <utility>
#include <vector>

namespace imagelib {

inline const QString& NamesDefaultFace()
{
    static const QString face = QStringLiteral("Times New Roman");
    return face;
}

// The smallest size the fit search tries.
constexpr float kNamesLeastSize = 0.1f;
// The fine steps end in any case after this many tries (a frame of many metres).
constexpr int kNamesMostSteps = 100000;

inline FONTDESC DefaultNamesFont()
{
    FONTDESC font;
    font.cySize.int64 = 140000; // 14 pt
    font.sWeight = 400;
    font.sCharset = 1;
    return font;
}

inline bool NearSize(float a, float b) { return std::fabs(a - b) <= 0.001f; }

// The separator as it stands at a line's end: without its trailing tabs, line breaks and spaces.
inline QString WithoutTrailingSpace(QString text)
{
    while (!text.isEmpty()) {
        const ushort u = text.back().unicode();
        if (!(u == 9 || u == 10 || u == 11 || u == 12 || u == 13 || u == 32))
            break;
        text.chop(1);
    }
    return text;
}

// The font of base at its em height in MM_TEXT while it lives, with its metrics at that height.
class EmFont {
public:
    EmFont(HDC target, const LOGFONTW& base)
        : m_dc(target), m_em(GetEmSquare(target, base)), m_font(CreateAtEm(base, m_em)), m_mode(SetMapMode(target, MM_TEXT))
    {
        if (m_font)
            m_old = SelectObject(m_dc, m_font);
        if (ok())
            GetTextMetricsW(m_dc, &m_metrics);
    }
    ~EmFont()
    {
        if (m_old)
            SelectObject(m_dc, m_old);
        if (m_font)
            DeleteObject(m_font);
        SetMapMode(m_dc, m_mode);
    }
    EmFont(const EmFont&) = delete;
    EmFont& operator=(const EmFont&) = delete;
    bool ok() const { return m_font && m_old; }
    int em() const { return m_em; }
    const TEXTMETRICW& metrics() const { return m_metrics; }

private:
    static HFONT CreateAtEm(LOGFONTW log, int em)
    {
        log.lfHeight = -em;
        return CreateFontIndirectW(&log);
    }

    HDC m_dc;
    int m_em;
    HFONT m_font;
    HGDIOBJ m_old = nullptr;
    int m_mode;
    TEXTMETRICW m_metrics{};
};

// What drawing either layout's names sets up on a device context and puts back when it ends: the
// frame's point mapping, the text alignment (the layout's own), a transparent background, the text
// colour and the font. Each font is drawn at its fitted size, turned by the drawing's angle (in
// tenths of a degree) about the frame's centre.
class NamesDrawing {
public:
    NamesDrawing(HDC dc, const RECT& frameRect, int tenths, int resX, int resY, UINT textAlign)
        : m_dc(dc), m_angle(((tenths % 3600) + 3600) % 3600), m_rect(frameRect),
          m_mapping(SetPointMapping(dc, resX, resY, &m_rect)),
          m_centre{m_rect.left + (m_rect.right - m_rect.left) / 2, m_rect.top + (m_rect.bottom - m_rect.top) / 2},
          m_align(SetTextAlign(dc, textAlign)), m_background(SetBkMode(dc, TRANSPARENT)), m_colour(GetTextColor(dc)),
          m_oldFont(GetCurrentObject(dc, OBJ_FONT))
    {
    }
    ~NamesDrawing()
    {
        SelectObject(m_dc, m_oldFont);
        SetTextColor(m_dc, m_colour);
        SetBkMode(m_dc, m_background);
        SetTextAlign(m_dc, m_align);
        RestorePointMapping(m_dc, m_mapping);
    }
    NamesDrawing(const NamesDrawing&) = delete;
    NamesDrawing& operator=(const NamesDrawing&) = delete;

    // A point of the frame, turned about its centre.
    POINT At(LONG x, LONG y) const { return RotatePointTenths(m_centre, POINT{m_rect.left + x, m_rect.top + y}, m_angle); }
    // Runs draw with the font selected at its fitted size and the colour set; false when the font
    // cannot be made or selected.
    template <class Draw>
    bool With(const FONTDESC& description, float fitted, COLORREF colour, Draw draw)
    {
        LOGFONTW log = MakeLogFont(description);
        log.lfHeight = -ToHundredths(fitted);
        log.lfEscapement = log.lfOrientation = m_angle;
        HFONT font = CreateFontIndirectW(&log);
        if (!font || !SelectObject(m_dc, font)) {
            if (font)
                DeleteObject(font);
            return false;
        }
        SetTextColor(m_dc, colour);
        draw();
        SelectObject(m_dc, m_oldFont);
        DeleteObject(font);
        return true;
    }

private:
    HDC m_dc;
    int m_angle;
    RECT m_rect;
    PointMapping m_mapping;
    POINT m_centre;
    UINT m_align;
    int m_background;
    COLORREF m_colour;
    HGDIOBJ m_oldFont;
};

// The two fonts' descriptions, their faces and their colours: the title's, then the names'.
inline void WriteNamesFonts(CZorArchive& archive, const FONTDESC& titleFont, const FONTDESC& namesFont,
                            const QString& titleFace, const QString& namesFace, COLORREF titleColor, COLORREF namesColor)
{
    WriteArchiveFontDesc(archive, titleFont);
    WriteArchiveFontDesc(archive, namesFont);
    archive.WriteString(titleFace);
    archive.WriteString(namesFace);
    archive.WriteLong(LONG(titleColor));
    archive.WriteLong(LONG(namesColor));
}

// The faces are read into titleFace and namesFace; the descriptions' names are their owner's to set.
inline void ReadNamesFonts(CZorArchive& archive, FONTDESC* titleFont, FONTDESC* namesFont, QString* titleFace,
                           QString* namesFace, COLORREF* titleColor, COLORREF* namesColor)
{
    ReadArchiveFontDesc(archive, titleFont);
    ReadArchiveFontDesc(archive, namesFont);
    // The faces change only once all is read, so the descriptions' names never point at a face gone.
    QString title = archive.ReadString();
    QString names = archive.ReadString();
    const COLORREF titleRead = COLORREF(archive.ReadLong());
    const COLORREF namesRead = COLORREF(archive.ReadLong());
    *titleFace = std::move(title);
    *namesFace = std::move(names);
    *titleColor = titleRead;
    *namesColor = namesRead;
}

// Count, then each group's title, its count of names and the names.
template <class Group>
void WriteNameGroups(CZorArchive& archive, const std::vector<Group>& groups, QString Group::*title)
{
    archive.WriteLong(LONG(groups.size()));
    for (const Group& group : groups) {
        archive.WriteString(group.*title);
        archive.WriteLong(LONG(group.names.size()));
        for (const QString& name : group.names)
            archive.WriteString(name);
    }
}

// Groups and names are read one by one, so a damaged count ends at the stream's end.
template <class Group>
std::vector<Group> ReadNameGroups(CZorArchive& archive, QString Group::*title)
{
    const LONG count = archive.ReadLong();
    if (count < 0)
        throw CZorArchive::Exception(__FILE__, __LINE__, CZorArchive::Exception::BadSchema);
    std::vector<Group> groups;
    for (LONG i = 0; i < count; ++i) {
        Group group;
        group.*title = archive.ReadString();
        const LONG names = archive.ReadLong();
        if (names < 0)
            throw CZorArchive::Exception(__FILE__, __LINE__, CZorArchive::Exception::BadSchema);
        for (LONG k = 0; k < names; ++k)
            group.names.push_back(archive.ReadString());
        groups.push_back(std::move(group));
    }
    return groups;
}

} // namespace imagelib
