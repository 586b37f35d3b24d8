// The Details mode frame.
#include "app/detailsframe.h"

#include "views/match/matchviewevents.h"

#include "app/jobopening.h"
#include "app/mainframe.h"
#include "app/mysplitterwnd.h"
#include "app/windowutils.h"
#include "app/options.h"
#include "core/programevents.h"
#include "document/documentevents.h"
#include "document/imageselectevent.h"
#include "document/objectselectevents.h"
#include "document/thedocument.h"
#include "platform/widgets/dialogunits.h"
#include "views/details/detailscommands.h"
#include "views/details/detailsdatapage.h"
#include "views/details/detailsdataview.h"
#include "views/details/otherdetailsview.h"
#include "views/controls/alphatoolbar.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QThread>
#include <QVBoxLayout>

namespace {

// Builds the Details mode from panes in two nested splitters and carries commands, tree choices
// and events between them. A choice in the tree comes back as an On...Selected callback that sets
// both the data view and the other details view. Scans and selections from elsewhere enter through
// OnEvent and run the other way, moving the tree first and the data view after it. What arrives
// while the frame is inactive can wait in m_pending and m_showAllPending until OnActivate takes it
// up. Default pane sizes stay provisional until the frame is visible, and the flags that say so
// also keep the destructor from saving them.
struct ToolButton {
    UINT id; // 0: a separator
    QStyle::StandardPixmap look;
    const char* tip;
};
const ToolButton kToolButtons[] = {
    {57600, QStyle::SP_FileIcon, "New job"},
    {57601, QStyle::SP_DialogOpenButton, "Open job"},
    {57603, QStyle::SP_DialogSaveButton, "Save job"},
    {0, QStyle::SP_CustomBase, nullptr},
    {DetailsCmd::Delete, QStyle::SP_TrashIcon, "Delete"},
    {0, QStyle::SP_CustomBase, nullptr},
    {DetailsCmd::NewSubFolder, QStyle::SP_FileDialogNewFolder, "New folder"},
    {DetailsCmd::NewRootFolder, QStyle::SP_DirIcon, "New root folder"},
    {DetailsCmd::SetHomeFolder, QStyle::SP_DirHomeIcon, "Set home folder"},
    {DetailsCmd::NewFamily, QStyle::SP_FileDialogDetailedView, "New family"},
    {0, QStyle::SP_CustomBase, nullptr},
    {DetailsCmd::ImportSubjects, QStyle::SP_ArrowDown, "Import subjects"},
    {34004, QStyle::SP_ArrowUp, "Export subjects"},
    {0, QStyle::SP_CustomBase, nullptr},
    {34407, QStyle::SP_BrowserReload, "Process any raw orders"},
};

// The mode's button images are drawn from the style's standard icons, once per run.
void RegisterDetailsToolBar(QStyle* style)
{
    static bool registered = false;
    if (registered)
        return;
    ToolBarResource resource;
    resource.imageWidth = 16;
    resource.imageHeight = 16;
    int images = 0;
    for (const ToolButton& b : kToolButtons) {
        resource.items.push_back(b.id);
        // Separators get no picture, so the strip is as wide as the real buttons alone: 15 entries
        // less 4 separators make 11 images, 176 pixels.
        images += b.id ? 1 : 0;
    }
    resource.bitmap = QImage(16 * images, 16, QImage::Format_ARGB32);
    resource.bitmap.fill(Qt::transparent);
    QPainter painter(&resource.bitmap);
    int x = 0;
    for (const ToolButton& b : kToolButtons) {
        // x advances only for real buttons, so the n-th picture belongs to the n-th id that is not
        // 0. A gap left for a separator would shift the pictures of the buttons after it.
        if (!b.id)
            continue;
        painter.drawPixmap(x, 0, style->standardIcon(b.look).pixmap(16, 16));
        x += 16;
    }
    // Painting ends here rather than at the end of the scope, so that the bitmap is no longer
    // being painted on when it is registered.
    painter.end();
    RegisterToolBarResource(CDetailsFrame::IDR_TOOLBAR, resource);
    registered = true;
}

} // namespace

