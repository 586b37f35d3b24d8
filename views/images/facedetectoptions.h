// The program options that steer face detection and cropping, edited by the faces panel and read
// by the images view's detect-and-crop command. The options object lives in the application, which
// binds them at start-up; unbound, each holds its built-in default.
#pragma once

#include <map>

struct FaceDetectOptions {
    // The vertical reference points of FaceDetectAlignAtY.
    enum { AtFace = 0, AtHead = 1, AtForehead = 2 };

    bool* alignOnX;
    int* alignDX;
    bool* alignOnY;
    int* alignAtY;
    // Percent per vertical reference point (0 face, 1 head, 2 forehead).
    std::map<int, int>* alignDY;
    bool* sizeOn;
    int* sizeCY;
    // ImagesCorrectSpins: the panel's percentages get their up-down buttons.
    bool* correctSpins;

    static FaceDetectOptions& Get();
    // A null member keeps the option's own value.
    static void Bind(const FaceDetectOptions& places);
    static void Unbind();
};
