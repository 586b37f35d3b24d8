// The job export of a job file's subjects, each with one picture (a text export with its line per
// subject and the pictures written at their own size), beside copying the same picture files with
// a plain loop of file copies, in the same run: both on wall time, in turn with the first of each
// pair alternating, each into a folder of its own. --subjects=N sets the number (default 5,000).
#include "bench/benchprofile.h"
#include "bench/jobfilebench.h"
#include "document/imageimport.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "document/workspaces.h"
#include "exchange/export/exportdlg.h"
#include "exchange/export/exportoptions.h"
#include "exchange/export/exportregistry.h"
#include "exchange/export/exporttypes.h"
#include "exchange/export/exporttypesparser.h"
#include "model/detailsfields.h"
#include "platform/com/variant.h"
#include "zorimage/engine.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Compares a full job export with a plain copy of the same pictures. The main function reads the
// subject count first, then has MakeBenchJob write the pictures, fill a document and parse one
// export definition, all left in the globals below. The benchmark then runs ExportTheJob and
// CopyThePictures in turn, giving each pair a fresh run number that names its output folders. Both
// report success as a bool, and a failure ends the rounds and marks the benchmark as skipped.
int g_subjects = 5000;
QTemporaryDir* g_dir = nullptr;
QStringList g_pictures;
CTheDocument* g_doc = nullptr;
// IDs of the name and subject ID fields as text, set by MakeBenchJob and handed to each export.
QString g_lastField, g_firstField, g_idField;
std::shared_ptr<CExportType> g_type;

bool MakeBenchJob()
{
    const QString pictures = g_dir->filePath(QStringLiteral("pictures"));
    QDir().mkpath(pictures);
    for (int n = 1; n <= g_subjects; ++n) {
        QImage picture(120, 150, QImage::Format_RGB32);
        // The hue moves on by 7 degrees per picture and wraps at 360, so picture 52 has hue 364 %
        // 360 = 4. Neighbouring pictures therefore differ in colour, and a hue first returns after
        // 360 pictures.
        picture.fill(QColor::fromHsv(n * 7 % 360, 180, 200));
        // The number is padded to five digits, as in p00001.jpg, so name order matches number
        // order up to 99,999 pictures.
        const QString path = pictures + QStringLiteral("/p%1.jpg").arg(n, 5, 10, QLatin1Char('0'));
        if (!picture.save(path, "JPG", 90))
            return false;
        g_pictures << path;
    }
    // Being static, the document outlives this function, which keeps g_doc valid for the exports
    // that run later.
    static CTheDocument doc(2);
    g_doc = &doc;
    if (!doc.NewDocument(g_dir->filePath(QStringLiteral("bench.qwf")), 0, JobAttributes(), false))
        return false;
    CDetailsFields fields = doc.GetItemDetailFields();
    for (const auto& f : {std::make_pair("Last", int(DSR_LAST_NAME)), std::make_pair("First", int(DSR_FIRST_NAME)),
                          std::make_pair("Student ID", int(DSR_UNIQUE))}) {
        // A field the new document already has for this role is kept, so no role ends up with two
        // fields.
        if (fields.ContainsSpecial(f.second))
            continue;
        CDetailsField field;
        field.scope = DSC_JOB;
        field.name = QString::fromLatin1(f.first);
        field.special = f.second;
        fields.Add(field);
    }
    doc.SetItemDetailFields(fields);
    // The fields are read back after being stored, and the IDs used from here on come from that
    // stored set.
    const CDetailsFields stored = doc.GetItemDetailFields();
    g_lastField = stored.GetBySpecial(DSR_LAST_NAME).id.Text();
    g_firstField = stored.GetBySpecial(DSR_FIRST_NAME).id.Text();
    g_idField = stored.GetBySpecial(DSR_UNIQUE).id.Text();
    const CObjectID folder = doc.CreateFolder(CObjectID(), QStringLiteral("Class"), CDetailsValues(), QStringLiteral("C"));
    // The import has to precede the loop below, which matches image n to subject n and so counts
    // on the images being numbered from 1.
    ImportImageFiles(doc, g_pictures, true);
    for (int n = 1; n <= g_subjects; ++n) {
        CDetailsValues values;
        values.SetValue(CObjectID(g_lastField), Variant(QStringLiteral("Last%1").arg(n)));
        values.SetValue(CObjectID(g_firstField), Variant(QStringLiteral("First%1").arg(n)));
        values.SetValue(CObjectID(g_idField), Variant(QStringLiteral("S%1").arg(n)));
        doc.MatchImageToSubject(n, doc.CreateSubject(folder, QString(), values, QStringLiteral("K%1").arg(n)));
    }
    ExportTypes::Parser parser;
    // The definition asks for pictures of 120x150, the size they were made at, and a quoted,
    // comma-separated list with six columns. Exactly one definition must come out of the parser,
    // since only the first is used. The folder names Run and Pics appear again in the check in
    // ExportTheJob, so change them together.
    if (!parser.ParseData("<QuorbisExport><Export product=\"Bench\" folder=\"Run\">"
                          "<Images size=\"120x150\" dpi=\"300\" reference=\"id\" folder=\"Pics\"/>"
                          "<TextFile delimiter=\"comma\" quoted=\"yes\" filename=\"list.csv\">"
                          "<Add field=\"sequence\"/><Add field=\"id\"/><Add field=\"lastname\"/><Add field=\"firstname\"/>"
                          "<Add field=\"group\"/><Add field=\"image-filename\"/></TextFile></Export></QuorbisExport>") ||
        parser.Definitions().size() != 1)
        return false;
    g_type = MakeExportType(parser.Definitions()[0]);
    return true;
}

