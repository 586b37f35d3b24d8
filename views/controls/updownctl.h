// CUpDownCtl: a pair of arrow buttons beside an edit. Each press is reported as a step to its
// owner, in the stepper's default inverted range: the up arrow steps by -1, the down arrow by
// +1. Given a range, the control also keeps a position inside it that the up arrow raises and the
// down arrow lowers, as the edit it is attached to (its buddy) shows it.
#pragma once

#include <QPointer>
#include <QWidget>

class QToolButton;

class CUpDownCtl : public QWidget {
    Q_OBJECT
public:
    explicit CUpDownCtl(QWidget* parent = nullptr);

    QToolButton* UpButton() const { return m_up; }
    QToolButton* DownButton() const { return m_down; }

    // The range of the position (lower to upper); the position is brought into it.
    void SetRange(int lower, int upper);
    bool HasRange() const { return m_hasRange; }
    int GetLower() const { return m_lower; }
    int GetUpper() const { return m_upper; }
    // Sets the position, kept inside the range when there is one; reports nothing.
    void SetPos(int pos);
    int GetPos() const { return m_pos; }
    void SetBuddy(QWidget* buddy) { m_buddy = buddy; }
    QWidget* GetBuddy() const { return m_buddy; }

signals:
    // One press: delta is -1 for the up arrow, +1 for the down arrow.
    void DeltaPos(int delta);
    // A press moved the position within the range.
    void PosChanged(int pos);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Step(int delta);
    int Bounded(int pos) const;

    QToolButton* m_up;
    QToolButton* m_down;
    QPointer<QWidget> m_buddy;
    bool m_hasRange = false;
    int m_lower = 0;
    int m_upper = 0;
    int m_pos = 0;
};
