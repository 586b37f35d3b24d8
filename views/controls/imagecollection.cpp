// The composition control's selection array.
#include "views/controls/imagecollection.h"

#include "zorimage/enginecalls.h"

#include <stdexcept>

using namespace zorImage;

IImageParseItem* CImageCollection::GetAt(int index) const
{
    if (index < 0 || index >= GetSize())
        throw std::out_of_range("selection index");
    // The pointer is borrowed: the entry keeps the reference, so a caller that needs the item
    // after RemoveAt or RemoveAll must take its own.
    return m_entries[std::size_t(index)].item.Get();
}

void CImageCollection::Add(IImageParseItem* item)
{
    Entry entry;
    entry.item = ComPtr<IImageParseItem>(item);
    // The walk starts at the item but stores only its parents, nearest first, until a parent comes
    // back null. The entry joins m_entries after the whole walk, so an exception on the way leaves
    // the selection unchanged.
    ComPtr<IImageParseItem> at(item);
    while (at) {
        ComPtr<IImageParseItem> parent;
        engine::Check<IImageParseItem>(at->get_Parent(parent.ReleaseAndGetAddressOf()));
        if (parent)
            entry.ancestors.push_back(parent);
        at = parent;
    }
    m_entries.push_back(std::move(entry));
}

void CImageCollection::RemoveAt(int index)
{
    if (index < 0 || index >= GetSize())
        throw std::out_of_range("selection index");
    m_entries.erase(m_entries.begin() + index);
}

int CImageCollection::IndexOf(IImageParseItem* item) const
{
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].item.Get() == item)
            return int(i);
    return -1;
}
