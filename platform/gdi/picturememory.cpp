#include "platform/gdi/picturememory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iterator>
#include <mutex>

#include <sys/mman.h>

namespace {

struct MappedPicture {
    void* mapping = nullptr;
    std::size_t length = 0;
    uchar* pixels = nullptr;
    std::size_t bytes = 0; // of the picture over it
    // Bytes from pixels on that hold kWhiteByte already: a kept mapping is made white where it is
    // freed (a writer thread of a print run), not where the next page is rendered.
    std::size_t whiteBytes = 0;
};

constexpr uchar kWhiteByte = 0xFF;

constexpr std::size_t kHugePage = std::size_t(2) << 20;
constexpr std::size_t kMappedPictureBytes = std::size_t(16) << 20;
// Freed mappings kept for the next picture of their length: a print run makes a page bitmap a
// page, freed on a writer thread while the next renders, and fresh memory would be faulted in
// again every page (slowly once the page cache has fragmented the huge pages).
constexpr std::size_t kKeptMappings = 2;
constexpr std::size_t kKeptMappingBytes = std::size_t(64) << 20;

struct KeptMappings {
    std::mutex lock;
    std::deque<MappedPicture*> mappings; // the most recently freed last
    int keepers = 0;                     // only while a print run keeps them
};

KeptMappings& TheKeptMappings()
{
    // Never destroyed: pictures may be freed while the program exits.
    static auto* kept = new KeptMappings;
    return *kept;
}

void UnmapPicture(MappedPicture* picture)
{
    munmap(picture->mapping, picture->length);
    delete picture;
}

void FreeAllocatedPicture(void* memory) { std::free(memory); }

void FreeMappedPicture(void* owner)
{
    auto* picture = static_cast<MappedPicture*>(owner);
    if (picture->length > kKeptMappingBytes) {
        UnmapPicture(picture);
        return;
    }
    KeptMappings& kept = TheKeptMappings();
    bool keeping = false;
    {
        const std::lock_guard<std::mutex> hold(kept.lock);
        keeping = kept.keepers > 0;
    }
    if (!keeping) {
        UnmapPicture(picture);
        return;
    }
    // Pages are white to begin with: the next one of this size is made white here, beside the
    // rendering of the pages before it.
    std::memset(picture->pixels, kWhiteByte, picture->bytes);
    picture->whiteBytes = picture->bytes;
    MappedPicture* dropped = nullptr;
    {
        const std::lock_guard<std::mutex> hold(kept.lock);
        if (kept.keepers == 0) {
            dropped = picture;
        } else {
            kept.mappings.push_back(picture);
            if (kept.mappings.size() > kKeptMappings) {
                dropped = kept.mappings.front();
                kept.mappings.pop_front();
            }
        }
    }
    if (dropped)
        UnmapPicture(dropped);
}

// A kept mapping of exactly length bytes, or null.
MappedPicture* TakeKeptMapping(std::size_t length)
{
    KeptMappings& kept = TheKeptMappings();
    const std::lock_guard<std::mutex> hold(kept.lock);
    for (auto it = kept.mappings.rbegin(); it != kept.mappings.rend(); ++it)
        if ((*it)->length == length) {
            MappedPicture* picture = *it;
            kept.mappings.erase(std::next(it).base());
            return picture;
        }
    return nullptr;
}

} // namespace

QImage NewFilledPicture(int width, int height, int stride, QImage::Format format, uchar byte)
{
    if (width <= 0 || height <= 0 || stride <= 0)
        return QImage();
    const std::size_t bytes = std::size_t(stride) * std::size_t(height);
    if (bytes < kMappedPictureBytes) {
        void* memory = byte == 0 ? std::calloc(bytes, 1) : std::malloc(bytes);
        if (!memory)
            return QImage();
        if (byte != 0)
            std::memset(memory, byte, bytes);
        QImage image(static_cast<uchar*>(memory), width, height, stride, format, &FreeAllocatedPicture, memory);
        if (image.isNull())
            std::free(memory);
        return image;
    }
    const std::size_t length = (bytes + kHugePage - 1) / kHugePage * kHugePage + kHugePage;
    MappedPicture* owner = TakeKeptMapping(length);
    if (owner) {
        // Mapped already: one pass to fill costs less than faulting the pages in again; none
        // where the freeing thread made it white.
        if (byte != kWhiteByte || owner->whiteBytes < bytes)
            std::memset(owner->pixels, byte, bytes);
        owner->whiteBytes = 0;
        owner->bytes = bytes;
    } else {
        void* mapping = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapping == MAP_FAILED)
            return QImage();
        // The pixels start on a huge page boundary inside the mapping.
        const auto base = reinterpret_cast<std::uintptr_t>(mapping);
        const std::uintptr_t start = (base + kHugePage - 1) / kHugePage * kHugePage;
        madvise(reinterpret_cast<void*>(start), length - (start - base), MADV_HUGEPAGE);
        owner = new MappedPicture{mapping, length, reinterpret_cast<uchar*>(start), bytes, 0};
        // A new mapping is zeroed already.
        if (byte != 0)
            std::memset(owner->pixels, byte, bytes);
    }
    QImage image(owner->pixels, width, height, stride, format, &FreeMappedPicture, owner);
    if (image.isNull())
        UnmapPicture(owner);
    return image;
}

QImage NewZeroedPicture(int width, int height, int stride, QImage::Format format)
{
    return NewFilledPicture(width, height, stride, format, 0);
}

void BeginKeepingPictureMemory()
{
    KeptMappings& kept = TheKeptMappings();
    const std::lock_guard<std::mutex> hold(kept.lock);
    ++kept.keepers;
}

void EndKeepingPictureMemory()
{
    std::deque<MappedPicture*> released;
    {
        KeptMappings& kept = TheKeptMappings();
        const std::lock_guard<std::mutex> hold(kept.lock);
        if (kept.keepers > 0)
            --kept.keepers;
        if (kept.keepers == 0)
            released.swap(kept.mappings);
    }
    for (MappedPicture* picture : released)
        UnmapPicture(picture);
}

void ReleaseKeptPictureMemory()
{
    std::deque<MappedPicture*> released;
    {
        KeptMappings& kept = TheKeptMappings();
        const std::lock_guard<std::mutex> hold(kept.lock);
        released.swap(kept.mappings);
    }
    for (MappedPicture* picture : released)
        UnmapPicture(picture);
}

std::size_t KeptPictureMemoryBytes()
{
    KeptMappings& kept = TheKeptMappings();
    const std::lock_guard<std::mutex> hold(kept.lock);
    std::size_t bytes = 0;
    for (const MappedPicture* picture : kept.mappings)
        bytes += picture->length;
    return bytes;
}
