// The poses images view: creation, layout, the current object and its snapshots, the mouse,
// the commands and the events.
#include "views/poses/posesimagesview.h"

#include "core/errorreport.h"
#include "core/programevents.h"
#include "document/aspectratios.h"
#include "document/documentevents.h"
#include "document/imageselectevent.h"
#include "document/jobfileevents.h"
#include "document/matchevents.h"
#include "document/thedocument.h"
#include "platform/registry/profile.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "platform/widgets/dialogunits.h"
#include "views/controls/alphatoolbar.h"
#include "views/controls/celllisttools.h"
#include "views/controls/cellsizectl.h"
#include "views/poses/poses.h"
#include "views/poses/posesassignctl.h"
#include "views/poses/posescommandids.h"
#include "views/poses/posesevents.h"
#include "views/poses/posesowners.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>

namespace {

// OnCommand asks for this text by its number, 833, before it deletes images, so the number here
// and the one in the AfxMessageBox call must stay the same.
const StringTableRegistration kPosesImagesStrings{
    {833, "Are you sure you want to delete these images?"},
};

// Measures are given in dialog units and turned into pixels here, so spacing, strip height and
// font sizes all grow with the dialog font. The base units are asked for on each call, not kept.
int PosesDuX(double units) { return DialogUnitsToPixelsX(units, GetDialogBaseUnits()); }
int PosesDuY(double units) { return DialogUnitsToPixelsY(units, GetDialogBaseUnits()); }

// The seven status icons, 16 x 16, side by side: nothing, in order, no primary, no file, poses
// missing, retouching.
const QPixmap& PosesStatusIcons()
{
    // Drawn once, on the first call, and kept from then on. It has to be a static inside the
    // function and not at namespace level, because a QPixmap can only be made once the application
    // object exists.
    static const QPixmap icons = [] {
        QPixmap strip(16 * 7, 16);
        strip.fill(Qt::transparent);
        QPainter p(&strip);
        p.setRenderHint(QPainter::Antialiasing, true);
        // Icon i owns the 16 pixels from i * 16, and its disc leaves a margin of 2 on each side.
        // For i = 3 the slot starts at 48 and the disc runs from 50 to 62. OnPaint cuts icons out
        // by the same step of 16.
        auto disc = [&](int i, const QColor& colour) {
            p.setPen(QPen(colour.darker(150), 1));
            p.setBrush(colour);
            p.drawEllipse(QRectF(i * 16 + 2, 2, 12, 12));
        };
        disc(0, QColor(200, 200, 200));
        disc(1, QColor(40, 170, 60));
        disc(2, QColor(230, 50, 40));
        disc(3, QColor(120, 120, 120));
        disc(4, QColor(240, 170, 20));
        disc(5, QColor(60, 110, 230));
        p.setPen(QPen(Qt::white, 2));
        p.drawLine(QPointF(1 * 16 + 5, 8), QPointF(1 * 16 + 7.5, 10.5));
        p.drawLine(QPointF(1 * 16 + 7.5, 10.5), QPointF(1 * 16 + 11, 5.5));
        p.drawLine(QPointF(2 * 16 + 8, 4.5), QPointF(2 * 16 + 8, 9));
        p.drawPoint(QPointF(2 * 16 + 8, 11.5));
        p.drawLine(QPointF(3 * 16 + 5, 5), QPointF(3 * 16 + 11, 11));
        p.drawLine(QPointF(3 * 16 + 11, 5), QPointF(3 * 16 + 5, 11));
        p.drawText(QRectF(4 * 16 + 2, 2, 12, 12), Qt::AlignCenter, QStringLiteral("P"));
        p.drawText(QRectF(5 * 16 + 2, 2, 12, 12), Qt::AlignCenter, QStringLiteral("R"));
        return strip;
    }();
    return icons;
}

} // namespace

// ---- status control ----

CPosesImagesView::CStatusCtl::CStatusCtl(QWidget* parent) : COwnerCtl(nullptr, parent) {}

// The width is worked out once and kept; -1 means it must be worked out again, and
// ApplyFindRequirements sets that when the icons shown change. With both optional icons n is 3,
// giving 48 pixels of icons, two outer margins of 3.5 units and two gaps of 2.5. OnPaint steps by
// the same margins and gaps, so the two must change together.
int CPosesImagesView::CStatusCtl::GetWidth()
{
    if (width < 0) {
        const int n = 1 + (showPosesIcon ? 1 : 0) + (showRetouchIcon ? 1 : 0);
        width = 2 * PosesDuX(3.5) + 16 * n + (n - 1) * PosesDuX(2.5);
    }
    return width;
}

// Gives strip positions from left to right. An optional icon that is shown but has nothing to
// report yields 0, the grey disc, and is not left out, so the other icons keep their places. With
// both options on, primaryStatus 2 and only retouching pending, the result is 2, 0, 5.
std::vector<int> CPosesImagesView::CStatusCtl::IconIndices() const
{
    std::vector<int> icons;
    if (!hasObject)
        return icons;
    icons.push_back(primaryStatus >= 1 && primaryStatus <= 3 ? primaryStatus : 0);
    if (showPosesIcon)
        icons.push_back(posesMissing ? 4 : 0);
    if (showRetouchIcon)
        icons.push_back(retouchPending ? 5 : 0);
    return icons;
}

