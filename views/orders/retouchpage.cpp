// The retouch page: the grouped retouch rows, their incremental refresh, sorting, the finds and
// completing retouches.
#include "views/orders/retouchpage.h"

#include "core/errorreport.h"
#include "platform/com/errorinfo.h"
#include "views/images/imagesview.h"
#include "views/images/imagesoptions.h"
#include "document/icmsourcespace.h"
#include "document/imagebitmaps.h"
#include "output/pages/displaydevice.h"
#include "platform/gdi/gdi.h"
#include "core/textconv.h"
#include "core/rectfit.h"
#include "core/keyvaluelist.h"
#include "core/programevents.h"
#include "document/objectselectevents.h"
#include "core/shellhelpers.h"
#include "document/documentevents.h"
#include "document/fieldtexts.h"
#include "document/orderevents.h"
#include "document/thedocument.h"
#include "model/offer.h"
#include "platform/com/variant.h"
#include "platform/gdi/gditypes.h"
#include "platform/ui/messagebox.h"
#include "platform/widgets/dialogunits.h"
#include "views/controls/gridctrl.h"
#include "views/exports/imagesexportdlg.h"
#include "views/orders/orderscommandids.h"
#include "views/orders/ordersevents.h"
#include "views/orders/ordersoptions.h"
#include "views/orders/orderselectevents.h"
#include "views/orders/ordertexts.h"

#include <QAction>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <QApplication>
#include <QResizeEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QSet>

namespace {

// A COLORREF holds red in its low byte. These greys read the same either way, but a colour with
// unequal channels would have to be written as 0x00BBGGRR.
constexpr COLORREF kOrderRowBk = 0x00DCDCDC;   // RGB 220, 220, 220
constexpr COLORREF kCompletedText = 0x00808080; // RGB 128, 128, 128
constexpr COLORREF kOpenText = 0x00000000;

// QRect's right and bottom are the last pixels inside, while RECT's lie one past them: QRect(0, 0,
// 10, 5) has right 9 and bottom 4 and becomes {0, 0, 10, 5}.
RECT ToRect(const QRect& r) { return RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1}; }

// A store that hands a retouch out without an id gets one made from its object, so that its row
// stays put across refreshes and completing names it.
QString RetouchIdOf(const CRetouchRecord& record)
{
    if (!record.RetouchID.isEmpty())
        return record.RetouchID;
    return ObjectRetouchID(record.Object);
}

bool SameGroups(const CRetouchPage::Groups& a, const CRetouchPage::Groups& b)
{
    // Both maps are sorted by key, so equal sizes let one walk compare them pair by pair without
    // the second iterator running past its end. The record counts checked below do the same for
    // the inner walk.
    if (a.size() != b.size())
        return false;
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
        if (ia->first != ib->first || ia->second.ids != ib->second.ids || ia->second.images != ib->second.images ||
            ia->second.records.size() != ib->second.records.size())
            return false;
        for (auto ra = ia->second.records.begin(), rb = ib->second.records.begin(); ra != ia->second.records.end(); ++ra, ++rb)
            if (ra->first != rb->first || !RetouchEntryEqual(ra->second, rb->second))
                return false;
    }
    return true;
}

// The selected rows whose order the page holds: each with its order key, its retouch id (empty
// on the order's own row) and the order's group.
template <typename Each> void ForEachSelectedGroupRow(const CRetouchPage& page, Each each)
{
    for (int row : page.Grid()->GetSelectedRows()) {
        QString order, id;
        CRetouchPage::SplitRowKey(page.RowKey(row), order, id);
        const auto g = page.GetGroups().find(order);
        if (g == page.GetGroups().end())
            continue;
        // The group is handed over by reference into the page's own map, so the callback must not
        // do anything that replaces the groups, such as a refresh.
        each(order, id, g->second);
    }
}
} // namespace

CRetouchPage::CRetouchPage(const DocumentPtr& document) : COrdersSplitPage(document)
{
    setObjectName(QStringLiteral("CRetouchPage"));
    m_font = QApplication::font();
    m_font.setPointSize(8);
    m_font.setWeight(QFont::Normal);
    m_boldFont = m_font;
    m_boldFont.setWeight(700);
    // The strip's captions: 7 vertical dialog units high.
    m_captionFont = QApplication::font();
    // QFont takes no pixel size below 1, hence the lower bound.
    m_captionFont.setPixelSize(std::max(1, DialogUnitsToPixelsY(7, GetDialogBaseUnits())));
    m_captionFont.setWeight(QFont::Normal);
    m_badgeFont = m_captionFont;
}

CRetouchPage::~CRetouchPage()
{
    // Without a grid CreatePage has not got as far as starting the layout, and saving would
    // overwrite the stored split with values that were never read.
    if (m_grid)
        m_layout.Save();
    // The strip hands its cells back while it goes: it goes while the page still stands.
    delete m_strip;
    m_strip = nullptr;
}

bool CRetouchPage::CreatePage(QWidget* parent, int id)
{
    // The page stays hidden while its children are built. The layout is started once they have
    // their first rectangles, and the rows are filled last, because Refresh needs the grid and the
    // selection handler needs the strip.
    setParent(parent);
    setProperty("controlId", id);
    hide();
    const DialogBaseUnits base = GetDialogBaseUnits();
    const int w = DialogUnitsToPixelsX(100, base);
    const int h = DialogUnitsToPixelsY(100, base);
    m_grid = new CGridCtrl(this);
    m_grid->setObjectName(QStringLiteral("retouchGrid"));
    m_grid->setProperty("controlId", int(IDC_GRID));
    m_grid->setGeometry(0, 0, w, h);
    m_grid->SetListMode(true);
    // The order of the rows belongs to SortRows, which keeps a group's retouches with their order;
    // sorting by a header click would tear them apart.
    m_grid->SetHeaderSort(false);
    m_grid->SetColumnResize(true);
    m_grid->SetEditable(false);
    // The focus cell looks like the others, and the area past the cells like the cells.
    m_grid->SetNoFocusFrame(true);
    m_grid->SetBkColour(m_grid->GetTextBkColour());
    SetOrderGridColumns(*m_grid, m_font, QStringLiteral("Order/Retouching"), QStringLiteral("Customer/Target"));
    m_grid->SetImageList(&OrderSourceImages());
    connect(m_grid, &CGridCtrl::RowSelectionChanged, this, [this](GridNotify&) { OnRetouchSelChanged(); });
    m_grid->show();
    // The divider only marks the place of the bar the splitter paints.
    m_divider = new QLabel(this);
    m_divider->setObjectName(QStringLiteral("retouchDivider"));
    m_divider->setProperty("controlId", int(IDC_DIVIDER));
    m_divider->setAttribute(Qt::WA_TranslucentBackground);
    m_divider->setGeometry(0, h, w, 7);
    m_divider->hide();
    // The page passes itself as the strip's owner too, which is how clicks, activations and
    // drawing requests reach OnCellClick, OnCellActivate and OnDrawCell.
    m_strip = new COwnerCellCtl(5, 1, COwnerCellCtl::MultipleSelection, this, this);
    if (!m_strip->Create(WS_HSCROLL, QRect(0, h + 7, w, h), this, IDC_STRIP))
        return false;
    m_strip->setObjectName(QStringLiteral("retouchStrip"));
    m_strip->show();
    // The three rectangles lie one below the other without a gap. With h at 200 the grid takes
    // rows 0 to 199, the bar 200 to 206 and the strip 207 to 406, which gives the total of 2 * 200
    // + 7 = 407.
    m_layout.Start(this, {m_grid, m_divider, m_strip}, QRect(0, 0, w, 2 * h + 7));
    setMouseTracking(true);
    if (!COrdersViewPage::CreatePage(parent, id))
        return false;
    // A page made while a job is open has missed that job's open event.
    m_bJobOpen = m_document->IsOpen();
    if (m_bJobOpen)
        Refresh();
    return true;
}

void CRetouchPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int y = m_layout.Position();
    // The bar is 7 pixels high and centred on the split: at 200 it covers rows 197 to 203, with
    // the line through its middle.
    painter.fillRect(QRect(0, y - 3, width(), 7), palette().button());
    painter.setPen(palette().mid().color());
    painter.drawLine(0, y, width(), y);
    // Qt allows one active painter on a widget at a time, so this one is ended before the tracker
    // gets its turn to paint.
    painter.end();
    m_layout.Tracker().OnPaint(this);
}

void CRetouchPage::OnActiveChanged(bool active)
{
    // The split is worked out anew each time the page comes to the front. The grid check covers a
    // page that has not been created yet.
    if (active && m_grid)
        m_layout.OnSize(true);
}

// The row's data is the link between grid and groups: rows are recognised by this key and not by
// their number, which changes with sorting and deleting.
QString CRetouchPage::RowKey(int row) const { return VariantToText(m_grid->GetRowData(row)); }

void CRetouchPage::SplitRowKey(const QString& key, QString& order, QString& id)
{
    // The first colon parts the key: "17:42" is retouch 42 of order 17, "17:" is the row of order
    // 17 itself, and ":42" is a retouch without an order. An order key must therefore hold no
    // colon, while an id may. A text without a colon counts as an order key with no id.
    const int colon = key.indexOf(QLatin1Char(':'));
    order = colon < 0 ? key : key.left(colon);
    id = colon < 0 ? QString() : key.mid(colon + 1);
}

CRetouchRecord CRetouchPage::FindRetouchRecord(const QString& group, const QString& id) const
{
    const auto g = m_groups.find(group);
    // An unknown group or id yields a default record, not an error, so callers can use the result
    // without asking first. The record is a copy and stays valid when the groups are replaced.
    if (g == m_groups.end())
        return CRetouchRecord();
    const auto r = g->second.records.find(id);
    return r == g->second.records.end() ? CRetouchRecord() : r->second;
}

// Callers tell a missing or unreadable order by the empty OrderKey of the result. The catch resets
// the record because GetOrder fills it in place and may have written part of it before throwing.
COrderRecord CRetouchPage::ReadOrder(const QString& orderKey) const
{
    COrderRecord order;
    if (orderKey.isEmpty())
        return order;
    try {
        m_document->GetOrder(CObjectID(orderKey), order);
    } catch (...) {
        // An order the job cannot read shows as one without order; the list stays usable.
        order = COrderRecord();
    }
    return order;
}

// Builds the second column of an order row from up to three pieces, for example "user: Last, First
// / Object (Folder) [Set]". A separator is added only when something stands before it, so an order
// with nothing but a pre-order set shows "[Set]" without a leading blank.
QString CRetouchPage::OrderTarget(const COrderRecord& order) const
{
    QString text;
    if (order.OrderKey.isEmpty())
        return text;
    if (!order.CustomerKey.isEmpty()) {
        const CObjectID id = m_document->FindCustomerByKey(order.CustomerKey);
        // A customer the job no longer has leaves no empty name pieces behind.
        if (!id.IsEmpty()) {
            const CCustomer customer = m_document->GetCustomer(id);
            text = customer[CCustomer::FieldUsername] + QStringLiteral(": ") + customer[CCustomer::FieldLastname] +
                   QStringLiteral(", ") + customer[CCustomer::FieldFirstname];
        }
    }
    if (OrderSourceKind(order) == OrderSourcePaper) {
        if (!text.isEmpty())
            text += QStringLiteral(" / ");
        text += m_document->GetObjectDisplayName(order.Object);
        // Subjects alone get their home folder added, and only when they have one.
        if (order.Object.type == OT_SUBJECT && !order.Object.key.IsEmpty()) {
            const CObjectID folder = m_document->GetSubjectHomeFolder(order.Object.key);
            if (!folder.IsEmpty())
                text += QStringLiteral(" (") + m_document->GetFolderName(folder) + QLatin1Char(')');
        }
    }
    if (!order.PreOrderSetID.IsEmpty()) {
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += QLatin1Char('[') + m_document->GetPreOrderSetName(order.PreOrderSetID) + QLatin1Char(']');
    }
    return text;
}

void CRetouchPage::AppendOrderRow(const QString& orderKey)
{
    const COrderRecord order = ReadOrder(orderKey);
    const DialogBaseUnits base = GetDialogBaseUnits();
    // Where the new row lands does not matter: Refresh appends rows only when the groups have
    // changed, and in that case sorts them afterwards.
    const int row = m_grid->InsertRow(QString());
    m_grid->SetRowHeight(row, DialogUnitsToPixelsY(10, base));
    // The colon with nothing behind it marks the order's own row; SplitRowKey returns an empty id
    // for it, and the other methods tell the two kinds of row apart by that.
    m_grid->SetRowData(row, Variant(orderKey + QLatin1Char(':')));
    m_grid->SetItemText(row, 1, order.OrderKey.isEmpty() ? QStringLiteral("/%R+") : OrderTitle(order));
    m_grid->SetItemText(row, 2, OrderTarget(order));
    for (int col = 1; col < 3; ++col) {
        m_grid->SetItemBkColour(row, col, kOrderRowBk);
        m_grid->SetItemFont(row, col, m_boldFont);
    }
    if (!order.OrderKey.isEmpty())
        m_grid->SetItemImage(row, 1, OrderSourceImage(order));
}

void CRetouchPage::AppendRetouchRow(const QString& orderKey, const CRetouchRecord& record)
{
    const DialogBaseUnits base = GetDialogBaseUnits();
    const int row = m_grid->InsertRow(QString());
    m_grid->SetRowHeight(row, DialogUnitsToPixelsY(10.5, base));
    // The id must come from RetouchIdOf, as in Refresh. With the bare RetouchID, a record that has
    // none would get the key of an order row.
    m_grid->SetRowData(row, Variant(orderKey + QLatin1Char(':') + RetouchIdOf(record)));
    SetRetouchRowTexts(row, record);
}

void CRetouchPage::SetRetouchRowTexts(int row, const CRetouchRecord& record)
{
    // The dots stay for a retouch that belongs to no order. With an order the text is made of
    // code, description and subtype, as in "P10: Print [matt]"; an empty product key leaves it
    // empty.
    QString product = QStringLiteral("..");
    if (!record.OrderKey.isEmpty()) {
        CProductRecord p;
        if (!record.ProductKey.isEmpty())
            m_document->GetProduct(record.ProductKey, p);
        product = p.Code;
        if (!p.Description.isEmpty())
            product += QStringLiteral(": ") + p.Description;
        if (!p.SubType.isEmpty())
            product += QStringLiteral(" [") + p.SubType + QLatin1Char(']');
    }
    m_grid->SetItemText(row, 1, product);
    m_grid->SetItemText(row, 2, m_document->GetObjectDisplayName(record.Object));
}

// Rewrites the second column in place after a folder was renamed. Order rows need it as well as
// retouch rows, since their text can hold a subject's home folder. Keys, selection and sorting are
// left as they are.
void CRetouchPage::RefreshObjectTexts()
{
    if (!m_grid || !m_document->IsOpen())
        return;
    for (int row = m_grid->GetFixedRowCount(); row < m_grid->GetRowCount(); ++row) {
        QString order, id;
        SplitRowKey(RowKey(row), order, id);
        if (id.isEmpty()) {
            if (!order.isEmpty())
                m_grid->SetItemText(row, 2, OrderTarget(ReadOrder(order)));
            // The heading row of the retouches without an order has both parts empty and keeps its
            // text.
            continue;
        }
        const auto group = m_groups.find(order);
        if (group == m_groups.end())
            continue;
        const auto record = group->second.records.find(id);
        if (record != group->second.records.end())
            m_grid->SetItemText(row, 2, m_document->GetObjectDisplayName(record->second.Object));
    }
    m_grid->viewport()->update();
}

