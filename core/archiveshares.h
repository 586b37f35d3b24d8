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
// An exception of any share is thrown here, after every thread has ended.
template <typename Iterator, typename WriteOne>
void WriteRecordsInShares(Archive& ar, Iterator first, Iterator last, const WriteOne& writeOne)
{
    constexpr std::size_t kMinShare = 2048;
    constexpr std::size_t kMaxShares = 8;
    const std::size_t count = std::size_t(std::distance(first, last));
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t shares = std::max<std::size_t>(1, std::min({cores, kMaxShares, count / kMinShare}));
    if (shares == 1) {
        for (; first != last; ++first)
            writeOne(ar, *first);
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
    auto writeShare = [&](std::size_t s, Archive& out) {
        for (Iterator it = starts[s]; it != starts[s + 1]; ++it)
            writeOne(out, *it);
    };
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