CDetailsFrame::CDetailsFrame(const DocumentPtr& document, QWidget* parent) : CChildFrame(document, parent)
{
    setObjectName(QStringLiteral("CDetailsFrame"));
    setWindowTitle(QStringLiteral("Details"));
    // The lambda captures nothing and reads the option when it is called, so it does not depend on
    // this frame's lifetime and a later change of the option is seen.
    SetDetailsColumnLayoutProvider([] { return COptions::s_DetailsColumns; });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    CAlphaToolBar* bar = GetToolBar();
    // Has to come before LoadToolBar, which asks for the resource by this id.
    RegisterDetailsToolBar(style());
    if (bar->LoadToolBar(IDR_TOOLBAR, CAlphaToolBar::AlphaMode::On)) {
        bar->setWindowTitle(QStringLiteral("Control Bar"));
        for (const ToolButton& b : kToolButtons) {
            if (QAction* action = b.id ? bar->Button(b.id) : nullptr) {
                action->setToolTip(QString::fromLatin1(b.tip));
                // The same QAction sits in the bar and in the hidden menu, so enabling it through
                // the menu also enables the button.
                m_barCommands->addAction(action);
            }
        }
        layout->addWidget(bar);
        bar->show();
    }
    connect(bar, &QToolBar::actionTriggered, this, [this](QAction* action) {
        const UINT id = action->data().toUInt();
        // Inside the main window the command takes the main window's route, which also reaches
        // commands the panes do not know. In another window only the panes are asked.
        if (auto* main = dynamic_cast<CMainFrame_Item*>(window()))
            main->OnCommand(id);
        else
            OnCmdMsg(id);
        UpdateToolBar();
    });
    // The buttons follow the panes' state as the menus do, refreshed while the mode is shown.
    m_barTimer.setInterval(250);
    // Only connected here: OnActivate starts the timer and OnDeactivate stops it, so a hidden mode
    // does not poll.
    connect(&m_barTimer, &QTimer::timeout, this, &CDetailsFrame::UpdateToolBar);
    m_splitter = new CMySplitterWnd(1, 2, 59648, this);
    // The left column is itself a splitter of two rows, set below as column 0 of the outer
    // splitter, which has one row and two columns.
    m_leftSplitter = new CMySplitterWnd(2, 1, 59648, m_splitter);
    m_tree = new CDetailsFoldersView(document, this);
    m_other = new COtherDetailsView(document);
    m_data = new CDetailsDataView(document);
    m_data->Create();
    m_leftSplitter->SetPane(0, 0, m_tree);
    m_leftSplitter->SetPane(1, 0, m_other);
    m_splitter->SetPane(0, 0, m_leftSplitter);
    m_splitter->SetPane(0, 1, m_data);
    layout->addWidget(m_splitter);
    // Each splitter has its own stored layout and its own flag, so one can be restored while the
    // other falls back to its default.
    if (!m_splitter->LoadLayout(QStringLiteral("Details Frame\\Split 1\\"))) {
        m_defaultSplit = true;
        ApplyDefaultSplit();
    }
    if (!m_leftSplitter->LoadLayout(QStringLiteral("Details Frame\\Split 2\\"))) {
        m_defaultTreeSplit = true;
        ApplyDefaultSplit();
    }
    m_leftSplitter->RecalcLayout();
    m_splitter->RecalcLayout();
    // A job already open when the frame is made shows its details at once.
    if (document && document->IsOpen())
        m_other->ShowJobDetails();
    // Listening starts last, because OnEvent uses the panes without checking that they exist.
    if (EventSource* program = GetProgramEventSource())
        program->Advise(this);
}

