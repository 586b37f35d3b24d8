// The one way in which commands obtain a face service: each call makes its own back end on the one
// engine service of the process; a null result means there is none, and the command then ends
// without a further message.
#pragma once

#include "faces/faces.h"

#include <functional>

namespace FacesAccess {

// A new OpenCV back end with its capturer, recognizer and face attributes estimator; null when a
// component cannot be made. The engine's start failure (the package to install) passes as
// std::runtime_error. Shows nothing.
FacesPtr CreateFacesService();
// Whether the engine can be started; shows nothing and makes no component.
bool IsFacesServiceAvailable();
// CreateFacesService with the main window disabled meanwhile; what it throws is reported to the
// user and gives null.
FacesPtr GetFacesService();

// Makes GetFacesService build its service with creator instead of CreateFacesService (a test's
// engine); an empty creator restores the real one.
void SetFacesServiceCreator(std::function<FacesPtr()> creator);

// Installs the face service under the document's face checks and commands: their matcher and
// detector come from GetFacesService, their availability from IsFacesServiceAvailable.
void InstallDocumentFacesService();

} // namespace FacesAccess

// Whether the face service can be created at all (the availability probe).
bool FacesAvailable();
