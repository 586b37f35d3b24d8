// The text form of key-value lists.
#include "core/keyvaluelist.h"

#include "core/textconv.h"

#include <QStringList>

namespace {
const QLatin1String kEquals("&equals;");
const QLatin1String kComma("&comma;");
} // namespace

QString EncodeKeyValueList(const KeyValueList& list)
{
    QString text;
    for (auto it = list.constBegin(); it != list.constEnd(); ++it) {
        QString key = it.key();
        key.replace(QLatin1Char('='), kEquals);
        // Older writers left "," in keys as it stood, which split the pair when read back.
        key.replace(QLatin1Char(','), kComma);
        QString value = XmlEscape(it.value());
        value.replace(QLatin1Char(','), kComma);
        if (!text.isEmpty())
            text += QLatin1Char(',');
        text += QStringLiteral("%1=%2").arg(key, value);
    }
    return text;
}

KeyValueList DecodeKeyValueList(const QString& text)
{
    KeyValueList list;
    if (text.isEmpty())
        return list;
    const QStringList parts = text.split(QLatin1Char(','));
    for (const QString& part : parts) {
        // Keys never hold a bare "=", so the first one ends the key; the rest is the value.
        const int eq = part.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        QString key = part.left(eq);
        key.replace(kEquals, QLatin1String("="));
        key.replace(kComma, QLatin1String(","));
        QString value = part.mid(eq + 1);
        value.replace(kComma, QLatin1String(","));
        // The escape writes line ends as character references; an escaped "&" never precedes
        // "#", so turning them back before the entities is unambiguous.
        value.replace(QLatin1String("&#xA;"), QLatin1String("\n"));
        value.replace(QLatin1String("&#xD;"), QLatin1String("\r"));
        list.insert(key, XmlUnescape(value));
    }
    return list;
}
