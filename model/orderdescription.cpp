// The readable text of the items of an order or of an object's orders.
#include "model/orderdescription.h"

#include "model/packageoptions.h"

#include <map>
#include <utility>

// Sums the copies of items with equal package code and formatted options in an ordered map, then
// joins the groups into one text, which is empty without items.
QString DescribeOrderItems(const COrderItemList& items, const std::function<QString(const QString&)>& packageCode)
{
    std::map<std::pair<QString, QString>, int> groups;
    for (const COrderItemRecord& item : items)
        groups[{packageCode(item.PackageKey), FormatPreOrderOptions(item.PackageOptions)}] += item.Copies;
    QString text;
    for (const auto& group : groups) {
        if (!text.isEmpty())
            text += QStringLiteral(" / ");
        text += QLatin1Char('[') + group.first.first + QLatin1Char(']');
        if (!group.first.second.isEmpty())
            text += QStringLiteral(" (") + group.first.second + QLatin1Char(')');
        // Two items of one copy each in package A give "[A] x 2", a single one just "[A]".
        if (group.second != 1)
            text += QString::asprintf(" x %d", group.second);
    }
    return text;
}
