// The drop target mix-in: one registration, and each drag event reaching the operation of its
// name with the data, keys and point; a text-image block dropped from another program is read
// only when sound.
#include "core/textimageclip.h"
#include "views/controls/dragdroptarget.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Sends hand-made Qt drag events to widgets that mix in the drop target and checks which operation
// each one reaches. This widget logs every call in order and answers with a different action per
// operation, so the action left on the event tells which answer was used. A drop is decoded into a
// clip that the tests compare afterwards. The events must come in the order of a real drag, enter
// before move before drop, because the answer given while dragging decides whether and how the
// drop is delivered.
class Target : public QWidget, public CDragDropTarget {
public:
    QStringList calls;
    TextImageClip dropped;
    bool OnDrop(QWidget* window, const QMimeData* mime, Qt::DropAction, QPoint point) override
    {
        calls << QStringLiteral("drop %1,%2").arg(point.x()).arg(point.y());
        EXPECT_EQ(window, this);
        // The result reports whether a clip could be read from the data.
        return GetTextImageClip(mime, &dropped);
    }
    Qt::DropAction OnDragEnter(QWidget*, const QMimeData* mime, Qt::KeyboardModifiers keys, QPoint) override
    {
        calls << QStringLiteral("enter");
        EXPECT_EQ(keys, Qt::ShiftModifier);
        // Copy depends on the data offering plain text, so PutTextImageClip has to supply text
        // beside its own format.
        return mime->hasText() ? Qt::CopyAction : Qt::IgnoreAction;
    }
    void OnDragLeave(QWidget*) override { calls << QStringLiteral("leave"); }
    Qt::DropAction OnDragOver(QWidget*, const QMimeData*, Qt::KeyboardModifiers, QPoint) override
    {
        calls << QStringLiteral("over");
        return Qt::MoveAction;
    }
    Qt::DropAction OnDragScroll(QWidget*, Qt::KeyboardModifiers, QPoint point) override
    {
        calls << QStringLiteral("scroll");
        // Only the top five pixels count as a scroll edge: y = 2 answers Link, while y = 20
        // answers Ignore and leaves the decision to OnDragOver.
        return point.y() < 5 ? Qt::LinkAction : Qt::IgnoreAction;
    }
};

