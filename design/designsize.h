// The page size of a design, and the per-kind default sizes kept in the profile.
#pragma once

#include "core/zorframe.h"

#include <QString>

// Units (those of ConvertUnits), width, height and rotation (a fraction of a full turn): the
// record the engine's frame calls exchange.
struct DesignSize {
    int units = zorImage::Parent;
    double width = 1.0;
    double height = 1.0;
    double rotation = 0.0;

    zorImage::TZorFrameSize ToFrameSize() const { return {units, width, height, rotation}; }
    static DesignSize FromFrameSize(const zorImage::TZorFrameSize& size) { return {size.units, size.width, size.height, size.reserved}; }
    // The frame of a whole-page item: centred, the size's own width, height and angle.
    zorImage::TZorFrame PageFrame() const { return {units, width / 2, height / 2, width, height, rotation}; }
    bool operator==(const DesignSize& o) const
    {
        return units == o.units && width == o.width && height == o.height && rotation == o.rotation;
    }
    bool operator!=(const DesignSize& o) const { return !(*this == o); }
};

// Fills the defaults, then takes every stored "Design" "Size<kind>" value that fits its kind.
void LoadDesignSizes();
// Writes every entry, in ascending kind order, as "units width height".
void SaveDesignSizes();
// The default size of a kind in the user's units (relative sizes unchanged); a kind without an
// entry gets an all-zero one from now on.
DesignSize GetDesignSize(int kind);
void SetDesignSize(int kind, const DesignSize& size);
// Width and height converted into units; the rotation kept.
DesignSize ConvertDesignSize(const DesignSize& size, int units);

// The size settings text of composite and group pages: "width:height:count", the lengths in
// hundredths of a millimetre. An empty text gives parent units 1 x 1 and leaves count alone.
struct DesignSizeText {
    DesignSize size;
    int count = 0;
};
DesignSizeText ParseDesignSizeText(const QString& text, int count = 0);
