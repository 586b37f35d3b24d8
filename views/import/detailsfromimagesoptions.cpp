// The details-from-images options, kept for the program's run.
#include "views/import/detailsfromimagesoptions.h"

#include <QMap>

namespace {
QMap<int, DetailsFromImagesOptions>& Options()
{
    static QMap<int, DetailsFromImagesOptions> options;
    return options;
}
} // namespace

DetailsFromImagesOptions GetDetailsFromImagesOptions(int kind) { return Options().value(kind); }

void SetDetailsFromImagesOptions(int kind, const DetailsFromImagesOptions& options) { Options()[kind] = options; }
