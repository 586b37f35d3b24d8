// Pictures of many files decoded ahead on worker threads and handed out in the files' order.
#include "document/imagedecodequeue.h"

#include "core/myexception.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// One decoded file waiting for its turn; the ring holds `ahead` of them.
struct Slot {
    bool ready = false;
    ComPtr<zorImage::IBitmap> bitmap;
    std::exception_ptr error;
};

} // namespace

struct ImageDecodeQueue::Private {
    int count = 0;
    Decoder decode;
    std::vector<Slot> ring;
    std::vector<std::thread> workers;

    std::mutex lock;
    std::condition_variable decoded; // a slot became ready
    std::condition_variable room;    // a slot was taken, or stopping
    int next = 0;                    // the next file a worker starts on
    int taken = 0;                   // the files handed out
    bool stopping = false;

    void Stop()
    {
        {
            std::lock_guard<std::mutex> hold(lock);
            stopping = true;
        }
        room.notify_all();
        for (std::thread& worker : workers)
            if (worker.joinable())
                worker.join();
        workers.clear();
    }

    void Work()
    {
        for (;;) {
            int index = 0;
            {
                std::unique_lock<std::mutex> hold(lock);
                // File i reuses the slot of file i - ahead, free once that one was taken.
                room.wait(hold, [this] { return stopping || next >= count || next < taken + int(ring.size()); });
                if (stopping || next >= count)
                    return;
                index = next++;
            }
            Slot result;
            try {
                result.bitmap = decode(index);
            } catch (...) {
                result.error = std::current_exception();
            }
            result.ready = true;
            {
                std::lock_guard<std::mutex> hold(lock);
                if (stopping)
                    return;
                ring[size_t(index) % ring.size()] = std::move(result);
            }
            decoded.notify_all();
        }
    }
};

ImageDecodeQueue::ImageDecodeQueue(int count, Decoder decode, int workers, int ahead) : d(std::make_unique<Private>())
{
    d->count = std::max(0, count);
    d->decode = std::move(decode);
    d->ring.resize(size_t(std::max(1, ahead)));
    const int threads = std::min(std::max(1, workers), std::max(1, d->count));
    d->workers.reserve(size_t(threads));
    try {
        for (int i = 0; i < threads; ++i)
            d->workers.emplace_back([this] { d->Work(); });
    } catch (...) {
        // No thread for the rest: those started are stopped, and the import fails whole.
        d->Stop();
        throw;
    }
}

ImageDecodeQueue::~ImageDecodeQueue() { d->Stop(); }

ComPtr<zorImage::IBitmap> ImageDecodeQueue::take()
{
    Slot slot;
    {
        std::unique_lock<std::mutex> hold(d->lock);
        if (d->taken >= d->count)
            THROW_MYEXCEPTION(E_UNEXPECTED);
        Slot& waiting = d->ring[size_t(d->taken) % d->ring.size()];
        d->decoded.wait(hold, [&waiting] { return waiting.ready; });
        slot = std::move(waiting);
        waiting = Slot();
        ++d->taken;
    }
    d->room.notify_all();
    if (slot.error)
        std::rethrow_exception(slot.error);
    return slot.bitmap;
}

int ImageDecodeQueue::remaining() const
{
    std::lock_guard<std::mutex> hold(d->lock);
    return d->count - d->taken;
}

int ImageDecodeQueue::defaultWorkers()
{
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(int(cores) - 1, 1, 8);
}
