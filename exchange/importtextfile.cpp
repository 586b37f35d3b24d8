// The import object the document keeps, and the command that makes and runs it.
#include "exchange/importtextfile.h"

#include "core/qx/lazysettings.h"
#include "document/documentptr.h"
#include "document/thedocument.h"
#include "entities/databasemanager.h"
#include "exchange/importfile.h"

// Keeps the settings, the entity manager and the import of one document together, and hands the
// object to that document before running it. The enabling check and the command both ask the
// stored object whether it is busy, so a working import is not replaced.
CImportTextFile::CImportTextFile(CTheDocument& document)
    : m_settings(std::make_unique<LazySettings>()),
      m_manager(std::make_unique<DatabaseManager>(DocumentPtr(&document))),
      m_import(std::make_unique<ImportFile>(m_settings.get(), m_manager.get()))
{
}

CImportTextFile::~CImportTextFile()
{
    // The import was given bare pointers to the other two, so it has to go before them.
    m_import.reset();
    m_manager.reset();
    m_settings.reset();
}

bool CImportTextFile::IsBusy() const
{
    return m_import && m_import->isBusy();
}

bool CanImportTextFile(const CTheDocument* document)
{
    if (!document || !document->IsOpen())
        return false;
    const CSubjectImportJob* busy = document->GetSubjectImport();
    return !busy || !busy->IsBusy();
}

void OnImportTextFile(CTheDocument& document, QWidget* parent)
{
    if (document.GetSubjectImport() && document.GetSubjectImport()->IsBusy())
        return;
    auto import = std::make_unique<CImportTextFile>(document);
    // Taken before the move, which leaves the local pointer empty.
    CImportTextFile* run = import.get();
    document.SetSubjectImport(std::move(import));
    run->import().run(parent);
}