// Brings the grid up to date in steps that depend on their order: collect the new groups, delete
// the rows that have gone, append the new ones, then compare with the old groups and adopt the
// new. Rows that stay are not rebuilt. m_groups has to describe the rows in the grid until the
// comparison is done.
void CRetouchPage::Refresh()
{
    if (!m_grid || !m_document->IsOpen())
        return;
    const OrdersOptions& options = OrdersOptions::Get();
    std::set<QString> listed;
    for (const CObjectID& key : m_document->GetOrderKeys(*options.ordersFilter, CObjectID(*options.ordersFilterSet)))
        listed.insert(key.Text());
    // Retouches without an order have no key the filter could list, so the filter's value decides
    // for them: they are shown for 0 and 1 and left out otherwise.
    const bool withoutOrder = *options.ordersFilter == 0 || *options.ordersFilter == 1;

    Groups groups;
    // Keys are noted here and erased after the loop, because an unidentified record may come after
    // others of the same order that have already made a group.
    std::set<QString> unidentified;
    // A retouch another workstation has locked stays listed, so that it can still be completed.
    for (const auto& entry : m_document->GetRetouches((*options.ordersShowCompleted ? 5 : 1) | 2)) {
        const CRetouchRecord& record = entry.second;
        if (record.Object.type == 0 || record.Object.key.IsEmpty())
            unidentified.insert(record.OrderKey);
        // A retouch is taken when its order passes the filter, or when it has no order and the
        // filter admits those.
        if (!(listed.count(record.OrderKey) || (record.OrderKey.isEmpty() && withoutOrder)))
            continue;
        const QString id = RetouchIdOf(record);
        RetouchGroup& group = groups[record.OrderKey];
        group.ids.insert(id);
        // The id is the key, so two records that yield the same id within one order share a row,
        // and the later one stands.
        group.records[id] = record;
    }
    // An order whose items are not all identified yet waits until they are.
    for (const QString& key : unidentified)
        groups.erase(key);
    // The second pass notes which images the orders use and under which package codes. The codes
    // become the captions in the strip, and the images named here lead the sorting and are the
    // ones marked. Codes are kept in a set, so two items with the same package show it once.
    for (auto& g : groups) {
        if (g.first.isEmpty())
            continue;
        const COrderRecord order = ReadOrder(g.first);
        for (const COrderItemRecord& item : order.Items) {
            const QString code = m_document->GetPackageCode(item.PackageKey);
            const auto images = item.GetAllImages();
            // Recorded by the image's id, as the strip and the objects' image lists name it (a
            // database job's image key is no id).
            for (const COrderComponentImage& image : images) {
                const CObjectID id = m_document->FindImageByKey(image.ImageKey);
                if (!id.IsEmpty())
                    g.second.images[id.Text()].insert(code);
            }
            // An item that names its images needs no pose, even when none of them could be found
            // in the job.
            if (!images.isEmpty())
                continue;
            // An item without images names its pose in its package options.
            const QString portrait = GetTaggedText(item.PackageOptions, QStringLiteral("portrait"));
            if (portrait.isEmpty())
                continue;
            // A portrait entry without a pose gives an empty text here, and the item is then
            // passed over.
            const QString pose = DecodeKeyValueList(portrait).value(QStringLiteral("pose"));
            const CTypedObjectID object = m_document->FindObjectByKey(item.ObjectKey);
            if (pose.isEmpty() || object.IsEmpty())
                continue;
            const CObjectID image = m_document->GetImageForObject(object, pose);
            if (!image.IsEmpty())
                g.second.images[image.Text()].insert(code);
        }
    }

    // Deleting runs from the bottom up, so that a removed row shifts only rows already visited.
    // Going down, deleting row 3 would move row 4 into its place and the loop would skip it.
    for (int row = m_grid->GetRowCount() - 1; row >= m_grid->GetFixedRowCount(); --row) {
        QString order, id;
        SplitRowKey(RowKey(row), order, id);
        const auto g = groups.find(order);
        // An order row goes when its group is gone; a retouch row goes also when its id is missing
        // from a group that remains.
        if (g == groups.end() || (!id.isEmpty() && !g->second.ids.count(id)))
            m_grid->DeleteRow(row);
    }
    for (const auto& g : groups) {
        // Here m_groups still holds the previous state and tells which rows exist. A new group
        // gets its order row and its retouches, a known one just the retouches whose ids it did
        // not have.
        const auto old = m_groups.find(g.first);
        if (old == m_groups.end())
            AppendOrderRow(g.first);
        for (const auto& r : g.second.records)
            if (old == m_groups.end() || !old->second.ids.count(r.first))
                AppendRetouchRow(g.first, r.second);
    }
    // With nothing changed, the sort order, the found rows and the marks are all left alone, so a
    // refresh without effect does not disturb someone working in the grid.
    if (!SameGroups(groups, m_groups)) {
        // A retouch kept in its row may name another object or product now (its order item was
        // identified again): the row shows what it names.
        for (int row = m_grid->GetFixedRowCount(); row < m_grid->GetRowCount(); ++row) {
            QString order, id;
            SplitRowKey(RowKey(row), order, id);
            const auto old = m_groups.find(order);
            if (id.isEmpty() || old == m_groups.end())
                continue;
            // Rows appended just now have no earlier record and already show the right texts;
            // those that were there before are rewritten when object, product or order differ.
            const auto before = old->second.records.find(id);
            const auto now = groups[order].records.find(id);
            if (before != old->second.records.end() && now != groups[order].records.end() &&
                (before->second.Object != now->second.Object || before->second.ProductKey != now->second.ProductKey ||
                 before->second.OrderKey != now->second.OrderKey))
                SetRetouchRowTexts(row, now->second);
        }
        // The groups are adopted before the calls below, since colouring, sorting and marking all
        // read m_groups.
        m_groups = std::move(groups);
        ColourRows();
        SortRows();
        // The found rows are kept as row numbers, which mean nothing after rows were added,
        // removed or sorted. The index holds row numbers too and is rebuilt at the next find.
        m_found.clear();
        m_foundPosition = -1;
        m_indexStale = true;
        RecomputeMarkedImages();
    }
    m_grid->viewport()->update();
}

void CRetouchPage::ColourRows()
{
    for (int row = m_grid->GetFixedRowCount(); row < m_grid->GetRowCount(); ++row) {
        QString order, id;
        SplitRowKey(RowKey(row), order, id);
        if (id.isEmpty())
            continue;
        // A status of -1 is what the page shows as completed. Both columns are set for open
        // retouches as well, so a row that was grey turns black again when its retouch is
        // reopened.
        const bool done = FindRetouchRecord(order, id).Status == -1;
        for (int col = 1; col < 3; ++col)
            m_grid->SetItemFgColour(row, col, done ? kCompletedText : kOpenText);
    }
}

// The grid calls a plain function, so SortRows passes the page along as an integer and it is
// turned back into a pointer here. The two casts must agree on the type.
int CRetouchPage::CompareRowsOf(CGridCtrl*, int row1, int row2, qintptr page)
{
    return reinterpret_cast<CRetouchPage*>(page)->CompareRows(row1, row2);
}

