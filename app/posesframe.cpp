// The Poses mode frame.
#include "app/posesframe.h"

#include "app/commandids.h"
#include "app/mysplitterwnd.h"
#include "core/errorreport.h"
#include "core/programevents.h"
#include "document/documentevents.h"
#include "document/imageselectevent.h"
#include "document/objectselectevents.h"
#include "document/thedocument.h"
#include "platform/registry/profile.h"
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

#include <algorithm>

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QEvent>
#include <QTimer>

namespace {

// Lays out the Poses mode as a tools bar beside nested splitters, and passes selections between
// its folders, items and images views. OnCreate builds the bar and calls OnCreateClient for the
// views; stored sizes are read then but applied later by ApplyPendingSizes, once the body has a
// real size. Selection events act at once while the mode is active, and otherwise wait in the
// pending object and image until OnActivate. The destructor writes the layout back under these
// profile sections.
const QString kPosesSplit1 = QStringLiteral("Poses Frame\\Split 1\\");
const QString kPosesSplit2 = QStringLiteral("Poses Frame\\Split 2\\");
const QString kPosesBars = QStringLiteral("Poses Frame\\Bars\\");

} // namespace

CPosesFrame::CPosesFrame(const DocumentPtr& document, QWidget* parent)
    : CModeFrame(document, IDR_MODE_MENU, QStringLiteral("CPosesFrame"), QStringLiteral("Poses"), parent)
{
    if (EventSource* program = GetProgramEventSource())
        program->Advise(this);
}

// Saves only if creation got as far as the bar and both splitters. The child widgets still exist
// at this point, because Qt deletes them later, in the base destructor.
CPosesFrame::~CPosesFrame()
{
    if (!m_outer || !m_inner || !m_tools)
        return;
    m_outer->SaveLayout(kPosesSplit1);
    m_inner->SaveLayout(kPosesSplit2);
    SaveBarState();
}

// These four create their widgets without a parent; the caller sets one before calling Create.
CPosesToolsDlg* CPosesFrame::NewToolsBar() { return new CPosesToolsDlg(GetDocument()); }
CPosesFoldersView* CPosesFrame::NewFoldersView() { return new CPosesFoldersView(GetDocument()); }
CPosesItemsView* CPosesFrame::NewItemsView() { return new CPosesItemsView(GetDocument()); }
CPosesImagesView* CPosesFrame::NewImagesView() { return new CPosesImagesView(GetDocument()); }

// Returns 0 on success and -1 as soon as a part can't be created.
int CPosesFrame::OnCreate()
{
    if (!SetUpModeButtons(IDR_TOOLBAR, {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, PosesCmd::EditImage}, {"N", "O", "S", "E"}))
        return -1;
    // The Tools bar docks on the left only; the user drags its edge to size it.
    m_body = new QSplitter(Qt::Horizontal, this);
    m_body->setObjectName(QStringLiteral("PosesBody"));
    m_body->setChildrenCollapsible(false);
    m_tools = NewToolsBar();
    m_tools->setParent(m_body);
    if (!m_tools->Create())
        return -1;
    // The bar's commands go through PostCommand, so they run after the control that sent them has
    // returned.
    m_tools->SetPostCommand([this](UINT id) { PostCommand(id); });
    m_tools->setMinimumWidth(m_tools->minimumSizeHint().width());
    m_body->addWidget(m_tools);
    FrameLayout()->addWidget(m_body, 1);
    if (!OnCreateClient())
        return -1;
    // Index 0 is the bar and 1 the views, by the order of the addWidget calls. When the window is
    // resized, the views take the change and the bar keeps its width.
    m_body->setStretchFactor(0, 0);
    m_body->setStretchFactor(1, 1);
    LoadBarState();
    // Installed last, after LoadBarState has set m_toolsWidth, so a resize seen by the filter
    // finds the values it needs.
    m_body->installEventFilter(this);
    return 0;
}

