// The images view's structure: creation, layout of the panels and the grid, the cells and their
// order, selection, the pending work of a hidden mode and the events it follows.
#include "views/images/imagesview.h"
#include "views/images/imagesview_p.h"

#include "core/errorreport.h"
#include "core/programevents.h"
#include "document/documentevents.h"
#include "document/fieldtexts.h"
#include "document/imageselectevent.h"
#include "document/knockoutprovider.h"
#include "document/objectselectevents.h"
#include "document/jobfileevents.h"
#include "document/matchevents.h"
#include "document/orderevents.h"
#include "document/thedocument.h"
#include "platform/registry/profile.h"
#include "platform/ui/waitcursor.h"
#include "platform/widgets/dialogunits.h"
#include "views/controls/alphatoolbar.h"
#include "views/controls/celllisttools.h"
#include "views/controls/cellsizectl.h"
#include "views/images/imagecommandids.h"
#include "views/images/imagealphadlg.h"
#include "views/images/imagefacesdlg.h"
#include "views/images/imagefilterdlg.h"
#include "views/images/imageheightsdlg.h"
#include "views/images/imageprimattedlg.h"
#include "views/images/imagesoptions.h"
#include "views/images/imagesviewevents.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace {

} // namespace

// Builds the images view around a grid whose cells carry an image key as a heap QString, with
// m_cellKeys mapping each key back to its cell. Create makes the panels and the grid and loads the
// settings; afterwards OnEvent turns document events into cell changes, redraws, selections and
// answers. Refill brings the cells in line with the document's images. While the view is inactive,
// Refill and the selection calls only leave a note, which SetActive works off. Inside a batch of
// image changes, single additions and removals are skipped and one Refill follows the outermost
// end.
QRgb CImagesView::s_colorVoid = 0xE0E0E0;
// These colours are static and so shared by the views; the values here serve as the defaults when
// Create reads the profile.
QRgb CImagesView::s_colorSelected = 0x909090;
QRgb CImagesView::s_colorBackground = 0xD0D0D0;
QRgb CImagesView::s_colorText = 0;

PrimatteState& PrimatteState::Get()
{
    static PrimatteState state;
    return state;
}

QRgb PrimatteState::LastSolidColor()
{
    const int colour = *ImagesOptions::Get().primatteSpillSuppressColor;
    // The option holds red in the low byte, the reverse of QRgb, so the channels are taken apart
    // and put together again: 0x102030 gives red 0x30, green 0x20 and blue 0x10. The shifts bind
    // tighter than the masks.
    return qRgb(colour & 0xFF, colour >> 8 & 0xFF, colour >> 16 & 0xFF);
}

void PrimatteState::SetLastSolidColor(QRgb colour)
{
    *ImagesOptions::Get().primatteSpillSuppressColor = qRed(colour) | qGreen(colour) << 8 | qBlue(colour) << 16;
}

QString CImagesView::SettingsSection() { return QStringLiteral("Settings\\ImageList"); }

CImagesView::CListCtl::CListCtl(CImagesView* view, QWidget* parent)
    : COwnerCellCtl(2, 2, PostponedDrawing | MultipleSelection, view, parent), m_view(view)
{
}

// The corner mark is visible just while the grid has the focus. The test is needed because Create
// makes the grid before the mark.
void CImagesView::CListCtl::OnSetFocus(QWidget* lost)
{
    COwnerCellCtl::OnSetFocus(lost);
    if (m_view->m_wndCorner)
        m_view->m_wndCorner->show();
}

void CImagesView::CListCtl::OnKillFocus(QWidget* gets)
{
    COwnerCellCtl::OnKillFocus(gets);
    if (m_view->m_wndCorner)
        m_view->m_wndCorner->hide();
}

CImagesView::CImagesView(const DocumentPtr& document, QWidget* parent) : QWidget(parent), m_document(document)
{
    setObjectName(QStringLiteral("CImagesView"));
    // A right click toggles back to the mode current when the view was made.
    for (int& mode : m_prevViewMode)
        mode = PrimatteState::Get().viewMode;
    const DialogBaseUnits base = GetDialogBaseUnits();
    m_baseUnits = base;
    const QString face = QApplication::font().family();
    // Font heights as fractions of the dialog base height, cut to whole pixels: a base of 20 gives
    // 18 for the first font and 17 for the others. The floor of 1 below is there because QFont
    // takes no pixel size of zero.
    const double heights[4] = {7.2 / 8, 7.0 / 8, 7.0 / 8, 7.0 / 8};
    for (int i = 0; i < 4; ++i) {
        m_fonts[i] = QFont(face);
        m_fonts[i].setPixelSize(qMax(1, int(base.height * heights[i])));
        m_fonts[i].setWeight(QFont::Normal);
    }
}

