// The handler of Queue > Import text file: the open dialog, the progress window and the report of
// a failure, around the import of the chosen file into the selected queue.
#include "document/queueimport.h"

#include "core/errorreport.h"
#include "document/designlookup.h"
#include "document/thedocument.h"

#include <QFileInfo>

void CTheDocument::OnQueueImport()
{
    QueueImportUi* ui = GetQueueImportUi();
    if (!ui)
        return;
    const bool wasDisabled = ui->DisableMainWindow();
    struct Enable {
        QueueImportUi* ui;
        bool wasDisabled;
        ~Enable()
        {
            if (!wasDisabled)
                ui->EnableMainWindow();
        }
    } enable{ui, wasDisabled};

    QueueImportSettings& settings = GetQueueImportSettings();
    const QString path = ui->ChooseFile(*this, settings);
    if (path.isEmpty())
        return;
    settings.path = QFileInfo(path).absolutePath();
    settings.Save();
    std::unique_ptr<QueueImportProgress> progress = ui->MakeProgress(*this);
    if (!progress)
        return;
    RunCommand([&] { ImportQueueFile(path, settings, *progress, GetSelectedPackSetDesigns()); });
}
