// The bound compositions, sizes and cut marks of pack layouts.
#include "output/packs/packslayout.h"
#include "output/packs/packsbinding_p.h"

#include "core/myexception.h"
#include "design/designs.h"
#include "output/pages/engineops.h"
#include "output/pages/render.h"
#include "platform/com/bstr.h"
#include "platform/com/variant.h"
#include "zorimage/holderimage.h"

using namespace zorImage;

// These constants get external linkage only from the extern declarations in the included header;
// without that include they would be private to this file.
const char* const kDefaultHolderName = "default";
const char* const kBitmapHolderName = "bitmap";
const char* const kPlateHolderName = "image";

namespace {

// The set of pack layouts; null when the definitions have no design library.
CDesignSet* LayoutSet(const CPacks& packs)
{
    CDesigns* designs = packs.GetDesigns();
    return designs ? &designs->GetPackLayoutSet() : nullptr;
}

// The set for queries that need a known design: an unknown name raises the library's error.
CDesignSet& KnownLayoutSet(const CPacks& packs)
{
    CDesignSet* set = LayoutSet(packs);
    // Only the missing set is tested here. The name is not looked up, so a caller that accepts
    // unknown names must ask Contains itself.
    if (!set)
        throw CMyException(E_INVALIDARG, "E_INVALIDARG", "packslayout", __LINE__);
    return *set;
}

// The hole's "fill" tag as a 16-bit number. A missing tag gives 0 and so does one that is no
// number, which leaves the hole on the default holder; a failure of get_Tag itself is raised.
std::int16_t FillTag(IImage* image)
{
    BStr name(QStringLiteral("fill"));
    Variant tag;
    engine::Check<IImage>(image->get_Tag(name.Get(), &tag));
    if (tag.vt == VT_EMPTY || tag.vt == VT_NULL)
        return 0;
    Variant number;
    // The tag may be text or another number type: "1" converts to 1, while "abc" or 40000, which
    // does not fit VT_I2, fails and counts as 0.
    if (FAILED(VariantChangeType(&number, &tag, 0, VT_I2)))
        return 0;
    return number.iVal;
}

} // namespace


// Changes the composition in place: two new holders are attached under their shared names, then
// BindHoles asks the callback which of the two each hole gets. The returned pointer is one more
// reference to the object passed in.
ComPtr<IImage> BindLayoutHoles(IImage* composition)
{
    if (!composition)
        engine::RaiseError(E_POINTER, IID_IImage);
    ComPtr<IHolderImage> fallback = engine::Create<IHolderImage>(CLSID_HolderImage);
    ComPtr<IHolderImage> bitmap = engine::Create<IHolderImage>(CLSID_HolderImage);
    // Both holders and the composite interface are tested before the first Attach, so a failure up
    // to there leaves the composition unchanged.
    if (!fallback || !bitmap)
        throw CMyException(E_NOINTERFACE, "E_NOINTERFACE", "packslayout", 132);
    ComPtr<ICompositeImage> composite = engine::Query<ICompositeImage>(composition);
    if (!composite)
        engine::RaiseError(E_POINTER, IID_ICompositeImage);
    packsbinding::Attach(composite.Get(), kDefaultHolderName, fallback.Get());
    packsbinding::Attach(composite.Get(), kBitmapHolderName, bitmap.Get());
    packsbinding::BindHoles(composition, fallback.Get(), bitmap.Get(),
                            [](IImage* hole, IHolderImage* first, IHolderImage* second) {
                                // A tag of exactly 1 picks the bitmap holder; 0, 2 or no tag picks
                                // the default one.
                                return FillTag(hole) == 1 ? second : first;
                            });
    return ComPtr<IImage>(composition);
}

