// QxImageWidget: the scene, its fitted view and the press signals.
#include "views/controls/qximagewidget.h"
#include "platform/widgets/dialogunits.h"
#include "views/controls/muldiv.h"

#include <QEvent>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QResizeEvent>

// Shows one image in a graphics view that fills the widget and scales the picture to fit with its
// proportions kept. setImage swaps the pixmap item in the scene, and both it and resizeEvent refit
// the view. Mouse presses are caught by a filter on the scene and passed on as signals. The item
// is held by a shared pointer as well as by the scene, so it has to leave the scene before the
// pointer lets go.
QSize QxImageSizeHint()
{
    const DialogBaseUnits base = GetDialogBaseUnits();
    // A horizontal dialog unit is a quarter of the base width and a vertical one an eighth of the
    // base height: a base of 8 by 16 gives 400 by 400 pixels.
    return QSize(MulDiv(200, base.width, 4), MulDiv(200, base.height, 8));
}

QxImageWidget::QxImageWidget(QWidget* parent)
    : QWidget(parent), m_scene(new QGraphicsScene(this)), m_view(new QGraphicsView(m_scene, this))
{
    m_scene->installEventFilter(this);
    m_view->show();
}

QxImageWidget::~QxImageWidget()
{
    // The scene owns what it holds; the shared pointer must not delete it a second time.
    if (m_item)
        m_scene->removeItem(m_item.get());
    m_item.reset();
}

QSize QxImageWidget::sizeHint() const { return QxImageSizeHint(); }

void QxImageWidget::setImage(QImage image)
{
    m_image = image;
    if (m_item)
        m_scene->removeItem(m_item.get());
    m_item = std::make_shared<QGraphicsPixmapItem>(QPixmap::fromImage(image));
    // clear() deletes the items still in the scene, so the new item is added after it.
    m_scene->clear();
    m_scene->addItem(m_item.get());
    m_scene->setSceneRect(0, 0, image.width(), image.height());
    m_view->fitInView(m_scene->sceneRect(), Qt::KeepAspectRatio);
    m_view->setGeometry(rect());
    // The scale depends on the view's size, which the line above may have changed, so the fit is
    // repeated.
    m_view->fitInView(m_scene->sceneRect(), Qt::KeepAspectRatio);
}

void QxImageWidget::clearImage()
{
    m_image = QImage();
    if (m_item)
        m_scene->removeItem(m_item.get());
    m_item.reset();
    m_scene->clear();
}

void QxImageWidget::resizeEvent(QResizeEvent* event)
{
    m_view->setGeometry(0, 0, event->size().width(), event->size().height());
    m_view->fitInView(m_scene->sceneRect(), Qt::KeepAspectRatio);
}

bool QxImageWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scene) {
        switch (event->type()) {
        case QEvent::GraphicsSceneMousePress:
            emit pressed();
            // A click is reported on the press, without waiting for the release.
            emit clicked();
            break;
        case QEvent::GraphicsSceneMouseRelease:
            emit released();
            break;
        case QEvent::GraphicsSceneMouseDoubleClick:
            emit doubleClicked();
            break;
        default:
            break;
        }
    }
    // The events are only observed; returning false lets the scene handle them as usual.
    return false;
}
