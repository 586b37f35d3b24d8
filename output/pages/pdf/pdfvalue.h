// The PDF object model: object numbers, the tagged value and the ordered dictionary, with the
// syntax of each printed form.
#pragma once

#include "output/pages/pdf/pdfoutput.h"

#include <QByteArray>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace pdf {

// An indirect object's number (generation always 0); 0 means none.
using ObjectRef = std::uint32_t;

class Dictionary;

class Value {
public:
    enum Kind { Null, Boolean, Integer, Real, String, HexString, Array, DictionaryKind, Name, Reference };

    Value() = default;
    Value(bool value) : m_kind(Boolean), m_integer(value ? 1 : 0) {}
    Value(int value) : m_kind(Integer), m_integer(value) {}
    Value(std::int64_t value) : m_kind(Integer), m_integer(value) {}
    Value(double value) : m_kind(Real), m_real(value) {}
    // A name, given without its slash.
    Value(const char* name) : m_kind(Name), m_bytes(name) {}
    Value(const QByteArray& name) : m_kind(Name), m_bytes(name) {}
    Value(const std::vector<std::uint8_t>& bytes) : m_kind(HexString), m_bytes(reinterpret_cast<const char*>(bytes.data()), int(bytes.size())) {}
    Value(std::vector<Value> elements) : m_kind(Array), m_elements(std::move(elements)) {}
    Value(const Dictionary& dictionary);
    Value(const std::vector<ObjectRef>& references);

    static Value Ref(ObjectRef object);
    static Value Text(const QByteArray& bytes);

    Kind GetKind() const { return m_kind; }
    std::int64_t GetInteger() const { return m_integer; }
    ObjectRef GetReference() const { return ObjectRef(m_integer); }
    const QByteArray& GetBytes() const { return m_bytes; }
    const std::vector<Value>& GetElements() const { return m_elements; }

    // Prints the value; level 0 keeps a dictionary on one line.
    void Print(Output& out, int level) const;

private:
    Kind m_kind = Null;
    std::int64_t m_integer = 0;
    double m_real = 0.0;
    QByteArray m_bytes;
    std::vector<Value> m_elements;
    std::vector<std::pair<QByteArray, Value>> m_entries;
};

class Dictionary {
public:
    // A non-empty type name becomes the first entry, /Type.
    explicit Dictionary(const QByteArray& type = QByteArray());

    // The entry's value; a new key is appended with a null value first.
    Value& operator[](const QByteArray& key);
    bool Contains(const QByteArray& key) const { return m_index.count(key) != 0; }
    const std::vector<std::pair<QByteArray, Value>>& Entries() const { return m_entries; }

    void Print(Output& out, int level) const;

private:
    friend class Value;
    std::vector<std::pair<QByteArray, Value>> m_entries;
    std::map<QByteArray, std::size_t> m_index;
};

// Literal string syntax (ISO 32000-1, 7.3.4.2): "(", ")" and "\" are escaped with a backslash,
// control bytes and DEL as three-digit octal escapes; the parentheses are included.
QByteArray EscapeString(const QByteArray& bytes);
// Name syntax (7.3.5): bytes outside "!" to "~", "#" and the delimiters as "#xx"; no slash.
QByteArray EscapeName(const QByteArray& bytes);

} // namespace pdf
