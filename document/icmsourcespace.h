// IcmSourceSpace: which colour space an object being drawn is in. sRgbSourceSpace answers sRGB,
// DocSourceSpace the job's space for individual images, ImageSourceSpace each bitmap element's
// image type (from its "_Corvel_IcmTransform" tag), sRGB for anything else.
#pragma once

#include "platform/com/unknown.h"
#include "platform/gdi/gditypes.h"

#include <memory>
#include <vector>

class CTheDocument;
class ColorSpace;
class DocumentIcmCache;

// The tag the page renderer puts on its bitmap elements: the image type of the job image shown.
extern const char16_t kIcmTransformTag[];

class IcmSourceSpace {
public:
    virtual ~IcmSourceSpace() = default;
    // The object's colour space (possibly empty); object may be null.
    virtual std::shared_ptr<ColorSpace> GetColorSpace(IUnknown* object) = 0;
    // False when the object has no colour space; CMyException E_INVALIDARG for a null space.
    bool IsSameAs(IUnknown* object, const ColorSpace* space);
    // The drawing layer's colour space at the program's intent, owned by the colour space;
    // null when the object has none.
    HCOLORSPACE GetSourceHandle(IUnknown* object);

protected:
    std::shared_ptr<ColorSpace> StandardRgb();

private:
    std::shared_ptr<ColorSpace> m_srgb;
    // Every space whose handle was handed out: a drawing may have several selected at once, and
    // the cache may let go of them before the drawing ends.
    std::vector<std::shared_ptr<ColorSpace>> m_handed;
};

class sRgbSourceSpace : public IcmSourceSpace {
public:
    std::shared_ptr<ColorSpace> GetColorSpace(IUnknown* object) override;
};

class DocSourceSpace : public IcmSourceSpace {
public:
    explicit DocSourceSpace(CTheDocument* document);
    std::shared_ptr<ColorSpace> GetColorSpace(IUnknown* object) override;

private:
    int m_imageType;
    DocumentIcmCache* m_cache;
};

class ImageSourceSpace : public IcmSourceSpace {
public:
    explicit ImageSourceSpace(CTheDocument* document);
    std::shared_ptr<ColorSpace> GetColorSpace(IUnknown* object) override;

private:
    DocumentIcmCache* m_cache;
};