CImagesView::~CImagesView()
{
    // The application object may already be gone when a view is destroyed late in shutdown.
    if (qApp)
        qApp->removeEventFilter(this);
    // Without a grid, Create never got as far as loading the arrangement, so there is nothing to
    // store.
    if (m_wndList)
        m_arrange.Save(SettingsSection(), QStringLiteral("Cell"));
    // The grid hands its cells back while it goes: free them while the view still stands.
    delete m_wndList;
    m_wndList = nullptr;
}

// Returns false when the filter panel or the grid cannot be created; the event sources are not yet
// advised at that point. The order counts: the grid and panels exist before events are followed,
// and the settings are loaded before the first layout and fill.
bool CImagesView::Create()
{
    // The buttons are registered under the same number that LoadToolBar is given below, so this
    // comes first.
    RegisterCellListToolBar(135,
                            {ImagesCmd::ArrangeOff, ImagesCmd::ArrangeOn, ImagesCmd::CellSize, ImagesCmd::LockCellSize},
                            CellListButtons::Grey);
    m_wndToolBar = new CAlphaToolBar(this);
    m_wndToolBar->setObjectName(QStringLiteral("GridToolBar"));
    m_wndToolBar->LoadToolBar(135, CAlphaToolBar::AlphaMode::On);
    for (QAction* action : m_wndToolBar->actions()) {
        const UINT id = action->data().toUInt();
        // Entries without a command id, such as separators, get no handler.
        if (!id)
            continue;
        // The cell size button carries out an action and has no on or off state to show, unlike
        // the others.
        action->setCheckable(id != ImagesCmd::CellSize);
        connect(action, &QAction::triggered, this, [this, id] { RunCommand([this, id] { OnCommand(id); }); });
    }
    m_pFilterPanel = new CImageFilterDlg(m_document);
    if (!m_pFilterPanel->Create(this))
        return false;
    m_pFilterPanel->show();
    // The tool panels, shown by the layout while their tool is current.
    m_pAlphaPanel = new CImageAlphaDlg(this);
    m_pFacesPanel = new CImageFacesDlg(this);
    m_pHeightsPanel = new CImageHeightsDlg(this);
    m_pPrimattePanel = new CImagePrimatteDlg(this);
    // The casts give the list a single element type, which the range loop needs.
    for (QWidget* panel : {static_cast<QWidget*>(m_pAlphaPanel), static_cast<QWidget*>(m_pFacesPanel),
                           static_cast<QWidget*>(m_pHeightsPanel), static_cast<QWidget*>(m_pPrimattePanel)})
        panel->hide();

    m_wndList = new CListCtl(this, this);
    if (!m_wndList->Create(WS_VSCROLL, QRect(0, 0, 10, 10), this, 1))
        return false;
    // Through this filter the grid's keys reach eventFilter even while SetActive has not installed
    // the one on the application.
    m_wndList->installEventFilter(this);
    m_wndCorner = new QLabel(this);
    m_wndCorner->setPixmap(CellListFocusMark());
    m_wndCorner->setFixedSize(11, 11);
    m_wndCorner->hide();

    if (EventSource* program = GetProgramEventSource())
        program->Advise(this);
    if (m_document)
        m_document->Advise(this);
    m_pHeightsPanel->Create();
    m_pFacesPanel->Create();

    m_arrange.Load(SettingsSection(), QStringLiteral("Cell"));
    const QString section = SettingsSection();
    // The current value is the default, so a colour missing from the profile stays as it is.
    s_colorVoid = GetProfileInt(section, QStringLiteral("ColorVoid"), int(s_colorVoid));
    s_colorSelected = GetProfileInt(section, QStringLiteral("ColorSelected"), int(s_colorSelected));
    s_colorBackground = GetProfileInt(section, QStringLiteral("ColorBackground"), int(s_colorBackground));
    s_colorText = GetProfileInt(section, QStringLiteral("ColorText"), int(s_colorText));
    // A copy of the option, which lets OnOptionsChange tell whether this value is the one that
    // changed.
    m_bUseFaceDetect = *ImagesOptions::Get().useFaceDetect;

    RecalcLayout(width(), height());
    ApplyGrid();
    // Puts the view into its closed state, with the grid disabled and empty; a job already open
    // then fills it below.
    Clear();
    // A view made for a job that is already open shows it at once.
    if (m_document && m_document->IsOpen())
        OnDocumentOpened();
    return true;
}

