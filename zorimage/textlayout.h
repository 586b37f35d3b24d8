// Laying out a styled text in a frame (line breaking, fitting, alignment) and drawing it onto a
// device context of the drawing layer. Measures are taken once per face in a resolution-free form
// and scaled, so the same text breaks the same way at every resolution.
#pragma once

#include "zorimage/styledtext.h"

#include <QPointF>
#include <QRectF>
#include <QTransform>
#include <vector>

namespace zorImage {

// Where the frame lies on the device: its centre, size and turn in the device context's logical
// units, and what the size units resolve to there.
struct TextPlacement {
    QPointF centre;
    double width = 0;
    double height = 0;
    double rotation = 0;    // fraction of a full turn, counter-clockwise
    double unitPixels = 1;  // logical units per frame unit (sizes in units 0 and 1)
    double inchPixels = 96; // logical units per inch (sizes in inches, millimetres, twips)

    // Frame-local points (origin at the frame's top-left corner, y down) to logical units.
    QTransform ToDevice() const;
};

struct TextSettings {
    TZorSizeUnits units;
    double scale = 1.0;     // sizes are multiplied by it; a fitted text fills this share of the frame
    bool fit = false;       // the text is sized to fill its frame
    double fitScale = 0;    // a fitted factor kept from an earlier fit (frame heights); 0: fit anew
    std::int32_t wrap = 0;  // non-zero: lines break at the frame's width
    std::int32_t vertical = AlignMiddle;
    bool fromMultiple = false; // lines break preferably at section breaks
};

struct LaidSegment {
    int start = 0;  // characters of one format on one line
    int count = 0;
    double x = 0;   // frame-local, at the baseline's left end
    std::vector<double> advances;
};

struct LaidLine {
    int start = 0;  // first character
    int end = 0;    // after the last character shown (the break or paragraph end not included)
    int next = 0;   // first character of the next line
    double left = 0;
    double top = 0;
    double width = 0;
    double ascent = 0;
    double descent = 0;
    double Height() const { return ascent + descent; }
    std::vector<LaidSegment> segments;
};

class TextLayout {
public:
    TextLayout(const StyledText& text, const TextSettings& settings, const TextPlacement& placement);

    // Logical units per unit of character size: the size basis resolved, times the scale.
    double Factor() const { return m_factor; }
    // The factor at which the text just fits the frame (scale included), and that factor with the
    // scale taken out (what a fixed size basis in logical units would be).
    double FitFactor() const;
    const std::vector<LaidLine>& Lines() const { return m_lines; }
    const TextPlacement& Placement() const { return m_placement; }
    // Frame-local boxes.
    QRectF Bounds() const;
    int LineOf(int position) const;
    double XOf(int position) const;
    QRectF LineBox(int line) const;
    QRectF CellBox(int position) const;
    // The character whose cell holds a frame-local point (the nearest one on the nearest line).
    int HitTest(QPointF local) const;

    // Draws, clipped to the frame and to what the device context already clips.
    void Draw(HDC dc) const;

private:
    struct Measure {
        double advance = 0; // per unit of character size
        double ascent = 0;
        double descent = 0;
    };
    void MeasureCharacters();
    double ResolvedBasis() const;
    std::vector<LaidLine> Break(double factor, double room, bool allowSplit, bool* fits) const;
    void Place(double factor);

    const StyledText& m_text;
    TextSettings m_settings;
    TextPlacement m_placement;
    std::vector<Measure> m_measures;
    double m_factor = 0;
    std::vector<LaidLine> m_lines;
};

// Lays characters along the upper half of the ellipse inside the frame; factor is logical units
// per unit of character size.
class CurvedTextLayout {
public:
    CurvedTextLayout(const StyledText& text, double factor, double kerning, std::int32_t alignment,
                     const TextPlacement& placement);
    // The factor of a size basis and scale in the frame.
    static double Factor(const TZorSizeUnits& units, double scale, const TextPlacement& placement);
    // The largest factor at which the text fits along the arc.
    static double FitFactor(const StyledText& text, double kerning, const TextPlacement& placement);
    bool Fits() const { return m_fits; }
    void Draw(HDC dc) const;
    // Frame-local bounding box of the characters.
    QRectF Bounds() const;

private:
    struct Glyph {
        int position;
        QPointF at;     // frame-local baseline point of the character's left edge
        double angle;   // degrees, clockwise on the page
        double size;
        double advance;
    };
    const StyledText& m_text;
    TextPlacement m_placement;
    std::vector<Glyph> m_glyphs;
    bool m_fits = true;
};

// Drawing helpers shared with the barcode items: the frame as the clip of a device context.
void ClipToFrame(HDC dc, const TextPlacement& placement);

} // namespace zorImage
