// The Orders mode frame.
#include "app/ordersframe.h"

#include "app/commandids.h"
#include "app/windowutils.h"
#include "core/programevents.h"
#include "document/documentevents.h"
#include "document/objectselectevents.h"
#include "document/thedocument.h"
#include "views/controls/alphatoolbar.h"
#include "views/match/matchviewevents.h"
#include "views/orders/orderscommandids.h"
#include "views/orders/orderstoolsdlg.h"
#include "views/orders/ordersview.h"

#include <QHBoxLayout>

// Hosts the orders view and its tools bar, and keeps the view's selection in step with subjects
// chosen elsewhere. The constructor builds the tools first, then the view, and links the two;
// m_view stays null when the view can't be created, so later uses check it. Selections arriving
// through OnEvent go to the view while the mode is active; otherwise the latest one waits in
// m_pendingSubject until OnActivate.
COrdersFrame::COrdersFrame(const DocumentPtr& document, QWidget* parent)
    : CModeFrame(document, IDR_MODE_MENU, QStringLiteral("COrdersFrame"), QStringLiteral("Orders"), parent)
{
    SetUpModeButtons(IDR_TOOLBAR, {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, OrdersCmd::Delete, 0, 33002, 33003, 34923},
                     {"N", "O", "S", "D", "X", "E", "R"});
    QHBoxLayout* body = AddBody();
    m_tools = new COrdersToolsDlg(document, this);
    m_tools->Create();
    FixBarWidth(m_tools, 180);
    body->addWidget(m_tools);
    RouteCommandsTo(m_tools);
    m_view = new COrdersView(document, this);
    if (!m_view->Create()) {
        delete m_view;
        m_view = nullptr;
    } else {
        body->addWidget(m_view, 1);
        RouteCommandsTo(m_view);
        SetReselectFocus(m_view);
    }
    m_tools->SetFindTarget(m_view);
    // The document's events arrive through the frame's document link; the scans come program-wide.
    if (EventSource* program = GetProgramEventSource())
        program->Advise(this);
}

COrdersFrame::~COrdersFrame() = default;

void COrdersFrame::OnActivate()
{
    ShowJobInTitle();
    m_tools->SetActive(true);
    if (m_view) {
        m_view->setFocus();
        m_view->SetActive(true);
    }
    if (!m_pendingSubject.IsEmpty()) {
        // Copied and cleared before the selection runs, so nothing is left pending while the view
        // reacts.
        const CObjectID subject = m_pendingSubject;
        m_pendingSubject = CObjectID();
        SelectSubject(subject);
    }
}

void COrdersFrame::OnDeactivate()
{
    m_tools->SetActive(false);
    if (m_view)
        m_view->SetActive(false);
}

void COrdersFrame::SelectSubject(const CObjectID& subject)
{
    if (m_view)
        m_view->FindSubject(subject);
}

void COrdersFrame::OnBarcodeSubject(const QString& text)
{
    // A scan that arrives while the mode is inactive is dropped, not held as a pending subject.
    if (IsActive())
        ShowScannedSubject(text, [this](const CObjectID& subject) { SelectSubject(subject); });
}

void COrdersFrame::OnEvent(EventSource*, Event* event)
{
    // The held id belongs to the file being closed and must not be looked up in the next one.
    if (dynamic_cast<FileClosingEvent*>(event)) {
        m_pendingSubject = CObjectID();
    } else if (auto* scanned = dynamic_cast<BCSubjectEvent*>(event)) {
        OnBarcodeSubject(scanned->text);
    } else if (auto* select = dynamic_cast<ItemSelectEvent*>(event)) {
        // Mode 1 is the paper orders page's own selection.
        if (select->GetMode() == 1)
            return;
        if (IsActive())
            SelectSubject(select->GetID());
        else
            m_pendingSubject = select->GetID();
    } else if (auto* removed = dynamic_cast<RemoveItemEvent*>(event)) {
        // Without this, the next activation would search for a subject that has been removed.
        if (removed->GetID() == m_pendingSubject)
            m_pendingSubject = CObjectID();
    }
}
