// Heights and rounding shared by the document and its back ends.
#include "document/documenthelpers.h"

#include "core/myexception.h"
#include "document/thedocument.h"

#include <QRegularExpression>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {
// Leading decimal digits as a number; 0 when there are none.
int LeadingNumber(const QString& text)
{
    long long n = 0;
    for (QChar c : text) {
        if (c.unicode() < '0' || c.unicode() > '9')
            break;
        n = n * 10 + (c.unicode() - '0');
        // Tested after each digit, so n stays far inside long long and a long run of digits ends
        // at 0x7FFFFFFF instead of wrapping.
        if (n > 0x7FFFFFFF)
            return 0x7FFFFFFF;
    }
    return int(n);
}
} // namespace

int ParseHeight(const QString& text)
{
    static const QRegularExpression feetInches(QStringLiteral("[ ]?([0-9]+)['-]+([ ]?[0-9]+)?[\"]?"));
    const QRegularExpressionMatch match = feetInches.match(text);
    if (!match.hasMatch())
        return LeadingNumber(text);
    const long long feet = LeadingNumber(match.captured(1));
    // The inches group may begin with a space, where LeadingNumber would stop at once, hence the
    // trim. Without inches it is empty and counts as 0.
    const long long inches = LeadingNumber(match.captured(2).trimmed());
    // The cast drops the fraction: "5-6" is 66 inches, 167.64, so 167.
    return int(double(feet * 12 + inches) * 2.54);
}

int HeightFromIndicatorCode(CTheDocument& document, const QString& text)
{
    if (text.isEmpty())
        return 0;
    const IndicatorSettings settings = document.GetIndicatorSettings();
    const bool pair1 = settings.IndicatorCode1 != 0 && !settings.IndicatorHeight1.isEmpty();
    const bool pair2 = settings.IndicatorCode2 != 0 && !settings.IndicatorHeight2.isEmpty();
    // With both pairs set, even a single digit is taken as an indicator, not as a height.
    if (text.size() > 1 || !pair1 || !pair2)
        return ParseHeight(text);
    const int h1 = ParseHeight(settings.IndicatorHeight1);
    const int h2 = ParseHeight(settings.IndicatorHeight2);
    const int c1 = settings.IndicatorCode1, c2 = settings.IndicatorCode2;
    if (h1 == 0 || h2 == 0 || h1 == h2 || c1 == c2)
        return 0;
    const int c = text[0].unicode();
    // With codes 65 and 75 for heights 150 and 200, "C" (67) gives 150 + 2 * 50 / 10 = 160.
    // Multiplying first keeps the integer division from losing the slope.
    return h1 + (c - c1) * (h2 - h1) / (c2 - c1);
}

double RoundHalfAway(double value)
{
    // The cast cuts toward zero, so the half is added away from it: -2.5 becomes -3.0, then -3.
    // The value has to fit 32 bits.
    return double(std::int32_t(value > 0 ? value + 0.5 : value - 0.5));
}
