// What an installed program sets up in a profile that scripts/run sets up for a build folder:
// its server libraries registered, and its data folder as the common files folder.
#pragma once

#include <QString>

struct ProgramLayout;

// For an installed layout: registers every server library of its servers folder unless this
// profile registered that folder for this version already (the value "InstalledServers" of
// "Settings"), and records the data folder as the common files folder when none is recorded.
// Answers the libraries that failed to register (empty for a build folder).
QStringList PrepareInstalledProgram(const ProgramLayout& layout, const QString& version);
