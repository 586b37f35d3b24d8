// Scope conditions and folder templates.
#include "document/scopefilter.h"

#include <QDir>

namespace {

// The expression over the scope terms for the ids that are set; "=S" the row's season is S, "!S"
// it is NULL, and so on.
QByteArray ScopeExpression(bool s, bool w, bool a)
{
    if (!s && !w && !a)
        return "!S & !W & !A";
    if (s && !w && !a)
        return "(=S | !S) & !W & !A";
    if (!s && w && !a)
        return "!S & (=W | !W) & !A";
    if (!s && !w && a)
        return "!S & (=A | !A) & !W";
    if (s && w && !a)
        return "((=S & =W) | (!S & !W) | (=S & !W) | (!S & =W)) & !A";
    if (s && !w && a)
        return "((=S & =A) | (!S & !A) | (=S & !A) | (!S & =A)) & !W";
    if (!s && w && a)
        return "((=W & =A) | (!W & !A) | (=W & !A) | (!W & =A)) & !S";
    return "(=S & =W & =A) | (!S & !W & !A) | (=S & =W & !A) | (=S & !W & =A) | (!S & =W & =A) | (=S & !W & !A) | "
           "(!S & =W & !A) | (!S & !W & =A)";
}

bool IsOnlyDots(const QString& value)
{
    for (QChar c : value)
        if (c != QLatin1Char('.') && c != QLatin1Char(' '))
            return false;
    return true;
}

// The folder part of the template before its first placeholder: what the expansion must stay in.
QString TemplateRoot(const QString& pathTemplate)
{
    int first = pathTemplate.indexOf(QLatin1String("@+"));
    const int field = pathTemplate.indexOf(QLatin1String("@<"));
    if (first < 0 || (field >= 0 && field < first))
        first = field;
    if (first < 0)
        return QString();
    const QString head = pathTemplate.left(first);
    const int slash = std::max(head.lastIndexOf(QLatin1Char('/')), head.lastIndexOf(QLatin1Char('\\')));
    return slash < 0 ? QString() : head.left(slash + 1);
}

QString Normal(const QString& path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(p);
}

} // namespace

QByteArray BuildScopeFilter(qint32 season, qint32 workspace, qint32 account, qint32 job)
{
    QByteArray c = "(" + ScopeExpression(season != 0, workspace != 0, account != 0) + ") & !J";
    if (job != 0)
        c += " | =J";
    c.replace("=S", "SeasonID=" + QByteArray::number(season));
    c.replace("=W", "WorkspaceID=" + QByteArray::number(workspace));
    c.replace("=A", "AccountID=" + QByteArray::number(account));
    c.replace("=J", "JobID=" + QByteArray::number(job));
    c.replace("!S", "SeasonID IS NULL");
    c.replace("!W", "WorkspaceID IS NULL");
    c.replace("!A", "AccountID IS NULL");
    c.replace("!J", "JobID IS NULL");
    c.replace("&", "AND");
    c.replace("|", "OR");
    return c;
}

QByteArray BuildScopeMatch(qint32 season, qint32 workspace, qint32 account, qint32 job)
{
    QByteArray c = "SeasonID";
    c += season ? "=?" : " IS NULL";
    c += " AND WorkspaceID";
    c += workspace ? "=?" : " IS NULL";
    c += " AND AccountID";
    c += account ? "=?" : " IS NULL";
    if (job)
        c += " AND JobID=?";
    return c;
}

QString SafeFileName(const QString& text)
{
    QString safe = text;
    for (QChar& c : safe) {
        switch (c.unicode()) {
        case '"':
        case '\\':
        case '/':
        case ':':
        case '|':
        case '>':
        case '<':
        case '?':
        case '*':
            c = QLatin1Char('_');
            break;
        default:
            break;
        }
    }
    return safe;
}

ExpandedPath ExpandPathTemplate(const QString& pathTemplate, const QString& jobName,
                                const std::function<QString(const QString&)>& field)
{
    ExpandedPath out;
    QString name = SafeFileName(jobName);
    const bool nameUsable = !name.isEmpty() && !IsOnlyDots(name);
    if (!nameUsable)
        name.clear();
    QString text = pathTemplate;
    if (text.contains(QLatin1String("@+"))) {
        text.replace(QLatin1String("@+"), name);
        out.complete = nameUsable;
    }
    int b = text.indexOf(QLatin1String("@<"));
    while (b >= 0) {
        const int e = text.indexOf(QLatin1Char('>'), b + 2);
        if (e < 0) {
            text.truncate(b);
            break;
        }
        const QString fieldName = text.mid(b + 2, e - b - 2);
        QString value = fieldName.compare(QLatin1String("jobname"), Qt::CaseInsensitive) == 0
            ? name
            : SafeFileName(field ? field(fieldName) : QString());
        if (value.isEmpty() || IsOnlyDots(value)) {
            value.clear();
            out.complete = false;
        }
        text.replace(b, e - b + 1, value);
        b = text.indexOf(QLatin1String("@<"), b + value.size());
    }
    // By the rules above no value holds a separator or climbs; the check keeps it so.
    const QString root = TemplateRoot(pathTemplate);
    if (!root.isEmpty()) {
        const QString normalRoot = Normal(root);
        const QString normalText = Normal(text);
        if (normalText != normalRoot && !normalText.startsWith(normalRoot.endsWith(QLatin1Char('/')) ? normalRoot : normalRoot + QLatin1Char('/'))) {
            out.complete = false;
            text = root;
        }
    }
    out.text = text;
    return out;
}
