// CImagesFromDiskSettings: the options of the import from disk that last from one run of the
// program to the next (profile section "Image From Disk").
#pragma once

#include "model/clut.h"
#include "model/imagesexportoptions.h"

#include <QString>

class CImagesFromDiskSettings {
public:
    enum AddOrder { Numeric = 0, Alphabetic = 1 };

    QString Path;
    // The range of the file-name template (0: no limit); not stored.
    int fromNumber = 0;
    int toNumber = 0;
    QString FilenamePre;
    int FilenameWidth = 1;
    QString FilenamePost;
    QString FilenameExt;
    // 0 to 3: 0, 90, 180, 270 degrees, for pictures without an EXIF orientation.
    int Rotate = 0;
    bool FlipVertical = false;
    bool FlipHorizontal = false;
    // The id of the input LUT applied to imported pictures, among the import's own LUT list
    // (profile "LUTs", entry "ImportFromDisk").
    QString LUT;
    CLUTs luts;
    CSharpenValues sharpen{false, 3, 50};
    bool Reference = true;
    bool KeepPath = true;
    int Order = Numeric;

    void Load();
    void Save() const;
};

CImagesFromDiskSettings& GetImagesFromDiskSettings();
