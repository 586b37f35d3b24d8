// The document's side of handing images to the external image editor: what it hands over and
// what it takes back. The views build the real hand-off; the application installs its maker.
#pragma once

#include "model/objectid.h"
#include "platform/com/unknown.h"
#include "zorimage/bitmapinterfaces.h"

#include <QString>
#include <functional>
#include <memory>

class QWidget;

class ImageEditHandoff {
public:
    virtual ~ImageEditHandoff();
    // A file on disk, edited in place.
    virtual void SetFile(const CObjectID& image, const QString& path, int kind) = 0;
    // A picture kept only in the job, written to a temporary file first.
    virtual void SetBitmap(const CObjectID& image, zorImage::IBitmap* bitmap, int kind) = 0;
    // Runs the editor on everything handed over and waits for the user; false when it could not
    // be started.
    virtual bool DoIt(QWidget* parent) = 0;
    // A file of the image changed while the editor ran.
    virtual bool WasEdited(const CObjectID& image) const = 0;
    // The edited picture of a hand-off, or null when it did not change or cannot be read.
    virtual ComPtr<zorImage::IBitmap> GetEditedBitmap(const CObjectID& image, int kind) = 0;
};

using ImageEditHandoffMaker = std::function<std::unique_ptr<ImageEditHandoff>()>;
// The maker of the hand-offs the document's editing commands use; empty: no editor can be run.
ImageEditHandoffMaker& DocumentImageEditHandoffMaker();

// Shows the purge dialog with the purge mode to start from; true on OK with mode set to the choice.
using ImagesPurgeChooser = std::function<bool(int& mode, QWidget* parent)>;
ImagesPurgeChooser& DocumentImagesPurgeChooser();
// The purge mode the dialog starts from: 0 unmatched images only, 1 also the unnecessary ones.
int& DocumentImagesPurgeMode();
