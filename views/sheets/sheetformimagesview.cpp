// CSheetFormImagesView: one cell per selected sheet, its page drawn as it prints, the paging
// commands, and the idle build steps that load one cell image at a time.
#include "views/sheets/sheetformimagesview.h"

#include "core/programevents.h"
#include "document/documentevents.h"
#include "document/sheetevents.h"
#include "document/thedocument.h"
#include "output/pages/displaydevice.h"
#include "output/pages/pageplacement.h"
#include "output/sheets/sheetpageitems.h"
#include "platform/gdi/gdi.h"
#include "platform/widgets/dialogunits.h"

#include <QAction>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QResizeEvent>
#include <QToolBar>

// Keeps a cache of prepared pages keyed by sheet ID and shows them in a cell list whose indices
// run parallel to m_sheets. Drawing, paging and building all get their page from GetSheetPage,
// which makes it on first use. Idle events drive BuildStep while m_dirty is set, so code that
// drops or switches a page sets that flag again. m_progress is nonzero only while BuildStep draws
// a cell over itself, and OnDrawCell reads it to choose between a full off-screen paint and a
// direct one.
CSheetFormImagesView::CSheetsCtl::CSheetsCtl(COwnerCellCtlOwner* owner, QWidget* parent)
    : COwnerCellCtl(1, 1, 0, owner, parent)
{
}

CSheetFormImagesView::CSheetsCtl::~CSheetsCtl() = default;

void CSheetFormImagesView::CSheetsCtl::DrawCellOver(int index)
{
    if (!IsCellVisible(CellRef::Index(index)) || !GetCellOwner())
        return;
    // GetCellRect counts from the top of the view: with top index 4, cell 4 is at position 0.
    const QRect cell = GetCellRect(index - GetTopIndex());
    {
        // The painter lives in its own block so that painting on the surface has ended before
        // ShowDrawn uses it.
        QPainter dc(&Surface());
        dc.setClipRect(cell);
        GetCellOwner()->OnDrawCell(this, dc, index, cell, cell, DrawNow);
    }
    ShowDrawn(cell);
}

CSheetFormImagesView::CSheetFormImagesView(const DocumentPtr& document, QWidget* parent)
    : QWidget(parent), m_document(document)
{
    setObjectName(QStringLiteral("CSheetFormImagesView"));
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QString::number(IDR_TOOLBAR));
    const struct {
        UINT id;
        const char* text;
        const char* tip;
    } buttons[] = {{ID_FIRST_PAGE, "|<", "First page"},
                   {ID_PREVIOUS_PAGE, "<", "Previous page"},
                   {ID_NEXT_PAGE, ">", "Next page"},
                   {ID_LAST_PAGE, ">|", "Last page"}};
    for (const auto& b : buttons) {
        QAction* action = m_toolBar->addAction(QString::fromLatin1(b.text));
        action->setData(b.id);
        action->setToolTip(QString::fromLatin1(b.tip));
        // Copied because b refers to a table that is gone once the constructor returns, while the
        // lambda lives on.
        const UINT id = b.id;
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    }
    m_cells = new CSheetsCtl(this, this);
    m_cells->Create(WS_VSCROLL, QRect(0, 0, 100, 100), this, 0);
    m_cells->show();
    // Events are asked for only after the cell list exists, since OnEvent uses m_cells without a
    // check.
    if (EventSource* program = GetProgramEventSource())
        program->Advise(this);
    if (m_document)
        m_document->Advise(this);
    UpdateButtons();
}

CSheetFormImagesView::~CSheetFormImagesView()
{
    DeletePages();
    // The cells go back to this view as the list goes: it goes while the view is whole.
    delete m_cells;
    m_cells = nullptr;
}

void CSheetFormImagesView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int bar = m_toolBar->sizeHint().height();
    m_toolBar->setGeometry(0, height() - bar, width(), bar);
    // In a view shorter than the bar the height is held at 0: a height of 20 with a bar of 30
    // would give -10.
    m_cells->setGeometry(0, 0, width(), std::max(0, height() - bar));
}

void CSheetFormImagesView::DeletePages() { m_pages.clear(); }

void CSheetFormImagesView::SetSheets(const CObjectIDList& sheets)
{
    DeletePages();
    // Sheets() returns m_sheets itself, so a caller may pass it back to rebuild the same
    // selection; no copy is needed then.
    if (&sheets != &m_sheets)
        m_sheets = sheets;
    // The cell count has to follow m_sheets, because a cell's index is used directly as an index
    // into that list.
    m_cells->SetCells(int(m_sheets.size()), nullptr, nullptr);
    m_dirty = true;
    UpdateButtons();
}

void CSheetFormImagesView::ClearSheets()
{
    DeletePages();
    m_sheets.clear();
    m_cells->SetCells(0, nullptr, nullptr);
    m_dirty = true;
    UpdateButtons();
}

