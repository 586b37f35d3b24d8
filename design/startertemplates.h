// The program's starter set: pack layouts and designs for the common products and a package price
// list that names them, written with the program's own design and price list writers into the
// folder the program reads its shared templates from, so that a new job can build queues at once.
#pragma once

#include "design/designsize.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

class COfferRecord;
class CPackages;
namespace zorImage {
struct IImage;
}

struct StarterDesign {
    QString name;        // the file name without its extension: the design's name in the library
    int kind = 0;        // DesignKind
    QString description;
    QString key;         // the code an order names the pack layout by
    DesignSize size;
    int columns = 1;     // picture holes across and down (none for the order pages)
    int rows = 1;
    QString text;        // a text field of the order pages
};

// A package of the price list as a layout combo: the starter pack layouts it prints, each a number
// of times, found by the package's code as a pack layout is by its key.
struct StarterPackage {
    QString name;        // the combo file's name without its extension
    QString code;        // the package's code in the price list: the combo's key
    std::vector<std::pair<QString, int>> layouts; // starter pack layout names and their copies
};

// The file name of the price list in the starter folder.
extern const char* const kStarterPriceListFile;

// Every design of the starter set, pack layouts first.
const std::vector<StarterDesign>& StarterDesigns();
// The price list's packages, each naming the starter layouts it is made of.
const std::vector<StarterPackage>& StarterPackages();
// The price list: packages of the starter layouts with their prices, the layouts' loose prices.
CPackages StarterPriceList();
// The offer a database job sells the price list's packages and loose layouts by: each package made
// of portrait pack products whose code and template key are the starter pack layouts' keys.
COfferRecord StarterOffer();
// The file a design of the set is written to in the folder.
QString StarterDesignPath(const QString& folder, const StarterDesign& design);
// The layout combo file a package of the set is written to in the folder.
QString StarterPackagePath(const QString& folder, const StarterPackage& package);

// Makes the folder when missing and runs write in it, which calls its argument once a file with
// that file's path and the step that writes it; a file already there is kept (the step is not run),
// so a lab's own changes to a starter file survive. written lists the files made; false with the
// reason, from what a step throws.
using StarterFileStep = std::function<void(const QString& path, const std::function<void()>& writeFile)>;
bool WriteStarterFiles(const QString& folder, QStringList* written, QString* error,
                       const std::function<void(const StarterFileStep&)>& write);
// Writes the set into the folder (made when missing). A file already there is kept, so a lab's own
// changes to a starter design survive; written lists the files made. False with the reason.
bool WriteStarterTemplates(const QString& folder, QStringList* written, QString* error);
// Writes the design's template of its kind, size, key and description to path, its composition
// filled by content; throws when it cannot be written.
void WriteStarterDesign(const QString& path, const StarterDesign& design,
                        const std::function<void(zorImage::IImage* composition)>& content);
// Adds element to the composition at frame, placed as it is (no fit), under no key.
void AddStarterElement(zorImage::IImage* composition, zorImage::IImage* element, const zorImage::TZorFrame& frame);
// Reads the starter folder's price list; false when it is missing or damaged.
bool ReadStarterPriceList(const QString& folder, CPackages* packages);
