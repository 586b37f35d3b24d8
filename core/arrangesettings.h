// How thumbnails are arranged in a view, kept in the application profile.
#pragma once

#include <QRect>
#include <QSize>
#include <QString>

class ArrangeSettings {
public:
    bool Arrange = true;
    int NoAcross = 2;
    int NoDown = 2;
    bool IsLocked = false;
    int LockedX = 0;
    int LockedY = 0;

    // Values named prefix + field name under the profile section, the fields as defaults.
    void Load(const QString& section, const QString& prefix);
    void Save(const QString& section, const QString& prefix) const;
    // Columns and rows (width, height of the result) for the area; updates NoAcross and NoDown.
    QSize GetGrid(const QRect& area, int maxColumns, int maxRows);
};
