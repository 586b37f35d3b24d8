// How images from disk join a job: the import panel's mode and counter, and reading a file.
#pragma once

#include "platform/com/types.h"

#include <QString>

class CTheDocument;
class CObjectID;

// The import panel's state, shared by the program: mode 0 "To &end", 1 "&Insert", 2 "&Replace"
// (any other value reads as 0), "Re&verse order", and the 0-based insertion counter (-1 unset).
struct ImagesImportState {
    int mode = 0;
    bool reverse = false;
    int counter = -1;
};
ImagesImportState& GetImagesImportState();

// Reads an image file and adds it to the individual images (CTheDocument::AddImageFile). With
// linked set the job keeps a draft only, decoded scaled to the job's draft size, and the picture
// stays in the file; otherwise the whole picture is stored. A file that cannot be read throws
// CMyException E_CANNOT_FIND_IMAGE_FILE or E_CANNOT_OPEN_IMAGE_FILE naming it, and the job is
// left as it was.
CObjectID ImportImageFile(CTheDocument& document, const QString& path, bool linked, int number = 0);
