// The folder lists of the process in which image, graphic, background, design and other files
// are looked for, kept in the profile sections "Paths\<list>" ("Count", then "Path1" ...).
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

enum class PathsList {
    Images,
    Graphics,
    Backgrounds,
    Designs,
    DesignFiles,
    DesignGraphics,
    SoundFiles,
    ImageMasks,
    CD,
};
constexpr int kPathsListCount = 9;

// The profile name of a list: "Images", "Graphics", ..., "Design Files", "CD".
QString PathsListName(PathsList list);
// The list held in memory.
const QStringList& GetPathsList(PathsList list);
void SetPathsList(PathsList list, const QStringList& folders);

// The open job's own lists (a back end fills them when it opens a job and empties them when it
// closes it); the profile never holds them.
const QStringList& GetJobPathsList(PathsList list);
void SetJobPathsList(PathsList list, const QStringList& folders);

// Reads every list from the profile (a list without a stored count stays as it is).
void LoadPathsSettings();
// Writes every list.
void SavePathsSettings();
// Writes one list: its count and entries; entries beyond the count are removed.
void SavePathsList(PathsList list);
// Empties every list held in memory.
void ResetPathsSettings();

// The design libraries watch the template folders: RescanTemplateFolders asks every registered
// library to scan them again. The id from Add takes the library out again.
int AddTemplateFoldersRescan(std::function<void()> rescan);
void RemoveTemplateFoldersRescan(int id);
void RescanTemplateFolders();
// Whether two folder lists name the same folders in the same order, ignoring case.
bool SameFolderLists(const QStringList& a, const QStringList& b);
