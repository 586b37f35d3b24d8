// CUpDownCtl: a pair of arrow buttons that reports each press as a step to its owner, in the
// stepper's default inverted range: the up arrow steps by -1, the down arrow by +1.
#pragma once

#include <QWidget>

class QToolButton;

class CUpDownCtl : public QWidget {
    Q_OBJECT
public:
    explicit CUpDownCtl(QWidget* parent = nullptr);

    QToolButton* UpButton() const { return m_up; }
    QToolButton* DownButton() const { return m_down; }

signals:
    // One press: delta is -1 for the up arrow, +1 for the down arrow.
    void DeltaPos(int delta);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* m_up;
    QToolButton* m_down;
};