CDetailsFrame::~CDetailsFrame()
{
    // A frame never shown has only provisional sizes: they would replace the user's layout, or
    // the first start's defaults, with the sizes of a widget that was never laid out.
    if (!m_defaultSplit)
        m_splitter->SaveLayout(QStringLiteral("Details Frame\\Split 1\\"));
    // Tested apart from the outer split: the user's stored layout for one is still saved when the
    // other never got past its provisional sizes.
    if (!m_defaultTreeSplit)
        m_leftSplitter->SaveLayout(QStringLiteral("Details Frame\\Split 2\\"));
}

// Called from the constructor and on every resize and show, so the defaults follow the frame until
// a pass with the frame visible clears the flag. After that it leaves the split alone and the
// user's own dragging is kept.
void CDetailsFrame::ApplyDefaultSplit()
{
    // Runs before the test below because the tree split has its own flag and may still need its
    // default when this one is settled.
    ApplyDefaultTreeSplit();
    // Sizes given to a splitter before it has any collapse its panes: wait for a real width.
    if (!m_defaultSplit || width() <= 0 || m_splitter->height() <= 0)
        return;
    // Integer division, with the remainder going to the data view: a width of 1000 gives 333 for
    // the tree and 667 for the data.
    const int third = width() / 3;
    m_splitter->SetColumnInfo(0, third, DialogUnitsToPixelsX(50, GetDialogBaseUnits()));
    // The data view takes the rest: a splitter collapses a pane given no size.
    m_splitter->SetColumnInfo(1, std::max(0, width() - third), 0);
    // The one row takes the whole height: a row given no size collapses too.
    m_splitter->SetRowInfo(0, std::max(1, m_splitter->height()), 0);
    m_splitter->RecalcLayout();
    // Sizes given before the frame is first shown are only provisional.
    if (isVisible() && width() > 0)
        m_defaultSplit = false;
}

void CDetailsFrame::ApplyDefaultTreeSplit()
{
    // The left column fills the single row of the outer splitter, so that splitter's height is the
    // one to divide: 900 gives the tree 600 and the other details view 300.
    const int height = m_splitter->height();
    if (!m_defaultTreeSplit || height <= 0)
        return;
    // The tree takes two thirds of the left column, the other details view the rest.
    const int tree = height * 2 / 3;
    m_leftSplitter->SetRowInfo(0, tree, DialogUnitsToPixelsY(50, GetDialogBaseUnits()));
    m_leftSplitter->SetRowInfo(1, std::max(0, height - tree), 0);
    // The single column is given at least 1 pixel, since a pane without a size collapses.
    m_leftSplitter->SetColumnInfo(0, std::max(1, m_leftSplitter->width()), 0);
    m_leftSplitter->RecalcLayout();
    if (isVisible() && width() > 0)
        m_defaultTreeSplit = false;
}

void CDetailsFrame::resizeEvent(QResizeEvent* event)
{
    CChildFrame::resizeEvent(event);
    ApplyDefaultSplit();
}

void CDetailsFrame::showEvent(QShowEvent* event)
{
    CChildFrame::showEvent(event);
    // isVisible() is already true during a show event, so this is a pass that can make the default
    // sizes final.
    ApplyDefaultSplit();
}

void CDetailsFrame::OnActivate()
{
    // The main window's caption names the job again, as every mode frame leaves it.
    ShowJobInTitle();
    m_data->SetActive(true);
    UpdateToolBar();
    m_barTimer.start();
    // Both parts are tested because a used or cancelled request only has its key emptied; its type
    // stays.
    if (m_pending.type != OT_NONE && !m_pending.key.IsEmpty()) {
        // ShowObject takes a reference, so it gets a copy: passing m_pending itself would hand
        // over the key just cleared.
        const CTypedObjectID pending = m_pending;
        m_pending.key = CObjectID();
        ShowObject(pending);
    }
    // Comes after the waiting object, whose folder is then chosen in the tree, so that "All" does
    // not replace it.
    ShowAllOfNewSubjects();
}

