// The graphic dialog on a graphics field's value.
#include "views/details/graphicfieldedit.h"

#include "document/thedocument.h"
#include "platform/ui/waitcursor.h"
#include "views/imagedialogs/graphicdlg.h"

#include <QApplication>

// Runs the graphic dialog modally on the current graphic and turns its outcome into an edit that
// the caller has to store.
GraphicFieldChoice EditGraphicField(CTheDocument& document, const CObjectID& current, QWidget* parent)
{
    GraphicFieldChoice choice;
    const Graphic graphic = current.IsEmpty() ? Graphic() : document.GetGraphic(current, 1);
    const QString reference = current.IsEmpty() ? QString() : document.GetGraphicName(current);
    const QString path = current.IsEmpty() ? QString() : document.GetGraphicFullPath(current);
    // Read before the dialog takes the focus; afterwards it could no longer be told.
    QWidget* focus = QApplication::focusWidget();
    CGraphicDlg dialog(graphic, reference, path, parent);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (focus)
        focus->setFocus();
    if (!accepted)
        return choice;
    // Redraws the area the dialog covered now, because adding the graphic below holds up the event
    // loop.
    if (parent)
        parent->repaint();
    if (!dialog.IsEmpty()) {
        CWaitCursor wait;
        choice.edit = GraphicFieldChoice::Chosen;
        choice.graphic = document.AddGraphic(dialog.GetGraphic(), dialog.FileReference());
        choice.path = dialog.FileReference();
    } else if (!current.IsEmpty()) {
        choice.edit = GraphicFieldChoice::Cleared;
    }
    return choice;
}
