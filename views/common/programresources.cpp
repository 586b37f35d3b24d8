// The views' resource file holds the pictures; a static library registers it on first use.
#include "views/common/programresources.h"

// Outside any namespace: the resource's registration function is a global one.
static void EnsureViewsResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(views);
        return true;
    }();
    (void)registered;
}

QPixmap LoadPngResource(const QString& name)
{
    EnsureViewsResources();
    return QPixmap(QStringLiteral(":/png/") + name);
}

QIcon LoadIconResource(UINT id)
{
    EnsureViewsResources();
    const QPixmap picture(QStringLiteral(":/icon/%1").arg(id));
    return picture.isNull() ? QIcon() : QIcon(picture);
}
