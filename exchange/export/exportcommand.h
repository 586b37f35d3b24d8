// The document's export command: the export wizard with its eight pages, then the chosen type's
// exporter run by the progress dialog.
#pragma once

#include "document/documentptr.h"

#include <memory>

class CExport;
class CExportType;
class CExportWizard;
class QWidget;

// The export type the first page chose last (options TypeCategory and TypeIndex); null when
// they name none.
CExportType* ChosenExportType();
// The command's wizard on the job and the run, its pages added in their order.
std::unique_ptr<CExportWizard> MakeExportWizard(const DocumentPtr& document, CExport* exportRun, QWidget* parent = nullptr);
// The run after a finished wizard: the chosen type's exporter driven by the progress dialog.
void RunChosenExport(const DocumentPtr& document, CExport& exportRun, QWidget* mainWindow);
// The whole command: wizard, then (unless cancelled) the run.
void OnFileExport(const DocumentPtr& document, QWidget* mainWindow);
