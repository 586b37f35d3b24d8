// Detection of many images' faces on worker threads, the document read and written on the caller's.
#include "faces/facesdetectall.h"

#include "core/progress.h"
#include "document/facedetector.h"
#include "document/thedocument.h"
#include "faces/faceengine.h"
#include "faces/facesaccess.h"
#include "faces/facesdetector.h"

#include <QImage>
#include <QThread>
#include <QThreadPool>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>

namespace {

// Takes the picture the document reads for detection and detects nothing.
class PictureTaker final : public FaceDetector {
public:
    bool Detect(ImageFaces&, const QImage& image, double value) override
    {
        picture = image;
        limit = value;
        return false;
    }
    QImage picture;
    double limit = 50.0;
};

// Gives the faces a worker found, as the detector the document stores them from.
class FoundFaces final : public FaceDetector {
public:
    FoundFaces(const ImageFaces& faces, int type) : m_faces(faces), m_type(type) {}
    bool Detect(ImageFaces& faces, const QImage&, double) override
    {
        faces = m_faces;
        return true;
    }
    int TemplateType() const override { return m_type; }

private:
    ImageFaces m_faces;
    int m_type;
};

struct Work {
    CObjectID image;
    CropScale crop;
    // The original, and what the crop shows of it (the original itself for no crop).
    QImage original, picture;
    bool storedAtOnce = false;
    double limit = 50.0;
    // begun: a worker took it up before the run was cancelled (or it needed none).
    bool begun = false, done = false, ok = false;
    ImageFaces faces;
    int type = 0;
};

// The face service of a worker thread, made on its first picture (tried again on the next when it
// could not be made); it lives as long as the thread.
Faces* WorkerService()
{
    thread_local FacesPtr service;
    if (!service)
        service = FacesAccess::CreateFacesService();
    return service.data();
}

// The workers: kept for the process, so that a thread's face service, made on its first picture,
// serves the later runs too (making one reads the engine's cascades again, about a second).
QThreadPool& Workers()
{
    static QThreadPool* const pool = [] {
        auto* made = new QThreadPool;
        made->setExpiryTimeout(-1);
        return made;
    }();
    return *pool;
}

// What a run and its workers share; a worker may still hold it when the run has returned.
struct Shared {
    std::mutex lock;
    std::condition_variable finished;
    // Set at Cancel: a picture no worker has taken up yet is not begun.
    bool cancelled = false;
};

} // namespace

