// The settings lists. The options come second, before anything that consults them.
#include "app/subsystemsettings.h"

#include "app/indexlinesettings.h"
#include "app/options.h"
#include "document/aspectratios.h"
#include "document/workspaces.h"
#include "model/imagesexportoptions.h"
#include "core/pathssettings.h"
#include "core/windowstate.h"

namespace {
void LoadOptions() { COptions::Get().Load(); }
void SaveOptions() { COptions::Get().Save(); }
void LoadImagesExportOptions() { CImagesExportOptions::Get().Load(); }
void SaveImagesExportOptions() { CImagesExportOptions::Get().Save(); }
void LoadWorkspaces() { CWorkspaces::Get().Load(); }
void SaveWorkspaces() { CWorkspaces::Get().Save(); }
} // namespace

const std::vector<SubsystemSettings>& SubsystemSettingsList()
{
    static const std::vector<SubsystemSettings> list = {
        {"Window State", &LoadWindowState, &SaveWindowState},
        {"Options", &LoadOptions, &SaveOptions},
        {"Image Export", &LoadImagesExportOptions, &SaveImagesExportOptions},
        {"Index Line", &LoadIndexLineSettings, &SaveIndexLineSettings},
        {"Paths", &LoadPathsSettings, &SavePathsSettings},
        {"Workspaces", &LoadWorkspaces, &SaveWorkspaces},
        {"Head Guide", &LoadHeadGuideSettings, &SaveHeadGuideSettings},
    };
    return list;
}

void LoadSubsystemSettings()
{
    for (const SubsystemSettings& s : SubsystemSettingsList())
        s.load();
}

void SaveSubsystemSettings()
{
    for (const SubsystemSettings& s : SubsystemSettingsList())
        s.save();
}
