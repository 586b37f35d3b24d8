// The program's folder settings: four ordered folder lists (images, graphics, backgrounds,
// designs), each in the profile section "Paths\<list>" ("Count", then "Path1" ...) and in the
// open job's own scope, and four single folders, values of the section "Paths".
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

enum class PathsList {
    Images,
    Graphics,
    Backgrounds,
    Designs,
};
constexpr int kPathsListCount = 4;

enum class PathsFolder {
    DesignFiles,
    DesignGraphics,
    ImageMasks,
    CD,
};
constexpr int kPathsFolderCount = 4;

// The profile name of a list ("Images", "Graphics", "Backgrounds", "Designs") or of a folder
// ("Design Files", "Design Graphics", "Image Masks", "CD").
QString PathsListName(PathsList list);
QString PathsFolderName(PathsFolder folder);
// The program-wide list held in memory.
const QStringList& GetPathsList(PathsList list);
void SetPathsList(PathsList list, const QStringList& folders);
// The open job's own lists (a back end fills them when it opens a job and empties them when it
// closes it); the profile never holds them.
const QStringList& GetJobPathsList(PathsList list);
void SetJobPathsList(PathsList list, const QStringList& folders);
const QString& GetPathsFolder(PathsFolder folder);
void SetPathsFolder(PathsFolder folder, const QString& path);

// "section\name".
QString JoinProfileSection(const QString& section, const QString& name);
// Every list (LoadPathList), then the four folders (empty when absent).
void LoadPathSettings();
// Empties the list, then reads "Count" (0 when absent) entries, an absent one as empty text.
void LoadPathList(PathsList list);
void SavePathSettings();
// Writes the entries and "Count"; the values numbered beyond it up to the old count are removed.
void SavePathList(PathsList list);
// Empties every list and folder held in memory.
void ResetPathSettings();

// The design libraries watch the template folders: RescanTemplateFolders asks every registered
// library to scan them again. The id from Add takes the library out again.
int AddTemplateFoldersRescan(std::function<void()> rescan);
void RemoveTemplateFoldersRescan(int id);
void RescanTemplateFolders();
// The same length and, position by position, the same folders ignoring case.
bool ArePathListsEqual(const QStringList& a, const QStringList& b);
