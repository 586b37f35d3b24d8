// The JSON reader and writer behind JsonParse and JsonSerialize.
#include "core/json.h"

#include <QStringList>
#include <QVariantHash>
#include <QVariantList>
#include <QVariantMap>
#include <cmath>

namespace {

// Nesting deeper than this is refused rather than risking the stack on hostile input.
constexpr int kMaxDepth = 512;

// None stands both for the end of the text and for a character that starts no token; the reader
// treats both as failure.
enum Token { None, ObjectOpen, ObjectClose, ArrayOpen, ArrayClose, Colon, Comma, String, Number, True, False, Null };

bool IsWhitespace(QChar c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsNumberChar(QChar c)
{
    const ushort u = c.unicode();
    return (u >= '0' && u <= '9') || u == '+' || u == '-' || u == '.' || u == 'e' || u == 'E';
}

// Recursive descent over one position in the text: value() peeks at the next token and hands over
// to the method that consumes it. The ok flags are only ever cleared here, so the caller must pass
// them in as true.
class Reader {
public:
    explicit Reader(const QString& text) : m_text(text) {}

    QVariant value(bool& ok, int depth)
    {
        // The outermost value has depth 0 and each container adds one, so a scalar inside 512
        // nested arrays is read and one inside 513 is refused.
        if (depth > kMaxDepth) {
            ok = false;
            return QVariant();
        }
        switch (lookAhead()) {
        case String:
            return string(ok);
        case Number:
            return number();
        case ObjectOpen:
            return object(ok, depth);
        case ArrayOpen:
            return array(ok, depth);
        case True:
            nextToken();
            return QVariant(true);
        case False:
            nextToken();
            return QVariant(false);
        case Null:
            nextToken();
            return QVariant();
        // A stray closing bracket, colon or comma where a value belongs ends up here, as does the
        // end of the text.
        default:
            ok = false;
            return QVariant();
        }
    }

private:
    void skipWhitespace()
    {
        while (m_pos < m_text.size() && IsWhitespace(m_text.at(m_pos)))
            ++m_pos;
    }

    bool matchWord(const char* word, int length)
    {
        if (m_text.size() - m_pos < length)
            return false;
        if (QStringRef(&m_text, m_pos, length) != QLatin1String(word, length))
            return false;
        // The position moves only on a match, so nextToken can try the three words one after
        // another from the same place.
        m_pos += length;
        return true;
    }

    // Punctuation and words are consumed whole, but for a string or number just the first
    // character is. string() and number() must therefore start from the position lookAhead
    // restored, not after a call of this.
    Token nextToken()
    {
        skipWhitespace();
        if (m_pos >= m_text.size())
            return None;
        const QChar c = m_text.at(m_pos);
        switch (c.unicode()) {
        case '{':
            ++m_pos;
            return ObjectOpen;
        case '}':
            ++m_pos;
            return ObjectClose;
        case '[':
            ++m_pos;
            return ArrayOpen;
        case ']':
            ++m_pos;
            return ArrayClose;
        case ':':
            ++m_pos;
            return Colon;
        case ',':
            ++m_pos;
            return Comma;
        case '"':
            ++m_pos;
            return String;
        default:
            break;
        }
        if (c == '-' || (c >= '0' && c <= '9')) {
            ++m_pos;
            return Number;
        }
        if (matchWord("true", 4))
            return True;
        if (matchWord("false", 5))
            return False;
        if (matchWord("null", 4))
            return Null;
        return None;
    }

    Token lookAhead()
    {
        const int saved = m_pos;
        const Token t = nextToken();
        m_pos = saved;
        return t;
    }

    // Expects the position at the opening brace. The result is sorted by key, so the order in the
    // text is lost.
    QVariant object(bool& ok, int depth)
    {
        QVariantMap map;
        nextToken();
        for (;;) {
            const Token t = lookAhead();
            if (t == None) {
                ok = false;
                return QVariantMap();
            }
            // Commas are skipped wherever they stand between members, so repeated, leading,
            // trailing and absent ones are all accepted.
            if (t == Comma) {
                nextToken();
                continue;
            }
            if (t == ObjectClose) {
                nextToken();
                return map;
            }
            const QString key = string(ok);
            if (!ok)
                return QVariantMap();
            if (nextToken() != Colon) {
                ok = false;
                return QVariantMap();
            }
            // The value is one level deeper; this is what makes the depth limit in value() work.
            QVariant v = value(ok, depth + 1);
            if (!ok)
                return QVariantMap();
            // A repeated key replaces the earlier value: {"a":1,"a":2} gives a = 2.
            map.insert(key, v);
        }
    }

    QVariant array(bool& ok, int depth)
    {
        QVariantList list;
        nextToken();
        for (;;) {
            const Token t = lookAhead();
            if (t == None) {
                ok = false;
                return QVariantList();
            }
            // As in object(), commas separate nothing by themselves: [1,,2] and [1 2] both give
            // two items.
            if (t == Comma) {
                nextToken();
                continue;
            }
            if (t == ArrayClose) {
                nextToken();
                return list;
            }
            QVariant v = value(ok, depth + 1);
            if (!ok)
                return QVariantList();
            list.append(v);
        }
    }

    // Decodes up to the closing quote and leaves the position just after it. Raw line ends and
    // other control characters inside the quotes are taken as they are.
    QString string(bool& ok)
    {
        skipWhitespace();
        ++m_pos; // the opening quote, whatever it is
        QString out;
        const int size = m_text.size();
        while (m_pos < size) {
            const QChar c = m_text.at(m_pos++);
            if (c == '"')
                return out;
            if (c != '\\') {
                out += c;
                continue;
            }
            // A backslash as the last character leaves the loop and fails like a missing closing
            // quote.
            if (m_pos >= size)
                break;
            const QChar e = m_text.at(m_pos++);
            switch (e.unicode()) {
            case '"':
            case '\\':
            case '/':
                out += e;
                break;
            case 'b':
                out += QChar('\b');
                break;
            case 'f':
                out += QChar('\f');
                break;
            case 'n':
                out += QChar('\n');
                break;
            case 'r':
                out += QChar('\r');
                break;
            case 't':
                out += QChar('\t');
                break;
            case 'u': {
                // Fewer than four characters left fails the parse, whereas four that are not a hex
                // number give the unit 0 and reading goes on.
                if (size - m_pos < 4) {
                    ok = false;
                    return QString();
                }
                bool hex = false;
                const uint code = m_text.mid(m_pos, 4).toUInt(&hex, 16);
                // One escape yields one UTF-16 unit, so a character written as two surrogate
                // escapes comes together by appending both.
                out += QChar(ushort(hex ? code : 0));
                m_pos += 4;
                break;
            }
            default:
                break; // an unknown escape drops both characters
            }
        }
        // The text ended before the closing quote.
        ok = false;
        return QString();
    }

    // The spelling picks the type: a point or exponent gives a double, a leading minus a signed
    // and the rest an unsigned 64-bit integer. Text that does not convert, such as 1-2 or a number
    // beyond 64 bits, becomes 0 of that type without failing the parse.
    QVariant number()
    {
        skipWhitespace();
        const int start = m_pos;
        while (m_pos < m_text.size() && IsNumberChar(m_text.at(m_pos)))
            ++m_pos;
        const QString digits = m_text.mid(start, m_pos - start);
        bool ok = false;
        // An exponent makes a double just as a decimal point does: "1e5" is 100000.
        if (digits.contains('.') || digits.contains('e') || digits.contains('E')) {
            const double d = digits.toDouble(&ok);
            return QVariant(ok ? d : 0.0);
        }
        if (digits.startsWith('-')) {
            const qlonglong v = digits.toLongLong(&ok, 10);
            return QVariant(ok ? v : qlonglong(0));
        }
        // Unsigned, so that values up to 18446744073709551615 are kept.
        const qulonglong v = digits.toULongLong(&ok, 10);
        return QVariant(ok ? v : qulonglong(0));
    }

    // A reference, not a copy: the text must outlive the reader, as it does in JsonParse.
    const QString& m_text;
    int m_pos = 0;
};

// Escapes quotes, backslashes and control characters; other text goes out as UTF-8, not as
// escapes. The text is built in UTF-16 and converted once at the end.
QByteArray WriteString(const QString& text)
{
    QString s;
    s.reserve(text.size() + 2);
    s += '"';
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A surrogate without its partner has no UTF-8 form: it is kept as an escape, which the
        // reader turns back into the same unit.
        if (c.isSurrogate()) {
            const bool paired = c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
            if (paired) {
                s += c;
                s += text.at(++i);
            } else {
                s += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar('0'));
            }
            continue;
        }
        switch (c.unicode()) {
        case '\\':
            s += QLatin1String("\\\\");
            break;
        case '"':
            s += QLatin1String("\\\"");
            break;
        case '\b':
            s += QLatin1String("\\b");
            break;
        case '\f':
            s += QLatin1String("\\f");
            break;
        case '\n':
            s += QLatin1String("\\n");
            break;
        case '\r':
            s += QLatin1String("\\r");
            break;
        case '\t':
            s += QLatin1String("\\t");
            break;
        default:
            // Every other control character needs an escape to be valid JSON.
            if (c.unicode() < 0x20)
                s += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar('0'));
            else
                s += c;
            break;
        }
    }
    s += '"';
    return s.toUtf8();
}

