// CImportTextFile: one subject-data import kept beside the document (its settings holder, entity
// manager and ImportFile), and the document command that starts one.
#pragma once

#include "document/subjectimportjob.h"

#include <memory>

class CTheDocument;
class DatabaseManager;
class ImportFile;
class LazySettings;
class QWidget;

class CImportTextFile : public CSubjectImportJob {
public:
    explicit CImportTextFile(CTheDocument& document);
    // The ImportFile first, then the manager, then the settings.
    ~CImportTextFile() override;
    bool IsBusy() const override;
    ImportFile& import() { return *m_import; }

private:
    std::unique_ptr<LazySettings> m_settings;
    std::unique_ptr<DatabaseManager> m_manager;
    std::unique_ptr<ImportFile> m_import;
};

// The command "Import text file": enabled while a job is open and no import is at work.
bool CanImportTextFile(const CTheDocument* document);
// Replaces the document's import object by a new one and runs it with parent over its dialogs;
// does nothing while an import is at work.
void OnImportTextFile(CTheDocument& document, QWidget* parent);
