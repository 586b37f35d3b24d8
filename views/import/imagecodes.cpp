// Reading the codes of imported pictures.
#include "views/import/imagecodes.h"

#include "core/filenameparts.h"
#include "core/textconv.h"

#include <QRegularExpression>
#include <limits>

namespace {

// The set ends at its null character, so a null character in the text never matches.
bool IsOneOf(QChar c, const char* set)
{
    for (const char* p = set; *p; ++p) {
        if (c == QLatin1Char(*p))
            return true;
    }
    return false;
}

// Skip and UpTo are the two halves of the scanners below: neither moves backwards, and both stop
// at text.size(), which callers test as the end of input.
int Skip(const QString& text, int i, const char* set)
{
    while (i < text.size() && IsOneOf(text.at(i), set))
        ++i;
    return i;
}

int UpTo(const QString& text, int i, const char* set)
{
    while (i < text.size() && !IsOneOf(text.at(i), set))
        ++i;
    return i;
}

} // namespace

ImageCodeKind TakeImageCodeKind(QString* code)
{
    static const struct {
        const char* prefix;
        ImageCodeKind kind;
    } prefixes[] = {{"/%S", ImageCodeKind::SubjectById},
                    {"/%K", ImageCodeKind::ByKey},
                    {"/%F", ImageCodeKind::FolderByName},
                    {"/%H", ImageCodeKind::FamilyByName}};
    for (const auto& p : prefixes) {
        // Case does not matter, so "/%s42" gives SubjectById and leaves "42". Each prefix is three
        // characters long, which the fixed cut below relies on.
        if (code->startsWith(QLatin1String(p.prefix), Qt::CaseInsensitive)) {
            *code = code->mid(3);
            return p.kind;
        }
    }
    return ImageCodeKind::SubjectByKeyOrId;
}

int LeadingNumber(const QString& text, int position)
{
    qint64 value = 0;
    // Only the ASCII digits count, and a position at or past the end gives 0. The position must
    // not be negative.
    for (int i = position; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i) {
        value = value * 10 + (text.at(i).unicode() - '0');
        // Tested after each digit, so the 64-bit value cannot overflow however long the run is; a
        // number too large for int stays at the int maximum.
        if (value > std::numeric_limits<int>::max())
            return std::numeric_limits<int>::max();
    }
    return int(value);
}

int FileEntryNumber(const QString& name)
{
    // The folder is dropped first, so digits in folder names do not count: "x7/img012b3.jpg" gives
    // 12.
    const QString file = GetFileNamePart(name);
    for (int i = 0; i < file.size(); ++i) {
        if (file.at(i) >= QLatin1Char('0') && file.at(i) <= QLatin1Char('9'))
            return LeadingNumber(file, i);
    }
    return 0;
}

void SplitUserComment(const QString& comment, QString* code, QStringList* extra)
{
    const QString text = TrimBlanks(comment);
    bool first = true;
    int i = 0;
    while (true) {
        i = Skip(text, i, " \t\n\r");
        if (i >= text.size())
            break;
        // White space inside a token stays: "A 1, B;;C" gives the code "A 1" and the extras "B"
        // and "C".
        const int end = UpTo(text, i, ",;&");
        const QString token = text.mid(i, end - i);
        i = Skip(text, end, ",;&");
        if (first)
            *code = token;
        else
            extra->append(token);
        first = false;
    }
}

bool IsWriterSignature(const QString& comment)
{
    static const char* const signatures[] = {"CREATOR:",        "Created with ",   "File written by ", "LEAD Technologies",
                                             "Intel(R) JPEG",   "AppleMark",       "Optimized by ",    "Compressed by ",
                                             "Handmade Software", "Processed By eBay", "Ducky"};
    // A signature counts only at the start of the trimmed comment; the same words further on leave
    // it a code.
    const QString text = TrimBlanks(comment);
    for (const char* signature : signatures) {
        if (text.startsWith(QLatin1String(signature), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool CutTrailingParentheses(QString* text, QString* inside)
{
    if (!text->endsWith(QLatin1Char(')')))
        return false;
    // The search runs backwards from before the final ')', so the last '(' is taken: "a(b)(c)"
    // becomes "a(b)" with "c" inside.
    const int open = text->lastIndexOf(QLatin1Char('('), text->size() - 2);
    if (open < 0)
        return false;
    // Copied out before truncate drops it.
    if (inside)
        *inside = text->mid(open + 1, text->size() - open - 2);
    text->truncate(open);
    return true;
}

bool ParseImageDescription(const QString& description, QString* code, QStringList* extra)
{
    bool found = false;
    int i = 0;
    while (true) {
        i = Skip(description, i, " \t\n\r");
        if (i >= description.size())
            break;
        // A text without '=' is all key with an empty value, and the scan then ends.
        const int keyEnd = UpTo(description, i, "=");
        const QString key = description.mid(i, keyEnd - i);
        const int valueStart = Skip(description, keyEnd, "=");
        const int valueEnd = UpTo(description, valueStart, ";");
        const QString value = description.mid(valueStart, valueEnd - valueStart);
        i = Skip(description, valueEnd, ";");
        if (key.compare(QLatin1String("Auxiliary"), Qt::CaseInsensitive) != 0)
            continue;
        found = true;
        const int comma = value.indexOf(QLatin1Char(','));
        QString head = comma < 0 ? value : value.left(comma);
        // With "Auxiliary=12(3),X,,Y" the head "12(3)" becomes the code "12", and X and Y are the
        // extras. A later Auxiliary pair replaces the code but adds to the extras.
        CutTrailingParentheses(&head);
        *code = head;
        if (comma >= 0) {
            for (const QString& token : value.mid(comma).split(QLatin1Char(','), Qt::SkipEmptyParts))
                extra->append(token);
        }
    }
    return found;
}

QString NamingMatchCode(const QString& path)
{
    // Inverted greediness makes the first group stop at the first '(', while the anchor stretches
    // the second to the final ')': the title "a(12)(3)" gives "12)(3".
    static const QRegularExpression pattern(QStringLiteral("^(.*)\\((.*)\\)$"),
                                            QRegularExpression::InvertedGreedinessOption);
    const QRegularExpressionMatch match = pattern.match(GetFileTitlePart(path));
    return match.hasMatch() ? match.captured(2) : QString();
}

bool SplitExtraCode(const QString& extra, QChar* letter, QString* text)
{
    // letter and text are written only on success.
    if (extra.size() < 3 || !extra.startsWith(QLatin1String("/%")))
        return false;
    *letter = extra.at(2).toUpper();
    *text = extra.mid(3);
    return true;
}

int TakePreOrderCount(QString* text)
{
    QString inside;
    QString cut = *text;
    if (!CutTrailingParentheses(&cut, &inside))
        return 1;
    *text = cut;
    // Read as atoi reads: blanks, a sign, the digits.
    const QString number = inside.trimmed();
    const bool negative = number.startsWith(QLatin1Char('-'));
    const int n = LeadingNumber(number, number.startsWith(QLatin1Char('-')) || number.startsWith(QLatin1Char('+')) ? 1 : 0);
    // "(3)" gives 3, "(12)" and "(-2)" give 10, and "(x)" and "(-0)" give 0, since no digits read
    // as 0.
    return !negative && n <= 9 ? n : (negative && n == 0 ? 0 : 10);
}
