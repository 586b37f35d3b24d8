// LIKE patterns from outside text: escaped, so that the text's own "\", "%" and "_" match only
// themselves, or kept as typed where a search gives them their LIKE meaning.
#pragma once

#include <QString>

namespace sql {

// The text with "\", "%" and "_" escaped by "\", for a LIKE ... ESCAPE '\\' condition.
QString EscapeLikeText(const QString& text);
// A prefix match: the escaped text followed by "%".
QString LikePrefix(const QString& text);
// A match anywhere: "%", the escaped text and "%".
QString LikeInfix(const QString& text);
// A prefix match in which the text's "%" and "_" keep their LIKE meaning: the text followed by "%".
QString WildcardPrefix(const QString& text);

} // namespace sql
