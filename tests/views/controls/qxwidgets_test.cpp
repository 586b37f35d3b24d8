// The Qx delegates, the icon button and the image widgets driven through their slots and
// signals.
#include "views/controls/iconbutton.h"
#include "views/controls/qximageswidget.h"
#include "views/controls/qximagewidget.h"
#include "views/controls/qxitemdelegates.h"

#include <QComboBox>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QValidator>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The delegate keeps its choices in the cell itself: createEditor reads an options_t of text and
// value pairs from Qt::UserRole, while Qt::EditRole holds the chosen value. setEditorData looks
// the value up among the entries and setModelData writes back the value of the current one.
TEST(QxComboBoxItemDelegate, ChoicesComeFromTheCellAndTheValueGoesBack)
{
    QStandardItemModel model(1, 1);
    const QModelIndex cell = model.index(0, 0);
    QxComboBoxItemDelegate::options_t options{{QStringLiteral("Low"), 1}, {QStringLiteral("High"), 2}};
    model.setData(cell, QVariant::fromValue(options), Qt::UserRole);
    // The cell holds the value, not the index: 2 belongs to "High", so setEditorData makes index 1
    // current, and picking index 0 later writes 1.
    model.setData(cell, 2, Qt::EditRole);
    QxComboBoxItemDelegate delegate;
    QWidget parent;
    // The editor is a child of parent but owned by the unique_ptr. Declared after parent, it is
    // destroyed first and leaves parent's child list, so it is not deleted twice.
    std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, QStyleOptionViewItem(), cell));
    auto* box = qobject_cast<QComboBox*>(editor.get());
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->count(), 2);
    EXPECT_EQ(box->itemText(0), QStringLiteral("Low"));
    delegate.setEditorData(box, cell);
    EXPECT_EQ(box->currentIndex(), 1);
    box->setCurrentIndex(0);
    delegate.setModelData(box, &model, cell);
    EXPECT_EQ(model.data(cell, Qt::EditRole).toInt(), 1);

    // With no entry current, setModelData has to leave the cell alone; writing something here
    // would lose a value that is merely absent from the choices.
    model.setData(cell, 9, Qt::EditRole);
    delegate.setEditorData(box, cell);
    EXPECT_EQ(box->currentIndex(), -1) << "a value matching no entry leaves none current";
    delegate.setModelData(box, &model, cell);
    EXPECT_EQ(model.data(cell, Qt::EditRole).toInt(), 9) << "with none current the cell keeps its value";

    // The same cell as before. Its list is replaced by a string that does not convert to
    // options_t, which gives an editor with no entries instead of a failure.
    const QModelIndex bare = model.index(0, 0, QModelIndex());
    model.setData(bare, QStringLiteral("not a list"), Qt::UserRole);
    std::unique_ptr<QWidget> empty(delegate.createEditor(&parent, QStyleOptionViewItem(), bare));
    EXPECT_EQ(qobject_cast<QComboBox*>(empty.get())->count(), 0);
    // QMetaType::type looks a type up by name at run time and gives 0 for an unregistered one, so
    // the name has to be spelled exactly as the type was declared to Qt.
    EXPECT_EQ(QMetaType::type("QxComboBoxItemDelegate::options_t"), qMetaTypeId<QxComboBoxItemDelegate::options_t>());
}

