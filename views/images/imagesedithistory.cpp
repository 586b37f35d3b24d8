// The images view's edit history: snapshots of the values its edits change, and the steps that
// write them back.
#include "views/images/imagesedithistory.h"

#include "document/imagesource.h"
#include "document/thedocument.h"

#include <cstddef>
#include <utility>

namespace {

// Keeps undo and redo stacks of edit steps and plays them back onto the document. A value edit is
// bracketed: BeginValues reads each image's state into a pending step, and EndValues reads again
// and keeps the images that differ. Additions and reorderings arrive finished through RecordAdded
// and RecordMoved. All three kinds enter by Push, which drops the redo steps, while Undo and Redo
// carry a step from one stack to the other around a call of Apply.
bool SameMark(const BodyMark& a, const BodyMark& b) { return a.hasValue == b.hasValue && (!a.hasValue || a.value == b.value); }

bool SameMarks(const ImageMarks& a, const ImageMarks& b)
{
    // Two absent marks count as equal whatever number they still carry, so a leftover value cannot
    // make a step.
    return SameMark(a.head, b.head) && SameMark(a.feet, b.feet) && SameMark(a.navel, b.navel);
}

} // namespace

// A member added to the state has to be compared here as well as handled in Read and Write: left
// out here, an edit that changed it alone would look like no change to EndValues and leave no
// step.
bool ImageEditState::operator==(const ImageEditState& o) const
{
    return crop == o.crop && SameMarks(marks, o.marks) && correction == o.correction && rotate == o.rotate &&
           orientation == o.orientation && off == o.off && tagged == o.tagged && maskOn == o.maskOn &&
           backgroundOn == o.backgroundOn && mask == o.mask && background == o.background;
}

ImageEditState CImagesEditHistory::Read(CTheDocument& document, const CObjectID& image, const CObjectID& viewSet)
{
    ImageEditState state;
    state.crop = document.GetImageViewCombined(image, viewSet);
    state.marks = document.GetImageMarks(image);
    state.correction = document.GetImageColorCorrection(image);
    state.rotate = document.GetImageRotate(image);
    // The orientation has no getter of its own in use here; it is picked out of the whole
    // processing record.
    CImageProcessing processing;
    document.GetImageProcessing(image, processing);
    state.orientation = processing.orientation;
    state.off = document.IsImageOff(image);
    state.tagged = document.IsImageTagged(image);
    state.maskOn = document.IsImageMaskOn(image);
    state.backgroundOn = document.IsImageBackgroundOn(image);
    state.mask = document.GetImageMaskID(image);
    state.background = document.GetImageBackgroundID(image);
    return state;
}

// The comparison is with the image as it stands now, not with the other half of the recorded step,
// so a value that already equals the target causes no write.
void CImagesEditHistory::Write(CTheDocument& document, const CObjectID& image, const CObjectID& viewSet, const ImageEditState& target)
{
    const ImageEditState now = Read(document, image, viewSet);
    if (!(now.crop == target.crop))
        document.SetImageCrop(image, target.crop, viewSet);
    if (!SameMarks(now.marks, target.marks))
        document.SetImageMarks(image, target.marks);
    if (!(now.correction == target.correction))
        document.SetImageColorCorrection(image, target.correction);
    // Rotation and orientation are stored as turns added to what the image has.
    if (now.rotate != target.rotate)
        document.SetImageRotate(image, target.rotate - now.rotate);
    // What is passed is the present orientation undone, combined with the target. The rotation
    // above does the same in numbers: going from 1 to 3 passes 2, and going back from 3 to 1
    // passes -2.
    if (now.orientation != target.orientation)
        document.SetImageOrientation(image, ImageOrientation::Combine(now.orientation.Inverse(), target.orientation));
    if (now.off != target.off)
        document.SetImageOff(image, target.off);
    if (now.tagged != target.tagged)
        document.SetImageTagged(image, target.tagged);
    if (now.mask != target.mask)
        document.SetImageMaskID(image, target.mask);
    if (now.maskOn != target.maskOn)
        document.SetImageMaskOn(image, target.maskOn);
    if (now.background != target.background)
        document.SetImageBackgroundID(image, target.background);
    if (now.backgroundOn != target.backgroundOn)
        document.SetImageBackgroundOn(image, target.backgroundOn);
}

void CImagesEditHistory::BeginValues(CTheDocument& document, const CObjectIDList& images, const CObjectID& viewSet)
{
    // A step begun earlier and not ended is discarded here.
    m_pending = Step();
    m_pending.kind = Kind::Values;
    m_pending.viewSet = viewSet;
    for (const CObjectID& image : images)
        if (document.ImageExists(image))
            m_pending.values.push_back({image, Read(document, image, viewSet), ImageEditState()});
    // Set even when none of the images exists; EndValues then finds nothing changed and returns
    // false.
    m_recording = true;
}

