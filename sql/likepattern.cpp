// LIKE patterns from outside text.
#include "sql/likepattern.h"

namespace sql {

QString EscapeLikeText(const QString& text)
{
    QString escaped;
    // Room for four escapes; more only make the string grow.
    escaped.reserve(text.size() + 4);
    for (const QChar c : text) {
        // The backslash counts too, or the text's own would escape what follows: a\% becomes
        // a\\\%.
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

QString LikePrefix(const QString& text)
{
    return EscapeLikeText(text) + QLatin1Char('%');
}

QString LikeInfix(const QString& text)
{
    return QLatin1Char('%') + EscapeLikeText(text) + QLatin1Char('%');
}

// No escaping: "a_" gives "a_%", which also finds "abc"; LikePrefix gives "a\_%".
QString WildcardPrefix(const QString& text) { return text + QLatin1Char('%'); }

} // namespace sql
