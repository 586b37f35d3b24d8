// The main frame's commands that make or fill a job from another source: a school data CD.
#include "app/commandids.h"
#include "app/mainframe.h"
#include "document/thedocument.h"

void CMainFrame_Item::AddJobImportCommands()
{
    AddCommand(ID_FILE_NEW_FROM_CD, [this] {
        RunFileCommand([this] {
            if (const DocumentPtr& document = GetDocument())
                document->OnFileNewFromSchoolCD(this);
        });
    });
}
