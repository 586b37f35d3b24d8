// The Find and Match view: its rows and cells, commands, events and drawing.
#include "views/match/matchview.h"

#include "core/errorreport.h"
#include "core/programevents.h"
#include "core/rectfit.h"
#include "document/aspectratios.h"
#include "document/documentevents.h"
#include "document/documenttypes.h"
#include "document/facesservice.h"
#include "document/imagebitmaps.h"
#include "document/icmsourcespace.h"
#include "document/imageselectevent.h"
#include "document/objectselectevents.h"
#include "document/matchevents.h"
#include "document/thedocument.h"
#include "model/imagesrecord.h"
#include "model/preorderitem.h"
#include "output/pages/displaydevice.h"
#include "platform/gdi/gdi.h"
#include "platform/registry/profile.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "platform/widgets/dialogunits.h"
#include "views/controls/alphatoolbar.h"
#include "views/controls/celllisttools.h"
#include "views/controls/cellsizectl.h"
#include "views/images/imagesoptions.h"
#include "views/images/imagesview.h"
#include "views/images/imagesviewevents.h"
#include "views/identify/identifyfromcollection.h"
#include "views/match/matchcommandids.h"
#include "views/match/matchfilterdlg.h"
#include "views/match/matchoptions.h"
#include "views/match/matchviewevents.h"
#include "views/controls/frame3d.h"

#include <QAction>
#include <QFileInfo>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>

namespace {

// The ids 33712 and 33721 equal MatchCmd::LockMatch and MatchCmd::RemoveBlanks and must follow
// them; 883 is the question asked before all matches are removed.
const StringTableRegistration kMatchviewStrings{
    {883, "Are you sure you want to remove all matched objects?"},
    {33712, "Toggle lock/unlock match\nMatch Lock"},
    {33721, "Remove blank image/object pairs\nRemove Blanks"},
};

// QRect's right and bottom are the last pixels inside, while RECT's lie one past them. QRect(10,
// 20, 100, 50) has right 109 and bottom 69 and becomes {10, 20, 110, 70}.
RECT ToRect(const QRect& r) { return RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1}; }

int DuX(double units) { return DialogUnitsToPixelsX(units, GetDialogBaseUnits()); }
int DuY(double units) { return DialogUnitsToPixelsY(units, GetDialogBaseUnits()); }

// A sunken 3-D edge: dark above and left, white below and right.
void DrawEdge3D(QPainter& dc, const QRect& r)
{
    DrawFrame3D(dc, r, QColor(64, 64, 64), Qt::white);
}

// Carries the row's position in the cell's data pointer itself; OnCompareCells turns it back into
// a number. Nothing is allocated, so a deleted cell has nothing to free, and the pointer must
// never be dereferenced.
void* SortValue(int position) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(position)); }

} // namespace

CMatchView::CListCtl::CListCtl(CMatchView* view, QWidget* parent) : COwnerCellCtl(2, 2, 0, view, parent), m_view(view) {}

// The corner mark shows that the list has the focus. Create makes the list before the mark, hence
// the null check here and in OnKillFocus.
void CMatchView::CListCtl::OnSetFocus(QWidget* lost)
{
    COwnerCellCtl::OnSetFocus(lost);
    if (m_view->m_wndCorner)
        m_view->m_wndCorner->show();
}

void CMatchView::CListCtl::OnKillFocus(QWidget* gets)
{
    COwnerCellCtl::OnKillFocus(gets);
    if (m_view->m_wndCorner)
        m_view->m_wndCorner->hide();
}

// Create reads and the destructor writes under this one section, so a new name would leave saved
// settings behind.
QString CMatchView::GetMatchTableSection() { return QStringLiteral("Settings\\MatchTable"); }

// Builds no child widgets; Create does that and can fail. Font heights follow the dialog base
// units: at a base height of 20, the card font gets int(17.5) = 17 pixels and the number font 18.
// The floor of 1 is there because Qt rejects a pixel size of zero.
CMatchView::CMatchView(const DocumentPtr& document, QWidget* parent) : QWidget(parent), m_document(document)
{
    setObjectName(QStringLiteral("CMatchView"));
    const DialogBaseUnits base = GetDialogBaseUnits();
    const QString face = QApplication::font().family();
    m_cardFont = QFont(face);
    m_cardFont.setPixelSize(qMax(1, int(base.height * 7.0 / 8)));
    m_numberFont = QFont(face);
    m_numberFont.setPixelSize(qMax(1, int(base.height * 7.2 / 8)));
    m_tagFont = m_cardFont;
}

CMatchView::~CMatchView()
{
    // If Create stopped before making the list, the settings were not loaded either, and writing
    // them would replace the stored ones with defaults.
    if (m_wndList) {
        const QString section = GetMatchTableSection();
        m_arrange.Save(section, QStringLiteral("Cell"));
        WriteProfileInt(section, QStringLiteral("View Image Nos"), m_bViewImageNumbers ? 1 : 0);
        WriteProfileInt(section, QStringLiteral("View Image Tags"), m_bViewImageTags ? 1 : 0);
        WriteProfileInt(section, QStringLiteral("View Camera Cards"), m_bViewCameraCards ? 1 : 0);
    }
    // The list calls back into this view and reads its members. Left to the QWidget destructor, it
    // would be deleted after those members are gone.
    delete m_wndList;
    m_wndList = nullptr;
}

// Builds the children in dependency order: toolbar and filter panel first, since the layout needs
// their sizes, then the list and its focus mark. The view then subscribes to events and loads its
// settings before the first layout. A job that is already open will send no open event, so it is
// filled in by hand at the end.
bool CMatchView::Create()
{
    RegisterCellListToolBar(IDR_TOOLBAR,
                            {MatchCmd::ArrangeOff, MatchCmd::ArrangeOn, MatchCmd::CellSize, MatchCmd::LockCellSize},
                            CellListButtons::Blue);
    m_wndToolBar = new CAlphaToolBar(this);
    m_wndToolBar->setObjectName(QStringLiteral("GridToolBar"));
    m_wndToolBar->LoadToolBar(IDR_TOOLBAR, CAlphaToolBar::AlphaMode::On);
    for (QAction* action : m_wndToolBar->actions()) {
        const UINT id = action->data().toUInt();
        // Actions without a command id, such as separators, need no handler.
        if (!id)
            continue;
        // The cell size command opens a picker and has no on or off state.
        action->setCheckable(id != MatchCmd::CellSize);
        connect(action, &QAction::triggered, this, [this, id] { RunCommand([this, id] { OnCommand(id); }); });
    }
    m_pFilterPanel = new CMatchFilterDlg(m_document);
    if (!m_pFilterPanel->Create(this))
        return false;
    m_pFilterPanel->show();
    m_filterPanelSize = m_pFilterPanel->sizeHint();

    m_wndList = new CListCtl(this, this);
    if (!m_wndList->Create(WS_VSCROLL, QRect(0, 0, 10, 10), this, 1))
        return false;
    m_wndCorner = new QLabel(this);
    m_wndCorner->setPixmap(CellListFocusMark());
    m_wndCorner->setFixedSize(11, 11);
    m_wndCorner->hide();

    if (EventSource* program = GetProgramEventSource())
        program->Advise(this);
    if (m_document)
        m_document->Advise(this);

    const QString section = GetMatchTableSection();
    m_arrange.Load(section, QStringLiteral("Cell"));
    m_bViewImageNumbers = GetProfileInt(section, QStringLiteral("View Image Nos"), 1) != 0;
    m_bViewImageTags = GetProfileInt(section, QStringLiteral("View Image Tags"), 0) != 0;
    m_bViewCameraCards = GetProfileInt(section, QStringLiteral("View Camera Cards"), 0) != 0;

    // Pictures of many cells change at once: one repaint 250 ms after the last such event.
    m_repaintTimer = new QTimer(this);
    m_repaintTimer->setSingleShot(true);
    m_repaintTimer->setInterval(250);
    connect(m_repaintTimer, &QTimer::timeout, this, [this] {
        if (m_wndList)
            m_wndList->Redraw();
    });
    // A null event asks for the layout alone, without the base class handler.
    resizeEvent(nullptr);
    ApplyGrid();
    // Puts the list into its disabled, empty state; OnDocumentOpened enables it again.
    Clear();
    if (m_document && m_document->IsOpen())
        OnDocumentOpened();
    return true;
}

