// CImagesEditHistory: the undo and redo history of the images view's edits outside the
// chroma-key tool (whose history the document keeps): the values an edit changed on each image,
// the images an insert or duplicate added, and the order a drag gave the images.
#pragma once

#include "document/documentptr.h"
#include "document/documenttypes.h"
#include "model/cropscale.h"
#include "model/imagesrecord.h"
#include "model/objectid.h"
#include "model/orientation.h"

#include <QString>
#include <vector>

// The values of one image that the view's commands and tools change.
struct ImageEditState {
    CropScale crop;
    ImageMarks marks;
    ColorCorrection correction;
    int rotate = 0;
    ImageOrientation orientation;
    bool off = false;
    bool tagged = false;
    bool maskOn = false;
    bool backgroundOn = false;
    CObjectID mask;
    CObjectID background;

    bool operator==(const ImageEditState& o) const;
    bool operator!=(const ImageEditState& o) const { return !(*this == o); }
};

class CImagesEditHistory {
public:
    // What a step did besides changing values.
    enum class Kind { Values, Added, Moved };

    // The state of an image with the crop of the image view set.
    static ImageEditState Read(CTheDocument& document, const CObjectID& image, const CObjectID& viewSet);
    // Writes what differs between the image's current state and target.
    static void Write(CTheDocument& document, const CObjectID& image, const CObjectID& viewSet, const ImageEditState& target);

    // Snapshots the images before an edit; EndValues then records what changed as one step.
    void BeginValues(CTheDocument& document, const CObjectIDList& images, const CObjectID& viewSet);
    // Records the step begun; false when nothing changed (no step is kept).
    bool EndValues(CTheDocument& document);
    bool IsRecording() const { return m_recording; }

    // Images the view added: blanks (source empty) at their 0-based places, or duplicates of source.
    struct AddedImage {
        CObjectID image;
        CObjectID source;
        int place = -1;
    };
    void RecordAdded(const std::vector<AddedImage>& added);
    // The individual images' order before and after a drag moved some of them.
    void RecordMoved(const CObjectIDList& before, const CObjectIDList& after);
    // Moves images until the individual images stand in the order (images no longer in the job,
    // and new ones, are passed over).
    static void RestoreOrder(CTheDocument& document, const CObjectIDList& order);

    bool CanUndo() const { return !m_undo.empty(); }
    // Whether the step Undo or Redo would take moves images.
    bool UndoMoves() const { return !m_undo.empty() && m_undo.back().kind == Kind::Moved; }
    bool RedoMoves() const { return !m_redo.empty() && m_redo.back().kind == Kind::Moved; }
    bool CanRedo() const { return !m_redo.empty(); }
    // Steps back or forward; false when there is no step. Images that no longer exist are passed over.
    bool Undo(CTheDocument& document);
    bool Redo(CTheDocument& document);
    void Clear();
    int UndoCount() const { return int(m_undo.size()); }

private:
    struct Entry {
        CObjectID image;
        ImageEditState before;
        ImageEditState after;
    };
    struct Step {
        Kind kind = Kind::Values;
        CObjectID viewSet;
        std::vector<Entry> values;
        std::vector<AddedImage> added;
        CObjectIDList orderBefore;
        CObjectIDList orderAfter;
    };
    void Push(Step step);
    // The oldest steps go beyond this many.
    static constexpr size_t kDepth = 100;
    void Apply(CTheDocument& document, Step& step, bool back);

    std::vector<Step> m_undo;
    std::vector<Step> m_redo;
    bool m_recording = false;
    Step m_pending;
};
