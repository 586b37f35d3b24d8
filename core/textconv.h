// Text escaping, code-page conversions, field splitting, number texts and OLE dates.
#pragma once

#include "platform/com/types.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

constexpr UINT CP_ACP = 0;
constexpr UINT CP_UTF8 = 65001;

// Safe for an XML attribute value: line feed and carriage return as character references, the
// five markup characters as named entities, other control characters below 32 except tab removed.
QString XmlEscape(const QString& text);
// Turns the five named entities back into their characters, in one pass from the left.
QString XmlUnescape(const QString& text);
QByteArray XmlEscapeUtf8(const QString& text);

// Code pages: CP_ACP and 1252 (the ANSI code page), CP_UTF8, and any other Windows code page Qt
// knows; an unknown code page gives empty output.
QByteArray ToMultiByte(const QString& text, UINT codePage);
QString FromMultiByte(const QByteArray& bytes, UINT codePage);
QByteArray ToUtf8(const QString& text);
// False only when a non-empty input gave an empty output.
bool FromUtf8(const QByteArray& bytes, QString* text);
// The wide string of the program is QString: the same UTF-16 units and length.
inline QString ToCString(const QString& text) { return text; }

// The text between the first "<tag>" and the first "</tag>"; empty when either is missing or the
// closing tag comes first.
QString GetTaggedText(const QString& text, const QString& tag);
// text[from, to) with both bounds clamped, trimmed as TrimBlanks.
QString SubstringTrimmed(const QString& text, int from, int to);
// Without leading and trailing blanks (the blank only), taken up to the first NUL.
QString TrimBlanks(const QString& text);
// Removes the first field from the line and returns it; a field may be double-quoted, with a
// doubled quote standing for one.
QString SplitDelimitedField(QString* line, QChar delimiter);

// The leading decimal number of a text as _wtoi reads it: optional blanks and sign, then digits;
// 0 when there are none, and held to the int range.
int LeadingInt(const QString& text);

// Numbers with "." or the C locale's decimal point; errno is ERANGE (or the conversion's own
// error) and the result 0 for anything that is not wholly a number.
double ParseDoubleA(const QByteArray& text);
double ParseDouble(const QString& text);
// Seven significant digits that always show a decimal point and at least one digit after it
// ("1.0", "100.0", "0.5").
QString FormatDouble(double value);

// OLE dates: days since 1899-12-30, the time of day as the fraction, whole seconds. An invalid
// date-time gives 0.
DATE DateTimeToVariantTime(const QDateTime& dateTime);
// An invalid QDateTime for dates outside years 100 to 9999 or not a number.
QDateTime VariantTimeToDateTime(DATE date, Qt::TimeSpec spec);
