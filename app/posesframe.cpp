// The Poses mode frame.
#include "app/posesframe.h"

#include "app/commandids.h"
#include "app/commandpictures.h"
#include "app/mysplitterwnd.h"
#include "core/errorreport.h"
#include "core/programevents.h"
#include "document/documentevents.h"
#include "document/imageselectevent.h"
#include "document/objectselectevents.h"
#include "document/thedocument.h"
#include "platform/registry/profile.h"
#include "platform/ui/stringtable.h"
#include "platform/widgets/dialogunits.h"
#include "views/controls/alphatoolbar.h"
#include "views/images/imagesviewevents.h"
#include "views/match/matchviewevents.h"
#include "views/poses/poses.h"
#include "views/poses/posescommandids.h"
#include "views/poses/posesetsdlg.h"
#include "views/poses/posesfoldersview.h"
#include "views/poses/posesimagesview.h"
#include "views/poses/posesitemsview.h"
#include "views/poses/posestoolsdlg.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kPosesSplit1 = QStringLiteral("Poses Frame\\Split 1\\");
const QString kPosesSplit2 = QStringLiteral("Poses Frame\\Split 2\\");
const QString kPosesBars = QStringLiteral("Poses Frame\\Bars\\");

void RegisterPosesModeToolBar()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    ToolBarResource resource;
    resource.items = {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, PosesCmd::EditImage};
    resource.bitmap = ModeButtonsBitmap(resource.items, {"N", "O", "S", "E"});
    RegisterToolBarResource(CPosesFrame::IDR_TOOLBAR, resource);
}

} // namespace

