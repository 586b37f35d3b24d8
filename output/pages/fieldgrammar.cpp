// The design-text grammar: references, groups and sections, read without regard to what they ask.
#include "output/pages/fieldgrammar.h"

namespace {

// The characters that end an unquoted name.
bool IsSeparator(QChar c)
{
    static const QString separators = QStringLiteral(" !~@#$%^&()[]{}\\|:;,.<>?/+\r\n");
    return separators.contains(c);
}

// Reads one name at i; true when the closing marker ended it (and was consumed).
bool ReadName(const QString& text, int& i, int limit, QChar closing, bool mayQuote, QString* name, bool* quoted)
{
    *quoted = false;
    QChar end;
    if (mayQuote && i < limit && (text[i] == QLatin1Char('"') || text[i] == QLatin1Char('<'))) {
        *quoted = true;
        end = text[i] == QLatin1Char('"') ? QLatin1Char('"') : QLatin1Char('>');
        ++i;
    }
    while (i < limit) {
        const QChar c = text[i];
        if (!closing.isNull() && c == closing) {
            ++i;
            return true;
        }
        if (*quoted) {
            ++i;
            if (c == end)
                return false;
            name->append(c);
            continue;
        }
        if (IsSeparator(c))
            return false;
        name->append(c);
        ++i;
    }
    return false;
}

// From i to the first "|" or "}" outside nested groups and (when enabled) repeat sections.
int AlternativeEnd(const QString& text, int i, int limit, bool repeatSections, bool stopAtBar)
{
    int depth = 0;
    while (i < limit) {
        const QChar c = text[i];
        if (c == QLatin1Char('{')) {
            ++depth;
        } else if (c == QLatin1Char('}')) {
            if (depth == 0)
                return i;
            --depth;
        } else if (c == QLatin1Char('|') && depth == 0 && stopAtBar) {
            return i;
        } else if (c == QLatin1Char('[') && repeatSections) {
            if (i + 1 < limit && text[i + 1] == QLatin1Char('[')) {
                i += 2;
                continue;
            }
            i = ParseRepeatSection(text, i, limit).end;
            continue;
        }
        ++i;
    }
    return limit;
}

} // namespace

FieldReference ParseFieldReference(const QString& text, int position, int limit, QChar closing)
{
    FieldReference ref;
    ref.start = position;
    int i = position;
    bool mayQuote = true;
    if (i < limit && text[i] == QLatin1Char('?')) {
        ref.optional = true;
        mayQuote = false;
        ++i;
    }
    bool closed = ReadName(text, i, limit, closing, mayQuote, &ref.name, &ref.quoted);
    if (!closed && i < limit && text[i] == QLatin1Char(':')) {
        ref.category = ref.name;
        ref.name.clear();
        ++i;
        closed = ReadName(text, i, limit, closing, true, &ref.name, &ref.quoted);
    }
    if (!closed && i < limit && text[i] == QLatin1Char('(')) {
        if (i + 1 < limit && text[i + 1] == QLatin1Char('(')) {
            ++i; // the second "(" stays text
        } else {
            const int close = text.indexOf(QLatin1Char(')'), i + 1);
            const int stop = close < 0 || close >= limit ? limit : close + 1;
            ref.name += text.mid(i, stop - i);
            i = stop;
        }
    }
    ref.end = i;
    return ref;
}

ConditionalGroup ParseConditional(const QString& text, int position, int limit, bool repeatSections)
{
    ConditionalGroup group;
    group.start = position;
    int i = position + 1;
    while (i < limit && text[i] != QLatin1Char('|') && text[i] != QLatin1Char('}'))
        ++i;
    group.condition = text.mid(position + 1, i - position - 1);
    if (i < limit && text[i] == QLatin1Char('|')) {
        group.first.start = ++i;
        i = AlternativeEnd(text, i, limit, repeatSections, true);
        group.first.end = i;
        if (i < limit && text[i] == QLatin1Char('|')) {
            group.second.start = ++i;
            i = AlternativeEnd(text, i, limit, repeatSections, false);
            group.second.end = i;
        }
    }
    group.end = i < limit && text[i] == QLatin1Char('}') ? i + 1 : limit;
    return group;
}

RepeatSection ParseRepeatSection(const QString& text, int position, int limit)
{
    RepeatSection section;
    section.start = position;
    int i = position + 1;
    section.body.start = i;
    while (i < limit && text[i] != QLatin1Char(']') && text[i] != QLatin1Char('|')) {
        if (text[i] == QLatin1Char('{')) {
            if (i + 1 < limit && text[i + 1] == QLatin1Char('{'))
                i += 2;
            else
                i = ParseConditional(text, i, limit, false).end;
            continue;
        }
        ++i;
    }
    section.body.end = std::min(i, limit);
    if (i < limit && text[i] == QLatin1Char('|')) {
        section.separator.start = ++i;
        while (i < limit && text[i] != QLatin1Char(']'))
            ++i;
        section.separator.end = i;
    }
    section.end = i < limit && text[i] == QLatin1Char(']') ? i + 1 : limit;
    return section;
}
