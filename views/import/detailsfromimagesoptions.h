// The details that subjects (or families, folders) created for unmatched images take from their
// image: its number, its tag (stored path) and its file name, each into a chosen details field.
#pragma once

#include <QString>
#include <array>

struct DetailsFromImagesOptions {
    struct Target {
        bool on = false;
        QString field;
    };
    // Image number, image tag, image file name.
    std::array<Target, 3> targets;
    std::array<bool, 4> faces{{false, false, true, true}};
};

// A copy of the options of the object kind (2 subjects); all off before they are set.
DetailsFromImagesOptions GetDetailsFromImagesOptions(int kind);
void SetDetailsFromImagesOptions(int kind, const DetailsFromImagesOptions& options);