void CImagesView::SetActive(bool active)
{
    if (m_pFilterPanel && m_pFilterPanel->IsActive() != active)
        m_pFilterPanel->OnActivate(active);
    // Set before the pending work is done: Refill and the selection calls test this flag and would
    // otherwise just postpone themselves again.
    m_bActive = active;
    // While the view is the active one it sees the keys of its whole window.
    if (qApp) {
        // Taken off in both directions, so activating twice still leaves the filter installed
        // once.
        qApp->removeEventFilter(this);
        if (active)
            qApp->installEventFilter(this);
    }
    if (!active)
        return;
    // The refill goes before the selection because the images waiting to be selected may get their
    // cells only now.
    if (m_bRefillPending) {
        m_bRefillPending = false;
        Refill();
    }
    if (!m_strPendingSelect.isEmpty()) {
        // The note is copied and cleared before the call. At most one of the two notes is set,
        // since each selection call clears the other's.
        const CObjectID key(m_strPendingSelect);
        m_strPendingSelect.clear();
        SelectImage(key);
    } else if (!m_pendingSelectList.isEmpty()) {
        const CObjectIDList keys = m_pendingSelectList;
        m_pendingSelectList.clear();
        SelectImages(keys);
    }
}

bool CImagesView::IsImageShown(const CObjectID&) { return true; }
QString CImagesView::GetDragSource() { return QString(); }
void CImagesView::OnBeginDrag() {}
void CImagesView::OnEndDrag() {}
bool CImagesView::OnBeforeDelete(const CObjectIDList&) { return false; }

// Orders by image number, ascending: numbers 3 and 5 give -1, and 5 and 3 give 1. Zero is not
// among the results; equal numbers give -1.
int CImagesView::CompareImages(const CObjectID& a, const CObjectID& b)
{
    return m_document->GetImageIndex(b) < m_document->GetImageIndex(a) ? 1 : -1;
}

void CImagesView::OnDocumentOpened()
{
    RunCommand([this] {
        // Has to come before Refill, which does nothing while the view counts as closed.
        m_bOpen = true;
        // The recorded steps name images of the job that was open before.
        m_history.Clear();
        EnablePanels();
        Refill();
        if (m_wndList)
            m_wndList->setEnabled(true);
    });
}

void CImagesView::EnablePanels()
{
    const bool writable = IsWritable();
    if (m_pHeightsPanel)
        m_pHeightsPanel->EnableSteps(writable);
    if (m_pPrimattePanel)
        m_pPrimattePanel->EnableApply(writable);
}

void CImagesView::Clear()
{
    m_bOpen = false;
    m_history.Clear();
    EnablePanels();
    if (m_wndList) {
        m_wndList->setEnabled(false);
        m_wndList->DeleteAllCells();
    }
    // The maps go together with the cells they describe. Refill also depends on it: it takes its
    // fast first fill only when both m_cellKeys and the grid are empty.
    m_cellKeys.clear();
    m_chromaZoom.clear();
    m_originals.clear();
    m_strImageView.clear();
    m_pictureCache.clear();
}

// The provider's pending list is read once and then answered from the set, until an event or a
// Refill resets m_knockoutKeysRead. Without a provider the set stays empty and the answer is
// false.
bool CImagesView::HasKnockoutKey(const CObjectID& key)
{
    if (!m_knockoutKeysRead) {
        m_knockoutKeysRead = true;
        m_knockoutKeys.clear();
        if (KnockoutProviderPtr provider = m_document->GetKnockoutProvider())
            for (const auto& pending : provider->GetPending())
                if (!pending.second.isEmpty())
                    m_knockoutKeys.insert(pending.first);
    }
    return m_knockoutKeys.count(key) != 0;
}

void CImagesView::Refill()
{
    // Reset ahead of the early returns, so that the knockout keys are read afresh even when the
    // fill itself is skipped or postponed.
    m_knockoutKeysRead = false;
    if (!m_bOpen)
        return;
    if (!m_bActive) {
        m_bRefillPending = true;
        return;
    }
    RunCommand([this] {
        CWaitCursor wait;
        // The former redraw state is kept and put back at the end, so a refill inside a caller
        // that has drawing switched off does not switch it on.
        const bool redraw = m_wndList->SetRedraw(false);
        CObjectIDList keys;
        GetImageKeys(keys);
        if (m_cellKeys.empty() && m_wndList->GetCellCount() == 0) {
            // A first fill takes the keys in number order at once instead of one sorted insert each.
            std::vector<void*> cellData;
            cellData.reserve(size_t(keys.size()));
            for (const CObjectID& key : keys)
                cellData.push_back(new QString(key.Text()));
            // The grid takes over the strings of the cells it made and the rest remain ours. If 3
            // of 5 were made, keys 0 to 2 are mapped and the strings 3 and 4 are deleted below.
            const int made = m_wndList->SetCells(int(cellData.size()), cellData.data(), nullptr);
            for (int i = 0; i < made; ++i)
                m_cellKeys[keys[i]] = m_wndList->GetCellKey(i);
            for (size_t i = size_t(made); i < cellData.size(); ++i)
                delete static_cast<QString*>(cellData[i]);
        } else {
            const std::set<CObjectID> wanted(keys.begin(), keys.end());
            // The index advances only past a cell that stays. With cells A B C and B unwanted,
            // removing B at index 1 brings C to index 1, which is looked at next. A cell that
            // RemoveCell does not find in the map is stepped over, so the loop still ends.
            for (int i = 0; i < m_wndList->GetCellCount();) {
                const CObjectID key = ImageOfCell(i);
                if (!wanted.count(key) && RemoveCell(key))
                    continue;
                ++i;
            }
            for (const CObjectID& key : wanted) {
                if (!m_cellKeys.count(key))
                    AddCell(key);
            }
        }
        // Cells that stayed may have new image numbers, so sorting is needed even when none was
        // added or removed.
        m_wndList->SortCells();
        m_wndList->SetRedraw(redraw);
        ApplyGrid();
    });
}