// The outer splitter has one row and two columns, the inner one two rows and one column. Folders
// therefore sit above items on the left, with the images on the right. A view that fails to create
// ends the set-up with false.
bool CPosesFrame::OnCreateClient()
{
    m_outer = new CMySplitterWnd(1, 2, 59648, m_body);
    m_inner = new CMySplitterWnd(2, 1, 59648, m_outer);
    m_folders = NewFoldersView();
    m_folders->setParent(m_inner);
    if (!m_folders->Create(this))
        return false;
    m_items = NewItemsView();
    m_items->setParent(m_inner);
    if (!m_items->Create(this))
        return false;
    m_images = NewImagesView();
    m_images->setParent(m_outer);
    if (!m_images->Create(this))
        return false;
    m_images->SetPostCommand([this](UINT id) { PostCommand(id); });
    m_inner->SetPane(0, 0, m_folders);
    m_inner->SetPane(1, 0, m_items);
    m_outer->SetPane(0, 0, m_inner);
    m_outer->SetPane(0, 1, m_images);
    m_body->addWidget(m_outer);
    // A failed load means there is no stored layout to use, and ApplyPendingSizes then works out
    // default proportions.
    m_outerDefault = !m_outer->LoadLayout(kPosesSplit1);
    m_innerDefault = !m_inner->LoadLayout(kPosesSplit2);
    // Before the splitters show these are the stored sizes.
    int ignored = 0;
    // Keeps the size of the first column or row and the minimum of the other direction, because
    // ApplyPendingSizes needs them after the splitters have been laid out.
    m_outer->GetColumnInfo(0, m_storedSize[0], ignored);
    m_outer->GetRowInfo(0, ignored, m_storedMinimum[0]);
    m_inner->GetRowInfo(0, m_storedSize[1], ignored);
    m_inner->GetColumnInfo(0, ignored, m_storedMinimum[1]);
    m_outer->RecalcLayout();
    m_inner->RecalcLayout();
    // The folders view takes no commands; then the items view, then the images view.
    RouteCommandsTo(m_items);
    RouteCommandsTo(m_images);
    SetReselectFocus(m_images->List());
    return true;
}

// The bar layout in the sections a frame's bar state has: a summary and one section per bar.
void CPosesFrame::LoadBarState()
{
    const QString bar = kPosesBars + QStringLiteral("-Bar0");
    if (GetProfileInt(kPosesBars + QStringLiteral("-Summary"), QStringLiteral("Bars"), 0) < 1
        || GetProfileInt(bar, QStringLiteral("BarID"), 0) != PosesCmd::ViewTools) {
        // No usable stored bar: take the preferred width, but at least 160. A hint of 140 gives
        // 160, a hint of 210 stays 210.
        m_toolsWidth = qMax(m_tools->sizeHint().width(), 160);
    } else {
        // A stored width below the bar's minimum is raised to it, which also covers a missing
        // value read as 0.
        m_toolsWidth = qMax(int(GetProfileInt(bar, QStringLiteral("MRUWidth"), 0)), m_tools->minimumWidth());
        m_tools->setVisible(GetProfileInt(bar, QStringLiteral("Visible"), 1) != 0);
    }
    m_toolsPending = true;
}

void CPosesFrame::SaveBarState() const
{
    const QString bar = kPosesBars + QStringLiteral("-Bar0");
    WriteProfileInt(kPosesBars + QStringLiteral("-Summary"), QStringLiteral("Bars"), 1);
    WriteProfileInt(bar, QStringLiteral("BarID"), PosesCmd::ViewTools);
    WriteProfileInt(bar, QStringLiteral("Visible"), m_tools->isHidden() ? 0 : 1);
    // A hidden bar is saved with the width remembered when it was hidden, so showing it in a later
    // session can bring that width back.
    WriteProfileInt(bar, QStringLiteral("MRUWidth"), m_tools->isHidden() ? m_toolsWidth : m_tools->width());
}

void CPosesFrame::ShowToolsBar(bool show)
{
    // isHidden tells whether the bar itself was hidden; isVisible would also be false while the
    // whole frame is not shown.
    if (show == !m_tools->isHidden())
        return;
    // The width has to be read before hiding, since it is what the next show restores.
    if (!show)
        m_toolsWidth = m_tools->width();
    m_tools->setVisible(show);
    if (show)
        m_body->setSizes({m_toolsWidth, qMax(1, m_body->width() - m_toolsWidth)});
}

void CPosesFrame::PostCommand(UINT id)
{
    // A zero timer runs the command from the event loop, once the current handler has finished.
    // With the frame as context, the call is dropped if the frame is destroyed first.
    QTimer::singleShot(0, this, [this, id] { RunModeCommand(id); });
}

