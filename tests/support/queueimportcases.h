// Test helper: the settings of a delimited queue import, as the queue import tests of the
// document and of its dialogs build them.
#pragma once

#include "document/queueimport.h"

#include <QChar>

#include <cstddef>
#include <initializer_list>

namespace queueimporttest {

// A delimited file with that separator (tab or another character) whose columns, in order, take
// the numbers given.
inline QueueImportSettings Delimited(QChar separator, std::initializer_list<int> numbers)
{
    QueueImportSettings settings;
    settings.fileType = 1;
    settings.delimitedTab = separator == QLatin1Char('\t');
    settings.delimiter = separator.unicode();
    int c = 0;
    for (int n : numbers)
        settings.columns[size_t(c++)].no = n;
    return settings;
}

} // namespace queueimporttest
