// Editing the value of a graphics details field through the graphic dialog, shared by the
// Details mode's grids.
#pragma once

#include "model/objectid.h"

#include <QString>

class CTheDocument;
class QWidget;

struct GraphicFieldChoice {
    enum Edit { Unchanged, Chosen, Cleared };
    Edit edit = Unchanged;
    // For Chosen: the graphic added to the job and the file it came from.
    CObjectID graphic;
    QString path;
};

// Shows the graphic dialog over parent on the graphic current names (none when empty) and gives
// the focus back afterwards. OK with a picture adds it to the job (Chosen); OK without one is
// Cleared when there was a graphic; Cancel, or clearing nothing, is Unchanged. The caller stores
// the value and then removes the graphic let go of (CTheDocument::RemoveGraphic).
GraphicFieldChoice EditGraphicField(CTheDocument& document, const CObjectID& current, QWidget* parent);
