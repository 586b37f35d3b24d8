// COwnerCtl: a child control whose painting and input go to an owner object (or, without one, to
// its own virtual operations), with a delayed whole-control redraw and a place on the
// program-wide event source.
#pragma once

#include "core/events.h"
#include "platform/com/types.h"

#include <QPixmap>
#include <cstdint>
#include <QRegion>
#include <QWidget>

class COwnerCtl;
class QPainter;

// Key-state flags of the mouse operations.
enum MouseKeyFlag : UINT {
    MK_LBUTTON = 0x0001,
    MK_RBUTTON = 0x0002,
    MK_SHIFT = 0x0004,
    MK_CONTROL = 0x0008,
    MK_MBUTTON = 0x0010,
};

// The parent notification codes the control sends.
enum OwnerCtlNotify : int {
    NM_CLICK = -2,
    NM_DBLCLK = -3,
    NM_RCLICK = -5,
    NM_RDBLCLK = -6,
};

// Key flags of the key operations: the key was down before (auto-repeat) / is being released.
enum KeyStateFlag : UINT {
    KF_REPEAT = 0x4000,
    KF_UP = 0x8000,
};

// The window styles the controls read.
enum OwnerCtlStyle : UINT {
    WS_VSCROLL = 0x00200000,
    WS_HSCROLL = 0x00100000,
};

// The header of a notification to the parent.
struct NMHDR {
    QWidget* hwndFrom = nullptr;
    std::uintptr_t idFrom = 0;
    int code = 0;
};

// The virtual-key code of a key (letters and digits as their upper-case characters); 0 when the
// key has none.
UINT VirtualKeyOf(int qtKey);

class COwnerCtlOwner {
public:
    virtual ~COwnerCtlOwner();
    virtual void OnCtlPaint(COwnerCtl* ctl, QPainter& dc, const QRect& client, const QRect& update);
    virtual void OnCtlLButtonDown(COwnerCtl* ctl, UINT flags, int x, int y);
    virtual void OnCtlLButtonUp(COwnerCtl* ctl, UINT flags, int x, int y);
    virtual void OnCtlLButtonDblClk(COwnerCtl* ctl, UINT flags, int x, int y);
    virtual void OnCtlRButtonDown(COwnerCtl* ctl, UINT flags, int x, int y);
    virtual void OnCtlRButtonUp(COwnerCtl* ctl, UINT flags, int x, int y);
    virtual void OnCtlRButtonDblClk(COwnerCtl* ctl, UINT flags, int x, int y);
    virtual void OnCtlMouseMove(COwnerCtl* ctl, UINT flags, int x, int y);
    virtual void OnCtlMouseWheel(COwnerCtl* ctl, UINT flags, short delta, int x, int y);
    virtual void OnCtlKeyDown(COwnerCtl* ctl, UINT key, UINT repeat, UINT flags);
    virtual void OnCtlKeyUp(COwnerCtl* ctl, UINT key, UINT repeat, UINT flags);
    virtual void OnCtlChar(COwnerCtl* ctl, UINT character, UINT repeat, UINT flags);
};

class COwnerCtl : public QWidget, public EventSink {
    Q_OBJECT
public:
    // owner may be null; it is not owned and outlives the control.
    explicit COwnerCtl(COwnerCtlOwner* owner, QWidget* parent = nullptr);
    ~COwnerCtl() override;

    COwnerCtlOwner* GetOwner() const { return m_owner; }
    int GetDlgCtrlID() const { return m_id; }
    void SetDlgCtrlID(int id) { m_id = id; }
    UINT GetStyle() const { return m_style; }
    // The window style the control reads (its scroll bars).
    virtual void SetStyle(UINT style) { m_style = style; }

    // Makes the control a child of parent at rect with the style's scroll bars.
    virtual bool Create(UINT style, const QRect& rect, QWidget* parent, UINT id);
    // Takes the place of the parent's item whose "controlId" property is id (size, position,
    // layout slot, name); Initialize follows. False when there is no such item.
    bool SubclassControl(UINT id, QWidget* parent);
    // Known class names, so that dialogs place the controls by class name; true once registered.
    static bool RegisterWindowClass();
    static bool IsWindowClassRegistered(const QString& className);

    virtual void Redraw();
    virtual void RedrawNow();
    // Arms the delayed redraw (re-arming an armed one); the timer id, 0 when refused.
    virtual std::uintptr_t SetTimer(UINT elapse);
    virtual void OnPaint(QPainter& dc, const QRect& client, const QRect& update);
    virtual void OnLButtonDown(UINT flags, int x, int y);
    virtual void OnLButtonUp(UINT flags, int x, int y);
    virtual void OnLButtonDblClk(UINT flags, int x, int y);
    virtual void OnRButtonDown(UINT flags, int x, int y);
    virtual void OnRButtonUp(UINT flags, int x, int y);
    virtual void OnRButtonDblClk(UINT flags, int x, int y);
    virtual void OnMouseMove(UINT flags, int x, int y);
    virtual void OnMouseWheel(UINT flags, short delta, int x, int y);
    virtual void OnKeyDown(UINT key, UINT repeat, UINT flags);
    virtual void OnKeyUp(UINT key, UINT repeat, UINT flags);
    virtual void OnChar(UINT character, UINT repeat, UINT flags);
    virtual void OnSetFocus(QWidget* lost);
    virtual void OnKillFocus(QWidget* gets);
    virtual void OnTimer(int timerId);
    virtual void Initialize();

    bool IsDelayedRedrawArmed() const { return m_timerId != 0; }

signals:
    // The parent notification (WM_NOTIFY), delivered synchronously.
    void Notify(const NMHDR& header);
    // A command notification to the parent (WM_COMMAND with a notification code).
    void Command(int controlId, int code);

protected:
    static bool RegisterClassName(const QString& className);
    // The control's picture: owners draw into it, inside or outside a paint.
    QPixmap& Surface();
    // Marks rect for the owner's painting at the next paint (invalidate without erasing).
    void InvalidateRect(const QRect& rect);
    // Takes rect out of what the next paint asks the owner to draw.
    void ValidateRect(const QRect& rect);
    // Shows what was drawn into the picture in rect, without asking the owner again.
    void ShowDrawn(const QRect& rect);
    // The modifiers of the input event being handled (the keyboard state at that moment).
    Qt::KeyboardModifiers CurrentModifiers() const;
    // Calls the paint callback of the owner or the control.
    void PaintCallback(QPainter& dc, const QRect& client, const QRect& update);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

    void NotifyParent(int code);
    void KillDelayedRedraw();

    UINT m_style = 0;

private:
    static UINT MouseFlags(const QMouseEvent* event);
    void EnsureSurface();

    COwnerCtlOwner* m_owner;
    int m_id = 0;
    int m_timerId = 0;
    QPixmap m_surface;
    QRegion m_invalid;
    bool m_paintingNow = false;
    Qt::KeyboardModifiers m_eventModifiers;
    bool m_inInput = false;
};
