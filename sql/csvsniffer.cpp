// Dialect detection: quoted fields first, then how consistently each character recurs per line;
// header detection by the types and lengths of the columns below the first record.
#include "sql/csvsniffer.h"

#include <QHash>
#include <QRegularExpression>
#include <QTextStream>

#include <map>
#include <vector>

namespace {

// A letter, a digit, an underscore or a combining mark.
const QString kWord = QStringLiteral("\\p{L}\\p{N}\\p{M}_");

QRegularExpression Lazy(const QString& pattern)
{
    QRegularExpression re(pattern, QRegularExpression::InvertedGreedinessOption | QRegularExpression::DotMatchesEverythingOption);
    re.optimize();
    return re;
}

// The first entry met keeps the lead; a later one takes it only with a strictly larger count.
template <typename Table>
QChar MaxCountKey(const Table& table)
{
    QChar best;
    int bestCount = -1;
    for (const auto& [key, count] : table) {
        if (count > bestCount) {
            best = key;
            bestCount = count;
        }
    }
    return best;
}

bool Allows(const QList<QChar>& allowed, QChar c) { return allowed.isEmpty() || allowed.contains(c); }

enum class ColumnType { None, Integer, Real, Text };

struct ColumnState {
    bool considered = true;
    ColumnType type = ColumnType::None;
    int length = 0;
};

bool IsInteger(const QString& text)
{
    bool ok = false;
    text.trimmed().toLatin1().toLongLong(&ok);
    return ok && !text.trimmed().isEmpty();
}

bool IsReal(const QString& text)
{
    bool ok = false;
    text.trimmed().toLatin1().toDouble(&ok);
    return ok && !text.trimmed().isEmpty();
}

void TypeOf(const QString& field, ColumnType* type, int* length)
{
    if (IsInteger(field))
        *type = ColumnType::Integer;
    else if (IsReal(field))
        *type = ColumnType::Real;
    else
        *type = ColumnType::Text;
    *length = field.size();
}

// Evidence for the cases the vote ties or misjudges: titles as long as their values ("Name" over
// "Anna"). A first row is a header when most of its cells are known titles, or when some column
// sets it apart (numbers below a word, values that repeat below a cell that never does) and no
// column shows it as data (a number among numbers, a cell that repeats below).
bool HeaderByTitlesAndRepeats(const QStringList& header, const std::vector<QStringList>& values,
                              const QStringList& knownTitles)
{
    int filled = 0;
    int known = 0;
    for (const QString& cell : header) {
        const QString title = cell.trimmed();
        if (title.isEmpty())
            continue;
        ++filled;
        known += knownTitles.contains(title, Qt::CaseInsensitive) ? 1 : 0;
    }
    if (filled > 0 && 2 * known > filled)
        return true;
    int apart = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        const QStringList& below = values[i];
        const QString& cell = header[int(i)];
        if (below.size() < 2 || cell.trimmed().isEmpty())
            continue;
        bool numbers = true;
        for (const QString& v : below)
            numbers = numbers && (IsInteger(v) || IsReal(v));
        if (numbers) {
            if (IsInteger(cell) || IsReal(cell))
                return false;
            ++apart;
        }
        if (below.contains(cell))
            return false;
        // Values repeat when they take at most half as many forms as there are of them.
        QStringList forms = below;
        forms.removeDuplicates();
        if (2 * forms.size() <= below.size())
            ++apart;
    }
    return apart > 0;
}

} // namespace

CsvSniffer::CsvSniffer()
    : m_preferred{QLatin1Char(','), QLatin1Char('\t'), QLatin1Char(';'), QLatin1Char(' '), QLatin1Char(':')}
{
}

CsvDialect CsvSniffer::sniff(QTextStream& stream, const QList<QChar>& allowed)
{
    const qint64 position = stream.pos();
    CsvDialect dialect = guessQuoteAndDelimiter(stream, allowed);
    stream.seek(position);
    if (!dialect.hasDelimiter()) {
        dialect = guessDelimiter(stream, allowed);
        stream.seek(position);
    }
    return dialect;
}

