// Thumbnail arrangement: profile persistence and the grid for a view area.
#include "core/arrangesettings.h"

#include "platform/registry/profile.h"

void ArrangeSettings::Load(const QString& section, const QString& prefix)
{
    auto read = [&](const char* name, int current) {
        return static_cast<int>(GetProfileInt(section, prefix + QLatin1String(name), current));
    };
    Arrange = read("Arrange", Arrange ? 1 : 0) == 1;
    NoAcross = read("NoAcross", NoAcross);
    NoDown = read("NoDown", NoDown);
    IsLocked = read("IsLocked", IsLocked ? 1 : 0) != 0;
    LockedX = read("LockedX", LockedX);
    LockedY = read("LockedY", LockedY);
    if (LockedX <= 0 || LockedY <= 0) {
        LockedX = 1;
        LockedY = 1;
        IsLocked = false;
    }
}

void ArrangeSettings::Save(const QString& section, const QString& prefix) const
{
    WriteProfileInt(section, prefix + QLatin1String("Arrange"), Arrange ? 1 : 0);
    WriteProfileInt(section, prefix + QLatin1String("NoAcross"), NoAcross);
    WriteProfileInt(section, prefix + QLatin1String("NoDown"), NoDown);
    WriteProfileInt(section, prefix + QLatin1String("IsLocked"), IsLocked ? 1 : 0);
    WriteProfileInt(section, prefix + QLatin1String("LockedX"), LockedX);
    WriteProfileInt(section, prefix + QLatin1String("LockedY"), LockedY);
}

QSize ArrangeSettings::GetGrid(const QRect& area, int maxColumns, int maxRows)
{
    if (IsLocked && LockedX > 0 && LockedY > 0) {
        NoAcross = area.width() / LockedX;
        NoDown = area.height() / LockedY;
    }
    NoAcross = NoAcross > 0 ? qMin(NoAcross, maxColumns) : 1;
    NoDown = NoDown > 0 ? qMin(NoDown, maxRows) : 1;
    return Arrange ? QSize(NoAcross, NoDown) : QSize(1, 1);
}
