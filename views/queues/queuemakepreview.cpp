// CQueueMakeView's preview of the current object's pages: the fanned stack of rendered pages with
// the current one on top and its layout under it, the "n of m" counter, its stepper and the copies.
#include "views/queues/queuemakeview.h"

#include "design/designtemplate.h"
#include "document/thedocument.h"
#include "output/packs/packpage.h"
#include "output/pages/displaydevice.h"
#include "output/pages/pageplacement.h"
#include "platform/gdi/gdi.h"
#include "platform/system/messageinserts.h"
#include "platform/ui/stringtable.h"
#include "platform/widgets/dialogunits.h"
#include "views/queues/queuefiltervalues.h"

#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QTimer>

namespace {

// Paints the pages of the one selected object as an overlapping stack and keeps the page counter
// and copies in step with the page on top. The preview control holds no page data; its paint event
// calls back into the view, which reads m_objectPages and m_currentPage. SelectPage sets the
// current page first and then has both the preview and the counter follow it. An index outside
// m_objectPages, such as -1, means that no page is current, and the drawing and counter code test
// for it.
const StringTableRegistration kQueuemakepreviewStrings{{595, "%1!d! of %2!d!"}, {783, "unknown layout"}};

} // namespace

CQueueMakeView::CPreviewCtl::CPreviewCtl(CQueueMakeView* owner) : QWidget(owner), m_owner(owner), m_timer(new QTimer(this))
{
    setObjectName(QString::number(IDC_PREVIEW));
    setProperty("controlId", int(IDC_PREVIEW));
    // Single shot, and starting a running QTimer restarts it, so a burst of RedrawLater calls ends
    // in one repaint after the last of them.
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] { Redraw(); });
}

void CQueueMakeView::CPreviewCtl::Redraw()
{
    // An immediate repaint makes a pending delayed one needless, so the timer is stopped first.
    m_timer->stop();
    repaint();
}

void CQueueMakeView::CPreviewCtl::RedrawLater(int ms) { m_timer->start(ms); }

void CQueueMakeView::CPreviewCtl::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    m_owner->DrawPreview(dc, rect());
}

// Created on first use; as a child of the view it is deleted along with it.
CQueueMakeView::CPreviewCtl* CQueueMakeView::Preview()
{
    if (!m_preview)
        m_preview = new CPreviewCtl(this);
    return m_preview;
}

// Gives n equal rectangles stepping right and down that together fill the area inside the margins.
// For n = 3 and W = 300 the overlap fx is 150, the page width pw is 200 and the step sx is 50, so
// pages start at 0, 50 and 100 and the last ends at 300.
std::vector<QRect> CQueueMakeView::PreviewPageRects(int n, const QRect& rect, int bx, int by)
{
    std::vector<QRect> rects;
    if (n <= 0)
        return rects;
    // QRect::right() and bottom() lie one pixel inside the edge, so the edges are worked out from
    // width and height.
    const int left = rect.left(), top = rect.top(), right = rect.left() + rect.width(), bottom = rect.top() + rect.height();
    const int mx = bx * 5 / 4;
    const int my = by * 5 / 8;
    const int W = right - left - 2 * mx;
    const int H = bottom - top - by * 10 / 8 - my;
    const int fx = int((W / n) * 1.5);
    const int pw = ((n - 1) * fx + W) / n;
    const int sx = pw - fx;
    const int fy = int((H / n) * 1.5);
    const int ph = ((n - 1) * fy + H) / n;
    const int sy = ph - fy;
    for (int k = 0; k < n; ++k)
        rects.emplace_back(left + mx + k * sx, top + my + k * sy, pw, ph);
    return rects;
}

// The current page comes last and so lies on top, with its neighbours covering the pages farther
// away. For n = 5 and current = 2 the order is 0, 1, 4, 3, 2.
std::vector<int> CQueueMakeView::PreviewDrawOrder(int n, int current)
{
    std::vector<int> order;
    for (int k = 0; k < current && k < n; ++k)
        order.push_back(k);
    for (int k = n - 1; k >= current && k >= 0; --k)
        order.push_back(k);
    return order;
}

