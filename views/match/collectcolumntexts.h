// CollectColumnTexts: the non-empty edit texts of chosen cells of one model row.
#pragma once

#include <QList>
#include <QStringList>

class QAbstractItemModel;

// Appends to start the edit-role text of each listed column of row, in list order, leaving out
// empty texts (so positions in the result need not follow the column list).
QStringList CollectColumnTexts(QStringList start, const QAbstractItemModel& model, int row, const QList<int>& columns);
