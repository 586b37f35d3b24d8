// FerrowSettings: the d-lab driver's settings record and its bag keys, in table order. The paper
// widths travel as "%g" text, the list joined by single blanks.
#pragma once

#include "drivers/skeleton/bagvalues.h"

#include <vector>

struct FerrowSettings {
    QString host;
    std::int32_t port = 5001;
    std::int32_t machineNumber = 200;
    std::int32_t machineType = 122;
    QString dealer; // at most 12 characters
    std::int32_t imageFormat = 0; // 0 BMP, 1 JPEG
    float paperWidth = 12;
    std::vector<float> paperWidths;
    std::int32_t paperSurface = 0;
    bool reproMode = false;
    std::int32_t endJobDelay = 5;
    QString icmProfile = QStringLiteral("sRGB Color Space Profile.icm");
    bool sharpenOn = false;
    std::int16_t sharpenKernel = 3;
    std::int16_t sharpenStrength = 50;
    std::int32_t dpi = 400;
    std::int32_t quality = 0;
    // The bag's forms of the two width fields.
    QString paperWidthText;
    QString paperWidthsText;

    BagFields Fields()
    {
        return {BagText("PDM Host", host),           BagInt("PDM Port", port),
                BagInt("PDM MachineId", machineNumber), BagInt("PDM MachineType", machineType),
                BagText("PDM DealerNo", dealer),     BagInt("Image Format", imageFormat),
                BagText("Paper Width", paperWidthText), BagText("Paper Widths", paperWidthsText),
                BagInt("Paper Surface", paperSurface), BagBool("Repro Mode", reproMode),
                BagInt("EndJob Delay", endJobDelay), BagText("ICMProfile", icmProfile),
                BagBool("Sharpen On", sharpenOn),    BagShort("Sharpen Kernel", sharpenKernel),
                BagShort("Sharpen Strength", sharpenStrength)};
    }
    BagFields LoadFields() { return Fields(); }
    BagFields SaveFields() { return Fields(); }
};

// The "Multiple" field's rule: each run of "+-0123456789." is a number, in text order.
std::vector<float> ParsePaperWidths(const QString& text);
QString FormatPaperWidths(const std::vector<float>& widths);