CPosesFrame::CPosesFrame(const DocumentPtr& document, QWidget* parent) : CChildFrame(document, parent)
{
    setObjectName(QStringLiteral("CPosesFrame"));
    setWindowTitle(QStringLiteral("Poses"));
    if (EventSource* program = GetProgramEventSource())
        program->Advise(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    RegisterPosesModeToolBar();
    SetUpModeToolBar(IDR_TOOLBAR, LoadString(529), layout);
    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    m_tools = new CPosesToolsDlg(document, this);
    m_tools->Create();
    m_tools->SetPostCommand([this](UINT id) { PostCommand(id); });
    const int toolsWidth = GetProfileInt(kPosesBars, QStringLiteral("Tools Width"), 0);
    m_tools->setFixedWidth(toolsWidth > 0 ? int(toolsWidth) : qMax(m_tools->sizeHint().width(), 160));
    m_tools->setVisible(GetProfileInt(kPosesBars, QStringLiteral("Tools Visible"), 1) != 0);
    body->addWidget(m_tools);

    m_outer = new CMySplitterWnd(1, 2, 59648, this);
    m_inner = new CMySplitterWnd(2, 1, 59648, m_outer);
    m_folders = new CPosesFoldersView(document);
    m_folders->Create(this);
    m_items = new CPosesItemsView(document);
    m_items->Create(this);
    m_images = new CPosesImagesView(document);
    m_images->Create(this);
    m_images->SetPostCommand([this](UINT id) { PostCommand(id); });
    m_inner->SetPane(0, 0, m_folders);
    m_inner->SetPane(1, 0, m_items);
    m_outer->SetPane(0, 0, m_inner);
    m_outer->SetPane(0, 1, m_images);
    body->addWidget(m_outer, 1);
    layout->addLayout(body, 1);
    m_outerDefault = !m_outer->LoadLayout(kPosesSplit1);
    m_innerDefault = !m_inner->LoadLayout(kPosesSplit2);
    m_outer->RecalcLayout();
    m_inner->RecalcLayout();
}

CPosesFrame::~CPosesFrame()
{
    m_outer->SaveLayout(kPosesSplit1);
    m_inner->SaveLayout(kPosesSplit2);
    WriteProfileInt(kPosesBars, QStringLiteral("Tools Width"), m_tools->width());
    WriteProfileInt(kPosesBars, QStringLiteral("Tools Visible"), m_tools->isHidden() ? 0 : 1);
}

void CPosesFrame::PostCommand(UINT id)
{
    QTimer::singleShot(0, this, [this, id] { RunModeCommand(id); });
}

void CPosesFrame::resizeEvent(QResizeEvent* event)
{
    CChildFrame::resizeEvent(event);
    ApplyDefaultSizes();
}

void CPosesFrame::ApplyDefaultSizes()
{
    if ((!m_outerDefault && !m_innerDefault) || width() <= 0 || height() <= 0)
        return;
    const DialogBaseUnits base = GetDialogBaseUnits();
    const int clientWidth = m_outer->width() > 1 ? m_outer->width() : width();
    const int clientHeight = m_outer->height() > 1 ? m_outer->height() : height();
    if (m_outerDefault) {
        const int left = clientWidth / 3;
        m_outer->SetColumnInfo(0, left, DialogUnitsToPixelsX(50, base));
        m_outer->SetColumnInfo(1, qMax(0, clientWidth - left), 0);
        m_outer->RecalcLayout();
        m_outerDefault = false;
    }
    if (m_innerDefault) {
        const int top = clientHeight * 2 / 3;
        m_inner->SetRowInfo(0, top, DialogUnitsToPixelsY(50, base));
        m_inner->SetRowInfo(1, qMax(0, clientHeight - top), 0);
        m_inner->RecalcLayout();
        m_innerDefault = false;
    }
}

bool CPosesFrame::OnCmdMsg(UINT id)
{
    if (id == PosesCmd::PoseSets) {
        CPoseSetsDlg dialog(CPoses::Get(), this);
        dialog.exec();
        return true;
    }
    // The folders view takes no commands; then the items view, then the images view.
    return m_items->OnCommand(id) || m_images->OnCommand(id);
}

bool CPosesFrame::OnUpdateCommand(UINT id, QAction* action)
{
    if (id == PosesCmd::PoseSets) {
        action->setEnabled(true);
        return true;
    }
    return m_items->OnUpdateCommand(id, action) || m_images->OnUpdateCommand(id, action);
}

void CPosesFrame::UpdateToolBar()
{
    if (!isVisible())
        return;
    CChildFrame::UpdateToolBar();
    for (QAction* action : m_images->GridToolBar()->actions())
        if (const UINT id = action->data().toUInt())
            m_images->OnUpdateCommand(id, action);
    QAction probe;
    m_items->OnUpdateCommand(PosesCmd::GetNext, &probe);
    m_tools->GetNextButton()->setEnabled(probe.isEnabled());
}

void CPosesFrame::OnActivate()
{
    ShowJobInTitle();
    m_folders->SetActive(true);
    m_items->SetActive(true);
    m_images->SetActive(true);
    if (!m_pendingObject.key.IsEmpty()) {
        const CTypedObjectID object = m_pendingObject;
        SelectObject(object);
        m_pendingObject.key = CObjectID();
    }
    if (!m_pendingImage.IsEmpty()) {
        const CObjectID image = m_pendingImage;
        SelectImage(image);
        m_pendingImage = CObjectID();
    }
}

void CPosesFrame::OnDeactivate()
{
    m_folders->SetActive(false);
    m_items->SetActive(false);
    m_images->SetActive(false);
}

void CPosesFrame::OnReselect() { m_images->List()->setFocus(); }

void CPosesFrame::OnAllFolders()
{
    m_images->ClearSubject();
    m_items->ShowAll();
}

void CPosesFrame::OnFolders(const CObjectIDList& folders)
{
    m_images->ClearSubject();
    m_items->ShowFolders(folders);
}

void CPosesFrame::OnNoObject()
{
    m_images->ClearSubject();
    m_chosen.key = CObjectID();
}

void CPosesFrame::OnObject(const CTypedObjectID& object)
{
    m_chosen = object;
    m_images->SetSubject(object);
}

void CPosesFrame::OnGoToObject(const CTypedObjectID& object)
{
    m_chosen = object;
    m_items->SelectObject(object, false);
}

void CPosesFrame::SelectImage(const CObjectID& image)
{
    if (m_images->GetSelectedImage() != image)
        m_images->SelectImage(image);
}

void CPosesFrame::SelectObject(const CTypedObjectID& object)
{
    const CTypedObjectID selected = m_items->GetSelectedObject();
    if (selected.type == object.type && selected.key == object.key)
        return;
    const DocumentPtr document = GetDocument();
    const CObjectID home = object.type == OT_SUBJECT && document ? document->GetSubjectHomeFolder(object.key) : CObjectID();
    if (m_folders->IsAllChecked() || home.IsEmpty())
        m_folders->SelectRoot();
    else
        m_folders->SelectFolder(home);
    m_items->SelectObject(object, true);
}

void CPosesFrame::OnScannedSubject(const QString& code)
{
    const DocumentPtr document = GetDocument();
    if (!IsActive() || !document || !document->IsOpen())
        return;
    const CObjectIDList subjects = document->FindSubjectsByIdValue(code);
    if (subjects.size() != 1) {
        ++m_beeps;
        QTimer::singleShot(200, qApp, [] { QApplication::beep(); });
        return;
    }
    const CObjectID subject = subjects.first();
    SelectObject(CTypedObjectID(OT_SUBJECT, subject));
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

void CPosesFrame::OnEvent(EventSource*, Event* event)
{
    if (dynamic_cast<FileClosingEvent*>(event)) {
        m_chosen.key = CObjectID();
        m_pendingObject.key = CObjectID();
        m_pendingImage = CObjectID();
    } else if (auto* scanned = dynamic_cast<BCSubjectEvent*>(event)) {
        OnScannedSubject(scanned->text);
    } else if (auto* removed = dynamic_cast<RemoveItemEvent*>(event)) {
        if (m_pendingObject.type == OT_SUBJECT && m_pendingObject.key == removed->GetID())
            m_pendingObject.key = CObjectID();
    } else if (auto* family = dynamic_cast<RemoveFamilyEvent*>(event)) {
        if (m_pendingObject.type == OT_FAMILY && m_pendingObject.key == family->GetID())
            m_pendingObject.key = CObjectID();
    } else if (auto* select = dynamic_cast<ObjectSelectEvent*>(event)) {
        const bool subject = dynamic_cast<ItemSelectEvent*>(event) != nullptr;
        const bool familyEvent = dynamic_cast<FamilySelectEvent*>(event) != nullptr;
        // Only plain selections (no list, no origin) are followed.
        if ((!subject && !familyEvent) || !select->GetIDs().isEmpty() || !select->GetOrigin().isEmpty())
            return;
        const CTypedObjectID object(subject ? OT_SUBJECT : OT_FAMILY, select->GetID());
        if (IsActive()) {
            if (select->GetMode() == 2)
                SelectObject(object);
        } else {
            m_pendingObject = object;
        }
    } else if (auto* gone = dynamic_cast<ImageRemovedEvent*>(event)) {
        if (m_pendingImage == gone->GetImage())
            m_pendingImage = CObjectID();
    } else if (auto* image = dynamic_cast<ImageSelectEvent*>(event)) {
        if (image->GetKind() != ImageSelectEvent::OneImage)
            return;
        if (!IsActive())
            m_pendingImage = image->GetImage();
        else if (image->GetMode() == 1)
            SelectImage(image->GetImage());
    } else if (dynamic_cast<ImageSelectionChangeEvent*>(event)) {
        const DocumentPtr document = GetDocument();
        if (!document)
            return;
        ImageSelectionRequestEvent request;
        document->FireEvent(request);
        if (!request.IsAnswered() || request.GetKind() != 1)
            return;
        if (IsActive())
            SelectImage(request.GetImage());
        else
            m_pendingImage = request.GetImage();
    }
}