int CRetouchPage::CompareRows(int row1, int row2)
{
    QString k1, id1, k2, id2;
    SplitRowKey(RowKey(row1), k1, id1);
    SplitRowKey(RowKey(row2), k2, id2);
    // Retouches without an order come before those with one. The check also keeps the empty key
    // from being compared as an order below.
    if (k1.isEmpty() != k2.isEmpty())
        return k1.isEmpty() ? -1 : 1;
    if (k1 != k2) {
        // The two records have to live until CompareOrderRows returns, because it gets their
        // addresses. They are read from the job for each comparison of rows from different orders.
        const COrderRecord a = ReadOrder(k1), b = ReadOrder(k2);
        const auto customer = [this](const COrderRecord& order) { return OrderTarget(order); };
        const auto set = [this](const COrderRecord& order) {
            return order.PreOrderSetID.IsEmpty() ? QString() : m_document->GetPreOrderSetName(order.PreOrderSetID);
        };
        const int c = CompareOrderRows(OrderRowSide{&a, -1}, OrderRowSide{&b, -1}, customer, set);
        if (c != 0)
            return c;
    }
    // Within one order its order row leads, then the retouches by object name and id.
    if (id1.isEmpty() != id2.isEmpty())
        return id1.isEmpty() ? -1 : 1;
    const CRetouchRecord r1 = FindRetouchRecord(k1, id1);
    const CRetouchRecord r2 = FindRetouchRecord(k2, id2);
    const int names = QString::compare(m_document->GetObjectDisplayName(r1.Object), m_document->GetObjectDisplayName(r2.Object),
                                       Qt::CaseInsensitive);
    if (names != 0)
        return names < 0 ? -1 : 1;
    // The id settles the order of retouches whose objects have the same name, so that such rows do
    // not change places from one sort to the next.
    const int ids = QString::compare(id1, id2);
    return ids < 0 ? -1 : (ids > 0 ? 1 : 0);
}

void CRetouchPage::SortRows()
{
    // Sorting moves rows, so the row numbers in the index are out of date afterwards, whether the
    // call comes from Refresh or from a change of the sort options.
    m_grid->SortRows(&CRetouchPage::CompareRowsOf, true, reinterpret_cast<qintptr>(this));
    m_indexStale = true;
}

// Maps keys and ids to rows for the finds. Only the rows of real orders go in, so a find lands on
// the order's row and not on one of its retouches. Each entry is a set of rows, as a customer or
// subject may appear in several orders.
void CRetouchPage::RebuildIndex()
{
    m_textIndex.clear();
    m_subjects.clear();
    m_families.clear();
    m_folders.clear();
    m_customers.clear();
    for (int row = m_grid->GetFixedRowCount(); row < m_grid->GetRowCount(); ++row) {
        QString order, id;
        SplitRowKey(RowKey(row), order, id);
        if (!id.isEmpty() || order.isEmpty())
            continue;
        const COrderRecord record = ReadOrder(order);
        m_textIndex[order].insert(row);
        // Orders name customers and objects by key while the finds ask by id, so each key is
        // translated before it is entered.
        if (!record.CustomerKey.isEmpty())
            m_customers[m_document->FindCustomerByKey(record.CustomerKey)].insert(row);
        for (const COrderItemRecord& item : record.Items) {
            if (item.ObjectKind == OrderItemSubject)
                m_subjects[m_document->FindSubjectByKey(item.ObjectKey)].insert(row);
            else if (item.ObjectKind == OrderItemFamily)
                m_families[m_document->FindFamilyByKey(item.ObjectKey)].insert(row);
            else if (item.ObjectKind == OrderItemFolder)
                m_folders[m_document->FindFolderByKey(item.ObjectKey)].insert(row);
        }
    }
    m_indexStale = false;
}

// Finds the orders whose key begins with the text. Among 1, 12, 120 and 13, the text "12" starts
// the walk at 12, takes 12 and 120 and stops at 13. An empty text is the beginning of every key
// and returns all order rows.
std::set<int> CRetouchPage::FindRowsByText(const QString& text)
{
    if (m_indexStale)
        RebuildIndex();
    std::set<int> rows;
    for (auto it = m_textIndex.lower_bound(text); it != m_textIndex.end(); ++it) {
        // A key that lacks the prefix ends the walk only if it also sorts at or behind the text
        // when case is ignored; otherwise it is stepped over.
        if (it->first.left(text.size()) != text && QString::compare(it->first, text, Qt::CaseInsensitive) >= 0)
            break;
        if (it->first.left(text.size()) == text)
            rows.insert(it->second.begin(), it->second.end());
    }
    return rows;
}

// The finds end here. The rows come from a set and so are in ascending order; the first is
// selected and scrolled into view, the others wait for FindNext. An empty set still clears the
// selection and the strip, and returns false.
bool CRetouchPage::SelectFoundRows(const std::set<int>& rows)
{
    m_found.assign(rows.begin(), rows.end());
    m_foundPosition = m_found.empty() ? -1 : 0;
    m_grid->SelectAll(false);
    if (!m_found.empty()) {
        m_grid->SelectRow(m_found.front(), true);
        m_grid->EnsureVisible(m_found.front(), 1);
    }
    m_grid->viewport()->update();
    OnRetouchSelChanged();
    return !m_found.empty();
}

bool CRetouchPage::FindSubject(const CObjectID& subject)
{
    // The index is rebuilt on demand and not at each change, so several changes in a row cost one
    // rebuild at the next find. FindFamily and FindCustomer work the same way; an id that is not
    // in the index selects nothing.
    if (m_indexStale)
        RebuildIndex();
    const auto it = m_subjects.find(subject);
    return SelectFoundRows(it == m_subjects.end() ? std::set<int>() : it->second);
}

bool CRetouchPage::FindFamily(const CObjectID& family)
{
    if (m_indexStale)
        RebuildIndex();
    const auto it = m_families.find(family);
    return SelectFoundRows(it == m_families.end() ? std::set<int>() : it->second);
}

bool CRetouchPage::FindCustomer(const CObjectID& customer)
{
    if (m_indexStale)
        RebuildIndex();
    const auto it = m_customers.find(customer);
    return SelectFoundRows(it == m_customers.end() ? std::set<int>() : it->second);
}

// The search is by prefix, so looking for order 12 also finds 120; FindNext leads on to it.
bool CRetouchPage::FindOrder(const QString& key) { return SelectFoundRows(FindRowsByText(key)); }

// The found rows do not wrap round. With three of them, next is possible at positions 0 and 1 and
// previous at 1 and 2. A position of -1, meaning nothing found, rules out both.
bool CRetouchPage::CanFindNext() { return m_foundPosition >= 0 && m_foundPosition + 1 < int(m_found.size()); }
bool CRetouchPage::CanFindPrevious() { return m_foundPosition > 0; }

void CRetouchPage::MoveFound(int step)
{
    const int position = m_foundPosition + step;
    // The bounds are checked here again, so a step without a prior CanFindNext or CanFindPrevious
    // does nothing.
    if (m_foundPosition < 0 || position < 0 || position >= int(m_found.size()))
        return;
    m_foundPosition = position;
    m_grid->SelectAll(false);
    m_grid->SelectRow(m_found[size_t(position)], true);
    m_grid->EnsureVisible(m_found[size_t(position)], 1);
    m_grid->viewport()->update();
    OnRetouchSelChanged();
}

void CRetouchPage::FindNext() { MoveFound(1); }
void CRetouchPage::FindPrevious() { MoveFound(-1); }

// Completes the selected retouches in two rounds: those that can be locked at once, then those the
// job refused. The ids are gathered before the first lock, because an event about a changed
// retouch makes Refresh replace the groups they are read from.
void CRetouchPage::OnRetouchingCompleted()
{
    // A set, since an order row and one of its own retouches may both be selected; the retouch is
    // then still completed once.
    QSet<QString> ids;
    ForEachSelectedGroupRow(*this, [&](const QString&, const QString& id, const RetouchGroup& group) {
        if (!id.isEmpty()) {
            ids.insert(id);
            return;
        }
        // A selected order row stands for all retouches of its group.
        for (const QString& retouch : group.ids)
            ids.insert(retouch);
    });
    const QString who = GetUserAtComputer();
    QSet<QString> refused;
    for (const QString& id : ids) {
        // An empty code means the lock was not granted. Otherwise the code is needed to release
        // the retouch again, and the release is what completes it.
        const QString code = m_document->LockRetouch(CObjectID(id), who, false);
        if (code.isEmpty())
            refused.insert(id);
        else
            m_document->ReleaseRetouch(CObjectID(id), code, true);
    }
    // Refused ids may also belong to retouches that are completed already; they drop out in there,
    // as they are not among the locked ones.
    if (!refused.isEmpty())
        CompleteLockedRetouches(refused, who);
    // Refresh does not touch the strip, so selection and strip are emptied here; otherwise the
    // images of retouches that have left the grid would remain.
    m_grid->SelectAll(false);
    if (m_strip)
        m_strip->DeleteAllCells();
    Refresh();
}

