// The registry of clipboard format names; built on first use since static initialisers call it.
#include "platform/ui/clipboard.h"

#include <QUrl>

#include <map>
#include <mutex>
#include <vector>

namespace {
constexpr UINT kFirstFormat = 0xC000;
constexpr UINT kLastFormat = 0xFFFF;

struct Formats {
    std::mutex mutex;
    std::map<QString, UINT> byName; // folded name -> number
    std::vector<QString> names;     // index = number - kFirstFormat
};

Formats& TheFormats()
{
    static Formats formats;
    return formats;
}
} // namespace

UINT RegisterClipboardFormat(const QString& name)
{
    if (name.isEmpty())
        return 0;
    Formats& f = TheFormats();
    std::lock_guard<std::mutex> lock(f.mutex);
    const QString key = name.toCaseFolded();
    auto it = f.byName.find(key);
    if (it != f.byName.end())
        return it->second;
    if (f.names.size() > kLastFormat - kFirstFormat)
        return 0;
    const UINT format = kFirstFormat + static_cast<UINT>(f.names.size());
    f.names.push_back(name);
    f.byName.emplace(key, format);
    return format;
}

QString ClipboardFormatName(UINT format)
{
    Formats& f = TheFormats();
    std::lock_guard<std::mutex> lock(f.mutex);
    if (format < kFirstFormat || format - kFirstFormat >= f.names.size())
        return QString();
    return f.names[format - kFirstFormat];
}

QString ClipboardFormatMimeType(UINT format)
{
    const QString name = ClipboardFormatName(format);
    // A private MIME type that keeps the registered name (percent-encoded where a MIME type could
    // not hold it), so two processes of ours agree on it.
    if (name.isEmpty())
        return QString();
    return QStringLiteral("application/x-") + QString::fromLatin1(QUrl::toPercentEncoding(name));
}
