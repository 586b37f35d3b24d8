// The settings lists. The options come second, before anything that consults them.
#include "app/subsystemsettings.h"

#include "model/clut.h"
#include "output/printing/indexlinesettings.h"
#include "app/options.h"
#include "exchange/export/exportoptions.h"
#include "design/designs.h"
#include "design/designsize.h"
#include "design/designunits.h"
#include "document/aspectratios.h"
#include "document/changefieldscase.h"
#include "document/populatefields.h"
#include "document/queueimport.h"
#include "document/detailsexport.h"
#include "document/mergecontext.h"
#include "document/subjectimportoptions.h"
#include "document/colormanagement.h"
#include "document/workspaces.h"
#include "model/graphics.h"
#include "model/backgrounds.h"
#include "model/masks.h"
#include "model/imagesexportoptions.h"
#include "model/sheetsettings.h"
#include "core/pathssettings.h"
#include "core/windowstate.h"
#include "exchange/reports/reportsettings.h"
#include "output/printing/print.h"
#include "output/printto/pagecache.h"
#include "output/printto/printtoprinter.h"
#include "output/printto/scrcutter.h"
#include "views/import/detailsfromimagessettings.h"
#include "views/import/imagesfromdisksettings.h"
#include "views/import/imagesfromhotsettings.h"
#include "views/import/imagesimportsettings.h"
#include "views/poses/poses.h"
#include "views/printing/scrcuttersetupdlg.h"
#include "views/design/designersettings.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {
// Keeps one ordered table of load and save functions and runs it from front to back, once for
// loading and once for saving. The functions in the unnamed namespace adapt settings objects to
// the plain function pointers of the table. Some of them also connect parts of the program:
// loading the options installs the queries through which the design code learns the units, and
// loading the print settings installs the cutter and the file chooser. The position of a row
// therefore matters, since later rows may rely on what earlier ones have set up.
void LoadOptions()
{
    COptions::Get().Load();
    // The design layer asks the options for its units through this query.
    SetMetricUnitsQuery([] { return COptions::Get().UseMetricUnits; });
    // These functions read the options anew at each call, so a change of UseMetricUnits takes
    // effect without installing them again.
    SetSheetMetricUnitsQuery([] { return COptions::Get().UseMetricUnits; });
    SetMonitorTemplatePathsQuery([] { return COptions::s_MonitorTemplatePaths; });
}
void SaveOptions() { COptions::Get().Save(); }
// A member function does not fit the table's void (*)() pointers, so one-line wrappers like this
// one fetch the settings object and call its Load or Save.
void LoadImagesFromDiskSettings() { GetImagesFromDiskSettings().Load(); }
void SaveImagesFromDiskSettings() { GetImagesFromDiskSettings().Save(); }
// Passes true exactly when no window placement has been saved. The placement itself is not used;
// only whether one was found matters.
void LoadImagesImport()
{
    WindowPlacement placement;
    LoadImagesImportSettings(!GetSavedWindowPlacement(&placement));
}
void LoadImagesExportOptions() { CImagesExportOptions::Get().Load(); }
void SaveImagesExportOptions() { CImagesExportOptions::Get().Save(); }
// The save dialog of "Print to file": overwrite and create prompts are the dialog's own, the
// default extension is "prn".
bool AskForPrintFile(const QString& folder, QString* path)
{
    // A cancelled dialog returns an empty string. That is stored in *path as well, so the caller's
    // earlier value is lost even when the result is false.
    QString chosen = QFileDialog::getSaveFileName(nullptr, QStringLiteral("Print to file"), folder,
                                                  QStringLiteral("Print Files  (*.prn);;All Files (*.*)"));
    // Only a name without any suffix is extended: "proof" becomes "proof.prn", while "proof.txt"
    // and "proof.12" stay as typed.
    if (!chosen.isEmpty() && QFileInfo(chosen).suffix().isEmpty())
        chosen += QStringLiteral(".prn");
    *path = chosen;
    return !chosen.isEmpty();
}
// The cutter, its setup dialog and the file chooser are installed first, so that they are in place
// by the time the stored settings are loaded.
void LoadPrintSettings()
{
    InstallScrCutter();
    InstallScrCutterSetupDialog();
    SetPrintFileChooser(&AskForPrintFile);
    GetPrintSettings().Load();
}
// More than a save: it also frees the page cache, so it belongs at the end of the run and is not a
// way to store print settings in between.
void SavePrintSettings()
{
    GetPrintSettings().Save();
    // The page files of this run go with the program.
    FreePageCache();
}
void LoadImagesFromHotSettings() { GetImagesFromHotSettings().Load(); }
void SaveImagesFromHotSettings() { GetImagesFromHotSettings().Save(); }
void LoadQueueImportSettings() { GetQueueImportSettings().Load(); }
void SaveQueueImportSettings() { GetQueueImportSettings().Save(); }
void LoadReportSettings() { GetReportSettings().Load(); }
void SaveReportSettings() { GetReportSettings().Save(); }
// The populate sections also hold the details-from-images settings, under other value names.
void LoadDetailsPopulateSections()
{
    LoadPopulateFieldOptions();
    LoadDetailsFromImagesSettings();
}
// Saves in the order of the load. Both halves write to the same sections, so their value names
// must stay distinct.
void SaveDetailsPopulateSections()
{
    SavePopulateFieldOptions();
    SaveDetailsFromImagesSettings();
}
// Load and Save are static members here, called without fetching an object first.
void LoadExportOptions() { CExportOptions::Load(); }
void SaveExportOptions() { CExportOptions::Save(); }
void LoadPoses() { CPoses::Get().Load(); }
void SavePoses() { CPoses::Get().Save(); }
void LoadFileMergeSettings() { GetFileMergeSettings().Load(); }
void SaveFileMergeSettings() { GetFileMergeSettings().Save(); }
void LoadWorkspaces() { CWorkspaces::Get().Load(); }
void SaveWorkspaces() { CWorkspaces::Get().Save(); }
} // namespace