void CPosesImagesView::CStatusCtl::OnPaint(QPainter& dc, const QRect& client, const QRect&)
{
    const QPalette pal = palette();
    dc.fillRect(client, pal.color(QPalette::Button));
    const QRect edge = client.adjusted(0, 0, -1, -1);
    // Light lines above and to the left with dark ones below and to the right make the bar look
    // raised. The frame of each icon swaps the order and so looks sunken.
    dc.setPen(pal.color(QPalette::Light));
    dc.drawLine(edge.topLeft(), edge.topRight());
    dc.drawLine(edge.topLeft(), edge.bottomLeft());
    dc.setPen(pal.color(QPalette::Dark));
    dc.drawLine(edge.bottomLeft(), edge.bottomRight());
    dc.drawLine(edge.topRight(), edge.bottomRight());
    int x = client.left() + PosesDuX(3.5);
    const int y = client.top() + (client.height() - 16) / 2;
    for (int icon : IconIndices()) {
        const QRect frame(x - 1, y - 1, 17, 17);
        dc.setPen(pal.color(QPalette::Shadow));
        dc.drawLine(frame.topLeft(), frame.topRight());
        dc.drawLine(frame.topLeft(), frame.bottomLeft());
        dc.setPen(pal.color(QPalette::Light));
        dc.drawLine(frame.bottomLeft(), frame.bottomRight());
        dc.drawLine(frame.topRight(), frame.bottomRight());
        dc.drawPixmap(x, y, PosesStatusIcons(), icon * 16, 0, 16, 16);
        x += 16 + PosesDuX(2.5);
    }
}

// ---- list ----

CPosesImagesView::CListCtl::CListCtl(CPosesImagesView* view, QWidget* parent)
    : COwnerCellCtl(1, 1, HideScrollBar, view, parent), m_view(view)
{
}

// The focus mark in the corner follows the list's focus. The label is made after the list in
// Create, so it is tested for null here and in OnKillFocus.
void CPosesImagesView::CListCtl::OnSetFocus(QWidget* lost)
{
    COwnerCellCtl::OnSetFocus(lost);
    if (m_view->m_corner)
        m_view->m_corner->show();
}

void CPosesImagesView::CListCtl::OnKillFocus(QWidget* gets)
{
    COwnerCellCtl::OnKillFocus(gets);
    if (m_view->m_corner)
        m_view->m_corner->hide();
}

// ---- the view ----

QString CPosesImagesView::GetSettingsSection() { return QStringLiteral("Settings\\PosesImageList"); }

CPosesImagesView::CPosesImagesView(const DocumentPtr& document, QWidget* parent) : QWidget(parent), m_document(document)
{
    setObjectName(QStringLiteral("CPosesImagesView"));
    setFocusPolicy(Qt::StrongFocus);
    const QString face = QApplication::font().family();
    m_poseFont = QFont(face);
    // Qt accepts only pixel sizes above zero, hence the lower bound of 1.
    m_poseFont.setPixelSize(qMax(1, PosesDuY(7)));
    m_tagFont = m_poseFont;
    m_numberFont = QFont(face);
    m_numberFont.setPixelSize(qMax(1, PosesDuY(7.2)));
}

// The settings are written only if the list was made. The cells are deleted and the list destroyed
// here, in the body, because the list calls back into this view (OnCellDeleted frees the keys).
// Left to QWidget's own clean-up of children, that would happen after this class's members are
// gone.
CPosesImagesView::~CPosesImagesView()
{
    if (m_list) {
        const QString section = GetSettingsSection();
        WriteProfileInt(section, QStringLiteral("View Image Nos"), m_viewNumbers ? 1 : 0);
        WriteProfileInt(section, QStringLiteral("View Image Tags"), m_viewTags ? 1 : 0);
        m_arrange.Save(section, QStringLiteral("Cell"));
        m_list->DeleteAllCells();
    }
    delete m_list;
    m_list = nullptr;
}

// Builds the child controls, then starts listening, then loads the settings and applies them. The
// order matters: RecalcLayout and ApplyGrid take a non-null m_list as the sign that the view is
// built, so the status, pose and tool bar controls have to exist before the list does.
bool CPosesImagesView::Create(CPosesImagesViewOwner* owner)
{
    m_status = new CStatusCtl(this);
    if (!m_status->Create(0, QRect(0, 0, 10, 10), this, IDC_STATUS))
        return false;
    m_assign = new CPosesAssignCtl(this);
    m_assign->show();
    RegisterCellListToolBar(IDR_TOOLBAR,
                            {PosesCmd::ArrangeOff, PosesCmd::ArrangeOn, PosesCmd::CellSize, PosesCmd::LockCellSize},
                            CellListButtons::Blue);
    m_toolBar = new CAlphaToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("GridToolBar"));
    m_toolBar->LoadToolBar(IDR_TOOLBAR, CAlphaToolBar::AlphaMode::On);
    for (QAction* action : m_toolBar->actions()) {
        const UINT id = action->data().toUInt();
        // Entries without an id, such as separators, get no command.
        if (!id)
            continue;
        // The cell size button opens a picker and has no on or off state. The others can carry a
        // check mark, which OnUpdateCommand sets for the arrange and lock buttons.
        action->setCheckable(id != PosesCmd::CellSize);
        connect(action, &QAction::triggered, this, [this, id] { RunCommand([this, id] { OnCommand(id); }); });
    }
    m_list = new CListCtl(this, this);
    if (!m_list->Create(WS_VSCROLL, QRect(0, 0, 10, 10), this, 1))
        return false;
    m_corner = new QLabel(this);
    m_corner->setPixmap(CellListFocusMark());
    m_corner->setFixedSize(11, 11);
    m_corner->hide();

    // Listening starts only now that the controls exist, because OnEvent and the methods it calls
    // use m_list, m_status and m_assign without testing them.
    if (EventSource* program = GetProgramEventSource())
        program->Advise(this);
    if (m_document)
        m_document->Advise(this);
    CPoses::Get().Advise(this);
    m_owner = owner;
    const QString section = GetSettingsSection();
    m_arrange.Load(section, QStringLiteral("Cell"));
    // The member's present value is the default, so a setting that was never stored leaves the
    // initial choice as it is.
    m_viewNumbers = GetProfileInt(section, QStringLiteral("View Image Nos"), m_viewNumbers ? 1 : 0) != 0;
    m_viewTags = GetProfileInt(section, QStringLiteral("View Image Tags"), m_viewTags ? 1 : 0) != 0;
    ApplyGrid();
    ApplyFindRequirements();
    LoadPosesToAssign();
    // Clear leaves the list disabled, so the test for an open job has to come after it.
    Clear();
    // A view made while a job is open takes it at once.
    if (m_document && m_document->IsOpen())
        m_list->setEnabled(true);
    return true;
}

