// The column texts of a model row.
#include "views/match/collectcolumntexts.h"

#include <QAbstractItemModel>

QStringList CollectColumnTexts(QStringList start, const QAbstractItemModel& model, int row, const QList<int>& columns)
{
    for (int column : columns) {
        // The edit role holds the value itself; the display form may be decorated.
        const QString text = model.data(model.index(row, column, QModelIndex()), Qt::EditRole).toString();
        if (!text.isEmpty())
            start.append(text);
    }
    return start;
}
