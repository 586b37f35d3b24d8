// Index line settings in the profile.
#include "output/printing/indexlinesettings.h"

#include "platform/registry/profile.h"

namespace {
const QString kSection = QStringLiteral("Index Line");

int InRange(UINT value) { return value > 2 ? 0 : int(value); }
} // namespace

IndexLineSettings& GetIndexLineSettings()
{
    static IndexLineSettings settings;
    return settings;
}

void LoadIndexLineSettings()
{
    IndexLineSettings& s = GetIndexLineSettings();
    s.height = int(GetProfileInt(kSection, QStringLiteral("Height"), s.height));
    s.gap = int(GetProfileInt(kSection, QStringLiteral("Gap"), s.gap));
    s.position = InRange(GetProfileInt(kSection, QStringLiteral("Position"), s.position));
    s.align = InRange(GetProfileInt(kSection, QStringLiteral("Align"), s.align));
    s.text = GetProfileString(kSection, QStringLiteral("Text"), s.text);
}

void SaveIndexLineSettings()
{
    const IndexLineSettings& s = GetIndexLineSettings();
    WriteProfileInt(kSection, QStringLiteral("Height"), s.height);
    WriteProfileInt(kSection, QStringLiteral("Gap"), s.gap);
    WriteProfileInt(kSection, QStringLiteral("Position"), s.position);
    WriteProfileInt(kSection, QStringLiteral("Align"), s.align);
    WriteProfileString(kSection, QStringLiteral("Text"), s.text);
}
