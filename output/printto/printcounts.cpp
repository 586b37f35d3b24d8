// The run's counters as fields, and the sheet counter of the targets.
#include "output/printto/printcounts.h"

#include <QRegularExpression>

QString FormatNumber(std::int32_t value) { return QString::number(value); }

// 7 becomes "07" and 12 stays "12"; a negative number is left as it is.
QString FormatNumber2(std::int32_t value)
{
    QString text = QString::number(value);
    if (value >= 0 && text.size() < 2)
        text.prepend(QLatin1Char('0'));
    return text;
}

// The indexes are stored from zero and shown from one, so totalIndex 0 reads "1" under
// "total-index" and "01" under "total-index0".
QString CPrintItemCountsInfoSouce::CounterText(const QString& name) const
{
    struct Key {
        const char* name;
        std::int32_t value;
        bool twoDigits;
    };
    const Key keys[] = {
        {"total-count", totalCount, false},      {"total-count0", totalCount, true},
        {"total-index", totalIndex + 1, false},  {"total-index0", totalIndex + 1, true},
        {"batch-count", batchCount, false},      {"batch-count0", batchCount, true},
        {"batch-index", batchIndex + 1, false},  {"batch-index0", batchIndex + 1, true},
        {"sheet-count", sheetCount, false},      {"sheet-count0", sheetCount, true},
    };
    for (const Key& key : keys)
        if (name.compare(QLatin1String(key.name), Qt::CaseInsensitive) == 0)
            return key.twoDigits ? FormatNumber2(key.value) : FormatNumber(key.value);
    // "sheet-index0" and "sheet-index" compare only their own length of the name's beginning.
    const auto startsWith = [&name](const char* key) { return name.startsWith(QLatin1String(key), Qt::CaseInsensitive); };
    // The longer key is tried first, because a name that begins with "sheet-index0" also begins
    // with "sheet-index".
    const bool twoDigits = startsWith("sheet-index0");
    if (!twoDigits && !startsWith("sheet-index"))
        return QString();
    static const QRegularExpression digits(QStringLiteral("(\\d+)"));
    // Looks for a number after the key. With sheetBase 4, "sheet-index2" gives "6" and
    // "sheet-index02" gives "06". Without a number the current sheet is meant, sheetIndex + 1.
    const QRegularExpressionMatch match = digits.match(name.mid(twoDigits ? 12 : 11));
    std::int32_t value = sheetIndex + 1;
    if (match.hasMatch()) {
        const std::int32_t n = match.captured(1).toInt();
        // Sheets count from one, so a zero yields no text; toInt also returns 0 for a number too
        // large for an int.
        if (n == 0)
            return QString();
        value = sheetBase + n;
    }
    return twoDigits ? FormatNumber2(value) : FormatNumber(value);
}

bool CPrintItemCountsInfoSouce::FindField(const QString* category, const QString& name, int flags, VARIANT* value,
                                          int kind)
{
    if ((!category || category->isEmpty()) && kind == 0) {
        // A key without text is not answered here but passed on to the inner source, like an
        // unknown name.
        const QString text = CounterText(name);
        if (!text.isEmpty()) {
            SetVariantText(value, text);
            return true;
        }
    }
    return inner && inner->FindField(category, name, flags, value, kind);
}

bool CPrintItemCountsInfoSouce::GetFieldValue(const InfoSourceParameters& parameters, const QString* category,
                                              const QString& name, int flags, VARIANT* value, int kind)
{
    return inner && inner->GetFieldValue(parameters, category, name, flags, value, kind);
}

bool CPrintItemCountsInfoSouce::IsMultiple() { return inner && inner->IsMultiple(); }

void CPrintItemCountsInfoSouce::Reset()
{
    if (inner)
        inner->Reset();
}

bool CPrintItemCountsInfoSouce::Next() { return inner && inner->Next(); }

bool CPrintItemCountsInfoSouce::IsCurrentEmpty() { return inner && inner->IsCurrentEmpty(); }

void CPrintItemCountsInfoSouce::ReleaseCurrent()
{
    if (inner)
        inner->ReleaseCurrent();
}

std::int32_t CPrintItemCountsInfoSouce::Query(std::int32_t a, std::int32_t b, std::int32_t c)
{
    // Each forwarding method tolerates a missing inner source: it answers false or 0, or does
    // nothing.
    return inner ? inner->Query(a, b, c) : 0;
}

int CPrintItemCountsInfoSouce::AddSheets(int n)
{
    // The caller gets back the number it added, not the new sheet total.
    sheetIndex += n;
    return n;
}

// Remembers the sheets counted so far, so that a numbered "sheet-index" key counts from this
// point: after 4 sheets, number 1 means sheet 5.
void CPrintItemCountsInfoSouce::MarkSheetBase() { sheetBase = sheetIndex; }

void CPrintItemCountsInfoSouce::EndSheets() {}