TEST(DragDropTarget, RegistersOnceAndForwardsEachEvent)
{
    Target target;
    EXPECT_TRUE(target.Register(&target));
    // A second registration succeeds too but must not deliver events twice; the call list at the
    // end would show the doubles.
    EXPECT_TRUE(target.Register(&target));
    EXPECT_TRUE(target.acceptDrops());
    QMimeData mime;
    TextImageClip clip;
    clip.text = QStringLiteral("Ann");
    PutTextImageClip(&mime, clip);

    {
        // A complete enter and leave comes first, to show that the target takes a new drag after
        // one has left.
        QDragEnterEvent first(QPoint(1, 1), Qt::CopyAction, &mime, Qt::NoButton, Qt::ShiftModifier);
        QApplication::sendEvent(&target, &first);
        QDragLeaveEvent leave;
        QApplication::sendEvent(&target, &leave);
        // Drops the first "enter", so the list compared below begins with "leave".
        target.calls.removeFirst();
    }
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction | Qt::MoveAction, &mime, Qt::NoButton, Qt::ShiftModifier);
    QApplication::sendEvent(&target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    // y = 20 lies outside the scroll edge, so OnDragScroll is asked, declines, and OnDragOver
    // gives Move.
    QDragMoveEvent over(QPoint(10, 20), Qt::CopyAction | Qt::MoveAction, &mime, Qt::NoButton, Qt::ShiftModifier);
    QApplication::sendEvent(&target, &over);
    EXPECT_EQ(over.dropAction(), Qt::MoveAction);
    // At y = 2 the scroll answer is Link, and OnDragOver is not asked at all.
    QDragMoveEvent edge(QPoint(10, 2), Qt::CopyAction | Qt::LinkAction, &mime, Qt::NoButton, Qt::ShiftModifier);
    QApplication::sendEvent(&target, &edge);
    EXPECT_EQ(edge.dropAction(), Qt::LinkAction) << "the scroll answer is taken first";
    QDropEvent drop(QPointF(3, 4), Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
    EXPECT_TRUE(drop.isAccepted());
    // Two moves give "scroll", "over" and then "scroll" alone. The drop at y = 4 asks for no
    // scroll, although it lies inside the edge.
    EXPECT_EQ(target.calls, (QStringList{"leave", "enter", "scroll", "over", "scroll", "drop 3,4"}))
        << "registered once: each event arrives once";
    EXPECT_TRUE(target.dropped == clip);
}

// The owner answers Copy while the source proposes Move: the drop is made, and reported, as Copy.
class Chooser : public QWidget, public CDragDropTarget {
public:
    // Enter and over share this answer, so a test can change the owner's mind in the middle of a
    // drag.
    Qt::DropAction answer = Qt::CopyAction;
    // Starts as Ignore, so a drop that never arrives cannot pass for a Copy.
    Qt::DropAction dropped = Qt::IgnoreAction;
    int drops = 0;
    bool OnDrop(QWidget*, const QMimeData*, Qt::DropAction effect, QPoint) override
    {
        ++drops;
        dropped = effect;
        return true;
    }
    Qt::DropAction OnDragEnter(QWidget*, const QMimeData*, Qt::KeyboardModifiers, QPoint) override { return answer; }
    Qt::DropAction OnDragOver(QWidget*, const QMimeData*, Qt::KeyboardModifiers, QPoint) override { return answer; }
};

TEST(DragDropTarget, TheDropTakesTheEffectTheOwnerChose)
{
    Chooser target;
    target.Register(&target);
    QMimeData mime;
    mime.setText(QStringLiteral("x"));
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(QPoint(1, 1), offered, &mime, Qt::NoButton, Qt::ShiftModifier);
    QApplication::sendEvent(&target, &enter);
    QDragMoveEvent over(QPoint(2, 2), offered, &mime, Qt::NoButton, Qt::ShiftModifier);
    QApplication::sendEvent(&target, &over);
    // Shift with both Copy and Move on offer makes Qt propose Move, so a Copy seen in OnDrop can
    // only come from the owner's answer.
    QDropEvent drop(QPointF(2, 2), offered, &mime, Qt::NoButton, Qt::ShiftModifier);
    ASSERT_EQ(drop.proposedAction(), Qt::MoveAction) << "the source proposes Move";
    QApplication::sendEvent(&target, &drop);
    EXPECT_EQ(target.dropped, Qt::CopyAction);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);

    // Once the owner refuses the drag, a drop does not reach it.
    target.answer = Qt::IgnoreAction;
    // The refusal has to come through a move event, because the target goes by the latest answer
    // and not by the one given on entering.
    QDragMoveEvent refused(QPoint(3, 3), offered, &mime, Qt::NoButton, Qt::ShiftModifier);
    QApplication::sendEvent(&target, &refused);
    QDropEvent late(QPointF(3, 3), offered, &mime, Qt::NoButton, Qt::ShiftModifier);
    QApplication::sendEvent(&target, &late);
    // The count stays at the one drop made earlier.
    EXPECT_EQ(target.drops, 1);
    EXPECT_FALSE(late.isAccepted());
}

TEST(DragDropTarget, AMalformedBlockFromOutsideFallsBackToItsText)
{
    Target target;
    target.Register(&target);
    QMimeData mime;
    // A run count far beyond the bytes that follow.
    QByteArray block("A\0\0\0\xFF\xFF\xFF\x7F\0\0\0\0", 12);
    mime.setData(TextImageClipMimeType(), block);
    // The plain text serves twice: it makes OnDragEnter accept the drag, and it is what the reader
    // falls back to.
    mime.setText(QStringLiteral("plain"));
    QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &mime, Qt::NoButton, Qt::ShiftModifier);
    QApplication::sendEvent(&target, &enter);
    QDropEvent drop(QPointF(1, 1), Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
    // The damaged block is rejected as a whole: neither its text nor any of its runs reach the
    // clip.
    EXPECT_EQ(target.dropped.text, QStringLiteral("plain"));
    EXPECT_TRUE(target.dropped.runs.empty());
}

} // namespace
