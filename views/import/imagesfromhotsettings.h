// ImagesFromHotSettings: what the hot-source import does with every picture that arrives, and
// which sources it takes from (profile section "Images From Hot"; LUT list entry and sharpen
// section "ImportFromHot"). Loaded at start-up, saved at exit; dialogs change the object only.
#pragma once

#include "model/clut.h"
#include "model/sharpenvalues.h"

#include <QString>
#include <cstdint>

struct ImagesFromHotSettings {
    bool clipboardOn = false;        // "OnClipboard"
    bool deviceOn = false;           // "OnVestrel"
    std::int32_t rotation = 0;       // "Rotate": 0 to 3 for 0, 90, 180 and 270 degrees
    bool flipVertical = false;       // "FlipVertical"
    bool flipHorizontal = false;     // "FlipHorizontal"
    QString lutName;                 // "LUT": the entry of luts to apply, empty for none
    CLUTs luts;                      // "LUTs" entry "ImportFromHot"
    CSharpenValues sharpen{false, 3, 50};

    void Load();
    void Save() const;
};

ImagesFromHotSettings& GetImagesFromHotSettings();
