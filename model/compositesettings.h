// A composite version's subject order and its treatment of subjects without a picture.
#pragma once

#include "model/objectssort.h"

class Archive;

// Subjects sorted by name first; unpictured subjects are kept (UnmatchedWhat 1) and get no copy.
class CCompositeSettings : public CItemsSort {
public:
    CCompositeSettings();

    bool operator==(const CCompositeSettings& other) const { return CItemsSort::operator==(other); }
    bool operator!=(const CCompositeSettings& other) const { return !(*this == other); }
};

// The items-sort record: schema 0x0100 (only its major is checked), the sort keys, 32-bit
// UnmatchedWhat, 1-byte UnmatchedGetCopy.
Archive& ReadArchiveCompositeSettings(Archive& ar, CCompositeSettings& settings);
Archive& WriteArchiveCompositeSettings(Archive& ar, const CCompositeSettings& settings);
