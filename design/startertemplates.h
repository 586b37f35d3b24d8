// The program's starter set: pack layouts and designs for the common products and a package price
// list that names them, written with the program's own design and price list writers into the
// folder the program reads its shared templates from, so that a new job can build queues at once.
#pragma once

#include "design/designsize.h"

#include <QString>
#include <QStringList>
#include <vector>

class COfferRecord;
class CPackages;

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

// The file name of the price list in the starter folder.
extern const char* const kStarterPriceListFile;

// Every design of the starter set, pack layouts first.
const std::vector<StarterDesign>& StarterDesigns();
// The price list: packages of the starter layouts with their prices, the layouts' loose prices.
CPackages StarterPriceList();
// The offer a database job sells the price list's packages by: each package made of portrait pack
// products whose code and template key are the starter pack layouts' keys.
COfferRecord StarterOffer();
// The file a design of the set is written to in the folder.
QString StarterDesignPath(const QString& folder, const StarterDesign& design);

// Writes the set into the folder (made when missing). A file already there is kept, so a lab's own
// changes to a starter design survive; written lists the files made. False with the reason.
bool WriteStarterTemplates(const QString& folder, QStringList* written, QString* error);
// Reads the starter folder's price list; false when it is missing or damaged.
bool ReadStarterPriceList(const QString& folder, CPackages* packages);
