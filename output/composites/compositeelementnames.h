// The names under which a composite part's composition holds its subject blocks, name lists and
// page bitmaps.
#pragma once

#include <QString>

// "block<area>/<index>", or "block/<index>" for a subject in no area (area -1).
QString FormatBlockElementName(int area, int index);
// "featured/<k>".
QString FormatFeaturedElementName(int number);
// "bitmap(<poses>,<views>,<number>)".
QString FormatBitmapElementName(const QString& poses, const QString& views, int number);
QString FormatMainBlockElementName(int number);
QString FormatBoardElementName(int number);
QString FormatUnfeaturedElementName(int number);
