// QxImageWidget: one image scaled to fit the widget, reporting presses on it.
#pragma once

#include <QImage>
#include <QWidget>
#include <memory>

// Declares a widget that displays a single image through a graphics scene and view, keeps the
// unscaled picture for its readers and turns mouse events into signals.
class QGraphicsPixmapItem;
class QGraphicsScene;
class QGraphicsView;

class QxImageWidget : public QWidget {
    Q_OBJECT
public:
    explicit QxImageWidget(QWidget* parent = nullptr);
    ~QxImageWidget() override;

    QSize sizeHint() const override;
    // Null after clearImage.
    const QImage& image() const { return m_image; }
    QGraphicsScene* scene() const { return m_scene; }
    QGraphicsView* view() const { return m_view; }

public slots:
    void setImage(QImage image);
    void clearImage();

signals:
    void clicked();
    void pressed();
    void released();
    void doubleClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage m_image;
    QGraphicsScene* m_scene;
    QGraphicsView* m_view;
    // The scene deletes the items it holds, so this one is taken out of it before the pointer is
    // reset.
    std::shared_ptr<QGraphicsPixmapItem> m_item;
};

// 200 by 200 dialog units.
QSize QxImageSizeHint();