// The map holds cell keys because indexes shift as cells come, go and are sorted; the index is
// asked for at the moment of use. The result is -1 when the image has no cell.
int CImagesView::CellOfImage(const CObjectID& key) const
{
    const auto found = m_cellKeys.find(key);
    return found == m_cellKeys.end() || !m_wndList ? -1 : m_wndList->GetCellIndex(found->second);
}

// An index without a cell, such as -1, leads to an empty id when the grid returns no data for it.
CObjectID CImagesView::ImageOfCell(int index) const
{
    auto* text = m_wndList ? static_cast<QString*>(m_wndList->GetCellData(COwnerCellCtl::CellRef::Index(index))) : nullptr;
    return text ? CObjectID(*text) : CObjectID();
}

// Returns the cell key, the existing one if the image already has a cell, or 0 if the grid made
// none. The string belongs to the cell once it is placed; on failure it is deleted here.
int CImagesView::AddCell(const CObjectID& key)
{
    const auto found = m_cellKeys.find(key);
    if (found != m_cellKeys.end())
        return found->second;
    auto* text = new QString(key.Text());
    Variant zero;
    const COwnerCellCtl::CellPos pos = m_wndList->FindSortedPosition(text, zero);
    if (pos.index < 0) {
        delete text;
        return 0;
    }
    m_cellKeys[key] = pos.key;
    return pos.key;
}

void CImagesView::OnImageAdded(const CObjectID& key, bool select)
{
    RunCommand([&] {
        if (!IsImageShown(key))
            return;
        // While the mouse is captured the image is only noted and the cells stay where they are
        // under the drag. The select flag of the last image added is the one that remains.
        if (m_capture) {
            m_addedDuringDrag << key;
            m_addedSelect = select;
            return;
        }
        const int cellKey = AddCell(key);
        m_wndList->SortCells();
        if (select) {
            m_wndList->SetCurSel(COwnerCellCtl::CellRef::Key(cellKey), true);
        }
    });
}

// False means that the image had no cell, which Refill relies on to move past it. The grid is told
// first, because the map entry holds the cell key it needs.
bool CImagesView::RemoveCell(const CObjectID& key)
{
    const auto found = m_cellKeys.find(key);
    if (found == m_cellKeys.end())
        return false;
    m_wndList->DeleteCell(COwnerCellCtl::CellRef::Key(found->second));
    m_cellKeys.erase(found);
    m_chromaZoom.erase(key);
    DropPictures(key);
    return true;
}

// Cache keys begin with the image key and a slash, and the map is sorted, so one image's pictures
// lie side by side from lower_bound on. The slash keeps image 12 from matching an entry of image
// 123.
void CImagesView::DropPictures(const CObjectID& key)
{
    const QString prefix = key.Text() + QLatin1Char('/');
    for (auto it = m_pictureCache.lower_bound(prefix); it != m_pictureCache.end() && it->first.startsWith(prefix);)
        it = m_pictureCache.erase(it);
}

// The cached pictures are dropped even when the image has no cell, so a cell made later does not
// show an old one.
void CImagesView::RedrawImage(const CObjectID& key)
{
    DropPictures(key);
    const auto found = m_cellKeys.find(key);
    if (found != m_cellKeys.end())
        m_wndList->RedrawCell(COwnerCellCtl::CellRef::Key(found->second));
}

void CImagesView::RedrawVisibleLater()
{
    const int top = m_wndList->GetTopIndex();
    // Stops at the last cell when the page is not full: from top 6 with a page of 6 and 10 cells,
    // the cells 6 to 9 are redrawn.
    const int end = qMin(m_wndList->GetCellCount(), top + m_wndList->GetPageSize());
    for (int i = top; i < end; ++i)
        m_wndList->RedrawCellLater(COwnerCellCtl::CellRef::Index(i), 250);
}

