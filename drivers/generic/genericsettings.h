// GenericSettings: the generic driver's settings record and its bag keys.
#pragma once

#include "drivers/skeleton/imagesettings.h"

#include <QString>
#include <cstdint>

struct GenericSettings : DriverImageSettings {
    std::int32_t folder1 = 1;
    std::int32_t folder2 = 2;
    std::int32_t folder3 = 0;
    std::int32_t fileName = 1;
    QString format;
    std::int32_t dpi = 250;
    QString path;
    bool fileCopies = false;
    bool omitCopies = false;

    BagFields LoadFields()
    {
        return JoinBagFields({{BagDpi("DPI", dpi), BagText("Path", path), BagInt("Folder Name 0", folder1),
                               BagInt("Folder Name 1", folder2), BagInt("Folder Name 2", folder3),
                               BagInt("File Name", fileName), BagText("File Format", format)},
                              FormatFields(),
                              {BagBool("To File Copies", fileCopies), BagBool("Omit Filename 1 Copy", omitCopies)},
                              ColourFields()});
    }
    BagFields SaveFields() { return LoadFields(); }
    bool operator==(const GenericSettings& o) const
    {
        return folder1 == o.folder1 && folder2 == o.folder2 && folder3 == o.folder3 && fileName == o.fileName &&
               format == o.format && dpi == o.dpi && path == o.path && fileCopies == o.fileCopies &&
               omitCopies == o.omitCopies && SameImageSettings(o);
    }
};
