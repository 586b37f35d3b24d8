// The texts and row order the orders pages share: the order title, the customer text, the
// package title of an item, the origin marks and the sort chains of the options.
#pragma once

#include "model/customers.h"
#include "model/offer.h"
#include "model/orderrecords.h"

#include <QPixmap>
#include <QString>
#include <functional>
#include <vector>

class CGridCtrl;
class CTheDocument;
class QFont;

// The order's date in the short format ("" without one), " #" and its key.
QString OrderTitle(const COrderRecord& order);
// Whether the order names a customer that is not a stand-in for a subject, family or folder; the
// record (all empty when the key finds none) goes to customer.
bool OrderHasRealCustomer(CTheDocument& document, const COrderRecord& order, CCustomer* customer = nullptr);
QString OrderCustomerText(CTheDocument& document, const COrderRecord& order);
// With an offer its package's "code: name" (empty when the offer lacks it), else the item's own.
QString OrderItemPackageTitle(const COfferRecord& offer, const COrderItemRecord& item);
// The four 10 x 12 origin marks: paper, online, online fulfil, front end.
const std::vector<QPixmap>& OrderSourceImages();
// The mark of an order's origin, -1 for none.
int OrderSourceImage(const COrderRecord& order);
// The columns of an order page's grid: the origin marks, the order and the customer (stretched),
// with the header row's two titles.
void SetOrderGridColumns(CGridCtrl& grid, const QFont& font, const QString& orderTitle, const QString& customerTitle);

// The row order of the options "OrdersSort" and "OrdersSortDescending": date, key or customer
// chains ending in the set names and the item positions (a header row is -1).
struct OrderRowSide {
    const COrderRecord* order;
    int item;
};
int CompareOrderRows(const OrderRowSide& a, const OrderRowSide& b,
                     const std::function<QString(const COrderRecord&)>& customerText,
                     const std::function<QString(const COrderRecord&)>& setName);
