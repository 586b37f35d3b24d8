// GenericSettings: the generic driver's settings record and its bag keys.
#pragma once

#include "drivers/skeleton/bagvalues.h"

#include <QString>
#include <cstdint>

struct GenericSettings {
    std::int32_t folder1 = 1;
    std::int32_t folder2 = 2;
    std::int32_t folder3 = 0;
    std::int32_t fileName = 1;
    QString format;
    std::int32_t dpi = 250;
    std::int32_t imageFormat = 0;
    QString path;
    std::int32_t quality = 2;
    bool fileCopies = false;
    bool omitCopies = false;
    QString icmProfile;
    bool sharpenOn = false;
    std::int16_t sharpenKernel = 3;
    std::int16_t sharpenStrength = 50;

    BagFields LoadFields()
    {
        return {BagDpi("DPI", dpi),
                BagText("Path", path),
                BagInt("Folder Name 0", folder1),
                BagInt("Folder Name 1", folder2),
                BagInt("Folder Name 2", folder3),
                BagInt("File Name", fileName),
                BagText("File Format", format),
                BagInt("Image Format", imageFormat),
                BagInt("Image Quality", quality),
                BagBool("To File Copies", fileCopies),
                BagBool("Omit Filename 1 Copy", omitCopies),
                BagText("ICMProfile", icmProfile),
                BagBool("Sharpen On", sharpenOn),
                BagShort("Sharpen Kernel", sharpenKernel),
                BagShort("Sharpen Strength", sharpenStrength)};
    }
    BagFields SaveFields() { return LoadFields(); }
    bool operator==(const GenericSettings& o) const
    {
        return folder1 == o.folder1 && folder2 == o.folder2 && folder3 == o.folder3 && fileName == o.fileName &&
               format == o.format && dpi == o.dpi && imageFormat == o.imageFormat && path == o.path &&
               quality == o.quality && fileCopies == o.fileCopies && omitCopies == o.omitCopies &&
               icmProfile == o.icmProfile && sharpenOn == o.sharpenOn && sharpenKernel == o.sharpenKernel &&
               sharpenStrength == o.sharpenStrength;
    }
};
