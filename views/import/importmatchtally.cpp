// The end-of-run summary of an import from disk.
#include "views/import/importmatchtally.h"

#include <algorithm>

namespace {

// A card of thousands of strangers still says how many, and names the first.
constexpr int kKept = 1000;
// Lines listed per group in Summary(); Details() lists all that were kept.
constexpr int kShown = 10;

QString Counted(int count, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(count).arg(QString::fromLatin1(count == 1 ? one : many));
}

} // namespace

// Assigning a fresh object resets the counts, the lines and the titled groups together.
void ImportMatchTally::Clear() { *this = ImportMatchTally(); }

bool ImportMatchTally::IsEmpty() const
{
    // Each counter is checked, so a run that only made objects still gets a summary.
    return m_matched == 0 && m_made[0] == 0 && m_made[1] == 0 && m_made[2] == 0 && m_notMatched.count == 0 && m_toMade.isEmpty();
}

void ImportMatchTally::Made(Kind kind) { ++m_made[int(kind)]; }

void ImportMatchTally::MatchedToMade(const QString& title, const QString& line)
{
    // Groups are told apart by their exact title and stay in the order in which the titles first
    // appeared.
    for (Group& group : m_toMade) {
        if (group.title == title) {
            Add(&group, line);
            return;
        }
    }
    m_toMade.append(Group{title, 0, {}});
    Add(&m_toMade.last(), line);
}

void ImportMatchTally::NotMatched(const QString& line) { Add(&m_notMatched, line); }

void ImportMatchTally::Add(Group* group, const QString& line)
{
    // The count goes up even when the line is dropped, so totals stay right past the limit.
    ++group->count;
    if (group->lines.size() < kKept)
        group->lines << line;
}

void ImportMatchTally::Append(QString* text, const Group& group, int shown)
{
    // A negative shown means every kept line. With 12 pictures and shown 10, ten lines and "...
    // and 2 more" are written; with 1500 and shown -1, the 1000 kept lines and "... and 500 more".
    const int listed = shown < 0 ? int(group.lines.size()) : std::min(shown, int(group.lines.size()));
    for (int i = 0; i < listed; ++i)
        *text += QLatin1Char('\n') + group.lines.at(i);
    if (group.count > listed)
        *text += QStringLiteral("\n... and %1 more").arg(group.count - listed);
}

QString ImportMatchTally::Summary() const
{
    if (IsEmpty())
        return QString();
    QString text = QStringLiteral("%1 matched").arg(m_matched);
    // Rows follow the order of Kind, since the loop below uses the same index for the counts and
    // the words.
    const char* made[][2] = {{"new subject made", "new subjects made"},
                             {"new family made", "new families made"},
                             {"new folder made", "new folders made"}};
    for (int kind = 0; kind < 3; ++kind) {
        // Kinds with a count of 0 are left out. Five matched, one subject made and two strangers
        // give "5 matched, 1 new subject made, 2 not matched:" when no titled group exists.
        if (m_made[kind] > 0)
            text += QStringLiteral(", ") + Counted(m_made[kind], made[kind][0], made[kind][1]);
    }
    text += QStringLiteral(", %1 not matched").arg(m_notMatched.count);
    if (m_notMatched.count > 0) {
        // With nothing made the lines follow the count itself, as they always have.
        text += m_toMade.isEmpty() ? QStringLiteral(":") : QStringLiteral("\nNot matched:");
        Append(&text, m_notMatched, kShown);
    }
    for (const Group& group : m_toMade) {
        text += QLatin1Char('\n') + group.title;
        Append(&text, group, kShown);
    }
    return text;
}

QString ImportMatchTally::Details() const
{
    QString text;
    if (m_notMatched.count > 0) {
        // The heading is needed only to set the strangers apart from the titled groups that
        // follow.
        if (!m_toMade.isEmpty())
            text = QStringLiteral("Not matched:");
        Append(&text, m_notMatched, -1);
    }
    for (const Group& group : m_toMade) {
        text += QLatin1Char('\n') + group.title;
        Append(&text, group, -1);
    }
    // Every line but the first follows a line break.
    return text.startsWith(QLatin1Char('\n')) ? text.mid(1) : text;
}
