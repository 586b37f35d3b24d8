// The owner-drawn control base: dispatch of painting and input to the owner, the delayed redraw
// and the picture the owners draw into.
#include "views/controls/ownerctl.h"

#include "core/programevents.h"
#include "views/controls/windowclass.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QTimerEvent>
#include <QWheelEvent>

// Translates Qt's painting, mouse, wheel, key, focus and timer events into Windows-style calls
// with virtual keys and MK flags, and offers paint and input first to the owner, whose defaults
// hand them back to the control's virtual methods. Drawing goes into an off-screen pixmap,
// m_surface; m_invalid records which parts of it are out of date, and paintEvent redraws those
// before it copies the picture to the screen. A delayed redraw is a single timer that any ordinary
// paint fulfils early. While input is handled, the modifiers of that event are kept for
// CurrentModifiers.
UINT VirtualKeyOf(int qtKey)
{
    // Qt's values for letters and digits are the same as the virtual key codes: A is 0x41 in both.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return UINT(qtKey);
    // The function keys are consecutive in both sets, so an offset is enough: F5 is 0x70 + 4 =
    // 0x74.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 0x70 + UINT(qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace: return 0x08;
    // Shift+Tab reaches Qt as Backtab. It gets the code of Tab, so a handler has to look at the
    // modifiers to tell the direction.
    case Qt::Key_Tab: case Qt::Key_Backtab: return 0x09;
    case Qt::Key_Return: case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Control: return 0x11;
    case Qt::Key_Alt: return 0x12;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    // Plus and minus get the numeric keypad codes even when typed on the main keys.
    case Qt::Key_Plus: return 0x6B;
    case Qt::Key_Minus: return 0x6D;
    // 0 means no virtual key: keyPressEvent then skips the key-down call but still sends the text,
    // and keyReleaseEvent sends nothing. A comma, for example, arrives only as a character.
    default: return 0;
    }
}

COwnerCtlOwner::~COwnerCtlOwner() = default;
// These defaults call the control's handler directly, not its dispatch, so control does not come
// back to the owner in a loop. An override replaces the control's handling unless it calls the
// default as well.
void COwnerCtlOwner::OnCtlPaint(COwnerCtl* ctl, QPainter& dc, const QRect& client, const QRect& update) { ctl->OnPaint(dc, client, update); }
void COwnerCtlOwner::OnCtlLButtonDown(COwnerCtl* ctl, UINT flags, int x, int y) { ctl->OnLButtonDown(flags, x, y); }
void COwnerCtlOwner::OnCtlLButtonUp(COwnerCtl* ctl, UINT flags, int x, int y) { ctl->OnLButtonUp(flags, x, y); }
void COwnerCtlOwner::OnCtlLButtonDblClk(COwnerCtl* ctl, UINT flags, int x, int y) { ctl->OnLButtonDblClk(flags, x, y); }
void COwnerCtlOwner::OnCtlRButtonDown(COwnerCtl* ctl, UINT flags, int x, int y) { ctl->OnRButtonDown(flags, x, y); }
void COwnerCtlOwner::OnCtlRButtonUp(COwnerCtl* ctl, UINT flags, int x, int y) { ctl->OnRButtonUp(flags, x, y); }
void COwnerCtlOwner::OnCtlRButtonDblClk(COwnerCtl* ctl, UINT flags, int x, int y) { ctl->OnRButtonDblClk(flags, x, y); }
void COwnerCtlOwner::OnCtlMouseMove(COwnerCtl* ctl, UINT flags, int x, int y) { ctl->OnMouseMove(flags, x, y); }
void COwnerCtlOwner::OnCtlMouseWheel(COwnerCtl* ctl, UINT flags, short delta, int x, int y) { ctl->OnMouseWheel(flags, delta, x, y); }
void COwnerCtlOwner::OnCtlKeyDown(COwnerCtl* ctl, UINT key, UINT repeat, UINT flags) { ctl->OnKeyDown(key, repeat, flags); }
void COwnerCtlOwner::OnCtlKeyUp(COwnerCtl* ctl, UINT key, UINT repeat, UINT flags) { ctl->OnKeyUp(key, repeat, flags); }
void COwnerCtlOwner::OnCtlChar(COwnerCtl* ctl, UINT character, UINT repeat, UINT flags) { ctl->OnChar(character, repeat, flags); }

