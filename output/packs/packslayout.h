// The compositions of the pack layouts and plates of a job's pack definitions, bound so that a pack
// page can fill them: every plain hole shows one of a few shared holders the composition carries
// by name. Also the layouts' page sizes in inches, cut marks and version and orientation queries.
#pragma once

#include "design/cutmarks.h"
#include "design/designtemplate.h"
#include "design/packs.h"
#include "platform/com/unknown.h"
#include "zorimage/imageinterfaces.h"

#include <QString>

// The names of the shared holders.
extern const char* const kDefaultHolderName; // "default", on a layout composition
extern const char* const kBitmapHolderName;  // "bitmap", a layout's holes tagged fill=1
extern const char* const kPlateHolderName;   // "image", every hole of a plate

// A page size in inches; x and y are always 0.
struct PackLayoutSize {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};

// Null when the pack layout set has no design of the name; horizontal picks the variant of a split
// version; fresh asks the library for a composition of the caller's own.
ComPtr<zorImage::IImage> GetLayoutImage(const CPacks& packs, const QString& layout, bool horizontal, bool fresh);
ComPtr<zorImage::IImage> GetLayoutPreviewImage(const CPacks& packs, const QString& layout, bool horizontal, bool fresh);
ComPtr<zorImage::IImage> GetLayoutCustomerImage(const CPacks& packs, const QString& layout, bool horizontal, bool fresh);
// Customize, else customer, else default.
ComPtr<zorImage::IImage> GetLayoutCustomizeImage(const CPacks& packs, const QString& layout, bool horizontal, bool fresh);
// The image operation of the version (any other than 1 to 3 is the default).
ComPtr<zorImage::IImage> GetLayoutVersionImage(const CPacks& packs, const QString& layout, int version, bool horizontal,
                                               bool fresh);
// Null when the plate set has no design of the name.
ComPtr<zorImage::IImage> GetPlateImage(const CPacks& packs, const QString& plate, bool horizontal, bool fresh);

// The outputs stay as they were for a name that is not a pack layout. GetLayoutSize measures the
// plain default composition, whatever the orientation (the vertical form of a default split into
// orientations); the version sizes measure the composition the version's image would use, so a
// page's size follows the orientation it is drawn in, the default version's too.
void GetLayoutSize(const CPacks& packs, const QString& layout, bool horizontal, PackLayoutSize& size);
void GetLayoutPreviewSize(const CPacks& packs, const QString& layout, bool horizontal, PackLayoutSize& size);
void GetLayoutCustomerSize(const CPacks& packs, const QString& layout, bool horizontal, PackLayoutSize& size);
void GetLayoutCustomizeSize(const CPacks& packs, const QString& layout, bool horizontal, PackLayoutSize& size);
void GetLayoutVersionSize(const CPacks& packs, const QString& layout, int version, bool horizontal, PackLayoutSize& size);

// The design's cut marks; one shared default for a name that is not a pack layout.
CCutMarks GetLayoutCutMarks(const CPacks& packs, const QString& layout);
// Versions 1 to 3: whether the design has it; any other: true. An unknown name raises the
// library's error.
bool LayoutHasVersion(const CPacks& packs, const QString& layout, int version);
bool HasLayoutOrientations(const CPacks& packs, const QString& layout, int version);
bool HasPlateOrientations(const CPacks& packs, const QString& plate);

// Binds the composition's plain holes (holders that are not labeled images) to the shared holders
// "default" and "bitmap" it attaches; answers the same composition.
ComPtr<zorImage::IImage> BindLayoutHoles(zorImage::IImage* composition);
// From the composition's size record: inches as read, millimetres converted, other units 0 by 0.
void GetImageSizeInches(IUnknown* composition, PackLayoutSize& size);
