// The sectors a commit writes, gathered into runs.
#pragma once

#include "platform/com/hresult.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace storage {

// Sectors a commit writes, gathered so that neighbours go to the file in one write. The buffers
// stay with the file from commit to commit: fresh memory costs a page fault per page.
class SectorQueue {
public:
    void Start(uint32_t sectorSize)
    {
        m_size = sectorSize;
        m_items.clear();
        m_bytes.clear();
    }
    bool Empty() const { return m_items.empty(); }
    void Reserve(size_t sectors)
    {
        m_items.reserve(sectors);
        m_bytes.reserve(sectors * m_size);
    }
    void Add(uint32_t sector, const uint8_t* data)
    {
        m_items.push_back({sector, m_bytes.size()});
        m_bytes.insert(m_bytes.end(), data, data + m_size);
    }
    // Calls write(first sector, bytes, count) once per run of consecutive sectors; a sector
    // queued twice goes with its last contents.
    template <class Write>
    HRESULT Drain(Write write)
    {
        std::stable_sort(m_items.begin(), m_items.end(), [](const Item& a, const Item& b) { return a.sector < b.sector; });
        // Later copies of a sector replace earlier ones.
        size_t kept = 0;
        for (size_t i = 0; i < m_items.size(); ++i) {
            if (kept && m_items[kept - 1].sector == m_items[i].sector)
                m_items[kept - 1] = m_items[i];
            else
                m_items[kept++] = m_items[i];
        }
        m_items.resize(kept);
        for (size_t i = 0; i < m_items.size();) {
            // Neighbours go in one write: from where they lie when they were queued in their
            // order, else gathered.
            size_t end = i + 1;
            bool inOrder = true;
            while (end < m_items.size() && m_items[end].sector == m_items[end - 1].sector + 1 && end - i < 8192) {
                inOrder = inOrder && m_items[end].at == m_items[end - 1].at + m_size;
                ++end;
            }
            const uint8_t* data = m_bytes.data() + m_items[i].at;
            if (!inOrder) {
                m_run.resize((end - i) * m_size);
                for (size_t k = i; k < end; ++k)
                    std::memcpy(m_run.data() + (k - i) * m_size, m_bytes.data() + m_items[k].at, m_size);
                data = m_run.data();
            }
            const HRESULT hr = write(m_items[i].sector, data, uint32_t((end - i) * m_size));
            if (FAILED(hr))
                return hr;
            i = end;
        }
        m_items.clear();
        m_bytes.clear();
        return S_OK;
    }

private:
    struct Item {
        uint32_t sector;
        size_t at;
    };
    uint32_t m_size = 512;
    std::vector<Item> m_items;
    std::vector<uint8_t> m_bytes;
    std::vector<uint8_t> m_run;
};

} // namespace storage
