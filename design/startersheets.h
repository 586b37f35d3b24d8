// The starter item sheet designs: an item design printed once for every subject of a sheet and a
// sheet layout that places items of its size on a page, written beside the starter pack layouts so
// that a new lab's item sheet wizard has an item and a layout to offer.
#pragma once

#include "design/startertemplates.h"

#include <QString>
#include <QStringList>
#include <vector>

// The item design and the sheet layout, the item first. The layout's columns and rows are the
// cells of its grid, each the item's size.
const std::vector<StarterDesign>& StarterSheetDesigns();

// Writes them into the folder (made when missing); a file already there is kept. The layout's
// grid is an image-composition library class, which must be creatable. written lists the files
// made; false with the reason.
bool WriteStarterSheetDesigns(const QString& folder, QStringList* written, QString* error);