TEST(QxTextItemDelegate, PatternChecksTheText)
{
    QStandardItemModel model(1, 1);
    const QModelIndex cell = model.index(0, 0);
    model.setData(cell, QStringLiteral("1999"), Qt::EditRole);
    QWidget parent;
    const struct {
        const char* text;
        bool acceptable;
    } cases[] = {{"", true}, {"2024", true}, {"2019-2024", true}, {"20x4", false}, {"12345", false}};
    // The leading empty alternative lets a cleared field pass. The others take one year or a range
    // of two, and the whole text has to match: "12345" contains four digits but fits no
    // alternative.
    QxTextItemDelegate years(QStringLiteral("|\\d{4}|\\d{4}-\\d{4}"));
    std::unique_ptr<QWidget> editor(years.createEditor(&parent, QStyleOptionViewItem(), cell));
    auto* edit = qobject_cast<QLineEdit*>(editor.get());
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(edit->validator(), nullptr);
    years.setEditorData(edit, cell);
    EXPECT_EQ(edit->text(), QStringLiteral("1999"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QString text = QString::fromLatin1(c.text);
        int pos = 0;
        // Only Acceptable counts as a pass. A validator may also answer Intermediate for text that
        // could still become valid, and that is compared as false here.
        EXPECT_EQ(edit->validator()->validate(text, pos) == QValidator::Acceptable, c.acceptable);
    }
    edit->setText(QStringLiteral("2001"));
    years.setModelData(edit, &model, cell);
    // Read through the default display role although the delegate edits Qt::EditRole;
    // QStandardItem stores the two roles as one value.
    EXPECT_EQ(model.data(cell).toString(), QStringLiteral("2001"));
    // Braces are needed: with round brackets the line would declare a function. A delegate built
    // without a pattern gives its editor no validator.
    QxTextItemDelegate free{QString()};
    std::unique_ptr<QWidget> any(free.createEditor(&parent, QStyleOptionViewItem(), cell));
    EXPECT_EQ(qobject_cast<QLineEdit*>(any.get())->validator(), nullptr);
}

TEST(IconButton, PaintsTheIconOfItsState)
{
    // Each mode and state of the icon in its own colour.
    QIcon icon;
    // Six different colours, so that the colour of one pixel tells which mode and state the button
    // asked the icon for.
    const struct {
        QIcon::Mode mode;
        QIcon::State state;
        QColor colour;
    } looks[] = {{QIcon::Normal, QIcon::Off, Qt::red},      {QIcon::Normal, QIcon::On, Qt::green},
                 {QIcon::Disabled, QIcon::Off, Qt::blue},   {QIcon::Disabled, QIcon::On, Qt::yellow},
                 {QIcon::Active, QIcon::Off, Qt::cyan},     {QIcon::Active, QIcon::On, Qt::magenta}};
    for (const auto& look : looks) {
        QPixmap pixmap(16, 16);
        pixmap.fill(look.colour);
        icon.addPixmap(pixmap, look.mode, look.state);
    }
    IconButton button;
    EXPECT_TRUE(button.icon().isNull()) << "the constructor sets no icon";
    button.setIcon(icon);
    button.setIconSize(QSize(16, 16));
    button.setCheckable(true);
    button.resize(16, 16);
    EXPECT_EQ(button.sizeHint(), QSize(16, 16));
    // grab() renders the button without showing it. Pixel (8, 8) is the middle of the 16 by 16
    // button, which the icon fills.
    auto colourShown = [&] { return button.grab().toImage().pixelColor(8, 8); };
    EXPECT_EQ(colourShown(), QColor(Qt::red));
    button.setChecked(true);
    button.setEnabled(false);
    EXPECT_EQ(colourShown(), QColor(Qt::yellow)) << "checked and disabled: the disabled, on image";
    button.setEnabled(true);
    // The button is still checked, so pressing it gives the Active mode with the On state:
    // magenta, not the cyan of Active and Off.
    button.setDown(true);
    EXPECT_EQ(colourShown(), QColor(Qt::magenta));
}

// A loader that records the ids it is asked to load and release, in order, so that a test can see
// when the widget uses its cache.
class Loader : public QxImagesWidgetLoader {
public:
    QImage loadImage(const QVariant& id) override
    {
        loads << id.toInt();
        // The width depends on the id, which identifies the shown image: id 11 gives 4 + 11 = 15
        // pixels.
        QImage image(4 + id.toInt(), 4, QImage::Format_RGB32);
        image.fill(Qt::white);
        return image;
    }
    void releaseImage(const QVariant& id, const QImage&) override { releases << id.toInt(); }
    QList<int> loads, releases;
};

// Builds n black images whose widths grow from 10, so that two images of one list differ in size.
QList<QImage> Images(int n)
{
    QList<QImage> images;
    for (int i = 0; i < n; ++i) {
        QImage image(10 + i, 10, QImage::Format_RGB32);
        image.fill(Qt::black);
        images << image;
    }
    return images;
}

// Walks one widget through its selection rules; the steps build on each other, since every check
// starts from the index the previous one left. Index -1 stands for no selection.
TEST(QxImagesWidget, LabelAndSelectionFollowTheRules)
{
    QxImagesWidget widget(nullptr);
    QSignalSpy selected(&widget, &QxImagesWidget::imageSelected);
    EXPECT_EQ(widget.positionLabel()->text(), QStringLiteral("No images"));
    widget.setImages(Images(5));
    EXPECT_EQ(widget.positionLabel()->text(), QStringLiteral("5 images"));
    widget.nextButton()->click();
    EXPECT_EQ(widget.currentIndex(), 0) << "from no selection Next selects the first";
    EXPECT_EQ(widget.positionLabel()->text(), QStringLiteral("1 of 5 images"));
    widget.previousButton()->click();
    EXPECT_EQ(widget.currentIndex(), 4) << "wrap on: Previous on the first selects the last";
    widget.nextButton()->click();
    EXPECT_EQ(widget.currentIndex(), 0);
    selected.clear();
    // The current index, one below -1, and one past the last of five images. -1 itself is left out
    // because it is a valid request that clears the selection.
    for (int index : {0, -2, 5}) {
        widget.selectImage(index);
        EXPECT_EQ(widget.currentIndex(), 0);
    }
    EXPECT_TRUE(selected.isEmpty()) << "nothing is emitted for the current index or one out of range";

    widget.setWrap(false);
    widget.selectImage(4);
    widget.nextButton()->click();
    EXPECT_EQ(widget.currentIndex(), 4) << "wrap off: Next on the last does nothing";
    widget.selectImage(0);
    selected.clear();
    // With wrap off, Previous on the first image clears the selection instead of staying put. It
    // emits -1 once, empties the display and brings back the plain count in the label.
    widget.previousButton()->click();
    EXPECT_EQ(widget.currentIndex(), -1);
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first().at(0).toInt(), -1);
    EXPECT_TRUE(widget.display()->image().isNull());
    EXPECT_EQ(widget.positionLabel()->text(), QStringLiteral("5 images"));
    widget.previousButton()->click();
    EXPECT_EQ(widget.currentIndex(), -1) << "wrap off from no selection: Previous does nothing";

    widget.setImages(Images(1));
    widget.selectImage(0);
    EXPECT_EQ(widget.positionLabel()->text(), QStringLiteral("1 of 1 image"));
    // Clearing the images also drops the selection, so the last signal carries -1.
    widget.clearImages();
    EXPECT_EQ(widget.positionLabel()->text(), QStringLiteral("No images"));
    EXPECT_EQ(selected.last().at(0).toInt(), -1);
}

