// The program-wide options of the picture imports, kept in the profile section "Images Import".
#pragma once

struct ImagesImportSettings {
    enum BarcodeModes { OnlyLeadImage = 0, AllImages = 1, OnlyImagesToMatch = 2 };

    bool createSubject = false;
    bool matchNaming = false;
    bool useExif = true;
    bool useMasks = false;
    bool useBarcode = false;
    int barcodeMode = OnlyLeadImage;
    int barcodeLeadImport = 1;
    int barcodeLeadImportOff = 0;
};

// The one object; changed on the GUI thread only (an import run reads it while it runs).
ImagesImportSettings& GetImagesImportSettings();
// firstRun: the program has no saved main-window placement yet, so subjects are created for
// imported pictures unless the profile says otherwise. Also reads the panel's reverse order and follow imported images.
void LoadImagesImportSettings(bool firstRun);
void SaveImagesImportSettings();
