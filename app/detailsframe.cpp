// The Details mode frame.
#include "app/detailsframe.h"

#include "app/jobopening.h"
#include "app/mysplitterwnd.h"
#include "app/windowutils.h"
#include "app/options.h"
#include "core/programevents.h"
#include "document/documentevents.h"
#include "document/imageselectevent.h"
#include "document/objectselectevents.h"
#include "document/thedocument.h"
#include "views/details/detailscommands.h"
#include "views/details/detailsdatapage.h"
#include "views/details/detailsdataview.h"

#include <QAction>
#include <QApplication>
#include <QThread>
#include <QVBoxLayout>

CDetailsFrame::CDetailsFrame(const DocumentPtr& document, QWidget* parent) : CChildFrame(document, parent)
{
    setObjectName(QStringLiteral("CDetailsFrame"));
    setWindowTitle(QStringLiteral("Details"));
    SetDetailsColumnLayoutProvider([] { return COptions::s_DetailsColumns; });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_splitter = new CMySplitterWnd(1, 2, 59648, this);
    m_tree = new CDetailsFoldersView(document, this);
    m_data = new CDetailsDataView(document);
    m_data->Create();
    m_splitter->SetPane(0, 0, m_tree);
    m_splitter->SetPane(0, 1, m_data);
    layout->addWidget(m_splitter);
    if (!m_splitter->LoadLayout(QStringLiteral("Details Frame\\Split 1\\"))) {
        const QFontMetrics fm(font());
        m_splitter->SetColumnInfo(0, std::max(200, width() / 3), 50 * fm.averageCharWidth() / 4);
        m_splitter->SetColumnInfo(1, 0, 0);
    }
    m_splitter->RecalcLayout();
    if (EventSource* program = GetProgramEventSource())
        program->Advise(this);
    if (document)
        document->Advise(this);
}

CDetailsFrame::~CDetailsFrame()
{
    m_splitter->SaveLayout(QStringLiteral("Details Frame\\Split 1\\"));
}

void CDetailsFrame::OnActivate()
{
    // The main window's caption names the job again, as every mode frame leaves it.
    SetFrameTitle(window(), JobCaptionText(GetDocument()));
    m_data->SetActive(true);
    if (m_pending.type != OT_NONE && !m_pending.key.IsEmpty()) {
        const CTypedObjectID pending = m_pending;
        m_pending.key = CObjectID();
        ShowObject(pending);
    }
}

void CDetailsFrame::OnDeactivate()
{
    m_data->SetActive(false);
}

bool CDetailsFrame::OnCmdMsg(UINT id)
{
    if (!IsActive())
        return false;
    if (id == DetailsCmd::Delete || id == DetailsCmd::Rename || id == DetailsCmd::DeleteWithImages) {
        // Offered to every pane whatever each answers: each acts only when it is concerned.
        m_tree->OnCmdMsg(id);
        m_data->OnCmdMsg(id);
        return true;
    }
    return m_tree->OnCmdMsg(id) || m_data->OnCmdMsg(id);
}

bool CDetailsFrame::OnUpdateCommand(UINT id, QAction* action)
{
    if (!IsActive())
        return false;
    if (m_tree->OnUpdateCommand(id, action) || m_data->OnUpdateCommand(id, action))
        return true;
    if (id == DetailsCmd::Delete || id == DetailsCmd::Rename || id == DetailsCmd::DeleteWithImages) {
        action->setEnabled(false);
        return true;
    }
    return false;
}

void CDetailsFrame::ShowObject(const CTypedObjectID& object)
{
    CTheDocument* doc = GetDocument().get();
    if (!doc || !doc->IsOpen())
        return;
    const CObjectID folder = doc->GetObjectFolder(object);
    if (m_tree->IsAllSelected() || folder.IsEmpty())
        m_tree->SelectAll();
    else
        m_tree->SelectFolder(folder);
    if (object.type == OT_SUBJECT)
        m_data->SelectObject(object.key);
}

void CDetailsFrame::OnAllSelected() { m_data->ShowAll(); }
void CDetailsFrame::OnWithoutFolderSelected() { m_data->ShowWithoutFolder(); }
void CDetailsFrame::OnFoldersSelected() { m_data->ShowNothing(); }
void CDetailsFrame::OnFolderSelected(const CObjectID& folder) { m_data->ShowFolder(folder); }
void CDetailsFrame::OnFamilySetSelected(const CObjectID&) { m_data->ShowNothing(); }
void CDetailsFrame::OnFamilySelected(const CObjectID& family) { m_data->ShowSingle(family); }
void CDetailsFrame::OnFoldersAssociateWithFaces() { m_data->AssociateFoldersWithFaces(); }
void CDetailsFrame::OnFamiliesAssociateWithFaces() { m_data->AssociateFamiliesWithFaces(); }

void CDetailsFrame::ScannedKey(const QString& key)
{
    CTheDocument* doc = GetDocument().get();
    if (!IsActive() || !doc || !doc->IsOpen())
        return;
    const CObjectID subject = doc->FindSubjectByKey(key);
    if (subject.IsEmpty()) {
        QThread::msleep(200);
        QApplication::beep();
        return;
    }
    ShowObject(CTypedObjectID(OT_SUBJECT, subject));
    ItemSelectEvent select(subject, CObjectIDList(), 3);
    doc->FireEvent(select);
    const CObjectID image = doc->GetSubjectPrimaryImage(subject);
    if (!image.IsEmpty()) {
        ImageSelectEvent show(ImageSelectEvent::OneImage, image, CObjectIDList(), 2);
        doc->FireEvent(show);
    }
}

void CDetailsFrame::OnEvent(EventSource*, Event* event)
{
    if (dynamic_cast<FileClosingEvent*>(event)) {
        m_pending.key = CObjectID();
        return;
    }
    if (auto* e = dynamic_cast<BCKeyEvent*>(event)) {
        ScannedKey(e->text);
        return;
    }
    if (auto* e = dynamic_cast<ItemSelectEvent*>(event)) {
        // Selections made by the pages themselves carry mode 0 and are not followed.
        if (e->GetMode() == 0)
            return;
        if (IsActive())
            ShowObject(CTypedObjectID(OT_SUBJECT, e->GetID()));
        else
            m_pending = CTypedObjectID(OT_SUBJECT, e->GetID());
        return;
    }
    if (auto* e = dynamic_cast<RemoveItemEvent*>(event)) {
        if (m_pending.type == OT_SUBJECT && m_pending.key == e->GetID())
            m_pending.key = CObjectID();
        return;
    }
    if (auto* e = dynamic_cast<RemoveFamilyEvent*>(event)) {
        if (m_pending.type == OT_FAMILY && m_pending.key == e->GetID())
            m_pending.key = CObjectID();
        return;
    }
    if (auto* e = dynamic_cast<RemoveFolderEvent*>(event)) {
        if (m_pending.type == OT_FOLDER && m_pending.key == e->GetID())
            m_pending.key = CObjectID();
    }
}
