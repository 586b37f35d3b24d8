// The export-type definitions the program ships (one of each kind), and their installation into
// the shared folder's "Exports".
#pragma once

#include <QStringList>

// The names of the shipped definition files.
QStringList StarterExportTypeFiles();
// Writes every shipped file missing from the folder (files there are kept); false with the reason
// when the folder or a file cannot be written.
bool InstallStarterExportTypes(const QString& folder, QStringList* written, QString* error);
