// DetectFacesOnAllCores: the faces of many images of a job detected side by side on every core.
// The calling (GUI) thread reads each original and stores its faces, in the images' order, as
// DetectFacesOnOriginal does; worker threads detect, each with a face service of its own (the
// engine's components are made per thread), a few pictures ahead of what is stored.
#pragma once

#include "model/cropscale.h"
#include "model/objectid.h"

#include <QList>
#include <memory>

class CTheDocument;
class Progress;

// An image to detect, on what its crop shows (as DetectFacesOnOriginal takes it).
struct FacesToDetect {
    CObjectID image;
    CropScale crop;
};

// Detects the faces of every image given, on what its crop shows, and stores them as
// DetectFacesOnOriginal does; otherwise as below. Progress counts the images given.
bool DetectFacesOnAllCores(CTheDocument& document, const QList<FacesToDetect>& images, Progress& progress,
                           CObjectIDList& detected, int threads = 0);

// Detects the faces of the images whose faces are not detected yet and stores them; those it
// stored are appended to detected. Progress counts the images; when it is cancelled no picture more
// is read nor begun, the detections under way (at most one a worker) are waited for and stored in
// order, and the result is false. An image
// whose original cannot be read or whose detection fails is left undetected, as
// DetectFacesOnOriginal leaves it. threads 0: one worker per core. Throws std::runtime_error when
// the face service cannot be started.
bool DetectFacesOnAllCores(CTheDocument& document, const CObjectIDList& images, Progress& progress, CObjectIDList& detected,
                           int threads = 0);
