// The timed object pick list of the find bars.
#include "views/match/objectpicklist.h"

#include "platform/widgets/dialogunits.h"

#include <QEvent>
#include <QWidget>

CObjectPickList::CObjectPickList(QWidget* owner, int kind)
    : CPickList(owner, PLS_POPUP | PLS_SIZEGRIP, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      m_owner(owner), m_kind(kind)
{
    setObjectName(QStringLiteral("PickList%1").arg(kind));
    // The field keeps the focus while the user clicks in the list.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    showTimer.setSingleShot(true);
    showTimer.setInterval(ShowDelay);
    connect(&showTimer, &QTimer::timeout, this, [this] { RevealObjectPickList(m_owner, this); });
    const DialogBaseUnits base = GetDialogBaseUnits();
    resize(base.width * 128 / 4, base.height * 64 / 8);
    if (owner) {
        setFont(owner->font());
        // A top-level list outlives the view of its bar: it goes when the bar goes off screen.
        owner->installEventFilter(this);
    }
}

CObjectPickList::~CObjectPickList() = default;

bool CObjectPickList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_owner && event->type() == QEvent::Hide) {
        showTimer.stop();
        hide();
    }
    return CPickList::eventFilter(watched, event);
}

void CObjectPickList::OnItemClick(int)
{
    if (onChosen)
        onChosen(this);
}

bool ShowObjectPickList(QWidget* bar, CObjectPickList* list, bool show, QWidget* control)
{
    if (!list)
        return false;
    list->showTimer.stop();
    if (show) {
        if (control)
            list->move(control->mapToGlobal(QPoint(0, control->height())));
        list->showTimer.start();
        return true;
    }
    if (bar && QWidget::mouseGrabber() == bar)
        bar->releaseMouse();
    list->hide();
    return true;
}

void RevealObjectPickList(QWidget* bar, CObjectPickList* list)
{
    list->showTimer.stop();
    // Nothing found, or the bar is no longer on screen: no empty list left floating.
    if (list->GetCount() == 0 || (bar && !bar->isVisible())) {
        list->hide();
        return;
    }
    list->show();
}
