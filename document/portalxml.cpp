// The case-blind element walk and the number readings of the service's replies.
#include "document/portalxml.h"

#include "core/myexception.h"
#include "core/textconv.h"

#include <QXmlStreamReader>

#include <algorithm>

namespace portalxml {

namespace {

constexpr int kMaxDepth = 64;

} // namespace

bool Element::Is(const char* wanted) const
{
    return name.compare(QLatin1String(wanted), Qt::CaseInsensitive) == 0;
}

const Element* Element::First(const char* childName) const
{
    for (const Element& child : children)
        if (child.Is(childName))
            return &child;
    return nullptr;
}

std::vector<const Element*> Element::Every(const char* childName) const
{
    std::vector<const Element*> list;
    for (const Element& child : children)
        if (child.Is(childName))
            list.push_back(&child);
    return list;
}

QString Element::Attribute(const char* attributeName) const
{
    for (const auto& a : attributes)
        if (a.first.compare(QLatin1String(attributeName), Qt::CaseInsensitive) == 0)
            return a.second;
    return QString();
}

bool Element::HasAttribute(const char* attributeName) const
{
    for (const auto& a : attributes)
        if (a.first.compare(QLatin1String(attributeName), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString Element::ChildText(const char* childName) const
{
    const Element* child = First(childName);
    return child ? child->text : QString();
}

Element Parse(const QByteArray& body, const char* what)
{
    QXmlStreamReader reader(body);
    Element root;
    std::vector<Element*> open;
    bool haveRoot = false;
    auto fail = [&](const QString& message) {
        return CMyException(E_FAIL, QStringLiteral("The %1 from the server are not valid XML: %2 (line %3, column %4).")
                                        .arg(QString::fromLatin1(what), message)
                                        .arg(reader.lineNumber())
                                        .arg(reader.columnNumber()));
    };
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            Element* e = nullptr;
            if (open.empty()) {
                e = &root;
                haveRoot = true;
            } else {
                if (int(open.size()) >= kMaxDepth)
                    throw fail(QStringLiteral("elements nested too deeply"));
                open.back()->children.emplace_back();
                e = &open.back()->children.back();
            }
            e->name = reader.name().toString();
            for (const QXmlStreamAttribute& a : reader.attributes())
                e->attributes.append(qMakePair(a.qualifiedName().toString(), a.value().toString()));
            open.push_back(e);
            break;
        }
        case QXmlStreamReader::EndElement: {
            Element* closed = open.back();
            open.pop_back();
            if (!open.empty())
                open.back()->text += closed->text;
            break;
        }
        case QXmlStreamReader::Characters:
            if (!open.empty())
                open.back()->text += reader.text();
            break;
        default:
            break;
        }
    }
    if (reader.hasError())
        throw fail(reader.errorString());
    if (!haveRoot)
        throw fail(QStringLiteral("no root element"));
    return root;
}

int Integer(const QString& text) { return LeadingInt(text); }

double Decimal(const QString& text)
{
    // The longest leading number in the C locale's form, whatever the user's locale says.
    int i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    const int start = i;
    auto digits = [&] {
        const int from = i;
        while (i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'))
            ++i;
        return i - from;
    };
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    int count = digits();
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        ++i;
        count += digits();
    }
    if (count == 0)
        return 0.0;
    int end = i;
    if (i < text.size() && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        ++i;
        if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
            ++i;
        if (digits() > 0)
            end = i;
    }
    bool ok = false;
    const double value = text.mid(start, end - start).toLatin1().toDouble(&ok);
    return ok ? value : 0.0;
}

QDateTime IsoDateTime(const QString& text)
{
    return QDateTime::fromString(text.trimmed(), Qt::ISODate);
}

} // namespace portalxml
