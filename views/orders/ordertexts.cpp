// The texts and row order of the orders pages.
#include "views/orders/ordertexts.h"

#include "document/thedocument.h"
#include "platform/widgets/dialogunits.h"
#include "views/controls/gridctrl.h"
#include "views/orders/ordersoptions.h"

#include <QColor>
#include <QLocale>
#include <QPainter>

namespace {

// A small mark of an order's origin: a page for paper, a ring for online (filled for fulfil
// orders), a screen for the front end.
QPixmap SourceImage(int kind)
{
    QPixmap pixmap(10, 12);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (kind) {
    case 0:
        p.setPen(QColor(90, 90, 90));
        p.setBrush(Qt::white);
        p.drawRect(1, 1, 7, 9);
        p.drawLine(3, 4, 6, 4);
        p.drawLine(3, 6, 6, 6);
        break;
    case 1:
    case 2:
        p.setPen(QColor(20, 90, 170));
        p.setBrush(kind == 2 ? QColor(120, 180, 240) : QColor(Qt::white));
        p.drawEllipse(QRectF(0.5, 1.5, 9, 9));
        p.drawLine(QPointF(0.5, 6), QPointF(9.5, 6));
        break;
    default:
        p.setPen(QColor(40, 120, 40));
        p.setBrush(QColor(200, 240, 200));
        p.drawRect(0, 2, 9, 6);
        p.drawLine(3, 10, 6, 10);
        break;
    }
    return pixmap;
}

int Sign(int c) { return c < 0 ? -1 : c > 0 ? 1 : 0; }

} // namespace

QString OrderTitle(const COrderRecord& order)
{
    const QString date = order.OrderDate.isValid() ? QLocale::system().toString(order.OrderDate, QLocale::ShortFormat)
                                                   : QString();
    return date + QStringLiteral(" #") + order.OrderKey;
}

bool OrderHasRealCustomer(CTheDocument& document, const COrderRecord& order, CCustomer* customer)
{
    if (order.CustomerKey.isEmpty())
        return false;
    CCustomer record;
    const CObjectID id = document.FindCustomerByKey(order.CustomerKey);
    if (!id.IsEmpty())
        record = document.GetCustomer(id);
    if (customer)
        *customer = record;
    return record.ObjectTypeFromKey(false) == 0;
}

QString OrderCustomerText(CTheDocument& document, const COrderRecord& order)
{
    QString text;
    CCustomer customer;
    const bool paper = OrderSourceKind(order) == OrderSourcePaper;
    if (OrderHasRealCustomer(document, order, &customer)) {
        const QString name = customer[CCustomer::FieldLastname] + QStringLiteral(", ") + customer[CCustomer::FieldFirstname];
        text = paper ? name : customer[CCustomer::FieldCustomerKey] + QStringLiteral(": ") + name;
    } else if (paper) {
        text = document.GetObjectDisplayName(order.Object);
        const CObjectID folder = document.GetObjectFolder(order.Object);
        if (!folder.IsEmpty())
            text += QStringLiteral(" (") + document.GetFolderName(folder) + QLatin1Char(')');
    }
    if (!order.PreOrderSetID.IsEmpty()) {
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += QLatin1Char('[') + document.GetPreOrderSetName(order.PreOrderSetID) + QLatin1Char(']');
    }
    return text;
}

QString OrderItemPackageTitle(const COfferRecord& offer, const COrderItemRecord& item)
{
    if (!offer.IsPresent())
        return item.PackageCode + QStringLiteral(": ") + item.PackageName;
    for (const COfferPackage& package : offer.Packages())
        if (package.PackageKey == item.PackageKey)
            return package.Code + QStringLiteral(": ") + package.Name;
    return QString();
}

const std::vector<QPixmap>& OrderSourceImages()
{
    static const std::vector<QPixmap> images{SourceImage(0), SourceImage(1), SourceImage(2), SourceImage(3)};
    return images;
}

int OrderSourceImage(const COrderRecord& order)
{
    switch (OrderSourceKind(order)) {
    case OrderSourcePaper: return 0;
    case OrderSourceOnline: return OrderSourceVariant(order) == 2 ? 2 : 1;
    case OrderSourceFrontEnd: return 3;
    default: return -1;
    }
}

int CompareOrderRows(const OrderRowSide& a, const OrderRowSide& b,
                     const std::function<QString(const COrderRecord&)>& customerText,
                     const std::function<QString(const COrderRecord&)>& setName)
{
    const COrderRecord& ra = *a.order;
    const COrderRecord& rb = *b.order;
    const bool descending = *OrdersOptions::Get().ordersSortDescending;
    const auto directed = [descending](int c) { return descending ? -c : c; };
    const auto setStep = [&]() {
        const int c = Sign(QString::compare(setName(ra), setName(rb), Qt::CaseInsensitive));
        if (c)
            return c;
        return a.item < b.item ? -1 : a.item > b.item ? 1 : 0;
    };
    const auto keyChain = [&]() {
        const int c = Sign(QString::compare(ra.OrderKey, rb.OrderKey, Qt::CaseSensitive));
        return c ? directed(c) : setStep();
    };
    const auto dateChain = [&]() {
        const bool va = ra.OrderDate.isValid();
        const bool vb = rb.OrderDate.isValid();
        int c = 0;
        if (va != vb)
            c = va ? 1 : -1;
        else if (va)
            c = Sign(int(ra.OrderDate.toJulianDay() - rb.OrderDate.toJulianDay()));
        return c ? directed(c) : keyChain();
    };
    switch (*OrdersOptions::Get().ordersSort) {
    case 0:
        return dateChain();
    case 1:
        return keyChain();
    case 2: {
        const bool pa = OrderSourceKind(ra) == OrderSourcePaper;
        const bool pb = OrderSourceKind(rb) == OrderSourcePaper;
        if (pa != pb)
            return pa ? -1 : 1;
        const int c = Sign(QString::compare(customerText(ra), customerText(rb), Qt::CaseInsensitive));
        return c ? directed(c) : dateChain();
    }
    default:
        return setStep();
    }
}

void SetOrderGridColumns(CGridCtrl& grid, const QFont& font, const QString& orderTitle, const QString& customerTitle)
{
    const DialogBaseUnits base = GetDialogBaseUnits();
    grid.SetGridFont(font);
    grid.SetColumnCount(3);
    grid.SetFixedColumnCount(1);
    grid.SetRowCount(1);
    grid.SetFixedRowCount(1);
    grid.SetRowHeight(0, DialogUnitsToPixelsY(9, base));
    grid.SetColumnWidth(0, DialogUnitsToPixelsX(7.5, base));
    grid.SetColumnWidth(1, DialogUnitsToPixelsX(128, base));
    grid.SetStretchColumn(2);
    grid.SetItemText(0, 1, orderTitle);
    grid.SetItemText(0, 2, customerTitle);
    for (int col = 1; col < 3; ++col)
        grid.SetItemFormat(0, col, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}