void CPosesImagesView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    RecalcLayout();
}

// Status and pose controls share a strip of 16 units at the top, the tool bar sits at the bottom
// and the list takes what is left. With a height of 300, a strip of 26 and a tool bar of 28, the
// list starts at 26 and is 246 high. Sizes are held at zero or more for a very small view.
// ApplyGrid comes last because it reads the list's new client area.
void CPosesImagesView::RecalcLayout()
{
    if (!m_list)
        return;
    const int w = width(), h = height();
    const int top = PosesDuY(16);
    const int statusWidth = m_status->GetWidth();
    m_status->setGeometry(0, 0, statusWidth, top);
    m_assign->setGeometry(statusWidth, 0, qMax(0, w - statusWidth), top);
    m_assign->RecalcLayout();
    const int t = m_toolBar->sizeHint().height();
    m_toolBar->setGeometry(0, h - t, w, t);
    m_list->setGeometry(0, top, w, qMax(0, h - top - t));
    m_corner->setGeometry(w - 16, h - 16, 11, 11);
    m_corner->raise();
    ApplyGrid();
}

void CPosesImagesView::focusInEvent(QFocusEvent*)
{
    if (m_list)
        m_list->setFocus();
}

// Columns and rows are worked out from the list's present size and the arrangement settings, so
// this is called again after a resize, after a refill and when the arrangement is switched. The
// grid is at least 1 by 1.
void CPosesImagesView::ApplyGrid()
{
    if (!m_list)
        return;
    const QSize most = LargestCellPickerGrid();
    const QSize grid = m_arrange.GetGrid(m_list->ClientRect(), most.width(), most.height());
    m_list->SetGridSize(qMax(1, grid.width()), qMax(1, grid.height()));
}

// While the view is inactive Refill only notes that it was asked. Coming back does a single fill,
// however many requests arrived in the meantime. The flag is cleared first, and m_active must
// already be set or Refill would just postpone itself again.
void CPosesImagesView::SetActive(bool active)
{
    m_active = active;
    if (active && m_refillPending) {
        m_refillPending = false;
        Refill(false);
    }
}

// The current snapshot moves to m_previous only if something was changed on that object. Going
// from A, changed, to B, only looked at, and on to C therefore leaves A as the previous object.
void CPosesImagesView::SetSubject(const CTypedObjectID& object)
{
    if (m_current.changed) {
        m_previous = m_current;
        m_current.Clear();
    }
    ShowObject(object, true);
}

// Uses SetSubject with an empty object, so a changed object is still kept as the previous one.
void CPosesImagesView::ClearSubject() { SetSubject(CTypedObjectID()); }

// The list is emptied before the object is switched, so Refill treats each image as new and, with
// takeSnapshot, records the poses of all of them. The last clicked image is forgotten so that a
// double click cannot be pieced together from clicks on two objects.
void CPosesImagesView::ShowObject(const CTypedObjectID& object, bool takeSnapshot)
{
    m_cellIndex.clear();
    m_list->DeleteAllCells();
    m_lastClicked = CObjectID();
    m_object = object;
    Refill(takeSnapshot);
    m_assign->SelectFirstFreePose();
}

// Returns a copy of the key held by the cell, or an empty id when the cell has no data.
CObjectID CPosesImagesView::CellImage(int index) const
{
    const auto* key = static_cast<const CObjectID*>(m_list->GetCellData(COwnerCellCtl::CellRef::Index(index)));
    return key ? *key : CObjectID();
}

CObjectIDList CPosesImagesView::CellImages() const
{
    CObjectIDList images;
    for (int i = 0; i < m_list->GetCellCount(); ++i)
        images << CellImage(i);
    return images;
}

// The result is a separate list of ids in cell order. Commands that change or delete images can
// walk it even if the cells change meanwhile.
CObjectIDList CPosesImagesView::SelectedImages() const
{
    CObjectIDList images;
    for (int i = 0; i < m_list->GetCellCount(); ++i)
        if (m_list->IsSelected(COwnerCellCtl::CellRef::Index(i)))
            images << CellImage(i);
    return images;
}

// If several matches are marked primary, the document's setting decides: the first one wins, or
// else the last. With the second and fourth of four marked, the result is the second or the
// fourth. It is empty when none is marked.
CObjectID CPosesImagesView::PrimaryMatch() const
{
    CObjectID primary;
    const bool first = m_document->IsPrimaryImageFirst();
    for (const CObjectID& match : m_document->GetMatchesForObject(m_object)) {
        if (!m_document->IsMatchPrimary(match))
            continue;
        primary = match;
        if (first)
            break;
    }
    return primary;
}

