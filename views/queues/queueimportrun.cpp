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
    if (path.isEmpty())
        return;
    settings.path = QFileInfo(path).absolutePath();
    settings.Save();
    std::unique_ptr<QueueImportProgress> progress = windows.MakeProgress(document);
    if (!progress)
        return;
    RunCommand([&] { ImportQueueFile(document, path, settings, *progress, document.GetSelectedPackSetDesigns()); });
}