COwnerCtl::COwnerCtl(COwnerCtlOwner* owner, QWidget* parent) : QWidget(parent), m_owner(owner)
{
    setObjectName(QStringLiteral("zorOwnerCtl"));
    // Lets the control take the focus by click, Tab and wheel; without a focus policy it would get
    // no keys from the user's clicks or tabbing.
    setFocusPolicy(Qt::StrongFocus);
    // Makes move events arrive with no button pressed, too.
    setMouseTracking(true);
    // The class background: button face.
    setAutoFillBackground(false);
    // The program may have no event source yet; the control then works without program events.
    if (EventSource* events = GetProgramEventSource())
        events->Advise(this);
}

COwnerCtl::~COwnerCtl() = default;

bool COwnerCtl::RegisterClassName(const QString& className) { return RegisterWindowClassName(className); }

bool COwnerCtl::RegisterWindowClass()
{
    // Makes repeated calls harmless: once the name is registered, the answer is true and nothing
    // is registered again.
    if (IsWindowClassRegistered(QStringLiteral("zorOwnerCtl")))
        return true;
    return RegisterClassName(QStringLiteral("zorOwnerCtl"));
}

bool COwnerCtl::IsWindowClassRegistered(const QString& className) { return IsWindowClassNameRegistered(className); }

bool COwnerCtl::Create(UINT style, const QRect& rect, QWidget* parent, UINT id)
{
    if (!parent)
        return false;
    SetStyle(style);
    m_id = int(id);
    // Order matters: setParent hides the widget, so show has to come after it, and the rectangle
    // is meant in the new parent's coordinates.
    setParent(parent);
    setGeometry(rect);
    show();
    return true;
}

bool COwnerCtl::SubclassControl(UINT id, QWidget* parent)
{
    // On failure the id stays as it was and Initialize does not run.
    if (!TakeDlgItemPlace(this, id, parent))
        return false;
    m_id = int(id);
    Initialize();
    return true;
}

void COwnerCtl::Redraw() { InvalidateRect(rect()); }

// Draws the whole picture and puts it on the screen before returning, where Redraw only queues a
// paint.
void COwnerCtl::RedrawNow()
{
    EnsureSurface();
    try {
        // The painter lives inside the try block, so it is closed before repaint copies the
        // pixmap, also when the owner throws.
        QPainter dc(&m_surface);
        PaintCallback(dc, rect(), rect());
    } catch (...) {
        // Drawing failures are dropped: the control stays usable.
    }
    // The picture counts as current even after a failed drawing, so the next paint does not repeat
    // the attempt.
    ValidateRect(rect());
    // repaint calls paintEvent synchronously; the flag makes that call copy the finished picture
    // without drawing it again or touching a pending timer.
    m_paintingNow = true;
    repaint();
    m_paintingNow = false;
}

std::uintptr_t COwnerCtl::SetTimer(UINT elapse)
{
    // Restarts the wait: SetTimer(100) called at 0 ms and again at 60 ms redraws once, at about
    // 160 ms.
    KillDelayedRedraw();
    m_timerId = startTimer(int(elapse));
    return std::uintptr_t(m_timerId > 0 ? m_timerId : 0);
}

void COwnerCtl::KillDelayedRedraw()
{
    if (m_timerId) {
        killTimer(m_timerId);
        m_timerId = 0;
    }
}

