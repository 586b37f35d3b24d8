// CDragDropTarget: lets any window take drops through five operations of its own; the embedded
// target hands each drag event, with its arguments, to the operation of the same name.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <Qt>

class QMimeData;
class QWidget;

class CDragDropTarget {
public:
    CDragDropTarget();
    virtual ~CDragDropTarget();
    CDragDropTarget(const CDragDropTarget&) = delete;
    CDragDropTarget& operator=(const CDragDropTarget&) = delete;

    // Makes the window a drop target once; later calls do nothing after it succeeded.
    bool Register(QWidget* window);
    bool IsRegistered() const { return m_registered; }

    virtual bool OnDrop(QWidget* window, const QMimeData* data, Qt::DropAction effect, QPoint point);
    virtual Qt::DropAction OnDragEnter(QWidget* window, const QMimeData* data, Qt::KeyboardModifiers keys,
                                       QPoint point);
    virtual void OnDragLeave(QWidget* window);
    virtual Qt::DropAction OnDragOver(QWidget* window, const QMimeData* data, Qt::KeyboardModifiers keys,
                                      QPoint point);
    // Asked first on every move over the window; an action other than none is taken instead of
    // OnDragOver's.
    virtual Qt::DropAction OnDragScroll(QWidget* window, Qt::KeyboardModifiers keys, QPoint point);

    class CMyOleDropTarget;

private:
    CMyOleDropTarget* m_target;
    bool m_registered = false;
};

// The embedded target: an event filter on the registered window.
class CDragDropTarget::CMyOleDropTarget : public QObject {
    Q_OBJECT
public:
    explicit CMyOleDropTarget(CDragDropTarget* owner) : m_owner(owner) {}
    QWidget* Window() const { return m_window; }
    void SetWindow(QWidget* window) { m_window = window; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CDragDropTarget* m_owner;
    QPointer<QWidget> m_window;
    // The owner's last answer to enter or move: the effect the drop is made with.
    Qt::DropAction m_effect = Qt::IgnoreAction;
};
