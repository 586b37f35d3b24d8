// The program-wide settings of the images export, kept in the profile section "Image Export":
// where and how exported images are named, their file type, size and what they carry.
#pragma once

#include "model/clut.h"
#include "model/objectid.h"
#include "model/sharpenvalues.h"

#include <QString>
#include <map>

struct ExportFileType {
    const char* description;
    int code;
    const char* extension;
};

class CImagesExportOptions {
public:
    // The one object, made on first use.
    static CImagesExportOptions& Get();
    // The file-type table entry of index 0 to 6 (JPEG, PNG, TIFF, TARGA, BMP, PCX, PICT).
    static const ExportFileType& GetExportFileType(int index);
    static int FileTypeCount();

    CImagesExportOptions();
    void Load();
    // The edited path is written only when it differs from the path; other texts are written even
    // when empty, so that an emptied template reads back empty rather than as its default.
    void Save() const;

    QString path;
    QString editedPath;
    int folderMode = 0;
    // Per object kind: subject (2), family (4), folder (1).
    std::map<int, QString> field;
    int fileNameWidth = 1;
    std::map<int, int> originalFileName;
    std::map<int, QString> fileNamePrefix;
    std::map<int, QString> fileNameSuffix;
    std::map<int, QString> fileNameTemplate;
    std::map<int, QString> legacyFileNameTemplate;
    std::map<int, QString> legacyFolderTemplate;
    QString fileExtension = QStringLiteral("jpg");
    int fileType = 10;
    int bits = 24;
    bool sameSize = true;
    int width = 100;
    int height = 100;
    int resolution = 75;
    // The id of the tone curve applied to exported pictures, among the options' own LUT list
    // (profile "LUTs", entry "ImageExport"); empty: none.
    QString lutName;
    CLUTs luts;
    // Profile section "Sharpen\ImageExport".
    CSharpenValues sharpen;
    bool doSelected = false;
    bool doFiltered = false;
    bool doOff = false;
    bool useTransparency = false;
    int transparencyColour = 0;
    bool copyOriginals = false;
    bool useDrafts = false;
    bool withMask = true;
    bool withBackground = true;
    int folderFilter = 0;
    QString folderPoses;
    bool legacyImages = false;
    bool legacyImagesOneOnly = false;
};