// Brings the cells into line with the object's images by adding the missing ones and removing the
// surplus, so cells that stay are not rebuilt. With takeSnapshot it also records the retouching
// state, the primary image and each added image's poses, which is the state that Undo works from.
// The snapshot of poses is complete only if the list was empty before, as ShowObject makes sure.
void CPosesImagesView::Refill(bool takeSnapshot)
{
    if (!m_active) {
        m_refillPending = true;
        return;
    }
    if (takeSnapshot) {
        m_current.Clear();
        m_current.object = m_object;
    }
    RunCommand([&] {
        const bool open = m_document && m_document->IsOpen();
        if (takeSnapshot && open && HasObject()) {
            m_current.retouch = m_document->IsRetouchPending(m_object);
            const CObjectID primary = PrimaryMatch();
            if (!primary.IsEmpty())
                m_current.primaryImage = m_document->GetMatchImageKey(primary);
        }
        // Without an open job or an object the list of images is empty, and the removal loop below
        // then takes out every cell.
        const CObjectIDList images = open && HasObject() ? m_document->GetObjectImages(m_object) : CObjectIDList();
        // Holds what already has a cell. Added images are entered too, so an image that occurs
        // twice in the object's list gets one cell.
        ObjectIDSet shown;
        for (int i = 0; i < m_list->GetCellCount(); ++i)
            shown.insert(CellImage(i));
        for (const CObjectID& image : images) {
            if (shown.count(image))
                continue;
            // The list places the cell by image number and owns the key from then on.
            auto* key = new CObjectID(image);
            // A negative position means the list did not take the key, so it is still owned here
            // and has to be freed.
            if (m_list->FindSortedPosition(key, Variant()).index < 0)
                delete key;
            shown.insert(image);
            if (takeSnapshot) {
                const TextSet held = m_document->GetImagePose(image);
                m_current.poses[image] = PoseSet(held.begin(), held.end());
            }
        }
        const ObjectIDSet wanted(images.begin(), images.end());
        // After a deletion the next cell moves into the same position, so i advances only past
        // cells that stay. For cells A, B, C with B gone, B is deleted at 1 and C is then tested
        // at 1.
        for (int i = 0; i < m_list->GetCellCount();) {
            if (wanted.count(CellImage(i)) == 0)
                m_list->DeleteCell(COwnerCellCtl::CellRef::Index(i));
            else
                ++i;
        }
        ApplyGrid();
    });
    // Adding and removing cells shifts positions, so the index is made anew before anything looks
    // an image up in it.
    RebuildCellIndex();
    UpdateStatus();
}

void CPosesImagesView::RebuildCellIndex()
{
    m_cellIndex.clear();
    for (int i = 0; i < m_list->GetCellCount(); ++i)
        m_cellIndex[CellImage(i)] = i;
}

CPosesImagesView::ObjectState CPosesImagesView::GetObjectState() const
{
    ObjectState state;
    state.status = m_document->GetObjectImageStatus(m_object);
    state.poses = m_document->GetObjectImagePoses(m_object);
    // One pose of the set that the object lacks is enough to count as missing. With no poses to
    // assign the loop does not run and nothing is missing.
    for (const QString& pose : m_posesToAssign)
        if (state.poses.count(pose) == 0) {
            state.posesMissing = true;
            break;
        }
    state.retouchPending = m_document->IsRetouchPending(m_object);
    return state;
}

// Passes the object's state to the status and pose controls. Without an object or an open job both
// are emptied and disabled.
void CPosesImagesView::UpdateStatus()
{
    if (!HasObject() || !m_document || !m_document->IsOpen()) {
        m_status->hasObject = false;
        m_status->Redraw();
        m_status->setEnabled(false);
        m_assign->ClearTakenPoses();
        m_assign->setEnabled(false);
        return;
    }
    const ObjectState state = GetObjectState();
    // The order of the tests decides. Bit 2 of the second value wins over everything, then a first
    // value of 0, then either a first value of 1 or bit 1. Written as pairs, (2, 3) gives 3, (0,
    // 1) gives 0, (2, 1) gives 1 and (2, 0) stays at 2. The results are positions in the icon
    // strip.
    int primary = 2;
    if (state.status.second & 2)
        primary = 3;
    else if (state.status.first == 0)
        primary = 0;
    else if (state.status.first < 2 || (state.status.second & 1))
        primary = 1;
    m_status->primaryStatus = primary;
    m_status->posesMissing = state.posesMissing;
    m_status->retouchPending = state.retouchPending;
    m_status->hasObject = true;
    m_status->Redraw();
    m_assign->SetTakenPoses(state.poses);
    m_status->setEnabled(true);
    m_assign->setEnabled(true);
}

// Moves on to the next object once everything the settings ask for is done. A requirement that is
// switched off counts as done. If only poses are required and one is still missing nothing
// happens, whatever the primary image or the retouching state.
void CPosesImagesView::CheckAutoFindNext()
{
    const CPoses& poses = CPoses::Get();
    if (!poses.AutoFindNext || !HasObject())
        return;
    const ObjectState state = GetObjectState();
    const bool primaryDone = !poses.FindRequiresPrimary || state.status.first < 2 || (state.status.second & 1);
    const bool retouchDone = !poses.FindRequiresRetouching || !state.retouchPending;
    const bool posesDone = !poses.FindRequiresPose || !state.posesMissing;
    if (primaryDone && retouchDone && posesDone) {
        // repaint draws at once instead of waiting for the event loop, so the user sees the last
        // change before the next object is asked for.
        repaint();
        if (m_postCommand)
            m_postCommand(PosesCmd::GetNext);
    }
}

// Only assign modes 1 and 2 have a set of poses; in any other mode the set is empty, which also
// means that no pose can be missing. UpdateStatus runs on both paths because the missing poses
// icon depends on this set.
void CPosesImagesView::LoadPosesToAssign()
{
    const CPoses& poses = CPoses::Get();
    m_posesToAssign.clear();
    if (poses.Assign != 1 && poses.Assign != 2) {
        m_assign->ClearPoses();
        UpdateStatus();
        return;
    }
    m_posesToAssign = poses.PosesToAssign();
    m_assign->SetPoses(m_posesToAssign);
    m_assign->SelectNextFreePose();
    UpdateStatus();
}

