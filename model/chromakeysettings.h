// The chroma-key record's archive form and the text form of its sample lists, and the defaults
// that images added later receive.
#pragma once

#include "model/cropscale.h"
#include "model/generalcorrection.h"
#include "model/imagesrecord.h"

#include <QByteArray>

class Archive;

// The record kept per image and per background (kind 0 numeric, 1 profile; only kind 1 with the
// on flag set is keyed).
using ChromaKeySettings = CChromaKey;

// Version 1 (schema 0x0100) for a record without samples of kind 0: on, the numeric values and
// the tolerances; version 2 without samples of kind 1: on and the profile; version 3 whenever a
// sample list is not empty: on, the profile and both lists in their text form. Reading sets the
// kind by the version (1 numeric, 2 and 3 profile) and leaves the fields a version lacks as they
// were; another version is BadSchema "chromakey".
Archive& ReadArchiveChromaKeySettings(Archive& ar, ChromaKeySettings& settings);
Archive& WriteArchiveChromaKeySettings(Archive& ar, const ChromaKeySettings& settings);

// One sample list as an 8-bit string of its text form.
Archive& ReadArchiveChromaKeySamples(Archive& ar, QList<ChromaKeySample>& samples);
Archive& WriteArchiveChromaKeySamples(Archive& ar, const QList<ChromaKeySample>& samples);

// " %i %i %i %i %i" per sample, concatenated; the empty list gives the empty text.
QByteArray FormatChromaKeySamples(const QList<ChromaKeySample>& samples);
// Numbers split at CR, LF, TAB and blank (an optional sign and the leading digits; anything else
// reads 0), taken five at a time. The list ends at the end of the text, at a group of fewer than
// five and at a group whose first number is not 0 or 1.
QList<ChromaKeySample> ParseChromaKeySamplesText(const QByteArray& text);

// What the job-file back end gives every image it adds; changed in place by the "Apply to new"
// commands, never stored.
struct NewImageDefaults {
    CropScale crop;
    GeneralCorrection colour;
    ChromaKeySettings chromaKey;
};

// The six steps as an image record keeps them.
inline ColorCorrection CorrectionOf(const GeneralCorrection& c)
{
    return {c.red, c.green, c.blue, c.intensity, c.contrast, c.saturation};
}

// The one record of the run, made with its initial values on first use.
NewImageDefaults& GetNewImageDefaults();
