// The mode frames' shared set-up, command routing and scanned subjects.
#include "app/modeframe.h"

#include "app/commandpictures.h"
#include "document/imageselectevent.h"
#include "document/objectselectevents.h"
#include "document/thedocument.h"
#include "platform/ui/stringtable.h"
#include "views/controls/alphatoolbar.h"
#include "views/match/matchcommandids.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <set>

CModeFrame::CModeFrame(const DocumentPtr& document, UINT menuId, const QString& name, const QString& caption, QWidget* parent)
    : CChildFrame(document, parent)
    , m_menuId(menuId)
{
    setObjectName(name);
    setWindowTitle(caption);
}

QVBoxLayout* CModeFrame::FrameLayout()
{
    if (!m_layout) {
        m_layout = new QVBoxLayout(this);
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(0);
    }
    return m_layout;
}

bool CModeFrame::SetUpModeButtons(UINT resource, const std::vector<UINT>& items, const std::vector<const char*>& letters)
{
    // Registered on first use: the pictures need the running application's fonts.
    static std::set<UINT> registered;
    if (registered.insert(resource).second) {
        ToolBarResource bar;
        bar.items = items;
        bar.bitmap = ModeButtonsBitmap(items, letters);
        RegisterToolBarResource(resource, bar);
    }
    return SetUpModeToolBar(resource, LoadString(529), FrameLayout());
}

QHBoxLayout* CModeFrame::AddBody()
{
    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    FrameLayout()->addLayout(body, 1);
    return body;
}

void CModeFrame::FixBarWidth(QWidget* bar, int least) { bar->setFixedWidth(qMax(bar->sizeHint().width(), least)); }

bool CModeFrame::OnCmdMsg(UINT id)
{
    for (const Route& route : m_routes)
        if (route.command(id))
            return true;
    return false;
}

bool CModeFrame::OnUpdateCommand(UINT id, QAction* action)
{
    for (const Route& route : m_routes)
        if (route.update(id, action))
            return true;
    return false;
}

void CModeFrame::OnReselect()
{
    if (m_reselectFocus)
        m_reselectFocus->setFocus();
}

void CModeFrame::UpdateButtons(QToolBar* bar, const std::function<bool(UINT, QAction*)>& update)
{
    for (QAction* action : bar->actions())
        if (const UINT id = action->data().toUInt())
            update(id, action);
}

void CModeFrame::FollowFoundImages(const std::function<bool(UINT, QAction*)>& update)
{
    QAction probe;
    update(MatchCmd::FindNext, &probe);
    update(MatchCmd::FindPrevious, &probe);
}

void CModeFrame::ShowScannedSubject(const QString& code, const std::function<void(const CObjectID&)>& select)
{
    const DocumentPtr document = GetDocument();
    const CObjectIDList subjects = document && document->IsOpen() ? document->FindSubjectsByIdValue(code) : CObjectIDList();
    if (subjects.size() != 1) {
        ++m_beeps;
        QTimer::singleShot(200, qApp, [] { QApplication::beep(); });
        return;
    }
    const CObjectID subject = subjects.first();
    select(subject);
    if (subject.IsEmpty())
        return;
    ItemSelectEvent selected(subject, CObjectIDList(), 3);
    document->FireEvent(selected);
    const CObjectID image = document->GetSubjectPrimaryImage(subject);
    if (!image.IsEmpty()) {
        ImageSelectEvent shown(ImageSelectEvent::OneImage, image, CObjectIDList(), 2);
        document->FireEvent(shown);
    }
}
