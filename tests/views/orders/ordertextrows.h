// The rows of an order text page as "order|item|name", the page's tests' way of reading its grid.
#pragma once

#include "views/controls/gridctrl.h"
#include "views/orders/ordertextpage.h"

#include <QStringList>

inline QStringList OrderTextRows(COrderTextPage& page)
{
    QStringList rows;
    for (int row = 1; row < page.Grid()->GetRowCount(); ++row) {
        const COrderTextPage::RowKey key = page.GetRowKey(row);
        rows << key.orderKey + QLatin1Char('|') + QString::number(key.item) + QLatin1Char('|') + key.name;
    }
    return rows;
}
