// The preview size option of each image type, which a database job's images follow.
#pragma once

#include <map>

// The preview size option of each image type in kilobytes (none: 0); the application sets it from
// its options.
std::map<int, int>& ImagePreviewSizes();