void COwnerCtl::OnPaint(QPainter&, const QRect&, const QRect&) {}
void COwnerCtl::OnLButtonDown(UINT, int, int) {}
void COwnerCtl::OnLButtonUp(UINT, int, int) {}
void COwnerCtl::OnLButtonDblClk(UINT, int, int) {}
void COwnerCtl::OnRButtonDown(UINT, int, int) {}
void COwnerCtl::OnRButtonUp(UINT, int, int) {}
void COwnerCtl::OnRButtonDblClk(UINT, int, int) {}
void COwnerCtl::OnMouseMove(UINT, int, int) {}
void COwnerCtl::OnMouseWheel(UINT, short, int, int) {}
void COwnerCtl::OnKeyDown(UINT, UINT, UINT) {}
void COwnerCtl::OnKeyUp(UINT, UINT, UINT) {}
void COwnerCtl::OnChar(UINT, UINT, UINT) {}
void COwnerCtl::OnSetFocus(QWidget*) {}
void COwnerCtl::OnKillFocus(QWidget*) {}
void COwnerCtl::Initialize() {}

void COwnerCtl::OnTimer(int timerId)
{
    QTimerEvent event(timerId);
    // Calls the QWidget version by name; a virtual call would come back through timerEvent to this
    // method without end.
    QWidget::timerEvent(&event);
}

QPixmap& COwnerCtl::Surface()
{
    EnsureSurface();
    return m_surface;
}

void COwnerCtl::EnsureSurface()
{
    // A pixmap of size 0 cannot be painted on, so an empty widget still gets one of 1 by 1.
    const QSize size = rect().size().expandedTo(QSize(1, 1));
    if (m_surface.size() != size) {
        m_surface = QPixmap(size);
        m_surface.fill(palette().color(QPalette::Button));
        // The new pixmap holds nothing but background, so everything has to be drawn again. For
        // that reason EnsureSurface must run before m_invalid is read and before a painter is
        // opened on the pixmap.
        m_invalid = QRegion(rect());
    }
}

void COwnerCtl::InvalidateRect(const QRect& r)
{
    const QRect clipped = r.intersected(rect());
    if (clipped.isEmpty())
        return;
    // Two records are needed: m_invalid says what must be redrawn in the picture, update what must
    // be copied to the screen. Qt merges the queued updates, so many small calls end in few
    // paints.
    m_invalid += clipped;
    update(clipped);
}

// Leaves any queued paint in place; that paint then just copies the area from the picture.
void COwnerCtl::ValidateRect(const QRect& r) { m_invalid -= r; }

// For pixels drawn straight into Surface(): queues the copy to the screen without marking the area
// invalid, so the owner is not asked to draw it again.
void COwnerCtl::ShowDrawn(const QRect& r) { update(r.intersected(rect())); }

Qt::KeyboardModifiers COwnerCtl::CurrentModifiers() const
{
    // During input this gives the state at the time of the event, which may differ from what the
    // keyboard shows by the time the handler runs.
    return m_inInput ? m_eventModifiers : QGuiApplication::queryKeyboardModifiers();
}

void COwnerCtl::PaintCallback(QPainter& dc, const QRect& client, const QRect& update)
{
    if (m_owner)
        m_owner->OnCtlPaint(this, dc, client, update);
    else
        OnPaint(dc, client, update);
}

void COwnerCtl::paintEvent(QPaintEvent* event)
{
    EnsureSurface();
    bool widened = false;
    if (!m_paintingNow) {
        if (m_timerId) {
            // This paint covers everything the pending redraw was for.
            KillDelayedRedraw();
            m_invalid = QRegion(rect());
            widened = true;
        }
        // What the system lost and what was invalidated; the picture keeps the rest.
        const QRegion todo = m_invalid;
        if (!todo.isEmpty()) {
            // Cleared before the callback, so that whatever the owner invalidates while drawing is
            // kept for the next paint.
            m_invalid = QRegion();
            // Two invalid squares of 10 by 10 at x 0 and x 90 give an update 100 wide; the clip
            // below protects the 80 between them. The name hides QWidget::update in this block
            // only.
            const QRect update = todo.boundingRect();
            QPainter dc(&m_surface);
            // Only the invalid parts are blanked: valid cells inside the bounding
            // rectangle keep their pixels, since nobody draws them again.
            dc.setClipRegion(todo);
            dc.fillRect(update, palette().color(QPalette::Button));
            try {
                PaintCallback(dc, rect(), update);
            } catch (...) {
                // Drawing failures are dropped; the paint ends normally.
            }
        }
    }
    QPainter screen(this);
    screen.drawPixmap(event->rect(), m_surface, event->rect());
    // The picture was redrawn whole; the rest of it must reach the screen as well.
    if (widened) {
        // Qt clips this paint to the event's region, so the rest needs a paint of its own. That
        // one finds no timer and, unless something was invalidated since, nothing to draw, and
        // only copies.
        const QRegion rest = QRegion(rect()) - event->region();
        if (!rest.isEmpty())
            update(rest);
    }
}