CSheetPageItems* CSheetFormImagesView::GetSheetPage(const CObjectID& sheet)
{
    const auto found = m_pages.find(sheet);
    if (found != m_pages.end())
        return found->second.get();
    // The page enters the map only after it is prepared. If preparing throws, nothing is cached
    // and the next call starts afresh.
    auto page = std::make_unique<CSheetPageItems>(m_document, sheet);
    page->PrepareImage();
    if (page->GetPageCount() != 0)
        page->SetCurrentPage(0);
    // The map takes ownership; the pointer stays good until the entry is erased by DeletePages or
    // a sheet change, so callers must not keep it across events.
    CSheetPageItems* made = page.get();
    m_pages[sheet] = std::move(page);
    return made;
}

// Null when the list is empty or has no valid top cell. Otherwise this may build the page, so even
// asking whether a command can run can be costly or throw.
CSheetPageItems* CSheetFormImagesView::GetTopPage()
{
    const int top = m_cells->GetTopIndex();
    if (top < 0 || top >= int(m_sheets.size()))
        return nullptr;
    return GetSheetPage(m_sheets[size_t(top)]);
}

bool CSheetFormImagesView::CanRunCommand(UINT id)
{
    try {
        CSheetPageItems* page = GetTopPage();
        if (!page)
            return false;
        // With three pages and the first one current, Next (1 < 3) and Last (0 != 2) can run,
        // while Previous (-1) and First cannot.
        const int current = page->GetCurrentPage(), count = page->GetPageCount();
        switch (id) {
        case ID_PREVIOUS_PAGE: return current - 1 >= 0;
        case ID_NEXT_PAGE: return current + 1 < count;
        case ID_FIRST_PAGE: return count > 0 && current != 0;
        case ID_LAST_PAGE: return count > 0 && current != count - 1;
        default: return false;
        }
    } catch (...) {
        return false;
    }
}

bool CSheetFormImagesView::OnCommand(UINT id)
{
    if (id != ID_PREVIOUS_PAGE && id != ID_NEXT_PAGE && id != ID_FIRST_PAGE && id != ID_LAST_PAGE)
        return false;
    try {
        CSheetPageItems* page = GetTopPage();
        // The id is a paging command, so it counts as handled even when there is nowhere to go.
        if (!page || !CanRunCommand(id))
            return true;
        const int current = page->GetCurrentPage(), count = page->GetPageCount();
        // On page 1 of 4, counted from 0, the targets are 0, 2, 0 and 3. CanRunCommand has already
        // ruled out targets outside the range.
        const int next = id == ID_PREVIOUS_PAGE ? current - 1 : id == ID_NEXT_PAGE ? current + 1 : id == ID_FIRST_PAGE ? 0 : count - 1;
        page->SetCurrentPage(next);
        m_cells->RedrawCell(COwnerCellCtl::CellRef::Index(m_cells->GetTopIndex()));
        // The page now shown may have items still to load, so idle building starts again.
        m_dirty = true;
    } catch (...) {
    }
    UpdateButtons();
    return true;
}

bool CSheetFormImagesView::OnUpdateCommand(UINT id, QAction* action)
{
    if (id != ID_PREVIOUS_PAGE && id != ID_NEXT_PAGE && id != ID_FIRST_PAGE && id != ID_LAST_PAGE)
        return false;
    action->setEnabled(CanRunCommand(id));
    return true;
}

void CSheetFormImagesView::UpdateButtons()
{
    for (QAction* action : m_toolBar->actions())
        action->setEnabled(CanRunCommand(action->data().toUInt()));
}