// Stacks the panel, the list and the toolbar. With a height of 600, a panel of 30 and a bar of 26,
// the list gets 544; in a very low window it gets 0 and not a negative height. The grid is worked
// out again last because it depends on the list's new client area.
void CMatchView::resizeEvent(QResizeEvent* event)
{
    if (event)
        QWidget::resizeEvent(event);
    if (!m_wndList)
        return;
    const int cx = width(), cy = height();
    const int top = m_filterPanelSize.height();
    m_pFilterPanel->setGeometry(0, 0, cx, top);
    const int barHeight = m_wndToolBar->sizeHint().height();
    m_wndToolBar->setGeometry(0, cy - barHeight, cx, barHeight);
    m_wndList->setGeometry(0, top, cx, qMax(0, cy - barHeight - top));
    m_wndCorner->setGeometry(cx - 16, cy - 16, 11, 11);
    // The mark overlaps its siblings near the bottom right corner and would be hidden beneath them
    // otherwise.
    m_wndCorner->raise();
    ApplyGrid();
}

void CMatchView::focusInEvent(QFocusEvent*)
{
    if (m_wndList)
        m_wndList->setFocus();
}

// While the view is hidden, refills and selections are only noted; this carries them out on
// return. m_bActive must be set first, because Refill and SelectKey postpone again while it is
// false. The refill precedes the selection so that the wanted row has a cell. A row asked for by
// key wins over the first unmatched row.
void CMatchView::SetActive(bool active)
{
    m_bActive = active;
    if (m_pFilterPanel)
        m_pFilterPanel->SetActive(active);
    if (!active)
        return;
    if (m_bRefillPending)
        Refill();
    // A job opened while the mode was hidden starts on its first unmatched row.
    if (m_bSelectFirstPending && m_strPendingSelect.IsEmpty())
        SelectFirstUnmatched();
    m_bSelectFirstPending = false;
    if (!m_strPendingSelect.IsEmpty()) {
        const CObjectID key = m_strPendingSelect;
        // Cleared before use, so the request is carried out once.
        m_strPendingSelect = CObjectID();
        SelectKey(key);
    }
}

// Turns the arrangement settings and the client area into columns and rows, at most what the cell
// size picker offers and at least one each. Needed after a change to the list's size or to the
// arrangement.
void CMatchView::ApplyGrid()
{
    if (!m_wndList)
        return;
    const QSize most = LargestCellPickerGrid();
    const QSize grid = m_arrange.GetGrid(m_wndList->ClientRect(), most.width(), most.height());
    m_wndList->SetGridSize(qMax(1, grid.width()), qMax(1, grid.height()));
}

// Compares each readable face of the row's image with each readable face of the subject's other
// images. One pair at or above FaceTemplateSame settles it as not mismatched. If no pair could be
// compared, for instance because the subject has one image or the faces have no templates, the
// answer is also false, so such rows stay out of the filter.
bool CMatchView::IsMismatched(const CObjectID& row, FaceMatcher* matcher) const
{
    // A subject's image is mismatched when its face is not alike any face of the subject's
    // other images. Templates of another engine are not compared: they wait to be detected again.
    if (!matcher || !m_document->IsMatchedToSubject(row))
        return false;
    const CObjectID image = m_document->GetImageAt(ImageTypeIndividual, m_document->GetMatchNumber(row));
    if (image.IsEmpty())
        return false;
    const int type = matcher->TemplateType();
    // Matcher type 0 accepts templates of any type; the loop below still demands that both faces
    // of a pair have the same type.
    const auto readable = [type](const ImageFace& face) {
        return !face.templateValue.isEmpty() && (type == 0 || face.templateType == type);
    };
    const double same = GetFaceCheckOptions().FaceTemplateSame;
    bool compared = false;
    for (const CObjectID& other : m_document->GetSubjectMatchImages(m_document->GetMatchSubject(row))) {
        if (other == row)
            continue;
        const CObjectID otherImage = m_document->GetImageAt(ImageTypeIndividual, m_document->GetMatchNumber(other));
        if (otherImage.IsEmpty())
            continue;
        for (const ImageFace& mine : m_document->GetImageFaces(image))
            for (const ImageFace& theirs : m_document->GetImageFaces(otherImage)) {
                if (!readable(mine) || !readable(theirs) || theirs.templateType != mine.templateType)
                    continue;
                compared = true;
                if (matcher->Similarity(mine.templateValue, theirs.templateValue) >= same)
                    return false;
            }
    }
    return compared;
}

// One eye of one face is enough: its flag must be 0 and its magnitude at or above the option's
// limit. Rows without a number or without an image answer false.
bool CMatchView::HasEyesClosed(const CObjectID& row) const
{
    const int number = m_document->GetMatchNumber(row);
    if (number <= 0)
        return false;
    const CObjectID image = m_document->GetImageAt(ImageTypeIndividual, number);
    if (image.IsEmpty())
        return false;
    const double closed = *ImagesOptions::Get().faceEyesClosed;
    // The limit itself counts as closed. With a limit of 60, a magnitude of 60 passes and 59 does
    // not.
    for (const ImageFace& face : m_document->GetImageFaces(image))
        if ((face.leftEye.flag == 0 && face.leftEye.magnitude >= closed) || (face.rightEye.flag == 0 && face.rightEye.magnitude >= closed))
            return true;
    return false;
}

// Meant for a single question. For a pass over many rows use the overload taking a service,
// otherwise filter 4 fetches one for each row.
bool CMatchView::IsRowShown(const CObjectID& row)
{
    // One face service for the question; a pass over all rows shares one (RowKeys).
    FacesServicePtr service;
    if (*MatchOptions::Get().matchFilter == 4)
        service = GetFacesService();
    return IsRowShown(row, service.get());
}

// The case numbers are the option's values and the positions of the buttons in the filter panel. A
// null service is accepted: filter 4 then shows no row, and the other filters do not use it.
bool CMatchView::IsRowShown(const CObjectID& row, FacesService* faces)
{
    switch (*MatchOptions::Get().matchFilter) {
    case 1: return m_document->IsMatched(row);
    case 2: return !m_document->IsMatched(row);
    case 3: {
        ImageStatus status;
        if (m_document->IsMatchedToSubject(row))
            status = m_document->GetSubjectImageStatus(m_document->GetMatchSubject(row));
        else if (m_document->IsMatchedToFamily(row))
            status = m_document->GetFamilyImageStatus(m_document->GetMatchFamily(row));
        else
            return false;
        // A status of {3, 2} is shown, since 3 is above 1 and bit 0 of 2 is clear; {3, 3} and {1,
        // 0} are not. Rows matched to a folder or to miscellaneous text returned above.
        return status.first > 1 && (status.second & 1) == 0;
    }
    case 4: return IsMismatched(row, faces ? faces->Matcher() : nullptr);
    case 5: return HasEyesClosed(row);
    default: return true;
    }
}

