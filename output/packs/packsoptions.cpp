/*
 * Reads a request's named options as numbers, flags or text, and splits TAB lists. The typed
 * readers look the name up through Option first, so an absent option gives the caller's default,
 * false or empty text without any conversion.
 */
#include "output/packs/packsoptions.h"

#include "core/textconv.h"
#include "platform/com/errorinfo.h"
#include "platform/com/variant.h"

namespace packsoptions {

bool Same(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// The pointer leads into the map itself, so it holds only while the options live unchanged.
const Variant* Option(const InfoSourceParameters& options, const char* name)
{
    const auto found = options.constFind(QString::fromLatin1(name));
    return found == options.constEnd() ? nullptr : &found.value();
}

int IntOption(const InfoSourceParameters& options, const char* name, int absent, VARTYPE type)
{
    const Variant* value = Option(options, name);
    if (!value)
        return absent;
    Variant converted;
    const HRESULT hr = VariantChangeType(&converted, value, 0, type);
    if (FAILED(hr))
        throw ComError(hr);
    // The result is read from the member that matches the type, so type must be VT_I2 or VT_INT.
    return type == VT_I2 ? converted.iVal : converted.intVal;
}

bool BoolOption(const InfoSourceParameters& options, const char* name)
{
    const Variant* value = Option(options, name);
    if (!value)
        return false;
    Variant converted;
    const HRESULT hr = VariantChangeType(&converted, value, 0, VT_BOOL);
    if (FAILED(hr))
        throw ComError(hr);
    return converted.boolVal != VARIANT_FALSE;
}

QString TextOption(const InfoSourceParameters& options, const char* name)
{
    const Variant* value = Option(options, name);
    if (!value)
        return QString();
    if (value->vt == VT_BSTR)
        return BstrToQString(value->bstrVal);
    Variant converted;
    if (FAILED(VariantChangeType(&converted, value, 0, VT_BSTR)))
        return QString();
    return BstrToQString(converted.bstrVal);
}

QStringList Tokens(const QString& list)
{
    QStringList tokens;
    QString line = list;
    while (!line.isEmpty()) {
        // Each call cuts the first field off line, which ends the loop: "a", TAB, TAB, "b" gives a
        // and b.
        const QString token = TrimBlanks(SplitDelimitedField(&line, QLatin1Char('\t')));
        if (!token.isEmpty())
            tokens << token;
    }
    return tokens;
}

} // namespace packsoptions
