// The blocked index of key pairs: searches by order word, insertion with block splits, removal.
#include "model/linkindex.h"

#include <algorithm>

namespace {

// A block is split in two when it passes this many pairs: an insertion moves at most this many.
constexpr std::size_t kBlockPairs = 256;
constexpr std::uint64_t kTextWords = std::uint64_t(1) << 63;

bool SameText(const QString& a, const QString& b) { return a.constData() == b.constData() || a == b; }

} // namespace

std::uint64_t CLinkIndex::OrderWord(const CObjectID& key)
{
    if (key.IsNumeric())
        return key.NumericValue();
    if (key.HasTextPrefix())
        return kTextWords | (key.TextPrefix() >> 1);
    // A unit past Latin-1 at place k orders the text after every text of the same first k units
    // that goes on in Latin-1: the word's bytes from k on are the highest.
    const QString& text = key.Text();
    const int n = std::min(text.size(), 8);
    const char16_t* units = reinterpret_cast<const char16_t*>(text.constData());
    std::uint64_t packed = 0;
    int i = 0;
    for (; i < n && units[i] <= 0xFF; ++i)
        packed |= std::uint64_t(units[i]) << (56 - 8 * i);
    // Stopped at a unit past Latin-1 (else a key made empty, not from a text, which has no prefix
    // either and takes the empty text's word).
    if (i < n)
        for (; i < 8; ++i)
            packed |= std::uint64_t(0xFF) << (56 - 8 * i);
    return kTextWords | (packed >> 1);
}

bool CLinkIndex::EntryBefore(const Entry& entry, std::uint64_t word, const CObjectID& key)
{
    if (entry.order != word)
        return entry.order < word;
    if (SameText(entry.first.Text(), key.Text()))
        return false;
    return ObjectIDOrder()(CObjectID(entry.first.Text()), key);
}

bool CLinkIndex::KeyBefore(std::uint64_t word, const CObjectID& key, const Entry& entry)
{
    if (entry.order != word)
        return word < entry.order;
    if (SameText(entry.first.Text(), key.Text()))
        return false;
    return ObjectIDOrder()(key, CObjectID(entry.first.Text()));
}

void CLinkIndex::clear()
{
    m_blocks.clear();
    m_blocks.shrink_to_fit();
    m_lastWords.clear();
    m_lastWords.shrink_to_fit();
    m_size = 0;
}

// The first place whose pair is not left of the bound: left(entry) tells it of a pair, after the
// blocks' last order words have told it where they differ from word without reading the block.
template <class Left>
CLinkIndex::const_iterator CLinkIndex::PartitionPoint(std::uint64_t word, const Left& left) const
{
    std::size_t lo = 0, hi = m_blocks.size();
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (m_lastWords[mid] != word ? m_lastWords[mid] < word : left(m_blocks[mid].back()))
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo == m_blocks.size())
        return end();
    const std::vector<Entry>& block = m_blocks[lo];
    const auto at = std::partition_point(block.begin(), block.end(), left);
    return const_iterator(&m_blocks, lo, std::size_t(at - block.begin()));
}

CLinkIndex::const_iterator CLinkIndex::lower_bound(const CObjectID& key) const
{
    const std::uint64_t word = OrderWord(key);
    return PartitionPoint(word, [&](const Entry& entry) { return EntryBefore(entry, word, key); });
}

CLinkIndex::const_iterator CLinkIndex::upper_bound(const CObjectID& key) const
{
    const std::uint64_t word = OrderWord(key);
    return PartitionPoint(word, [&](const Entry& entry) { return !KeyBefore(word, key, entry); });
}

bool CLinkIndex::IsKeyAt(const_iterator it, const CObjectID& key) const
{
    return SameText(it->first.Text(), key.Text());
}

CLinkIndex::const_iterator CLinkIndex::find(const CObjectID& key) const
{
    const const_iterator it = lower_bound(key);
    return it != end() && IsKeyAt(it, key) ? it : end();
}

CLinkIndex::const_iterator CLinkIndex::insert(const_iterator it, const CObjectID& key, const CObjectID& value)
{
    if (m_blocks.empty()) {
        m_blocks.emplace_back();
        m_lastWords.push_back(0);
    }
    std::size_t b = it.m_block;
    std::size_t place = it.m_place;
    // The start of a block is also the end of the one before: a key's next pair goes behind its
    // run there, so a run that grows fills its own block (the children of a folder, most often).
    if (b == m_blocks.size() || (place == 0 && b > 0)) {
        b -= 1;
        place = m_blocks[b].size();
    }
    std::vector<Entry>& block = m_blocks[b];
    Entry entry;
    entry.order = OrderWord(key);
    entry.first = CLinkKey(key.Text());
    entry.second = CLinkKey(value.Text());
    block.insert(block.begin() + std::ptrdiff_t(place), std::move(entry));
    ++m_size;
    m_lastWords[b] = block.back().order;
    if (block.size() <= kBlockPairs)
        return const_iterator(&m_blocks, b, place);
    // Split in halves, the upper half the next block; but a pair that lengthens its key's run at
    // the run's end splits the block behind it, so that runs growing at their ends (a folder's
    // children, in the order they come) leave full blocks behind instead of half-full ones.
    std::size_t half = block.size() / 2;
    const bool runGoesOn = place > 0 && SameText(block[place - 1].first.Text(), key.Text());
    if (runGoesOn) {
        if (place + 1 == block.size())
            half = place;
        else if (!SameText(block[place + 1].first.Text(), key.Text()))
            half = place + 1;
    }
    std::vector<Entry> upper;
    upper.reserve(kBlockPairs + 1);
    std::move(block.begin() + std::ptrdiff_t(half), block.end(), std::back_inserter(upper));
    block.erase(block.begin() + std::ptrdiff_t(half), block.end());
    m_lastWords[b] = block.back().order;
    const std::uint64_t upperLast = upper.back().order;
    m_blocks.insert(m_blocks.begin() + std::ptrdiff_t(b + 1), std::move(upper));
    m_lastWords.insert(m_lastWords.begin() + std::ptrdiff_t(b + 1), upperLast);
    if (place < half)
        return const_iterator(&m_blocks, b, place);
    return const_iterator(&m_blocks, b + 1, place - half);
}

CLinkIndex::const_iterator CLinkIndex::erase(const_iterator it)
{
    const std::size_t b = it.m_block;
    std::vector<Entry>& block = m_blocks[b];
    block.erase(block.begin() + std::ptrdiff_t(it.m_place));
    --m_size;
    if (block.empty()) {
        m_blocks.erase(m_blocks.begin() + std::ptrdiff_t(b));
        m_lastWords.erase(m_lastWords.begin() + std::ptrdiff_t(b));
        return const_iterator(&m_blocks, b, 0);
    }
    if (it.m_place == block.size()) {
        m_lastWords[b] = block.back().order;
        return const_iterator(&m_blocks, b + 1, 0);
    }
    return it;
}

CLinkIndex::const_iterator CLinkIndex::erase(const_iterator first, const_iterator last)
{
    std::ptrdiff_t count = std::distance(first, last);
    while (count-- > 0)
        first = erase(first);
    return first;
}

void CLinkIndex::SetSecond(const_iterator it, const CObjectID& value)
{
    m_blocks[it.m_block][it.m_place].second = CLinkKey(value.Text());
}