CObjectIDList CMatchView::GetRowKeys()
{
    FacesServicePtr service;
    if (*MatchOptions::Get().matchFilter == 4)
        service = GetFacesService();
    return RowKeys(service.get());
}

// Keeps the match table's order and ends with an empty key, whatever the filter. That key becomes
// the trailing blank cell, so an empty table still yields one cell.
CObjectIDList CMatchView::RowKeys(FacesService* faces)
{
    CObjectIDList rows;
    for (const CObjectID& key : m_document->GetMatchTableKeys())
        if (IsRowShown(key, faces))
            rows.append(key);
    rows.append(CObjectID());
    return rows;
}

// Brings the cells in line with the filtered rows without rebuilding them: unwanted cells go,
// missing ones are added, and surviving ones keep their cell key and get a new position to sort
// by. If B leaves the rows A, B, C, blank, its cell is deleted, C's value drops from 2 to 1 and
// the blank's from 3 to 2.
void CMatchView::Refill()
{
    if (!m_bActive) {
        // SetActive looks at this flag and refills when the view is shown.
        m_bRefillPending = true;
        return;
    }
    // The mismatched filter compares faces with one service for the whole pass.
    FacesServicePtr service;
    if (*MatchOptions::Get().matchFilter == 4) {
        service = GetFacesService();
        if (!service)
            return;
    }
    const CObjectIDList rows = RowKeys(service.get());
    std::map<CObjectID, int> wanted;
    // The map gives the deletion pass a quick test for membership; the positions themselves come
    // from the list below.
    for (int i = 0; i < rows.size(); ++i)
        wanted.emplace(rows[i], i);
    for (int index = 0; index < m_wndList->GetCellCount();) {
        const int cellKey = m_wndList->GetCellKey(index);
        const auto row = m_rowKeys.find(cellKey);
        if (row == m_rowKeys.end() || !wanted.count(row->second)) {
            if (row != m_rowKeys.end()) {
                // Both maps are changed together, as each is the other's inverse. The entry in
                // m_cellKeys goes first because it is looked up through the iterator that the next
                // line invalidates.
                m_cellKeys.erase(row->second);
                m_rowKeys.erase(row);
            }
            m_wndList->DeleteCell(COwnerCellCtl::CellRef::Index(index));
            // The next cell has moved into this index, so the index stays.
            continue;
        }
        ++index;
    }
    for (int i = 0; i < rows.size(); ++i) {
        const auto cell = m_cellKeys.find(rows[i]);
        if (cell == m_cellKeys.end()) {
            // New cells go to the end for now; SortCells moves them to their place through
            // OnCompareCells.
            const COwnerCellCtl::CellPos made =
                m_wndList->InsertCell(COwnerCellCtl::CellRef::Index(m_wndList->GetCellCount()), SortValue(i), Variant());
            m_cellKeys[rows[i]] = made.key;
            m_rowKeys[made.key] = rows[i];
        } else {
            m_wndList->SetCellData(COwnerCellCtl::CellRef::Key(cell->second), SortValue(i));
        }
    }
    m_wndList->SortCells();
    m_bRefillPending = false;
    m_wndList->Redraw();
}

// Goes through the cell key, because an index shifts with each insertion, deletion or sort while
// the key does not. An empty result means either the trailing blank cell or an index out of range,
// -1 included.
CObjectID CMatchView::RowOfCell(int index) const
{
    if (!m_wndList || index < 0 || index >= m_wndList->GetCellCount())
        return CObjectID();
    const auto row = m_rowKeys.find(m_wndList->GetCellKey(index));
    return row == m_rowKeys.end() ? CObjectID() : row->second;
}

// Answers -1 for a row the filter hides. The empty key finds the trailing blank cell, since Refill
// registers it like a row.
int CMatchView::CellOfRow(const CObjectID& row) const
{
    const auto cell = m_cellKeys.find(row);
    return cell == m_cellKeys.end() ? -1 : m_wndList->GetCellIndex(cell->second);
}

CObjectIDList CMatchView::GetCellRows() const
{
    CObjectIDList rows;
    for (int i = 0; m_wndList && i < m_wndList->GetCellCount(); ++i)
        rows.append(RowOfCell(i));
    return rows;
}

// An index out of range is ignored, which lets callers pass index + 1 or a failed lookup without a
// check of their own.
void CMatchView::SelectCell(int index)
{
    if (index < 0 || index >= m_wndList->GetCellCount())
        return;
    m_wndList->SetCurSel(COwnerCellCtl::CellRef::Index(index), true);
}

// Makes the row current even when it has no cell because of the filter; the list then keeps its
// old selection. While the view is hidden, the row is noted for SetActive.
void CMatchView::SelectKey(const CObjectID& row)
{
    if (m_bActive) {
        const int index = CellOfRow(row);
        if (index >= 0)
            SelectCell(index);
    } else {
        m_strPendingSelect = row;
    }
    m_strCurrentKey = row;
}

// Empty when the trailing blank cell is selected; commands that should then act on the row before
// it use GetCurrentRowKey.
CObjectID CMatchView::GetSelectedKey() const
{
    // While hidden the list keeps its old selection; the row asked for since then is the one.
    if (!m_bActive && !m_strPendingSelect.IsEmpty())
        return m_strPendingSelect;
    const COwnerCellCtl::CellPos first = m_wndList ? m_wndList->GetFirstSelected() : COwnerCellCtl::CellPos();
    const CObjectID row = RowOfCell(first.index);
    if (!row.IsEmpty())
        return row;
    return CObjectID();
}

// With three rows and a blank, a selection at index 3 answers the row at index 2. When the blank
// is the sole cell, the lookup at -1 answers an empty key.
CObjectID CMatchView::GetCurrentRowKey() const
{
    const COwnerCellCtl::CellPos first = m_wndList ? m_wndList->GetFirstSelected() : COwnerCellCtl::CellPos();
    if (first.index < 0)
        return CObjectID();
    const CObjectID row = RowOfCell(first.index);
    if (!row.IsEmpty())
        return row;
    // The trailing blank cell stands for the row before it.
    return first.index == m_wndList->GetCellCount() - 1 ? RowOfCell(first.index - 1) : CObjectID();
}

// Tells the other views which image is selected and, for a row matched to a subject, which
// subject. OnEvent acts on an ImageSelectEvent only while the view is hidden, so an active view
// does not react to its own announcement.
void CMatchView::NotifySelection()
{
    const CObjectID row = GetSelectedKey();
    if (row.IsEmpty() || !m_document->HasMatchData(row))
        return;
    const CObjectID image = m_document->GetImageAt(ImageTypeIndividual, m_document->GetMatchNumber(row));
    ImageSelectEvent select(ImageSelectEvent::OneImage, image, CObjectIDList(), 2);
    m_document->FireEvent(&select);
    if (m_document->IsMatchedToSubject(row)) {
        ItemSelectEvent item(m_document->GetMatchSubject(row), CObjectIDList(), 3);
        m_document->FireEvent(&item);
    }
}

void CMatchView::InvalidateRow(const CObjectID& row)
{
    const int index = CellOfRow(row);
    if (index >= 0)
        m_wndList->InvalidateCell(COwnerCellCtl::CellRef::Index(index));
}

// A subject's cells depend on each other: the corner of a match card tells whether any of the
// subject's images is primary. A change to one row therefore redraws them all. m_bOpen keeps this
// quiet until the rows are filled in and after the job closes.
void CMatchView::RedrawSubjectCells(const CObjectID& subject)
{
    if (!m_bOpen || subject.IsEmpty())
        return;
    for (const CObjectID& row : m_document->GetSubjectMatchImages(subject))
        InvalidateRow(row);
}