void CImagesView::SelectImage(const CObjectID& key)
{
    // While inactive the request is only noted, and it replaces a noted list, so the latest
    // request wins. An image without a cell is ignored when the selection is carried out.
    if (!m_bActive) {
        m_strPendingSelect = key.Text();
        m_pendingSelectList.clear();
        return;
    }
    const auto found = m_cellKeys.find(key);
    if (found != m_cellKeys.end())
        m_wndList->SetCurSel(COwnerCellCtl::CellRef::Key(found->second), true);
}

void CImagesView::SelectImages(const CObjectIDList& keys)
{
    if (!m_bActive) {
        m_pendingSelectList = keys;
        m_strPendingSelect.clear();
        return;
    }
    if (keys.size() == 1) {
        SelectImage(keys.first());
        return;
    }
    // Each SetSelected may report a change through OnCellSelChanged; with the flag off these
    // reports do not reach the document, and a single event goes out at the end.
    m_bNotifySelection = false;
    // Index -1 clears the selection, so an empty list of keys ends with nothing selected and the
    // event still fired.
    m_wndList->SetCurSel(COwnerCellCtl::CellRef::Index(-1), false);
    for (const CObjectID& key : keys) {
        const auto found = m_cellKeys.find(key);
        if (found != m_cellKeys.end())
            m_wndList->SetSelected(COwnerCellCtl::CellRef::Key(found->second), true);
    }
    m_bNotifySelection = true;
    ImageSelectionChangeEvent changed;
    FireDocumentEvent(changed);
}

CObjectIDList CImagesView::GetSelectedImageKeys() const
{
    CObjectIDList keys;
    if (!m_wndList)
        return keys;
    // The search resumes one past the cell just found, so the keys come in cell order, not in the
    // order they were picked.
    for (COwnerCellCtl::CellPos pos = m_wndList->GetFirstSelected(); pos.index >= 0;
         pos = m_wndList->GetNextSelected(COwnerCellCtl::CellRef::Index(pos.index + 1)))
        keys << ImageOfCell(pos.index);
    return keys;
}

bool CImagesView::HasSelection() const { return m_wndList && m_wndList->GetSelectedCount() > 0; }

// The field is looked up in the matched subject first and otherwise in the matched family; an
// image with no match gives an empty text.
QString CImagesView::GetMatchDetail(const CObjectID& key, const QString& fieldName)
{
    const CObjectID match = MatchEntryOf(*m_document, key);
    if (match.IsEmpty())
        return QString();
    if (m_document->IsMatchedToSubject(match))
        return VariantToText(m_document->GetSubjectDetail(m_document->GetMatchSubject(match), CObjectID(fieldName)));
    if (m_document->IsMatchedToFamily(match))
        return VariantToText(m_document->GetFamilyDetail(m_document->GetMatchFamily(match), CObjectID(fieldName)));
    return QString();
}

bool CImagesView::SelectImagesByName(const QString& text) { return m_document->SelectImagesByName(text) > 0; }

// The order matters: ApplyGrid works from the grid's client area, which RecalcLayout has just set.
void CImagesView::Relayout()
{
    RecalcLayout(width(), height());
    ApplyGrid();
}

void CImagesView::RecalcLayout(int cx, int cy)
{
    // Resize events can arrive before Create has made these parts.
    if (!m_wndToolBar || !m_wndList || !m_wndCorner)
        return;
    int top = 0;
    if (m_pFilterPanel) {
        // The bar wraps its groups into as many rows as the width needs.
        const int h = m_pFilterPanel->hasHeightForWidth() ? m_pFilterPanel->heightForWidth(cx) : m_pFilterPanel->sizeHint().height();
        m_pFilterPanel->setGeometry(0, 0, cx, h);
        m_pFilterPanel->show();
        top += h;
    }
    const bool faces = (m_nTool == ImageToolCrop || m_nTool == ImageToolFaces) && m_bUseFaceDetect;
    // The conditions exclude each other by tool, so at most one of the four panels takes up room
    // under the filter bar.
    const std::pair<QWidget*, bool> panels[] = {{m_pFacesPanel, faces},
                                                {m_pHeightsPanel, m_nTool == ImageToolHeight},
                                                {m_pAlphaPanel, m_nTool == ImageToolAlpha},
                                                {m_pPrimattePanel, m_nTool == ImageToolChromaKey}};
    for (const auto& [panel, shown] : panels) {
        if (!panel)
            continue;
        if (!shown) {
            panel->hide();
            continue;
        }
        // A panel whose groups wrap is as high as its rows at this width.
        const int h = panel->hasHeightForWidth() ? panel->heightForWidth(cx) : panel->sizeHint().height();
        panel->setGeometry(0, top, cx, h);
        panel->show();
        top += h;
    }
    const int barHeight = m_wndToolBar->sizeHint().height();
    m_wndToolBar->setGeometry(0, cy - barHeight, cx, barHeight);
    // The grid gets what the rest leaves: with a height of 600, a toolbar of 24 and panels down to
    // 80, it is 496 high. In a window too low for them the height stops at 0.
    m_wndList->setGeometry(0, top, cx, qMax(0, cy - barHeight - top));
    m_wndCorner->setGeometry(cx - 16, cy - 16, 11, 11);
    // The mark lies over the toolbar's right end and must be raised to be seen.
    m_wndCorner->raise();
}

