// The details of one object: its field definitions and its values, both shared, with their record.
#pragma once

#include "model/detailsfields.h"
#include "model/detailstags.h"
#include "model/detailsvalues.h"

class Archive;

struct CObjectDetails {
    CObjectDetails() = default;
    CObjectDetails(const CDetailsFields& f, const CDetailsValues& v) : fields(f), values(v) {}

    // Merges other's definitions, then its values.
    void Merge(const CObjectDetails& other);

    bool operator==(const CObjectDetails& other) const { return fields == other.fields && values == other.values; }
    bool operator!=(const CObjectDetails& other) const { return !(*this == other); }

    CDetailsFields fields;
    CDetailsValues values;
};

// Schema 0x0100, the field list record, the values record.
Archive& ReadArchiveObjectDetails(Archive& ar, CObjectDetails& details);
Archive& WriteArchiveObjectDetails(Archive& ar, const CObjectDetails& details);