void CMatchView::RedrawFamilyCells(const CObjectID& family)
{
    if (!m_bOpen || family.IsEmpty())
        return;
    for (const CObjectID& row : m_document->GetFamilyMatchImages(family))
        InvalidateRow(row);
}

void CMatchView::RedrawTargetOf(const CObjectID& row)
{
    // A removed row is matched to nothing.
    if (!m_document->IsMatched(row))
        return;
    if (m_document->IsMatchedToSubject(row))
        RedrawSubjectCells(m_document->GetMatchSubject(row));
    else if (m_document->IsMatchedToFamily(row))
        RedrawFamilyCells(m_document->GetMatchFamily(row));
}

// Fills the list with its redrawing off. When the view is hidden, Refill merely notes the work and
// the choice of a first row is noted too, for SetActive. m_bOpen is set last, so redraws of single
// cells stay off until the rows are in place.
void CMatchView::OnDocumentOpened()
{
    RunCommand([this] {
        m_wndList->SetRedraw(false);
        Refill();
        if (m_bActive)
            SelectFirstUnmatched();
        else
            m_bSelectFirstPending = true;
        m_wndList->SetRedraw(true);
        ApplyGrid();
        m_wndList->setEnabled(true);
        if (m_bActive)
            m_wndList->setFocus();
        m_bOpen = true;
    });
}

// Falls back to the last cell, the trailing blank, when each shown row is matched. With no cells
// at all the index is -1 and SelectCell ignores it.
void CMatchView::SelectFirstUnmatched()
{
    m_bSelectFirstPending = false;
    int chosen = m_wndList->GetCellCount() - 1;
    for (int i = 0; i < m_wndList->GetCellCount(); ++i) {
        const CObjectID row = RowOfCell(i);
        if (!row.IsEmpty() && !m_document->IsMatched(row)) {
            chosen = i;
            break;
        }
    }
    SelectCell(chosen);
}

// Forgets rows, selection and postponed requests. The maps are emptied along with the cells, since
// their cell keys mean nothing once the cells are deleted. Create also uses it for the starting
// state.
void CMatchView::Clear()
{
    m_bSelectFirstPending = false;
    m_bOpen = false;
    m_strCurrentKey = CObjectID();
    m_strPendingSelect = CObjectID();
    m_cellKeys.clear();
    m_rowKeys.clear();
    if (m_wndList) {
        m_wndList->setEnabled(false);
        m_wndList->DeleteAllCells();
    }
}

void CMatchView::Beep() { QApplication::beep(); }

// Lists the images that share the row's target, this row's among them. A row that is unmatched or
// matched to miscellaneous text gives an empty list.
CObjectIDList CMatchView::TargetImages(const CObjectID& row) const
{
    if (m_document->IsMatchedToSubject(row))
        return m_document->GetSubjectMatchImages(m_document->GetMatchSubject(row));
    if (m_document->IsMatchedToFamily(row))
        return m_document->GetFamilyMatchImages(m_document->GetMatchFamily(row));
    if (m_document->IsMatchedToFolder(row))
        return m_document->GetFolderMatchImages(m_document->GetMatchFolder(row));
    return CObjectIDList();
}

void CMatchView::RemoveMatchedObject()
{
    const CObjectID row = GetSelectedKey();
    if (row.IsEmpty())
        return;
    // The target is read before the match is removed, because the row cannot name it afterwards.
    // Its remaining images are then redrawn, as the removed one may have been their primary.
    const CObjectID subject = m_document->IsMatchedToSubject(row) ? m_document->GetMatchSubject(row) : CObjectID();
    const CObjectID family = m_document->IsMatchedToFamily(row) ? m_document->GetMatchFamily(row) : CObjectID();
    m_document->UnmatchImage(row);
    if (!subject.IsEmpty())
        RedrawSubjectCells(subject);
    else if (!family.IsEmpty())
        RedrawFamilyCells(family);
}

// Makes the row the one primary of its target: the mark is first taken from all images of the
// target, then set on this row. The checks are repeated here because Ctrl+click calls it directly,
// without the menu state from CanMarkPrimary. With the trailing blank selected, the row before it
// is marked.
void CMatchView::MarkPrimaryImage()
{
    const CObjectID row = GetCurrentRowKey();
    if (!m_document->IsOpen() || m_document->IsReadOnly() || row.IsEmpty() || m_document->IsMatchTableLocked())
        return;
    for (const CObjectID& image : TargetImages(row))
        m_document->SetMatchPrimary(image, false);
    m_document->SetMatchPrimary(row, true);
}

bool CMatchView::CanMarkPrimary() const
{
    const CObjectID row = GetCurrentRowKey();
    if (!m_document->IsOpen() || row.IsEmpty() || m_document->IsMatchTableLocked() || m_document->IsMatchPrimary(row))
        return false;
    if (!m_document->IsMatchedToSubject(row) && !m_document->IsMatchedToFamily(row))
        return false;
    // An image alone at its target has nothing to be chosen over.
    return TargetImages(row).size() > 1;
}

// The picker opens near the lower left of the list. With base units of 8 by 16, that is 10 * 8 / 4
// = 20 pixels in from the left and 10 * 16 / 8 = 20 pixels up from the bottom.
void CMatchView::OpenCellSizePicker()
{
    if (m_arrange.IsLocked)
        return;
    const DialogBaseUnits base = GetDialogBaseUnits();
    const QRect list = m_wndList->geometry();
    const QPoint at = mapToGlobal(QPoint(list.left() + base.width * 10 / 4, list.bottom() - base.height * 10 / 8));
    CCellSizeCtl picker;
    picker.SetColumns(m_arrange.NoAcross);
    picker.SetRows(m_arrange.NoDown);
    // Leaving the picker without a choice changes nothing.
    if (!picker.Track(at, this))
        return;
    // A choice of 1 by 1 means the arrangement is off. NoAcross and NoDown keep their former
    // values, so ArrangeOn can bring the earlier grid back.
    if (picker.Columns() == 1 && picker.Rows() == 1) {
        m_arrange.Arrange = false;
        m_wndList->SetGridSize(1, 1);
        return;
    }
    m_arrange.NoAcross = picker.Columns();
    m_arrange.NoDown = picker.Rows();
    m_arrange.Arrange = true;
    m_wndList->SetGridSize(picker.Columns(), picker.Rows());
}

// Locking records the current cell size in pixels: a client area of 800 by 600 with 4 across and 3
// down gives 200 by 200. Unlocking leaves the recorded size alone. The floor of 1 avoids a
// division by zero.
void CMatchView::ToggleLock()
{
    m_arrange.IsLocked = !m_arrange.IsLocked;
    if (m_arrange.IsLocked) {
        const QRect client = m_wndList->ClientRect();
        m_arrange.LockedX = client.width() / qMax(1, m_arrange.NoAcross);
        m_arrange.LockedY = client.height() / qMax(1, m_arrange.NoDown);
    }
}