void COwnerCtl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    EnsureSurface();
    // EnsureSurface invalidates only when the pixmap changes size. Growing from 0 by 0 to 1 by 1
    // keeps the same 1 by 1 pixmap, yet there is now an area to draw.
    m_invalid = QRegion(rect());
}

UINT COwnerCtl::MouseFlags(const QMouseEvent* event)
{
    UINT flags = 0;
    // Holds the buttons down after the event: a left press includes MK_LBUTTON, and the matching
    // release no longer does.
    const Qt::MouseButtons buttons = event->buttons();
    if (buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        flags |= MK_MBUTTON;
    if (event->modifiers() & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (event->modifiers() & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

void COwnerCtl::NotifyParent(int code)
{
    // The header is a local, so a receiver must copy what it wants to keep.
    NMHDR header;
    header.hwndFrom = this;
    header.idFrom = std::uintptr_t(m_id);
    header.code = code;
    emit Notify(header);
}

namespace {
// Holds the modifiers of the event being handled for CurrentModifiers.
struct InputScope {
    // Saves the old values so that scopes can nest: if a handler runs its own event loop, such as
    // a menu, input handled there gets its own modifiers and the outer ones return afterwards.
    // m_was and m_old must be initialised before the body overwrites what they save.
    InputScope(bool& flag, Qt::KeyboardModifiers& store, Qt::KeyboardModifiers value) : m_flag(flag), m_was(flag), m_store(store), m_old(store)
    {
        m_flag = true;
        m_store = value;
    }
    ~InputScope()
    {
        m_flag = m_was;
        m_store = m_old;
    }
    bool& m_flag;
    bool m_was;
    Qt::KeyboardModifiers& m_store;
    Qt::KeyboardModifiers m_old;
};
} // namespace

void COwnerCtl::mousePressEvent(QMouseEvent* event)
{
    InputScope scope(m_inInput, m_eventModifiers, event->modifiers());
    const UINT flags = MouseFlags(event);
    const int x = event->pos().x();
    const int y = event->pos().y();
    if (event->button() == Qt::LeftButton) {
        // The parent hears of the click before the owner or the control acts on it. Buttons other
        // than left and right do nothing here.
        NotifyParent(NM_CLICK);
        if (m_owner)
            m_owner->OnCtlLButtonDown(this, flags, x, y);
        else
            OnLButtonDown(flags, x, y);
    } else if (event->button() == Qt::RightButton) {
        NotifyParent(NM_RCLICK);
        if (m_owner)
            m_owner->OnCtlRButtonDown(this, flags, x, y);
        else
            OnRButtonDown(flags, x, y);
    }
}

void COwnerCtl::mouseReleaseEvent(QMouseEvent* event)
{
    InputScope scope(m_inInput, m_eventModifiers, event->modifiers());
    const UINT flags = MouseFlags(event);
    const int x = event->pos().x();
    const int y = event->pos().y();
    // The release carries the double-click code of its button.
    if (event->button() == Qt::LeftButton) {
        NotifyParent(NM_DBLCLK);
        if (m_owner)
            m_owner->OnCtlLButtonUp(this, flags, x, y);
        else
            OnLButtonUp(flags, x, y);
    } else if (event->button() == Qt::RightButton) {
        NotifyParent(NM_RDBLCLK);
        if (m_owner)
            m_owner->OnCtlRButtonUp(this, flags, x, y);
        else
            OnRButtonUp(flags, x, y);
    }
}

// Qt sends this in place of the second press, so a double click gives down, up, double click, up.
// The parent gets no notification from this step.
void COwnerCtl::mouseDoubleClickEvent(QMouseEvent* event)
{
    InputScope scope(m_inInput, m_eventModifiers, event->modifiers());
    const UINT flags = MouseFlags(event);
    const int x = event->pos().x();
    const int y = event->pos().y();
    if (event->button() == Qt::LeftButton) {
        if (m_owner)
            m_owner->OnCtlLButtonDblClk(this, flags, x, y);
        else
            OnLButtonDblClk(flags, x, y);
    } else if (event->button() == Qt::RightButton) {
        if (m_owner)
            m_owner->OnCtlRButtonDblClk(this, flags, x, y);
        else
            OnRButtonDblClk(flags, x, y);
    }
}

void COwnerCtl::mouseMoveEvent(QMouseEvent* event)
{
    InputScope scope(m_inInput, m_eventModifiers, event->modifiers());
    const UINT flags = MouseFlags(event);
    if (m_owner)
        m_owner->OnCtlMouseMove(this, flags, event->pos().x(), event->pos().y());
    else
        OnMouseMove(flags, event->pos().x(), event->pos().y());
}

void COwnerCtl::wheelEvent(QWheelEvent* event)
{
    InputScope scope(m_inInput, m_eventModifiers, event->modifiers());
    UINT flags = 0;
    if (event->buttons() & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (event->buttons() & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (event->modifiers() & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (event->modifiers() & Qt::ControlModifier)
        flags |= MK_CONTROL;
    // Falls back to the horizontal angle when the vertical one is 0, as with a sideways wheel. One
    // notch of a common wheel is 120, the unit Windows uses.
    const short delta = short(event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x());
    // The wheel position is in screen coordinates, as the system delivers it.
    const QPoint screen = event->globalPosition().toPoint();
    if (m_owner)
        m_owner->OnCtlMouseWheel(this, flags, delta, screen.x(), screen.y());
    else
        OnMouseWheel(flags, delta, screen.x(), screen.y());
    event->accept();
}

void COwnerCtl::keyPressEvent(QKeyEvent* event)
{
    InputScope scope(m_inInput, m_eventModifiers, event->modifiers());
    const UINT key = VirtualKeyOf(event->key());
    const UINT repeat = UINT(event->count() > 0 ? event->count() : 1);
    const UINT flags = event->isAutoRepeat() ? UINT(KF_REPEAT) : 0u;
    if (key) {
        if (m_owner)
            m_owner->OnCtlKeyDown(this, key, repeat, flags);
        else
            OnKeyDown(key, repeat, flags);
    }
    // Runs after the key-down call and independently of it. The A key without modifiers gives key
    // 0x41 first and then the character 0x61.
    for (const QChar c : event->text()) {
        if (m_owner)
            m_owner->OnCtlChar(this, c.unicode(), repeat, flags);
        else
            OnChar(c.unicode(), repeat, flags);
    }
}

void COwnerCtl::keyReleaseEvent(QKeyEvent* event)
{
    InputScope scope(m_inInput, m_eventModifiers, event->modifiers());
    const UINT key = VirtualKeyOf(event->key());
    if (!key)
        return;
    // Windows sets both the previous-state and the transition bit on every key release, and
    // handlers written for it may test them.
    const UINT flags = UINT(KF_REPEAT | KF_UP);
    if (m_owner)
        m_owner->OnCtlKeyUp(this, key, 1, flags);
    else
        OnKeyUp(key, 1, flags);
}

void COwnerCtl::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // Qt's event does not name the widget that lost the focus, so handlers get null.
    OnSetFocus(nullptr);
}

void COwnerCtl::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    // By now Qt has already moved the focus, so this is the widget that gained it, or null if none
    // in the application did.
    OnKillFocus(QApplication::focusWidget());
}

void COwnerCtl::timerEvent(QTimerEvent* event)
{
    if (m_timerId && event->timerId() == m_timerId) {
        // Qt timers repeat until killed; this makes the delayed redraw happen once.
        KillDelayedRedraw();
        // A plain invalidate: the subclasses' Redraw also drops work still waiting.
        InvalidateRect(rect());
        return;
    }
    OnTimer(event->timerId());
}
