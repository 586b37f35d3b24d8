// The program's user interface: the widget form of message boxes, cursor and file dialogs, with
// the busy windows and the program's dialogs (bug report, database connection, customer,
// workspace). The program installs one at start-up.
#pragma once

#include "platform/widgets/widgetinterface.h"

class ProgramUserInterface : public WidgetUserInterface {
public:
    std::unique_ptr<WindowLock> DisableMainWindow() override;
    std::unique_ptr<ProgressWindow> OpenProgressWindow(int delayMs) override;
    int ShowBugReport(const QString& caption, const QString& message, const QString& details) override;
    bool EditConnectionSettings(sql::ConnectionSettings& settings, QWidget* parent) override;
    bool EditCustomer(CCustomer& customer, QWidget* parent) override;
    bool EditPackages(CPackages& packages, QWidget* parent) override;
    bool ChooseWorkspace(const CWorkspaces& workspaces, QString& code, QWidget* parent) override;
    void EditJobCollection(const std::shared_ptr<sql::Server>& server, qint32 jobId, const JobCollectionLookups& lookups,
                           QWidget* parent) override;
    qint32 FindInDatabase(DatabaseFindKind kind, const std::shared_ptr<sql::Server>& server, QWidget* parent) override;
    bool SelectDatabaseJob(DatabaseJobChoice& choice, const std::shared_ptr<sql::Server>& server, QWidget* parent) override;
    bool ChoosePreviewSize(const ImageSizesSource& document, int imageType, int& chosen, QWidget* parent) override;
    bool SetMainWindowCaption(const QString& caption) override;
    int ChooseJobFileImport(const JobFileImportQuestion& question, QWidget* parent) override;
};