// Answers true for each id it knows, even when the state of the job forbids the action; false
// leaves the id to others. Here "open" also means writable, unlike in OnUpdateCommand. The
// conditions are checked again because a command can arrive without its menu item having been
// updated.
bool CMatchView::OnCommand(UINT id)
{
    // A read-only job takes no change from here, whatever the menu shows.
    const bool open = m_document && m_document->IsOpen() && !m_document->IsReadOnly();
    switch (id) {
    case MatchCmd::ArrangeOff: m_arrange.Arrange = false; ApplyGrid(); return true;
    case MatchCmd::ArrangeOn: m_arrange.Arrange = true; ApplyGrid(); return true;
    case MatchCmd::CellSize: OpenCellSizePicker(); return true;
    case MatchCmd::LockCellSize: ToggleLock(); return true;
    case MatchCmd::LockMatch: {
        const CObjectID row = GetSelectedKey();
        if (open && !row.IsEmpty() && m_document->IsMatched(row) && !m_document->IsMatchTableLocked())
            m_document->SetMatchLocked(row, !m_document->IsMatchLocked(row));
        return true;
    }
    case MatchCmd::RemoveMatched: {
        const CObjectID row = GetSelectedKey();
        if (open && !m_document->IsMatchTableLocked() && !row.IsEmpty() && m_document->IsMatched(row))
            RemoveMatchedObject();
        return true;
    }
    case MatchCmd::RemoveAllMatched:
        // The question comes last in the condition, so it is not asked when the answer could have
        // no effect.
        if (open && !m_document->IsMatchTableLocked() && AfxMessageBox(883, MB_YESNO | MB_ICONQUESTION) == IDYES)
            m_document->UnmatchAllImages();
        return true;
    case MatchCmd::RemoveBlanks:
        // Only rows with neither an image nor a match go, without a question: they hold nothing.
        if (open && !m_document->IsMatchTableLocked())
            m_document->RemoveBlankMatches();
        return true;
    case MatchCmd::MarkPrimary: MarkPrimaryImage(); return true;
    case MatchCmd::IdentifyFromCollection: {
        const CObjectID row = GetCurrentRowKey();
        const int number = row.IsEmpty() ? 0 : m_document->GetMatchNumber(row);
        const CObjectID image = number > 0 ? m_document->GetImageAt(ImageTypeIndividual, number) : CObjectID();
        // An empty list is passed when the current row has no image, so the command still runs in
        // a writable job.
        if (m_document->IsOpen() && !m_document->IsReadOnly())
            IdentifyFromJobCollection(m_document, image.IsEmpty() ? CObjectIDList() : CObjectIDList{image}, this);
        return true;
    }
    case MatchCmd::LockTable:
        // Does not test the table lock as the other changes do, since this command must also
        // release it. Cards are drawn flat while the table is locked, hence the full redraw.
        if (open) {
            m_document->SetMatchTableLocked(!m_document->IsMatchTableLocked());
            m_wndList->Redraw();
        }
        return true;
    case MatchCmd::ViewImageNumbers: m_bViewImageNumbers = !m_bViewImageNumbers; m_wndList->Redraw(); return true;
    case MatchCmd::ViewImageTags: m_bViewImageTags = !m_bViewImageTags; m_wndList->Redraw(); return true;
    case MatchCmd::ViewCameraCards: m_bViewCameraCards = !m_bViewCameraCards; m_wndList->Redraw(); return true;
    default: return false;
    }
}

// Sets the state of menu items and buttons. "editable" stands for the three conditions OnCommand
// checks before a change: open, not locked, not read-only.
bool CMatchView::OnUpdateCommand(UINT id, QAction* action)
{
    const bool open = m_document && m_document->IsOpen();
    const bool locked = open && m_document->IsMatchTableLocked();
    const bool editable = open && !locked && !m_document->IsReadOnly();
    switch (id) {
    case MatchCmd::ArrangeOff: action->setCheckable(true); action->setChecked(!m_arrange.Arrange); return true;
    case MatchCmd::ArrangeOn: action->setCheckable(true); action->setChecked(m_arrange.Arrange); return true;
    case MatchCmd::CellSize: action->setEnabled(!m_arrange.IsLocked); return true;
    case MatchCmd::LockCellSize:
        action->setCheckable(true);
        // Locking measures the cells from the client area, so it needs one that is not empty; a
        // lock already set can be released at any time.
        action->setEnabled(m_arrange.IsLocked || !m_wndList->ClientRect().isEmpty());
        action->setChecked(m_arrange.IsLocked);
        return true;
    case MatchCmd::LockMatch: {
        const CObjectID row = GetSelectedKey();
        const bool on = editable && !row.IsEmpty() && m_document->IsMatched(row);
        action->setCheckable(true);
        action->setEnabled(on);
        // The check depends on "on" as well, so a disabled item does not show a check left from
        // another row.
        action->setChecked(on && m_document->IsMatchLocked(row));
        return true;
    }
    case MatchCmd::RemoveMatched: {
        const CObjectID row = GetSelectedKey();
        action->setEnabled(editable && !row.IsEmpty() && m_document->IsMatched(row));
        return true;
    }
    case MatchCmd::RemoveAllMatched:
    case MatchCmd::RemoveBlanks: action->setEnabled(editable); return true;
    case MatchCmd::MarkPrimary: action->setEnabled(!m_document->IsReadOnly() && CanMarkPrimary()); return true;
    case MatchCmd::IdentifyFromCollection:
        action->setEnabled(open && !m_document->IsReadOnly() && !GetCurrentRowKey().IsEmpty() &&
                           m_document->GetMatchNumber(GetCurrentRowKey()) > 0);
        return true;
    case MatchCmd::LockTable:
        action->setCheckable(true);
        action->setEnabled(open && !m_document->IsReadOnly());
        action->setChecked(locked);
        return true;
    case MatchCmd::ViewImageNumbers: action->setCheckable(true); action->setChecked(m_bViewImageNumbers); return true;
    case MatchCmd::ViewImageTags: action->setCheckable(true); action->setChecked(m_bViewImageTags); return true;
    case MatchCmd::ViewCameraCards: action->setCheckable(true); action->setChecked(m_bViewCameraCards); return true;
    default: return false;
    }
}

// Applies a scanned code to the subject of m_strCurrentKey and not to the selected cell. After a
// match the selection has moved on to the next row while the current key stays on the matched one,
// so order, retouch, details and height codes still reach the subject just matched. The event must
// be a ScannedCodeEvent, which OnEvent checks before calling.
void CMatchView::OnScannedCode(Event* event)
{
    auto* scan = static_cast<ScannedCodeEvent*>(event);
    if (!m_bActive)
        return;
    const QString code = scan->text;
    // Handled before the checks on the row, because these codes need no current or matched row.
    if (dynamic_cast<BCOrderEvent*>(event) && IsPreOrderDollarCode(code)) {
        RunPreOrderDollarCode(code);
        return;
    }
    const CObjectID row = m_strCurrentKey;
    if (!m_document->IsOpen() || m_document->IsReadOnly() || row.IsEmpty() || !m_document->IsMatched(row) ||
        !m_document->IsMatchedToSubject(row))
        return;
    const CObjectID subject = m_document->GetMatchSubject(row);
    const CTypedObjectID object(2, subject);
    if (dynamic_cast<BCOrderEvent*>(event)) {
        // An empty order code deletes the pre-order instead of entering one.
        if (code.isEmpty()) {
            m_document->DeletePreOrder(object, CObjectID());
        } else if (*MatchOptions::Get().checkPreOrders && !m_document->IsValidPreOrderCode(code)) {
            AfxMessageBox(QStringLiteral("Can't process order: ") + code, MB_OK);
            // A refused code changes nothing, so the redraw at the end is skipped.
            return;
        } else {
            m_document->EnterPreOrder(object, code, CObjectID(), CObjectID());
        }
    } else if (dynamic_cast<BCRetouchEvent*>(event)) {
        // An empty code, or one that starts with a minus sign, clears the mark; any other code
        // sets it.
        m_document->SetRetouchPending(object, !code.isEmpty() && !code.startsWith(QLatin1Char('-')), 0);
    } else if (dynamic_cast<BCDetailsEvent*>(event)) {
        m_document->SetSubjectDetail(subject, code);
    } else if (dynamic_cast<BCHeightEvent*>(event)) {
        if (code.isEmpty())
            return;
        // "=172" stores "172"; a code without the equals sign stores nothing.
        if (code.startsWith(QLatin1Char('=')))
            m_document->SetSubjectHeight(subject, code.mid(1));
    }
    RedrawSubjectCells(subject);
}

