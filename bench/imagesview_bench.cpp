// The Images mode on a job of 20,000 images: the time from opening the job to the first paint of
// the grid, the time per page while scrolling through every page (each page's pictures drawn, as
// the idle passes draw them), and the peak memory; and the scroll in turns with the same pictures
// fetched, converted and drawn into the same cells without the view.
#include "bench/benchprofile.h"
#include "core/programevents.h"
#include "document/imagebitmaps.h"
#include "document/imageimport.h"
#include "document/thedocument.h"
#include "platform/registry/profile.h"
#include "views/images/individualimagesview.h"
#include "views/poses/poses.h"
#include "zorimage/engine.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>

namespace {

constexpr int kImages = 20000;
QString g_job;

long PeakKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

QString MakeJob(const QString& folder, const QString& job, int count)
{
    QStringList paths;
    for (int n = 1; n <= count; ++n) {
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(QColor::fromHsv(n * 37 % 360, 180, 200));
        const QString path = folder + QStringLiteral("/img_%1.jpg").arg(n, 5, 10, QLatin1Char('0'));
        picture.save(path, "JPG");
        paths << path;
    }
    CTheDocument doc(2);
    doc.NewDocument(job, 0, JobAttributes(), false);
    // Stored in the job, so that the job stands alone.
    ImportImageFiles(doc, paths, false);
    doc.SaveDocument();
    doc.CloseDocument();
    return job;
}

// The subjects' one detail field, their last name, as the school jobs carry it; its id.
CObjectID AddLastNameField(CTheDocument& doc)
{
    CDetailsField last;
    last.id = CObjectID("L");
    last.name = QStringLiteral("Lastname");
    last.type = DFT_TEXT;
    last.special = DSR_LAST_NAME;
    last.scope = 2;
    CDetailsFields fields;
    fields.Add(last);
    doc.SetItemDetailFields(fields);
    return last.id;
}

// A job of count images whose first ones are matched to a few subjects in two classes, some of
// them in families, for the screenshots of the modes that show subjects.
QString MakeSchoolJob(const QString& folder, const QString& job, int count)
{
    MakeJob(folder, job, count);
    CTheDocument doc(2);
    doc.OpenDocument(job, OpenFlags());
    const CObjectID lastName = AddLastNameField(doc);
    const CObjectID school = doc.CreateFolder(CObjectID(), QStringLiteral("Westside School"), CDetailsValues(), QString());
    const CObjectID classes[] = {doc.CreateFolder(school, QStringLiteral("Class 1A"), CDetailsValues(), QString()),
                                 doc.CreateFolder(school, QStringLiteral("Class 2B"), CDetailsValues(), QString())};
    const char* names[] = {"Adams", "Baker", "Clark", "Davis", "Evans", "Foster", "Garcia", "Hughes", "Irwin", "Jones"};
    const CObjectID families[] = {doc.CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Adams"), CDetailsValues(), QString()),
                                  doc.CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Clark"), CDetailsValues(), QString())};
    for (int i = 0; i < 10; ++i) {
        CDetailsValues values;
        values.SetValue(lastName, Variant(QString::fromLatin1(names[i])));
        const CObjectID subject = doc.CreateSubject(classes[i % 2], QString(), values, QString());
        if (i + 1 <= count)
            doc.MatchImageToSubject(i + 1, subject);
        if (i == 0 || i == 2)
            doc.AddFamilyMember(families[i / 2], subject, QString());
    }
    doc.SaveDocument();
    doc.CloseDocument();
    return job;
}

// The school job with two subjects flagged for retouching, one of them with three images, one in a
// pose, for a look at the retouch page.
QString MakeRetouchJob(const QString& folder, const QString& job, int count)
{
    MakeSchoolJob(folder, job, count);
    CTheDocument doc(2);
    doc.OpenDocument(job, OpenFlags());
    const CObjectIDList subjects = doc.GetSubjects();
    if (subjects.size() >= 3) {
        for (int n = 11; n <= 12 && n <= count; ++n)
            doc.MatchImageToSubject(n, subjects[0]);
        const CObjectIDList images = doc.GetObjectImages(CTypedObjectID(OT_SUBJECT, subjects[0]));
        if (!images.isEmpty())
            doc.SetImagePose(images.front(), QStringLiteral("A"));
        doc.SetRetouchPending(CTypedObjectID(OT_SUBJECT, subjects[0]), true, 0);
        doc.SetRetouchPending(CTypedObjectID(OT_SUBJECT, subjects[2]), true, 0);
    }
    doc.SaveDocument();
    doc.CloseDocument();
    return job;
}

// A job of count images in four classes of subjects with five images each, some with poses, some
// with a primary image, and a pose set of four poses made current, for the Poses mode's review.
QString MakePosesJob(const QString& folder, const QString& job, int count)
{
    MakeJob(folder, job, count);
    CTheDocument doc(2);
    doc.OpenDocument(job, OpenFlags());
    const CObjectID lastName = AddLastNameField(doc);
    const CObjectID school = doc.CreateFolder(CObjectID(), QStringLiteral("Westside School"), CDetailsValues(), QString());
    CObjectIDList classes;
    for (const char* name : {"Class 1A", "Class 2B", "Class 3C", "Class 4D"})
        classes << doc.CreateFolder(school, QString::fromLatin1(name), CDetailsValues(), QString());
    const char* names[] = {"Adams", "Baker", "Clark", "Davis", "Evans", "Foster", "Garcia", "Hughes", "Irwin", "Jones",
                           "King", "Lewis", "Moore", "Nolan", "Owens", "Perry", "Quinn", "Reed", "Scott", "Turner"};
    int image = 1;
    for (int i = 0; image + 4 <= count; ++i) {
        CDetailsValues values;
        values.SetValue(lastName, Variant(QString::fromLatin1(names[i % 20]) + (i >= 20 ? QString::number(i / 20 + 1) : QString())));
        const CObjectID subject = doc.CreateSubject(classes[i % classes.size()], QString(), values, QString());
        for (int k = 0; k < 5; ++k)
            doc.MatchImageToSubject(image++, subject);
        const CObjectIDList matched = doc.GetObjectImages(CTypedObjectID(OT_SUBJECT, subject));
        // Every third subject is done; the others have a pose or two, or none, and no primary.
        const int posed = i % 3 == 0 ? 4 : i % 3;
        for (int k = 0; k < posed && k < matched.size(); ++k)
            doc.SetImagePose(matched[k], QString::number(k + 1));
        if (i % 3 == 0)
            doc.SetMatchPrimary(doc.GetMatchTableKey(matched.first()), true);
        if (i % 7 == 2)
            doc.SetRetouchPending(CTypedObjectID(OT_SUBJECT, subject), true, 0);
    }
    doc.SaveDocument();
    doc.CloseDocument();
    CPoses& poses = CPoses::Get();
    CPoses::PoseSet set;
    set.Id = QStringLiteral("ReviewSet00000000000001");
    set.Description = QStringLiteral("Standard");
    set.Poses = QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
    poses.ClearSets();
    poses.AddSet(set);
    poses.CurrentSet = set.Id;
    poses.Assign = 1;
    poses.Save();
    return job;
}

// Runs idle passes until the grid has drawn every postponed cell.
void DrawPending(CImagesView& view)
{
    EventSource* program = GetProgramEventSource();
    for (;;) {
        IdleTimeEvent idle;
        if (program)
            program->FireEvent(&idle);
        else
            view.List()->OnEvent(nullptr, &idle);
        if (!idle.more)
            break;
    }
}

void BM_OpenToFirstPaint(benchmark::State& state)
{
    for (auto _ : state) {
        CTheDocument doc(2);
        CIndividualImagesView view{DocumentPtr(&doc)};
        view.Create();
        view.resize(1200, 900);
        view.show();
        view.SetActive(true);
        doc.OpenDocument(g_job, OpenReadOnly);
        view.List()->repaint();
        benchmark::DoNotOptimize(view.List()->GetCellCount());
        state.PauseTiming();
        doc.CloseDocument();
        state.ResumeTiming();
    }
    state.counters["peak_kB"] = double(PeakKilobytes());
}
BENCHMARK(BM_OpenToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ScrollEveryPage(benchmark::State& state)
{
    CTheDocument doc(2);
    CIndividualImagesView view{DocumentPtr(&doc)};
    view.Create();
    view.resize(1200, 900);
    view.show();
    view.SetActive(true);
    doc.OpenDocument(g_job, OpenReadOnly);
    view.List()->SetGridSize(6, 4);
    int pages = 0;
    double elapsed = 0;
    for (auto _ : state) {
        view.List()->SetTopIndex(COwnerCellCtl::CellRef::Index(0));
        pages = 0;
        const auto start = std::chrono::steady_clock::now();
        for (;;) {
            // The page is painted (declining what is not made yet), then the idle passes draw it.
            view.List()->RedrawNow();
            DrawPending(view);
            ++pages;
            if (!view.List()->CanScrollDown())
                break;
            view.List()->ScrollPageDown();
        }
        elapsed += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["pages"] = pages;
    state.counters["ms_per_page"] = elapsed / std::max(1, pages) / double(state.iterations());
    state.counters["peak_kB"] = double(PeakKilobytes());
    doc.CloseDocument();
}
BENCHMARK(BM_ScrollEveryPage)->Unit(benchmark::kMillisecond)->Iterations(1);

// Scrolling through every page of the view in turns with the same work without it (each side
// first every other round): every page's pictures fetched in the view's form, converted, and
// drawn smoothly scaled into the view's cell rectangles on a picture of the view's size.
// "ratio" is the view's time over the baseline's.
bool FetchAndDrawEveryPage(CTheDocument& doc, const CObjectIDList& images, const std::vector<QRect>& cells, QImage& page)
{
    const int perPage = int(cells.size());
    for (int first = 0; first < images.size(); first += perPage) {
        page.fill(Qt::white);
        QPainter painter(&page);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        for (int p = 0; p < perPage && first + p < images.size(); ++p) {
            ComPtr<zorImage::IBitmap> bitmap = doc.GetImageObject(images[first + p], 0, ImageObjectRenderDraft);
            const QImage picture = BitmapToQImage(bitmap.Get());
            if (picture.isNull())
                return false;
            const QRect area = cells[size_t(p)].adjusted(4, 4, -4, -20);
            const QSize fitted = picture.size().scaled(area.size(), Qt::KeepAspectRatio);
            painter.drawImage(QRect(area.center() - QPoint(fitted.width() / 2, fitted.height() / 2), fitted), picture);
        }
    }
    return true;
}

int ScrollEveryPage(CIndividualImagesView& view)
{
    view.List()->SetTopIndex(COwnerCellCtl::CellRef::Index(0));
    int pages = 0;
    for (;;) {
        view.List()->RedrawNow();
        DrawPending(view);
        ++pages;
        if (!view.List()->CanScrollDown())
            break;
        view.List()->ScrollPageDown();
    }
    return pages;
}

void BM_ScrollAgainstFetchAndDraw(benchmark::State& state)
{
    CTheDocument doc(2);
    CIndividualImagesView view{DocumentPtr(&doc)};
    view.Create();
    view.resize(1200, 900);
    view.show();
    view.SetActive(true);
    doc.OpenDocument(g_job, OpenReadOnly);
    view.List()->SetGridSize(6, 4);
    std::vector<QRect> cells;
    for (int p = 0; p < view.List()->GetPageSize(); ++p)
        cells.push_back(view.List()->GetCellRect(p));
    QImage page(view.List()->size(), QImage::Format_RGB32);
    const CObjectIDList images = doc.GetImages(ImageTypeIndividual);
    double viewSeconds = 0, baseSeconds = 0;
    int round = 0, pages = 0;
    bool ok = true;
    const auto scroll = [&] {
        pages = ScrollEveryPage(view);
        return pages > 0;
    };
    const auto fetch = [&] { return FetchAndDrawEveryPage(doc, images, cells, page); };
    for (auto _ : state) {
        InTurns(round, scroll, viewSeconds, fetch, baseSeconds, ok);
        state.SetIterationTime(viewSeconds / round);
    }
    if (!ok)
        state.SkipWithError("a page could not be drawn");
    state.counters["pages"] = pages;
    state.counters["view_ms_per_page"] = 1000 * viewSeconds / std::max(1, pages) / round;
    state.counters["base_ms_per_page"] = 1000 * baseSeconds / std::max(1, pages) / round;
    state.counters["ratio"] = viewSeconds / baseSeconds;
    doc.CloseDocument();
}
BENCHMARK(BM_ScrollAgainstFetchAndDraw)->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir pictures;
    // "--make-job PATH COUNT" only writes a job of COUNT images for the review screenshot, and sets
    // the profile in force to job files, so that the program opens it without a database.
    // "--make-school-job PATH COUNT" adds classes, subjects and families matched to the first images;
    // "--make-retouch-job PATH COUNT" flags two of its subjects for retouching; "--make-poses-job
    // PATH COUNT" makes the Poses mode's review job and its pose set.
    const bool school = argc == 4 && std::strcmp(argv[1], "--make-school-job") == 0;
    const bool retouch = argc == 4 && std::strcmp(argv[1], "--make-retouch-job") == 0;
    const bool posesJob = argc == 4 && std::strcmp(argv[1], "--make-poses-job") == 0;
    if (argc == 4 && (std::strcmp(argv[1], "--make-job") == 0 || school || retouch || posesJob)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        zorImage::RegisterEngineClasses();
        if (posesJob)
            MakePosesJob(pictures.path(), QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
        else if (retouch)
            MakeRetouchJob(pictures.path(), QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
        else if (school)
            MakeSchoolJob(pictures.path(), QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
        else
            MakeJob(pictures.path(), QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
        WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("JobTypes"), 1);
        return QFile::exists(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    }
    return RunBenchmarks<QApplication>(argc, argv, [&] {
        zorImage::RegisterEngineClasses();
        g_job = MakeJob(pictures.path(), pictures.path() + QStringLiteral("/Bench.qwf"), kImages);
    });
}
