// The item sheet page on a job of 240 subjects, twelve cells a sheet: building the page (items
// sorted and laid out) and completing every sheet's part 0 one cell at a time, as print does.
#include "bench/benchprofile.h"
#include "design/designfile.h"
#include "design/designs.h"
#include "design/designtemplate.h"
#include "document/imageimport.h"
#include "document/thedocument.h"
#include "model/itemsheetrecord.h"
#include "output/pages/engineops.h"
#include "output/sheets/sheetpageitems.h"
#include "platform/com/variant.h"
#include "platform/registry/profile.h"
#include "zorimage/engine.h"
#include "zorimage/holderimage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstring>

using namespace zorImage;

namespace {

// Times the laying out of item sheets against one job that is built beforehand. MakeJob writes an
// item design, fills a document with subjects and their pictures, and returns it with the id of
// its first sheet; the setup callback in main stores both in the globals that the two benchmarks
// read. The engine classes and the design library have to be registered before that, since the
// design is made of engine objects. With --make-job, main builds a job at a given path instead and
// runs no benchmark.
constexpr int kSubjects = 240;
// Stays open between the benchmarks, so opening the job is no part of their times. It is null when
// MakeJob fails.
DocumentPtr g_job;
CObjectID g_sheet;

void AddPart(IImage* composition, IImage* element, const TZorFrame& frame)
{
    // The parts differ in their frame alone; the placement is value-initialised for each of them.
    const TZorPlacement placement{};
    ComPtr<ICompositeImage> composite = engine::Query<ICompositeImage>(composition);
    engine::Check<ICompositeImage>(composite->Add(Variant(), 0, &frame, &placement, element));
}

// A portrait item of two by three inches: the picture and, below it, the subject's name.
bool WriteItemDesign(const QString& path)
{
    std::shared_ptr<CDesignTemplate> t = NewTemplate(2, false);
    if (!t)
        return false;
    t->Description = QStringLiteral("Class list item");
    const DesignSize size{Inches, 2, 3, 0};
    t->SetSize(size);
    ComPtr<IImage> composition = t->GetDefaultImage(true);
    const TZorFrameSize frame = size.ToFrameSize();
    engine::Check<IImage>(composition->put_Frame(&frame));
    ComPtr<IImage> hole = engine::Create<IImage>(CLSID_HolderImage);
    AddPart(composition.Get(), hole.Get(), TZorFrame{Inches, 1, 1.2, 1.6, 2.1, 0});
    ComPtr<IStyledText> name = engine::Create<IStyledText>(CLSID_TextImage);
    const QString field = QStringLiteral("@name");
    // The length is counted in UTF-16 units, as QString::size gives it: 5 for "@name".
    engine::Check<IStyledText>(name->InsertText(reinterpret_cast<const OLECHAR*>(field.utf16()), LONG(field.size())));
    AddPart(composition.Get(), engine::Query<IImage>(name).Get(), TZorFrame{Inches, 1, 2.6, 1.8, 0.5, 0});
    return t->SaveAsSource(DesignSource::File(path));
}

// A job of count subjects in two classes, each with a picture of its own colour, and one item
// sheet of all of them, three across and two down, laid out with the item design of the folder.
DocumentPtr MakeJob(const QString& folder, const QString& job, const QString& templates, int count, CObjectID* sheet)
{
    QDir().mkpath(templates);
    const QString design = QDir(templates).filePath(QStringLiteral("Class list item.") + DesignFileExtension(2));
    // The design file has to exist before the job's design set is pointed at it; without it there
    // is no job and the caller gets a null document.
    if (!WriteItemDesign(design))
        return DocumentPtr();
    DocumentPtr doc(QSharedPointer<CTheDocument>::create(2));
    if (!doc->NewDocument(job, 0, JobAttributes(), false))
        return DocumentPtr();
    // The name given here is the one layout.Item uses below, so the two must be changed together.
    doc->GetDesigns()->GetPlateKindSet(true).Insert(QStringLiteral("Class list item"), DesignSource::File(design), QString(),
                                                   QStringLiteral("Class list item"), QString(), QString(), QString(),
                                                   QString(), QString(), 0);
    const CObjectID classes[2] = {
        doc->CreateFolder(CObjectID(), QStringLiteral("Class 4A"), CDetailsValues(), QStringLiteral("4A")),
        doc->CreateFolder(CObjectID(), QStringLiteral("Class 4B"), CDetailsValues(), QStringLiteral("4B"))};
    const QStringList names = {QStringLiteral("Ada"), QStringLiteral("Ben"), QStringLiteral("Cleo"), QStringLiteral("Dev"),
                               QStringLiteral("Elin"), QStringLiteral("Finn"), QStringLiteral("Gus"), QStringLiteral("Hana")};
    for (int n = 1; n <= count; ++n) {
        // Integer division splits the subjects into a first and a second half: of 240, numbers 1
        // to 120 give index 0 and 121 to 240 give 1. The largest, 239 * 2 / 240, is still 1, so
        // the index stays inside the array. With an odd count the first class gets the extra
        // subject: 5 splits into 3 and 2.
        const CObjectID pupil = doc->CreateSubject(classes[(n - 1) * 2 / count], names[(n - 1) % names.size()],
                                                   CDetailsValues(), QStringLiteral("P%1").arg(n, 3, 10, QLatin1Char('0')));
        QImage picture(120, 180, QImage::Format_RGB32);
        // 47 and 360 share no factor, so a hue comes back only after 360 pictures, more than the
        // 240 of the benchmark.
        picture.fill(QColor::fromHsv(n * 47 % 360, 90, 235));
        {
            // A head and shoulders, so the cells read as portraits.
            QPainter paint(&picture);
            paint.setRenderHint(QPainter::Antialiasing);
            paint.setBrush(QColor::fromHsv(n * 47 % 360, 160, 120));
            paint.setPen(Qt::NoPen);
            paint.drawEllipse(QRect(38, 36, 44, 54));
            // Reaches down to 200 in a picture 180 high, so the shoulders are cut off by the lower
            // edge.
            paint.drawRoundedRect(QRect(16, 100, 88, 100), 30, 30);
        }
        // The painter's block has ended here, so the drawing is finished before the picture is
        // saved.
        const QString path = QDir(folder).filePath(QStringLiteral("pupil%1.jpg").arg(n));
        picture.save(path, "JPG");
        const CObjectID image = ImportImageFile(*doc, path, false, n);
        // Matching takes the image's index, not the id that the import returned, hence the lookup.
        doc->MatchImageToSubject(doc->GetImageIndex(image), pupil);
    }
    CItemSheetDescription description;
    description.Description = QStringLiteral("Class 4 pack check");
    CSheetDesign layout;
    layout.Item = QStringLiteral("Class list item");
    // Three across and two down make six cells, so a class of 120 fills 20 sheets with none left
    // over.
    layout.Arrangement.FormNoAcross = 3;
    layout.Arrangement.FormNoDown = 2;
    layout.Arrangement.FormLandscape = false;
    layout.Arrangement.FormUnits = Inches;
    layout.Arrangement.FormMarginLeft = 0.25;
    layout.Arrangement.FormMarginTop = 0.25;
    layout.Arrangement.FormGapVertical = 0.1;
    layout.Arrangement.FormGapHorizontal = 0.1;
    CSheetSettings settings;
    settings.PageBreak = CSheetSettings::FolderBreak;
    *sheet = doc->AddItemSheet(description, CItemsSet(CItemsSet::AllSubjects), layout, settings);
    // This sheet takes in the second class only. Its id is not handed back, so the benchmarks do
    // not measure it.
    CItemSheetDescription second;
    second.Description = QStringLiteral("Class 4B retakes");
    CItemsSet retakes;
    retakes.includedFolders.push_back(classes[1]);
    doc->AddItemSheet(second, retakes, layout, CSheetSettings());
    doc->SaveDocument();
    return doc;
}

void BM_BuildItemSheetPage(benchmark::State& state)
{
    for (auto _ : state) {
        // Made anew in each iteration, so no layout is carried over from the one before.
        CSheetPageItems page(g_job, g_sheet);
        benchmark::DoNotOptimize(page.GetPageCount());
    }
}
BENCHMARK(BM_BuildItemSheetPage)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CompleteEverySheet(benchmark::State& state)
{
    for (auto _ : state) {
        CSheetPageItems page(g_job, g_sheet);
        for (int i = 0; i < page.GetPageCount(); ++i) {
            // The sheet is chosen first, since the two calls after it take no sheet number. The
            // image returned for part 0 is not used. Building the page counts in this time as
            // well.
            page.SetCurrentPage(i);
            page.GetImage(0);
            page.ProcessAllItems();
        }
    }
}
BENCHMARK(BM_CompleteEverySheet)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir pictures;
    // "--make-job PATH COUNT TEMPLATES" only writes a job of COUNT subjects with its item sheets
    // and their item design in TEMPLATES for the review screenshot, and sets the profile in force
    // to job files with TEMPLATES among the template folders.
    if (argc == 5 && std::strcmp(argv[1], "--make-job") == 0) {
        // Must be set before the QApplication is made, which picks its platform plugin then.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        RegisterEngineClasses();
        InstallDesignLibrary();
        const QString templates = QString::fromLocal8Bit(argv[4]);
        CObjectID sheet;
        // The pictures go to the temporary folder, which is removed at exit, but the design goes
        // to TEMPLATES, which the profile refers to afterwards. A COUNT that is no number reads as
        // 0 and gives a job without subjects.
        const DocumentPtr job = MakeJob(pictures.path(), QString::fromLocal8Bit(argv[2]), templates, std::atoi(argv[3]), &sheet);
        WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("JobTypes"), 1);
        WriteProfileInt(QStringLiteral("Paths\\Designs"), QStringLiteral("Count"), 1);
        WriteProfileString(QStringLiteral("Paths\\Designs"), QStringLiteral("Path1"), templates);
        // Success needs both a finished job and its file on disk; the profile has been written in
        // either case.
        return job && QFile::exists(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    }
    return RunBenchmarks<QApplication>(argc, argv, [&] {
        RegisterEngineClasses();
        InstallDesignLibrary();
        g_job = MakeJob(pictures.path(), pictures.path() + QStringLiteral("/Bench.qwf"),
                        pictures.path() + QStringLiteral("/Templates"), kSubjects, &g_sheet);
    });
}
