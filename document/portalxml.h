// Reading the online ordering service's replies: a small element tree that keeps attributes in
// document order, names compared without regard to case, and the C library's number readings.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QPair>
#include <QString>
#include <QVector>
#include <memory>
#include <vector>

namespace portalxml {

struct Element {
    QString name;
    QVector<QPair<QString, QString>> attributes;
    // The element's text: its character data and that of its descendants, in order.
    QString text;
    std::vector<Element> children;

    // The first child of the name (a null element when there is none) and every child of it.
    const Element* First(const char* childName) const;
    std::vector<const Element*> Every(const char* childName) const;
    QString Attribute(const char* attributeName) const;
    bool HasAttribute(const char* attributeName) const;
    // The text of the first child of the name; empty when there is none.
    QString ChildText(const char* childName) const;
    bool Is(const char* wanted) const;
};

// The reply's root element; CMyException E_FAIL with the parser's message and line when the bytes
// are not well-formed XML, or nest deeper than the replies can.
Element Parse(const QByteArray& body, const char* what);
// atoi and atof over the text (leading blanks, sign, digits; 0 when there are none).
int Integer(const QString& text);
double Decimal(const QString& text);
// An ISO 8601 date and time; invalid when the text holds none.
QDateTime IsoDateTime(const QString& text);

} // namespace portalxml
