// Writing a long list of records on a few threads, with the same bytes as writing them in turn.
#pragma once

#include "core/archive.h"
#include "core/archivememory.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <system_error>
#include <thread>
#include <vector>

// Writes the records from first to last into ar, in their order. A long list is cut into shares
// of consecutive records; each share is written into memory of its own, on threads of its own
// but the first, and the shares are then appended in order. A large job's records lie all over
// the heap, so writing them is mostly waiting for memory: shares overlap that wait.
// writeOne(Archive&, const Record&) must only read the record and what it shares with others.
// Within a share, aheadFar and aheadNear are given the records kFarAhead and kNearAhead places
// ahead of the one written: hints that ask for what writing those will read (the record, then
// its texts), so the waits for memory overlap. An exception of any share is thrown here, after
// every thread has ended.
constexpr std::size_t kFarAhead = 16;
constexpr std::size_t kNearAhead = 8;
template <typename Iterator, typename WriteOne, typename AheadFar, typename AheadNear>
void WriteRecordsInShares(Archive& ar, Iterator first, Iterator last, const WriteOne& writeOne, const AheadFar& aheadFar,
                          const AheadNear& aheadNear)
{
    constexpr std::size_t kMinShare = 2048;
    constexpr std::size_t kMaxShares = 8;
    const std::size_t count = std::size_t(std::distance(first, last));
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t shares = std::max<std::size_t>(1, std::min({cores, kMaxShares, count / kMinShare}));
    auto writeRun = [&](Iterator begin, Iterator end, Archive& out) {
        Iterator far = begin, near = begin;
        for (std::size_t i = 0; i < kFarAhead && far != end; ++i) {
            ++far;
            if (i < kNearAhead)
                ++near;
        }
        for (Iterator it = begin; it != end; ++it) {
            if (far != end)
                aheadFar(*far++);
            if (near != end)
                aheadNear(*near++);
            writeOne(out, *it);
        }
    };
    if (shares == 1) {
        writeRun(first, last, ar);
        return;
    }
    const std::size_t size = (count + shares - 1) / shares;
    std::vector<Iterator> starts{first};
    for (std::size_t s = 1; s < shares; ++s)
        starts.push_back(std::next(starts.back(), std::ptrdiff_t(size)));
    starts.push_back(last);

    struct Share {
        ArchiveMemory out{1u << 16};
        std::exception_ptr failure;
    };
    std::vector<Share> written(shares - 1);
    auto writeShare = [&](std::size_t s, Archive& out) { writeRun(starts[s], starts[s + 1], out); };
    auto writeAside = [&](std::size_t s) {
        try {
            writeShare(s, written[s - 1].out);
        } catch (...) {
            written[s - 1].failure = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    std::vector<std::size_t> here;
    for (std::size_t s = 1; s < shares; ++s) {
        try {
            threads.emplace_back(writeAside, s);
        } catch (const std::system_error&) {
            here.push_back(s);
        }
    }
    std::exception_ptr failure;
    try {
        writeShare(0, ar);
    } catch (...) {
        failure = std::current_exception();
    }
    for (std::size_t s : here)
        writeAside(s);
    for (std::thread& thread : threads)
        thread.join();
    if (failure)
        std::rethrow_exception(failure);
    for (const Share& share : written) {
        if (share.failure)
            std::rethrow_exception(share.failure);
    }
    for (const Share& share : written)
        ar.Write(share.out.Buffer(), share.out.Length());
}

// The same without hints.
template <typename Iterator, typename WriteOne>
void WriteRecordsInShares(Archive& ar, Iterator first, Iterator last, const WriteOne& writeOne)
{
    auto none = [](const auto&) {};
    WriteRecordsInShares(ar, first, last, writeOne, none, none);
}
