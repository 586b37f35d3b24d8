// The main frame's image commands on the open job: the images export in its two forms, the check
// and the purge of the Images menu, the image lookup of the File menu and the image previews.
#include "app/commandids.h"
#include "app/mainframe.h"
#include "core/errorreport.h"
#include "document/documentptr.h"
#include "document/thedocument.h"
#include "views/imagedialogs/checkimagesdlg.h"
#include "views/exports/imagesexportdlg.h"

#include <QAction>

void CMainFrame_Item::AddImageCommands()
{
    AddCommand(ID_IMAGES_EXPORT, [this] {
        RunCommand([this] {
            CImagesExportDlg dialog(GetDocument(), this);
            dialog.exec();
        });
    });
    AddCommand(ID_IMAGES_EXPORT_FOLDER, [this] {
        RunCommand([this] {
            CImagesExportDlg dialog(GetDocument(), ImagesExportMode::Folders, this);
            dialog.exec();
        });
    });
    AddCommand(ID_IMAGES_CHECK, [this] {
        RunCommand([this] {
            CCheckImagesDlg dialog(GetDocument(), this);
            dialog.exec();
        });
    });
    AddCommand(ID_IMAGES_PURGE, [this] { RunCommand([this] { GetDocument()->PurgeImages(this); }); });
    AddCommand(ID_PREVIEW_INDIVIDUAL_IMAGES,
               [this] { RunCommand([this] { GetDocument()->PreviewImage(ImageTypeIndividual, this); }); });
    AddCommand(ID_PREVIEW_GROUP_IMAGES, [this] { RunCommand([this] { GetDocument()->PreviewImage(ImageTypeGroup, this); }); });
}

bool CMainFrame_Item::UpdateImageCommand(UINT id, QAction* action)
{
    switch (id) {
    case ID_IMAGES_EXPORT:
    case ID_IMAGES_EXPORT_FOLDER:
    case ID_IMAGES_CHECK:
    case ID_IMAGES_PURGE:
        action->setEnabled(JobOpen());
        return true;
    case ID_PREVIEW_INDIVIDUAL_IMAGES:
    case ID_PREVIEW_GROUP_IMAGES:
        action->setEnabled(JobOpen() && GetDocument()->CanPreviewImages());
        return true;
    default:
        return false;
    }
}
