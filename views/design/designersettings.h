// The designer's program-wide settings: the canvas display switches, the item and layout grids
// and the nudge steps, read from the profile at start-up and written back at exit.
#pragma once

#include <cstdint>

struct DesignerSettings {
    // Item grid units (designs in abstract units) and layout grid units (designs with a size).
    enum ItemGridUnits : int { ItemUnits = 0, ItemPercent = 1 };
    enum LayoutGridUnits : int { LayoutInches = 0, LayoutCm = 1, LayoutPercent = 2 };

    bool showRulers = true;
    bool showCutMarks = true;
    bool showGrid = false;
    bool snapToGrid = true;
    bool itemGridAuto = true;
    int itemGridUnits = ItemUnits;
    float itemGridSpacing = 1.0f;
    std::uint32_t itemGridSubdivisions = 2;
    bool layoutGridAuto = true;
    int layoutGridUnits = LayoutInches;
    float layoutGridSpacing = 1.0f;
    std::uint32_t layoutGridSubdivisions = 4;
    double itemNudgeX = 0.1;
    double itemNudgeY = 0.1;
    // Set: the layout nudge steps are millimetres; clear: inches.
    bool nudgeInUnits = false;
    double layoutNudgeX = 0.1;
    double layoutNudgeY = 0.1;
};

// The one set every designer window, the canvas control and the Tools bar share.
DesignerSettings& GetDesignerSettings();

// Section "Designer Settings": every key read with the value in memory as its default.
void LoadDesignerSettings();
void SaveDesignerSettings();