void CPosesImagesView::ApplyFindRequirements()
{
    const CPoses& poses = CPoses::Get();
    m_status->showPosesIcon = poses.FindRequiresPose;
    m_status->showRetouchIcon = poses.FindRequiresRetouching;
    // Dropping the kept width makes RecalcLayout measure the bar again. Otherwise the pose control
    // would stay where the old number of icons put it.
    m_status->width = -1;
    m_status->Redraw();
    RecalcLayout();
}

// Gives the image the pose selected in the pose control and moves the selection on to the next
// free one. Setting changed is what enables Undo and lets SetSubject keep this object as the
// previous one. The check for moving on comes last, when the new pose is already in the document.
void CPosesImagesView::AssignPose(const CObjectID& image)
{
    if (CPoses::Get().Assign == 0 || !m_assign->HasSelectedPose())
        return;
    if (!m_document || !m_document->IsOpen() || m_document->IsReadOnly())
        return;
    m_document->SetImagePose(image, m_assign->GetSelectedPose());
    m_current.changed = true;
    m_assign->SelectNextFreePose();
    CheckAutoFindNext();
}

// All matches of the object are cleared before the new one is set, so the old primary does not
// stay marked beside it. The whole list is redrawn because the change concerns the old primary's
// cell as well as the new one's.
void CPosesImagesView::MakePrimary(const CObjectID& image)
{
    if (!m_document || !m_document->IsOpen() || m_document->IsReadOnly() || !HasObject())
        return;
    for (const CObjectID& match : m_document->GetMatchesForObject(m_object))
        m_document->SetMatchPrimary(match, false);
    m_document->SetMatchPrimary(m_document->GetMatchTableKey(image), true);
    m_current.changed = true;
    m_list->Redraw();
    CheckAutoFindNext();
}

// Control makes the image primary and Shift assigns the selected pose. With both held Control
// wins. A plain press does nothing here; OnCellClick deals with it.
void CPosesImagesView::OnCellLButtonDown(COwnerCellCtl*, int index, const QRect&, UINT flags, int, int)
{
    if (index < 0)
        return;
    const CObjectID image = CellImage(index);
    RunCommand([&] {
        if (flags & MK_CONTROL)
            MakePrimary(image);
        else if (flags & MK_SHIFT)
            AssignPose(image);
    });
}

// Remembers the image for OnCellLButtonDblClk. Only plain clicks go on to the list's own handling,
// so clicks that assign a pose or set the primary do not alter the selection through it.
void CPosesImagesView::OnCellClick(COwnerCellCtl* ctl, UINT flags, int index)
{
    m_lastClicked = CellImage(index);
    if (!(flags & (MK_SHIFT | MK_CONTROL)))
        ctl->OnCellClick(flags, index);
}

// Acts only if the click before it was on the same image. Control selects the cell, which a single
// Control click does not do. Shift assigns again, so a fast second Shift click is not lost.
void CPosesImagesView::OnCellLButtonDblClk(COwnerCellCtl*, int index, const QRect&, UINT flags, int, int)
{
    if (index < 0 || CellImage(index) != m_lastClicked)
        return;
    if (flags & MK_CONTROL)
        m_list->SetCurSel(COwnerCellCtl::CellRef::Index(index), true);
    else if (flags & MK_SHIFT)
        RunCommand([&] { AssignPose(CellImage(index)); });
}

// Tells the rest of the program which image was selected. A negative index or a cell without a key
// fires nothing.
void CPosesImagesView::OnCellSelChanged(COwnerCellCtl*, int index)
{
    const CObjectID image = index >= 0 ? CellImage(index) : CObjectID();
    if (image.IsEmpty() || !m_document)
        return;
    ImageSelectEvent select(ImageSelectEvent::OneImage, image, CObjectIDList(), 2);
    m_document->FireEvent(select);
}

// Frees the key that Refill allocated for the cell. This is the only place where keys taken by the
// list are freed.
void CPosesImagesView::OnCellDeleted(COwnerCellCtl*, void* cellData) { delete static_cast<CObjectID*>(cellData); }

int CPosesImagesView::OnCompareCells(COwnerCellCtl*, int, void* data1, int, void* data2)
{
    const auto* a = static_cast<const CObjectID*>(data1);
    const auto* b = static_cast<const CObjectID*>(data2);
    if (!a || !b || !m_document)
        return -1;
    // Never 0: a new cell goes after those of its number.
    return m_document->GetImageIndex(*a) > m_document->GetImageIndex(*b) ? 1 : -1;
}

// An image without a cell leaves the selection as it is.
void CPosesImagesView::SelectImage(const CObjectID& image)
{
    auto it = m_cellIndex.find(image);
    if (it == m_cellIndex.end())
        return;
    m_list->SetCurSel(COwnerCellCtl::CellRef::Index(it->second), true);
}

// Empty unless exactly one cell is selected.
CObjectID CPosesImagesView::GetSelectedImage() const
{
    if (m_list->GetSelectedCount() != 1)
        return CObjectID();
    return CellImage(m_list->GetFirstSelected().index);
}

