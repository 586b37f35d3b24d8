// The job's list of graphics as the job file stores it, and the program-wide graphics settings.
#pragma once

#include "model/graphicscache.h"
#include "model/keyedlist.h"

// Graphic id to name, a second text and a value.
class CGraphics : public CKeyedList {
public:
    friend Archive& ReadArchiveGraphics(Archive& ar, CGraphics& list);
    friend Archive& WriteArchiveGraphics(Archive& ar, const CGraphics& list);

protected:
    [[noreturn]] void ThrowInvalidArg(Site site) const override;
    [[noreturn]] void ThrowBadPosition() const override;
    [[noreturn]] void ThrowBadSchema(Site site) const override;
};

// Empties the list, then stores each entry read (a repeated id replaces the earlier value).
Archive& ReadArchiveGraphics(Archive& ar, CGraphics& list);
Archive& WriteArchiveGraphics(Archive& ar, const CGraphics& list);

// Profile section "Graphics".
struct GraphicsSettings {
    QString path;          // "Path"
    bool reference = true; // "Reference"
    bool keepPath = true;  // "KeepPath"
};

GraphicsSettings& TheGraphicsSettings();
void LoadGraphicsSettings();
void SaveGraphicsSettings();
