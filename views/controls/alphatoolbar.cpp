// CAlphaToolBar: the resources, the buttons and their three looks.
#include "views/controls/alphatoolbar.h"

#include <QAction>
#include <QIcon>
#include <QMap>
#include <cmath>

namespace {
QMap<UINT, ToolBarResource>& Resources()
{
    static QMap<UINT, ToolBarResource> resources;
    return resources;
}

// A look of the whole bitmap; with a mask colour, its pixels keep it and then turn transparent.
QImage Look(const QImage& source, QRgb (*pixel)(QRgb), bool masked)
{
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const bool isMask = masked && (line[x] & 0xFFFFFF) == CAlphaToolBar::MaskColour;
            if (isMask)
                line[x] = 0;
            else if (pixel)
                line[x] = pixel(line[x]);
        }
    }
    return image;
}
} // namespace

void RegisterToolBarResource(UINT id, const ToolBarResource& resource) { Resources().insert(id, resource); }

CAlphaToolBar::CAlphaToolBar(QWidget* parent) : QToolBar(parent) {}

QRgb CAlphaToolBar::DisabledPixel(QRgb p)
{
    const double l = 0.587 * qGreen(p) + 0.299 * qRed(p) + 0.114 * qBlue(p);
    const int g = int(255 * std::pow(l / 255.0, 0.5));
    return qRgba(g, g, g, qAlpha(p));
}

QRgb CAlphaToolBar::HotPixel(QRgb p)
{
    auto raise = [](int c) { return int(255 * std::pow(c / 255.0, 1.4)); };
    return qRgba(raise(qRed(p)), raise(qGreen(p)), raise(qBlue(p)), qAlpha(p));
}

QAction* CAlphaToolBar::Button(UINT id) const
{
    for (QAction* action : actions())
        if (!action->isSeparator() && action->data().toUInt() == id)
            return action;
    return nullptr;
}

bool CAlphaToolBar::LoadToolBar(UINT id, AlphaMode alpha)
{
    const auto it = Resources().constFind(id);
    if (it == Resources().constEnd())
        return false;
    const ToolBarResource& resource = *it;
    clear();
    m_buttonSize = QSize(resource.imageWidth + 8, resource.imageHeight + 7);
    setIconSize(QSize(resource.imageWidth, resource.imageHeight));
    // Our drawing always keeps alpha: the alpha mode gets 32-bit images, otherwise the mask colour.
    m_depth = alpha == AlphaMode::On ? 32 : 4;
    if (resource.bitmap.isNull())
        return false;
    const bool withAlpha = m_depth == 32 && resource.bitmap.hasAlphaChannel();
    const bool masked = !withAlpha;
    const QImage normal = Look(resource.bitmap, nullptr, masked);
    QImage hot, disabled;
    if (alpha == AlphaMode::On) {
        hot = Look(resource.bitmap, &HotPixel, masked);
        disabled = Look(resource.bitmap, &DisabledPixel, masked);
    }
    int image = 0;
    for (UINT command : resource.items) {
        if (command == 0) {
            addSeparator();
            continue;
        }
        const QRect part(image * resource.imageWidth, 0, resource.imageWidth, resource.imageHeight);
        ++image;
        QIcon icon;
        icon.addPixmap(QPixmap::fromImage(normal.copy(part)), QIcon::Normal);
        if (!hot.isNull()) {
            icon.addPixmap(QPixmap::fromImage(hot.copy(part)), QIcon::Active);
            icon.addPixmap(QPixmap::fromImage(disabled.copy(part)), QIcon::Disabled);
        }
        QAction* action = addAction(icon, QString());
        action->setData(command);
        if (QWidget* button = widgetForAction(action))
            button->setFixedSize(m_buttonSize);
    }
    return true;
}
