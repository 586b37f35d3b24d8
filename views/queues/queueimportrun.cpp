// The queue import command: the main window disabled, the file chosen, the import of the file
// with the selected pack set's designs, and the report of a failure.
#include "views/queues/queueimporter.h"

#include "core/errorreport.h"
#include "document/designlookup.h"
#include "document/thedocument.h"

#include <QFileInfo>

void RunQueueImport(CTheDocument& document, QueueImportWindows& windows)
{
    const bool wasDisabled = windows.DisableMainWindow();
    struct Enable {
        QueueImportWindows& windows;
        bool wasDisabled;
        ~Enable()
        {
            if (!wasDisabled)
                windows.EnableMainWindow();
        }
    } enable{windows, wasDisabled};

    QueueImportSettings& settings = GetQueueImportSettings();
    const QString path = windows.ChooseFile(document, settings);
    // The file choice's setup may have changed the layout, also when the choice was cancelled.
    if (!path.isEmpty())
        settings.path = QFileInfo(path).absolutePath();
    settings.Save();
    if (path.isEmpty())
        return;
    std::unique_ptr<QueueImportProgress> progress = windows.MakeProgress(document);
    if (!progress)
        return;
    RunCommand([&] { ImportQueueFile(document, path, settings, *progress, document.GetSelectedPackSetDesigns()); });
}
