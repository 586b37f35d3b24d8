// The Windows insert syntax over a small printf subset of our own.
#include "platform/system/messageinserts.h"

#include <cstdio>
#include <string>

namespace {

// Expands percent escapes and numbered inserts in one pass from left to right.
// FormatMessageInserts finds an insert, ParseFormat reads the optional format between exclamation
// marks into a Format, and FormatArgument renders the argument with it. Rendered text goes
// straight to the output and is not scanned again, so a percent sign inside an argument stays as
// it is. Inserts with no matching argument or an unusable format remain visible in the result.
struct Format {
    QString flags;
    // -1 means not given, which differs from 0: a precision of 0 cuts a string to nothing, while
    // -1 leaves it whole.
    int width = -1;
    int precision = -1;
    bool wide64 = false;
    QChar conversion;
};

// "flags width .precision length conversion" as printf writes them; false for anything else.
bool ParseFormat(const QString& spec, Format* f)
{
    int i = 0;
    const int n = spec.size();
    while (i < n && QStringLiteral("-+ #0").contains(spec.at(i)))
        f->flags += spec.at(i++);
    // Stops taking digits once the value reaches 100, so widths and precisions are at most 999.
    // From "1234" it takes 123, and the 4 left over makes the conversion check fail.
    auto number = [&](int* out) {
        int v = 0;
        bool any = false;
        while (i < n && spec.at(i).isDigit() && v < 100) {
            v = v * 10 + spec.at(i++).digitValue();
            any = true;
        }
        if (any)
            *out = v;
        return any;
    };
    number(&f->width);
    if (i < n && spec.at(i) == QLatin1Char('.')) {
        ++i;
        // A dot without digits means precision 0, as in printf.
        f->precision = 0;
        number(&f->precision);
    }
    const QString rest = spec.mid(i);
    // The first match wins, so "ll" must come before "l" and "hh" before "h".
    static const char* const kLengths[] = {"I64", "ll", "I32", "hh", "h", "l", "w", "L"};
    QString conv = rest;
    for (const char* len : kLengths) {
        if (rest.startsWith(QLatin1String(len))) {
            f->wide64 = (qstrcmp(len, "I64") == 0 || qstrcmp(len, "ll") == 0);
            conv = rest.mid(static_cast<int>(qstrlen(len)));
            break;
        }
    }
    // Exactly one known letter may remain. This keeps out "*" and "n", which would make snprintf
    // look for arguments that are not passed.
    if (conv.size() != 1 || !QStringLiteral("diouxXcsSeEfgG").contains(conv.at(0)))
        return false;
    f->conversion = conv.at(0);
    return true;
}

QString Pad(const QString& text, const Format& f)
{
    if (text.size() >= f.width)
        return text;
    return f.flags.contains(QLatin1Char('-')) ? text.leftJustified(f.width) : text.rightJustified(f.width);
}

QString FormatArgument(const QVariant& arg, const Format& f)
{
    const char c = f.conversion.toLatin1();
    if (c == 's' || c == 'S') {
        QString text = arg.toString();
        if (f.precision >= 0)
            text.truncate(f.precision);
        return Pad(text, f);
    }
    if (c == 'c') {
        // A string gives its first character; another value is taken as a character code.
        const QString s = arg.type() == QVariant::String ? arg.toString().left(1) : QString(QChar(arg.toUInt()));
        return Pad(s, f);
    }
    // Numbers go through snprintf with a format rebuilt from the checked parts only.
    std::string spec = "%" + f.flags.toStdString();
    if (f.width >= 0)
        spec += std::to_string(f.width);
    if (f.precision >= 0)
        spec += "." + std::to_string(f.precision);
    // Large enough for the longest number: a double has up to 309 digits before the point, and the
    // precision adds at most 999.
    char buffer[4096];
    if (c == 'e' || c == 'E' || c == 'f' || c == 'g' || c == 'G') {
        spec += c;
        std::snprintf(buffer, sizeof buffer, spec.c_str(), arg.toDouble());
    } else if (c == 'd' || c == 'i') {
        spec += "lld";
        // Without a 64-bit length the value is cut to 32 bits, as a C int would be: 4294967295
        // prints as -1.
        const long long v = f.wide64 ? arg.toLongLong() : static_cast<long long>(static_cast<int>(arg.toLongLong()));
        std::snprintf(buffer, sizeof buffer, spec.c_str(), v);
    } else {
        spec += "ll";
        spec += c;
        // The unsigned counterpart: -1 with "x" and no 64-bit length prints ffffffff.
        const unsigned long long v = f.wide64 ? arg.toULongLong() : static_cast<unsigned int>(arg.toLongLong());
        std::snprintf(buffer, sizeof buffer, spec.c_str(), v);
    }
    return QString::fromLatin1(buffer);
}

} // namespace

QString FormatMessageInserts(const QString& text, const QVariantList& args)
{
    QString out;
    out.reserve(text.size());
    const int n = text.size();
    int i = 0;
    while (i < n) {
        const QChar ch = text.at(i);
        // A percent sign at the very end has nothing to escape and is copied.
        if (ch != QLatin1Char('%') || i + 1 >= n) {
            out += ch;
            ++i;
            continue;
        }
        const QChar next = text.at(i + 1);
        // "%0" ends the message: the rest of the text is dropped.
        if (next == QLatin1Char('0'))
            return out;
        if (next.isDigit()) {
            int j = i + 1;
            int number = 0;
            // Takes at most two digits, so "%123" is insert 12 followed by a plain 3.
            while (j < n && text.at(j).isDigit() && j < i + 3)
                number = number * 10 + text.at(j++).digitValue();
            Format f;
            f.conversion = QLatin1Char('s');
            int end = j;
            bool ok = true;
            if (j < n && text.at(j) == QLatin1Char('!')) {
                const int close = text.indexOf(QLatin1Char('!'), j + 1);
                // For "%1!04x!" the format is "04x", and an argument of 255 gives 00ff.
                ok = close > j && ParseFormat(text.mid(j + 1, close - j - 1), &f);
                // With a bad or unclosed format only the number is consumed here; the text from
                // the exclamation mark on is then copied as ordinary text.
                end = ok ? close + 1 : j;
            }
            if (ok && number >= 1 && number <= args.size()) {
                out += FormatArgument(args.at(number - 1), f);
            } else {
                out += text.midRef(i, end - i);
            }
            i = end;
            continue;
        }
        // A character outside Latin-1 becomes 0 here and reaches the default, which copies it
        // unchanged from next along with its percent sign.
        switch (next.toLatin1()) {
        case 'n': out += QLatin1String("\r\n"); break;
        case 'r': out += QLatin1Char('\r'); break;
        case 't': out += QLatin1Char('\t'); break;
        case '%':
        case '.':
        case '!':
        case ' ': out += next; break;
        default:
            out += ch;
            out += next;
            break;
        }
        i += 2;
    }
    return out;
}
