// Texts of details values and the special fields of a field list (e-mail, identifier, names,
// height, sort), with the details patterns and sort keys that display texts are built from.
#pragma once

#include "model/details.h"
#include "document/documenttypes.h"
#include "platform/com/variant.h"

#include <QString>

// The text of a details value: empty, an integer, a real with two decimals, a date in the user's
// short date format with a numeric month, else the value changed to text (empty when it fails).
QString VariantToText(const VARIANT& value);
// The value in the representation of a field type (0 Text ... 5 Yes/No); any other type gives an
// empty value. A text that holds no date gives an empty date. A failed change throws
// CMyException with the conversion's HRESULT.
Variant ConvertDetailsValue(const VARIANT& value, int type);

// The user's short date with the month as a number; ParseDateValue reads a date in the user's
// day/month/year order and answers false when the text holds none.
QString FormatDateValue(DATE date);
bool ParseDateValue(const QString& text, DATE* date);

// Field ids of the special fields of a list; empty when there is none.
CObjectID FindEmailField(const CDetailsFields& fields);
CObjectID FindIdField(const CDetailsFields& fields);
CObjectID FindFirstNameField(const CDetailsFields& fields);
CObjectID FindLastNameField(const CDetailsFields& fields);
CObjectID FindMiddleNameField(const CDetailsFields& fields);
CObjectID FindHeightField(const CDetailsFields& fields);
CObjectID FindSortField(const CDetailsFields& fields);

// One object's special values as text; empty when the field or the value is missing.
QString GetEmailValue(const CDetailsFields& fields, const CDetailsValues& values);
QString GetIdValue(const CDetailsFields& fields, const CDetailsValues& values);
QString GetFirstNameValue(const CDetailsFields& fields, const CDetailsValues& values);
QString GetLastNameValue(const CDetailsFields& fields, const CDetailsValues& values);

// Splits a whole name at blanks into first and last name; false for fewer than two words. Surname
// prefixes (Mc, Mac, Le, La, Van, Der) stay with the words after them.
bool SplitFullName(const QString& name, QString* first, QString* last);

// A details value formatted for a page text by its field's type; a password field, a graphic
// field and a missing value give an empty text.
QString FormatDetailsValueText(const CDetailsField& field, const VARIANT& value);

// The pattern "@<>[, ]" gives the name and every field's value, each after ", " unless the text is
// still empty. Other patterns: "@field", "@<field>" or "@\"field\"" insert a value ("@name" and
// "@key" the object's name and key when no field has that name), "@@" an at sign, "{a|b|c}" b
// when a formats to a non-empty text and c otherwise, "{{" a brace.
QString FormatDetailsPattern(const QString& pattern, const CDetailsFields& fields, const CDetailsValues& values,
                             const QString& name, const QString& key);

// Money in the user's currency format.
QString FormatCurrency(const COleCurrency& value);

// prefix "/" first "/" second "/" third; the prefix is first's leading number right-justified to
// 10 characters, "_" for an empty first, "?" when first does not begin with a digit.
QString BuildSortKey(const QString& first, const QString& second, const QString& third);