// The first matching type in this chain handles the event, so a more specific event has to be
// tested before its base class. BCSubjectEvent is kept out of the last branch and is not handled
// in this view.
void CMatchView::OnEvent(EventSource*, Event* event)
{
    RunCommand([&] {
        if (dynamic_cast<FileNewEvent*>(event) || dynamic_cast<FileOpenEvent*>(event)) {
            OnDocumentOpened();
        } else if (dynamic_cast<FileCloseEvent*>(event)) {
            Clear();
        } else if (auto* with = dynamic_cast<MatchedWithEvent*>(event)) {
            const int index = CellOfRow(with->GetID());
            // Moves on to the next row before the refill: under the unmatched filter the matched
            // row loses its cell, and the step could no longer be taken from it. After the last
            // row the step lands on the trailing blank.
            if (index >= 0)
                SelectCell(index + 1);
            Refill();
        } else if (auto* added = dynamic_cast<MatchAddedEvent*>(event)) {
            RedrawTargetOf(added->GetFirst());
            // Scans that follow go to the match just added.
            m_strCurrentKey = added->GetFirst();
            Refill();
        } else if (auto* removed = dynamic_cast<MatchRemovedEvent*>(event)) {
            if (m_strPendingSelect == removed->GetID())
                m_strPendingSelect = CObjectID();
            Refill();
            if (m_strCurrentKey == removed->GetID())
                m_strCurrentKey = CObjectID();
        } else if (auto* changed = dynamic_cast<MatchChangedEvent*>(event)) {
            if (m_bOpen)
                InvalidateRow(changed->GetID());
            RedrawTargetOf(changed->GetID());
            m_strCurrentKey = changed->GetID();
        } else if (auto* request = dynamic_cast<MatchSelectionRequestEvent*>(event)) {
            // The trailing blank answers with an empty key; "answered" lets the sender tell that
            // apart from there being no view to reply.
            request->key = RowOfCell(m_wndList->GetFirstSelected().index);
            request->answered = true;
        } else if (auto* select = dynamic_cast<MatchSelectEvent*>(event)) {
            SelectKey(select->key);
            NotifySelection();
        } else if (dynamic_cast<ImageSelectionChangeEvent*>(event)) {
            // The change event does not carry the selection, so a second event asks for it and is
            // filled in by whoever answers.
            ImageSelectionRequestEvent question;
            m_document->FireEvent(&question);
            if (question.GetKind() == 1 && m_document->IsInMatchTable(question.GetImage()))
                SelectKey(m_document->GetMatchTableKey(question.GetImage()));
        } else if (auto* image = dynamic_cast<ImageSelectEvent*>(event)) {
            // While hidden, follow the image chosen elsewhere, so that its row is selected when
            // the view is shown.
            if (!m_bActive && image->GetMode() == 0 && m_document->IsInMatchTable(image->GetImage()))
                m_strPendingSelect = m_document->GetMatchTableKey(image->GetImage());
        } else if (dynamic_cast<ImageDraftSizeChanged*>(event) || dynamic_cast<MonitorMismatchedChanged*>(event)) {
            // Starting a timer that is already running begins its interval anew, which merges a
            // burst of events into one repaint.
            m_repaintTimer->start();
        } else if (dynamic_cast<MatchFilterEvent*>(event)) {
            Refill();
        } else if (dynamic_cast<ScannedCodeEvent*>(event) && !dynamic_cast<BCSubjectEvent*>(event)) {
            OnScannedCode(event);
        }
    });
}

// Compares the positions that Refill stored. Subtracting them could overflow, so the order is
// answered as -1, 0 or 1.
int CMatchView::OnCompareCells(COwnerCellCtl*, int, void* data1, int, void* data2)
{
    const auto a = reinterpret_cast<std::intptr_t>(data1), b = reinterpret_cast<std::intptr_t>(data2);
    return a < b ? -1 : a > b ? 1 : 0;
}

// The left two thirds of a cell select it and the right third selects the next one. In a cell 90
// pixels wide starting at 0, x = 59 keeps the cell and x = 60 moves on. Ctrl+click selects the
// cell itself and makes its image primary. A click outside the cells, or on the trailing blank,
// selects the blank and announces nothing.
void CMatchView::OnCellLButtonDown(COwnerCellCtl*, int index, const QRect& cell, UINT flags, int x, int)
{
    const int last = m_wndList->GetCellCount() - 1;
    if (index < 0 || index >= m_wndList->GetCellCount()) {
        SelectCell(last);
        return;
    }
    if (index == last) {
        SelectCell(last);
    } else if (flags & MK_CONTROL) {
        SelectCell(index);
        MarkPrimaryImage();
        m_strCurrentKey = GetSelectedKey();
        NotifySelection();
    } else {
        SelectCell(x < cell.left() + cell.width() * 2 / 3 ? index : index + 1);
        m_strCurrentKey = GetSelectedKey();
        NotifySelection();
    }
    // OnCellLButtonUp releases the mouse, so the button may come up outside the list. The early
    // return above leaves before the grab.
    m_wndList->grabMouse();
    m_wndList->setFocus();
}

void CMatchView::OnCellLButtonUp(COwnerCellCtl*, int, const QRect&, UINT, int, int)
{
    if (QWidget::mouseGrabber() == m_wndList)
        m_wndList->releaseMouse();
}

void CMatchView::OnCellMouseWheel(COwnerCellCtl*, int, const QRect&, UINT, short, int, int) {}

// The flag marks selection changes that come from the keyboard. OnCellSelChanged acts on those
// alone; code that calls SelectCell sets the current key and announces the selection itself where
// needed.
void CMatchView::OnCellNavigateKey(COwnerCellCtl* ctl, UINT key, UINT repeat, UINT flags)
{
    m_bNavigating = true;
    ctl->OnNavigateKey(key, repeat, flags);
    m_bNavigating = false;
}

void CMatchView::OnCellSelChanged(COwnerCellCtl*, int)
{
    if (!m_bNavigating)
        return;
    // Takes the focused cell, the one the keys moved to. On the trailing blank the current key
    // stays as it was.
    const CObjectID row = RowOfCell(m_wndList->GetFocus());
    if (!row.IsEmpty()) {
        m_strCurrentKey = row;
        NotifySelection();
    }
}

// Drawing.

bool CMatchView::OnDrawCell(COwnerCellCtl*, QPainter& dc, int index, const QRect& cell, const QRect&, int)
{
    QImage memory(cell.size(), QImage::Format_RGB32);
    const bool exists = index >= 0 && index < m_wndList->GetCellCount();
    memory.fill(exists ? QColor(208, 208, 208) : QColor(224, 224, 224));
    if (exists) {
        QPainter mem(&memory);
        const QRect local(QPoint(0, 0), cell.size());
        mem.setPen(Qt::white);
        mem.drawLine(local.topLeft(), local.topRight());
        mem.setPen(QColor(64, 64, 64));
        mem.drawLine(local.bottomLeft(), local.bottomRight());
        const int bar = DuX(4);
        if (m_wndList->IsSelected(COwnerCellCtl::CellRef::Index(index))) {
            // The selection is a dark bar along the left edge, in front of the row.
            mem.fillRect(QRect(0, 0, bar, local.height()), QColor(64, 64, 64));
            mem.setPen(Qt::black);
            mem.drawRect(QRect(0, 0, bar - 1, local.height() - 1));
        }
        const CObjectID row = RowOfCell(index);
        const int inset = DuY(2.5);
        // Room for the picture, clear of the selection bar and the match card. With base units of
        // 8 by 16, a cell of 200 by 200 has an inset of 5 and a bar of 8, giving x 9, y 5, width
        // 186 and height 165. It ends at 170, above the card strip that starts at 174.
        QRect area(inset + bar / 2, inset, local.width() - 2 * inset - bar / 2, local.height() - inset - DuY(15));
        area.adjust(DuX(1), 0, -DuX(1), 0);
        DrawCellPicture(mem, row, area);
        DrawMatchCard(mem, row, QRect(bar / 2, local.height() - DuY(13), local.width() - bar / 2, DuY(13)));
    }
    dc.drawImage(cell.topLeft(), memory);
    return true;
}