// Puts the primary image and the poses back to what the snapshot holds. The snapshot stores the
// primary as an image key, so its match is looked up now. If there was no primary then, all
// matches stay cleared.
void CPosesImagesView::Undo()
{
    if (!m_document || !m_document->IsOpen() || m_document->IsReadOnly())
        return;
    const CObjectID matchKey = m_current.primaryImage.IsEmpty() ? CObjectID() : m_document->GetMatchTableKey(m_current.primaryImage);
    for (const CObjectID& match : m_document->GetMatchesForObject(m_object))
        m_document->SetMatchPrimary(match, false);
    if (!matchKey.IsEmpty())
        m_document->SetMatchPrimary(matchKey, true);
    for (const auto& entry : m_current.poses) {
        // Poses are cleared before the stored ones are set, which removes those added since. An
        // image stored with pose X that now has X and Y ends with X alone, and one stored with an
        // empty set ends with none.
        m_document->ClearImagePose(entry.first);
        for (const QString& pose : entry.second)
            m_document->SetImagePose(entry.first, pose);
    }
    m_list->Redraw();
    UpdateStatus();
    m_assign->SelectFirstFreePose();
}

// Does nothing without a stored object. The current snapshot has to be saved in m_next before it
// is overwritten, as NextObject returns through it.
void CPosesImagesView::PreviousObject()
{
    if (m_previous.object.type == OT_NONE || m_previous.object.key.IsEmpty())
        return;
    m_next = m_current;
    m_current = m_previous;
    const CTypedObjectID object = m_previous.object;
    if (m_owner)
        m_owner->OnGoToObject(object);
    // No new snapshot is taken, so the stored one stays current and Undo still reaches back to the
    // state before the earlier changes. NextObject does the same.
    ShowObject(object, false);
}

void CPosesImagesView::NextObject()
{
    if (m_next.object.type == OT_NONE || m_next.object.key.IsEmpty())
        return;
    m_previous = m_current;
    m_current = m_next;
    const CTypedObjectID object = m_next.object;
    if (m_owner)
        m_owner->OnGoToObject(object);
    ShowObject(object, false);
}

// Called when an object is removed from the job. All three snapshots are tested, since the same
// object can be in more than one. The emptied key is what PreviousObject, NextObject and their
// menu states look at, so the object can no longer be returned to.
void CPosesImagesView::ForgetObject(std::int32_t type, const CObjectID& key)
{
    for (SubjectSnapshot* snapshot : {&m_previous, &m_current, &m_next})
        if (snapshot->object.type == type && snapshot->object.key == key) {
            snapshot->object.key = CObjectID();
            snapshot->changed = false;
            snapshot->primaryImage = CObjectID();
            snapshot->poses.clear();
            snapshot->retouch = false;
        }
}

// Used by Create and when a job is closed. The list stays disabled until Create finds a job open
// or OnEvent sees one made or opened.
void CPosesImagesView::Clear()
{
    m_previous.Clear();
    m_current.Clear();
    m_next.Clear();
    m_cellIndex.clear();
    m_list->DeleteAllCells();
    m_list->setEnabled(false);
}

// The status is brought up to date even if the image has no cell here.
void CPosesImagesView::RedrawImage(const CObjectID& image)
{
    auto it = m_cellIndex.find(image);
    if (it != m_cellIndex.end())
        m_list->InvalidateCell(COwnerCellCtl::CellRef::Index(it->second));
    UpdateStatus();
}

// A lone cell is the target without being selected. Otherwise it is the first selected cell, and
// the result is empty if there is none.
CObjectID CPosesImagesView::EditTarget() const
{
    if (m_list->GetCellCount() == 1)
        return CellImage(0);
    const COwnerCellCtl::CellPos first = m_list->GetFirstSelected();
    return first.index >= 0 ? CellImage(first.index) : CObjectID();
}

// The flag is cleared before the call and set by OnEvent when an ImageReplacedEvent comes in. It
// therefore tells whether the image was replaced before the document's EditImage returned; an
// event that comes later does not end the retouching here.
void CPosesImagesView::EditImage(bool both)
{
    m_replacedDuringEdit = false;
    const CObjectID image = EditTarget();
    if (image.IsEmpty())
        return;
    m_document->EditImage(image, both);
    // The image came back retouched: the object's retouching is done.
    if (m_replacedDuringEdit && HasObject() && m_document->IsRetouchPending(m_object))
        m_document->SetRetouchPending(m_object, false, 1);
}

// A locked cell size cannot be picked, and a cancelled picker changes nothing. The picker opens
// showing the grid now in use.
void CPosesImagesView::OpenCellSizePicker()
{
    if (m_arrange.IsLocked)
        return;
    const DialogBaseUnits base = GetDialogBaseUnits();
    const QPoint at = mapToGlobal(QPoint(DialogUnitsToPixelsX(10, base), height() - DialogUnitsToPixelsY(10, base)));
    CCellSizeCtl picker;
    const QSize most = LargestCellPickerGrid();
    const QSize grid = m_arrange.GetGrid(m_list->ClientRect(), most.width(), most.height());
    picker.SetColumns(grid.width());
    picker.SetRows(grid.height());
    if (!picker.Track(at, this))
        return;
    // Choosing a single cell switches the arrangement off and keeps the earlier numbers of columns
    // and rows. Choosing 3 by 2 stores 3 across and 2 down and switches it on.
    if (picker.Columns() * picker.Rows() == 1) {
        m_list->SetGridSize(1, 1);
        m_arrange.Arrange = false;
        return;
    }
    m_list->SetGridSize(picker.Columns(), picker.Rows());
    m_arrange.NoAcross = picker.Columns();
    m_arrange.NoDown = picker.Rows();
    m_arrange.Arrange = true;
}