CsvDialect CsvSniffer::guessQuoteAndDelimiter(QTextStream& stream, const QList<QChar>& allowed)
{
    struct Pattern {
        QRegularExpression re;
        int delimiter, quote, space;
    };
    const QString notWord = QStringLiteral("[^%1\\n\"']").arg(kWord);
    const std::vector<Pattern> patterns = {
        {Lazy(QStringLiteral("(%1)( ?)([\"']).*\\3\\1").arg(notWord)), 1, 3, 2},
        {Lazy(QStringLiteral("(?:^|\\n)([\"']).*\\1(%1)( ?)").arg(notWord)), 2, 1, 3},
        {Lazy(QStringLiteral("(%1)( ?)([\"']).*\\3(?:\\z|\\n)").arg(notWord)), 1, 3, 2},
        {Lazy(QStringLiteral("(?:^|\\n)([\"']).*\\1(?:\\z|\\n)")), 0, 1, 0},
    };

    const qint64 position = stream.pos();
    std::vector<std::pair<QChar, int>> quotes, delimiters;
    auto add = [](std::vector<std::pair<QChar, int>>& table, QChar c) {
        for (auto& [key, count] : table)
            if (key == c) {
                ++count;
                return;
            }
        table.emplace_back(c, 1);
    };
    auto has = [](const std::vector<std::pair<QChar, int>>& table, QChar c) {
        for (const auto& entry : table)
            if (entry.first == c)
                return true;
        return false;
    };
    int spaces = 0;
    bool matched = false;
    for (const Pattern& p : patterns) {
        stream.seek(position);
        CsvLineWindow window(stream);
        window.refill();
        int offset = 0;
        QRegularExpressionMatch m = p.re.match(window.text(), offset, QRegularExpression::NormalMatch, QRegularExpression::DontCheckSubjectStringMatchOption);
        if (!m.hasMatch())
            continue;
        matched = true;
        for (;;) {
            while (m.hasMatch()) {
                const QChar quote = m.captured(p.quote).at(0);
                add(quotes, quote);
                if (p.delimiter) {
                    const QString d = m.captured(p.delimiter);
                    if (!d.isEmpty() && (has(delimiters, d.at(0)) || Allows(allowed, d.at(0))))
                        add(delimiters, d.at(0));
                }
                if (p.space && !m.captured(p.space).isEmpty())
                    ++spaces;
                offset = m.capturedEnd(0);
                m = p.re.match(window.text(), offset, QRegularExpression::NormalMatch, QRegularExpression::DontCheckSubjectStringMatchOption);
            }
            if (window.streamAtEnd())
                break;
            window.clear();
            window.refill();
            offset = 0;
            m = p.re.match(window.text(), offset, QRegularExpression::NormalMatch, QRegularExpression::DontCheckSubjectStringMatchOption);
        }
        break;
    }
    CsvDialect dialect;
    if (!matched)
        return dialect;
    dialect.quotechar = MaxCountKey(quotes);
    if (!delimiters.empty()) {
        dialect.delimiter = MaxCountKey(delimiters);
        int count = 0;
        for (const auto& [key, n] : delimiters)
            if (key == dialect.delimiter)
                count = n;
        dialect.skipinitialspace = count == spaces;
    }

    const QString d = dialect.hasDelimiter() ? QRegularExpression::escape(QString(dialect.delimiter)) : QStringLiteral("\\x{0}");
    const QString q = QRegularExpression::escape(QString(dialect.quotechar));
    const QRegularExpression doubled =
        Lazy(QStringLiteral("((%1)|^)[^%3]*%2[^%1\\n]*%2[^%1\\n]*%2[^%3]*((%1)|$)").arg(d, q, kWord));
    stream.seek(position);
    CsvLineWindow window(stream);
    for (;;) {
        window.refill();
        if (window.isEmpty())
            break;
        if (doubled.match(window.text(), 0, QRegularExpression::NormalMatch, QRegularExpression::DontCheckSubjectStringMatchOption).hasMatch()) {
            dialect.doublequote = true;
            break;
        }
        if (window.streamAtEnd())
            break;
        window.clear();
    }
    return dialect;
}

