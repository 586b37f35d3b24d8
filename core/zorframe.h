// Frame geometry of placed items (rotated rectangles with units), and two text order predicates.
#pragma once

#include <QString>
#include <exception>
#include <utility>

class zorimage_exception : public std::exception {};

namespace zorImage {

class IllegalMappingParameter : public zorimage_exception {
public:
    const char* what() const noexcept override { return "Illegal mapping parameter"; }
};
class IllegalParentFrameUnits : public zorimage_exception {
public:
    const char* what() const noexcept override { return "Illegal parent frame units"; }
};
class IllegalChildFrameUnits : public zorimage_exception {
public:
    const char* what() const noexcept override { return "Illegal child frame units"; }
};

// Unit codes of a frame. Raw0 and Raw1 are engine units that are never converted; Parent values
// are fractions of the parent frame's values.
enum ZorUnits : int { Raw0 = 0, Raw1 = 1, Parent = 2, Inches = 3, Millimetres = 4, Twips = 5 };

struct TZorFrameSize {
    int units = Raw0;
    double width = 0;
    double height = 0;
    double reserved = 0; // not read by the scaling operations
};

struct TZorRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct TZorFrame {
    int units = Raw0;
    double cx = 0;
    double cy = 0;
    double width = 0;
    double height = 0;
    // A fraction of a full turn about the centre.
    double rotation = 0;

    TZorFrame ConvertTo(int toUnits) const;
    // The smallest size of the given proportions that covers the frame / the largest that fits.
    TZorFrame ScaleToFill(const TZorFrameSize& size) const;
    TZorFrame ScaleToFit(const TZorFrameSize& size) const;
    // The unrotated frame around the rotated one.
    TZorFrame GetBounds() const;
    // The integer rectangle of the unrotated frame, always of the rounded width and height.
    TZorRect GetRect() const;
};

} // namespace zorImage

double ConvertUnits(double value, int fromUnits, int toUnits);
std::pair<double, double> RotatePoint(double x, double y, double cx, double cy, double rotation);

// Ordinal comparisons: the first ignoring case, the second (for descending sorts) case-sensitive.
struct CStringLessNoCase {
    bool operator()(const QString& a, const QString& b) const { return a.compare(b, Qt::CaseInsensitive) < 0; }
};
inline bool IsTextGreater(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseSensitive) > 0;
}
