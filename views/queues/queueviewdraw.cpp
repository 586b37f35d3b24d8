// The queue view's cells: the render page each cell makes on first use and prepares a step at a
// time on idle events, the preview drawn into the cell, and the caption strip with its held and
// printed box and the caption in the order of the job's queue sort keys.
#include "views/queues/queueview.h"

#include "core/shellhelpers.h"
#include "design/packs.h"
#include "design/designtemplate.h"
#include "document/fieldtexts.h"
#include "document/jobdetailssetup.h"
#include "document/packpagerecord.h"
#include "document/thedocument.h"
#include "model/customers.h"
#include "model/queuesort.h"
#include "output/packs/packpage.h"
#include "output/pages/displaydevice.h"
#include "output/pages/pageplacement.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/stringtable.h"
#include "platform/widgets/dialogunits.h"
#include "views/queues/queuefiltervalues.h"

#include <QImage>
#include <QPainter>
#include <algorithm>

namespace {

// All values are pixels. The margin surrounds the preview on the left, top and right, strip is the
// height of the caption area, box is the side of the status square, and boxLeft is its gap from
// the strip's left edge.
struct CellMetrics {
    int margin, strip, box, boxLeft;
};

// Computed once for the program from the dialog base units.
const CellMetrics& Metrics()
{
    // A static local runs its initialiser on the first call only, so a later change of the base
    // units does not reach cells already sized from this value or those drawn afterwards.
    static const CellMetrics metrics = [] {
        const DialogBaseUnits base = GetDialogBaseUnits();
        // Vertical dialog units are eighths of the base height and horizontal ones quarters of the
        // base width; the casts drop fractions. With a base of 8 by 16 this gives margin 5, strip
        // 19, box 9 and boxLeft 4.
        return CellMetrics{int(base.height * 2.5 / 8), int(base.height * 9.5 / 8), int(base.height * 4.5 / 8),
                           int(base.width * 2 / 4)};
    }();
    return metrics;
}

// The low byte is red here, the reverse of Qt's own QRgb order, so 0x0000FF becomes pure red.
// Passing the view's colour values straight to QColor would swap red and blue.
QColor Colour(QRgb bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

const QString kSeparator = QStringLiteral(" \u00B7 ");

// The page's aspect, as large as fits in the view size (inches); the view size itself when the
// page has no length of its own.
DesignSize FitPageInViewSize(const DesignSize& page, double width, double height)
{
    // Sizes in any other unit, and sizes with a zero or negative side, have no aspect to keep.
    // They must leave here, before the divisions below.
    const bool length = page.units == zorImage::Inches || page.units == zorImage::Millimetres || page.units == zorImage::Twips;
    if (!length || page.width <= 0 || page.height <= 0)
        return DesignSize{zorImage::Inches, width, height, 0.0};
    // The smaller ratio makes both sides fit. An 8 by 10 inch page in a 5 by 5 view has ratios
    // 0.625 and 0.5, so it becomes 4 by 5. The page's unit cancels out in the product, which is
    // why the result is in inches for millimetre and twip pages as well.
    const double scale = std::min(width / page.width, height / page.height);
    return DesignSize{zorImage::Inches, page.width * scale, page.height * scale, 0.0};
}

} // namespace

// Returns the cell's page, making it on the first call. The result is null for an index without a
// cell and for a cell whose page could not be made, so callers must test it.
std::shared_ptr<CPage> CQueueView::GetCellPage(int index)
{
    CellData* cell = Cell(index);
    if (!cell)
        return nullptr;
    // Any state but StateNone means the page was already tried. A failed cell therefore returns
    // its null page at once instead of repeating the failing construction at each repaint.
    if (cell->state != StateNone)
        return cell->page;
    try {
        // The preview option is read only when the page is made; a cell that already has its page
        // keeps the version it was given.
        const int version = *QueueViewOptions::Get().preview ? VersionPreview : VersionDefault;
        cell->page = std::make_shared<CPackPage>(m_document, cell->key, version);
        cell->state = StateCreated;
        // A new page needs idle work, so a pass is started if none is running. A pass under way
        // keeps its position, or each newly made page would send it back to the top cell.
        if (!m_idlePending) {
            m_idlePosition = 0;
            m_idlePending = true;
        }
    } catch (const std::exception& e) {
        // Clearing the page keeps the rule that a StateFailed cell has a null page and an error
        // text.
        cell->page.reset();
        cell->state = StateFailed;
        cell->error = QString::fromUtf8(e.what());
    }
    return cell->page;
}

// Returns the text for a page that lacks its picture, or an empty string. The answer is worked out
// once for each page object and kept in the cell, and asking for it makes the page if the cell has
// none yet.
QString CQueueView::CellWarning(int index)
{
    CellData* cell = Cell(index);
    if (!cell || !m_document)
        return QString();
    const std::shared_ptr<CPage> page = GetCellPage(index);
    if (!page)
        return QString();
    // The weak pointer does not keep an old page alive. Since page is not null here, an expired
    // pointer can't match, and a replaced page leads to a new test.
    if (cell->warnedPage.lock() == page)
        return cell->warning;
    // The page is noted before the test, so one that throws below is remembered with an empty
    // warning and is not asked again.
    cell->warnedPage = page;
    cell->warning.clear();
    try {
        if (page->IsValid() && PageLacksPicture(*page)) {
            const CTypedObjectID object = page->GetPageObject();
            QString name = m_document->GetObjectDisplayName(object);
            // A subject without a name is known by its code.
            if (name.trimmed().isEmpty())
                name = object.type == OT_SUBJECT ? m_document->GetSubjectKey(object.key) : object.key.Text();
            const QString kind = object.type == OT_FAMILY   ? QStringLiteral("the family")
                                 : object.type == OT_FOLDER ? QStringLiteral("the folder")
                                                            : QStringLiteral("the subject");
            cell->warning = QStringLiteral("No picture is matched to %1 %2: this page cannot be printed until one is.")
                                .arg(kind, name);
        }
    } catch (const std::exception&) {
        // A page that cannot say shows no warning; printing reports it.
    }
    return cell->warning;
}

// Does at most one successful step of page preparation per call, so that painting and input get
// their turn between steps. Cells take turns from m_idlePosition, an offset from the top cell.
// Only pages already made are considered; the pass makes none itself.
void CQueueView::OnIdleProcessing()
{
    // Work covers the top cell through the last one and leaves out cells scrolled off above. With
    // no cells n is 0, both loops are skipped and the remainder by n is not evaluated.
    const int first = m_list->GetTopIndex();
    const int n = m_list->GetCellCount() - first;
    for (int i = 0; i < n; ++i) {
        CellData* cell = Cell(first + i);
        // Only cells still in StateCreated move on, so one already marked StateReady is not taken
        // up again.
        if (cell->page && cell->state == StateCreated && cell->page->IsValid() && cell->page->HasPendingItems())
            cell->state = StatePreparing;
    }
    int a = m_idlePosition;
    for (int step = 0; step < n; ++step) {
        // The offset wraps round. With first 4, n 3 and a starting at 2, the cells visited are 6,
        // 4 and 5.
        const int index = first + a % n;
        ++a;
        CellData* cell = Cell(index);
        if (!cell->page || cell->state != StatePreparing || !cell->page->HasPendingItems())
            continue;
        try {
            if (cell->page->ProcessNextItem(&m_idleProgress)) {
                m_list->RedrawCellLater(COwnerCellCtl::CellRef::Index(index), 250);
                m_idleProgress = 0;
                // The offset saved is that of the following cell, so one page with many items does
                // not hold back the others.
                m_idlePosition = a % n;
                return;
            }
        } catch (const std::exception& e) {
            // After an exception the text is kept and control falls through to StateReady, which
            // takes the cell out of later passes.
            cell->error = QString::fromUtf8(e.what());
        }
        cell->state = StateReady;
        m_list->RedrawCellLater(COwnerCellCtl::CellRef::Index(index), 250);
    }
    // Reached only when a whole round found no cell with a further step to do. GetCellPage sets
    // the flag again when it makes another page.
    m_idlePending = false;
    m_idlePosition = 0;
}

// Paints one cell; a negative index stands for an area with no page and gets the void colour and a
// plain frame. Exceptions do not leave this method: they turn the return value to false.
bool CQueueView::OnDrawCell(COwnerCellCtl*, QPainter& dc, int index, const QRect& cell, const QRect&, int)
{
    if (cell.isEmpty())
        return true;
    // Drawn off-screen, then copied in one piece.
    QImage picture(cell.size(), QImage::Format_RGB32);
    bool drawn = true;
    try {
        // This painter lives inside the try block so that it has ended before the image is copied
        // to dc below.
        QPainter mem(&picture);
        const QRect local(QPoint(0, 0), cell.size());
        if (index < 0) {
            mem.fillRect(local, Colour(s_colorVoid));
            COwnerCellCtl::DrawCellFrame(mem, local, false, false);
        } else {
            const CellData* cellData = Cell(index);
            const bool selected = m_list->IsSelected(COwnerCellCtl::CellRef::Index(index)) != 0;
            CPackPageRecord record;
            m_document->GetPackPage(cellData->key, record);
            const bool held = m_document->IsPackPageHeld(cellData->key);
            const bool printed = m_document->IsPackPagePrinted(cellData->key);
            const QColor background = Colour(selected ? s_colorSelected : s_colorBackground);
            mem.fillRect(local, background);
            const CellMetrics& m = Metrics();
            // The preview takes what the margins and strip leave. A 200 by 250 cell with margin 5
            // and strip 19 has a preview of 190 by 226 at (5, 5).
            const QRect preview(local.left() + m.margin, local.top() + m.margin, local.width() - 2 * m.margin,
                                local.height() - m.margin - m.strip);
            // Painting is what brings most pages into being: the first paint of a cell makes its
            // page and so starts the idle pass.
            std::shared_ptr<CPage> page = GetCellPage(index);
            // A cell smaller than its margins and strip gives an empty preview rectangle, which is
            // skipped while the caption is still drawn.
            if (page && page->IsValid() && !preview.isEmpty()) {
                try {
                    DesignSize size = page->GetPageSize();
                    const QueueViewOptions& options = QueueViewOptions::Get();
                    // Arranged cells show the pages at the program's view size when one is set, as
                    // large as fits in it with the page's own aspect, so the cell crops as the print does.
                    if (m_arrange.Arrange && *options.viewSizeWidth > 0 && *options.viewSizeHeight > 0)
                        size = FitPageInViewSize(size, *options.viewSizeWidth, *options.viewSizeHeight);
                    const LONG parts = record.IsDigitalDelivery() ? 1 : 3;
                    HDC hdc = CreatePainterDC(&mem);
                    {
                        DisplayDevice device(hdc);
                        // QRect's right and bottom are the last pixels inside, while a RECT ends
                        // one past them. A preview at 5 with width 190 has right() 194 and needs
                        // 195 here.
                        const RECT target{preview.left(), preview.top(), preview.right() + 1, preview.bottom() + 1};
                        DrawPagePreview(device, target, *page, size, QString(), PreviewPlain, false, parts);
                    }
                    DeleteDC(hdc);
                } catch (const std::exception&) {
                    // A page that cannot be drawn leaves its preview empty; the caption still shows.
                }
            }
            QRect strip = local;
            strip.setLeft(local.left() + 1);
            strip.setRight(local.right() - 1);
            strip.setBottom(local.bottom() - 1);
            // The strip stays one pixel inside the cell on the left, right and bottom, leaving
            // room for the frame. In a cell 250 high with strip 19 it runs from row 232 to row
            // 248, just below the preview.
            strip.setTop(local.bottom() + 1 - m.strip + 1);
            mem.fillRect(strip, background);
            DrawCellCaption(mem, strip, index, record, held, printed);
            // The frame comes last so that neither the preview nor the strip can paint over it.
            COwnerCellCtl::DrawCellFrame(mem, local, true, selected);
        }
    } catch (...) {
        drawn = false;
    }
    dc.drawImage(cell.topLeft(), picture);
    return drawn;
}

// Draws the status box and, to its right, the caption. The marks can be combined: printed fills
// the lower right half in grey, held crosses the box with both diagonals.
void CQueueView::DrawCellCaption(QPainter& dc, const QRect& strip, int index, const CPackPageRecord& record, bool held,
                                 bool printed)
{
    const CellMetrics& m = Metrics();
    const QRect box(strip.left() + m.boxLeft, strip.top() + (strip.height() - m.box) / 2, m.box, m.box);
    dc.save();
    dc.fillRect(box, Qt::white);
    dc.setPen(QPen(Qt::black, 1));
    dc.setBrush(Qt::NoBrush);
    // These are the corner pixels inside the box. A one-pixel outline covers one pixel more than
    // the width given to drawRect, so r - l is passed: a box of 9 is drawn with 8.
    const int l = box.left(), t = box.top(), r = box.left() + box.width() - 1, b = box.top() + box.height() - 1;
    dc.drawRect(l, t, r - l, b - t);
    if (printed) {
        dc.setPen(Qt::NoPen);
        dc.setBrush(QColor(0x80, 0x80, 0x80));
        dc.drawPolygon(QPolygon({QPoint(l, b), QPoint(r, t), QPoint(r, b)}));
        // The black pen has to come back after the borderless polygon, both for this diagonal and
        // for the held cross below.
        dc.setPen(QPen(Qt::black, 1));
        dc.drawLine(r, t, l, b);
    }
    if (held) {
        dc.drawLine(l, t, r, b);
        dc.drawLine(r, t, l, b);
    }
    CellData* cell = Cell(index);
    // The page is taken as it stands and not made here. Without one, the caption omits the
    // description and codes that only the page can supply.
    const QString text = CaptionText(record, cell ? cell->page.get() : nullptr);
    QRect area = strip;
    area.setLeft(box.left() + box.width() + m.box / 2);
    dc.setPen(Colour(s_colorText));
    dc.setFont(m_font);
    dc.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    dc.restore();
}

// Builds the caption in three stages: the separate parts, then their order from the queue's sort
// keys, then the copies and delivery code or the email address. Sheets leave early with a short
// text of their own.
QString CQueueView::CaptionText(const CPackPageRecord& record, CPage* page)
{
    CTheDocument& doc = *m_document;
    if (record.PackType == CPackPageRecord::Sheet) {
        const QString plateKey = record.SheetDesign.Item;
        if (doc.IsValidPlateKey(plateKey)) {
            CPacks packs;
            doc.GetPackSets(packs);
            return QStringLiteral("%1 %2/%3")
                .arg(packs.GetPlate(plateKey).description)
                .arg(record.PageNumber + 1)
                .arg(record.SecondSheetNumber);
        }
        return QStringLiteral("%1: %2").arg(LoadString(IDS_UNKNOWN_LAYOUT), plateKey);
    }
    // A specialized subject takes precedence over the page's object, and both need a type and a
    // key to count.
    const bool hasSpecial = record.SpecializedSubject.type != OT_NONE && !record.SpecializedSubject.key.IsEmpty();
    const bool hasObject = record.PageObject.type != OT_NONE && !record.PageObject.key.IsEmpty();
    QString objectPart;
    if (hasSpecial)
        objectPart = doc.GetObjectDisplayName(record.SpecializedSubject);
    else if (hasObject)
        objectPart = doc.GetObjectDisplayName(record.PageObject);
    QString customerPart;
    if (record.Owner.type != OT_NONE && !record.Owner.key.IsEmpty()) {
        if (record.Owner.type == OT_CUSTOMER) {
            const CCustomer customer = doc.GetCustomer(record.Owner.key);
            if (record.OrderSource == CPackPageRecord::SourcePaper || record.CustomerKey.isEmpty())
                customerPart = QStringLiteral("[%1, %2]").arg(customer.Lastname, customer.Firstname);
            else
                customerPart = QStringLiteral("[%1: %2, %3]").arg(record.CustomerKey, customer.Lastname, customer.Firstname);
        } else if (!hasSpecial && !hasObject) {
            customerPart = QStringLiteral("[%1]").arg(doc.GetObjectDisplayName(record.Owner));
        }
    }
    QString descriptionPart;
    if (page) {
        if (record.PackType == CPackPageRecord::ObjectPack) {
            descriptionPart = page->GetDesignDescription();
            const QString problem = page->GetErrorText();
            if (!problem.isEmpty())
                descriptionPart += (descriptionPart.isEmpty() ? QString() : QStringLiteral("; ")) + problem;
        } else {
            descriptionPart = page->GetDescription();
        }
    }
    const QString orderPart = record.OrderKey.isEmpty() ? QString() : QLatin1Char('#') + record.OrderKey;
    const QString deliveryPart = record.DeliveryCode.isEmpty() ? QString() : QLatin1Char('*') + record.DeliveryCode;

    QString caption;
    auto append = [&caption](const QString& part) {
        if (!caption.isEmpty())
            caption += kSeparator;
        caption += part;
    };
    // These flags keep a part from appearing twice when several keys ask for it, and tell the code
    // after the loop what is still to be added. Size and price codes have no flag: they appear
    // only where a key names them.
    bool objectAdded = false, customerAdded = false, descriptionAdded = false, orderAdded = false, deliveryAdded = false;
    CQueueSort sort;
    doc.GetPackQueueSorts(sort);
    for (const CObjectsSort::Key& key : sort.keys) {
        if (key.type <= 0)
            continue;
        bool asPack = key.type == CObjectsSort::ExtraTypeBase;
        // The first key of type 1 or 2 places the object's name. A further one goes on to the
        // field comparison below, as a pack key does.
        if (key.type == 1 || key.type == 2) {
            if (!objectAdded) {
                append(objectPart);
                objectAdded = true;
                continue;
            }
            asPack = true;
        }
        if (!asPack)
            continue;
        const QString& token = key.field;
        if (token == CQueueSort::GetFieldToken(CQueueSort::Description)) {
            if (!descriptionAdded) {
                append(descriptionPart);
                descriptionAdded = true;
            }
        } else if (token == CQueueSort::GetFieldToken(CQueueSort::SizeCode)) {
            if (!caption.isEmpty())
                caption += kSeparator;
            if (page)
                caption += page->GetSizeCode();
        } else if (token == CQueueSort::GetFieldToken(CQueueSort::PriceCode)) {
            if (!caption.isEmpty())
                caption += kSeparator;
            if (page)
                caption += page->GetPriceCode();
        } else if (token == CQueueSort::GetFieldToken(CQueueSort::Customer)) {
            if (!customerAdded && !customerPart.isEmpty()) {
                append(customerPart);
                customerAdded = true;
            }
        } else if (token == CQueueSort::GetFieldToken(CQueueSort::Order)) {
            if (!orderAdded && !orderPart.isEmpty()) {
                append(orderPart);
                orderAdded = true;
            }
        } else if (token == CQueueSort::GetFieldToken(CQueueSort::DeliveryCode)) {
            if (!deliveryAdded && !deliveryPart.isEmpty()) {
                append(deliveryPart);
                deliveryAdded = true;
            }
        }
    }
    // Parts that no key placed follow in a fixed order. If Order is the only key, order 1042 gives
    // "#1042", then the object, the customer and the description.
    if (!objectAdded)
        append(objectPart);
    if (!customerAdded && !customerPart.isEmpty())
        append(customerPart);
    if (!descriptionAdded)
        append(descriptionPart);
    if (!orderAdded && !orderPart.isEmpty())
        append(orderPart);

    if (!record.IsDigitalDelivery()) {
        if (record.Copies > 1)
            caption += QStringLiteral(" x %1").arg(record.Copies);
        if (!deliveryAdded && !deliveryPart.isEmpty())
            append(deliveryPart);
        return caption;
    }
    QString email = record.Email;
    if (email.isEmpty()) {
        CCustomer customer;
        // Without a customer as owner the record stays default-made, and its empty Id decides the
        // choice below.
        if (record.Owner.type == OT_CUSTOMER && !record.Owner.key.IsEmpty())
            customer = doc.GetCustomer(record.Owner.key);
        // A customer that stands for a subject has the subject's address.
        if ((customer.Id.isEmpty() && record.PageObject.type == OT_SUBJECT) || customer.ObjectTypeFromKey(false) == OT_SUBJECT)
            email = GetEmailValue(doc.GetDetailFields().itemFields, doc.GetSubjectDetails(record.PageObject.key));
        else if (!customer.Id.isEmpty())
            email = customer.Email;
    }
    caption += QStringLiteral(" -> ") + email;
    // An empty address is reported as missing, so the validity test sees only text that is there.
    if (email.isEmpty())
        caption += QStringLiteral(" **(MISSING EMAIL)**");
    else if (!IsValidEmailList(email))
        caption += QStringLiteral(" **(INVALID EMAIL)**");
    return caption;
}
