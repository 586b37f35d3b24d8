/*
 * Holds one process-wide table, created empty on first use.
 */
#include "document/imagepreviewsizes.h"

std::map<int, int>& ImagePreviewSizes()
{
    static std::map<int, int> sizes;
    return sizes;
}