// Watches the body's resizes without consuming them. Several timers may be queued before the first
// one runs; the later calls find the pending flags cleared and change nothing.
bool CPosesFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Sizes given to splitters before they are shown are only provisional: the stored or
    // default sizes are applied once the frame has really been laid out.
    if (watched == m_body && event->type() == QEvent::Resize && (m_outerPending || m_innerPending || m_toolsPending))
        QTimer::singleShot(0, this, [this] { ApplyPendingSizes(); });
    return CChildFrame::eventFilter(watched, event);
}

void CPosesFrame::ApplyPendingSizes()
{
    // Leaves the flags set when the body has no real size yet, so a later resize tries again.
    if (!m_body || !m_body->isVisible() || m_body->width() <= 1 || m_body->height() <= 1)
        return;
    // The bar goes first because its width decides how much is left for the outer splitter
    // measured below. For a body of 1000 and a bar of 200 the sizes are 200 and 800.
    if (m_toolsPending && !m_tools->isHidden())
        m_body->setSizes({m_toolsWidth, qMax(1, m_body->width() - m_toolsWidth)});
    // Cleared for a hidden bar too; ShowToolsBar applies m_toolsWidth when the bar is shown.
    m_toolsPending = false;
    const DialogBaseUnits base = GetDialogBaseUnits();
    const int handle = style()->pixelMetric(QStyle::PM_SplitterWidth, nullptr, this);
    if (m_outerPending) {
        // Without a stored layout the left column takes a third of the client width.
        if (m_outerDefault) {
            const int clientWidth = m_outer->width();
            // For a client width of 900 the left column gets 300 and the right one 600 for now;
            // with a handle of 5 the right one ends at 900 - 300 - 5 = 595.
            const int left = clientWidth / 3;
            m_outer->SetColumnInfo(0, left, DialogUnitsToPixelsX(50, base));
            m_storedSize[0] = left;
            m_outer->SetColumnInfo(1, qMax(0, clientWidth - left), 0);
            m_outer->SetRowInfo(0, qMax(1, m_outer->height()), 0);
        }
        // The last column takes what the others leave, as it does when the user drags.
        if (!m_outerDefault)
            m_outer->SetRowInfo(0, qMax(1, m_outer->height()), m_storedMinimum[0]);
        m_outer->SetColumnInfo(1, qMax(0, m_outer->width() - m_storedSize[0] - handle), 0);
        m_outer->RecalcLayout();
        m_outerPending = false;
    }
    if (m_innerPending) {
        // ... and the folders two thirds of its height.
        if (m_innerDefault) {
            const int clientHeight = m_inner->height();
            // For a height of 600 the folders get 400, and with a handle of 5 the items end at
            // 195.
            const int top = clientHeight * 2 / 3;
            m_inner->SetRowInfo(0, top, DialogUnitsToPixelsY(50, base));
            m_storedSize[1] = top;
            m_inner->SetRowInfo(1, qMax(0, clientHeight - top), 0);
            m_inner->SetColumnInfo(0, qMax(1, m_inner->width()), 0);
        }
        // A stored layout keeps its own minimum here; the default branch above has already set
        // this column with a minimum of 0.
        if (!m_innerDefault)
            m_inner->SetColumnInfo(0, qMax(1, m_inner->width()), m_storedMinimum[1]);
        m_inner->SetRowInfo(1, qMax(0, m_inner->height() - m_storedSize[1] - handle), 0);
        m_inner->RecalcLayout();
        m_innerPending = false;
    }
}

// True means the command was handled here; other ids go to the base frame.
bool CPosesFrame::OnCmdMsg(UINT id)
{
    if (id == PosesCmd::PoseSets) {
        CPoseSetsDlg dialog(CPoses::Get(), this);
        dialog.exec();
        return true;
    }
    if (id == PosesCmd::ViewTools) {
        ShowToolsBar(m_tools->isHidden());
        return true;
    }
    return CModeFrame::OnCmdMsg(id);
}

