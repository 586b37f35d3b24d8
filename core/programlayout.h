// Where the program finds what it ships: beside an installed program (<prefix>/bin) in the
// prefix's share, lib and doc folders, or beside the program in a build folder.
#pragma once

#include <QString>

struct ProgramLayout {
    // True when the program's folder is <prefix>/bin and <prefix>/share/orvanta exists.
    bool installed = false;
    // The shipped data (starter templates, backdrops, the common files folder, models):
    // <prefix>/share/orvanta, or the build folder (the program folder's parent).
    QString data;
    // The in-process server libraries: <prefix>/lib/<arch>/orvanta/servers, or <build>/servers.
    QString servers;
    // The user manual and the quick start: <prefix>/share/doc/orvanta, or the program folder.
    QString docs;
};

// The layout of the program folder given (the running program's when empty).
ProgramLayout GetProgramLayout(const QString& programFolder = QString());