// Returns true for a command that belongs to this view, even if the present state lets it do
// nothing. Remove, delete and select all return false when the list lacks the focus, so that the
// caller can offer them elsewhere. The conditions are tested again here and not left to
// OnUpdateCommand alone.
bool CPosesImagesView::OnCommand(UINT id)
{
    const bool open = m_document && m_document->IsOpen();
    const bool writable = open && !m_document->IsReadOnly();
    const bool focused = m_list && m_list->hasFocus();
    switch (id) {
    case PosesCmd::ActivateImageWindow: m_list->setFocus(); return true;
    case PosesCmd::EditImage:
    case PosesCmd::EditBoth:
        if (writable && m_document->IsImageEditorSet() && !EditTarget().IsEmpty()
            && (id == PosesCmd::EditImage || m_document->HasImageAlpha(EditTarget())))
            EditImage(id == PosesCmd::EditBoth);
        return true;
    case PosesCmd::TurnOff:
    case PosesCmd::TurnOn:
        if (writable)
            for (const CObjectID& image : SelectedImages())
                m_document->SetImageOff(image, id == PosesCmd::TurnOff);
        return true;
    case PosesCmd::Remove:
    case PosesCmd::EditDelete:
        if (!focused)
            return false;
        // The user is asked only if the job can be written to and something is selected.
        if (writable && m_list->GetSelectedCount() > 0 && AfxMessageBox(833, MB_YESNO | MB_ICONQUESTION) == IDYES)
            m_document->DeleteImages(SelectedImages());
        return true;
    case PosesCmd::SelectAll:
        if (!focused)
            return false;
        for (int i = 0; i < m_list->GetCellCount(); ++i)
            m_list->SetSelected(COwnerCellCtl::CellRef::Index(i), true);
        return true;
    case PosesCmd::Undo:
        if (m_current.changed)
            Undo();
        return true;
    case PosesCmd::Retouching:
        if (writable && HasObject())
            m_document->SetRetouchPending(m_object, !m_document->IsRetouchPending(m_object), 0);
        m_current.changed = true;
        CheckAutoFindNext();
        UpdateStatus();
        return true;
    case PosesCmd::ImageNumbers: m_viewNumbers = !m_viewNumbers; m_list->Redraw(); return true;
    case PosesCmd::ImageTags: m_viewTags = !m_viewTags; m_list->Redraw(); return true;
    case PosesCmd::PreviousSubject: PreviousObject(); return true;
    case PosesCmd::NextSubject: NextObject(); return true;
    case PosesCmd::RemoveImagePoses:
        if (writable && m_list->GetSelectedCount() == 1) {
            const CObjectID image = GetSelectedImage();
            m_document->ClearImagePose(image);
            RedrawImage(image);
        }
        return true;
    case PosesCmd::ArrangeOff: m_arrange.Arrange = false; ApplyGrid(); return true;
    case PosesCmd::ArrangeOn: m_arrange.Arrange = true; ApplyGrid(); return true;
    case PosesCmd::CellSize: OpenCellSizePicker(); return true;
    case PosesCmd::LockCellSize:
        m_arrange.IsLocked = !m_arrange.IsLocked;
        if (m_arrange.IsLocked) {
            const QRect client = m_list->ClientRect();
            // Locking fixes the cell size in whole pixels from the present grid: 600 pixels with 3
            // across gives 200. The lower bound of 1 prevents a division by zero.
            m_arrange.LockedX = client.width() / qMax(1, m_arrange.NoAcross);
            m_arrange.LockedY = client.height() / qMax(1, m_arrange.NoDown);
        }
        return true;
    default:
        return false;
    }
}

// Sets the enabled and checked state for the commands that OnCommand carries out, with the same
// focus rule for a false return. A new command needs a case in both.
bool CPosesImagesView::OnUpdateCommand(UINT id, QAction* action)
{
    const bool open = m_document && m_document->IsOpen();
    const bool writable = open && !m_document->IsReadOnly();
    const bool focused = m_list && m_list->hasFocus();
    // True if at least one selected image has the given off state, so a mixed selection enables
    // both turning on and turning off. It uses m_document untested; the callers test writable
    // first, which rules out a null document.
    const auto anySelected = [this](bool off) {
        for (const CObjectID& image : SelectedImages())
            if (m_document->IsImageOff(image) == off)
                return true;
        return false;
    };
    switch (id) {
    case PosesCmd::ActivateImageWindow: action->setEnabled(true); return true;
    case PosesCmd::EditImage:
        action->setEnabled(writable && m_document->IsImageEditorSet()
                           && (m_list->GetCellCount() == 1 || m_list->GetSelectedCount() == 1));
        return true;
    case PosesCmd::EditBoth: {
        const CObjectID image = EditTarget();
        action->setEnabled(writable && m_document->IsImageEditorSet()
                           && (m_list->GetCellCount() == 1 || m_list->GetSelectedCount() == 1) && !image.IsEmpty()
                           && m_document->HasImageAlpha(image));
        return true;
    }
    case PosesCmd::TurnOff: action->setEnabled(writable && anySelected(false)); return true;
    case PosesCmd::TurnOn: action->setEnabled(writable && anySelected(true)); return true;
    case PosesCmd::Remove:
        if (!focused)
            return false;
        action->setEnabled(writable && m_list->GetSelectedCount() > 0);
        return true;
    case PosesCmd::EditDelete:
        if (!focused)
            return false;
        action->setEnabled(writable && m_list->GetSelectedCount() > 0);
        return true;
    case PosesCmd::SelectAll:
        if (!focused)
            return false;
        action->setEnabled(m_list->GetCellCount() > 0);
        return true;
    case PosesCmd::Undo: action->setEnabled(writable && m_current.changed); return true;
    case PosesCmd::Retouching:
        action->setEnabled(writable && HasObject());
        action->setCheckable(true);
        action->setChecked(open && HasObject() && m_document->IsRetouchPending(m_object));
        return true;
    case PosesCmd::ImageNumbers: action->setCheckable(true); action->setChecked(m_viewNumbers); action->setEnabled(true); return true;
    case PosesCmd::ImageTags: action->setCheckable(true); action->setChecked(m_viewTags); action->setEnabled(true); return true;
    case PosesCmd::PreviousSubject: action->setEnabled(m_previous.object.type != OT_NONE && !m_previous.object.key.IsEmpty()); return true;
    case PosesCmd::NextSubject: action->setEnabled(m_next.object.type != OT_NONE && !m_next.object.key.IsEmpty()); return true;
    case PosesCmd::RemoveImagePoses: action->setEnabled(writable && m_list->GetSelectedCount() == 1); return true;
    case PosesCmd::ArrangeOff: action->setChecked(!m_arrange.Arrange); return true;
    case PosesCmd::ArrangeOn: action->setChecked(m_arrange.Arrange); return true;
    case PosesCmd::CellSize: action->setEnabled(!m_arrange.IsLocked); return true;
    case PosesCmd::LockCellSize:
        action->setChecked(m_arrange.IsLocked);
        // Unlocking is always possible. Locking needs a client area that is not empty, because the
        // locked size is derived from it.
        action->setEnabled(m_arrange.IsLocked || !m_list->ClientRect().isEmpty());
        return true;
    default:
        return false;
    }
}