// Draws the row's picture in layers: the optional camera card, then background and cropped
// picture, through the mask if there is one, then the edge, tag and number. Rows that are empty or
// hold no match data draw nothing.
void CMatchView::DrawCellPicture(QPainter& dc, const CObjectID& row, const QRect& area)
{
    if (row.IsEmpty() || !m_document->HasMatchData(row) || area.isEmpty())
        return;
    const int number = m_document->GetMatchNumber(row);
    const CObjectID image = number > 0 ? m_document->GetImageAt(ImageTypeIndividual, number) : CObjectID();
    if (image.IsEmpty()) {
        // A number that has no image yet is written out in place of the picture.
        if (number > 0) {
            dc.setFont(m_numberFont);
            dc.setPen(Qt::black);
            dc.drawText(area, Qt::AlignCenter, QString::number(number));
        }
        return;
    }
    ComPtr<zorImage::IBitmap> bitmap = m_document->GetImageDefaultBitmap(image, 0, ImageObjectRenderDraft);
    if (!bitmap)
        bitmap = m_document->GetImageObject(image, 0, ImageObjectRenderDraft);
    const QImage picture = bitmap ? BitmapToQImage(bitmap.Get()) : QImage();
    if (picture.isNull())
        return;
    QRect pictureArea = area;
    if (m_bViewCameraCards) {
        // The card held up in the shot: the bottom fifth, a tenth in from either side.
        const QRect source(picture.width() / 10, picture.height() * 4 / 5, picture.width() * 8 / 10, picture.height() / 5);
        const int w = area.width() - 2 * DuX(4);
        if (w > 0 && !source.isEmpty()) {
            // Keeps the strip's proportions. A picture of 1000 by 1500 gives a strip of 800 by
            // 300, and at a width of 166 the height is 166 * 300 / 800 = 62. The 64-bit product
            // keeps large pictures from overflowing.
            const int h = int(qint64(w) * source.height() / source.width());
            const QRect card(area.left() + DuX(4), area.bottom() + 1 - h, w, h);
            dc.drawImage(card, picture, source);
            DrawEdge3D(dc, card);
            pictureArea.setBottom(card.top() - 1 - DuY(0.5));
        }
    }
    if (pictureArea.isEmpty())
        return;
    const QRect fitted = FitAspectRect(pictureArea, picture.width(), picture.height());
    const CropScale crop = m_document->GetImageViewCombined(image, CObjectID());
    // The crop's x and y shift the picture by fractions of the fitted rectangle, and its scale
    // grows or shrinks it about the centre. At a width of 200, x = 0.1 moves it 20 to the right; a
    // scale of 1.5 gives dx = -50 and so a width of 300. What reaches beyond the fitted rectangle
    // is clipped.
    QRect shown = fitted.translated(int(fitted.width() * crop.x), int(fitted.height() * crop.y));
    const int dx = int(fitted.width() * (1 - crop.scale) / 2), dy = int(fitted.height() * (1 - crop.scale) / 2);
    shown.adjust(dx, dy, -dx, -dy);
    dc.save();
    dc.fillRect(fitted, Qt::white);
    dc.setClipRect(fitted);
    ComPtr<zorImage::IBitmap> maskBitmap = m_document->GetImageMaskBitmap(image, 0);
    const QImage mask = maskBitmap ? BitmapToQImage(maskBitmap.Get()) : QImage();
    ComPtr<zorImage::IBitmap> background = m_document->GetImageBackgroundDefaultBitmap(image);
    LONG backgroundWidth = 0, backgroundHeight = 0;
    // A background whose size cannot be read, or is empty, is treated as absent and the white fill
    // stays.
    if (background && (FAILED(background->get_Width(&backgroundWidth)) || FAILED(background->get_Height(&backgroundHeight))
                       || backgroundWidth <= 0 || backgroundHeight <= 0))
        background = nullptr;
    // Background and picture go through the display's colour transform from the job's colour
    // space, as the job's other previews; the background covers the fitted rectangle whatever
    // the crop.
    auto drawPicture = [&](QPainter& p) {
        HDC hdc = CreatePainterDC(&p);
        if (!hdc)
            return;
        // The device context keeps a clip of its own: the picture stays in the fitted rectangle.
        const RECT clip = ToRect(fitted);
        IntersectClipRect(hdc, clip.left, clip.top, clip.right, clip.bottom);
        {
            // The device and the source space work on hdc, so this block ends their lives before
            // DeleteDC.
            DisplayDevice device(hdc);
            DocSourceSpace source(m_document.get());
            if (background) {
                const RECT from{0, 0, backgroundWidth, backgroundHeight};
                device.DrawImage(source, background.Get(),
                                 ToRect(FillAspectRect(fitted, int(backgroundWidth), int(backgroundHeight))), from, SRCCOPY);
            }
            const RECT from{0, 0, picture.width(), picture.height()};
            device.DrawImage(source, bitmap.Get(), ToRect(shown), from, SRCCOPY);
        }
        DeleteDC(hdc);
    };
    if (mask.isNull()) {
        drawPicture(dc);
    } else {
        // Picture and mask off-screen over white; white mask areas show the white fill.
        const QSize size = fitted.size().expandedTo(QSize(1, 1));
        QImage layer(size, QImage::Format_RGB32), maskLayer(size, QImage::Format_RGB32), ground(size, QImage::Format_RGB32);
        layer.fill(Qt::white);
        // White is also what lies outside maskRect, so the parts that a trimmed mask does not
        // cover show the white ground.
        maskLayer.fill(Qt::white);
        ground.fill(Qt::white);
        {
            QPainter p(&layer);
            // Lets drawPicture use the same cell coordinates as when it draws directly: the fitted
            // rectangle's corner falls on 0,0 of the layer.
            p.translate(-fitted.topLeft());
            p.setRenderHint(QPainter::SmoothPixmapTransform, true);
            drawPicture(p);
        }
        // The mask lies on the whole fitted rectangle, or on the image trim when it is on; the
        // crop moves neither.
        QRect maskRect = fitted;
        AspectRatios ratios;
        m_document->GetAspectRatios(ImageTypeIndividual, ratios);
        if (ratios.trim.IsOn && ratios.trim.X > 0 && ratios.trim.Y > 0) {
            // The trim is turned to match the picture, whichever way X and Y were entered. For X =
            // 4, Y = 5 and a fitted rectangle of 300 by 200, the ratio used is 5 to 4.
            const int longSide = qMax(ratios.trim.X, ratios.trim.Y), shortSide = qMin(ratios.trim.X, ratios.trim.Y);
            maskRect = fitted.width() >= fitted.height() ? FitAspectRect(fitted, longSide, shortSide)
                                                         : FitAspectRect(fitted, shortSide, longSide);
        }
        {
            QPainter p(&maskLayer);
            p.translate(-fitted.topLeft());
            p.setRenderHint(QPainter::SmoothPixmapTransform, true);
            p.drawImage(maskRect, mask);
        }
        BlendThroughMask(layer, ground, maskLayer);
        dc.drawImage(fitted.topLeft(), layer);
    }
    // Ends the clip, because the tag and the number box may reach outside the fitted rectangle.
    dc.restore();
    DrawEdge3D(dc, fitted);
    if (m_bViewImageTags) {
        const QFileInfo file(m_document->GetImagePath(image, 0, 0));
        const QString name = *ImagesOptions::Get().viewImageTagExt ? file.fileName() : file.completeBaseName();
        dc.setFont(m_tagFont);
        const QFontMetrics metrics = dc.fontMetrics();
        // The box is as wide as the name plus a margin, up to the picture's width less a unit on
        // either side; a longer name is elided below.
        const int w = qMin(fitted.width() - 2 * DuX(1), metrics.horizontalAdvance(name) + DuX(3));
        const int h = metrics.height() + DuY(1);
        const QRect box(fitted.left() + (fitted.width() - w) / 2, fitted.bottom() + 1 - DuY(2.5) - h, w, h);
        if (!name.isEmpty() && box.width() > 0) {
            // The box looks like frosted glass: the pixels beneath are changed in place. This
            // relies on the 32-bit image that OnDrawCell paints on; on another kind of device the
            // name is drawn without the lightening.
            if (dc.device() && dc.device()->devType() == QInternal::Image) {
                auto* memory = static_cast<QImage*>(dc.device());
                const QRect under = box.intersected(memory->rect());
                for (int y = under.top(); y <= under.bottom(); ++y) {
                    auto* line = reinterpret_cast<QRgb*>(memory->scanLine(y));
                    for (int x = under.left(); x <= under.right(); ++x) {
                        // Squeezes 0 to 255 into 224 to 255: 0 gives 224, and 255 gives 224 + 8033
                        // / 256 = 255. Black text stays readable while the picture shines through.
                        const auto lighten = [](int c) { return 224 + (c * 31 + 128) / 256; };
                        line[x] = qRgb(lighten(qRed(line[x])), lighten(qGreen(line[x])), lighten(qBlue(line[x])));
                    }
                }
            }
            dc.setPen(QColor(196, 196, 196));
            dc.drawRect(box.adjusted(0, 0, -1, -1));
            dc.setPen(Qt::black);
            dc.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, metrics.elidedText(name, Qt::ElideRight, box.width()));
        }
    }
    if (m_bViewImageNumbers) {
        const QString text = QStringLiteral("  %1  ").arg(number);
        dc.setFont(m_numberFont);
        const int w = dc.fontMetrics().horizontalAdvance(text);
        // The number hangs to the left of the picture and overlaps it by one unit. With the
        // picture at 60, a unit of 2 pixels and a width of 40, it starts at 22 and ends at 62. A
        // picture close to the cell's left side would push it out, so its left edge is held 2.5
        // units before the area.
        QRect box(fitted.left() + DuX(1) - w, fitted.top() + DuY(2), w, DuY(8));
        if (box.left() < area.left() - DuX(2.5))
            box.moveLeft(area.left() - DuX(2.5));
        dc.fillRect(box.translated(DuX(1), DuX(1)), QColor(64, 64, 64));
        dc.fillRect(box, m_document->IsImageOff(image) ? QColor(196, 196, 196) : QColor(Qt::white));
        dc.setPen(QColor(32, 32, 32));
        dc.drawRect(box.adjusted(0, 0, -1, -1));
        dc.setPen(Qt::black);
        dc.drawText(box, Qt::AlignCenter, text);
    }
}