bool CSheetFormImagesView::OnDrawCell(COwnerCellCtl*, QPainter& dc, int index, const QRect& cell, const QRect& clip,
                                      int)
{
    try {
        const bool whole = m_progress == 0;
        // The part to paint is drawn off-screen and copied at once; a cell loaded since goes
        // straight to the screen over what is there.
        const QRect paint = clip.isValid() ? clip : cell;
        // The image is declared before its painter so that the painter is destroyed first, also
        // when an exception unwinds.
        QImage memory;
        std::unique_ptr<QPainter> memoryPainter;
        QPainter* target = &dc;
        QRect area = cell;
        if (whole) {
            memory = QImage(paint.size(), QImage::Format_RGB32);
            memoryPainter = std::make_unique<QPainter>(&memory);
            target = memoryPainter.get();
            // The copy holds the paint rectangle; the cell keeps its place relative to it.
            area = cell.translated(-paint.topLeft());
            target->fillRect(QRect(QPoint(0, 0), paint.size()), QColor(192, 192, 192));
            const QRect frame = area;
            target->setPen(QColor(255, 255, 255));
            target->drawLine(frame.topLeft(), frame.topRight());
            target->drawLine(frame.topLeft(), frame.bottomLeft());
            target->setPen(QColor(64, 64, 64));
            target->drawLine(frame.bottomLeft(), frame.bottomRight());
            target->drawLine(frame.topRight(), frame.bottomRight());
        }
        if (index >= 0 && index < int(m_sheets.size())) {
            const DialogBaseUnits base = GetDialogBaseUnits();
            // Dialog units are a quarter of the base width and an eighth of the base height, so
            // this is a margin of 5 units: a base of 8 by 16 gives 10 by 10 pixels.
            const int dx = base.width * 5 / 4, dy = base.height * 5 / 8;
            const QRect inner = area.adjusted(dx, dy, -dx, -dy);
            CSheetPageItems* page = GetSheetPage(m_sheets[size_t(index)]);
            HDC hdc = CreatePainterDC(target);
            try {
                DisplayDevice device(hdc);
                // QRect's right and bottom are the last pixels inside, RECT's lie one past them:
                // left 10 and width 50 give right() 59 and a RECT right of 60.
                const RECT rect{inner.left(), inner.top(), inner.right() + 1, inner.bottom() + 1};
                DrawPagePreview(device, rect, *page, page->GetPageSize(), QString(), PreviewPlain, !whole,
                                LONG(m_progress));
            } catch (...) {
                // The DC is released on this path too, before the outer handler turns the
                // exception into false.
                DeleteDC(hdc);
                throw;
            }
            DeleteDC(hdc);
        }
        if (memoryPainter) {
            // Painting on the image must end before the image is copied to the cell.
            memoryPainter.reset();
            dc.drawImage(paint.topLeft(), memory);
        }
        return true;
    } catch (...) {
        return false;
    }
}

// True means the sheet may need another pass. The index is not checked here; BuildStep passes only
// valid ones.
bool CSheetFormImagesView::BuildSheetStep(int index, int* progress)
{
    CSheetPageItems* page = GetSheetPage(m_sheets[size_t(index)]);
    if (!page->HasPendingItems())
        return false;
    if (page->TryPrepareImage())
        return page->ProcessNextItem(progress);
    // Items are pending but the image is not ready: nothing is loaded now, and the sheet still
    // counts as unfinished.
    return true;
}

bool CSheetFormImagesView::BuildStep()
{
    try {
        const int top = m_cells->GetTopIndex();
        if (top >= 0 && top < int(m_sheets.size())) {
            // Only what is already waiting is painted, not the whole list.
            if (m_cells->isVisible())
                QCoreApplication::sendPostedEvents(m_cells->window(), QEvent::UpdateRequest);
            int progress = 0;
            if (BuildSheetStep(top, &progress)) {
                // If preparation was not ready, progress is still 0 and the cell is painted whole
                // instead of drawn over.
                m_progress = progress;
                m_cells->DrawCellOver(top);
                m_progress = 0;
                return true;
            }
        }
        for (int i = 0; i < int(m_sheets.size()); ++i)
            if (BuildSheetStep(i, nullptr))
                return true;
        // Reached only when no sheet asks for another pass; from here idle events cost nothing
        // until something sets the flag again.
        m_dirty = false;
        UpdateButtons();
        return false;
    } catch (...) {
        // The exception may come from the drawing itself, and a leftover value would make later
        // ordinary paints skip the background. m_dirty stays set, so a later idle event tries
        // again.
        m_progress = 0;
        return false;
    }
}

void CSheetFormImagesView::OnEvent(EventSource*, Event* event)
{
    if (auto* idle = dynamic_cast<IdleTimeEvent*>(event)) {
        if (m_dirty && BuildStep())
            idle->more = true;
        return;
    }
    if (dynamic_cast<FileCloseEvent*>(event)) {
        DeletePages();
        m_sheets.clear();
        m_cells->SetCells(0, nullptr, nullptr);
        m_dirty = true;
        UpdateButtons();
        return;
    }
    if (auto* changed = dynamic_cast<SheetChangedEvent*>(event)) {
        const auto found = m_pages.find(changed->GetSheetID());
        if (found != m_pages.end()) {
            // Only this sheet's page is dropped; GetSheetPage makes a new one when the cell is
            // next drawn or built.
            m_pages.erase(found);
            m_dirty = true;
        }
        if (m_cells->isVisible())
            for (int i = 0; i < int(m_sheets.size()); ++i)
                if (m_sheets[size_t(i)].Text() == changed->GetSheetID().Text()) {
                    m_cells->InvalidateCell(COwnerCellCtl::CellRef::Index(i));
                    break;
                }
        return;
    }
    if (dynamic_cast<DesignsChange*>(event)) {
        // The cells stay as they are, since the selection is unchanged; the idle steps make the
        // pages anew.
        DeletePages();
        m_dirty = true;
    }
}
