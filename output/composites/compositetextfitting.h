// The common size of the texts of a composite's member blocks: every block comes from one block
// design, so one item index names the same text element in each; each such text takes the largest
// size at which it fits its frame in every block.
#pragma once

#include "platform/com/unknown.h"
#include "zorimage/imageinterfaces.h"

#include <vector>

// The blocks in member key order; the first block's text frames are the references. A text
// measured in no block keeps its size.
void FitBlockTexts(const std::vector<zorImage::ICompositeImage*>& blocks);

// The largest text size of the design's text elements relative to the design's height (a text
// fitted to its frame counts its size against the sum over its lines); 0 without texts.
double BlockTextScale(zorImage::IImage* design);
