// The program options the images view, its filter and its filter bar read and change. The options
// object lives in the application above the views, so the application binds them at start-up;
// unbound, each is a value of its own holding the built-in default.
#pragma once

#include <QString>

struct ImagesOptions {
    // The keypad keys in the order of their actions: digits 0 to 9, then / * - + .
    enum { KeypadKeyCount = 15 };

    bool* viewImageTags;
    bool* viewImageTagExt;
    bool* viewImageTagged;
    bool* correctUseKbd;
    // KeypadKeyCount action numbers (0 to 12; 13 and above read as 0).
    int* correctKeys;
    bool* correctUseDevice;
    bool* correctDirectionKeys;
    bool* useFaceDetect;
    bool* faceLinesOn;
    bool* faceDetailsOn;
    // The least "closed" eye score (0.1 by default).
    double* faceEyesClosed;
    int* viewAlpha;
    // The images filter.
    int* filter;
    bool* filterNot;
    bool* filterUsingPrimary;
    bool* filterUsingPoses;
    QString* filterUsingPose;
    bool* filterDefault;
    int* filterMatched;
    int* knockoutRequested;
    int* knockoutProcessed;
    int* knockoutFailed;
    // The correction bar shows spin controls beside its edits.
    bool* correctSpins;
    // The spill colour the keying panel applied last (0x00BBGGRR), mid grey at first.
    int* primatteSpillSuppressColor;
    // The version panel's Knockout also makes the cut-outs the images' default.
    bool* knockoutKindAlpha;

    // The bound options (their own values while unbound).
    static ImagesOptions& Get();
    // Binds every option to the given places; a null member keeps the option's own value.
    static void Bind(const ImagesOptions& places);
    // Back to the options' own values, with their defaults.
    static void Unbind();
};

// The filter bar's values that are not stored: they start empty or at -1 in every run.
struct ImagesFilterRunState {
    QString folder;
    QString family;
    int knockoutPending = -1;
    static ImagesFilterRunState& Get();
};
