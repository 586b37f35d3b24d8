// How images from disk join a job: the import panel's mode and counter, and reading a file.
#pragma once

#include "model/objectid.h"
#include "platform/com/types.h"

#include <QString>
#include <QStringList>

class CTheDocument;

// The import panel's state, shared by the program: mode 0 "To &end", 1 "&Insert", 2 "&Replace"
// (any other value reads as 0), "Re&verse order", the 0-based insertion counter (-1 unset),
// whether importing is active (every "Pause importing" box shows its negation) and "&Follow
// imported images". Reverse order and follow are loaded at start and saved at exit with the
// "Images Import" settings.
struct ImagesImportState {
    int mode = 0;
    bool importing = true;
    bool reverse = false;
    bool followImages = false;
    int counter = -1;
};
ImagesImportState& GetImagesImportState();

// Reads an image file and adds it to the individual images (CTheDocument::AddImageFile). With
// linked set the job keeps a draft only, decoded scaled to the job's draft size, and the picture
// stays in the file; otherwise the whole picture is stored. A file that cannot be read throws
// CMyException E_CANNOT_FIND_IMAGE_FILE or E_CANNOT_OPEN_IMAGE_FILE naming it, and the job is
// left as it was.
CObjectID ImportImageFile(CTheDocument& document, const QString& path, bool linked, int number = 0);

// Imports the files as ImportImageFile does one by one, in the order given (and so in the panel's
// mode), with the decoding on worker threads (below 1: ImageDecodeQueue::defaultWorkers) ahead of
// the calling thread, which alone adds the images and writes the job. firstNumber above 0 numbers
// the images from it for image types kept by number. The first file that cannot be read throws
// as ImportImageFile does, naming it: the images added before it stay, none after it is added.
CObjectIDList ImportImageFiles(CTheDocument& document, const QStringList& paths, bool linked, int firstNumber = 0, int workers = 0);