bool CImagesEditHistory::EndValues(CTheDocument& document)
{
    if (!m_recording)
        return false;
    // The flag and the pending step are reset before the comparison, so a second EndValues without
    // a new BeginValues returns false and records nothing.
    m_recording = false;
    Step step = std::move(m_pending);
    m_pending = Step();
    std::vector<Entry> changed;
    for (Entry& entry : step.values) {
        // An image deleted during the edit has no state to read and drops out of the step.
        if (!document.ImageExists(entry.image))
            continue;
        entry.after = Read(document, entry.image, step.viewSet);
        if (entry.after != entry.before)
            changed.push_back(entry);
    }
    // Returning before Push matters: an edit that changed nothing leaves the redo steps in place.
    if (changed.empty())
        return false;
    step.values = std::move(changed);
    Push(std::move(step));
    return true;
}

void CImagesEditHistory::RecordAdded(const std::vector<AddedImage>& added)
{
    if (added.empty())
        return;
    Step step;
    step.kind = Kind::Added;
    step.added = added;
    Push(std::move(step));
}

void CImagesEditHistory::RecordMoved(const CObjectIDList& before, const CObjectIDList& after)
{
    if (before == after)
        return;
    Step step;
    step.kind = Kind::Moved;
    step.orderBefore = before;
    step.orderAfter = after;
    Push(std::move(step));
}

// Places count from 1. With the order A B C and the images standing C A B, A moves from 2 to 1,
// giving A C B, then B moves from 3 to 2, and C already stands at 3.
void CImagesEditHistory::RestoreOrder(CTheDocument& document, const CObjectIDList& order)
{
    // Place by place from the first: each image that stands elsewhere is moved to its place.
    int place = 0;
    for (const CObjectID& image : order) {
        // A missing image uses up no place, so those after it close up.
        if (!document.ImageExists(image))
            continue;
        ++place;
        if (document.GetImageIndex(image) != place)
            document.MoveImageToNumber(image, place);
    }
}

// A new step makes the undone ones unreachable, so they go. Past kDepth the surplus is cut from
// the front, the oldest end: 101 steps lose one.
void CImagesEditHistory::Push(Step step)
{
    m_undo.push_back(std::move(step));
    m_redo.clear();
    if (m_undo.size() > kDepth)
        m_undo.erase(m_undo.begin(), m_undo.begin() + std::ptrdiff_t(m_undo.size() - kDepth));
}

bool CImagesEditHistory::Undo(CTheDocument& document)
{
    if (m_undo.empty())
        return false;
    Step step = std::move(m_undo.back());
    m_undo.pop_back();
    Apply(document, step, true);
    // Pushed straight onto the other stack, because Push would clear the steps that Redo needs.
    m_redo.push_back(std::move(step));
    return true;
}

bool CImagesEditHistory::Redo(CTheDocument& document)
{
    if (m_redo.empty())
        return false;
    Step step = std::move(m_redo.back());
    m_redo.pop_back();
    Apply(document, step, false);
    m_undo.push_back(std::move(step));
    return true;
}

// The step is taken by reference because a redone addition rewrites the image ids stored in it.
void CImagesEditHistory::Apply(CTheDocument& document, Step& step, bool back)
{
    if (step.kind == Kind::Moved) {
        RestoreOrder(document, back ? step.orderBefore : step.orderAfter);
        return;
    }
    if (step.kind == Kind::Values) {
        for (const Entry& entry : step.values)
            if (document.ImageExists(entry.image))
                Write(document, entry.image, step.viewSet, back ? entry.before : entry.after);
        return;
    }
    if (back) {
        CObjectIDList gone;
        for (const AddedImage& added : step.added)
            if (document.ImageExists(added.image))
                gone << added.image;
        if (!gone.isEmpty())
            document.DeleteImages(gone);
        return;
    }
    // Made again in the order first made: the new images take the places the first ones had.
    for (AddedImage& added : step.added) {
        // A new id replaces the old one in the step, so the next Undo deletes the image made now.
        // When the source of a duplicate is gone, nothing is made.
        if (!added.source.IsEmpty()) {
            if (document.ImageExists(added.source))
                added.image = document.DuplicateImage(added.source);
        } else {
            added.image = document.InsertImage(ImageTypeIndividual, CImageSource(), added.place);
        }
    }
}

// Also abandons an edit in progress: an EndValues that follows returns false.
void CImagesEditHistory::Clear()
{
    m_undo.clear();
    m_redo.clear();
    m_recording = false;
    m_pending = Step();
}
