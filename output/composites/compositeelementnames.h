// The names under which a composite part's composition holds its subject blocks, name lists and
// page bitmaps.
#pragma once

#include <QString>

// "block<group>/<index>", or "block/<index>" for the blocks of no group (group -1); the index counts
// the group's blocks across all its areas.
QString FormatBlockElementName(int group, int index);
// "featured/<k>".
QString FormatFeaturedElementName(int number);
// "bitmap(<poses>,<views>,<number>)".
QString FormatBitmapElementName(const QString& poses, const QString& views, int number);
QString FormatMainBlockElementName(int number);
QString FormatBoardElementName(int number);
QString FormatUnfeaturedElementName(int number);
