// The bindings of the face detection options.
#include "views/images/facedetectoptions.h"

namespace {

// Keeps one set of pointers through which the face detection options are read and written. Each
// pointer leads either to a place given to Bind or to the built-in value held here, so users of
// Get need no null test. Bound places must stay alive until they are rebound or Unbind is called.
struct FaceDetectOwnValues {
    bool alignOnX = true;
    int alignDX = 50;
    bool alignOnY = true;
    int alignAtY = 0;
    std::map<int, int> alignDY{{0, 50}, {1, 10}, {2, 30}};
    bool sizeOn = false;
    int sizeCY = 50;
    bool correctSpins = false;
};

FaceDetectOwnValues& FaceDetectOwn()
{
    static FaceDetectOwnValues own;
    return own;
}

FaceDetectOptions FaceDetectOwnPlaces()
{
    // These addresses stay valid for the whole run, because the own values are a single static
    // object.
    FaceDetectOwnValues& o = FaceDetectOwn();
    return FaceDetectOptions{&o.alignOnX, &o.alignDX, &o.alignOnY, &o.alignAtY, &o.alignDY, &o.sizeOn, &o.sizeCY, &o.correctSpins};
}

FaceDetectOptions& FaceDetectBound()
{
    static FaceDetectOptions bound = FaceDetectOwnPlaces();
    return bound;
}

template <typename T> void TakeFaceDetect(T*& target, T* place, T* own) { target = place ? place : own; }

} // namespace

FaceDetectOptions& FaceDetectOptions::Get() { return FaceDetectBound(); }

void FaceDetectOptions::Bind(const FaceDetectOptions& p)
{
    // A null member goes back to the own value, not to the place bound before.
    const FaceDetectOptions own = FaceDetectOwnPlaces();
    FaceDetectOptions& b = FaceDetectBound();
    TakeFaceDetect(b.alignOnX, p.alignOnX, own.alignOnX);
    TakeFaceDetect(b.alignDX, p.alignDX, own.alignDX);
    TakeFaceDetect(b.alignOnY, p.alignOnY, own.alignOnY);
    TakeFaceDetect(b.alignAtY, p.alignAtY, own.alignAtY);
    TakeFaceDetect(b.alignDY, p.alignDY, own.alignDY);
    TakeFaceDetect(b.sizeOn, p.sizeOn, own.sizeOn);
    TakeFaceDetect(b.sizeCY, p.sizeCY, own.sizeCY);
    TakeFaceDetect(b.correctSpins, p.correctSpins, own.correctSpins);
}

void FaceDetectOptions::Unbind()
{
    // Assigning in place resets the defaults without moving them, so pointers to the own values
    // still hold.
    FaceDetectOwn() = FaceDetectOwnValues();
    FaceDetectBound() = FaceDetectOwnPlaces();
}
