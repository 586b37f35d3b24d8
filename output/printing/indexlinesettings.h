// The index line's settings: the line of text printed beside each image, held once for the
// program and kept in the profile section "Index Line".
#pragma once

#include <QString>

struct IndexLineSettings {
    int height = 12;   // points; printing may reduce it to fit
    int gap = 50;      // percent of the line height between image and line
    int position = 0;  // 0 anywhere, 1 right or left, 2 below or above
    int align = 0;     // 0 left, 1 right, 2 centered
    QString text = QStringLiteral("@f @D @T @n @q @p");
};

// The program's settings.
IndexLineSettings& GetIndexLineSettings();

// Reads the five keys over the values held; a position or alignment outside 0 to 2 becomes 0.
void LoadIndexLineSettings();
void SaveIndexLineSettings();
