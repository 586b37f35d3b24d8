// The program-wide search folder lists.
#include "document/searchfolders.h"

#include <array>

namespace {

std::array<std::array<SharedFolderList, 2>, 4>& Lists()
{
    static std::array<std::array<SharedFolderList, 2>, 4> lists;
    return lists;
}

} // namespace

const SharedFolderList& SearchFolders(SearchFolderKind kind, int entry)
{
    return Lists()[size_t(kind)][size_t(entry & 1)];
}

void PublishSearchFolders(SearchFolderKind kind, const SharedFolderList& list, int entry)
{
    SharedFolderList& slot = Lists()[size_t(kind)][size_t(entry & 1)];
    if (!slot.isSharedWith(list))
        slot = list;
}
