// The Orders mode frame.
#include "app/ordersframe.h"

#include "app/commandids.h"
#include "app/commandpictures.h"
#include "app/windowutils.h"
#include "core/programevents.h"
#include "document/documentevents.h"
#include "document/imageselectevent.h"
#include "document/objectselectevents.h"
#include "document/thedocument.h"
#include "platform/ui/stringtable.h"
#include "views/controls/alphatoolbar.h"
#include "views/match/matchviewevents.h"
#include "views/orders/orderscommandids.h"
#include "views/orders/orderstoolsdlg.h"
#include "views/orders/ordersview.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {

void RegisterModeToolBar()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    ToolBarResource resource;
    resource.items = {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, OrdersCmd::Delete, 0, 33002, 33003, 34923};
    resource.bitmap = ModeButtonsBitmap(resource.items, {"N", "O", "S", "D", "X", "E", "R"});
    RegisterToolBarResource(COrdersFrame::IDR_TOOLBAR, resource);
}

} // namespace

COrdersFrame::COrdersFrame(const DocumentPtr& document, QWidget* parent) : CChildFrame(document, parent)
{
    setObjectName(QStringLiteral("COrdersFrame"));
    setWindowTitle(QStringLiteral("Orders"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    RegisterModeToolBar();
    SetUpModeToolBar(IDR_TOOLBAR, LoadString(529), layout);
    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    m_tools = new COrdersToolsDlg(document, this);
    m_tools->Create();
    m_tools->setFixedWidth(qMax(m_tools->sizeHint().width(), 180));
    body->addWidget(m_tools);
    m_view = new COrdersView(document, this);
    if (!m_view->Create()) {
        delete m_view;
        m_view = nullptr;
    } else {
        body->addWidget(m_view, 1);
    }
    m_tools->SetFindTarget(m_view);
    layout->addLayout(body, 1);
    // The document's events arrive through the frame's document link; the scans come program-wide.
    if (EventSource* program = GetProgramEventSource())
        program->Advise(this);
}

COrdersFrame::~COrdersFrame() = default;

bool COrdersFrame::OnCmdMsg(UINT id) { return m_tools->OnCommand(id) || (m_view && m_view->OnCommand(id)); }

bool COrdersFrame::OnUpdateCommand(UINT id, QAction* action)
{
    return m_tools->OnUpdateCommand(id, action) || (m_view && m_view->OnUpdateCommand(id, action));
}

void COrdersFrame::OnActivate()
{
    ShowJobInTitle();
    m_tools->SetActive(true);
    if (m_view) {
        m_view->setFocus();
        m_view->SetActive(true);
    }
    if (!m_pendingSubject.IsEmpty()) {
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

void COrdersFrame::OnReselect()
{
    if (m_view)
        m_view->setFocus();
}

void COrdersFrame::SelectSubject(const CObjectID& subject)
{
    if (m_view)
        m_view->FindSubject(subject);
}

void COrdersFrame::OnBarcodeSubject(const QString& text)
{
    if (!IsActive())
        return;
    const DocumentPtr document = GetDocument();
    const CObjectIDList subjects = document && document->IsOpen() ? document->FindSubjectsByIdValue(text) : CObjectIDList();
    if (subjects.size() != 1) {
        ++m_beeps;
        QTimer::singleShot(200, qApp, [] { QApplication::beep(); });
        return;
    }
    const CObjectID subject = subjects.first();
    SelectSubject(subject);
    if (subject.IsEmpty())
        return;
    ItemSelectEvent select(subject, CObjectIDList(), 3);
    document->FireEvent(select);
    const CObjectID image = document->GetSubjectPrimaryImage(subject);
    if (!image.IsEmpty()) {
        ImageSelectEvent shown(ImageSelectEvent::OneImage, image, CObjectIDList(), 2);
        document->FireEvent(shown);
    }
}

void COrdersFrame::OnEvent(EventSource*, Event* event)
{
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
        if (removed->GetID() == m_pendingSubject)
            m_pendingSubject = CObjectID();
    }
}