void CDetailsFrame::ShowAllOfNewSubjects()
{
    // An inactive frame returns with the flag still set, and OnActivate tries again.
    if (!m_showAllPending || !IsActive())
        return;
    // The request is used up even when the tree has a choice by now: that choice is respected and
    // "All" is not forced later.
    m_showAllPending = false;
    if (m_tree->IsNothingSelected() && GetDocument() && GetDocument()->IsOpen())
        m_tree->SelectAll();
}

void CDetailsFrame::OnDeactivate()
{
    m_barTimer.stop();
    m_data->SetActive(false);
}

void CDetailsFrame::UpdateToolBar()
{
    if (auto* main = dynamic_cast<CMainFrame_Item*>(window())) {
        main->UpdateCommands(m_barCommands);
        return;
    }
    for (QAction* action : m_barCommands->actions()) {
        // Without the main window the panes alone decide, and a button whose id none of them
        // answers for is greyed.
        if (!OnUpdateCommand(action->data().toUInt(), action))
            action->setEnabled(false);
    }
}

bool CDetailsFrame::OnCmdMsg(UINT id)
{
    // An inactive frame declines, which leaves the command to whoever else is asked.
    if (!IsActive())
        return false;
    if (id == DetailsCmd::Delete || id == DetailsCmd::Rename || id == DetailsCmd::DeleteWithImages) {
        // Offered to every pane whatever each answers: each acts only when it is concerned.
        m_tree->OnCmdMsg(id);
        m_other->OnCmdMsg(id);
        m_data->OnCmdMsg(id);
        return true;
    }
    // The first pane to accept ends the search, so the order matters when two panes know the same
    // id.
    return m_tree->OnCmdMsg(id) || m_other->OnCmdMsg(id) || m_data->OnCmdMsg(id);
}

bool CDetailsFrame::OnUpdateCommand(UINT id, QAction* action)
{
    if (!IsActive())
        return false;
    if (id == DetailsCmd::Delete || id == DetailsCmd::Rename || id == DetailsCmd::DeleteWithImages) {
        // Asked of every pane, as the command itself is: enabled when any pane enables it.
        action->setEnabled(false);
        m_tree->OnUpdateCommand(id, action);
        // Each pane may overwrite the action's state, so every answer is collected before the next
        // pane is asked. If the tree enables Delete and the data view then disables it, the button
        // still ends up enabled.
        bool enabled = action->isEnabled();
        m_other->OnUpdateCommand(id, action);
        enabled = enabled || action->isEnabled();
        m_data->OnUpdateCommand(id, action);
        // When neither of the first two panes enabled it, the action already holds the data view's
        // own answer and is left so.
        if (enabled)
            action->setEnabled(true);
        return true;
    }
    return m_tree->OnUpdateCommand(id, action) || m_other->OnUpdateCommand(id, action) ||
           m_data->OnUpdateCommand(id, action);
}

void CDetailsFrame::ShowObject(const CTypedObjectID& object)
{
    CTheDocument* doc = GetDocument().get();
    if (!doc || !doc->IsOpen())
        return;
    const CObjectID folder = doc->GetObjectFolder(object);
    // "All" is kept when it is already chosen, since it includes the object, and is also chosen
    // for an object in no folder.
    if (m_tree->IsAllSelected() || folder.IsEmpty())
        m_tree->SelectAll();
    else
        m_tree->SelectFolder(folder);
    // The tree's choice decides what the pages list, so the row is selected after it. For other
    // types only the tree moves.
    if (object.type == OT_SUBJECT)
        m_data->SelectObject(object.key);
}

// Like the callbacks after it for the tree's other choices, this sets both panes, so neither goes
// on showing the previous choice.
void CDetailsFrame::OnAllSelected()
{
    m_data->ShowAll();
    m_other->ShowJobDetails();
}

void CDetailsFrame::OnWithoutFolderSelected()
{
    m_data->ShowWithoutFolder();
    m_other->ClearDetails();
}

