// The layout key of an import file: 22 characters that tell one column layout from another, by
// the header titles or, without a header, by the kind of content of each column.
#pragma once

#include <QString>
#include <QStringList>

class QAbstractItemModel;

// 0 no value seen, 1 integer, 2 decimal, 3 date, 4 file name, 5 other text.
enum ColumnContent { ContentNone = 0, ContentInteger = 1, ContentDecimal = 2, ContentDate = 3, ContentFilename = 4, ContentText = 5 };

ColumnContent classifyCell(const QString& text);
QString computeLayoutKey(const QAbstractItemModel& model, bool hasHeader);
// The layout key a file with a header row of these titles has.
QString computeTitlesKey(const QStringList& titles);
