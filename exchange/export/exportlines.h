// The line template of the text and yearbook exports: one subject becomes one line per package
// (or one line) of the type's column codes; and the image files the exports render and save.
#pragma once

#include "core/iccprofile.h"

#include "model/objectid.h"
#include "platform/com/unknown.h"
#include "zorimage/bitmapinterfaces.h"

#include <QString>

class CExport;
class CropScale;
class CTheDocument;
class ExportTextWriter;

// What a line reads besides the subject: the run and its subject counter (the sequence column).
struct ExportLineRun {
    const CExport* run = nullptr;
    int sequence = 0;
};

// One line per package of the subject's pre-order code when perPackage is set, else one line
// with the whole code; false when a line failed.
bool WriteExportLines(ExportTextWriter& writer, const ExportLineRun& line, const CObjectID& subject,
                      const QString& lineTemplate, const QString& imageName, const QString& imageFolder,
                      const QString& imageFolderName, const QString& volumeName, bool perPackage);
// One line ended by CR LF; always true.
bool ExpandExportLine(ExportTextWriter& writer, const ExportLineRun& line, const CObjectID& subject,
                      const QString& lineTemplate, const QString& imageName, const QString& imageFolder,
                      const QString& imageFolderName, const QString& volumeName, const QString& package);

// The export image format codes written by the export's own writers rather than the engine's.
constexpr int kExportFormatCmykTiff = 85;

// The extension of an export image format code ("jpg", "tif", "png", "bmp", "pct"; else empty).
QString ExportFileExtension(int format);
// The image composed with its mask and background, cut to the aspect of width:height about its
// centre and resampled to exactly that size at 24 bits; null when it cannot be composed.
ComPtr<zorImage::IBitmap> RenderExportBitmap(CTheDocument& document, zorImage::IBitmap* image, zorImage::IBitmap* mask,
                                             zorImage::IBitmap* background, const CropScale& view, bool returnComposed,
                                             int width, int height, bool resize, DWORD keyColour);
// Sets the resolution (unless -1) and saves in the format with the bits per pixel. A CMYK TIFF
// (85) turns the job's colours into the inks of the CMYK output profile chosen for bitmap files;
// CMyException without one, or when it cannot be written. With events the save reports its
// progress in ten steps; a sink that answers a failure stops it, leaving no file (false).
bool SaveExportBitmap(CTheDocument& document, const QString& path, zorImage::IBitmap* bitmap, int format, int bits,
                      int resolution, zorImage::IBitmapEvents* events = nullptr);
// The steps in which an export's image save reports its progress.
constexpr LONG kExportSaveSteps = 10;
// The colour space the job's individual images are in (sRGB when the job manages none).
IccProfile ExportSourceProfile(CTheDocument& document, int intent);
// The CMYK output profile of the bitmap-file print target; CMyException when none is chosen or it
// is no CMYK profile.
IccProfile ExportCmykProfile();
// The subject's value of a details field (by id) as text; empty without a field or value.
QString ExportSubjectFieldText(CTheDocument& document, const CObjectID& subject, const QString& field);
// Whether a path, once cleaned, lies inside the root folder.
bool IsInsideExportRoot(const QString& root, const QString& path);
// A name from job data as one safe path component: MakeValidFileName with control characters
// (tabs, line ends) as underscores too, and a name of dots alone (which would climb out of the
// export folder) becomes underscores; an empty one stays empty.
QString SafeExportName(const QString& text);