namespace {

// The version a caller asks for, which is also the point where VersionComposition starts its
// search for a form the design has.
enum class Fallback { Default, Preview, Customer, Customize };

// The composition the version's operation uses, not yet bound.
ComPtr<IImage> VersionComposition(CDesignSet& set, const QString& layout, Fallback wanted, bool horizontal, bool fresh)
{
    // Preview falls straight back to the default, while Customize tries the customer version in
    // between. For a layout with only a customer version, Customize gives the customer form and
    // Preview the oriented default.
    switch (wanted) {
    case Fallback::Preview:
        if (set.HasPreviewVersion(layout))
            return set.GetPreviewImage(layout, horizontal, fresh);
        break;
    case Fallback::Customize:
        if (set.HasCustomizeVersion(layout))
            return set.GetCustomizeImage(layout, horizontal, fresh);
        [[fallthrough]];
    case Fallback::Customer:
        if (set.HasCustomerVersion(layout))
            return set.GetCustomerImage(layout, horizontal, fresh);
        break;
    case Fallback::Default: break;
    }
    // Reached when no wanted version exists, or when the default itself was asked for.
    return set.GetOrientedImage(layout, horizontal, fresh);
}

// Shared by the image getters. Contains is asked first, so an unknown name answers null instead of
// an error. The unbound composition is a temporary that lives until the end of the return
// statement, long enough for BindLayoutHoles to take its own reference.
ComPtr<IImage> LayoutImage(const CPacks& packs, const QString& layout, Fallback wanted, bool horizontal, bool fresh)
{
    CDesignSet* set = LayoutSet(packs);
    if (!set || !set->Contains(layout))
        return ComPtr<IImage>();
    return BindLayoutHoles(VersionComposition(*set, layout, wanted, horizontal, fresh).Get());
}

// Maps a version number to the start of the search; a number that is not one of the three named
// versions means the default.
Fallback OfVersion(int version)
{
    switch (version) {
    case VersionPreview: return Fallback::Preview;
    case VersionCustomer: return Fallback::Customer;
    case VersionCustomize: return Fallback::Customize;
    default: return Fallback::Default;
    }
}

// Measures the form VersionComposition picks, so size and image follow the same fallbacks. The
// holes stay unbound, since only the frame is read, and size is not touched for an unknown name.
void VersionSize(const CPacks& packs, const QString& layout, Fallback wanted, bool horizontal, PackLayoutSize& size)
{
    CDesignSet* set = LayoutSet(packs);
    if (!set || !set->Contains(layout))
        return;
    GetImageSizeInches(VersionComposition(*set, layout, wanted, horizontal, false).Get(), size);
}

// The plain default composition; a default split into orientations has none, and its vertical
// form (the one the layout image gives when no orientation is asked) stands in.
void PlainSize(const CPacks& packs, const QString& layout, PackLayoutSize& size)
{
    CDesignSet* set = LayoutSet(packs);
    if (!set || !set->Contains(layout))
        return;
    // The split must be asked first, because GetImage has no plain composition to give for a
    // default split into orientations.
    GetImageSizeInches((set->IsVersionSplit(layout, VersionDefault) ? set->GetOrientedImage(layout, false, false)
                                                                    : set->GetImage(layout, false))
                           .Get(),
                       size);
}

} // namespace

ComPtr<IImage> GetLayoutImage(const CPacks& packs, const QString& layout, bool horizontal, bool fresh)
{
    return LayoutImage(packs, layout, Fallback::Default, horizontal, fresh);
}

ComPtr<IImage> GetLayoutPreviewImage(const CPacks& packs, const QString& layout, bool horizontal, bool fresh)
{
    return LayoutImage(packs, layout, Fallback::Preview, horizontal, fresh);
}

ComPtr<IImage> GetLayoutCustomerImage(const CPacks& packs, const QString& layout, bool horizontal, bool fresh)
{
    return LayoutImage(packs, layout, Fallback::Customer, horizontal, fresh);
}

