// What answers the chroma-key settings of an image whose own key is switched off.
#pragma once

#include "model/imagesrecord.h"
#include "model/objectid.h"

class ChromaKeySource {
public:
    virtual ~ChromaKeySource();
    // False when the source has no settings for the image (the defaults then apply).
    virtual bool GetChromaKey(const CObjectID& image, CChromaKey& key) = 0;
};
