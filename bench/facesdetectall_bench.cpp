// Detecting the faces of a job of one-face pictures one picture at a time (as collection
// identification did) against DetectFacesOnAllCores on several worker threads, on two job files of
// the same pictures: the set's pictures, each scaled onto a 1024 x 768 field. ORVANTA_FACES_BENCH_PICTURES
// sets the count (120), ORVANTA_FACES_BENCH_THREADS the workers (8).
#include "bench/jobfilebench.h"

#include "core/progress.h"
#include "document/createdocument.h"
#include "document/documenttypes.h"
#include "document/imagebitmaps.h"
#include "document/imagesource.h"
#include "document/thedocument.h"
#include "faces/faceengine.h"
#include "faces/facesaccess.h"
#include "faces/facesdetectall.h"
#include "faces/facesdetector.h"
#include "model/cropscale.h"
#include "tests/faces/labelledfaces.h"
#include "zorimage/engine.h"

#include <QPainter>
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>
#include <cstdlib>

namespace {

// Nothing here assigns it: main passes its address to RunJobFileBenchmarks, and NewJob uses it
// unchecked, so it must be set before a job benchmark runs.
QTemporaryDir* g_dir = nullptr;

// An unset variable gives the default. A set one is raised to at least 1, so "0", a negative
// number or text that atoi reads as 0 all give 1.
int FromEnvironment(const char* name, int otherwise)
{
    const char* set = std::getenv(name);
    return set ? std::max(1, std::atoi(set)) : otherwise;
}

// Everything drawn depends only on i and the set, so two calls with the same set and count make
// jobs with the same pictures. The set must not be empty, because i is taken modulo its size; a
// count above that size uses its pictures again.
CObjectIDList NewJob(CTheDocument& job, const QString& name, const QList<LabelledFace>& set, int count)
{
    job.NewDocument(g_dir->filePath(name), 0, JobAttributes(), false);
    for (int i = 0; i < count; ++i) {
        const QImage& photo = set[i % set.size()].picture;
        QImage canvas(1024, 768, QImage::Format_RGB32);
        canvas.fill(qRgb(90 + i % 40, 100, 110));
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Width and left edge step with different periods, 5 and 7, so a placement comes back only
        // after 35 pictures. For i = 8 the width is 420 + 3 * 40 = 540 and the left edge 60 + 1 *
        // 40 = 100; a 1000 x 1250 photo is then 675 high and ends at 715 of 768. The rightmost
        // edge possible is 300 + 580 = 880, inside the field.
        const int width = 420 + (i % 5) * 40;
        painter.drawImage(QRect(60 + (i % 7) * 40, 40, width, width * photo.height() / std::max(1, photo.width())), photo);
        painter.end();
        CImageSource source;
        source.bitmap = BitmapFromQImage(canvas);
        job.InsertImage(ImageTypeIndividual, source, -1);
    }
    return job.GetImages(ImageTypeIndividual);
}

void BM_JobDetectionOneByOneAgainstAllCores(benchmark::State& state)
{
    // Made before the loop, so its cost is in neither timed figure.
    const FacesPtr faces = FacesAccess::CreateFacesService();
    if (!faces) {
        state.SkipWithError("the face engine's data files are missing");
        return;
    }
    const QList<LabelledFace> set = LabelledSet(QStringLiteral(ORVANTA_SOURCE_DIR "/tests/data/faces/set"));
    const int count = FromEnvironment("ORVANTA_FACES_BENCH_PICTURES", 120);
    const int threads = FromEnvironment("ORVANTA_FACES_BENCH_THREADS", 8);
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        // Each way gets its own job, so neither finds faces the other has stored.
        CTheDocument byOne(BackEndJobFile), byAll(BackEndJobFile);
        const CObjectIDList one = NewJob(byOne, QStringLiteral("One.qwf"), set, count);
        const CObjectIDList all = NewJob(byAll, QStringLiteral("All.qwf"), set, count);
        // What the calling thread does alone: reading the originals.
        struct Reader final : FaceDetector {
            // False for every image, so this pass goes through the originals without detecting a
            // face.
            bool Detect(ImageFaces&, const QImage& image, double) override { return !image.isNull() && false; }
        } reader;
        auto start = Clock::now();
        for (const CObjectID& image : one)
            byOne.DetectFacesOnOriginal(&reader, image, CropScale());
        const double reading = std::chrono::duration<double>(Clock::now() - start).count();
        FacesDetector detector(*faces);
        start = Clock::now();
        int facesOne = 0;
        for (const CObjectID& image : one)
            if (byOne.DetectFacesOnOriginal(&detector, image, CropScale()))
                facesOne += int(byOne.GetImageFaces(image).size());
        const double alone = std::chrono::duration<double>(Clock::now() - start).count();
        start = Clock::now();
        Progress progress;
        CObjectIDList detected;
        DetectFacesOnAllCores(byAll, all, progress, detected, threads);
        const double side = std::chrono::duration<double>(Clock::now() - start).count();
        // Counted after the clock has been read, from what the workers' run left in the job.
        int facesAll = 0;
        for (const CObjectID& image : all)
            facesAll += int(byAll.GetImageFaces(image).size());
        // The reading pass and the making of the jobs stay out of the reported time.
        state.SetIterationTime(alone + side);
        state.counters["pictures"] = count;
        state.counters["threads"] = threads;
        state.counters["one_by_one_pictures_per_s"] = count / alone;
        state.counters["all_cores_pictures_per_s"] = count / side;
        // With 120 pictures, 60 s alone and 10 s on the workers give 2 and 12 pictures per second
        // and a speedup of 6.
        state.counters["speedup"] = alone / side;
        state.counters["reading_pictures_per_s"] = count / reading;
        state.counters["faces_one_by_one"] = facesOne;
        state.counters["faces_all_cores"] = facesAll;
        byOne.CloseDocument();
        byAll.CloseDocument();
    }
}
// What a worker's face service costs before its first picture: made on a new thread, then the
// first picture and a second one.
void BM_WorkerServiceStart(benchmark::State& state)
{
    const QList<LabelledFace> set = LabelledSet(QStringLiteral(ORVANTA_SOURCE_DIR "/tests/data/faces/set"));
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        double made = 0, first = 0, second = 0;
        // The three times are captured by reference and may be read only after the join.
        std::thread worker([&] {
            auto start = Clock::now();
            const FacesPtr faces = FacesAccess::CreateFacesService();
            made = std::chrono::duration<double>(Clock::now() - start).count();
            start = Clock::now();
            // Pictures 20 and 21 are taken by index, so the set needs at least 22.
            faces->detectFaces(set[20].picture, FaceSizeLimit());
            first = std::chrono::duration<double>(Clock::now() - start).count();
            start = Clock::now();
            faces->detectFaces(set[21].picture, FaceSizeLimit());
            second = std::chrono::duration<double>(Clock::now() - start).count();
        });
        worker.join();
        state.SetIterationTime(made + first + second);
        state.counters["service_made_s"] = made;
        state.counters["first_picture_s"] = first;
        state.counters["second_picture_s"] = second;
    }
}
BENCHMARK(BM_WorkerServiceStart)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// Each repetition builds both jobs anew under the same file names, which is why the loop closes
// them at its end.
BENCHMARK(BM_JobDetectionOneByOneAgainstAllCores)->Iterations(1)->Repetitions(2)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    return RunJobFileBenchmarks(argc, argv, &g_dir, [] { zorImage::RegisterEngineClasses(); });
}
