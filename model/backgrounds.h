// The job's list of backgrounds as the job file stores it.
#pragma once

#include "model/keyedlist.h"

// Background id to code, a second text and a value.
class CBackgrounds : public CKeyedList {
public:
    friend Archive& ReadArchiveBackgrounds(Archive& ar, CBackgrounds& list);
    friend Archive& WriteArchiveBackgrounds(Archive& ar, const CBackgrounds& list);

protected:
    [[noreturn]] void ThrowInvalidArg() const override;
    [[noreturn]] void ThrowBadPosition() const override;
    [[noreturn]] void ThrowBadSchema() const override;
};

// Empties the list, then stores each entry read (a repeated id replaces the earlier value).
Archive& ReadArchiveBackgrounds(Archive& ar, CBackgrounds& list);
Archive& WriteArchiveBackgrounds(Archive& ar, const CBackgrounds& list);