TEST(QxImagesWidget, IdsAreLoadedOnceAndReleasedWhenTheSelectionClears)
{
    // Declared before the widget, which is given its address, so that the loader is destroyed
    // after it.
    Loader loader;
    QxImagesWidget widget(&loader);
    widget.setImageIds({});
    EXPECT_EQ(widget.positionLabel()->text(), QStringLiteral("No images"));
    widget.nextButton()->click();
    EXPECT_EQ(widget.currentIndex(), -1);
    widget.setImageIds({10, 11, 12});
    widget.selectImage(1);
    // Index 1 loads id 11 and index 0 loads id 10; going back to index 1 calls the loader no more,
    // hence {11, 10}.
    widget.selectImage(0);
    widget.selectImage(1);
    EXPECT_EQ(loader.loads, (QList<int>{11, 10})) << "the cache answers the second request";
    EXPECT_EQ(widget.display()->image().width(), 15);
    // Moving between images has released nothing so far. Clearing the selection releases id 11,
    // the one shown, and drops it from the cache, so selecting it again makes a third load.
    widget.selectImage(-1);
    EXPECT_EQ(loader.releases, QList<int>{11});
    widget.selectImage(1);
    EXPECT_EQ(loader.loads, (QList<int>{11, 10, 11}));
}

TEST(QxImagesWidget, APressOnTheShownImageReportsItsIndex)
{
    QxImagesWidget widget(nullptr);
    QSignalSpy clicked(&widget, &QxImagesWidget::clicked);
    widget.setImages(Images(3));
    auto press = [&] {
        QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMousePress);
        event.setButton(Qt::LeftButton);
        // Sent straight to the scene, where the widget picks up presses, so neither a shown window
        // nor a real pointer is needed.
        QApplication::sendEvent(widget.display()->scene(), &event);
    };
    press();
    EXPECT_TRUE(clicked.isEmpty()) << "no image selected";
    widget.selectImage(2);
    press();
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked.first().at(0).toInt(), 2);
}

TEST(QxImageWidget, ShowsAndClearsTheImage)
{
    QxImageWidget widget;
    widget.resize(100, 50);
    widget.setImage(Images(1).first());
    EXPECT_EQ(widget.scene()->sceneRect(), QRectF(0, 0, 10, 10));
    EXPECT_EQ(widget.view()->geometry(), QRect(0, 0, 100, 50));
    EXPECT_EQ(widget.scene()->items().size(), 1);
    // The second image replaces the first in the scene; a second item would mean that old pictures
    // pile up under the new one.
    widget.setImage(Images(2).last());
    EXPECT_EQ(widget.scene()->items().size(), 1);
    widget.clearImage();
    EXPECT_TRUE(widget.image().isNull());
    EXPECT_TRUE(widget.scene()->items().isEmpty());
    EXPECT_GT(widget.sizeHint().width(), 0);
}

} // namespace
