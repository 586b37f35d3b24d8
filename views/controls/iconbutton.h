// IconButton: a button that is nothing but its icon, in the look of its state.
#pragma once

#include <QAbstractButton>

class IconButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit IconButton(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    // The icon's mode and state as the button now paints them.
    QIcon::Mode PaintMode() const;
    QIcon::State PaintState() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
