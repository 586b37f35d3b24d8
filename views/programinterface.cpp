// The program's dialogs behind the user interface.
#include "views/programinterface.h"

#include "views/bugdialog.h"
#include "views/busywindow.h"
#include "views/customerdlg.h"
#include "views/sqlconnectdlg.h"
#include "views/workspaceselectdlg.h"

#include <QApplication>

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
    if (!HaveWidgets())
        return UserInterface::ShowBugReport(caption, message, details);
    return ShowBugDialog(caption, message, details);
}

bool ProgramUserInterface::EditConnectionSettings(sql::ConnectionSettings& settings, QWidget* parent)
{
    if (!HaveWidgets())
        return false;
    CSqlConnectDlg dialog(settings, parent);
    return dialog.exec() == QDialog::Accepted;
}

bool ProgramUserInterface::EditCustomer(CCustomer& customer, QWidget* parent)
{
    if (!HaveWidgets())
        return false;
    CCustomerDlg dialog(customer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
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