CsvDialect CsvSniffer::guessDelimiter(QTextStream& stream, const QList<QChar>& allowed)
{
    CsvDialect dialect;
    // Lines are read chunk by chunk; the chunk size is 10, or the line count when it is smaller.
    auto readLines = [&stream](int count) {
        QStringList lines;
        while (lines.size() < count && !stream.atEnd())
            lines.append(stream.readLine());
        return lines;
    };
    QStringList chunkLines = readLines(10);
    if (chunkLines.isEmpty())
        return dialect;
    const QString firstLine = chunkLines.first();
    const int chunk = chunkLines.size();

    struct Frequencies {
        std::vector<std::pair<int, int>> counts; // frequency, lines; in the order first met
    };
    std::vector<Frequencies> tables(127);
    struct Candidate {
        QChar c;
        int frequency, adjusted;
    };
    std::vector<Candidate> candidates;
    int iteration = 0;
    while (!chunkLines.isEmpty()) {
        ++iteration;
        for (const QString& line : chunkLines) {
            int counts[127] = {};
            for (QChar ch : line)
                if (ch.unicode() >= 1 && ch.unicode() <= 126)
                    ++counts[ch.unicode()];
            for (int c = 1; c <= 126; ++c) {
                auto& t = tables[size_t(c)].counts;
                bool found = false;
                for (auto& [f, n] : t)
                    if (f == counts[c]) {
                        ++n;
                        found = true;
                        break;
                    }
                if (!found)
                    t.emplace_back(counts[c], 1);
            }
        }
        if (candidates.empty()) {
            struct Mode {
                int c, frequency, adjusted;
            };
            std::vector<Mode> modes;
            for (int c = 1; c <= 126; ++c) {
                const auto& t = tables[size_t(c)].counts;
                if (t.size() == 1 && t[0].first == 0)
                    continue;
                size_t best = 0;
                for (size_t i = 1; i < t.size(); ++i)
                    if (t[i].second > t[best].second)
                        best = i;
                int others = 0;
                for (size_t i = 0; i < t.size(); ++i)
                    if (i != best)
                        others += t[i].second;
                modes.push_back({c, t[best].first, t[best].second - others});
            }
            const int total = chunk * iteration;
            for (int consistency = 100; consistency >= 91 && candidates.empty(); --consistency) {
                for (const Mode& m : modes)
                    if (m.frequency > 0 && m.adjusted > 0 && m.adjusted * 100 >= consistency * total
                        && Allows(allowed, QChar(m.c)))
                        candidates.push_back({QChar(m.c), m.frequency, m.adjusted});
            }
            if (candidates.size() == 1)
                break;
        }
        // Several candidates: later chunks change nothing.
        if (candidates.size() > 1)
            break;
        chunkLines = readLines(chunk);
    }

    QChar delimiter;
    if (candidates.size() == 1) {
        delimiter = candidates.front().c;
    } else if (!candidates.empty()) {
        for (QChar p : m_preferred) {
            for (const Candidate& c : candidates)
                if (c.c == p) {
                    delimiter = p;
                    break;
                }
            if (!delimiter.isNull())
                break;
        }
        if (delimiter.isNull()) {
            const Candidate* best = &candidates.front();
            for (const Candidate& c : candidates)
                if (c.adjusted > best->adjusted || (c.adjusted == best->adjusted && c.frequency > best->frequency))
                    best = &c;
            delimiter = best->c;
        }
    }
    if (delimiter.isNull())
        return dialect;
    dialect.delimiter = delimiter;
    dialect.skipinitialspace = firstLine.count(delimiter) == firstLine.count(QString(delimiter) + QLatin1Char(' '));
    return dialect;
}

bool CsvSniffer::hasHeader(QTextStream& stream, const CsvDialect& given, const QStringList& knownTitles)
{
    CsvDialect dialect = given;
    if (!dialect.hasDelimiter())
        dialect = sniff(stream, QList<QChar>());
    // Text without a dialect has no header to find.
    if (!dialect.hasDelimiter())
        return false;
    const qint64 position = stream.pos();
    CsvReader reader(stream, dialect);
    if (!reader.hasNext()) {
        stream.seek(position);
        return false;
    }
    const QStringList header = reader.next();
    const int columns = header.size();
    std::vector<ColumnState> state(static_cast<size_t>(columns));
    std::vector<QStringList> values(static_cast<size_t>(columns));
    int checked = 0;
    while (checked < 21 && reader.hasNext()) {
        const QStringList row = reader.next();
        if (row.size() != columns)
            continue;
        ++checked;
        for (int i = 0; i < columns; ++i)
            if (!row[i].isEmpty())
                values[size_t(i)].append(row[i]);
        for (int i = 0; i < columns; ++i) {
            ColumnState& s = state[size_t(i)];
            if (!s.considered)
                continue;
            if (row[i].isEmpty()) {
                s.considered = false;
                continue;
            }
            ColumnType type;
            int length;
            TypeOf(row[i], &type, &length);
            if (s.type == ColumnType::None) {
                s.type = type;
                s.length = length;
            } else if (s.type != type || (type == ColumnType::Text && s.length != length)) {
                s.considered = false;
            }
        }
    }
    stream.seek(position);

    int vote = 0;
    bool any = false;
    for (int i = 0; i < columns; ++i) {
        const ColumnState& s = state[size_t(i)];
        if (!s.considered)
            continue;
        any = true;
        const QString& h = header[i];
        switch (s.type) {
        case ColumnType::Text:
            vote += h.size() != s.length ? 1 : -1;
            break;
        case ColumnType::Integer:
            vote += IsInteger(h) ? -1 : 1;
            break;
        case ColumnType::Real:
            vote += IsReal(h) ? -1 : 1;
            break;
        case ColumnType::None:
            vote += 1;
            break;
        }
    }
    if (!any || vote > 0)
        return true;
    return HeaderByTitlesAndRepeats(header, values, knownTitles);
}
