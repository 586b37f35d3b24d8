// LIKE patterns from outside text: the text's own "\", "%" and "_" match only themselves.
#pragma once

#include <QString>

namespace sql {

// The text with "\", "%" and "_" escaped by "\", for a LIKE ... ESCAPE '\\' condition.
QString EscapeLikeText(const QString& text);
// A prefix match: the escaped text followed by "%".
QString LikePrefix(const QString& text);
// A match anywhere: "%", the escaped text and "%".
QString LikeInfix(const QString& text);

} // namespace sql
