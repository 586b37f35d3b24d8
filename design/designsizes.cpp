// The process-wide default page sizes per design kind.
#include "design/designsize.h"

#include "design/designunits.h"
#include "platform/registry/profile.h"

#include <QRegularExpression>
#include <map>

namespace {

const QString kSection = QStringLiteral("Design");

struct DefaultSize {
    int kind;
    DesignSize size;
};

// The table's order is the order in which the profile is read.
const DefaultSize kDefaults[] = {
    {0, {zorImage::Inches, 12, 8, 0}},  {10, {zorImage::Inches, 8, 12, 0}}, {1, {zorImage::Raw1, 3, 5, 0}},
    {2, {zorImage::Inches, 3, 5, 0}},   {11, {zorImage::Inches, 8, 2, 0}},  {12, {zorImage::Inches, 8, 2, 0}},
    {14, {zorImage::Inches, 12, 8, 0}}, {13, {zorImage::Raw1, 30, 10, 0}},
};

// The built-in defaults until the profile has been read.
std::map<int, DesignSize>& Sizes()
{
    static std::map<int, DesignSize> sizes = [] {
        std::map<int, DesignSize> defaults;
        for (const DefaultSize& d : kDefaults)
            defaults[d.kind] = d.size;
        return defaults;
    }();
    return sizes;
}

QString ValueName(int kind) { return QStringLiteral("Size%1").arg(kind); }

// " %d %lf %lf": three fields after optional blanks; what follows them is not looked at.
bool ScanStoredSize(const QString& text, DesignSize* size)
{
    static const QRegularExpression form(QStringLiteral(
        R"(^\s*([+-]?\d+)\s+([+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?)\s+([+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?))"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return false;
    bool ok = false;
    size->units = m.captured(1).toInt(&ok);
    if (!ok)
        return false;
    size->width = m.captured(2).toDouble();
    size->height = m.captured(3).toDouble();
    size->rotation = 0;
    return true;
}

DesignSize ReadSize(int kind, const DesignSize& fallback)
{
    const QString stored = GetProfileString(kSection, ValueName(kind));
    DesignSize size;
    if (!ScanStoredSize(stored, &size) || size.units == 0)
        return fallback;
    // A relative default takes only a relative value, an absolute one only an absolute value.
    if ((fallback.units == zorImage::Raw1) != (size.units == zorImage::Raw1))
        return fallback;
    return size;
}

} // namespace

void LoadDesignSizes()
{
    std::map<int, DesignSize>& sizes = Sizes();
    for (const DefaultSize& d : kDefaults)
        sizes[d.kind] = ReadSize(d.kind, d.size);
}

void SaveDesignSizes()
{
    for (const auto& [kind, size] : Sizes())
        WriteProfileString(kSection, ValueName(kind),
                           QStringLiteral("%1 %2 %3").arg(size.units).arg(size.width, 0, 'g', 6).arg(size.height, 0, 'g', 6));
}

DesignSize GetDesignSize(int kind)
{
    auto it = Sizes().find(kind);
    if (it == Sizes().end())
        it = Sizes().emplace(kind, DesignSize{0, 0, 0, 0}).first;
    if (it->second.units == zorImage::Raw1)
        return it->second;
    return ConvertDesignSize(it->second, DesignDefaultUnits());
}

void SetDesignSize(int kind, const DesignSize& size) { Sizes()[kind] = size; }

DesignSize ConvertDesignSize(const DesignSize& size, int units)
{
    return {units, ConvertUnits(size.width, size.units, units), ConvertUnits(size.height, size.units, units), size.rotation};
}

DesignSizeText ParseDesignSizeText(const QString& text, int count)
{
    DesignSizeText result;
    result.count = count;
    if (text.isEmpty())
        return result;
    const QStringList fields = text.split(QLatin1Char(':'));
    // Integer conversion of each field's leading digits; anything else reads as 0.
    auto number = [&fields](int i) {
        if (i >= fields.size())
            return 0;
        static const QRegularExpression lead(QStringLiteral(R"(^\s*([+-]?\d+))"));
        const QRegularExpressionMatch m = lead.match(fields[i]);
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    };
    result.size = {zorImage::Millimetres, number(0) / 100.0, number(1) / 100.0, 0};
    result.count = number(2);
    return result;
}
