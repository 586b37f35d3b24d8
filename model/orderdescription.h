// The readable text of what a list of order items ordered: "[code] (options) x copies / ...".
#pragma once

#include "model/orderrecords.h"

#include <QString>
#include <functional>

// Items grouped by (package code, formatted options), both in case-sensitive text order, with
// their copies summed; packageCode answers the code of an item's package key.
QString DescribeOrderItems(const COrderItemList& items, const std::function<QString(const QString&)>& packageCode);
