// The composition builders: the fill pass that turns a design composition into the page of one
// object (holders, labeled images, page areas, fill colours, barcodes and styled texts answered by
// the page's info source), and the builders pages call directly: private children, parse items,
// bitmap elements and the page areas of a design. Every element the pass changes gets a new id
// digested from what decided its content, so renderings cached by id stay valid exactly as long.
#pragma once

#include "core/infosource.h"
#include "core/zorframe.h"
#include "imagelib/imagelibinterfaces.h"
#include "platform/com/unknown.h"
#include "zorimage/bitmapinterfaces.h"
#include "zorimage/imageinterfaces.h"
#include "zorimage/records.h"

#include <QString>
#include <cstdint>
#include <map>
#include <vector>

// Options of a fill pass.
enum FillOptions : std::int32_t {
    FillRotateHolders = 0x1,   // a holder turns a quarter to the orientation of its image
    FillKeepPageAreas = 0x2,   // page-area elements stay as the design has them
};

// How a bitmap element places its picture: offsets as fractions of the picture's width and height,
// a scale (1: as large as the element) and, with the crop flag, the picture first cut to the
// aspect of the two values (larger and smaller in any order).
struct BitmapPlacement {
    double offsetX = 0;
    double offsetY = 0;
    double scale = 1;
    std::uint8_t cropToAspect = 0;
    std::uint32_t aspect1 = 0;
    std::uint32_t aspect2 = 0;
};

// One page-area element of a design.
struct PageArea {
    std::int32_t number = 0;
    QString name;
    InfoSourceParameters tags;
    zorImage::TZorFrame frame;
    zorImage::TZorPlacement placement;
    // How the area places the page it shows (its holder's mode): 1 fit inside, 2 fill.
    std::int32_t fitMode = 0;
};

// The images one pass has resolved: labels (without regard to case) and page areas.
class RenderCaches {
public:
    struct PageAreaKey {
        std::int32_t number = 0;
        QString name;
        InfoSourceParameters tags;
        bool operator<(const PageAreaKey& other) const;
    };
    struct NoCase {
        bool operator()(const QString& a, const QString& b) const
        {
            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        }
    };
    std::map<QString, ComPtr<zorImage::IImage>, NoCase> labels;
    std::map<PageAreaKey, ComPtr<zorImage::IImage>> pageAreas;
};

// Fills the composition in place for the source; a null root does nothing. A failed engine call is
// raised to the caller. The root itself is changed: a caller sharing it clones it first.
void FillComposition(zorImage::IImage* root, CInfoSource* source, std::int32_t partTwo, std::int32_t options);
// The dispatcher: the element's own handler, or, for any other element, each element of its parse.
void FillElement(RenderCaches& caches, zorImage::IImage* element, CInfoSource* source, bool partTwo, std::int32_t options);

void FillBarcode(zorImage::IBarcodeImage* element, CInfoSource* source);
void Fill2DBarcode(zorImage::IBarcode2DImage* element, CInfoSource* source);
void FillFillColors(imagelib::IFillImage* element, CInfoSource* source);
// parent: the composite holding the element; null for the root.
void FillLabeledImage(RenderCaches& caches, zorImage::ICompositeImage* parent, zorImage::ILabeledImage* element,
                      CInfoSource* source, bool partTwo);
void FillPageArea(RenderCaches& caches, zorImage::ICompositeImage* parent, zorImage::IPageImage* element, CInfoSource* source,
                  bool partTwo);
void FillHolder(RenderCaches& caches, zorImage::ICompositeImage* parent, zorImage::IHolderImage* element, CInfoSource* source,
                bool partTwo, bool rotate);

// Replaces the child inside the composite by a clone of it and answers the clone (null for a null
// child); keepId gives the clone the child's id.
ComPtr<zorImage::IImage> MakeChildPrivate(zorImage::ICompositeImage* composite, zorImage::IImage* child, bool keepId);
// The image's parse, its own frame mapped onto the area.
ComPtr<zorImage::IImageParseItems> ParseImageItems(zorImage::IImage* image, const RECT& area);
// A new element showing the bitmap (any of the three may be null) with the placement.
ComPtr<zorImage::IImage> CreateBitmapImageElement(zorImage::IBitmap* bitmap, zorImage::IBitmap* mask,
                                                  zorImage::IBitmap* overlay, const BitmapPlacement& placement);
// The page-area elements of a design in parse order; empty for a null image.
std::vector<PageArea> GetPageAreas(zorImage::IImage* design);

// Every tag of the element by name.
InfoSourceParameters ReadImageTags(zorImage::IImage* element);
// Width and height of inches rounded half up to thousandths, of millimetres to hundredths.
zorImage::TZorFrame RoundFrameSize(const zorImage::TZorFrame& frame);
