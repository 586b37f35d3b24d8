// The program's dialogs behind the user interface.
#include "views/common/programinterface.h"

#include "views/common/bugdialog.h"
#include "views/common/busywindow.h"
#include "views/setup/customerdlg.h"
#include "views/imagedialogs/imagepreviewdlg.h"
#include "views/files/filemergesetupdlg.h"
#include "views/jobs/importqwfdlg.h"
#include "platform/ui/messagebox.h"
#include "views/packs/packagesdlg.h"
#include "views/jobs/sqlfinddlg.h"
#include "views/jobs/sqljobcollectiondlg.h"
#include "views/jobs/sqljobselectdlg.h"
#include "views/jobs/sqljobcollectionmodels.h"
#include "views/jobs/sqlconnectdlg.h"
#include "views/jobs/workspaceselectdlg.h"

#include <QApplication>

// Opens the program's dialogs for callers that know only the user interface class. Each method
// asks HaveWidgets() before it makes a widget; without widgets it reports that nothing was opened
// or chosen, or hands over to the base class. The editing and choosing methods run their dialog
// modally and answer through the return value, some also through a reference parameter. Where a
// dialog runs through DoModal, 1 is the answer that counts as confirmed.
std::unique_ptr<WindowLock> ProgramUserInterface::DisableMainWindow()
{
    if (!HaveWidgets())
        return nullptr;
    return std::make_unique<WidgetWindowLock>(ProgressMainWindow());
}

std::unique_ptr<ProgressWindow> ProgramUserInterface::OpenProgressWindow(int delayMs)
{
    if (!HaveWidgets())
        return nullptr;
    return OpenBusyProgressDialog(delayMs);
}

int ProgramUserInterface::ShowBugReport(const QString& caption, const QString& message, const QString& details)
{
    // Without widgets the report still goes to the base class instead of being dropped.
    if (!HaveWidgets())
        return UserInterface::ShowBugReport(caption, message, details);
    return ShowBugDialog(caption, message, details);
}

bool ProgramUserInterface::EditConnectionSettings(sql::ConnectionSettings& settings, QWidget* parent)
{
    if (!HaveWidgets())
        return false;
    // The dialog gets the caller's settings and nothing is copied back here, unlike in
    // EditCustomer.
    CSqlConnectDlg dialog(settings, parent);
    return dialog.exec() == QDialog::Accepted;
}

bool ProgramUserInterface::EditPackages(CPackages& packages, QWidget* parent)
{
    // The && keeps the dialog from being opened when there are no widgets.
    return HaveWidgets() && RunPackagesDialog(packages, parent);
}

