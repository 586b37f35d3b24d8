// The bindings of the images options.
#include "views/images/imagesoptions.h"

#include "zorimage/chromakeyer.h"

namespace {

// Holds the images options behind a table of pointers, so that readers need not know where a value
// lives. The table starts out pointing at a static set of defaults; Bind points each member at the
// caller's variable or, for a null, back at the default set. Get hands out the table itself, so a
// reader that dereferences it at each use sees a later Bind or Unbind.
struct OwnValues {
    bool viewImageTags = false;
    bool viewImageTagExt = true;
    bool viewImageTagged = true;
    bool correctUseKbd = false;
    // Indexed by key in the order the header gives: digit 0 runs action 8, digit 1 action 2, the
    // slash (index 10) action 9 and the point (index 14) action 7.
    int correctKeys[ImagesOptions::KeypadKeyCount] = {8, 2, 4, 6, 1, 3, 5, 0, 10, 12, 9, 11, 0, 0, 7};
    bool correctUseDevice = false;
    bool correctDirectionKeys = false;
    bool useFaceDetect = true;
    bool faceLinesOn = true;
    bool faceDetailsOn = false;
    double faceEyesClosed = 0.1;
    int viewAlpha = 0;
    int filter = 0;
    bool filterNot = false;
    bool filterUsingPrimary = false;
    bool filterUsingPoses = false;
    QString filterUsingPose;
    bool filterDefault = false;
    int filterMatched = 0;
    int knockoutRequested = -1;
    int knockoutProcessed = -1;
    int knockoutFailed = -1;
    bool correctSpins = false;
    int primatteSpillSuppressColor = 0x7F7F7F;
    bool knockoutKindAlpha = false;
};

// A function-local static is built at first use, so the options can be read whatever order the
// program's other statics are built in.
OwnValues& Own()
{
    static OwnValues own;
    return own;
}

ImagesOptions OwnPlaces()
{
    OwnValues& o = Own();
    // Filled by position, so this list must follow the member order of ImagesOptions exactly; two
    // neighbours of the same type swapped would still compile and exchange their options.
    return ImagesOptions{&o.viewImageTags,      &o.viewImageTagExt,   &o.viewImageTagged,  &o.correctUseKbd,
                         o.correctKeys,         &o.correctUseDevice,  &o.correctDirectionKeys, &o.useFaceDetect,
                         &o.faceLinesOn,        &o.faceDetailsOn,     &o.faceEyesClosed,   &o.viewAlpha,
                         &o.filter,             &o.filterNot,         &o.filterUsingPrimary, &o.filterUsingPoses,
                         &o.filterUsingPose,    &o.filterDefault,     &o.filterMatched,    &o.knockoutRequested,
                         &o.knockoutProcessed,  &o.knockoutFailed,   &o.correctSpins,     &o.primatteSpillSuppressColor,
                         &o.knockoutKindAlpha};
}

// Its initializer calls Own, so the values are built before the table that points into them.
ImagesOptions& Bound()
{
    static ImagesOptions bound = OwnPlaces();
    return bound;
}

template <typename T> void Take(T*& target, T* place, T* own) { target = place ? place : own; }

} // namespace

ImagesOptions& ImagesOptions::Get() { return Bound(); }

// Each call starts from the own values, not from the last binding: a member that is null in a
// second Bind goes back to its own value even if the first Bind gave it a place. The places are
// kept as bare pointers, so the caller's variables must outlive the binding. A new option needs
// its line here too.
void ImagesOptions::Bind(const ImagesOptions& p)
{
    const ImagesOptions own = OwnPlaces();
    ImagesOptions& b = Bound();
    Take(b.viewImageTags, p.viewImageTags, own.viewImageTags);
    Take(b.viewImageTagExt, p.viewImageTagExt, own.viewImageTagExt);
    Take(b.viewImageTagged, p.viewImageTagged, own.viewImageTagged);
    Take(b.correctUseKbd, p.correctUseKbd, own.correctUseKbd);
    Take(b.correctKeys, p.correctKeys, own.correctKeys);
    Take(b.correctUseDevice, p.correctUseDevice, own.correctUseDevice);
    Take(b.correctDirectionKeys, p.correctDirectionKeys, own.correctDirectionKeys);
    Take(b.useFaceDetect, p.useFaceDetect, own.useFaceDetect);
    Take(b.faceLinesOn, p.faceLinesOn, own.faceLinesOn);
    Take(b.faceDetailsOn, p.faceDetailsOn, own.faceDetailsOn);
    Take(b.faceEyesClosed, p.faceEyesClosed, own.faceEyesClosed);
    Take(b.viewAlpha, p.viewAlpha, own.viewAlpha);
    Take(b.filter, p.filter, own.filter);
    Take(b.filterNot, p.filterNot, own.filterNot);
    Take(b.filterUsingPrimary, p.filterUsingPrimary, own.filterUsingPrimary);
    Take(b.filterUsingPoses, p.filterUsingPoses, own.filterUsingPoses);
    Take(b.filterUsingPose, p.filterUsingPose, own.filterUsingPose);
    Take(b.filterDefault, p.filterDefault, own.filterDefault);
    Take(b.filterMatched, p.filterMatched, own.filterMatched);
    Take(b.knockoutRequested, p.knockoutRequested, own.knockoutRequested);
    Take(b.knockoutProcessed, p.knockoutProcessed, own.knockoutProcessed);
    Take(b.knockoutFailed, p.knockoutFailed, own.knockoutFailed);
    Take(b.correctSpins, p.correctSpins, own.correctSpins);
    Take(b.primatteSpillSuppressColor, p.primatteSpillSuppressColor, own.primatteSpillSuppressColor);
    Take(b.knockoutKindAlpha, p.knockoutKindAlpha, own.knockoutKindAlpha);
    // The keyer's own solid spill colour is the program's, wherever a keyer is made.
    zorImage::SetKeyerSpillColourSource([]() -> COLORREF { return COLORREF(*Get().primatteSpillSuppressColor) & 0xFFFFFF; });
}

// The own values are assigned in place, so pointers to them stay good while their contents return
// to the defaults. The caller's variables are left as they are.
void ImagesOptions::Unbind()
{
    Own() = OwnValues();
    Bound() = OwnPlaces();
}

// One shared object for the whole process; changes made through the reference last until the
// program ends.
ImagesFilterRunState& ImagesFilterRunState::Get()
{
    static ImagesFilterRunState state;
    return state;
}
