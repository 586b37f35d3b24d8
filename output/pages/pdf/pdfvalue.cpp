// Printing PDF values and dictionaries.
#include "output/pages/pdf/pdfvalue.h"

#include <cstring>

namespace pdf {

Value::Value(const Dictionary& dictionary) : m_kind(DictionaryKind), m_entries(dictionary.m_entries) {}

Value::Value(const std::vector<ObjectRef>& references) : m_kind(Array)
{
    m_elements.reserve(references.size());
    for (ObjectRef object : references)
        m_elements.push_back(Ref(object));
}

Value Value::Ref(ObjectRef object)
{
    Value value;
    value.m_kind = Reference;
    value.m_integer = object;
    return value;
}

Value Value::Text(const QByteArray& bytes)
{
    Value value;
    value.m_kind = String;
    value.m_bytes = bytes;
    return value;
}

QByteArray EscapeString(const QByteArray& bytes)
{
    QByteArray text;
    text.reserve(bytes.size() + 2);
    text.append('(');
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '(' || c == ')' || c == '\\') {
            text.append('\\');
            text.append(c);
        } else if (byte < 0x20 || byte == 0x7F) {
            char octal[5] = {'\\', char('0' + (byte >> 6)), char('0' + ((byte >> 3) & 7)), char('0' + (byte & 7)), 0};
            text.append(octal, 4);
        } else {
            text.append(c);
        }
    }
    text.append(')');
    return text;
}

QByteArray EscapeName(const QByteArray& bytes)
{
    static const char kDelimiters[] = "()<>[]{}/%#";
    static const char kHex[] = "0123456789ABCDEF";
    QByteArray name;
    name.reserve(bytes.size());
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x21 || byte > 0x7E || std::strchr(kDelimiters, c)) {
            name.append('#');
            name.append(kHex[byte >> 4]);
            name.append(kHex[byte & 15]);
        } else {
            name.append(c);
        }
    }
    return name;
}

namespace {
void PrintEntries(Output& out, const std::vector<std::pair<QByteArray, Value>>& entries, int level)
{
    out.Write("<<", 2);
    for (const auto& [key, value] : entries) {
        if (level != 0) {
            out.LineEnd();
            for (int i = 0; i < level; ++i)
                out.Write("\t", 1);
        } else {
            out.Write(" ", 1);
        }
        out.Write("/", 1);
        out.Write(EscapeName(key));
        out.Write(" ", 1);
        value.Print(out, level == 0 ? 0 : level + 1);
    }
    if (level != 0) {
        out.LineEnd();
        for (int i = 0; i < level - 1; ++i)
            out.Write("\t", 1);
    } else {
        out.Write(" ", 1);
    }
    out.Write(">>", 2);
}
} // namespace

void Value::Print(Output& out, int level) const
{
    switch (m_kind) {
    case Null:
        break;
    case Boolean:
        out.Write(m_integer ? "true" : "false");
        break;
    case Integer:
        out.WriteInteger(m_integer);
        break;
    case Real:
        out.WriteReal(m_real);
        break;
    case String:
        out.Write(EscapeString(m_bytes));
        break;
    case HexString: {
        static const char kHex[] = "0123456789abcdef";
        QByteArray text;
        text.reserve(m_bytes.size() * 2 + 2);
        text.append('<');
        for (char c : m_bytes) {
            const auto byte = static_cast<unsigned char>(c);
            text.append(kHex[byte >> 4]);
            text.append(kHex[byte & 15]);
        }
        text.append('>');
        out.Write(text);
        break;
    }
    case Array:
        out.Write("[", 1);
        for (const Value& element : m_elements) {
            out.Write(" ", 1);
            element.Print(out, 0);
        }
        out.Write(" ]", 2);
        break;
    case DictionaryKind:
        PrintEntries(out, m_entries, level);
        break;
    case Name:
        out.Write("/", 1);
        out.Write(EscapeName(m_bytes));
        break;
    case Reference:
        out.WriteInteger(m_integer);
        out.Write(" 0 R", 4);
        break;
    }
}

Dictionary::Dictionary(const QByteArray& type)
{
    if (!type.isEmpty())
        (*this)["Type"] = Value(type);
}

Value& Dictionary::operator[](const QByteArray& key)
{
    const auto found = m_index.find(key);
    if (found != m_index.end())
        return m_entries[found->second].second;
    m_index.emplace(key, m_entries.size());
    m_entries.emplace_back(key, Value());
    return m_entries.back().second;
}

void Dictionary::Print(Output& out, int level) const { PrintEntries(out, m_entries, level); }

} // namespace pdf
