// QxImagesWidget: pages through images one at a time with Previous and Next and a position
// label; the images come from an exchangeable source, a whole list or ids fetched on demand from
// the owner's loader.
#pragma once

#include <QImage>
#include <QList>
#include <QMap>
#include <QVariant>
#include <QWidget>

class QLabel;
class QPushButton;
class QxImageWidget;

// The owner's image fetcher; the widget never deletes it, and it must outlive the widget.
class QxImagesWidgetLoader {
public:
    // A null image when there is none.
    virtual QImage loadImage(const QVariant& id) = 0;
    // The widget has stopped showing the image of that id.
    virtual void releaseImage(const QVariant& id, const QImage& image) = 0;

protected:
    ~QxImagesWidgetLoader() = default;
};

class QxImagesWidget : public QWidget {
    Q_OBJECT
public:
    class ImagesSource {
    public:
        virtual ~ImagesSource() = default;
        virtual int count() = 0;
        virtual QImage image(int index) = 0;
        virtual void releaseImage(int index) = 0;
    };
    class NoImageImageSource : public ImagesSource {
    public:
        int count() override { return 0; }
        QImage image(int) override { return QImage(); }
        void releaseImage(int) override {}
    };
    class ImageListImageSource : public ImagesSource {
    public:
        explicit ImageListImageSource(const QList<QImage>& images) : m_images(images) {}
        int count() override { return m_images.size(); }
        QImage image(int index) override { return m_images.value(index); }
        void releaseImage(int) override {}

    private:
        QList<QImage> m_images;
    };
    class ImageIdsImageSource : public ImagesSource {
    public:
        ImageIdsImageSource(QxImagesWidgetLoader* loader, const QVariantList& ids) : m_loader(loader), m_ids(ids) {}
        int count() override { return m_ids.size(); }
        QImage image(int index) override;
        void releaseImage(int index) override;

    private:
        QxImagesWidgetLoader* m_loader;
        QVariantList m_ids;
        QMap<int, QImage> m_cache;
    };

    // A widget that is to receive ids needs a loader; one given only image lists may have none.
    explicit QxImagesWidget(QxImagesWidgetLoader* loader, QWidget* parent = nullptr);
    ~QxImagesWidget() override;

    QSize sizeHint() const override;
    int currentIndex() const { return m_current; }
    bool wrap() const { return m_wrap; }
    QxImageWidget* display() const { return m_display; }
    QPushButton* previousButton() const { return m_previous; }
    QPushButton* nextButton() const { return m_next; }
    QLabel* positionLabel() const { return m_label; }

public slots:
    void setImages(QList<QImage> images);
    void setImageIds(QVariantList image_ids);
    void selectImage(int index);
    void selectPreviousImage();
    void selectNextImage();
    void clearImages();
    void setWrap(bool set = true);

signals:
    // After every change of the selection; -1 when it is cleared.
    void imageSelected(int index);
    // A press on the shown image.
    void clicked(int index);

private slots:
    void imageClicked();

private:
    void replaceSource(ImagesSource* source);
    void refreshLabel();

    QxImagesWidgetLoader* m_loader;
    bool m_wrap = true;
    ImagesSource* m_source;
    QxImageWidget* m_display;
    QPushButton* m_previous;
    QLabel* m_label;
    QPushButton* m_next;
    int m_current = -1;
};
