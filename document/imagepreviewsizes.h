// The preview size option of each image type, which a database job's images follow.
#pragma once

#include <QList>
#include <QPair>
#include <map>

// The preview size option of each image type in kilobytes (none: 0); the application sets it from
// its options.
std::map<int, int>& ImagePreviewSizes();

// The sizes a database job stores of its images, as the preview size dialog reads them from the
// back end.
class ImageSizesSource {
public:
    virtual ~ImageSizesSource() = default;
    // (Size, Quality) pairs of the image type, ascending by Size.
    virtual QList<QPair<int, int>> GetTypeImageSizes(int type) const = 0;
};