ComPtr<IImage> GetLayoutCustomizeImage(const CPacks& packs, const QString& layout, bool horizontal, bool fresh)
{
    return LayoutImage(packs, layout, Fallback::Customize, horizontal, fresh);
}

ComPtr<IImage> GetLayoutVersionImage(const CPacks& packs, const QString& layout, int version, bool horizontal, bool fresh)
{
    return LayoutImage(packs, layout, OfVersion(version), horizontal, fresh);
}

// The orientation parameter is unnamed because it has no effect here; callers that need the
// oriented default use GetLayoutVersionSize.
void GetLayoutSize(const CPacks& packs, const QString& layout, bool, PackLayoutSize& size)
{
    PlainSize(packs, layout, size);
}

void GetLayoutPreviewSize(const CPacks& packs, const QString& layout, bool horizontal, PackLayoutSize& size)
{
    VersionSize(packs, layout, Fallback::Preview, horizontal, size);
}

void GetLayoutCustomerSize(const CPacks& packs, const QString& layout, bool horizontal, PackLayoutSize& size)
{
    VersionSize(packs, layout, Fallback::Customer, horizontal, size);
}

void GetLayoutCustomizeSize(const CPacks& packs, const QString& layout, bool horizontal, PackLayoutSize& size)
{
    VersionSize(packs, layout, Fallback::Customize, horizontal, size);
}

void GetLayoutVersionSize(const CPacks& packs, const QString& layout, int version, bool horizontal, PackLayoutSize& size)
{
    VersionSize(packs, layout, OfVersion(version), horizontal, size);
}

// The default marks are built once, on the first call, and returned by value, so a caller can
// change its result without altering the shared object.
CCutMarks GetLayoutCutMarks(const CPacks& packs, const QString& layout)
{
    static const CCutMarks defaults;
    CDesignSet* set = LayoutSet(packs);
    if (!set || !set->Contains(layout))
        return defaults;
    return set->GetCutMarks(layout);
}

// The set is resolved before the switch, so missing definitions raise an error even for the
// default version. For a number outside the three cases the answer is true without a look at the
// name.
bool LayoutHasVersion(const CPacks& packs, const QString& layout, int version)
{
    CDesignSet& set = KnownLayoutSet(packs);
    switch (version) {
    case VersionPreview: return set.HasPreviewVersion(layout);
    case VersionCustomer: return set.HasCustomerVersion(layout);
    case VersionCustomize: return set.HasCustomizeVersion(layout);
    default: return true;
    }
}

bool HasLayoutOrientations(const CPacks& packs, const QString& layout, int version)
{
    return KnownLayoutSet(packs).IsVersionSplit(layout, version);
}

// Plates are asked about their default version only.
bool HasPlateOrientations(const CPacks& packs, const QString& plate)
{
    CDesigns* designs = packs.GetDesigns();
    if (!designs)
        throw CMyException(E_INVALIDARG, "E_INVALIDARG", "packsplate", __LINE__);
    return designs->GetPlateSet().IsVersionSplit(plate, VersionDefault);
}

void GetImageSizeInches(IUnknown* composition, PackLayoutSize& size)
{
    // Cleared first, so x and y end as 0 and a frame in other units reports 0 by 0. The size is
    // already cleared when one of the errors below is raised.
    size = PackLayoutSize();
    ComPtr<IImage> image = engine::Query<IImage>(composition);
    if (!image)
        engine::RaiseError(E_POINTER, IID_IImage);
    TZorFrameSize frame;
    engine::Check<IImage>(image->get_Frame(&frame));
    if (frame.units == Inches) {
        size.width = float(frame.width);
        size.height = float(frame.height);
    } else if (frame.units == Millimetres) {
        // One inch is 25.4 mm, so a width of 254 becomes 10. The value is narrowed to float before
        // the division, and the quotient again after it.
        size.width = float(double(float(frame.width)) / 25.4);
        size.height = float(double(float(frame.height)) / 25.4);
    }
}
