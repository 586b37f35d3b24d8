#include "platform/gdi/picturememory.h"

#include <cstdint>
#include <cstdlib>

#include <sys/mman.h>

namespace {

struct MappedPicture {
    void* mapping = nullptr;
    std::size_t length = 0;
};

constexpr std::size_t kHugePage = std::size_t(2) << 20;
constexpr std::size_t kMappedPictureBytes = std::size_t(16) << 20;

void FreeAllocatedPicture(void* memory) { std::free(memory); }

void FreeMappedPicture(void* owner)
{
    auto* picture = static_cast<MappedPicture*>(owner);
    munmap(picture->mapping, picture->length);
    delete picture;
}

} // namespace

QImage NewZeroedPicture(int width, int height, int stride, QImage::Format format)
{
    if (width <= 0 || height <= 0 || stride <= 0)
        return QImage();
    const std::size_t bytes = std::size_t(stride) * std::size_t(height);
    if (bytes < kMappedPictureBytes) {
        void* memory = std::calloc(bytes, 1);
        if (!memory)
            return QImage();
        QImage image(static_cast<uchar*>(memory), width, height, stride, format, &FreeAllocatedPicture, memory);
        if (image.isNull())
            std::free(memory);
        return image;
    }
    const std::size_t length = (bytes + kHugePage - 1) / kHugePage * kHugePage + kHugePage;
    void* mapping = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED)
        return QImage();
    // The pixels start on a huge page boundary inside the mapping.
    const auto base = reinterpret_cast<std::uintptr_t>(mapping);
    const std::uintptr_t start = (base + kHugePage - 1) / kHugePage * kHugePage;
    madvise(reinterpret_cast<void*>(start), length - (start - base), MADV_HUGEPAGE);
    auto* owner = new MappedPicture{mapping, length};
    QImage image(reinterpret_cast<uchar*>(start), width, height, stride, format, &FreeMappedPicture, owner);
    if (image.isNull())
        FreeMappedPicture(owner);
    return image;
}
