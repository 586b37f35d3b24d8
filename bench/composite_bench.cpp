// A composite of 600 subjects of a job file built from draft images and rendered at 300 dpi, with
// the empty page rendered alone as the baseline of the same run; peak memory in the counters.
#include "benchprofile.h"

#include "design/designfile.h"
#include "design/designs.h"
#include "design/designtemplate.h"
#include "document/imageimport.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "output/composites/compositeelementnames.h"
#include "output/composites/compositepage.h"
#include "output/composites/compositepixelbudget.h"
#include "output/composites/subjectimagechoice.h"
#include "output/pages/bitmaprendering.h"
#include "output/pages/engineops.h"
#include "platform/com/variant.h"
#include "imagelib/imagelibinterfaces.h"
#include "zorimage/engine.h"
#include "zorimage/holderimage.h"

#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <sys/resource.h>

namespace {

using namespace zorImage;

constexpr int kSubjects = 600;

// Members are destroyed in reverse order, so the document goes before the temporary folder its
// files are in. subjects and images are filled in step: entry i of both belongs to picture
// s<i>.jpg.
struct Job {
    QTemporaryDir folder;
    std::unique_ptr<CTheDocument> doc;
    CObjectIDList subjects;
    QStringList images;
    CObjectID composite;
};

Job& TheJob()
{
    // Built on the first call, which BuildJob makes once the application object exists; the
    // benchmarks then share this one job and don't refill it.
    static Job job;
    return job;
}

void BuildJob()
{
    RegisterEngineClasses();
    Job& job = TheJob();
    GetJobFileOptions().FilesPath = job.folder.path() + QLatin1Char('/');
    job.doc = std::make_unique<CTheDocument>(2);
    job.doc->NewDocument(job.folder.path() + QStringLiteral("/Class.qwf"), 0, JobAttributes(), false);
    for (int s = 0; s < kSubjects; ++s) {
        QImage picture(400, 500, QImage::Format_RGB32);
        // The colours vary with s: subject 10 gets red 370 % 256 = 114 and green 910 % 256 = 142.
        // The pair repeats every 256 subjects, so 0, 256 and 512 look alike.
        picture.fill(QColor((s * 37) % 256, (s * 91) % 256, 120));
        const QString path = job.folder.path() + QStringLiteral("/s%1.jpg").arg(s);
        picture.save(path, "JPG");
        job.subjects << job.doc->CreateSubject(CObjectID(), QString(), CDetailsValues(), QString());
        job.images << ImportImageFile(*job.doc, path, false, 1).Text();
        // Pairs by number, counted from 1, so this relies on each pass importing exactly one
        // picture into a new document, in loop order.
        job.doc->MatchImageToSubject(s + 1, job.subjects.last());
    }
    // The same page as a composite of the job: one blocks area and a block of one holder.
    QProcess regsvr;
    regsvr.start(QStringLiteral(REGSVR_PATH), {QStringLiteral(FOTRIX_PATH)});
    // Blocks for up to 60,000 ms, so that the other process can finish before the design library
    // and templates are set up.
    regsvr.waitForFinished(60000);
    InstallDesignLibrary();
    // Makes a template of one child element, saves it into the job's folder and enters it in the
    // given design set. The returned id is built from the same name the set entry gets, which is
    // how the composite's versions refer to it.
    auto store = [&job](int kind, int set, const QString& name, const TZorFrameSize& size, REFCLSID clsid,
                        const TZorFrame& frame) {
        std::shared_ptr<CDesignTemplate> t = NewTemplate(kind, false);
        ComPtr<IImage> image = t->GetDefaultImage(false);
        // The size and the child are put on the template's image, but it is the template that gets
        // saved, so both edits have to come before SaveAsSource.
        engine::Check<IImage>(image->put_Frame(&size));
        ComPtr<IImage> child = engine::Create<IImage>(clsid);
        VARIANT key;
        VariantInit(&key);
        const TZorPlacement placement{};
        engine::Check<ICompositeImage>(engine::Query<ICompositeImage>(image)->Add(key, 0, &frame, &placement, child.Get()));
        const QString path = job.folder.path() + QLatin1Char('/') + name + QStringLiteral(".oht");
        t->SaveAsSource(DesignSource::File(path));
        job.doc->GetDesigns()->GetSet(set).Insert(name, DesignSource::File(path), QString(), QString(), QString(), QString(),
                                                  QString(), QString(), QString(), 0);
        return CObjectID(name);
    };
    CCompositeVersions versions;
    // Frames are given by centre and size: 9.5 x 7.5 at (5, 4) leaves a 0.25 in margin on every
    // side of the 10 x 8 page. The block's holder, 4 x 5 at (2, 2.5), fills its block completely.
    versions.Default().Designs.PageLayout = store(5, 7, QStringLiteral("Page"), {Inches, 10, 8, 0},
                                                  imagelib::CLSID_CompositeBlocksAreaImage, {Inches, 5, 4, 9.5, 7.5, 0});
    versions.Default().Designs.BlockLayout =
        store(6, 8, QStringLiteral("Block"), {Inches, 4, 5, 0}, CLSID_HolderImage, {Inches, 2, 2.5, 4, 5, 0});
    job.composite = job.doc->AddComposite(CCompositeHeader(), CItemsSet(CItemsSet::AllSubjects), versions);
}

// Returns a new page on each call, so elements added in one iteration don't carry over to the
// next, and the baseline and the filled page start out the same.
ComPtr<IImage> PageDesign()
{
    ComPtr<IImage> page = engine::Create<IImage>(CLSID_CompositeImage);
    const TZorFrameSize size{Inches, 10, 8, 0};
    engine::Check<IImage>(page->put_Frame(&size));
    return page;
}

// The page of 600 blocks: arranged in one area, each block a draft element of the subject's image.
ComPtr<IImage> BuildComposite()
{
    Job& job = TheJob();
    const DocumentPtr document(job.doc.get());
    ComPtr<IImage> page = PageDesign();
    CompositeArrangementRequest request;
    CompositeArea area;
    area.frame = {Inches, 5, 4, 9.5, 7.5, 0};
    request.areas.push_back(area);
    // The link is entered both ways, area 0 to its group and the group to area 0. The next line
    // dereferences begin(), so it counts on a new request already holding a group.
    request.areaGroups[0] = -1;
    request.groups.begin()->second.areas.insert(0);
    CCompositePage::ARRANGEMENT arrangement;
    // 600 blocks of 4 x 5 in would cover 12,000 square inches and the area has 71.25, so the block
    // size serves as a shape to scale down. Wait must return before AssignCells reads the result.
    arrangement.Start(CCompositePage::ArrangementInput(request, job.subjects), {Inches, 4, 5, 0}, kSubjects, 0, 0, 0,
                      {Parent, 1, 1, 0});
    arrangement.Wait();
    const int budget = CompositePixelBudgets(kSubjects).first;
    const SubjectImageChooser chooser(document, job.doc->GetImageViewSets());
    ComPtr<ICompositeImage> composite = engine::Query<ICompositeImage>(page);
    std::map<int, int> counters;
    for (const CCompositePage::Placement& placed : CCompositePage::AssignCells(arrangement, request, job.subjects, CObjectID())) {
        const SubjectImagePick pick = chooser.ChooseSubjectImage(placed.subject, {CCompositeImageChoice()});
        ComPtr<IImage> draft = CreateDraftImageElement(document, pick.image, 0, BitmapPlacement(), false, budget, true);
        const TZorPlacement placement{};
        const int group = placed.area >= 0 ? request.areaGroups[placed.area] : -1;
        // The counter starts at 0 for each group and rises with each element, which keeps names
        // within a group distinct. Here area 0 maps to -1, the same value a placement without an
        // area gets, so all blocks share one sequence.
        engine::Check<ICompositeImage>(composite->Add(Variant(FormatBlockElementName(group, counters[group]++)), 0,
                                                      &placed.frame, &placement, draft.Get()));
    }
    return page;
}

// ru_maxrss is in kilobytes on Linux and is a high-water mark for the whole process. It never
// falls, so each figure includes the job's setup and the benchmarks run earlier; the empty page is
// registered first for a low baseline.
double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void BM_EmptyPageAt300Dpi(benchmark::State& state)
{
    const DocumentPtr document(TheJob().doc.get());
    for (auto _ : state) {
        ComPtr<IImage> page = PageDesign();
        // 10 x 8 in at 300 dpi gives 3000 x 2400 pixels. The other renderings use the same size,
        // so their times can be compared with this one.
        benchmark::DoNotOptimize(RenderImageToBitmap(document, page.Get(), 3000, 2400));
    }
    state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_EmptyPageAt300Dpi)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Composite600SubjectsAt300Dpi(benchmark::State& state)
{
    const DocumentPtr document(TheJob().doc.get());
    for (auto _ : state) {
        // Building is inside the timed loop, so the figure covers the arrangement and the 600
        // drafts as well as the rendering.
        ComPtr<IImage> page = BuildComposite();
        benchmark::DoNotOptimize(RenderImageToBitmap(document, page.Get(), 3000, 2400));
    }
    state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_Composite600SubjectsAt300Dpi)->Unit(benchmark::kMillisecond)->Iterations(3);

// The composite page itself: preparation, grouping, the arrangement, the final part, the steps
// that load every featured member's draft photo, and the rendering.
void BM_CompositePage600SubjectsAt300Dpi(benchmark::State& state)
{
    Job& job = TheJob();
    const DocumentPtr document(job.doc.get());
    for (auto _ : state) {
        // A new page per iteration, so that preparation and photo loading are timed each time and
        // not just in the first.
        CCompositePage page(document, {job.composite.Text(), QString()}, QString(), 0);
        ComPtr<IImage> image = page.GetImage(0);
        if (!image) {
            // SkipWithError doesn't leave the loop by itself, hence the break.
            state.SkipWithError(page.GetErrorText().toUtf8().constData());
            break;
        }
        // The photos, one featured member per step.
        page.ProcessAllItems();
        benchmark::DoNotOptimize(RenderImageToBitmap(document, image.Get(), 3000, 2400));
    }
    state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_CompositePage600SubjectsAt300Dpi)->Unit(benchmark::kMillisecond)->Iterations(3);

// The page's key asked outside a build, as a pack page or a cache asks it: every member's picture,
// details and folders are read again on each call.
void BM_CompositePageKey600Subjects(benchmark::State& state)
{
    Job& job = TheJob();
    const DocumentPtr document(job.doc.get());
    CCompositePage page(document, {job.composite.Text(), QString()}, QString(), 0);
    // Builds the page once before timing starts, so the loop measures the key alone.
    if (!page.GetImage(0)) {
        state.SkipWithError(page.GetErrorText().toUtf8().constData());
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(page.GetCacheKey());
}
BENCHMARK(BM_CompositePageKey600Subjects)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks<QGuiApplication>(argc, argv, BuildJob);
}