void CImagesView::ApplyGrid()
{
    if (!m_wndList)
        return;
    // The clone tool works on a single cell, whatever arrangement is stored; the stored one
    // returns with the next call under another tool.
    if (m_nTool == ImageToolClone) {
        m_wndList->SetGridSize(1, 1);
        return;
    }
    const QSize most = LargestCellPickerGrid();
    const QSize grid = m_arrange.GetGrid(m_wndList->ClientRect(), most.width(), most.height());
    // At least one row and column remain, even when the client area is too small to hold a cell.
    m_wndList->SetGridSize(qMax(1, grid.width()), qMax(1, grid.height()));
}

void CImagesView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    RecalcLayout(width(), height());
    ApplyGrid();
}

void CImagesView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // The view passes the focus on to the grid, which handles the keys, and then tells the
    // document that the images have it.
    if (m_wndList)
        m_wndList->setFocus();
    ImagesFocusEvent focus;
    FireDocumentEvent(focus);
}

void CImagesView::FireDocumentEvent(Event& event)
{
    if (m_document)
        m_document->FireEvent(event);
}

bool CImagesView::IsWritable() const { return m_document && m_document->IsOpen() && !m_document->IsReadOnly(); }

void CImagesView::Beep() const { QApplication::beep(); }

CImagesView::ORIGINAL CImagesView::ReadOriginal(const CObjectID& key) const
{
    ORIGINAL original;
    original.crop = m_document->GetImageViewCombined(key, ImageViewSet());
    original.correction = m_document->GetImageColorCorrection(key);
    original.marks = m_document->GetImageMarks(key);
    return original;
}

// The counterpart of the strings allocated in AddCell and Refill; another owner deleting one would
// free it twice.
void CImagesView::OnCellDeleted(COwnerCellCtl*, void* cellData) { delete static_cast<QString*>(cellData); }

int CImagesView::OnCompareCells(COwnerCellCtl*, int, void* data1, int, void* data2)
{
    return CompareImages(CObjectID(*static_cast<QString*>(data1)), CObjectID(*static_cast<QString*>(data2)));
}

void CImagesView::OnCellSelChanged(COwnerCellCtl*, int)
{
    // The flag holds back only the document event; what follows still runs for each change that
    // SelectImages makes.
    if (m_bNotifySelection) {
        ImageSelectionChangeEvent changed;
        FireDocumentEvent(changed);
    }
    const COwnerCellCtl::CellPos first = m_wndList->GetFirstSelected();
    if (first.index < 0)
        return;
    const CObjectID key = ImageOfCell(first.index);
    if (key.IsEmpty() || !m_document->ImageExists(key))
        return;
    // The values are read anew each time the image is the first one selected, so an entry holds
    // the state from its latest selection.
    m_originals[key.Text()] = ReadOriginal(key);
    // The match key is asked for only when the image is in the match table, and the subject only
    // when the match has one; a match to a family selects nothing here.
    if (m_document->IsInMatchTable(key)) {
        const CObjectID match = m_document->GetMatchTableKey(key);
        if (!match.IsEmpty() && m_document->IsMatchedToSubject(match)) {
            ItemSelectEvent select(m_document->GetMatchSubject(match), CObjectIDList(), 3);
            FireDocumentEvent(select);
        }
    }
}

int CImagesView::LeadingNumber(const QString& text)
{
    // As _wtoi reads it: blanks, a sign, then the leading digits; 0 for none.
    int number = 0;
    int i = 0;
    // For example, "  -12ab" skips the blanks, notes the sign, reads 12 and returns -12, while
    // "abc" returns 0.
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        negative = text[i++] == QLatin1Char('-');
    while (i < text.size() && text[i].isDigit())
        number = number * 10 + text[i++].digitValue();
    return negative ? -number : number;
}

void CImagesView::OnCmdLineParam(const QString& param)
{
    // Anything shorter than three characters cannot hold one of the prefixes.
    if (param.size() <= 2)
        return;
    // Only the prefix is compared in capitals; the rest keeps its case. "fin25" selects the image
    // at number 25, and "FIT" followed by a text selects by name.
    const QString head = param.left(3).toUpper();
    const QString rest = param.mid(3);
    if (head == QLatin1String("FIN")) {
        m_document->SelectImageAt(LeadingNumber(rest));
    } else if (head == QLatin1String("FIT")) {
        m_document->SelectImagesByName(rest);
    }
}