// Draws the caption card under the picture, coloured by the kind of target. Its corner tells about
// the primary image, its shadow about locking. Miscellaneous text has no image list, so its card
// gets no corner.
void CMatchView::DrawMatchCard(QPainter& dc, const CObjectID& row, const QRect& strip)
{
    if (row.IsEmpty() || !m_document->IsMatched(row))
        return;
    // The captions name the row's image as their context; a blank row gives none.
    const QString context = m_document->HasMatchData(row) ? row.Text() : QString();
    QString text;
    QColor fill;
    CObjectIDList images;
    if (m_document->IsMatchedToFolder(row)) {
        text = m_document->GetFolderCaption(m_document->GetMatchFolder(row), context);
        fill = QColor(255, 240, 210);
        images = m_document->GetFolderMatchImages(m_document->GetMatchFolder(row));
    } else if (m_document->IsMatchedToSubject(row)) {
        text = m_document->GetSubjectCaption(m_document->GetMatchSubject(row), context);
        fill = Qt::white;
        images = m_document->GetSubjectMatchImages(m_document->GetMatchSubject(row));
    } else if (m_document->IsMatchedToFamily(row)) {
        text = m_document->GetFamilyCaption(m_document->GetMatchFamily(row), context);
        fill = QColor(175, 205, 220);
        images = m_document->GetFamilyMatchImages(m_document->GetMatchFamily(row));
    } else {
        text = m_document->GetMatchMiscellaneous(row);
        fill = QColor(230, 255, 240);
    }
    bool found = false, isThis = false;
    if (images.size() > 1) {
        // With several images marked primary, the first one met counts, searching from the front
        // or from the back as the document says.
        const bool forward = m_document->IsPrimaryImageFirst();
        for (int n = 0; n < images.size(); ++n) {
            const CObjectID& image = images.at(forward ? n : images.size() - 1 - n);
            if (m_document->IsMatchPrimary(image)) {
                found = true;
                isThis = image == row;
                break;
            }
        }
    }
    QRect card = strip.adjusted(DuX(1), DuY(1), -DuX(1.5), -DuY(3));
    QColor line(32, 32, 32), shadow(64, 64, 64);
    // Under the "no primary" filter, a red outline picks out a target with fewer than two images,
    // which needs no choice of primary.
    if (*MatchOptions::Get().matchFilter == 3 && images.size() <= 1)
        line = shadow = QColor(255, 96, 96);
    const bool flat = m_document->IsMatchTableLocked() || m_document->IsMatchLocked(row);
    // An unlocked card looks raised: shadow and card move apart by the same amount. A locked match
    // or table leaves it flat.
    if (!flat) {
        dc.fillRect(card.translated(DuX(0.75), DuY(0.75)), shadow);
        card.translate(-DuX(0.75), -DuY(0.75));
    }
    dc.fillRect(card, fill);
    dc.setPen(line);
    dc.drawRect(card.adjusted(0, 0, -1, -1));
    dc.setFont(m_cardFont);
    dc.setPen(Qt::black);
    const QRect textRect = card.adjusted(DuX(2), 0, -DuX(2), 0);
    // The same mnemonic flag goes to both calls, so an ampersand in a caption is measured the way
    // it is drawn.
    dc.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                dc.fontMetrics().elidedText(text, Qt::ElideRight, textRect.width(), Qt::TextShowMnemonic));
    if (images.size() > 1) {
        // Dark means this image is the primary, grey that another image of the target is, and red
        // that none is.
        const QColor corner = isThis ? QColor(32, 32, 32) : found ? QColor(196, 196, 196) : QColor(255, 96, 96);
        const QPoint br = card.bottomRight();
        QPainterPath triangle;
        // bottomRight is the last pixel inside the card, so 1 is added to reach its outer edge.
        triangle.moveTo(br.x() + 1, br.y() + 1 - DuY(6));
        triangle.lineTo(br.x() + 1, br.y() + 1);
        triangle.lineTo(br.x() + 1 - DuX(6), br.y() + 1);
        triangle.closeSubpath();
        dc.fillPath(triangle, corner);
    }
    // A small tab on the card's top edge marks a lock on this match, which a locked table alone
    // does not show.
    if (m_document->IsMatchLocked(row))
        dc.fillRect(QRect(card.center().x() - DuX(4), card.top() - DuY(3), DuX(8), DuY(3)), line);
}
