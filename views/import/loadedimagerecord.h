// LoadedImageRecord: one picture the loader thread has read, handed to the GUI thread to add.
#pragma once

#include "document/imagesource.h"
#include "platform/com/unknown.h"
#include "zorimage/bitmapinterfaces.h"

#include <QString>
#include <QStringList>

struct LoadedImageRecord {
    QString imagePath;
    QString maskPath;
    int number = 0;
    ComPtr<zorImage::IBitmap> bitmap;
    ComPtr<zorImage::IBitmap> preview;
    ComPtr<zorImage::IBitmap> mask;
    bool importFlag = true;
    bool reference = true;
    bool keepPath = true;
    bool hasBarcode = false;
    bool dontMatch = false;
    bool hasMask = false;
    int exifOrientation = 0;
    CImageProcessing processing;
    QString code;
    QStringList extraCodes;
};