void CImagesView::OnOptionsChange()
{
    if (m_pFacesPanel)
        m_pFacesPanel->SetControls();
    if (m_pAlphaPanel)
        m_pAlphaPanel->SetControls();
    const bool use = *ImagesOptions::Get().useFaceDetect;
    // The panels above are refreshed in any case; the layout depends only on this option, so
    // without a change in it the work ends here.
    if (use == m_bUseFaceDetect)
        return;
    m_bUseFaceDetect = use;
    if (m_nTool == ImageToolCrop)
        Relayout();
}

// The first matching branch takes the event, so an event type derived from another one listed here
// has to be tested before it.
void CImagesView::OnEvent(EventSource*, Event* event)
{
    if (dynamic_cast<FileNewEvent*>(event) || dynamic_cast<FileOpenEvent*>(event)) {
        OnDocumentOpened();
    } else if (dynamic_cast<FileCloseEvent*>(event)) {
        Clear();
    } else if (dynamic_cast<ImageSelectionChangeEvent*>(event)) {
        // An Auto preview was computed for the pictures selected then; another selection drops it.
        if (m_nTool == ImageToolChromaKey && PrimatteState::Get().op == 1)
            SetPrimatteOp(0);
    } else if (auto* added = dynamic_cast<ImageAddedEvent*>(event)) {
        // Additions during a batch are left to the Refill at its end, which adds the missing cells
        // in one go.
        if (!m_bBatch)
            OnImageAdded(added->GetImage(), added->GetFlag());
    } else if (auto* removed = dynamic_cast<ImageRemovedEvent*>(event)) {
        if (!m_bBatch)
            RemoveCell(removed->GetImage());
    } else if (dynamic_cast<ImageReplacedEvent*>(event) || dynamic_cast<ImageChangedEvent*>(event)) {
        if (!m_bBatch)
            RedrawImage(static_cast<ImageEvent*>(event)->GetImage());
    } else if (dynamic_cast<ImagesKnockoutsEvent*>(event)) {
        m_knockoutKeysRead = false;
    } else if (dynamic_cast<ImageStatusEvent*>(event) || dynamic_cast<ImageChromaKeyChangeEvent*>(event) ||
               dynamic_cast<ImageColorCorrectChangeEvent*>(event) || dynamic_cast<ImageRotationChangeEvent*>(event) ||
               dynamic_cast<ImageMarksChangeEvent*>(event) || dynamic_cast<ImageFaceChangeEvent*>(event) ||
               dynamic_cast<ImageCropScaleChangeEvent*>(event) || dynamic_cast<ImageRetouchedEvent*>(event)) {
        m_knockoutKeysRead = false;
        RedrawImage(static_cast<ImageEvent*>(event)->GetImage());
    } else if (auto* forFolder = dynamic_cast<ImageForFolderEvent*>(event)) {
        RedrawImage(forFolder->GetSecond());
    } else if (auto* matched = dynamic_cast<MatchedWithEvent*>(event)) {
        if (m_bOpen)
            RedrawImage(m_document->GetImageAt(ImageTypeIndividual, m_document->GetMatchNumber(matched->GetID())));
    } else if (dynamic_cast<ImageMultipleBeginEvent*>(event)) {
        // Brackets nest (a move of several images holds the moves of each): the outermost end refills.
        ++m_batchDepth;
        m_bBatch = true;
    } else if (dynamic_cast<ImageMultipleEndEvent*>(event)) {
        // The test keeps an end without a begin from taking the depth below zero. Begin, begin,
        // end, end gives depths 1, 2, 1 and 0, and only the last one refills.
        if (m_batchDepth > 0)
            --m_batchDepth;
        if (m_batchDepth > 0)
            return;
        m_bBatch = false;
        Refill();
    } else if (dynamic_cast<ImageFilterEvent*>(event) || dynamic_cast<PrimaryImageIsFirstChangeEvent*>(event) ||
               dynamic_cast<FileRefreshEvent*>(event)) {
        // A refreshed job may hold what other workstations changed: the steps before it no longer
        // stand.
        if (dynamic_cast<FileRefreshEvent*>(event))
            m_history.Clear();
        Refill();
    } else if (dynamic_cast<AspectRatiosChangeEvent*>(event) || dynamic_cast<PrimatteViewChange*>(event)) {
        m_pictureCache.clear();
        if (m_wndList)
            m_wndList->Redraw();
    } else if (auto* values = dynamic_cast<PrimatteAutoComputeValues*>(event)) {
        OnAutoComputeValues(values->first, values->second, values->apply);
    } else if (auto* spill = dynamic_cast<PrimatteSpillSuppressColorValues*>(event)) {
        OnSpillColorValue(spill->color, spill->apply);
    } else if (auto* trial = dynamic_cast<TmpPrimatte*>(event)) {
        OnTmpPrimatteProfile(trial->profile, trial->apply);
    } else if (dynamic_cast<ImageDraftSizeChanged*>(event)) {
        // The pictures are dropped at once, but the grid is not redrawn here; its timer is started
        // instead.
        m_pictureCache.clear();
        if (m_wndList)
            m_wndList->SetTimer(250);
    } else if (auto* viewSelect = dynamic_cast<ImageViewSelectEvent*>(event)) {
        // Only the cells in sight are scheduled for a redraw.
        m_strImageView = viewSelect->viewName;
        RedrawVisibleLater();
    } else if (auto* select = dynamic_cast<ImageSelectEvent*>(event)) {
        if (select->GetKind() == ImageSelectEvent::OneImage)
            SelectImage(select->GetImage());
        else
            SelectImages(select->GetImages());
    } else if (auto* request = dynamic_cast<ImageSelectionRequestEvent*>(event)) {
        const int count = m_wndList ? m_wndList->GetSelectedCount() : 0;
        if (count == 0) {
            request->Answer(0, CObjectID(), CObjectIDList());
        } else if (count == 1) {
            request->Answer(1, ImageOfCell(m_wndList->GetFirstSelected().index), CObjectIDList());
        } else {
            // By selection sequence: the order in which the user picked them.
            std::vector<std::pair<int, int>> order;
            for (COwnerCellCtl::CellPos pos = m_wndList->GetFirstSelected(); pos.index >= 0;
                 pos = m_wndList->GetNextSelected(COwnerCellCtl::CellRef::Index(pos.index + 1)))
                order.emplace_back(m_wndList->IsSelected(COwnerCellCtl::CellRef::Index(pos.index)), pos.index);
            // IsSelected supplies the place in the picking sequence, which the pairs sort by. If
            // cell 7 was picked before cell 2, the pairs (1, 7) and (2, 2) give the image of cell
            // 7 first.
            std::sort(order.begin(), order.end());
            CObjectIDList keys;
            for (const auto& o : order)
                keys << ImageOfCell(o.second);
            request->Answer(2, CObjectID(), keys);
        }
    } else if (auto* set = dynamic_cast<ImageSetRequestEvent*>(event)) {
        CObjectIDList keys;
        const int count = m_wndList ? m_wndList->GetCellCount() : 0;
        const int first = m_wndList ? m_wndList->GetFirstSelected().index : -1;
        // Kind 0 asks for all the cells, 1 for those from the first selected to the end, 2 for the
        // selected ones and 3 for the one after the first selected. Without a selection, kinds 1
        // to 3 are answered with an empty list, and so is an unlisted kind.
        switch (set->GetKind()) {
        case 0:
            for (int i = 0; i < count; ++i)
                keys << ImageOfCell(i);
            break;
        case 1:
            for (int i = first; first >= 0 && i < count; ++i)
                keys << ImageOfCell(i);
            break;
        case 2:
            keys = GetSelectedImageKeys();
            break;
        case 3:
            if (first >= 0 && first + 1 < count)
                keys << ImageOfCell(first + 1);
            break;
        default:
            break;
        }
        set->Answer(keys);
    } else if (auto* viewRequest = dynamic_cast<ImageViewRequestEvent*>(event)) {
        viewRequest->Answer(ImageViewSet());
    } else if (auto* scanned = dynamic_cast<BCImageEvent*>(event)) {
        SelectFromScannedCode(scanned->text);
    }
}

