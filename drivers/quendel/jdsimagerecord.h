// One image of a JDS job with its print parameters; texts are ANSI bytes.
#pragma once

#include <QByteArray>
#include <cstdint>

struct JdsImageRecord {
    QByteArray fileName;
    std::int32_t resolution = 0;
    std::int32_t copies = 0;
    std::int32_t sliceCurrentIndex = -1;
    std::int32_t sliceEndIndex = -1;
    float notchGapDistance = 0.0f; // inches to the next notch: the print's length
    std::int32_t cut = 0;
    std::int32_t endOfOrderNotch = 0;
    QByteArray jobName;
    QByteArray backprint;
    std::int32_t timeStamp = 0; // only a folder scan sets it
};
