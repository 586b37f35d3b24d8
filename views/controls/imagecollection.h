// CImageCollection: the selected parse items of the composition control, in selection order;
// each entry holds its item and every ancestor of it, so a selection outlives the parse that
// made it. Copies take the same references.
#pragma once

#include "platform/com/unknown.h"
#include "zorimage/imageinterfaces.h"

#include <vector>

class CImageCollection {
public:
    int GetSize() const { return int(m_entries.size()); }
    bool IsEmpty() const { return m_entries.empty(); }
    // The item at index; an index outside raises std::out_of_range.
    zorImage::IImageParseItem* GetAt(int index) const;
    // References the item and its chain of parents.
    void Add(zorImage::IImageParseItem* item);
    void RemoveAt(int index);
    // The index of the entry holding that very parse item, -1 without.
    int IndexOf(zorImage::IImageParseItem* item) const;
    void RemoveAll() { m_entries.clear(); }

private:
    struct Entry {
        ComPtr<zorImage::IImageParseItem> item;
        std::vector<ComPtr<zorImage::IImageParseItem>> ancestors;
    };
    std::vector<Entry> m_entries;
};