bool ProgramUserInterface::EditCustomer(CCustomer& customer, QWidget* parent)
{
    if (!HaveWidgets())
        return false;
    CCustomerDlg dialog(customer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The dialog's customer is assigned only after acceptance; a cancel has already returned
    // above.
    customer = dialog.Customer();
    return true;
}

bool ProgramUserInterface::ChooseWorkspace(const CWorkspaces& workspaces, QString& code, QWidget* parent)
{
    if (!HaveWidgets())
        return false;
    CWorkspaceSelectDlg dialog(workspaces, code, parent);
    return dialog.DoModal() == 1;
}

qint32 ProgramUserInterface::FindInDatabase(DatabaseFindKind kind, const std::shared_ptr<sql::Server>& server, QWidget* parent)
{
    if (!HaveWidgets())
        return 0;
    // Held through the common base class so that one DoModal and ChosenId below serve every kind.
    // The switch has no default, so kind must be one of its four cases.
    std::unique_ptr<CSqlFindDlg> dialog;
    switch (kind) {
    case DatabaseFindKind::Family:
        dialog = std::make_unique<CSqlFindFamilyDlg>(parent, server);
        break;
    case DatabaseFindKind::Folder:
        dialog = std::make_unique<CSqlFindFolderDlg>(parent, server);
        break;
    case DatabaseFindKind::Subject:
        dialog = std::make_unique<CSqlFindItemDlg>(parent, server);
        break;
    case DatabaseFindKind::Image:
        dialog = std::make_unique<CSqlFindImageDlg>(parent, server);
        break;
    }
    // 0 stands for no choice, the same answer as without widgets.
    return dialog->DoModal() == 1 ? dialog->ChosenId() : 0;
}

void ProgramUserInterface::EditJobCollection(const std::shared_ptr<sql::Server>& server, qint32 jobId,
                                             const JobCollectionLookups& lookups, QWidget* parent)
{
    if (!HaveWidgets())
        return;
    // The dialog receives plain pointers to these models. They are declared before it, so they are
    // destroyed after it and outlast its use of them.
    auto collections = std::make_shared<SqlJobCollectionModel>(server);
    auto members = std::make_shared<SqlJobCollectionMemberModel>(server);
    auto candidates = std::make_shared<SqlJobCollectionMultipleModel>(server);
    SqlJobCollectionDlg dialog(collections.get(), members.get(), candidates.get(), lookups, quint32(jobId), parent);
    dialog.execModal();
}

bool ProgramUserInterface::SelectDatabaseJob(DatabaseJobChoice& choice, const std::shared_ptr<sql::Server>& server,
                                             QWidget* parent)
{
    if (!HaveWidgets())
        return false;
    CSqlJobSelectDlg dialog(parent, choice.caption, choice.jobName, server, CSqlJobSelectDlg::JobSelectMode(choice.mode),
                            choice.offerFixed ? CSqlJobSelectDlg::OfferFixed : 0u, choice.jobId, choice.season,
                            choice.workspace, choice.account, choice.offer, choice.auxiliaryName, choice.auxiliaryPath);
    // The callback has to be in place before DoModal, which returns only when the dialog is over.
    if (choice.setup)
        dialog.SetSetupCallback(choice.setup, choice.setupLabel);
    if (dialog.DoModal() != 1)
        return false;
    // The choice is read back while the dialog object still exists, and only after a confirmation,
    // so the caller can rely on choice when the result is true.
    ReadJobChoice(dialog, choice);
    return true;
}

bool ProgramUserInterface::ChoosePreviewSize(const ImageSizesSource& document, int imageType, int& chosen, QWidget* parent)
{
    if (!HaveWidgets())
        return false;
    CImagePreviewDlg dialog(document, imageType, parent);
    if (dialog.DoModal() != 1)
        return false;
    // chosen is written only on confirmation; after false the caller finds its earlier value.
    chosen = dialog.Size();
    return true;
}

bool ProgramUserInterface::SetMainWindowCaption(const QString& caption)
{
    // No widgets and no main window both end as a null pointer, so one test covers the two cases.
    QWidget* window = HaveWidgets() ? ProgressMainWindow() : nullptr;
    if (!window)
        return false;
    window->setWindowTitle(caption);
    return true;
}

int ProgramUserInterface::ChooseJobFileImport(const JobFileImportQuestion& question, QWidget* parent)
{
    if (!HaveWidgets())
        return IDCANCEL;
    std::unique_ptr<CImportQWFDlg> dialog;
    // Both forms take the same arguments and share a base class, so only the construction depends
    // on whether the question is about an associated file.
    if (question.associated)
        dialog = std::make_unique<CImportQWFExistsDlg>(question.mergeEnabled, question.hasOffer, parent);
    else
        dialog = std::make_unique<CImportQWFNotExistsDlg>(question.mergeEnabled, question.hasOffer, parent);
    CImportQWFDlg* shown = dialog.get();
    // The dialog is also the connection's context, so the captured pointer is not used after the
    // dialog is gone. The setup dialog opens on top of it, and its result is not read here.
    QObject::connect(shown, &CImportQWFDlg::mergeSetupRequested, shown, [shown] {
        CFileMergeSetupDlg setup(shown);
        setup.exec();
    });
    const int answer = dialog->exec();
    // Only answers from ImportMergeAssociated to ImportNewReallocateKeys pass, which relies on
    // those constants being consecutive. Anything else, such as a closed dialog, becomes IDCANCEL.
    return answer >= ImportMergeAssociated && answer <= ImportNewReallocateKeys ? answer : IDCANCEL;
}
