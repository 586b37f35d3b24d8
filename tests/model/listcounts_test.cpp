// A list's count read from a job file with its top bit set is no list's: every list reader refuses
// it as a count past the stream's end, rather than reading it as an empty list.
#include "core/archive.h"
#include "core/archivememory.h"
#include "model/compositeslist.h"
#include "model/customers.h"
#include "model/detailsfields.h"
#include "model/detailsvalues.h"
#include "model/familieslist.h"
#include "model/groupnames.h"
#include "model/groupslist.h"
#include "model/itemslist.h"
#include "model/itemsrelationships.h"
#include "model/graphics.h"
#include "model/linktables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

namespace {

// Schema 1.0 and then the count, as every list record starts.
QByteArray ListHeadOfCounts(std::uint32_t count)
{
    QByteArray bytes("\x00\x01", 2);
    for (int i = 0; i < 4; ++i)
        bytes.append(char((count >> (8 * i)) & 0xFF));
    return bytes;
}

} // namespace

TEST(ListCounts, ACountWithItsTopBitSetIsRefusedByEveryListReader)
{
    struct Reader {
        const char* name;
        std::function<void(Archive&)> read;
    };
    const Reader readers[] = {
        {"subjects", [](Archive& ar) { CItemsList list; ReadArchiveItemsList(ar, list); }},
        {"customers", [](Archive& ar) { CCustomersList list; ReadArchiveCustomersList(ar, list); }},
        {"groups", [](Archive& ar) { CGroupsList list; ReadArchiveGroupsList(ar, list); }},
        {"composites", [](Archive& ar) { CCompositesList list; ReadArchiveCompositesList(ar, list); }},
        {"detail fields", [](Archive& ar) { CDetailsFields fields; ReadArchiveDetailsFields(ar, fields); }},
        {"detail values", [](Archive& ar) { CDetailsValues values; ReadArchiveDetailsValues(ar, values); }},
        {"group names", [](Archive& ar) { CGroupNames names; ReadArchiveGroupNames(ar, names); }},
        {"folder relationships", [](Archive& ar) { CItemRelationships table; ReadArchiveItemRelationships(ar, table); }},
        {"graphics (a keyed list)", [](Archive& ar) { CGraphics list; ReadArchiveGraphics(ar, list); }},
        {"many-to-many links", [](Archive& ar) { CObjectLinksManyMany table; ReadArchiveObjectLinksManyMany(ar, table); }},
        {"one-to-many links", [](Archive& ar) { CObjectLinksOneMany table; ReadArchiveObjectLinksOneMany(ar, table); }},
        {"one-to-one links", [](Archive& ar) { CObjectLinksOneOne table; ReadArchiveObjectLinksOneOne(ar, table); }},
        {"family sets", [](Archive& ar) { CFamilySets sets; ReadArchiveFamilySets(ar, sets); }},
        {"family members", [](Archive& ar) { CFamilyMembers members; ReadArchiveFamilyMembers(ar, members); }},
    };
    for (const Reader& reader : readers) {
        SCOPED_TRACE(reader.name);
        {
            // An empty list reads, and reads to its end: the count is where the table puts it.
            QByteArray empty = ListHeadOfCounts(0);
            ArchiveMemory in(empty.data(), std::uint32_t(empty.size()));
            EXPECT_NO_THROW(reader.read(in));
            EXPECT_EQ(in.Remaining(), 0u);
        }
        for (const std::uint32_t count : {0x80000000u, 0xC0000000u, 0xFFFFFFFFu}) {
            SCOPED_TRACE(count);
            QByteArray bytes = ListHeadOfCounts(count);
            ArchiveMemory in(bytes.data(), std::uint32_t(bytes.size()));
            EXPECT_THROW(reader.read(in), Archive::EndOfFile);
        }
    }
}
