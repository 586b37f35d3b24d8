/*
 * Builds the text names of a composite's elements from a fixed prefix and the values passed in.
 */
#include "output/composites/compositeelementnames.h"

QString FormatBlockElementName(int group, int index)
{
    // Any negative group gives the form without a number: (-1, 3) gives block/3, while (2, 3)
    // gives block2/3.
    if (group < 0)
        return QStringLiteral("block/%1").arg(index);
    return QStringLiteral("block%1/%2").arg(group).arg(index);
}

QString FormatFeaturedElementName(int number)
{
    return QStringLiteral("featured/%1").arg(number);
}

QString FormatBitmapElementName(const QString& poses, const QString& views, int number)
{
    return QStringLiteral("bitmap(%1,%2,%3)").arg(poses, views).arg(number);
}

QString FormatMainBlockElementName(int number)
{
    return QStringLiteral("main-block/%1").arg(number);
}

QString FormatBoardElementName(int number)
{
    return QStringLiteral("board/%1").arg(number);
}

QString FormatUnfeaturedElementName(int number)
{
    return QStringLiteral("unfeatured/%1").arg(number);
}
