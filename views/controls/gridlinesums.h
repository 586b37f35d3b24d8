// GridLineSums: the running sums of one grid axis's line extents, kept for the lines up to the
// first one changed and extended from there when asked. A grid that grows at its end (rows added
// one by one) then pays for each new line once, not for all lines before it on every query.
#pragma once

#include <algorithm>
#include <vector>

class GridLineSums {
public:
    // Line `line` and those after it changed (set, inserted, removed or moved).
    void Changed(int line)
    {
        if (line < m_valid)
            m_valid = std::max(0, line);
    }

    // The extent of the lines [0, count), `extent(line)` giving each line's.
    template <typename Extent> int Prefix(int count, Extent extent) const
    {
        Extend(count, extent);
        return m_prefix[size_t(count)];
    }

    // The first line in [first, count] whose start lies at least `pos` past the start of `first`
    // (count when none does); the extents are never negative, so the starts only grow.
    template <typename Extent> int FirstStartingAtOrPast(int first, int count, int pos, Extent extent) const
    {
        Extend(count, extent);
        const auto begin = m_prefix.begin() + first;
        const auto end = m_prefix.begin() + count + 1;
        return std::min(count, int(std::lower_bound(begin, end, *begin + pos) - m_prefix.begin()));
    }

private:
    template <typename Extent> void Extend(int count, Extent extent) const
    {
        if (m_prefix.size() < size_t(count) + 1)
            m_prefix.resize(size_t(count) + 1);
        for (; m_valid < count; ++m_valid)
            m_prefix[size_t(m_valid) + 1] = m_prefix[size_t(m_valid)] + extent(m_valid);
    }

    // m_prefix[i] is the extent of the lines [0, i), right for i <= m_valid.
    mutable std::vector<int> m_prefix = std::vector<int>(1, 0);
    mutable int m_valid = 0;
};
