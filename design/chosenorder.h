// Putting items in the order a multi layout's choice gives their positions.
#pragma once

#include <QList>
#include <cstdint>
#include <optional>
#include <vector>

// The items in the order of a choice's positions: all of them, as they are, when the choice lists
// none; else the item at each listed position in turn. None when a position names no item: it
// would stand for a picture that is not there.
template <typename T>
std::optional<QList<T>> ItemsInChosenOrder(const QList<T>& items, const std::vector<std::int32_t>& positions)
{
    if (positions.empty())
        return items;
    QList<T> ordered;
    for (const std::int32_t index : positions) {
        if (index < 0 || index >= items.size())
            return std::nullopt;
        ordered.append(items[index]);
    }
    return ordered;
}
