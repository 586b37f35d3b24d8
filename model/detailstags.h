// The "as tags" setting of one object kind: five flagged texts, with its record.
#pragma once

#include <QString>
#include <array>

class Archive;

class CDetailsTags {
public:
    enum Entry {
        TagText = 0,     // copy of the unique text, kept for older job files
        TagUnique = 1,   // uniquely identifying text (Code)
        TagMatching = 2, // identifying text in the match table (CodeMatching)
        TagSorting = 3,  // the "[sort-tag]" (CodeSorting)
        TagFriendly = 4, // friendly customer text (CodeFriendly)
        EntryCount = 5,
    };

    // A set flag: the default applies; a clear flag: the entry's text applies.
    struct Item {
        bool useDefault = false;
        QString text;
    };

    Item& operator[](int entry) { return m_items.at(std::size_t(entry)); }
    const Item& operator[](int entry) const { return m_items.at(std::size_t(entry)); }

    // Flags equal everywhere, texts equal where the flag is clear.
    bool operator==(const CDetailsTags& other) const;
    bool operator!=(const CDetailsTags& other) const { return !(*this == other); }

private:
    std::array<Item, EntryCount> m_items;
};

// Schema word, then per entry: schema 0x0100, the flag byte, the text. Written 0x0100 with the
// first four entries when the friendly entry is default, else 0x0200 with all five, so no entry
// is lost. The reader takes majors 1 (friendly entry left as it was) and 2.
Archive& ReadArchiveDetailsTags(Archive& ar, CDetailsTags& tags);
Archive& WriteArchiveDetailsTags(Archive& ar, const CDetailsTags& tags);