bool ExportTheJob(int run)
{
    // The path is a static setting, so it is set anew for each run; the check at the end reads it
    // back to find the output.
    CExportOptions::SetPath(g_dir->filePath(QStringLiteral("export%1").arg(run)));
    CExport job{DocumentPtr(g_doc)};
    job.SetNameFields(g_lastField, g_firstField);
    job.SetIdField(g_idField);
    job.SetItemsSet(CItemsSet(CItemsSet::AllSubjects));
    job.SetFolderName(QStringLiteral("Bench"));
    std::unique_ptr<CExportTo> exporter(g_type->CreateExporter(job));
    CExportDlg dialog(DocumentPtr(g_doc), exporter.get());
    const bool ok = dialog.RunExport();
    // QDir::count includes the entries "." and "..", hence the 2 added: 5,000 subjects must give
    // 5,002. A run that reports success but leaves a picture out still counts as failed.
    return ok && QDir(CExportOptions::Path + QStringLiteral("/Bench/Run/Pics")).count() == uint(g_subjects) + 2;
}

bool CopyThePictures(int run)
{
    // QFile::copy does not overwrite and returns false when the target exists, so each run needs a
    // folder of its own.
    const QString target = g_dir->filePath(QStringLiteral("copy%1").arg(run));
    QDir().mkpath(target);
    bool ok = true;
    // The copy stands before && ok so that it is still carried out after an earlier one has
    // failed; ok stays false from the first failure on.
    for (const QString& picture : g_pictures)
        ok = QFile::copy(picture, target + QLatin1Char('/') + QFileInfo(picture).fileName()) && ok;
    return ok;
}

void ExportAgainstCopyLoop(benchmark::State& state)
{
    constexpr int rounds = 2;
    double exportSeconds = 0, copySeconds = 0;
    bool ok = true;
    int run = 0;
    for (auto _ : state) {
        // The loop header does not advance round; InTurns receives it and has to move it on. The
        // loop ends when round reaches 2 or ok turns false.
        for (int round = 0; round < rounds && ok;) {
            // The number is taken once per pair and captured by value, so the first pair writes to
            // export0 and copy0 and the next to export1 and copy1.
            const int thisRun = run++;
            InTurns(round, [thisRun] { return ExportTheJob(thisRun); }, exportSeconds,
                    [thisRun] { return CopyThePictures(thisRun); }, copySeconds, ok);
        }
    }
    if (!ok)
        state.SkipWithError("the export or a copy failed");
    // Each side handles every subject once per round: 5,000 subjects, one iteration and two rounds
    // make 10,000.
    const double subjects = double(g_subjects) * double(state.iterations()) * rounds;
    state.counters["export_subjects_per_s"] = subjects / exportSeconds;
    state.counters["copy_files_per_s"] = subjects / copySeconds;
    state.counters["ratio"] = exportSeconds / copySeconds;
    state.counters["subjects"] = double(g_subjects);
}

} // namespace

// One iteration is enough because the rounds repeat the work inside it.
BENCHMARK(ExportAgainstCopyLoop)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char** argv)
{
    // The prefix is 11 characters long, so the number starts at argv[i] + 11. Text that is not a
    // number reads as 0 and is raised to 1. This must run before the job is made, as MakeBenchJob
    // sizes everything by g_subjects.
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--subjects=", 11) == 0)
            g_subjects = std::max(1, std::atoi(argv[i] + 11));
    // The engine's classes are registered before the job is made. Returning false reports that
    // there is nothing to measure.
    return RunJobFileBenchmarksIfReady(argc, argv, &g_dir, [] {
        zorImage::RegisterEngineClasses();
        if (MakeBenchJob())
            return true;
        std::fprintf(stderr, "cannot make the job to export\n");
        return false;
    });
}