QByteArray WriteDouble(double d, bool& ok)
{
    if (!std::isfinite(d)) {
        ok = false; // JSON has no form for NaN or infinity
        return QByteArray();
    }
    QByteArray text = QByteArray::number(d, 'g', 20);
    // Marks whole numbers as doubles: 5.0 prints as 5 and becomes 5.0, which number() reads back
    // as a double rather than an integer.
    if (!text.contains('.') && !text.contains('e'))
        text += ".0";
    return text;
}

// Declared ahead because the list and map writers call it and it calls them.
QByteArray Write(const QVariant& v, bool& ok, int depth);

// Serves QVariantList and QStringList alike, wrapping each item in a QVariant. Two numbers come
// out as [ 1, 2 ], and an empty list has two spaces between its brackets.
template <typename Seq> QByteArray WriteList(const Seq& items, bool& ok, int depth)
{
    QByteArray body;
    for (const auto& item : items) {
        const QByteArray one = Write(QVariant(item), ok, depth + 1);
        if (!ok)
            return QByteArray();
        // An empty body means the first item, since a successful Write returns at least one
        // character.
        if (!body.isEmpty())
            body += ", ";
        body += one;
    }
    return "[ " + body + " ]";
}

// The members follow the container's iteration: key order for a QVariantMap, unspecified order for
// a QVariantHash, whose output is therefore no basis for comparing texts.
template <typename Map> QByteArray WriteMap(const Map& map, bool& ok, int depth)
{
    QByteArray body;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const QByteArray one = Write(it.value(), ok, depth + 1);
        if (!ok)
            return QByteArray();
        if (!body.isEmpty())
            body += ", ";
        body += WriteString(it.key()) + " : " + one;
    }
    return "{ " + body + " }";
}

