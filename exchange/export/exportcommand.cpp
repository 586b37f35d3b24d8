// The export command and the wizard it builds.
#include "exchange/export/exportcommand.h"

#include "exchange/export/exportdlg.h"
#include "exchange/export/exportitemssetppg.h"
#include "exchange/export/exportoptions.h"
#include "exchange/export/exportregistry.h"
#include "exchange/export/exportwhatppg.h"
#include "exchange/export/exportwizardpages.h"

#include <stdexcept>

namespace {

// The command's wizard: which pages a run offers follows the chosen type.
class CWizard : public CExportWizard {
public:
    using CExportWizard::CExportWizard;
    ~CWizard() override = default;
    // The numbers are positions in the order MakeExportWizard adds its pages: 1 lab info, 3
    // grouping, 5 and 6 the school fields. Adding or moving a page there means changing them here.
    // Without a chosen type these four are left out and the others stay.
    bool IsPageUsed(int index) override
    {
        if (index != 1 && index != 3 && index != 5 && index != 6)
            return true;
        const CExportType* type = ChosenExportType();
        if (!type)
            return false;
        if (index == 1)
            return type->WantsLabInfo();
        if (index == 3)
            return type->HasGroupColumn();
        return type->WantsSchoolFields();
    }
};

} // namespace

// The options are read anew on each call, so a type changed on the first page takes effect at
// once. An index outside the registry comes back as null, not as an exception.
CExportType* ChosenExportType()
{
    try {
        return GetExportCategory(CExportOptions::TypeCategory)->GetType(CExportOptions::TypeIndex);
    } catch (const std::out_of_range&) {
        return nullptr;
    }
}

std::unique_ptr<CExportWizard> MakeExportWizard(const DocumentPtr& document, CExport* exportRun, QWidget* parent)
{
    auto wizard = std::make_unique<CWizard>(document, exportRun, parent);
    wizard->AddPage(new CExportWhatPpg);
    wizard->AddPage(new CExportLabInfoPpg);
    // The type is looked up when the page calls this function, not while the wizard is built, when
    // the user has yet to choose.
    wizard->AddPage(new CExportNameIDPpg(
        true,
        [](int) -> unsigned char {
            const CExportType* type = ChosenExportType();
            return type && type->SubjectsHaveId() ? 1 : 0;
        },
        0));
    wizard->AddPage(new CExportGroupingPpg);
    wizard->AddPage(new CExportItemsSetPpg);
    wizard->AddPage(new CExportSchoolFieldsPpg);
    wizard->AddPage(new CExportSchoolFields2Ppg);
    wizard->AddPage(new CExportPathsPpg);
    return wizard;
}

void RunChosenExport(const DocumentPtr& document, CExport& exportRun, QWidget* mainWindow)
{
    // The wizard lets no run reach here without a type; a stale index raises out_of_range.
    CExportType* type = GetExportCategory(CExportOptions::TypeCategory)->GetType(CExportOptions::TypeIndex);
    // The exporter is declared before the dialog that holds a plain pointer to it, so it is
    // destroyed after the dialog.
    std::unique_ptr<CExportTo> exporter(type->CreateExporter(exportRun));
    CExportDlg dialog(document, exporter.get(), mainWindow);
    dialog.exec();
}

void OnFileExport(const DocumentPtr& document, QWidget* mainWindow)
{
    // The run is declared before the wizard so that it outlives it; the same object then goes on
    // to the exporter.
    CExport exportRun(document);
    std::unique_ptr<CExportWizard> wizard = MakeExportWizard(document, &exportRun, nullptr);
    if (wizard->exec() != QDialog::Accepted)
        return;
    RunChosenExport(document, exportRun, mainWindow);
}
