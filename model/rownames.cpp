// Row names from the row-naming settings.
#include "model/rownames.h"

#include <iterator>

namespace {

const char* const kCardinals[] = {"One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine", "Ten",
                                  "Eleven", "Twelve", "Thirteen", "Fourteen", "Fifteen", "Sixteen", "Seventeen",
                                  "Eighteen", "Nineteen"};
const char* const kOrdinals[] = {"First", "Second", "Third", "Fourth", "Fifth", "Sixth", "Seventh",
                                 "Eighth", "Ninth", "Tenth", "Eleventh", "Twelfth", "Thirteenth", "Fourteenth",
                                 "Fifteenth", "Sixteenth", "Seventeenth", "Eighteenth", "Nineteenth", "Twentieth"};

} // namespace

RowNames::~RowNames() = default;

RowNamesSettings RowNames::GetSettings() const { return m_settings; }

void RowNames::SetSettings(const RowNamesSettings& settings) { m_settings = settings; }

QString CardinalRowName(int index)
{
    if (index < 0 || index >= int(std::size(kCardinals)))
        return QString();
    return QStringLiteral("Row %1").arg(QLatin1String(kCardinals[index]));
}

QString NumericOrdinalRowName(int index)
{
    const int k = index + 1;
    if (k < 1)
        return QString();
    // English ordinals: 11th, 12th and 13th (and 111th, ...) take "th" like the other teens.
    const int d = k % 10;
    const int teens = k % 100;
    const char* suffix = "th";
    if (teens < 11 || teens > 13) {
        if (d == 1)
            suffix = "st";
        else if (d == 2)
            suffix = "nd";
        else if (d == 3)
            suffix = "rd";
    }
    return QStringLiteral("%1%2 Row").arg(k).arg(QLatin1String(suffix));
}

QString OrdinalRowName(int index)
{
    if (index < 0 || index >= int(std::size(kOrdinals)))
        return QString();
    return QStringLiteral("%1 Row").arg(QLatin1String(kOrdinals[index]));
}

QString RowNames::GetRowName(int index) const
{
    switch (GetSettings().Naming) {
    case 1: return CardinalRowName(index);
    case 2: return NumericOrdinalRowName(index);
    case 3: return OrdinalRowName(index);
    default: return QStringLiteral("Row %1").arg(index + 1);
    }
}

QStringList RowNames::GetNames(int n) const
{
    const RowNamesSettings s = GetSettings();
    QStringList names;
    if (!s.On)
        return names;
    const bool fromFront = s.Order == 1;
    if (n == 1) {
        names << (s.Override1On ? s.Override1Single : GetRowName(0));
    } else {
        names << (s.BackNameOn ? s.BackName : GetRowName(fromFront ? n - 1 : 0));
        if (n == 3 && s.Override3On) {
            names << s.Override3Middle;
        } else {
            for (int j = 1; j <= n - 2; ++j)
                names << GetRowName(fromFront ? n - 1 - j : j);
        }
        names << (s.FrontNameOn ? s.FrontName : GetRowName(fromFront ? 0 : n - 1));
    }
    for (QString& name : names) {
        if (!s.ReplaceRow.isEmpty())
            name.replace(QStringLiteral("Row"), s.ReplaceRow, Qt::CaseSensitive);
        if (!s.Prepend.isEmpty())
            name.prepend(s.Prepend);
        if (!s.Append.isEmpty())
            name.append(s.Append);
    }
    return names;
}