// The table is built on the first call and the same one is returned from then on, so loading and
// saving see identical rows. A new subsystem needs one row here, placed after the rows it depends
// on.
const std::vector<SubsystemSettings>& SubsystemSettingsList()
{
    // Both pointers of a row must be set, as they are called without a test. The row "Design
    // Watchers" stores no values: its pair starts the watching on load and stops it on save.
    static const std::vector<SubsystemSettings> list = {
        {"Window State", &LoadWindowState, &SaveWindowState},
        {"Options", &LoadOptions, &SaveOptions},
        {"Color Management", &LoadColorManagementSettings, &SaveColorManagementSettings},
        {"Image From Disk", &LoadImagesFromDiskSettings, &SaveImagesFromDiskSettings},
        {"Hot Folder", &LoadImagesFromHotSettings, &SaveImagesFromHotSettings},
        {"Images Import", &LoadImagesImport, &SaveImagesImportSettings},
        {"Image Export", &LoadImagesExportOptions, &SaveImagesExportOptions},
        {"Graphics", &LoadGraphicsSettings, &SaveGraphicsSettings},
        {"Details Import", &LoadSubjectImportOptions, &SaveSubjectImportOptions},
        {"Details Export", &LoadDetailsExportOptions, &SaveDetailsExportOptions},
        {"Details Populate", &LoadDetailsPopulateSections, &SaveDetailsPopulateSections},
        {"Details Change Case", &LoadChangeCaseOptions, &SaveChangeCaseOptions},
        {"Masks", &LoadMasksSettings, &SaveMasksSettings},
        {"Backgrounds", &LoadBackgroundsSettings, &SaveBackgroundsSettings},
        {"Queue Import", &LoadQueueImportSettings, &SaveQueueImportSettings},
        {"Print", &LoadPrintSettings, &SavePrintSettings},
        {"Index Line", &LoadIndexLineSettings, &SaveIndexLineSettings},
        {"Paths", &LoadPathSettings, &SavePathSettings},
        {"Design", &LoadDesignSizes, &SaveDesignSizes},
        {"Designer Settings", &LoadDesignerSettings, &SaveDesignerSettings},
        {"Design Watchers", &CDesigns::StartWatching, &CDesigns::StopWatching},
        {"Sheet Defaults", &LoadSheetDefaults, &SaveSheetDefaults},
        {"Report", &LoadReportSettings, &SaveReportSettings},
        {"Export", &LoadExportOptions, &SaveExportOptions},
        {"Poses", &LoadPoses, &SavePoses},
        {"Workspaces", &LoadWorkspaces, &SaveWorkspaces},
        {"Head Guide", &LoadHeadGuideSettings, &SaveHeadGuideSettings},
        {"File Merge", &LoadFileMergeSettings, &SaveFileMergeSettings},
    };
    return list;
}

// Only the window state loads before the options; each row after them can already use the unit
// queries.
void LoadSubsystemSettings()
{
    for (const SubsystemSettings& s : SubsystemSettingsList())
        s.load();
}

// Runs forward, not in reverse, so a save must not count on later rows being finished. The print
// row frees the page cache and the watchers stop while the rows below them have yet to save.
void SaveSubsystemSettings()
{
    for (const SubsystemSettings& s : SubsystemSettingsList())
        s.save();
    // The lists are stored now: their curve objects go before COM does.
    ReleaseAllLUTs();
}
