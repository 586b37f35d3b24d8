// The job's list of backgrounds as the job file stores it.
#pragma once

#include "model/keyedlist.h"

// Background id to code, a second text and a value.
class CBackgrounds : public CKeyedList {
public:
    friend Archive& ReadArchiveBackgrounds(Archive& ar, CBackgrounds& list);
    friend Archive& WriteArchiveBackgrounds(Archive& ar, const CBackgrounds& list);

protected:
    [[noreturn]] void ThrowInvalidArg(Site site) const override;
    [[noreturn]] void ThrowBadPosition() const override;
    [[noreturn]] void ThrowBadSchema(Site site) const override;
};

// Empties the list, then stores each entry read (a repeated id replaces the earlier value).
Archive& ReadArchiveBackgrounds(Archive& ar, CBackgrounds& list);
Archive& WriteArchiveBackgrounds(Archive& ar, const CBackgrounds& list);

// Profile section "Backgrounds": "Path", the folder the file choice of a background opens in (the
// folder of the last file chosen), and "FromField", the detail field last used to assign
// backgrounds from its values. Both empty by default; loaded at start-up, saved at exit.
struct BackgroundsSettings {
    QString path;
    QString fromField;
};
BackgroundsSettings& GetBackgroundsSettings();
void LoadBackgroundsSettings();
void SaveBackgroundsSettings();

// The backdrops shipped for keyed pictures: "Backdrops" beside the program's folder, where
// scripts/run installs them beside the starter templates.
QString StarterBackdropsFolder();
// Where the background file choice opens: the folder of the last file chosen, else the shipped
// backdrops when they are installed, else nowhere in particular (empty).
QString BackgroundChoiceFolder();