// The first test that fits takes the event, so the order counts: the removed and replaced image
// events are tested before the general ImageEvent. Changes to the object's images lead to Refill,
// changes within one image to RedrawImage, and changes to the object itself to UpdateStatus.
void CPosesImagesView::OnEvent(EventSource*, Event* event)
{
    if (dynamic_cast<FileNewEvent*>(event) || dynamic_cast<FileOpenEvent*>(event)) {
        Refill(false);
        m_list->setEnabled(true);
    } else if (dynamic_cast<FileCloseEvent*>(event)) {
        Clear();
    } else if (auto* removed = dynamic_cast<ImageRemovedEvent*>(event)) {
        // An image that has no cell here cannot change the list, so no refill is needed.
        if (m_cellIndex.count(removed->GetImage()))
            Refill(false);
    } else if (auto* replaced = dynamic_cast<ImageReplacedEvent*>(event)) {
        RedrawImage(replaced->GetImage());
        m_replacedDuringEdit = true;
    } else if (auto* image = dynamic_cast<ImageEvent*>(event)) {
        // Only these three kinds of image event redraw the cell; other ImageEvents end here
        // without effect.
        if (dynamic_cast<ImageChangedEvent*>(event) || dynamic_cast<ImageStatusEvent*>(event)
            || dynamic_cast<ImageColorCorrectChangeEvent*>(event))
            RedrawImage(image->GetImage());
    } else if (auto* crop = dynamic_cast<ImageCropScaleChangeEvent*>(event)) {
        RedrawImage(crop->GetImage());
    } else if (auto* subject = dynamic_cast<RemoveItemEvent*>(event)) {
        ForgetObject(OT_SUBJECT, subject->GetID());
    } else if (auto* family = dynamic_cast<RemoveFamilyEvent*>(event)) {
        ForgetObject(OT_FAMILY, family->GetID());
    } else if (auto* folder = dynamic_cast<RemoveFolderEvent*>(event)) {
        ForgetObject(OT_FOLDER, folder->GetID());
    } else if (auto* changedSubject = dynamic_cast<ChangeItemEvent*>(event)) {
        if (IsCurrent(OT_SUBJECT, changedSubject->GetID()))
            UpdateStatus();
    } else if (auto* changedFamily = dynamic_cast<ChangeFamilyEvent*>(event)) {
        if (IsCurrent(OT_FAMILY, changedFamily->GetID()))
            UpdateStatus();
    } else if (auto* changedFolder = dynamic_cast<ChangeFolderEvent*>(event)) {
        if (IsCurrent(OT_FOLDER, changedFolder->GetID()))
            UpdateStatus();
    } else if (dynamic_cast<AspectRatiosChangeEvent*>(event)) {
        m_list->Redraw();
    } else if (auto* matched = dynamic_cast<MatchedWithEvent*>(event)) {
        if (m_document->GetMatchObject(matched->GetID()) == m_object)
            Refill(false);
    } else if (auto* unmatching = dynamic_cast<UnmatchingWithEvent*>(event)) {
        // Records whether the match about to go belongs to the shown object. The MatchChangedEvent
        // that follows uses this answer and refills without looking the match's object up again.
        m_unmatchPending = m_document->GetMatchObject(unmatching->GetID()) == m_object;
    } else if (auto* changed = dynamic_cast<MatchChangedEvent*>(event)) {
        if (m_unmatchPending) {
            m_unmatchPending = false;
            Refill(false);
        } else if (!m_matchMoving) {
            if (m_document->GetMatchObject(changed->GetID()) == m_object)
                Refill(false);
            if (m_document->HasMatchData(changed->GetID()))
                RedrawImage(m_document->GetMatchImageKey(changed->GetID()));
        }
    } else if (dynamic_cast<MatchMovingEvent*>(event)) {
        // From here until the MatchMovedEvent, match changes are passed over, apart from one that
        // completes an unmatching. A single refill at the end then covers the whole move.
        m_matchMoving = true;
    } else if (dynamic_cast<MatchMovedEvent*>(event)) {
        m_matchMoving = false;
        Refill(false);
    } else if (dynamic_cast<PosesFindReqChange*>(event)) {
        ApplyFindRequirements();
    } else if (dynamic_cast<PosesAssignChange*>(event) || dynamic_cast<PosesCurrentSetChange*>(event)
               || dynamic_cast<PosesToNumberChange*>(event)) {
        LoadPosesToAssign();
    } else if (dynamic_cast<ImageDraftSizeChanged*>(event)) {
        m_list->SetTimer(250);
    }
}
