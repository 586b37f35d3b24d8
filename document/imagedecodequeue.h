// Pictures of many files decoded ahead on worker threads and handed out in the files' order.
#pragma once

#include "platform/com/unknown.h"
#include "zorimage/bitmapinterfaces.h"

#include <functional>
#include <memory>

// Workers decode the files while one thread takes the pictures in order and stores them; at most
// `ahead` pictures are decoded or being decoded and not yet taken, so memory stays bounded
// whatever the count of files. The decoder runs on the workers: it must touch no state of the
// taking thread. What it throws is thrown again by take() at that file's turn.
class ImageDecodeQueue {
public:
    // The picture of file number index (0 to count - 1).
    using Decoder = std::function<ComPtr<zorImage::IBitmap>(int index)>;

    // workers and ahead below 1 count as 1; ahead below workers leaves the rest idle.
    ImageDecodeQueue(int count, Decoder decode, int workers, int ahead);
    // Stops the workers (a decode under way is finished and dropped) and waits for them.
    ~ImageDecodeQueue();
    ImageDecodeQueue(const ImageDecodeQueue&) = delete;
    ImageDecodeQueue& operator=(const ImageDecodeQueue&) = delete;

    // The picture of the next file in order, waiting for its decode; rethrows what the decoder
    // threw for it. E_UNEXPECTED once every file has been taken.
    ComPtr<zorImage::IBitmap> take();
    // Files not taken yet.
    int remaining() const;

    // The workers a bulk import uses on this machine: one core is left to the storing thread.
    static int defaultWorkers();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
