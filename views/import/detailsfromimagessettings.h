// The per-kind settings of creating subjects, families or folders for unmatched images: which
// image texts go into which details field, and how faces are used. Kept for the program's run,
// loaded at start-up and saved at exit.
#pragma once

#include <QString>

struct DetailsFromImagesSettings {
    bool useImageNo = false;
    // Upper-cased details field names.
    QString imageNoField;
    bool useImageTag = false;
    QString imageTagField;
    bool useImageFilename = false;
    QString imageFilenameField;
    bool matchFaces = false;
    bool matchFacesExisting = false;
    bool associateItems = true;
    bool nameFromAssociated = true;
};

// A copy of the kind's record (1 folders, 2 subjects, 4 families); a kind never set reads as all
// off and empty except the two association choices, which read on.
DetailsFromImagesSettings GetDetailsFromImagesSettings(int kind);
void SetDetailsFromImagesSettings(int kind, const DetailsFromImagesSettings& settings);
// The profile section of the kind: the populate options' sections, under other value names.
QString DetailsFromImagesSectionName(int kind);
void LoadDetailsFromImagesSettings();
void SaveDetailsFromImagesSettings();
