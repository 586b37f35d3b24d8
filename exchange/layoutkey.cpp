// The layout key: an MD5 over the column count and the titles (back to back) or content classes.
#include "exchange/layoutkey.h"

#include "core/base64.h"
#include "core/md5.h"
#include "sql/datepatterns.h"

#include <QAbstractItemModel>
#include <QRegularExpression>
#include <QVector>

// Turns the shape of a table into a short text key, so that files with the same layout share one.
// With a header the titles are hashed as UTF-8; without one, cells from the first half of the rows
// are classified, merged into one class per column, and those classes are hashed. Either way the
// column count enters the MD5 first, and the digest ends as shortened Base64 text.
ColumnContent classifyCell(const QString& text)
{
    // Whole texts: "$" alone would also match before a final line break of a multi-line cell.
    static const QRegularExpression integer(QRegularExpression::anchoredPattern(QStringLiteral("\\d+")));
    static const QRegularExpression decimal(QRegularExpression::anchoredPattern(QStringLiteral("\\d+(?:\\.|,)\\d+")));
    // Must be tried after the decimal pattern: 12.5 fits here too, as an empty folder part, 12, a
    // dot and 5.
    static const QRegularExpression filename(
        QRegularExpression::anchoredPattern(QStringLiteral("((?:[^\\\\/]*(?:\\\\|/))*)([^\\.]+\\.[^\\.]+)")));
    if (text.isEmpty())
        return ContentNone;
    if (integer.match(text).hasMatch())
        return ContentInteger;
    if (decimal.match(text).hasMatch())
        return ContentDecimal;
    if (!dateCandidates(text).isEmpty())
        return ContentDate;
    if (filename.match(text).hasMatch())
        return ContentFilename;
    return ContentText;
}

namespace {

// Merges u, the column's class so far, with c, the next cell's. Integer and decimal give decimal
// in either order, an integer column that meets a date becomes text, and text is final.
int Combine(int u, int c)
{
    if (c == u || u == ContentText)
        return u;
    if (u == ContentNone)
        return c;
    if (c == ContentDecimal && u == ContentInteger)
        return ContentDecimal;
    if (c == ContentInteger && u == ContentDecimal)
        return ContentDecimal;
    return ContentText;
}

void AddWord(CMD5& md5, quint16 value)
{
    const BYTE bytes[2] = {BYTE(value & 0xff), BYTE(value >> 8)};
    md5.Update(bytes, 2);
}

} // namespace

namespace {

QString KeyOf(CMD5& md5)
{
    BYTE digest[16];
    md5.Final(digest);
    QString key = QString::fromStdString(Base64Encode(digest, sizeof digest));
    // Sixteen bytes give 24 Base64 characters ending in two = signs, so 22 remain.
    key.remove(QLatin1Char('='));
    key.replace(QLatin1Char('/'), QLatin1Char('_'));
    return key;
}

} // namespace

QString computeTitlesKey(const QStringList& titles)
{
    CMD5 md5;
    AddWord(md5, quint16(titles.size()));
    for (const QString& text : titles) {
        const QByteArray title = text.toUtf8();
        md5.Update(title.constData(), size_t(title.size()));
    }
    return KeyOf(md5);
}

QString computeLayoutKey(const QAbstractItemModel& model, bool hasHeader)
{
    const quint16 n = quint16(model.columnCount());
    if (hasHeader) {
        QStringList titles;
        for (int c = 0; c < n; ++c)
            titles.append(model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
        return computeTitlesKey(titles);
    }
    CMD5 md5;
    AddWord(md5, n);
    QVector<int> classes(n, ContentNone);
    const int half = model.rowCount() / 2;
    for (int r = 0; r < half; ++r) {
        for (int c = 0; c < n; ++c)
            classes[c] = Combine(classes[c], classifyCell(model.data(model.index(r, c), Qt::EditRole).toString()));
        // Of 100 rows at most 50 are read, and reading can end after 20 or 40 once no column lacks
        // a class.
        if ((r + 1) % 20 == 0 && !classes.contains(ContentNone))
            break;
    }
    for (int c = 0; c < n; ++c)
        AddWord(md5, quint16(classes[c]));
    return KeyOf(md5);
}
