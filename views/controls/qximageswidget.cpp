// QxImagesWidget: the buttons and label, the selection rules and the image sources.
#include "views/controls/qximageswidget.h"
#include "views/controls/qximagewidget.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

// Pages through a set of images one at a time and keeps the position label and the selection
// signal in step. The buttons work out a target index and pass it to selectImage, which checks it,
// asks the current source for the picture, hands that to the display and then reports. The setters
// for a list, for ids and for nothing meet in replaceSource, which drops the selection before the
// old source is deleted. m_current is the shared state: -1 for no selection, otherwise an index
// into the current source.
QImage QxImagesWidget::ImageIdsImageSource::image(int index)
{
    const auto it = m_cache.constFind(index);
    if (it != m_cache.constEnd())
        return *it;
    // A null result is cached like a good one, so an id that gave no image is not asked for again
    // until releaseImage drops its entry.
    const QImage loaded = m_loader ? m_loader->loadImage(m_ids.value(index)) : QImage();
    m_cache.insert(index, loaded);
    return loaded;
}

void QxImagesWidget::ImageIdsImageSource::releaseImage(int index)
{
    // The loader is handed the cached picture, so the entry may be removed only afterwards; an
    // index that was never loaded passes a null image.
    if (m_loader)
        m_loader->releaseImage(m_ids.value(index), m_cache.value(index));
    m_cache.remove(index);
}

QxImagesWidget::QxImagesWidget(QxImagesWidgetLoader* loader, QWidget* parent)
    : QWidget(parent), m_loader(loader), m_source(new NoImageImageSource)
{
    m_display = new QxImageWidget(this);
    auto makeButton = [this](QStyle::StandardPixmap arrow, const char* name) {
        auto* button = new QPushButton(this);
        button->setObjectName(QString::fromLatin1(name));
        // The program carries no picture resources; the style's arrows stand for them.
        button->setIcon(style()->standardIcon(arrow));
        button->setFlat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
        return button;
    };
    m_previous = makeButton(QStyle::SP_ArrowLeft, "Previous");
    m_next = makeButton(QStyle::SP_ArrowRight, "Next");
    m_label = new QLabel(this);
    m_label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    auto* column = new QVBoxLayout(this);
    column->addWidget(m_display);
    auto* row = new QHBoxLayout;
    row->addWidget(m_label);
    row->addWidget(m_previous);
    row->addWidget(m_next);
    column->addLayout(row);
    connect(m_display, &QxImageWidget::clicked, this, &QxImagesWidget::imageClicked);
    connect(m_previous, &QPushButton::clicked, this, &QxImagesWidget::selectPreviousImage);
    connect(m_next, &QPushButton::clicked, this, &QxImagesWidget::selectNextImage);
    refreshLabel();
}

// The source is not a QObject and has no parent to delete it, so the widget does.
QxImagesWidget::~QxImagesWidget() { delete m_source; }

QSize QxImagesWidget::sizeHint() const { return QxImageSizeHint(); }

void QxImagesWidget::refreshLabel()
{
    const int n = m_source->count();
    const QString word = n == 1 ? QStringLiteral("image") : QStringLiteral("images");
    // With five images, nothing selected reads "5 images" and index 1 reads "2 of 5 images".
    if (n == 0)
        m_label->setText(QStringLiteral("No images"));
    else if (m_current < 0)
        m_label->setText(QStringLiteral("%1 %2").arg(n).arg(word));
    else
        m_label->setText(QStringLiteral("%1 of %2 %3").arg(m_current + 1).arg(n).arg(word));
}

void QxImagesWidget::selectImage(int index)
{
    if (index == m_current)
        return;
    if (index == -1) {
        m_display->clearImage();
        // The source needs the old index, so m_current is reset after this call.
        m_source->releaseImage(m_current);
        m_current = -1;
        refreshLabel();
        emit imageSelected(-1);
        return;
    }
    if (index < 0 || index >= m_source->count())
        return;
    m_current = index;
    m_display->setImage(m_source->image(index));
    refreshLabel();
    emit imageSelected(index);
}

void QxImagesWidget::selectNextImage()
{
    const int n = m_source->count();
    if (n == 0)
        return;
    // With three images and wrap on, index 2 leads to 3 % 3 = 0, and no selection (-1) leads to 0
    // as well. With wrap off, the last image gives target 3, which the test below drops.
    const int target = m_wrap ? (m_current + 1) % n : m_current + 1;
    if (target < n)
        selectImage(target);
}

void QxImagesWidget::selectPreviousImage()
{
    const int n = m_source->count();
    if (n == 0)
        return;
    // With wrap on and nothing selected the same step is taken from -1.
    const int target = m_wrap ? (m_current + n - 1) % n : m_current - 1;
    // With wrap off, index 0 gives -1, which clears the selection; from -1 the target is -2, which
    // selectImage rejects.
    if (target < n)
        selectImage(target);
}

void QxImagesWidget::replaceSource(ImagesSource* source)
{
    if (m_current >= 0) {
        m_display->clearImage();
        // This must reach the old source while it still exists; the index means nothing to the new
        // one.
        m_source->releaseImage(m_current);
        m_current = -1;
        emit imageSelected(-1);
    }
    delete m_source;
    m_source = source;
    refreshLabel();
}

void QxImagesWidget::setImages(QList<QImage> images) { replaceSource(new ImageListImageSource(images)); }

void QxImagesWidget::setImageIds(QVariantList image_ids) { replaceSource(new ImageIdsImageSource(m_loader, image_ids)); }

void QxImagesWidget::clearImages() { replaceSource(new NoImageImageSource); }

void QxImagesWidget::setWrap(bool set) { m_wrap = set; }

void QxImagesWidget::imageClicked()
{
    // A press on the empty display has no index to report and is dropped.
    if (m_current >= 0)
        emit clicked(m_current);
}