// Sees keys from two sources: the grid, watched since Create, and the whole application while the
// view is active. Returning true ends the key's delivery; everything not used here goes on to the
// base class.
bool CImagesView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !m_wndList)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched != m_wndList) {
        // A key that reached another widget of the window, seen once: at the focus widget (or
        // the window when nothing has the focus), not again while it goes up to the parents.
        auto* widget = qobject_cast<QWidget*>(watched);
        QWidget* focus = QApplication::focusWidget();
        if (!m_bActive || !widget || widget->window() != window() || (focus ? widget != focus : !widget->isWindow()))
            return QWidget::eventFilter(watched, event);
        // With the option on, a direction key pressed elsewhere in the window moves the focus to
        // the grid and works there.
        if (*ImagesOptions::Get().correctDirectionKeys && IsGridDirectionKey(key->key())) {
            m_wndList->setFocus();
            // The grid gets an event of its own, and the original stops here, so the widget that
            // had the focus does not act on the key too.
            QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(), ushort(key->count()));
            QCoreApplication::sendEvent(m_wndList, &copy);
            return true;
        }
    }
    // The keypad assignment is tried before the device's, so a key that both would accept goes to
    // the keypad.
    if (OnCorrectionKeypadKey(key->key(), key->modifiers()))
        return true;
    if (OnCorrectionDeviceKey(key->key(), key->modifiers()))
        return true;
    return QWidget::eventFilter(watched, event);
}

bool CImagesView::IsGridDirectionKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}
