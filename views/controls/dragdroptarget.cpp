// CDragDropTarget: registration and the forwarding of the window's drag events.
#include "views/controls/dragdroptarget.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QWidget>

// Connects a window's drag events to the overridable handlers of the owner through an event filter
// object that the owner creates and deletes. Register attaches the filter; from then on each enter
// and move stores the owner's answer in m_effect, and the drop uses that stored answer. The
// default handlers refuse everything, so a derived class must override them to accept drags.
CDragDropTarget::CDragDropTarget() : m_target(new CMyOleDropTarget(this)) {}

CDragDropTarget::~CDragDropTarget()
{
    // The filter is detached while it still exists; a null window leaves nothing to detach.
    if (QWidget* window = m_target->Window())
        window->removeEventFilter(m_target);
    delete m_target;
}

bool CDragDropTarget::Register(QWidget* window)
{
    // Once registered, a further call reports success without looking at its window, so one object
    // serves one window.
    if (m_registered)
        return true;
    if (!window)
        return false;
    // Qt sends drag events only to widgets that accept drops.
    window->setAcceptDrops(true);
    window->installEventFilter(m_target);
    m_target->SetWindow(window);
    m_registered = true;
    return true;
}

bool CDragDropTarget::OnDrop(QWidget*, const QMimeData*, Qt::DropAction, QPoint) { return false; }

Qt::DropAction CDragDropTarget::OnDragEnter(QWidget*, const QMimeData*, Qt::KeyboardModifiers, QPoint)
{
    return Qt::IgnoreAction;
}

void CDragDropTarget::OnDragLeave(QWidget*) {}

Qt::DropAction CDragDropTarget::OnDragOver(QWidget*, const QMimeData*, Qt::KeyboardModifiers, QPoint)
{
    return Qt::IgnoreAction;
}

Qt::DropAction CDragDropTarget::OnDragScroll(QWidget*, Qt::KeyboardModifiers, QPoint) { return Qt::IgnoreAction; }

namespace {
// An answer of none refuses the drag; any other action is accepted as that action.
Qt::DropAction Answer(QDragMoveEvent* event, Qt::DropAction action)
{
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return action;
    }
    // The action is set before accepting, so the source learns the owner's choice instead of its
    // own proposal.
    event->setDropAction(action);
    event->accept();
    return action;
}
} // namespace

bool CDragDropTarget::CMyOleDropTarget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window)
        return false;
    QWidget* window = m_window;
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto* e = static_cast<QDragEnterEvent*>(event);
        m_effect = Answer(e, m_owner->OnDragEnter(window, e->mimeData(), e->keyboardModifiers(), e->pos()));
        return true;
    }
    case QEvent::DragMove: {
        auto* e = static_cast<QDragMoveEvent*>(event);
        // Scrolling is asked first; OnDragOver is called only when the scroll handler answers
        // none.
        const Qt::DropAction scroll = m_owner->OnDragScroll(window, e->keyboardModifiers(), e->pos());
        m_effect = Answer(e, scroll != Qt::IgnoreAction
                      ? scroll
                      : m_owner->OnDragOver(window, e->mimeData(), e->keyboardModifiers(), e->pos()));
        return true;
    }
    case QEvent::DragLeave:
        // Forgets the answer, so it cannot carry over into a later drag.
        m_effect = Qt::IgnoreAction;
        m_owner->OnDragLeave(window);
        return true;
    case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        // The drop is made with the effect the owner chose, not the one the source proposed; a
        // drag the owner refused is not dropped.
        const Qt::DropAction effect = m_effect;
        // Cleared before OnDrop runs, so the state is reset whatever the handler answers.
        m_effect = Qt::IgnoreAction;
        if (effect != Qt::IgnoreAction && m_owner->OnDrop(window, e->mimeData(), effect, e->pos())) {
            e->setDropAction(effect);
            e->accept();
        } else {
            e->ignore();
        }
        // Returning true stops the event here, so the window's own drop handler does not run.
        return true;
    }
    default:
        return false;
    }
}
