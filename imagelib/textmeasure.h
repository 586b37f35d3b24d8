// Text measurement shared by the name images: logical fonts from OLE font descriptions, the em
// square, character advances, hundredths of a point, the 7200-per-inch mapping, rotation of
// points by tenths of a degree, and the font description's archive form.
#pragma once

#include "imagelib/archive.h"
#include "platform/com/olefont.h"
#include "platform/gdi/gdi.h"

#include <vector>

namespace imagelib {

// The logical font of a description: weight, styles, character set, TrueType only, the
// library's text quality and the face (at most 31 characters); height and angles 0.
LOGFONTW MakeLogFont(const FONTDESC& description);
// 3 (non-antialiased), or 4 when HKLM\SOFTWARE\Quorbis\ImageFlags "AntialiasedTextQuality" is
// a DWORD other than 0; read once per process.
BYTE TextQuality();
float FontSizeInPoints(const CY& size);
// (points × 100) + 0.5 truncated toward zero.
LONG ToHundredths(float points);
// The font's design em square in font units; never 0 (128 when nothing tells).
int GetEmSquare(HDC dc, const LOGFONTW& font);
// Advances of the characters per em with the selected font; the answer is their sum.
float MeasureCharAdvances(HDC dc, int em, const QString& text, std::vector<float>* advances);
std::vector<LONG> ScaleAdvances(float size, const std::vector<float>& advances);
POINT RotatePointTenths(POINT centre, POINT point, int tenths);

// The mapping before SetPointMapping, for putting it back.
struct PointMapping {
    int mode = 0;
    POINT windowOrigin{};
    SIZE windowExtent{};
    SIZE viewportExtent{};
};
// One logical unit becomes 1/7200 inch at resX × resY device units per inch; rect is converted
// so it keeps its place on the device.
PointMapping SetPointMapping(HDC dc, int resX, int resY, RECT* rect);
void RestorePointMapping(HDC dc, const PointMapping& saved);

// Suspends an advanced-mode world transform while it lives.
class GraphicsModeGuard {
public:
    explicit GraphicsModeGuard(HDC dc);
    ~GraphicsModeGuard() { Restore(); }
    GraphicsModeGuard(const GraphicsModeGuard&) = delete;
    GraphicsModeGuard& operator=(const GraphicsModeGuard&) = delete;
    void Restore();

private:
    HDC m_dc;
    int m_mode;
    XFORM m_transform{};
    bool m_restored = false;
};

// Size 32, size (low, high), weight, character set, italic, underline, strikethrough; the face
// name is its owner's to write.
void WriteArchiveFontDesc(CZorArchive& archive, const FONTDESC& description);
void ReadArchiveFontDesc(CZorArchive& archive, FONTDESC* description);

} // namespace imagelib
