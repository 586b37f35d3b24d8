// The case-insensitive text order, with its ASCII run compared in place.
#include "model/textlessnocase.h"

#include <QStringView>
#include <algorithm>

bool TextLessNoCase::operator()(const QString& a, const QString& b) const
{
    const int n = std::min(a.size(), b.size());
    const QChar* p = a.constData();
    const QChar* q = b.constData();
    if (p == q)
        return false;
    for (int i = 0; i < n; ++i) {
        const char16_t x = p[i].unicode(), y = q[i].unicode();
        if (x >= 0x80 || y >= 0x80)
            // Beyond ASCII the folding is Qt's, from here on (no pair of surrogates is split).
            return QStringView(p + i, a.size() - i).compare(QStringView(q + i, b.size() - i), Qt::CaseInsensitive) < 0;
        if (x == y)
            continue;
        const char16_t fx = x >= u'A' && x <= u'Z' ? char16_t(x + 32) : x;
        const char16_t fy = y >= u'A' && y <= u'Z' ? char16_t(y + 32) : y;
        if (fx != fy)
            return fx < fy;
    }
    return a.size() < b.size();
}