// The order of the tests matters. Strings, byte arrays, doubles and booleans can also convert to a
// 64-bit integer, so they must be handled before the general conversions: otherwise the text "12"
// would lose its quotes and true would become 1.
QByteArray Write(const QVariant& v, bool& ok, int depth)
{
    if (depth > kMaxDepth) {
        ok = false;
        return QByteArray();
    }
    const int type = v.userType();
    // An invalid variant is written as null, matching what the reader returns for it; a valid
    // variant holding a null QString still gives an empty pair of quotes.
    if (!v.isValid())
        return "null";
    if (type == QMetaType::QVariantList)
        return WriteList(v.toList(), ok, depth);
    if (type == QMetaType::QStringList)
        return WriteList(v.toStringList(), ok, depth);
    if (type == QMetaType::QVariantHash)
        return WriteMap(v.toHash(), ok, depth);
    if (type == QMetaType::QVariantMap)
        return WriteMap(v.toMap(), ok, depth);
    if (type == QMetaType::QString)
        return WriteString(v.toString());
    if (type == QMetaType::QByteArray)
        return WriteString(QString::fromUtf8(v.toByteArray()));
    if (type == QMetaType::Double || type == QMetaType::Float)
        return WriteDouble(v.toDouble(), ok);
    if (type == QMetaType::Bool)
        return v.toBool() ? "true" : "false";
    // Apart from the signed case below, because values above 9223372036854775807 do not fit a
    // signed integer.
    if (type == QMetaType::ULongLong)
        return QByteArray::number(v.toULongLong());
    // Takes the remaining integer types, such as int and uint.
    if (v.canConvert(QMetaType::LongLong))
        return QByteArray::number(v.toLongLong());
    // Types with a text form but no integer form, such as QDate, become strings.
    if (v.canConvert(QMetaType::QString))
        return WriteString(v.toString());
    ok = false;
    return QByteArray();
}

} // namespace

// Judge the result by success, not by the value: a failure inside an object or array can return an
// empty, yet valid, container.
QVariant JsonParse(const QString& text, bool& success)
{
    success = true;
    if (text.isNull())
        return QVariant();
    Reader reader(text);
    return reader.value(success, 0);
}

QByteArray JsonSerialize(const QVariant& value, bool& success)
{
    success = true;
    QByteArray out = Write(value, success, 0);
    return success ? out : QByteArray();
}

// With no flag to look at, the caller recognises failure by the empty result, as any successful
// output has at least one character.
QByteArray JsonSerialize(const QVariant& value)
{
    bool ok = true;
    return JsonSerialize(value, ok);
}
