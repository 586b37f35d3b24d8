// The size override of a composite page: the design scaled and moved onto another page size
// (fit, fill or stretch), the page size it reports, its cut marks, and element sizes relative to
// the page.
#pragma once

#include "core/zorframe.h"
#include "design/cutmarks.h"
#include "design/designsize.h"

#include <QString>

// Scale and offset that map design coordinates onto the overridden page; identity {1, 1, 0, 0}.
struct CompositeSizeAdjustment {
    double scaleX = 1;
    double scaleY = 1;
    double offsetX = 0;
    double offsetY = 0;

    bool IsIdentity() const { return scaleX == 1 && scaleY == 1 && offsetX == 0 && offsetY == 0; }
    // The four doubles, little-endian, as the adjusted image's identity digests them.
    QByteArray Bytes() const;
    // A frame of the design moved and scaled onto the page.
    zorImage::TZorFrame Map(const zorImage::TZorFrame& frame) const;
};

// "width:height:mode" in hundredths of a millimetre; mode 1 fits, 2 fills, others stretch.
struct CompositeSizeOverride {
    bool set = false;
    DesignSize size{zorImage::Millimetres, 0, 0, 0};
    int mode = 0;
};
CompositeSizeOverride ParseCompositeSizeOverride(const QString& text);

// The adjustment that puts a design of the frame size onto the override; identity without one.
CompositeSizeAdjustment ComputeSizeAdjustment(const zorImage::TZorFrameSize& design, const CompositeSizeOverride& size);

// The page size in inches: values rounded to single precision (millimetres divided by 25.4 and
// rounded again); units other than inches and millimetres give 0 by 0.
DesignSize CompositePageSizeInInches(const DesignSize& size);

// Cut marks moved with the design: along the width when the marks' direction is set.
CCutMarks AdjustCutMarks(const CCutMarks& marks, const CompositeSizeAdjustment& adjustment);

// The frame's width and height as fractions of the reference (units 0); a quarter or
// three-quarter turn measures the width against the reference's height and the other way round.
DesignSize RelativeSize(const zorImage::TZorFrame& frame, const DesignSize& reference);
