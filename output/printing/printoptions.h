// The program options the print targets read: the application hands them down whenever it reads
// or saves its options, so the targets need not reach above their layer.
#pragma once

#include <QChar>

struct PrintOptions {
    // Put before the section number of a page title or file name ("PrintSectionChar").
    QChar sectionChar = QLatin1Char('^');
    // Put before the index number of a file name ("PrintIndexChar").
    QChar indexChar = QLatin1Char('#');
};

PrintOptions& GetPrintOptions();