QString CRetouchPage::ForcedLocker(const QString& who, const QString& holder)
{
    // The column holds 255 characters; an earlier forcing's note is not carried on.
    const QString previous = holder.section(QStringLiteral(" (forced over "), 0, 0);
    return (who + QStringLiteral(" (forced over ") + previous + QLatin1Char(')')).left(255);
}

void CRetouchPage::CompleteLockedRetouches(const QSet<QString>& refused, const QString& who)
{
    // Only retouches locked now are forced; one completed or removed meanwhile is left as it is,
    // the refresh shows it. A lock this workstation left behind (a completing that failed half
    // way) is its own and is taken back without asking.
    std::map<QString, QString> own, holders;
    for (const auto& entry : m_document->GetRetouches(0x02)) {
        if (!refused.contains(entry.second.RetouchID))
            continue;
        const QString holder = entry.second.LockedBy;
        // The holder's text may carry a forcing note, so just the part before it is compared with
        // this user and computer.
        const bool ours = holder.section(QStringLiteral(" (forced over "), 0, 0) == who;
        (ours ? own : holders)[entry.second.RetouchID] = holder;
    }
    // The third argument forces the lock. If even that yields no code the retouch is passed over,
    // and the refresh that follows shows its state.
    const auto complete = [this](const QString& retouch, const QString& locker) {
        const CObjectID id(retouch);
        const QString code = m_document->LockRetouch(id, locker, true);
        if (!code.isEmpty())
            m_document->ReleaseRetouch(id, code, true);
    };
    // Its locking user stays, a forcing noted in it included.
    for (const auto& lock : own)
        complete(lock.first, lock.second);
    if (holders.empty())
        return;
    // A workstation that holds several of the locks is named once in the question.
    QStringList names;
    for (const auto& holder : holders)
        if (!names.contains(holder.second))
            names << holder.second;
    const QString text = QStringLiteral("%1 of the selected retouches %2 locked by another workstation (%3).\n"
                                        "Complete %4 all the same?")
                             .arg(holders.size())
                             .arg(holders.size() == 1 ? QStringLiteral("is") : QStringLiteral("are"))
                             .arg(names.join(QStringLiteral(", ")))
                             .arg(holders.size() == 1 ? QStringLiteral("it") : QStringLiteral("them"));
    // The default button is No, so a stray Enter does not override other people's locks. On No
    // they stay as they are, while this workstation's own leftovers have been completed above.
    if (AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    for (const auto& holder : holders)
        complete(holder.first, ForcedLocker(who, holder.second));
}

void CRetouchPage::OnSelectAll()
{
    for (int row = m_grid->GetFixedRowCount(); row < m_grid->GetRowCount(); ++row)
        m_grid->SelectRow(row, true);
    m_grid->viewport()->update();
    // Called once all rows are selected, so that the strip shows the images of the full selection.
    OnRetouchSelChanged();
}

// Rows and groups must be cleared together. Refresh takes a group in m_groups as proof that its
// rows are in the grid, so a group left behind would not get its rows back when the next job
// opens.
void CRetouchPage::Clear()
{
    m_groups.clear();
    // Marks are dropped here and nowhere else, so a choice made in the strip lasts as long as the
    // job is open.
    m_marked.clear();
    if (m_strip)
        m_strip->DeleteAllCells();
    // Cutting back to the fixed rows keeps the header.
    if (m_grid)
        m_grid->SetRowCount(m_grid->GetFixedRowCount());
    m_found.clear();
    m_foundPosition = -1;
    m_textIndex.clear();
    m_subjects.clear();
    m_families.clear();
    m_folders.clear();
    m_customers.clear();
    m_indexStale = true;
}

// The return value says whether the command is this page's business, the action's state whether it
// can run now. An inactive page returns false and leaves the command to others. Selecting all
// works in a read-only job too, as it changes nothing.
bool CRetouchPage::OnUpdateCommand(UINT id, QAction* action)
{
    const bool usable = IsActive() && m_document->IsOpen() && !m_document->IsReadOnly();
    switch (id) {
    case OrdersCmd::RetouchingCompleted:
        action->setEnabled(usable && !m_grid->GetSelectedRows().empty());
        return IsActive();
    case OrdersCmd::EditImage:
    case OrdersCmd::ExportImages:
        // Both are retouching steps: offered only once an editing program is set.
        action->setEnabled(usable && !DocumentImageEditorOption().isEmpty() && m_strip->GetSelectedCount() > 0);
        return IsActive();
    case OrdersCmd::SelectAll:
        if (!IsActive())
            return false;
        action->setEnabled(true);
        return true;
    default: return false;
    }
}

bool CRetouchPage::OnCommand(UINT id)
{
    if (!IsActive())
        return false;
    // A throwaway action puts the command through the same rules as the menu, so one that arrives
    // by another way, such as a shortcut, cannot run while its menu entry would be disabled.
    QAction probe;
    if (!OnUpdateCommand(id, &probe) || !probe.isEnabled())
        return false;
    switch (id) {
    case OrdersCmd::RetouchingCompleted: RunCommand([this] { OnRetouchingCompleted(); }); return true;
    case OrdersCmd::EditImage: RunCommand([this] { OnEditImage(); }); return true;
    case OrdersCmd::ExportImages: RunCommand([this] { OnExportImages(); }); return true;
    case OrdersCmd::SelectAll: OnSelectAll(); return true;
    default: return false;
    }
}

CObjectIDList CRetouchPage::SelectedStripImages() const
{
    CObjectIDList images;
    for (int i = 0; i < m_strip->GetCellCount(); ++i)
        if (m_strip->IsSelected(COwnerCellCtl::CellRef::Index(i))) {
            // A cell's value is the image's id followed by package codes, parted by tabs; the
            // first field is the id. The result follows the order of the cells.
            const QString text = VariantToText(m_strip->GetCellValue(COwnerCellCtl::CellRef::Index(i)));
            images.append(CObjectID(text.section(QLatin1Char('\t'), 0, 0)));
        }
    return images;
}

void CRetouchPage::OnEditImage()
{
    // These checks are needed although OnCommand makes similar ones, because activating a cell
    // comes here directly. m_editing keeps a second start out while the first EditImages call is
    // still running.
    if (!IsActive() || m_document->IsReadOnly() || m_editing)
        return;
    const CObjectIDList images = SelectedStripImages();
    if (images.isEmpty())
        return;
    m_editing = true;
    try {
        m_document->EditImages(images, false);
    } catch (...) {
        // The flag is reset before the exception goes on; left set, it would block editing for as
        // long as the page exists.
        m_editing = false;
        throw;
    }
    m_editing = false;
}

void CRetouchPage::OnExportImages()
{
    // The images are noted before the dialog opens, so the ones that get a retouch below are those
    // that were offered for export.
    const CObjectIDList images = SelectedStripImages();
    if (images.isEmpty())
        return;
    CImagesExportDlg dialog(m_document, images, window());
    dialog.exec();
    // Unless everything was copied, no retouch is recorded, not even for the images that did get
    // out.
    if (!dialog.AllCopied())
        return;
    for (const CObjectID& image : images)
        m_document->AddImageRetouch(image, GetUserAtComputer());
}

// Fills the strip with the images of the selected rows, grouped by order. An image several
// retouches of one order lead to is shown once, thanks to the set; an image in two orders gets a
// cell under each.
void CRetouchPage::OnRetouchSelChanged()
{
    if (!m_strip)
        return;
    std::map<QString, std::set<QString>> imagesByOrder;
    ForEachSelectedGroupRow(*this, [&](const QString& order, const QString& id, const RetouchGroup& group) {
        for (const auto& r : group.records) {
            // On a retouch row just its own record counts; on the order's row the id is empty and
            // all records of the group do.
            if (!id.isEmpty() && r.first != id)
                continue;
            const CTypedObjectID& object = r.second.Object;
            // A retouch of an image contributes that image, one of a subject, family or folder the
            // images of that object.
            if (object.type == OT_IMAGE)
                imagesByOrder[order].insert(object.key.Text());
            else if ((object.type == OT_SUBJECT || object.type == OT_FAMILY || object.type == OT_FOLDER) && !object.key.IsEmpty())
                for (const CObjectID& image : m_document->GetObjectImages(object))
                    imagesByOrder[order].insert(image.Text());
        }
    });
    // Redrawing is held back while the cells are replaced, so the strip is painted once and not
    // after each insertion.
    m_strip->SetRedraw(false);
    m_strip->DeleteAllCells();
    for (const auto& entry : imagesByOrder) {
        const RetouchGroup& group = m_groups[entry.first];
        for (const QString& key : SortImages(std::vector<QString>(entry.second.begin(), entry.second.end()), entry.first)) {
            // Image 81 ordered in packages A and C becomes "81", tab, "A", tab, "C". The strip's
            // other methods take the first field as the id, and the caption shows the rest.
            QString text = key;
            const auto codes = group.images.find(key);
            if (codes != group.images.end())
                for (const QString& code : codes->second)
                    text += QLatin1Char('\t') + code;
            const COwnerCellCtl::CellPos pos =
                m_strip->InsertCell(COwnerCellCtl::CellRef::Index(m_strip->GetCellCount()), nullptr, Variant(text));
            // Deleting the cells lost their selection, so it is restored from the marks. An image
            // without an entry stays unselected.
            const auto marked = m_marked.find(key);
            if (marked != m_marked.end() && marked->second)
                m_strip->SetSelected(COwnerCellCtl::CellRef::Index(pos.index), true);
        }
    }
    m_strip->SetRedraw(true);
    m_strip->update();
}

// Tells whether a comes before b: images the order uses first, then matched ones, then by object
// name and pose, and last by index in the job. Both sides are judged by the same steps, and equal
// images give false both ways, as std::stable_sort requires.
bool CRetouchPage::CompareImages(const QString& a, const QString& b, const QString& orderKey) const
{
    const auto g = m_groups.find(orderKey);
    const bool ua = g != m_groups.end() && g->second.images.count(a) != 0;
    const bool ub = g != m_groups.end() && g->second.images.count(b) != 0;
    if (ua != ub)
        return ua;
    const CObjectID ia(a), ib(b);
    const bool ma = m_document->IsInMatchTable(ia), mb = m_document->IsInMatchTable(ib);
    if (ma != mb)
        return ma;
    // Past the check above both images are matched or neither is, so one test is enough before
    // both match objects are read.
    if (ma) {
        const CTypedObjectID oa = m_document->GetMatchObject(m_document->GetMatchTableKey(ia));
        const CTypedObjectID ob = m_document->GetMatchObject(m_document->GetMatchTableKey(ib));
        if (oa == ob) {
            const TextSet pa = m_document->GetImagePose(ia), pb = m_document->GetImagePose(ib);
            // Among images of the same object, those with a pose come before those without.
            if (pa.empty() != pb.empty())
                return !pa.empty();
            if (pa != pb)
                return std::lexicographical_compare(pa.begin(), pa.end(), pb.begin(), pb.end());
        } else {
            const int names = QString::compare(m_document->GetObjectDisplayName(oa), m_document->GetObjectDisplayName(ob),
                                               Qt::CaseInsensitive);
            if (names != 0)
                return names < 0;
        }
    }
    // This decides for unmatched images, for the same object in the same pose, and for different
    // objects that share a name.
    return m_document->GetImageIndex(ia) < m_document->GetImageIndex(ib);
}

std::vector<QString> CRetouchPage::SortImages(std::vector<QString> images, const QString& orderKey) const
{
    // The sort is stable, so images that compare as equal keep the order the caller gave them.
    std::stable_sort(images.begin(), images.end(),
                     [&](const QString& a, const QString& b) { return CompareImages(a, b, orderKey); });
    return images;
}

void CRetouchPage::OnImageRetouched(const QString& image)
{
    if (!m_strip)
        return;
    // The loop goes on after a hit, as the image may stand in the strip once for each selected
    // order. The cells are drawn again because their corner mark depends on the retouched state.
    for (int i = 0; i < m_strip->GetCellCount(); ++i)
        if (VariantToText(m_strip->GetCellValue(COwnerCellCtl::CellRef::Index(i))).section(QLatin1Char('\t'), 0, 0) == image)
            m_strip->RedrawCellLater(COwnerCellCtl::CellRef::Index(i), 0);
}

// Proposes which images to select in the strip. A retouch of an image marks that image; one of a
// subject, family or folder marks those of its images the order uses. It sets marks but takes none
// away, so marks made by clicking remain.
void CRetouchPage::RecomputeMarkedImages()
{
    for (const auto& g : m_groups)
        for (const auto& r : g.second.records) {
            const CTypedObjectID& object = r.second.Object;
            if (object.type == OT_IMAGE) {
                if (!object.key.IsEmpty())
                    m_marked[object.key.Text()] = true;
                continue;
            }
            if ((object.type != OT_SUBJECT && object.type != OT_FAMILY && object.type != OT_FOLDER) || object.key.IsEmpty())
                continue;
            std::vector<QString> images;
            for (const CObjectID& image : m_document->GetObjectImages(object))
                images.push_back(image.Text());
            // The sorting matters for the fallback below, which takes the first image.
            images = SortImages(std::move(images), g.first);
            bool any = false;
            for (const QString& image : images)
                if (g.second.images.count(image)) {
                    m_marked[image] = true;
                    any = true;
                }
            // If the order uses none of the object's images 5, 6 and 7, the one that sorts first
            // is marked, so the object still has an image to edit.
            if (!any && !images.empty())
                m_marked[images.front()] = true;
        }
}

// A click switches one cell and leaves the others alone. The new state also goes into m_marked,
// from which the strip is rebuilt when other rows are selected; without that the choice would be
// lost.
void CRetouchPage::OnCellClick(COwnerCellCtl* ctl, UINT, int index)
{
    if (ctl != m_strip || index < 0)
        return;
    const QString key = VariantToText(m_strip->GetCellValue(COwnerCellCtl::CellRef::Index(index))).section(QLatin1Char('\t'), 0, 0);
    const bool select = !m_strip->IsSelected(COwnerCellCtl::CellRef::Index(index));
    m_marked[key] = select;
    m_strip->SetSelected(COwnerCellCtl::CellRef::Index(index), select);
}

void CRetouchPage::OnCellActivate(COwnerCellCtl* ctl, int)
{
    if (ctl == m_strip)
        RunCommand([this] { OnEditImage(); });
}

// Draws one strip cell: frame, picture and caption. The result tells the control whether the cell
// is finished; false means the picture or the caption could not be drawn. An index below 0 is a
// place without an image and gets a plain fill.
bool CRetouchPage::OnDrawCell(COwnerCellCtl* ctl, QPainter& target, int index, const QRect& cell, const QRect& clip, int mode)
{
    if (ctl != m_strip)
        return COwnerCellCtlOwner::OnDrawCell(ctl, target, index, cell, clip, mode);
    if (cell.isEmpty())
        return true;
    // Drawn off-screen and copied in one step.
    QImage buffer(cell.size(), QImage::Format_RGB32);
    QPainter dc(&buffer);
    // The shift lets the code below use the strip's coordinates: a cell starting at x 300 is drawn
    // from column 0 of the buffer.
    dc.translate(-cell.topLeft());
    const bool selected = index >= 0 && m_strip->IsSelected(COwnerCellCtl::CellRef::Index(index));
    dc.fillRect(cell, index < 0 ? QColor(224, 224, 224) : selected ? QColor(144, 144, 144) : QColor(208, 208, 208));
    bool drawn = true;
    if (m_bJobOpen && index >= 0) {
        COwnerCellCtl::DrawCellFrame(dc, cell, true, selected);
        const QStringList fields = VariantToText(m_strip->GetCellValue(COwnerCellCtl::CellRef::Index(index))).split(QLatin1Char('\t'));
        const DialogBaseUnits base = GetDialogBaseUnits();
        const QRect inner = cell.adjusted(DialogUnitsToPixelsX(4, base), DialogUnitsToPixelsY(4, base),
                                          -DialogUnitsToPixelsX(4, base), -DialogUnitsToPixelsY(4, base));
        const int band = DialogUnitsToPixelsY(9.5, base);
        // The caption takes the bottom of the inner rectangle. QRect's bottom is inclusive, hence
        // the + 1: from 10 to 109 with a band of 20 it covers rows 90 to 109. The picture gets the
        // rest, less a gap of 2 units.
        const QRect caption(inner.left(), inner.bottom() - band + 1, inner.width(), band);
        const QRect area(inner.left(), inner.top(), inner.width(), inner.height() - band - DialogUnitsToPixelsY(2, base));
        const QString image = fields.value(0);
        bool pictured = false;
        // A failure is caught here so that one bad picture spoils neither the remaining cells nor
        // the painting of the strip.
        try {
            pictured = DrawCellImage(dc, area, image, mode);
        } catch (const std::exception& e) {
            // The cell keeps its frame and caption; the reason goes to the log.
            qWarning("retouch page: the picture of image %s cannot be drawn: %s", qPrintable(image), e.what());
        } catch (const ComError& e) {
            qWarning("retouch page: the picture of image %s cannot be drawn: COM error 0x%08x", qPrintable(image),
                     unsigned(e.Error()));
        }
        const bool captioned = DrawCellCaption(dc, caption, image, fields.mid(1));
        drawn = pictured && captioned;
        // A cell that declined waits for its postponed drawing, which loads the picture.
        if (!pictured && mode == COwnerCellCtl::DrawOrDecline)
            return false;
    }
    // The painter has to be finished with the buffer before the buffer is drawn as an image.
    dc.end();
    target.drawImage(cell.topLeft(), buffer);
    return drawn;
}

// Draws the picture, its corner marks, the file name and the frame. It returns false when there is
// no picture to show and throws when a bitmap call fails; OnDrawCell deals with both.
bool CRetouchPage::DrawCellImage(QPainter& dc, const QRect& area, const QString& imageKey, int mode)
{
    if (area.width() <= 0 || area.height() <= 0)
        return false;
    const CObjectID image(imageKey);
    ComPtr<zorImage::IBitmap> bitmap = m_document->GetImageDefaultBitmap(image, 0, ImageObjectRenderDraft);
    // The full image object is fetched only when declining is not allowed, which keeps the first
    // pass over the strip from waiting for images to load.
    if (!bitmap && mode != COwnerCellCtl::DrawOrDecline)
        bitmap = m_document->GetImageObject(image, 0, ImageObjectRenderDraft);
    if (!bitmap)
        return false;
    LONG pixelsWide = 0;
    LONG pixelsHigh = 0;
    ThrowIfFailed(bitmap->get_Width(&pixelsWide));
    ThrowIfFailed(bitmap->get_Height(&pixelsHigh));
    if (pixelsWide <= 0 || pixelsHigh <= 0)
        return false;
    const DialogBaseUnits base = GetDialogBaseUnits();
    dc.fillRect(area, QBrush(QColor(192, 192, 192), Qt::DiagCrossPattern));
    const QRect fitted = FitAspectRect(area, int(pixelsWide), int(pixelsHigh));
    // The whole bitmap is drawn into this rectangle, whose size follows the image's view. It may
    // reach past the picture area, so the drawing below is clipped to that area and cannot run
    // into the cell's frame or caption.
    const QRect shown = CropRect(fitted, m_document->GetImageViewCombined(image, CObjectID()));
    dc.fillRect(fitted, Qt::white);
    {
        // The picture goes through the display's colour transform, as the job's other previews.
        HDC hdc = CreatePainterDC(&dc);
        const RECT clip = ToRect(area);
        IntersectClipRect(hdc, clip.left, clip.top, clip.right, clip.bottom);
        // The result is kept and checked after DeleteDC, so a failed drawing does not leak the
        // device context. The inner block ends the display device's life before the context it
        // draws on is deleted.
        HRESULT drawn = S_OK;
        {
            DisplayDevice device(hdc);
            DocSourceSpace source(m_document.get());
            const RECT from{0, 0, pixelsWide, pixelsHigh};
            drawn = device.DrawImage(source, bitmap.Get(), ToRect(shown), from, SRCCOPY);
        }
        DeleteDC(hdc);
        ThrowIfFailed(drawn);
    }

    const int legX = DialogUnitsToPixelsX(8.5, base), legY = DialogUnitsToPixelsY(8.5, base);
    const int right = area.right() + 1, bottom = area.bottom() + 1, left = area.left(), top = area.top();
    // Matching: dark on the primary image of an object with several, light on its others, red
    // when none is primary.
    if (m_document->IsInMatchTable(image)) {
        const CObjectID match = m_document->GetMatchTableKey(image);
        const CObjectIDList matches = m_document->GetMatchesForObject(m_document->GetMatchObject(match));
        // An object with a single match gets no mark, as there is nothing to choose between.
        if (matches.size() > 1) {
            CObjectID primary;
            // Several matches may be flagged primary, and the setting decides which counts. Of A,
            // B and C with B and C flagged, it is B when the primary image comes first and C
            // otherwise.
            if (m_document->IsPrimaryImageFirst()) {
                for (const CObjectID& m : matches)
                    if (m_document->IsMatchPrimary(m)) {
                        primary = m;
                        break;
                    }
            } else {
                for (auto m = matches.rbegin(); m != matches.rend(); ++m)
                    if (m_document->IsMatchPrimary(*m)) {
                        primary = *m;
                        break;
                    }
            }
            const QColor colour = primary.IsEmpty() ? QColor(255, 96, 96) : primary == match ? QColor(32, 32, 32) : QColor(196, 196, 196);
            const QPolygon triangle({QPoint(right, bottom), QPoint(right - legX, bottom), QPoint(right, bottom - legY)});
            dc.setPen(Qt::NoPen);
            dc.setBrush(colour);
            dc.drawPolygon(triangle);
            dc.setPen(Qt::white);
            dc.drawLine(triangle[1], triangle[2]);
        }
    }
    // A retouched image is marked in the top left corner, away from the match mark at the bottom
    // right, so both can be seen at once.
    if (m_document->IsImageRetouched(image)) {
        const QPolygon triangle({QPoint(left, top), QPoint(left + legX, top), QPoint(left, top + legY)});
        dc.setPen(Qt::NoPen);
        dc.setBrush(QColor(64, 64, 192));
        dc.drawPolygon(triangle);
        dc.setPen(Qt::black);
        dc.drawLine(triangle[1], triangle[2]);
    }
    // The marks leave a brush behind; with it the outline of the name label would be filled and
    // would cover the picture under it.
    dc.setBrush(Qt::NoBrush);

    // The name label over the picture's lightened bottom.
    const QFileInfo file(m_document->GetImagePath(image, 0, 0));
    // Without the extension only the last suffix goes: "a.b.jpg" becomes "a.b".
    const QString name = *ImagesOptions::Get().viewImageTagExt ? file.fileName() : file.completeBaseName();
    if (!name.isEmpty()) {
        dc.setFont(m_captionFont);
        const QFontMetrics metrics(m_captionFont);
        // The label is as wide as the name needs but leaves 16 units of the picture's width free.
        // In a very narrow cell the limit falls to 0 or below, and the label is left out.
        const int width = std::min(metrics.horizontalAdvance(name) + DialogUnitsToPixelsX(3, base),
                                   area.width() - DialogUnitsToPixelsX(16, base));
        if (width > 0) {
            const int height = metrics.height() + DialogUnitsToPixelsY(1.5, base);
            const int labelBottom = area.bottom() + 1 - DialogUnitsToPixelsY(3, base);
            const QRect label(area.left() + (area.width() - width) / 2, labelBottom - height, width, height);
            // The pixels are changed directly in the buffer, which knows nothing of the painter's
            // shift, so the label is first mapped to device coordinates. Cutting it to the
            // buffer's size keeps scanLine and the column index within bounds.
            const QRect device = dc.transform().mapRect(label) & QRect(QPoint(0, 0), dc.device() ? QSize(dc.device()->width(), dc.device()->height()) : QSize());
            // Lightening needs an image to write to; on another paint device the label gets its
            // outline and text alone. Reading a line as QRgb fits the 32-bit format OnDrawCell
            // creates.
            if (auto* buffer = dynamic_cast<QImage*>(dc.device()); buffer && !device.isEmpty()) {
                for (int y = device.top(); y <= device.bottom(); ++y) {
                    auto* line = reinterpret_cast<QRgb*>(buffer->scanLine(y));
                    for (int x = device.left(); x <= device.right(); ++x) {
                        const QRgb c = line[x];
                        // Squeezes a channel into the top of the range, so black text stays
                        // readable on any picture: 0 becomes 224, 128 becomes 240 and 255 stays
                        // 255.
                        const auto lighten = [](int b) { return int(std::lround(224 + b * 31 / 256.0)); };
                        line[x] = qRgb(lighten(qRed(c)), lighten(qGreen(c)), lighten(qBlue(c)));
                    }
                }
            }
            dc.setPen(QColor(196, 196, 196));
            // With a one-pixel pen drawRect covers one pixel more than the rectangle in both
            // directions, so it is shrunk to end on the label's edge.
            dc.drawRect(label.adjusted(0, 0, -1, -1));
            dc.setPen(Qt::black);
            dc.drawText(label, Qt::AlignCenter | Qt::TextSingleLine, metrics.elidedText(name, Qt::ElideRight, label.width()));
        }
    }
    // The 3-D frame: dark above and left, light below and right.
    dc.setPen(QColor(64, 64, 64));
    dc.drawLine(area.topLeft(), area.topRight());
    dc.drawLine(area.topLeft(), area.bottomLeft());
    dc.setPen(Qt::white);
    dc.drawLine(area.bottomLeft(), area.bottomRight());
    dc.drawLine(area.topRight(), area.bottomRight());
    return true;
}

// Draws the image's poses as a badge on the left and the package codes in what remains on the
// right. It returns false only for an empty band; an image with neither poses nor codes counts as
// drawn.
bool CRetouchPage::DrawCellCaption(QPainter& dc, const QRect& band, const QString& imageKey, const QStringList& codes)
{
    if (band.width() <= 0 || band.height() <= 0)
        return false;
    const DialogBaseUnits base = GetDialogBaseUnits();
    QRect rest = band;
    const TextSet poses = m_document->GetImagePose(CObjectID(imageKey));
    if (!poses.empty()) {
        QStringList list;
        for (const QString& pose : poses)
            list << pose;
        const QString text = list.join(QStringLiteral(" \u00B7 "));
        dc.setFont(m_badgeFont);
        const QFontMetrics metrics(m_badgeFont);
        const int pad = DialogUnitsToPixelsX(3, base);
        const int inset = DialogUnitsToPixelsY(0.75, base);
        const int shift = DialogUnitsToPixelsX(0.75, base);
        // A long list of poses is held within the band and shortened with dots. In a tiny band the
        // width could turn negative, so it is cut off at 0 in the next line.
        const int width = std::min(metrics.horizontalAdvance(text) + 2 * pad, band.width() - pad);
        QRect badge(band.left() + pad, band.top() + inset, std::max(0, width), std::max(0, band.height() - 2 * inset));
        badge.translate(-shift, -inset);
        const int offsetX = DialogUnitsToPixelsX(1.5, base), offsetY = DialogUnitsToPixelsY(1.5, base);
        // The shadow goes first, so that the badge covers all of it but the strip at the right and
        // below.
        dc.fillRect(badge.translated(offsetX, offsetY), QColor(64, 64, 64));
        dc.fillRect(badge, Qt::white);
        dc.setPen(QColor(128, 128, 128));
        dc.drawRect(badge.adjusted(0, 0, -1, -1));
        dc.setPen(Qt::black);
        const QRect inside = badge.adjusted(pad, 0, -pad, 0);
        dc.drawText(inside, Qt::AlignCenter | Qt::TextSingleLine, metrics.elidedText(text, Qt::ElideRight, std::max(0, inside.width())));
        // The codes start behind the badge, its shadow and one more padding. If the badge takes up
        // the whole band nothing is left, and the test below leaves the codes out.
        rest.setLeft(badge.right() + 1 + offsetX + pad);
    }
    if (!codes.isEmpty() && rest.width() > 0) {
        dc.setFont(m_badgeFont);
        dc.setPen(Qt::black);
        const QFontMetrics metrics(m_badgeFont);
        dc.drawText(rest, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    metrics.elidedText(codes.join(QStringLiteral(" / ")), Qt::ElideRight, rest.width()));
    }
    return true;
}

// Keeps the page in step with the job. Events that change which retouches are listed go through
// Refresh, while a new sort order, a renamed folder and a retouched image are answered with the
// smaller step they need.
void CRetouchPage::OnEvent(EventSource*, Event* event)
{
    if (dynamic_cast<FileNewEvent*>(event) || dynamic_cast<FileOpenEvent*>(event)) {
        m_bJobOpen = true;
        Refresh();
    } else if (dynamic_cast<FileCloseEvent*>(event)) {
        // Once this is false OnDrawCell paints bare cells and no longer asks the job for images.
        m_bJobOpen = false;
        Clear();
    } else if (dynamic_cast<OrdersFilterEvent*>(event) || dynamic_cast<ProcessOrdersEndEvent*>(event) ||
               dynamic_cast<UnprocessOrdersEndEvent*>(event) || dynamic_cast<ObjectRetouchChangeEvent*>(event) ||
               dynamic_cast<OrderItemIdentifiedEvent*>(event)) {
        Refresh();
    } else if (dynamic_cast<OrdersSortEvent*>(event)) {
        SortRows();
    } else if (dynamic_cast<RenameFolderEvent*>(event)) {
        RefreshObjectTexts();
    } else if (auto* retouched = dynamic_cast<ImageRetouchedEvent*>(event)) {
        OnImageRetouched(retouched->GetImage().Text());
    } else if (auto* key = dynamic_cast<BCKeyEvent*>(event)) {
        // The typed key is looked up even while the page is in the background, so its selection is
        // ready when it comes to the front. Only the active page claims the event as handled.
        SelectFoundRows(FindRowsByText(key->text));
        if (IsActive())
            key->handled = true;
    } else if (auto* select = dynamic_cast<OrderSelectEvent*>(event)) {
        SelectFoundRows(FindRowsByText(select->GetID().Text()));
    }
}
