// Choosing job files through the user interface: one filter, one remembered folder.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;
struct FileChoice;

// The filter text: job and offer files together, then all files, in the "name|pattern|" form.
QString JobFileFilter();
// The same filter as name filters ("Name (*.a *.b)").
QStringList JobFileNameFilters();

// The choice of one job file to save (or open) in the remembered folder; default suffix "qwf".
FileChoice JobFileChoice(const QString& title, bool save);
// On OK gives the chosen path and remembers its folder. False on Cancel.
bool ChooseJobFile(QWidget* owner, const QString& title, bool save, QString& path);
// Several existing files: appends the chosen paths, sorted (case-sensitive), and remembers their
// folder. False on Cancel.
bool ChooseJobFiles(QWidget* owner, const QString& title, QStringList& paths);
// Remembers the folder of a chosen job file for the next choice.
void RememberJobFileFolder(const QString& chosenPath);
