// The Queue mode's filtered queue view and its page test.
#include "views/queues/queueviewfiltered.h"

#include "document/packpagerecord.h"
#include "document/queueviewevents.h"
#include "document/objectselectevents.h"
#include "document/thedocument.h"
#include "views/queues/queuefilterdlg.h"
#include "views/queues/queuefiltervalues.h"

#include <cmath>

CQueueViewFiltered::CQueueViewFiltered(const DocumentPtr& document, QWidget* parent) : CQueueView(document, parent)
{
    setObjectName(QStringLiteral("CQueueViewFiltered"));
}

CQueueViewFiltered::~CQueueViewFiltered()
{
    // The panel is deleted while this view is still whole, and the pointer is cleared because the
    // other methods take null to mean that there is no panel.
    delete m_panel;
    m_panel = nullptr;
}

// The base view must exist before the panel is made on it; if that fails, no panel is made. A
// repeated call replaces the old panel.
bool CQueueViewFiltered::Create()
{
    if (!CQueueView::Create())
        return false;
    delete m_panel;
    m_panel = new CQueueFilterDlg(Document());
    m_panel->Create(this);
    // The panel's size is its layout's: the form it is made from has no fixed dialog size here.
    const QSize size = m_panel->sizeHint();
    m_panelWidth = size.width();
    m_panelHeight = size.height();
    m_panel->show();
    // Called directly so that the layout can take in the new panel without waiting for a real
    // resize. The event is null, so code reached from here must not read it.
    resizeEvent(nullptr);
    return true;
}

void CQueueViewFiltered::SetModeActive(bool active)
{
    // Shown, the panel refills first: the filter event of its refill then finds the view still
    // hidden, and the view's own activation makes the one rebuild.
    if (active && m_panel && !m_panel->IsActive())
        m_panel->SetActive(true);
    // On hiding, the order is reversed: the view goes inactive first and the panel after it.
    CQueueView::SetModeActive(active);
    if (!active && m_panel && m_panel->IsActive())
        m_panel->SetActive(false);
}

// Places the panel across the top of the area and returns the rest for the list, so calling it
// also moves the panel. With an area 600 high and a panel of 80, the list gets the lower 520.
QRect CQueueViewFiltered::GetListArea(const QRect& area)
{
    if (!m_panel)
        return area;
    // The panel wraps its choices onto more rows where the view is narrow.
    const int wrapped = m_panel->heightForWidth(area.width());
    // Qt gives -1 for a widget whose height does not depend on its width; the height from the size
    // hint then stays in use.
    if (wrapped > 0)
        m_panelHeight = wrapped;
    m_panel->setGeometry(area.left(), area.top(), area.width(), m_panelHeight);
    return area.adjusted(0, m_panelHeight, 0, 0);
}

CObjectIDList CQueueViewFiltered::GetPageKeys()
{
    CObjectIDList keys;
    for (const CObjectID& key : Document()->GetAllQueuePages())
        if (IncludesPage(key))
            keys.append(key);
    return keys;
}