void CQueueMakeView::DrawPreview(QPainter& dc, const QRect& rect)
{
    const QColor face = palette().color(QPalette::Button);
    if (m_mode != OneObject) {
        dc.fillRect(rect, face);
        return;
    }
    // Everything is drawn into this image and copied to the widget in one go, so a half-built
    // stack doesn't flicker on screen.
    QImage memory(rect.size(), QImage::Format_RGB32);
    memory.fill(face);
    m_lastDrawOrder.clear();
    m_lastCaption.clear();
    const int n = m_objectPages.size();
    if (n == 0 || m_currentPage < 0 || m_currentPage >= n) {
        dc.drawImage(rect.topLeft(), memory);
        return;
    }
    try {
        QPainter mem(&memory);
        const DialogBaseUnits base = GetDialogBaseUnits();
        const QRect local(QPoint(0, 0), rect.size());
        const std::vector<QRect> rects = PreviewPageRects(n, local, base.width, base.height);
        const QueueViewOptions& options = QueueViewOptions::Get();
        // The program's view size, or each page's own size while none is set.
        const bool viewSize = *options.viewSizeWidth > 0 && *options.viewSizeHeight > 0;
        const DesignSize size{viewSize ? int(zorImage::Inches) : int(zorImage::Parent), viewSize ? *options.viewSizeWidth : 0.0f,
                              viewSize ? *options.viewSizeHeight : 0.0f, 0.0};
        const int version = *options.preview ? VersionPreview : VersionDefault;
        QString caption = LoadString(783);
        for (int k : PreviewDrawOrder(n, m_currentPage)) {
            m_lastDrawOrder.push_back(k);
            CPackPage page(m_document, m_objectPages.at(k), version);
            page.ProcessAllItems();
            const QRect& r = rects[size_t(k)];
            // The inner block ends the device's life before DeleteDC releases the context it draws
            // on.
            HDC hdc = CreatePainterDC(&mem);
            {
                DisplayDevice device(hdc);
                // A RECT excludes its right and bottom edges while QRect includes them, hence the
                // + 1: left 10 and width 100 give right() 109 and a target edge of 110.
                const RECT target{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
                // The current page is framed and folded, the others plain.
                DrawPagePreview(device, target, page, size, QString(), k == m_currentPage ? PreviewFolded : PreviewPlain,
                                false, 3);
            }
            DeleteDC(hdc);
            if (k == m_currentPage)
                caption = page.GetDesignDescription();
        }
        m_lastCaption = caption;
        // The label font: 7/8 of the vertical base unit high.
        QFont label(QStringLiteral("MS Shell Dlg 2"));
        label.setPixelSize(std::max(1, base.height * 7 / 8));
        mem.setFont(label);
        mem.setBackgroundMode(Qt::TransparentMode);
        const int width = mem.fontMetrics().horizontalAdvance(caption);
        mem.drawText(local.width() / 2 - width / 2, local.height() - 5, caption);
    } catch (...) {
        // A page that cannot be drawn ends the painting; what was drawn so far shows.
    }
    dc.drawImage(rect.topLeft(), memory);
}

void CQueueMakeView::SelectPage(int index)
{
    if (index < 0 || index >= m_objectPages.size())
        return;
    CPackPageRecord record;
    m_document->GetPackPage(m_objectPages.at(index), record);
    m_currentPage = index;
    if (record.PackType == CPackPageRecord::ObjectPack) {
        SetSelectedLayout(record.Layout, true);
        // While ApplyLayout queues a page with the item its layout names, the flag is set and the
        // selected item is left as it was.
        if (!m_itemFollowsLayout)
            SetSelectedItem(record.Item, true);
    } else {
        // A page of another pack type, such as a collage, clears both selections.
        SetSelectedLayout(QString());
        SetSelectedItem(QString());
    }
    Preview()->Redraw();
    UpdatePageCounter();
}

void CQueueMakeView::UpdatePageCounter()
{
    if (m_currentPage < 0 || m_currentPage >= m_objectPages.size()) {
        m_counterText.clear();
        m_stepperEnabled = false;
        const QueueViewOptions& options = QueueViewOptions::Get();
        // The copies go back to 1 only if the option exists and is on; otherwise the last number
        // stays.
        if (options.resetCopies && *options.resetCopies)
            m_copies = 1;
        WriteControls();
        return;
    }
    // The index counts from 0 and the text from 1: index 0 of three pages reads "1 of 3".
    m_counterText = FormatMessageInserts(LoadString(595), {m_currentPage + 1, m_objectPages.size()});
    m_stepperEnabled = true;
    CPackPageRecord record;
    m_document->GetPackPage(m_objectPages.at(m_currentPage), record);
    m_copies = record.Copies;
    WriteControls();
}

void CQueueMakeView::StepPage(int delta)
{
    // Without this test a delta of -1 would lead from "no page" (-1) to index 0 and select a page.
    if (m_currentPage < 0)
        return;
    // The delta is subtracted, so a positive one goes towards the first page. Steps past either
    // end are ignored and don't wrap.
    const int index = m_currentPage - delta;
    if (index >= 0 && index < m_objectPages.size())
        SelectPage(index);
}
