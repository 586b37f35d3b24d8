// The program-wide lists of folders where views, the design library and the image code look for
// files: per kind, entry 0 the folders of the program options, entry 1 those of the open database job.
#pragma once

#include <QStringList>

enum class SearchFolderKind { Images, Graphics, Backgrounds, Designs };

// A shared list of folder paths: copies share their data until one changes (QStringList's own).
using SharedFolderList = QStringList;

// Entry (0 or 1) of the kind's search list.
const SharedFolderList& SearchFolders(SearchFolderKind kind, int entry);
// Makes the entry share list's data (nothing when it already does).
void PublishSearchFolders(SearchFolderKind kind, const SharedFolderList& list, int entry);