bool CPosesFrame::OnUpdateCommand(UINT id, QAction* action)
{
    if (id == PosesCmd::PoseSets) {
        action->setEnabled(true);
        return true;
    }
    if (id == PosesCmd::ViewTools) {
        action->setEnabled(true);
        action->setCheckable(true);
        // Follows the same isHidden state that the command toggles, so the check mark and the bar
        // agree.
        action->setChecked(!m_tools->isHidden());
        return true;
    }
    return CModeFrame::OnUpdateCommand(id, action);
}

void CPosesFrame::UpdateToolBar()
{
    if (!isVisible())
        return;
    CChildFrame::UpdateToolBar();
    UpdateViewButtons(m_images->GridToolBar(), m_images);
    // A temporary action lets the items view's own update code decide on GetNext, and the result
    // is copied to the bar's button. A new QAction starts enabled, so the button is enabled if the
    // view leaves it alone.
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
    // The object comes before the image, because OnObject gives the images view a new subject and
    // could displace an image chosen earlier. An empty key means nothing is pending, whatever the
    // type says.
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

void CPosesFrame::OnAllFolders()
{
    // Drops the old subject's images before the items list changes under them.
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

// Selects in the items view directly and leaves the folder selection alone, unlike SelectObject.
void CPosesFrame::OnGoToObject(const CTypedObjectID& object)
{
    m_chosen = object;
    m_items->SelectObject(object, false);
}

void CPosesFrame::SelectImage(const CObjectID& image)
{
    // An event that repeats the current selection does nothing.
    if (m_images->GetSelectedImage() != image)
        m_images->SelectImage(image);
}

void CPosesFrame::SelectObject(const CTypedObjectID& object)
{
    const CTypedObjectID selected = m_items->GetSelectedObject();
    // Type and key are compared together, so a subject and a family count as different objects
    // even with equal keys.
    if (selected.type == object.type && selected.key == object.key)
        return;
    const DocumentPtr document = GetDocument();
    // Only a subject in an open document is asked for a home folder; a family gets an empty id and
    // so leads to the root.
    const CObjectID home = object.type == OT_SUBJECT && document ? document->GetSubjectHomeFolder(object.key) : CObjectID();
    if (m_folders->IsAllChecked() || home.IsEmpty())
        m_folders->SelectRoot();
    else
        m_folders->SelectFolder(home);
    // The folder is chosen first, so that the items list can cover the object before it is
    // selected there.
    m_items->SelectObject(object, true);
}

void CPosesFrame::OnScannedSubject(const QString& code)
{
    const DocumentPtr document = GetDocument();
    if (!IsActive() || !document || !document->IsOpen())
        return;
    ShowScannedSubject(code, [this](const CObjectID& subject) { SelectObject(CTypedObjectID(OT_SUBJECT, subject)); });
}

void CPosesFrame::OnEvent(EventSource*, Event* event)
{
    if (dynamic_cast<FileClosingEvent*>(event)) {
        // Ids from the closing file must not be carried into the next one.
        m_chosen.key = CObjectID();
        m_pendingObject.key = CObjectID();
        m_pendingImage = CObjectID();
    } else if (auto* scanned = dynamic_cast<BCSubjectEvent*>(event)) {
        OnScannedSubject(scanned->text);
    } else if (auto* removed = dynamic_cast<RemoveItemEvent*>(event)) {
        // The type is checked too, so removing a subject can't discard a pending family.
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
        // An active frame follows mode 2 only, while an inactive one keeps the latest plain
        // selection of any mode for OnActivate.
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
        // An inactive frame holds the image whatever its mode; an active one follows mode 1 only.
        if (!IsActive())
            m_pendingImage = image->GetImage();
        else if (image->GetMode() == 1)
            SelectImage(image->GetImage());
    } else if (dynamic_cast<ImageSelectionChangeEvent*>(event)) {
        const DocumentPtr document = GetDocument();
        if (!document)
            return;
        // The change event is not read for an image; the document is asked instead. The request
        // lives on the stack, so its answer has to be filled in by the time FireEvent returns.
        ImageSelectionRequestEvent request;
        document->FireEvent(request);
        // Unanswered requests and kinds other than 1 leave both the current and the pending image
        // as they are.
        if (!request.IsAnswered() || request.GetKind() != 1)
            return;
        if (IsActive())
            SelectImage(request.GetImage());
        else
            m_pendingImage = request.GetImage();
    }
}