namespace {

// Detects the pending images; the progress counts from done of total.
bool DetectOnWorkers(CTheDocument& document, const QList<FacesToDetect>& pending, Progress& progress, CObjectIDList& detected,
                     int threads, int done, int total)
{
    GetFaceEngineService();
    progress.SetTotal(total);
    int position = done;
    progress.SetPosition(position);
    if (pending.isEmpty())
        return true;

    // OpenCV's thread count is left as it is: its dnn layers cut their work by that count, and the sums
    // of a cut differ in the last bits from another cut's, so detecting with another count would give
    // other templates than one by one. Side by side, OpenCV runs one parallel loop at a time in the
    // process and the loops of the other workers each on its own thread.
    QThreadPool& pool = Workers();
    const int workers = threads > 0 ? threads : std::max(1, QThread::idealThreadCount());
    if (pool.maxThreadCount() < workers)
        pool.setMaxThreadCount(workers);
    // At most this many pictures are read and not yet stored: the workers' share and as many more.
    const int ahead = 2 * workers;
    const auto shared = std::make_shared<Shared>();
    std::deque<std::shared_ptr<Work>> queue;
    bool cancelled = false;
    const auto noticeCancel = [&] {
        if (cancelled || !progress.IsCancelled())
            return;
        cancelled = true;
        const std::lock_guard<std::mutex> guard(shared->lock);
        shared->cancelled = true;
    };
    // After Cancel, at most one picture a worker more is stored: those under way then, in order.
    int storedAfterCancel = 0;
    bool leftAfterCancel = false;
    int next = 0;
    while ((!cancelled && next < pending.size()) || !queue.empty()) {
        // Read pictures ahead while the workers are busy, unless cancelled.
        while (!cancelled && next < pending.size() && int(queue.size()) < ahead) {
            auto work = std::make_shared<Work>();
            work->image = pending[next].image;
            work->crop = pending[next++].crop;
            // The original as the document reads it, then what its crop shows of it (a crop that
            // shows nothing is stored at once as no faces).
            PictureTaker original;
            document.DetectFacesOnOriginal(&original, work->image, CropScale());
            work->original = original.picture;
            if (!work->original.isNull() && !work->crop.IsNeutral()) {
                PictureTaker shown;
                work->storedAtOnce = document.DetectImageFaces(&shown, work->image, work->original, work->crop);
                work->picture = shown.picture;
                work->limit = shown.limit;
            } else {
                work->picture = work->original;
                work->limit = original.limit;
            }
            queue.push_back(work);
            if (work->picture.isNull()) {
                work->begun = work->done = true;
                continue;
            }
            pool.start([work, shared] {
                {
                    const std::lock_guard<std::mutex> guard(shared->lock);
                    if (shared->cancelled) {
                        work->done = true;
                        shared->finished.notify_all();
                        return;
                    }
                    work->begun = true;
                }
                bool ok = false;
                ImageFaces faces;
                int type = 0;
                try {
                    if (Faces* service = WorkerService()) {
                        FacesDetector detector(*service);
                        ok = detector.Detect(faces, work->picture, work->limit);
                        type = detector.TemplateType();
                    }
                } catch (...) {
                    ok = false;
                }
                const std::lock_guard<std::mutex> guard(shared->lock);
                work->faces = std::move(faces);
                work->type = type;
                work->ok = ok;
                work->done = true;
                shared->finished.notify_all();
            });
        }
        // Store the oldest when it is done; the progress window stays alive meanwhile. After Cancel
        // one that no worker began is left at once (its worker sees the cancel and does nothing).
        const std::shared_ptr<Work> oldest = queue.front();
        bool begun = true;
        for (;;) {
            std::unique_lock<std::mutex> guard(shared->lock);
            if (shared->finished.wait_for(guard, std::chrono::milliseconds(50),
                                          [&] { return oldest->done || (shared->cancelled && !oldest->begun); })) {
                begun = oldest->begun;
                break;
            }
            guard.unlock();
            noticeCancel();
        }
        queue.pop_front();
        const bool onWorker = !oldest->picture.isNull() && !oldest->storedAtOnce;
        // What is stored stays the images' order without a gap: after the first picture left, none.
        if (cancelled && onWorker && (!begun || storedAfterCancel >= workers))
            leftAfterCancel = true;
        if (cancelled && leftAfterCancel)
            continue;
        if (cancelled && onWorker)
            ++storedAfterCancel;
        if (oldest->storedAtOnce) {
            detected << oldest->image;
        } else if (oldest->ok) {
            FoundFaces found(oldest->faces, oldest->type);
            if (document.DetectImageFaces(&found, oldest->image, oldest->original, oldest->crop))
                detected << oldest->image;
        }
        progress.SetPosition(++position);
        noticeCancel();
    }
    // A worker still on a picture of this run when its result is not wanted holds its own share.
    return !cancelled;
}

} // namespace

bool DetectFacesOnAllCores(CTheDocument& document, const QList<FacesToDetect>& images, Progress& progress,
                           CObjectIDList& detected, int threads)
{
    return DetectOnWorkers(document, images, progress, detected, threads, 0, images.size());
}

bool DetectFacesOnAllCores(CTheDocument& document, const CObjectIDList& images, Progress& progress, CObjectIDList& detected,
                           int threads)
{
    QList<FacesToDetect> pending;
    for (const CObjectID& image : images)
        if (!document.AreImageFacesDetected(image))
            pending << FacesToDetect{image, CropScale()};
    return DetectOnWorkers(document, pending, progress, detected, threads, images.size() - pending.size(), images.size());
}