// The tests are joined by "and": the first that fails rejects the page. The caller passes today as
// a whole day number.
bool CQueueViewFiltered::PassesFilter(CTheDocument& document, const CPackPageRecord& record, double today)
{
    const QueueFilterValues& f = QueueFilterValues::Get();
    // Pack types not named in the switch are filtered as portraits.
    int typeBit = QueueFilterValues::TypePortrait;
    switch (record.PackType) {
    case CPackPageRecord::Group: typeBit = QueueFilterValues::TypeTraditionalGroups; break;
    case CPackPageRecord::Composite: typeBit = QueueFilterValues::TypeCompositeGroups; break;
    case CPackPageRecord::Image: typeBit = QueueFilterValues::TypeImage; break;
    default: break;
    }
    if (!(f.pageTypes & typeBit))
        return false;
    const bool digital = record.IsDigitalDelivery();
    if (record.Copies != 0 && !digital && !(f.outputs & QueueFilterValues::OutputPrinter))
        return false;
    if (digital && record.Copies == 0 && !(f.outputs & QueueFilterValues::OutputDigital))
        return false;
    // An empty filter text sets no limit. The delivery code alone is compared without regard to
    // case.
    if (!f.printer.isEmpty() && f.printer != record.PrinterName)
        return false;
    if (!f.printerFamily.isEmpty() && f.printerFamily != record.PrinterFamily)
        return false;
    if (!f.deliveryCode.isEmpty() && f.deliveryCode.compare(record.DeliveryCode, Qt::CaseInsensitive) != 0)
        return false;
    if (!f.folder.isEmpty() && f.folder != document.GetObjectFolder(record.PageObject).Text())
        return false;
    const QueueSourceFilter& source = QueueSourceFilter::Get();
    if (source.sources != 15) {
        // OrderSource picks its bit by index, with slot 0 as filler. If sources is 5, sources 1
        // and 3 pass while 2 and 4 are rejected; values outside 1 to 4 are not tested.
        const int bits[] = {0, 1, 2, 4, 8};
        if (record.OrderSource >= 1 && record.OrderSource <= 4 && !(source.sources & bits[record.OrderSource]))
            return false;
    }
    // A list holding "*" admits every entry. Queues are checked only for program pages and
    // pre-order sets only for paper ones.
    const QString all = QStringLiteral("*");
    if (record.OrderSource == CPackPageRecord::SourceProgram && !source.queues.contains(all)
        && !source.queues.contains(record.QueueID.Text()))
        return false;
    if (record.OrderSource == CPackPageRecord::SourcePaper && !source.preOrderSets.contains(all)
        && !source.preOrderSets.contains(record.PreOrderSet.Text()))
        return false;
    if (f.dateMode >= QueueFilterValues::DateToday && f.dateMode <= QueueFilterValues::DateRange) {
        const double d = today;
        double lo = d, hi = d;
        switch (f.dateMode) {
        case QueueFilterValues::DateYesterday: lo = hi = d - 1; break;
        case QueueFilterValues::DatePrevious:
            // Times are counted in days. With today 45000 and Days() 7, lo is 44992 and hi is
            // 45000.
            lo = d - f.Days() - 1;
            hi = d;
            break;
        case QueueFilterValues::DateRange:
            lo = f.fromDate.m_dt;
            hi = f.toDate.m_dt;
            break;
        default: break;
        }
        const double t = record.CreationTime;
        // The extra day takes in the whole of the last date, since hi marks its midnight. For
        // today at 45000, a page made at 45000.6 passes.
        if (t < lo || t > hi + 1)
            return false;
    }
    if (f.status == QueueFilterValues::StatusUnprinted && record.Flags != 0)
        return false;
    if (f.status == QueueFilterValues::StatusPrinted && record.Flags == 0)
        return false;
    return true;
}

bool CQueueViewFiltered::IncludesPage(const CObjectID& page)
{
    CPackPageRecord record;
    Document()->GetPackPage(page, record);
    // Rounding down removes the time of day, as PassesFilter reckons its ranges from midnight.
    return PassesFilter(*Document(), record, std::floor(COleDateTime::GetCurrentTime().m_dt));
}

// Only pages whose source is the program may be deleted from this view.
bool CQueueViewFiltered::CanDeletePage(const CObjectID& page)
{
    CPackPageRecord record;
    Document()->GetPackPage(page, record);
    return record.OrderSource == CPackPageRecord::SourceProgram;
}

// A filter change rebuilds the view, and a selected order marks its cells as the find list. The
// base class gets the event in either case, after the work here.
void CQueueViewFiltered::OnEvent(EventSource* source, Event* event)
{
    if (dynamic_cast<QueueFilterEvent*>(event)) {
        Rebuild();
    } else if (auto* order = dynamic_cast<OrderSelectEvent*>(event)) {
        if (IsDocumentOpen()) {
            const std::vector<int> cells = FindOrderCells(order->GetID().Text());
            SetFindList(std::set<int>(cells.begin(), cells.end()));
        }
    }
    CQueueView::OnEvent(source, event);
}
