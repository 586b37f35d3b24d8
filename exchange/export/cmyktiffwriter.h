// CMYK TIFF files of exported pictures: the RGB pixels turned into the four inks of an output
// profile by LittleCMS, written as a separated TIFF with that profile embedded.
#pragma once

#include "core/iccprofile.h"

#include <QString>
#include <functional>

class QImage;

class CmykTiffWriter {
public:
    // source: the pictures' RGB space; output: a CMYK output profile; intent 0 to 3.
    CmykTiffWriter(const IccProfile& source, const IccProfile& output, int intent);

    // Writes the picture at its resolution through a temporary file renamed over the path, so a
    // failed or stopped write leaves no file behind. rowsDone, when set, hears after each band of
    // rows (rows done, all rows) and may answer false to stop. False with the reason in error.
    bool Write(const QString& path, const QImage& picture, QString* error,
               const std::function<bool(int, int)>& rowsDone = nullptr) const;

private:
    IccProfile m_source;
    IccProfile m_output;
    int m_intent;
};