void CDetailsFrame::OnFoldersSelected()
{
    m_data->ShowNothing();
    m_other->ClearDetails();
}

void CDetailsFrame::OnFolderSelected(const CObjectID& folder)
{
    m_data->ShowFolder(folder);
    m_other->ShowFolderDetails(folder);
}

void CDetailsFrame::OnFamilySetSelected(const CObjectID&)
{
    m_data->ShowNothing();
    m_other->ClearDetails();
}

void CDetailsFrame::OnFamilySelected(const CObjectID& family)
{
    m_data->ShowSingle(family);
    m_other->ShowFamilyDetails(family);
}
void CDetailsFrame::OnFoldersAssociateWithFaces() { m_data->AssociateFoldersWithFaces(); }
void CDetailsFrame::OnFamiliesAssociateWithFaces() { m_data->AssociateFamiliesWithFaces(); }

void CDetailsFrame::ScannedKey(const QString& key)
{
    CTheDocument* doc = GetDocument().get();
    if (!IsActive() || !doc || !doc->IsOpen())
        return;
    const CObjectID subject = doc->FindSubjectByKey(key);
    if (subject.IsEmpty()) {
        // The wait holds up the GUI thread, so nothing is repainted until the beep has been asked
        // for.
        QThread::msleep(200);
        QApplication::beep();
        return;
    }
    ShowScannedSubject(subject);
}

void CDetailsFrame::ScannedIdentifier(const QString& text)
{
    CTheDocument* doc = GetDocument().get();
    if (!IsActive() || !doc || !doc->IsOpen())
        return;
    const CObjectIDList subjects = doc->FindSubjectsByIdValue(text);
    // Several subjects can share an identifier value. Two matches are refused just like none, as
    // there is no telling which one was meant.
    if (subjects.size() != 1) {
        QThread::msleep(200);
        QApplication::beep();
        return;
    }
    ShowScannedSubject(subjects.first());
}

void CDetailsFrame::ShowScannedSubject(const CObjectID& subject)
{
    CTheDocument* doc = GetDocument().get();
    // Both callers have checked that the document exists and is open, so it is used here without a
    // test.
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
    // Both postponed requests belong to the job that is closing and must not be applied to the
    // next one.
    if (dynamic_cast<FileClosingEvent*>(event)) {
        m_pending.key = CObjectID();
        m_showAllPending = false;
        return;
    }
    if (dynamic_cast<AddItemEvent*>(event) || dynamic_cast<MergeEndEvent*>(event)) {
        // The flag lets one timer serve a whole burst: with 500 subjects added, the first sets it
        // and the other 499 find it set.
        if (!m_showAllPending && m_tree->IsNothingSelected()) {
            m_showAllPending = true;
            // After the run that adds them: an import adds its subjects in one go.
            QTimer::singleShot(0, this, [this] { ShowAllOfNewSubjects(); });
        }
        return;
    }
    if (auto* e = dynamic_cast<BCSubjectEvent*>(event)) {
        // A scan that arrives while the mode is inactive is dropped, not kept for later as a
        // selection is.
        ScannedIdentifier(e->text);
        return;
    }
    if (auto* e = dynamic_cast<BCKeyEvent*>(event)) {
        ScannedKey(e->text);
        return;
    }
    if (auto* e = dynamic_cast<ItemSelectEvent*>(event)) {
        // Selections made by the pages themselves carry mode 0, and those that name where they
        // came from are answers to another view: neither is followed.
        if (e->GetMode() == 0 || !e->GetOrigin().isEmpty())
            return;
        if (IsActive())
            ShowObject(CTypedObjectID(OT_SUBJECT, e->GetID()));
        else
            m_pending = CTypedObjectID(OT_SUBJECT, e->GetID());
        return;
    }
    if (auto* e = dynamic_cast<RemoveItemEvent*>(event)) {
        // A subject that no longer exists must not be looked up when the mode is next activated.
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
